// The options dialog's window offscreen: every control of the table on its
// form, the two modes, OK and Cancel through the buttons, the owners page
// driven through its controls, and the screenshots of every page from the
// options of the bundled sample project.

#include "doptions.h"
#include "optionstestsupport.h"
#include "ui_doptions.h"

#include "project/projectoptions.h"
#include "project/xmlcomponent.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTableWidget>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

// Runs the dialog as a real window on top of the shared fixture, which supplies the options object
// and the events object used by the tests below.
class OptionsWindowTest : public OptionsDialogFixture
{
protected:
    static void SetUpTestSuite()
    {
        // Static suite functions are not virtual: this one hides the fixture's, so the fixture's
        // has to be called by name.
        OptionsDialogFixture::SetUpTestSuite();
        EnsureApplication();
    }
    void TearDown() override
    {
        OptionsDialogFixture::TearDown();
        // Events still queued by this test's windows are handled here rather than during the next
        // test.
        ProcessEvents();
    }
    // Builds a dialog and fills it from the options without showing it. Clicks and values work in
    // that state; tests that depend on layout, focus or visibility call ShowAndWait themselves.
    // The caller owns the dialog, and several can be opened one after another on the same options.
    std::unique_ptr<TfOptions> opened(bool Global)
    {
        auto dialog = std::make_unique<TfOptions>(options.get(), events->asEvents(), Global);
        dialog->SetOptions();
        return dialog;
    }
};

// Every row of the control table has its control on the form, of the kind
// the row says, and every list the items the row counts.
TEST_F(OptionsWindowTest, TheFormHoldsEveryControlOfTheTable)
{
    auto dialog = opened(true);
    for (const OptionControlRow &row : optionControlRows()) {
        SCOPED_TRACE(row.Control);
        const QString name = QLatin1String(row.Control);
        switch (row.Kind) {
        case OptionControlKind::Check: EXPECT_TRUE(dialog->findChild<THTMLAutoSizeCheckBox *>(name)); break;
        case OptionControlKind::List: {
            auto *combo = dialog->findChild<TGlowButtonCombo *>(name);
            // A null pointer has to end the test here, because the next line reads through it.
            ASSERT_TRUE(combo);
            EXPECT_EQ(combo->ListItems().size(), row.ItemCount);
            break;
        }
        case OptionControlKind::Memo: EXPECT_TRUE(dialog->findChild<QPlainTextEdit *>(name)); break;
        // Number, Text and Location rows all end up here, since the three kinds share one edit
        // class.
        default: EXPECT_TRUE(dialog->findChild<TResEdit *>(name)); break;
        }
    }
    // The hidden owner filter page still counts, so the pager holds seven pages and the OptionPage
    // values can be used directly as tab indexes.
    EXPECT_EQ(dialog->Form().pager->count(), OptionPageCount);
    EXPECT_FALSE(dialog->Form().pager->isTabVisible(int(OptionPage::OwnerFilter)));
}

TEST_F(OptionsWindowTest, TheModesSetCaptionPanelsAndMemos)
{
    for (const bool global : {true, false}) {
        auto dialog = opened(global);
        ASSERT_TRUE(ShowAndWait(dialog.get()));
        EXPECT_EQ(dialog->windowTitle(), global ? "Global SQL Tamzo Options" : "Current Project Options");
        // isHidden tells whether the widget itself was hidden. isVisible would also be false for a
        // widget on a page that is not the current one, and would fail here for the wrong reason.
        EXPECT_EQ(!dialog->Form().pLocs->isHidden(), global);
        EXPECT_EQ(!dialog->Form().eScriptHeader->isHidden(), !global);
        EXPECT_EQ(!dialog->Form().lDataScriptHeader->isHidden(), !global);
        EXPECT_FALSE(dialog->Form().pager->isTabVisible(int(OptionPage::OwnerFilter)));
        // The information line follows the current page, so the page is switched before its text
        // is read.
        dialog->Form().pager->setCurrentIndex(int(OptionPage::General));
        EXPECT_EQ(dialog->Form().lInfo->text(), "Configure general options.");
    }
}

