// The data compare wizard and its column selection offscreen, over table
// items made here (and a SQLite pair for the filter check): opening, the
// Compare button's questions and checks, the owner filter, the search box
// with a malformed pattern, the customize page, and the screenshots.

#include "definitiontestsupport.h"

#include "datacmpwiz.h"
#include "datacolumnselectionwindow.h"
#include "datawizardlogic.h"
#include "ui_datacmpwiz.h"
#include "ui_datacolumnselectionwindow.h"

#include "dialogservice.h"

#include "registry/registry.h"
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/comboeditlinks.h"
#include "uikit/editlinks.h"
#include "uikit/generalrescomps.h"
#include "uikit/searchtree.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QListWidget>

namespace tamzo::datatest {
namespace {

using dialogs::TfDataCmpWiz;
using namespace dialogs::datawizard;

// Runs the wizard over table items described by WizardTable shapes. Both recording loaders write
// to one shared log, so an empty log shows that neither side was used. The window and the engine
// are members, which keeps them alive after open() returns.
class DataWizardWindowTest : public DefinitionTest
{
protected:
    static void SetUpTestSuite()
    {
        // Widgets need an application object, so it is made before the base set-up runs.
        tamzo::testing::EnsureApplication();
        DefinitionTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        DefinitionTest::SetUp();
        // The dialog service is one instance for the whole process; without this, questions
        // recorded by an earlier test would show up in questions().
        DialogService::instance().quiet().clear();
        log = std::make_shared<QStringList>();
        loadA = ComPtr<RecordingLoader>(new RecordingLoader("A", log));
        loadB = ComPtr<RecordingLoader>(new RecordingLoader("B", log));
        loadA->Initialise(events->asEvents(), options.get());
        loadB->Initialise(events->asEvents(), options.get());
    }
    void TearDown() override
    {
        // The window is destroyed and its pending events are delivered while the engine, the
        // loaders and the base fixture still exist.
        window.reset();
        tamzo::testing::ProcessEvents();
        DefinitionTest::TearDown();
    }

    // The wizard over Shapes, shown (not modal).
    TfDataCmpWiz &open(const QList<WizardTable> &Shapes, ILoad *A = nullptr, ILoad *B = nullptr)
    {
        // The tables are offered before Open, which fills the grid from the display; shapes
        // offered later would come too late for this window.
        offer(Shapes);
        // Without loaders of its own a test gets the recording pair; the filter check passes real
        // SQLite sides instead.
        A = A ? A : loadA.get();
        B = B ? B : loadB.get();
        engine = newEngine(A, B);
        window = std::make_unique<TfDataCmpWiz>();
        EXPECT_TRUE(window->Open(events->asEvents(), options.get(), engine.get(), display.get(), A, B));
        window->resize(820, 460);
        EXPECT_TRUE(tamzo::testing::ShowAndWait(window.get()));
        return *window;
    }
    QStringList questions() const
    {
        QStringList list;
        // The service records requests instead of showing them, so the list holds the heading of
        // each question asked since the last clear, in order.
        for (const auto &record : DialogService::instance().quiet().records())
            list << record.Request.Instruction;
        return list;
    }
    QString cell(TSearchTree *Tree, int Row, int Column) const
    {
        return Tree->model()->index(Row, Column).data().toString();
    }

