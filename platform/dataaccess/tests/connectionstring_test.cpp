/*
 * Checks how connection strings are built, parsed and masked, and how password literals in SQL are
 * hidden. The tests mainly run tables of cases and compare each result with the expected text; a
 * refusal must raise a DataError that names the key or field but not its value. One test also
 * opens a fixture connection and uses its log to see whether a bad string got as far as the
 * driver. Server strings are parsed back too, which holds writer and reader to the same rules.
 */
#include "dataaccess/connection.h"
#include "dataaccess/connectionstring.h"
#include "dataaccess/fixture/datafixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tamzo::data;

namespace {

// The value under test stands in the middle pair: if its quoting broke, the number of pairs, the
// value itself or the Database pair behind it would come out wrong.
TEST(ConnectionString, EveryValueSurvivesQuotingAndParsing)
{
    const QString values[] = {
        QStringLiteral("plain"), QStringLiteral("with;semicolon"), QStringLiteral("brace}inside"),
        QStringLiteral("}};{"),  QStringLiteral("a=b"),            QStringLiteral(" padded "),
        QString(),               QStringLiteral("O'Brien"),        QStringLiteral("ünï😀"),
    };
    for (const QString &v : values) {
        const QString text = buildConnectionString({{"Driver", "FreeTDS"}, {"PWD", v}, {"Database", "db"}});
        const auto pairs = parseConnectionString(text);
        ASSERT_EQ(pairs.size(), 3) << text.toStdString();
        EXPECT_EQ(pairs[1].second, v) << text.toStdString();
        EXPECT_EQ(pairs[2], (QPair<QString, QString>{"Database", "db"})) << text.toStdString(); // no value ends its pair early
    }
    EXPECT_EQ(odbcQuote(QStringLiteral("a}b")), QStringLiteral("{a}}b}"));
}

TEST(ConnectionString, PasswordsAreMaskedWhereverTheyStand)
{
    struct Case
    {
        const char *text;
        const char *masked;
    };
    // In the first case the semicolon lies inside the braces and }} is an escaped brace, so the
    // value runs up to the } before ;Database. A value whose brace is never closed is masked to
    // the end of the string, since nothing shows where it stops.
    const Case cases[] = {
        {"Driver={FreeTDS};UID={sa};PWD={se;cr}}et};Database={d}", "Driver={FreeTDS};UID={sa};PWD=***;Database={d}"},
        {"Password=secret;Server=x", "Password=***;Server=x"},
        {"pwd = secret", "pwd = ***"},
        {"Server=x;PWD={unterminated;secret", "Server=x;PWD=***"},
        {"Server=x", "Server=x"},
    };
    for (const Case &c : cases) {
        const QString masked = maskPassword(QString::fromUtf8(c.text));
        EXPECT_EQ(masked, QString::fromUtf8(c.masked));
        EXPECT_FALSE(masked.contains(QLatin1String("secret")));
        EXPECT_FALSE(masked.contains(QLatin1String("se;cr")));
    }
}

// Text between a braced value's closing "}" and the next ";" is read
// differently by the drivers: it is refused (naming the key, never the
// value), and masking hides it with the password.
TEST(ConnectionString, TextAfterABracedValueIsRefused)
{
    // A doubled brace does not end a value: {Zq}}secret} is read whole as Zq}secret and accepted,
    // whereas {Zq}secret has text after its end. Even a single blank behind the brace is refused,
    // as the UID case shows, but an empty pair between two semicolons is not.
    const struct
    {
        const char *text;
        const char *key; // nullptr: accepted
        const char *masked;
    } cases[] = {
        {"PWD={Zq}secret;Server=x;", "PWD", "PWD=***;Server=x;"},
        {"Server=x;Password={Zq;ss}secret", "Password", "Server=x;Password=***"},
        {"PWD={Zq}}secret};Server=x;", nullptr, "PWD=***;Server=x;"},
        {"UID={sa} ;PWD={pw};", "UID", "UID={sa} ;PWD=***;"},
        {"PWD={pw};;Server=x", nullptr, "PWD=***;;Server=x"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(maskPassword(text), QString::fromUtf8(c.masked)) << c.text;
        auto fixture = std::make_shared<FixtureSource>();
        std::unique_ptr<Connection> db = fixture->createConnection();
        db->setConnectionString(text);
        // The lookup of Server must fail even where Server stands before the faulty pair, as in
        // the second case, or is absent, as in the UID case: the whole string is checked, not just
        // the pair asked for.
        const std::function<void()> uses[] = {
            [&] { parseConnectionString(text); },
            [&] { connectionStringValue(text, QStringLiteral("Server")); },
            [&] { db->open(); },
        };
        for (const auto &use : uses) {
            if (!c.key) {
                EXPECT_NO_THROW(use()) << c.text;
                continue;
            }
            try {
                use();
                ADD_FAILURE() << "accepted " << c.text;
            } catch (const DataError &e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(c.key))) << e.what();
                EXPECT_FALSE(e.message().contains(QLatin1String("Zq"))) << e.what();
                EXPECT_FALSE(e.message().contains(QLatin1String("secret"))) << e.what();
            }
        }
        // Compares both ways: an accepted string must have left an entry from open(), a refused
        // one nothing. This works because the fixture is new for each case.
        EXPECT_EQ(fixture->log().isEmpty(), c.key != nullptr) << c.text; // refused before the driver sees it
    }
}

