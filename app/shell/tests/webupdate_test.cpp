// The update check against the loopback HTTPS server: the request as it
// goes over the wire, the replies and failures with their dialogs, the
// offer to run the update program, and the cases that send nothing.

#include "webservicetestsupport.h"

#include "webupdate.h"

#include "web/webservicesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/types.h>

using namespace tamzo;
using namespace tamzo::shelltest;
using tamzo::testing::HttpsAnswer;
using tamzo::testing::HttpsResponder;

namespace {

// Opens with a blank line because it is appended straight to whatever text comes first: the
// server's sentence, the error sentence, or nothing at all when the reply is a bare "OK".
const QString offerQuestion = QStringLiteral(
    "\r\n\r\nSQL Tamzo now includes a separate Update Application, would you like to run that now?\r\n\r\nIf you "
    "accept SQL Tamzo will be closed.");

// One dialog as the test expects it; Content is matched whole unless
// ContentPrefix is set.
struct ExpectedDialog
{
    QString Title, Instruction, Content;
    TaskDialogIcon Icon;
    bool ContentPrefix = false;
    // Compared even when a row leaves it out, so an omitted Details demands a dialog without
    // details.
    QString Details{};
};

// The size check must come first, since the loop indexes both lists by Expected. A failed ASSERT
// leaves only this helper and the calling test runs on, so a caller that indexes the records
// itself has to check their size again.
void expectDialogs(const QList<QuietPresenter::Record> &Records, const QList<ExpectedDialog> &Expected)
{
    ASSERT_EQ(Records.size(), Expected.size());
    for (qsizetype i = 0; i < Expected.size(); ++i) {
        SCOPED_TRACE(i);
        const DialogRequest &request = Records[i].Request;
        EXPECT_EQ(request.Title, Expected[i].Title);
        EXPECT_EQ(request.Instruction, Expected[i].Instruction);
        if (Expected[i].ContentPrefix)
            EXPECT_TRUE(request.Content.startsWith(Expected[i].Content)) << qPrintable(request.Content);
        else
            EXPECT_EQ(request.Content, Expected[i].Content);
        EXPECT_EQ(request.Icon, Expected[i].Icon);
        EXPECT_EQ(request.Details, Expected[i].Details);
    }
}

} // namespace

// Fixture for checks made through the core: program starts are recorded instead of carried out,
// and check() runs the call under test. Each test sets up its server and registry values, then
// calls configure() or startCore(), then check().
class UpdateCheck : public WebServiceTest
{
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        // Stands in for the real start: the path is noted and the check is told startAnswer, so a
        // test can play a failed start without a program on disk.
        core.StartProgram = [this](const QString &Program) {
            started << Program;
            return startAnswer;
        };
    }

    // Reads core.Events at the time of the call, and startCore() is what sets it; hence
    // configure() or startCore() has to run first.
    bool check(bool Silent = false) { return core.CheckForUpdates(core.Events.get(), core.GlobalOptions.get(), Silent); }

    // Grows over the whole test and is not emptied between the rows of a table.
    QStringList started;
    bool startAnswer = true;
};

TEST_F(UpdateCheck, PostsTheRequestAndRunsTheUpdateProgram)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/checkforupdates.php", {200, "OK A new release is ready."});
    configure(&server);
    // This date comes back in the request body below as LastCheck=2011-03-04, so it has to be
    // stored before the check runs.
    writeLastCheck(QDate(2011, 3, 4));
    // Queued ahead because the dialog is answered inside the check() call.
    quiet().queueAnswer(IdFirstCustom); // "Continue"

    EXPECT_TRUE(check());

    const QList<tamzo::testing::HttpsRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].RequestLine, "POST /checkforupdates.php HTTP/1.1");
    EXPECT_EQ(requests[0].header("Host"), server.hostAndPort().toLatin1());
    EXPECT_EQ(requests[0].header("User-Agent"), "SQL Tamzo");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // Compared as one string, so the order of the fields counts too. The product type is the one
    // expected when no Oracle edition key is in the store.
    EXPECT_EQ(requests[0].Body, QByteArray("secureinfo=") + UpdateToken +
                                    "&action=anyupdates&LastCheck=2011-03-04&producttype=SQLTAMZO");

    const QList<QuietPresenter::Record> &records = quiet().records();
    // Only the two characters "OK" are cut from the reply. The space after them stays, which is
    // why the expected text begins with one.
    expectDialogs(records, {{"Web Update", "Web Update", " A new release is ready." + offerQuestion,
                             TaskDialogIcon::Question}});
    // Repeated here because a failed size check in expectDialogs would not stop this test before
    // records[0] is read.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].Request.CustomButtons, QStringList{"Continue"});
    EXPECT_EQ(records[0].Request.CommonButtons, QList<int>{IdCancel});

    // The path is built from the folder of core.ProgramFile, not from the working directory.
    EXPECT_EQ(started, QStringList{QDir(QFileInfo(core.ProgramFile).absolutePath()).filePath("sqltamzo-update")});
    EXPECT_EQ(hooks.log, QStringList{"CloseMainWindow"});
}