    std::shared_ptr<QStringList> log;
    ComPtr<RecordingLoader> loadA, loadB;
    ComPtr<IDataCompare> engine;
    std::unique_ptr<TfDataCmpWiz> window;
};

// The tests address these tables by position, so the order must stay. Row 1 has a key of two
// columns that differs from its candidate index, row 2 has a one-column key of type 0, row 3 has
// an empty key, and row 4 carries the system table mark. Rows 1 and 2 start ticked, which is where
// the expected count of two comes from.
const QList<WizardTable> kSampleTables = {
    {.owner = "dbo", .name = "Customers", .selected = false},
    {.owner = "dbo", .name = "Orders", .selected = true, .key = {"id", "txt"}, .indexes = {"PK_Orders"}},
    {.owner = "dbo", .name = "OrderLines", .selected = true, .keyType = 0, .key = {"id"}},
    {.owner = "sales", .name = "Regions", .selected = false, .key = {}},
    {.owner = "dbo", .name = "sysdiagrams!#", .selected = false},
};

TEST_F(DataWizardWindowTest, OpeningListsTheTablesAndTheirOwners)
{
    TfDataCmpWiz &wiz = open(kSampleTables);
    auto &ui = wiz.Form();
    EXPECT_EQ(wiz.windowTitle(), "Define Data Compare (5 objects)");
    EXPECT_EQ(ui.DataPager->currentIndex(), 0);
    ASSERT_EQ(ui.gridTables->model()->rowCount(), 5);
    EXPECT_EQ(cell(ui.gridTables, 1, 1), "dbo.Orders");
    EXPECT_EQ(cell(ui.gridTables, 1, 2), "id, txt");
    // An empty SelectedKey is shown as a sentence, not as an empty cell.
    EXPECT_EQ(cell(ui.gridTables, 3, 2), kNoKeyText);
    // The mark is taken off for display only; the item keeps it in its name.
    EXPECT_EQ(cell(ui.gridTables, 4, 1), "dbo.sysdiagrams");
    EXPECT_EQ(wiz.OwnerList()->count(), 2);
    EXPECT_EQ(ui.ddeFilter->text(), kAllOwners);
    EXPECT_TRUE(ui.bCompare->isEnabled());
    EXPECT_TRUE(ui.cbIdentical->isChecked());
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(&wiz, "datacmpwiz-tables") || tamzo::testing::ScreenshotDir().isEmpty());

