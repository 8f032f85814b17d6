// The unattended data comparison over the SQLite ODBC driver: two
// databases holding the table orders, the second with one row changed, one
// row missing and one row added; SQL Server 2005 loaders given SQLite
// connection strings (server type MySQL, so names go bare and unhinted).

#include "definitiontestsupport.h"

#include "tamzoconstants.h"

#include "catalogue/catalogue.h"

#include <QFile>

namespace tamzo::datatest {
namespace {

class SqliteTest : public DefinitionTest
{
protected:
    void SetUp() override
    {
        DefinitionTest::SetUp();
        loaderA = side(QStringLiteral("a.db"), {QStringLiteral("(1, 'one')"), QStringLiteral("(2, 'two')"),
                                                QStringLiteral("(3, 'three')")});
        loaderB = side(QStringLiteral("b.db"), {QStringLiteral("(1, 'one')"), QStringLiteral("(2, 'TWO')"),
                                                QStringLiteral("(4, 'four')")});
        engine = newEngine(loaderA.get(), loaderB.get());
    }
    void TearDown() override
    {
        engine = {};
        for (ComPtr<ILoad> *loader : {&loaderA, &loaderB}) {
            if (*loader)
                (*loader)->Initialise(nullptr, nullptr);
            *loader = {};
        }
        DefinitionTest::TearDown();
    }

    ComPtr<ILoad> side(const QString &File, const QStringList &Rows)
    {
        return sqliteSide(events->asEvents(), options.get(), temp.filePath(File), Rows);
    }

    ComPtr<ILoad> loaderA, loaderB;
    ComPtr<IDataCompare> engine;
};

TEST_F(SqliteTest, TheStoredSelectionIsComparedAndItsRowsWrittenToTheEnginesFiles)
{
    offer({WizardTable{}});
    ASSERT_TRUE(dialogs::ExecuteRowComparison(events->asEvents(), options.get(), engine.get(), display.get(),
                                              loaderA.get(), loaderB.get()))
        << reports().join(u'\n').toStdString();
    EXPECT_EQ(reports(), QStringList());
    EXPECT_EQ(display->log, (QStringList{QStringLiteral("LoadItemList(stored)"), QStringLiteral("UpdateItemList")}));
    const ComPtr<IComparisonList> list = engine->ComparisonList();
    ASSERT_EQ(list->Count(), 1);
    ComPtr<com::IDispatch> entry;
    list->GetItem(0, entry);
    const ComPtr<IDataCompareItem> item = entry.query<IDataCompareItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->DisplayName(), QStringLiteral("main.orders"));
    EXPECT_EQ(item->DatabaseType(), 2);
    EXPECT_EQ(item->IdenticalCount(), 1);
    EXPECT_EQ(item->ModifiedCount(), 1);
    EXPECT_EQ(item->MissingCount(), 1);
    EXPECT_EQ(item->AddedCount(), 1);
    EXPECT_TRUE(QFile::exists(item->Filename())) << item->Filename().toStdString();
    EXPECT_EQ(engine->NewComparisonList()->Count(), 1); // the working list keeps its items
}

TEST_F(SqliteTest, ABadFilterOnSideBStopsTheComparisonWithTheDriversText)
{
    WizardTable shape;
    shape.filterB = QStringLiteral("nope = 1");
    offer({shape});
    EXPECT_FALSE(dialogs::ExecuteRowComparison(events->asEvents(), options.get(), engine.get(), display.get(),
                                               loaderA.get(), loaderB.get()));
    const QStringList got = reports();
    ASSERT_EQ(got.size(), 1) << got.join(u'\n').toStdString();
    EXPECT_TRUE(got[0].startsWith(QStringLiteral("100|Error in Filter B|"))) << got[0].toStdString();
    EXPECT_GT(got[0].size(), QStringLiteral("100|Error in Filter B|").size());
    EXPECT_EQ(engine->ComparisonList()->Count(), 0);
    EXPECT_EQ(engine->NewComparisonList()->Count(), 0);
}

} // namespace
} // namespace tamzo::datatest
