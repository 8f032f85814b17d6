/*
 * Aligns two lists of lines by matching one 32-bit hash per line, then derives colours, numbers,
 * navigation and bands from the aligned rows. CompareTexts hashes each line, lets TDiff match the
 * hash arrays and turns its records into rows; a modified pair goes on to CompareWords, which
 * repeats the scheme on the words cut by SplitWords. TDiff sees hashes alone, so texts with equal
 * hashes count as the same. The later functions keep no state and read DiffList, where row r is
 * entry r - 1.
 */
#include "cmpcompare.h"

#include "diff.h"
#include "linehash.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tamzo::cmppanel {

using linediff::TCompareRec;
using linediff::TDiff;

namespace {

// Round to the nearest integer, halves to the even neighbour.
int roundEven(double value)
{
    // nearbyint follows the current rounding mode, to-nearest-even by default: 2.5 gives 2 and 3.5
    // gives 4.
    return int(std::nearbyint(value));
}

bool isWordBreak(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

// QString::toLower may lengthen a text (U+0130 becomes two characters), so each QChar is mapped
// one to one. Surrogate halves stay as they are.
QString LowerKeepingLength(QStringView line)
{
    QString lowered = line.toString();
    for (QChar &c : lowered)
        if (!c.isSurrogate())
            c = c.toLower();
    return lowered;
}

std::int32_t CmpLineHash(QStringView line, bool IgnoreCase, bool IgnoreTabs, bool IgnoreSpaces)
{
    if (!IgnoreCase && !IgnoreTabs && !IgnoreSpaces)
        return linediff::lineHash(line);
    // Prepared in a buffer on the stack for the usual line lengths.
    QVarLengthArray<char16_t, 512> prepared(line.size());
    // out advances for kept characters alone, so it cannot pass line.size(), and its distance from
    // the start is the length to hash. With IgnoreCase and IgnoreSpaces "A b" is hashed as "ab".
    char16_t *out = prepared.data();
    for (const QChar c : line) {
        char16_t u = c.unicode();
        if ((IgnoreTabs && u == u'\t') || (IgnoreSpaces && u == u' '))
            continue;
        if (IgnoreCase) {
            if (u < 0x80)
                u = (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
            else if (!c.isSurrogate())
                u = char16_t(QChar::toLower(char32_t(u)));
        }
        *out++ = u;
    }
    return linediff::lineHash(QStringView(prepared.data(), out - prepared.data()));
}

// Builds the prepared line first, then cuts it by looking one character ahead. Since the character
// after a word is skipped unseen, "a  b" with two blanks gives "a" and " b": the second blank
// opens the next word.
std::vector<TCmpWord> SplitWords(QStringView line, bool IgnoreCase, int TabWidth)
{
    // The prepared line, with the place in the original line of each of its
    // characters (a tab's blanks all stand for the tab).
    QString prepared;
    // Runs parallel to prepared. With TabWidth 4, "a<tab>b" has the origins 0, 1, 1, 1, 1, 2, so a
    // word cut from the blanks still maps back to the tab at 1.
    std::vector<int> origin;
    prepared.reserve(line.size());
    origin.reserve(std::size_t(line.size()));
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\t') {
            // With TabWidth 0 nothing is added and the neighbours join: "a<tab>b" becomes the word
            // "ab" with Start 0 and End 3, a range that covers the tab.
            for (int t = 0; t < TabWidth; ++t) {
                prepared += u' ';
                origin.push_back(int(i));
            }
            continue;
        }
        prepared += (IgnoreCase && !c.isSurrogate()) ? c.toLower() : c;
        origin.push_back(int(i));
    }

    std::vector<TCmpWord> words;
    const int n = int(prepared.size());
    int start = -1;
    const auto finish = [&](int end) { // end: exclusive, in the prepared line
        if (start < 0)
            return;
        // End comes from the word's last character plus one, because origin has no entry at end
        // when the word closes the line.
        words.push_back({prepared.mid(start, end - start), origin[std::size_t(start)],
                         origin[std::size_t(end - 1)] + 1});
        start = -1;
    };
    int i = 0;
    while (i < n) {
        const QChar c = prepared[i];
        if (c == u'\n' || c == u'\r')
            break;
        if (start < 0)
            start = i;
        if (i + 1 < n && isWordBreak(prepared[i + 1])) {
            finish(i + 1);
            i += 2; // the break is skipped; what follows starts a word, even a blank
            continue;
        }
        ++i;
    }
    // i is the exclusive end here, whether the loop ran out or met a line end. Without an open
    // word, as after a trailing blank, finish does nothing.
    finish(i);
    return words;
}

int CompareWords(QString &LeftLine, QString &RightLine, int row, const TCompareOptions &Options,
                 QList<TWordDiff> &items)
{
    // Split before any padding, which would otherwise produce words of blanks. IgnoreTabs and
    // IgnoreSpaces have no part in this step.
    const std::vector<TCmpWord> left = SplitWords(LeftLine, Options.IgnoreCase, Options.TabWidth);
    const std::vector<TCmpWord> right = SplitWords(RightLine, Options.IgnoreCase, Options.TabWidth);
    std::vector<std::int32_t> hashLeft, hashRight;
    hashLeft.reserve(left.size());
    hashRight.reserve(right.size());
    // The words are already prepared: hash them as they stand.
    for (const TCmpWord &w : left)
        hashLeft.push_back(linediff::lineHash(w.Text));
    for (const TCmpWord &w : right)
        hashRight.push_back(linediff::lineHash(w.Text));

    // An engine of its own: CompareTexts is still walking the line records of its diff when it
    // calls this.
    TDiff diffB;
    diffB.Execute(hashLeft.data(), hashRight.data(), int(hashLeft.size()), int(hashRight.size()));
    int added = 0;
    for (int k = 0; k < diffB.Count(); ++k) {
        const TCompareRec rec = diffB.CompareRecordAt(k);
        TWordDiff item;
        item.fLine = row;
        switch (rec.Kind) {
        case linediff::ckAdd: {
            const TCmpWord &w = right[std::size_t(rec.oldIndex2)];
            item.fDiffType = rkOnlyRight;
            item.fStartPosR = w.Start + 1;
            item.fRangeR = w.End - w.Start;
            break;
        }
        case linediff::ckDelete: {
            const TCmpWord &w = left[std::size_t(rec.oldIndex1)];
            item.fDiffType = rkOnlyLeft;
            item.fStartPosL = w.Start + 1;
            item.fRangeL = w.End - w.Start;
            break;
        }
        case linediff::ckModify: {
            const TCmpWord &l = left[std::size_t(rec.oldIndex1)];
            const TCmpWord &r = right[std::size_t(rec.oldIndex2)];
            if (l.Text.isEmpty() || r.Text.isEmpty())
                continue;
            item.fDiffType = rkModified;
            item.fStartPosL = l.Start + 1;
            item.fRangeL = l.End - l.Start;
            item.fStartPosR = r.Start + 1;
            item.fRangeR = r.End - r.Start;
            break;
        }
        // Equal words end here; continue moves to the next record and skips the append.
        default:
            continue;
        }
        items.append(item);
        ++added;
    }
    // "ab" beside "abcd" becomes "ab" plus two blanks. "a " and "a" differ as lines but both split
    // into "a", so nothing is added and neither is padded.
    if (added > 0) {
        if (LeftLine.size() < RightLine.size())
            LeftLine += QString(RightLine.size() - LeftLine.size(), u' ');
        else if (RightLine.size() < LeftLine.size())
            RightLine += QString(LeftLine.size() - RightLine.size(), u' ');
    }
    return added;
}

TCmpResult CompareTexts(const QStringList &Left, const QStringList &Right, const TCompareOptions &Options)
{
    TDiff diff;
    return CompareTexts(Left, Right, Options, diff);
}

TCmpResult CompareTexts(const QStringList &Left, const QStringList &Right, const TCompareOptions &Options,
                        TDiff &diff, const std::function<bool()> &Continue)
{
    TCmpResult result;
    // The one place that adds rows, which keeps LeftRows, RightRows and DiffList equal in length
    // and index.
    const auto addRow = [&result](const QString &left, const QString &right, int kind, int position) {
        result.LeftRows.append(left);
        result.RightRows.append(right);
        result.DiffList.append({kind, position});
    };

    // With one side empty each line of the other is a row and the engine is not run. With both
    // empty the loop has nothing to do and the result has no rows.
    if (Left.isEmpty() || Right.isEmpty()) {
        const bool leftOnly = !Left.isEmpty();
        const QStringList &lines = leftOnly ? Left : Right;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (leftOnly)
                addRow(lines[i], QString(), rkOnlyLeft, int(i));
            else
                addRow(QString(), lines[i], rkOnlyRight, int(i));
        }
        result.FullRowCount = int(lines.size());
        return result;
    }

