#pragma once
// The line difference: a shortest edit script between two sequences,
// listed as one compare record per row of the aligned result.
//
// The sequences are arrays of signed 32-bit values (line numbers or hashes)
// or of 8-bit characters; only equality of elements is used. The result is
// minimal: its matches are a longest common subsequence of the two.
//
// How the records are laid out (the same for every pair of inputs with the
// same matches):
//  - the records follow both sequences in order, one per aligned row;
//  - between two matches (and before the first, after the last) the
//    elements of the first sequence come as deletes and those of the second
//    as adds; the i-th delete and the i-th add of such a gap are one
//    ckModify record in the delete's place, and only the rest of the longer
//    side stays as deletes or adds: so a gap is its modifies, then its
//    remaining deletes or its remaining adds;
//  - oldIndex1 and oldIndex2 of every record are the last element of each
//    sequence consumed up to and including that record (-1 before the
//    first): the shown element for a present side, the element before the
//    record for an absent one;
//  - the value of an absent side is 0.
//
// Memory is linear in the two lengths; the search runs on the caller's
// thread and calls the yield handler after every fixed amount of work, so
// that a user interface can process its events (and call Cancel) meanwhile.
//
// Threading: one thread; the yield handler runs on it, inside Execute.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace tamzo::linediff {

// The kind of one compare record.
enum TChangeKind : std::uint8_t {
    ckNone = 0,   // the same element in both sequences
    ckAdd = 1,    // an element only in the second sequence
    ckDelete = 2, // an element only in the first sequence
    ckModify = 3, // an element of the first replaced by one of the second
};

// One row of the aligned result.
//
// Both forms fill both value pairs: the integer form puts the low byte of
// each value into chr1/chr2, the character form each character's code
// (0..255) into int1/int2.
struct TCompareRec
{
    TChangeKind Kind = ckNone;
    std::int32_t oldIndex1 = -1; // element of the first sequence (see the layout above)
    std::int32_t oldIndex2 = -1; // element of the second sequence
    std::int32_t int1 = 0;       // value at oldIndex1; 0 for ckAdd
    std::int32_t int2 = 0;       // value at oldIndex2; 0 for ckDelete
    char chr1 = 0;
    char chr2 = 0;
};

// The number of records of each kind in the current result.
struct TDiffStats
{
    std::int32_t matches = 0;
    std::int32_t adds = 0;
    std::int32_t deletes = 0;
    std::int32_t modifies = 0;
};

// Row colours of the side-by-side lists (0x00BBGGRR).
inline constexpr std::uint32_t DiffColourMatch = 0;
inline constexpr std::uint32_t DiffColourAdd = 0xF0CCA8;
inline constexpr std::uint32_t DiffColourDelete = 0xBB77FF;
inline constexpr std::uint32_t DiffColourModify = 0x6FFB8A;

// One row of a side-by-side list: the line shown (empty on the absent side
// of an add or delete) and the colour of its record's kind.
struct TDiffRow
{
    QString Text;
    std::uint32_t Colour = DiffColourMatch;

    friend bool operator==(const TDiffRow &, const TDiffRow &) = default;
};
using TDiffRows = QList<TDiffRow>;

// The difference engine. Owned by its QObject parent, if any.
class TDiff : public QObject
{
public:
    explicit TDiff(QObject *AOwner = nullptr);
    ~TDiff() override;

    // Compares pints1[0..len1) with pints2[0..len2). True when the result
    // is complete; false when a run is already in progress (nothing is
    // changed) or this run was cancelled (the result is then empty).
    // A negative length or a null pointer with a positive length raises
    // std::invalid_argument. An exception from the yield handler passes to
    // the caller with the result empty.
    bool Execute(const std::int32_t *pints1, const std::int32_t *pints2, int len1, int len2);
    // The same over 8-bit characters.
    bool Execute(const char *pchrs1, const char *pchrs2, int len1, int len2);

    // Compares two texts line by line (see linehash.h): lines are equal when
    // their texts are, after lowering A-Z to a-z when IgnoreCase. The
    // records' values are the lines' hashes (lineHash of the folded line).
    // Answers as Execute does.
    bool ExecuteLines(const QStringList &Lines1, const QStringList &Lines2, bool IgnoreCase);

    // Empties both row lists and appends one row to each per record of the
    // current result, with its colour: a match shows both lines, an add an
    // empty row 1 and the line of Lines2, a delete the line of Lines1 and
    // an empty row 2, a modify both lines. Lines1 and Lines2 must be the
    // lists of the last successful ExecuteLines; an index outside them
    // raises std::out_of_range.
    void BuildSideBySideLists(const QStringList &Lines1, const QStringList &Lines2, TDiffRows &Rows1,
                              TDiffRows &Rows2) const;

    // Asks a run in progress to stop at its next yield point.
    void Cancel() { fCancelled = true; }
    // Empties the result and the statistics.
    void Clear();

    int Count() const { return int(fCompareList.size()); }
    int GetCount() const { return Count(); }
    // The record at Index (0 <= Index < Count; else std::out_of_range).
    TCompareRec CompareRecordAt(int Index) const;
    TDiffStats DiffStats() const { return fDiffStats; }
    // Whether the last run was cancelled (reset by the next Execute).
    bool Cancelled() const { return fCancelled; }

    // The handler called at every yield point; Cancelled is read right after
    // it returns. None by default.
    void setYieldHandler(std::function<void()> handler) { m_yield = std::move(handler); }

    // Units of work between two yield points: one unit per element compared
    // or diagonal visited by the search, per character hashed by
    // ExecuteLines.
    static constexpr std::int64_t YieldWork = std::int64_t(1) << 20;

private:
    // Counts work and calls the yield handler when a quantum is full; false
    // when the run has been cancelled.
    bool work(std::int64_t units);
    struct RunGuard;
    template <class T>
    bool run(const T *seq1, const T *seq2, std::int32_t len1, std::int32_t len2);
    template <class T>
    void emitRecords(const T *seq1, const T *seq2, std::int32_t len1, std::int32_t len2,
                     const std::vector<std::int32_t> &matches1, const std::vector<std::int32_t> &matches2);
    void tidy();

    std::vector<TCompareRec> fCompareList;
    TDiffStats fDiffStats;
    bool fCancelled = false;
    bool fExecuting = false;
    std::function<void()> m_yield;
    std::int64_t m_workLeft = YieldWork;
};

} // namespace tamzo::linediff
