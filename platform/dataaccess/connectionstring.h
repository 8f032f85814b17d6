#pragma once
// ODBC connection strings and the SQL Server driver profiles.
//
// Connection strings are "Key=Value;" pairs, each ended by ";". Values
// given by users are never pasted in: buildConnectionString() writes every
// value in braces with each "}" doubled ({pa;ss}}word}), the ODBC rule, so
// that no value can end its pair early or add a key of its own.
//
// Strings for SQL Server must be read alike by two parsers: the unixODBC
// driver manager's (the ODBC rule; a repeated key replaces the earlier
// one, Driver included) and the FreeTDS driver's, which ends a braced value
// at the first "};" and does not fold "}}". serverConnectionString()
// therefore writes a value without "}" in braces, a value with "}" but
// without ";" bare, and refuses a value that holds both.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <span>

namespace tamzo::data {

// A value in ODBC braces: "{" + value with "}" doubled + "}".
QString odbcQuote(const QString &value);

// "Key={value};Key={value};" from the pairs, in order.
QString buildConnectionString(const QList<QPair<QString, QString>> &pairs);

// The pairs of a connection string, values unquoted; braced values may
// hold ";" and doubled "}". Keys keep their case; empty pairs are skipped.
// DataError (naming the key, never the value) for text between a braced
// value's closing "}" and the next ";": drivers read such a string
// differently.
QList<QPair<QString, QString>> parseConnectionString(const QString &text);
// The value of a key (letter case ignored), or nullopt. DataError as above.
std::optional<QString> connectionStringValue(const QString &text, const QString &key);

// The string with the value of every password key (PWD, Password) replaced
// by "***", for logs, messages and displays; text after a braced password
// up to the next ";" is masked with it.
QString maskPassword(const QString &text);

// A statement with the string literal after every PASSWORD = or
// OLD_PASSWORD = (logins, application roles, keys) replaced by '***', for
// error reports that show the statement.
QString maskStatementPasswords(const QString &sql);

// How the system reaches a SQL Server: one profile per provider choice of
// the option ADODriverID. Each maps to a TDS protocol version of the
// FreeTDS driver.
struct ProviderProfile
{
    int driverId; // ADODriverID: 1, 2 or 3
    const char *providerName; // the provider this profile stands for: "SQLNCLI", "SQLNCLI10", "SQLOLEDB"
    const char *tdsVersion; // "7.2" (2005), "7.3" (2008), "7.1" (2000)
};

// The three profiles, in ADODriverID order (1, 2, 3).
std::span<const ProviderProfile> providerProfiles();
// The profile of an ADODriverID; null for any other value (0 included).
const ProviderProfile *providerProfile(int driverId);
// The profile whose TDS version a connection string names; null when none.
const ProviderProfile *profileOfConnectionString(const QString &text);

// The ODBC driver name (odbcinst) used for SQL Server.
inline constexpr const char *sqlServerDriver = "FreeTDS";

// The connection string for a SQL Server through a profile: the server as
// given ("host", "host\instance" or "host,port"); a user name that is blank
// after trimming means Windows (integrated) authentication and then no
// user or password is written; the database is added when it is not blank.
// DataError (naming the key, never its value) for a value that holds both
// "}" and ";", or "}" with a leading "{" or outer blanks: FreeTDS cannot
// be given such a value safely.
QString serverConnectionString(const ProviderProfile &profile, const QString &server, const QString &user,
                               const QString &password, const QString &database = QString(),
                               const QString &driver = QString::fromLatin1(sqlServerDriver));

} // namespace tamzo::data