    std::vector<std::int32_t> hash1, hash2;
    hash1.reserve(std::size_t(Left.size()));
    hash2.reserve(std::size_t(Right.size()));
    for (const QString &line : Left)
        hash1.push_back(CmpLineHash(line, Options.IgnoreCase, Options.IgnoreTabs, Options.IgnoreSpaces));
    for (const QString &line : Right)
        hash2.push_back(CmpLineHash(line, Options.IgnoreCase, Options.IgnoreTabs, Options.IgnoreSpaces));

    if (!diff.Execute(hash1.data(), hash2.data(), int(hash1.size()), int(hash2.size()))) {
        result.Cancelled = true;
        return result;
    }
    const int count = diff.Count();
    result.FullRowCount = count;
    result.DiffList.reserve(count);
    result.LeftRows.reserve(count);
    result.RightRows.reserve(count);
    // Continue is first asked at position 8191, then at 16383; a shorter result is built without
    // asking.
    for (int position = 0; position < count; ++position) {
        // The rows and the word comparison of a long result take a while of
        // their own: the caller may let events run and stop meanwhile.
        if (Continue && position % RowsPerContinue == RowsPerContinue - 1 && !Continue()) {
            // Drops the rows built so far, so a stop looks like a cancelled Execute. Cancelled
            // must be set after the reset, which clears it.
            result = TCmpResult();
            result.Cancelled = true;
            return result;
        }
        const TCompareRec rec = diff.CompareRecordAt(position);
        switch (rec.Kind) {
        // Hidden same rows still use up a position: same, same, modified gives one entry with
        // Position 2, shown as 3 in the gutter. When shown, each side keeps its own text, as the
        // two may differ in what the options ignore.
        case linediff::ckNone:
            if (!Options.ShowOnlyDiffs)
                addRow(Left[rec.oldIndex1], Right[rec.oldIndex2], rkSame, position);
            break;
        case linediff::ckAdd:
            addRow(QString(), Right[rec.oldIndex2], rkOnlyRight, position);
            break;
        case linediff::ckDelete:
            addRow(Left[rec.oldIndex1], QString(), rkOnlyLeft, position);
            break;
        case linediff::ckModify: {
            // The padding goes to the shown rows only: the texts stay as
            // given, so that comparing them again marks the same words.
            QString leftLine = Left[rec.oldIndex1], rightLine = Right[rec.oldIndex2];
            // The size before addRow is the index this row is about to get; calling after addRow
            // would put the words one row too low.
            CompareWords(leftLine, rightLine, int(result.DiffList.size()), Options, result.WordDiffList);
            addRow(leftLine, rightLine, rkModified, position);
            break;
        }
        }
    }
    return result;
}

