#pragma once
// Two generated SQL-like texts for the benchmarks of the line difference
// and the text comparison panel: the second with 1 % of the lines changed,
// inserted or deleted at random places (fixed seed).

#include <QString>

namespace tamzo::bench {

// Writes `lines` lines to file1 and the edited copy to file2, each line
// ended by a line feed; answers the number of edits, -1 when a file cannot
// be written.
int writeTexts(const QString &file1, const QString &file2, int lines);

} // namespace tamzo::bench
