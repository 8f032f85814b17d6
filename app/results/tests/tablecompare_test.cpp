// The two-database table view offscreen: its captions, the lazy pages, the
// Summary cells, the paired grids and their strips, and the check
// overrides, over hand-made lists of a display double and over the bundled
// sample compared through the road.

#include "reportsamplefixture.h"

#include "resultunits.h"
#include "tablecompare.h"

#include "displaycore/idisplaycore.h"
#include "tamzoconstants.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <map>

using namespace tamzo;
using namespace tamzo::results;
using namespace tamzo::reports::testing;
using Dispatch = com::ComPtr<com::IDispatch>;

namespace {

// A comparison display that hands out made lists and counts its calls.
class ListDisplay final : public display::TCompareDisplay<ICompareDisplay>
{
public:
    // When false, DisplayTableSummary fails before it adds a row, which drives the view into its
    // captions without counts.
    bool summaryOk = true;
    // Same, Deleted, Added, Modified of the eight Summary rows.
    std::array<std::array<int, 4>, 8> summary{};
    // Keyed by page number; the first list goes to side A and the second to side B. Row i of one
    // side is meant to pair with row i of the other, so tests give both sides the same length.
    std::map<int, std::pair<QList<Dispatch>, QList<Dispatch>>> lists;
    // Counts the fills of each page. Reading it with [] inserts a zero entry, so a check that it
    // is empty has to come before the first such read.
    std::map<int, int> loads;
    // One counter for foreign keys and constraints together, so 0 means that neither kind was
    // refreshed.
    int refreshes = 0;

    // Ignores the table, which is why showDouble can pass null. The eight rows carry numbered
    // names, and the view has to tell them apart by position.
    bool DisplayTableSummary(ITableCompare *, IDisplayList *List) override
    {
        if (!summaryOk)
            return false;
        for (int row = 0; row < 8; ++row) {
            const auto item = CoSummaryItem::Create();
            item->Initialise();
            item->SetItemType(QStringLiteral("Kind %1").arg(row));
            item->SetSame(summary[row][0]);
            item->SetDeleted(summary[row][1]);
            item->SetAdded(summary[row][2]);
            item->SetModified(summary[row][3]);
            List->Add(item.get());
        }
        return true;
    }
    // Shared by the four paired pages. A page without an entry in lists gets two empty lists and
    // still succeeds. The same item objects are handed out on each load, so a change made to one
    // through the view is still there after a reload.
    bool fill(int Page, IDisplayList *A, IDisplayList *B)
    {
        ++loads[Page];
        for (const Dispatch &item : lists[Page].first)
            A->Add(item.get());
        for (const Dispatch &item : lists[Page].second)
            B->Add(item.get());
        return true;
    }
    bool DisplayColumns(ITableCompare *, IDisplayList *A, IDisplayList *B) override { return fill(tpColumns, A, B); }
    bool DisplayIndexes(ITableCompare *, IDisplayList *A, IDisplayList *B) override { return fill(tpIndexes, A, B); }
    bool DisplayForeignKeys(ITableCompare *, IDisplayList *A, IDisplayList *B) override
    {
        return fill(tpForeignKeys, A, B);
    }
    bool DisplayConstraints(ITableCompare *, IDisplayList *A, IDisplayList *B) override
    {
        return fill(tpConstraints, A, B);
    }
    // The two scripts differ in one type and use CRLF line ends, so the Script page has to split
    // them into lines without leaving a carriage return behind.
    bool DisplayTableDefintion(ITableCompare *, QString &A, QString &B) override
    {
        A = QStringLiteral("CREATE TABLE [dbo].[T] (\r\n  [Id] int\r\n)");
        B = QStringLiteral("CREATE TABLE [dbo].[T] (\r\n  [Id] bigint\r\n)");
        return true;
    }
    bool RefreshForeignKey(IForeignKeyItem *) override { return ++refreshes > 0; }
    bool RefreshConstriant(IConstraintItem *) override { return ++refreshes > 0; }
};

// The returned pointer holds its own reference, so the item outlives this function. Empty name and
// type make the placeholder row that stands opposite a column missing on that side.
Dispatch column(const char *Name, const char *Type, int Status, bool Nullable = true)
{
    const auto item = CoColumnItem::Create();
    item->Initialise();
    item->SetColName(QString::fromLatin1(Name));
    item->SetDataType(QString::fromLatin1(Type));
    item->SetNullable(Nullable ? com::WordTrue : com::WordFalse);
    item->SetStatus(Status);
    return Dispatch(item.get());
}

// Pos is text, not a number, and the Indexes page sorts by it: "10" comes before "9".
Dispatch index(const char *Name, const char *Pos, int Status)
{
    const auto item = CoIndexItem::Create();
    item->Initialise();
    item->SetIndexName(QString::fromLatin1(Name));
    item->SetPos(QString::fromLatin1(Pos));
    item->SetStatus(Status);
    return Dispatch(item.get());
}

// Key is stored as the position, and Fix is the action that decides which check override the menu
// offers. Details holds the trust wording that the menu also reads.
Dispatch constraint(const char *Name, const char *Key, int Fix, const char *Details = "")
{
    const auto item = CoConstraintItem::Create();
    item->Initialise();
    item->SetConstraintName(QString::fromLatin1(Name));
    item->SetPos(QString::fromLatin1(Key));
    item->SetFixStatus(Fix);
    item->SetOtherDetails(QString::fromLatin1(Details));
    // The status follows from the name alone: a named item counts as deleted and an empty one as
    // added. It is independent of Fix, so a test can combine them freely.
    item->SetStatus(Name[0] ? osDeleted : osAdded);
    return Dispatch(item.get());
}

// No compare status is set here; the menu tests depend on the name and the fix status.
Dispatch foreignKey(const char *Name, const char *Pos, int Fix)
{
    const auto item = CoForeignKeyItem::Create();
    item->Initialise();
    item->SetKeyName(QString::fromLatin1(Name));
    item->SetPos(QString::fromLatin1(Pos));
    item->SetFixStatus(Fix);
    return Dispatch(item.get());
}

} // namespace

