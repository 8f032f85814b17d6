/*
 * Checks how dialog requests are built from loose text and button codes, and who answers them. The
 * plain tests feed tables to the free functions that choose a quiet answer, cut up markup and
 * split button lists. The fixture tests mostly go through the single shared DialogService: a Show
 * call builds a request, a presenter answers it, and the test reads the request back from the
 * quiet presenter's records. With no presenter set, or in unattended mode, the quiet presenter
 * answers from its queue first and otherwise by a cautious rule. Presenter, mode, queue, records
 * and text sink all live in that one service, so they are reset around each fixture test.
 */
#include "dialogservice.h"

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

// Answers every question with one button and keeps the questions.
class FixedPresenter final : public DialogPresenter
{
public:
    explicit FixedPresenter(int button) : m_button(button) {}
    // Overrides the task dialog question alone; yes/no boxes, save dialogs and printer setup keep
    // the behaviour of the base class, which the end of OtherQuestionsNeverChooseForTheUser
    // depends on.
    DialogAnswer ShowTaskDialog(const DialogRequest &Request) override
    {
        asked << Request;
        // The button is returned whether or not the request offers it, and the box counts as not
        // ticked.
        return {m_button, false};
    }
    QList<DialogRequest> asked;

private:
    int m_button;
};

// Resets both before and after a test, because the service outlives it. A text sink set in a test
// captures a local list by reference, so one left behind would later write into a destroyed
// object.
class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        service().setPresenter(nullptr);
        service().setUnattended(false);
        service().quiet().clear();
        service().quiet().TextSink = nullptr;
    }
    static DialogService &service() { return DialogService::instance(); }
    // Needs at least one recorded question. The result refers into the record list, so use it
    // before asking the next question, or copy it.
    static const DialogRequest &lastRequest() { return service().quiet().records().last().Request; }
};

// The order of choice is the safe button, then the escape button, then the most cautious common
// button: Cancel, No or Close. OK is answered only when it is the sole button or there are none.
// Custom buttons with neither safe nor escape give IdCancel, though no such button is offered.
// With safe 101 and escape 102 the answer is 101.
TEST(DialogSeam, QuietAnswersNeverChooseForTheUser)
{
    struct Row
    {
        const char *name;
        QList<int> common;
        QStringList custom;
        int safe;
        int answer;
        // Rows that stop after the answer leave this at IdNone, so the escape button plays no part
        // in them.
        int escape = IdNone;
    } rows[] = {
        {"information", {IdOK}, {}, IdNone, IdOK},
        {"no buttons at all", {}, {}, IdNone, IdOK},
        {"OK or Cancel", {IdOK, IdCancel}, {}, IdNone, IdCancel},
        {"Yes or No", {IdYes, IdNo}, {}, IdNone, IdNo},
        {"Close", {IdClose}, {}, IdNone, IdClose},
        {"custom buttons", {}, {"Delete", "Keep"}, IdNone, IdCancel},
        {"custom buttons with a safe one", {}, {"Delete", "Keep"}, 101, 101},
        {"a safe common button", {IdYes, IdNo}, {}, IdYes, IdYes},
        // What Escape answers is what nobody answering answers.
        {"custom buttons called off", {}, {"Save", "Discard"}, IdNone, 102, 102},
        {"a safe one before the escape", {}, {"Save", "Discard"}, 101, 101, 102},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DialogRequest request;
        request.CommonButtons = row.common;
        request.CustomButtons = row.custom;
        request.SafeButton = row.safe;
        request.EscapeButton = row.escape;
        const DialogAnswer answer = quietAnswer(request);
        EXPECT_EQ(answer.Button, row.answer);
        EXPECT_FALSE(answer.Checked);
    }
}