// Words without "=" are skipped in one pass: a string of a million of
// them is read in a normal test run.
TEST(ConnectionString, ManyWordsWithoutAValueAreSkippedInOnePass)
{
    const QString text = QStringLiteral("x;").repeated(1000000) + QStringLiteral("PWD={secret};Server=y");
    EXPECT_EQ(parseConnectionString(text), (QList<QPair<QString, QString>>{{"PWD", "secret"}, {"Server", "y"}}));
    // PWD=***;Server=y has 16 characters (7 + 1 + 8), so the two million before them need not be
    // compared.
    EXPECT_EQ(maskPassword(text).right(16), QStringLiteral("PWD=***;Server=y"));
}

// Statements shown in reports keep no password literal of a login,
// application role or key.
TEST(StatementPasswords, LiteralsAfterPasswordAreMasked)
{
    // A doubled quote belongs to the literal: of the three quotes ending n'secret''' the first two
    // are part of the password and the third closes it. A literal that never ends is masked and
    // given a closing quote. A hashed hex value is no string literal and stays, and so does the
    // value of mypassword, though old_password is masked.
    const struct
    {
        const char *sql;
        const char *masked;
    } cases[] = {
        {"CREATE LOGIN [a] WITH PASSWORD = N'se''cr et', CHECK_POLICY = OFF",
         "CREATE LOGIN [a] WITH PASSWORD = N'***', CHECK_POLICY = OFF"},
        {"alter login [a] with password=N'secret' old_password   =  N'secret2'",
         "alter login [a] with password=N'***' old_password   =  N'***'"},
        {"CREATE APPLICATION ROLE [r] WITH DEFAULT_SCHEMA = [dbo], PASSWORD = N'secret'",
         "CREATE APPLICATION ROLE [r] WITH DEFAULT_SCHEMA = [dbo], PASSWORD = N'***'"},
        {"ALTER APPLICATION ROLE r WITH NAME = r2, PassWord\r\n=\tn'secret''' -- done",
         "ALTER APPLICATION ROLE r WITH NAME = r2, PassWord\r\n=\tn'***' -- done"},
        {"CREATE MASTER KEY ENCRYPTION BY PASSWORD = 'secret'; SELECT 1",
         "CREATE MASTER KEY ENCRYPTION BY PASSWORD = '***'; SELECT 1"},
        {"CREATE LOGIN b WITH PASSWORD = N'secret", "CREATE LOGIN b WITH PASSWORD = N'***'"},
        {"CREATE LOGIN c WITH PASSWORD = 0x0100 HASHED", "CREATE LOGIN c WITH PASSWORD = 0x0100 HASHED"},
        {"UPDATE t SET mypassword = N'kept', x = N'kept'", "UPDATE t SET mypassword = N'kept', x = N'kept'"},
        {"SELECT 1", "SELECT 1"},
    };
    for (const auto &c : cases) {
        const QString masked = maskStatementPasswords(QString::fromUtf8(c.sql));
        EXPECT_EQ(masked, QString::fromUtf8(c.masked)) << c.sql;
        EXPECT_FALSE(masked.contains(QLatin1String("secret"))) << c.sql;
    }
    // A long literal is masked whole.
    const QString longPassword(200000, u'x');
    EXPECT_EQ(maskStatementPasswords("CREATE LOGIN d WITH PASSWORD = N'" + longPassword + "'"),
              QStringLiteral("CREATE LOGIN d WITH PASSWORD = N'***'"));
}

