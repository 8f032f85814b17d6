// The progress, cancel, prompt and error routines against a recording
// events object, and their fallback when the events object fails.

#include "eventhelpers.h"
#include "tamzoconstants.h"

#include "testsupport/recordingevents.h"

#include "com/errors.h"

#include <QStringList>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace tamzo;
using tamzo::testing::RecordingEvents;

namespace {

// Each routine is handed a RecordingEvents object whose answer or failure was set beforehand; the
// return value, the response written back, the logged calls and the texts caught by the message
// sink are then compared. The fixture installs that sink before the test body runs, so a call that
// was handled can be told from one that fell back. Rows of a table share one events object, so its
// log is cleared per row. This text is expected in both data questions.
const QString content = QStringLiteral(
    "Click your desired option. If you skip an object it will also be removed from your project. Click \"Perform "
    "the same...\" to skip all objects from this point onwards.");

// Googletest builds a new fixture for each test, so answers, failures and shown texts never carry
// over. Within a test a failure stays set, so the failing part comes after the working part.
class EventHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        com::setMessageSink([this](const QString &text) { shown.append(text); });
    }
    // The sink's lambda holds this fixture's address; left in place it would write to a destroyed
    // list during a later test.
    void TearDown() override { com::setMessageSink({}); }

    // The events object handed to the routines.
    IEvents *sink() { return events->asEvents(); }
    // The arguments of the last ShowRespMsgDialog call (empty without one).
    QStringList lastDialogArgs() const
    {
        const auto dialogs = events->callsOf(EventsMember::ShowRespMsgDialog);
        return dialogs.isEmpty() ? QStringList() : dialogs.last().args;
    }

    com::ComPtr<RecordingEvents> events = RecordingEvents::create();
    QStringList shown; // texts that went to the plain message box
};

TEST_F(EventHelpers, CancelProcessAsksUnlessInCommandLineMode)
{
    struct Row
    {
        bool commandLine;
        bool userCancelled;
        bool expected;
        qsizetype calls;
    };
    // In command-line mode the answer is false and the events object isn't called, even in the
    // third row where it would have said 1. DataCancelProcess answers true in that mode.
    const Row rows[] = {{false, false, false, 1}, {false, true, true, 1}, {true, true, false, 0}, {true, false, false, 0}};
    for (const Row &r : rows) {
        events->clearLog();
        events->setDefaultAnswer(EventsMember::UpdateProgress, r.userCancelled ? 1 : 0);
        EXPECT_EQ(CancelProcess(r.commandLine, sink(), QStringLiteral("Loading tables"), 1, 2, 3), r.expected);
        EXPECT_EQ(events->calls().size(), r.calls);
    }
    // The program's flag is not the caller's: set, it changes nothing here.
    CommandLineMode = true;
    // The last row ran in command-line mode and logged nothing, so the one text expected below is
    // this call's.
    CancelProcess(false, sink(), QStringLiteral("Loading tables"), 1, 2, 3);
    CommandLineMode = false;
    EXPECT_EQ(events->callTexts(), QStringList{QStringLiteral("UpdateProgress(Loading tables, 1, 2, 3)")});
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EventHelpers, CancelProcessFallsBackWhenTheEventsObjectFails)
{
    events->setFailureForAll(QStringLiteral("sink gone"));
    // An answer of 1 means cancelled, so the false below shows that the failure wins and the work
    // goes on.
    events->setDefaultAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_FALSE(CancelProcess(false, sink(), QStringLiteral("x"), 0, 0, 0));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cancel - DLL Error: sink gone")});

    shown.clear();
    EXPECT_FALSE(CancelProcess(false, nullptr, QStringLiteral("x"), 0, 0, 0));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Cancel - DLL Error: ")));
}

