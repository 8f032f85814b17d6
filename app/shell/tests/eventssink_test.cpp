/*
 * Sends component events through a real events object and checks what the shell makes of them. A
 * call such as StoreErrorDetails or DisplayDataError raises an event, the connected sink hands it
 * to core, and core answers with reports, dialogs or command line errors, which the tests read
 * from the hooks' log and the quiet presenter's records. Other presenters take over where a dialog
 * must fail or must not be asked for. The last test works with a bare sink, without core or the
 * fixture.
 */
#include "eventssink.h"

#include "shelltestsupport.h"

#include "com/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tamzo;
using shelltest::ShellTest;

namespace {

// A presenter that must never be asked (an unattended run has no user).
class UnreachablePresenter final : public DialogPresenter
{
public:
    DialogAnswer ShowTaskDialog(const DialogRequest &Request) override
    {
        ADD_FAILURE() << "a dialog waited for an answer: " << Request.Title.toStdString();
        return {};
    }
};

// A presenter whose dialogs cannot be shown.
class BrokenPresenter final : public DialogPresenter
{
public:
    DialogAnswer ShowTaskDialog(const DialogRequest &) override { throw std::runtime_error("no screen"); }
};

// Collects what reaches com::showPlainMessage() while it lives.
struct PlainMessages
{
    QStringList texts;
    PlainMessages()
    {
        // The lambda keeps this object's address, so the object must not be copied or moved while
        // the sink is installed.
        com::setMessageSink([this](const QString &text) { texts << text; });
    }
    // An empty function replaces the lambda before texts is destroyed; otherwise a later message
    // would write into a dead object.
    ~PlainMessages() { com::setMessageSink({}); }
};

class Sink : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        events = CoTEvents::Create<IEvents>();
        core.ConnectEvents(events.get());
        // One object takes all three roles, so whatever they receive lands in a single log and its
        // order can be compared.
        core.Windows = &hooks;
        core.ErrorReports = &hooks;
        core.CommandLineErrorHook = &hooks;
        core.Phrases = defaultErrorPhraseLists();
    }
    void TearDown() override
    {
        core.DisconnectEvents();
        events = nullptr;
        ShellTest::TearDown();
    }

    com::ComPtr<IEvents> events;
};

TEST_F(Sink, ComponentErrorsReachThePolicy)
{
    ASSERT_TRUE(core.EventsLink->Connected());
    // The number chooses the route: -15 gives a dialog and a silent report marked Internal
    // Generated, -200 just a report marked Hidden, and 0 goes to the problem hook. In the text, ##
    // ends the instruction and the bar starts the details; the report shows either as two spaces.
    StoreErrorDetails(events.get(), "Cannot Save##Disk full|C:/x.sql", -15);
    StoreErrorDetails(events.get(), "Error in Kill S: gone", -200);
    StoreErrorDetails(events.get(), "Error in RunProject: LoadP3, :bad", 0);
    EXPECT_EQ(hooks.log, QStringList({"Report(silent, Internal Generated, Cannot Save  Disk full  C:/x.sql)",
                                      "Report(silent, Hidden, Error in Kill S: gone)",
                                      "Problem(Error in RunProject: LoadP3, :bad)"}));
    ASSERT_EQ(quiet().records().size(), 1);
    const DialogRequest &dialog = quiet().records()[0].Request;
    EXPECT_EQ(dialog.Title, "Error");
    EXPECT_EQ(dialog.Instruction, "Cannot Save");
    EXPECT_EQ(dialog.Details, "C:/x.sql");
    // The last report left its text in ErrorMsg and its marker in Email.
    EXPECT_EQ(core.ErrorMsg, "Error in Kill S: gone");
    EXPECT_EQ(core.Email, "Hidden");
}

