// Structure comparison benchmark: saves the generated schema of 10,000
// tables (20 columns, two indexes and a foreign key each) and 2,000
// procedures as a snapshot file, loads it twice, changes about 3% of the
// second copy (objects and parts added, dropped and altered) and compares
// the two with the default options and settings and no converters.
// Prints the load and compare times, the peak memory, the differences
// found against the changes made, and the compare time over the load time
// of one copy (the faster of the two loads; goal at most 0.5, printed as
// met or not). Long lists are compared on as many threads as the machine
// has, as the engine does; the same comparison is
// then timed on one thread, and as the program makes it between two SQL
// Server 2008 databases (the SQL 2008 converters; on the workers too, and
// on one thread; goal at most 0.5 of the load too). Then orders the changes for scripting
// (OrderSchema of the dependency engine) and does the same for the whole
// schema compared with an empty one, where every object is created: the
// seconds and changes ordered a second beside the compare time. The
// procedures are given the dependencies on the tables they select from.
//
//   compare_bench [tables] [procedures] [file]
//
// TAMZO_BENCH_KEEP_FILE=1 leaves the snapshot file in place.

#include "benchschema.h"
#include "comparer.h"
#include "converterclasses.h"
#include "iconverter.h"
#include "dbxmlschema.h"
#include "dependencyengine.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "isettings.h"
#include "options.h"
#include "schemadiffserver.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "shared/sharedserver.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace tamzo;

