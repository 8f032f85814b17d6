#pragma once
// The search behind TDiff: which elements of two sequences a longest
// common subsequence matches. Internal to the library.
//
// 1. Elements whose value occurs nowhere in the other sequence can never be
//    matched; they are set aside and the rest is searched. The result stays
//    minimal, and a few scattered changed lines in a long text cost almost
//    nothing.
// 2. Linear-space divide and conquer (Myers, "An O(ND) difference algorithm
//    and its variations", section 4b): per range, strip the common prefix
//    and suffix, run the furthest-reaching D-paths forward from the range's
//    start and backward from its end, diagonal by diagonal, until the two
//    overlap; the overlap lies on a shortest path, so the range is split
//    there and both halves wait on an explicit stack (the second pushed
//    first, so the first half is processed first). A range with a short
//    side (64 elements at most) against a much longer one, where the
//    D-paths would take a time quadratic in the length difference, is
//    solved by the bit-parallel dynamic programme instead.
//
// The D-paths run on the grid extended past its edges (no matches there),
// where furthest-reaching points keep their meaning; a point past an edge
// is never used as a split: the split is the point of the overlapping
// stretch of the diagonal that lies in the grid, which is on a shortest path
// as well (moving down a diagonal never makes the rest of a path dearer).
//
// Memory: two diagonal buffers of len1 + len2 + 4 entries for the whole
// run, a flag per element, the filtered copies, the stack (a few entries
// per halving level) and, for a short-against-long range, a word per
// element of its long side.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace tamzo::linediff::detail {

// The longest sequence length the search takes (both together).
inline constexpr std::int64_t MaxSearchLength = std::int64_t(1) << 30;

// Marks, for every element of both sequences, whether its value occurs in
// the other one (1) or not (0).
template <class T>
void markShared(const T *seq1, std::int32_t len1, const T *seq2, std::int32_t len2, std::vector<std::uint8_t> &shared1,
                std::vector<std::uint8_t> &shared2)
{
    shared1.assign(std::size_t(len1), 0);
    shared2.assign(std::size_t(len2), 0);
    if (len1 == 0 || len2 == 0)
        return;
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    std::int64_t high = std::numeric_limits<std::int64_t>::min();
    for (std::int32_t i = 0; i < len1; ++i) {
        low = std::min<std::int64_t>(low, seq1[i]);
        high = std::max<std::int64_t>(high, seq1[i]);
    }
    for (std::int32_t j = 0; j < len2; ++j) {
        low = std::min<std::int64_t>(low, seq2[j]);
        high = std::max<std::int64_t>(high, seq2[j]);
    }
    const std::int64_t span = high - low + 1;
    if (span <= 2 * (std::int64_t(len1) + len2) + 1024) {
        // Values in a narrow band (characters, line numbers): a table.
        std::vector<std::uint8_t> seen(std::size_t(span), 0);
        for (std::int32_t i = 0; i < len1; ++i)
            seen[std::size_t(seq1[i] - low)] |= 1;
        for (std::int32_t j = 0; j < len2; ++j)
            seen[std::size_t(seq2[j] - low)] |= 2;
        for (std::int32_t i = 0; i < len1; ++i)
            shared1[std::size_t(i)] = seen[std::size_t(seq1[i] - low)] == 3;
        for (std::int32_t j = 0; j < len2; ++j)
            shared2[std::size_t(j)] = seen[std::size_t(seq2[j] - low)] == 3;
        return;
    }
    // Spread values (hashes): an open-addressing set of the values with the
    // sides they occur on.
    int bits = 4;
    while ((std::int64_t(1) << bits) < 2 * (std::int64_t(len1) + len2))
        ++bits;
    const std::uint32_t mask = (std::uint32_t(1) << bits) - 1;
    std::vector<T> keys(std::size_t(mask) + 1);
    std::vector<std::uint8_t> sides(std::size_t(mask) + 1, 0);
    const auto slotOf = [&](T value) {
        std::uint32_t slot = (std::uint32_t(value) * 0x9E3779B1u) >> (32 - bits);
        while (sides[slot] != 0 && keys[slot] != value)
            slot = (slot + 1) & mask;
        return slot;
    };
    for (std::int32_t i = 0; i < len1; ++i) {
        const std::uint32_t slot = slotOf(seq1[i]);
        keys[slot] = seq1[i];
        sides[slot] |= 1;
    }
    for (std::int32_t j = 0; j < len2; ++j) {
        const std::uint32_t slot = slotOf(seq2[j]);
        keys[slot] = seq2[j];
        sides[slot] |= 2;
    }
    for (std::int32_t i = 0; i < len1; ++i)
        shared1[std::size_t(i)] = sides[slotOf(seq1[i])] == 3;
    for (std::int32_t j = 0; j < len2; ++j)
        shared2[std::size_t(j)] = sides[slotOf(seq2[j])] == 3;
}