    // Sorting by the key column: text keys, ascending then descending.
    ui.gridTables->header()->sectionClicked(1);
    // The rows are ordered by owner and name together, so dbo.Customers comes before the other dbo
    // tables and before sales.Regions.
    EXPECT_EQ(cell(ui.gridTables, 0, 1), "dbo.Customers");
    // A second click on the same header turns the order round, which puts the only sales table on
    // top.
    ui.gridTables->header()->sectionClicked(1);
    EXPECT_EQ(cell(ui.gridTables, 0, 1), "sales.Regions");
}

TEST_F(DataWizardWindowTest, NothingToSaveAsksAndNoKeepsTheWizardOpen)
{
    TfDataCmpWiz &wiz = open(kSampleTables);
    auto &ui = wiz.Form();
    // With all four result kinds switched off a compare would keep no rows, which is what the
    // question warns about.
    for (QCheckBox *box : {ui.cbIdentical, ui.cbDifferent, ui.cbMissing, ui.cbAdded})
        box->setChecked(false);
    // The answer has to be waiting before the click, because the quiet service takes it from the
    // queue while bCompareClick is still running.
    DialogService::instance().quiet().queueAnswer(IdNo);
    wiz.bCompareClick();
    EXPECT_EQ(questions(), QStringList{"Configuration issue - No Data will be Saved"});
    EXPECT_TRUE(wiz.isVisible());
    EXPECT_TRUE(engine->SaveIdentical()); // nothing written
    EXPECT_TRUE(log->isEmpty());
}

TEST_F(DataWizardWindowTest, ATableWithoutKeyStopsCompareAtItsKeyCell)
{
    QList<WizardTable> shapes = kSampleTables;
    shapes[3].selected = true; // sales.Regions has no key
    TfDataCmpWiz &wiz = open(shapes);
    auto &ui = wiz.Form();
    // Starting on the options page makes the later check for page 0 meaningful: only the failed
    // compare can have moved the pager.
    ui.DataPager->setCurrentIndex(2);
    wiz.bCompareClick();
    EXPECT_EQ(questions(), QStringList{"Comparison Key Missing"});
    EXPECT_TRUE(DialogService::instance().quiet().records().first().Request.Content.startsWith(
        "[sales].[Regions] requires a comparison key"));
    EXPECT_EQ(ui.DataPager->currentIndex(), 0);
    // Row 3 and column 2 are the key cell of sales.Regions, so the user lands where the missing
    // key can be chosen.
    EXPECT_EQ(ui.gridTables->currentIndex().row(), 3);
    EXPECT_EQ(ui.gridTables->currentIndex().column(), 2);
    EXPECT_TRUE(wiz.isVisible());
    EXPECT_TRUE(log->isEmpty()); // no connection opened

    // No visible table selected.
    DialogService::instance().quiet().clear();
    wiz.bDeSelectClick();
    EXPECT_FALSE(ui.bCompare->isEnabled());
    // The Compare button is disabled at this point, so the check is called directly.
    EXPECT_FALSE(wiz.CheckTables());
    EXPECT_EQ(questions(), QStringList{"No Tables Selected"});
}

TEST_F(DataWizardWindowTest, SelectButtonsAndOwnerFilterWorkOnVisibleRows)
{
    TfDataCmpWiz &wiz = open(kSampleTables);
    auto &ui = wiz.Form();
    wiz.OwnerList()->item(0)->setCheckState(Qt::Unchecked); // dbo
    // The filter text is "sales," and the box shows it without the last comma.
    EXPECT_EQ(ui.ddeFilter->text(), "sales");
    EXPECT_EQ(wiz.VisibleTables().size(), 1);
    wiz.bSelectClick();
    // The select buttons act on visible rows only, yet the count covers the whole list: the two
    // hidden dbo tables keep their ticks, so 2 + 1 = 3.
    EXPECT_EQ(wiz.NumTablesSelected(), 3); // sales.Regions joins the two dbo tables
    wiz.bGroupSelectClick();
    EXPECT_EQ(wiz.NumTablesSelected(), 2); // it has no key

    wiz.bClearAllOwnersClick();
    // With no owner ticked the filter text is empty; the box shows a caption for that instead of a
    // blank.
    EXPECT_EQ(ui.ddeFilter->text(), kNoOwners);
    EXPECT_TRUE(wiz.VisibleTables().isEmpty());
    EXPECT_TRUE(wiz.EmptyTablesText()->isVisibleTo(&wiz));
    EXPECT_EQ(wiz.EmptyTablesText()->text(), "There are no tables available to compare");
    wiz.bSelectAllOwnersClick();
    EXPECT_EQ(wiz.VisibleTables().size(), 5);
    EXPECT_FALSE(wiz.EmptyTablesText()->isVisibleTo(&wiz));

    // The system table stays unticked through a click and Space.
    wiz.ToggleTableRow(4);
    EXPECT_EQ(wiz.NumTablesSelected(), 2);
    wiz.bDeSelectClick();
    EXPECT_FALSE(ui.bCompare->isEnabled());
    // The column grid belongs to the customize page, which is not the current one, so isVisible
    // would be false either way. isHidden asks for the widget's own state.
    EXPECT_FALSE(ui.pNoObjects->isHidden());
    EXPECT_TRUE(ui.gridColumns->isHidden());
    ui.gridTables->setFocus();
    // Space acts on the current row, so row 0 is made current first. It is an ordinary unticked
    // table, and the count goes from 0 to 1.
    ui.gridTables->setCurrentIndex(ui.gridTables->model()->index(0, 0));
    tamzo::testing::KeyClick(ui.gridTables, Qt::Key_Space);
    EXPECT_EQ(wiz.NumTablesSelected(), 1);
    EXPECT_TRUE(ui.bCompare->isEnabled());
}

TEST_F(DataWizardWindowTest, AMalformedPatternIsReportedOnce)
{
    TfDataCmpWiz &wiz = open(kSampleTables);
    auto &ui = wiz.Form();
    ui.bFind->setText("Order(");
    wiz.FindRightClick();
    // Counts the reports so far that start with the number and title of the pattern error, so the
    // expected values below add up over the test.
    auto malformed = [&] {
        int count = 0;
        for (const QString &report : reports())
            count += report.startsWith("-15|Cannot Locate Your Data##");
        return count;
    };
    // The list has five rows but there is one report, since the pattern is checked once before the
    // rows are gone through.
    EXPECT_EQ(malformed(), 1);
    EXPECT_FALSE(ui.bFind->Active());

    // Switches the box from searching to filtering. The same bad text is reported once more, which
    // makes two.
    wiz.FilterItem()->trigger();
    wiz.FindRightClick();
    EXPECT_EQ(malformed(), 2);
    // An invalid pattern matches nothing, so as a filter it hides all rows, and the empty grid
    // explains itself with the filter's own text.
    EXPECT_TRUE(wiz.VisibleTables().isEmpty());
    EXPECT_EQ(wiz.EmptyTablesText()->text(), "Your filter criteria has hidden all objects.");

    // A sound filter, then the right button removes it.
    wiz.FindRightClick();
    EXPECT_FALSE(ui.bFind->Active());
    ui.bFind->setText("^dbo Order");
    wiz.FindRightClick();
    // The pattern is tested against owner and name joined by a space, not by the dot the grid
    // shows. "dbo Orders" and "dbo OrderLines" match.
    EXPECT_EQ(wiz.VisibleTables().size(), 2);
    EXPECT_TRUE(ui.bFind->Active());
    wiz.FindRightClick();
    EXPECT_EQ(wiz.VisibleTables().size(), 5);

    // A search from the last visible row wraps to the first.
    wiz.SearchItem()->trigger();
    ui.bFind->setText("Customers");
    // Starts on the last row, while the only match is row 0, so the search can succeed only by
    // going round.
    ui.gridTables->setCurrentIndex(ui.gridTables->model()->index(4, 0));
    wiz.FindRightClick();
    EXPECT_EQ(ui.gridTables->currentIndex().row(), 0);
    EXPECT_TRUE(questions().isEmpty());
}

TEST_F(DataWizardWindowTest, CustomizePageShowsSelectedTablesAndChecksFilters)
{
    TfDataCmpWiz &wiz = open(kSampleTables);
    auto &ui = wiz.Form();
    ui.DataPager->setCurrentIndex(1);
    TSearchTree *grid = ui.gridColumns;
    // Unticked tables are hidden, not left out of the model, so a row number means the same table
    // here, on the first page and in the wizard's list.
    ASSERT_EQ(grid->model()->rowCount(), 5);
    EXPECT_TRUE(grid->isRowHidden(0, QModelIndex()));
    EXPECT_FALSE(grid->isRowHidden(1, QModelIndex()));
    EXPECT_EQ(cell(grid, 1, 1), "id, txt");

    // A filter typed with "where" is stored without it.
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(1, 3), "where id > 5", Qt::EditRole));
    // The stored text is what remains of "where id > 5" after the first five characters and the
    // space are gone.
    EXPECT_EQ(wiz.Definition()->grid ? cell(grid, 1, 3) : QString(), "id > 5");
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(2, 4), "select id", Qt::EditRole));
    // A leading "select" is only commented on with a balloon; the text itself stays as typed.
    EXPECT_EQ(cell(grid, 2, 4), "select id");

    // Insert All only where fewer columns are compared.
    wiz.ColumnsCellClicked(1, 2);
    // All columns of this table are compared, so ToggleInsertAll refuses the click and the value
    // stays false.
    EXPECT_FALSE(ItemAt(wiz.Definition()->grid.get(), 1)->InsertAll());
    // Taking one compare column away makes the two counts differ, which is what allows the next
    // click to change the value.
    ItemAt(wiz.Definition()->grid.get(), 1)->CompareColumns()->Delete(1);
    wiz.ColumnsCellClicked(1, 2);
    EXPECT_TRUE(ItemAt(wiz.Definition()->grid.get(), 1)->InsertAll());
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(&wiz, "datacmpwiz-customize") ||
                tamzo::testing::ScreenshotDir().isEmpty());

    ui.DataPager->setCurrentIndex(2);
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(&wiz, "datacmpwiz-options") ||
                tamzo::testing::ScreenshotDir().isEmpty());

    // Deselected on page 0: gone from page 1, filters kept.
    ui.DataPager->setCurrentIndex(0);
    wiz.ToggleTableRow(1);
    ui.DataPager->setCurrentIndex(1);
    EXPECT_TRUE(grid->isRowHidden(1, QModelIndex()));
    // Unticking hides the row but leaves the item alone, so the filter is there again if the table
    // is ticked later.
    EXPECT_EQ(ItemAt(wiz.Definition()->grid.get(), 1)->FilterA(), "id > 5");
}