TEST(DialogSeam, FixDialogDataSplitsTheMarkup)
{
    struct Row
    {
        const char *name;
        QString message, caption; // caption passed in
        // caption, instruction, content, details, footer, check box
        QStringList expected;
    } rows[] = {
        {"every part", "Cap**Foot??Tick<<Head##Body|More", "Title",
         {"Cap", "Head", "Body", "More", "Foot", "Tick"}},
        {"no markers: the caption goes, the rest is content", "Just text", "Title",
         {"", "preset", "Just text", "old", "", ""}},
        {"a caption flagged with +", "Just text", "+Title", {"Title", "preset", "Just text", "old", "", ""}},
        {"an empty caption", "**Body", "Title", {"SQL Tamzo Information", "preset", "Body", "old", "", ""}},
        {"a marked caption flagged with +", "+Cap**Body", "", {"Cap", "preset", "Body", "old", "", ""}},
        {"line breaks in any case", "Head##one<BR>two<br>three", "", {"", "Head", "one\r\ntwo\r\nthree", "old", "", ""}},
        {"a marker out of order swallows what stands before it", "Head##Foot??Body", "",
         {"", "preset", "Body", "old", "Head##Foot", ""}},
        {"only the first marker counts", "a##b##c|d|e", "", {"", "a", "b##c", "d|e", "", ""}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The preset values show which parts are left alone: "preset" and "old" survive without a
        // marker, while "old content" is replaced in every row.
        QString caption = row.caption, instruction = "preset", content = "old content", details = "old", footer,
                checkBox;
        FixDialogData(row.message, caption, instruction, content, details, footer, checkBox);
        EXPECT_EQ(QStringList({caption, instruction, content, details, footer, checkBox}), row.expected);
    }
}

TEST_F(Dialogs, ResponseDialogs)
{
    struct Row
    {
        QString btns;
        QList<int> common;
        // Nine pieces separated by | give eight buttons, the upper limit. Empty text and the codes
        // 0, 1 and 2 select common buttons instead.
        int customs;
    } rows[] = {
        {"", {IdOK}, 0}, {"0", {IdOK}, 0}, {"1", {IdOK, IdCancel}, 0}, {"2", {IdYes, IdNo}, 0},
        {"A|B|C|D|E|F|G|H|I", {}, 8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.btns.toStdString());
        const DialogRequest request = DialogService::respMsgDialogRequest("T", "I", "C", "", "", row.btns, 1, 0);
        EXPECT_EQ(request.CommonButtons, row.common);
        EXPECT_EQ(request.CustomButtons.size(), row.customs);
        // The first custom button becomes the default only when there are custom buttons.
        EXPECT_EQ(request.DefaultButton, row.customs ? IdFirstCustom : IdNone);
    }

    // Content and details, literal line breaks, icons, the ticked box.
    service().quiet().queueAnswer(101, true);
    // A ticked box adds 1000 to the button, so 101 comes back as 1101. The content is cut at |
    // into content and details, and a typed backslash and n becomes a real line break.
    EXPECT_EQ(service().ShowRespMsgDialog("Title", "Pick", "Line one\\nLine two|Why", "Foot", "Same for all",
                                          "Skip|Stop", "", 3, 1),
              1101);
    DialogRequest request = lastRequest();
    EXPECT_EQ(request.Question, DialogQuestion::ResponseDialog);
    EXPECT_EQ(request.Content, "Line one\r\nLine two");
    EXPECT_EQ(request.Details, "Why");
    EXPECT_EQ(request.CollapsedText, "More");
    EXPECT_EQ(request.ExpandedText, "Hide");
    EXPECT_EQ(request.Footer, "Foot");
    EXPECT_EQ(request.CheckBoxText, "Same for all");
    EXPECT_EQ(request.Icon, TaskDialogIcon::Error);
    EXPECT_TRUE(request.CommandLinks);
    EXPECT_EQ(service().ShowRespMsgDialog("Title", "Pick", "x", "", "", "Skip|Stop", "", 5, 0), IdCancel);
    EXPECT_EQ(lastRequest().Icon, TaskDialogIcon::None);
    // The last argument is the safe button, which goes before the Cancel rule. It comes back as
    // 100, with nothing added, because the box is not ticked.
    EXPECT_EQ(service().ShowRespMsgDialog("Title", "Pick", "x", "", "", "Skip|Stop", "", 0, 0, 100), 100);

    // "%%": the content is a markup message; its details and box are not shown.
    EXPECT_EQ(service().ShowRespMsgDialog("Title", "%%", "Cap**Foot??Box<<Head##Body|Hidden", 4), IdOK);
    request = lastRequest();
    EXPECT_EQ(request.Title, "Cap");
    EXPECT_EQ(request.Instruction, "Head");
    EXPECT_EQ(request.Content, "Body");
    EXPECT_EQ(request.Details, "");
    EXPECT_EQ(request.Footer, "Foot");
    EXPECT_EQ(request.CheckBoxText, "");
}

TEST_F(Dialogs, MessageDialogs)
{
    struct Row
    {
        int btns;
        QList<int> common;
        QStringList custom;
        // Expected when nothing is queued and no safe button is passed. The code 9 yields no
        // buttons at all and is still answered with IdOK.
        int quietAnswer;
    } rows[] = {
        {ebAll, {IdOK}, {}, IdOK},
        {ebContinueCancel, {IdCancel}, {"Continue"}, IdCancel},
        {ebClose, {IdClose}, {}, IdClose},
        {ebOk, {IdOK}, {}, IdOK},
        {ebOkCancel, {IdOK, IdCancel}, {}, IdCancel},
        {ebYesNo, {IdYes, IdNo}, {}, IdNo},
        {9, {}, {}, IdOK},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.btns);
        EXPECT_EQ(service().ShowMsgDialog("Project Error", "Could not open project: x", row.btns, itError),
                  row.quietAnswer);
        EXPECT_EQ(lastRequest().CommonButtons, row.common);
        EXPECT_EQ(lastRequest().CustomButtons, row.custom);
    }
    // Refers to the record of the loop's last row, so it must not be read after the next
    // ShowMsgDialog call.
    const DialogRequest &request = lastRequest();
    EXPECT_EQ(request.Question, DialogQuestion::MessageDialog);
    // A title without a leading + moves into the instruction and the window gets the program's
    // name. With "+Title" below, the title stays and the instruction can come from the markup.
    EXPECT_EQ(request.Title, "SQL Tamzo");
    EXPECT_EQ(request.Instruction, "Project Error");
    EXPECT_EQ(request.Content, "Could not open project: x");
    EXPECT_EQ(request.Icon, TaskDialogIcon::Error);

    // A custom list replaces the set; the two-button form; details.
    service().ShowMsgDialog("+Title", "Head##Body|Why", ebYesNo, itQuestion, "Drop,,Keep,");
    EXPECT_EQ(lastRequest().Title, "Title");
    EXPECT_EQ(lastRequest().CustomButtons, QStringList({"Drop", "", "Keep"}));
    EXPECT_TRUE(lastRequest().CommonButtons.isEmpty());
    EXPECT_EQ(lastRequest().Details, "Why");
    EXPECT_EQ(lastRequest().CollapsedText, "More");
    EXPECT_EQ(lastRequest().ExpandedText, "Less");
    // Here 101 is passed as the safe button, so the first button, "Overwrite", is answered; custom
    // buttons are numbered from 101.
    EXPECT_EQ(service().ShowMsgDialog("T", "M", "Overwrite", "Keep", itWarning, 101), 101);
    EXPECT_EQ(lastRequest().CustomButtons, QStringList({"Overwrite", "Keep"}));

    // The data-script prompt: line breaks kept, Cancel unless told.
    EXPECT_EQ(service().ShowDataMsgDialog("dbo.T", "Failed\r\nCommand: x"), 103);
    EXPECT_EQ(lastRequest().Instruction, "Data script error in dbo.T");
    EXPECT_EQ(lastRequest().Content, "Failed\r\nCommand: x");
    EXPECT_EQ(lastRequest().Icon, TaskDialogIcon::Warning);
    service().quiet().queueAnswer(102);
    EXPECT_EQ(service().ShowDataMsgDialog("dbo.T", "again"), 102);
}