TEST_F(Sink, DialogsAnswerQueuedAnswers)
{
    quiet().queueAnswer(102);
    // The custom buttons are numbered from 100 in their order, so 102 is Skip Table. That uses up
    // the queue, and the second call gets 103, the last button.
    EXPECT_EQ(DisplayDataError(events.get(), "dbo.Orders", "Row failed\r\nCommand: x"), 102);
    EXPECT_EQ(DisplayDataError(events.get(), "dbo.Orders", "again"), 103) << "unanswered: Cancel";
    const DialogRequest &data = quiet().records()[0].Request;
    EXPECT_EQ(data.Question, DialogQuestion::DataError);
    EXPECT_EQ(data.Title, "SQL Tamzo");
    EXPECT_EQ(data.Instruction, "Data script error in dbo.Orders");
    EXPECT_EQ(data.Content, "Row failed\r\nCommand: x");
    EXPECT_EQ(data.CustomButtons, QStringList({"Continue", "Ignore and Continue", "Skip Table", "Cancel"}));

    quiet().queueAnswer(101, true);
    // 101 is the second button, Cancel, and the true queued with it ticks the check box, which
    // adds 1000 to the answer: 1101.
    EXPECT_EQ(DisplayRespMsgDialog(events.get(), "Data Compare", "Skip?", "Choose|why", "", "Same for all", "",
                                   "Skip|Cancel", 2, 1),
              1101);
    EXPECT_EQ(DisplayRespMsgDialog(events.get(), "Note", "Done", "All copied", 4), IdOK);
    const DialogRequest &resp = quiet().records()[2].Request;
    EXPECT_EQ(resp.Content, "Choose");
    EXPECT_EQ(resp.Details, "why");
    EXPECT_EQ(resp.CheckBoxText, "Same for all");
    EXPECT_TRUE(resp.CommandLinks);
    EXPECT_EQ(resp.Icon, TaskDialogIcon::Question);
}

TEST_F(Sink, ProgressEventsDriveTheProgressState)
{
    events->ShowProgress();
    EXPECT_FALSE(CancelProcess(false, events.get(), "Processing...", 0, 0, -9));
    hooks.cancelOnMessages = true;
    EXPECT_TRUE(CancelProcess(false, events.get(), "Processing...", 1, 4, -2));
    events->EndProgressDebugMode();
    events->StartProgressDebugMode();
    events->CloseProgress();
    EXPECT_EQ(core.Progress.StopCaption, "&Close");
    EXPECT_EQ(hooks.log.first(), "ProgressOpened");
    EXPECT_EQ(hooks.log.last(), "ProgressClosed(Ribbon)");
}

TEST_F(Sink, FailingDialogsAndTheUnhandledErrors)
{
    // The data prompt that cannot be shown: reported, and 0.
    const auto reports = tamzo::testing::RecordingEvents::create();
    // A recorder takes the place of the events object, so that the report core makes about its own
    // failure can be read as a call text.
    core.Events = com::ComPtr<IEvents>(reports->asEvents());
    DialogService::instance().setPresenter(std::make_shared<BrokenPresenter>());
    EXPECT_EQ(core.DataError("dbo.T", "x"), 0);
    EXPECT_EQ(reports->callTexts(), QStringList{"ErrorDetails(Error in Data Error: no screen, 0)"});

    // A task dialog that cannot be shown: a report of the crash.
    hooks.log.clear();
    // The ordinary report is written before the dialog is tried, so it is in the log in spite of
    // the exception. The second report carries the exception's text and the message as it came, ##
    // included.
    core.ErrorDetails("Oops##bad", -15);
    EXPECT_EQ(hooks.log, QStringList({"Report(silent, Internal Generated, Oops  bad)",
                                      "Report(silent, Error handler crash, no screen, original error:Oops##bad)"}));

    hooks.log.clear();
    core.StopErrorHandler = true;
    // While StopErrorHandler is set the exception is dropped, not kept for later: "early" is
    // missing from the log.
    core.ApplicationException("early");
    core.StopErrorHandler = false;
    core.ApplicationException("late");
    EXPECT_EQ(hooks.log, QStringList{"Problem(late)"});
}

