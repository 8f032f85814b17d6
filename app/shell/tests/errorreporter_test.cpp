// The error report against the loopback HTTPS server: only what the user
// sends leaves the machine, with the items in order and its passwords
// masked; the reply's notices; a failed report changes nothing; one report
// at a time.

#include "webservicetestsupport.h"

#include "errorpolicy.h"
#include "errorreporter.h"
#include "progressstate.h"

#include "environment.h"
#include "tamzoconstants.h"
#include "web/webpost.h"

#include <thread>

using namespace tamzo;
using namespace tamzo::shelltest;
using tamzo::testing::HttpsAnswer;
using tamzo::testing::HttpsResponder;

// Runs the reporter against a local server. A test sets up its server and any options first, then
// calls start, send and settled in that order, and only then reads the server's requests or the
// core's fields. Tests without a server call startCore and build their own reporter.
class ErrorReports : public WebServiceTest
{
protected:
    // The two version strings are globals shared by the whole program, so they are saved here and
    // put back in TearDown. The fixed values reappear in the posted body as SYSTEMNAME and TITLE.
    void SetUp() override
    {
        WebServiceTest::SetUp();
        m_savedName = DisplayAppVersion;
        m_savedRelease = RelVersion;
        DisplayAppVersion = QStringLiteral("SQL Tamzo - 5.0");
        RelVersion = QStringLiteral("Release 7");
    }
    void TearDown() override
    {
        // The reporter works on the fixture's core, so it goes before the base class takes its
        // part down.
        reporter.reset();
        DisplayAppVersion = m_savedName;
        RelVersion = m_savedRelease;
        WebServiceTest::TearDown();
    }

    // Settings for Server, the reporter as the core's report hook.
    void start(const HttpsResponder *Server, const QString &CaFile = serviceCertificate().cert)
    {
        // Options a test wants to take effect must be in the registry before this call, as with
        // NoErrReports below.
        configure(Server, true, true, CaFile);
        reporter = std::make_unique<ErrorReporter>(core);
        // The core gets a plain pointer and the fixture keeps ownership, so nothing may report
        // through the core once reporter has been reset.
        core.ErrorReports = reporter.get();
    }

    // What the problem window leaves before the user clicks Send.
    void send(const QString &Message, const QString &Email = QStringLiteral("me@example.test"),
              const QString &Comment = QString())
    {
        // The report is built from these fields, so they must be set before SendErrorReport: they
        // are posted as DESCRIPT, EMAIL and COMMENT.
        core.ErrorMsg = Message;
        core.Email = Email;
        core.Comment = Comment;
        core.SendErrorReport();
    }

    // Until the post has ended and its outcome arrived on this thread.
    bool settled()
    {
        // Both conditions are needed: Sending can already be false while the outcome still waits
        // for this thread's event loop, as CloseWaitsForTheSend shows. With reports switched off
        // StopErrSend stays set, so this would never turn true there.
        return processEventsUntil([this] { return !reporter->Sending() && !core.StopErrSend; });
    }

    std::unique_ptr<ErrorReporter> reporter;

private:
    QString m_savedName, m_savedRelease;
};

// Compares the whole body as one string, so a renamed, added or moved item fails. Values are form
// encoded: "Error in Load: disk full" becomes "Error+in+Load%3A+disk+full", and the @ of the
// address becomes %40.
TEST_F(ErrorReports, SendsWhatTheUserSendsWithTheItemsInOrder)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/client/systemerror.php", {200, "Thanks"});
    start(&server);
    core.IP = QStringLiteral("10.0.0.7");

    send(QStringLiteral("Error in Load: disk full"), QStringLiteral("dba@example.test"), QStringLiteral("twice today"));
    EXPECT_TRUE(core.StopErrSend); // while it is posted
    ASSERT_TRUE(settled());

    const QList<tamzo::testing::HttpsRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].RequestLine, "POST /client/systemerror.php HTTP/1.1");
    EXPECT_EQ(requests[0].header("User-Agent"), "SQLTamzo");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // DATA carries core.IP set above. The STACK value depends on the running program, so it is
    // computed with the same functions instead of being written out.
    EXPECT_EQ(requests[0].Body, QByteArray("secureinfo=12345678&action=doerror&SYSTEMNAME=SQL+Tamzo+-+5.0"
                                           "&PRODTYPE=SQLTAMZO&TITLE=Release+7"
                                           "&DESCRIPT=Error+in+Load%3A+disk+full&EMAIL=dba%40example.test"
                                           "&DATA=10.0.0.7&SYSCODE=12&COMMENT=twice+today&STACK=") +
                                    formEncode(BPLList()));
    EXPECT_EQ(core.ReturnErrMessage, "Thanks");
    EXPECT_TRUE(quiet().records().isEmpty()); // a reply without a notice shows nothing
    EXPECT_FALSE(core.StopErrSend);
}

