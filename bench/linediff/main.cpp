// Line difference benchmark: two texts of N SQL-like lines (fixed seed),
// the second with 1 % of the lines changed, inserted or deleted at random
// places, written to two files and compared in one run
//   ours     by a process that reads both files, splits them into line
//            lists and runs ExecuteLines on them (splitting, hashing and
//            difference); it also times the numbering of the lines and the
//            difference over the numbers on their own, to show where the
//            time goes;
//   diff     by GNU diff on the two files, its output read through a pipe;
//   minimal  by GNU diff --minimal, likewise.
// Each is run `runs` times in a fresh process; the best time counts.
// Prints the seconds of each, the ratios of ours to both, our peak resident
// memory, and our changed-line count (adds + deletes + 2 x modifies) beside
// the count of "<" and ">" lines of diff --minimal: both are minimal, so
// they must be equal. Goal: within 3x of plain diff.
//
//   linediff_bench [N] [--runs=R]     (default N 1000000, R 3)

#include "benchschema.h"
#include "benchtexts.h"

#include "diff.h"
#include "linehash.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

using namespace tamzo;
using namespace tamzo::linediff;

namespace {

// ---- our side (a child process) --------------------------------------------------------

QStringList readLines(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the text ends with a line break
    return lines;
}

int runOurs(const QString &file1, const QString &file2)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList lines1 = readLines(file1);
    const QStringList lines2 = readLines(file2);
    const double read = timer.nsecsElapsed() / 1e9;

    const qint64 peakOfReading = bench::residentPeak();
    bench::resetPeak();
    const qint64 beforeRun = bench::residentNow();
    TDiff diff;
    timer.restart();
    if (!diff.ExecuteLines(lines1, lines2, false))
        return 1;
    const double executeLines = timer.nsecsElapsed() / 1e9;
    const double total = read + executeLines;
    const qint64 peakOfRun = bench::residentPeak();
    const double peak = bench::megabytes(std::max(peakOfReading, peakOfRun));
    const double runGrowth = bench::megabytes(peakOfRun - beforeRun);
    const TDiffStats stats = diff.DiffStats();

    // The two parts of ExecuteLines on their own.
    timer.restart();
    NumberedLines numbered;
    numberLines(lines1, lines2, false, numbered, [](std::int64_t) { return true; });
    const double numbering = timer.nsecsElapsed() / 1e9;
    TDiff again;
    timer.restart();
    again.Execute(numbered.numbers1.data(), numbered.numbers2.data(), int(lines1.size()), int(lines2.size()));
    const double difference = timer.nsecsElapsed() / 1e9;

    std::printf("%.6f %.6f %.6f %.6f %.6f %.1f %.1f %d %d %d %d\n", total, read, executeLines, numbering, difference,
                peak, runGrowth, stats.matches, stats.adds, stats.deletes, stats.modifies);
    return 0;
}

// ---- the runs --------------------------------------------------------------------------

struct Ours
{
    bool ok = false;
    double total = 0, read = 0, executeLines = 0, numbering = 0, difference = 0, peakMB = 0, runGrowthMB = 0;
    qint64 matches = 0, adds = 0, deletes = 0, modifies = 0;
};

Ours ours(const QString &file1, const QString &file2)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--ours"), file1, file2});
    child.waitForFinished(-1);
    const QStringList out = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
    Ours r;
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || out.size() < 11)
        return r;
    r.ok = true;
    r.total = out[0].toDouble();
    r.read = out[1].toDouble();
    r.executeLines = out[2].toDouble();
    r.numbering = out[3].toDouble();
    r.difference = out[4].toDouble();
    r.peakMB = out[5].toDouble();
    r.runGrowthMB = out[6].toDouble();
    r.matches = out[7].toLongLong();
    r.adds = out[8].toLongLong();
    r.deletes = out[9].toLongLong();
    r.modifies = out[10].toLongLong();
    return r;
}

struct Peer
{
    bool ok = false;
    double seconds = 0;
    qint64 removed = 0, added = 0; // "<" and ">" lines
};