TEST_F(Dialogs, WhoAnswers)
{
    const auto presenter = std::make_shared<FixedPresenter>(IdYes);
    QStringList written;
    service().quiet().TextSink = [&](const QString &title, const QString &text) { written << title + ": " + text; };

    EXPECT_EQ(service().ShowRespMsgDialog("Q", "Go?", "Really", 2), IdOK) << "no presenter yet: quiet";
    service().setPresenter(presenter);
    // The presenter's IdYes is told apart from the quiet answer to the same question, which is
    // IdNo.
    EXPECT_EQ(service().ShowMsgDialog("Q", "Go?", ebYesNo, itQuestion), IdYes);
    EXPECT_EQ(presenter->asked.size(), 1);
    // Unattended mode takes precedence over a presenter that is still set, so its count stays at
    // one.
    service().setUnattended(true);
    EXPECT_EQ(service().ShowMsgDialog("Q", "Go?", ebYesNo, itQuestion), IdNo) << "unattended: quiet";
    EXPECT_EQ(presenter->asked.size(), 1);
    // Three questions leave two texts, because the one answered by the presenter never reaches the
    // sink. Each text is instruction, blank line, content.
    EXPECT_EQ(written, QStringList({"Q: Go?\r\n\r\nReally", "SQL Tamzo: Q\r\n\r\nGo?"}));
    EXPECT_EQ(service().quiet().texts(), written);
}

