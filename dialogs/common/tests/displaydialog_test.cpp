/*
 * Runs the dialog routines against the real service with its quiet presenter, which records each
 * request and gives queued answers in place of a user. A test queues an answer if it needs one,
 * calls a routine, then checks the returned number, the last request and the errors collected by
 * the recording events object. The service and the variables ParentWin, StEvents and DidVerify are
 * shared by the whole process, so the fixture resets the service around each test. A presenter
 * that throws stands in where showing must fail, and the last test covers the help hook alone.
 */
#include "displaydialog.h"

#include "catalogue/catalogue.h"
#include "helpcontext.h"
#include "ioptions.h"
#include "options.h"
#include "shared/sharedserver.h"
#include "testsupport/optionsregistration.h"
#include "testsupport/recordingevents.h"

#include "com/server.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tamzo;
using tamzo::testing::RecordingEvents;

namespace {

// A presenter whose every dialog fails to show.
class BrokenPresenter final : public DialogPresenter
{
public:
    DialogAnswer ShowTaskDialog(const DialogRequest &) override { throw std::runtime_error("no screen"); }
};

class MessageDialogs : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::registerOptionsClassesOnce();
    }
    void SetUp() override
    {
        // Also done in TearDown; here it guards against a presenter or records left by a test
        // outside this fixture.
        reset();
        events = RecordingEvents::create();
        options = CoOptions::Create();
        // A fatal failure in SetUp skips the test body, so no test runs with options that were not
        // initialised.
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        ASSERT_TRUE(options->LoadDefaults());
    }
    void TearDown() override
    {
        reset();
        // Otherwise StEvents would still point to this test's events object when the next test
        // starts.
        StEvents = nullptr;
        ParentWin = nullptr;
    }
    static void reset()
    {
        service().setPresenter(nullptr);
        service().setUnattended(false);
        service().quiet().clear();
    }
    static DialogService &service() { return DialogService::instance(); }
    static QuietPresenter &quiet() { return service().quiet(); }
    // Needs at least one dialog since the last clear(): taking the last of an empty list is not
    // allowed.
    static const DialogRequest &lastRequest() { return quiet().records().last().Request; }
    QStringList errors() const
    {
        QStringList texts;
        // Text and code are joined, as in "no screen #0", so one comparison checks both.
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            texts << call.args.value(0) + " #" + call.args.value(1);
        return texts;
    }

    com::ComPtr<RecordingEvents> events;
    com::ComPtr<IOptions> options;
};

