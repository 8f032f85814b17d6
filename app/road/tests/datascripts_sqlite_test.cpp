// A project run's data step end to end over the SQLite ODBC driver: the
// unattended data comparison of the table orders of two SQLite databases
// (the second with one row changed, one missing and one added), then the
// data script of the side to update written by the SQL Server 2008
// scripter in the order of the real dependency engine. The data display is
// the definition tests' double (it pairs the tables the test builds and
// lists one data script item per ordered table and kind of rows).

#include "roadtestsupport.h"

#include "datacomparedefinition.h"
#include "definitiontestsupport.h"
#include "dependencyengine.h"
#include "project/projectrecords.h"
#include "sql2008server.h"
#include "tamzoconstants.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "dataaccess/dataaccess.h"
#include "schemamodel/ischemamodel.h"
#include "testsupport/damagedindex.h"

#include <QFile>

namespace tamzo::roadtest {
namespace {

using com::ComPtr;

class DataScriptsSqliteTest : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        // The SQLite files are read through the ODBC driver, not the
        // recorded answers of the live sides.
        data::DataSource::setCurrent(nullptr);
        registerStructureScriptClasses();
        options->GeneralOptions()->SetTempLocation(path(QString()) + u'/');
    }
    void TearDown() override
    {
        road.reset();
        for (ComPtr<ILoad> *loader : {&loaderA, &loaderB}) {
            if (*loader)
                (*loader)->Initialise(nullptr, nullptr);
            *loader = {};
        }
        RoadTest::TearDown();
    }

    ComPtr<ILoad> side(const QString &File, const QStringList &Rows)
    {
        ComPtr<ILoad> loader = datatest::sqliteSide(events->asEvents(), options.get(), path(File), Rows);
        const ComPtr<ISchema> schema = CoSQLSchema::Create<ISchema>();
        schema->Initialise(events->asEvents(), nullptr, nullptr);
        schema->SetServerVersion(sv10); // SQL Server 2008: its scripter and dependency engine
        schema->SetDisplayName(File);
        loader->SetSchema(schema.get());
        return loader;
    }

    // Compares orders of a.db (1 one, 2 two, 3 three) and b.db (RowsB,
    // by default 1 one, 2 TWO, 4 four, 5 five) for the road, every kind of
    // row of database B to be made to match A; answers the table's item.
    ComPtr<IDataCompareItem> compareOrders(const QStringList &RowsB = {QStringLiteral("(1, 'one')"),
                                                                      QStringLiteral("(2, 'TWO')"),
                                                                      QStringLiteral("(4, 'four')"),
                                                                      QStringLiteral("(5, 'five')")})
    {
        loaderA = side(QStringLiteral("a.db"),
                       {QStringLiteral("(1, 'one')"), QStringLiteral("(2, 'two')"), QStringLiteral("(3, 'three')")});
        loaderB = side(QStringLiteral("b.db"), RowsB);
        road->LoadA = loaderA;
        road->LoadB = loaderB;
        road->DataCompare = CoDataCompare::Create<IDataCompare>();
        road->DataCompare->Initialise(events->asEvents(), options.get(), loaderA->Schema().get(),
                                      loaderB->Schema().get(), nullptr, loaderA.get(), loaderB.get());
        const ComPtr<datatest::DisplayDouble> display(new datatest::DisplayDouble);
        display->Initialise(events->asEvents(), options.get(), loaderA->Schema().get(), loaderB->Schema().get(),
                            nullptr, road->DataCompare.get());
        datatest::WizardTables(events->asEvents(), options.get()).offer(*display, {datatest::WizardTable{}});
        road->DataCompareDisplay = display;
        EXPECT_TRUE(dialogs::ExecuteRowComparison(events->asEvents(), options.get(), road->DataCompare.get(),
                                                  display.get(), loaderA.get(), loaderB.get()))
            << reports().join(u'\n').toStdString();
        const ComPtr<IComparisonList> list = road->DataCompare->ComparisonList();
        EXPECT_EQ(list->Count(), 1);
        ComPtr<com::IDispatch> entry;
        list->GetItem(0, entry);
        const ComPtr<IDataCompareItem> item = entry.query<IDataCompareItem>();
        if (!item)
            return item;
        item->SetDirection(mvRight);
        item->SetUpdateModified(com::WordTrue);
        item->SetUpdateMissing(com::WordTrue);
        item->SetUpdateAdded(com::WordTrue);
        return item;
    }

