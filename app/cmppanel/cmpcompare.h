#pragma once
// The side-by-side comparison without a screen: the rows of two texts
// aligned line by line (from one hash per line and the line difference),
// the differing words of every modified row, and everything the panel
// paints from them (row colours, navigation, the centre marks, the
// overview bar, the layout and the click mapping), as plain computations.
//
// Rows are counted from 1 where the editors count them (caret rows, top
// rows, LastDiffFound) and from 0 where lists are indexed (DiffList,
// TWordDiff::fLine, the overview bar's rows).
//
// Colours are 0x00BBGGRR values, as the panel's colour properties store
// them.
//
// Threading: plain values, one thread at a time.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

namespace tamzo::linediff {
class TDiff;
}

namespace tamzo::cmppanel {

// The kind of a displayed row.
enum TRowKind : int {
    rkSame = 0,      // the same line on both sides
    rkOnlyRight = 1, // the left side shows an empty placeholder
    rkModified = 2,  // both sides, changed
    rkOnlyLeft = 3,  // the right side shows an empty placeholder
};

// One entry of DiffList: a displayed row.
struct TDiffEntry
{
    int Kind = rkSame;
    int Position = 0; // the row's position in the full comparison, from 0

    friend bool operator==(const TDiffEntry &, const TDiffEntry &) = default;
};

// One differing word of a modified row. Positions count from 1 in the
// row's line as the editor shows it; 0 and 0 on the side without the word.
struct TWordDiff
{
    int fLine = 0;     // the displayed row, from 0
    int fDiffType = 0; // 1 only on the right, 2 changed, 3 only on the left
    int fStartPosL = 0;
    int fRangeL = 0;
    int fStartPosR = 0;
    int fRangeR = 0;
    int fSide = 0; // not set by the comparison

