// The data comparison of an unattended run over two SQLite files, end to
// end through the project runner (the data script, the detailed report pair
// and the data comparison report, the run log's count), and the data parts
// of the report writers.

#include "commandlinetestsupport.h"
#include "datacomparetestsupport.h"
#include "unattendedreports.h"

#include "displaycore/idisplaycore.h"
#include "testsupport/damagedindex.h"
#include "project/xmlcomponent.h"

#include <QDir>
#include <QFileInfo>

namespace tamzo::cmdtest {
namespace {

using com::ComPtr;

// A report's text (UTF-16 after its byte-order mark); "" without the file.
QString textOf(const QString &File)
{
    return QFile::exists(File) ? roadtest::fileText(File) : QString();
}

class DataRunTest : public roadtest::DataCompareFixture<CommandLineTest>
{
protected:
    void SetUp() override
    {
        DataCompareFixture::SetUp();
        registerStructureScriptClasses();
        keyedOrders();
        // Another table compared with nothing different.
        both(QStringLiteral("main"), QStringLiteral("same"), {QStringLiteral("id")});
    }

    // The sides and the structure comparison a project's structure step
    // would make.
    void compareSides()
    {
        differingOrderRows();
        QString error;
        for (ILoad *loader : {road->LoadA.get(), road->LoadB.get()}) {
            ASSERT_TRUE(loader->ExecuteQuery(QStringLiteral("CREATE TABLE same (id int PRIMARY KEY)"), com::WordFalse,
                                             error))
                << error.toStdString();
            ASSERT_TRUE(loader->ExecuteQuery(QStringLiteral("INSERT INTO same VALUES (1), (2)"), com::WordFalse, error))
                << error.toStdString();
            loader->CloseConnection();
        }
        compareStructure();
        road->CompareSettings = CoSQLCompareSettings::Create<ICompareSettings>();
        road->CompareSettings->Initialise();
        road->StructureCompared = road->StructureALoaded = road->StructureBLoaded = true;
    }

    // The data compared through the data run, as a project asks.
    void compareData()
    {
        compareSides();
        // The orders get an update direction, the equal table none.
        data.Direction = QStringLiteral("b");
        data.SelectAll = true;
        data.StoreModified = data.StoreMissing = data.StoreAdded = true;
        TSelectedData &orders = pair(QStringLiteral("main.orders"));
        orders.Key = QStringLiteral("pk_orders");
        orders.AllColumnsSelected = true;
        orders.Update = orders.UpdateModified = orders.UpdateMissing = orders.UpdateAdded = true;
        orders.Direction = QStringLiteral("b");
        TSelectedData &same = pair(QStringLiteral("main.same"));
        same.Key = QStringLiteral("id");
        same.AllColumnsSelected = true;
        bool success = true;
        run->DataRuns.xmlProjectCompareData(data, nullptr, nullptr, success);
        ASSERT_TRUE(success) << reports().join(u'\n').toStdString();
        ASSERT_TRUE(core.DataCompared);
    }

    // The run's structure step makes the sides and compares them, for the
    // data run to make its own data objects.
    void structureStepComparesSides()
    {
        run->DataRuns.CompareStructure = [this](const TStructureComparison &, const TConnectionItem *,
                                                const TConnectionItem *, bool &Success) {
            compareSides();
            road->DataCompare = nullptr;
            road->DataCompareDisplay = nullptr;
            Success = true;
        };
    }

    // A project's data segment: main.orders by its key, database B made to
    // match A, the script written to b.sql.
    void addOrdersDataPart(TXMLComponent &Project)
    {
        Project.AddRowComparison(false, true, true, true, path(QStringLiteral("b.sql")), QString(),
                                 QStringLiteral("b"), false, false, true, false, false, false, 0);
        Project.AddDataItem(QStringLiteral("main.orders"), QStringLiteral("main.orders"), true,
                            QStringLiteral("pk_orders"), QString(), QString(), true, false, QString(), QString(),
                            QStringLiteral("b"), true, true, true, true, false, false, false);
    }

