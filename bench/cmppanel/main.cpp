// Text comparison panel benchmark: two texts of N SQL-like lines (fixed
// seed), the second with 1 % of the lines changed, inserted or deleted,
// written to two files and compared in one run
//   panel  read and split into lines, given to the panel as LeftText and
//          RightText, and compared by Compare: the line hashes, the line
//          difference, the word comparison of the modified rows and both
//          editors filled with their row colours, gutter numbers and word
//          marks (offscreen);
//   diff   GNU diff on the two files, its output read through a pipe.
// Each is run `runs` times; the best time counts. Prints the seconds of
// both and the ratio. Goal: within 3x of diff.
//
//   cmppanel_bench [N] [--runs=R]     (default N 100000, R 3)

#include "benchtexts.h"
#include "tamzocmppanel.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tamzo;
using namespace tamzo::cmppanel;

namespace {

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

struct PanelRun
{
    double seconds = 0, read = 0, compare = 0;
    int rows = 0, differing = 0, words = 0;
};

PanelRun runPanel(const QString &file1, const QString &file2)
{
    PanelRun r;
    TTamzoCmpPanel panel;
    panel.resize(1000, 700);
    panel.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    panel.SetLeftText(readLines(file1));
    panel.SetRightText(readLines(file2));
    r.read = timer.nsecsElapsed() / 1e9;
    timer.restart();
    panel.Compare();
    r.compare = timer.nsecsElapsed() / 1e9;
    r.seconds = r.read + r.compare;
    r.rows = int(panel.DiffList().size());
    for (const TDiffEntry &e : panel.DiffList())
        r.differing += e.Kind != rkSame;
    r.words = int(panel.WordDiffList().size());
    if (panel.SynEditLeft()->lines() != r.rows || panel.SynEditRight()->lines() != r.rows)
        r.seconds = -1;
    return r;
}

double runDiff(const QString &program, const QString &file1, const QString &file2)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(program, {file1, file2});
    qint64 bytes = 0;
    while (child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        bytes += child.readAllStandardOutput().size();
    }
    bytes += child.readAllStandardOutput().size();
    const double seconds = timer.nsecsElapsed() / 1e9;
    // 0: the same, 1: different, 2: trouble.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() > 1 || bytes == 0)
        return -1;
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::TextPair pair;
    if (!bench::prepareTextPair(pair, app.arguments().mid(1), 100000))
        return 1;
    const int lines = pair.lines, runs = pair.runs, edits = pair.edits;
    const QString &diffProgram = pair.diffProgram, &file1 = pair.file1, &file2 = pair.file2;
    std::printf("%d lines, %d edits (changed, inserted or deleted lines); best of %d runs\n\n", lines, edits, runs);

    PanelRun best;
    double diffBest = -1;
    for (int run = 0; run < runs; ++run) {
        const PanelRun p = runPanel(file1, file2);
        if (p.seconds < 0) {
            std::fprintf(stderr, "the panel's editors do not hold every row\n");
            return 1;
        }
        if (run == 0 || p.seconds < best.seconds)
            best = p;
        const double d = runDiff(diffProgram, file1, file2);
        if (d < 0) {
            std::fprintf(stderr, "diff failed\n");
            return 1;
        }
        if (diffBest < 0 || d < diffBest)
            diffBest = d;
    }
    std::printf("%-22s %9s\n", "", "seconds");
    std::printf("%-22s %9.3f  read and split %.3f s, Compare %.3f s (%d rows, %d differing, %d word marks)\n",
                "panel", best.seconds, best.read, best.compare, best.rows, best.differing, best.words);
    std::printf("%-22s %9.3f\n", "GNU diff", diffBest);
    std::printf("\nratio panel / diff %.2f   (goal <= 3)\n", best.seconds / diffBest);
    return 0;
}
