/*
 * Lines up two texts through the line difference, or pads the empty one when no difference can be
 * had.
 */
#include "aligndefinitions.h"

namespace tamzo::linediff {

namespace {

QStringList rowTexts(const TDiffRows &rows)
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const TDiffRow &row : rows)
        texts.append(row.Text);
    return texts;
}

} // namespace

bool alignDefinitions(TDiff &TextDif, QStringList &Lines1, QStringList &Lines2, TDiffRows &Rows1, TDiffRows &Rows2)
{
    if (TextDif.ExecuteLines(Lines1, Lines2, true)) {
        TDiffRows rows1, rows2;
        TextDif.BuildSideBySideLists(Lines1, Lines2, rows1, rows2);
        // The records hold indexes into the original lines, so those lines may be overwritten only
        // after both row lists are built.
        Lines1 = rowTexts(rows1);
        Lines2 = rowTexts(rows2);
        Rows1 = std::move(rows1);
        Rows2 = std::move(rows2);
        return true;
    }
    if (!Lines1.isEmpty() && Lines2.isEmpty()) {
        for (qsizetype i = Lines1.size(); i > 0; --i)
            Lines2.append(QString());
    }
    // Padding above makes Lines2 as long as Lines1, so this test can then no longer hold.
    if (!Lines2.isEmpty() && Lines1.isEmpty()) {
        for (qsizetype i = Lines2.size(); i > 0; --i)
            Lines1.append(QString());
    }
    return false;
}

} // namespace tamzo::linediff
