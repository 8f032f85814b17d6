// The comparison of the side-by-side panel without a screen: line hashes,
// rows, word items, padding, navigation, gutter numbers, the centre marks,
// the overview bar and the layout.

#include "cmpcompare.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace tamzo::cmppanel;

namespace {

// CRC-32 bit by bit: reflected polynomial, started from all ones, without
// the final inversion, over the UTF-16 little-endian bytes.
std::int32_t bitwiseCrc(const QString &text)
{
    // The register starts at all ones, so a text without characters returns 0xFFFFFFFF, which is
    // -1 as a signed number.
    std::uint32_t crc = 0xFFFFFFFFu;
    // Mixes one byte into the low end of the register, then shifts right eight times. When the bit
    // shifted out is a one, the polynomial is mixed in as well.
    const auto feed = [&crc](std::uint8_t byte) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    };
    for (QChar c : text) {
        // Low byte first, then the high one: this fixes the little-endian order whatever order the
        // host uses. The letter ü (U+00FC) feeds FC and then 00.
        feed(std::uint8_t(c.unicode() & 0xFF));
        feed(std::uint8_t(c.unicode() >> 8));
    }
    return std::int32_t(crc);
}

// Builds a comparison result by hand from its kinds: 0 same, 1 only on the right, 2 modified, 3
// only on the left. Position is the row's index from 0, as in a comparison that shows its same
// rows too.
QList<TDiffEntry> rows(std::initializer_list<int> kinds)
{
    QList<TDiffEntry> list;
    int position = 0;
    for (int k : kinds)
        list.append({k, position++});
    return list;
}

// Drops the positions, so that a test can compare the kinds in one step and check the positions on
// their own.
QList<int> kindsOf(const TCmpResult &r)
{
    QList<int> kinds;
    for (const TDiffEntry &e : r.DiffList)
        kinds.append(e.Kind);
    return kinds;
}

} // namespace

TEST(CmpLineHash, MatchesAnIndependentCrcAfterPreparation)
{
    struct Case
    {
        const char16_t *line;
        bool ignoreCase, ignoreTabs, ignoreSpaces;
        // What the line must look like when it is hashed, written out by hand. The expected value
        // thus does not depend on the preparation done by the tested code.
        const char16_t *prepared;
    };
    const Case cases[] = {
        {u"", false, false, false, u""},
        {u"SELECT 1", false, false, false, u"SELECT 1"},
        {u"Grüße Ω", false, false, false, u"Grüße Ω"},
        {u"Grüße Ω", true, false, false, u"grüße ω"},
        {u"SELECT\t[A]", true, true, false, u"select[a]"},
        {u"SELECT\t[A] ", false, false, true, u"SELECT\t[A]"},
        {u" a\tB ", true, true, true, u"ab"},
    };
    // Pins the empty line to a literal, apart from the helper above: with no byte fed, the start
    // value of all ones comes back as -1.
    EXPECT_EQ(CmpLineHash(u"", false, false, false), -1);
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.line).toStdString());
        EXPECT_EQ(CmpLineHash(QString::fromUtf16(c.line), c.ignoreCase, c.ignoreTabs, c.ignoreSpaces),
                  bitwiseCrc(QString::fromUtf16(c.prepared)));
    }
}

