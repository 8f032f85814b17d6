#pragma once
// Where the product's web service is and how to reach it: the settings the
// main program (update check, error report) and the update program share.
//
// All are values of the current user under "\Software\SQL Tamzo V4\Options"
// and none has a built-in value: an installation that sets none sends
// nothing anywhere.
//
//   "UpdateHost"    the update service's host, "host" or "host:port"
//                   (port 443 when none is given)
//   "UpdateToken"   the access token of the update check
//   "ReportToken"   the access token of the error report
//   "Website"       the host the error reports go to and the web site the
//                   messages name; without it the update host
//   "Port"          the report host's port (read only with "Website")
//   "TrustedCAFile" a PEM file of the certificate authorities trusted for
//                   the service (private services, tests); without it the
//                   system's
//   "NoUpdates"     any value: update checks are blocked
//   "NoErrReports"  any value: no error report is sent
//
// The update program writes the date of its last check as "Last Check"
// under "\Software\SQL Tamzo Updater" (an 8-byte automation date, as the
// options store dates).

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tamzo {

struct WebServiceSettings
{
    QString UpdateHost; // without the port
    int UpdatePort = 443;
    QString UpdateToken;
    QString ReportToken;
    QString ReportHost; // "Website", else the update host
    int ReportPort = 443;
    QString CaFile;
    bool NoUpdates = false;
    bool NoErrReports = false;

    // A host and a token to post with.
    bool UpdateConfigured() const { return !UpdateHost.isEmpty() && !UpdateToken.isEmpty(); }
    bool ReportConfigured() const { return !ReportHost.isEmpty() && !ReportToken.isEmpty(); }
    // The web site the messages name: the report host ("Website", else the
    // update host); empty when neither is set.
    QString SiteHost() const { return ReportHost; }
};

// The options key ("\Software\SQL Tamzo V4\Options") and the update
// program's key ("\Software\SQL Tamzo Updater").
extern const QString WebServiceOptionsKey;
extern const QString UpdaterKey;

// The settings as the registry store holds them now. A host whose port is
// not a number from 1 to 65535 counts as not set.
WebServiceSettings readWebServiceSettings();

// Splits "host", "host:port", "[v6 address]" or "[v6 address]:port" (a bare
// IPv6 address keeps its colons); Port keeps its value when the text names
// none. False (Host emptied) when the port is not a number from 1 to 65535.
bool splitHostPort(const QString &Text, QString &Host, int &Port);

// The date of the update program's last check; nullopt when its key or a
// readable value is missing.
std::optional<QDate> readLastCheck();
// Writes it (the update program's side): a date at midnight, or a moment.
void writeLastCheck(const QDate &Date);
void writeLastCheck(const QDateTime &Moment);

} // namespace tamzo
