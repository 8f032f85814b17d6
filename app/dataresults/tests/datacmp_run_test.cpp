// The data row viewer over the files a real data comparison run writes:
// [dbo].[Orders] of one database against [sales].[Orders] of another,
// through the SQL Server 2005 loaders over the recorded-result data source,
// with rows of every status; the viewer opened by the module routines as
// the summary opens it, its pages and views checked and photographed.

#include "datacmp.h"

#include "itemtestsupport.h"
#include "server.h"

#include "uikit/searchtree.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QColor>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamzo::dataresults {
namespace {

using com::ComPtr;
using data::Value;

class ComparedOrders : public rowcompare::testing::ItemTest
{
protected:
    static void SetUpTestSuite()
    {
        ItemTest::SetUpTestSuite();
        tamzo::testing::EnsureApplication();
    }

    void TearDown() override
    {
        DataCmp::CloseDataDisplay();
        compare = nullptr;
        ItemTest::TearDown();
    }

    // Compares the two tables of rows (Id, Line, Amount, Note; in key
    // order) as the run does; false when the run fails.
    bool compareOrders(const QList<QList<Value>> &A, const QList<QList<Value>> &B)
    {
        options->GeneralOptions()->SetTempLocation(dir.path());
        compare = CoDataCompare::Create<IDataCompare>();
        compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loaderA.get(),
                            loaderB.get());
        compare->SetSaveIdentical(com::WordTrue);
        defineItem(item.get());
        int index = 0;
        if (!compare->NewComparisonList()->Add(item.get(), index))
            return false;
        item->SetRecordCountA(int(A.size()));
        item->SetRecordCountB(int(B.size()));
        QString queryA;
        QString queryB;
        if (!item->CreateSelectQuery(loaderA.get(), loaderB.get(), queryA, queryB))
            return false;
        const auto count = [&](const QString &Owner, qsizetype Rows) {
            source->addResult(QStringLiteral("SELECT Count(*) AS Records FROM [") + Owner +
                                  QStringLiteral("].[Orders] WITH (NOLOCK)\r\n"),
                              data::Recordset({data::fixtureField(QStringLiteral("Records"), data::adInteger)},
                                              {{int(Rows)}}));
        };
        count(QStringLiteral("dbo"), A.size());
        count(QStringLiteral("sales"), B.size());
        const QList<data::FieldInfo> fields{data::fixtureField(QStringLiteral("Id"), data::adInteger),
                                            data::fixtureField(QStringLiteral("Line"), data::adSmallInt),
                                            data::fixtureField(QStringLiteral("tamzo_Amount"), data::adVarChar),
                                            data::fixtureField(QStringLiteral("Note"), data::adVarWChar)};
        source->addResult(queryA, data::Recordset(fields, A));
        source->addResult(queryB, data::Recordset(fields, B));
        return compare->CompareData();
    }

    QTemporaryDir dir;
    ComPtr<IDataCompare> compare;
};

// Rows of every status: identical (1/1, 1/2 with a NULL note, 5/1),
// modified (2/1 its amount, 4/1 its note), missing from B (3/1, 6/1) and
// added in B (5/2, 7/1).
const QList<QList<Value>> OrdersA{{1, 1, "10.00", "Pens"},  {1, 2, "4.50", Value()},  {2, 1, "7.25", "Paper"},
                                  {3, 1, "12.00", "Ink"},   {4, 1, "3.00", "Clips"}, {5, 1, "8.00", "Tape"},
                                  {6, 1, "1.00", "Pins"}};
const QList<QList<Value>> OrdersB{{1, 1, "10.00", "Pens"}, {1, 2, "4.50", Value()},   {2, 1, "7.50", "Paper"},
                                  {4, 1, "3.00", "Staples"}, {5, 1, "8.00", "Tape"}, {5, 2, "2.00", "Glue"},
                                  {7, 1, "9.99", "Labels"}};

TEST_F(ComparedOrders, PagesViewsAndScreenshotsOfARealRun)
{
    ASSERT_TRUE(compareOrders(OrdersA, OrdersB)) << reports().join(u'\n').toStdString();
    EXPECT_EQ(item->IdenticalCount(), 3);
    EXPECT_EQ(item->ModifiedCount(), 2);
    EXPECT_EQ(item->MissingCount(), 2);
    EXPECT_EQ(item->AddedCount(), 2);
    ASSERT_TRUE(item->Filename().startsWith(dir.path())) << item->Filename().toStdString();
    DataCmp::ShowDataDisplay(events->asEvents(), options.get(), compare.get(), item.get(), nullptr);
    TfDataCmp *window = DataCmp::DataDisplay();
    ASSERT_NE(window, nullptr);
    window->resize(760, 340);
    tamzo::testing::ShowAndWait(window);
    DataRowsModel *model = window->model();
    const auto row = [model](int Row) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(Row, c).data().toString();
        return cells.join(u'|');
    };
    const struct
    {
        int page;
        TViewMode view;
        const char *shot;
        QStringList rows;
    } cases[] = {
        {0,
         vmStandard,
         "datacmp-all-standard",
         {"|||1|1|10.00|Pens", "|||1|2|4.50|(Null)", "|A||2|1|7.25|Paper", "|B||2|1|7.50|Paper",
          "|A||3|1|12.00|Ink", "|A||4|1|3.00|Clips", "|B||4|1|3.00|Staples", "|||5|1|8.00|Tape",
          "|B||5|2|2.00|Glue", "|A||6|1|1.00|Pins", "|B||7|1|9.99|Labels"}},
        {1,
         vmStandard,
         "datacmp-different-standard",
         {"|A||2|1|7.25|Paper", "|B||2|1|7.50|Paper", "|A||4|1|3.00|Clips", "|B||4|1|3.00|Staples"}},
        {1, vmSideBySide, "datacmp-different-sidebyside", {"||2|1|7.25|7.50|Paper|Paper", "||4|1|3.00|3.00|Clips|Staples"}},
        {0,
         vmSideBySide,
         "datacmp-all-sidebyside",
         {"||1|1|10.00|10.00|Pens|Pens", "||1|2|4.50|4.50|(Null)|(Null)", "||2|1|7.25|7.50|Paper|Paper",
          "||3|1|12.00||Ink|", "||4|1|3.00|3.00|Clips|Staples", "||5|1|8.00|8.00|Tape|Tape",
          "||5|2||2.00||Glue", "||6|1|1.00||Pins|", "||7|1||9.99||Labels"}},
    };
    for (const auto &c : cases) {
        if (window->viewMode() != c.view)
            window->ChangeView();
        DataCmp::DisplayDataPage(c.page, nullptr);
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r)
            rows << row(r);
        EXPECT_EQ(rows, c.rows) << c.shot;
        tamzo::testing::SaveScreenshot(window, QString::fromLatin1(c.shot));
    }
    // Side by side the compared columns are twinned under A's and B's names.
    QStringList captions;
    for (int c = 0; c < model->columnCount(); ++c)
        captions << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, QStringList({"Inc", "Status", "Id", "Line", "Amount", "Amount", "Note", "Note"}));
    // The B value of a modified pair in blue; the marks of stored rows set.
    EXPECT_EQ(model->index(2, 5).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(model->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(model->index(0, 0).data(Qt::CheckStateRole).isValid()) << "identical rows have no mark";
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

} // namespace
} // namespace tamzo::dataresults
