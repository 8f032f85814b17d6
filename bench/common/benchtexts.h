#pragma once
// Two generated SQL-like texts for the benchmarks of the line difference
// and the text comparison panel: the second with 1 % of the lines changed,
// inserted or deleted at random places (fixed seed).

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tamzo::bench {

// Writes `lines` lines to file1 and the edited copy to file2, each line
// ended by a line feed; answers the number of edits, -1 when a file cannot
// be written.
int writeTexts(const QString &file1, const QString &file2, int lines);

// The set-up both text benchmarks share: the arguments (a line count and
// "--runs=K"), GNU diff's path, and the two texts written into a temporary
// folder ("old.sql", "new.sql").
struct TextPair
{
    int lines = 0;
    int runs = 3;
    QString diffProgram;
    QTemporaryDir dir;
    QString file1;
    QString file2;
    int edits = 0;
};

// Fills Pair from Arguments (the program's name left out); false with the
// reason printed when diff is missing or a text cannot be written.
bool prepareTextPair(TextPair &Pair, const QStringList &Arguments, int DefaultLines);

} // namespace tamzo::bench
