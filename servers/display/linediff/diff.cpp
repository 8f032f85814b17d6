/*
 * Compares two sequences of numbers, characters or text lines and keeps the outcome as an ordered
 * list of match, add, delete and modify records with running totals. Text lines are first turned
 * into numbers, so one search serves every input; its matched positions are expanded into records,
 * from which the side-by-side rows are built afterwards. A run has to finish before its records
 * can be turned into rows, and the rows need the same lines that were compared. While a run lasts,
 * fExecuting refuses another one, and a cancel discards the records.
 */
#include "diff.h"

#include "linehash.h"
#include "search.h"

#include <stdexcept>

namespace tamzo::linediff {

namespace {

// The two views of one element value (see TCompareRec).
template <class T>
std::int32_t intValue(T value)
{
    // Single bytes go through unsigned char so that values above 127 stay positive where char is
    // signed: byte 0xE9 gives 233, not -23.
    if constexpr (sizeof(T) == 1)
        return std::int32_t(static_cast<unsigned char>(value));
    else
        return std::int32_t(value);
}

// Keeps the low byte only, so 0x1234 gives 0x34.
template <class T>
char charValue(T value)
{
    return char(static_cast<std::uint32_t>(value) & 0xFF);
}

} // namespace

// Marks a run in progress for as long as it lives (also when an exception
// passes).
struct TDiff::RunGuard
{
    // Resets the cancel flag, the work budget and the earlier result together, because records and
    // totals are only added to during a run.
    explicit RunGuard(TDiff &diff) : m_diff(diff)
    {
        m_diff.fExecuting = true;
        m_diff.fCancelled = false;
        m_diff.m_workLeft = YieldWork;
        m_diff.Clear();
    }
    ~RunGuard() { m_diff.fExecuting = false; }
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;

