// The result filters and the actions on compared objects: the kind,
// status, owner and search filters over made rows, the find, and the
// actions over the sample's comparison.

#include "reportsamplefixture.h"

#include "compareresults.h"
#include "displaylistmodel.h"
#include "ownerfilter.h"
#include "resultunits.h"

#include "dialogservice.h"
#include "tamzoconstants.h"

#include "displaycore/idisplaycore.h"

#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace tamzo;
using namespace tamzo::results;
using namespace tamzo::reports::testing;

namespace {

// The text fields are bare pointers that this struct does not own. madeWindow copies them into
// QStrings, so the characters have to stay alive until that call returns, and no longer.
struct Row
{
    int kind;
    const char *name;
    const char *owner;
    int status;
};

// Builds a results window over hand-made rows, without a schema comparison behind it. A test calls
// madeWindow once, changes the filter settings on the form or in the options, applies them, and
// reads the outcome through visible().
class ResultFiltersTest : public SampleReportTest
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
        // The quiet dialogs keep their texts beyond one test. Clearing them here lets the find
        // test count its "was not found" message without picking up leftovers.
        DialogService::instance().quiet().clear();
        // Replaces the real focus handling with a recorder: a valid index is stored as its row and
        // an invalid one as -1. Tests can then check which node an action focused, or that the
        // focus was taken away.
        resultUnitHooks().FocusChange = [this](const QModelIndex &Node) { focusCalls << (Node.isValid() ? Node.row() : -1); };
    }
    void TearDown() override
    {
        // The order matters here. The window closes while events and host still exist, and the
        // hook is reset because its lambda captures this fixture. The form is a child of host, so
        // it goes first; as a QPointer it is null if it was never made or is already gone, and
        // deleting null does nothing.
        CloseCompareResults(events->asEvents());
        delete form;
        resultUnitHooks() = {};
        host.reset();
        SampleReportTest::TearDown();
    }

    // Wires the form by hand instead of going through ShowCompareResults, so CompareResultsForm()
    // plays no part in these tests. SchemaCompare is left unset; a test that needs it assigns it
    // afterwards. The result is also kept in the form member, which visible() reads.
    TfCompareResults *madeWindow(const std::vector<Row> &Rows)
    {
        list = com::createObject<IDisplayList>(catalogue::CLASS_DisplayList);
        list->Initialise(events->asEvents());
        for (const Row &row : Rows) {
            auto item = CoCompareItem::Create<ICompareItem>();
            item->Initialise();
            item->SetObjectType(row.kind);
            item->SetName(QString::fromUtf8(row.name));
            item->SetOwner(QString::fromUtf8(row.owner));
            item->SetStatus(row.status);
            list->Add(item.get());
        }
        form = new TfCompareResults(host.get());
        host->layout()->addWidget(form);
        form->Events = com::ComPtr<IEvents>(events->asEvents());
        form->Options = options;
        form->grid = list;
        form->compareModel->SetEvents(events->asEvents());
        form->compareModel->SetList(list.get());
        // Refill comes after SetEvents and SetList because the rows are taken from the list given
        // there. Items are added to the list before this point, so one refill is enough.
        form->compareModel->Refill();
        form->gridStructure->hide();
        return form;
    }

    // Walks the model rather than the view, since rowCount() still includes rows that a filter has
    // hidden. The names come back in model order, so the expectations check order as well as
    // membership.
    QStringList visible() const
    {
        QStringList out;
        for (int r = 0; r < form->compareModel->rowCount(); ++r)
            if (!form->gridCompare->isRowHidden(r, QModelIndex()))
                out << form->compareModel->Text(r, "Name");
        return out;
    }

    std::unique_ptr<QWidget> host;
    ResultHosts hosts;
    com::ComPtr<IDisplayList> list;
    QPointer<TfCompareResults> form;
    QList<int> focusCalls;
};