    friend bool operator==(const TWordDiff &, const TWordDiff &) = default;
};

// How lines and words are prepared before they are hashed.
struct TCompareOptions
{
    bool IgnoreCase = true;
    bool IgnoreTabs = false;
    bool IgnoreSpaces = false;
    int TabWidth = 0;
    bool ShowOnlyDiffs = false;
};

// The hash of one line: lowered when IgnoreCase, tabs removed when
// IgnoreTabs, blanks removed when IgnoreSpaces, then the line hash of the
// line difference (CRC-32 of the UTF-16 little-endian bytes, reflected
// polynomial, started from all ones, without the final inversion).
std::int32_t CmpLineHash(QStringView line, bool IgnoreCase, bool IgnoreTabs, bool IgnoreSpaces);

// The line lowered character by character, keeping its length (so that
// positions in it are positions in the line).
QString LowerKeepingLength(QStringView line);

// One word of a prepared line: its text and where it starts (from 0) and
// ends (exclusive) in the original line.
struct TCmpWord
{
    QString Text;
    int Start = 0;
    int End = 0;
};

// The words of a line for the word comparison: lowered when IgnoreCase,
// every tab replaced by TabWidth blanks (removed when TabWidth is 0), then
// cut: characters are collected until the next character is a tab or a
// blank, which ends the word and is skipped; the end of the line, a line
// feed or a carriage return ends the last word.
std::vector<TCmpWord> SplitWords(QStringView line, bool IgnoreCase, int TabWidth);

// The result of one comparison.
struct TCmpResult
{
    QList<TDiffEntry> DiffList;
    QStringList LeftRows;  // the left editor's lines, one per row
    QStringList RightRows; // the right editor's lines
    QList<TWordDiff> WordDiffList;
    int FullRowCount = 0; // the rows of the full comparison (with the same rows)
    bool Cancelled = false; // the line difference was cancelled: no rows
};

// Compares Left with Right. The shorter line of a modified pair with
// differing words is shown padded with blanks to the length of the longer
// (in LeftRows or RightRows; Left and Right stay as they are).
TCmpResult CompareTexts(const QStringList &Left, const QStringList &Right, const TCompareOptions &Options);
// The same with the caller's line difference engine, whose yield handler
// runs during a long comparison and from which it may be cancelled; after
// the difference Continue (when given) is asked once every RowsPerContinue
// compare records while the rows are built, and stops them by answering
// false. A cancelled or stopped comparison answers an empty result with
// Cancelled set.
inline constexpr int RowsPerContinue = 8192;
TCmpResult CompareTexts(const QStringList &Left, const QStringList &Right, const TCompareOptions &Options,
                        linediff::TDiff &Diff, const std::function<bool()> &Continue = {});

// The word comparison of one modified row pair (`row` is the displayed
// row): appends the items to `items`, pads the shorter line when any item
// was found; answers the number of items added.
int CompareWords(QString &LeftLine, QString &RightLine, int row, const TCompareOptions &Options,
                 QList<TWordDiff> &items);

// ---- row colours ----------------------------------------------------------------------

struct TLineColours
{
    std::uint32_t ModLine = 12639424; // money green
    std::uint32_t AddLine = 8421504;  // grey
    std::uint32_t DelLine = 8421504;  // grey
    std::uint32_t HighLine = 0x00FFFF; // yellow
};

// The background of one editor's row (side 1 left, 2 right; row from 1):
// false when the row keeps the default colours.
bool CheckLineDiff(const QList<TDiffEntry> &DiffList, int side, int row, int markedRow,
                   const TLineColours &colours, std::uint32_t &background);

// The gutter text of a row (from 1) on a side: empty on a placeholder row,
// else the row's number (in the differences-only view its position in the
// full comparison plus one).
QString GutterText(const QList<TDiffEntry> &DiffList, int side, int row, bool onlyDiffs);

// ---- navigation -----------------------------------------------------------------------

enum class TNavOutcome { Found, Beep, Nothing };

struct TNavResult
{
    TNavOutcome Outcome = TNavOutcome::Nothing;
    int Row = 0; // the found row, from 1
};

// The next difference: from the row after the focused editor's caret row
// (focusedCaretRow > 0) or after LastDiffFound, up to the last row.
TNavResult FindNextDiff(const QList<TDiffEntry> &DiffList, int LastDiffFound, int focusedCaretRow);
// The previous difference: from the row before the focused editor's caret
// row or before LastDiffFound (the last row when none), up to row 1.
TNavResult FindPrevDiff(const QList<TDiffEntry> &DiffList, int LastDiffFound, int focusedCaretRow);

// ---- layout ---------------------------------------------------------------------------

struct TPanelLayout
{
    int LeftWidth = 0;
    int CenterWidth = 0; // 1 while the strip is hidden
    int RightWidth = 0;
    int GraphWidth = 0; // 0 while the bar is hidden
};

TPanelLayout ComputeLayout(int clientWidth, int CenterWidth, bool CenterShow, int GraphWidth, bool GraphVisible);

// ---- centre strip ---------------------------------------------------------------------

struct TCenterMark
{
    int Row = 0;  // from 1
    int Y = 0;    // top of the row in the strip
    int Kind = 0; // 1, 2 or 3; 0 for a same row that only carries the frame
    bool Framed = false; // the found row while it is marked
};

// The marks for the rows in view. areaBottom is the strip's height less
// the 16 pixels of the arrow buttons. Nothing while the strip is hidden.
QList<TCenterMark> CenterMarks(const QList<TDiffEntry> &DiffList, bool CenterShow, int topRow, int rowsInView,
                               int rowHeight, int areaBottom, int markedRow);

// ---- overview bar ---------------------------------------------------------------------

struct TGraphSettings
{
    std::uint32_t GraphColor = 0xF0FBFF; // cream: background and same rows
    std::uint32_t LeftEmpty = 0x008000;  // green: rows only on the right
    std::uint32_t RightEmpty = 0xFF0000; // blue: rows only on the left
    std::uint32_t Different = 0x808080;  // grey: modified rows
    std::uint32_t Scroller = 0x0000FF;   // red: same rows inside the view marker

    void Assign(const TGraphSettings &Source) { *this = Source; }
    friend bool operator==(const TGraphSettings &, const TGraphSettings &) = default;
};

// One filled band of the bar, the full width from Top to Bottom (exclusive).
struct TGraphBand
{
    int Top = 0;
    int Bottom = 0;
    std::uint32_t Colour = 0;

    friend bool operator==(const TGraphBand &, const TGraphBand &) = default;
};

// The bands of the bar in painting order (the background is filled with
// GraphColor first). topRow is the left editor's top row (from 1). When
// every row is in view (top row 1, no more rows than rowsInView) no view
// marker is drawn: each row keeps its own colour.
QList<TGraphBand> GraphBands(const QList<TDiffEntry> &DiffList, const TGraphSettings &settings, int barHeight,
                             int topRow, int rowsInView);

// The caret row (from 1) for a click at height y of the bar: the top pixel
// is the first row, the bottom pixel the last.
int GraphClickRow(int rows, int y, int barHeight);

} // namespace tamzo::cmppanel