// Drives the table view through its free functions: ShowTableCompare supplies a table,
// ShowTableComparePage places one page in host, and CloseTableCompare ends it. The display behind
// it is either the counting double (showDouble) or the real one over the sample (showSample).
class TableCompareTest : public SampleReportTest
{
protected:
    void SetUp() override
    {
        SampleReportTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the set-up would carry on with a half-built fixture.
        if (HasFatalFailure())
            return;
        host = std::make_unique<QWidget>();
        new QVBoxLayout(host.get());
        // Without margins the page fills the host exactly, which the width and height sums in the
        // strip and scrolling tests depend on.
        host->layout()->setContentsMargins(0, 0, 0, 0);
        host->resize(1000, 420);
        host->show();
        doubles = com::makeObject<ListDisplay, ICompareDisplay>();
    }
    void TearDown() override
    {
        // The view closes first, while the display it reads and the host it sits in still exist.
        // The events it leaves behind are then processed before both go away.
        CloseTableCompare();
        tamzo::testing::ProcessEvents();
        host.reset();
        doubles = nullptr;
        // This is a global function that the colour test replaces. Setting it back to 0 keeps the
        // changed direction out of the tests that follow.
        TableCompareDirChange() = [] { return 0; };
        SampleReportTest::TearDown();
    }

    // The cast is valid because SetUp is the one place that fills doubles, and it puts a
    // ListDisplay there.
    ListDisplay *fake() { return static_cast<ListDisplay *>(doubles.get()); }
    // Can be called several times in a test. The existing view is then reused for the next table,
    // so a form pointer taken earlier stays valid until the view is closed.
    TfTableCompare *showDouble(ITableCompare *Table = nullptr)
    {
        ShowTableCompare(events->asEvents(), options.get(), QStringLiteral("T: 2 columns"), QStringLiteral("A.dbo.T"),
                         QStringLiteral("B.dbo.T"), Table, doubles.get());
        return TableCompareForm();
    }
    // Shows a page and lets layout and queued focus changes settle before the caller looks at it.
    // Pairs are numbered from the Columns page, so pairs[0] is Columns, pairs[1] Indexes and
    // pairs[2] Foreign Keys. Pages without a pair give null.
    TPairPage *page(int Page)
    {
        ShowTableComparePage(Page, host.get());
        tamzo::testing::ProcessEvents();
        // The Summary and Script pages hold no pair.
        const int pair = Page - tpColumns;
        if (pair < 0 || pair >= int(TableCompareForm()->pairs.size()))
            return nullptr;
        return TableCompareForm()->pairs[pair];
    }
    // Collects the tab updates sent so far, oldest first. last() is therefore the state the tabs
    // show now, and the size tells whether something was sent at all.
    QStringList captions() const
    {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::UpdateStructureComparisonTabs))
            out << call.text();
        return out;
    }

    // A compared table of the sample by owner and name.
    struct SampleTable
    {
        // Holds its own reference, so the table stays usable after the temporary list in
        // sampleTable is gone.
        com::ComPtr<ITableCompare> table;
        QString summary, nameA, nameB;
    };
    // The first compared table of the sample that Wanted accepts.
    SampleTable sampleTable(const std::function<bool(ICompareItem *)> &Wanted)
    {
        // Fills a fresh list from the real display at each call, so compareSample() has to have
        // run before. If no row is accepted, the result has a null table, and callers assert on
        // that.
        const auto list = com::createObject<IDisplayList>(catalogue::CLASS_DisplayList);
        list->Initialise(events->asEvents());
        // An EXPECT is used because a fatal ASSERT cannot return from a function with a result.
        // After a failure the loop just finds nothing.
        EXPECT_TRUE(compareDisplay->DisplaySchemaCompare(list.get(), false));
        for (int i = 0; i < list->Count(); ++i) {
            Dispatch item;
            list->GetItem(i, item);
            const auto compare = item.query<ICompareItem>();
            if (compare && compare->ObjectType() == otTable && Wanted(compare.get()))
                return {compare->CompareObject().query<ITableCompare>(), compare->Summary(), compare->NameA(),
                        compare->NameB()};
        }
        return {};
    }
    SampleTable sampleTable(const QString &Owner, const QString &Name)
    {
        // Owner and name are compared exactly, case included.
        return sampleTable([&](ICompareItem *Item) { return Item->Name() == Name && Item->Owner() == Owner; });
    }
    // The row of the constraint Name; a failure when the list has none
    // (a row of -1 would make the checks on it pass for nothing).
    static int constraintRow(PairListModel *Model, const char *Name)
    {
        for (int row = 0; row < Model->rowCount(); ++row)
            if (Model->Text(row, "ConstraintName") == QLatin1String(Name))
                return row;
        // The failure is not fatal, so the test goes on with -1. A test that must not go on
        // asserts on the row itself.
        ADD_FAILURE() << "no constraint " << Name;
        return -1;
    }
    void showSample(const SampleTable &Table)
    {
        ShowTableCompare(events->asEvents(), options.get(), Table.summary, Table.nameA, Table.nameB,
                         Table.table.get(), compareDisplay.get());
    }

    std::unique_ptr<QWidget> host;
    com::ComPtr<ICompareDisplay> doubles;
};

