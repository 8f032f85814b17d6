#pragma once
// Two definition texts aligned line by line for the side-by-side listings of
// the comparison reports: the comparison display calls this with its own
// TDiff (TextDif) while a report is written.

#include "diff.h"

namespace tamzo::linediff {

// Runs TextDif.ExecuteLines(Lines1, Lines2, IgnoreCase = true). On success
// Rows1 and Rows2 become the side-by-side rows (BuildSideBySideLists) and
// Lines1 and Lines2 the texts of those rows, so that line i of one stands
// beside line i of the other: a line without a counterpart faces an empty
// line, a modified line its replacement. Answers true.
//
// When the difference is refused (a run in progress) or cancelled, only an
// empty side is padded: an empty Lines2 gets as many empty lines as Lines1
// has, or else an empty Lines1 as many as Lines2 has; the rows stay as they
// were. Answers false.
bool alignDefinitions(TDiff &TextDif, QStringList &Lines1, QStringList &Lines2, TDiffRows &Rows1, TDiffRows &Rows2);

} // namespace tamzo::linediff
