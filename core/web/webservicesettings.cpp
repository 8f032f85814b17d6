/*
 * Reads the addresses, tokens and switches of the web service from the registry, and stores the
 * date of the updater's last check. Host texts pass through splitHostPort(), which separates and
 * checks the port. In readWebServiceSettings() the update host must be read before the report
 * host, which copies it when no "Website" is stored. Each reader and writer opens its own Registry
 * object, so nothing is cached between calls.
 */
#include "webservicesettings.h"

#include "automationdate.h"
#include "registry/registry.h"

namespace tamzo {

const QString WebServiceOptionsKey = QStringLiteral("\\Software\\SQL Tamzo V4\\Options");
const QString UpdaterKey = QStringLiteral("\\Software\\SQL Tamzo Updater");

namespace {

const QString lastCheckValue = QStringLiteral("Last Check");

// A missing value and a blank one both come out as an empty string.
QString trimmedString(const platform::Registry &Reg, const QString &Name)
{
    return Reg.tryString(Name).value_or(QString()).trimmed();
}

} // namespace

// Host is set on each path, and cleared when the text is refused. Port changes only when the text
// names a valid one, so the caller puts its default there first.
bool splitHostPort(const QString &Text, QString &Host, int &Port)
{
    const QString text = Text.trimmed();
    QString host = text;
    QString port;
    // For "[::1]:8443" the bracket closes at index 4: the three characters before it are the host
    // "::1", and the rest, ":8443", must start with a colon.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0) {
            Host.clear();
            return false;
        }
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':')) {
                Host.clear();
                return false;
            }
            port = rest.mid(1);
        }
    } else if (text.count(u':') == 1) {
        // Reached with exactly one colon. Two or more without brackets are taken as a bare IPv6
        // address with no port.
        const qsizetype colon = text.indexOf(u':');
        host = text.left(colon);
        port = text.mid(colon + 1);
    }
    // A null string means that no port was written. After "host:" the port is empty but not null,
    // so it is checked and refused.
    if (!port.isNull()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number < 1 || number > 65535) {
            Host.clear();
            return false;
        }
        Port = number;
    }
    Host = host;
    return true;
}

WebServiceSettings readWebServiceSettings()
{
    WebServiceSettings settings;
    platform::Registry reg;
    if (!reg.openKeyReadOnly(WebServiceOptionsKey))
        return settings;

    settings.NoUpdates = reg.valueExists(QStringLiteral("NoUpdates"));
    settings.NoErrReports = reg.valueExists(QStringLiteral("NoErrReports"));
    settings.UpdateToken = trimmedString(reg, QStringLiteral("UpdateToken"));
    settings.ReportToken = trimmedString(reg, QStringLiteral("ReportToken"));
    settings.CaFile = trimmedString(reg, QStringLiteral("TrustedCAFile"));
    // The result can be ignored: a refused text leaves the host empty, and so the updates count as
    // not configured.
    splitHostPort(trimmedString(reg, QStringLiteral("UpdateHost")), settings.UpdateHost, settings.UpdatePort);

    if (reg.valueExists(QStringLiteral("Website"))) {
        const QString website = trimmedString(reg, QStringLiteral("Website"));
        int port = 443;
        // The same rule as in splitHostPort(), so a port written in the website wins over the
        // stored "Port".
        const bool portGiven = website.startsWith(u'[') ? website.contains(QStringLiteral("]:"))
                                                         : website.count(u':') == 1;
        if (splitHostPort(website, settings.ReportHost, port) && !portGiven) {
            // A missing or unreadable "Port" keeps 443.
            if (const auto stored = reg.tryInteger(QStringLiteral("Port")); stored && *stored >= 1 && *stored <= 65535)
                port = *stored;
        }
        // A refused website leaves the report host empty with port 443; it does not fall back to
        // the update host.
        settings.ReportPort = port;
    } else {
        settings.ReportHost = settings.UpdateHost;
        settings.ReportPort = settings.UpdatePort;
    }
    return settings;
}

std::optional<QDate> readLastCheck()
{
    platform::Registry reg;
    if (!reg.openKeyReadOnly(UpdaterKey))
        return std::nullopt;
    const std::optional<QByteArray> bytes = reg.tryBinary(lastCheckValue);
    if (!bytes)
        return std::nullopt;
    const QDateTime moment = automationDateFromBytes(*bytes);
    // Bytes that do not make a valid date count as no check at all.
    if (!moment.isValid())
        return std::nullopt;
    return moment.date();
}

void writeLastCheck(const QDate &Date)
{
    writeLastCheck(QDateTime(Date, QTime(0, 0)));
}

void writeLastCheck(const QDateTime &Moment)
{
    platform::Registry reg;
    // When the key cannot be opened the date is not stored, and the caller is not told.
    if (!reg.openKey(UpdaterKey, true))
        return;
    reg.writeBinary(lastCheckValue, automationDateBytes(Moment));
}

} // namespace tamzo