namespace {

// The text of a quoted caption list for reading failures.
QString q(std::initializer_list<const char *> Entries)
{
    // Puts each entry in double quotes and joins them with commas and no blanks, the form in which
    // the tab captions are sent: "Summary","Cols".
    QStringList out;
    for (const char *entry : Entries)
        out << QLatin1Char('"') + QString::fromLatin1(entry) + QLatin1Char('"');
    return out.join(QLatin1Char(','));
}

} // namespace

TEST_F(TableCompareTest, CaptionsCountEveryPageAndTheButtonsFollowThem)
{
    // Indexes count the Primary Key row (1) and the Indexes row (3).
    fake()->summary = {{{1, 2, 0, 1}, {0, 0, 0, 1}, {4, 0, 0, 0}, {0, 1, 1, 0},
                        {0, 0, 5, 0}, {0, 0, 0, 6}, {1, 0, 7, 0}, {0, 8, 0, 0}}};
    // A caption adds up deleted, added and modified and leaves out the same count. Columns give 2
    // + 0 + 1 = 3, indexes 1 from row 1 plus 1 + 1 from row 3, and foreign keys 0 although four
    // are alike.
    TfTableCompare *form = showDouble();
    ASSERT_TRUE(form);
    EXPECT_EQ(captions(), QStringList{"UpdateStructureComparisonTabs(" +
                                      q({"Summary", "Cols  (3)", "Indexes  (3)", "Foreign Keys  (0)",
                                         "Constraints  (5)", "Properties  (6)", "Permissions  (7)", "Full-Text  (8)",
                                         "Script"}) +
                                      ")"});
    // isHidden() is used because no page has been shown yet, so isVisible() would be false for all
    // buttons. The next-difference button follows its page's count: 3 for columns, 0 for foreign
    // keys.
    EXPECT_FALSE(form->pairs[0]->pCenter->bNext->isHidden());
    EXPECT_TRUE(form->pairs[2]->pCenter->bNext->isHidden());
    EXPECT_EQ(form->summaryModel->rowCount(), 8);

    // A failing summary: the bare words, no rows, the buttons as they were.
    fake()->summaryOk = false;
    showDouble();
    EXPECT_EQ(captions().last(), "UpdateStructureComparisonTabs(" +
                                     q({"Summary", "Cols", "Indexes", "Foreign Keys", "Constraints", "Properties",
                                        "Permissions", "Full-Text", "Script"}) +
                                     ")");
    EXPECT_EQ(form->summaryModel->rowCount(), 0);
    EXPECT_FALSE(form->pairs[0]->pCenter->bNext->isHidden());

    // Closing withdraws the captions; a second close sends nothing.
    CloseTableCompare();
    EXPECT_EQ(captions().last(), "UpdateStructureComparisonTabs()");
    EXPECT_FALSE(TableCompareForm());
    // Remembering the number of calls lets the second close be checked for silence; comparing the
    // last caption would not reveal a repeated empty one.
    const int sent = captions().size();
    CloseTableCompare();
    EXPECT_EQ(captions().size(), sent);

    // The pure builder: a changed table's script is marked.
    std::array<int, 8> none{};
    // Both calls pass the same zero counts, so the "(Diff)" mark comes from the second argument
    // alone.
    EXPECT_TRUE(TableCompareCaptions(&none, 3).endsWith("\"Script (Diff)\""));
    EXPECT_TRUE(TableCompareCaptions(&none, 0).endsWith(",\"Script\""));
}

TEST_F(TableCompareTest, NeverOpenedCloseSendsNothing)
{
    CloseTableCompare();
    EXPECT_TRUE(captions().isEmpty());
    // Asking for a page does not create a view; ShowTableCompare has to come first.
    ShowTableComparePage(1, host.get());
    EXPECT_FALSE(TableCompareForm());
}