TEST_F(DataWizardWindowTest, ABadTargetFilterFocusesFilterTarget)
{
    // Both sides hold the same single row, so the only thing wrong in this test is the filter.
    const ComPtr<ILoad> a = sqliteSide(events->asEvents(), options.get(), temp.filePath("a.db"), {"(1, 'one')"});
    const ComPtr<ILoad> b = sqliteSide(events->asEvents(), options.get(), temp.filePath("b.db"), {"(1, 'one')"});
    // Filter B names a column called "nope". The second table is not selected and takes no part in
    // the compare.
    TfDataCmpWiz &wiz = open({{.filterB = "nope > 1"}, {.name = "orders2", .selected = false}},
                             a.get(), b.get());
    auto &ui = wiz.Form();
    ui.DataPager->setCurrentIndex(1);
    wiz.Definition()->GoCheckCols = true;
    // Leaves the customize page again, so that finding it current after the click proves that the
    // failed check went back to it.
    ui.DataPager->setCurrentIndex(2);
    wiz.bCompareClick();
    EXPECT_TRUE(wiz.isVisible());
    EXPECT_EQ(ui.DataPager->currentIndex(), 1);
    EXPECT_EQ(ui.gridColumns->currentIndex().row(), 0);
    // Column 4 is the cell of filter B; filter A is in column 3.
    EXPECT_EQ(ui.gridColumns->currentIndex().column(), 4);
    ASSERT_FALSE(reports().isEmpty());
    EXPECT_TRUE(reports().last().startsWith("100|Error in Filter B|")) << reports().last().toStdString();
}

