#pragma once
// What the line difference tests share: a longest common subsequence by the
// plain dynamic programme, the check of a result against every layout rule,
// and the heap counter of countingnew.cpp.

#include "diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace tamzo::linediff::test {

// The length of a longest common subsequence (quadratic time, linear space).
template <class T>
int lcsLength(const std::vector<T> &a, const std::vector<T> &b)
{
    std::vector<int> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j)
            next[j + 1] = a[i] == b[j] ? row[j] + 1 : std::max(row[j + 1], next[j]);
        std::swap(row, next);
    }
    return row[b.size()];
}

inline std::int32_t asInt(std::int32_t v) { return v; }
inline std::int32_t asInt(char c) { return std::int32_t(static_cast<unsigned char>(c)); }

// Checks the result of `diff` over a and b: the records walk both sequences
// in order (so they rebuild both), a match pairs equal values, a modify
// unequal ones (the tidy pass had nothing to do), every gap is its modifies
// and then only deletes or only adds, the indexes of an absent side are the
// last element consumed, values are the elements (0 when absent) and the
// statistics count the records.
template <class T>
::testing::AssertionResult followsLayout(const TDiff &diff, const std::vector<T> &a, const std::vector<T> &b)
{
    std::int32_t last1 = -1, last2 = -1;
    enum { InModifies, InDeletes, InAdds } phase = InModifies;
    TDiffStats counted;
    for (int r = 0; r < diff.Count(); ++r) {
        const TCompareRec rec = diff.CompareRecordAt(r);
        const auto fail = [&](const char *what) {
            return ::testing::AssertionFailure()
                   << "record " << r << " (kind " << int(rec.Kind) << ", " << rec.oldIndex1 << ", "
                   << rec.oldIndex2 << "): " << what;
        };
        const bool has1 = rec.Kind != ckAdd, has2 = rec.Kind != ckDelete;
        if (rec.oldIndex1 != last1 + (has1 ? 1 : 0) || rec.oldIndex2 != last2 + (has2 ? 1 : 0))
            return fail("indexes are not the next elements");
        if (rec.oldIndex1 >= std::int32_t(a.size()) || rec.oldIndex2 >= std::int32_t(b.size()))
            return fail("index past the end");
        const std::int32_t want1 = has1 ? asInt(a[std::size_t(rec.oldIndex1)]) : 0;
        const std::int32_t want2 = has2 ? asInt(b[std::size_t(rec.oldIndex2)]) : 0;
        if (rec.int1 != want1 || rec.int2 != want2)
            return fail("values are not the elements");
        if (rec.chr1 != char(want1 & 0xFF) || rec.chr2 != char(want2 & 0xFF))
            return fail("character values are not the elements' low bytes");
        switch (rec.Kind) {
        case ckNone:
            if (want1 != want2)
                return fail("a match of unequal elements");
            phase = InModifies;
            ++counted.matches;
            break;
        case ckModify:
            if (want1 == want2)
                return fail("a modify of equal elements");
            if (phase != InModifies)
                return fail("a modify after a delete or add of its gap");
            ++counted.modifies;
            break;
        case ckDelete:
            if (phase == InAdds)
                return fail("a delete after an add of its gap");
            phase = InDeletes;
            ++counted.deletes;
            break;
        case ckAdd:
            if (phase == InDeletes)
                return fail("an add after a delete of its gap");
            phase = InAdds;
            ++counted.adds;
            break;
        default:
            return fail("unknown kind");
        }
        last1 = rec.oldIndex1;
        last2 = rec.oldIndex2;
    }
    if (last1 != std::int32_t(a.size()) - 1 || last2 != std::int32_t(b.size()) - 1)
        return ::testing::AssertionFailure() << "the records end at " << last1 << ", " << last2;
    const TDiffStats stats = diff.DiffStats();
    if (stats.matches != counted.matches || stats.adds != counted.adds || stats.deletes != counted.deletes ||
        stats.modifies != counted.modifies)
        return ::testing::AssertionFailure() << "statistics differ from the records";
    return ::testing::AssertionSuccess();
}

// The records as text: "=" match, "~" modify, "-" delete, "+" add, each
// followed by oldIndex1,oldIndex2; separated by blanks.
inline std::string recordsText(const TDiff &diff)
{
    std::ostringstream out;
    for (int r = 0; r < diff.Count(); ++r) {
        const TCompareRec rec = diff.CompareRecordAt(r);
        if (r > 0)
            out << ' ';
        out << "=+-~"[rec.Kind] << rec.oldIndex1 << ',' << rec.oldIndex2;
    }
    return out.str();
}

// Heap use through operator new of this test program (countingnew.cpp).
std::int64_t heapInUse();
// The most in use since the last resetHeapPeak.
std::int64_t heapPeak();
void resetHeapPeak();

} // namespace tamzo::linediff::test
