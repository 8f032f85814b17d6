#pragma once
// Sorting compared parts (extended properties, permissions, full-text
// columns, indexes ...) into work lists by the action on each pair.
//
// A status table says, for each action (the low seven bits of a pair's
// fix status, 0 to 7), which side's object goes into which of the
// caller's lists: at most two destinations per action, an action without
// any adds nothing.

#include "ischemadiff.h"

#include "com/errors.h"

#include <array>
#include <initializer_list>

namespace tamzo::script {

struct StatusTarget
{
    int list = -1;      // the caller's list by position; -1 none
    bool right = false; // the pair's right object (database B), else its left one
};
using StatusTable = std::array<std::array<StatusTarget, 2>, 8>;

// Added, Modified, Deleted: the object the action copies from goes to
// Added (a creation) or Modified (a change), the object dropped to
// Deleted.
inline constexpr StatusTable kAddModifyDelete = {{
    {},
    {{{0, true}}},  // fxAddLeft: B's object created on A
    {{{2, false}}}, // fxDeleteLeft
    {{{0, false}}}, // fxAddRight
    {{{2, true}}},  // fxDeleteRight
    {{{1, true}}},  // fxModifyLeft: A becomes B's
    {{{1, false}}}, // fxModifyRight
    {},
}};

// Added, Deleted: a changed pair writes nothing (it arrives as a removal
// and an addition).
inline constexpr StatusTable kAddDelete = {{
    {},
    {{{0, true}}},
    {{{1, false}}},
    {{{0, false}}},
    {{{1, true}}},
    {},
    {},
    {},
}};

// Added, ModifiedNew, ModifiedOld, Deleted: a change gives the object to
// reach to ModifiedNew and the one it replaces to ModifiedOld.
inline constexpr StatusTable kAddNewOldDelete = {{
    {},
    {{{0, true}}},
    {{{3, false}}},
    {{{0, false}}},
    {{{3, true}}},
    {{{1, true}, {2, false}}},
    {{{1, false}, {2, true}}},
    {},
}};

// Walks Comparisons in order and adds each pair's objects to Lists by
// Table. False (and nothing done) without Comparisons; a list refusing an
// entry raises.
template <class List>
bool sortByStatus(IComparisonList *Comparisons, std::initializer_list<List *> Lists, const StatusTable &Table)
{
    if (!Comparisons)
        return false;
    const int count = Comparisons->Count();
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> entry;
        Comparisons->GetItem(i, entry);
        const com::ComPtr<IBaseCompare> pair = com::queryAs<IBaseCompare>(entry.get());
        if (!pair)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Comparison %1 is not a compared pair").arg(i));
        const int fix = pair->FixStatus() & 0x7F;
        if (fix >= int(Table.size()))
            continue;
        for (const StatusTarget &target : Table[fix]) {
            if (target.list < 0)
                continue;
            const com::ComPtr<com::IDispatch> object = target.right ? pair->RightItem() : pair->LeftItem();
            int index = 0;
            if (!Lists.begin()[target.list]->Add(object.get(), index))
                throw com::ComError(com::E_Fail, QStringLiteral("A work list refused an entry"));
        }
    }
    return true;
}

} // namespace tamzo::script
