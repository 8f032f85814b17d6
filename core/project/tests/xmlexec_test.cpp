#include "project/xmlcomponent.h"
#include "project/xmlexec.h"

#include "testsupport/smtpresponder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include <stdexcept>
#include <string>

using namespace tamzo;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// ---- The runner with recording handlers ------------------------------------------------

// What a run is given: the outcome each report handler sets (in order), the
// report that raises (or -1), and the structure outcome.
struct RunCase
{
    const char *name;
    bool structureOk;
    std::vector<bool> reportOutcomes;
    int raisingReport;
    bool expectedResult;
    QStringList expectedLog;
    QStringList expectedCalls;
    QStringList expectedErrors;
    QStringList expectedSounds;
    // The message of the raising report handler.
    const char *raisedMessage = "disk full";
};

void buildProject(TXMLComponent &p, int reports)
{
    p.AddConnectionItem("A", "", "s1", "", "", "db1", "", 2, 0, 0, 90, "");
    p.AddConnectionItem("B", "", "s2", "", "", "db2", "", 2, 0, 0, 90, "");
    p.AddStructureComparison("", "", "", "", "", false, false, true, true, true, true);
    p.AddRowComparison(true, true, true, true, "", "", "", false, false, true, true, true, true, 0);
    for (int i = 1; i <= reports; ++i) {
        auto r = TXMLComponent::CreateReport();
        r->Name = QStringLiteral("R%1").arg(i);
        p.ReportItems.push_back(std::move(r));
    }
    auto noAddress = TXMLComponent::CreateEmail();
    p.EmailItems.push_back(std::move(noAddress));
    auto quiet = TXMLComponent::CreateEmail(); // nothing to notify about: not sent
    quiet->SendTo = "x@example.com";
    quiet->NotifyErrors = true;
    p.EmailItems.push_back(std::move(quiet));
    p.PlayNode = "ok.wav";
    p.ErrorPlay = "error.wav";
}

TEST(XMLExec, RunsTheStepsAndLogsThem)
{
    const RunCase cases[] = {
        {"success",
         true,
         {true, true},
         -1,
         true,
         {"Report Defined, 2 Report Items Specified", "Report R1 complete", "Report R2 complete",
          "Email Defined, 2 Email Items Specified", "Email 1 must have a To value"},
         {"structure s1 s2 1", "data db1 db2 1", "report R1 1", "report R2 1", "email 0"},
         {},
         {"ok.wav"}},
        {"a failing report among several",
         true,
         {true, false, true},
         -1,
         false,
         {"Report Defined, 3 Report Items Specified", "Report R1 complete", "Report R2 failed",
          "Report R3 complete", "Email Defined, 2 Email Items Specified", "Email 1 must have a To value"},
         {"structure s1 s2 1", "data db1 db2 1", "report R1 1", "report R2 1", "report R3 0", "email 0"},
         {},
         {"error.wav"}},
        {"a raising report handler",
         true,
         {true, true},
         1,
         false,
         {"Report Defined, 2 Report Items Specified", "Report R1 complete"},
         {"structure s1 s2 1", "data db1 db2 1", "report R1 1", "report R2 1"},
         {"Error in Process XML : disk full, Pos:6"},
         {}},
        {"a raised message holding placeholders is passed on as it is",
         true,
         {true, true},
         0,
         false,
         {"Report Defined, 2 Report Items Specified"},
         {"structure s1 s2 1", "data db1 db2 1", "report R1 1"},
         {"Error in Process XML : 100% of %1 used, Pos:6"},
         {},
         "100% of %1 used"},
        {"a failed structure comparison skips data and reports",
         false,
         {true},
         -1,
         false,
         {"Email Defined, 2 Email Items Specified", "Email 1 must have a To value"},
         {"structure s1 s2 1", "email 0"},
         {},
         {"error.wav"}},
    };

    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        TXMLComponent project;
        buildProject(project, int(c.reportOutcomes.size()));
        TXMLExec exec;
        QStringList calls, errors, sounds;
        int reportIndex = 0;
        exec.OnCompareStructure = [&](TXMLExec *, const TStructureComparison *s, const TConnectionItem *a,
                                      const TConnectionItem *b, bool &success) {
            ASSERT_EQ(s, project.StructureComparison.get());
            calls << QStringLiteral("structure %1 %2 %3").arg(a->ServerName, b->ServerName).arg(success);
            success = c.structureOk;
        };
        exec.OnCompareData = [&](TXMLExec *, const TData *, const TConnectionItem *a, const TConnectionItem *b,
                                 bool &success) {
            calls << QStringLiteral("data %1 %2 %3").arg(a->Database, b->Database).arg(success);
        };
        exec.OnGenerateReport = [&](TXMLExec *, const TReport *r, bool &success) {
            calls << QStringLiteral("report %1 %2").arg(r->Name).arg(success);
            if (reportIndex == c.raisingReport)
                throw std::runtime_error(c.raisedMessage);
            success = c.reportOutcomes[std::size_t(reportIndex++)];
        };
        exec.OnSetupEmail = [&](TXMLExec *, QString &, QString &, bool &, bool &, bool &, bool &errors) {
            calls << QStringLiteral("email %1").arg(errors);
        };
        exec.OnError = [&](TXMLExec *, const QString &msg) { errors << msg; };
        exec.PlaySound = [&](const QString &s) { sounds << s; };
        exec.SendMail = [&](const TSmtpSettings &, const TMailMessage &, QString &) {
            ADD_FAILURE() << "nothing should be sent";
            return SmtpResult::Sent;
        };
        exec.XMLComp = &project;

        EXPECT_EQ(exec.ProcessXML(), c.expectedResult);
        EXPECT_EQ(exec.LogMsg, c.expectedLog.join("\r\n"));
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(errors, c.expectedErrors);
        EXPECT_EQ(sounds, c.expectedSounds);
    }
}