// A comma ends a button, and text after the last comma counts only if there is some. So
// "Drop,,Keep," gives three buttons, the middle one empty, and a lone comma gives one empty
// button.
TEST(DialogSeam, ButtonListsAndNotes)
{
    struct Row
    {
        const char *name;
        QString list;
        QStringList buttons;
    } rows[] = {
        {"one button", "Continue", {"Continue"}},
        {"an empty piece and a trailing comma", "Drop,,Keep,", {"Drop", "", "Keep"}},
        {"a leading comma", ",Keep", {"", "Keep"}},
        {"nothing", "", {}},
        {"only a comma", ",", {""}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SplitCustomBut(row.list), row.buttons);
    }

    // Only the first typed backslash and n separates caption from note; later ones stay in the
    // note, and a real line break does not split at all.
    struct NoteRow
    {
        QString button, caption, note;
    } notes[] = {
        {"Skip dbo.T\\nContinue to the next object", "Skip dbo.T", "Continue to the next object"},
        {"Cancel", "Cancel", ""},
        {"A\\nB\\nC", "A", "B\\nC"},
        {"Real\nbreak", "Real\nbreak", ""},
    };
    for (const NoteRow &row : notes) {
        SCOPED_TRACE(row.button.toStdString());
        const ButtonCaption split = SplitButtonNote(row.button);
        EXPECT_EQ(split.Caption, row.caption);
        EXPECT_EQ(split.Note, row.note);
    }
}