// Row order is part of the contract: the find test addresses tblA as row 2, tblB as row 3 and x1y
// as row 7. The values are chosen to collide: "bo" lies inside "dbo", "Abc" and "abc" differ in
// case alone, one owner contains a comma and one is empty.
const std::vector<Row> kRows = {
    {otView, "vOrders", "dbo", osAdded},         {otCatalog, "Cat", "dbo", osSame},
    {otTable, "tblA", "bo", osColOrderDiffers},  {otTable, "tblB", "", osModified},
    {otTable, "Comma", "a,b", osDeleted},        {otSP, "Abc", "dbo", osSame},
    {otSP, "abc", "Sales", osSame},              {otSP, "x1y", "Sales", osModified},
};

TEST_F(ResultFiltersTest, KindAndStatusFiltersMatchWholeNumbers)
{
    // The sample comparison runs first because the form is given road->SchemaCompare below. The
    // rows in the window are still the made ones from kRows.
    ASSERT_TRUE(compareSample());
    madeWindow(kRows);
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
    // Hiding identical rows removes Cat, Abc and abc (osSame) and also tblA (osColOrderDiffers).
    // The added, modified and deleted rows stay.
    EXPECT_EQ(visible(), QStringList({"vOrders", "tblB", "Comma", "x1y"}));
    view->SetViewIdentical(true);
    view->SetViewMissing(false);
    view->SetViewAdditional(false);
    view->SetViewDifferent(false);
    form->ApplyFilter();
    // The reverse of the case above: with missing, additional and different rows hidden, the three
    // osSame rows and the column-order row are what remains.
    EXPECT_EQ(visible(), QStringList({"Cat", "tblA", "Abc", "abc"}));
    view->SetViewMissing(true);
    view->SetViewAdditional(true);
    view->SetViewDifferent(true);

    // Only the owner and search filters: no kind or status filter active.
    form->CurrentOwnerFilter = {"Sales"};
    // The owner filter lists owners to hide, so abc and x1y go. The search for "b" then ignores
    // case and, through its last argument, the owner. If owners counted, Cat would match through
    // "dbo" and Comma through "a,b".
    form->ApplySearchFilter("b", false, false, false, true);
    EXPECT_FALSE(form->IsFilterActive);
    EXPECT_TRUE(form->IsFindActive);
    EXPECT_EQ(visible(), QStringList({"tblA", "tblB", "Abc"}));
}

