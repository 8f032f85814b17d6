// The progress, cancel, prompt and error routines against a recording
// events object, and their fallback when the events object fails.

#include "eventhelpers.h"
#include "tamzoconstants.h"

#include "com/errors.h"

#include <QStringList>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

// An events object that records every call and answers as told; throws
// from every member when `failing` is set.
class FakeEvents : public com::ComObject<IEvents>
{
public:
    bool progressAnswer = false;
    int dataErrorAnswer = 0;
    int dialogAnswer = 100;
    bool failing = false;

    QStringList calls;
    QStringList dialogArgs; // the nine values of the last ShowRespMsgDialog
    QString errorMessage;
    int errorCode = -1;

    bool UpdateProgress(const QString &Processing, int Completed, int Count, int TotP) override
    {
        record(QStringLiteral("UpdateProgress %1 %2 %3 %4").arg(Processing).arg(Completed).arg(Count).arg(TotP));
        return progressAnswer;
    }
    void ErrorDetails(const QString &Message, int ErrorCode) override
    {
        record(QStringLiteral("ErrorDetails"));
        errorMessage = Message;
        errorCode = ErrorCode;
    }
    int DataError(const QString &DisplayName, const QString &Message) override
    {
        record(QStringLiteral("DataError %1: %2").arg(DisplayName, Message));
        return dataErrorAnswer;
    }
    void ShowProgress() override { record(QStringLiteral("ShowProgress")); }
    void CloseProgress() override { record(QStringLiteral("CloseProgress")); }
    void StartProgressDebugMode() override { record(QStringLiteral("StartProgressDebugMode")); }
    void EndProgressDebugMode() override { record(QStringLiteral("EndProgressDebugMode")); }
    void UpdateStructureComparisonTabs(const QString &) override {}
    void RefreshStructureComparison() override {}
    void RefreshRowComparison() override {}
    void DisplayRowComparisonResults() override {}
    void ClearRowComparisonResults() override {}
    void CloseRowComparisonResults() override {}
    void UpdateRowComparisonTabs(const QString &) override {}
    void CloseSplash() override {}
    int ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content, const QString &Footer,
                          const QString &CheckBoxText, const QString &Reserved, const QString &Btns, int Icon,
                          int DisplayStyle) override
    {
        record(QStringLiteral("ShowRespMsgDialog"));
        dialogArgs = {Title, Instruct, Content, Footer, CheckBoxText, Reserved, Btns, QString::number(Icon),
                      QString::number(DisplayStyle)};
        return dialogAnswer;
    }

private:
    void record(const QString &call)
    {
        if (failing)
            throw com::ComError(com::E_Fail, QStringLiteral("sink gone"));
        calls.append(call);
    }
};

const QString content = QStringLiteral(
    "Click your desired option. If you skip an object it will also be removed from your project. Click \"Perform "
    "the same...\" to skip all objects from this point onwards.");

class EventHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        com::setMessageSink([this](const QString &text) { shown.append(text); });
        CommandLineMode = false;
    }
    void TearDown() override
    {
        com::setMessageSink({});
        CommandLineMode = false;
    }

    com::ComPtr<FakeEvents> events = com::makeObject<FakeEvents>();
    QStringList shown; // texts that went to the plain message box
};

} // namespace

TEST_F(EventHelpers, CancelProcessAsksUnlessInCommandLineMode)
{
    struct Row
    {
        bool commandLine;
        bool userCancelled;
        bool expected;
        qsizetype calls;
    };
    const Row rows[] = {{false, false, false, 1}, {false, true, true, 1}, {true, true, false, 0}, {true, false, false, 0}};
    for (const Row &r : rows) {
        events->calls.clear();
        CommandLineMode = r.commandLine;
        events->progressAnswer = r.userCancelled;
        EXPECT_EQ(CancelProcess(events.get(), QStringLiteral("Loading tables"), 1, 2, 3), r.expected);
        EXPECT_EQ(events->calls.size(), r.calls);
    }
    CommandLineMode = false;
    CancelProcess(events.get(), QStringLiteral("Loading tables"), 1, 2, 3);
    EXPECT_EQ(events->calls, QStringList{QStringLiteral("UpdateProgress Loading tables 1 2 3")});
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EventHelpers, CancelProcessFallsBackWhenTheEventsObjectFails)
{
    events->failing = true;
    events->progressAnswer = true;
    EXPECT_FALSE(CancelProcess(events.get(), QStringLiteral("x"), 0, 0, 0));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cancel - DLL Error: sink gone")});

    shown.clear();
    EXPECT_FALSE(CancelProcess(nullptr, QStringLiteral("x"), 0, 0, 0));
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
        events->calls.clear();
        CommandLineMode = r.commandLine;
        events->progressAnswer = r.userCancelled;
        events->dialogAnswer = r.dialogAnswer;
        int response = 42;
        EXPECT_EQ(DataCancelProcess(events.get(), QStringLiteral("Starting compare  dbo.Orders "), 1, 2, 3, r.ask,
                                    response),
                  r.expected);
        EXPECT_EQ(response, r.expectedResponse);
        EXPECT_EQ(events->calls.contains(QStringLiteral("ShowRespMsgDialog")), r.dialogShown);
        EXPECT_EQ(events->calls.isEmpty(), r.commandLine);
    }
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
    EXPECT_EQ(events->dialogArgs, expectedArgs);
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
    const Row rows[] = {
        {true, 100, true, 42},   {false, 100, false, 3}, {false, 1100, false, 3}, {false, 101, false, 1},
        {false, 1101, false, 2}, {false, 102, true, 42}, {false, 1102, true, 42},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.dialogAnswer);
        events->calls.clear();
        CommandLineMode = r.commandLine;
        events->dialogAnswer = r.dialogAnswer;
        int response = 42;
        EXPECT_EQ(DataMoveNextFailureResponse(events.get(), QStringLiteral("Orders"), 0, 0, 0, false, response),
                  r.expected);
        EXPECT_EQ(response, r.expectedResponse);
        EXPECT_EQ(events->calls.isEmpty(), r.commandLine);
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
    EXPECT_EQ(events->dialogArgs, expectedArgs);
}