TEST(XMLExec, WithoutProjectReportsAndFails)
{
    TXMLExec exec;
    QStringList errors;
    exec.OnError = [&](TXMLExec *, const QString &msg) { errors << msg; };
    EXPECT_FALSE(exec.ProcessXML());
    EXPECT_EQ(errors, QStringList{"Error in Process XML : XML Component was not created, Pos:0"});
}

TEST(XMLExec, PlaysSoundsWithAPlayerProgram)
{
    // A stand-in player on the PATH that records its arguments.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath("played.txt");
    {
        QFile player(dir.filePath("paplay"));
        ASSERT_TRUE(player.open(QIODevice::WriteOnly));
        player.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + record.toUtf8() + "\"; done\n");
        player.setPermissions(player.permissions() | QFileDevice::ExeOwner);
    }
    const QString sound = dir.filePath("it's done; rm -rf x.wav");
    QFile(sound).open(QIODevice::WriteOnly);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()));
    PlayProjectSound(sound);
    PlayProjectSound(dir.filePath("missing.wav")); // skipped quietly
    qputenv("PATH", oldPath);

    QFile played(record);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(played.readAll()), sound + "\n");
}

// ---- Notification e-mail over SMTP ------------------------------------------------------

using tamzo::testing::SmtpResponder;
using TestCertificate = tamzo::testing::ThrowAwayCertificate;

// The decoded body of the MIME part whose disposition names `fileName`.
QByteArray attachmentBody(const QByteArray &data, const QByteArray &fileName, QByteArray *headers)
{
    const qsizetype at = data.indexOf("filename=\"" + fileName + "\"");
    if (at < 0)
        return {};
    const qsizetype headStart = data.lastIndexOf("\r\n--", at);
    const qsizetype bodyStart = data.indexOf("\r\n\r\n", at) + 4;
    const qsizetype bodyEnd = data.indexOf("\r\n--", bodyStart);
    *headers = data.mid(headStart, bodyStart - headStart);
    return QByteArray::fromBase64(data.mid(bodyStart, bodyEnd - bodyStart).replace("\r\n", ""));
}