namespace {

double seconds(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e9; }

// The comparison of input on this thread alone, into lists of its own:
// the seconds taken, or -1 when it failed.
double compareAlone(diff::CompareInput input)
{
    diff::EngineLists lists;
    for (std::size_t type = 0; type < lists.size(); ++type)
        if (type != 30 && type != 31)
            lists[type] = diff::newPairList(int(type), nullptr);
    input.threads = 1;
    QElapsedTimer timer;
    timer.start();
    if (!diff::compareSchemas(input, lists))
        return -1;
    const double alone = seconds(timer);
    for (const com::ComPtr<diff::PairList> &list : lists)
        if (list)
            list->clearPairs();
    return alone;
}

// Reads the snapshot's tables and procedures into a new schema root: the
// seconds taken.
double load(const QString &file, ISQLSchema *root)
{
    QElapsedTimer timer;
    timer.start();
    TDBxmlSchema doc;
    doc.ReleaseReadItems = true;
    if (!doc.StartLoad(file, nullptr, nullptr) || !doc.LoadTables() || !doc.LoadProcedures())
        std::exit(4);
    for (int type : {int(otTable), int(otSP)}) {
        const com::ComPtr<IObjectList> from = doc.List(type);
        const com::ComPtr<IObjectList> to = root->List(type);
        for (int i = 0, n = from ? from->Count() : 0; i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            from->GetItem(i, item);
            int at = 0;
            to->Add(item.get(), at);
        }
    }
    return seconds(timer);
}

template <class I>
com::ComPtr<I> itemOf(IObjectList *list, int index)
{
    com::ComPtr<com::IDispatch> item;
    list->GetItem(index, item);
    return com::queryAs<I>(item.get());
}

// Gives each procedure the dependencies on the tables it selects from
// (the generator writes table (p * 5 + line) % tables on line 0 to 7).
void addDependencies(ISQLSchema *schema, int tables)
{
    const com::ComPtr<IObjectList> procedures = schema->Procedures();
    for (int i = 0, n = procedures->Count(); i < n; ++i) {
        const auto procedure = itemOf<ISQLStoredProcedure>(procedures.get(), i);
        const int p = procedure->ID() - 900000;
        for (int line = 0; line < 8; ++line) {
            auto dependency = CoSQLDependency::Create();
            dependency->SetParentID(procedure->ID());
            dependency->SetDependencyID(1000 + (p * 5 + line) % qMax(tables, 1));
            int at = 0;
            procedure->Dependencies()->Add(dependency.get(), at);
        }
    }
}

// Orders the changes of a comparison for scripting: the seconds taken and
// the changes ordered.
double orderChanges(IDependencyEngine *dependencies, ISchemaCompare *engine, int &ordered)
{
    auto order = CoSchemaOrderList::Create();
    order->Initialise(nullptr);
    QElapsedTimer timer;
    timer.start();
    if (!dependencies->OrderSchema(engine, order.get()))
        std::exit(6);
    const double taken = seconds(timer);
    ordered = order->Count();
    order->Clear();
    return taken;
}

// The columns, indexes and other sub-objects that differ within the modified table pairs.
int partsFound(IComparisonList *tables)
{
    int found = 0;
    for (int i = 0, n = tables->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        tables->GetItem(i, item);
        const auto table = com::queryAs<ITableCompare>(item.get());
        if (!table || table->Status() != osModified)
            continue;
        for (const com::ComPtr<IComparisonList> &parts :
             {table->ColumnCompares(), table->IndexCompares(), table->ConstraintCompares(), table->ForeignKeyCompares()})
            for (int j = 0, m = parts->Count(); j < m; ++j) {
                com::ComPtr<com::IDispatch> part;
                parts->GetItem(j, part);
                found += com::queryAs<IBaseCompare>(part.get())->Status() != osSame;
            }
    }
    return found;
}

// Every pair of the lists and of their tables' parts.
double partsAndPairs(IComparisonList *tables, int pairs)
{
    double count = pairs;
    for (int i = 0, n = tables->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        tables->GetItem(i, item);
        const auto table = com::queryAs<ITableCompare>(item.get());
        count += table->ColumnCompares()->Count() + table->IndexCompares()->Count() +
                 table->ForeignKeyCompares()->Count();
        if (table->FullTextIndexCompare())
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int tables = args.size() > 0 ? args[0].toInt() : 10000;
    const int procedures = args.size() > 1 ? args[1].toInt() : 2000;
    const QString file = args.size() > 2 ? args[2] : QDir::temp().filePath(QStringLiteral("tamzo_compare_bench.xml"));

    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    com::registerClassesInProcess(settings::settingsClasses());
    com::registerClassesInProcess(options::optionsClasses());
    registerSchemaDiffClassesInProcess();
    dependency::registerDependencyClassesInProcess();

    {
        auto schema = bench::generateSchema(tables, procedures);
        if (!bench::saveSchema(schema.get(), file))
            return 2;
        schema->Clear();
    }
    std::printf("snapshot          %d tables x 20 columns, %d procedures, %.1f MB (%s)\n", tables, procedures,
                bench::megabytes(QFileInfo(file).size()), qPrintable(file));

    auto schemaA = CoSQLSchema::Create();
    auto schemaB = CoSQLSchema::Create();
    const double loadA = load(file, schemaA.get());
    const double loadB = load(file, schemaB.get());
    addDependencies(schemaA.get(), tables);
    addDependencies(schemaB.get(), tables);
    const bench::SchemaChanges made = bench::changeSchema(schemaB.get(), tables, procedures);

    auto options = CoOptions::Create();
    options->Initialise(nullptr);
    auto settings = CoSQLCompareSettings::Create();
    settings->Initialise();
    auto engine = CoSQLSchemaCompare::Create();
    engine->Initialise(nullptr, options.get(), settings.get(), schemaA.get(), schemaB.get(), nullptr, nullptr);

    const qint64 beforeCompare = bench::residentNow();
    const qint64 heapBefore = bench::heapInUse();
    bench::resetPeak();
    QElapsedTimer timer;
    timer.start();
    const bool compared = engine->Compare(false);
    const double compareSeconds = seconds(timer);
    const qint64 comparePeak = bench::residentPeak() - beforeCompare;
    const qint64 resultHeap = bench::heapInUse() - heapBefore;
    if (!compared)
        return 5;

    const int tablesFound = engine->DifferenceCount(engine->Tables().get());
    const int proceduresFound = engine->DifferenceCount(engine->Procedures().get());
    const int partsSeen = partsFound(engine->Tables().get());
    const int pairs = engine->Tables()->Count() + engine->Procedures()->Count();

    std::printf("load              %.2f s (A), %.2f s (B)\n", loadA, loadB);
    std::printf("changes made      %d tables, %d procedures (%.1f%% of %d objects); %d parts of altered tables\n",
                made.tables, made.procedures, 100.0 * (made.tables + made.procedures) / (tables + procedures),
                tables + procedures, made.parts);
    std::printf("compare           %.2f s, %d pairs, %.0f objects/s\n", compareSeconds, pairs,
                (tables + procedures) * 2 / compareSeconds);
    std::printf("differences found %d tables, %d procedures, %d parts: %s\n", tablesFound, proceduresFound, partsSeen,
                tablesFound == made.tables && proceduresFound == made.procedures && partsSeen == made.parts
                    ? "all changes, nothing else"
                    : "DIFFERENT FROM THE CHANGES MADE");
    std::printf("compare memory    the result holds %.0f MB (%.0f bytes a pair and part); resident +%.0f MB during "
                "the compare; process peak %.0f MB\n",
                bench::megabytes(resultHeap), double(resultHeap) / partsAndPairs(engine->Tables().get(), pairs),
                bench::megabytes(comparePeak), bench::megabytes(bench::residentPeak()));
    const double ratio = compareSeconds / std::min(loadA, loadB);
    std::printf("compare / load    %.2f of one copy's load time (the faster of the two; goal <= 0.5): %s\n", ratio,
                ratio <= 0.5 ? "goal met" : "goal not met");

    // The same comparison on this thread alone, for the gain of the threads.
    {
        const double alone =
            compareAlone({options.get(), settings.get(), {schemaA.get(), schemaB.get()}, {nullptr, nullptr}, nullptr});
        if (alone < 0)
            return 5;
        std::printf("compare alone     %.2f s on one thread; %.1f x that with %d threads\n", alone,
                    alone / compareSeconds, std::max(QThread::idealThreadCount(), 1));
    }

    // The same comparison as the program makes it between two SQL Server
    // 2008 databases: each side through its SQL 2008 converter, with the
    // settings the converters set, merged. The converters share their
    // batch of the run, so the workers call them too; the same comparison
    // is then timed on this thread alone.
    {
        com::registerClassesInProcess(convert::converterServerClasses("MsSql2008Converter"));
        const auto converterA = com::createObject<IConverter>(catalogue::CLASS_SQL2008Converter);
        const auto converterB = com::createObject<IConverter>(catalogue::CLASS_SQL2008Converter);
        auto settingsA = CoSQLCompareSettings::Create();
        auto settingsB = CoSQLCompareSettings::Create();
        auto merged = CoSQLCompareSettings::Create();
        settingsA->Initialise();
        settingsB->Initialise();
        merged->Initialise();
        converterA->Initialise(nullptr, options.get(), settingsA.get(), schemaA.get());
        converterB->Initialise(nullptr, options.get(), settingsB.get(), schemaB.get());
        if (!converterA->SetCompareRules() || !converterB->SetCompareRules())
            return 5;
        merged->MergeSettings(settingsA.get(), settingsB.get(), nullptr);
        auto converting = CoSQLSchemaCompare::Create();
        converting->Initialise(nullptr, options.get(), merged.get(), schemaA.get(), schemaB.get(), converterA.get(),
                               converterB.get());
        timer.restart();
        if (!converting->Compare(false))
            return 5;
        const double withConverters = seconds(timer);
        const double convertingRatio = withConverters / std::min(loadA, loadB);
        std::printf("with converters   %.2f s (the program's SQL 2008 pair), %.2f of the load (goal <= 0.5): %s; "
                    "differences %d tables, %d procedures\n",
                    withConverters, convertingRatio, convertingRatio <= 0.5 ? "goal met" : "goal not met",
                    converting->DifferenceCount(converting->Tables().get()),
                    converting->DifferenceCount(converting->Procedures().get()));
        converting->ClearComparison();

        const double convertingAlone = compareAlone({options.get(), merged.get(), {schemaA.get(), schemaB.get()},
                                                     {converterA.get(), converterB.get()}, nullptr});
        if (convertingAlone < 0)
            return 5;
        std::printf("  converting alone %.2f s on one thread; %.1f x that with %d threads\n", convertingAlone,
                    convertingAlone / withConverters, std::max(QThread::idealThreadCount(), 1));
    }

    auto dependencies = CoSQL2008DependencyEngine::Create();
    dependencies->Initialise(nullptr, options.get());
    int ordered = 0;
    const double orderSeconds = orderChanges(dependencies.get(), engine.get(), ordered);
    std::printf("order changes     %.3f s, %d changes, %.0f changes/s; %.3f of the compare time\n", orderSeconds,
                ordered, ordered / orderSeconds, orderSeconds / compareSeconds);

    // Every object of A created on an empty B.
    auto empty = CoSQLSchema::Create();
    auto creating = CoSQLSchemaCompare::Create();
    creating->Initialise(nullptr, options.get(), settings.get(), schemaA.get(), empty.get(), nullptr, nullptr);
    timer.restart();
    if (!creating->Compare(false))
        return 5;
    const double createCompare = seconds(timer);
    int created = 0;
    const double createOrder = orderChanges(dependencies.get(), creating.get(), created);
    std::printf("order all created %.3f s, %d changes, %.0f changes/s; compare against the empty schema %.2f s, "
                "the order %.3f of it\n",
                createOrder, created, created / createOrder, createCompare, createOrder / createCompare);
    creating->ClearComparison();

    timer.restart();
    engine->ClearComparison();
    schemaA->Clear();
    schemaB->Clear();
    std::printf("clear             %.2f s (the comparison and both schemas)\n", seconds(timer));
    if (!qEnvironmentVariableIsSet("TAMZO_BENCH_KEEP_FILE"))
        QFile::remove(file);
    return tablesFound == made.tables && proceduresFound == made.procedures ? 0 : 1;
}