TEST_F(MessageDialogs, BaseDialogBuildsButtonSetsAndIcons)
{
    struct Row
    {
        ErrorBtns btns;
        QString custom;
        // The two lists differ in the ebClose row alone: Close in the plain dialog, OK in the one
        // with a check box. The row cast from 6 expects no button at all, and in the last row the
        // custom list pushes out Yes and No.
        QList<int> common, commonVerify;
        QStringList customs;
    } rows[] = {
        {ebAll, "", {IdOK}, {IdOK}, {}},
        {ebContinueCancel, "", {IdCancel}, {IdCancel}, {"Continue"}},
        {ebClose, "", {IdClose}, {IdOK}, {}},
        {ebOk, "", {IdOK}, {IdOK}, {}},
        {ebOkCancel, "", {IdOK, IdCancel}, {IdOK, IdCancel}, {}},
        {ebYesNo, "", {IdYes, IdNo}, {IdYes, IdNo}, {}},
        {ErrorBtns(6), "", {}, {}, {}},
        {ebYesNo, "Drop,Keep", {}, {}, {"Drop", "Keep"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.btns));
        BaseDialog(events->asEvents(), "Title", "Body", row.btns, itWarning, row.custom);
        EXPECT_EQ(lastRequest().CommonButtons, row.common);
        EXPECT_EQ(lastRequest().CustomButtons, row.customs);
        EXPECT_FALSE(lastRequest().CommandLinks);
        // Starts as true so that the false expected below proves the routine wrote it; no answer
        // is queued, so the box comes back unticked.
        bool checked = true;
        BaseDialogVerify(events->asEvents(), "Title", "Body", row.btns, itWarning, row.custom, "Box", checked);
        EXPECT_EQ(lastRequest().CommonButtons, row.commonVerify);
        EXPECT_EQ(lastRequest().CustomButtons, row.customs);
        EXPECT_EQ(lastRequest().CheckBoxText, "Box");
        EXPECT_FALSE(checked);
    }

    // The value cast from 9 must end like itBlank, without an icon and without an error.
    struct IconRow
    {
        IconType icon;
        TaskDialogIcon shown;
    } icons[] = {
        {itError, TaskDialogIcon::Error},
        {itWarning, TaskDialogIcon::Warning},
        {itQuestion, TaskDialogIcon::Question},
        {itInformation, TaskDialogIcon::Information},
        {itBlank, TaskDialogIcon::None},
        {IconType(9), TaskDialogIcon::None},
    };
    for (const IconRow &row : icons) {
        SCOPED_TRACE(int(row.icon));
        BaseDialog(events->asEvents(), "Title", "Body", ebOk, row.icon, "");
        EXPECT_EQ(lastRequest().Icon, row.shown);
        EXPECT_TRUE(lastRequest().Footer.isEmpty());
    }
    // The routines swallow exceptions and their results are not checked above, so a failure on the
    // way would show up here.
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(MessageDialogs, MessagesTakeTheirPartsFromTheMarkup)
{
    QObject owner;
    // 101 is the second caption, Keep; the answer must come back unchanged through ShowMsgDialog,
    // BaseDialog and BuildnShowDialog.
    quiet().queueAnswer(101);
    EXPECT_EQ(ShowMsgDialog(events->asEvents(), &owner, "Save", "Overwrite the file?", "Overwrite", "Keep", itQuestion),
              101);
    EXPECT_EQ(ParentWin.data(), &owner);
    EXPECT_EQ(lastRequest().Parent, &owner);
    EXPECT_EQ(lastRequest().CustomButtons, QStringList({"Overwrite", "Keep"}));
    EXPECT_TRUE(lastRequest().CommonButtons.isEmpty());

    // The Title is caption and instruction until the message marks them.
    ShowMsgDialog(events->asEvents(), nullptr, "Load Failed", "The file is gone", ebOk, itError);
    EXPECT_EQ(lastRequest().Title, "SQL Tamzo");
    EXPECT_EQ(lastRequest().Instruction, "Load Failed");
    EXPECT_EQ(lastRequest().Content, "The file is gone");
    // The leading plus makes the title the caption, which leaves the instruction to the part
    // before "##"; what follows the bar becomes the details, with its <BR> turned into a line
    // break.
    ShowMsgDialog(events->asEvents(), nullptr, "+Load Failed", "Why##Gone|Trace<BR>line", ebOk, itError);
    EXPECT_EQ(lastRequest().Title, "Load Failed");
    EXPECT_EQ(lastRequest().Instruction, "Why");
    EXPECT_EQ(lastRequest().Details, "Trace\r\nline");
    EXPECT_EQ(lastRequest().CollapsedText, "More");
    EXPECT_EQ(lastRequest().ExpandedText, "Less");
    // The empty caption in the middle stays, so Three keeps the third place and its number 102;
    // the empty piece after the last comma is dropped.
    ShowMsgDialog(events->asEvents(), nullptr, "T", "Body", ebOk, itBlank, "One,,Three,");
    EXPECT_EQ(lastRequest().CustomButtons, QStringList({"One", "", "Three"}));

    // The check box of the last dialog that had one.
    quiet().queueAnswer(IdOK, true);
    bool checked = false;
    EXPECT_EQ(BaseDialogVerify(events->asEvents(), "T", "Mine<<Body", ebOk, itBlank, "", "Box", checked), IdOK);
    EXPECT_TRUE(checked);
    // The shared variable holds the tick that BaseDialogVerify copied to checked.
    EXPECT_TRUE(DidVerify);
    EXPECT_EQ(lastRequest().CheckBoxText, "Mine");
}

TEST_F(MessageDialogs, ResponseDialogs)
{
    struct Row
    {
        const char *name;
        QString btns;
        int style;
        int answer;
        bool ticked;
        // The answer, plus 1000 when ticked: IdOK is 1 and gives 1001, the first custom button 100
        // gives 1100.
        int result;
        QList<int> common;
        int customs;
    } rows[] = {
        {"empty: OK", "", 0, IdOK, false, IdOK, {IdOK}, 0},
        {"0: OK", "0", 0, IdOK, true, 1001, {IdOK}, 0},
        {"1: OK and Cancel", "1", 0, IdCancel, false, IdCancel, {IdOK, IdCancel}, 0},
        {"2: Yes and No", "2", 0, IdYes, false, IdYes, {IdYes, IdNo}, 0},
        {"ten captions: eight shown", "1|2|3|4|5|6|7|8|9|10", 1, 100, true, 1100, {}, 8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().queueAnswer(row.answer, row.ticked);
        EXPECT_EQ(ShowRespMsgDialog(events->asEvents(), nullptr, "T", "I", "C", "F", "Box", row.btns, "", 2, row.style),
                  row.result);
        EXPECT_EQ(lastRequest().CommonButtons, row.common);
        EXPECT_EQ(lastRequest().CustomButtons.size(), row.customs);
        // Only custom buttons bring a default with them; the common sets leave it at IdNone.
        EXPECT_EQ(lastRequest().DefaultButton, row.customs ? IdFirstCustom : IdNone);
        // The style survives because this routine does not go through BuildnShowDialog, which
        // would set the flag from its mode.
        EXPECT_EQ(lastRequest().CommandLinks, row.style == 1);
        EXPECT_EQ(lastRequest().Icon, TaskDialogIcon::Question);
    }

    // Notes after backslash-n stay with their button until it is drawn.
    ShowRespMsgDialog(events->asEvents(), nullptr, "T", "I", "C", "", "",
                      "Skip dbo.T\\nContinue to the next object|Cancel the compare process", "", 1, 1);
    // An assertion that stops the test, since the next lines index into the list.
    ASSERT_EQ(lastRequest().CustomButtons.size(), 2);
    EXPECT_EQ(SplitButtonNote(lastRequest().CustomButtons[0]).Note, "Continue to the next object");
    EXPECT_EQ(SplitButtonNote(lastRequest().CustomButtons[1]).Caption, "Cancel the compare process");

    // "%%": the content is a markup message; the short form shows OK.
    EXPECT_EQ(ShowRespMsgDialog(events->asEvents(), nullptr, "Keep", "%%", "Cap**Head##Body|More text", 6), IdOK);
    EXPECT_EQ(lastRequest().Title, "Cap");
    EXPECT_EQ(lastRequest().Instruction, "Head");
    EXPECT_EQ(lastRequest().Content, "Body");
    // In the "%%" form the text after the bar is dropped, here "More text"; the next dialog,
    // without "%%", keeps its "Why" as details.
    EXPECT_EQ(lastRequest().Details, "");
    EXPECT_EQ(lastRequest().Icon, TaskDialogIcon::Shield);
    ShowRespMsgDialog(events->asEvents(), nullptr, "T", "I", "Body|Why", 3);
    EXPECT_EQ(lastRequest().Details, "Why");
    // The response dialogs collapse with "Hide", where the standard ones use "Less".
    EXPECT_EQ(lastRequest().ExpandedText, "Hide");
    EXPECT_EQ(lastRequest().CommonButtons, QList<int>({IdOK}));
}

TEST_F(MessageDialogs, DataScriptPrompt)
{
    // Covers the four buttons in list order, from Continue (100) to Cancel (103); the routine must
    // not translate them.
    for (int answer = 100; answer <= 103; ++answer) {
        quiet().queueAnswer(answer);
        EXPECT_EQ(ShowDataMsgDialog(events->asEvents(), nullptr, "dbo.Orders", "Line one\r\nLine two"), answer);
    }
    EXPECT_EQ(lastRequest().Instruction, "Data script error in dbo.Orders");
    EXPECT_EQ(lastRequest().Content, "Line one\r\nLine two");
    EXPECT_EQ(lastRequest().CustomButtons,
              QStringList({"Continue", "Ignore and Continue", "Skip Table", "Cancel"}));
    EXPECT_TRUE(lastRequest().CommonButtons.isEmpty());
    EXPECT_EQ(lastRequest().Icon, TaskDialogIcon::Warning);
    // With no answer queued the quiet presenter picks the custom button Cancel, not the common
    // identifier 2.
    EXPECT_EQ(ShowDataMsgDialog(events->asEvents(), nullptr, "dbo.Orders", "again"), 103) << "quiet: Cancel";
}

TEST_F(MessageDialogs, NoticesTheUserSwitchedOff)
{
    const com::ComPtr<IGeneralOptions> general = options->GeneralOptions();
    struct Row
    {
        DialogPurpose purpose;
        // A pointer to the getter lets one loop body check that each purpose reads and writes its
        // own option. It is called on the object fetched above, so the test sees what the routine
        // stored through its own call of GeneralOptions.
        com::WordBool (IGeneralOptions::*flag)();
    } rows[] = {
        {dpStructureComplete, &IGeneralOptions::HideStructureCompleted},
        {dpStructureWarning, &IGeneralOptions::HideStructureWarning},
        {dpStructureNotUpdated, &IGeneralOptions::HideStructureNotUpdated},
        {dpDataComplete, &IGeneralOptions::HideDataCompleted},
        {dpDataWarning, &IGeneralOptions::HideDataWarning},
        {dpDataNotUpdated, &IGeneralOptions::HideDataNotUpdated},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.purpose));
        // Starts the count afresh for each purpose, which the expected 2 at the end relies on.
        quiet().clear();
        // Shown, not ticked: the flag stays off.
        EXPECT_EQ(ShowDisableMsgDialog(events->asEvents(), options.get(), nullptr, "Done", "All updated", ebClose,
                                       itInformation, row.purpose),
                  IdOK);
        // The notice asks for ebClose, but a dialog with a check box turns that into OK, hence
        // IdOK in both shown calls.
        EXPECT_EQ(lastRequest().CheckBoxText, "Do not show this dialog again");
        EXPECT_EQ(((*general).*row.flag)(), com::WordFalse);
        // Ticked: the flag is set, and the next notice answers 100 unseen.
        quiet().queueAnswer(IdOK, true);
        EXPECT_EQ(ShowDisableMsgDialog(events->asEvents(), options.get(), nullptr, "Done", "All updated", ebClose,
                                       itInformation, row.purpose),
                  IdOK);
        EXPECT_EQ(((*general).*row.flag)(), com::WordTrue);
        EXPECT_EQ(ShowDisableMsgDialog(events->asEvents(), options.get(), nullptr, "Done", "All updated", ebClose,
                                       itInformation, row.purpose),
                  100);
        // Three calls, two records: the third notice never reached the presenter.
        EXPECT_EQ(quiet().records().size(), 2);
    }
}

