#pragma once
// Which modified, missing and added rows of a table are selected for the
// data update: per kind a default selection and the rows whose selection
// is the opposite (row identifiers in the order added, each at most once).
// Selecting or clearing a whole kind takes constant time; one row's
// selection is linear in the exceptions of its kind.

#include <array>
#include <cstdint>
#include <vector>

namespace tamzo::rowcompare {

enum class RowKind : std::uint8_t { Modified, Missing, Added };

// A set of row kinds.
class RowKinds
{
public:
    constexpr RowKinds() = default;
    constexpr RowKinds(RowKind kind) : m_bits(std::uint8_t(1u << unsigned(kind))) {}
    static constexpr RowKinds all() { return RowKinds(std::uint8_t(0x7)); }
    constexpr bool contains(RowKind kind) const { return (m_bits >> unsigned(kind)) & 1u; }

private:
    constexpr explicit RowKinds(std::uint8_t bits) : m_bits(bits) {}
    std::uint8_t m_bits = 0;
};

// The two codings of RecordType: the kinds that SelectAllUpdates and
// DeselectAllUpdates change (from its low 8 bits), and the kind of row
// that GetUpdateStatus and SetUpdateStatus read (from the whole value).
RowKinds wholeKindsOf(int RecordType);
RowKind rowKindOf(int RecordType);

class RowSelections
{
public:
    // Every kind in `kinds` gets `selected` as its default and no
    // exceptions.
    void setAll(RowKinds kinds, bool selected);
    bool isSelected(RowKind kind, int id) const;
    // Flips the selection of one row.
    void flip(RowKind kind, int id);

private:
    struct Kind
    {
        bool selected = true;     // the default
        std::vector<int> flipped; // rows whose selection is the opposite
    };
    std::array<Kind, 3> m_kinds;
};

} // namespace tamzo::rowcompare
