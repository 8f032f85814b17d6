#pragma once
// The comparison objects of the engine: one class template over the
// comparison interface of a kind (TPair<ISQLTableCompare> and so on), so
// that every pair answers exactly its interface's path in the catalogue,
// and one list class for the engine's and the pairs' comparison lists.
//
// A pair's state (its two objects, status, action and sub-pairs) lives in
// PairState, which the engine fills; TPair only answers the members of its
// interface from it. A pair holds its sub-lists and sub-pairs; nothing
// points back up, and ClearComparison cuts the references downwards.
//
// Threading: main thread only, as the engine.

#include "diffkinds.h"
#include "ischemadiff.h"

#include <array>
#include <memory>
#include <vector>

namespace tamzo::diff {

struct KindRow;
class PairList;

// The sub-lists a pair may hold.
enum Slot : int {
    slColumns,        // a table's columns by name; a full-text index's columns
    slOrderedColumns, // the same column pairs by position
    slIndexes,
    slConstraints,
    slForeignKeys,
    slTriggers, // the trigger pairs of a table or view (held by the engine's list too)
    slProperties,
    slPermissions,
    slPartitions,
    slNumbered,
    slMessages,
    slFiles,
    slStopwords,
    slCount
};

// The single sub-pairs a pair may hold.
enum SingleSlot : int { ssFullTextIndex, ssTable, ssLogin, ssCount };

// Bits of PairState::columnChecks: what differs between two columns, with
// letter case counting and without.
enum ColumnCheck : quint8 {
    ccDefault = 1,
    ccDefinition = 2,
    ccDefaultNoCase = 4,
    ccDefinitionNoCase = 8,
};

class PairState
{
public:
    virtual ~PairState() = default;

    // The action that makes one side like the other for a status; 0 when
    // the status asks for none (identical, column order only).
    static int actionAlikeB(int status);
    static int actionBlikeA(int status);

    // Sets the action (0 to 7) and hands its direction to the sub-pairs.
    bool setFix(int value);
    // The action of a sub-pair under a parent's action.
    void followParent(int parentFix);
    // Cuts every reference: objects, sub-lists (emptied) and sub-pairs.
    void clear();

    // A sub-list (made empty on first use) as the interface, and as it is.
    com::ComPtr<IComparisonList> listAt(Slot slot);
    PairList *list(Slot slot) const { return lists ? (*lists)[slot].get() : nullptr; }
    PairList &ensureList(Slot slot);
    // A list that stays null when the pair does not compare it.
    com::ComPtr<IComparisonList> listIfCompared(Slot slot);

    // The counts of a sub-list: identical (column order aside), only in A,
    // only in B, modified; `accept` picks the pairs counted.
    template <class Accept>
    void countList(Slot slot, int &same, int &deleted, int &added, int &modified, Accept accept) const;

    // "Name", "Owner", "Status", "FixStatus" by name.
    QString value(const QString &name) const;
    // The name used to sort and find the pair: the name (key) of its left
    // object, else of its right one.
    QString displayName() const;
    QString displayOwner() const;

    // Writes ForceTrusted of the named foreign key or constraint of one
    // side of a table pair.
    bool forceCheck(bool isLeft, const QString &name, int checkMode, bool foreignKey);

    const KindRow *row = nullptr;
    com::ComPtr<com::IDispatch> left, right; // the loaded objects
    quint8 status = 0;
    quint8 fix = 0;
    bool ownDiff = false;
    quint8 columnChecks = 0;
    // Which sub-lists the pair compares (the others answer null where the
    // interface allows).
    quint16 comparedLists = 0;
    // Made on first use: most pairs (a column's) hold none.
    using SubLists = std::array<com::ComPtr<PairList>, slCount>;
    std::unique_ptr<SubLists> lists;
    struct Single
    {
        com::ComPtr<com::IDispatch> object;
        PairState *state = nullptr;
    };
    // The single sub-pairs by SingleSlot, made on first write (most pairs
    // hold none): [] writes, at() reads.
    class Singles
    {
    public:
        Single &operator[](std::size_t slot)
        {
            if (!m_singles)
                m_singles = std::make_unique<std::array<Single, ssCount>>();
            return (*m_singles)[slot];
        }
        const Single &at(std::size_t slot) const
        {
            static const Single none;
            return m_singles ? (*m_singles)[slot] : none;
        }
        Single *begin() { return m_singles ? m_singles->data() : nullptr; }
        Single *end() { return m_singles ? m_singles->data() + ssCount : nullptr; }
        const Single *begin() const { return m_singles ? m_singles->data() : nullptr; }
        const Single *end() const { return m_singles ? m_singles->data() + ssCount : nullptr; }

