#include "dialogservice.h"

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

// Answers every question with one button and keeps the questions.
class FixedPresenter final : public DialogPresenter
{
public:
    explicit FixedPresenter(int button) : m_button(button) {}
    DialogAnswer ShowTaskDialog(const TaskDialogSpec &Spec) override
    {
        asked << Spec;
        return {m_button, false};
    }
    QList<TaskDialogSpec> asked;

private:
    int m_button;
};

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
    static const TaskDialogSpec &lastSpec() { return service().quiet().records().last().Spec; }
};

TEST(DialogSeam, QuietAnswersNeverChooseForTheUser)
{
    struct Row
    {
        const char *name;
        QList<int> common;
        QStringList custom;
        int safe;
        int answer;
    } rows[] = {
        {"information", {IdOK}, {}, IdNone, IdOK},
        {"no buttons at all", {}, {}, IdNone, IdOK},
        {"OK or Cancel", {IdOK, IdCancel}, {}, IdNone, IdCancel},
        {"Yes or No", {IdYes, IdNo}, {}, IdNone, IdNo},
        {"Close", {IdClose}, {}, IdNone, IdClose},
        {"custom buttons", {}, {"Delete", "Keep"}, IdNone, IdCancel},
        {"custom buttons with a safe one", {}, {"Delete", "Keep"}, 101, 101},
        {"a safe common button", {IdYes, IdNo}, {}, IdYes, IdYes},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TaskDialogSpec spec;
        spec.CommonButtons = row.common;
        spec.CustomButtons = row.custom;
        spec.SafeButton = row.safe;
        const DialogAnswer answer = quietAnswer(spec);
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
        int customs;
    } rows[] = {
        {"", {IdOK}, 0}, {"0", {IdOK}, 0}, {"1", {IdOK, IdCancel}, 0}, {"2", {IdYes, IdNo}, 0},
        {"A|B|C|D|E|F|G|H|I", {}, 8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.btns.toStdString());
        const TaskDialogSpec spec = DialogService::respMsgDialogSpec("T", "I", "C", "", "", row.btns, 1, 0);
        EXPECT_EQ(spec.CommonButtons, row.common);
        EXPECT_EQ(spec.CustomButtons.size(), row.customs);
        EXPECT_EQ(spec.DefaultButton, row.customs ? IdFirstCustom : IdNone);
    }

    // Content and details, literal line breaks, icons, the ticked box.
    service().quiet().queueAnswer(101, true);
    EXPECT_EQ(service().ShowRespMsgDialog("Title", "Pick", "Line one\\nLine two|Why", "Foot", "Same for all",
                                          "Skip|Stop", "", 3, 1),
              1101);
    TaskDialogSpec spec = lastSpec();
    EXPECT_EQ(spec.Question, DialogQuestion::ResponseDialog);
    EXPECT_EQ(spec.Content, "Line one\r\nLine two");
    EXPECT_EQ(spec.Details, "Why");
    EXPECT_EQ(spec.CollapsedText, "More");
    EXPECT_EQ(spec.ExpandedText, "Hide");
    EXPECT_EQ(spec.Footer, "Foot");
    EXPECT_EQ(spec.CheckBoxText, "Same for all");
    EXPECT_EQ(spec.Icon, TaskDialogIcon::Error);
    EXPECT_TRUE(spec.CommandLinks);
    EXPECT_EQ(service().ShowRespMsgDialog("Title", "Pick", "x", "", "", "Skip|Stop", "", 5, 0), IdCancel);
    EXPECT_EQ(lastSpec().Icon, TaskDialogIcon::None);
    EXPECT_EQ(service().ShowRespMsgDialog("Title", "Pick", "x", "", "", "Skip|Stop", "", 0, 0, 100), 100);

    // "%%": the content is a markup message; its details and box are not shown.
    EXPECT_EQ(service().ShowRespMsgDialog("Title", "%%", "Cap**Foot??Box<<Head##Body|Hidden", 4), IdOK);
    spec = lastSpec();
    EXPECT_EQ(spec.Title, "Cap");
    EXPECT_EQ(spec.Instruction, "Head");
    EXPECT_EQ(spec.Content, "Body");
    EXPECT_EQ(spec.Details, "");
    EXPECT_EQ(spec.Footer, "Foot");
    EXPECT_EQ(spec.CheckBoxText, "");
}

TEST_F(Dialogs, MessageDialogs)
{
    struct Row
    {
        int btns;
        QList<int> common;
        QStringList custom;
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
        EXPECT_EQ(lastSpec().CommonButtons, row.common);
        EXPECT_EQ(lastSpec().CustomButtons, row.custom);
    }
    const TaskDialogSpec &spec = lastSpec();
    EXPECT_EQ(spec.Question, DialogQuestion::MessageDialog);
    EXPECT_EQ(spec.Title, "SQL Tamzo");
    EXPECT_EQ(spec.Instruction, "Project Error");
    EXPECT_EQ(spec.Content, "Could not open project: x");
    EXPECT_EQ(spec.Icon, TaskDialogIcon::Error);

    // A custom list replaces the set; the two-button form; details.
    service().ShowMsgDialog("+Title", "Head##Body|Why", ebYesNo, itQuestion, "Drop,,Keep,");
    EXPECT_EQ(lastSpec().Title, "Title");
    EXPECT_EQ(lastSpec().CustomButtons, QStringList({"Drop", "", "Keep"}));
    EXPECT_TRUE(lastSpec().CommonButtons.isEmpty());
    EXPECT_EQ(lastSpec().Details, "Why");
    EXPECT_EQ(lastSpec().CollapsedText, "More");
    EXPECT_EQ(lastSpec().ExpandedText, "Less");
    EXPECT_EQ(service().ShowMsgDialog("T", "M", "Overwrite", "Keep", itWarning, 101), 101);
    EXPECT_EQ(lastSpec().CustomButtons, QStringList({"Overwrite", "Keep"}));

    // The data-script prompt: line breaks kept, Cancel unless told.
    EXPECT_EQ(service().ShowDataMsgDialog("dbo.T", "Failed\r\nCommand: x"), 103);
    EXPECT_EQ(lastSpec().Instruction, "Data script error in dbo.T");
    EXPECT_EQ(lastSpec().Content, "Failed\r\nCommand: x");
    EXPECT_EQ(lastSpec().Icon, TaskDialogIcon::Warning);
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
    EXPECT_EQ(service().ShowMsgDialog("Q", "Go?", ebYesNo, itQuestion), IdYes);
    EXPECT_EQ(presenter->asked.size(), 1);
    service().setUnattended(true);
    EXPECT_EQ(service().ShowMsgDialog("Q", "Go?", ebYesNo, itQuestion), IdNo) << "unattended: quiet";
    EXPECT_EQ(presenter->asked.size(), 1);
    EXPECT_EQ(written, QStringList({"Q: Go?\r\n\r\nReally", "SQL Tamzo: Q\r\n\r\nGo?"}));
    EXPECT_EQ(service().quiet().texts(), written);
}

} // namespace