    TDiff &m_diff;
};

TDiff::TDiff(QObject *AOwner) : QObject(AOwner) {}

TDiff::~TDiff() = default;

void TDiff::Clear()
{
    // Swapping with an empty vector gives the memory back, which clear() would keep reserved.
    std::vector<TCompareRec>().swap(fCompareList);
    fDiffStats = {};
}

TCompareRec TDiff::CompareRecordAt(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("TDiff::CompareRecordAt: index out of range");
    return fCompareList[std::size_t(Index)];
}

// Charges units against a budget and calls the yield function each time it is used up. An
// overshoot is not carried over: the next budget is a full YieldWork. Cancelling is noticed only
// at such a point, where false tells the caller to stop.
bool TDiff::work(std::int64_t units)
{
    m_workLeft -= units;
    if (m_workLeft > 0)
        return true;
    m_workLeft = YieldWork;
    if (m_yield)
        m_yield();
    return !fCancelled;
}

namespace {

// A null pointer is accepted for a sequence of length 0.
void checkArguments(const void *seq1, const void *seq2, int len1, int len2)
{
    if (len1 < 0 || len2 < 0 || (len1 > 0 && seq1 == nullptr) || (len2 > 0 && seq2 == nullptr))
        throw std::invalid_argument("TDiff::Execute: invalid sequence");
}

} // namespace

bool TDiff::Execute(const std::int32_t *pints1, const std::int32_t *pints2, int len1, int len2)
{
    // Must come before the guard: code run by the yield function may call back in, and a second
    // guard would clear the records and end the running state of the first run.
    if (fExecuting)
        return false;
    checkArguments(pints1, pints2, len1, len2);
    RunGuard guard(*this);
    return run(pints1, pints2, len1, len2);
}

bool TDiff::Execute(const char *pchrs1, const char *pchrs2, int len1, int len2)
{
    if (fExecuting)
        return false;
    checkArguments(pchrs1, pchrs2, len1, len2);
    RunGuard guard(*this);
    return run(pchrs1, pchrs2, len1, len2);
}

// Searches for matches, then expands them into records. The caller must hold a RunGuard, which has
// emptied the result. The cancel flag is tested besides the search's answer, so a cancelled run
// leaves no records even if the search got to its end.
template <class T>
bool TDiff::run(const T *seq1, const T *seq2, std::int32_t len1, std::int32_t len2)
{
    const auto meter = [this](std::int64_t units) { return work(units); };
    std::vector<std::int32_t> matches1, matches2;
    if (!detail::matchSequences(seq1, len1, seq2, len2, meter, matches1, matches2) || fCancelled) {
        Clear();
        return false;
    }
    emitRecords(seq1, seq2, len1, len2, matches1, matches2);
    tidy();
    return true;
}

template <class T>
void TDiff::emitRecords(const T *seq1, const T *seq2, std::int32_t len1, std::int32_t len2,
                        const std::vector<std::int32_t> &matches1, const std::vector<std::int32_t> &matches2)
{
    // Every gap gives as many rows as its longer side; every match one.
    std::int64_t rows = 0;
    std::int32_t last1 = -1, last2 = -1;
    for (std::size_t t = 0; t < matches1.size(); ++t) {
        // Example: a first match at (2, 1) has gaps of 2 and 1 elements before it, so it adds
        // max(2, 1) + 1 = 3 rows.
        rows += std::max(matches1[t] - last1 - 1, matches2[t] - last2 - 1) + 1;
        last1 = matches1[t];
        last2 = matches2[t];
    }
    rows += std::max(len1 - 1 - last1, len2 - 1 - last2);
    fCompareList.clear();
    fCompareList.reserve(std::size_t(rows));

    const auto append = [this, seq1, seq2](TChangeKind kind, std::int32_t index1, std::int32_t index2) {
        TCompareRec rec;
        rec.Kind = kind;
        rec.oldIndex1 = index1;
        rec.oldIndex2 = index2;
        // The index on the side without an element is only a position and can be -1, so that
        // sequence must not be read.
        if (kind != ckAdd) {
            rec.int1 = intValue(seq1[index1]);
            rec.chr1 = charValue(seq1[index1]);
        }
        if (kind != ckDelete) {
            rec.int2 = intValue(seq2[index2]);
            rec.chr2 = charValue(seq2[index2]);
        }
        fCompareList.push_back(rec);
        switch (kind) {
        case ckNone: ++fDiffStats.matches; break;
        case ckAdd: ++fDiffStats.adds; break;
        case ckDelete: ++fDiffStats.deletes; break;
        case ckModify: ++fDiffStats.modifies; break;
        }
    };
    // The gap after elements last1 and last2 up to (not including) end1 and
    // end2: pairs as modifies, then the rest of the longer side.
    const auto gap = [&append](std::int32_t last1, std::int32_t last2, std::int32_t end1, std::int32_t end2) {
        // Example: last1 = 1, last2 = 1, end1 = 5, end2 = 3 gives 3 deletes and 1 add, so one
        // pair: a modify of (2, 2), then deletes of 3 and 4, both with oldIndex2 = 2.
        const std::int32_t deletes = end1 - last1 - 1;
        const std::int32_t adds = end2 - last2 - 1;
        const std::int32_t paired = std::min(deletes, adds);
        for (std::int32_t q = 1; q <= paired; ++q)
            append(ckModify, last1 + q, last2 + q);
        for (std::int32_t i = last1 + paired + 1; i < end1; ++i)
            append(ckDelete, i, end2 - 1);
        for (std::int32_t j = last2 + paired + 1; j < end2; ++j)
            append(ckAdd, end1 - 1, j);
    };
    last1 = -1;
    last2 = -1;
    for (std::size_t t = 0; t < matches1.size(); ++t) {
        gap(last1, last2, matches1[t], matches2[t]);
        append(ckNone, matches1[t], matches2[t]);
        last1 = matches1[t];
        last2 = matches2[t];
    }
    // The lengths serve as the end of the last gap; without any match this one call covers both
    // sequences whole.
    gap(last1, last2, len1, len2);
}

// A modify whose two values are equal becomes a match. It compares what the
// search compared, and a minimal result has no such record (the pair would
// have been a further match), so this only guards the invariant.
void TDiff::tidy()
{
    for (std::size_t i = 1; i < fCompareList.size(); ++i) {
        TCompareRec &rec = fCompareList[i];
        if (rec.Kind == ckModify && rec.int1 == rec.int2) {
            rec.Kind = ckNone;
            --fDiffStats.modifies;
            ++fDiffStats.matches;
        }
    }
}

// Gives the lines numbers, compares those, and finally swaps the numbers in the records for the
// lines' hashes.
bool TDiff::ExecuteLines(const QStringList &Lines1, const QStringList &Lines2, bool IgnoreCase)
{
    if (fExecuting)
        return false;
    RunGuard guard(*this);
    NumberedLines lines;
    if (!numberLines(Lines1, Lines2, IgnoreCase, lines, [this](std::int64_t units) { return work(units); })) {
        Clear();
        return false;
    }
    if (!run(lines.numbers1.data(), lines.numbers2.data(), std::int32_t(Lines1.size()), std::int32_t(Lines2.size())))
        return false;
    // The records carry each line's hash, put in after the tidy pass.
    for (TCompareRec &rec : fCompareList) {
        // Different lines can share a hash, so hashes present during the tidy pass could have
        // turned a modify into a match. The missing side of an add or delete is skipped, as its
        // index may be -1.
        if (rec.Kind != ckAdd) {
            rec.int1 = lines.hashes1[std::size_t(rec.oldIndex1)];
            rec.chr1 = charValue(rec.int1);
        }
        if (rec.Kind != ckDelete) {
            rec.int2 = lines.hashes2[std::size_t(rec.oldIndex2)];
            rec.chr2 = charValue(rec.int2);
        }
    }
    return true;
}

// Each record puts one row into both lists, which therefore stay equally long. The records hold
// indexes, not text, so other lists than those compared give wrong text, or an exception where an
// index is out of range.
void TDiff::BuildSideBySideLists(const QStringList &Lines1, const QStringList &Lines2, TDiffRows &Rows1,
                                 TDiffRows &Rows2) const
{
    Rows1.clear();
    Rows2.clear();
    Rows1.reserve(Count());
    Rows2.reserve(Count());
    const auto line = [](const QStringList &lines, std::int32_t index) -> const QString & {
        if (index < 0 || index >= lines.size())
            throw std::out_of_range("TDiff::BuildSideBySideLists: the record's line is not in the list");
        return lines[index];
    };
    for (const TCompareRec &rec : fCompareList) {
        switch (rec.Kind) {
        case ckNone:
            Rows1.append({line(Lines1, rec.oldIndex1), DiffColourMatch});
            Rows2.append({line(Lines2, rec.oldIndex2), DiffColourMatch});
            break;
        case ckAdd:
            Rows1.append({QString(), DiffColourAdd});
            Rows2.append({line(Lines2, rec.oldIndex2), DiffColourAdd});
            break;
        case ckDelete:
            Rows1.append({line(Lines1, rec.oldIndex1), DiffColourDelete});
            Rows2.append({QString(), DiffColourDelete});
            break;
        case ckModify:
            Rows1.append({line(Lines1, rec.oldIndex1), DiffColourModify});
            Rows2.append({line(Lines2, rec.oldIndex2), DiffColourModify});
            break;
        }
    }
}

} // namespace tamzo::linediff