TEST(XMLExec, SendsTheNotificationWithAttachments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray binary;
    for (int i = 0; i < 3000; ++i)
        binary.append(char(i * 7 % 256));
    const QByteArray html = "<html><body>Report \xc3\xa9t\xc3\xa9</body></html>\n";
    const struct { const char *name; QByteArray content; } files[] = {{"report.html", html}, {"data.bin", binary}};
    for (const auto &f : files) {
        QFile out(dir.filePath(f.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.content);
    }

    const TestCertificate certificate;
    SmtpResponder server(&certificate);
    TXMLComponent project;
    auto e = TXMLComponent::CreateEmail();
    e->Host = "127.0.0.1";
    e->Port = server.port();
    e->User = "robot";
    e->Password = "s3cret";
    e->SendTo = "Team <team@example.com>, lead@example.com";
    e->BCC = "audit@example.com";
    e->SendAs = "tamzo@example.com";
    e->Subject = "Nightly";
    e->Body = "Hello";
    e->ShowErrors = true;
    e->NotifyErrors = true;
    e->Files = QStringList{dir.filePath("report.html"), dir.filePath("gone.txt"), dir.filePath("data.bin")};
    project.EmailItems.push_back(std::move(e));

    TXMLExec exec;
    QStringList errors;
    exec.OnError = [&](TXMLExec *, const QString &msg) { errors << msg; };
    exec.OnSetupEmail = [](TXMLExec *, QString &subject, QString &, bool &, bool &, bool &, bool &errors) {
        subject += " - errors\r\nX-Injected: 1"; // header values stay on one line
        errors = true;
    };
    exec.SendMail = [&](const TSmtpSettings &settings, const TMailMessage &message, QString &error) {
        TSmtpSettings trusting = settings;
        trusting.CaFile = certificate.cert;
        return SendSmtpMail(trusting, message, error);
    };
    exec.XMLComp = &project;
    EXPECT_TRUE(exec.ProcessXML());
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join("\n"));
    EXPECT_EQ(exec.LogMsg, "Email Defined, 1 Email Items Specified\r\nEmail 1 attachment gone.txt not found ");

    const QString log = QString::fromStdString(server.finish());
    const QByteArray data = QByteArray::fromStdString(server.data());
    // Only the greeting and STARTTLS go in clear; the login, the envelope
    // and the message come through the encrypted session.
    const QStringList lines = log.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("EHLO ")) << qPrintable(log);
    EXPECT_EQ(lines[1], "STARTTLS");
    for (qsizetype i = 2; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith("[tls] ")) << qPrintable(lines[i]);
    EXPECT_TRUE(log.contains("user " + QString::fromLatin1(QByteArray("robot").toBase64()))) << qPrintable(log);
    EXPECT_TRUE(log.contains("pass " + QString::fromLatin1(QByteArray("s3cret").toBase64())));
    EXPECT_TRUE(log.contains("MAIL FROM:<tamzo@example.com>"));
    for (const char *rcpt : {"RCPT TO:<team@example.com>", "RCPT TO:<lead@example.com>", "RCPT TO:<audit@example.com>"})
        EXPECT_TRUE(log.contains(QLatin1String(rcpt))) << rcpt;
    EXPECT_TRUE(data.contains("Subject: Nightly - errors X-Injected: 1\r\n"));
    EXPECT_FALSE(data.contains("\r\nX-Injected"));
    EXPECT_TRUE(data.contains("To: Team <team@example.com>, lead@example.com\r\n"));
    EXPECT_FALSE(data.contains("audit@example.com")); // blind copies get no header
    EXPECT_TRUE(data.contains("*** Error loading attachment ***"));

    QByteArray headers;
    EXPECT_EQ(attachmentBody(data, "report.html", &headers), html);
    EXPECT_TRUE(headers.contains("Content-Type: text/html")) << headers.constData();
    EXPECT_TRUE(headers.contains("Content-Transfer-Encoding: base64"));
    EXPECT_TRUE(headers.contains("Content-Disposition: attachment"));
    EXPECT_EQ(attachmentBody(data, "data.bin", &headers), binary);
    EXPECT_TRUE(headers.contains("Content-Type: application/octet-stream")) << headers.constData();
}

TEST(SmtpMail, ALoginIsOnlySentOverTls)
{
    // Every notification goes over TLS: STARTTLS on an ordinary port,
    // TLS from the start on port 465. A server without TLS gets no mail,
    // with or without a user name, and the error says why.
    const TestCertificate certificate;
    enum Server { Plain, OffersStartTls, ImplicitOn465 };
    struct Case
    {
        const char *name;
        Server server;
        bool trusted;
        const char *user;
        bool sent;
        const char *error; // part of the client's message on failure
    };
    const Case cases[] = {
        {"STARTTLS offered, certificate trusted", OffersStartTls, true, "robot", true, ""},
        {"certificate not trusted: no login", OffersStartTls, false, "robot", false, "certificate"},
        {"no STARTTLS and a user name: no login, no mail", Plain, true, "robot", false, "does not offer TLS (STARTTLS)"},
        {"no STARTTLS and no user name: no mail either", Plain, true, "", false, "does not offer TLS (STARTTLS)"},
        {"STARTTLS offered without a user name is used", OffersStartTls, true, "", true, ""},
        {"implicit TLS on port 465 with a login", ImplicitOn465, true, "robot", true, ""},
        {"implicit TLS on port 465 without a login", ImplicitOn465, true, "", true, ""},
        {"implicit TLS on port 465, certificate not trusted", ImplicitOn465, false, "", false, "certificate"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SmtpResponder> server;
        try {
            server = std::make_unique<SmtpResponder>(c.server == Plain ? nullptr : &certificate,
                                                     c.server == ImplicitOn465 ? SmtpResponder::ImplicitTls
                                                                               : SmtpResponder::StartTls,
                                                     c.server == ImplicitOn465 ? ImplicitTlsPort : 0);
        } catch (const std::runtime_error &) {
            // Port 465 needs the right to listen there and must be free.
            ASSERT_EQ(c.server, ImplicitOn465);
            std::cout << "[ SKIPPED ] " << c.name << ": cannot listen on 127.0.0.1:465\n";
            continue;
        }
        TSmtpSettings settings;
        settings.Host = "127.0.0.1";
        settings.Port = server->port();
        settings.User = QString::fromUtf8(c.user);
        settings.Password = "s3cret";
        if (c.trusted)
            settings.CaFile = certificate.cert;
        TMailMessage message;
        message.From = "tamzo@example.com";
        message.To = "team@example.com";
        message.Subject = "Run";
        message.Body = "Hello";
        QString error;
        const SmtpResult result = SendSmtpMail(settings, message, error);
        const QString log = QString::fromStdString(server->finish());
        EXPECT_EQ(result == SmtpResult::Sent, c.sent) << qPrintable(error);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << qPrintable(error);
        // Nothing but the greeting, the turn to TLS and the goodbye crosses
        // the wire in clear: no login, no envelope, no message.
        for (const QString &line : log.split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith("[tls] ") || line == "handshake failed")
                continue;
            EXPECT_TRUE(line.startsWith("EHLO ") || line == "STARTTLS" || line == "QUIT") << qPrintable(line);
        }
        if (c.server == ImplicitOn465 && c.sent) {
            EXPECT_TRUE(log.startsWith("[tls] EHLO ")) << qPrintable(log);
        }
        EXPECT_EQ(log.contains("[tls] MAIL FROM:<tamzo@example.com>"), c.sent) << qPrintable(log);
        EXPECT_EQ(log.contains("[tls] pass " + QString::fromLatin1(QByteArray("s3cret").toBase64())),
                  c.sent && *c.user)
            << qPrintable(log);
    }
}