TEST_F(Sink, UnattendedErrorsGoToTheErrorFileAndNothingWaits)
{
    DialogService::instance().setPresenter(std::make_shared<UnreachablePresenter>());
    core.Windows = nullptr;
    core.ReadCommandLine({"/srv/projects/nightly.stp"});
    // The project path alone has switched to unattended mode. If it had not, the calls below would
    // ask the presenter, so the test stops here.
    ASSERT_TRUE(core.CommandLine);

    StoreErrorDetails(events.get(), "Cannot Connect to Source##Your source database is no longer available.|gone", -15);
    StoreErrorDetails(events.get(), "Error in LoadProject: bad", 0);
    // Without a user both prompts answer Cancel, as 103 and IdCancel, while the progress event
    // lets the process go on.
    EXPECT_EQ(DisplayDataError(events.get(), "dbo.T", "duplicate key"), 103);
    EXPECT_EQ(DisplayRespMsgDialog(events.get(), "Question", "Carry on?", "", "", "", "", "Yes|No", 2, 0), IdCancel);
    EXPECT_FALSE(CancelProcess(false, events.get(), "Processing...", 0, 0, -9));
    // The -15 text reaches the command line whole, with its ## and bar and an empty title; the
    // prompts pass on their own titles.
    EXPECT_EQ(hooks.log,
              QStringList({"CommandLineError(, Cannot Connect to Source##Your source database is no longer "
                           "available.|gone)",
                           "CommandLineError(An unexpected internal system error has occured., Error in LoadProject: "
                           "bad)",
                           "CommandLineError(SQL Tamzo, Data script error in dbo.T\r\n\r\nduplicate key)",
                           "CommandLineError(Question, Carry on?)"}));
}

TEST(EventsSink, UnassignedSlotsAndConnecting)
{
    registerEventsClassesInProcess();
    const com::ComPtr<IEvents> events = CoTEvents::Create<IEvents>();
    const com::ComPtr<EventsSink> sink = EventsSink::create();
    sink->Connect(events.get());
    PlainMessages plain;
    // With no handler assigned the answers are false, 0 and 100, and the error's text goes out as
    // a plain message.
    EXPECT_FALSE(events->UpdateProgress("x", 0, 0, -9));
    EXPECT_EQ(events->DataError("t", "m"), 0);
    EXPECT_EQ(events->ShowRespMsgDialog("t", "i", "c", "", "", "", "A|B", 0, 0), 100);
    events->ErrorDetails("lost otherwise", -15);
    events->ShowProgress();
    events->RefreshStructureComparison();
    events->UpdateRowComparisonTabs("a,b");
    EXPECT_EQ(plain.texts, QStringList{"lost otherwise"});

    // A handler's error reaches the component as the failure of its call.
    sink->OnDataError = [](const QString &, const QString &) -> int { throw std::runtime_error("dialog gone"); };
    // DisplayDataError turns the failed call into 3 and shows the message it was given, "m"; the
    // handler's own text does not appear.
    EXPECT_EQ(DisplayDataError(events.get(), "t", "m"), 3);
    EXPECT_EQ(plain.texts.last(), "DLL Error: m");

    // Connecting again replaces the connection; after Disconnect the
    // events object has no listener left.
    sink->Connect(events.get());
    sink->Disconnect();
    EXPECT_FALSE(sink->Connected());
    events->ErrorDetails("nobody listens", 0);
    EXPECT_EQ(plain.texts.last(), "nobody listens");

    try {
        sink->Connect(nullptr);
        ADD_FAILURE() << "connected to nothing";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.message(), "Unable to connect IEventsLink.\rInvalid pointer");
    }
    const auto recorder = tamzo::testing::RecordingEvents::create();
    try {
        sink->Connect(recorder->asEvents());
        ADD_FAILURE() << "connected to an object without connection points";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.message(), "Unable to connect IEventsLink.\rNo such interface supported");
    }
    EXPECT_FALSE(sink->Connected());
}

} // namespace