TEST(ConnectionString, ServerStringsFollowTheProfileAndTheLoginKind)
{
    struct Case
    {
        int driverId;
        const char *tdsVersion;
        const char *provider;
    };
    const Case cases[] = {{1, "7.2", "SQLNCLI"}, {2, "7.3", "SQLNCLI10"}, {3, "7.1", "SQLOLEDB"}};
    for (const Case &c : cases) {
        const ProviderProfile *p = providerProfile(c.driverId);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->tdsVersion, c.tdsVersion);
        EXPECT_STREQ(p->providerName, c.provider);
        EXPECT_EQ(profileOfConnectionString(serverConnectionString(*p, "MAIN", "sa", "pw")), p);
    }
    // Just outside the ids 1 to 3 the lookup gives null, so a caller must check an id it does not
    // know before dereferencing.
    EXPECT_EQ(providerProfile(0), nullptr);
    EXPECT_EQ(providerProfile(4), nullptr);
    EXPECT_EQ(profileOfConnectionString("Driver=SQLite3"), nullptr);

    const ProviderProfile &p2008 = *providerProfile(2);
    EXPECT_EQ(serverConnectionString(p2008, "MAIN\\SQL2008", "sa", "p'w;d", "Sales"),
              QStringLiteral("Driver={FreeTDS};Server={MAIN\\SQL2008};TDS_Version={7.3};ClientCharset={UTF-8};"
                             "UID={sa};PWD={p'w;d};Database={Sales};"));
    // A user name blank after trimming: integrated login, no password; a
    // blank database is left out.
    EXPECT_EQ(serverConnectionString(p2008, "MAIN", "  ", "ignored", " "),
              QStringLiteral("Driver={FreeTDS};Server={MAIN};TDS_Version={7.3};ClientCharset={UTF-8};Trusted_Connection={Yes};"));
}

TEST(ConnectionString, ServerValuesWithBracesAreWrittenSoBothParsersAgreeOrRefused)
{
    struct Case
    {
        const char *password;
        const char *written; // as it stands in the string; nullptr: refused
    };
    // Without a } the password is put in braces, which also covers a semicolon. With one it is
    // written bare, and then it cannot hold a semicolon, a leading { or outer blanks. The three
    // refused cases contain a } and one of these, so neither form fits them.
    const Case cases[] = {
        {"plain", "PWD={plain};"},
        {"se;cret", "PWD={se;cret};"},
        {"p}w'd", "PWD=p}w'd;"},
        {"a}}b=c", "PWD=a}}b=c;"},
        {"x};Driver={/tmp/evil.so", nullptr},
        {"x}DumpFile={/tmp/log", "PWD=x}DumpFile={/tmp/log;"},
        {"{x}", nullptr},
        {" x} ", nullptr},
    };
    for (const Case &c : cases) {
        const QString password = QString::fromUtf8(c.password);
        if (!c.written) {
            try {
                serverConnectionString(*providerProfile(3), "MAIN", "sa", password);
                ADD_FAILURE() << "accepted " << c.password;
            } catch (const DataError &e) {
                EXPECT_TRUE(e.message().contains(QLatin1String("password")));
                EXPECT_FALSE(e.message().contains(password));
            }
            continue;
        }
        const QString text = serverConnectionString(*providerProfile(3), "MAIN", "sa", password, "db");
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.written))) << text.toStdString();
        // Bare text comes back as it stands: a}}b=c keeps both braces, and only the first = of the
        // pair separates key from value.
        EXPECT_EQ(connectionStringValue(text, "PWD"), password) << text.toStdString();
        EXPECT_EQ(connectionStringValue(text, "Driver"), QStringLiteral("FreeTDS")) << text.toStdString();
        // Driver, Server, TDS_Version, ClientCharset, UID, PWD and Database make 7; an eighth
        // would mean that part of the password was read as a pair of its own.
        EXPECT_EQ(parseConnectionString(text).size(), 7) << text.toStdString(); // no pair added
        EXPECT_FALSE(maskPassword(text).contains(password)) << text.toStdString();
    }
}

} // namespace