TEST_F(UpdateCheck, AnUpdateProgramThatCannotStartKeepsTheWindow)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/checkforupdates.php", {200, "OK"});
    configure(&server);
    quiet().queueAnswer(IdFirstCustom);
    startAnswer = false;

    // Still true: the result tells what the server answered, not whether the update program could
    // be started.
    EXPECT_TRUE(check());
    ASSERT_EQ(started.size(), 1);
    // The second dialog's content is the very path the check tried to start, taken from the
    // recorder. The first one's is the bare question, as nothing follows "OK" in the reply.
    expectDialogs(quiet().records(), {{"Web Update", "Web Update", offerQuestion, TaskDialogIcon::Question},
                                      {"Web Update", "The update program could not be started.", started[0],
                                       TaskDialogIcon::Error}});
    // The main window is closed only after a successful start; otherwise the user would be left
    // with neither program.
    EXPECT_TRUE(hooks.log.isEmpty());
}

// The running processes of Program whose environment holds Entry.
static QList<qint64> processesOf(const QString &Program, const QByteArray &Entry)
{
    QList<qint64> found;
    // The exe link in /proc names the resolved file, so a path that runs through symbolic links
    // would never compare equal without this.
    const QString wanted = QFileInfo(Program).canonicalFilePath();
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        // Leaves out entries that are not processes, and also "self", which would list the reading
        // process a second time.
        const qint64 pid = name.toLongLong(&number);
        if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(name)).symLinkTarget() != wanted)
            continue;
        // The environment is a run of NUL-terminated entries, and Entry must equal one of them
        // whole. A process that has ended meanwhile, or whose environment may not be read, fails
        // to open and is not counted.
        QFile environment(QStringLiteral("/proc/%1/environ").arg(name));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(Entry))
            found << pid;
    }
    return found;
}

// "Continue" as the program does it, without a stand-in for the start: the
// update program the build makes lies beside the main program under the
// name the check starts, and runs. It is ended once seen (offscreen, its
// window would wait for the user).
TEST_F(UpdateCheck, ContinueStartsTheBuiltUpdateProgramFromTheProgramFolder)
{
    const QString built = QStringLiteral(TAMZO_UPDATE_PROGRAM);
    ASSERT_TRUE(QFileInfo(built).isExecutable()) << qPrintable(built);
    HttpsResponder server(serviceCertificate());
    server.answer("/checkforupdates.php", {200, "OK A new release is ready."});
    configure(&server);
    // Takes away the recorder that SetUp installed, so that the core starts the program itself.
    core.StartProgram = nullptr;
    core.ProgramFile = QStringLiteral(TAMZO_MAIN_PROGRAM);
    // The child inherits this run's private registry store: that marks it
    // as ours among other runs of the same program.
    const QByteArray mark = "TAMZO_REGISTRY_FILE=" + qgetenv("TAMZO_REGISTRY_FILE");
    // With the variable unset the mark would be the bare prefix and would not tell this run from
    // others.
    ASSERT_GT(mark.size(), QByteArray("TAMZO_REGISTRY_FILE=").size());
    // None may run beforehand, or the process found later could not be put down to this check.
    ASSERT_TRUE(processesOf(built, mark).isEmpty());
    quiet().queueAnswer(IdFirstCustom); // "Continue"

    EXPECT_TRUE(check());
    // Exactly one dialog, the offer: a failed start would have added a second one.
    ASSERT_EQ(quiet().records().size(), 1) << qPrintable(quiet().texts().join(QStringLiteral(" | ")));
    EXPECT_EQ(hooks.log, QStringList{"CloseMainWindow"});

    QList<qint64> running;
    // The check does not wait for the new process, which shows up under this file name only once
    // it has been executed, so the test polls for it.
    EXPECT_TRUE(processEventsUntil([&] { return !(running = processesOf(built, mark)).isEmpty(); }, 60000));
    ASSERT_EQ(running.size(), 1);
    // Started as the check starts it: no parameters.
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(running[0]));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    // Each argument in cmdline ends with a NUL, so a single NUL means the program name alone.
    EXPECT_EQ(commandLine.readAll().count('\0'), 1);
    ::kill(pid_t(running[0]), SIGKILL);
    // The signal takes effect after kill() returns; waiting here keeps the process from outliving
    // the test.
    EXPECT_TRUE(processEventsUntil([&] { return processesOf(built, mark).isEmpty(); }, 60000));
}