// The search over the elements left after the set-aside. `Work` is called
// with units of work done and answers false when the run is cancelled.
template <class T, class Work>
class MiddleSnakeSearch
{
public:
    MiddleSnakeSearch(const T *a, std::int32_t n, const T *b, std::int32_t m, Work &work)
        : m_a(a), m_b(b), m_n(n), m_m(m), m_work(work), m_matchedA(std::size_t(n), 0), m_matchedB(std::size_t(m), 0)
    {
        const std::size_t size = std::size_t((std::int64_t(n) + m + 1) / 2) * 2 + 4;
        m_forward.resize(size);
        m_backward.resize(size);
    }

    // Marks the matched elements of a longest common subsequence; false when
    // cancelled.
    bool run()
    {
        struct PendingRange
        {
            std::int32_t offset1, offset2, len1, len2;
        };
        std::vector<PendingRange> pending;
        pending.reserve(64);
        pending.push_back({0, 0, m_n, m_m});
        while (!pending.empty()) {
            PendingRange r = pending.back();
            pending.pop_back();
            std::int32_t x0 = r.offset1, y0 = r.offset2, n = r.len1, m = r.len2;
            std::int32_t lead = 0;
            while (lead < n && lead < m && m_a[x0 + lead] == m_b[y0 + lead]) {
                m_matchedA[std::size_t(x0 + lead)] = 1;
                m_matchedB[std::size_t(y0 + lead)] = 1;
                ++lead;
            }
            x0 += lead;
            y0 += lead;
            n -= lead;
            m -= lead;
            std::int32_t trail = 0;
            while (trail < n && trail < m && m_a[x0 + n - 1 - trail] == m_b[y0 + m - 1 - trail]) {
                m_matchedA[std::size_t(x0 + n - 1 - trail)] = 1;
                m_matchedB[std::size_t(y0 + m - 1 - trail)] = 1;
                ++trail;
            }
            n -= trail;
            m -= trail;
            if (!spend(std::int64_t(lead) + trail + 1))
                return false;
            if (n == 0 || m == 0)
                continue;
            if (n == 1 || m == 1) {
                // One element against a run: it matches its first occurrence,
                // if any (never at either end, those were stripped).
                if (!matchSingle(x0, y0, n, m))
                    return false;
                continue;
            }
            if (std::min(n, m) <= ThinSide && std::max(n, m) - std::min(n, m) >= ThinSide) {
                if (!matchThin(x0, y0, n, m))
                    return false;
                continue;
            }
            std::int32_t splitX = 0, splitY = 0;
            if (!middleSnake(m_a + x0, m_b + y0, n, m, splitX, splitY))
                return false;
            if (splitX < 0 || splitY < 0 || splitX > n || splitY > m || (splitX == 0 && splitY == 0) ||
                (splitX == n && splitY == m))
                throw std::logic_error("line difference: the search found no split");
            pending.push_back({x0 + splitX, y0 + splitY, n - splitX, m - splitY});
            pending.push_back({x0, y0, splitX, splitY});
        }
        return spend(0, true);
    }

    const std::vector<std::uint8_t> &matchedA() const { return m_matchedA; }
    const std::vector<std::uint8_t> &matchedB() const { return m_matchedB; }

private:
    // Counts work, handing it on in chunks (or all of it when `flush`).
    bool spend(std::int64_t units, bool flush = false)
    {
        m_unreported += units;
        if (m_unreported < 4096 && !flush)
            return true;
        const std::int64_t done = m_unreported;
        m_unreported = 0;
        return m_work(done);
    }

    bool matchSingle(std::int32_t x0, std::int32_t y0, std::int32_t n, std::int32_t m)
    {
        if (n == 1) {
            for (std::int32_t j = 0; j < m; ++j)
                if (m_b[y0 + j] == m_a[x0]) {
                    m_matchedA[std::size_t(x0)] = 1;
                    m_matchedB[std::size_t(y0 + j)] = 1;
                    break;
                }
        } else {
            for (std::int32_t i = 0; i < n; ++i)
                if (m_a[x0 + i] == m_b[y0]) {
                    m_matchedA[std::size_t(x0 + i)] = 1;
                    m_matchedB[std::size_t(y0)] = 1;
                    break;
                }
        }
        return spend(std::int64_t(n) + m);
    }

