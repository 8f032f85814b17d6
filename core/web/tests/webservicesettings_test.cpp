// Where the web service is: the settings read from the registry store, the
// host and port rule, and the update program's date of its last check.

#include "web/webservicesettings.h"

#include "testsupport/scopedregistryfile.h"

#include "registry/registry.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cstring>

#include <utility>
#include <vector>

using namespace tamzo;

TEST(WebServiceSettings, SplitsHostAndPort)
{
    // One colon separates host and port, while "::1" has two and is taken whole. 65536 is one
    // above the highest port. Empty text is accepted with an empty host, as it means that nothing
    // is set, not that something is wrong.
    const struct { const char *text; bool ok; const char *host; int port; } rows[] = {
        {"updates.example.test", true, "updates.example.test", 443},
        {"updates.example.test:8443", true, "updates.example.test", 8443},
        {" 127.0.0.1:4443 ", true, "127.0.0.1", 4443},
        {"[::1]:8443", true, "::1", 8443},
        {"[::1]", true, "::1", 443},
        {"::1", true, "::1", 443}, // a bare IPv6 address keeps its colons
        {"host:0", false, "", 443},
        {"host:65536", false, "", 443},
        {"host:https", false, "", 443},
        {"[::1", false, "", 443},
        {"", true, "", 443},
    };
    for (const auto &row : rows) {
        // The text "before" shows that the host is overwritten in each case, refused ones
        // included. The port starts at 443 and must keep that value when the text holds no valid
        // port.
        QString host = QStringLiteral("before");
        int port = 443;
        EXPECT_EQ(splitHostPort(QString::fromLatin1(row.text), host, port), row.ok) << row.text;
        EXPECT_EQ(host, QString::fromLatin1(row.host)) << row.text;
        EXPECT_EQ(port, row.port) << row.text;
    }
}

TEST(WebServiceSettings, NothingIsSetByDefault)
{
    // Set up before the read, which then finds no stored options and returns the defaults.
    tamzo::testing::ScopedRegistryFile registry;
    const WebServiceSettings settings = readWebServiceSettings();
    EXPECT_FALSE(settings.UpdateConfigured());
    EXPECT_FALSE(settings.ReportConfigured());
    EXPECT_TRUE(settings.UpdateHost.isEmpty());
    EXPECT_TRUE(settings.ReportHost.isEmpty());
    EXPECT_TRUE(settings.UpdateToken.isEmpty());
    EXPECT_TRUE(settings.ReportToken.isEmpty());
    EXPECT_TRUE(settings.CaFile.isEmpty());
    EXPECT_TRUE(settings.SiteHost().isEmpty());
    EXPECT_FALSE(settings.NoUpdates);
    EXPECT_FALSE(settings.NoErrReports);
}