// The Structure and Data pages in both modes: each heading keeps the
// height it asks for (no tall empty block), and the room below the options
// goes to the script header memo, or stays empty when the global mode
// hides it.
TEST_F(OptionsWindowTest, TheStructureAndDataPagesKeepTheirHeadingsInBothModes)
{
    for (const bool global : {true, false}) {
        SCOPED_TRACE(global ? "global" : "project");
        auto dialog = opened(global);
        // A fixed window size makes the height limits below mean the same in both modes.
        dialog->resize(800, 640);
        ASSERT_TRUE(ShowAndWait(dialog.get()));
        const struct
        {
            OptionPage Page;
            QList<QWidget *> Headings;
            QPlainTextEdit *Memo;
        } pages[] = {
            {OptionPage::Structure,
             {dialog->Form().lComparisonOptions, dialog->Form().lScriptActionOptions}, dialog->Form().eScriptHeader},
            {OptionPage::Data,
             {dialog->Form().lDataComparisonOptions, dialog->Form().lDataScriptOptions, dialog->Form().lDisplayOptions},
             dialog->Form().eDataScriptHeader},
        };
        for (const auto &page : pages) {
            dialog->Form().pager->setCurrentIndex(int(page.Page));
            // Switching the page only requests a new layout; the heights are right once the
            // pending events have run.
            ProcessEvents();
            // Four pixels of slack are allowed over the height the heading asks for: a hint of 20
            // accepts up to 24.
            for (QWidget *heading : page.Headings)
                EXPECT_LE(heading->height(), heading->sizeHint().height() + 4) << heading->objectName().toStdString();
            // The memo is hidden in global mode, so its height is checked in project mode alone,
            // and global mode saves a picture instead.
            if (!global)
                EXPECT_GT(page.Memo->height(), 100);
            else
                SaveScreenshot(dialog.get(), page.Page == OptionPage::Data ? QStringLiteral("options-global-data")
                                                                           : QStringLiteral("options-global-structure"));
        }
    }
}

// OK on an untouched dialog keeps every option, values outside the lists
// included; Cancel after changes writes nothing.
TEST_F(OptionsWindowTest, UntouchedOkAndCancelKeepEveryOption)
{
    // These are the values outside the lists. The boxes show item 0, yet OK has to write 3 and 2
    // back; writing the shown index would make the snapshots differ.
    options->TableCompareOptions()->SetSortColsBy(3);
    options->GeneralOptions()->SetTextQualifier(2);
    options->DefinitionCompareOptions()->SetScriptHeader(QStringLiteral("-- kept"));
    // Taken once, before either mode runs, so the second pass is also measured against the
    // starting values and not against what the first OK wrote.
    const QStringList before = snapshotOptions(options.get());
    for (const bool global : {true, false}) {
        auto dialog = opened(global);
        ASSERT_TRUE(ShowAndWait(dialog.get()));
        dialog->Form().bOk->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(optionLines(snapshotOptions(options.get())), optionLines(before));
    }
    // One check box, one memo and one list are changed, so a write on Cancel from any of these
    // three kinds would show in the snapshot.
    auto dialog = opened(false);
    dialog->Form().cbCompareViews->setChecked(false);
    dialog->Form().eScriptHeader->setPlainText(QStringLiteral("-- changed"));
    dialog->Form().cbSortColsBy->SetListItemIndex(1);
    dialog->Form().bCancel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(optionLines(snapshotOptions(options.get())), optionLines(before));
}

TEST_F(OptionsWindowTest, ChangedControlsAreWrittenOnOk)
{
    auto dialog = opened(false);
    dialog->Form().cbCompareViews->setChecked(false);
    // This row is inverted: ticking the box stores False in IgnoreObjectNameCase, as checked
    // below.
    dialog->Form().cbIgnoreObjectNameCase->setChecked(true);
    dialog->Form().eScriptHeader->setPlainText(QStringLiteral("-- changed\n-- twice"));
    // Picking an item counts as the user's choice even when it is item 0, so OK writes 0 instead
    // of keeping the loaded value.
    dialog->Form().cbSaveFormat->SetListItemIndex(0);
    dialog->Form().eCommandTimeout->setText(QStringLiteral("90"));
    dialog->Form().bOk->click();
    EXPECT_FALSE(options->ObjectFilters()->CompareViews());
    EXPECT_FALSE(options->GeneralOptions()->IgnoreObjectNameCase());
    // The memo holds plain "\n" line ends, while the stored option uses "\r\n".
    EXPECT_EQ(options->DefinitionCompareOptions()->ScriptHeader(), "-- changed\r\n-- twice");
    EXPECT_EQ(options->GeneralOptions()->SaveFormat(), 0);
    EXPECT_EQ(options->GeneralOptions()->CommandTimeout(), 90);
}