    // A short side against a much longer one: the D-paths would need at
    // least the length difference in rounds (quadratic in it), so the
    // longest common subsequence is taken by the bit-parallel dynamic
    // programme instead (one machine word per column of the long side, the
    // short side's rows as its bits), then traced back. Linear time and
    // memory in the long side.
    static constexpr std::int32_t ThinSide = 64;

    bool matchThin(std::int32_t x0, std::int32_t y0, std::int32_t n, std::int32_t m)
    {
        const bool shortIsA = n <= m;
        const T *shortSeq = shortIsA ? m_a + x0 : m_b + y0;
        const T *longSeq = shortIsA ? m_b + y0 : m_a + x0;
        const std::int32_t rows = shortIsA ? n : m;
        const std::int32_t columns = shortIsA ? m : n;

        // The rows where each value of the short side stands, by value.
        std::vector<std::pair<T, std::uint64_t>> rowsOf;
        for (std::int32_t i = 0; i < rows; ++i) {
            const auto at = std::lower_bound(rowsOf.begin(), rowsOf.end(), shortSeq[i],
                                             [](const auto &entry, T value) { return entry.first < value; });
            if (at != rowsOf.end() && at->first == shortSeq[i])
                at->second |= std::uint64_t(1) << i;
            else
                rowsOf.insert(at, {shortSeq[i], std::uint64_t(1) << i});
        }
        const std::uint64_t all = rows == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << rows) - 1;
        // Column j holds, as zero bits, the rows i where the common
        // subsequence of short[0..i] and long[0..j] is longer than that of
        // short[0..i) and long[0..j].
        std::vector<std::uint64_t> column(static_cast<std::size_t>(columns));
        std::uint64_t v = all;
        for (std::int32_t j = 0; j < columns; ++j) {
            const auto at = std::lower_bound(rowsOf.begin(), rowsOf.end(), longSeq[j],
                                             [](const auto &entry, T value) { return entry.first < value; });
            const std::uint64_t matches = (at != rowsOf.end() && at->first == longSeq[j]) ? at->second : 0;
            const std::uint64_t u = v & matches;
            v = ((v + u) | (v - u)) & all;
            column[std::size_t(j)] = v;
        }
        // The length for short[0..i) and long[0..j).
        const auto length = [&](std::int32_t i, std::int32_t j) {
            const std::uint64_t bits = j == 0 ? all : column[std::size_t(j - 1)];
            const std::uint64_t low = i == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << i) - 1;
            return std::popcount(~bits & low);
        };
        std::int32_t i = rows, j = columns;
        while (i > 0 && j > 0) {
            if (shortSeq[i - 1] == longSeq[j - 1]) {
                --i;
                --j;
                m_matchedA[std::size_t(shortIsA ? x0 + i : x0 + j)] = 1;
                m_matchedB[std::size_t(shortIsA ? y0 + j : y0 + i)] = 1;
            } else if (length(i, j) == length(i, j - 1)) {
                --j;
            } else {
                --i;
            }
        }
        return spend(2 * std::int64_t(columns) + rows);
    }

    // Finds a point (splitX, splitY) of range a[0..n) x b[0..m) that lies on
    // a shortest edit path, other than the two corners. Both n, m >= 1 and
    // the range has no common first or last element. False when cancelled.
    //
    // Diagonal k holds the points with x - y = k. forward[k] is the furthest
    // x a path of the current cost reaches on k from (0, 0); backward[j] the
    // smallest x reached on diagonal delta + j from (n, m).
    bool middleSnake(const T *a, const T *b, std::int32_t n, std::int32_t m, std::int32_t &splitX,
                     std::int32_t &splitY)
    {
        const std::int32_t delta = n - m;
        const bool odd = (delta & 1) != 0;
        const std::int32_t rounds = std::int32_t((std::int64_t(n) + m + 1) / 2);
        std::int32_t *forward = m_forward.data() + rounds + 1;
        std::int32_t *backward = m_backward.data() + rounds + 1;
        forward[1] = 0;
        backward[-1] = n;
        for (std::int32_t d = 0; d <= rounds; ++d) {
            std::int64_t done = 0;
            for (std::int32_t k = -d; k <= d; k += 2) {
                // A step down from k + 1 or right from k - 1, the further one.
                std::int32_t x = (k == -d || (k != d && forward[k - 1] < forward[k + 1])) ? forward[k + 1]
                                                                                           : forward[k - 1] + 1;
                std::int32_t y = x - k;
                const std::int32_t from = x;
                while (x < n && y < m && a[x] == b[y]) {
                    ++x;
                    ++y;
                }
                forward[k] = x;
                done += 1 + (x - from);
                // With an odd delta the paths first overlap on a forward step,
                // against the backward paths of the round before.
                if (odd && k - delta >= -(d - 1) && k - delta <= d - 1 && k >= -m && k <= n &&
                    x >= backward[k - delta]) {
                    splitX = std::min(x, std::min(n, m + k));
                    splitY = splitX - k;
                    return spend(done);
                }
            }
            for (std::int32_t j = -d; j <= d; j += 2) {
                // A step up from j - 1 or left from j + 1, the further back.
                std::int32_t x = (j == d || (j != -d && backward[j - 1] <= backward[j + 1] - 1)) ? backward[j - 1]
                                                                                                 : backward[j + 1] - 1;
                const std::int32_t k = delta + j;
                std::int32_t y = x - k;
                const std::int32_t from = x;
                while (x > 0 && y > 0 && a[x - 1] == b[y - 1]) {
                    --x;
                    --y;
                }
                backward[j] = x;
                done += 1 + (from - x);
                if (!odd && k >= -d && k <= d && k >= -m && k <= n && x <= forward[k]) {
                    splitX = std::max(x, std::max(0, k));
                    splitY = splitX - k;
                    return spend(done);
                }
            }
            if (!spend(done))
                return false;
        }
        throw std::logic_error("line difference: the forward and backward paths did not meet");
    }

    const T *m_a;
    const T *m_b;
    std::int32_t m_n, m_m;
    Work &m_work;
    std::vector<std::uint8_t> m_matchedA, m_matchedB;
    std::vector<std::int32_t> m_forward, m_backward;
    std::int64_t m_unreported = 0;
};