// Replies and failures; every offer is answered Cancel, so nothing starts.
TEST_F(UpdateCheck, RepliesAndFailures)
{
    const QString problem = QStringLiteral("There was a problem reading from the web site.");
    struct Row
    {
        const char *name;
        HttpsAnswer answer;
        bool result;
        QList<ExpectedDialog> dialogs;
    };
    // The first two characters decide: "OK" gives true and the offer, anything else gives false
    // and shows the rest, so "NO" leaves an empty content. A status of 500 outweighs a body that
    // starts with "OK". A failed transfer shows two dialogs, the error text with its number and
    // then the offer with that text as details.
    const QList<Row> rows = {
        {"OK and a sentence", {200, "OKUpdate 5.1 is out."}, true,
         {{"Web Update", "Web Update", "Update 5.1 is out." + offerQuestion, TaskDialogIcon::Question}}},
        {"another two-character reply", {200, "NO"}, false,
         {{"SQL Tamzo", "Web Check Result", "", TaskDialogIcon::Information}}},
        {"another reply, markup as written", {200, "ERUnknown token <b>x</b>"}, false,
         {{"SQL Tamzo", "Web Check Result", "Unknown token <b>x</b>", TaskDialogIcon::Information}}},
        {"HTTP 500", {500, "OK but broken"}, false,
         {{"Web Update Error", "Web Update Error", problem + offerQuestion, TaskDialogIcon::Error, false,
           "The server answered HTTP 500"}}},
        {"server closes before the reply", {200, "OK", HttpsAnswer::Ending::CloseBeforeReply}, false,
         {{"SQL Tamzo Update", "", "Empty reply from server 52", TaskDialogIcon::Error},
          {"Web Update Error", "Web Update Error", problem + offerQuestion, TaskDialogIcon::Error, false,
           "Empty reply from server"}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh store for each row, made before configure() writes to it, so no setting carries
        // over from the row before.
        tamzo::testing::ScopedRegistryFile registry;
        quiet().clear();
        hooks.log.clear();
        HttpsResponder server(serviceCertificate());
        server.answer("/checkforupdates.php", row.answer);
        configure(&server);

        EXPECT_EQ(check(), row.result);
        // Counted before the silent check below sends its own request; one means that a failed
        // check is not tried again.
        EXPECT_EQ(server.requests().size(), 1);
        expectDialogs(quiet().records(), row.dialogs);
        EXPECT_TRUE(started.isEmpty());
        EXPECT_TRUE(hooks.log.isEmpty());
        // Silent: the same answer, nothing shown.
        quiet().clear();
        EXPECT_EQ(check(true), row.result);
        EXPECT_TRUE(quiet().records().isEmpty());
    }
}

// The status is 200 and the body starts with "OK", so judging by the first two characters alone
// would wrongly report success. The broken transfer has to win.
TEST_F(UpdateCheck, AServerCutOffInTheBodyIsAFailedCheck)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/checkforupdates.php", {200, "OK there is more to this reply", HttpsAnswer::Ending::CloseMidBody});
    configure(&server);
    EXPECT_FALSE(check());
    const QList<QuietPresenter::Record> &records = quiet().records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].Request.Title, "SQL Tamzo Update");
    // Only the number at the end is fixed; the wording before it is left open.
    EXPECT_TRUE(records[0].Request.Content.endsWith(" 18")) << qPrintable(records[0].Request.Content);
    EXPECT_EQ(records[1].Request.Title, "Web Update Error");
}