TEST_F(TableCompareTest, PagesLoadWhenShownAndAreReleasedByTheNextTable)
{
    fake()->lists[tpColumns] = {{column("Id", "int", osSame), column("Name", "nvarchar(50)", osModified)},
                                {column("Id", "int", osSame), column("Name", "nvarchar(80)", osModified)}};
    TfTableCompare *form = showDouble();
    // Opening a table reads its summary but fills none of the paired pages. This check stands
    // before the first loads[...] because that access would add an entry.
    EXPECT_TRUE(fake()->loads.empty());
    TPairPage *cols = page(tpColumns);
    EXPECT_EQ(fake()->loads[tpColumns], 1);
    EXPECT_EQ(cols->modelA->rowCount(), 2);
    EXPECT_EQ(form->CurrentPage(), int(tpColumns));
    EXPECT_TRUE(form->isVisible());
    // Showing a page moves the view into the host it is given.
    EXPECT_EQ(form->parentWidget(), host.get());
    page(tpSummary);
    page(tpColumns);
    // Returning to a page that is already loaded reuses its lists, so the count stays at 1.
    EXPECT_EQ(fake()->loads[tpColumns], 1);

    // Another table: the grids are empty at once, the lists come back only
    // when the page is shown again.
    showDouble();
    // The old rows must not remain visible under the new table's captions. Both models are emptied
    // and the list is released at once, although nothing has asked for the Columns page yet.
    EXPECT_EQ(cols->modelA->rowCount(), 0);
    EXPECT_EQ(cols->modelB->rowCount(), 0);
    EXPECT_FALSE(cols->ListA);
    page(tpIndexes);
    // Showing Indexes loads that page alone; Columns waits until it is shown itself.
    EXPECT_EQ(fake()->loads[tpColumns], 1);
    page(tpColumns);
    EXPECT_EQ(fake()->loads[tpColumns], 2);
    EXPECT_EQ(cols->modelB->rowCount(), 2);

    // The Script page through the text comparison panel.
    ShowTableComparePage(tpScript, host.get());
    // The script is split at its CRLF line ends, which are removed, while the indentation of the
    // second line is kept.
    EXPECT_EQ(form->DefinitionA, QStringList({"CREATE TABLE [dbo].[T] (", "  [Id] int", ")"}));
    EXPECT_EQ(form->CurrentPage(), int(tpScript));

    // Outside 0 to 8: an empty view.
    for (const int outside : {-1, 9}) {
        ShowTableComparePage(outside, host.get());
        EXPECT_EQ(form->CurrentPage(), -1);
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(TableCompareTest, SummaryCellsTheirColoursBoxesAndIcons)
{
    fake()->summary[0] = {4, 2, 0, 1};
    fake()->summary[1] = {3, 0, 0, 0};
    TfTableCompare *form = showDouble();
    SummaryModel *model = form->summaryModel;
    // Reads the display text of a cell. Counts are padded with leading blanks, five in the Same
    // and Modified columns and two in the Deleted and Added columns, so the blanks belong to the
    // expected values.
    const auto text = [&](int Row, int Column) { return model->index(Row, Column).data().toString(); };
    EXPECT_EQ(text(0, 0), "Kind 0");
    EXPECT_EQ(text(0, 1), "     4");
    EXPECT_EQ(text(0, 2), "  2");
    EXPECT_EQ(text(0, 3), "  0");
    EXPECT_EQ(text(0, 4), "     1");
    // Row 0 has differences and is coloured. Row 1 has a same count and nothing else, so it
    // returns no background and keeps the default.
    EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 220, 192));
    EXPECT_FALSE(model->index(1, 0).data(Qt::BackgroundRole).isValid());

    const QRect cell(200, 44, 75, 22);
    // The arguments are the cell, the column, the count and the width of the count's text. A zero
    // count gets no box, and neither does the Same column, even with a count of 7.
    EXPECT_TRUE(SummaryCountBox(cell, 2, 0, 7).isNull());
    EXPECT_TRUE(SummaryCountBox(cell, 1, 7, 7).isNull());
    // The box is 8 wider than the text and as high as the cell: 7 + 8 = 15 and 28 + 8 = 36. It
    // starts 10 from the cell's left edge in column 2 and 20 from it in column 4.
    EXPECT_EQ(SummaryCountBox(cell, 2, 7, 7), QRect(210, 44, 15, 22));
    EXPECT_EQ(SummaryCountBox(cell, 4, 1234, 28), QRect(220, 44, 36, 22));
    // A 16 pixel icon is centred in the cell: 44 + (22 - 16) / 2 = 47. In a cell of height 12 that
    // would fall above the top, so the cell's top, 10, is used instead.
    EXPECT_EQ(SummaryIconTop(cell), 47);
    EXPECT_EQ(SummaryIconTop(QRect(0, 10, 75, 12)), 10);
}

// The icon at the left of the Summary's count cells keeps to its own strip:
// no count box lies under it and every count is drawn right of it.
TEST_F(TableCompareTest, SummaryIconsLeaveTheCountsReadable)
{
    // The three difference counts have two, three and one digits, so the pixel check covers narrow
    // and wide boxes.
    fake()->summary[0] = {4, 12, 345, 6};
    TfTableCompare *form = showDouble();
    ASSERT_TRUE(form);
    ShowTableComparePage(tpSummary, host.get());
    tamzo::testing::ProcessEvents();
    TResultTree *grid = form->gridSummary;
    // The viewport is grabbed, not the whole grid, because visualRect() gives viewport coordinates
    // and the header would shift the rows.
    const QImage shot = grid->viewport()->grab().toImage();
    const QColor box(134, 249, 121);
    for (int column = 2; column <= 4; ++column) {
        SCOPED_TRACE(column);
        const QRect cell = grid->visualRect(form->summaryModel->index(0, column));
        ASSERT_FALSE(cell.isEmpty());
        const QRect icon(cell.left(), SummaryIconTop(cell), 16, 16);
        // Pixels of the exact box colour are split at the icon's right edge, which still belongs
        // to the icon. Dark pixels beyond it are taken as digits; anything else, such as blended
        // edges, is not counted.
        int boxUnderIcon = 0, boxBesideIcon = 0, inkBesideIcon = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                if (pixel == box)
                    (x <= icon.right() ? boxUnderIcon : boxBesideIcon) += 1;
                else if (x > icon.right() && pixel.lightness() < 100)
                    ++inkBesideIcon;
            }
        EXPECT_EQ(boxUnderIcon, 0);
        EXPECT_GT(boxBesideIcon, 100);
        EXPECT_GT(inkBesideIcon, 10) << "the count is drawn right of the icon";
        // Checks the geometry without painting, for a count with a text width of 30 in the text
        // area that leaves the icon's strip free.
        EXPECT_FALSE(SummaryCountBox(SummaryTextRect(cell, column), column, 345, 30).intersects(icon));
    }
}

