// Data comparison HTML report benchmark: one table of N keys (1,000,000
// by default; an integer key, a text, a decimal as text and a nullable
// integer) is compared by the data comparison engine over two loaders
// that serve generated rows (RowsLoader): one key in a hundred is
// modified, one only in A (missing) and one only in B (added). Then the
// data comparison HTML report of it is written with every kind of row
// shown (SaveHTMLReport: the overview and pages of 2000 entries), beside
// the peer, in the same run, that reads the same rows through GetFileRow
// alone. Prints both times, the ratio, the pages written and the peak
// resident memory of the report, at N / 10 keys and at N keys, to show it
// stays flat in the row count. Best of three rounds each.
//
//   datareport_bench [keys]

#include "benchschema.h"
#include "comparedtable.h"
#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "options.h"
#include "schemamodelserver.h"
#include "server.h"
#include "shared/sharedserver.h"
#include "sql2005displayserver.h"
#include "sql2008display.h"

#include "com/classes.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tamzo;
using com::ComPtr;

namespace {

struct Figures
{
    double reportSeconds = 0;
    double report2005Seconds = 0;
    double readSeconds = 0;
    qint64 rows = 0;
    int pages = 0;
    double peakMB = 0;
};

class Bench
{
public:
    Bench()
    {
        events = testing::RecordingEvents::create();
        options = CoOptions::Create();
        options->Initialise(events->asEvents());
        options->LoadDefaults();
        options->GeneralOptions()->SetTempLocation(temp.path());
        const auto filters = options->ReportFilters();
        filters->SetDisplayIdenticalRecords(com::WordTrue);
        filters->SetDisplayModifiedRecords(com::WordTrue);
        filters->SetDisplayMissingRecords(com::WordTrue);
        filters->SetDisplayAddedRecords(com::WordTrue);
    }

    Figures run(qint64 Keys)
    {
        Figures figures;
        bench::ComparedTable compared(events.get(), options.get(), Keys);
        const ComPtr<IDataCompare> &compare = compared.compare;
        const ComPtr<IDataCompareItem> &item = compared.item;
        const ComPtr<ISQLSchema> &a = compared.a, &b = compared.b;
        const ComPtr<display::TSQL2008DataCompareDisplay> display = com::makeObject<display::TSQL2008DataCompareDisplay>();
        display->Initialise(events->asEvents(), options.get(), a.get(), b.get(), nullptr, compare.get());
        const ComPtr<IDisplayList> items = CoDisplayList::Create();
        items->Initialise(events->asEvents());
        display->DisplayDataCompare(items.get());
        ComPtr<com::IDispatch> entry;
        items->GetItem(0, entry);
        entry.query<IDataDisplayItem>()->SetSelected(com::WordTrue);

        const QString overview = QDir(temp.path()).filePath(QStringLiteral("report%1.html").arg(Keys));
        const qint64 before = bench::residentNow();
        bench::resetPeak();
        bool ok = true;
        // A failed report stops the run with the calls that led to it.
        const auto stopUnlessOk = [&] {
            if (ok)
                return;
            for (const QString &call : events->callTexts())
                std::fprintf(stderr, "%s\n", qPrintable(call));
            std::exit(1);
        };
        figures.reportSeconds = bench::bestOf3([&] { ok = display->SaveHTMLReport(items.get(), overview, QString()) && ok; });
        figures.peakMB = bench::megabytes(bench::residentPeak() - before);
        stopUnlessOk();
        // The same report through the 2005 data comparison display.
        const ComPtr<display::TSQL2005DataCompareDisplay> display2005 =
            com::makeObject<display::TSQL2005DataCompareDisplay>();
        display2005->Initialise(events->asEvents(), options.get(), a.get(), b.get(), nullptr, compare.get());
        const QString overview2005 = QDir(temp.path()).filePath(QStringLiteral("report2005-%1.html").arg(Keys));
        figures.report2005Seconds =
            bench::bestOf3([&] { ok = display2005->SaveHTMLReport(items.get(), overview2005, QString()) && ok; });
        stopUnlessOk();
        figures.pages = int(QDir(QDir(temp.path()).filePath(QStringLiteral("report%1").arg(Keys)))
                                .entryList(QDir::Files)
                                .size());

        figures.readSeconds = bench::bestOf3([&] {
            compare->SetDataFileName(item->Filename());
            const ComPtr<IFieldList> fields = CoFieldList::Create();
            fields->Initialise(events->asEvents());
            int position = 0;
            figures.rows = 0;
            for (int got; (got = compare->GetFileRow(0, position, fields.get())) != 0;)
                figures.rows += got == 1 ? 1 : 0;
            fields->Clear();
            compare->SetDataFileName(QString());
        });
        return figures;
    }

    testing::ScopedRegistryFile registry;
    QTemporaryDir temp;
    ComPtr<testing::RecordingEvents> events;
    ComPtr<IOptions> options;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 keys = argc > 1 ? std::max(10, atoi(argv[1])) : 1000000;

    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    display::registerDisplayCoreClassesInProcess();
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(rowcompare::rowCompareClasses());

    Bench bench;
    const qint64 sizes[] = {keys / 10, keys};
    Figures figures[2];
    for (int i = 0; i < 2; ++i)
        figures[i] = bench.run(sizes[i]);
    for (int i = 0; i < 2; ++i) {
        const Figures &f = figures[i];
        std::printf("%lld keys: %lld rows in the data file, %d pages\n", sizes[i], f.rows, f.pages);
        std::printf("  data HTML report (SaveHTMLReport): %.3f s, %.0f rows/s\n", f.reportSeconds,
                    f.rows / f.reportSeconds);
        std::printf("  read alone (GetFileRow):           %.3f s, %.0f rows/s\n", f.readSeconds,
                    f.rows / f.readSeconds);
        std::printf("  ratio report / read: %.2f\n", f.reportSeconds / f.readSeconds);
        std::printf("  2005 data HTML report: %.3f s, %.0f rows/s; ratio report / read: %.2f\n", f.report2005Seconds,
                    f.rows / f.report2005Seconds, f.report2005Seconds / f.readSeconds);
        std::printf("  peak resident memory of the report: %.1f MB above the %s\n", f.peakMB, "memory before it");
    }
    return 0;
}