TEST(WebServiceSettings, ReadsTheOptionsKey)
{
    struct Row
    {
        const char *name;
        // The type of the variant decides how the value is stored: 8443 as an integer, "eighty" as
        // a string.
        std::vector<std::pair<QString, QVariant>> values;
        const char *updateHost;
        int updatePort;
        const char *reportHost;
        int reportPort;
        // As the rows show, each service needs a host and its own token; one without the other
        // leaves it unconfigured.
        bool updateConfigured, reportConfigured;
    };
    // A "Website" value takes the reports over entirely: its own port comes first, then "Port",
    // then 443, so "r.example.test:9443" with "Port" 8443 gives 9443. The update host's 4443 is
    // not inherited once a website is set. Without a website the reports copy the update host and
    // port, and "Port" is not looked at. For "u:http" the host is cleared, and the reports copy
    // that empty host.
    const Row rows[] = {
        {"host and both tokens",
         {{"UpdateHost", "updates.example.test"}, {"UpdateToken", "U"}, {"ReportToken", "R"}},
         "updates.example.test", 443, "updates.example.test", 443, true, true},
        {"host with a port; reports follow it",
         {{"UpdateHost", "127.0.0.1:4443"}, {"UpdateToken", "U"}, {"ReportToken", "R"}},
         "127.0.0.1", 4443, "127.0.0.1", 4443, true, true},
        {"a host without tokens is not enough", {{"UpdateHost", "updates.example.test"}},
         "updates.example.test", 443, "updates.example.test", 443, false, false},
        {"tokens without a host are not enough", {{"UpdateToken", "U"}, {"ReportToken", "R"}}, "", 443, "", 443,
         false, false},
        {"website and port take the reports",
         {{"UpdateHost", "updates.example.test"}, {"Website", "reports.example.test"}, {"Port", 8443},
          {"ReportToken", "R"}},
         "updates.example.test", 443, "reports.example.test", 8443, false, true},
        {"website without a port: 443",
         {{"UpdateHost", "u.example.test:4443"}, {"Website", "r.example.test"}, {"ReportToken", "R"}},
         "u.example.test", 4443, "r.example.test", 443, false, true},
        {"website naming its port", {{"Website", "r.example.test:9443"}, {"Port", 8443}, {"ReportToken", "R"}}, "",
         443, "r.example.test", 9443, false, true},
        {"an unreadable port keeps 443", {{"Website", "r"}, {"Port", "eighty"}, {"ReportToken", "R"}}, "", 443, "r",
         443, false, true},
        {"a port outside 1-65535 keeps 443", {{"Website", "r"}, {"Port", 70000}, {"ReportToken", "R"}}, "", 443, "r",
         443, false, true},
        {"a port without website counts for nothing",
         {{"UpdateHost", "u"}, {"Port", 80}, {"UpdateToken", "U"}}, "u", 443, "u", 443, true, false},
        {"a host with a bad port is not set", {{"UpdateHost", "u:http"}, {"UpdateToken", "U"}}, "", 443, "", 443,
         false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh store for each row, so that a value such as "Port" from one row cannot change
        // the result of the next.
        tamzo::testing::ScopedRegistryFile registry;
        {
            // The inner block ends this object before readWebServiceSettings() opens the key
            // through its own.
            platform::Registry reg;
            ASSERT_TRUE(reg.openKey(WebServiceOptionsKey, true));
            for (const auto &[name, value] : row.values) {
                if (value.typeId() == QMetaType::Int)
                    reg.writeInteger(name, value.toInt());
                else
                    reg.writeString(name, value.toString());
            }
        }
        const WebServiceSettings settings = readWebServiceSettings();
        EXPECT_EQ(settings.UpdateHost, QString::fromLatin1(row.updateHost));
        EXPECT_EQ(settings.UpdatePort, row.updatePort);
        EXPECT_EQ(settings.ReportHost, QString::fromLatin1(row.reportHost));
        EXPECT_EQ(settings.ReportPort, row.reportPort);
        EXPECT_EQ(settings.UpdateConfigured(), row.updateConfigured);
        EXPECT_EQ(settings.ReportConfigured(), row.reportConfigured);
    }
}

TEST(WebServiceSettings, ReadsTheSwitchesAndTheAuthorityFile)
{
    tamzo::testing::ScopedRegistryFile registry;
    {
        platform::Registry reg;
        ASSERT_TRUE(reg.openKey(WebServiceOptionsKey, true));
        reg.writeInteger(QStringLiteral("NoUpdates"), 0); // any value blocks
        // Even an empty string switches the reports off, because the code asks whether the value
        // exists and not what it holds.
        reg.writeString(QStringLiteral("NoErrReports"), QString());
        reg.writeString(QStringLiteral("TrustedCAFile"), QStringLiteral("/etc/tamzo/ca.pem"));
    }
    const WebServiceSettings settings = readWebServiceSettings();
    EXPECT_TRUE(settings.NoUpdates);
    EXPECT_TRUE(settings.NoErrReports);
    EXPECT_EQ(settings.CaFile, "/etc/tamzo/ca.pem");
}

TEST(WebServiceSettings, LastCheckOfTheUpdateProgram)
{
    tamzo::testing::ScopedRegistryFile registry;
    EXPECT_FALSE(readLastCheck()); // no key

    // The date is stored as midnight of that day, so reading it back gives the same date.
    writeLastCheck(QDate(2011, 3, 4));
    EXPECT_EQ(readLastCheck(), QDate(2011, 3, 4));

    platform::Registry reg;
    ASSERT_TRUE(reg.openKey(UpdaterKey, true));
    // The automation date of 2011-03-04 18:00, as another writer may store it.
    const double when = 40606.75;
    QByteArray bytes(8, '\0');
    // The value holds the eight raw bytes of the double, not a text form of it.
    std::memcpy(bytes.data(), &when, 8);
    reg.writeBinary(QStringLiteral("Last Check"), bytes);
    EXPECT_EQ(readLastCheck(), QDate(2011, 3, 4));

    // Replaces the binary value under the same name. readLastCheck() asks for binary data and does
    // not parse text, so even a readable date gives no answer.
    reg.writeString(QStringLiteral("Last Check"), QStringLiteral("2011-03-04")); // not a date value
    EXPECT_FALSE(readLastCheck());
}
