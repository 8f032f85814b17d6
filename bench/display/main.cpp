// Display list benchmark: generates a schema of 8,000 tables (20 columns,
// two indexes and a foreign key each) and 2,000 procedures, 10,000
// objects, and fills through the SQL Server 2008 display the schema list
// (DisplaySchema, one item per object) and the column list of every table
// (DisplayColumns, 160,000 rows). The peer, in the same run, walks the
// same lists reading the same values by the same getters (the objects'
// names, owners and flags; each column's values and the options read per
// column) without making display items. Prints both times and the
// display's time over the walk's. Best of three rounds each. The same two
// lists through the SQL Server 2005 display follow as a row of their own
// (display2005row.cpp), timed against the same walks.
//
// Then the structure comparison list: a schema of 10,000 tables and
// 2,000 procedures and its copy changed as the comparison benchmark
// changes it (bench::changeSchema) are compared by the engine, and
// DisplaySchemaCompare builds the result list (one comparison item per
// pair, the procedures' numbered procedures and the tables' triggers
// after them) beside a plain walk of the engine's lists that reads the
// same pair and object members (status, action, both sides' names,
// owners, kinds, dates and IncorrectName flags) without making items.
// Prints both times, the items a second and the ratio.
//
// Then the comparison HTML report of that comparison in detail mode,
// every item selected (SaveHTMLReport: both definition texts of every
// pair aligned line by line and marked), beside a plain write of the same
// definition texts of both sides, got through the same display calls,
// into a file without markup or alignment. Prints the megabytes written a
// second, both times and the ratio.
//
//   display_bench [tables] [procedures] [compared tables] [compared procedures]

#include "benchschema.h"
#include "display2005row.h"
#include "sql2005displayserver.h"
#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "ischemadiff.h"
#include "isettings.h"
#include "options.h"
#include "schemadiffserver.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "shared/sharedserver.h"
#include "sql2008display.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "files/savefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tamzo;

namespace {

double seconds(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e9; }

// The best of three runs of Work, in seconds.
double bestOfThree(const std::function<void()> &Work)
{
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        Work();
        best = std::min(best, seconds(timer));
    }
    return best;
}

template <class I, class List>
com::ComPtr<I> entry(List *Target, int Index)
{
    com::ComPtr<com::IDispatch> item;
    Target->GetItem(Index, item);
    return com::queryAs<I>(item.get());
}

// The schema's lists in the display's order (the database properties,
// then every kind).
QList<com::ComPtr<IObjectList>> schemaLists(ISQLSchema *Schema)
{
    QList<com::ComPtr<IObjectList>> lists;
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                     27, 28, 29, 32, 33, 34})
        lists << Schema->List(kind);
    return lists;
}

// The peer of DisplaySchema: every object's Name, Owner and IncorrectName
// by name, a table's triggers and a procedure's numbered procedures.
qint64 walkSchema(ISQLSchema *Schema, IOptions *Options)
{
    qint64 read = Schema->Properties()->Count() + Schema->DisplayName().size();
    read += Options->GetColumnBoolValue(QStringLiteral("CompareTables")) +
            Options->GetColumnBoolValue(QStringLiteral("CompareViews"));
    const auto readObject = [&](IBaseObject *Object) {
        read += Object->GetColumnValue(QStringLiteral("Name")).size() +
                Object->GetColumnValue(QStringLiteral("Owner")).size() +
                Object->GetColumnBoolValue(QStringLiteral("IncorrectName"));
    };
    for (const com::ComPtr<IObjectList> &list : schemaLists(Schema))
        for (int i = 0, n = list->Count(); i < n; ++i) {
            const auto object = entry<IBaseObject>(list.get(), i);
            readObject(object.get());
            if (const auto table = com::queryAs<ITable>(object.get())) {
                const auto triggers = table->Triggers();
                for (int t = 0, m = triggers->Count(); t < m; ++t)
                    readObject(entry<IBaseObject>(triggers.get(), t).get());
            } else if (const auto procedure = com::queryAs<ISQLStoredProcedure>(object.get())) {
                const auto numbered = procedure->NumberedProcedures();
                for (int p = 0, m = numbered->Count(); p < m; ++p)
                    readObject(entry<IBaseObject>(numbered.get(), p).get());
            }
        }
    return read;
}