// ---- row colours ----------------------------------------------------------------------

bool CheckLineDiff(const QList<TDiffEntry> &DiffList, int side, int row, int markedRow,
                   const TLineColours &colours, std::uint32_t &background)
{
    if (row < 1 || row > DiffList.size())
        return false;
    const int kind = DiffList[row - 1].Kind;
    // Rows start at 1, so a markedRow of 0 marks nothing.
    const std::uint32_t modified = row == markedRow ? colours.HighLine : colours.ModLine;
    switch (kind) {
    // The side that has the text takes the modified or found colour; AddLine and DelLine colour
    // the placeholder opposite.
    case rkOnlyRight:
        background = side == 2 ? modified : colours.AddLine;
        return true;
    case rkOnlyLeft:
        background = side == 1 ? modified : colours.DelLine;
        return true;
    case rkModified:
        background = modified;
        return true;
    default:
        return false;
    }
}

QString GutterText(const QList<TDiffEntry> &DiffList, int side, int row, bool onlyDiffs)
{
    if (row >= 1 && row <= DiffList.size()) {
        const TDiffEntry &entry = DiffList[row - 1];
        if ((side == 1 && entry.Kind == rkOnlyRight) || (side == 2 && entry.Kind == rkOnlyLeft))
            return QString();
        if (onlyDiffs)
            return QString::number(entry.Position + 1);
    }
    return QString::number(row);
}