TEST_F(ResultFiltersTest, OwnerFilterMatchesWholeNamesAndCombines)
{
    madeWindow(kRows);
    // "dbo" does not hide "bo"; case does not matter; a comma is part of a name.
    form->CurrentOwnerFilter = {"DBO", "a,b"};
    form->ApplyFilter();
    // "DBO" hides vOrders, Cat and Abc, and "a,b" hides Comma as one name. tblA stays because its
    // owner "bo" is compared as a whole, and tblB stays because an empty owner equals neither
    // entry.
    EXPECT_EQ(visible(), QStringList({"tblA", "tblB", "abc", "x1y"}));
    EXPECT_EQ(form->OwnerHeaderImage, 73);
    EXPECT_EQ(form->OwnerHeaderHint, QStringLiteral("Schema/Owner Filter is Active"));
    // "(Empty)" is the filter entry for rows without an owner. In kRows that is tblB alone, hence
    // one row fewer than the full count.
    form->CurrentOwnerFilter = {"(Empty)"};
    form->ApplyFilter();
    EXPECT_FALSE(visible().contains("tblB"));
    EXPECT_EQ(visible().size(), int(kRows.size()) - 1);

    // Kind, then owner, then search; clearing drops only the search.
    options->ViewFilters()->SetViewViews(false);
    form->CurrentOwnerFilter = {"bo"};
    form->ApplySearchFilter("^c", false, false, false, false);
    // The three filters add up: vOrders falls to the kind filter, tblA to the owner filter, and
    // "^c" keeps names starting with c in either case. The owner is searched too, but the anchor
    // ties the match to the start of the name.
    EXPECT_EQ(visible(), QStringList({"Cat", "Comma"}));
    // With the search gone, the view setting and the owner entry still apply, so vOrders and tblA
    // stay hidden while the other six rows return.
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
    madeWindow(kRows);
    // Each case gives the search text, the two switches and the names expected to stay, in kRows
    // order. An empty list means that the search hides all the rows.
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
    // The cases share one window, and some of them hide everything. Each search therefore has to
    // bring back rows hidden by the one before: "a[b" leaves nothing, yet "^tbl" right after it
    // expects tblA and tblB.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        // A leading "/I" makes a search case-sensitive while this flag is off, so "/IAbc" finds
        // Abc and not abc. With the flag on, the same text finds nothing.
        form->CaseSensitive = c.caseSensitive;
        // When the owner is searched, it follows the name after "; ". That is why "; sales" finds
        // the two Sales rows, and finds nothing once the owner is ignored. Folding the pattern's
        // case would break the escapes: "x\Dy" would become "x\dy" and wrongly match x1y.
        form->ApplySearchFilter(QString::fromUtf8(c.filter), false, false, false, c.ignoreOwner);
        EXPECT_EQ(visible(), c.shown);
    }
    // The plain-text fallback.
    EXPECT_TRUE(form->CompareData("a[b", "xA[Bx", false));
    // "a[b" is not a valid regular expression because its bracket is never closed, so it is
    // compared as plain text. "xA[Bx" contains it when case is ignored and does not when the last
    // argument asks for case.
    EXPECT_FALSE(form->CompareData("a[b", "xA[Bx", true));
}

TEST_F(ResultFiltersTest, CancelSetMidWalkStopsTheSearchFilter)
{
    // The rows borrow pointers from names, so names is filled completely first and outlives
    // madeWindow.
    std::vector<Row> rows;
    std::vector<QByteArray> names;
    for (int i = 0; i < 25; ++i)
        names.push_back("r" + QByteArray::number(i));
    for (const QByteArray &name : names)
        rows.push_back({otTable, name.constData(), "dbo", osSame});
    madeWindow(rows);
    // The walk lets pending events run after every tenth row.
    QTimer::singleShot(0, form, [this] { form->CancelFilter = true; });
    form->ApplySearchFilter("nothing", false, false, false, false);
    // No row matches "nothing", so the walk hides r0 to r9 before the timer gets its turn and sets
    // the flag. The walk then ends with r10 to r24 untouched: 25 - 10 = 15.
    EXPECT_EQ(visible().size(), 15);
    EXPECT_EQ(visible().first(), QStringLiteral("r10"));
}

TEST_F(ResultFiltersTest, FindWalksOnAndReportsTheEnd)
{
    madeWindow(kRows);
    form->ApplyFilter();
    // Reads the current row afresh at each call. It would give -1 if the grid had no current
    // index.
    auto current = [this] { return form->gridCompare->currentIndex().row(); };
    form->gridCompare->setCurrentIndex(form->compareModel->index(2, 0));
    form->Search("tbl", false, false, true);
    // The find begins after the current row: row 2 (tblA) matches "tbl" itself, yet the result is
    // row 3.
    EXPECT_EQ(current(), 3);
    // From the last visible row the find starts again at the first.
    form->gridCompare->setCurrentIndex(form->compareModel->index(7, 0));
    form->Search("tbl", false, false, true);
    EXPECT_EQ(current(), 2);
    // No wrap past the last row.
    form->gridCompare->setCurrentIndex(form->compareModel->index(3, 0));
    form->Search("TBL", false, false, true);
    // No later row contains the text, so the current row stays where it was. The message quotes
    // the search text as typed, and the count of 1 also shows that the two successful finds before
    // it reported nothing.
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(DialogService::instance().quiet().texts().join('\n').count("TBL was not found"), 1)
        << DialogService::instance().quiet().texts().join('\n').toStdString();
}