TEST_F(UpdateCheck, SendsNothingWithoutAService)
{
    const ExpectedDialog blocked{"SQL Tamzo", "Web Update Blocked",
                                 "No update service is configured for this installation.",
                                 TaskDialogIcon::Information};
    struct Row
    {
        const char *name;
        bool host, token;
    };
    // Host and token are both needed: either one alone blocks the check just as having neither
    // does.
    const Row rows[] = {
        {"a default installation", false, false},
        {"a token without a host", false, true},
        {"a host without a token", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        tamzo::testing::ScopedRegistryFile registry;
        quiet().clear();
        HttpsResponder server(serviceCertificate());
        server.answer("/checkforupdates.php", {200, "OK"});
        // The default installation goes through startCore() alone, so no service setting is
        // written at all. In the other rows a null server leaves UpdateHost out.
        if (row.host || row.token)
            configure(row.host ? &server : nullptr, row.token, row.token);
        else
            startCore();

        EXPECT_FALSE(check());
        expectDialogs(quiet().records(), {blocked});
        quiet().clear();
        EXPECT_FALSE(check(true));
        EXPECT_TRUE(quiet().records().isEmpty());
        // Counts connections rather than requests, so even one opened and dropped without a
        // request would show, from the loud or the silent check.
        EXPECT_EQ(server.connections(), 0);
    }
}

TEST_F(UpdateCheck, BlockedByTheAdministrator)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/checkforupdates.php", {200, "OK"});
    // The value is 0 and the check is still expected to be blocked: the presence of the entry
    // counts, not its number. It is written before configure() because InitMain reads it there.
    openKey(ShellCore::OptionsKey)->writeInteger(QStringLiteral("NoUpdates"), 0);
    // Host and token are both set, so the block cannot come from a missing service.
    configure(&server);
    ASSERT_TRUE(core.StopUpdateCheck);

    EXPECT_FALSE(check());
    expectDialogs(quiet().records(), {{"SQL Tamzo", "Web Update Blocked",
                                       "Your administrator has disabled this feature.", TaskDialogIcon::Information}});
    quiet().clear();
    EXPECT_FALSE(check(true));
    EXPECT_TRUE(quiet().records().isEmpty());
    EXPECT_EQ(server.connections(), 0);
}

TEST(UpdateCheckItems, LastCheckFromTheUpdaterOrTheProgramFile)
{
    tamzo::testing::ScopedRegistryFile registry;
    const QString program = registry.dirPath() + QStringLiteral("/sqltamzo");
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Noon keeps the day the same whether the time is read as local or as UTC, for offsets
        // under twelve hours.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2010, 5, 6), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(updateLastCheckText(program), "2010-05-06");
    // No updater date and no file either: the text is empty rather than some default date.
    EXPECT_EQ(updateLastCheckText(registry.dirPath() + QStringLiteral("/missing")), "");

    {
        // The updater's key without a readable date: the file's.
        platform::Registry reg;
        ASSERT_TRUE(reg.openKey(UpdaterKey, true));
        reg.writeString(QStringLiteral("Last Check"), QStringLiteral("yesterday"));
    }
    EXPECT_EQ(updateLastCheckText(program), "2010-05-06");

    // Replaces the unreadable entry, and from here on the stored date goes before the file's.
    writeLastCheck(QDate(2011, 3, 4));
    EXPECT_EQ(updateLastCheckText(program), "2011-03-04");
}

TEST(UpdateCheckItems, ProductTypeByTheInstalledEditions)
{
    const struct { const char *name; bool sql, oracle; const char *type; } rows[] = {
        {"neither", false, false, "SQLTAMZO"},
        {"SQL Server edition", true, false, "SQLTAMZO"},
        {"Oracle edition", false, true, "DEDADOZEDAZ"},
        {"both", true, true, "BOTHKX"},
    };
    // The keys are created without values, so their existence alone decides. Neither edition gives
    // the same type as the SQL Server edition.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        tamzo::testing::ScopedRegistryFile registry;
        platform::Registry reg;
        if (row.sql) {
            ASSERT_TRUE(reg.createKey(QStringLiteral("\\Software\\SQL Tamzo V4")));
        }
        if (row.oracle) {
            ASSERT_TRUE(reg.createKey(QStringLiteral("\\Software\\SQL Tamzo Oracle")));
        }
        EXPECT_EQ(updateProductType(), row.type);
    }
}

TEST(UpdateCheckItems, TheUpdateProgramLiesBesideTheProgram)
{
    // The test puts no file there; the expected answer follows from the path text.
    EXPECT_EQ(updateProgramFile(QStringLiteral("/opt/sqltamzo/bin/sqltamzo")), "/opt/sqltamzo/bin/sqltamzo-update");
}