// With a check box, ebClose gives an OK button, whereas the plain message dialog gives Close for
// the same code, as the last check shows.
TEST_F(Dialogs, MessageWithACheckBox)
{
    struct Row
    {
        int btns;
        QString custom;
        QList<int> common;
        QStringList customs;
    } rows[] = {
        {ebClose, "", {IdOK}, {}},
        {ebOk, "", {IdOK}, {}},
        {ebOkCancel, "", {IdOK, IdCancel}, {}},
        {ebContinueCancel, "", {IdCancel}, {"Continue"}},
        {ebClose, "Retry,Stop", {}, {"Retry", "Stop"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.btns);
        const DialogRequest request =
            DialogService::msgDialogVerifyRequest("Done", "All updated", row.btns, itInformation, row.custom, "Box");
        EXPECT_EQ(request.CommonButtons, row.common);
        EXPECT_EQ(request.CustomButtons, row.customs);
        EXPECT_EQ(request.CheckBoxText, "Box");
    }
    // A check box text in the markup, before <<, wins over the one passed as an argument.
    EXPECT_EQ(DialogService::msgDialogVerifyRequest("T", "Mine<<Body", ebOk, itBlank, "", "Box").CheckBoxText, "Mine");
    EXPECT_EQ(DialogService::msgDialogRequest("T", "Body", ebClose, itBlank, "").CommonButtons, QList<int>({IdClose}));
}

TEST_F(Dialogs, OtherQuestionsNeverChooseForTheUser)
{
    QStringList written;
    service().quiet().TextSink = [&](const QString &title, const QString &text) { written << title + ": " + text; };

    EXPECT_EQ(service().ShowYesNoBox("Run", "Run silently?"), IdNo);
    service().quiet().queueAnswer(IdYes);
    EXPECT_EQ(service().ShowYesNoBox("Run", "Again?"), IdYes);
    service().ShowPlainBox("DLL Error", "Something broke");

    SaveFileRequest save;
    save.Title = "Save Script";
    save.Folder = "/tmp/out";
    save.FileName = "a.sql";
    save.Encodings = {"ANSI", "Unicode"};
    save.EncodingIndex = 1;
    // With nothing queued the save question counts as dismissed: not accepted, and no file name
    // even though the request suggested one.
    SaveFileAnswer answer = service().AskSaveFile(save);
    EXPECT_FALSE(answer.Accepted);
    EXPECT_TRUE(answer.FileName.isEmpty());
    // The queued encoding 0 differs from the requested 1, which proves that the answer's index is
    // returned and not the request's.
    service().quiet().queueSaveFile("/tmp/out/b.sql", 0);
    answer = service().AskSaveFile(save);
    EXPECT_TRUE(answer.Accepted);
    EXPECT_EQ(answer.FileName, "/tmp/out/b.sql");
    EXPECT_EQ(answer.EncodingIndex, 0);

    EXPECT_FALSE(service().OpenDocument("/tmp/out/report.html"));
    EXPECT_FALSE(service().ShowPrinterSetup("Print"));

    QList<DialogQuestion> kinds;
    QList<int> buttons;
    for (const QuietPresenter::Record &r : service().quiet().records()) {
        kinds << r.Request.Question;
        buttons << r.Answer.Button;
    }
    EXPECT_EQ(kinds, QList<DialogQuestion>({DialogQuestion::YesNoBox, DialogQuestion::YesNoBox,
                                            DialogQuestion::PlainBox, DialogQuestion::SaveFile,
                                            DialogQuestion::SaveFile, DialogQuestion::OpenDocument,
                                            DialogQuestion::PrinterSetup}));
    // Questions without buttons are recorded with one too: IdOK for an accepted save, IdCancel for
    // a dismissed save, an unopened document or a refused printer setup.
    EXPECT_EQ(buttons, QList<int>({IdNo, IdYes, IdOK, IdCancel, IdOK, IdCancel, IdCancel}));
    // Record 3 is the first save question, after two yes/no boxes and the plain box. Its content
    // is the folder and file name joined.
    EXPECT_EQ(service().quiet().records()[3].Request.Content, "/tmp/out/a.sql");
    // Only the three message boxes reach the sink; save, open and printer questions are recorded
    // without a text.
    EXPECT_EQ(written, QStringList({"Run: Run silently?", "Run: Again?", "DLL Error: Something broke"}));

    // A presenter that answers task dialogs only falls back to the same
    // quiet answers, without recording.
    const auto presenter = std::make_shared<FixedPresenter>(IdYes);
    service().setPresenter(presenter);
    // IdNo shows that the presenter's fixed IdYes was not used, since this question does not go
    // through ShowTaskDialog.
    EXPECT_EQ(service().ShowYesNoBox("Run", "Run silently?"), IdNo);
    EXPECT_FALSE(service().AskSaveFile(save).Accepted);
    EXPECT_FALSE(service().ShowPrinterSetup("Print"));
    EXPECT_EQ(service().quiet().records().size(), 7);
}

} // namespace