TEST_F(DataWizardWindowTest, InformationPanelsHideTogetherAndRemember)
{
    platform::Registry reg;
    // The key is created here because SaveInfoState opens it without creating it; without the key
    // nothing would be remembered.
    ASSERT_TRUE(reg.openKey("\\Software\\SQL Tamzo V4\\Options", true));
    TfDataCmpWiz &wiz = open(kSampleTables);
    auto &ui = wiz.Form();
    wiz.ShowInformation(false);
    EXPECT_FALSE(ui.pTableInfo->isVisibleTo(&wiz));
    EXPECT_FALSE(ui.pColInfo->isVisibleTo(&wiz));
    EXPECT_TRUE(ui.bShow->isVisibleTo(&wiz));
    // Read back from the registry, not from the window. Reading stops at the first missing value,
    // so a false Custom also shows that InfoDTables was written.
    EXPECT_FALSE(GetInfoState().Custom);
    wiz.ShowInformation(true);
    EXPECT_TRUE(GetInfoState().Options);

    // "Clear all": every table unticked, the boxes ticked again.
    ui.cbAdded->setChecked(false);
    // The result boxes are reset together with the tables, which is why cbAdded was unticked just
    // before.
    wiz.ClearAllClick();
    EXPECT_TRUE(ui.cbAdded->isChecked());
    EXPECT_EQ(wiz.NumTablesSelected(), 0);
}

TEST_F(DataWizardWindowTest, TheKeyCellOffersTheCandidatesAndStoresTheChoice)
{
    TfDataCmpWiz &wiz = open(kSampleTables);
    TSearchTree *grid = wiz.Form().gridTables;
    const QModelIndex key = grid->model()->index(1, 2); // dbo.Orders, a user key
    tamzo::testing::MouseClick(grid->viewport(), grid->visualRect(key).center());
    // The editor is looked for only after the events that follow the click have run.
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    ASSERT_TRUE(grid->IsEditing());
    auto *link = qobject_cast<TComboEditLink *>(grid->EditLinkInUse());
    ASSERT_TRUE(link);
    // The current key "id, txt" is no candidate, so it is put on top, followed by the index and
    // the entry that opens the column selection.
    EXPECT_EQ(link->GetPickList(), (QStringList{"id, txt", "PK_Orders", kChooseColumns}));
    // Entry 1 is PK_Orders; entry 0 would be the key the table already has and would change
    // nothing.
    link->GetEditControl()->setCurrentIndex(1);
    grid->EndEditNode();
    const auto item = ItemAt(wiz.Definition()->grid.get(), 1);
    // Type 2 shows that the name was found among the indexes.
    EXPECT_EQ(item->KeyType(), 2);
    EXPECT_EQ(item->GetValue("SelectedKey"), "PK_Orders");
    EXPECT_EQ(key.data().toString(), "PK_Orders");

    // A system table's key cell is not edited.
    tamzo::testing::MouseClick(grid->viewport(), grid->visualRect(grid->model()->index(4, 2)).center());
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(grid->IsEditing());
}

