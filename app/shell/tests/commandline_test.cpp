// The unattended run of a project: the switches, the run log of every
// outcome, the error file's bytes, the e-mail texts and flags, and the
// structure step of the project runner.

#include "commandlinetestsupport.h"

#include "iload.h"
#include "ischemadiff.h"
#include "project/xmlcomponent.h"
#include "testsupport/fulldisk.h"
#include "testsupport/smtpresponder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

#include <functional>
#include <stdexcept>

#include <sys/file.h>

using namespace tamzo;
using namespace tamzo::cmdtest;

namespace {

// The line of 83 asterisks that stands above and below the heading of each block in the error
// file.
const QString Rule(83, u'*');

// Ends every line with CR LF, the last one too, so that expected pieces can be joined with a plain
// +. An empty string in the list gives a blank line, and an empty list gives an empty text.
QString joinLines(const QStringList &Lines)
{
    QString text;
    for (const QString &line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

// ---- Switches ----------------------------------------------------------------------------

TEST(CommandLineSwitchesTest, WholeParametersOnlyAndTheLaterOneWins)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("one"));
    const QString second = dir.filePath(QStringLiteral("two"));
    // Both folders must exist, because a /LOG: folder that is not there is dropped by the parser.
    // The third path is deliberately left uncreated for that case.
    QDir().mkpath(first);
    QDir().mkpath(second);
    const QString missing = dir.filePath(QStringLiteral("gone"));

    // Each row gives the whole parameter list and all four values expected from it, so a switch
    // that also disturbs another setting is noticed.
    struct Case
    {
        const char *name;
        QStringList parameters;
        QString folder, logName;
        bool doLog, confirm;
    };
    // The rows start with a stand-alone program path because the first parameter is skipped:
    // {"/DR", "p.stp"} asks for no confirmation, while {"prog", "p.stp", "/dr"} does. The values
    // after /LOG: and /LOGNAME: are trimmed, so "/log: <one>/ " gives "<one>". The last /LOG:
    // counts even when its folder is missing: it empties the folder given before instead of
    // leaving it in force. A path given to /LOGNAME: stays in the log name and does not fill the
    // folder.
    const Case cases[] = {
        // Paths that merely hold the words are no switches.
        {"paths holding the words", {"/opt/dr/nolog/sqltamzo", "/srv/drafts/stock.stp", "/home/nolog/crm.stp"},
         "", "", true, false},
        {"program path is never a switch", {"/DR", "p.stp"}, "", "", true, false},
        {"/DR any case", {"prog", "p.stp", "/dr"}, "", "", true, true},
        {"NOLOG", {"prog", "p.stp", "NoLog"}, "", "", false, false},
        {"/NOLOG", {"prog", "p.stp", "/nolog"}, "", "", false, false},
        {"NOLOG inside a word", {"prog", "p.stp", "xnologx"}, "", "", true, false},
        {"log folder, trailing delimiter dropped", {"prog", "p.stp", "/log: " + first + "/ "}, first, "", true, false},
        {"later folder wins", {"prog", "p.stp", "/LOG:" + first, "/LOG:" + second}, second, "", true, false},
        {"missing folder clears it", {"prog", "p.stp", "/LOG:" + first, "/LOG:" + missing}, "", "", true, false},
        {"log name", {"prog", "p.stp", "/LOGNAME: run.txt "}, "", "run.txt", true, false},
        {"log name is not a folder", {"prog", "p.stp", "/LOGNAME:" + first}, "", first, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLineSwitches s = ReadCommandLineSwitches(c.parameters);
        EXPECT_EQ(s.LogFolder, c.folder);
        EXPECT_EQ(s.LogName, c.logName);
        EXPECT_EQ(s.DoLog, c.doLog);
        EXPECT_EQ(s.ConfirmSilentRun, c.confirm);
    }
}

// ---- The run log of each outcome ------------------------------------------------------------

namespace tamzo::cmdtest {

// What the replaced structure comparison is to report: its result, the number of changes on each
// side, whether the run had nothing to do, and an error text. With throws set, the comparison
// raises an exception and the other values are not used. The defaults let the usual rows be as
// short as {true, 0, 0}.
struct Outcome
{
    Outcome(bool Success, int ChangesA, int ChangesB, bool NothingDone = false, const QString &Error = QString(),
            bool Throws = false)
        : success(Success), changesA(ChangesA), changesB(ChangesB), nothingDone(NothingDone), error(Error),
          throws(Throws)
    {
    }
    bool success;
    int changesA, changesB;
    bool nothingDone;
    QString error;
    bool throws;
};

// Adds a scripted structure comparison to the command line fixture, so that a test controls the
// outcome while the run, its log and its error file are the real ones.
class RunLogTest : public CommandLineTest
{
protected:
    // The structure comparison answers as the outcome says.
    void compareAs(const Outcome &O)
    {
        // The outcome is captured by value because the callback runs later, when the argument,
        // often a temporary, is gone.
        run->CompareStructure = [this, O](const TStructureComparison &, bool &Success) {
            // Set before the exception is thrown, so that a raising comparison also counts as
            // reached.
            compared = true;
            if (O.throws)
                throw std::runtime_error("engine gone");
            core.SchemaModifiedCountA = O.changesA;
            core.SchemaModifiedCountB = O.changesB;
            // Derived from the two counts, so a row cannot contradict itself: {true, 0, 1} means
            // changes were found, {true, 0, 0} means none.
            core.ChangesFound = O.changesA + O.changesB > 0;
            core.NothingDone = O.nothingDone;
            core.ErrorMsg = O.error;
            Success = O.success;
        };
    }
    // Shows whether the run got as far as the comparison. It is never set back to false, which is
    // enough because each test gets a new fixture object.
    bool compared = false;
};

} // namespace tamzo::cmdtest

TEST_F(RunLogTest, EachOutcomeWritesItsLinesBlocksAndExitCode)
{
    const QString project = twoSidedProject();
    // The lines a run writes before its outcome is known. They are the same in every row, so the
    // rows list only what differs. The fixture's fixed time makes the text predictable to the
    // character.
    const QString head = joinLines({"SQL Tamzo Command Line Mode", "Started at: " + FixedTime, "",
                                    "Processing: " + project, "Starting Database Compare - 5.0",
                                    "Project file: " + project,
                                    "Relative paths of the project are taken from " +
                                        QFileInfo(project).absolutePath()});
    // A failed run ends with where its details are and when it ended.
    const QString failedTail = joinLines({"Details: " + run->ErrorFilePath(), "Ended at: " + FixedTime});
    // The runner's own lines: the reports only after a successful step.
    const QString reportsAndMail = joinLines({"Report Defined, 0 Report Items Specified",
                                              "Email Defined, 0 Email Items Specified"});
    // A failed step skips the report line but keeps the e-mail line, since a failure can be a
    // reason to send mail.
    const QString mailOnly = joinLines({"Email Defined, 0 Email Items Specified"});
    const QString tail = joinLines({"", "Compare Complete", "Ended at: " + FixedTime});
    struct Case
    {
        const char *name;
        Outcome outcome;
        QString log;
        QStringList titles;
        int exitCode;
    };
    // The count in the log is the sum of both sides, 1 + 1 giving "2 structure differences", and a
    // sum of 1 takes the singular. The help text follows "No differences found" only when the run
    // had nothing to do, and such a run still exits with 0. A comparison that raises leaves two
    // blocks in the error file, the exception's own and then the project's, while one that merely
    // reports failure leaves only the second.
    const Case cases[] = {
        {"two differences", {true, 1, 1}, head + reportsAndMail + joinLines({"2 structure differences found"}) + tail, {}, 0},
        {"one difference", {true, 0, 1}, head + reportsAndMail + joinLines({"1 structure difference found"}) + tail, {}, 0},
        {"nothing asked of the run",
         {true, 0, 0, true},
         head + reportsAndMail + joinLines({"No differences found",
                           "SQL Tamzo performed the compare however there are no output or script options defined "
                           "in the project\r\nTo generate output or to execute the sync please edit the project and "
                           "\r\nto automatically execute any sync script make <execute> true or\r\nto save the sync "
                           "script add a filename into <Filename>..Your File Name..</Filename>.\r\nSee Help for more "
                           "command line options"}) +
             tail,
         {},
         0},
        {"runner failed",
         {false, 0, 0, false, "The engine broke"},
         head + mailOnly + joinLines({"The Compare completed with errors.", "Cause: The engine broke"}) + failedTail,
         {"Project Error"},
         1},
        {"structure step raised",
         {false, 0, 0, false, QString(), true},
         head + mailOnly + joinLines({"The Compare completed with errors.", "Cause: engine gone"}) + failedTail,
         {"An unexpected internal system error has occured.", "Project Error"},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The error file is appended to, so the blocks of the previous row would otherwise show up
        // among this row's titles.
        QFile::remove(run->ErrorFilePath());
        calls.clear();
        compareAs(c.outcome);
        run->Parameters = {"sqltamzo", project, "/LOG:" + logs};
        EXPECT_EQ(run->RunCommandLine(), c.exitCode);
        EXPECT_EQ(run->LogFileName(), QDir(logs).filePath(QStringLiteral("CmdLog 261217-150405.txt")));
        EXPECT_EQ(logText(), c.log);
        EXPECT_EQ(errorTitles(), c.titles);
        // Successful and failed runs end alike, with one pause and then the shutdown, in that
        // order.
        EXPECT_EQ(calls, QStringList({"Sleep(1000)", "ShutDown"}));
        EXPECT_TRUE(CommandLineMode);
        // The next run at the same fixed time would take another name.
        QFile::remove(run->LogFileName());
    }
    // The last case's block names the project and the cause.
    EXPECT_TRUE(errorFileText().endsWith(QStringLiteral("The project file was completed with errors.\r\n\r\nFilename: ") +
                                         project + QStringLiteral("\r\n\r\nError: engine gone\r\n")));
}

TEST_F(RunLogTest, AMissingProjectIsLookedForInTheProjectListThenReported)
{
    // A bare name is first resolved against the current folder and then against the project list.
    // Neither holds the file, so the log must show both attempts in that order before it gives up.
    run->Parameters = {"sqltamzo", "nothere.stp", "/LOG:" + logs};
    EXPECT_EQ(run->RunCommandLine(), 1);
    // The expected text stops after the advice: a run that finds no project writes neither a
    // "Details:" nor an "Ended at:" line. The projects path already ends with its delimiter, so
    // the name is added directly.
    EXPECT_EQ(logText(), joinLines({"SQL Tamzo Command Line Mode", "Started at: " + FixedTime, "",
                                    "Processing: nothere.stp",
                                    "Your project file " + QDir::current().absoluteFilePath("nothere.stp") +
                                        " was not found.",
                                    "Now trying the default location for the file: " + projects + "nothere.stp",
                                    "Sorry, your project file is missing. File Name:" + projects + "nothere.stp",
                                    "Try adding quotes (\") around the parameter and checking the file location."}));
    EXPECT_EQ(errorTitles(), QStringList{"Project Load Error"});
    // Both places looked at, by their full paths.
    EXPECT_TRUE(errorFileText().endsWith(
        QStringLiteral("The project file could not be located. Try adding the path to the filename and confirming "
                       "the file exists.\r\n\r\nFilename: nothere.stp\r\n\r\nNot found: ") +
        QDir::current().absoluteFilePath("nothere.stp") + QStringLiteral("\r\nNot found: ") + projects +
        QStringLiteral("nothere.stp\r\n")))
        << errorFileText().toStdString();
    EXPECT_EQ(calls, QStringList({"Sleep(1000)", "ShutDown"}));
}

TEST_F(RunLogTest, AProjectInTheProjectListRunsFromThere)
{
    compareAs({true, 0, 0});
    const QString project = twoSidedProject();
    // Moving the file, not copying it, leaves the project list as the place where it can be found,
    // so the run can only succeed through its second attempt.
    ASSERT_TRUE(QFile::rename(project, projects + QStringLiteral("listed.stp")));
    run->Parameters = {"sqltamzo", "listed.stp", "/LOG:" + logs};
    // Having to look in the second place is noted in the log but is no failure, so the exit code
    // stays 0.
    EXPECT_EQ(run->RunCommandLine(), 0);
    EXPECT_TRUE(compared);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Your project file ") + QDir::current().absoluteFilePath("listed.stp") +
                             QStringLiteral(" was not found.\r\nNow trying the default location for the file: ") +
                             projects + QStringLiteral("listed.stp\r\nStarting Database Compare")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("No differences found")));
}

TEST_F(RunLogTest, AnUnexpectedErrorWritesItsFourLinesAndTheFailedBlock)
{
    compareAs({true, 0, 0});
    const QString project = twoSidedProject();
    // The exception comes from the message pump, outside the structure step, and therefore reaches
    // the run's outermost handling and not that of the project runner.
    run->ProcessMessages = [] { throw std::runtime_error("pump broke"); };
    run->Parameters = {"sqltamzo", project, "/LOG:" + logs};
    EXPECT_EQ(run->RunCommandLine(), 1);
    // Proves that the pump is called before the comparison; the log likewise breaks off right
    // after the "Starting" line.
    EXPECT_FALSE(compared);
    // This ending differs from that of a comparison that completed with errors: four fixed lines,
    // the last carrying the exception's text, and no "Details:" or "Ended at:" line after them.
    EXPECT_EQ(logText(), joinLines({"SQL Tamzo Command Line Mode", "Started at: " + FixedTime, "",
                                    "Processing: " + project, "Starting Database Compare - 5.0",
                                    "The compare process failed due to an internal error",
                                    "A common cause of failure is an invalid project file",
                                    "or a file that contains invalid commands or characters.",
                                    "The error was :pump broke"}));
    EXPECT_EQ(errorTitles(), QStringList{"Project Error"});
    EXPECT_TRUE(errorFileText().endsWith(QStringLiteral("The project file failed.  Please check that it is in the "
                                                        "correct format.\r\n\r\nFilename: ") +
                                         project + QStringLiteral("\r\n\r\nError: pump broke\r\n")));
}

TEST_F(RunLogTest, WhereTheLogGoesAndNoLog)
{
    compareAs({true, 0, 0});
    const QString project = twoSidedProject();
    struct Case
    {
        const char *name;
        QStringList switches;
        QString logFile; // "" none
        // Zero unless a row says otherwise, so only the row with the missing folder has to name
        // its exit code.
        int exitCode = 0;
    };
    // The second row gives the name before the folder to show that the order of the two switches
    // does not matter. The third leaves out the slash and uses small letters.
    const Case cases[] = {
        // The log still goes to the project list, and the run says so and
        // fails: the switch asked for another place.
        {"missing log folder: the project list", {"/LOG:" + path("gone")}, projects + "CmdLog 261217-150405.txt", 1},
        {"folder and name", {"/LOGNAME:run.txt", "/LOG:" + logs}, QDir(logs).filePath("run.txt")},
        {"NOLOG", {"/LOG:" + logs, "nolog"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(run->ErrorFilePath());
        run->Parameters = QStringList{"sqltamzo", project} + c.switches;
        EXPECT_EQ(run->RunCommandLine(), c.exitCode);
        if (c.exitCode != 0) {
            // The same sentence has to appear in the error file and in the log itself, so that
            // whoever reads either one learns where the log went.
            const QString note = QStringLiteral("The log folder ") + path("gone") +
                                 QStringLiteral(" named by the /LOG: switch was not found; the run log was created as ") +
                                 c.logFile + QStringLiteral(" instead.");
            EXPECT_EQ(errorTitles(), QStringList{"Project Log File Error"});
            EXPECT_TRUE(errorFileText().contains(note)) << errorFileText().toStdString();
            EXPECT_TRUE(roadtest::fileText(c.logFile).contains(note + QStringLiteral("\r\n")));
        }
        if (c.logFile.isEmpty()) {
            EXPECT_EQ(run->LogFileName(), QString());
            // The folder was named by /LOG: as well, so its being empty shows that NOLOG wins. The
            // check relies on the previous row having removed its log.
            EXPECT_TRUE(QDir(logs).entryList(QDir::Files).isEmpty());
        } else {
            EXPECT_EQ(run->LogFileName(), c.logFile);
            EXPECT_TRUE(QFileInfo(c.logFile).isFile());
        }
        // The time is fixed, so a log left behind would make a later run with a generated name
        // choose another one.
        QFile::remove(run->LogFileName());
    }
    // Without a log the error file is still written.
    QFile::remove(run->ErrorFilePath());
    // The project is missing on purpose: the run needs an error to report while it has no log to
    // write it to.
    run->Parameters = {"sqltamzo", "nothere.stp", "/NOLOG"};
    EXPECT_EQ(run->RunCommandLine(), 1);
    EXPECT_EQ(errorTitles(), QStringList{"Project Load Error"});
}

// The log never takes another run's file: a generated name that is taken
// (two runs started in the same second) and a named log another run is
// writing (it holds the file's lock) are left as they are, this run's log
// taking " (2)" before the extension; a named log of an earlier run is
// overwritten.
TEST_F(RunLogTest, TheLogNeverTakesAnotherRunsFile)
{
    compareAs({true, 0, 0});
    const QString project = twoSidedProject();
    struct Case
    {
        const char *name;
        QStringList switches;
        QString taken;   // the file there before, holding "another run"
        bool held;       // another run holds its lock
        QString logFile; // this run's log
    };
    // The first row needs no lock, since a generated name is given up as soon as a file of that
    // name exists. A name from /LOGNAME: is given up only while the file is locked. Without an
    // extension the " (2)" goes at the very end, so "run" becomes "run (2)". The last row has the
    // same named file without a lock, and the run takes it over.
    const Case cases[] = {
        {"generated name taken", {"/LOG:" + logs}, "CmdLog 261217-150405.txt", false, "CmdLog 261217-150405 (2).txt"},
        {"named log another run writes", {"/LOG:" + logs, "/LOGNAME:run.txt"}, "run.txt", true, "run (2).txt"},
        {"named log without extension held", {"/LOG:" + logs, "/LOGNAME:run"}, "run", true, "run (2)"},
        {"named log of an earlier run", {"/LOG:" + logs, "/LOGNAME:run.txt"}, "run.txt", false, "run.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Everything from the previous row goes, the " (2)" log included; otherwise the next free
        // name would no longer be the one the row expects.
        for (const QString &name : QDir(logs).entryList(QDir::Files))
            QFile::remove(QDir(logs).filePath(name));
        const QString taken = QDir(logs).filePath(c.taken);
        QFile other(taken);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another run\r\n");
        // The text must be in the file and not just in the buffer of QFile before the run looks at
        // it.
        other.flush();
        if (c.held) {
            // An flock lock belongs to the open file and not to the process, so the run's own
            // attempt to lock the file conflicts with this one although both happen in the same
            // process. LOCK_NB makes the test fail at once instead of hanging if the lock cannot
            // be had.
            ASSERT_EQ(::flock(other.handle(), LOCK_EX | LOCK_NB), 0);
        }
        run->Parameters = QStringList{"sqltamzo", project} + c.switches;
        EXPECT_EQ(run->RunCommandLine(), 0) << errorFileText().toStdString();
        // Closing releases the lock, so it has to wait until the run is over.
        other.close();
        const QString log = QDir(logs).filePath(c.logFile);
        EXPECT_EQ(run->LogFileName(), log);
        const QString text = roadtest::fileText(log);
        // In the last row this also proves the overwriting: nothing of "another run" may be left
        // at the start of the file.
        EXPECT_TRUE(text.startsWith(QStringLiteral("SQL Tamzo Command Line Mode\r\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\r\nCompare Complete\r\n"))) << text.toStdString();
        // Where the run had to take another name, the file it found must be unchanged to the byte,
        // not merely still exist.
        if (c.logFile != c.taken) {
            EXPECT_EQ(roadtest::fileText(taken), QStringLiteral("another run\r\n"));
        }
    }
}

// A failed run's e-mail attaches what the run leaves: the named script and
// report of the run before are replaced, whole, before the e-mails go, by a
// script without statements and a page saying the run failed and why.
TEST_F(RunLogTest, AFailedRunsMailAttachesItsFailureNotes)
{
    compareAs({false, 0, 0, false, QStringLiteral("The engine stopped")});
    const QString project = twoSidedProject();
    const QString script = path(QStringLiteral("live.sql"));
    const QString page = path(QStringLiteral("compared.html"));
    {
        // The project is edited through its own document class and saved again, so the run reads
        // the script name, the report and the e-mail from the file as it would for a user.
        TXMLComponent document;
        ASSERT_TRUE(document.LoadFile(project));
        document.StructureComparison->Filename = script;
        auto report = TXMLComponent::CreateReport();
        report->Name = QStringLiteral("structure compare results");
        report->OutputType = QStringLiteral("HTML");
        report->Filename = page;
        document.ReportItems.push_back(std::move(report));
        auto email = TXMLComponent::CreateEmail();
        email->SendTo = QStringLiteral("ops@example.com");
        email->Host = QStringLiteral("mail.example.com");
        email->Port = 25;
        // Without this flag a failed run would be no reason to send this e-mail, and nothing would
        // be attached.
        email->NotifyErrors = true;
        email->Files = {script, page};
        document.EmailItems.push_back(std::move(email));
        ASSERT_TRUE(document.SaveFile(project));
    }
    // Both files start out with a recognisable statement from an earlier run. If the failing run
    // left them alone, the mail would carry it.
    for (const QString &file : {script, page}) {
        QFile yesterday(file);
        ASSERT_TRUE(yesterday.open(QIODevice::WriteOnly));
        yesterday.write("ALTER TABLE [dbo].[T] ADD [Yesterday] int\r\nGO\r\n");
    }
    QStringList attached;
    // The attachments are read at the moment of sending. Reading them after the run would not show
    // whether the files had been replaced before the mail went out.
    core.XMLExec->SendMail = [&](const TSmtpSettings &, const TMailMessage &Message, QString &) {
        for (const QString &file : Message.Attachments)
            attached << roadtest::fileText(file);
        return SmtpResult::Sent;
    };
    run->Parameters = {"sqltamzo", project, "/LOG:" + logs};
    EXPECT_EQ(run->RunCommandLine(), 1);
    // The checks below index into the list, so a wrong size has to end the test here.
    ASSERT_EQ(attached.size(), 2);
    for (const QString &text : attached) {
        EXPECT_FALSE(text.contains(QStringLiteral("Yesterday"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("The engine stopped"))) << text.toStdString();
    }
    // The attachments keep the order of the e-mail's file list: the script is first and the page
    // second.
    EXPECT_TRUE(attached[0].startsWith(QStringLiteral("-- SQL Tamzo: this run failed, so this file holds no script")));
    EXPECT_TRUE(attached[1].contains(QStringLiteral("<h1>The run failed</h1>")));
    // Both named in the log, before the e-mail.
    const QString log = logText();
    const qsizetype mail = log.indexOf(QStringLiteral("Preparing Error Email..."));
    EXPECT_GT(mail, log.indexOf(QStringLiteral("Script written: ") + script + QStringLiteral(" (no statements: this run failed)")));
    EXPECT_GT(mail, log.indexOf(QStringLiteral("Report written: ") + page + QStringLiteral(" (this run failed)")));
    // A line that is absent gives -1, which the comparison with the e-mail's position would
    // accept; this check makes sure that the report line is really there.
    EXPECT_GT(log.indexOf(QStringLiteral("Report written: ") + page), 0) << log.toStdString();
}

TEST_F(RunLogTest, DRAnsweredYesRunsSilently)
{
    compareAs({true, 0, 0});
    // The answer has to be waiting before the run starts, because the question is asked in the
    // middle of it.
    quiet().queueAnswer(IdYes);
    run->Parameters = {"sqltamzo", twoSidedProject(), "/dr", "/LOG:" + logs};
    EXPECT_EQ(run->RunCommandLine(), 0);
    EXPECT_TRUE(compared);
    // Exactly one dialog may appear, the yes or no question that /DR asks for; after the answer
    // the run needs nobody.
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_EQ(quiet().records().first().Request.Question, DialogQuestion::YesNoBox);
    EXPECT_TRUE(logText().contains(QStringLiteral("No differences found")));
}

TEST_F(RunLogTest, ALogThatCannotBeCreatedIsReportedAndTheRunFails)
{
    compareAs({true, 0, 0});
    const QString project = twoSidedProject();
    QDir().mkpath(QDir(logs).filePath(QStringLiteral("run.txt"))); // a folder where the file should go
    run->Parameters = {"sqltamzo", project, "/LOG:" + logs, "/LOGNAME:run.txt"};
    EXPECT_EQ(run->RunCommandLine(), 1);
    // The missing log does not stop the comparison. The work is done and only the exit code and
    // the error file show the problem.
    EXPECT_TRUE(compared);
    EXPECT_EQ(errorTitles(), QStringList{"Project Log File Error"});
    // The file by its path, the system's reason, and the switch (not the
    // program's options) as what to change.
    const QString text = errorFileText();
    // The text is checked in two parts around the system's reason, whose wording is left open.
    EXPECT_TRUE(text.contains(QStringLiteral("Cannot create the log file ") +
                              QDir(logs).filePath(QStringLiteral("run.txt")) + QStringLiteral(": ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(". Please ensure this location is available or change the /LOG: or "
                                             "/LOGNAME: switch of the command line\r\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SQL Tamzo GUI")));
}

// ---- The error file ----------------------------------------------------------------------

TEST_F(CommandLineTest, TheErrorFileStartsWithOneMarkAndAppendsEachBlock)
{
    run->CommandLineError(QStringLiteral("Project Error"), QStringLiteral("Line one\r\nLine two"));
    // Without a title the heading is the time alone, with no "  -  " after it.
    run->CommandLineError(QString(), QStringLiteral("Bare text"));
    {
        // A second run object has no memory of the first, so it has to see from the file itself
        // that the mark is already there and add only its block. It needs its own fixed clock for
        // the headings to match.
        CommandLineRun later(core, *road);
        later.Now = [] { return fixedNow(); };
        later.CommandLineError(QStringLiteral("Later run"), QStringLiteral("x"));
    }
    EXPECT_TRUE(core.ErrorEncountered);

    // Each block is a blank line pair, the rule, the time with its title, the rule again and the
    // text, with CR LF as the line end throughout. A block starts with its own empty lines, so
    // nothing has to be written between two of them.
    const QString expected = QStringLiteral("\r\n\r\n") + Rule + QStringLiteral("\r\n\r\n") + FixedTime +
                             QStringLiteral("  -  Project Error\r\n\r\n") + Rule +
                             QStringLiteral("\r\n\r\nLine one\r\nLine two\r\n") + QStringLiteral("\r\n\r\n") + Rule +
                             QStringLiteral("\r\n\r\n") + FixedTime + QStringLiteral("\r\n\r\n") + Rule +
                             QStringLiteral("\r\n\r\nBare text\r\n") + QStringLiteral("\r\n\r\n") + Rule +
                             QStringLiteral("\r\n\r\n") + FixedTime + QStringLiteral("  -  Later run\r\n\r\n") +
                             Rule + QStringLiteral("\r\n\r\nx\r\n");
    // The file is UTF-16 with the low byte first, announced by the mark FF FE. The expected bytes
    // are built by hand and not by a Qt encoder: "L" (U+004C) becomes 4C 00. The explicit length 2
    // keeps the array to the mark alone.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : expected) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    EXPECT_EQ(errorFileBytes(), bytes);
}

TEST_F(CommandLineTest, TheErrorFileKeepsItsMarkAndNonLatinText)
{
    run->CommandLineError(QStringLiteral("Ошибка"), QStringLiteral("表 dbo.Łódź"));
    const QByteArray bytes = errorFileBytes();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    // A second mark, as each append might write one, would show as a count of 2.
    EXPECT_EQ(bytes.count("\xFF\xFE"), 1);
    EXPECT_TRUE(errorFileText().endsWith(QStringLiteral("表 dbo.Łódź\r\n")));
    EXPECT_EQ(errorTitles(), QStringList{QStringLiteral("Ошибка")});
}

// A block the disk has no room for is taken back whole, so that the error
// file stays whole UTF-16 for the blocks added after it (half a code unit
// left behind would shift them all), and the run's causes, which stderr
// shows, say that the error file could not be written.
TEST_F(CommandLineTest, ABlockWithoutRoomIsTakenBackWholeAndSaidAmongTheCauses)
{
    struct Case
    {
        const char *name;
        bool earlierBlock; // the file holds a block of an earlier run
        qint64 room;       // bytes the file can grow by
    };
    // The sizes are chosen to break a write at awkward points. Three bytes take the two of the
    // mark and half of the first code unit; 101 bytes are 50 code units and a half, so the cut
    // falls inside a character of a block that follows a whole one.
    const Case cases[] = {
        {"a new file, no room at all", false, 0},
        {"a new file, room for the mark and one byte", false, 3},
        {"after a block, room for an odd number of bytes", true, 101},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(run->ErrorFilePath());
        // A new run object for each row starts with no causes and no counted blocks, so both can
        // be checked exactly.
        CommandLineRun fresh(core, *road);
        fresh.Now = [] { return fixedNow(); };
        if (c.earlierBlock)
            fresh.CommandLineError(QStringLiteral("Earlier run"), QStringLiteral("kept"));
        // Empty for a file that does not exist, so in the first two rows the limit equals the room
        // itself.
        const QByteArray before = errorFileBytes();
        {
            // The limit holds until the end of this inner block. The comparison of the bytes and
            // the later block come after it, when the file may grow again.
            testsupport::FileSizeLimit full(before.size() + c.room);
            fresh.CommandLineError(QStringLiteral("Project Error"), QStringLiteral("The run failed, at length."));
        }
        EXPECT_EQ(errorFileBytes(), before);
        // A file that was created for the lost block is removed again and not left behind empty or
        // with a bare mark.
        EXPECT_EQ(QFileInfo::exists(run->ErrorFilePath()), c.earlierBlock);
        // "File too large" is the system's text for a write beyond the size limit, which stands in
        // here for a full disk.
        EXPECT_TRUE(fresh.FailureCauses().contains(QStringLiteral("The error file ") + run->ErrorFilePath() +
                                                   QStringLiteral(" cannot be written: File too large")))
            << fresh.FailureCauses().join(u'\n').toStdString();
        // The block that was lost counts as well: the earlier one and the lost one make 2. The
        // number tells how many errors were reported, not how many reached the file.
        EXPECT_EQ(fresh.ErrorBlocks(), c.earlierBlock ? 2 : 1);
        // With room again, the next block follows whole.
        fresh.CommandLineError(QStringLiteral("Later"), QStringLiteral("y"));
        // The title "Project Error" must be missing from both lists, and the later block must be
        // readable, which it would not be after an odd byte.
        EXPECT_EQ(errorTitles(), c.earlierBlock ? QStringList({QStringLiteral("Earlier run"), QStringLiteral("Later")})
                                                : QStringList{QStringLiteral("Later")});
        EXPECT_TRUE(errorFileText().endsWith(QStringLiteral("\r\ny\r\n")));
    }
}

// ---- E-mails -------------------------------------------------------------------------------

TEST_F(CommandLineTest, EachRunStateGivesItsSubjectFlagsAndBody)
{
    core.ProjectFile = QStringLiteral("/srv/p.stp");
    const QString errorBody = QStringLiteral("While executing the project file: /srv/p.stp errors were "
                                             "encountered.\r\n\r\nFor details please see: ") +
                              projects + QStringLiteral("CommandLineErrors.txt");
    // The first four flags describe the state of the run; the outcome text and the last four are
    // what the e-mail is expected to get from it.
    struct Case
    {
        const char *name;
        bool error, executed, created, changes;
        const char *outcome;
        bool fChanges, fScript, fExecute, fErrors;
    };
    // The rows follow the order of precedence: errors, then an executed script, a created script,
    // changes, and nothing. An executed script hides the created one, so the second row has
    // created set but expects the script flag to be false. The changes flag is kept beside both
    // script outcomes, as rows two and three show, but an error suppresses it.
    const Case cases[] = {
        {"errors beat everything", true, true, true, true, "Errors Encountered", false, false, false, true},
        {"executed", false, true, true, true, "Script Executed", true, false, true, false},
        {"executed, no changes", false, true, false, false, "Script Executed", false, false, true, false},
        {"created", false, false, true, true, "Script Created", true, true, false, false},
        {"changes", false, false, false, true, "Changes Found", true, false, false, false},
        {"nothing", false, false, false, false, "No Changes Found", false, false, false, false},
    };
    for (const Case &c : cases) {
        // Every state is tried with and without a subject and with and without a body, four calls
        // a row, because the outcome is added to a given subject but becomes the end of a standard
        // one when there is none.
        for (const QString &given : {QString(), QStringLiteral("Nightly")}) {
            SCOPED_TRACE(std::string(c.name) + " / subject '" + given.toStdString() + "'");
            core.ErrorEncountered = c.error;
            core.ScriptExecuted = c.executed;
            core.ScriptCreated = c.created;
            core.ChangesFound = c.changes;
            for (const QString &bodyIn : {QString(), QStringLiteral("Hello")}) {
                QString subject = given, body = bodyIn;
                bool changes = false, script = false, execute = false, errors = false;
                run->xmlProjectSetupEmail(nullptr, subject, body, changes, script, execute, errors);
                EXPECT_EQ(subject, given.isEmpty()
                                       ? QStringLiteral("SQL Tamzo Command Line Status Report - ") + c.outcome
                                       : given + QStringLiteral(" - ") + c.outcome);
                EXPECT_EQ(changes, c.fChanges);
                EXPECT_EQ(script, c.fScript);
                EXPECT_EQ(execute, c.fExecute);
                EXPECT_EQ(errors, c.fErrors);
                // The body is touched only when there were errors. A text from the project is kept
                // and the error text follows it after a blank line.
                if (!c.error)
                    EXPECT_EQ(body, bodyIn);
                else if (bodyIn.isEmpty())
                    EXPECT_EQ(body, errorBody);
                else
                    EXPECT_EQ(body, bodyIn + QStringLiteral("\r\n\r\n") + errorBody);
            }
        }
    }
}

TEST_F(RunLogTest, TheRunnersMailCarriesTheTextsAndTheLogItsLine)
{
    // Two changes on side A and none on side B: enough for the changes e-mail, and the source of
    // the "2 structure differences" in the log.
    compareAs({true, 2, 0});
    const QString project = twoSidedProject();
    {
        TXMLComponent document;
        ASSERT_TRUE(document.LoadFile(project));
        auto email = TXMLComponent::CreateEmail();
        email->SendTo = QStringLiteral("ops@example.com");
        email->Host = QStringLiteral("mail.example.com");
        email->Port = 25;
        // The run has changes and no errors, so this flag is the one that lets the e-mail go.
        email->NotifyChanges = true;
        document.EmailItems.push_back(std::move(email));
        ASSERT_TRUE(document.SaveFile(project));
    }
    run->Parameters = {"sqltamzo", project, "/LOG:" + logs};
    EXPECT_EQ(run->RunCommandLine(), 0);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].To, QStringLiteral("ops@example.com"));
    EXPECT_EQ(mails[0].Subject, QStringLiteral("SQL Tamzo Command Line Status Report - Changes Found"));
    // Fixes the order as well as the wording: the e-mail is prepared first, the counts of reports
    // and e-mails follow, and the differences come last.
    EXPECT_TRUE(logText().contains(QStringLiteral("Preparing Changes Email...\r\nReport Defined, 0 Report Items "
                                                  "Specified\r\nEmail Defined, 1 Email Items Specified\r\n2 "
                                                  "structure differences found\r\n")))
        << logText().toStdString();
}

// The run's notification as a mail reader gets it: sent through the client
// the program uses to a loopback SMTP server (the only change: the test's
// certificate is trusted), and read back by Python's standard mail parser.
TEST_F(RunLogTest, TheRunsMailReachesEveryRecipientAndReadsBackWhole)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed (scripts/setup installs it)";
    const tamzo::testing::ThrowAwayCertificate certificate;
    // The recipients the server was given and the names in the To header are kept apart, because a
    // blind copy belongs to the first and must not show in the second.
    struct Case
    {
        const char *name;
        QString to;
        int exitCode;
        std::vector<std::string> reached;
        QStringList toHeader;
        QStringList causes; // in the run log
    };
    const Case cases[] = {
        {"names with commas, quotes and other letters",
         QStringLiteral("\"Müller, Jörg\" <joerg@example.test>, ascii@example.test"), 0,
         {"<joerg@example.test>", "<ascii@example.test>", "<ops@example.test>", "<audit@example.test>"},
         {QStringLiteral("Müller, Jörg <joerg@example.test>"), QStringLiteral(" <ascii@example.test>")},
         {}},
        {"an entry that is no address", QStringLiteral("Müller, Jörg <joerg@example.test>"), 1,
         {"<joerg@example.test>", "<ops@example.test>", "<audit@example.test>"},
         {QStringLiteral("Jörg <joerg@example.test>")},
         {QStringLiteral("Cause: Error within script processor: Email 1 was not sent to every recipient"),
          QStringLiteral("\"Müller\" is not an e-mail address (not of the form user@domain)")}},
    };
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // the "f" of "fung" would become part of it.
    const QByteArray report = "Pr\xc3\xbc" "fung bestanden\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        compareAs({true, 2, 0});
        // A fresh server for each row, so that recipients and data of the previous mail cannot be
        // mistaken for those of this one. Its port is written into the project below.
        tamzo::testing::SmtpResponder server(&certificate);
        const QString project = twoSidedProject();
        {
            // The file lies in the test's folder and is named without a path in the e-mail, so the
            // run has to find it relative to the project file.
            QFile file(path(QStringLiteral("Prüfbericht €.txt")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(report);
        }
        {
            TXMLComponent document;
            ASSERT_TRUE(document.LoadFile(project));
            auto email = TXMLComponent::CreateEmail();
            email->SendAs = QStringLiteral("Prüf-Roboter <bot@example.test>");
            email->SendTo = c.to;
            // The name holds an apostrophe and escaped quotation marks; after parsing and writing
            // it again the reader must see O'Brien "Ops" without the backslashes.
            email->CC = QStringLiteral("\"O'Brien \\\"Ops\\\"\" <ops@example.test>");
            email->BCC = QStringLiteral("audit@example.test");
            email->Subject = QStringLiteral("Nächtlicher Vergleich");
            email->Host = QStringLiteral("127.0.0.1");
            email->Port = server.port();
            email->NotifyChanges = true;
            email->Files = {QStringLiteral("Prüfbericht €.txt")}; // beside the project
            document.EmailItems.push_back(std::move(email));
            ASSERT_TRUE(document.SaveFile(project));
        }
        // The settings are copied and only the certificate file is changed before the real client
        // is called, so its result and error text reach the run unaltered. The callback refers to
        // the certificate above, which outlives the loop.
        core.XMLExec->SendMail = [&](const TSmtpSettings &Settings, const TMailMessage &Message, QString &Error) {
            TSmtpSettings trusting = Settings;
            trusting.CaFile = certificate.cert;
            return SendSmtpMail(trusting, Message, Error);
        };
        run->Parameters = {"sqltamzo", project, "/LOG:" + logs};
        EXPECT_EQ(run->RunCommandLine(), c.exitCode);
        server.finish();
        // The order is part of the check: To, then CC, then BCC, each in angle brackets.
        EXPECT_EQ(server.recipients(), c.reached);
        for (const QString &cause : c.causes)
            EXPECT_TRUE(logText().contains(cause)) << logText().toStdString();

        QString error;
        const QJsonObject mail = tamzo::testing::ReadMailWithPython(QByteArray::fromStdString(server.data()), error);
        // Nothing below means anything if the mail could not be parsed, so the test stops here.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        QStringList from, to, cc;
        // Each address comes back as a pair of name and address. The three headers are turned into
        // the same "name <address>" form in one loop, with a pointer to the list that each one
        // fills.
        for (const auto &[list, key] : {std::pair{&from, "from"}, std::pair{&to, "to"}, std::pair{&cc, "cc"}})
            for (const QJsonValue &pair : mail[QLatin1String(key)].toArray())
                *list << pair[0].toString() + QStringLiteral(" <") + pair[1].toString() + u'>';
        EXPECT_EQ(from, QStringList{QStringLiteral("Prüf-Roboter <bot@example.test>")});
        EXPECT_EQ(to, c.toHeader);
        EXPECT_EQ(cc, QStringList{QStringLiteral("O'Brien \"Ops\" <ops@example.test>")});
        // The audit address received the mail, as the server's recipients show, yet no header may
        // reveal it to the others.
        EXPECT_TRUE(mail["bcc"].toArray().isEmpty());
        EXPECT_EQ(mail["subject"].toString(), QStringLiteral("Nächtlicher Vergleich - Changes Found"));
        // The identifier ends with the domain of the sender's address, not with the name of the
        // machine.
        EXPECT_TRUE(mail["message_id"].toString().endsWith(QStringLiteral("@example.test>")))
            << mail["message_id"].toString().toStdString();
        const QJsonArray attachments = mail["attachments"].toArray();
        ASSERT_EQ(attachments.size(), 1);
        EXPECT_EQ(attachments[0]["filename"].toString(), QStringLiteral("Prüfbericht €.txt"));
        // The attachment travels as base64 in the JSON, so its bytes are compared as they were
        // written, with no text decoding in between.
        EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), report);
        EXPECT_FALSE(mail["eight_bit"].toBool());
    }
}

// ---- The structure step -----------------------------------------------------------------

TEST_F(RunLogTest, OneSideIsLoadedAloneAndSavedAsItsSnapshot)
{
    // The scripted comparison is installed only to show that it is not called: with one side there
    // is nothing to compare.
    compareAs({true, 0, 0});
    const TConnectionItem a = snapshotSide(writeSnapshot(QStringLiteral("a.xml"), 7, sv10, {{"dbo", "T1"}, {"dbo", "T2"}}));
    TStructureComparison structure;
    structure.SchemaA = path(QStringLiteral("savedA.xml"));
    // A file name is given for side B as well, although that side is absent, so that its not being
    // written says something.
    structure.SchemaB = path(QStringLiteral("savedB.xml"));
    bool success = false;
    run->xmlProjectCompareStructure(nullptr, &structure, &a, nullptr, success);
    EXPECT_TRUE(success);
    EXPECT_FALSE(compared);
    // Side A must stay loaded after the step, for reports that use it, and no load object may
    // exist for side B.
    EXPECT_TRUE(road->StructureALoaded);
    ASSERT_TRUE(road->LoadA);
    EXPECT_FALSE(road->LoadB);
    EXPECT_TRUE(QFileInfo(structure.SchemaA).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(structure.SchemaB));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(RunLogTest, BothSidesComparedAreSavedAsTheirSnapshots)
{
    const TConnectionItem a = snapshotSide(writeSnapshot(QStringLiteral("a.xml"), 7, sv10, {{"dbo", "T1"}}));
    const TConnectionItem b = snapshotSide(writeSnapshot(QStringLiteral("b.xml"), 7, sv10, {{"dbo", "T2"}}));
    // Here the callback runs the road's real comparison, since the snapshots can only be saved
    // from schemas that were actually loaded. It also marks both sides as loaded when that
    // succeeds.
    run->CompareStructure = [this](const TStructureComparison &, bool &Success) {
        Success = road->RunStructureCompare(true);
        road->StructureALoaded = road->StructureBLoaded = Success;
    };
    TStructureComparison structure;
    structure.SchemaA = path(QStringLiteral("savedA.xml"));
    structure.SchemaB = path(QStringLiteral("savedB.xml"));
    bool success = false;
    run->xmlProjectCompareStructure(nullptr, &structure, &a, &b, success);
    EXPECT_TRUE(success);
    // Being readable again is the test of a saved snapshot: each file is loaded through a new load
    // object and must hold the one table its side had.
    for (const QString &saved : {structure.SchemaA, structure.SchemaB}) {
        auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(saved);
        EXPECT_TRUE(road->LoadOfflineSchema(load.get())) << saved.toStdString();
        EXPECT_EQ(load->Schema()->Tables()->Count(), 1);
        // Each schema is released before the next one is loaded.
        road->KillSchema(load, true);
    }
}

TEST_F(RunLogTest, AFailingConnectionStopsTheStepWithItsCause)
{
    compareAs({true, 0, 0});
    // The connection has to fail for each of these driver numbers, so that trying another one does
    // not rescue it.
    for (const int driver : {1, 2, 3})
        source->failConnections(driver, 17, QStringLiteral("Unable to connect"), -1);
    const TConnectionItem a = liveSide(2);
    const TConnectionItem b = snapshotSide(writeSnapshot(QStringLiteral("b.xml"), 7, sv10, {{"dbo", "T"}}));
    TStructureComparison structure;
    // Starts as true so that the step has to set it to false itself; a step that forgot would be
    // noticed.
    bool success = true;
    run->xmlProjectCompareStructure(nullptr, &structure, &a, &b, success);
    EXPECT_FALSE(success);
    EXPECT_FALSE(compared);
    // The server's own words must be kept, and the core must carry the same text, as that is where
    // the run takes its cause from.
    EXPECT_TRUE(GlobalErrorBuffer.contains(QStringLiteral("Unable to connect"))) << GlobalErrorBuffer.toStdString();
    EXPECT_EQ(core.ErrorMsg, GlobalErrorBuffer);

    // Neither side: nothing happens, and the step fails.
    success = true;
    run->xmlProjectCompareStructure(nullptr, &structure, nullptr, nullptr, success);
    EXPECT_FALSE(success);
}

TEST_F(CommandLineTest, TheRunnersErrorsGoToTheErrorFile)
{
    // The runner reports only a text; the heading is added here, so all of its errors share one
    // title in the file.
    run->xmlProjectError(nullptr, QStringLiteral("Unable to send email"));
    EXPECT_EQ(errorTitles(), QStringList{"Error within script processor"});
    EXPECT_TRUE(errorFileText().endsWith(QStringLiteral("Unable to send email\r\n")));
}

// The road's own structure step on the bundled sample: the engine holds
// every recorded change, and bringing the live side (B) up to the
// development side (A) counts one change of B per recorded change.
TEST_F(CommandLineTest, TheSampleSnapshotsGiveTheRecordedChanges)
{
    EXPECT_TRUE(compareSample()) << reports().join('\n').toStdString();
    ASSERT_TRUE(road->SchemaCompare);
    const QStringList recorded = roadtest::recordedSampleChanges();
    // The engine's changes and the recorded list are both reduced to counts before they are
    // compared, so the order in which the changes are found does not matter.
    EXPECT_EQ(roadtest::engineChangeCounts(road->SchemaCompare.get()), roadtest::changeCountsOf(recorded));
    // Side A is the model and stays as it is, so its count is 0 and the whole number of recorded
    // changes falls on side B.
    EXPECT_EQ(core.SchemaModifiedCountA, 0);
    EXPECT_EQ(core.SchemaModifiedCountB, recorded.size());
    EXPECT_TRUE(core.ChangesFound);
    EXPECT_TRUE(road->StructureALoaded && road->StructureBLoaded);
}
