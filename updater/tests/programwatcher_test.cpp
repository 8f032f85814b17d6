// Running programs: a child process named sqltamzo found and gone, and the
// wait's passes, questions and endings over a scripted watcher.

#include "programwatcher.h"

#include "updatertestsupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

using namespace tamzo;
using namespace tamzo::updater;
using namespace tamzo::updatertest;

namespace tamzo::updatertest {

// Reports a program running for a given number of looks.
class ScriptedWatcher : public ProgramWatcher
{
public:
    // Counts down with every look: a value of 2 answers true, true and then false. It is mutable
    // because IsRunning is const.
    mutable QMap<QString, int> runningLooks;
    // Makes each look throw, as a watcher without access to the process list might.
    bool failing = false;

    bool IsRunning(const QString &Name) const override
    {
        if (failing)
            throw std::runtime_error("no process list");
        // A name not in the map is inserted with 0, so an unknown program counts as not running.
        int &left = runningLooks[Name];
        if (left <= 0)
            return false;
        --left;
        return true;
    }
};

class WaitTest : public UpdaterTest
{
protected:
    // What Finished reported. The default result is Failed as well, so finished must be checked
    // first to tell a real ending from none.
    struct Ending
    {
        bool finished = false;
        AppRunningWait::Outcome result = AppRunningWait::Outcome::Failed;
        bool waited = false;
    };

    // Runs the wait to its end on the event loop.
    Ending runWait(AppRunningWait &Wait)
    {
        Ending ending;
        QEventLoop loop;
        // Set before Start, because a wait with nothing to wait for may end inside that call.
        Wait.Finished = [&](AppRunningWait::Outcome Result, bool Waited) {
            ending = {true, Result, Waited};
            loop.quit();
        };
        Wait.Start();
        // A quit() issued before exec() has no effect, so entering the loop after the wait has
        // already ended would hang the test.
        if (Wait.Active())
            loop.exec();
        return ending;
    }
};

const QString thanks = QStringLiteral("Thanks - You can now Check for Updates");
// Differs from the Oracle text in its line breaks, which lets the expected lists show which
// program was being asked about.
const QString mainQuestion = QStringLiteral(
    "You must close SQL Tamzo before running the Update Process.\r\n\r\nWait for SQL Tamzo to Close?");
const QString oracleQuestion = QStringLiteral(
    "You must close SQL Tamzo before running the Update Process. Wait for SQL Tamzo to Close?");

} // namespace tamzo::updatertest