// The matched elements of a longest common subsequence of seq1 and seq2, as
// two ascending index lists of equal length (matches1[t] is matched with
// matches2[t]). False when cancelled.
template <class T, class Work>
bool matchSequences(const T *seq1, std::int32_t len1, const T *seq2, std::int32_t len2, Work &work,
                    std::vector<std::int32_t> &matches1, std::vector<std::int32_t> &matches2)
{
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
    matches1.clear();
    matches2.clear();
    if (std::int64_t(len1) + len2 > MaxSearchLength)
        throw std::length_error("line difference: the sequences are too long");

    // The elements that can be matched at all, in order, with their places.
    std::vector<T> a, b;
    std::vector<std::int32_t> placeA, placeB;
    {
        std::vector<std::uint8_t> shared1, shared2;
        markShared(seq1, len1, seq2, len2, shared1, shared2);
        const auto keep = [](const T *seq, std::int32_t len, const std::vector<std::uint8_t> &shared,
                             std::vector<T> &kept, std::vector<std::int32_t> &places) {
            std::size_t count = 0;
            for (std::uint8_t s : shared)
                count += s;
            kept.reserve(count);
            places.reserve(count);
            for (std::int32_t i = 0; i < len; ++i)
                if (shared[std::size_t(i)]) {
                    kept.push_back(seq[i]);
                    places.push_back(i);
                }
        };
        keep(seq1, len1, shared1, a, placeA);
        keep(seq2, len2, shared2, b, placeB);
    }
    if (!work(std::int64_t(len1) + len2))
        return false;

    MiddleSnakeSearch<T, Work> search(a.data(), std::int32_t(a.size()), b.data(), std::int32_t(b.size()), work);
    if (!search.run())
        return false;
    std::vector<T>().swap(a);
    std::vector<T>().swap(b);

    const std::vector<std::uint8_t> &matchedA = search.matchedA();
    const std::vector<std::uint8_t> &matchedB = search.matchedB();
    std::size_t count = 0;
    for (std::uint8_t f : matchedA)
        count += f;
    matches1.reserve(count);
    matches2.reserve(count);
    for (std::size_t i = 0; i < matchedA.size(); ++i)
        if (matchedA[i])
            matches1.push_back(placeA[i]);
    for (std::size_t j = 0; j < matchedB.size(); ++j)
        if (matchedB[j])
            matches2.push_back(placeB[j]);
    if (matches1.size() != matches2.size())
        throw std::logic_error("line difference: unequal match counts");
    return true;
}

} // namespace tamzo::linediff::detail