// Port 443 uses the path without "/client" and ignores the proxy; port 8080 uses
// "/client/systemerror.php" and the given proxy. The scheme is https in both cases. The local
// servers in the other tests are reached by the second form, hence the path they answer.
TEST(ErrorReportPost, TlsOnEveryPortWithThePathAndProxyOfThePort)
{
    ErrorReportValues values;
    values.Host = QStringLiteral("reports.example.test");
    values.Proxy = QStringLiteral("proxy.example.test");
    values.ProxyPort = 3128;

    values.Port = 443;
    WebPost standard = errorReportPost(values);
    EXPECT_EQ(standard.Url(), "https://reports.example.test:443/systemerror.php");
    EXPECT_TRUE(standard.Proxy.isEmpty());

    values.Port = 8080;
    WebPost other = errorReportPost(values);
    EXPECT_EQ(other.Url(), "https://reports.example.test:8080/client/systemerror.php");
    EXPECT_EQ(other.Proxy, "proxy.example.test");
    EXPECT_EQ(other.ProxyPort, 3128);

    // The names are joined in posting order, so this checks the sequence as well as the set.
    QStringList names;
    for (const WebPostItem &item : other.Items)
        names << item.Name;
    EXPECT_EQ(names.join(u','),
              "secureinfo,action,SYSTEMNAME,PRODTYPE,TITLE,DESCRIPT,EMAIL,DATA,SYSCODE,COMMENT,STACK");
}

// The expected number comes from the policy itself: each message is decided once here to count its
// silent reports, then given to the core, and the reporter must have counted the same number.
TEST_F(ErrorReports, SilentReportsNeverReachTheServer)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/client/systemerror.php", {200, "Help: seen"});
    start(&server);

    // The error policy's own reports, however many it makes of these.
    const QList<QPair<QString, int>> errors = {{"hidden failure", -200},
                                               {"Error in Compare: select * from payroll", 0},
                                               {"", 0},
                                               {"Timeout expired", 0}};
    int silent = 0;
    for (const auto &[message, code] : errors) {
        for (const ErrorAction &action : decideError({message, code, false, core.Phrases, core.WebSiteHost}))
            silent += action.What == ErrorAction::SilentReport ? 1 : 0;
        core.ErrorDetails(message, code);
    }
    // Without this lower bound the comparison below would also pass if the policy made no reports
    // at all, as 0 equals 0.
    ASSERT_GE(silent, 3);
    EXPECT_EQ(reporter->SilentReports(), silent);
    EXPECT_FALSE(reporter->Sending());
    EXPECT_FALSE(core.StopErrSend);
    // The condition is never true, so this just runs the event loop for its full 200 ms, giving a
    // wrongly started post time to reach the server before the connections are counted.
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(server.connections(), 0);
}

// One reply can bring two notices. The help text runs from "Help:" to "</body>" and keeps its
// leading space; "Old:" is found even after the end of the page.
TEST_F(ErrorReports, ReplyNoticeOfASentReport)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/client/systemerror.php", {200, "<html><body>Help: Please install 5.1.</body></html>Old:"});
    start(&server);
    send(QStringLiteral("boom"));
    ASSERT_TRUE(settled());
    // Waits separately for the notices, because settled covers only the post and its outcome and
    // not the dialogs that follow from it.
    ASSERT_TRUE(processEventsUntil([] { return DialogService::instance().quiet().records().size() == 2; }));
    const QList<QuietPresenter::Record> &records = quiet().records();
    EXPECT_EQ(records[0].Request.Content, " Please install 5.1.");
    EXPECT_EQ(records[0].Request.Icon, TaskDialogIcon::Information);
    EXPECT_EQ(records[1].Request.Content,
              "This version of SQL Tamzo is no longer supported. Please visit 127.0.0.1 to download an updated "
              "version");
    EXPECT_EQ(hooks.log, QStringList({"Beep", "Beep"}));
}

