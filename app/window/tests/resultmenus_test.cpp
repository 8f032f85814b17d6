// The main window offscreen: the result menus built on opening, page switching and the structure splitter.

#include "mainwindowtestsupport.h"

#include "schemamodel/ischemamodel.h"

#include <QSplitter>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

class ResultMenusTest : public MainWindowTest
{
protected:
    // Both sides loaded with schemas of these names.
    void nameSides(const QString &A, const QString &B)
    {
        for (auto [load, name] : {std::pair{&road->LoadA, A}, std::pair{&road->LoadB, B}}) {
            *load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
            const com::ComPtr<ISchema> schema = CoSQLSchema::Create<ISchema>();
            schema->Initialise(core.Events.get(), options.get(), nullptr);
            schema->SetDisplayName(name);
            (*load)->SetSchema(schema.get());
        }
    }

    QMenu *menuOf(QToolButton *Button) { return Button->menu(); }

};

// Answers every question with a failure, or (queriesThrow false) shows a
// structure grid and a data summary and fails at the first command.
class FailingResults final : public NoResultViews
{
public:
    bool queriesThrow = true;
    void fail() const { throw std::runtime_error("gone"); }
    bool StructureResultsExist() override { return queriesThrow ? (fail(), false) : true; }
    bool IsCompareGridVisible() override { return queriesThrow ? (fail(), false) : true; }
    bool IsStructureGridVisible() override { return queriesThrow ? (fail(), false) : false; }
    bool IsDataSummaryActive() override { return queriesThrow ? (fail(), false) : true; }
    void CloseDataSummary(IEvents *) override { fail(); }
    void RunDataAction(DataAction) override { fail(); }
};

const QStringList kBulkItems = {QStringLiteral("mMakeBEqualA"), QStringLiteral("mMakeAEqualB"),
                                QStringLiteral("mIgnoreAll")};


TEST_F(ResultMenusTest, TheDirectionMenuShowsWhatTheSelectionCanTake)
{
    RecordingResults results;
    form->SetResultViews(&results);
    nameSides(QStringLiteral("Sales Live"), QStringLiteral("Sales Test"));
    QMenu *direction = menuOf(form->ui->bStructureDirection);
    struct Case
    {
        bool grid;
        int selected, status;
        QStringList shown;
    } cases[] = {
        // One database shown: an empty menu. Nothing selected: the
        // whole-list items, which act on every row shown.
        {false, 1, osAdded, {}},
        {true, 0, osAdded, kBulkItems},
        {true, 1, osAdded, QStringList({"mDeleteRight", "mAddLeft", "mIgnore", "mDirectionBar"}) + kBulkItems},
        {true, 1, osDeleted, QStringList({"mAddRight", "mDeleteLeft", "mIgnore", "mDirectionBar"}) + kBulkItems},
        {true, 1, osModified, QStringList({"mModifyRight", "mModifyLeft", "mIgnore", "mDirectionBar"}) + kBulkItems},
        {true, 1, osSame, QStringList{"mDirectionBar"} + kBulkItems},
        // Two or more rows: the bulk items without the separator.
        {true, 2, osModified, kBulkItems},
        {true, 3, osAdded, kBulkItems},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.grid).arg(c.selected).arg(c.status).toStdString());
        results.gridVisible = c.grid;
        results.selected = c.selected;
        results.selectedStatus = c.status;
        Q_EMIT direction->aboutToShow();
        EXPECT_EQ(shownItems(direction), c.shown);
    }
    const QStringList captions[] = {
        {"mAddLeft", "Create on Sales Live"},
        {"mDeleteRight", "Drop from Sales Test"},
        {"mDeleteLeft", "Drop from Sales Live"},
        {"mAddRight", "Create on Sales Test"},
        {"mModifyLeft", "Update on Sales Live"},
        {"mModifyRight", "Update on Sales Test"},
        {"mMakeAEqualB", "Make Sales Live The Same As Sales Test"},
        {"mMakeBEqualA", "Make Sales Test The Same As Sales Live"},
        {"mIgnore", "Ignore"},
    };
    for (const QStringList &caption : captions)
        EXPECT_EQ(menuItem(direction, caption[0].toLatin1().constData())->text(), caption[1]);
    EXPECT_EQ(quiet().texts(), QStringList());
    form->SetResultViews(nullptr);
}

