// Texts through the line difference: line hashes, lines compared by their
// text, the side-by-side rows and the aligned definition texts.

#include "aligndefinitions.h"
#include "difftest.h"
#include "linehash.h"

using namespace tamzo::linediff;
using namespace tamzo::linediff::test;

namespace {

// CRC-32 bit by bit (reflected EDB88320, from all ones, no final
// inversion) over the UTF-16LE bytes: an independent check of lineHash.
std::int32_t referenceHash(const QString &line)
{
    // The register starts as all ones and is never inverted, so a line with no characters returns
    // 0xFFFFFFFF, which is -1 as a signed number: the first row of ValuesAsDefined.
    std::uint32_t crc = 0xFFFFFFFFu;
    const auto feed = [&crc](std::uint8_t byte) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    };
    // Goes by UTF-16 unit, low byte first whatever the byte order of the machine. A character
    // outside the basic plane is two units and so feeds four bytes.
    for (QChar c : line) {
        feed(std::uint8_t(c.unicode() & 0xFF));
        feed(std::uint8_t(c.unicode() >> 8));
    }
    return std::int32_t(crc);
}

// Two different lines of one hash (found once by search).
const QString collisionA = QStringLiteral("SELECT id WHERE name id 1");
// Both texts are 25 characters long, so neither hash nor length tells them apart. Changing a
// single character of either loses the collision the ExecuteLines tests rest on; the two equal
// numbers in ValuesAsDefined would then fail.
const QString collisionB = QStringLiteral("name WHERE WHERE = id AND");

// Checks each line twice: against the bitwise reference and against a fixed number, so that a
// mistake made alike in lineHash and the reference still shows.
TEST(LineHash, ValuesAsDefined)
{
    struct Row
    {
        QString line;
        std::int32_t hash;
    };
    const Row rows[] = {
        {QString(), -1},
        {QStringLiteral("a"), -1027557402},
        {QStringLiteral("GO"), -1348922451},
        {QString::fromUtf8("Ärger €"), 1231515476},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), 1040948164}, // one character in two units
        {collisionA, -839903493},
        {collisionB, -839903493},
        {QStringLiteral("\tCREATE PROCEDURE [dbo].[p] AS  "), 0}, // value from the reference only
    };
    for (const Row &row : rows) {
        EXPECT_EQ(lineHash(row.line), referenceHash(row.line)) << row.line.toStdString();
        // A hash of 0 in the table marks a row without a fixed number; such a row is compared with
        // the reference only.
        if (row.hash != 0) {
            EXPECT_EQ(lineHash(row.line), row.hash) << row.line.toStdString();
        }
    }
}

TEST(LineHash, FoldLowersAsciiCapitalsOnly)
{
    EXPECT_EQ(foldAsciiCase(u"SELECT [Name] FROM T"), QStringLiteral("select [name] from t"));
    // Nothing here may change. "@" and "[" are the neighbours of A and Z, and "`" the one before
    // a, so a range that is off by one at either end shows.
    EXPECT_EQ(foldAsciiCase(QString::fromUtf8("ÄÖÜ İ Ω z@[`")), QString::fromUtf8("ÄÖÜ İ Ω z@[`"));
}

struct LineCase
{
    const char *name;
    QStringList lines1, lines2;
    bool ignoreCase;
    const char *records;
};

TEST(ExecuteLines, LinesAreComparedByText)
{
    // The records are in the notation of recordsText. In the last case, matching by hash alone
    // would give "=0,0 =1,1 =2,2"; the comparison of the texts turns the middle record into a
    // modify.
    const LineCase cases[] = {
        {"letters A-Z fold", {"SELECT x", "FROM T"}, {"select X", "from t"}, true, "=0,0 =1,1"},
        {"without IgnoreCase", {"SELECT x", "FROM T"}, {"select X", "FROM T"}, false, "~0,0 =1,1"},
        {"other letters keep their case",
         {QString::fromUtf8("Ärger"), "x"},
         {QString::fromUtf8("ärger"), "x"},
         true,
         "~0,0 =1,1"},
        {"blanks count", {"a ", "b"}, {"a", "b"}, true, "~0,0 =1,1"},
        {"a hash collision is no match", {collisionA}, {collisionB}, false, "~0,0"},
        {"a hash collision among matches", {"a", collisionA, "b"}, {"a", collisionB, "b"}, false, "=0,0 ~1,1 =2,2"},
    };
    TDiff diff;
    for (const LineCase &c : cases) {
        ASSERT_TRUE(diff.ExecuteLines(c.lines1, c.lines2, c.ignoreCase)) << c.name;
        EXPECT_EQ(recordsText(diff), c.records) << c.name;
        // The records carry the hashes of the (folded) lines.
        for (int r = 0; r < diff.Count(); ++r) {
            const TCompareRec rec = diff.CompareRecordAt(r);
            const auto hashOf = [&](const QString &line) {
                return lineHash(c.ignoreCase ? foldAsciiCase(line) : line);
            };
            // In an add, oldIndex1 is the last line consumed, or -1 before the first, so it names
            // no line to hash. The same holds for oldIndex2 in a delete. The cases above yield
            // only matches and modifies; the guards matter as soon as one has a gap.
            if (rec.Kind != ckAdd) {
                EXPECT_EQ(rec.int1, hashOf(c.lines1[rec.oldIndex1])) << c.name;
            }
            if (rec.Kind != ckDelete) {
                EXPECT_EQ(rec.int2, hashOf(c.lines2[rec.oldIndex2])) << c.name;
            }
        }
    }
    // The colliding pair: one modify, both sides with the same hash.
    ASSERT_TRUE(diff.ExecuteLines({collisionA}, {collisionB}, false));
    EXPECT_EQ(diff.DiffStats().modifies, 1);
    // Equal values in a record therefore do not imply a match; Kind decides. followsLayout would
    // reject this record as a modify of equal elements, so it does not fit results over line
    // hashes.
    EXPECT_EQ(diff.CompareRecordAt(0).int1, diff.CompareRecordAt(0).int2);
}

