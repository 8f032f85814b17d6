// The structure results window offscreen: the cells of both grids by
// status and action, the name colours, sorting, the owner list and its
// glyph, hints, the searches and GotoObject over made display items; the
// window's life over the sample's comparison (through the 2008, 2005 and
// 2000 comparison displays) and its side A alone, the screenshots; the
// kind, status, owner and search filters, the find and the owner popup, and
// the actions on compared objects (also through recording pairs and a
// recording comparison that can refuse a change).

#include "reportsamplefixture.h"

#include "compareresults.h"
#include "displaylistmodel.h"
#include "ownerfilter.h"
#include "resultunits.h"

#include "diffkinds.h"
#include "pairs.h"
#include "schemacompare.h"

#include "displaycore/idisplaycore.h"
#include "sql2000displayserver.h"
#include "sql2005displayserver.h"

#include "dialogservice.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace tamzo;
using namespace tamzo::results;
using namespace tamzo::reports::testing;

namespace {

struct MadeRow
{
    int kind;
    const char *name;
    const char *owner;
    int status;
    int fix;
};

class CompareResultsTest : public SampleReportTest
{
protected:
    void SetUp() override
    {
        SampleReportTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(800, 400);
        new QVBoxLayout(host.get());
        hosts.Structure = host.get();
        hosts.Information = host.get();
        host->show();
        resultUnitHooks().OwnerFilter = [this](const QStringList &Owners, const QStringList &, const QRect &Rect) {
            owners = Owners;
            ownerRect = Rect;
            ++ownerPopups;
        };
        resultUnitHooks().PopUp = [this](QWidget *, const QPoint &, int Time, const QString &Title,
                                         const QString &Text) { balloons << QString::number(Time) + ' ' + Title + ": " + Text; };
    }
    void TearDown() override
    {
        CloseCompareResults(events->asEvents());
        resultUnitHooks() = {};
        host.reset();
        SampleReportTest::TearDown();
    }

    // A window over made compare items (one-database items when Structure).
    TfCompareResults *madeWindow(const std::vector<MadeRow> &Rows, ResultGrid Grid = ResultGrid::Compare)
    {
        list = com::createObject<IDisplayList>(catalogue::CLASS_DisplayList);
        list->Initialise(events->asEvents());
        for (const MadeRow &row : Rows) {
            if (Grid == ResultGrid::Compare) {
                auto item = CoCompareItem::Create<ICompareItem>();
                item->Initialise();
                item->SetObjectType(row.kind);
                item->SetName(QString::fromUtf8(row.name));
                item->SetOwner(QString::fromUtf8(row.owner));
                item->SetStatus(row.status);
                item->SetFixStatus(row.fix);
                item->SetFixText(QStringLiteral("Fix %1").arg(row.fix));
                item->SetStatusText(QStringLiteral("Status %1").arg(row.status));
                list->Add(item.get());
            } else {
                auto item = CoSchemaItem::Create<ISchemaItem>();
                item->Initialise();
                item->SetObjectType(row.kind);
                item->SetName(QString::fromUtf8(row.name));
                item->SetOwner(QString::fromUtf8(row.owner));
                list->Add(item.get());
            }
        }
        form = new TfCompareResults(host.get());
        host->layout()->addWidget(form);
        form->Events = com::ComPtr<IEvents>(events->asEvents());
        form->pInfo = host.get();
        form->grid = list;
        DisplayListModel *model = form->Model(Grid);
        model->SetEvents(events->asEvents());
        model->SetList(list.get());
        model->Refill();
        form->gridCompare->setVisible(Grid == ResultGrid::Compare);
        form->gridStructure->setVisible(Grid == ResultGrid::Structure);
        host->show();
        tamzo::testing::ProcessEvents();
        return form;
    }

    QStringList names(ResultGrid Grid = ResultGrid::Compare) const
    {
        QStringList out;
        DisplayListModel *model = form->Model(Grid);
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->Text(r, "Name");
        return out;
    }

    // Opens the window over the sample (without its comparison: a display
    // that cannot fill the list).
    com::ComPtr<ICompareDisplay> openSample(bool WithComparison = true)
    {
        com::ComPtr<ICompareDisplay> shown;
        CompareResultsRequest request = sampleCompareRequest();
        if (!WithComparison) {
            request.SchemaCompare = nullptr;
            request.CompareSettings = nullptr;
        }
        ShowCompareResults(hosts, request, shown);
        return shown;
    }