TEST_F(TableCompareTest, PairedRowsColoursImagesAndDifferingCells)
{
    fake()->lists[tpColumns] = {{column("Id", "INT", osModified), column("Gone", "int", osDeleted, false),
                                 column("Kept", "int", osSame)},
                                {column("Id", "int", osModified), column("", "", osDeleted),
                                 column("Kept", "int", osSame)}};
    showDouble();
    TPairPage *cols = page(tpColumns);
    PairListModel *a = cols->modelA, *b = cols->modelB;

    // The placeholder row: grey and without picture on the right; green or
    // pink on the left by the direction counter.
    EXPECT_EQ(b->Background(1), QColor(223, 223, 223));
    EXPECT_EQ(b->ImageIndex(1, 2), -1);
    EXPECT_EQ(a->ImageIndex(1, 2), 35);
    EXPECT_EQ(a->ImageIndex(0, 2), 36);
    EXPECT_EQ(a->Background(1), QColor(254, 215, 207));
    // The model asks for the direction each time it is queried, so the colour changes without
    // reloading the page.
    TableCompareDirChange() = [] { return 1; };
    EXPECT_EQ(a->Background(1), QColor(192, 220, 192));
    EXPECT_FALSE(a->Background(2).isValid());

    // A data type differing in case alone is blue only while case counts.
    options->GeneralOptions()->SetIgnoreObjectNameCase(com::WordTrue);
    EXPECT_EQ(a->TextColor(0, 1), QColor(Qt::black));
    // The option is read at each query as well: "INT" and "int" turn from equal to different on
    // the rows already loaded. Name cells that agree stay black either way.
    options->GeneralOptions()->SetIgnoreObjectNameCase(com::WordFalse);
    EXPECT_EQ(a->TextColor(0, 1), QColor(Qt::blue));
    EXPECT_EQ(b->TextColor(0, 1), QColor(Qt::blue));
    EXPECT_EQ(a->TextColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(a->TextColor(0, 2), QColor(Qt::black));
    // A selected row is drawn in the selected text colour: black.
    EXPECT_EQ(cols->gridA->palette().color(QPalette::HighlightedText), QColor(Qt::black));
}

TEST_F(TableCompareTest, PosSortsAsTextAndFocusFollowsAcrossThePair)
{
    // Both sides are given in numeric order, so IX_10 in first place below can come from nothing
    // but the text sort of the position.
    fake()->lists[tpIndexes] = {{index("IX_9", "9", osSame), index("IX_10", "10", osSame)},
                                {index("IX_9", "9", osSame), index("IX_10", "10", osSame)}};
    QList<Dispatch> left, right;
    for (int i = 0; i < 40; ++i) {
        left << column(QByteArray("c" + QByteArray::number(i)).constData(), "int", osSame);
        right << column(QByteArray("c" + QByteArray::number(i)).constData(), "int", osSame);
    }
    fake()->lists[tpColumns] = {left, right};
    TfTableCompare *form = showDouble();
    TPairPage *indexes = page(tpIndexes);
    EXPECT_EQ(indexes->modelA->Text(0, "IndexName"), "IX_10");
    EXPECT_EQ(indexes->modelB->Text(0, "IndexName"), "IX_10");

    TPairPage *cols = page(tpColumns);
    EXPECT_EQ(cols->gridA->currentIndex().row(), 0);
    // The change goes through the right grid's selection model, as a click would. The left grid
    // then has to take over the current row, the selection and the scroll position; at 22 pixels a
    // row, row 25 starts 550 pixels down, beyond the view of a 420 pixel host.
    cols->gridB->selectionModel()->setCurrentIndex(cols->modelB->index(25, 0), QItemSelectionModel::ClearAndSelect |
                                                                                   QItemSelectionModel::Rows);
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(cols->gridA->currentIndex().row(), 25);
    EXPECT_TRUE(cols->gridA->selectionModel()->isRowSelected(25, QModelIndex()));
    EXPECT_TRUE(cols->gridA->viewport()->rect().intersects(cols->gridA->visualRect(cols->modelA->index(25, 0))));
    EXPECT_EQ(form->LeftNode, 25);
    EXPECT_EQ(form->RightNode, 25);
}

TEST_F(TableCompareTest, ScrollingTheOtherGridAndTheSwallowedEvent)
{
    QList<Dispatch> left, right;
    for (int i = 0; i < 60; ++i) {
        left << column("c", "int", osSame);
        right << column("c", "int", osSame);
    }
    fake()->lists[tpColumns] = {left, right};
    TfTableCompare *form = showDouble();
    TPairPage *cols = page(tpColumns);
    // The left grid scrolls sideways, the right one cannot.
    cols->SetLeftWidth(200);
    tamzo::testing::ProcessEvents();
    QScrollBar *ha = cols->gridA->horizontalScrollBar();
    QScrollBar *va = cols->gridA->verticalScrollBar(), *vb = cols->gridB->verticalScrollBar();
    ASSERT_GT(ha->maximum(), 50);
    ASSERT_EQ(cols->gridB->horizontalScrollBar()->maximum(), 0);

    // Moving one grid raises IgnoreScroll, so that the scroll event coming back from the other
    // grid is not passed on again. That echo clears the flag, hence false after a move both grids
    // could make.
    va->setValue(5);
    EXPECT_EQ(vb->value(), 5);
    EXPECT_FALSE(form->IgnoreScroll);

    // The right grid cannot follow: the flag stays, the next event is only
    // swallowed.
    ha->setValue(50);
    EXPECT_TRUE(form->IgnoreScroll);
    // This event meets the flag left over from the sideways scroll: it clears it and moves
    // nothing, so the left grid stays at 5. The next one, to 12, is followed normally.
    vb->setValue(9);
    EXPECT_EQ(va->value(), 5);
    EXPECT_FALSE(form->IgnoreScroll);
    vb->setValue(12);
    EXPECT_EQ(va->value(), 12);
}

TEST_F(TableCompareTest, StripPicturesAndTheirClipping)
{
    EXPECT_EQ(CalcStatusIndex(0), 50);
    EXPECT_EQ(CalcStatusIndex(1), 62);
    EXPECT_EQ(CalcStatusIndex(2), 61);
    EXPECT_EQ(CalcStatusIndex(3), 63);
    // A status outside 0 to 3 gives picture 0.
    EXPECT_EQ(CalcStatusIndex(4), 0);
    fake()->lists[tpColumns] = {{column("a", "int", osSame), column("b", "int", osAdded),
                                 column("c", "int", osDeleted), column("d", "int", osModified)},
                                {column("a", "int", osSame), column("b", "int", osAdded),
                                 column("c", "int", osDeleted), column("d", "int", osModified)}};
    // The host is made wide enough that neither grid scrolls sideways; otherwise the clip measured
    // first would already be shortened.
    host->resize(1400, 420);
    TfTableCompare *form = showDouble();
    TPairPage *cols = page(tpColumns);
    const QList<StripPicture> pictures = form->StripPictures(0);
    ASSERT_EQ(pictures.size(), 4);
    const int header = cols->gridA->header()->height();
    for (int row = 0; row < 4; ++row) {
        // The rows were made in the order of the status numbers, so the row number doubles as the
        // status. For row 2 the top is header + 22 + 44 + 3, that is header + 69.
        EXPECT_EQ(pictures[row].Image, CalcStatusIndex(row));
        EXPECT_EQ(pictures[row].Top, header + 22 + row * 22 + 3);
    }
    QRect clip = form->StripClip(0);
    EXPECT_EQ(clip.top(), header + 22);
    EXPECT_EQ(clip.bottom(), cols->pCenter->height() - 1);

    // While a grid scrolls sideways the bottom 16 pixels stay bare.
    cols->SetLeftWidth(150);
    tamzo::testing::ProcessEvents();
    ASSERT_GT(cols->gridA->horizontalScrollBar()->maximum(), 0);
    clip = form->StripClip(0);
    EXPECT_EQ(clip.bottom(), cols->pCenter->height() - 1 - 16);
}

TEST_F(TableCompareTest, NextDifferenceSearchesFromTheLowerEdgeAndWraps)
{
    QList<Dispatch> left, right;
    // The two differences are placed so that row 10 lies within the first screen and row 150 far
    // below it.
    for (int i = 0; i < 200; ++i) {
        const int status = i == 10 || i == 150 ? osModified : osSame;
        left << column("c", "int", status);
        right << column("c", "int", status);
    }
    fake()->lists[tpColumns] = {left, right};
    fake()->lists[tpIndexes] = {{index("a", "1", osModified), index("b", "2", osSame)},
                                {index("a", "1", osModified), index("b", "2", osSame)}};
    TfTableCompare *form = showDouble();
    TPairPage *cols = page(tpColumns);
    // Rows 0 to 20 in view.
    host->resize(host->width(), host->height() + 462 - cols->gridA->viewport()->height());
    tamzo::testing::ProcessEvents();
    // 462 is 21 rows of 22 pixels. Row 20 covers 440 to 461, so the point at 457 falls into the
    // last full row.
    ASSERT_EQ(cols->gridA->viewport()->height(), 462);
    ASSERT_EQ(cols->gridA->indexAt(QPoint(0, 457)).row(), 20);

    cols->pCenter->bNext->click();
    // Row 10 is in view and is passed over, because the search starts below the lower edge. Row
    // 150 becomes current in both grids and is scrolled to the last position in view.
    EXPECT_EQ(cols->gridA->currentIndex().row(), 150);
    EXPECT_EQ(cols->gridB->currentIndex().row(), 150);
    ASSERT_EQ(cols->gridA->indexAt(QPoint(0, 457)).row(), 150);
    // The search now starts below row 150, finds nothing down to row 199 and goes on from the top
    // to row 10. The argument is the pair number, not the page number.
    form->NextDifference(0);
    EXPECT_EQ(cols->gridA->currentIndex().row(), 10);

    // All rows in view: nothing to do.
    TPairPage *indexes = page(tpIndexes);
    // Row 0 differs, but the page holds just two rows and both are in view. The current row is set
    // to 1 so that a wrongly made jump would be noticed.
    indexes->gridA->setCurrentIndex(indexes->modelA->index(1, 0));
    form->NextDifference(1);
    EXPECT_EQ(indexes->gridA->currentIndex().row(), 1);
}

TEST_F(TableCompareTest, TheStripMovesTheBorderAndShiftClickHalves)
{
    fake()->lists[tpColumns] = {{column("a", "int", osSame)}, {column("a", "int", osSame)}};
    showDouble();
    TPairPage *cols = page(tpColumns);
    // The strip between the grids is 18 wide and the rest is shared equally. A page of 1000 gives
    // (1000 - 18) / 2 = 491.
    const int half = (cols->width() - 18) / 2;
    ASSERT_EQ(cols->LeftWidth(), half);
    // The drag covers 45 - 5 = 40 pixels, so the border moves by the distance and not to the
    // pointer's position. The right side gives up the same 40: for a page of 1000 it shrinks from
    // 491 to 451.
    tamzo::testing::MouseDrag(cols->pCenter, QPoint(5, 200), QPoint(45, 200));
    EXPECT_EQ(cols->LeftWidth(), half + 40);
    EXPECT_EQ(cols->pCenter->x(), half + 40);
    EXPECT_EQ(cols->pRight->width(), cols->width() - half - 40 - 18);
    // The line that marks the border during a drag has to be gone once the button is released.
    EXPECT_TRUE(cols->dragLine->isHidden());

    // The right button leaves the dragged border alone; halving takes the left button together
    // with Shift.
    tamzo::testing::MouseClick(cols->pCenter, QPoint(5, 200), Qt::RightButton);
    EXPECT_EQ(cols->LeftWidth(), half + 40);
    tamzo::testing::MouseClick(cols->pCenter, QPoint(5, 200), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(cols->LeftWidth(), half);

    // A resized page halves again.
    host->resize(800, 420);
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(cols->LeftWidth(), (cols->width() - 18) / 2);
}

TEST_F(TableCompareTest, CheckOverridesAreOfferedByRowAndDetails)
{
    ASSERT_TRUE(compareSample());
    // The view gets a real compared table, while its lists come from the double. The override can
    // therefore reach the engine, which does not have the made constraints.
    const SampleTable orders = sampleTable(QStringLiteral("Sales"), QStringLiteral("Orders"));
    ASSERT_TRUE(orders.table);
    fake()->lists[tpForeignKeys] = {{foreignKey("FK_Ignored", "1", fxIgnore), foreignKey("", "2", fxAddLeft)},
                                    {foreignKey("FK_Ignored", "1", fxIgnore), foreignKey("FK_B", "2", fxAddLeft)}};
    fake()->lists[tpConstraints] = {
        {constraint("UQ_X", "CUQ_X", fxAddRight), constraint("CK_X", "ECK_X", fxAddRight),
         constraint("CK_Y", "ECK_Y", fxModifyRight, "Not trusted"), constraint("CK_Z", "ECK_Z", fxAddRight, "Force trusted")},
        {Dispatch(CoConstraintItem::Create().get()), constraint("CK_X", "ECK_X", fxAddRight),
         constraint("CK_Y", "ECK_Y", fxModifyRight), constraint("CK_Z", "ECK_Z", fxAddRight)}};
    // The rows are looked up by name afterwards, because the page sorts them and their places in
    // the lists above need not hold.
    TfTableCompare *form = showDouble(orders.table.get());
    TPairPage *keys = page(tpForeignKeys);
    EXPECT_FALSE(form->CheckMenuFor(keys->gridA, 0)); // ignored
    EXPECT_FALSE(form->CheckMenuFor(keys->gridA, 1)); // placeholder
    // The key exists in B and is to be added to A, so the grid that holds it offers the override.
    EXPECT_EQ(form->CheckMenuFor(keys->gridB, 1), form->mForceNoCheck);
    EXPECT_EQ(keys->gridA->currentIndex().row(), 1); // the partner of the row asked
    TPairPage *checks = page(tpConstraints);
    // UQ_X has the same action as CK_X but gets no menu: the override is not offered for it. CK_X
    // is added to B, so it is offered on A's side and refused on B's.
    EXPECT_FALSE(form->CheckMenuFor(checks->gridA, constraintRow(checks->modelA, "UQ_X")));
    EXPECT_FALSE(form->CheckMenuFor(checks->gridB, constraintRow(checks->modelB, "CK_X"))); // B is not changed
    EXPECT_EQ(form->CheckMenuFor(checks->gridA, constraintRow(checks->modelA, "CK_X")), form->mForceNoCheck);
    // One menu is shared by all rows, so asking for a row also has to switch the visibility of its
    // entries.
    EXPECT_TRUE(form->mForceNoCheck->isVisible());
    EXPECT_FALSE(form->mCheck->isVisible());
    // The offer depends on the details text: "Not trusted" leads to forcing the check, and "Force
    // trusted", an override already set, leads to its removal.
    EXPECT_EQ(form->CheckMenuFor(checks->gridA, constraintRow(checks->modelA, "CK_Y")), form->mForceCheck);
    EXPECT_EQ(form->CheckMenuFor(checks->gridA, constraintRow(checks->modelA, "CK_Z")), form->mNoCheck);

    // The engine knows no CK_Z: nothing is refreshed.
    form->mNoCheck->trigger();
    EXPECT_EQ(fake()->refreshes, 0);
}

TEST_F(TableCompareTest, ForcingNoCheckOfASampleConstraintAndRestoringIt)
{
    ASSERT_TRUE(compareSample());
    const SampleTable orders = sampleTable(QStringLiteral("Sales"), QStringLiteral("Orders"));
    ASSERT_TRUE(orders.table);
    showSample(orders);
    TfTableCompare *form = TableCompareForm();
    TPairPage *checks = page(tpConstraints);
    // The same row number is used until the end, since an override changes the details text of the
    // constraint and not its place in the list.
    const int row = constraintRow(checks->modelA, "CK_Orders_Status");
    ASSERT_GE(row, 0);
    // To be created on B: the menu offers to skip the check.
    checks->modelA->Item(row).query<IConstraintItem>()->SetFixStatus(fxAddRight);
    ASSERT_EQ(form->CheckMenuFor(checks->gridA, row), form->mForceNoCheck);
    form->mForceNoCheck->trigger();
    // The refreshed text shows that the override reached the engine and came back into the grid.
    // From then on the menu offers to withdraw it, not to set it again.
    EXPECT_TRUE(checks->modelA->Text(row, "OtherDetails").contains("Force not trusted"));
    EXPECT_EQ(form->CheckMenuFor(checks->gridA, row), form->mCheck);
    form->mCheck->trigger();
    // Without the override no "Force" wording may remain, whatever else the details say.
    EXPECT_FALSE(checks->modelA->Text(row, "OtherDetails").contains("Force"));
}

TEST_F(TableCompareTest, SampleTablesCaptionsAndScreenshots)
{
    ASSERT_TRUE(compareSample());
    // Done before the table is shown, so the pages opened for the pictures below already have the
    // side displays.
    ASSERT_TRUE(attachSideDisplays());
    const SampleTable orders = sampleTable(QStringLiteral("Sales"), QStringLiteral("Orders"));
    ASSERT_TRUE(orders.table);
    showSample(orders);
    // Copied at this point because a later showSample sends captions of its own.
    const QString changed = captions().last();
    EXPECT_TRUE(changed.contains("\"Indexes  (1)\"")) << changed.toStdString();
    EXPECT_TRUE(changed.contains("\"Script (Diff)\"")) << changed.toStdString();
    TfTableCompare *form = TableCompareForm();
    // Indexes count 1, so their page offers the next-difference button.
    EXPECT_FALSE(form->pairs[1]->pCenter->bNext->isHidden());

    host->resize(1100, 360);
    const std::pair<int, const char *> shots[] = {{tpSummary, "summary"},
                                                  {tpColumns, "cols"},
                                                  {tpIndexes, "indexes"},
                                                  {tpForeignKeys, "foreign-keys"},
                                                  {tpScript, "script"}};
    for (const auto &[pageIndex, name] : shots) {
        // Goes through paired pages and the two without a pair alike, so it calls the page
        // function directly and not page(), which would return null for Summary and Script.
        ShowTableComparePage(pageIndex, host.get());
        tamzo::testing::ProcessEvents();
        tamzo::testing::SaveScreenshot(host.get(), QStringLiteral("tablecompare-") + QLatin1String(name));
    }
    // Side by side: row i of A beside row i of B.
    TPairPage *indexes = form->pairs[1];
    // The loop below reads both models by the same row, so their lengths have to agree first.
    ASSERT_EQ(indexes->modelA->rowCount(), indexes->modelB->rowCount());
    for (int row = 0; row < indexes->modelA->rowCount(); ++row)
        EXPECT_EQ(indexes->modelA->ItemIndex(row), indexes->modelB->ItemIndex(row));

    // A table alike on both sides: every count 0 and a plain script tab.
    const SampleTable alike = sampleTable([](ICompareItem *Item) { return Item->Status() == osSame; });
    ASSERT_TRUE(alike.table);
    showSample(alike);
    const QString same = captions().last();
    EXPECT_EQ(same, "UpdateStructureComparisonTabs(" +
                        q({"Summary", "Cols  (0)", "Indexes  (0)", "Foreign Keys  (0)", "Constraints  (0)",
                           "Properties  (0)", "Permissions  (0)", "Full-Text  (0)", "Script"}) +
                        ")");
    // With all counts at 0 there is nothing to jump to, so the buttons left over from the changed
    // table have to be hidden again.
    for (TPairPage *pair : form->pairs)
        EXPECT_TRUE(pair->pCenter->bNext->isHidden());
}