TEST_F(ResultMenusTest, RefreshMenuAndRefreshStructureFollowTheGridsAndThePage)
{
    startUp();
    RecordingResults results;
    form->SetResultViews(&results);
    core.Options = options;
    QMenu *refresh = menuOf(form->ui->bRefresh);
    EXPECT_EQ(menuOf(form->ui->bStructureRefresh), refresh);
    EXPECT_EQ(menuOf(form->ui->bDataRefresh), refresh);
    struct MenuCase
    {
        bool compareGrid, structureGrid, summary;
        QStringList shown;
    } menus[] = {
        {false, false, false, {}},
        {true, false, false, {"mRefreshStructure"}},
        {false, true, false, {"mRefreshStructure"}},
        {false, false, true, {"mRefreshData"}},
        {false, true, true, {"mRefreshStructure", "mRefreshData", "mRefreshBoth"}},
    };
    for (const MenuCase &c : menus) {
        SCOPED_TRACE(c.shown.join(u',').toStdString());
        results.gridVisible = c.compareGrid;
        results.structureGrid = c.structureGrid;
        results.summary = c.summary;
        Q_EMIT refresh->aboutToShow();
        EXPECT_EQ(shownItems(refresh), c.shown);
    }

    // "Refresh Structure" by page: a shown structure runs the project again
    // from every page but the last; on the Data page without a structure
    // grid the data refresh.
    int dataRefreshes = 0;
    form->DataRefresh = [&] { ++dataRefreshes; };
    BasicProjectHandle project;
    core.Project = &project;
    struct RefreshCase
    {
        int page;
        bool grid;
        bool project;
        bool rerun;
        int dataRefreshes;
    } refreshes[] = {
        {0, true, true, true, 0}, {2, true, true, true, 0},   {4, true, true, true, 0},
        {5, true, true, false, 0}, {2, false, true, false, 1}, {2, false, false, false, 0},
        {1, true, false, false, 0},
    };
    for (const RefreshCase &c : refreshes) {
        SCOPED_TRACE(c.page * 100 + c.grid * 10 + c.project);
        const QSignalBlocker still(form->ui->pager);
        form->ui->pager->setCurrentIndex(c.page);
        results.gridVisible = c.grid;
        results.structureGrid = false;
        core.Project = c.project ? &project : nullptr;
        results.log.clear();
        dataRefreshes = 0;
        const QStringList errors = errorsOf([&] { menuItem(refresh, "mRefreshStructure")->trigger(); });
        EXPECT_EQ(!results.log.isEmpty() && results.log.first() == QStringLiteral("CloseDataSummary"), c.rerun)
            << results.log.join(u',').toStdString();
        if (c.rerun) {
            // The project runs again (and fails: a bare project has no
            // options).
            EXPECT_EQ(form->ui->pager->currentIndex(), 1);
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].startsWith(QStringLiteral("0|Error in RunProject"))) << errors[0].toStdString();
        } else {
            EXPECT_EQ(errors, QStringList());
            EXPECT_EQ(form->ui->pager->currentIndex(), c.page);
        }
        EXPECT_EQ(dataRefreshes, c.dataRefreshes);
        EXPECT_FALSE(core.Progress.IsOpen());
        EXPECT_EQ(form->WaitWindow(), nullptr);
    }
    core.Project = nullptr;
    EXPECT_EQ(reports.sent.size(), 0);
    form->SetResultViews(nullptr);
}

