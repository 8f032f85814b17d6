// Structure results benchmark: two generated schemas of 10,000 objects a
// side (8,000 tables and 2,000 procedures, the second changed as the
// comparison benchmark changes it) are compared by the engine, and the
// results window opens over them offscreen (ShowCompareResults: the
// SQL Server 2008 displays fill the display list, the grid takes its
// rows). Then the grid is sorted by each column in turn, and every cell's
// display data is asked once (text, picture, check code, background and
// alignment, as a full paint asks them). The peer, in the same run, walks
// the same display list reading the same keys of every item by the
// display items' by-key getters, each key once. Prints the times, the ratio of the cell pass to
// the walk and the peak resident memory.
//
//   results_bench [tables] [procedures]

#include "benchschema.h"
#include "compareresults.h"

#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "ischemadiff.h"
#include "isettings.h"
#include "options.h"
#include "schemadiffserver.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "shared/sharedserver.h"
#include "sql2008displayserver.h"

#include "com/classes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

using namespace tamzo;

namespace {

double seconds(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e9; }

// Every cell's data, once, as a paint of the whole grid asks it.
qint64 askEveryCell(const QAbstractItemModel *Model)
{
    qint64 read = 0;
    const int rows = Model->rowCount();
    const int columns = Model->columnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = Model->index(r, c);
            read += Model->data(index, Qt::DisplayRole).toString().size();
            read += Model->data(index, Qt::DecorationRole).isValid();
            read += Model->data(index, results::DisplayListModel::CheckCodeRole).toString().size();
            read += Model->data(index, Qt::BackgroundRole).isValid();
            read += Model->data(index, Qt::TextAlignmentRole).toInt();
        }
    return read;
}