    private:
        std::unique_ptr<std::array<Single, ssCount>> m_singles;
    };
    Singles singles;
};

// A comparison list: pairs in the order added. Pairs added from outside
// keep their place but are not walked by the engine unless they are its
// own.
class PairList final : public com::ComObject<IComparisonList>
{
public:
    struct Entry
    {
        com::ComPtr<com::IDispatch> item;
        PairState *pair; // null for an item that is not one of the engine's
    };

    bool Add(com::IDispatch *Item, int &Index) override;
    bool Delete(int Index) override;
    bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) override;
    int Count() override { return int(m_entries.size()); }
    bool Clear() override;
    void Initialise(int ListType, IEvents *Events) override;

    void append(com::ComPtr<com::IDispatch> item, PairState *pair) { m_entries.push_back({std::move(item), pair}); }
    std::vector<Entry> &entries() { return m_entries; }
    const std::vector<Entry> &entries() const { return m_entries; }
    int listType() const { return m_listType; }
    // Empties the list after clearing each of its pairs.
    void clearPairs();

private:
    std::vector<Entry> m_entries;
    int m_listType = 0;
    com::ComPtr<IEvents> m_events;
};

com::ComPtr<PairList> newPairList(int listType, IEvents *events);

// The engine's state behind an interface pointer of one of its pairs; null
// for any other object.
PairState *pairOf(com::IDispatch *item);

template <class Accept>
void PairState::countList(Slot slot, int &same, int &deleted, int &added, int &modified, Accept accept) const
{
    same = deleted = added = modified = 0;
    const PairList *l = list(slot);
    if (!l)
        return;
    for (const PairList::Entry &e : l->entries()) {
        if (!e.pair || !accept(*e.pair))
            continue;
        switch (e.pair->status) {
        case 1: ++added; break;
        case 2: ++deleted; break;
        case 3: ++modified; break;
        default: ++same; break;
        }
    }
}

// The comparison class of a kind: every member any comparison interface
// has, answered from the state; a member overrides the interface's where
// the interface has it and is plain otherwise.
template <class I>
class TPair final : public com::ComObject<I>, public PairState
{
public:
    static NewPair make()
    {
        auto *pair = new TPair();
        return {com::ComPtr<com::IDispatch>(static_cast<I *>(pair)), pair};
    }

    // IBaseCompare
    int Status() { return status; }
    com::ComPtr<com::IDispatch> LeftItem() { return left; }
    com::ComPtr<com::IDispatch> RightItem() { return right; }
    int FixStatus() { return fix; }
    bool SetFixStatus(int Value) { return setFix(Value); }
    int Difference() { return ownDiff ? 1 : 0; }
    QString GetValue(const QString &Name) { return value(Name); }

    // ICompare, IComplexCompare
    com::ComPtr<IComparisonList> Properties() { return listAt(slProperties); }
    com::ComPtr<IComparisonList> Permissions() { return listAt(slPermissions); }

