// The data row viewer's export of a page's rows and its filter over a
// page, each beside the peer's sequential read of the same files.

#include "searchexport.h"

#include "dataexportrows.h"
#include "datasearch.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

// The figure is a high-water mark that never falls, so a later call shows growth only where a step
// went beyond every earlier peak. Linux reports it in KiB.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// PeerRate is in rows per second, and each ratio is PeerRate over the rate measured here: a peer
// at 2,000,000 against 500,000 prints 4.00, meaning four times as slow.
void benchSearchExport(tamzo::DataFileReader &Reader, const QString &Folder, std::int64_t Rows,
                       double PeerRate)
{
    using namespace tamzo;
    using namespace tamzo::dataresults;
    const QStringList header = headerList({{"Id", "Id"}, {"Name", "Name"}, {"Note", "Note"}, {"Code", "Code"},
                                           {"Stamp", "Stamp"}});
    QElapsedTimer timer;
    const long before = peakKiB();
    if (Rows <= 100000) {
        ExportPage page;
        page.Columns = gridColumns(header, Reader.header().Info, vmStandard);
        const QString out = Folder + QStringLiteral("/export.csv");
        timer.start();
        const PageExportOutcome done = exportPageRows(Reader, page, utAll, out, pageExportFormat(0, 0, 0, 1));
        // The lower bound on the time avoids a division by zero.
        const double rate = done.rows / std::max(timer.nsecsElapsed() / 1e9, 1e-9);
        std::printf("%lld rows: export of the All page %lld rows, %.0f rows/s, ratio export / peer %.2f, %lld bytes; "
                    "peak memory %ld KiB before, %ld KiB after\n",
                    (long long)Rows, (long long)done.rows, rate, PeerRate / rate, (long long)QFile(out).size(), before,
                    peakKiB());
        return;
    }
    timer.start();
    // The dot matches the control character between the word and the number in the generated
    // notes. Those numbers are the row number modulo 97, so 10 to 19 match, about one row in ten.
    const RowMatcher matcher(QStringLiteral("note.1[0-9]\\b"), false);
    std::int64_t reached = 0;
    const FilterResult kept = filterPage(Reader, {true, true, true, true}, csAll, vmStandard, matcher,
                                         [&](std::int64_t Row, std::int64_t) {
                                             reached = Row;
                                             return true;
                                         });
    // Counts all rows of the table, not just those kept, since rejected rows cost a test too.
    const double rate = Rows / std::max(timer.nsecsElapsed() / 1e9, 1e-9);
    // Capacity is used instead of size, so memory reserved but not filled is included, at 4 bytes
    // an entry.
    std::printf("%lld rows: filter of the All page, %zu rows kept (%zu KiB), %.0f rows/s, ratio filter / peer %.2f; "
                "peak memory %ld KiB before, %ld KiB after\n",
                (long long)Rows, kept.Rows.size(), kept.Rows.capacity() * 4 / 1024, rate, PeerRate / rate, before,
                peakKiB());
}
