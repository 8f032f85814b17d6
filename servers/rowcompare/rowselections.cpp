/*
 * Translates RecordType numbers into row kinds and keeps, per kind, a default plus a list of
 * exceptions. A row's state is the default, inverted when its id is listed, so a bulk change only
 * rewrites the default and drops the list.
 */
#include "rowselections.h"

#include <algorithm>

namespace tamzo::rowcompare {

namespace {

// One row per RecordType 0 to 4; any other value reads the last row.
struct RecordTypeCoding
{
    RowKinds whole; // the whole-kind operations (low 8 bits)
    RowKind perRow; // the per-row operations (whole value)
};

constexpr RecordTypeCoding codings[] = {
    {RowKind::Modified, RowKind::Added},    // 0
    {RowKind::Missing, RowKind::Modified},  // 1
    {RowKind::Added, RowKind::Missing},     // 2
    {RowKinds::all(), RowKind::Added},      // 3
    {RowKinds(), RowKind::Modified},        // 4
    {RowKinds(), RowKind::Added},           // any other
};

const RecordTypeCoding &codingOf(int value)
{
    // The last entry is the fallback: 4 is the highest value with its own row, while 5 and -1 both
    // read index 5.
    constexpr int last = int(std::size(codings)) - 1;
    return codings[value >= 0 && value < last ? value : last];
}

} // namespace

RowKinds wholeKindsOf(int RecordType)
{
    // The mask makes 0x101 act as 1 (Missing); rowKindOf takes it unmasked and falls back to
    // Added.
    return codingOf(RecordType & 0xFF).whole;
}

RowKind rowKindOf(int RecordType)
{
    return codingOf(RecordType).perRow;
}

void RowSelections::setAll(RowKinds kinds, bool selected)
{
    for (RowKind kind : {RowKind::Modified, RowKind::Missing, RowKind::Added}) {
        if (!kinds.contains(kind))
            continue;
        Kind &k = m_kinds[std::size_t(kind)];
        k.selected = selected;
        // Old exceptions would otherwise invert against the new default.
        k.flipped.clear();
    }
}

bool RowSelections::isSelected(RowKind kind, int id) const
{
    const Kind &k = m_kinds[std::size_t(kind)];
    const bool flipped = std::find(k.flipped.begin(), k.flipped.end(), id) != k.flipped.end();
    return k.selected != flipped;
}

void RowSelections::flip(RowKind kind, int id)
{
    std::vector<int> &flipped = m_kinds[std::size_t(kind)].flipped;
    const auto at = std::find(flipped.begin(), flipped.end(), id);
    // Removing a listed id restores the default and keeps ids unique.
    if (at != flipped.end())
        flipped.erase(at);
    else
        flipped.push_back(id);
}

} // namespace tamzo::rowcompare