TEST_F(EventHelpers, DataQuestionsFallBackWhenTheEventsObjectFails)
{
    events->failing = true;
    int response = 42;
    EXPECT_FALSE(DataCancelProcess(events.get(), QStringLiteral("Starting compare x"), 0, 0, 0, true, response));
    EXPECT_FALSE(DataMoveNextFailureResponse(events.get(), QStringLiteral("t"), 0, 0, 0, true, response));
    EXPECT_EQ(response, 42);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("DLL Error: sink gone"), QStringLiteral("DLL Error: sink gone")}));
}

TEST_F(EventHelpers, StoreErrorDetailsReachesTheEventsObject)
{
    StoreErrorDetails(events.get(), QStringLiteral("Error in Load: no table"), 7);
    EXPECT_EQ(events->errorMessage, QStringLiteral("Error in Load: no table"));
    EXPECT_EQ(events->errorCode, 7);
    EXPECT_TRUE(shown.isEmpty());

    // No events object: nothing is reported and nothing shown.
    StoreErrorDetails(nullptr, QStringLiteral("Error in Load: no table"), 0);
    EXPECT_TRUE(shown.isEmpty());

    // A failing events object: the message goes to the plain message box.
    events->failing = true;
    StoreErrorDetails(events.get(), QStringLiteral("Error in Load: no table"), 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("DLL Error: Error in Load: no table")});
}

TEST_F(EventHelpers, DisplayDataError)
{
    events->dataErrorAnswer = stSkip;
    EXPECT_EQ(DisplayDataError(events.get(), QStringLiteral("dbo.T"), QStringLiteral("bad row")), 2);
    EXPECT_EQ(events->calls, QStringList{QStringLiteral("DataError dbo.T: bad row")});

    events->failing = true;
    EXPECT_EQ(DisplayDataError(events.get(), QStringLiteral("dbo.T"), QStringLiteral("bad row")), 3);
    EXPECT_EQ(DisplayDataError(nullptr, QStringLiteral("dbo.T"), QStringLiteral("bad row")), 3);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("DLL Error: bad row"), QStringLiteral("DLL Error: bad row")}));
}

TEST_F(EventHelpers, ProgressWindowRoutinesSwallowErrors)
{
    ShowProgress(events.get());
    StartProgressDebugMode(events.get());
    EndProgressDebugMode(events.get());
    CloseProgress(events.get());
    EXPECT_EQ(events->calls, (QStringList{QStringLiteral("ShowProgress"), QStringLiteral("StartProgressDebugMode"),
                                          QStringLiteral("EndProgressDebugMode"), QStringLiteral("CloseProgress")}));

    events->failing = true;
    ShowProgress(events.get());
    CloseProgress(events.get());
    StartProgressDebugMode(events.get());
    EndProgressDebugMode(events.get());
    ShowProgress(nullptr);
    CloseProgress(nullptr);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EventHelpers, ResponseDialogForms)
{
    events->dialogAnswer = 1101;
    EXPECT_EQ(DisplayRespMsgDialog(events.get(), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("C"),
                                   QStringLiteral("F"), QStringLiteral("B"), QStringLiteral("R"), QStringLiteral("a|b"),
                                   itQuestion, 1),
              1101);
    EXPECT_EQ(events->dialogArgs, (QStringList{"T", "I", "C", "F", "B", "R", "a|b", "2", "1"}));

    events->dialogAnswer = 100;
    EXPECT_EQ(DisplayRespMsgDialog(events.get(), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("C"),
                                   itInformation),
              100);
    EXPECT_EQ(events->dialogArgs, (QStringList{"T", "I", "C", "", "", "", "0", "3", "0"}));

    // The long form lets errors through.
    events->failing = true;
    EXPECT_THROW(DisplayRespMsgDialog(events.get(), "T", "I", "C", "", "", "", "0", 0, 0), com::ComError);
    EXPECT_THROW(DisplayRespMsgDialog(nullptr, "T", "I", "C", itError), com::ComError);
    EXPECT_TRUE(shown.isEmpty());
}