// The peer of DisplayColumns: every column's values read as the display
// reads them, with the options it reads per column.
qint64 walkColumns(ITable *Table, IOptions *Options)
{
    qint64 read = Options->TableCompareOptions()->SortColsBy();
    const auto columns = Table->Columns();
    for (int i = 0, n = columns->Count(); i < n; ++i) {
        const auto column = entry<ISQLColumn>(columns.get(), i);
        const auto text = [&](const char *Id) { return column->GetColumnValue(QLatin1StringView(Id)).size(); };
        const auto flag = [&](const char *Id) { return column->GetColumnBoolValue(QLatin1StringView(Id)) != 0; };
        const auto option = [&](const char *Id) { return Options->GetColumnBoolValue(QLatin1StringView(Id)) != 0; };
        read += text("ColName") + flag("Computed") + text("DataType") + text("Size") + column->UDTOwner().size() +
                flag("Nullable") + option("IgnoreDefaults") + text("DefaultValue") + option("IgnoreBindings") +
                column->GetColumnIntValue(QStringLiteral("RuleID")) + column->Identity() +
                option("IgnoreReplicationSettings") + column->NotForReplication() + column->GUIDCol() +
                option("IgnoreCollationOrder") + text("Collation") + column->IsSparse() + column->IsFilestream() +
                column->IsColumnSet() + column->GetColumnIntValue(QStringLiteral("Pos"));
    }
    return read;
}

// The peer of DisplaySchemaCompare: every pair of the engine's lists in
// the list's order with the members the list reads (the option and the
// labels once), a table's trigger pairs and a procedure's numbered
// procedure pairs after it.
qint64 walkComparison(ISQLSchemaCompare *Engine, ISchema *A, ISchema *B, IOptions *Options)
{
    qint64 read = Options->GetColumnBoolValue(QStringLiteral("IgnoreObjectNameCase")) + A->DisplayName().size() +
                  B->DisplayName().size() + Engine->Properties()->Count() + Engine->PropertiesStatus() +
                  Engine->PropertiesFixStatus();
    const auto readSide = [&](const com::ComPtr<com::IDispatch> &Side) {
        const auto object = com::queryAs<IBaseObject>(Side.get());
        if (!object)
            return;
        read += object->GetColumnValue(QStringLiteral("Name")).size() +
                object->GetColumnValue(QStringLiteral("Owner")).size() + object->ObjectType() +
                object->Modified().isValid();
        if (const auto definition = com::queryAs<IDefinition>(object.get()))
            read += definition->IncorrectName();
    };
    const auto readPair = [&](IBaseCompare *Pair) {
        read += Pair->Status() + Pair->FixStatus();
        readSide(Pair->LeftItem());
        readSide(Pair->RightItem());
    };
    const auto readList = [&](const com::ComPtr<IComparisonList> &List) {
        for (int i = 0, n = List ? List->Count() : 0; i < n; ++i)
            readPair(entry<IBaseCompare>(List.get(), i).get());
    };
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                     27, 28, 29, 32, 33, 34}) {
        const com::ComPtr<IComparisonList> pairs = Engine->CompareList(kind);
        for (int i = 0, n = pairs ? pairs->Count() : 0; i < n; ++i) {
            const auto pair = entry<IBaseCompare>(pairs.get(), i);
            readPair(pair.get());
            if (const auto table = com::queryAs<ITableCompare>(pair.get()))
                readList(table->TriggerCompares());
            else if (const auto procedure = com::queryAs<ISQLStoredProcedureCompare>(pair.get()))
                readList(procedure->NumberedProcedures());
        }
    }
    return read;
}