    // Tables, views, full-text indexes
    com::ComPtr<IComparisonList> ColumnCompares() { return listAt(slColumns); }
    com::ComPtr<IComparisonList> OrderedColumnCompares() { return listAt(slOrderedColumns); }
    com::ComPtr<IComparisonList> IndexCompares() { return listAt(slIndexes); }
    com::ComPtr<IComparisonList> ConstraintCompares() { return listAt(slConstraints); }
    com::ComPtr<IComparisonList> ForeignKeyCompares() { return listAt(slForeignKeys); }
    com::ComPtr<IComparisonList> TriggerCompares() { return listAt(slTriggers); }
    com::ComPtr<IComparisonList> PartitionCompares() { return listAt(slPartitions); }
    com::ComPtr<IFullTextIndexCompare> FullTextIndexCompare()
    {
        return com::queryAs<IFullTextIndexCompare>(singles.at(ssFullTextIndex).object.get());
    }
    bool ColumnCounts(int &Same, int &Deleted, int &Added, int &Modified)
    {
        countList(slColumns, Same, Deleted, Added, Modified, [](const PairState &) { return true; });
        return true;
    }
    bool PrimaryKeyCounts(int &Same, int &Deleted, int &Added, int &Modified)
    {
        countList(slIndexes, Same, Deleted, Added, Modified, isPrimaryKey);
        return true;
    }
    bool IndexCounts(int &Same, int &Deleted, int &Added, int &Modified)
    {
        countList(slIndexes, Same, Deleted, Added, Modified, [](const PairState &p) { return !isPrimaryKey(p); });
        return true;
    }
    bool ForeignKeyCounts(int &Same, int &Deleted, int &Added, int &Modified)
    {
        countList(slForeignKeys, Same, Deleted, Added, Modified, [](const PairState &) { return true; });
        return true;
    }
    bool ConstraintCounts(int &Same, int &Deleted, int &Added, int &Modified)
    {
        countList(slConstraints, Same, Deleted, Added, Modified, [](const PairState &) { return true; });
        return true;
    }
    bool PropertyCounts(int &Same, int &Deleted, int &Added, int &Modified)
    {
        countList(slProperties, Same, Deleted, Added, Modified, [](const PairState &) { return true; });
        return true;
    }
    bool PermissionCounts(int &Same, int &Deleted, int &Added, int &Modified)
    {
        countList(slPermissions, Same, Deleted, Added, Modified, [](const PairState &) { return true; });
        return true;
    }
    bool FullTextIndexCounts(int &Same, int &Deleted, int &Added, int &Modified)
    {
        fullTextIndexCounts(Same, Deleted, Added, Modified);
        return true;
    }
    bool SetForeignKeyCheck(bool IsLeft, const QString &Name, int CheckMode)
    {
        return forceCheck(IsLeft, Name, CheckMode, true);
    }
    bool SetConstraintCheck(bool IsLeft, const QString &Name, int CheckMode)
    {
        return forceCheck(IsLeft, Name, CheckMode, false);
    }

    // Columns
    bool DefaultChanged(bool &Changed, bool IgnoreCase)
    {
        Changed = columnChecks & (IgnoreCase ? ccDefaultNoCase : ccDefault);
        return true;
    }
    bool DefinitionChanged(bool &Changed, bool IgnoreCase)
    {
        Changed = columnChecks & (IgnoreCase ? ccDefinitionNoCase : ccDefinition);
        return true;
    }

    // Other kinds' sub-lists
    com::ComPtr<IComparisonList> NumberedProcedures() { return listIfCompared(slNumbered); }
    com::ComPtr<ITableCompare> TableCompare() { return com::queryAs<ITableCompare>(singles.at(ssTable).object.get()); }
    com::ComPtr<IComparisonList> Files() { return listAt(slFiles); }
    com::ComPtr<IComparisonList> Messages() { return listAt(slMessages); }
    com::ComPtr<IComparisonList> Stopwords() { return listAt(slStopwords); }

private:
    TPair() = default;
    static bool isPrimaryKey(const PairState &p);
    void fullTextIndexCounts(int &same, int &deleted, int &added, int &modified) const;
};

// Shared by every instantiation (pairs.cpp).
bool primaryKeyPair(const PairState &p);
void fullTextCounts(const PairState &table, int &same, int &deleted, int &added, int &modified);

template <class I>
bool TPair<I>::isPrimaryKey(const PairState &p)
{
    return primaryKeyPair(p);
}

template <class I>
void TPair<I>::fullTextIndexCounts(int &same, int &deleted, int &added, int &modified) const
{
    fullTextCounts(*this, same, deleted, added, modified);
}

} // namespace tamzo::diff