TEST_F(EventHelpers, DataCancelProcessAnswers)
{
    struct Row
    {
        bool commandLine;
        bool userCancelled;
        bool ask;
        int dialogAnswer;
        bool expected;
        int expectedResponse;
        bool dialogShown;
    };
    // Dialog answers are 100 plus the button's place counted from 0, with 1000 more for a ticked
    // box: 1100 is the first button, ticked, and gives response 2, where 100 gives 1. A response
    // of 42 is the starting value left alone, as happens whenever no dialog is shown.
    const Row rows[] = {
        {true, true, true, 101, true, 42, false},   // unattended: stop without asking
        {false, false, true, 101, false, 42, false}, // not cancelled
        {false, true, false, 101, true, 42, false},  // cancelled, no question
        {false, true, true, 100, false, 1, true},    // skip this object
        {false, true, true, 1100, false, 2, true},   // skip every object from now on
        {false, true, true, 101, true, 0, true},     // cancel
        {false, true, true, 1101, true, 0, true},    // cancel, box ticked: still cancel
        {false, true, true, 7, false, 0, true},      // dialog closed otherwise
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.dialogAnswer);
        events->clearLog();
        events->setDefaultAnswer(EventsMember::UpdateProgress, r.userCancelled ? 1 : 0);
        events->setDefaultAnswer(EventsMember::ShowRespMsgDialog, r.dialogAnswer);
        int response = 42;
        // The dialog takes the object's name from this progress text: the words "Starting compare"
        // and the blanks around the name are dropped, which leaves "Skip dbo.Orders" in the button
        // text below.
        EXPECT_EQ(DataCancelProcess(r.commandLine, sink(), QStringLiteral("Starting compare  dbo.Orders "), 1, 2, 3,
                                    r.ask, response),
                  r.expected);
        EXPECT_EQ(response, r.expectedResponse);
        EXPECT_EQ(events->count(EventsMember::ShowRespMsgDialog) > 0, r.dialogShown);
        EXPECT_EQ(events->calls().isEmpty(), r.commandLine);
    }
    // These are the arguments from the last row, whose dialog was shown and whose log was not
    // cleared since. A bar parts the buttons, a line break travels as a backslash and an n, and
    // numbers are logged as text.
    const QStringList expectedArgs = {
        QStringLiteral("Data Compare"),
        QStringLiteral("Cancel Data Compare Process"),
        content,
        QString(),
        QStringLiteral("Perform the same for all"),
        QString(),
        QStringLiteral("Skip dbo.Orders\\nContinue to the next object|Cancel the compare process"),
        QStringLiteral("1"),
        QStringLiteral("1"),
    };
    EXPECT_EQ(lastDialogArgs(), expectedArgs);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EventHelpers, DataMoveNextFailureResponseAnswers)
{
    struct Row
    {
        bool commandLine;
        int dialogAnswer;
        bool expected;
        int expectedResponse;
    };
    // With three buttons, 100 is retry, 101 skip and 102 cancel. Retry gives 3 with or without the
    // tick, while the tick turns skip from 1 into 2. Cancel returns true and leaves the response
    // at 42, unlike DataCancelProcess, which writes 0.
    const Row rows[] = {
        {true, 100, true, 42},   {false, 100, false, 3}, {false, 1100, false, 3}, {false, 101, false, 1},
        {false, 1101, false, 2}, {false, 102, true, 42}, {false, 1102, true, 42},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.dialogAnswer);
        events->clearLog();
        events->setDefaultAnswer(EventsMember::ShowRespMsgDialog, r.dialogAnswer);
        int response = 42;
        // The false sits where DataCancelProcess takes its ask flag, yet the attended rows still
        // get a dialog.
        EXPECT_EQ(
            DataMoveNextFailureResponse(r.commandLine, sink(), QStringLiteral("Orders"), 0, 0, 0, false, response),
            r.expected);
        EXPECT_EQ(response, r.expectedResponse);
        EXPECT_EQ(events->calls().isEmpty(), r.commandLine);
    }
    const QStringList expectedArgs = {
        QStringLiteral("Data Compare"),
        QStringLiteral("Data compare error occured while trying to select the next record from the Orders table"),
        content,
        QString(),
        QStringLiteral("Perform the same for all"),
        QString(),
        QStringLiteral("Retry Orders\\nReload the data and try again|Skip Orders\\nContinue to the next object|"
                       "Cancel the compare process"),
        QStringLiteral("1"),
        QStringLiteral("1"),
    };
    EXPECT_EQ(lastDialogArgs(), expectedArgs);
}

TEST_F(EventHelpers, DataQuestionsFallBackWhenTheEventsObjectFails)
{
    events->setFailureForAll(QStringLiteral("sink gone"));
    int response = 42;
    EXPECT_FALSE(DataCancelProcess(false, sink(), QStringLiteral("Starting compare x"), 0, 0, 0, true, response));
    EXPECT_FALSE(DataMoveNextFailureResponse(false, sink(), QStringLiteral("t"), 0, 0, 0, true, response));
    EXPECT_EQ(response, 42);
    // One text per routine: after the first failing call neither goes on to another that would
    // fail and show a second. The response keeps whatever the caller had put in it.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("DLL Error: sink gone"), QStringLiteral("DLL Error: sink gone")}));
}

