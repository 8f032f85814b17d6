// The data row viewer's window over a table's files: the pages and views,
// the marks through the grid's model (its screenshots: datacmp_run_test).

#include "datacmp.h"
#include "tablefiles.h"

#include "uikit/editlinks.h"
#include "uikit/searchtree.h"
#include "dialogservice.h"

#include <QBrush>
#include <QHeaderView>
#include <QIcon>
#include "testsupport/widgets/widgettestsupport.h"

#include <gtest/gtest.h>

namespace tamzo::dataresults {
namespace {

using namespace fixtures;

// Ids, names (differing in modified rows) and quantities.
QString orderRow(std::size_t i, int status)
{
    // A status 4 row is the B version of the record just before it, so it takes that record's
    // number: i = 2 with status 3 gives Id 2 and "Name 2", and i = 3 with status 4 gives Id 2 and
    // "Name 2 (B)". Both names end in U+00FD, which the tests below rely on to make Name the
    // differing column.
    const QString name = status == 4 ? QStringLiteral("Name %1 (B)\u00FD").arg(i - 1)
                         : status == 3 ? QStringLiteral("Name %1\u00FD").arg(i)
                                       : QStringLiteral("Name %1").arg(i);
    // Computed from the row's own i, so the pair above has quantities 6 and 9. The name alone
    // carries the mark. Rows 0, 7, 14 and so on get the control character in place of a number.
    const QString qty = i % 7 == 0 ? QString(QChar(0x0003)) : QString::number(i * 3);
    return QStringLiteral("%1\u0001%2\u0001%3\u00FE").arg(status == 4 ? i - 1 : i).arg(name, qty);
}


using DataCmpWindow = tamzo::testing::WidgetTest;

// In the order of orderRow's fields, each pair giving the column's two names. Only the second
// column is named differently on the two sides.
const std::vector<std::pair<QString, QString>> OrderColumns{{"Id", "Id"}, {"Name", "Title"}, {"Qty", "Qty"}};

// Follows the marks through three places that must agree: the model's check states, the shared
// counters and the records on disk. The five records are an identical row, a missing one, both
// versions of a modified one and an added one.
TEST_F(DataCmpWindow, MarksOfPairsInBothViewsReachTheFile)
{
    TableFiles files({0, 1, 3, 4, 2}, orderRow);
    TfDataCmp window;
    window.setFile(files.name, {true, true, true, true}, OrderColumns);
    Counters counters;
    // Indexed by status: 1 missing, 2 added, 3 modified. The two records of the modified pair
    // count as one.
    counters.counts = {0, 1, 1, 1};
    DataRowsModel *model = window.model();
    window.setCounters(&counters);
    window.DisplayDataPage(0);
    EXPECT_FALSE(model->index(0, 0).data(Qt::CheckStateRole).isValid()) << "identical rows have no mark";
    EXPECT_EQ(model->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Unchecking the B version of a pair unchecks its A version too; one count.
    ASSERT_TRUE(model->setData(model->index(3, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(model->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(counters.counts, (std::array<int, 4>{0, 1, 1, 0}));
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(counters.counts[1], 0);
    // Side by side the pair is one row.
    window.ChangeView();
    // Shows the modified rows alone, so records 2 and 3 become the single row 0. It is still
    // unchecked from the standard view, which shows that the mark outlives the change of view.
    window.DisplayDataPage(1);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_TRUE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(counters.counts[3], 1);
    // Uncheck all on the page, the grid following; the other pages keep theirs.
    ASSERT_TRUE(window.CheckAll(false));
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The added row's count stays 1 because it is not on this page, and the missing row was
    // already at 0 from the click above.
    EXPECT_EQ(counters.counts, (std::array<int, 4>{0, 0, 1, 0}));
    ASSERT_TRUE(window.CheckAll(true));
    // A reader of its own takes the marks from the file, so a change held only in the window's
    // model would fail here.
    DataFileReader reader;
    reader.open(files.name);
    // Record 0 is still marked in the file although an identical row shows no mark. Record 1 was
    // unchecked by hand, 2 and 3 were checked again by CheckAll(true), and 4 was not touched.
    const bool expected[] = {true, false, true, true, true};
    for (std::uint32_t id = 0; id < 5; ++id) {
        TIndexData record;
        ASSERT_TRUE(reader.readRecord(id, record));
        EXPECT_EQ(record.Selected, expected[id]) << id;
    }
}


// Checks what the model returns for each display role, first in the standard view and then side by
// side. Row and column numbers shift between the two: the standard view has three fixed columns
// and a row per record, the other has two fixed columns and one row per pair.
TEST_F(DataCmpWindow, CellColoursAndHintsByStatusInBothViews)
{
    TableFiles files({0, 1, 3, 4, 2}, orderRow);
    TfDataCmp window;
    window.setFile(files.name, {true, true, true, true}, OrderColumns);
    window.DisplayDataPage(0);
    DataRowsModel *model = window.model();
    const auto colour = [&](int row, int column, int role) { return model->index(row, column).data(role).value<QColor>(); };
    // Standard view: the row's colour by status; a changed value green in A, blue in B.
    const QColor rows[] = {QColor(0xFF, 0xFF, 0xFF), QColor(0xC6, 0xF4, 0xC8), QColor(0xD8, 0xE7, 0xF1),
                           QColor(0xD5, 0xF7, 0xD7), QColor(0xD5, 0xED, 0xF4)};
    // The colours above are indexed by status, not by row: row 2 has status 3 and so expects
    // D5F7D7, while row 4 has status 2 and expects D8E7F1.
    const int statusOfRow[] = {0, 1, 3, 4, 2};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(colour(r, 4, Qt::BackgroundRole), rows[statusOfRow[r]]) << r;
    EXPECT_EQ(colour(2, 4, Qt::ForegroundRole), QColor(0, 0x80, 0));
    EXPECT_EQ(colour(3, 4, Qt::ForegroundRole), QColor(Qt::blue));
    EXPECT_EQ(colour(1, 4, Qt::ForegroundRole), QColor(0, 0x80, 0)) << "a missing row in a differing column";
    EXPECT_FALSE(model->index(0, 3).data(Qt::ForegroundRole).isValid());
    // Hints: the fixed columns say what the row is, the others show the value.
    const auto hint = [&](int row, int column) { return model->index(row, column).data(Qt::ToolTipRole).toString(); };
    EXPECT_EQ(hint(1, 0), QStringLiteral("Select to include this row in script"));
    EXPECT_EQ(hint(0, 0), QString());
    EXPECT_EQ(hint(2, 1), QStringLiteral("Source Data Displayed"));
    EXPECT_EQ(hint(3, 1), QStringLiteral("Target Data Displayed"));
    // The hint tells what becomes of the difference, not the row's status, so the missing row
    // reads "added" and the added row below reads "deleted".
    EXPECT_EQ(hint(1, 2), QStringLiteral("The differences will be added"));
    EXPECT_EQ(hint(4, 2), QStringLiteral("The differences will be deleted"));
    EXPECT_EQ(hint(3, 2), QStringLiteral("The differences will be updated"));
    // The stored name ends in U+00FD; the hint must come without it.
    EXPECT_EQ(hint(2, 4), QStringLiteral("Name 2"));
    // The status column shows the picture of the row's status.
    const auto image = [&](int row, int column) {
        // Rendered to an image because QIcon has no comparison of its own, while QImage compares
        // by content.
        return model->index(row, column).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    EXPECT_FALSE(image(0, 2).isNull());
    EXPECT_NE(image(0, 2), image(1, 2));
    EXPECT_EQ(image(2, 2), image(3, 2)) << "both versions of a modified row";
    EXPECT_FALSE(model->index(0, 3).data(Qt::DecorationRole).isValid());
    // Side by side: differing rows tinted, a twin cell whose value differs darker.
    window.ChangeView();
    window.DisplayDataPage(0);
    // Five records make four rows, since the pair shares row 2. The added record therefore moves
    // from row 4 to row 3.
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(colour(0, 3, Qt::BackgroundRole), QColor(Qt::white));
    EXPECT_EQ(colour(1, 2, Qt::BackgroundRole), QColor(0xFF, 0xEC, 0xEC));
    // Columns 3 and 4 hold the A and B values of the name, the darker twins. Column 2 of the same
    // row keeps the lighter tint.
    EXPECT_EQ(colour(2, 3, Qt::BackgroundRole), QColor(0xFF, 0xCC, 0xCC));
    EXPECT_EQ(colour(2, 4, Qt::BackgroundRole), QColor(0xFF, 0xCC, 0xCC));
    EXPECT_EQ(colour(2, 2, Qt::BackgroundRole), QColor(0xFF, 0xEC, 0xEC));
    EXPECT_EQ(colour(1, 5, Qt::ForegroundRole), QColor(0, 0x80, 0)) << "a missing row";
    EXPECT_EQ(colour(3, 5, Qt::ForegroundRole), QColor(Qt::blue)) << "an added row";
    EXPECT_EQ(hint(2, 1), QStringLiteral("The differences will be updated"));
    // The side a row lacks is hatched: A of an added row, B of a missing one.
    const auto hatchedCell = [&](int row, int column) {
        // Hatching arrives as a textured brush in the background role, where the other cells give
        // a plain colour.
        return model->index(row, column).data(Qt::BackgroundRole).value<QBrush>().style() == Qt::TexturePattern;
    };
    EXPECT_TRUE(hatchedCell(3, 3));
    EXPECT_FALSE(hatchedCell(3, 4));
    EXPECT_TRUE(hatchedCell(1, 4));
    EXPECT_FALSE(hatchedCell(1, 3));
    EXPECT_FALSE(hatchedCell(2, 3));
}

// Covers the width rule of SetColW, the hiding of columns without differences, and the text shown
// for a page without rows.
TEST_F(DataCmpWindow, ColumnWidthsAndOnlyTheDifferingColumns)
{
    TableFiles files({0, 1, 3, 4, 2}, orderRow);
    TfDataCmp window;
    window.setFile(files.name, {true, true, true, true}, OrderColumns);
    window.resize(760, 300);
    tamzo::testing::ShowAndWait(&window);
    window.DisplayDataPage(0);
    TSearchTree *grid = window.grid();
    for (int width : {760, 300}) {
        window.resize(width, 300);
        // Lets the resize reach the viewport, whose width is read just below to work out the
        // expected value.
        tamzo::testing::ProcessEvents();
        window.SetColW();
        // 132 is the sum of the fixed columns, 35 + 37 + 60, and the rest is shared by the three
        // data columns. At a window width of 300 even the full width gives only (300 - 132) / 3 =
        // 56, so the minimum of 75 applies and the last column is not stretched.
        const int w = std::max(75, (grid->viewport()->width() - 132) / 3);
        const int expected = w < 76 ? 75 : w;
        EXPECT_EQ(grid->columnWidth(0), 35);
        EXPECT_EQ(grid->columnWidth(1), 37);
        EXPECT_EQ(grid->columnWidth(2), 60);
        EXPECT_EQ(grid->columnWidth(3), expected) << width;
        EXPECT_EQ(grid->header()->stretchLastSection(), expected > 75) << width;
    }
    window.ChangeView();
    window.DisplayDataPage(0);
    // Side by side there is no column for the A or B side, so the status column moves from 2 to 1
    // and keeps its width of 60.
    EXPECT_EQ(grid->columnWidth(1), 60);
    // Only the differing column and its twin stay.
    ASSERT_TRUE(window.DisplayOnlyDiff(true));
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_FALSE(grid->isColumnHidden(3));
    EXPECT_FALSE(grid->isColumnHidden(4));
    // Hidden although the pair's quantities are 6 and 9: the stored mark decides what counts as
    // differing, not a comparison of the texts.
    EXPECT_TRUE(grid->isColumnHidden(5));
    window.DisplayDataPage(1);
    EXPECT_FALSE(grid->isColumnHidden(2)) << "a page shown releases the button";
    // Without a differing column nothing is hidden and the user is told.
    TableFiles same({0, 0});
    TfDataCmp plain;
    plain.setFile(same.name, {true, true, true, true}, {{"Id", "Id"}});
    // Emptied first, so that the single record counted below can only come from this window.
    DialogService::instance().quiet().clear();
    plain.DisplayDataPage(0);
    // The three fixed columns and Id.
    ASSERT_EQ(plain.model()->columns().size(), 4u);
    EXPECT_FALSE(plain.DisplayOnlyDiff(true));
    EXPECT_FALSE(plain.grid()->isColumnHidden(3));
    ASSERT_EQ(DialogService::instance().quiet().records().size(), 1);
    EXPECT_EQ(DialogService::instance().quiet().records()[0].Request.Content,
              QStringLiteral("There is no difference data, hiding same columns will hide all data."));
    // An empty page says so.
    plain.DisplayDataPage(2);
    EXPECT_EQ(plain.emptyText(), QStringLiteral("No data found"));
    plain.DisplayDataPage(0);
    EXPECT_EQ(plain.emptyText(), QString());
}

// The statuses put the differences at rows 2, 4 and 5. In the standard view both versions of the
// modified pair are stops of their own, so stepping forward visits 2, 4, 5 and then stays at 5.
TEST_F(DataCmpWindow, NextAndPreviousDifferenceHighlightUntilTheFocusMoves)
{
    TableFiles files({0, 0, 1, 0, 3, 4, 0}, orderRow);
    TfDataCmp window;
    window.setFile(files.name, {true, true, true, true}, OrderColumns);
    window.resize(760, 300);
    tamzo::testing::ShowAndWait(&window);
    window.DisplayDataPage(0);
    DataRowsModel *model = window.model();
    window.NextDiff();
    EXPECT_EQ(window.grid()->currentIndex().row(), 2);
    EXPECT_EQ(model->highlightRow(), 2);
    EXPECT_EQ(window.highlightMode(), TfDataCmp::hmDiff);
    EXPECT_EQ(model->index(2, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0x0D, 0xF2, 0xC5));
    EXPECT_EQ(model->index(2, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    window.NextDiff();
    EXPECT_EQ(window.grid()->currentIndex().row(), 4);
    window.NextDiff();
    EXPECT_EQ(window.grid()->currentIndex().row(), 5);
    window.NextDiff(); // none after it
    EXPECT_EQ(window.grid()->currentIndex().row(), 5);
    // Two steps back from row 5 pass row 4 and end at row 2.
    window.PrevDiff();
    window.PrevDiff();
    EXPECT_EQ(window.grid()->currentIndex().row(), 2);
    EXPECT_EQ(model->highlightRow(), 2);
    // The focus moving ends the highlight.
    window.grid()->setCurrentIndex(model->index(0, 0));
    EXPECT_EQ(window.highlightMode(), TfDataCmp::hmNone);
    EXPECT_EQ(model->highlightRow(), -1);
    // With the highlight gone, the cell has the colour of a missing row again.
    EXPECT_EQ(model->index(2, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC6, 0xF4, 0xC8));
}


// Checks that a click on a selected row turns over each selected row's own mark instead of giving
// them all the clicked row's new value, and that a pair with one version selected changes once, as
// a whole.
TEST_F(DataCmpWindow, AClickInTheSelectionTurnsOverEverySelectedRowAndPairsOnce)
{
    TableFiles files({0, 1, 3, 4, 2, 1}, orderRow);
    TfDataCmp window;
    window.setFile(files.name, {true, true, true, true}, OrderColumns);
    Counters counters;
    counters.counts = {0, 2, 1, 1};
    window.setCounters(&counters);
    window.DisplayDataPage(0);
    DataRowsModel *model = window.model();
    QItemSelectionModel *selection = window.grid()->selectionModel();
    // Rows 3 (a B version) to 5 selected, row 1 unchecked first.
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(selection->isRowSelected(1, {})) << "a click outside the selection selects the row alone";
    // The click has left row 1 selected. After these three calls the selection is rows 1, 3, 4 and
    // 5; row 2 stays out, so its mark can change only through its B version in row 3.
    selection->select(QItemSelection(model->index(1, 0), model->index(1, 0)),
                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    selection->select(QItemSelection(model->index(3, 0), model->index(5, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(QItemSelection(model->index(1, 0), model->index(1, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(counters.counts, (std::array<int, 4>{0, 1, 1, 1}));
    // A click on row 4 turns over rows 1, 3 (and its A version 2 with it), 4 and 5.
    ASSERT_TRUE(model->setData(model->index(4, 0), Qt::Unchecked, Qt::CheckStateRole));
    // Row 1 was unchecked before and so ends up checked, while the others go the opposite way. The
    // -1 only fills the place of row 0, which the loop skips.
    const int expected[] = {-1, Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked};
    for (int r = 1; r < 6; ++r)
        EXPECT_EQ(model->index(r, 0).data(Qt::CheckStateRole).toInt(), expected[r]) << r;
    // Missing rows: 1 + 1 for row 1 and - 1 for row 5 leave 1. Added rows drop from 1 to 0 with
    // row 4, and the modified pair from 1 to 0, counted once for its two records.
    EXPECT_EQ(counters.counts, (std::array<int, 4>{0, 1, 0, 0}));
    DataFileReader reader;
    reader.open(files.name);
    // Page 0 lists the records in file order, so ids match the row numbers above. Entry 0 is not
    // checked.
    const bool marks[] = {false, true, false, false, false, false};
    for (std::uint32_t id = 1; id < 6; ++id) {
        TIndexData record;
        ASSERT_TRUE(reader.readRecord(id, record));
        EXPECT_EQ(record.Selected, marks[id]) << id;
    }
}

} // namespace
} // namespace tamzo::dataresults