TEST_F(MessageDialogs, FailuresAreReportedWithTheirResults)
{
    service().setPresenter(std::make_shared<BrokenPresenter>());
    const QString shown = "Error occurred while displaying General Message Dialog: no screen #0";
    EXPECT_EQ(ShowMsgDialog(events->asEvents(), nullptr, "T", "M", ebOk, itError), 0);
    // 0 and not 3: the prompt was built, and only showing it failed, inside BuildnShowDialog.
    EXPECT_EQ(ShowDataMsgDialog(events->asEvents(), nullptr, "dbo.T", "M"), 0);
    // Must come back false although no dialog was answered, because DidVerify is cleared before
    // the attempt.
    bool checked = true;
    EXPECT_EQ(BaseDialogVerify(events->asEvents(), "T", "M", ebOk, itError, "", "Box", checked), 0);
    EXPECT_FALSE(checked);
    EXPECT_EQ(ShowRespMsgDialog(events->asEvents(), nullptr, "T", "I", "C", 1), 0);
    // The missing options object is found before any dialog is tried, so the text names it and not
    // the presenter's error.
    EXPECT_EQ(ShowDisableMsgDialog(events->asEvents(), nullptr, nullptr, "T", "M", ebOk, itError, dpDataComplete), 0);
    // One entry for each of the five calls, in order: three through BuildnShowDialog, then the
    // response dialog and the notice, which each report in their own catch.
    EXPECT_EQ(errors(), QStringList({shown, shown, shown, "Error in ShowMsgDialog: no screen #0",
                                     "Error occurred while displaying Message Dialog (d) : No options object #0"}));

    // Without an events object nothing is reported and nothing raises.
    StEvents = nullptr;
    EXPECT_EQ(BaseDialog(nullptr, "T", "M", ebOk, itError, ""), 0);
    // Still the five from above: BaseDialog stored its null events object in StEvents, so the
    // sixth failure had nowhere to go.
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 5);
}