// GNU diff on the two files; its output is read through a pipe as it comes
// and its "<" and ">" lines counted.
Peer gnuDiff(const QString &program, const QStringList &options, const QString &file1, const QString &file2)
{
    Peer r;
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(program, options + QStringList{file1, file2});
    QByteArray pending;
    const auto count = [&](bool atEnd) {
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = pending.indexOf('\n', start);
            if (end < 0)
                break;
            if (end > start && pending[start] == '<')
                ++r.removed;
            else if (end > start && pending[start] == '>')
                ++r.added;
            start = end + 1;
        }
        pending.remove(0, start);
        if (atEnd && !pending.isEmpty()) {
            r.removed += pending.startsWith('<');
            r.added += pending.startsWith('>');
            pending.clear();
        }
    };
    while (child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        pending += child.readAllStandardOutput();
        count(false);
    }
    pending += child.readAllStandardOutput();
    count(true);
    r.seconds = timer.nsecsElapsed() / 1e9;
    // 0: the same, 1: different, 2: trouble.
    r.ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() <= 1;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("--ours"))
        return runOurs(args[1], args[2]);

    bench::TextPair pair;
    if (!bench::prepareTextPair(pair, args, 1000000))
        return 1;
    const int lines = pair.lines, runs = pair.runs, edits = pair.edits;
    const QString &diffProgram = pair.diffProgram, &file1 = pair.file1, &file2 = pair.file2;
    std::printf("%d lines, %d edits (changed, inserted or deleted lines), %.1f MB + %.1f MB; best of %d runs\n\n",
                lines, edits, bench::megabytes(QFileInfo(file1).size()), bench::megabytes(QFileInfo(file2).size()),
                runs);

    Ours best;
    Peer plain, minimal;
    for (int run = 0; run < runs; ++run) {
        const Ours o = ours(file1, file2);
        if (!o.ok) {
            std::fprintf(stderr, "our run failed\n");
            return 1;
        }
        if (!best.ok || o.total < best.total)
            best = o;
        const Peer p = gnuDiff(diffProgram, {}, file1, file2);
        const Peer m = gnuDiff(diffProgram, {QStringLiteral("--minimal")}, file1, file2);
        if (!p.ok || !m.ok) {
            std::fprintf(stderr, "diff failed\n");
            return 1;
        }
        if (run == 0 || p.seconds < plain.seconds)
            plain = p;
        if (run == 0 || m.seconds < minimal.seconds)
            minimal = m;
    }

    const qint64 changed = best.adds + best.deletes + 2 * best.modifies;
    std::printf("%-26s %9s  %s\n", "", "seconds", "");
    std::printf("%-26s %9.3f  read and split %.3f s, ExecuteLines %.3f s\n", "ours (ExecuteLines)", best.total,
                best.read, best.executeLines);
    std::printf("%-26s %9s  of ExecuteLines: numbering (hash, fold, table) %.3f s, difference %.3f s\n", "", "",
                best.numbering, best.difference);
    std::printf("%-26s %9s  peak resident %.1f MB (the two line lists and the run); ExecuteLines grows it by %.1f MB\n",
                "", "", best.peakMB, best.runGrowthMB);
    std::printf("%-26s %9.3f  %lld < and %lld > lines\n", "GNU diff", plain.seconds, plain.removed, plain.added);
    std::printf("%-26s %9.3f  %lld < and %lld > lines\n", "GNU diff --minimal", minimal.seconds, minimal.removed,
                minimal.added);
    std::printf("\nratio ours / diff           %.2f   (goal <= 3)\n", best.total / plain.seconds);
    std::printf("ratio ours / diff --minimal %.2f\n", best.total / minimal.seconds);
    std::printf("\nchanged lines: ours %lld (%lld adds + %lld deletes + 2 x %lld modifies; %lld matches), "
                "diff --minimal %lld: %s\n",
                changed, best.adds, best.deletes, best.modifies, best.matches, minimal.removed + minimal.added,
                changed == minimal.removed + minimal.added ? "equal" : "DIFFERENT");
    return changed == minimal.removed + minimal.added ? 0 : 2;
}
