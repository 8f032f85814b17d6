// The data row viewer over a large compared table.
//
// Without arguments it runs itself once per size (100,000 and 1,000,000
// rows), each in a fresh process so that its peak memory is its own. With
// a row count it writes a table of that many rows (1 % missing, 1 % added,
// 2 % modified, five columns of mixed types) through the data comparison's
// writer, then measures through the grid model: opening and the first
// screen, a page-through of every page in both views reading every cell
// by data(), and 1,000 random jumps per page. The plain peer reads the
// same index and data files in order, decoding each record and each row's
// text; the page peer does the same job as a page: the files read in
// order, each record decoded, only the page's rows' texts decoded. Prints
// rows per second, the ratios model / plain peer (the goal, at most 3, for
// the All page) and model / page peer (the goal for the pages of one kind
// of row, which show one row in fifty or a hundred) and the process's peak
// memory. The All pages are the best of three passes, each after a pass of
// the plain peer, whose best of those three is their peer. Passes are
// timed by the thread's CPU time (the machine is shared).

#include "datacmp.h"
#include "datafilewriter.h"
#include "searchexport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <ctime>
#include <random>

using namespace tamzo;
using namespace tamzo::dataresults;

namespace {

// The thread's CPU time (user and system) in seconds: other work on a
// shared machine does not show in it, as it does in the time on the clock.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString lengthPrefixed(char16_t tag, const QString &text)
{
    QString s{QChar(tag)};
    const std::uint32_t n = std::uint32_t(text.size());
    for (int b = 0; b < 4; ++b)
        s += QChar(char16_t((n >> (8 * b)) & 0xFF));
    return s + text;
}

QString rowText(std::int64_t i, bool b)
{
    const QString name = QStringLiteral("Customer %1%2").arg(i).arg(b ? QStringLiteral(" (new)") : QString());
    return QString::number(i) + u'\u0001' + name + (b ? QStringLiteral("\u00FD") : QString()) + u'\u0001' +
           lengthPrefixed(0x0004, QStringLiteral("note\u0001%1").arg(i % 97)) + u'\u0001' +
           lengthPrefixed(0x0002, QStringLiteral("%1").arg(i * 2654435761u % 0xFFFFFFFFu, 8, 16, QChar(u'0'))) +
           u'\u0001' + (i % 5 == 0 ? QString(QChar(0x0003)) : QStringLiteral("3/7/2010 14:05:09.250")) + u'\u00FE';
}

void writeTable(const QString &name, std::int64_t rows)
{
    auto data = std::make_unique<QFile>(name);
    auto index = std::make_unique<QFile>(indexFileNameOf(name));
    data->open(QIODevice::ReadWrite | QIODevice::Truncate);
    index->open(QIODevice::ReadWrite | QIODevice::Truncate);
    rowcompare::DataFileWriter writer(std::move(data), std::move(index));
    writer.writeByteOrderMark();
    TDataHeader header;
    header.TotalRows = {0, 0, 0, 0, 0};
    std::int64_t i = 0;
    while (i < rows) {
        const int pick = int(i % 100);
        if (pick == 10 && i + 1 < rows) { // a modified pair: 2 %
            writer.appendRow(rowText(i, false), 3, 1);
            writer.appendRow(rowText(i, true), 4, 2);
            header.TotalRows[3]++;
            header.TotalRows[4]++;
            i += 2;
            continue;
        }
        const int status = pick == 40 ? 1 : pick == 70 ? 2 : 0;
        writer.appendRow(rowText(i, false), status, std::uint8_t(status));
        header.TotalRows[std::size_t(status)]++;
        ++i;
    }
    header.Info[0] = 1;
    markInfoColumn(header.Info, 1);
    writer.writeHeader(header);
    writer.close();
}

// Every cell of a row, as the grid paints it.
std::size_t readRow(const DataRowsModel &model, int row)
{
    std::size_t chars = 0;
    for (int c = 0; c < model.columnCount(); ++c)
        chars += std::size_t(model.data(model.index(row, c)).toString().size());
    return chars;
}

// The plain sequential read: every record decoded, the texts of the rows
// whose status is in Decoded (bit s for status s) decoded; Rows counts the
// rows whose status is in Counted.
double peerSeconds(const QString &name, std::uint32_t Decoded, std::uint32_t Counted, std::int64_t &rows)
{
    const double started = cpuSeconds();
    QFile index(indexFileNameOf(name));
    QFile data(name);
    index.open(QIODevice::ReadOnly);
    data.open(QIODevice::ReadOnly);
    index.seek(DataHeaderSize);
    data.seek(2);
    rows = 0;
    std::size_t chars = 0;
    for (;;) {
        const QByteArray chunk = index.read(IndexDataSize * 4096);
        if (chunk.size() < IndexDataSize)
            break;
        for (qsizetype at = 0; at + IndexDataSize <= chunk.size(); at += IndexDataSize) {
            TIndexData record;
            decodeIndexData(QByteArrayView(chunk).sliced(at, IndexDataSize), record);
            const std::uint32_t length = record.EndOfRec - std::uint32_t(record.Start);
            const QByteArray bytes = data.read(length);
            const std::uint32_t bit = 1u << (record.Status & 31);
            if (Decoded & bit) {
                QString text(bytes.size() / 2, Qt::Uninitialized);
                qFromLittleEndian<char16_t>(bytes.constData(), text.size(), text.data());
                chars += std::size_t(text.size());
            }
            if (Counted & bit)
                ++rows;
        }
    }
    if (chars == 0)
        std::printf("peer read nothing\n");
    return cpuSeconds() - started;
}

int runSize(std::int64_t rows)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("_Tamzo7_dbo.Bench.Tmp"));
    writeTable(name, rows);
    const long afterWrite = peakKiB();
    const QStringList header = headerList({{"Id", "Id"}, {"Name", "Name"}, {"Note", "Note"}, {"Code", "Code"},
                                           {"Stamp", "Stamp"}});
    QElapsedTimer timer;
    timer.start();
    DataFileReader reader;
    reader.open(name, DataFileReader::Access::ReadWrite);
    DataRowsModel model(reader);
    model.setPage({true, true, true, true}, csAll, vmStandard, header);
    for (int r = 0; r < 40 && r < model.rowCount(); ++r)
        readRow(model, r);
    std::printf("%lld rows: open and first screen %.2f ms\n", (long long)rows, timer.nsecsElapsed() / 1e6);

    // Best of three: the machine's other work shows in single passes.
    std::int64_t peerRows = 0;
    double peer = peerSeconds(name, 0x1F, 0x1F, peerRows);
    for (int pass = 1; pass < 3; ++pass)
        peer = std::min(peer, peerSeconds(name, 0x1F, 0x1F, peerRows));
    const double peerRate = peerRows / peer;
    std::printf("%lld rows: peer sequential read %.0f rows/s\n", (long long)rows, peerRate);

    static const struct
    {
        const char *name;
        TCalcStyle style;
    } pages[] = {{"All", csAll}, {"Different", csDiff}, {"Missing", csMissing}, {"Additional", csAdded}};
    std::mt19937 random(17);
    for (TViewMode view : {vmStandard, vmSideBySide}) {
        for (const auto &page : pages) {
            const TCalcStyle style = view == vmSideBySide && page.style == csAll ? csSource : page.style;
            // The All page, whose goal is against the plain peer, best of
            // three passes, each from a fresh page.
            // A plain peer pass goes before each, so that both meet the
            // machine alike.
            double seconds = 0;
            double plainPeer = peer;
            for (int pass = 0; pass < (page.style == csAll ? 3 : 1); ++pass) {
                if (page.style == csAll) {
                    std::int64_t plainRows = 0;
                    const double plain = peerSeconds(name, 0x1F, 0x1F, plainRows);
                    plainPeer = pass == 0 ? plain : std::min(plainPeer, plain);
                }
                model.setPage({true, true, true, true}, style, view, header);
                const double started = cpuSeconds();
                for (int r = 0; r < model.rowCount(); ++r)
                    readRow(model, r);
                const double passSeconds = cpuSeconds() - started;
                seconds = pass == 0 ? passSeconds : std::min(seconds, passSeconds);
            }
            const double plainRate = peerRows / plainPeer;
            const int count = model.rowCount();
            const double rate = count / std::max(seconds, 1e-9);
            timer.restart();
            for (int j = 0; j < 1000 && count > 0; ++j)
                readRow(model, int(random() % unsigned(count)));
            const double jumps = timer.nsecsElapsed() / 1e6;
            // The page's own peer: the same files read in order, the texts
            // of this page's rows decoded (side by side a modified row's B
            // version too), every other record passed over.
            const std::uint32_t decoded = WhatStyle(page.style);
            const std::uint32_t counted = view == vmSideBySide ? decoded & ~(1u << 4) : decoded;
            std::int64_t pageRows = 0;
            const double pagePeer = peerSeconds(name, decoded, counted, pageRows);
            const bool chained = page.style != csAll;
            std::printf("%lld rows: %s page, %s view: %d rows, %.0f rows/s; ratio model / plain peer %.2f%s, "
                        "ratio model / page peer %.2f%s (page peer %.0f rows/s: %lld rows in %.1f ms); "
                        "1000 random jumps %.1f ms\n",
                        (long long)rows, page.name, view == vmStandard ? "standard" : "side-by-side", count, rate,
                        plainRate / rate, chained ? "" : " (goal at most 3)", seconds / pagePeer,
                        chained ? " (goal at most 3)" : "", pageRows / pagePeer, (long long)pageRows, pagePeer * 1e3,
                        jumps);
        }
    }
    std::printf("%lld rows: peak memory %ld KiB (%ld KiB after writing the files)\n", (long long)rows, peakKiB(),
                afterWrite);
    benchSearchExport(reader, dir.path(), rows, peerRate);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        return runSize(std::atoll(argv[1]));
    int result = 0;
    for (const char *size : {"100000", "1000000"})
        result |= QProcess::execute(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(size)});
    return result;
}
