// The data row viewer's window over a table's files: the pages and views,
// the marks through the grid's model, and its screenshots.

#include "datacmp.h"
#include "tablefiles.h"

#include "uikit/editlinks.h"
#include "uikit/searchtree.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <gtest/gtest.h>

namespace tamzo::dataresults {
namespace {

using namespace fixtures;

// Ids, names (differing in modified rows) and quantities.
QString orderRow(std::size_t i, int status)
{
    const QString name = status == 4 ? QStringLiteral("Name %1 (B)\u00FD").arg(i - 1)
                         : status == 3 ? QStringLiteral("Name %1\u00FD").arg(i)
                                       : QStringLiteral("Name %1").arg(i);
    const QString qty = i % 7 == 0 ? QString(QChar(0x0003)) : QString::number(i * 3);
    return QStringLiteral("%1\u0001%2\u0001%3\u00FE").arg(status == 4 ? i - 1 : i).arg(name, qty);
}


using DataCmpWindow = tamzo::testing::WidgetTest;

const std::vector<std::pair<QString, QString>> OrderColumns{{"Id", "Id"}, {"Name", "Title"}, {"Qty", "Qty"}};

TEST_F(DataCmpWindow, PagesViewsAndScreenshots)
{
    TableFiles files({0, 1, 3, 4, 0, 2, 0, 3, 4, 1, 0, 0, 2, 3, 4, 0}, orderRow);
    TfDataCmp window;
    ASSERT_TRUE(TfDataCmp::FilesExist(files.name));
    window.setFile(files.name, {true, true, true, true}, OrderColumns);
    window.resize(760, 360);
    tamzo::testing::ShowAndWait(&window);
    DataRowsModel *model = window.model();
    const struct
    {
        int page;
        TViewMode view;
        const char *shot;
        int rows;
        int columns;
    } cases[] = {{0, vmStandard, "datacmp-all-standard", 16, 6},   {1, vmStandard, "datacmp-different-standard", 6, 6},
                 {1, vmSideBySide, "datacmp-different-sidebyside", 3, 6}, {0, vmSideBySide, "datacmp-all-sidebyside", 13, 6}};
    for (const auto &c : cases) {
        if (window.viewMode() != c.view)
            window.ChangeView();
        window.DisplayDataPage(c.page);
        EXPECT_EQ(model->rowCount(), c.rows) << c.shot;
        EXPECT_EQ(model->columnCount(), c.columns) << c.shot;
        window.grid()->resizeColumnToContents(3);
        tamzo::testing::SaveScreenshot(&window, QString::fromLatin1(c.shot));
    }
    // Side by side on the All page: row 2 is the first modified pair, its B name in the twin.
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Title"));
    EXPECT_EQ(model->index(2, 3).data().toString(), QStringLiteral("Name 2"));
    EXPECT_EQ(model->index(2, 4).data().toString(), QStringLiteral("Name 2 (B)"));
    EXPECT_EQ(model->index(2, 4).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(model->index(0, 5).data().toString(), QStringLiteral("(Null)"));
    // An added row's name shows under B only, a missing row's under A only.
    EXPECT_EQ(model->index(4, 3).data().toString(), QString());
    EXPECT_EQ(model->index(4, 4).data().toString(), QStringLiteral("Name 5"));
    EXPECT_EQ(model->index(1, 4).data().toString(), QString());
}

TEST_F(DataCmpWindow, MarksOfPairsInBothViewsReachTheFile)
{
    TableFiles files({0, 1, 3, 4, 2}, orderRow);
    TfDataCmp window;
    window.setFile(files.name, {true, true, true, true}, OrderColumns);
    Counters counters;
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
    window.DisplayDataPage(1);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_TRUE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(counters.counts[3], 1);
    // Uncheck all on the page, the grid following; the other pages keep theirs.
    ASSERT_TRUE(window.CheckAll(false));
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(counters.counts, (std::array<int, 4>{0, 0, 1, 0}));
    ASSERT_TRUE(window.CheckAll(true));
    DataFileReader reader;
    reader.open(files.name);
    const bool expected[] = {true, false, true, true, true};
    for (std::uint32_t id = 0; id < 5; ++id) {
        TIndexData record;
        ASSERT_TRUE(reader.readRecord(id, record));
        EXPECT_EQ(record.Selected, expected[id]) << id;
    }
}

} // namespace
} // namespace tamzo::dataresults
