// The difference engine: minimal results in the documented layout for both
// forms, the edge cases, a long input in linear memory, and the yield
// handler (cancel, a second run from inside a run, an exception).

#include "difftest.h"

#include <random>
#include <stdexcept>

using namespace tamzo::linediff;
using namespace tamzo::linediff::test;

namespace {

bool run(TDiff &diff, const std::vector<std::int32_t> &a, const std::vector<std::int32_t> &b)
{
    return diff.Execute(a.data(), b.data(), int(a.size()), int(b.size()));
}

bool run(TDiff &diff, const std::vector<char> &a, const std::vector<char> &b)
{
    return diff.Execute(a.data(), b.data(), int(a.size()), int(b.size()));
}

std::vector<char> chars(const std::string &s) { return {s.begin(), s.end()}; }

std::vector<std::int32_t> randomSequence(std::mt19937 &rng, int length, const std::vector<std::int32_t> &alphabet)
{
    std::vector<std::int32_t> seq(static_cast<std::size_t>(length));
    for (auto &v : seq)
        v = alphabet[rng() % alphabet.size()];
    return seq;
}

// A copy of `seq` with about `edits` changes, insertions and deletions at
// random places, new values drawn from `alphabet`.
std::vector<std::int32_t> edited(std::mt19937 &rng, std::vector<std::int32_t> seq, int edits,
                                 const std::vector<std::int32_t> &alphabet)
{
    for (int e = 0; e < edits && !seq.empty(); ++e) {
        const std::size_t at = rng() % seq.size();
        const std::int32_t value = alphabet[rng() % alphabet.size()];
        switch (rng() % 3) {
        case 0: seq[at] = value; break;
        case 1: seq.insert(seq.begin() + std::ptrdiff_t(at), value); break;
        default: seq.erase(seq.begin() + std::ptrdiff_t(at)); break;
        }
    }
    return seq;
}

// Thousands of small pairs: alphabets of 1 to 6 values, lengths 0 to 12.
// Half of the integer pairs use spread values (the set-aside then hashes),
// half small ones; the character pairs include bytes above 127.
TEST(LineDiff, RandomPairsAreMinimalInBothForms)
{
    std::mt19937 rng(51);
    TDiff diff;
    for (int round = 0; round < 4000; ++round) {
        const int letters = 1 + int(rng() % 6);
        std::vector<std::int32_t> alphabet;
        for (int v = 0; v < letters; ++v)
            alphabet.push_back(round % 2 ? std::int32_t(rng()) : v);
        const auto a = randomSequence(rng, int(rng() % 13), alphabet);
        const auto b = randomSequence(rng, int(rng() % 13), alphabet);
        ASSERT_TRUE(run(diff, a, b));
        ASSERT_TRUE(followsLayout(diff, a, b)) << "integer round " << round;
        ASSERT_EQ(diff.DiffStats().matches, lcsLength(a, b)) << "integer round " << round;

        std::vector<char> ca, cb;
        for (std::int32_t v : a)
            ca.push_back(char(round % 3 ? 'a' + (v & 7) : 250 - (v & 7)));
        for (std::int32_t v : b)
            cb.push_back(char(round % 3 ? 'a' + (v & 7) : 250 - (v & 7)));
        ASSERT_TRUE(run(diff, ca, cb));
        ASSERT_TRUE(followsLayout(diff, ca, cb)) << "character round " << round;
        ASSERT_EQ(diff.DiffStats().matches, lcsLength(ca, cb)) << "character round " << round;
    }
}

// Longer pairs, so that the search splits many times: random texts over
// small alphabets and near copies.
TEST(LineDiff, MediumPairsAreMinimal)
{
    std::mt19937 rng(5151);
    TDiff diff;
    for (int round = 0; round < 12; ++round) {
        std::vector<std::int32_t> alphabet;
        for (int v = 0; v < 2 + round % 5; ++v)
            alphabet.push_back(v);
        const auto a = randomSequence(rng, 300 + int(rng() % 900), alphabet);
        const auto b = round % 2 ? edited(rng, a, int(a.size() / 20), alphabet)
                                 : randomSequence(rng, 300 + int(rng() % 900), alphabet);
        ASSERT_TRUE(run(diff, a, b));
        ASSERT_TRUE(followsLayout(diff, a, b)) << "round " << round;
        ASSERT_EQ(diff.DiffStats().matches, lcsLength(a, b)) << "round " << round;
    }
}

// A short side (up to 64 elements) against one at least 64 longer, in
// both orders: the ranges the bit-parallel programme takes.
TEST(LineDiff, ShortAgainstLongIsMinimal)
{
    std::mt19937 rng(64);
    TDiff diff;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::int32_t> alphabet;
        for (int v = 0; v < 2 + round % 4; ++v)
            alphabet.push_back(v * 7919 - 3);
        const int shortLength = round < 20 ? 64 : 2 + int(rng() % 63);
        auto a = randomSequence(rng, shortLength, alphabet);
        auto b = randomSequence(rng, shortLength + 64 + int(rng() % 600), alphabet);
        if (round % 2)
            std::swap(a, b);
        ASSERT_TRUE(run(diff, a, b));
        ASSERT_TRUE(followsLayout(diff, a, b)) << "round " << round;
        ASSERT_EQ(diff.DiffStats().matches, lcsLength(a, b)) << "round " << round;
    }
}