// Sets the reply by hand and calls ErrResultMsg directly, so no server is needed. Without
// "</body>" the help text runs to the end of the reply, and markup inside it is shown as it is.
TEST_F(ErrorReports, NoticeTexts)
{
    startCore();
    core.WebSiteHost = QStringLiteral("www.example.test");
    ErrorReporter notices(core);
    const struct { const char *name; const char *reply; QStringList shown; } rows[] = {
        {"help cut before </body>", "<p>Help: Update now.</body>more", {" Update now."}},
        {"help without </body>, markup as written", "Help:<b>Call us</b>", {"<b>Call us</b>"}},
        {"old version",
         "Old:",
         {"This version of SQL Tamzo is no longer supported. Please visit www.example.test to download an updated "
          "version"}},
        {"nothing to show", "Thanks", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Records and beeps add up across rows, so both are cleared before each one.
        quiet().clear();
        hooks.log.clear();
        core.ReturnErrMessage = QString::fromLatin1(row.reply);
        notices.ErrResultMsg();
        QStringList shown;
        for (const auto &record : quiet().records())
            shown << record.Request.Content;
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(hooks.log.size(), row.shown.size()); // a beep before each
    }
}

// An exception from the presenter must not leave ErrResultMsg; it ends up as an ordinary error
// report with the exception's text.
TEST_F(ErrorReports, NoticeFailureIsReported)
{
    class BrokenPresenter final : public DialogPresenter
    {
    public:
        DialogAnswer ShowTaskDialog(const DialogRequest &) override { throw std::runtime_error("no screen"); }
    };
    startCore();
    ErrorReporter notices(core);
    DialogService::instance().setPresenter(std::make_shared<BrokenPresenter>());
    core.ReturnErrMessage = QStringLiteral("Help: x");
    notices.ErrResultMsg();
    EXPECT_EQ(errorReports(), QStringList{"Error in ErrResultMsg: no screen @ 0"});
}

// A report to a server whose certificate is not trusted fails and changes
// nothing: the next report goes to the same host and port over TLS again.
TEST_F(ErrorReports, AFailedReportKeepsHostAndPort)
{
    const tamzo::testing::ThrowAwayCertificate stranger;
    HttpsResponder server(stranger);
    server.answer("/client/systemerror.php", {200, "Thanks"});
    start(&server); // trusts the test certificate, not the stranger's
    // Read after start, which applies the settings, so that these are the values the failed report
    // has to leave alone.
    const QString host = core.SendErrorLocation;
    const int port = core.SendErrorPort;

    send(QStringLiteral("first"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.failedHandshakes(), 1);
    EXPECT_EQ(core.SendErrorLocation, host);
    EXPECT_EQ(core.SendErrorPort, port);
    EXPECT_TRUE(core.ReturnErrMessage.isEmpty());
    {
        // Also looks at the stored options, since a changed host or port written there would
        // outlast this core. The block closes the key before the next report.
        platform::Registry reg;
        ASSERT_TRUE(reg.openKeyReadOnly(ShellCore::OptionsKey));
        EXPECT_FALSE(reg.valueExists(QStringLiteral("Website")));
        EXPECT_FALSE(reg.valueExists(QStringLiteral("Port")));
    }

    send(QStringLiteral("second"));
    ASSERT_TRUE(settled());
    // The counts include the first report: two connections, two failed handshakes and no request,
    // so nothing was posted in either attempt.
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(server.failedHandshakes(), 2);
    EXPECT_TRUE(server.requests().isEmpty());
}

// A report asked for during a send is dropped, not queued. The third one shows that sending works
// again afterwards.
TEST_F(ErrorReports, ARequestDuringASendIsDropped)
{
    HttpsResponder server(serviceCertificate());
    HttpsAnswer held{200, "Thanks"};
    held.Hold = true;
    server.answer("/client/systemerror.php", held);
    start(&server);

    send(QStringLiteral("first"));
    // From here on the request has arrived and its answer is held back, so the first post is
    // certain to be still under way when the second is asked for.
    ASSERT_TRUE(server.waitUntilHolding());
    EXPECT_TRUE(reporter->Sending());
    EXPECT_TRUE(core.StopErrSend);
    // The problem window meanwhile says reports are held back.
    EXPECT_FALSE(problemWindowText(QStringLiteral("x"), QString(), core.StopErrSend).BoxesEnabled);
    send(QStringLiteral("second"));
    server.release();
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.requests().size(), 1);

    send(QStringLiteral("third"));
    ASSERT_TRUE(settled());
    ASSERT_EQ(server.requests().size(), 2);
    // The second request the server saw is "third"; had "second" merely been delayed, it would
    // stand here.
    EXPECT_TRUE(server.requests()[1].Body.contains("DESCRIPT=third"));
}

// WaitForSend blocks this thread, so the held answer has to be released from another one.
TEST_F(ErrorReports, CloseWaitsForTheSend)
{
    HttpsResponder server(serviceCertificate());
    HttpsAnswer held{200, "Thanks"};
    held.Hold = true;
    server.answer("/client/systemerror.php", held);
    start(&server);
    send(QStringLiteral("late"));
    ASSERT_TRUE(server.waitUntilHolding());
    std::thread later([&server] {
        // The pause gives WaitForSend time to be waiting already when the answer comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        server.release();
    });
    reporter->WaitForSend();
    // Only EXPECT is used until the join: a failing ASSERT would return early, and destroying a
    // thread that was not joined ends the whole program.
    EXPECT_FALSE(reporter->Sending());
    EXPECT_EQ(server.requests().size(), 1);
    later.join();
    reporter.reset(); // the outcome that never arrived goes with it
    EXPECT_TRUE(quiet().records().isEmpty());
}

TEST_F(ErrorReports, NoErrReportsSendsNothing)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/client/systemerror.php", {200, "Thanks"});
    // Written before start, because the option has to be there when the settings are applied.
    openKey(ShellCore::OptionsKey)->writeString(QStringLiteral("NoErrReports"), QString());
    start(&server);
    ASSERT_TRUE(core.StopErrSend);
    EXPECT_FALSE(reporter->CanSend());

    send(QStringLiteral("boom"));
    EXPECT_FALSE(reporter->Sending());
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(server.connections(), 0);
    // The window goes by the StopErrSend flag it is given, so switched off reports show the same
    // text as a send in progress.
    const ProblemWindowText text = problemWindowText(QStringLiteral("boom"), QString(), core.StopErrSend);
    EXPECT_FALSE(text.BoxesEnabled);
    EXPECT_TRUE(text.Top.startsWith("SQL Tamzo is still sending previous errors"));
}