// The peer: the same keys of every item of the list, each once, by key.
qint64 walkList(IDisplayList *List)
{
    qint64 read = 0;
    for (int i = 0, n = List->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> entry;
        List->GetItem(i, entry);
        const auto item = com::queryAs<ICompareItem>(entry.get());
        read += item->GetColumnIntValue(QStringLiteral("ObjectType")) +
                item->GetColumnValue(QStringLiteral("Name")).size() +
                item->GetColumnValue(QStringLiteral("Owner")).size() +
                item->GetColumnIntValue(QStringLiteral("Status")) + item->GetColumnIntValue(QStringLiteral("FixStatus")) +
                item->GetColumnValue(QStringLiteral("FixStatusDetails")).size() +
                item->GetColumnBoolValue(QStringLiteral("IncorrectName"));
    }
    return read;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int tables = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8000;
    const int procedures = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2000;

    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(settings::settingsClasses());
    registerSchemaDiffClassesInProcess();
    display::registerDisplayCoreClassesInProcess();
    display::registerSql2008DisplayClassesInProcess();

    const com::ComPtr<ISQLSchema> schemaA = bench::generateSchema(tables, procedures);
    const com::ComPtr<ISQLSchema> schemaB = bench::generateSchema(tables, procedures);
    schemaA->SetDisplayName(QStringLiteral("A"));
    schemaB->SetDisplayName(QStringLiteral("B"));
    schemaA->SetServerVersion(3);
    schemaB->SetServerVersion(3);
    const bench::SchemaChanges made = bench::changeSchema(schemaB.get(), tables, procedures);
    const com::ComPtr<IOptions> options = CoOptions::Create();
    options->Initialise(nullptr);
    const com::ComPtr<ISQLCompareSettings> settings = CoSQLCompareSettings::Create();
    settings->Initialise();
    const com::ComPtr<ISQLSchemaCompare> engine = CoSQLSchemaCompare::Create();
    engine->Initialise(nullptr, options.get(), settings.get(), schemaA.get(), schemaB.get(), nullptr, nullptr);
    if (!engine->Compare(false)) {
        std::fprintf(stderr, "the comparison failed\n");
        return 2;
    }

    QWidget host;
    host.resize(1000, 700);
    new QVBoxLayout(&host);
    host.show();
    ResultHosts hosts;
    hosts.Structure = &host;
    CompareResultsRequest request;
    request.Options = options.get();
    request.SchemaA = schemaA.get();
    request.SchemaB = schemaB.get();
    request.SchemaCompare = engine.get();
    request.CompareSettings = settings.get();

    QElapsedTimer timer;
    timer.start();
    com::ComPtr<ICompareDisplay> shown;
    results::ShowCompareResults(hosts, request, shown);
    const double showTime = seconds(timer);
    results::TfCompareResults *form = results::CompareResultsForm();
    if (!shown || !form) {
        std::fprintf(stderr, "the results window did not open\n");
        return 2;
    }
    const int rows = form->compareModel->rowCount();

    timer.restart();
    for (int column = 0; column < form->compareModel->columnCount(); ++column)
        form->HeaderClick(results::ResultGrid::Compare, column, 30);
    const double sortTime = seconds(timer);

    timer.restart();
    qint64 read = askEveryCell(form->compareModel);
    const double cellTime = seconds(timer);
    timer.restart();
    read += walkList(form->grid.get());
    const double walkTime = seconds(timer);

    std::printf("comparison: %d tables, %d procedures a side, %d tables and %d procedures changed; %d rows (read "
                "%lld)\n",
                tables, procedures, made.tables, made.procedures, rows, read);
    std::printf("ShowCompareResults: %.0f ms; sorting by each of 6 columns: %.0f ms\n", showTime * 1000,
                sortTime * 1000);
    std::printf("every cell's data once: %.0f ms; plain walk of the list: %.0f ms; ratio %.2f (goal <= 3)\n",
                cellTime * 1000, walkTime * 1000, cellTime / walkTime);
    // The filters against a plain walk of the list reading their keys.
    const auto keyWalk = [&form](bool Text) {
        qint64 n = 0;
        IDisplayList *list = form->grid.get();
        for (int i = 0, count = list->Count(); i < count; ++i) {
            com::ComPtr<com::IDispatch> entry;
            list->GetItem(i, entry);
            const auto item = com::queryAs<ICompareItem>(entry.get());
            n += item->GetColumnIntValue(QStringLiteral("ObjectType")) +
                 item->GetColumnIntValue(QStringLiteral("Status"));
            if (Text)
                n += item->GetColumnValue(QStringLiteral("Name")).size() +
                     item->GetColumnValue(QStringLiteral("Owner")).size();
        }
        return n;
    };
    const auto timed = [&timer](const std::function<void()> &Run) {
        timer.restart();
        Run();
        return seconds(timer);
    };
    const double kindWalk = timed([&] { read += keyWalk(false); });
    const double textWalk = timed([&] { read += keyWalk(true); });
    const double kindTime = timed([&] { form->ApplyFilter(); });
    form->CurrentOwnerFilter = {QStringLiteral("dbo")};
    const double ownerTime = timed([&] { form->DoOwnerFilter(); });
    form->CurrentOwnerFilter.clear();
    const double plainTime = timed([&] { form->ApplySearchFilter(QStringLiteral("tbl"), false, false, false, false); });
    const double regexTime =
        timed([&] { form->ApplySearchFilter(QStringLiteral("^T.*[0-9]+; d"), false, false, false, false); });
    const double deepTime = timed([&] { form->ApplySearchFilter(QStringLiteral("zzz"), false, false, true, false); });
    std::printf("kind and status filter: %.0f ms; plain walk of the kinds and statuses: %.0f ms; ratio %.2f\n",
                kindTime * 1000, kindWalk * 1000, kindTime / kindWalk);
    std::printf("owner filter: %.0f ms; ratio %.2f against the walk of the texts (%.0f ms)\n", ownerTime * 1000,
                ownerTime / textWalk, textWalk * 1000);
    std::printf("search filter, plain text: %.0f ms, ratio %.2f; regular expression: %.0f ms, ratio %.2f; deep "
                "search: %.0f ms, ratio %.2f\n",
                plainTime * 1000, plainTime / textWalk, regexTime * 1000, regexTime / textWalk, deepTime * 1000,
                deepTime / textWalk);
    std::printf("peak memory: %.0f MB\n", bench::megabytes(bench::residentPeak()));
    results::CloseCompareResults(nullptr);
    engine->ClearComparison();
    return 0;
}