    std::unique_ptr<TReport> report(const QString &Name, const QString &File, const QString &Type = "HTML")
    {
        auto made = TXMLComponent::CreateReport();
        made->Name = Name;
        made->OutputType = Type;
        made->Filename = path(File);
        return made;
    }
};

TEST_F(DataRunTest, AProjectsDataPartWritesItsScriptAndReportsAndCountsItsDifferences)
{
    TXMLComponent project;
    addOrdersDataPart(project);
    project.ReportItems.push_back(report(QStringLiteral("detailed comparison report"), QStringLiteral("both.htm")));
    project.ReportItems.push_back(report(QStringLiteral("data compare results"), QStringLiteral("data.htm")));
    ASSERT_TRUE(project.SaveFile(path(QStringLiteral("data.stp"))));

    // The project has no structure part: the data run asks for the
    // structure comparison first.
    int structureRuns = 0;
    run->DataRuns.CompareStructure = [&](const TStructureComparison &Structure, const TConnectionItem *,
                                         const TConnectionItem *, bool &Success) {
        ++structureRuns;
        EXPECT_EQ(Structure.Direction, QStringLiteral("B"));
        EXPECT_TRUE(Structure.SelectAll);
        compareSides();
        road->DataCompare = nullptr;
        road->DataCompareDisplay = nullptr;
        Success = true;
    };
    run->Parameters = {"sqltamzo", path(QStringLiteral("data.stp")), "/LOG:" + logs};
    EXPECT_EQ(run->RunCommandLine(), 0) << errorFileText().toStdString();
    EXPECT_EQ(structureRuns, 1);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("3 data differences found"))) << log.toStdString();