// ---- Actions over the sample ------------------------------------------------------------

class ResultActionsTest : public ResultFiltersTest
{
protected:
    // Opens the window through the public entry point, on the sample compared by road. The form
    // member of the base fixture stays null here, so the helpers below go through
    // CompareResultsForm(). Returns null when the comparison fails, which callers assert on.
    TfCompareResults *openSample()
    {
        if (!compareSample())
            return nullptr;
        com::ComPtr<ICompareDisplay> shown;
        CompareResultsRequest request;
        request.Events = events->asEvents();
        request.Options = options.get();
        request.SchemaA = road->LoadA->Schema().get();
        request.SchemaB = road->LoadB->Schema().get();
        request.SchemaCompare = road->SchemaCompare.get();
        request.CompareSettings = road->CompareSettings.get();
        ShowCompareResults(hosts, request, shown);
        return CompareResultsForm();
    }
    // Reads the action currently set for a row. A database row keeps it on the schema comparison
    // itself, while other kinds keep it on their compared object, so the two need different paths.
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
        // Searches all model rows, hidden ones included, and gives -1 when none fits. Callers have
        // to check for that before they use the row.
        DisplayListModel *model = CompareResultsForm()->compareModel;
        for (int r = 0; r < model->rowCount(); ++r)
            if (status(r) == Status && (Kind < 0 || model->Integer(r, "ObjectType") == Kind))
                return r;
        return -1;
    }
    // Replaces the selection with whole rows. The current index is not set, so a test that needs a
    // focused node sets CurrentNode itself.
    void select(const QList<int> &Rows)
    {
        auto *grid = CompareResultsForm()->gridCompare;
        grid->selectionModel()->clearSelection();
        for (int r : Rows)
            grid->selectionModel()->select(CompareResultsForm()->compareModel->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Added means the object exists in B alone and deleted means it exists in A alone. Making B like A
// therefore deletes an added object on the right and adds a deleted one there; the other direction
// mirrors this on the left. A status without a direction gives -1.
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
    TfCompareResults *results = openSample();
    ASSERT_TRUE(results) << errors().join('\n').toStdString();
    // These row numbers are used for the rest of the test. That holds because the actions change
    // the fix status of a row, not its compare status or its place in the model.
    const int added = firstRow(osAdded), deleted = firstRow(osDeleted), modified = firstRow(osModified),
              same = firstRow(osSame);
    ASSERT_GE(added, 0);
    ASSERT_GE(deleted, 0);
    ASSERT_GE(modified, 0);
    ASSERT_GE(same, 0);

    // A single action: the first selected row only.
    select({added, deleted, modified});
    // First means the lowest row number, whatever the order in which the rows were selected. The
    // highest of the three serves as the witness that must keep its earlier action.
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
    // With one row selected, a bulk action spreads to all visible rows. The modified row was
    // hidden just before, so it has to keep the fxModifyLeft given by the previous bulk action.
    select({added});
    StructureIgnoreAllClick();
    EXPECT_EQ(fix(added), fxIgnore);
    EXPECT_EQ(fix(deleted), fxIgnore);
    EXPECT_EQ(fix(modified), fxModifyLeft);
    // The identical row is visible and so within reach of the bulk action, yet it keeps fxSame
    // because there is nothing to ignore.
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
        // Selecting a row does not make it the focused node, so it is set by hand. The recorded
        // calls are cleared next, so that the list holds just those caused by the action.
        results->CurrentNode = results->compareModel->index(table, 0);
        focusCalls.clear();
        StructureModifyRightClick();
        EXPECT_EQ(fix(table), fxModifyRight);
        EXPECT_EQ(focusCalls, QList<int>({table}));
        // The action has dropped the current node, and the recording hook does not set it again,
        // so it is still invalid here.
        EXPECT_FALSE(results->CurrentNode.isValid());
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ResultActionsTest, HideAllEmptiesTheGridAndShowAllBringsItBack)
{
    TfCompareResults *results = openSample();
    ASSERT_TRUE(results) << errors().join('\n').toStdString();
    const int rows = results->compareModel->rowCount();
    auto view = options->ViewFilters();
    // The four setters share one signature, so they can be called through member pointers in a
    // loop. Between them they cover all the compare statuses, and switching them off leaves no row
    // to show.
    for (auto set : {&IViewFilters::SetViewIdentical, &IViewFilters::SetViewMissing, &IViewFilters::SetViewAdditional,
                     &IViewFilters::SetViewDifferent})
        (view.get()->*set)(false);
    ApplyCompareFilter();
    EXPECT_EQ(results->VisibleRowCount(ResultGrid::Compare), 0);
    EXPECT_FALSE(results->EmptyListText(ResultGrid::Compare).isEmpty());
    // When no row is left, the focus handler is called with an invalid index, which the recorder
    // stores as -1.
    EXPECT_EQ(focusCalls.last(), -1);
    for (auto set : {&IViewFilters::SetViewIdentical, &IViewFilters::SetViewMissing, &IViewFilters::SetViewAdditional,
                     &IViewFilters::SetViewDifferent})
        (view.get()->*set)(true);
    ApplyCompareFilter();
    EXPECT_EQ(results->VisibleRowCount(ResultGrid::Compare), rows);
}

TEST_F(ResultActionsTest, OwnerPopupAppliesAndClearsTheFilter)
{
    TfCompareResults *results = openSample();
    ASSERT_TRUE(results) << errors().join('\n').toStdString();
    TfOwnerFilter *popup = OwnerFilterForm();
    // Asking again has to give the same popup, so state set through one pointer is seen through
    // the other.
    ASSERT_EQ(popup, OwnerFilterForm());
    // The arguments are the owners to list, the ones already checked, and the rectangle to open
    // at. "A,B" checks "a,b", so case is ignored there. The rectangle is 100 wide but the popup
    // takes 271, its lower limit; a rectangle of 400 further down is followed exactly.
    popup->Prepare({"dbo", "a,b", "bo"}, {"A,B"}, QRect(10, 20, 100, 50));
    EXPECT_EQ(popup->width(), 271);
    EXPECT_EQ(popup->pos(), QPoint(10, 20));
    EXPECT_EQ(popup->clbFilter->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(popup->clbFilter->item(0)->checkState(), Qt::Unchecked);
    popup->show();
    popup->clbFilter->item(0)->setCheckState(Qt::Checked);
    popup->bOwnerApplyClick();
    // Apply takes the checked entries in list order and in the list's own spelling, so the earlier
    // "A,B" comes back as "a,b".
    EXPECT_EQ(results->CurrentOwnerFilter, QStringList({"dbo", "a,b"}));
    const int shown = results->VisibleRowCount(ResultGrid::Compare);
    EXPECT_LT(shown, results->compareModel->rowCount());

    // Apply with nothing checked, and Clear, remove the filter.
    popup->Prepare({"dbo"}, results->CurrentOwnerFilter, QRect(0, 0, 400, 50));
    EXPECT_EQ(popup->width(), 400);
    popup->show();
    // Clearing the checks does not touch the filter by itself; the apply after it does. The Clear
    // button tested below needs no apply.
    popup->bClearAllClick();
    popup->bOwnerApplyClick();
    EXPECT_TRUE(results->CurrentOwnerFilter.isEmpty());
    EXPECT_EQ(results->VisibleRowCount(ResultGrid::Compare), results->compareModel->rowCount());
    popup->Prepare({"dbo"}, {"dbo"}, QRect());
    popup->show();
    popup->bClearClick();
    EXPECT_TRUE(results->CurrentOwnerFilter.isEmpty());
    // TearDown does not know about the popup, so the test deletes it while the results window is
    // still open.
    delete popup;
}

} // namespace