// Answers the next column selection dialog: ticks Row and presses Ok.
void answerColumnSelection(int Row)
{
    // The dialog is modal, so the code that opens it does not return until it is closed. The
    // answer therefore comes from a timer that is started beforehand and fires inside the dialog's
    // own event loop.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, Row] {
        auto *dialog = qobject_cast<dialogs::TfDataColumnSelection *>(QApplication::activeModalWidget());
        // The timer may fire before the dialog is up; it then tries again 5 milliseconds later.
        if (!dialog)
            return;
        // Stopped before Ok is pressed, so one call answers exactly one dialog. The timer is
        // running its own handler here, so it is deleted later and not at once.
        timer->stop();
        timer->deleteLater();
        dialog->ToggleRow(Row);
        dialog->bOkClick();
    });
    timer->start(5);
}

TEST_F(DataWizardWindowTest, AKeylessTableOpensTheKeySelectionAndChooseColumnsAddsTheKey)
{
    TfDataCmpWiz &wiz = open(kSampleTables);
    TSearchTree *grid = wiz.Form().gridTables;
    const auto regions = ItemAt(wiz.Definition()->grid.get(), 3);
    // Has to be armed before the click, because the click on a cell without a key opens the dialog
    // straight away instead of a pick list.
    answerColumnSelection(1);
    tamzo::testing::MouseClick(grid->viewport(), grid->visualRect(grid->model()->index(3, 2)).center());
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(grid->IsEditing());
    // Row 1 of the selection is the column txt, which becomes the whole key.
    EXPECT_EQ(regions->GetValue("SelectedKey"), "txt");
    EXPECT_EQ(grid->model()->index(3, 2).data().toString(), "txt");

    // "Choose Columns" in the pick list: the new key goes in its place.
    tamzo::testing::MouseClick(grid->viewport(), grid->visualRect(grid->model()->index(3, 2)).center());
    tamzo::testing::ProcessEvents();
    ASSERT_TRUE(grid->IsEditing());
    auto *link = qobject_cast<TComboEditLink *>(grid->EditLinkInUse());
    ASSERT_TRUE(link);
    QComboBox *combo = link->GetEditControl();
    ASSERT_EQ(combo->currentText(), "txt");
    answerColumnSelection(0); // id joins txt
    combo->setCurrentIndex(combo->count() - 1);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user,
    // so the signal is sent by hand.
    Q_EMIT combo->activated(combo->count() - 1); // the user's choice
    tamzo::testing::ProcessEvents();
    // The columns stand in the order they were ticked: txt was there first, so id follows it
    // although it is the first row.
    EXPECT_EQ(combo->currentText(), "txt, id");
    EXPECT_EQ(combo->itemText(combo->count() - 1), kChooseColumns);
    grid->EndEditNode();
    // The editor already showed the new key; after the edit has ended, the item must hold it too,
    // and as a key made from columns.
    EXPECT_EQ(regions->GetValue("SelectedKey"), "txt, id");
    EXPECT_EQ(regions->KeyType(), 0);
}

TEST_F(DataWizardWindowTest, CtrlFFocusesTheSearchBoxOfThePage)
{
    TfDataCmpWiz &wiz = open(kSampleTables);
    auto &ui = wiz.Form();
    ui.gridTables->setFocus();
    // The keys go to the window and not to a grid, so the shortcut is tested for the window, which
    // picks the search box by the current page.
    tamzo::testing::KeyClick(&wiz, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ui.bFind->hasFocus());
    ui.DataPager->setCurrentIndex(1);
    tamzo::testing::KeyClick(&wiz, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ui.bFindC->hasFocus());
}

