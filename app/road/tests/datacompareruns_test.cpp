// The unattended data comparison run of a project over two SQLite files:
// the list built, the data compared and counted, the update choices
// applied and the data script written; and its failures.

#include "datacomparetestsupport.h"

#include "datacompareruns.h"
#include "sql2008/sql2008display.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"

#include <QFile>

namespace tamzo::roadtest {
namespace {

using com::ComPtr;

// The statements of a data script file, in order.
QStringList statementsOf(const QString &File)
{
    // Keeps one entry per matching line, so a statement that ran over several lines would show up
    // as its first line alone. Other lines of the script are dropped.
    QStringList statements;
    for (const QString &line : fileText(File).split(u'\n')) {
        const QString trimmed = line.trimmed();
        for (const char *verb : {"UPDATE ", "INSERT INTO ", "DELETE FROM "})
            if (trimmed.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
                statements << trimmed;
    }
    return statements;
}

// SetUp() prepares a project that updates side B from side A with everything chosen; a test
// changes data, core or road and then calls run().
class UnattendedDataRunTest : public DataCompareRoadTest
{
protected:
    void SetUp() override
    {
        DataCompareRoadTest::SetUp();
        registerStructureScriptClasses();
        // The tables and their index, then the loaders, have to be in place before
        // compareStructure(), which compares the schemas and passes the loaders on.
        keyedOrders();
        differingOrderRows();
        compareStructure();
        // The run makes its own data comparison objects.
        road->DataCompare = nullptr;
        road->DataCompareDisplay = nullptr;
        // compareStructure() does not set this flag. Without it a run would ask for a structure
        // comparison first.
        road->StructureCompared = true;
        runs = std::make_unique<DataCompareRuns>(core, *road);
        runs->CompareStructure = [this](const TStructureComparison &Structure, const TConnectionItem *,
                                        const TConnectionItem *, bool &) {
            // Stands in for the structure comparison: it records what was asked for and compares
            // nothing, and it leaves both the success flag and road->StructureCompared as they
            // were.
            structureRuns << QStringLiteral("%1 %2 %3")
                                 .arg(Structure.Direction)
                                 .arg(Structure.SelectAll)
                                 .arg(Structure.Selected.size());
        };

        data.Direction = QStringLiteral("b");
        data.SelectAll = true;
        data.StoreModified = data.StoreMissing = data.StoreAdded = true;
        data.Filename = path(QStringLiteral("b.sql"));
        TSelectedData &orders = pair(QStringLiteral("main.orders"));
        // Names the unique index that keyedOrders() puts over id on both sides.
        orders.Key = QStringLiteral("pk_orders");
        orders.AllColumnsSelected = true;
        orders.Update = orders.UpdateModified = orders.UpdateMissing = orders.UpdateAdded = true;
        orders.Direction = QStringLiteral("b");
    }
    void TearDown() override
    {
        // The runs object works on road, whose loaders and comparison objects the base class's
        // TearDown() releases, so it goes first.
        runs.reset();
        DataCompareRoadTest::TearDown();
    }

    bool run()
    {
        // Starts as true because the run receives it by reference; a run that ends early without
        // touching it counts as a success.
        bool success = true;
        runs->xmlProjectCompareData(data, nullptr, nullptr, success);
        return success;
    }

    std::unique_ptr<DataCompareRuns> runs;
    // Grows over the runs of one test, one entry per call of the callback.
    QStringList structureRuns;
};

// Side B is made equal to side A. Row 4 is only in B and is deleted, row 2 goes from 'TWO' back to
// 'two', and row 3 is only in A and is inserted. Row 1 is equal and gives no statement.
const QStringList ScriptOfB{QStringLiteral("DELETE FROM main.orders WHERE id = 4"),
                            QStringLiteral("UPDATE main.orders SET txt = 'two' WHERE id = 2"),
                            QStringLiteral("INSERT INTO main.orders (id, txt) VALUES (3, 'three')")};

TEST_F(UnattendedDataRunTest, TheDifferencesAreCountedSelectedAndScripted)
{
    ASSERT_TRUE(run()) << reports().join(u'\n').toStdString();
    EXPECT_TRUE(core.ChangesFound);
    // One changed, one missing and one added row make three.
    EXPECT_EQ(core.DataModifiedCount, 3);
    EXPECT_TRUE(core.DataCompared);
    EXPECT_EQ(structureRuns, QStringList());
    EXPECT_EQ(statementsOf(data.Filename), ScriptOfB) << fileText(data.Filename).toStdString();

    // A second run reuses the objects of the first.
    const ComPtr<IDataCompare> first = road->DataCompare;
    // Removes the first script, so that the statements read below must come from the second run.
    QFile::remove(data.Filename);
    ASSERT_TRUE(run()) << reports().join(u'\n').toStdString();
    // first still holds a reference, so a newly made object could not have the same address by
    // chance.
    EXPECT_EQ(road->DataCompare.get(), first.get());
    // Still one item and not two: the second run does not add the pair's item to those of the
    // first.
    EXPECT_EQ(road->DataCompare->ComparisonList()->Count(), 1);
    EXPECT_EQ(statementsOf(data.Filename), ScriptOfB);
}

TEST_F(UnattendedDataRunTest, TheProjectsDirectionAndSelectionDecideWhatIsScripted)
{
    struct Row
    {
        const char *direction;
        bool selectAll, update;
        bool written;
    };
    const Row rows[] = {
        {"a", true, true, true},
        // Every table ignored first, then the listed ones chosen again.
        {"b", false, true, true},
        {"b", false, false, false},
    };
    for (const Row &row : rows) {
        QFile::remove(data.Filename);
        data.Direction = QString::fromUtf8(row.direction);
        // The direction is held by the project and by the pair, and both are changed together
        // here.
        data.Selected[0]->Direction = data.Direction;
        data.SelectAll = row.selectAll;
        data.Selected[0]->Update = row.update;
        ASSERT_TRUE(run()) << reports().join(u'\n').toStdString();
        // The count is of the differences found, so it stays at 3 even in the last row, where
        // nothing is chosen for the script.
        EXPECT_EQ(core.DataModifiedCount, 3);
        // The file is written either way: with nothing chosen it holds no
        // statement.
        EXPECT_EQ(statementsOf(data.Filename).size(), row.written ? 3 : 0)
            << row.direction << row.selectAll << row.update << fileText(data.Filename).toStdString();
    }
}

TEST_F(UnattendedDataRunTest, TheStructureIsComparedFirstWhenNoneWasMadeOrAScriptWasExecuted)
{
    // SetUp() marked the structure as compared, so it is the executed script alone that makes this
    // run compare it again.
    core.ScriptExecuted = true;
    ASSERT_TRUE(run()) << reports().join(u'\n').toStdString();
    // Direction B, SelectAll set and no tables listed: the whole structure is asked for, not just
    // the project's data tables.
    EXPECT_EQ(structureRuns, QStringList{QStringLiteral("B 1 0")});
    // Without a structure comparison after it the data is not compared.
    road->StructureCompared = false;
    // Cleared because the run above may have set it, and the check at the end needs to see this
    // run's result.
    core.DataCompared = false;
    EXPECT_TRUE(run());
    EXPECT_EQ(structureRuns.size(), 2);
    EXPECT_FALSE(core.DataCompared);
}

// A data display whose result list fails (it has reported the failure).
class FailingResults final : public display::TSQL2008DataCompareDisplay
{
public:
    // Adds no report; the run learns of the failure from the return value alone.
    bool DisplayDataCompare(IDisplayList *) override { return false; }
};

TEST_F(UnattendedDataRunTest, AComparisonOrResultListThatFailsFailsTheRun)
{
    // No column is called nope, so reading side B's rows fails and the run ends before a script is
    // written.
    data.Selected[0]->FilterB = QStringLiteral("nope = 1");
    EXPECT_FALSE(run());
    EXPECT_FALSE(core.DataCompared);
    EXPECT_FALSE(QFile::exists(data.Filename));

    // Takes the first cause of failure away, so the next run can fail only at the result list.
    data.Selected[0]->FilterB.clear();
    const auto failing = com::makeObject<FailingResults>();
    failing->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), road->SchemaCompare.get(),
                        road->DataCompare.get());
    road->DataCompareDisplay = failing;
    EXPECT_FALSE(run());
    // The differences were already counted when the result list failed, yet the data does not pass
    // as compared and no file is written.
    EXPECT_EQ(core.DataModifiedCount, 3);
    EXPECT_FALSE(core.DataCompared);
    EXPECT_FALSE(QFile::exists(data.Filename));
}

} // namespace
} // namespace tamzo::roadtest