    const QString script = roadtest::fileText(path(QStringLiteral("b.sql")));
    EXPECT_TRUE(script.contains(QStringLiteral("DELETE FROM main.orders WHERE id = 4"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO main.orders (id, txt) VALUES (3, 'three')")));
    // The structure report lists the compared tables and links the data
    // report beside it.
    EXPECT_TRUE(textOf(path(QStringLiteral("both.htm"))).contains(QStringLiteral("both_Data.htm")));
    EXPECT_TRUE(textOf(path(QStringLiteral("both_Data.htm"))).contains(QStringLiteral("main.orders")));
    EXPECT_TRUE(textOf(path(QStringLiteral("data.htm"))).contains(QStringLiteral("main.orders")));
}

// A run whose data part leaves no row in the detailed report replaces the
// data report an earlier run left beside the structure report with this
// run's report without rows, still linked both ways.
TEST_F(DataRunTest, ADataPartWithoutRowsReplacesAnEarlierRunsDataReport)
{
    TXMLComponent project;
    addOrdersDataPart(project);
    auto detailed = report(QStringLiteral("detailed comparison report"), QStringLiteral("both.htm"));
    // This run's data report keeps no table.
    detailed->DataSetup = std::make_unique<TDataSetup>();
    for (const char *table : {"main.orders", "main.same"}) {
        auto item = std::make_unique<TSelectedItem>();
        item->Name = QString::fromUtf8(table);
        item->Selected = false;
        detailed->DataSetup->Selected.push_back(std::move(item));
    }
    project.ReportItems.push_back(std::move(detailed));
    ASSERT_TRUE(project.SaveFile(path(QStringLiteral("data.stp"))));

    // What an earlier run left beside the structure report.
    const QString dataFile = path(QStringLiteral("both_Data.htm"));
    QFile stale(dataFile);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("<html><body>STALE main.orders 4 rows to delete</body></html>");
    stale.close();

    structureStepComparesSides();
    run->Parameters = {"sqltamzo", path(QStringLiteral("data.stp")), "/LOG:" + logs};
    EXPECT_EQ(run->RunCommandLine(), 0) << errorFileText().toStdString();
    const QString data = textOf(dataFile);
    EXPECT_FALSE(data.contains(QStringLiteral("STALE"))) << data.toStdString();
    EXPECT_FALSE(data.contains(QStringLiteral("main.orders"))) << data.toStdString();
    EXPECT_TRUE(data.contains(QStringLiteral("both.htm"))) << data.toStdString();
    EXPECT_TRUE(textOf(path(QStringLiteral("both.htm"))).contains(QStringLiteral("both_Data.htm")));
    EXPECT_TRUE(logText().contains(QDir::toNativeSeparators(dataFile))) << logText().toStdString();
}

// A data step that fails on a damaged index of the compared table (a crash
// mid-write or a disk error left a record numbered other than its place)
// after a clean run: the named data script and report no longer hold the
// clean run's statements and rows, but say, whole, that this run failed
// and why.
TEST_F(DataRunTest, ADamagedIndexLeavesTheNamedFilesSayingTheRunFailed)
{
    TXMLComponent project;
    addOrdersDataPart(project);
    project.ReportItems.push_back(report(QStringLiteral("data compare results"), QStringLiteral("data.htm")));
    ASSERT_TRUE(project.SaveFile(path(QStringLiteral("data.stp"))));
    structureStepComparesSides();
    run->Parameters = {"sqltamzo", path(QStringLiteral("data.stp")), "/LOG:" + logs};
    ASSERT_EQ(run->RunCommandLine(), 0) << errorFileText().toStdString();
    const QString script = path(QStringLiteral("b.sql"));
    ASSERT_TRUE(roadtest::fileText(script).contains(QStringLiteral("DELETE FROM main.orders WHERE id = 4")));
    ASSERT_TRUE(textOf(path(QStringLiteral("data.htm"))).contains(QStringLiteral("main.orders")));

    for (const tamzo::testing::IndexDamage damage : tamzo::testing::kIndexDamages) {
        SCOPED_TRACE(tamzo::testing::indexDamageName(damage));
        // Once the rows were compared and chosen, before the script reads
        // them: the last record of each compared table's index damaged.
        // Sides made afresh.
        for (const char *file : {"a.db", "b.db"})
            QFile::remove(path(QString::fromLatin1(file)));
        bool damaged = false;
        events->OnCall = [&](const tamzo::testing::RecordingEvents::Call &) {
            if (damaged || !core.DataCompared || !road->DataCompare)
                return;
            damaged = true;
            const ComPtr<IComparisonList> list = road->DataCompare->ComparisonList();
            for (int i = 0; i < list->Count(); ++i) {
                ComPtr<com::IDispatch> entry;
                list->GetItem(i, entry);
                if (const ComPtr<IDataCompareItem> item = entry.query<IDataCompareItem>())
                    tamzo::testing::damageLastIndexRecord(item->Filename(), damage);
            }
        };
        events->clearLog();
        EXPECT_EQ(run->RunCommandLine(), 1);
        events->OnCall = nullptr;
        EXPECT_TRUE(damaged);
        const QString text = roadtest::fileText(script);
        EXPECT_FALSE(text.contains(QStringLiteral("main.orders WHERE"))) << text.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("-- SQL Tamzo: this run failed"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("-- Cause: "))) << text.toStdString();
        // The reader's message (here recorded by the fixture's events
        // object, in the program written to the error file, whose causes
        // the note repeats).
        EXPECT_TRUE(reports().join(u'\n').contains(QStringLiteral("The compared rows of main.orders could not be read")))
            << reports().join(u'\n').toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("-- This script holds no statements.\r\n"))) << text.toStdString();
        const QString page = textOf(path(QStringLiteral("data.htm")));
        EXPECT_TRUE(page.contains(QStringLiteral("<h1>The run failed</h1>"))) << page.toStdString();
        EXPECT_TRUE(page.endsWith(QStringLiteral("</html>\r\n"))) << page.toStdString();
        EXPECT_TRUE(logText().contains(QStringLiteral("Script written: ") + script +
                                       QStringLiteral(" (no statements: this run failed)")))
            << logText().toStdString();
    }
}

TEST_F(DataRunTest, TheDetailedReportWritesTheDataBesideTheStructureAndLinksThemBothWays)
{
    // A structure difference: a table on side A alone.
    table(0, QStringLiteral("main"), QStringLiteral("extra"), {QStringLiteral("id")});
    compareData();
    UnattendedReports writers(core, *road);
    QDir().mkpath(path(QStringLiteral("sub")));
    struct Row
    {
        const char *file, *dataFile;
    };
    for (const Row &row : {Row{"pair.htm", "pair_Data.htm"}, Row{"sub/deeper.report.html", "sub/deeper.report_Data.html"}}) {
        const auto definition = report(QStringLiteral("detailed comparison report"), QString::fromUtf8(row.file));
        ASSERT_TRUE(writers.WriteDetailedComparisonReport(*definition, true))
            << errorFileText().toStdString() << reports().join(u'\n').toStdString();
        const QString structure = textOf(definition->Filename);
        const QString data = textOf(path(QString::fromUtf8(row.dataFile)));
        EXPECT_TRUE(structure.contains(QStringLiteral("extra"))) << row.file;
        EXPECT_TRUE(structure.contains(QFileInfo(path(QString::fromUtf8(row.dataFile))).fileName())) << row.file;
        EXPECT_TRUE(data.contains(QStringLiteral("main.orders"))) << row.dataFile;
        EXPECT_TRUE(data.contains(QFileInfo(definition->Filename).fileName())) << row.dataFile;
    }

    // Without the data part the structure report links nothing.
    const auto alone = report(QStringLiteral("detailed comparison report"), QStringLiteral("alone.htm"));
    ASSERT_TRUE(writers.WriteDetailedComparisonReport(*alone, false));
    EXPECT_FALSE(textOf(alone->Filename).contains(QStringLiteral("_Data")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("alone_Data.htm"))));
}

