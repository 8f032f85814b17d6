// Snapshot benchmark: generates a schema of 10,000 tables with 20 columns,
// two indexes and a foreign key each, and 2,000 procedures; saves it as a
// snapshot file, loads it back and compares the two models by value.
// Prints save and load throughput, the load's speed as a share of a raw
// pugixml parse of the same file in the same run, the load's peak memory
// and the time to clear the schema.
//
//   snapshot_bench [tables] [procedures] [file] [--repeat=K]
//
// A raw parse and the load half each run first in a process of their own
// (the program started again with --parse-part and --load-part), so that
// both start on fresh memory and the load's peak memory is its own; each
// is run K times (default 3) and the fastest kept, since other work on the
// machine only slows a run down.
// TAMZO_BENCH_KEEP_DOCUMENT=1 keeps what was read while the kinds are read
// (see TDBxmlSchema::ReleaseReadItems);
// TAMZO_BENCH_KEEP_FILE=1 leaves the snapshot file in place.

#include "benchschema.h"
#include "dbxmlschema.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"

#include "com/classes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace tamzo;

namespace {

using bench::residentNow;
using bench::residentPeak;
using bench::resetPeak;

double mb(qint64 bytes) { return bench::megabytes(bytes); }

// The processor time of this process so far (all its threads), in seconds.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Reads and parses the file in place with the snapshot document's flags:
// the seconds taken.
double rawParse(const QString &file)
{
    const qint64 size = QFileInfo(file).size();
    QElapsedTimer t;
    t.start();
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    void *buffer = pugi::get_memory_allocation_function()(size_t(size) + 1);
    in.read(static_cast<char *>(buffer), size);
    pugi::xml_document raw;
    const unsigned flags = pugi::parse_default | pugi::parse_embed_pcdata | pugi::parse_ws_pcdata_single;
    if (!raw.load_buffer_inplace_own(buffer, size_t(size), flags))
        std::exit(3);
    return t.nsecsElapsed() / 1e9;
}

// The load half, run in a process of its own so that its peak memory is
// measured on memory the process has not used before: loads the file
// first, then times a raw parse and a second load, regenerates the schema
// and compares it with the loaded one by value; prints its figures for
// the starting process.
int loadPart(const QString &file, int tables, int procedures, bool keepDocument)
{
    // The load: open the snapshot and read its kinds. The main program
    // reads each kind once, so the items' elements go as they are read
    // (TAMZO_BENCH_KEEP_DOCUMENT keeps them).
    const auto load = [&](TDBxmlSchema &doc) -> double {
        QElapsedTimer t;
        t.start();
        doc.ReleaseReadItems = !keepDocument;
        if (!doc.StartLoad(file, nullptr, nullptr) || !doc.LoadTables() || !doc.LoadProcedures())
            std::exit(4);
        return t.nsecsElapsed() / 1e9;
    };

    const qint64 beforeLoad = residentNow();
    resetPeak();
    TDBxmlSchema loaded;
    const double cpuStart = cpuSeconds();
    const double coldLoad = load(loaded);
    const double coldLoadCpu = cpuSeconds() - cpuStart;
    const qint64 loadPeak = residentPeak() - beforeLoad;
    // Second runs, on memory the allocator has used before.
    const double warmParse = rawParse(file);
    double warmLoad = 0;
    {
        TDBxmlSchema again;
        warmLoad = load(again);
        again.ClearLists();
    }

    const auto schema = bench::generateSchema(tables, procedures);
    QString where;
    const bool same =
        model::sameLists(model::kind_SQLTable(), schema->Tables().get(), loaded.Tables().get(), &where,
                         QStringLiteral("Tables")) &&
        model::sameLists(model::kind_SQLStoredProcedure(), schema->Procedures().get(), loaded.Procedures().get(),
                         &where, QStringLiteral("Procedures"));

    QElapsedTimer timer;
    timer.start();
    loaded.ClearLists();
    schema->Clear();
    const double clearSeconds = timer.nsecsElapsed() / 1e9;

    // For the starting process: "coldLoad warmParse warmLoad peakBytes
    // clearSeconds same coldLoadProcessorSeconds", and where the schemas
    // differ.
    std::printf("%.6f %.6f %.6f %lld %.6f %d %.6f\n", coldLoad, warmParse, warmLoad, qlonglong(loadPeak), clearSeconds,
                same ? 1 : 0, coldLoadCpu);
    if (!same)
        std::printf("%s\n", qPrintable(where));
    return same ? 0 : 1;
}

// One run of a part in a process of its own: its output.
QStringList runPart(const QStringList &arguments)
{
    QProcess part;
    part.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    part.start(QCoreApplication::applicationFilePath(), arguments);
    part.waitForFinished(-1);
    return QString::fromLatin1(part.readAllStandardOutput()).split(u'\n');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool loadOnly = args.removeAll(QStringLiteral("--load-part")) > 0;
    const bool parseOnly = args.removeAll(QStringLiteral("--parse-part")) > 0;
    int repeat = 3;
    for (int i = args.size() - 1; i >= 0; --i)
        if (args[i].startsWith(QStringLiteral("--repeat=")))
            repeat = std::max(1, args.takeAt(i).mid(9).toInt());
    const int tables = args.size() > 0 ? args[0].toInt() : 10000;
    const int procedures = args.size() > 1 ? args[1].toInt() : 2000;
    const QString file = args.size() > 2 ? args[2] : QDir::temp().filePath(QStringLiteral("tamzo_snapshot_bench.xml"));
    const bool keepDocument = qEnvironmentVariableIsSet("TAMZO_BENCH_KEEP_DOCUMENT");

    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    if (parseOnly) {
        std::printf("%.6f\n", rawParse(file));
        return 0;
    }
    if (loadOnly)
        return loadPart(file, tables, procedures, keepDocument);

    QElapsedTimer timer;
    timer.start();
    auto schema = bench::generateSchema(tables, procedures);
    std::printf("generated         %d tables x 20 columns, %d procedures in %.2f s\n", tables, procedures,
                timer.elapsed() / 1000.0);

    const qint64 beforeSave = residentNow();
    resetPeak();
    timer.restart();
    if (!bench::saveSchema(schema.get(), file))
        return 2;
    const double saveSeconds = timer.nsecsElapsed() / 1e9;
    const qint64 savePeak = residentPeak() - beforeSave;
    const qint64 size = QFileInfo(file).size();
    schema->Clear();
    schema = nullptr;
    std::printf("file              %.1f MB (%s)\n", mb(size), qPrintable(file));
    std::printf("save              %.2f s, %.0f MB/s, peak memory +%.0f MB (%.2f x file)\n", saveSeconds,
                mb(size) / saveSeconds, mb(savePeak), double(savePeak) / double(size));
    std::fflush(stdout);

    // A raw parse and the load, each first in a fresh process; each the
    // fastest of `repeat` processes (other work on the machine only slows
    // a run down), the peak memory the least.
    double coldParse = 0, coldLoad = 0, warmParse = 0, warmLoad = 0, clearSeconds = 0, loadCpu = 0;
    qint64 loadPeak = 0;
    bool same = true;
    QString where;
    for (int i = 0; i < repeat; ++i) {
        const double parsed = runPart({QStringLiteral("--parse-part"), QString(), QString(), file}).value(0).toDouble();
        const QStringList out = runPart({QStringLiteral("--load-part"), QString::number(tables),
                                         QString::number(procedures), file});
        const QStringList figures = out.value(0).split(u' ');
        if (parsed <= 0 || figures.size() < 7) {
            std::printf("a part failed\n");
            return 5;
        }
        const auto least = [i](double &kept, double value) { kept = i == 0 ? value : std::min(kept, value); };
        least(coldParse, parsed);
        least(coldLoad, figures[0].toDouble());
        least(warmParse, figures[1].toDouble());
        least(warmLoad, figures[2].toDouble());
        least(clearSeconds, figures[4].toDouble());
        least(loadCpu, figures[6].toDouble());
        loadPeak = i == 0 ? figures[3].toLongLong() : std::min(loadPeak, figures[3].toLongLong());
        if (figures[5] != QLatin1String("1")) {
            same = false;
            where = out.value(1);
        }
    }
    std::printf("raw parse         %.2f s, %.0f MB/s (first run, own process); %.2f s, %.0f MB/s (second run)\n",
                coldParse, mb(size) / coldParse, warmParse, mb(size) / warmParse);
    std::printf("load              %.2f s, %.0f MB/s (first run, own process); %.2f s, %.0f MB/s (second run)\n",
                coldLoad, mb(size) / coldLoad, warmLoad, mb(size) / warmLoad);
    std::printf("load processor    %.2f s of all its threads (first run)\n", loadCpu);
    std::printf("load peak memory  +%.0f MB, %.2f x file (goal < 3)%s\n", mb(loadPeak),
                double(loadPeak) / double(size), keepDocument ? ", read items kept" : "");
    std::printf("load / raw parse  %.2f (first runs), %.2f (second runs) of raw-parse speed (goal >= 0.75)\n",
                coldParse / coldLoad, warmParse / warmLoad);
    std::printf("clear             %.2f s (the loaded and the generated schema)\n", clearSeconds);
    std::printf("compare by value  %s\n", same ? "equal" : qPrintable(QStringLiteral("DIFFERENT: ") + where));
    if (!qEnvironmentVariableIsSet("TAMZO_BENCH_KEEP_FILE"))
        QFile::remove(file);
    return same ? 0 : 1;
}