// ---- navigation -----------------------------------------------------------------------

TNavResult FindNextDiff(const QList<TDiffEntry> &DiffList, int LastDiffFound, int focusedCaretRow)
{
    const int rows = int(DiffList.size());
    // A caret in a focused editor wins over the last found row. Beep means no row is left to
    // search, as with the caret on row 10 of 10; Nothing means rows were searched and all were the
    // same.
    const int start = focusedCaretRow > 0 ? focusedCaretRow + 1 : LastDiffFound + 1;
    if (rows == 0 || start > rows)
        return {TNavOutcome::Beep, 0};
    for (int row = std::max(1, start); row <= rows; ++row)
        if (DiffList[row - 1].Kind != rkSame)
            return {TNavOutcome::Found, row};
    return {TNavOutcome::Nothing, 0};
}

TNavResult FindPrevDiff(const QList<TDiffEntry> &DiffList, int LastDiffFound, int focusedCaretRow)
{
    const int rows = int(DiffList.size());
    int start;
    if (focusedCaretRow > 0)
        start = focusedCaretRow - 1;
    else
        start = LastDiffFound > 0 ? LastDiffFound - 1 : rows;
    // Caret row 1 gives start 0 and a beep. Without a caret or a last found row the search begins
    // at the bottom.
    if (rows == 0 || start < 1)
        return {TNavOutcome::Beep, 0};
    for (int row = std::min(start, rows); row >= 1; --row)
        if (DiffList[row - 1].Kind != rkSame)
            return {TNavOutcome::Found, row};
    return {TNavOutcome::Nothing, 0};
}

// ---- layout ---------------------------------------------------------------------------

TPanelLayout ComputeLayout(int clientWidth, int CenterWidth, bool CenterShow, int GraphWidth, bool GraphVisible)
{
    TPanelLayout layout;
    layout.GraphWidth = GraphVisible ? GraphWidth : 0;
    // The right side takes what the integer divisions leave over: width 601, strip 34 and bar 20
    // give left 300 - 17 - 10 = 273 and right 274. The widths add up to clientWidth unless one is
    // clamped to 0.
    layout.LeftWidth = std::max(0, clientWidth / 2 - CenterWidth / 2 - (GraphVisible ? GraphWidth / 2 : 0));
    layout.CenterWidth = CenterShow ? CenterWidth : 1;
    layout.RightWidth = std::max(0, clientWidth - layout.LeftWidth - layout.CenterWidth - layout.GraphWidth);
    return layout;
}

// ---- centre strip ---------------------------------------------------------------------

QList<TCenterMark> CenterMarks(const QList<TDiffEntry> &DiffList, bool CenterShow, int topRow, int rowsInView,
                               int rowHeight, int areaBottom, int markedRow)
{
    QList<TCenterMark> marks;
    if (!CenterShow || DiffList.isEmpty())
        return marks;
    const int toDraw = rowsInView + ((rowsInView + 1) * 16 < areaBottom ? 1 : 0);
    for (int i = 0; i < toDraw; ++i) {
        const int row = topRow + i;
        if (row < 1 || row > DiffList.size())
            break;
        const int kind = DiffList[row - 1].Kind;
        const bool framed = row == markedRow;
        if (kind != rkSame || framed)
            marks.append({row, i * rowHeight, kind, framed});
    }
    return marks;
}

// ---- overview bar ---------------------------------------------------------------------

namespace {

// LeftEmpty and RightEmpty name the side with the placeholder, hence LeftEmpty for rows only on
// the right.
std::uint32_t kindColour(const TGraphSettings &s, int kind)
{
    switch (kind) {
    case rkOnlyRight:
        return s.LeftEmpty;
    case rkModified:
        return s.Different;
    case rkOnlyLeft:
        return s.RightEmpty;
    default:
        return s.GraphColor;
    }
}

} // namespace