// Only an update host and its certificate are configured. The reporter must not fall back to that
// host, although a server is listening there.
TEST_F(ErrorReports, NothingIsSentWithoutAReportHostOrToken)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/client/systemerror.php", {200, "Thanks"});
    {
        const auto reg = openKey(ShellCore::OptionsKey);
        reg->writeString(QStringLiteral("UpdateHost"), server.hostAndPort());
        reg->writeString(QStringLiteral("TrustedCAFile"), serviceCertificate().cert);
    }
    startCore();
    ErrorReporter unconfigured(core);
    core.ErrorReports = &unconfigured;
    EXPECT_FALSE(unconfigured.CanSend());
    send(QStringLiteral("boom"));
    EXPECT_FALSE(unconfigured.Sending());
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(server.connections(), 0);
    // unconfigured is a local and the core outlives it, so the pointer is taken back before the
    // function ends.
    core.ErrorReports = nullptr;
}

// Covers a connection string, a SQL password clause and the user's own comment in a single post,
// so masking has to reach COMMENT as well as DESCRIPT.
TEST_F(ErrorReports, PasswordsAreMaskedBeforePosting)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/client/systemerror.php", {200, "Thanks"});
    start(&server);
    send(QStringLiteral("Login failed. Server=db;User ID=sa;Password=s3cret;Database=x\r\n"
                        "CREATE LOGIN [app] WITH PASSWORD = N'p@ss', CHECK_POLICY = OFF"),
         QStringLiteral("me@example.test"), QStringLiteral("tried with pwd=hunter2"));
    ASSERT_TRUE(settled());
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray body = server.requests()[0].Body;
    // The body is encoded, so the secret p@ss must be looked for as "p%40ss"; the plain spelling
    // could not occur even if masking failed.
    for (const char *secret : {"s3cret", "p%40ss", "hunter2"})
        EXPECT_FALSE(body.contains(secret)) << secret;
    EXPECT_TRUE(body.contains("Password%3D***%3BDatabase%3Dx")) << body.constData();
    // Only the text between the quotes is replaced. The N prefix, the quotes and the clause after
    // the comma stay readable.
    EXPECT_TRUE(body.contains("PASSWORD+%3D+N%27***%27%2C+CHECK_POLICY+%3D+OFF")) << body.constData();
    EXPECT_TRUE(body.contains("COMMENT=tried+with+pwd%3D***")) << body.constData();
}

// The rows fix where a secret ends. In "{a;b}}c}" the semicolon and the doubled brace belong to
// the value, so masking stops at the last brace and keeps ";Database=x"; in 'n''ew' the doubled
// quote does not end the string. A key must stand as a word of its own, so "mypassword=abc" is
// left as it is.
TEST(MaskReportSecrets, MasksConnectionStringsAndPasswordClauses)
{
    const struct { const char *text; const char *masked; } rows[] = {
        {"Server=db;PWD=abc;Database=x", "Server=db;PWD=***;Database=x"},
        {"cannot connect with Password=abc", "cannot connect with Password=***"},
        {"first\r\nPassword={a;b}}c};Database=x\nnext", "first\r\nPassword=***;Database=x\nnext"},
        {"ALTER LOGIN a WITH PASSWORD = 'n''ew' OLD_PASSWORD = 'old'",
         "ALTER LOGIN a WITH PASSWORD = '***' OLD_PASSWORD = '***'"},
        {"no secrets here; a=b", "no secrets here; a=b"},
        {"mypassword=abc", "mypassword=abc"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(maskReportSecrets(QString::fromLatin1(row.text)), QString::fromLatin1(row.masked)) << row.text;
}
