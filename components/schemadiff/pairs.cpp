/*
 * Holds what a compared pair and its lists do once they are filled: turning a status into an
 * action, passing that action down, looking up display values and cutting references. An action
 * given to setFix travels on through followParent, which recurses over sub-lists and single
 * sub-pairs and lets each part choose by its own status. A list entry keeps a counted reference to
 * its item beside a raw PairState pointer, so that pointer is good only while the item is held.
 */
#include "pairs.h"

#include "diffkinds.h"

#include "shared/itemstore.h"
#include "tamzoconstants.h"

namespace tamzo::diff {

// ---- Actions ---------------------------------------------------------------------------------

int PairState::actionAlikeB(int status)
{
    switch (status) {
    case osAdded: return fxAddLeft;
    case osDeleted: return fxDeleteLeft;
    case osModified: return fxModifyLeft;
    default: return fxSame;
    }
}

int PairState::actionBlikeA(int status)
{
    switch (status) {
    case osAdded: return fxDeleteRight;
    case osDeleted: return fxAddRight;
    case osModified: return fxModifyRight;
    default: return fxSame;
    }
}

namespace {

// The sub-pairs that take their owner's direction: every sub-list but the
// second column order and the triggers (pairs of their own), and every
// single sub-pair.
template <class Visit>
void forEachPart(PairState &pair, Visit visit)
{
    for (int slot = 0; slot < slCount; ++slot) {
        PairList *list = pair.list(Slot(slot));
        // Trigger pairs also sit in the engine's own list and can be given an action there, which
        // a visit from the owner would overwrite.
        if (slot == slOrderedColumns || slot == slTriggers || !list)
            continue;
        for (const PairList::Entry &e : list->entries())
            if (e.pair)
                visit(*e.pair);
    }
    for (const PairState::Single &single : pair.singles)
        if (single.state)
            visit(*single.state);
}

} // namespace

// The value is checked for range only, not against the pair's status. Out of range, nothing
// changes here or in the parts.
bool PairState::setFix(int value)
{
    if (value < fxSame || value > fxIgnore)
        return false;
    fix = quint8(value);
    forEachPart(*this, [value](PairState &part) { part.followParent(value); });
    return true;
}

// Except for fxIgnore, only the side is taken from the parent: under fxModifyLeft a part with
// osAdded gets fxAddLeft, and an identical one gets fxSame.
void PairState::followParent(int parentFix)
{
    int value = fxSame;
    switch (parentFix) {
    case fxAddLeft:
    case fxDeleteLeft:
    case fxModifyLeft: value = actionAlikeB(status); break;
    case fxAddRight:
    case fxDeleteRight:
    case fxModifyRight: value = actionBlikeA(status); break;
    // Ignoring marks just the parts that are added, deleted or modified; the rest have nothing to
    // ignore and stay fxSame.
    case fxIgnore: value = status >= osAdded && status <= osModified ? fxIgnore : fxSame; break;
    default: break;
    }
    fix = quint8(value);
    // Hands on parentFix, not value: a part that needs no action itself would otherwise pass
    // fxSame down and wipe the actions of differing parts below it.
    forEachPart(*this, [parentFix](PairState &part) { part.followParent(parentFix); });
}

// Status, action and row stay as they were. A pair held by both column lists is cleared twice,
// which is harmless because the second call finds nothing left to cut.
void PairState::clear()
{
    left = nullptr;
    right = nullptr;
    if (lists) {
        for (com::ComPtr<PairList> &l : *lists) {
            if (l)
                l->clearPairs();
            l = nullptr;
        }
        lists.reset();
    }
    for (Single &single : singles) {
        if (single.state)
            single.state->clear();
        // The reset must follow clear(): object holds the reference, and state is a raw pointer
        // that may dangle once it is released.
        single = {};
    }
}

// ---- Sub-lists -------------------------------------------------------------------------------

PairList &PairState::ensureList(Slot slot)
{
    if (!lists)
        lists = std::make_unique<SubLists>();
    com::ComPtr<PairList> &list = (*lists)[slot];
    // Lists made here get type -1 and no events receiver.
    if (!list)
        list = newPairList(-1, nullptr);
    return *list;
}

com::ComPtr<IComparisonList> PairState::listAt(Slot slot)
{
    return com::ComPtr<IComparisonList>(&ensureList(slot));
}

com::ComPtr<IComparisonList> PairState::listIfCompared(Slot slot)
{
    // Bit n stands for slot n: slNumbered is 9, so it is tested with 512. A bit that is not set
    // gives null without creating a list.
    if (!(comparedLists & (1u << slot)))
        return {};
    return listAt(slot);
}

// ---- Values ----------------------------------------------------------------------------------

namespace {

// The text of a field of a pair's object by name ("" when it has none).
QString fieldOf(const KindRow &row, com::IDispatch *object, const char *field)
{
    const model::KindRef ref(object, row.model());
    if (!ref)
        return {};
    return model::columnValue(row.model(), ref.get(), QString::fromLatin1(field));
}

QString firstKeyField(const KindRow &row)
{
    const QString key = QString::fromLatin1(row.key);
    // A key may name several fields separated by spaces; the first alone serves as the name.
    return key.section(QLatin1Char(' '), 0, 0);
}

} // namespace

QString PairState::displayName() const
{
    com::IDispatch *object = left ? left.get() : right.get();
    if (!object || !row)
        return {};
    if (!row->key)
        return fieldOf(*row, object, "Name");
    return fieldOf(*row, object, firstKeyField(*row).toLatin1().constData());
}

QString PairState::displayOwner() const
{
    com::IDispatch *object = left ? left.get() : right.get();
    // Kinds with a key report no owner, so SelectItem can match their pairs by name alone.
    if (!object || !row || row->key)
        return {};
    return fieldOf(*row, object, "Owner");
}

// Status and action come back as decimal text, and a name not handled here gives a null string.
QString PairState::value(const QString &name) const
{
    if (name.compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0)
        return QString::number(status);
    if (name.compare(QLatin1String("FixStatus"), Qt::CaseInsensitive) == 0)
        return QString::number(fix);
    if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return displayName();
    if (name.compare(QLatin1String("Owner"), Qt::CaseInsensitive) == 0)
        return displayOwner();
    return {};
}

// Writes to the loaded object only; the pair's status and action are not recomputed. The first
// match by name, ignoring case, ends the search. False means a mode other than 0, -1 or -2, no
// table on that side, or no such name.
bool PairState::forceCheck(bool isLeft, const QString &name, int checkMode, bool foreignKey)
{
    if (checkMode != 0 && checkMode != -1 && checkMode != -2)
        return false;
    const auto table = com::queryAs<ITable>(isLeft ? left.get() : right.get());
    if (!table)
        return false;
    const com::ComPtr<IPropertyList> parts = foreignKey ? table->ForeignKeys() : table->Constraints();
    for (int i = 0, n = parts->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        parts->GetItem(i, item);
        if (foreignKey) {
            if (const auto key = com::queryAs<IForeignKey>(item.get());
                key && key->KeyName().compare(name, Qt::CaseInsensitive) == 0) {
                key->SetForceTrusted(checkMode);
                return true;
            }
        } else if (const auto constraint = com::queryAs<IConstraint>(item.get());
                   constraint && constraint->ConstraintName().compare(name, Qt::CaseInsensitive) == 0) {
            constraint->SetForceTrusted(checkMode);
            return true;
        }
    }
    return false;
}

bool primaryKeyPair(const PairState &p)
{
    // The left object decides when both exist. An item that is not an index gives false.
    const auto index = com::queryAs<IIndex>(p.left ? p.left.get() : p.right.get());
    return index && index->IndexType() == itPrimary;
}

// At most one counter ends up as 1. An index object with an empty catalogue counts as absent, so a
// catalogue in A and an empty one in B give deleted = 1 whatever the pair's status is.
void fullTextCounts(const PairState &table, int &same, int &deleted, int &added, int &modified)
{
    same = deleted = added = modified = 0;
    const PairState *index = table.singles.at(ssFullTextIndex).state;
    if (!index)
        return;
    const auto defined = [](const com::ComPtr<com::IDispatch> &object) {
        const auto ft = com::queryAs<IFullTextIndex>(object.get());
        return ft && !ft->Catalog().isEmpty();
    };
    const bool inA = defined(index->left);
    const bool inB = defined(index->right);
    if (inA && inB)
        ++(index->status == osModified ? modified : same);
    else if (inA)
        ++deleted;
    else if (inB)
        ++added;
}

// ---- Lists -----------------------------------------------------------------------------------

bool PairList::Add(com::IDispatch *Item, int &Index)
{
    append(com::ComPtr<com::IDispatch>(Item), pairOf(Item));
    Index = Count() - 1;
    return true;
}

bool PairList::Delete(int Index)
{
    if (Index < 0 || Index >= Count()) {
        shared::reportError(m_events.get(), QStringLiteral("Error in Delete: List index out of bounds (%1)").arg(Index));
        return false;
    }
    // Drops the entry without calling clear() on its pair; Clear() does the same for the whole
    // list, unlike clearPairs().
    m_entries.erase(m_entries.begin() + Index);
    return true;
}

bool PairList::GetItem(int Index, com::ComPtr<com::IDispatch> &Item)
{
    if (Index < 0 || Index >= Count()) {
        Item = nullptr;
        shared::reportError(m_events.get(), QStringLiteral("Error in GetItem: List index out of bounds (%1)").arg(Index));
        return false;
    }
    Item = m_entries[std::size_t(Index)].item;
    return true;
}

bool PairList::Clear()
{
    m_entries.clear();
    return true;
}

void PairList::Initialise(int ListType, IEvents *Events)
{
    m_listType = ListType;
    m_events = com::ComPtr<IEvents>(Events);
    m_entries.clear();
}

void PairList::clearPairs()
{
    // Pairs are cleared while the entries still hold their items; emptying the vector first could
    // destroy the states that these raw pointers refer to.
    for (Entry &e : m_entries)
        if (e.pair)
            e.pair->clear();
    m_entries.clear();
}

com::ComPtr<PairList> newPairList(int listType, IEvents *events)
{
    auto list = com::makeObject<PairList>();
    list->Initialise(listType, events);
    return list;
}

PairState *pairOf(com::IDispatch *item)
{
    const auto base = com::queryAs<IBaseCompare>(item);
    // The cast crosses from the interface to PairState, the other base of TPair. The result is
    // borrowed: base is released on return, so the caller's item must keep the pair alive.
    return base ? dynamic_cast<PairState *>(base.get()) : nullptr;
}

} // namespace tamzo::diff