TEST(CompareTexts, RowsAndKindsForEachShapeOfInput)
{
    struct Case
    {
        const char *name;
        QStringList left, right;
        TCompareOptions options;
        QList<int> kinds;
        QStringList leftRows, rightRows;
    };
    // Default options ignore case, as the "case ignored" row shows with its empty braces, so a
    // case-sensitive comparison has to switch that off.
    TCompareOptions caseSensitive;
    caseSensitive.IgnoreCase = false;
    TCompareOptions spaces;
    spaces.IgnoreSpaces = true;
    TCompareOptions tabs;
    tabs.IgnoreTabs = true;
    // In the last case a and z match and leave b, c against x. The first pair, b and x, becomes
    // one modified row; c has no partner left and becomes a deleted row with an empty right side.
    // The rows show the lines as given, even where case, blanks or tabs were ignored in matching
    // them.
    const Case cases[] = {
        {"identical", {"a", "b"}, {"a", "b"}, {}, {0, 0}, {"a", "b"}, {"a", "b"}},
        {"empty right", {"a", "b"}, {}, {}, {3, 3}, {"a", "b"}, {"", ""}},
        {"empty left", {}, {"x"}, {}, {1}, {""}, {"x"}},
        {"case ignored", {"SELECT A"}, {"select a"}, {}, {0}, {"SELECT A"}, {"select a"}},
        {"case kept", {"SELECT"}, {"select"}, caseSensitive, {2}, {"SELECT"}, {"select"}},
        {"blanks ignored", {"a b"}, {"ab"}, spaces, {0}, {"a b"}, {"ab"}},
        {"tabs ignored", {"a\tb"}, {"ab"}, tabs, {0}, {"a\tb"}, {"ab"}},
        {"added", {"a", "c"}, {"a", "b", "c"}, {}, {0, 1, 0}, {"a", "", "c"}, {"a", "b", "c"}},
        {"deleted", {"a", "b", "c"}, {"a", "c"}, {}, {0, 3, 0}, {"a", "b", "c"}, {"a", "", "c"}},
        {"modified then deleted", {"a", "b", "c", "z"}, {"a", "x", "z"}, {}, {0, 2, 3, 0},
         {"a", "b", "c", "z"}, {"a", "x", "", "z"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList left = c.left, right = c.right;
        const TCmpResult r = CompareTexts(left, right, c.options);
        EXPECT_EQ(kindsOf(r), c.kinds);
        EXPECT_EQ(r.LeftRows, c.leftRows);
        EXPECT_EQ(r.RightRows, c.rightRows);
        // With the same rows shown too, Position is simply the row index. It differs from the
        // index once same rows are left out.
        for (int i = 0; i < r.DiffList.size(); ++i)
            EXPECT_EQ(r.DiffList[i].Position, i);
    }
}

TEST(CompareTexts, WordItemsRecordTheComparedOccurrenceAndPadTheShorterLine)
{
    struct Case
    {
        const char *name;
        QString left, right;
        // An item holds the row, the kind, then start and length on the left, then start and
        // length on the right. Starts count from 1, and a side without the word has 0 and 0. In
        // "SET a = 22" the changed word starts at column 9 and is 2 long, hence 9, 2 for the
        // right.
        QList<TWordDiff> items; // fLine is the row of the pair (1)
        QString paddedLeft, paddedRight;
    };
    const Case cases[] = {
        {"one word changed", "SET a = 1", "SET a = 22", {{1, 2, 9, 1, 9, 2, 0}}, "SET a = 1 ", "SET a = 22"},
        // The changed word also occurs earlier in the line: the mark is on
        // the occurrence that was compared.
        {"repeated word", "x y x", "x y z", {{1, 2, 5, 1, 5, 1, 0}}, "x y x", "x y z"},
        {"word added", "a b", "a b c", {{1, 1, 0, 0, 5, 1, 0}}, "a b  ", "a b c"},
        {"word deleted", "a b c d", "a c d", {{1, 3, 3, 1, 0, 0, 0}}, "a b c d", "a c d  "},
        // A tab (removed while TabWidth is 0) keeps its place in the line.
        {"tab before the word", "a\tb OLD", "a\tb NEW", {{1, 2, 5, 3, 5, 3, 0}}, "a\tb OLD", "a\tb NEW"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An equal line comes first so that the modified pair sits on row 1; an item that left its
        // row at 0 would then be noticed.
        QStringList left{"same", c.left}, right{"same", c.right};
        const TCmpResult r = CompareTexts(left, right, {});
        // Stops the test here if the rows differ, because the checks below index row 1 directly.
        ASSERT_EQ(kindsOf(r), (QList<int>{0, 2}));
        EXPECT_EQ(r.WordDiffList, c.items);
        EXPECT_EQ(r.LeftRows[1], c.paddedLeft);
        EXPECT_EQ(r.RightRows[1], c.paddedRight);
        // The texts themselves stay as given: comparing again marks the same words.
        EXPECT_EQ(left[1], c.left);
        EXPECT_EQ(right[1], c.right);
        EXPECT_EQ(CompareTexts(left, right, {}).WordDiffList, c.items);
    }
}

TEST(SplitWords, BreaksAtTabsAndBlanksAsGiven)
{
    struct Case
    {
        const char16_t *line;
        // With 0 a tab is removed and the text around it joins into one word; with 2 it counts as
        // two blanks. Either way the starts refer to the line as given, where the tab is one
        // character.
        int tabWidth;
        QStringList words;
        QList<int> starts;
    };
    // A blank ends the current word, but a blank found where a word would begin is kept as its
    // first character. In "a   b" the blank at 1 ends a, the one at 2 opens a word, the one at 3
    // ends it, and b starts at 4. The line stops at its first line break, so c is dropped.
    const Case cases[] = {
        {u"SELECT a", 0, {"select", "a"}, {0, 7}},
        {u"a   b", 0, {"a", " ", "b"}, {0, 2, 4}},
        {u"  x", 0, {" ", "x"}, {0, 2}},
        {u"a\tb", 2, {"a", " b"}, {0, 1}},
        {u"a\tb", 0, {"ab"}, {0}},
        {u"a b\r\nc", 0, {"a", "b"}, {0, 2}},
        {u"", 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.line).toStdString());
        const auto words = SplitWords(QString::fromUtf16(c.line), true, c.tabWidth);
        QStringList texts;
        QList<int> starts;
        for (const TCmpWord &w : words) {
            texts.append(w.Text);
            starts.append(w.Start);
        }
        EXPECT_EQ(texts, c.words);
        EXPECT_EQ(starts, c.starts);
    }
}

TEST(CompareTexts, DifferencesOnlyKeepsPositionsAndMarksTheShownRow)
{
    // The full comparison is a same, b only left, c same, OLD against NEW modified, e same, f only
    // right: six rows, with the differences at positions 1, 3 and 5.
    QStringList left{"a", "b", "c", "OLD", "e"}, right{"a", "c", "NEW", "e", "f"};
    TCompareOptions options;
    options.ShowOnlyDiffs = true;
    const TCmpResult r = CompareTexts(left, right, options);
    EXPECT_EQ(r.FullRowCount, 6);
    EXPECT_EQ(r.DiffList, (QList<TDiffEntry>{{3, 1}, {2, 3}, {1, 5}}));
    ASSERT_EQ(r.WordDiffList.size(), 1);
    EXPECT_EQ(r.WordDiffList[0].fLine, 1); // the shown row, where the editors draw it
    // The number is the position in the full comparison plus one, not the line's place in its own
    // text: f is the fifth line on the right but shows 6. Sides are 1 for left and 2 for right,
    // and rows count from 1 among the shown ones.
    const QStringList numbers{GutterText(r.DiffList, 1, 1, true), GutterText(r.DiffList, 1, 2, true),
                              GutterText(r.DiffList, 1, 3, true), GutterText(r.DiffList, 2, 1, true),
                              GutterText(r.DiffList, 2, 3, true)};
    EXPECT_EQ(numbers, (QStringList{"2", "4", "", "", "6"}));
}

TEST(GutterText, PlaceholderRowsHaveNoNumber)
{
    // Row 2 exists only on the right and row 3 only on the left, so the opposite side is blank
    // there. The numbering still runs on: the left side's second line shows 3.
    const auto list = rows({0, 1, 3, 2});
    EXPECT_EQ(GutterText(list, 1, 2, false), "");
    EXPECT_EQ(GutterText(list, 2, 2, false), "2");
    EXPECT_EQ(GutterText(list, 1, 3, false), "3");
    EXPECT_EQ(GutterText(list, 2, 3, false), "");
    EXPECT_EQ(GutterText(list, 2, 4, false), "4");
}

TEST(CheckLineDiff, ColoursByKindSideAndMark)
{
    const auto list = rows({0, 1, 2, 3});
    const TLineColours colours;
    struct Case
    {
        int side, row, marked;
        bool special;
        std::uint32_t background;
    };
    // The side that holds a line gets ModLine; the side with the placeholder gets AddLine for an
    // added row and DelLine for a deleted one. The marked row turns to HighLine where the line is,
    // while the placeholder beside it stays DelLine. A same row, and row 5 past the end of the
    // list, get no colour.
    const Case cases[] = {
        {1, 1, 0, false, 0},
        {1, 2, 0, true, colours.AddLine},   {2, 2, 0, true, colours.ModLine},
        {1, 3, 0, true, colours.ModLine},   {2, 3, 3, true, colours.HighLine},
        {1, 4, 0, true, colours.ModLine},   {2, 4, 0, true, colours.DelLine},
        {1, 4, 4, true, colours.HighLine},  {2, 4, 4, true, colours.DelLine},
        {1, 5, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " row " << c.row);
        std::uint32_t background = 0;
        EXPECT_EQ(CheckLineDiff(list, c.side, c.row, c.marked, colours, background), c.special);
        // The table holds a 0 for rows without a special colour, which is just a filler and is not
        // compared.
        if (c.special) {
            EXPECT_EQ(background, c.background);
        }
    }
}

TEST(Navigation, NextAndPreviousFromEachStart)
{
    // Counted from 1, the differences are on rows 2, 5 and 7; the last one is also the last row,
    // which the edge cases below rely on.
    const auto list = rows({0, 2, 0, 0, 1, 0, 3});
    struct Case
    {
        const char *name;
        bool next;
        // Both count from 1, and 0 stands for none. A caret given here wins over the last found
        // row: with 2 and 5 the search down starts after 5 and finds 7.
        int lastFound, caret;
        // Beep means that the start already lies at the end in the search direction, so there is
        // no row to look at. Nothing means that rows were searched and were the same.
        TNavOutcome outcome;
        int row;
    };
    const Case cases[] = {
        {"next, first call", true, 0, 0, TNavOutcome::Found, 2},
        {"next after the last found", true, 2, 0, TNavOutcome::Found, 5},
        {"next reaches the last row", true, 5, 0, TNavOutcome::Found, 7},
        {"next beyond the last row beeps", true, 7, 0, TNavOutcome::Beep, 0},
        {"next from the focused caret", true, 2, 5, TNavOutcome::Found, 7},
        {"next with the caret on the last row beeps", true, 0, 7, TNavOutcome::Beep, 0},
        {"prev, first call starts at the last row", false, 0, 0, TNavOutcome::Found, 7},
        {"prev before the last found", false, 7, 0, TNavOutcome::Found, 5},
        {"prev from the focused caret", false, 7, 4, TNavOutcome::Found, 2},
        {"prev before the first row beeps", false, 0, 1, TNavOutcome::Beep, 0},
        {"prev finds none above", false, 2, 0, TNavOutcome::Nothing, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TNavResult r = c.next ? FindNextDiff(list, c.lastFound, c.caret) : FindPrevDiff(list, c.lastFound, c.caret);
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(r.Row, c.row);
    }
    // Identical texts: nothing to find either way.
    EXPECT_EQ(FindNextDiff(rows({0, 0}), 0, 0).Outcome, TNavOutcome::Nothing);
    // With no start given, the search upwards includes the last row itself, so these rows are
    // looked at and the answer is Nothing, not Beep.
    EXPECT_EQ(FindPrevDiff(rows({0, 0}), 0, 0).Outcome, TNavOutcome::Nothing);
}

TEST(Layout, IntegerHalvesForOddWidths)
{
    struct Case
    {
        int client, center;
        bool show;
        int graph;
        bool visible;
        TPanelLayout layout;
    };
    // Halves are cut to whole pixels and the right side takes what remains: 101 gives 20 + 31 + 19
    // + 31. In the last case the centre shrinks to 1 pixel, yet the left side still gives up half
    // of the full centre width, so the right side gains: 20 + 1 + 49 + 30.
    const Case cases[] = {
        {101, 31, true, 31, true, {50 - 15 - 15, 31, 101 - 20 - 31 - 31, 31}},
        {101, 31, true, 31, false, {50 - 15, 31, 101 - 35 - 31, 0}},
        {100, 30, false, 30, true, {50 - 15 - 15, 1, 100 - 20 - 1 - 30, 30}},
    };
    for (const Case &c : cases) {
        const TPanelLayout l = ComputeLayout(c.client, c.center, c.show, c.graph, c.visible);
        EXPECT_EQ(l.LeftWidth, c.layout.LeftWidth);
        EXPECT_EQ(l.CenterWidth, c.layout.CenterWidth);
        EXPECT_EQ(l.RightWidth, c.layout.RightWidth);
        EXPECT_EQ(l.GraphWidth, c.layout.GraphWidth);
    }
}

TEST(CenterMarks, MarksRowsInViewAndTheFoundRow)
{
    // Rows 2, 4, 5 and 7 differ; row 3 is the same but is passed as the found row, so it gets a
    // mark for its frame.
    const auto list = rows({0, 1, 0, 2, 3, 0, 2});
    // Rows 2..4 in view (three rows of 15 px), a strip tall enough for one more.
    const QList<TCenterMark> marks = CenterMarks(list, true, 2, 3, 15, 100, 3);
    ASSERT_EQ(marks.size(), 4);
    EXPECT_EQ(marks[0].Row, 2);
    EXPECT_EQ(marks[0].Y, 0);
    EXPECT_EQ(marks[0].Kind, 1);
    EXPECT_EQ(marks[1].Row, 3); // a same row carries only the frame
    EXPECT_TRUE(marks[1].Framed);
    EXPECT_EQ(marks[1].Kind, 0);
    EXPECT_EQ(marks[3].Row, 5); // the extra row below the view
    // Y counts from the first row in view: three rows of 15 pixels lie above row 5.
    EXPECT_EQ(marks[3].Y, 45);
    // A short strip draws no extra row; a hidden strip none at all.
    EXPECT_EQ(CenterMarks(list, true, 2, 3, 15, 64, 0).size(), 2);
    EXPECT_TRUE(CenterMarks(list, false, 2, 3, 15, 100, 3).isEmpty());
    // The view past the last row stops there.
    EXPECT_EQ(CenterMarks(list, true, 6, 5, 15, 500, 0).size(), 1);
}

TEST(GraphBands, TallerBarPaintsEveryRowWithTheViewDarker)
{
    const TGraphSettings s;
    // Four rows on a 10-pixel bar: 2.5 px per row (rounded halves to even: 2).
    const auto list = rows({0, 1, 0, 3});
    const QList<TGraphBand> bands = GraphBands(list, s, 10, 1, 2);
    // A band starts at its row times 2.5, rounded, and is 3 pixels high: the rounded row height
    // plus one. Neighbours may overlap, and the last band ends at 11 on a bar of 10. A difference
    // in view is its own colour less 65, while a same row there takes the Scroller colour.
    const QList<TGraphBand> expected{
        {0, 3, s.Scroller},            // row 0 in view, same
        {2, 5, s.LeftEmpty - 65},      // row 1 in view, differing
        {5, 8, s.Scroller},            // row 2: top row + rows in view still counts as in view
        {8, 11, s.RightEmpty},         // 7.5 -> 8
    };
    EXPECT_EQ(bands, expected);
}

TEST(GraphBands, ShorterBarPaintsRunsAndOneViewMarker)
{
    const TGraphSettings s;
    // 40 rows on a 10-pixel bar: 0.25 px per row; a difference skips 3 rows.
    QList<int> kinds(40, 0);
    kinds[10] = 2;
    kinds[11] = 2;
    kinds[12] = 0;
    kinds[13] = 0;
    kinds[30] = 1;
    QList<TDiffEntry> list;
    for (int i = 0; i < kinds.size(); ++i)
        list.append({kinds[i], i});
    const QList<TGraphBand> bands = GraphBands(list, s, 10, 20, 8);
    // The order counts in this check, as later bands paint over earlier ones; the view marker
    // comes last and therefore stays on top. Halves round to even: row 30 is at 7.5 and row 34 at
    // 8.5, and both give 8.
    const QList<TGraphBand> expected{
        {0, 3, s.GraphColor},   // rows 0-9: 0 .. round(2.25)=2, +1
        {2, 4, s.Different},    // rows 10-11: round(2.5)=2 .. round(2.75)=3, +1; then rows 12-14 skipped
        {4, 8, s.GraphColor},   // rows 15-29: round(3.75)=4 .. round(7.25)=7, +1
        {8, 9, s.LeftEmpty},    // row 30; rows 31-33 skipped
        {8, 11, s.GraphColor},  // rows 34-39: round(8.5)=8 .. round(9.75)=10, +1
        {5, 6, s.Scroller},     // the view marker: row 20 (as a row index), then skipped
    };
    EXPECT_EQ(bands, expected);
}

TEST(GraphClickRow, TopAndBottomPixels)
{
    struct Case
    {
        int rows, y, height, row;
    };
    // The first pixel means row 1 and the last pixel the last row, even with more rows than
    // pixels. Pixel 100 of 0 to 200 is the middle and gives 500 of 1000. A point below the bar is
    // held at the last row, and an empty list answers 0, which is no row.
    const Case cases[] = {
        {10, 0, 200, 1}, {10, 199, 200, 10}, {1000, 0, 200, 1}, {1000, 199, 200, 1000},
        {1000, 100, 201, 500}, {5, 400, 200, 5}, {0, 3, 200, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GraphClickRow(c.rows, c.y, c.height), c.row) << c.rows << " rows, y " << c.y;
}

TEST(GraphSettings, AssignCopiesTheFiveColours)
{
    // Five different values, so that two fields swapped in the copy would show up as well as one
    // left out.
    TGraphSettings a, b;
    b.GraphColor = 1;
    b.LeftEmpty = 2;
    b.RightEmpty = 3;
    b.Different = 4;
    b.Scroller = 5;
    a.Assign(b);
    EXPECT_EQ(a, b);
}