struct LayoutCase
{
    const char *name;
    const char *seq1;
    const char *seq2;
    const char *records; // recordsText
    TDiffStats stats;
};

TEST(LineDiff, EdgeCases)
{
    const LayoutCase cases[] = {
        {"both empty", "", "", "", {0, 0, 0, 0}},
        {"identical", "abc", "abc", "=0,0 =1,1 =2,2", {3, 0, 0, 0}},
        {"first empty", "", "ab", "+-1,0 +-1,1", {0, 2, 0, 0}},
        {"second empty", "ab", "", "-0,-1 -1,-1", {0, 0, 2, 0}},
        {"one element each", "a", "b", "~0,0", {0, 0, 0, 1}},
        {"one element each, equal", "a", "a", "=0,0", {1, 0, 0, 0}},
        {"modify then add", "ABC", "AXYC", "=0,0 ~1,1 +1,2 =2,3", {2, 1, 0, 1}},
        {"modify then delete", "AXYC", "ABC", "=0,0 ~1,1 -2,1 =3,2", {2, 0, 1, 1}},
        {"trailing matches", "xab", "yab", "~0,0 =1,1 =2,2", {2, 0, 0, 1}},
        {"leading and trailing matches", "abXcd", "abcd", "=0,0 =1,1 -2,1 =3,2 =4,3", {4, 0, 1, 0}},
        {"gap at the end", "ab", "abcd", "=0,0 =1,1 +1,2 +1,3", {2, 2, 0, 0}},
        {"gap at the start", "cdab", "ab", "-0,-1 -1,-1 =2,0 =3,1", {2, 0, 2, 0}},
        {"nothing in common", "abc", "xy", "~0,0 ~1,1 -2,1", {0, 0, 1, 2}},
        {"single element in a run", "q", "xyqz", "+-1,0 +-1,1 =0,2 +0,3", {1, 3, 0, 0}},
    };
    TDiff diff;
    for (const LayoutCase &c : cases) {
        const auto a = chars(c.seq1), b = chars(c.seq2);
        ASSERT_TRUE(run(diff, a, b)) << c.name;
        EXPECT_EQ(recordsText(diff), c.records) << c.name;
        const TDiffStats s = diff.DiffStats();
        EXPECT_EQ(s.matches, c.stats.matches) << c.name;
        EXPECT_EQ(s.adds, c.stats.adds) << c.name;
        EXPECT_EQ(s.deletes, c.stats.deletes) << c.name;
        EXPECT_EQ(s.modifies, c.stats.modifies) << c.name;
        EXPECT_TRUE(followsLayout(diff, a, b)) << c.name;
    }
}

TEST(LineDiff, ClearEmptiesTheResult)
{
    TDiff diff;
    const auto a = chars("abc"), b = chars("abd");
    ASSERT_TRUE(run(diff, a, b));
    ASSERT_EQ(diff.Count(), 3);
    diff.Clear();
    EXPECT_EQ(diff.Count(), 0);
    EXPECT_EQ(diff.DiffStats().matches, 0);
    EXPECT_EQ(diff.DiffStats().modifies, 0);
    EXPECT_THROW(diff.CompareRecordAt(0), std::out_of_range);
}