TEST_F(EventHelpers, StoreErrorDetailsReachesTheEventsObject)
{
    StoreErrorDetails(sink(), QStringLiteral("Error in Load: no table"), 7);
    const auto reports = events->callsOf(EventsMember::ErrorDetails);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.front().args, (QStringList{QStringLiteral("Error in Load: no table"), QStringLiteral("7")}));
    EXPECT_TRUE(shown.isEmpty());

    // No events object: nothing is reported and nothing shown.
    StoreErrorDetails(nullptr, QStringLiteral("Error in Load: no table"), 0);
    EXPECT_TRUE(shown.isEmpty());

    // A failing events object: the message goes to the plain message box.
    events->setFailureForAll(QStringLiteral("sink gone"));
    StoreErrorDetails(sink(), QStringLiteral("Error in Load: no table"), 0);
    // The shown text is the error that was to be stored, not the "sink gone" of the failure, so
    // the original problem isn't lost.
    EXPECT_EQ(shown, QStringList{QStringLiteral("DLL Error: Error in Load: no table")});
}

TEST_F(EventHelpers, DisplayDataError)
{
    events->setDefaultAnswer(EventsMember::DataError, stSkip);
    EXPECT_EQ(DisplayDataError(sink(), QStringLiteral("dbo.T"), QStringLiteral("bad row")), 2);
    EXPECT_EQ(events->callTexts(), QStringList{QStringLiteral("DataError(dbo.T, bad row)")});

    events->setFailureForAll(QStringLiteral("sink gone"));
    // Without an answer from the events object the result is 3, both for a failure and for null,
    // and the box carries the data error rather than the failure's own text.
    EXPECT_EQ(DisplayDataError(sink(), QStringLiteral("dbo.T"), QStringLiteral("bad row")), 3);
    EXPECT_EQ(DisplayDataError(nullptr, QStringLiteral("dbo.T"), QStringLiteral("bad row")), 3);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("DLL Error: bad row"), QStringLiteral("DLL Error: bad row")}));
}

TEST_F(EventHelpers, ProgressWindowRoutinesSwallowErrors)
{
    ShowProgress(sink());
    StartProgressDebugMode(sink());
    EndProgressDebugMode(sink());
    CloseProgress(sink());
    EXPECT_EQ(events->callTexts(),
              (QStringList{QStringLiteral("ShowProgress()"), QStringLiteral("StartProgressDebugMode()"),
                           QStringLiteral("EndProgressDebugMode()"), QStringLiteral("CloseProgress()")}));

    events->clearLog();
    events->setFailureForAll(QStringLiteral("sink gone"));
    ShowProgress(sink());
    CloseProgress(sink());
    StartProgressDebugMode(sink());
    EndProgressDebugMode(sink());
    EXPECT_EQ(events->calls().size(), 4); // each call reached the failing object
    ShowProgress(nullptr);
    CloseProgress(nullptr);
    // Unlike CancelProcess, these routines show no text for a failing or a null events object.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EventHelpers, ResponseDialogForms)
{
    // 1101 comes back undivided: splitting the tick from the button is left to whoever calls the
    // dialog routine.
    events->setDefaultAnswer(EventsMember::ShowRespMsgDialog, 1101);
    EXPECT_EQ(DisplayRespMsgDialog(sink(), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("C"),
                                   QStringLiteral("F"), QStringLiteral("B"), QStringLiteral("R"), QStringLiteral("a|b"),
                                   itQuestion, 1),
              1101);
    EXPECT_EQ(lastDialogArgs(), (QStringList{"T", "I", "C", "F", "B", "R", "a|b", "2", "1"}));

    events->setDefaultAnswer(EventsMember::ShowRespMsgDialog, 100);
    EXPECT_EQ(DisplayRespMsgDialog(sink(), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("C"),
                                   itInformation),
              100);
    // The short form fills in what it isn't given: three empty texts, "0" for the buttons and 0 as
    // the last number.
    EXPECT_EQ(lastDialogArgs(), (QStringList{"T", "I", "C", "", "", "", "0", "3", "0"}));

    // The long form lets errors through.
    events->setFailureForAll(QStringLiteral("sink gone"));
    EXPECT_THROW(DisplayRespMsgDialog(sink(), "T", "I", "C", "", "", "", "0", 0, 0), com::ComError);
    EXPECT_THROW(DisplayRespMsgDialog(nullptr, "T", "I", "C", itError), com::ComError);
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