TEST(ExecuteLines, RandomTextsAreMinimal)
{
    std::mt19937 rng(1211);
    // "BEGIN" and "begin" are equal only in the rounds that fold, and the empty line and the line
    // of two blanks stay different in all rounds.
    const QStringList words{"GO", "", "BEGIN", "END", "  ", "begin", "SELECT 1"};
    TDiff diff;
    for (int round = 0; round < 500; ++round) {
        QStringList a, b;
        // The random number is drawn once, as the start of the countdown, giving 0 to 14 lines;
        // empty texts are thus among the pairs.
        for (int i = int(rng() % 15); i > 0; --i)
            a.append(words[rng() % words.size()]);
        for (int i = int(rng() % 15); i > 0; --i)
            b.append(words[rng() % words.size()]);
        const bool ignoreCase = round % 2;
        ASSERT_TRUE(diff.ExecuteLines(a, b, ignoreCase));
        // lcsLength compares these as whole strings, so the expected count does not depend on any
        // hash.
        std::vector<QString> fa, fb;
        for (const QString &line : a)
            fa.push_back(ignoreCase ? foldAsciiCase(line) : line);
        for (const QString &line : b)
            fb.push_back(ignoreCase ? foldAsciiCase(line) : line);
        ASSERT_EQ(diff.DiffStats().matches, lcsLength(fa, fb)) << "round " << round;
    }
}

TEST(BuildSideBySideLists, RowsAndColours)
{
    const QStringList lines1{"a", "b", "c", "d", "e"};
    const QStringList lines2{"a", "B", "c", "e", "f"};
    TDiff diff;
    ASSERT_TRUE(diff.ExecuteLines(lines1, lines2, false));
    // The row already in the list must be gone afterwards: the call replaces what the lists hold
    // instead of appending to it.
    TDiffRows rows1{{"stale", 1}}, rows2;
    diff.BuildSideBySideLists(lines1, lines2, rows1, rows2);
    // The records are =0,0 ~1,1 =2,2 -3,2 =4,3 +4,4, one row each. Both sides of a row share its
    // colour, and the side without a line gets an empty text.
    const TDiffRows want1{{"a", 0}, {"b", 0x6FFB8A}, {"c", 0}, {"d", 0xBB77FF}, {"e", 0}, {"", 0xF0CCA8}};
    const TDiffRows want2{{"a", 0}, {"B", 0x6FFB8A}, {"c", 0}, {"", 0xBB77FF}, {"e", 0}, {"f", 0xF0CCA8}};
    EXPECT_EQ(rows1, want1);
    EXPECT_EQ(rows2, want2);

    // Lists other than the compared ones.
    EXPECT_THROW(diff.BuildSideBySideLists({"a"}, lines2, rows1, rows2), std::out_of_range);
}

// The aligned texts of a case have equal lengths, with an empty line wherever the other side
// stands alone.
struct AlignCase
{
    const char *name;
    QStringList lines1, lines2;
    QStringList aligned1, aligned2;
};