TEST(LineDiff, InvalidSequencesRaise)
{
    TDiff diff;
    const std::int32_t one = 1;
    EXPECT_THROW(diff.Execute(&one, &one, -1, 1), std::invalid_argument);
    EXPECT_THROW(diff.Execute(static_cast<const std::int32_t *>(nullptr), &one, 1, 1), std::invalid_argument);
    EXPECT_TRUE(diff.Execute(static_cast<const char *>(nullptr), nullptr, 0, 0));
}

// 200,000 elements with 1 % edits drawn from the same 16 values (so edited
// elements are not set aside and the search does the work): a complete
// result in the layout, at least as many matches as the unedited elements,
// and heap use linear in the lengths.
TEST(LineDiff, LongInputInLinearMemory)
{
    std::mt19937 rng(200000);
    std::vector<std::int32_t> alphabet;
    for (int v = 0; v < 16; ++v)
        alphabet.push_back(v * 1000003);
    const auto a = randomSequence(rng, 200000, alphabet);
    const int edits = 2000;
    const auto b = edited(rng, a, edits, alphabet);

    TDiff diff;
    resetHeapPeak();
    const std::int64_t before = heapInUse();
    ASSERT_TRUE(run(diff, a, b));
    const std::int64_t used = heapPeak() - before;
    EXPECT_TRUE(followsLayout(diff, a, b));
    EXPECT_GE(diff.DiffStats().matches, int(a.size()) - edits);
    EXPECT_LE(used, 64 * std::int64_t(a.size() + b.size())) << "bytes at the peak: " << used;
}

// A pair that keeps the search busy for several yield quanta.
struct BusyPair
{
    std::vector<std::int32_t> a, b;
    BusyPair()
    {
        std::mt19937 rng(7);
        const std::vector<std::int32_t> alphabet{1, 2, 3, 4};
        a = randomSequence(rng, 4000, alphabet);
        b = randomSequence(rng, 4000, alphabet);
    }
};

TEST(LineDiff, CancelFromTheYieldHandler)
{
    const BusyPair pair;
    TDiff diff;
    int yields = 0;
    diff.setYieldHandler([&] {
        ++yields;
        diff.Cancel();
    });
    EXPECT_FALSE(run(diff, pair.a, pair.b));
    EXPECT_EQ(yields, 1);
    EXPECT_TRUE(diff.Cancelled());
    EXPECT_EQ(diff.Count(), 0);
    EXPECT_EQ(diff.DiffStats().matches, 0);

    // The next run starts afresh.
    diff.setYieldHandler(nullptr);
    EXPECT_TRUE(run(diff, pair.a, pair.b));
    EXPECT_FALSE(diff.Cancelled());
    EXPECT_TRUE(followsLayout(diff, pair.a, pair.b));
}

TEST(LineDiff, ExecuteInsideARunIsRefused)
{
    const BusyPair pair;
    TDiff diff;
    int yields = 0, refused = 0;
    diff.setYieldHandler([&] {
        ++yields;
        const auto x = chars("ab"), y = chars("ba");
        refused += !run(diff, x, y);
        refused += !diff.ExecuteLines({QStringLiteral("a")}, {QStringLiteral("b")}, false);
    });
    ASSERT_TRUE(run(diff, pair.a, pair.b));
    EXPECT_GT(yields, 1);
    EXPECT_EQ(refused, 2 * yields);
    EXPECT_TRUE(followsLayout(diff, pair.a, pair.b));
    EXPECT_EQ(diff.DiffStats().matches, lcsLength(pair.a, pair.b));
}

TEST(LineDiff, AnExceptionFromTheYieldHandlerEndsTheRun)
{
    const BusyPair pair;
    TDiff diff;
    diff.setYieldHandler([] { throw std::runtime_error("stop"); });
    EXPECT_THROW(run(diff, pair.a, pair.b), std::runtime_error);
    EXPECT_EQ(diff.Count(), 0);
    // Not left running.
    diff.setYieldHandler(nullptr);
    const auto x = chars("ab"), y = chars("b");
    EXPECT_TRUE(run(diff, x, y));
    EXPECT_EQ(recordsText(diff), "-0,-1 =1,0");
}

} // namespace