// With more rows than pixels, runs of one kind become single bands and the view marker is painted
// over them; otherwise each row gets a band. Later bands cover earlier ones, so their order
// matters.
QList<TGraphBand> GraphBands(const QList<TDiffEntry> &DiffList, const TGraphSettings &settings, int barHeight,
                             int topRow, int rowsInView)
{
    QList<TGraphBand> bands;
    const int rows = int(DiffList.size());
    if (rows == 0 || barHeight <= 0)
        return bands;
    const double scale = double(barHeight) / rows;
    const int viewSkip = std::max(0, rowsInView - 1);
    // When every row is in view there is nowhere to scroll: no view marker,
    // so that the bar paints only what differs (a marker over the same rows
    // of a short text would read as one long difference).
    const bool wholeTextInView = topRow <= 1 && rows <= rowsInView;

    bool inView = false;
    const auto rowRule = [&](int r) {
        const std::uint32_t own = kindColour(settings, DiffList[r].Kind);
        if (r + 1 >= topRow)
            inView = !wholeTextInView && r + 1 <= topRow + rowsInView;
        std::uint32_t colour = own;
        if (inView) {
            int differing = -1;
            // On a shrunken bar one band stands for the whole view, so it takes the colour of the
            // first differing row within it.
            if (scale < 1) {
                const int last = std::min(rows, r + rowsInView);
                for (int k = r; k < last && differing < 0; ++k)
                    if (DiffList[k].Kind != rkSame)
                        differing = k;
            }
            // The subtraction works on the whole number, so a low byte under 65 borrows from the
            // next one: 0x008000 becomes 0x007FBF.
            if (differing >= 0)
                colour = kindColour(settings, DiffList[differing].Kind) - 65;
            else if (own != settings.GraphColor)
                colour = own - 65;
            else
                colour = settings.Scroller;
        }
        // The extra pixel keeps a band from being empty. With 100 rows on 400 pixels, row index 10
        // spans 40 to 45 and the next band starts at 44.
        const int top = roundEven(r * scale);
        bands.append({top, top + roundEven(scale) + 1, colour});
        return inView || DiffList[r].Kind != rkSame;
    };

    if (scale < 1) {
        // About the number of rows per pixel, less one: 1000 rows on 400 pixels give 2.5, rounded
        // to 2, so one row is skipped after a differing run.
        const int skip = roundEven(1 / scale) - 1;
        int r = 0;
        while (r < rows) {
            // Goes through the kinds in turn until the rows run out. It relies on each Kind being
            // 0 to 3: another value would leave r standing still and the outer loop endless.
            for (int kind = rkSame; kind <= rkOnlyLeft && r < rows; ++kind) {
                const int a = r;
                while (r < rows && DiffList[r].Kind == kind)
                    ++r;
                if (r > a) {
                    bands.append({roundEven(a * scale), roundEven((r - 1) * scale) + 1, kindColour(settings, kind)});
                    if (kind != rkSame)
                        r += skip;
                }
            }
        }
        // The second pass adds the view marker; once a band is drawn for a row in view, viewSkip
        // jumps over the rows it stands for.
        const int end = std::min(topRow + rowsInView, rows);
        for (int r2 = std::max(0, topRow); r2 < end; ++r2)
            if (rowRule(r2))
                r2 += viewSkip;
    } else {
        for (int r = 0; r < rows; ++r)
            rowRule(r);
    }
    return bands;
}

int GraphClickRow(int rows, int y, int barHeight)
{
    if (rows <= 0)
        return 0;
    if (barHeight <= 1)
        return 1;
    y = std::clamp(y, 0, barHeight - 1);
    // Multiplied in 64 bits, as rows times pixels can exceed an int. For 101 rows on 201 pixels, y
    // 100 gives 1 + 100 * 100 / 200 = 51 and y 200 gives 101. The early return above keeps the
    // divisor from being 0.
    return 1 + int(std::int64_t(rows - 1) * y / (barHeight - 1));
}

} // namespace tamzo::cmppanel