TEST_F(WaitTest, ChildNamedLikeTheProgramIsFoundAndGone)
{
    const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleeper.isEmpty());
    // The copy's file name is the name the process runs under, so a harmless sleep passes for the
    // program.
    const QString named = path(MainProgramName);
    ASSERT_TRUE(QFile::copy(sleeper, named));
    ProgramWatcher watcher;
    EXPECT_FALSE(watcher.IsRunning(QStringLiteral("no-such-program-here")));

    QProcess child;
    child.start(named, {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted());
    EXPECT_TRUE(watcher.IsRunning(QStringLiteral("sqltamzo")));
    EXPECT_TRUE(watcher.IsRunning(QStringLiteral("SQLTamzo"))); // letter case ignored
    EXPECT_TRUE(AppRunningWait::ProgramsRunning(watcher));
    child.kill();
    // Waits until the process has been collected, so that it is gone from the process list and not
    // just signalled.
    ASSERT_TRUE(child.waitForFinished());

    // The process list is the machine's, where another test run may start
    // the program at any moment: a name of this run's own shows the end.
    const QString own = QStringLiteral("tamzowatch%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QFile::copy(sleeper, path(own)));
    QProcess ownChild;
    ownChild.start(path(own), {QStringLiteral("60")});
    ASSERT_TRUE(ownChild.waitForStarted());
    EXPECT_TRUE(watcher.IsRunning(own));
    ownChild.kill();
    ASSERT_TRUE(ownChild.waitForFinished());
    EXPECT_FALSE(watcher.IsRunning(own));
}

TEST_F(WaitTest, PassesQuestionsAndEndings)
{
    using Outcome = AppRunningWait::Outcome;
    struct Row
    {
        const char *name;
        int mainLooks, oracleLooks; // passes each program is seen running
        int questionEvery;
        QList<int> answers;
        int stopAfterLooks; // JustStop from then on; -1 never
        Outcome result;
        bool waited;
        QStringList texts;
    };
    // With 7 looks and a question every 3, the passes 1, 4 and 7 ask and the eighth look finds the
    // program gone. In the third row each program has its own count: 2 looks ask once, 4 looks ask
    // on passes 1 and 4. Thanks is shown only after a wait that ended with the programs closed.
    const Row rows[] = {
        {"nothing runs", 0, 0, 3, {}, -1, Outcome::Closed, false, {}},
        {"waits, asked on the first pass and after every further 3", 7, 0, 3, {IdYes, IdYes, IdYes}, -1,
         Outcome::Closed, true, {mainQuestion, mainQuestion, mainQuestion, thanks}},
        {"the Oracle program after", 2, 4, 3, {IdYes, IdYes, IdYes}, -1, Outcome::Closed, true,
         {mainQuestion, oracleQuestion, oracleQuestion, thanks}},
        {"declined at once: no pass waited", 5, 0, 3, {IdNo}, -1, Outcome::Declined, false, {mainQuestion}},
        {"declined at the second question", 5, 0, 3, {IdYes, IdNo}, -1, Outcome::Declined, true,
         {mainQuestion, mainQuestion}},
        {"closing the window ends it without thanks", 50, 0, 3, {IdYes}, 2, Outcome::Stopped, true,
         {mainQuestion}},
        {"every 3000 passes", 3001, 0, 3000, {IdYes, IdYes}, -1, Outcome::Closed, true,
         {mainQuestion, mainQuestion, thanks}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        for (int answer : row.answers)
            quiet().queueAnswer(answer);
        ScriptedWatcher watcher;
        watcher.runningLooks[MainProgramName] = row.mainLooks;
        watcher.runningLooks[OracleProgramName] = row.oracleLooks;
        AppRunningWait wait(watcher);
        // No pause between passes; at the default 10 ms the row with 3001 passes would take about
        // 30 seconds.
        wait.PassInterval = 0;
        wait.QuestionEvery = row.questionEvery;
        const int allLooks = row.mainLooks + row.oracleLooks;
        wait.JustStop = [&] {
            // Looks used up so far: with 50 to start and 48 left it is 2, and the row that stops
            // after 2 ends there.
            const int looked = allLooks - watcher.runningLooks[MainProgramName] -
                               watcher.runningLooks[OracleProgramName];
            return row.stopAfterLooks >= 0 && looked >= row.stopAfterLooks;
        };
        const Ending ending = runWait(wait);
        ASSERT_TRUE(ending.finished);
        EXPECT_EQ(ending.result, row.result);
        EXPECT_EQ(ending.waited, row.waited);
        EXPECT_EQ(askedTexts(), row.texts);
        // An answer left over would mean a question that was never asked.
        EXPECT_EQ(quiet().queuedAnswers(), 0);
        EXPECT_FALSE(wait.Active());
    }
}

TEST_F(WaitTest, AFailingWatcherEndsTheWait)
{
    ScriptedWatcher watcher;
    watcher.failing = true;
    AppRunningWait wait(watcher);
    wait.PassInterval = 0;
    const Ending ending = runWait(wait);
    ASSERT_TRUE(ending.finished);
    // The exception must not leave the event loop: it becomes an ending, and no message is shown
    // for it.
    EXPECT_EQ(ending.result, AppRunningWait::Outcome::Failed);
    EXPECT_TRUE(quiet().records().isEmpty());
}

TEST_F(WaitTest, OnePassEveryTenMilliseconds)
{
    ScriptedWatcher watcher;
    AppRunningWait wait(watcher);
    // Together the two defaults put about 30 seconds between questions, 3000 passes of 10 ms.
    EXPECT_EQ(wait.PassInterval, 10);
    EXPECT_EQ(wait.QuestionEvery, 3000);
}