TEST_F(MessageDialogs, EveryRoutineRunsUnattended)
{
    service().setUnattended(true);
    // This presenter throws whenever it is asked, so the empty error list at the end proves that
    // unattended mode passes it by.
    service().setPresenter(std::make_shared<BrokenPresenter>());
    bool checked = true;
    // Of Yes and No the unattended run takes No.
    EXPECT_EQ(ShowMsgDialog(events->asEvents(), nullptr, "T", "Go on?", ebYesNo, itQuestion), IdNo);
    // The answer is the common Cancel even though the custom list has replaced that button, so a
    // caller with custom buttons must expect 2 as well as 100 and 101.
    EXPECT_EQ(ShowMsgDialog(events->asEvents(), nullptr, "T", "M", ebOkCancel, itQuestion, "Drop,Keep"), IdCancel);
    EXPECT_EQ(ShowMsgDialog(events->asEvents(), nullptr, "T", "M", "Drop", "Keep", itQuestion), IdCancel);
    EXPECT_EQ(BaseDialogVerify(events->asEvents(), "T", "M", ebClose, itBlank, "", "Box", checked), IdOK);
    EXPECT_FALSE(checked);
    // The prompt has a Cancel of its own in the list, so here the answer is 103.
    EXPECT_EQ(ShowDataMsgDialog(events->asEvents(), nullptr, "dbo.T", "M"), 103);
    EXPECT_EQ(ShowRespMsgDialog(events->asEvents(), nullptr, "T", "I", "C", "", "", "2", "", 2, 0), IdNo);
    EXPECT_EQ(ShowDisableMsgDialog(events->asEvents(), options.get(), nullptr, "T", "M", ebOk, itInformation,
                                   dpStructureComplete),
              IdOK);
    EXPECT_EQ(options->GeneralOptions()->HideStructureCompleted(), com::WordFalse) << "the box is never ticked unattended";
    // The seven calls above are all recorded, though nobody saw a dialog.
    EXPECT_EQ(quiet().records().size(), 7);
    EXPECT_TRUE(errors().isEmpty());
}

TEST(HelpContext, GoesToTheInstalledHandler)
{
    ShowHelpContext(590); // nothing installed: nothing happens
    QList<int> shown;
    // The handler refers to the local list, so it has to be removed before the test ends; the call
    // two lines on does that.
    SetHelpContextHandler([&](int context) { shown << context; });
    ShowHelpContext(1041);
    SetHelpContextHandler(nullptr);
    ShowHelpContext(7);
    // Topic 590 came before the handler and 7 after its removal, so neither may appear.
    EXPECT_EQ(shown, QList<int>({1041}));
}

} // namespace