TEST(XMLExec, NoNotificationGoesToAServerWithoutTls)
{
    // The run as the program makes it (the runner's own mail sender): a
    // server that offers no STARTTLS gets no mail, and the run reports why.
    SmtpResponder server;
    TXMLComponent project;
    auto e = TXMLComponent::CreateEmail();
    e->Host = "127.0.0.1";
    e->Port = server.port();
    e->SendTo = "team@example.com";
    e->SendAs = "tamzo@example.com";
    e->Subject = "Nightly";
    e->Body = "row values";
    e->NotifyAlways = true;
    project.EmailItems.push_back(std::move(e));

    TXMLExec exec;
    QStringList errors;
    exec.OnError = [&](TXMLExec *, const QString &msg) { errors << msg; };
    exec.OnSetupEmail = [](TXMLExec *, QString &, QString &, bool &, bool &, bool &, bool &) {};
    exec.XMLComp = &project;
    exec.ProcessXML();
    const QString log = QString::fromStdString(server.finish());
    EXPECT_FALSE(log.contains("MAIL FROM")) << qPrintable(log);
    EXPECT_TRUE(server.data().empty());
    ASSERT_EQ(errors.size(), 1) << qPrintable(errors.join("\n"));
    EXPECT_TRUE(errors[0].startsWith("Unable to send email. Please check your host, port and login details\r\n"))
        << qPrintable(errors[0]);
    EXPECT_TRUE(errors[0].contains("does not offer TLS (STARTTLS)")) << qPrintable(errors[0]);
}

TEST(XMLExec, UnreachableServerReportsAndGoesOn)
{
    // A port that was just free: nothing listens there.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    ::close(probe);

    TXMLComponent project;
    for (int port2 : {port, 70000, -1}) {
        auto e = TXMLComponent::CreateEmail();
        e->Host = "127.0.0.1";
        e->Port = port2;
        e->SendTo = "a@example.com";
        e->NotifyAlways = true;
        project.EmailItems.push_back(std::move(e));
    }
    TXMLExec exec;
    QStringList errors;
    int setups = 0;
    exec.OnError = [&](TXMLExec *, const QString &msg) { errors << msg; };
    exec.OnSetupEmail = [&](TXMLExec *, QString &, QString &, bool &, bool &, bool &, bool &) { ++setups; };
    exec.XMLComp = &project;
    EXPECT_TRUE(exec.ProcessXML()); // e-mail outcomes never change the result
    EXPECT_EQ(setups, 3);
    ASSERT_EQ(errors.size(), 4);
    EXPECT_TRUE(errors[0].startsWith("Unable to connect to SMTP Server. Please check your host, port and login "
                                     "details\r\n"));
    EXPECT_TRUE(errors[1].startsWith("Unable to send email. Please check your host, port and login details\r\n"));
    // Items with a port no server can have are not dropped in silence.
    EXPECT_EQ(errors[2], "Unable to send email. Please check your host, port and login details\r\n"
                         "Email 2: the port 70000 is outside 0 to 65535");
    EXPECT_EQ(errors[3], "Unable to send email. Please check your host, port and login details\r\n"
                         "Email 3: the port -1 is outside 0 to 65535");
}

} // namespace