TEST_F(OptionsWindowTest, ATimeoutThatIsNoNumberIsMarkedOnLeaving)
{
    auto dialog = opened(true);
    ASSERT_TRUE(ShowAndWait(dialog.get()));
    dialog->Form().pager->setCurrentIndex(int(OptionPage::General));
    TResEdit *edit = dialog->Form().eConnectionTimeout;
    // The error mark is set when the edit loses focus, so the window must be shown, the general
    // page current and the edit focused before focus moves on to the proxy edit.
    edit->setFocus();
    edit->setText(QStringLiteral("abc"));
    dialog->Form().eHTTPProxy->setFocus();
    ProcessEvents();
    EXPECT_TRUE(edit->IsInError());
    dialog->Form().bOk->click();
    // A text that is no integer does not stop OK: the dialog closes, the number is not written and
    // the option keeps its 60.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(options->GeneralOptions()->ConnectionTimeout(), 60);
}

TEST_F(OptionsWindowTest, RestoreDefaultsActsOnTheShownPage)
{
    // One option is moved off its default in each of two groups, so a restore of the Data page can
    // be told apart from a restore of everything.
    options->DataCompareOptions()->SetDisableTriggers(com::WordFalse);
    options->TableCompareOptions()->SetIgnoreFileGroups(com::WordFalse);
    auto dialog = opened(false);
    dialog->Form().pager->setCurrentIndex(int(OptionPage::Data));
    dialog->Form().bRestoreDefaults->click();
    EXPECT_TRUE(dialog->Form().cbDisableTriggers->isChecked());
    // The reset reaches the options object before OK, which is why the value is still there after
    // Cancel below.
    EXPECT_TRUE(options->DataCompareOptions()->DisableTriggers());
    // The Tables page belongs to another group and keeps the value set above.
    EXPECT_FALSE(dialog->Form().cbIgnoreFileGroups->isChecked());
    dialog->Form().bCancel->click();
    EXPECT_TRUE(options->DataCompareOptions()->DisableTriggers());
}

TEST_F(OptionsWindowTest, TheOwnersPageThroughItsControls)
{
    // Set before the dialog opens, because the grid and edits are enabled from the loaded flags.
    options->OwnerOptions()->SetUseOwnerMapping(com::WordTrue);
    auto dialog = opened(false);
    auto &form = dialog->Form();
    EXPECT_TRUE(form.gridOwners->isEnabled());
    // With no pairs stored, the grid shows its single blank row.
    EXPECT_EQ(form.gridOwners->rowCount(), 1);
    form.eOwnerA->setText(QStringLiteral("dev"));
    form.eOwnerB->setText(QStringLiteral("DEV"));
    // The names differ only in case, so they count as the same owner for now.
    EXPECT_FALSE(form.bSave->isEnabled());
    form.cbIgnoreObjectNameCase->setChecked(true); // names compared exactly
    // The box takes effect on the owners page at once, without waiting for OK.
    EXPECT_TRUE(form.bSave->isEnabled());
    // Saving fills the blank row 0 instead of adding one; column 1 holds the second owner.
    form.bSave->click();
    EXPECT_EQ(form.gridOwners->item(0, 1)->text(), "DEV");
    form.bNew->click();
    EXPECT_EQ(form.gridOwners->rowCount(), 2);
    EXPECT_EQ(form.eOwnerA->text(), "");
    // The new row was never saved, so Delete drops just that row and the dev/DEV pair stays.
    form.bDelete->click();
    EXPECT_EQ(form.gridOwners->rowCount(), 1);
    // Ignoring owners clears and disables the mapping box but keeps the pairs, which are still
    // written on OK.
    form.cbIgnoreOwners->setChecked(true);
    EXPECT_FALSE(form.cbOwnerMapping->isChecked());
    EXPECT_FALSE(form.cbOwnerMapping->isEnabled());
    EXPECT_FALSE(form.gridOwners->isEnabled());
    form.bOk->click();
    EXPECT_FALSE(options->OwnerOptions()->CompareOwners());
    EXPECT_FALSE(options->OwnerOptions()->UseOwnerMapping());
    // The text is split twice: the outer call yields the entries, the inner one the two owners of
    // entry 0.
    EXPECT_EQ(CommaTextToList(CommaTextToList(options->OwnerOptions()->OwnerMapping()).value(0)),
              (QStringList{"dev", "DEV"}));
    // The saved pair differs from the empty one it replaced, which marks the mapping as changed.
    EXPECT_TRUE(options->OwnerOptions()->MappingChanged());
}