    // The rows of orders in database B that meet Where.
    int countInB(const QString &Where)
    {
        int count = -1;
        EXPECT_TRUE(loaderB->OpenConnection());
        EXPECT_TRUE(loaderB->GetRecordCount(QStringLiteral("SELECT COUNT(*) FROM orders WHERE ") + Where, count));
        loaderB->CloseConnection();
        return count;
    }

    ComPtr<ILoad> loaderA, loaderB;
};

TEST_F(DataScriptsSqliteTest, TheComparedRowsOfTheSideToUpdateBecomeOneStatementEachInItsScriptFile)
{
    const ComPtr<IDataCompareItem> item =
        compareOrders({QStringLiteral("(1, 'one')"), QStringLiteral("(2, 'TWO')"), QStringLiteral("(4, 'four')")});
    ASSERT_TRUE(item);

    TData data;
    data.Direction = QStringLiteral("b");
    data.Filename = path(QStringLiteral("b.sql"));
    data.FilenameAlt = path(QStringLiteral("a.sql"));
    bool success = true;
    core.NothingDone = true;
    road->CreateUpdateDataScript(data, success);
    EXPECT_TRUE(success) << reports().join(u'\n').toStdString();
    EXPECT_FALSE(core.NothingDone);
    // Side A has nothing to change: its file says so, without statements.
    EXPECT_TRUE(fileText(data.FilenameAlt).contains(QStringLiteral("-- No data to change in ")))
        << fileText(data.FilenameAlt).toStdString();
    for (const char *verb : {"UPDATE ", "INSERT INTO ", "DELETE FROM "})
        EXPECT_FALSE(fileText(data.FilenameAlt).contains(QLatin1String(verb))) << verb;

    QFile file(data.Filename);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    QStringList statements;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const QString trimmed = line.trimmed();
        for (const char *verb : {"UPDATE ", "INSERT INTO ", "DELETE FROM "})
            if (trimmed.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
                statements << trimmed;
    }
    // Deletes first, then updates, then inserts: the dependency engine's order.
    EXPECT_EQ(statements, (QStringList{QStringLiteral("DELETE FROM main.orders WHERE id = 4"),
                                       QStringLiteral("UPDATE main.orders SET txt = 'two' WHERE id = 2"),
                                       QStringLiteral("INSERT INTO main.orders (id, txt) VALUES (3, 'three')")}))
        << text.toStdString();
}

// A damaged index of the compared table (a crash mid-write or a disk error
// left a record numbered other than its place) fails the project run's data
// step instead of ending the table early: the step writes no part of a
// script over the named file, the update of the database changes nothing,
// and the step fails with the reader's and the table's messages. The
// unattended run then replaces that file, whole, by a script without
// statements saying that the run failed (the shell's run tests).
TEST_F(DataScriptsSqliteTest, ADamagedIndexFailsTheDataStepAndLeavesTheScriptAndTheDatabaseAsTheyWere)
{
    const ComPtr<IDataCompareItem> item = compareOrders();
    ASSERT_TRUE(item);
    const QString script = path(QStringLiteral("b.sql"));
    {
        QFile previous(script);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("yesterday's script");
    }
    for (const tamzo::testing::IndexDamage damage : tamzo::testing::kIndexDamages) {
        ASSERT_TRUE(tamzo::testing::damageLastIndexRecord(item->Filename(), damage));
        for (const bool execute : {false, true}) {
            SCOPED_TRACE(::testing::Message() << tamzo::testing::indexDamageName(damage) << ", "
                                              << (execute ? "executed" : "script file"));
            TData data;
            data.Direction = QStringLiteral("b");
            if (execute)
                data.Execute = true;
            else
                data.Filename = script;
            events->clearLog();
            bool success = true;
            road->CreateUpdateDataScript(data, success);
            EXPECT_FALSE(success);
            const QString reported = reports().join(u'\n');
            EXPECT_TRUE(reported.contains(QStringLiteral("Data read error##"))) << reported.toStdString();
            EXPECT_TRUE(reported.contains(
                QStringLiteral("Data read error##The compared rows of main.orders could not be read from ") +
                item->Filename()))
                << reported.toStdString();
            EXPECT_EQ(fileText(script), QStringLiteral("yesterday's script"));
            // Row 4's delete came before the damaged record (row 5's): the
            // table was rolled back, not left half done.
            EXPECT_EQ(countInB(QStringLiteral("id IN (4, 5)")), 2) << "not deleted";
            EXPECT_EQ(countInB(QStringLiteral("id = 3")), 0) << "not inserted";
            EXPECT_EQ(countInB(QStringLiteral("txt = 'TWO'")), 1) << "not updated";
        }
    }
}

} // namespace
} // namespace tamzo::roadtest