TEST_F(ResultMenusTest, TheDataMenusFollowTheSelectedTable)
{
    RecordingResults results;
    form->SetResultViews(&results);
    nameSides(QStringLiteral("Orders A"), QStringLiteral("Orders B"));
    QMenu *direction = menuOf(form->ui->bDataDirection);
    QMenu *exports = menuOf(form->ui->bDataExport);
    const QStringList always = {"mDataMakeBEqualA",    "mDataMakeAEqualB",      "mDataDirectionBar2",
                                "mDataIgnoreModified", "mDataIgnoreMissing",    "mDataIgnoreAdditional",
                                "mDataIgnoreAll"};
    const QStringList updates = {"mDataUpdateRight", "mDataUpdateLeft", "mDataIgnore", "mDataDirectionBar"};

    // No summary: both menus empty.
    Q_EMIT direction->aboutToShow();
    Q_EMIT exports->aboutToShow();
    EXPECT_EQ(shownItems(direction), QStringList());
    EXPECT_EQ(shownItems(exports), QStringList());

    results.summary = true;
    struct Case
    {
        bool identical, modified, missing, added;
        QStringList direction, exports;
    } cases[] = {
        {false, true, false, false, updates + always,
         {"mDataAllRecords", "mDataModifiedRecords", "mDataExportBar", "mDataBulkExport"}},
        // Nothing to export: the export items stay as they were.
        {false, false, false, false, always,
         {"mDataAllRecords", "mDataModifiedRecords", "mDataExportBar", "mDataBulkExport"}},
        {true, false, false, false, always, {"mDataAllRecords", "mDataExportBar", "mDataBulkExport"}},
        {false, false, true, true, updates + always,
         {"mDataAllRecords", "mDataMissingRecords", "mDataAdditionalRecords", "mDataExportBar", "mDataBulkExport"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exports.join(u',').toStdString());
        results.counts = {c.identical, c.modified, c.missing, c.added};
        Q_EMIT direction->aboutToShow();
        Q_EMIT exports->aboutToShow();
        EXPECT_EQ(shownItems(direction), c.direction);
        EXPECT_EQ(shownItems(exports), c.exports);
    }
    EXPECT_EQ(menuItem(direction, "mDataUpdateRight")->text(), QStringLiteral("Update on Orders B"));
    EXPECT_EQ(menuItem(direction, "mDataUpdateLeft")->text(), QStringLiteral("Update on Orders A"));
    EXPECT_EQ(menuItem(direction, "mDataMakeAEqualB")->text(), QStringLiteral("Make Orders A The Same As Orders B"));
    EXPECT_EQ(menuItem(direction, "mDataMakeBEqualA")->text(), QStringLiteral("Make Orders B The Same As Orders A"));

    // The items and "Check All Objects" run the summary's commands.
    results.log.clear();
    menuItem(direction, "mDataUpdateLeft")->trigger();
    menuItem(direction, "mDataIgnoreAdditional")->trigger();
    menuItem(exports, "mDataMissingRecords")->trigger();
    menuItem(exports, "mDataBulkExport")->trigger();
    form->ui->bDataSelectAll->click();
    const auto run = [](DataAction Action) { return QStringLiteral("RunDataAction(%1)").arg(int(Action)); };
    EXPECT_EQ(results.log, QStringList({run(DataAction::UpdateLeft), run(DataAction::IgnoreAdded),
                                        run(DataAction::ExportMissing), run(DataAction::BulkExport),
                                        QStringLiteral("SelectAllData(1)")}));
    form->SetResultViews(nullptr);
}

TEST_F(ResultMenusTest, TheUpdateFiltersKeepButtonsAndItemsInStep)
{
    RecordingResults results;
    form->SetResultViews(&results);
    dataresults::BindDataSummaryHost(form.get());
    QMenu *filters = menuOf(form->ui->bUpdateFilter);
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(filters->objectName(), QStringLiteral("mRowComparisonFilters"));
    const char *const buttons[] = {"bAddedObjects", "bDeletedObjects", "bModifiedObjects", "bSameObjects"};
    const char *const items[] = {"mDataAddedObjects", "mDataDeletedObjects", "mDataModifiedObjects",
                                 "mDataSameObjects"};
    const auto button = [this](const char *Name) { return form->findChild<QToolButton *>(QLatin1String(Name)); };
    // Pressed buttons and ticked items, "B" or "I" and the kind's index.
    const auto state = [&] {
        QStringList on;
        for (int i = 0; i < 4; ++i) {
            if (button(buttons[i])->isChecked())
                on << QStringLiteral("B%1").arg(i);
            if (menuItem(filters, items[i])->isChecked())
                on << QStringLiteral("I%1").arg(i);
        }
        return on;
    };

    menuItem(filters, "mDataHideAll")->trigger();
    EXPECT_EQ(state(), QStringList({"B0", "I0", "B1", "I1", "B2", "I2", "B3", "I3"}));
    const dataresults::DataUpdateFilters hidden = dataresults::DataSummaryHostOf().UpdateFilters();
    EXPECT_TRUE(hidden.Added && hidden.Missing && hidden.Modified && hidden.Same);
    menuItem(filters, "mDataShowAll")->trigger();
    EXPECT_EQ(state(), QStringList());
    // One button changes its own item only, one item its own button.
    button("bDeletedObjects")->click();
    EXPECT_EQ(state(), QStringList({"B1", "I1"}));
    menuItem(filters, "mDataSameObjects")->trigger();
    EXPECT_EQ(state(), QStringList({"B1", "I1", "B3", "I3"}));
    const dataresults::DataUpdateFilters some = dataresults::DataSummaryHostOf().UpdateFilters();
    EXPECT_TRUE(some.Missing && some.Same && !some.Added && !some.Modified);
    // Without a sender nothing changes; the filter is applied every time.
    form->mDataShowAllClick(nullptr);
    EXPECT_EQ(state(), QStringList({"B1", "I1", "B3", "I3"}));
    EXPECT_EQ(results.log, QStringList(5, QStringLiteral("RunDataAction(%1)").arg(int(DataAction::ApplyFilter))));
    dataresults::SetDataSummaryHost({});
    core.EventsLink->ClearHandlers();
    form->SetResultViews(nullptr);
}

TEST_F(ResultMenusTest, ThePageSwitchSetsPanelsButtonsAndFocus)
{
    startUp();
    RecordingResults results;
    form->SetResultViews(&results);
    core.Options = options;
    road->MakeWarnVisible = true;
    form->ShowPanels();

    form->StatusPanel(0)->setText(QStringLiteral("<b>Filters Active</b>"));
    form->ui->pager->setCurrentIndex(1);
    EXPECT_EQ(form->StatusPanel(0)->text(), QString());
    EXPECT_TRUE(form->ui->pProjectBase->isHidden());
    EXPECT_TRUE(form->ui->pDataBase->isHidden());
    // No active project: the structure panels go.
    EXPECT_TRUE(form->ui->pStructureBase->isHidden());
    EXPECT_TRUE(results.log.contains(QStringLiteral("FocusCompareResults")));
    EXPECT_FALSE(form->ui->bIncorrect->isHidden());
    EXPECT_FALSE(enabled("bStructureScript"));

    results.log.clear();
    form->ui->pager->setCurrentIndex(2);
    EXPECT_TRUE(form->ui->bIncorrect->isHidden());
    EXPECT_TRUE(form->ui->pDataBase->isHidden());
    EXPECT_EQ(results.log, QStringList{QStringLiteral("RunDataAction(%1)").arg(int(DataAction::Focus))});

    results.summary = true;
    results.log.clear();
    form->ui->pager->setCurrentIndex(3);
    form->ui->pager->setCurrentIndex(2);
    EXPECT_FALSE(form->ui->pDataBase->isHidden());
    EXPECT_EQ(results.log, QStringList({QStringLiteral("RunDataAction(%1)").arg(int(DataAction::ShowFilter)),
                                        QStringLiteral("RunDataAction(%1)").arg(int(DataAction::Focus))}));

    road->MakeWarnVisible = false;
    form->ui->pager->setCurrentIndex(1);
    EXPECT_TRUE(form->ui->bIncorrect->isHidden());
    form->ui->pager->setCurrentIndex(0);
    EXPECT_FALSE(form->ui->pProjectBase->isHidden());
    EXPECT_TRUE(form->ui->pStructureBase->isHidden());
    EXPECT_TRUE(form->ui->pDataBase->isHidden());

    // The update check's notice.
    EXPECT_FALSE(form->WebUpdateActive);
    QCoreApplication::postEvent(form.get(), new QEvent(TfCompare::UpdateCheckStarted));
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(form->WebUpdateActive);
    EXPECT_EQ(quiet().texts(), QStringList());
    form->SetResultViews(nullptr);
}

TEST_F(ResultMenusTest, TheStructureSplitterKeepsTheDetailsAndStoresItsPlace)
{
    startUp();
    form->ShowPanels();
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(form->StructureSplitterCanResize(119));
    EXPECT_TRUE(form->StructureSplitterCanResize(120));
    QSplitter *splitter = form->ui->StructureSplitter;
    ASSERT_TRUE(splitter->isVisible());
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    ASSERT_GT(total, 300);
    for (const int details : {200, 60}) {
        SCOPED_TRACE(details);
        splitter->setSizes({total - details, details});
        Q_EMIT splitter->splitterMoved(total - details, 1);
        // The splitter may settle a few pixels off what it was given.
        const int kept = std::max(details, 120);
        EXPECT_GE(splitter->sizes().value(1), kept);
        EXPECT_LE(splitter->sizes().value(1), kept + 4);
        EXPECT_EQ(core.LastStruSplit, splitter->sizes().value(0));
    }
}

TEST_F(ResultMenusTest, ViewDataGoesToTheShownSide)
{
    RecordingResults results;
    form->SetResultViews(&results);
    QMenu *view = menuOf(form->ui->bView);
    for (const bool compared : {true, false}) {
        road->StructureCompared = compared;
        for (const char *name : {"mLeftSelectAll", "mLeftSelectTop", "mRightSelectAll", "mRightSelectTop"})
            menuItem(view, name)->trigger();
    }
    EXPECT_EQ(results.log, QStringList({"ViewData(0,0,1)", "ViewData(0,1,1)", "ViewData(1,0,0)", "ViewData(1,1,0)",
                                        "ViewData(0,0,0)", "ViewData(0,1,0)", "ViewData(1,0,0)", "ViewData(1,1,0)"}));
    // No structure results: nothing.
    results.exists = false;
    results.log.clear();
    menuItem(view, "mLeftSelectAll")->trigger();
    EXPECT_EQ(results.log, QStringList());
    form->SetResultViews(nullptr);
}

TEST_F(ResultMenusTest, EachHandlerReportsItsOwnFailure)
{
    startUp();
    FailingResults failing;
    form->SetResultViews(&failing);
    {
        const QSignalBlocker still(form->ui->pager);
        form->ui->pager->setCurrentIndex(2);
    }
    BasicProjectHandle project;
    const QStringList errors = errorsOf([&] {
        form->mDirectionPopup();
        form->mLeftSelectAllClick();
        form->mLeftSelectTopClick();
        form->mRightSelectAllClick();
        form->mRightSelectTopClick();
        form->mRefreshPopup();
        form->pagerChange();
        form->mDataDirectionPopup();
        form->mDataExportPopup();
        form->mDataShowAllClick(menuItem(menuOf(form->ui->bUpdateFilter), "mDataShowAll"));
        // The refresh fails after the progress window opened: it closes
        // again.
        failing.queriesThrow = false;
        core.Project = &project;
        form->mRefreshStructureClick();
        core.Project = nullptr;
    });
    EXPECT_FALSE(core.Progress.IsOpen());
    EXPECT_EQ(errors, QStringList({"0|Error in mDirectionPopup: gone", "0|Error in LeftSelectAll: gone",
                                   "0|Error in Left Select Top: gone", "0|Error in right select all: gone",
                                   "0|Error in right select top: gone", "0|Error in refresh pop: gone",
                                   "0|Error in Main Pager Change: gone", "0|Error in mDataDirectionPopup: gone",
                                   "0|Error in mDataExportPopup: gone", "0|Error in data show all: gone",
                                   "-200|Error in Refresh structure: gone"}));
    form->SetResultViews(nullptr);
}

// The sample's comparison with no row selected: the Direction button opens
// its menu with the whole-list items, and "Make A The Same As B" turns
// every changed row shown to act on database A.
TEST_F(ResultMenusTest, WithNoRowSelectedTheSampleDirectionMenuActsOnEveryRowShown)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    shown->gridCompare->selectionModel()->clearSelection();
    tamzo::testing::ProcessEvents();
    const QString a = road->LoadA->Schema()->DisplayName(), b = road->LoadB->Schema()->DisplayName();
    // The actions of the changed rows, by the database they act on.
    const auto actingOn = [&](const QString &Side) {
        int rows = 0;
        for (int r = 0; r < shown->compareModel->rowCount(); ++r)
            if (shown->compareModel->Text(r, "FixStatusDetails").endsWith(QLatin1Char(' ') + Side))
                ++rows;
        return rows;
    };
    const int changed = actingOn(b);
    ASSERT_GT(changed, 0);
    ASSERT_EQ(actingOn(a), 0);

    QToolButton *button = form->ui->bStructureDirection;
    ASSERT_TRUE(button->isEnabled());
    QMenu *direction = button->menu();
    QStringList offered;
    QTimer::singleShot(0, form.get(), [&] {
        offered = shownItems(direction);
        tamzo::testing::SaveScreenshot(form.get(), {direction}, QStringLiteral("mainwindow-direction-none-selected"));
        QAction *make = menuItem(direction, "mMakeAEqualB");
        direction->close();
        if (make)
            make->trigger();
    });
    tamzo::testing::MouseClick(button, button->rect().center());
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(offered, kBulkItems);
    EXPECT_EQ(actingOn(a), changed);
    EXPECT_EQ(actingOn(b), 0);
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

// The samples' comparison with one changed object selected: the direction
// menu offers to update either database, named after them.
TEST_F(ResultMenusTest, TheSampleDirectionMenuNamesBothDatabases)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    int modified = -1;
    for (int r = 0; r < shown->compareModel->rowCount() && modified < 0; ++r)
        if (shown->compareModel->Integer(r, "Status") == osModified)
            modified = r;
    ASSERT_GE(modified, 0);
    shown->gridCompare->selectionModel()->select(shown->compareModel->index(modified, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QString a = road->LoadA->Schema()->DisplayName(), b = road->LoadB->Schema()->DisplayName();
    ASSERT_FALSE(a.isEmpty());
    QToolButton *button = form->ui->bStructureDirection;
    QMenu *direction = button->menu();
    direction->popup(button->mapToGlobal(QPoint(0, button->height())));
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(shownItems(direction),
              QStringList({"mModifyRight", "mModifyLeft", "mIgnore", "mDirectionBar"}) + kBulkItems);
    EXPECT_EQ(menuItem(direction, "mModifyLeft")->text(), QStringLiteral("Update on ") + a);
    EXPECT_EQ(menuItem(direction, "mModifyRight")->text(), QStringLiteral("Update on ") + b);
    EXPECT_EQ(menuItem(direction, "mMakeBEqualA")->text(), QStringLiteral("Make ") + b + QStringLiteral(" The Same As ") + a);
    tamzo::testing::SaveScreenshot(form.get(), {direction}, QStringLiteral("mainwindow-direction-menu"));
    direction->hide();
    EXPECT_EQ(quiet().texts(), QStringList());

    results::CloseCompareResults(core.Events.get());
    results::SetResultsMainWindow(nullptr);
    form->SetResultViews(nullptr);
}

} // namespace