    std::unique_ptr<QWidget> host;
    ResultHosts hosts;
    com::ComPtr<IDisplayList> list;
    QPointer<TfCompareResults> form;
    QStringList owners;
    QRect ownerRect;
    int ownerPopups = 0;
    QStringList balloons;
};

// ---- Cells ---------------------------------------------------------------------------

TEST_F(CompareResultsTest, CellsByStatusAndAction)
{
    struct Case
    {
        MadeRow row;
        int kindImage, statusImage, updateImage, actionImage;
        const char *code;
    } cases[] = {
        {{otTable, "T1", "dbo", osAdded, fxDeleteRight}, 0, 32, 36, 38, "1"},
        {{otTable, "T2", "dbo", osAdded, fxIgnore}, 0, 32, 35, -1, "0"},
        {{otView, "V", "dbo", osDeleted, fxAddRight}, otView, 31, 36, 37, "1"},
        {{otSP, "P", "dbo", osModified, fxModifyLeft}, otSP, 33, 36, 42, "1"},
        {{otTable, "T3", "dbo", osSame, fxSame}, 0, 30, 68, -1, "2"},
        {{otTable, "T4", "dbo", osColOrderDiffers, fxModifyRight | 0x80}, 0, 34, 36, 42, "1"},
        {{32, "Stop", "", osSame, fxSame}, 57, 30, 68, -1, "2"},
        {{33, "Guide", "", osSame, fxSame}, 58, 30, 68, -1, "2"},
        {{34, "Prio", "", osSame, fxSame}, 59, 30, 68, -1, "2"},
    };
    std::vector<MadeRow> rows;
    for (const Case &c : cases)
        rows.push_back(c.row);
    madeWindow(rows);
    DisplayListModel *model = form->compareModel;
    for (int r = 0; r < int(std::size(cases)); ++r) {
        SCOPED_TRACE(r);
        const Case &c = cases[r];
        EXPECT_EQ(model->ImageIndex(r, 0), c.kindImage);
        EXPECT_EQ(model->ImageIndex(r, 3), c.statusImage);
        EXPECT_EQ(model->ImageIndex(r, 4), c.updateImage);
        EXPECT_EQ(model->ImageIndex(r, 5), c.actionImage);
        EXPECT_EQ(model->data(model->index(r, 4), DisplayListModel::CheckCodeRole).toString(), QLatin1String(c.code));
        EXPECT_EQ(model->data(model->index(r, 3), DisplayListModel::CheckCodeRole).toString(), QStringLiteral("0"));
        EXPECT_FALSE(model->data(model->index(r, 0), Qt::DisplayRole).isValid());
        EXPECT_EQ(model->data(model->index(r, 1), Qt::DisplayRole).toString(), QString::fromUtf8(c.row.name));
        EXPECT_EQ(model->data(model->index(r, 5), Qt::DisplayRole).toString(), QStringLiteral("Fix %1").arg(c.row.fix));
        EXPECT_EQ(model->data(model->index(r, 0), Qt::DecorationRole).isValid(), true);
        EXPECT_EQ(model->data(model->index(r, 5), Qt::DecorationRole).isValid(), c.actionImage >= 0);
    }
    // Selected rows in navy.
    EXPECT_EQ(form->gridCompare->palette().color(QPalette::HighlightedText), kSelectedTextColor);
    // The one-database grid: kind picture, name and owner.
    madeWindow({{33, "Guide", "sys", 0, 0}}, ResultGrid::Structure);
    EXPECT_EQ(form->structureModel->ImageIndex(0, 0), 58);
    EXPECT_EQ(form->structureModel->data(form->structureModel->index(0, 2), Qt::DisplayRole).toString(),
              QStringLiteral("sys"));
}

TEST_F(CompareResultsTest, NameColoursFollowTheFixedObjects)
{
    const auto table = [this](bool Incorrect, bool Fixed) {
        auto t = CoSQLView::Create<IView>();
        t->Initialise(events->asEvents(), options.get());
        t->SetIncorrectName(Incorrect ? com::WordTrue : com::WordFalse);
        t->SetNameFixed(Fixed ? com::WordTrue : com::WordFalse);
        return t;
    };
    struct Case
    {
        int status;
        bool leftIncorrect, leftFixed, rightIncorrect, rightFixed;
        bool flagged;
        QColor colour;
    } cases[] = {
        {osModified, true, true, true, true, true, kNameFixedColor},
        {osModified, true, true, true, false, true, kIncorrectNameColor},
        {osModified, true, true, false, false, true, kNameFixedColor},
        {osModified, false, false, true, true, true, kNameFixedColor},
        {osAdded, true, false, true, true, true, kNameFixedColor},
        {osDeleted, true, false, true, true, true, kIncorrectNameColor},
        {osModified, true, true, true, true, false, QColor()},
    };
    std::vector<MadeRow> rows(std::size(cases), MadeRow{otView, "V", "dbo", 0, 0});
    madeWindow(rows);
    for (int r = 0; r < int(std::size(cases)); ++r) {
        SCOPED_TRACE(r);
        const Case &c = cases[r];
        diff::NewPair pair = diff::rowOfList(otView)->makePair();
        pair.state->left = com::ComPtr<com::IDispatch>(table(c.leftIncorrect, c.leftFixed).get());
        pair.state->right = com::ComPtr<com::IDispatch>(table(c.rightIncorrect, c.rightFixed).get());
        pair.state->status = quint8(c.status);
        const auto item = form->compareModel->Item(r).query<ICompareItem>();
        item->SetStatus(c.status);
        item->SetCompareObject(pair.object.get());
        item->SetIncorrectName(c.flagged ? com::WordTrue : com::WordFalse);
        EXPECT_EQ(form->compareModel->Background(r), c.colour);
    }
    // One database: the schema object's own flag.
    madeWindow({{otView, "V", "dbo", 0, 0}}, ResultGrid::Structure);
    const auto item = form->structureModel->Item(0).query<ISchemaItem>();
    const auto object = table(true, false);
    item->SetSchemaObject(object.get());
    item->SetIncorrectName(com::WordTrue);
    EXPECT_EQ(form->structureModel->Background(0), kIncorrectNameColor);
    object->SetNameFixed(com::WordTrue);
    EXPECT_EQ(form->structureModel->Background(0), kNameFixedColor);
}

// ---- Sorting ---------------------------------------------------------------------------

TEST_F(CompareResultsTest, HeaderClicksSortEveryColumnBothWays)
{
    madeWindow({{otView, "b", "x", osModified, fxIgnore},
                {otTable, "B", "y", osAdded, fxAddLeft},
                {otTable, "a,c", "\"q\"", osSame, fxSame},
                {otSP, "a b", "a", osDeleted, fxDeleteRight}});
    struct Case
    {
        int column;
        QStringList ascending;
    } cases[] = {
        {0, {"B", "a,c", "b", "a b"}},   // kinds table 0, view 1, procedure 2 (stable)
        {1, {"a b", "a,c", "B", "b"}},   // quoted: blank before comma, case-only twins in exact order
        {2, {"a,c", "a b", "b", "B"}},   // owners "q" (its doubled quotes sort first), a, x, y
        {3, {"a,c", "B", "a b", "b"}},   // status 0, 1, 2, 3
        {4, {"a,c", "B", "a b", "b"}},   // action 0, 1, 4, 7: by the value, not by the box
        {5, {"a,c", "B", "a b", "b"}},   // "Fix 0" ... "Fix 7"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        form->HeaderClick(ResultGrid::Compare, c.column, 30);
        EXPECT_EQ(form->compareModel->SortOrder(), Qt::AscendingOrder);
        EXPECT_EQ(names(), c.ascending);
        form->HeaderClick(ResultGrid::Compare, c.column, 30);
        EXPECT_EQ(form->compareModel->SortOrder(), Qt::DescendingOrder);
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        if (c.column != 0) {
            EXPECT_EQ(names(), descending);
        }
    }
    // A refill keeps the column and the direction.
    form->compareModel->Refill();
    EXPECT_EQ(form->compareModel->SortColumn(), 5);
    EXPECT_EQ(names(), (QStringList{"b", "a b", "B", "a,c"}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// ---- Owner list and hints ------------------------------------------------------------------

TEST_F(CompareResultsTest, OwnerGlyphOpensTheOwnerListAndTheRestSorts)
{
    madeWindow({{otTable, "T1", "dbo", 0, 0},
                {otTable, "T2", "bo", 0, 0},
                {otTable, "T3", "DBO", 0, 0},
                {otTable, "T4", "", 0, 0},
                {otTable, "T5", "Bo", 0, 0}});
    form->HeaderClick(ResultGrid::Compare, 2, 10);
    EXPECT_EQ(ownerPopups, 1);
    EXPECT_EQ(owners, (QStringList{"dbo", "bo", "(Empty)"}));
    const QHeaderView *header = form->gridCompare->header();
    EXPECT_EQ(ownerRect.left(), header->sectionViewportPosition(2));
    EXPECT_EQ(ownerRect.width(), header->sectionSize(2));
    EXPECT_EQ(ownerRect.top(), form->gridCompare->viewport()->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_EQ(form->compareModel->SortColumn(), -1);
    form->HeaderClick(ResultGrid::Compare, 2, 20);
    EXPECT_EQ(ownerPopups, 1);
    EXPECT_EQ(form->compareModel->SortColumn(), 2);
    // The one-database grid has no glyph.
    madeWindow({{otTable, "T1", "dbo", 0, 0}}, ResultGrid::Structure);
    form->HeaderClick(ResultGrid::Structure, 2, 10);
    EXPECT_EQ(ownerPopups, 1);
    EXPECT_EQ(form->structureModel->SortColumn(), 2);
}

TEST_F(CompareResultsTest, HintsOnlyForCutTexts)
{
    const QByteArray longName(120, 'N');
    madeWindow({{otTable, "Short", "dbo", osModified, fxModifyLeft}, {otTable, longName.constData(), "dbo", osSame, 0}});
    EXPECT_EQ(form->CellHint(ResultGrid::Compare, 0, 1), QString());
    EXPECT_EQ(form->CellHint(ResultGrid::Compare, 1, 1), QString::fromLatin1(longName));
    EXPECT_EQ(form->CellHint(ResultGrid::Compare, 0, 3), QStringLiteral("Status 3"));
    EXPECT_EQ(form->CellHint(ResultGrid::Compare, 0, 4), QString());
    EXPECT_EQ(form->CellHint(ResultGrid::Compare, 0, 0), ObjectTypeName(otTable));
    madeWindow({{otTable, "Short", "dbo", 0, 0}}, ResultGrid::Structure);
    EXPECT_EQ(form->CellHint(ResultGrid::Structure, 0, 1), QStringLiteral("Short"));
}

// ---- Searching and navigation ---------------------------------------------------------------

TEST_F(CompareResultsTest, SearchesAndGotoObject)
{
    madeWindow({{otView, "vTables", "dbo", 0, 0},
                {otTable, "Customers", "dbo", 0, 0},
                {otTable, "TabOrders", "dbo", 0, 0},
                {otView, "tab", "dbo", 0, 0}});
    EXPECT_EQ(form->IncrementalSearch(ResultGrid::Compare, 0, QStringLiteral("tab")), -1);
    EXPECT_EQ(form->IncrementalSearch(ResultGrid::Compare, 2, QStringLiteral("tab")), 0);
    EXPECT_EQ(form->lSearch->text(), QStringLiteral("Searching for: tab"));
    // Typing into the grid finds the first visible row starting with it.
    form->gridCompare->setFocus();
    form->gridCompare->setCurrentIndex(form->compareModel->index(0, 1));
    tamzo::testing::KeyClicks(form->gridCompare, QStringLiteral("tab"));
    EXPECT_EQ(form->gridCompare->currentIndex().row(), 2);
    // The kit's find: contains, whole word, case.
    EXPECT_EQ(form->KitSearch(ResultGrid::Compare, 0, QStringLiteral("TAB")), 0);
    form->gridCompare->SearchOptions()->SetMatchCase(true);
    EXPECT_EQ(form->KitSearch(ResultGrid::Compare, 0, QStringLiteral("TAB")), -1);
    form->gridCompare->SearchOptions()->SetMatchCase(false);
    form->gridCompare->SearchOptions()->SetWholeWord(true);
    EXPECT_EQ(form->KitSearch(ResultGrid::Compare, 0, QStringLiteral("tab")), -1);
    EXPECT_EQ(form->KitSearch(ResultGrid::Compare, 3, QStringLiteral("TAB")), 0);

    // GotoObject: the first visible row of the kind; the note when every
    // such row is hidden, the selection kept.
    form->GotoObject(otTable, QPoint(5, 5), 0);
    EXPECT_EQ(form->gridCompare->currentIndex().row(), 1);
    form->gridCompare->setRowHidden(1, QModelIndex(), true);
    form->GotoObject(otTable, QPoint(5, 5), 0);
    EXPECT_EQ(form->gridCompare->currentIndex().row(), 2);
    form->gridCompare->setRowHidden(2, QModelIndex(), true);
    form->GotoObject(otTable, QPoint(5, 5), 0);
    EXPECT_EQ(form->gridCompare->currentIndex().row(), 2);
    EXPECT_EQ(balloons, QStringList{"6500 Object not found: The object type is hidden by a filter/search."});
    EXPECT_FALSE(form->loading);
    // Every row hidden: the empty-list line.
    for (int r = 0; r < 4; ++r)
        form->gridCompare->setRowHidden(r, QModelIndex(), true);
    EXPECT_EQ(form->EmptyListText(ResultGrid::Compare), QStringLiteral("The filters have hidden all objects"));
    // Home and End: the first and last visible rows.
    form->gridCompare->setRowHidden(0, QModelIndex(), false);
    form->gridCompare->setRowHidden(3, QModelIndex(), false);
    EXPECT_EQ(form->EmptyListText(ResultGrid::Compare), QString());
    tamzo::testing::KeyClick(form->gridCompare, Qt::Key_End);
    EXPECT_EQ(form->gridCompare->currentIndex().row(), 3);
    tamzo::testing::KeyClick(form->gridCompare, Qt::Key_Home);
    EXPECT_EQ(form->gridCompare->currentIndex().row(), 0);
}

// ---- Lifecycle over the sample ------------------------------------------------------------------

TEST_F(CompareResultsTest, NoWindowAnswersNothing)
{
    EXPECT_EQ(CompareResultsForm(), nullptr);
    EXPECT_EQ(CompareSelectedCount(), 0);
    EXPECT_EQ(SelectedCompareStatus(), 0);
    EXPECT_FALSE(IsCompareGridVisible());
    EXPECT_FALSE(IsStructureGridVisible());
    ApplyCompareFilter();
    ApplyCompareTypeFilter();
    ClearCompareFilters(false);
    FocusCompareResults();
    CloseCompareResults(events->asEvents());
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(CompareResultsTest, OpenRefreshCloseAndReopenOverTheSample)
{
    ASSERT_TRUE(compareSample());
    const auto shown = openSample();
    ASSERT_TRUE(shown) << errors().join('\n').toStdString();
    TfCompareResults *first = CompareResultsForm();
    ASSERT_TRUE(first);
    EXPECT_TRUE(IsCompareGridVisible());
    EXPECT_FALSE(IsStructureGridVisible());
    const int rows = first->compareModel->rowCount();
    EXPECT_GT(rows, 10);
    EXPECT_EQ(first->parentWidget(), host.get());

    // Sorted by status, refreshed: the same window, the sort kept.
    first->HeaderClick(ResultGrid::Compare, 3, 30);
    const auto again = openSample();
    EXPECT_TRUE(again);
    EXPECT_NE(again.get(), shown.get());
    EXPECT_EQ(CompareResultsForm(), first);
    EXPECT_EQ(first->compareModel->rowCount(), rows);
    EXPECT_EQ(first->compareModel->SortColumn(), 3);
    for (int r = 1; r < rows; ++r)
        EXPECT_LE(first->compareModel->Integer(r - 1, "Status"), first->compareModel->Integer(r, "Status"));

    // The filters select the first visible row; select the last alone.
    first->gridCompare->selectionModel()->clearSelection();
    first->gridCompare->selectionModel()->select(first->compareModel->index(rows - 1, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(CompareSelectedCount(), 1);
    EXPECT_EQ(SelectedCompareStatus(), first->compareModel->Integer(rows - 1, "Status"));
    // The differences first for the picture.
    first->HeaderClick(ResultGrid::Compare, 3, 30);
    host->resize(900, 560);
    tamzo::testing::ProcessEvents();
    tamzo::testing::SaveScreenshot(host.get(), QStringLiteral("compareresults"));

    CloseCompareResults(events->asEvents());
    EXPECT_EQ(CompareResultsForm(), nullptr);
    EXPECT_FALSE(IsCompareGridVisible());
    EXPECT_TRUE(openSample());
    EXPECT_NE(CompareResultsForm(), nullptr);
    EXPECT_EQ(CompareResultsForm()->compareModel->SortColumn(), -1);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(CompareResultsTest, FailedFillLeavesTheGridEmpty)
{
    ASSERT_TRUE(compareSample());
    // A comparison display without a comparison cannot fill the list.
    const auto shown = openSample(false);
    EXPECT_FALSE(shown);
    ASSERT_TRUE(CompareResultsForm());
    EXPECT_EQ(CompareResultsForm()->compareModel->rowCount(), 0);
    EXPECT_FALSE(CompareResultsForm()->isVisible());
}

TEST_F(CompareResultsTest, DisplayClassesByVersionAndTheirFailure)
{
    struct Case
    {
        int a, b;
        com::Guid display, compare;
    } cases[] = {
        {3, 1, catalogue::CLASS_SQL2008Display, catalogue::CLASS_SQL2008CompareDisplay},
        {1, 3, catalogue::CLASS_SQL2008Display, catalogue::CLASS_SQL2008CompareDisplay},
        {2, 1, catalogue::CLASS_SQL2005Display, catalogue::CLASS_SQL2005CompareDisplay},
        {1, 1, catalogue::CLASS_SQLDisplay, catalogue::CLASS_SQLCompareDisplay},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(versionedClass(VersionedComponent::Display, c.a, c.b).ClassId, c.display);
        EXPECT_EQ(versionedClass(VersionedComponent::CompareDisplay, c.a, c.b).ClassId, c.compare);
    }
    // Two SQL Server 2000 schemas: the 2000 displays are not registered
    // here.
    ASSERT_TRUE(compareSample());
    road->LoadA->Schema()->SetServerVersion(1);
    road->LoadB->Schema()->SetServerVersion(1);
    EXPECT_FALSE(openSample());
    const QStringList reported = errors();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("Error in ShowCompareResults: "))) << reported[0].toStdString();
    EXPECT_TRUE(reported[0].endsWith(QStringLiteral(", 0)"))) << reported[0].toStdString();
    // One database passes the failure on.
    EXPECT_ANY_THROW(ShowStructureResults(hosts, events->asEvents(), options.get(), road->LoadA->Schema().get(), 0));
}

// The sample's comparison shown through the 2005 comparison display (two
// SQL Server 2005 schemas) and the 2000 one (two SQL Server 2000 schemas):
// the same objects as through the 2008 display, in the same order.
TEST_F(CompareResultsTest, OlderVersionsShowTheSampleThroughTheirComparisonDisplays)
{
    display::registerSql2005DisplayClassesInProcess();
    display::registerSql2000DisplayClassesInProcess();
    ASSERT_TRUE(compareSample());
    const auto rowsShown = [this] {
        QStringList out;
        const DisplayListModel *model = CompareResultsForm()->compareModel;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->Text(r, "Owner") + u'.' + model->Text(r, "Name") + u' ' + model->Text(r, "StatusDetails");
        return out;
    };
    ASSERT_TRUE(openSample());
    const QStringList rows2008 = rowsShown();
    EXPECT_GT(rows2008.size(), 10);
    struct Case
    {
        int version;
        const char *shot;
        bool (*isVersions)(ICompareDisplay *); // the version's comparison display
    } cases[] = {
        {2, "compareresults2005", [](ICompareDisplay *D) { return bool(com::queryAs<ISQL2005CompareDisplay>(D)); }},
        {1, "compareresults2000", [](ICompareDisplay *D) { return bool(com::queryAs<ISQLCompareDisplay>(D)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        road->LoadA->Schema()->SetServerVersion(c.version);
        road->LoadB->Schema()->SetServerVersion(c.version);
        const auto shown = openSample();
        ASSERT_TRUE(shown) << errors().join('\n').toStdString();
        EXPECT_TRUE(c.isVersions(shown.get()));
        EXPECT_TRUE(CompareResultsForm()->isVisible());
        EXPECT_EQ(rowsShown(), rows2008);
        host->resize(900, 560);
        tamzo::testing::ProcessEvents();
        tamzo::testing::SaveScreenshot(host.get(), QLatin1StringView(c.shot));
    }
    CloseCompareResults(events->asEvents());
    display::revokeSql2000DisplayClassesInProcess();
    display::revokeSql2005DisplayClassesInProcess();
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(CompareResultsTest, OneDatabaseShowsTheStructureGrid)
{
    ISchema *schema = sampleSideA();
    ASSERT_TRUE(schema);
    ShowStructureResults(hosts, events->asEvents(), options.get(), schema, 1);
    TfCompareResults *window = CompareResultsForm();
    ASSERT_TRUE(window);
    EXPECT_FALSE(IsCompareGridVisible());
    EXPECT_TRUE(IsStructureGridVisible());
    EXPECT_FALSE(window->CompareDisplay);
    EXPECT_GT(window->structureModel->rowCount(), 10);
    host->resize(900, 560);
    tamzo::testing::ProcessEvents();
    tamzo::testing::SaveScreenshot(host.get(), QStringLiteral("structureresults"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// ---- Filters, find and actions ----------------------------------------------------------

class ResultFiltersTest : public CompareResultsTest
{
protected:
    void SetUp() override
    {
        CompareResultsTest::SetUp();
        DialogService::instance().quiet().clear();
        resultUnitHooks().FocusChange = [this](const QModelIndex &Node) {
            focusCalls << (Node.isValid() ? Node.row() : -1);
        };
    }
    // A comparison window over made rows, filtered by the test's options.
    TfCompareResults *filterWindow(const std::vector<MadeRow> &Rows)
    {
        madeWindow(Rows);
        form->Options = options;
        return form;
    }
    QStringList visible() const
    {
        QStringList out;
        for (int r = 0; r < form->compareModel->rowCount(); ++r)
            if (!form->gridCompare->isRowHidden(r, QModelIndex()))
                out << form->compareModel->Text(r, "Name");
        return out;
    }

    QList<int> focusCalls;
};

const std::vector<MadeRow> kRows = {
    {otView, "vOrders", "dbo", osAdded, 0},        {otCatalog, "Cat", "dbo", osSame, 0},
    {otTable, "tblA", "bo", osColOrderDiffers, 0}, {otTable, "tblB", "", osModified, 0},
    {otTable, "Comma", "a,b", osDeleted, 0},       {otSP, "Abc", "dbo", osSame, 0},
    {otSP, "abc", "Sales", osSame, 0},             {otSP, "x1y", "Sales", osModified, 0},
};

TEST_F(ResultFiltersTest, KindAndStatusFiltersMatchWholeNumbers)
{
    ASSERT_TRUE(compareSample());
    filterWindow(kRows);
    form->SchemaCompare = road->SchemaCompare;
    auto view = options->ViewFilters();
    form->ApplyFilter();
    EXPECT_EQ(visible().size(), int(kRows.size()));
    EXPECT_FALSE(form->IsFilterActive);

    // Views hidden, catalogs (11) shown: kind 1 is not found in 11.
    view->SetViewViews(false);
    form->ApplyFilter();
    EXPECT_TRUE(form->IsFilterActive);
    EXPECT_FALSE(visible().contains("vOrders"));
    EXPECT_TRUE(visible().contains("Cat"));
    view->SetViewViews(true);

    // Identical rows and column-order rows go together.
    view->SetViewIdentical(false);
    form->ApplyFilter();
    EXPECT_EQ(visible(), QStringList({"vOrders", "tblB", "Comma", "x1y"}));
    view->SetViewIdentical(true);
    view->SetViewMissing(false);
    view->SetViewAdditional(false);
    view->SetViewDifferent(false);
    form->ApplyFilter();
    EXPECT_EQ(visible(), QStringList({"Cat", "tblA", "Abc", "abc"}));
    view->SetViewMissing(true);
    view->SetViewAdditional(true);
    view->SetViewDifferent(true);

    // Only the owner and search filters: no kind or status filter active.
    form->CurrentOwnerFilter = {"Sales"};
    form->ApplySearchFilter("b", false, false, false, true);
    EXPECT_FALSE(form->IsFilterActive);
    EXPECT_TRUE(form->IsFindActive);
    EXPECT_EQ(visible(), QStringList({"tblA", "tblB", "Abc"}));
}

TEST_F(ResultFiltersTest, OwnerFilterMatchesWholeNamesAndCombines)
{
    filterWindow(kRows);
    // "dbo" does not hide "bo"; case does not matter; a comma is part of a name.
    form->CurrentOwnerFilter = {"DBO", "a,b"};
    form->ApplyFilter();
    EXPECT_EQ(visible(), QStringList({"tblA", "tblB", "abc", "x1y"}));
    EXPECT_EQ(form->OwnerHeaderImage, 73);
    EXPECT_EQ(form->OwnerHeaderHint, QStringLiteral("Schema/Owner Filter is Active"));
    form->CurrentOwnerFilter = {"(Empty)"};
    form->ApplyFilter();
    EXPECT_FALSE(visible().contains("tblB"));
    EXPECT_EQ(visible().size(), int(kRows.size()) - 1);

    // Kind, then owner, then search; clearing drops only the search.
    options->ViewFilters()->SetViewViews(false);
    form->CurrentOwnerFilter = {"bo"};
    form->ApplySearchFilter("^c", false, false, false, false);
    EXPECT_EQ(visible(), QStringList({"Cat", "Comma"}));
    form->ClearFilters(false);
    EXPECT_FALSE(form->IsFindActive);
    EXPECT_EQ(visible(), QStringList({"Cat", "tblB", "Comma", "Abc", "abc", "x1y"}));

    // No owner filter: the plain header, every row of the kinds back.
    form->CurrentOwnerFilter.clear();
    options->ViewFilters()->SetViewViews(true);
    form->ApplyFilter();
    EXPECT_EQ(form->OwnerHeaderImage, 72);
    EXPECT_EQ(visible().size(), int(kRows.size()));
}

TEST_F(ResultFiltersTest, SearchTexts)
{
    filterWindow(kRows);
    struct Case
    {
        const char *filter;
        bool caseSensitive, ignoreOwner;
        QStringList shown;
    } cases[] = {
        {"/IAbc", false, true, {"Abc"}},
        {"abc", false, true, {"Abc", "abc"}},
        {"/IAbc", true, true, {}},
        {"a[b", false, false, {}},
        {"^tbl", false, false, {"tblA", "tblB"}},
        {"; sales", false, false, {"abc", "x1y"}},
        {"; sales", false, true, {}},
        // Escapes keep their meaning without case-sensitivity.
        {"x\\Dy", false, true, {}},
        {"x\\dy", false, true, {"x1y"}},
        {"^\\W", false, true, {}},
        {"^\\w+$", false, true, {"vOrders", "Cat", "tblA", "tblB", "Comma", "Abc", "abc", "x1y"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        form->CaseSensitive = c.caseSensitive;
        form->ApplySearchFilter(QString::fromUtf8(c.filter), false, false, false, c.ignoreOwner);
        EXPECT_EQ(visible(), c.shown);
    }
    // The plain-text fallback.
    EXPECT_TRUE(form->CompareData("a[b", "xA[Bx", false));
    EXPECT_FALSE(form->CompareData("a[b", "xA[Bx", true));
}

TEST_F(ResultFiltersTest, CancelSetMidWalkStopsTheSearchFilter)
{
    std::vector<MadeRow> rows;
    std::vector<QByteArray> names;
    for (int i = 0; i < 25; ++i)
        names.push_back("r" + QByteArray::number(i));
    for (const QByteArray &name : names)
        rows.push_back({otTable, name.constData(), "dbo", osSame, 0});
    filterWindow(rows);
    // The walk lets pending events run after every tenth row.
    QTimer::singleShot(0, form, [this] { form->CancelFilter = true; });
    form->ApplySearchFilter("nothing", false, false, false, false);
    EXPECT_EQ(visible().size(), 15);
    EXPECT_EQ(visible().first(), QStringLiteral("r10"));
}

TEST_F(ResultFiltersTest, FindWalksOnAndReportsTheEnd)
{
    filterWindow(kRows);
    form->ApplyFilter();
    auto current = [this] { return form->gridCompare->currentIndex().row(); };
    form->gridCompare->setCurrentIndex(form->compareModel->index(2, 0));
    form->Search("tbl", false, false, true);
    EXPECT_EQ(current(), 3);
    // From the last visible row the find starts again at the first.
    form->gridCompare->setCurrentIndex(form->compareModel->index(7, 0));
    form->Search("tbl", false, false, true);
    EXPECT_EQ(current(), 2);
    // No wrap past the last row.
    form->gridCompare->setCurrentIndex(form->compareModel->index(3, 0));
    form->Search("TBL", false, false, true);
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(DialogService::instance().quiet().texts().join('\n').count("TBL was not found"), 1)
        << DialogService::instance().quiet().texts().join('\n').toStdString();
}

// ---- Actions over the sample ------------------------------------------------------------

class ResultActionsTest : public ResultFiltersTest
{
protected:
    TfCompareResults *openComparedSample()
    {
        if (!compareSample())
            return nullptr;
        com::ComPtr<ICompareDisplay> shown;
        ShowCompareResults(hosts, sampleCompareRequest(), shown);
        return CompareResultsForm();
    }
    int fix(int Row) const
    {
        auto item = CompareResultsForm()->compareModel->Item(Row).query<ICompareItem>();
        if (item->ObjectType() == otDB)
            return CompareResultsForm()->SchemaCompare->DatabaseFixStatus();
        return item->CompareObject().query<IBaseCompare>()->FixStatus();
    }
    int status(int Row) const { return CompareResultsForm()->compareModel->Integer(Row, "Status"); }
    // The first row of a status (and kind, unless -1).
    int firstRow(int Status, int Kind = -1) const
    {
        DisplayListModel *model = CompareResultsForm()->compareModel;
        for (int r = 0; r < model->rowCount(); ++r)
            if (status(r) == Status && (Kind < 0 || model->Integer(r, "ObjectType") == Kind))
                return r;
        return -1;
    }
    void select(const QList<int> &Rows)
    {
        auto *grid = CompareResultsForm()->gridCompare;
        grid->selectionModel()->clearSelection();
        for (int r : Rows)
            grid->selectionModel()->select(CompareResultsForm()->compareModel->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// A pair that records the actions it is given; it keeps its own action
// when it refuses.
class RecordingPair final : public com::ComObject<IBaseCompare>
{
public:
    RecordingPair(int Status, int Fix) : status(Status), fix(Fix) {}
    int Status() override { return status; }
    com::ComPtr<com::IDispatch> LeftItem() override { return {}; }
    com::ComPtr<com::IDispatch> RightItem() override { return {}; }
    int FixStatus() override { return fix; }
    bool SetFixStatus(int Value) override
    {
        given << Value;
        if (refuse)
            return false;
        fix = Value;
        return true;
    }
    int Difference() override { return 0; }
    QString GetValue(const QString &) override { return QString(); }

    int status, fix;
    bool refuse = false;
    QList<int> given;
};

// The comparison's own action of the database properties, recorded the
// same way.
class RecordingComparison final : public diff::TSQLSchemaCompare
{
public:
    int DatabaseStatus() override { return status; }
    int DatabaseFixStatus() override { return fix; }
    bool SetDatabaseFixStatus(int Value) override
    {
        given << Value;
        if (refuse)
            return false;
        fix = Value;
        return true;
    }

    int status = osModified, fix = fxModifyRight;
    bool refuse = false;
    QList<int> given;
};

// The sample's results window whose first six rows are given recording
// pairs: the database properties (through the recording comparison), an
// identical row, one only in B, one only in A, a changed one and one whose
// columns differ only in order.
class RecordedActionsTest : public ResultActionsTest
{
protected:
    void SetUp() override
    {
        ResultActionsTest::SetUp();
        TfCompareResults *results = openComparedSample();
        ASSERT_TRUE(results) << errors().join('\n').toStdString();
        ASSERT_GE(results->compareModel->rowCount(), 6);
        comparison = new RecordingComparison;
        results->SchemaCompare = com::ComPtr<ISchemaCompare>(comparison);
        const std::pair<int, int> rows[] = {{osSame, fxSame},           {osAdded, fxDeleteRight},
                                            {osDeleted, fxAddRight},    {osModified, fxModifyRight},
                                            {osColOrderDiffers, fxModifyRight}};
        results->compareModel->Item(0).query<ICompareItem>()->SetObjectType(otDB);
        for (int r = 1; r <= 5; ++r) {
            auto item = results->compareModel->Item(r).query<ICompareItem>();
            auto *pair = new RecordingPair(rows[r - 1].first, rows[r - 1].second);
            pairs << com::ComPtr<IBaseCompare>(pair);
            item->SetObjectType(otView);
            item->SetCompareObject(pair);
        }
        form = results;
    }
    RecordingPair *pair(int Row) const { return static_cast<RecordingPair *>(pairs[Row - 1].get()); }
    // The actions the engine holds, the database row first.
    QList<int> fixes() const
    {
        QList<int> out{comparison->fix};
        for (int r = 1; r <= int(pairs.size()); ++r)
            out << pair(r)->fix;
        return out;
    }
    QList<int> given(int Row) const { return Row == 0 ? comparison->given : pair(Row)->given; }
    void setFixes(const QList<int> &Fixes)
    {
        comparison->fix = Fixes[0];
        for (int r = 1; r < Fixes.size(); ++r)
            pair(r)->fix = Fixes[r];
        comparison->given.clear();
        for (int r = 1; r < Fixes.size(); ++r)
            pair(r)->given.clear();
    }

    RecordingComparison *comparison = nullptr;
    QList<com::ComPtr<IBaseCompare>> pairs;
};

TEST_F(RecordedActionsTest, SingleRowActionsReachTheEngineForEveryStatus)
{
    const std::pair<void (*)(), int> routines[] = {
        {StructureAddLeftClick, fxAddLeft},         {StructureDeleteRightClick, fxDeleteRight},
        {StructureDeleteLeftClick, fxDeleteLeft},   {StructureAddRightClick, fxAddRight},
        {StructureModifyLeftClick, fxModifyLeft},   {StructureModifyRightClick, fxModifyRight},
        {StructureIgnoreClick, fxIgnore}};
    for (int row = 0; row <= 5; ++row) {
        select({row});
        for (const auto &[routine, value] : routines) {
            SCOPED_TRACE(row * 10 + value);
            routine();
            // Identical rows too: a single action does not look at the
            // current one.
            ASSERT_FALSE(given(row).isEmpty()) << errors().join('\n').toStdString();
            EXPECT_EQ(given(row).last(), value);
        }
        EXPECT_EQ(given(row).size(), 7);
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(RecordedActionsTest, BulkActionsByStatusAndTheToggle)
{
    const QList<int> start = fixes();
    // Database, same, only B, only A, changed, column order.
    struct Case
    {
        const char *name;
        void (*routine)();
        QList<int> after;
    } cases[] = {
        {"A like B", StructureMakeAEqualBClick,
         {fxModifyLeft, fxSame, fxAddLeft, fxDeleteLeft, fxModifyLeft, fxModifyRight}},
        {"B like A", StructureMakeBEqualAClick,
         {fxModifyRight, fxSame, fxDeleteRight, fxAddRight, fxModifyRight, fxModifyRight}},
        {"Ignore all", StructureIgnoreAllClick, {fxIgnore, fxSame, fxIgnore, fxIgnore, fxIgnore, fxIgnore}},
        {"None", StructureSelectNoneClick, {fxIgnore, fxSame, fxIgnore, fxIgnore, fxIgnore, fxIgnore}},
        {"All", StructureSelectAllClick,
         {fxModifyRight, fxSame, fxDeleteRight, fxAddRight, fxModifyRight, fxModifyRight}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setFixes(start);
        c.routine();
        EXPECT_EQ(fixes(), c.after);
        // Identical rows never reach the engine in a bulk action.
        EXPECT_TRUE(given(1).isEmpty());
    }

    // The update toggle: off to ignore, on again B like A; the
    // column-order row has no direction to go back to.
    setFixes({fxIgnore, fxSame, fxIgnore, fxIgnore, fxIgnore, fxIgnore});
    for (int row = 0; row <= 5; ++row)
        ToggleUpdate(row);
    EXPECT_EQ(fixes(), QList<int>({fxModifyRight, fxSame, fxDeleteRight, fxAddRight, fxModifyRight, fxIgnore}));
    setFixes(start);
    for (int row = 0; row <= 5; ++row)
        ToggleUpdate(row);
    EXPECT_EQ(fixes(), QList<int>({fxIgnore, fxSame, fxIgnore, fxIgnore, fxIgnore, fxIgnore}));

    // Two selected rows: only they take the bulk action.
    setFixes(start);
    select({2, 4});
    StructureIgnoreAllClick();
    EXPECT_EQ(fixes(), QList<int>({fxModifyRight, fxSame, fxIgnore, fxAddRight, fxIgnore, fxModifyRight}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(RecordedActionsTest, ARefusedChangeLeavesTheEnginesAction)
{
    comparison->refuse = true;
    pair(3)->refuse = true;
    form->compareModel->Item(3).query<ICompareItem>()->SetFixStatus(fxSame);
    select({0});
    StructureIgnoreClick();
    select({3});
    StructureAddLeftClick();
    select({0, 3});
    StructureMakeAEqualBClick();
    EXPECT_EQ(comparison->given, QList<int>({fxIgnore, fxModifyLeft}));
    EXPECT_EQ(pair(3)->given, QList<int>({fxAddLeft, fxDeleteLeft}));
    EXPECT_EQ(comparison->fix, fxModifyRight);
    EXPECT_EQ(pair(3)->fix, fxAddRight);
    // The row is read again from the engine.
    EXPECT_EQ(form->compareModel->Integer(3, "FixStatus"), int(fxAddRight));
    // Refusals are the engine's answer, not failures.
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST(ResultActionRules, DirectionTable)
{
    EXPECT_EQ(DirectionAction(osAdded, Direction::BLikeA), fxDeleteRight);
    EXPECT_EQ(DirectionAction(osAdded, Direction::ALikeB), fxAddLeft);
    EXPECT_EQ(DirectionAction(osDeleted, Direction::BLikeA), fxAddRight);
    EXPECT_EQ(DirectionAction(osDeleted, Direction::ALikeB), fxDeleteLeft);
    EXPECT_EQ(DirectionAction(osModified, Direction::BLikeA), fxModifyRight);
    EXPECT_EQ(DirectionAction(osModified, Direction::ALikeB), fxModifyLeft);
    for (int s : {int(osSame), int(osColOrderDiffers), 9}) {
        EXPECT_EQ(DirectionAction(s, Direction::BLikeA), -1);
        EXPECT_EQ(DirectionAction(s, Direction::ALikeB), -1);
    }
}

TEST_F(ResultActionsTest, SingleBulkAndToggle)
{
    TfCompareResults *results = openComparedSample();
    ASSERT_TRUE(results) << errors().join('\n').toStdString();
    const int added = firstRow(osAdded), deleted = firstRow(osDeleted), modified = firstRow(osModified),
              same = firstRow(osSame);
    ASSERT_GE(added, 0);
    ASSERT_GE(deleted, 0);
    ASSERT_GE(modified, 0);
    ASSERT_GE(same, 0);

    // A single action: the first selected row only.
    select({added, deleted, modified});
    const int first = std::min({added, deleted, modified});
    const int before = fix(std::max({added, deleted, modified}));
    StructureIgnoreClick();
    EXPECT_EQ(fix(first), fxIgnore);
    EXPECT_EQ(fix(std::max({added, deleted, modified})), before);

    // A bulk action over the three selected rows.
    StructureMakeAEqualBClick();
    EXPECT_EQ(fix(added), fxAddLeft);
    EXPECT_EQ(fix(deleted), fxDeleteLeft);
    EXPECT_EQ(fix(modified), fxModifyLeft);
    EXPECT_EQ(fix(same), fxSame);

    // One selected: every visible row; hidden rows are untouched.
    results->gridCompare->setRowHidden(modified, QModelIndex(), true);
    select({added});
    StructureIgnoreAllClick();
    EXPECT_EQ(fix(added), fxIgnore);
    EXPECT_EQ(fix(deleted), fxIgnore);
    EXPECT_EQ(fix(modified), fxModifyLeft);
    EXPECT_EQ(fix(same), fxSame);
    results->gridCompare->setRowHidden(modified, QModelIndex(), false);

    // The toggle: from ignore always B like A (a B-only object is dropped
    // from B), and back to ignore; identical rows stay as they are.
    ToggleUpdate(added);
    EXPECT_EQ(fix(added), fxDeleteRight);
    ToggleUpdate(added);
    EXPECT_EQ(fix(added), fxIgnore);
    ToggleUpdate(same);
    EXPECT_EQ(fix(same), fxSame);

    // A table action rebuilds the focused table view.
    const int table = firstRow(osModified, otTable);
    ASSERT_GE(table, 0);
    {
        select({table});
        results->CurrentNode = results->compareModel->index(table, 0);
        focusCalls.clear();
        StructureModifyRightClick();
        EXPECT_EQ(fix(table), fxModifyRight);
        EXPECT_EQ(focusCalls, QList<int>({table}));
        EXPECT_FALSE(results->CurrentNode.isValid());
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ResultActionsTest, HideAllEmptiesTheGridAndShowAllBringsItBack)
{
    TfCompareResults *results = openComparedSample();
    ASSERT_TRUE(results) << errors().join('\n').toStdString();
    const int rows = results->compareModel->rowCount();
    auto view = options->ViewFilters();
    for (auto set : {&IViewFilters::SetViewIdentical, &IViewFilters::SetViewMissing, &IViewFilters::SetViewAdditional,
                     &IViewFilters::SetViewDifferent})
        (view.get()->*set)(false);
    ApplyCompareFilter();
    EXPECT_EQ(results->VisibleRowCount(ResultGrid::Compare), 0);
    EXPECT_FALSE(results->EmptyListText(ResultGrid::Compare).isEmpty());
    EXPECT_EQ(focusCalls.last(), -1);
    for (auto set : {&IViewFilters::SetViewIdentical, &IViewFilters::SetViewMissing, &IViewFilters::SetViewAdditional,
                     &IViewFilters::SetViewDifferent})
        (view.get()->*set)(true);
    ApplyCompareFilter();
    EXPECT_EQ(results->VisibleRowCount(ResultGrid::Compare), rows);
}

TEST_F(ResultActionsTest, OwnerPopupAppliesAndClearsTheFilter)
{
    TfCompareResults *results = openComparedSample();
    ASSERT_TRUE(results) << errors().join('\n').toStdString();
    TfOwnerFilter *popup = OwnerFilterForm();
    ASSERT_EQ(popup, OwnerFilterForm());
    popup->Prepare({"dbo", "a,b", "bo"}, {"A,B"}, QRect(10, 20, 100, 50));
    EXPECT_EQ(popup->width(), 271);
    EXPECT_EQ(popup->pos(), QPoint(10, 20));
    EXPECT_EQ(popup->clbFilter->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(popup->clbFilter->item(0)->checkState(), Qt::Unchecked);
    popup->show();
    popup->clbFilter->item(0)->setCheckState(Qt::Checked);
    popup->bOwnerApplyClick();
    EXPECT_EQ(results->CurrentOwnerFilter, QStringList({"dbo", "a,b"}));
    const int shown = results->VisibleRowCount(ResultGrid::Compare);
    EXPECT_LT(shown, results->compareModel->rowCount());

    // Apply with nothing checked, and Clear, remove the filter.
    popup->Prepare({"dbo"}, results->CurrentOwnerFilter, QRect(0, 0, 400, 50));
    EXPECT_EQ(popup->width(), 400);
    popup->show();
    popup->bClearAllClick();
    popup->bOwnerApplyClick();
    EXPECT_TRUE(results->CurrentOwnerFilter.isEmpty());
    EXPECT_EQ(results->VisibleRowCount(ResultGrid::Compare), results->compareModel->rowCount());
    popup->Prepare({"dbo"}, {"dbo"}, QRect());
    popup->show();
    popup->bClearClick();
    EXPECT_TRUE(results->CurrentOwnerFilter.isEmpty());
    delete popup;
}

TEST_F(ResultActionsTest, DeepSearchReadsTheDefinitions)
{
    TfCompareResults *results = openComparedSample();
    ASSERT_TRUE(results) << errors().join('\n').toStdString();
    // Text that only the tables' definitions hold.
    results->ApplySearchFilter("create table", false, false, false, false);
    EXPECT_EQ(results->VisibleRowCount(ResultGrid::Compare), 0);
    EXPECT_EQ(focusCalls.last(), -1);
    results->ApplySearchFilter("create table", false, false, true, false);
    int tables = 0;
    for (int r = 0; r < results->compareModel->rowCount(); ++r)
        if (!results->gridCompare->isRowHidden(r, QModelIndex()))
            tables += results->compareModel->Integer(r, "ObjectType") == otTable;
    EXPECT_GT(tables, 0);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

} // namespace

// A detail view docked into a host without a layout follows the host's size
// after docking, as it does in a host with one.
TEST(DetailDockTest, ADockedViewFollowsItsHostsSize)
{
    tamzo::testing::EnsureApplication();
    QWidget host;
    host.resize(300, 200);
    auto *view = new QLabel(QStringLiteral("view"));
    DockDetailView(view, &host);
    host.show();
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(view->size(), QSize(300, 200));
    host.resize(500, 350);
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(view->size(), QSize(500, 350));
}