// The peer of the comparison HTML report: the definition texts of both
// sides of every item, got as the report gets them, written one after
// the other into File in UTF-16 without markup or alignment.
bool writePlainTexts(display::TSQL2008CompareDisplay *Compare, ISQLSchemaCompare *Engine, IDisplayList *Items,
                     const QString &File)
{
    SaveFile out(File);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0, n = Items->Count(); i < n; ++i) {
        const auto item = entry<ICompareItem>(Items, i);
        const int kind = item->ObjectType();
        QString textA, textB;
        bool done = true;
        if (kind == otDB) {
            done = Compare->DisplayDatabaseProperties(Engine->Properties().get(), textA, textB);
        } else if (kind == otTable) {
            const auto pair = com::queryAs<ITableCompare>(item->CompareObject().get());
            done = Compare->DisplayTableDefintion(pair.get(), textA, textB);
        } else {
            const auto pair = com::queryAs<IBaseCompare>(item->CompareObject().get());
            done = Compare->DisplayDefinition(pair.get(), kind, textA, textB);
        }
        if (!done)
            return false;
        out.write(reinterpret_cast<const char *>(textA.utf16()), textA.size() * 2);
        out.write(reinterpret_cast<const char *>(textB.utf16()), textB.size() * 2);
    }
    return out.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int tables = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8000;
    const int procedures = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2000;
    const int comparedTables = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10000;
    const int comparedProcedures = argc > 4 ? std::max(0, std::atoi(argv[4])) : 2000;

    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(settings::settingsClasses());
    registerSchemaDiffClassesInProcess();
    display::registerDisplayCoreClassesInProcess();

    const com::ComPtr<ISQLSchema> schema = bench::generateSchema(tables, procedures);
    schema->SetDisplayName(QStringLiteral("Bench"));
    const com::ComPtr<IOptions> options = CoOptions::Create();
    options->Initialise(nullptr);
    const com::ComPtr<display::TSQL2008Display> display = com::makeObject<display::TSQL2008Display>();
    display->Initialise(nullptr, options.get());
    const com::ComPtr<IDisplayList> list = CoDisplayList::Create();
    list->Initialise(nullptr);

    QList<com::ComPtr<ITable>> tableObjects;
    for (int i = 0, n = schema->Tables()->Count(); i < n; ++i)
        tableObjects << entry<ITable>(schema->Tables().get(), i);

    int schemaItems = 0;
    bool failed = false;
    const double schemaTime = bestOfThree([&] {
        failed |= !display->DisplaySchema(schema.get(), list.get(), false);
        schemaItems = list->Count();
    });
    qint64 read = 0;
    const double schemaWalk = bestOfThree([&] { read += walkSchema(schema.get(), options.get()); });

    qint64 columnRows = 0;
    const double columnsTime = bestOfThree([&] {
        columnRows = 0;
        for (const com::ComPtr<ITable> &table : tableObjects) {
            failed |= !display->DisplayColumns(table.get(), list.get());
            columnRows += list->Count();
        }
    });
    const double columnsWalk = bestOfThree([&] {
        for (const com::ComPtr<ITable> &table : tableObjects)
            read += walkColumns(table.get(), options.get());
    });
    list->Clear();
    if (failed) {
        std::fprintf(stderr, "a display operation failed\n");
        return 2;
    }

    std::printf("schema: %d tables, %d procedures (%d objects); %d schema items, %lld column rows (read %lld)\n",
                tables, procedures, tables + procedures, schemaItems, columnRows, read);
    std::printf("DisplaySchema:  %.3f s; plain walk %.3f s; ratio %.2f\n", schemaTime, schemaWalk,
                schemaTime / schemaWalk);
    std::printf("DisplayColumns: %.3f s; plain walk %.3f s; ratio %.2f\n", columnsTime, columnsWalk,
                columnsTime / columnsWalk);
    std::printf("ratio display / walk, both lists: %.2f\n", (schemaTime + columnsTime) / (schemaWalk + columnsWalk));
    if (!bench::printDisplay2005Row(schema.get(), options.get(), tableObjects, schemaWalk, columnsWalk)) {
        std::fprintf(stderr, "a 2005 display operation failed\n");
        return 2;
    }

    // The structure comparison list.
    const com::ComPtr<ISQLSchema> schemaA = bench::generateSchema(comparedTables, comparedProcedures);
    const com::ComPtr<ISQLSchema> schemaB = bench::generateSchema(comparedTables, comparedProcedures);
    schemaA->SetDisplayName(QStringLiteral("A"));
    schemaB->SetDisplayName(QStringLiteral("B"));
    const bench::SchemaChanges made = bench::changeSchema(schemaB.get(), comparedTables, comparedProcedures);
    const com::ComPtr<ISQLCompareSettings> settings = CoSQLCompareSettings::Create();
    settings->Initialise();
    const com::ComPtr<ISQLSchemaCompare> engine = CoSQLSchemaCompare::Create();
    engine->Initialise(nullptr, options.get(), settings.get(), schemaA.get(), schemaB.get(), nullptr, nullptr);
    if (!engine->Compare(false)) {
        std::fprintf(stderr, "the comparison failed\n");
        return 2;
    }
    const com::ComPtr<display::TSQL2008CompareDisplay> compare = com::makeObject<display::TSQL2008CompareDisplay>();
    compare->Initialise(nullptr, options.get(), settings.get(), engine.get(), schemaA.get(), schemaB.get(),
                        display.get(), display.get());
    int compareItems = 0;
    const double listTime = bestOfThree([&] {
        failed |= !compare->DisplaySchemaCompare(list.get(), false);
        compareItems = list->Count();
    });
    const double listWalk = bestOfThree([&] { read += walkComparison(engine.get(), schemaA.get(), schemaB.get(),
                                                                     options.get()); });
    list->Clear();
    if (failed) {
        std::fprintf(stderr, "DisplaySchemaCompare failed\n");
        return 2;
    }
    std::printf("comparison: %d tables, %d procedures a side, %d tables and %d procedures changed; %d items (read "
                "%lld)\n",
                comparedTables, comparedProcedures, made.tables, made.procedures, compareItems, read);
    std::printf("DisplaySchemaCompare: %.3f s (%.0f items/s); plain walk %.3f s (%.0f pairs/s); ratio %.2f\n",
                listTime, compareItems / listTime, listWalk, compareItems / listWalk, listTime / listWalk);

    // The comparison HTML report, every item selected, in detail mode
    // (UTF-16, the options' default "SaveFormat").
    failed |= !compare->DisplaySchemaCompare(list.get(), true);
    for (int i = 0, n = list->Count(); i < n; ++i)
        entry<ICompareItem>(list.get(), i)->SetSelected(com::WordTrue);
    QTemporaryDir folder;
    const QString reportFile = folder.filePath(QStringLiteral("report.html"));
    const QString plainFile = folder.filePath(QStringLiteral("texts.txt"));
    const double reportTime = bestOfThree(
        [&] { failed |= !compare->SaveHTMLReport(list.get(), reportFile, QString(), false); });
    const double plainTime =
        bestOfThree([&] { failed |= !writePlainTexts(compare.get(), engine.get(), list.get(), plainFile); });
    // The same report through the 2005 comparison display, against the
    // same plain texts.
    const com::ComPtr<display::TSQL2005CompareDisplay> compare2005 =
        com::makeObject<display::TSQL2005CompareDisplay>();
    compare2005->Initialise(nullptr, options.get(), settings.get(), engine.get(), schemaA.get(), schemaB.get(),
                            display.get(), display.get());
    const QString reportFile2005 = folder.filePath(QStringLiteral("report2005.html"));
    const double reportTime2005 = bestOfThree(
        [&] { failed |= !compare2005->SaveHTMLReport(list.get(), reportFile2005, QString(), false); });
    const int reportItems = list->Count();
    list->Clear();
    engine->ClearComparison();
    if (failed) {
        std::fprintf(stderr, "the comparison HTML report failed\n");
        return 2;
    }
    const double reportMB = bench::megabytes(QFileInfo(reportFile).size());
    const double plainMB = bench::megabytes(QFileInfo(plainFile).size());
    std::printf("comparison HTML report: %d items, detail mode, %.1f MB in %.3f s (%.1f MB/s); plain texts %.1f MB "
                "in %.3f s (%.1f MB/s); ratio %.2f\n",
                reportItems, reportMB, reportTime, reportMB / reportTime, plainMB, plainTime, plainMB / plainTime,
                reportTime / plainTime);
    const double reportMB2005 = bench::megabytes(QFileInfo(reportFile2005).size());
    std::printf("2005 comparison HTML report: %.1f MB in %.3f s (%.1f MB/s); ratio report / plain texts %.2f\n",
                reportMB2005, reportTime2005, reportMB2005 / reportTime2005, reportTime2005 / plainTime);
    return 0;
}