TEST_F(DataWizardWindowTest, ShowDataCompareOpensModallyAndForgetsTheWindow)
{
    offer(kSampleTables);
    engine = newEngine(loadA.get(), loadB.get());
    QString caption;
    // ShowDataCompare returns only when the window is closed. The timer set beforehand fires in
    // the window's event loop, takes the title and closes it, without which the test would wait
    // for ever.
    QTimer::singleShot(0, [&] {
        if (dialogs::fDataCmpWiz) {
            caption = dialogs::fDataCmpWiz->windowTitle();
            dialogs::fDataCmpWiz->reject();
        }
    });
    dialogs::ShowDataCompare(nullptr, events->asEvents(), options.get(), engine.get(), display.get(), loadA.get(),
                             loadB.get());
    EXPECT_EQ(caption, "Define Data Compare (5 objects)");
    EXPECT_FALSE(dialogs::fDataCmpWiz);

    // A display that cannot list the tables: nothing is shown.
    display->loads = false;
    bool shown = false;
    // Prepared for the case that a window does open after all: it is noted and closed, so the test
    // fails instead of hanging.
    QTimer::singleShot(0, [&] {
        shown = bool(QApplication::activeModalWidget());
        if (dialogs::fDataCmpWiz)
            dialogs::fDataCmpWiz->reject();
    });
    dialogs::ShowDataCompare(nullptr, events->asEvents(), options.get(), engine.get(), display.get(), loadA.get(),
                             loadB.get());
    // No modal loop has run, so the timer may still be pending. It must fire before shown is read,
    // and before the variable it refers to goes out of scope.
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dialogs::fDataCmpWiz);
}

TEST_F(DataWizardWindowTest, ColumnSelectionInBothModes)
{
    auto shape = WizardTable{.owner = "dbo", .name = "Orders", .key = {"OrderId", "LineNo"}};
    // The key names the first two of four columns, which leaves Product and Notes free to be
    // ticked.
    shape.columns = {{"OrderId", "int"}, {"LineNo", "int"}, {"Product", "nvarchar"}, {"Notes", "text"}};
    const auto item = newTableItem(shape);

    // The last argument chooses the mode: false selects the key's columns, true the columns to
    // compare.
    dialogs::TfDataColumnSelection key(events->asEvents(), options.get(), display.get(), item.get(), false);
    ASSERT_TRUE(key.Load());
    EXPECT_EQ(key.windowTitle(), "Unique Key Column Selection");
    EXPECT_TRUE(key.Form().lUnique->isVisibleTo(&key));
    EXPECT_FALSE(key.Form().lColSelect->isVisibleTo(&key));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&key));
    // Column 2 shows a column's place in the key. LineNo is second, and moves up to 1 once OrderId
    // is unticked.
    EXPECT_EQ(cell(key.Grid(), 1, 2), "2");
    key.ToggleRow(0);
    EXPECT_EQ(cell(key.Grid(), 1, 2), "1");
    key.ToggleRow(2);
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(&key, "datacolumnselection-key") ||
                tamzo::testing::ScreenshotDir().isEmpty());
    key.bOkClick();
    // Product was ticked last and goes to the end. The second half of the test builds on this key,
    // since it uses the same item.
    EXPECT_EQ(item->GetValue("SelectedKey"), "LineNo, Product");

    dialogs::TfDataColumnSelection compare(events->asEvents(), options.get(), display.get(), item.get(), true);
    ASSERT_TRUE(compare.Load());
    EXPECT_EQ(compare.windowTitle(), "Column Selection");
    // The place in the key has no meaning when choosing compare columns, so that column is hidden.
    EXPECT_TRUE(compare.Grid()->isColumnHidden(2));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&compare));
    compare.bSelectNoneClick();
    EXPECT_EQ(compare.Selection().Selected(), 2); // the key's two columns stay
    compare.ToggleRow(3);
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(&compare, "datacolumnselection-compare") ||
                tamzo::testing::ScreenshotDir().isEmpty());
    compare.bOkClick();
    // The two key columns could not be cleared, and Notes was ticked by hand, which gives the
    // three names.
    EXPECT_EQ(item->GetValue("SelectedComparisonColumnDetails"), "LineNo, Product, Notes");
}

} // namespace
} // namespace tamzo::datatest