// ShowOptions answers how the modal dialog closed.
TEST_F(OptionsWindowTest, ShowOptionsAnswersOkOrCancel)
{
    for (const bool ok : {true, false}) {
        // ShowOptions does not return until the dialog closes, so the click is queued beforehand
        // and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [ok] {
            auto *dialog = qobject_cast<TfOptions *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), "Current Project Options");
            dialog->Form().cbCompareRules->setChecked(false);
            (ok ? dialog->Form().bOk : dialog->Form().bCancel)->click();
        });
        EXPECT_EQ(ShowOptions(nullptr, options.get(), events->asEvents(), false), ok);
        // After OK the option is off; after Cancel it is still on, although the box was cleared
        // both times.
        EXPECT_EQ(options->ObjectFilters()->CompareRules() != 0, !ok);
        // Turned on again so that the Cancel pass starts from a ticked box.
        options->ObjectFilters()->SetCompareRules(com::WordTrue);
    }
}

// Every visible page in project mode and the general page in global mode,
// from the sample project's options.
TEST_F(OptionsWindowTest, Screenshots)
{
    TXMLComponent project;
    ASSERT_TRUE(project.LoadFile(SamplePath(QStringLiteral("sample.stp"))));
    ASSERT_TRUE(copyProjectOptionsTo(project.TamzoOptions, options.get()));
    // The owner mapping and the folders are set after the copy, so the project's options cannot
    // overwrite them.
    options->OwnerOptions()->SetUseOwnerMapping(com::WordTrue);
    // Two levels of comma text: JoinEntry makes one entry from a pair, then the entries are
    // joined, which quotes each of them.
    options->OwnerOptions()->SetOwnerMapping(
        ListToCommaText({OwnerMappingEditor::JoinEntry(QStringLiteral("dev"), QStringLiteral("dbo")),
                         OwnerMappingEditor::JoinEntry(QStringLiteral("sales team"), QStringLiteral("sales"))}));
    options->GeneralOptions()->SetProjectListLocation(QStringLiteral("/home/user/SQL Tamzo/Projects/"));
    options->GeneralOptions()->SetTempLocation(QStringLiteral("/tmp/"));
    // The owner filter page is left out because its tab is hidden.
    const struct
    {
        OptionPage Page;
        const char *Name;
    } pages[] = {{OptionPage::Objects, "objects"}, {OptionPage::Tables, "tables"}, {OptionPage::Structure, "structure"},
                 {OptionPage::Data, "data"},       {OptionPage::Owners, "owners"}, {OptionPage::General, "general"}};
    auto project_ = opened(false);
    ASSERT_TRUE(ShowAndWait(project_.get()));
    for (const auto &page : pages) {
        project_->Form().pager->setCurrentIndex(int(page.Page));
        ProcessEvents();
        EXPECT_TRUE(project_->Form().pager->currentWidget()->isVisible());
        SaveScreenshot(project_.get(), QStringLiteral("options-%1").arg(QLatin1String(page.Name)));
    }
    // The mode is passed to the constructor, so the global picture needs a second dialog.
    auto global = opened(true);
    ASSERT_TRUE(ShowAndWait(global.get()));
    global->Form().pager->setCurrentIndex(int(OptionPage::General));
    ProcessEvents();
    SaveScreenshot(global.get(), QStringLiteral("options-general-global"));
}

} // namespace