TEST_F(DataRunTest, TheDataSetupChoosesTheTablesOfTheDataReports)
{
    compareData();
    UnattendedReports writers(core, *road);
    struct Row
    {
        const char *name;
        bool setup, selectAll;
        QStringList entries; // "name=0/1", names in any case
        bool written, same;
    };
    // Every compared table has an update direction after the run (the
    // equal one too): without a setup all are reported.
    const Row rows[] = {
        {"none", false, false, {}, true, true},
        {"all", true, true, {}, true, true},
        {"off", true, false, {"MAIN.SAME=0", "main.nothere=1"}, true, false},
        {"dropped", true, true, {"MAIN.ORDERS=0", "main.same=0"}, false, false},
    };
    for (const Row &row : rows) {
        for (const char *name : {"detailed comparison report", "data compare results"}) {
            const auto definition = report(QString::fromUtf8(name), QString::fromUtf8(row.name) + u'_' +
                                                                        QString::number(qstrlen(name)) + ".htm");
            if (row.setup) {
                definition->DataSetup = std::make_unique<TDataSetup>();
                definition->DataSetup->SelectAll = row.selectAll;
                for (const QString &entry : row.entries) {
                    auto item = std::make_unique<TSelectedItem>();
                    item->Name = entry.section(u'=', 0, 0);
                    item->Selected = entry.section(u'=', 1) == u"1";
                    definition->DataSetup->Selected.push_back(std::move(item));
                }
            }
            options->GeneralOptions()->SetIgnoreObjectNameCase(com::WordTrue);
            const bool detailed = definition->Name == QLatin1String("detailed comparison report");
            const bool ok = detailed ? writers.WriteDetailedComparisonReport(*definition, true)
                                     : writers.WriteDataCompareResults(*definition);
            EXPECT_TRUE(ok) << row.name << name;
            // The structure part takes the detailed report's own file.
            const QString file = detailed ? DataReportFileName(definition->Filename) : definition->Filename;
            const QString text = textOf(file);
            // With every table dropped both reports still write their data
            // part, without rows (the detailed report beside its structure
            // part).
            EXPECT_TRUE(QFile::exists(file)) << row.name << name;
            EXPECT_EQ(text.contains(QStringLiteral("main.orders")), row.written) << row.name << name;
            if (row.written) {
                EXPECT_TRUE(text.contains(QStringLiteral("main.orders"))) << row.name << name;
                EXPECT_EQ(text.contains(QStringLiteral("main.same")), row.same) << row.name << name;
            }
        }
    }
}

TEST(DataReportFileNameTest, DataGoesBeforeTheExtensionOrAtTheEnd)
{
    EXPECT_EQ(DataReportFileName(QStringLiteral("/r/report.htm")), QStringLiteral("/r/report_Data.htm"));
    EXPECT_EQ(DataReportFileName(QStringLiteral("/r.d/a.b.html")), QStringLiteral("/r.d/a.b_Data.html"));
    EXPECT_EQ(DataReportFileName(QStringLiteral("/r.d/report")), QStringLiteral("/r.d/report_Data"));
}

TEST_F(DataRunTest, AnotherTypeOfDataReportGoesToTheReportLibrary)
{
    compareData();
    UnattendedReports writers(core, *road);
    const auto definition = report(QStringLiteral("data compare results"), QStringLiteral("data.pdf"),
                                    QStringLiteral("PDF"));
    // Without the report library bound the writer fails with its report.
    EXPECT_FALSE(writers.WriteDataCompareResults(*definition));
    EXPECT_FALSE(QFile::exists(definition->Filename));
    EXPECT_EQ(reports(), QStringList{"0|Error in SaveRowComparisonReport: The report wizard is not available"});
}

} // namespace
} // namespace tamzo::cmdtest