TEST(AlignDefinitions, TextsBecomeTheRows)
{
    const AlignCase cases[] = {
        {"a blank line facing an added line",
         {"a", "  ", "b"},
         {"a", "x", "  ", "b"},
         {"a", "", "  ", "b"},
         {"a", "x", "  ", "b"}},
        {"a tab-only line after an added line", {"\t", "x"}, {"y", "\t", "x"}, {"", "\t", "x"}, {"y", "\t", "x"}},
        {"blank lines matched", {"a", "", "b"}, {"a", "", "b"}, {"a", "", "b"}, {"a", "", "b"}},
        {"first text empty", {}, {"x", "y"}, {"", ""}, {"x", "y"}},
        {"second text empty", {"x", "", "y"}, {}, {"x", "", "y"}, {"", "", ""}},
        {"letter case ignored",
         {"CREATE VIEW v", "AS"},
         {"create view v", "as", "GO"},
         {"CREATE VIEW v", "AS", ""},
         {"create view v", "as", "GO"}},
        {"modified and deleted lines",
         {"a", "b", "c", "d"},
         {"a", "x", "d"},
         {"a", "b", "c", "d"},
         {"a", "x", "", "d"}},
    };
    for (const AlignCase &c : cases) {
        TDiff diff;
        // Copies, because alignDefinitions rewrites the texts it is given.
        QStringList lines1 = c.lines1, lines2 = c.lines2;
        TDiffRows rows1, rows2;
        ASSERT_TRUE(alignDefinitions(diff, lines1, lines2, rows1, rows2)) << c.name;
        EXPECT_EQ(lines1, c.aligned1) << c.name;
        EXPECT_EQ(lines2, c.aligned2) << c.name;
        // Must stop the test on failure, since the loop below indexes the texts by row.
        ASSERT_EQ(rows1.size(), lines1.size()) << c.name;
        ASSERT_EQ(rows2.size(), lines2.size()) << c.name;
        for (qsizetype i = 0; i < rows1.size(); ++i) {
            EXPECT_EQ(rows1[i].Text, lines1[i]) << c.name;
            EXPECT_EQ(rows2[i].Text, lines2[i]) << c.name;
        }
    }
}

struct FallbackCase
{
    const char *name;
    QStringList lines1, lines2;
    QStringList padded1, padded2;
};

// A refused difference (one already running: the alignment is asked from
// inside a run's yield handler) pads only an empty side.
TEST(AlignDefinitions, FallBackWhenRefused)
{
    const FallbackCase cases[] = {
        {"second empty", {"a", "b"}, {}, {"a", "b"}, {"", ""}},
        {"first empty", {}, {"x"}, {""}, {"x"}},
        {"neither empty", {"a"}, {"b", "c"}, {"a"}, {"b", "c"}},
        {"both empty", {}, {}, {}, {}},
    };
    std::vector<std::int32_t> busy1(3000), busy2(3000);
    std::mt19937 rng(3);
    for (auto &v : busy1)
        v = std::int32_t(rng() % 4);
    for (auto &v : busy2)
        v = std::int32_t(rng() % 4);
    for (const FallbackCase &c : cases) {
        TDiff diff;
        QStringList lines1 = c.lines1, lines2 = c.lines2;
        // Filled beforehand, so that a refused call that clears or writes the rows is noticed.
        const TDiffRows kept{{"kept", 7}};
        TDiffRows rows1 = kept, rows2 = kept;
        // Starts as true, so that only the refused call itself can make it false.
        bool asked = false, answer = true;
        diff.setYieldHandler([&] {
            // Asks at the first yield only; later ones would pass texts that are already padded.
            if (!asked)
                answer = alignDefinitions(diff, lines1, lines2, rows1, rows2);
            asked = true;
        });
        // The outer run still completes: the refusal inside it does not end it.
        ASSERT_TRUE(diff.Execute(busy1.data(), busy2.data(), 3000, 3000));
        ASSERT_TRUE(asked) << c.name;
        EXPECT_FALSE(answer) << c.name;
        EXPECT_EQ(lines1, c.padded1) << c.name;
        EXPECT_EQ(lines2, c.padded2) << c.name;
        EXPECT_EQ(rows1, kept) << c.name;
        EXPECT_EQ(rows2, kept) << c.name;
    }
}

// Cancelled while the lines are hashed.
TEST(AlignDefinitions, FallBackWhenCancelled)
{
    QStringList lines1, lines2;
    for (int i = 0; i < 40000; ++i)
        lines1.append(QStringLiteral("    SELECT column%1, other_column FROM dbo.Table").arg(i));
    TDiff diff;
    diff.setYieldHandler([&diff] { diff.Cancel(); });
    TDiffRows rows1, rows2;
    EXPECT_FALSE(alignDefinitions(diff, lines1, lines2, rows1, rows2));
    // Tells this false from that of a refused run.
    EXPECT_TRUE(diff.Cancelled());
    EXPECT_EQ(lines1.size(), 40000);
    // A completed alignment with an empty second text would pad it in the same way, so it is the
    // false answer and the empty rows that show the fallback.
    EXPECT_EQ(lines2, QStringList(40000, QString()));
    EXPECT_TRUE(rows1.isEmpty());
}

} // namespace
