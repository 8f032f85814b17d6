// The side-by-side rows of a compared table: for every sub-object pair of
// the table pair one row in the list of side A and one in the list of
// side B, at the same position, each filled by the kind's loader from the
// sub-object of its side (an empty row where the side lacks it). The
// texts are the shared detail texts (detailtexts.h) in their comparison
// form.

#include "comparecore.h"

#include "detailtexts.h"
#include "displaylists.h"
#include "displaycore/idisplaycore.h"
#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"

namespace tamzo::display {

namespace {

// The sub-object a row holds (its Item), as Part; null for an empty row.
template <class Part, class Item>
com::ComPtr<Part> heldObject(Item *Row, const char *Noun)
{
    return compareSideAs<Part>(required(Row, "Item")->Item(), Noun);
}

// The rows of one kind: the row class (Creator) and the sub-object's
// interface (Part).
template <class Creator, class Part>
struct PairRows
{
    const char *noun; // for messages
};

// Walks Pairs: for each pair that Skip (given the left object, else the
// right) does not leave out, a row for side A and one for side B, each
// given the side's object, the pair's Status (and FixStatus, on the rows
// that have one: constraints and foreign keys), the sort key SortKey makes
// from the left object, else the right (on the rows that have one; none
// when it answers a null text), then filled by Load(row, isSideA). A
// loader that answers false ends the walk with false (it has reported
// itself).
template <class Creator, class Part, class Skip, class SortKey, class Load>
bool addPairRows(const PairRows<Creator, Part> &Kind, IComparisonList *Pairs, IDisplayList *ListA,
                 IDisplayList *ListB, Skip &&skip, SortKey &&sortKey, Load &&load)
{
    for (int i = 0, n = required(Pairs, "Comparison list")->Count(); i < n; ++i) {
        const com::ComPtr<IBaseCompare> pair = entryAs<IBaseCompare>(Pairs, i, "compared pair");
        const com::ComPtr<Part> left = compareSideAs<Part>(pair->LeftItem(), Kind.noun);
        const com::ComPtr<Part> right = compareSideAs<Part>(pair->RightItem(), Kind.noun);
        Part *either = left ? left.get() : right.get();
        if (skip(either))
            continue;
        const QString key = either ? sortKey(either) : QString();
        for (const bool sideA : {true, false}) {
            const auto item = newItem<Creator>();
            item->SetItem(sideA ? left.get() : right.get());
            item->SetStatus(pair->Status());
            if constexpr (requires { item->SetFixStatus(0); })
                item->SetFixStatus(pair->FixStatus());
            if constexpr (requires { item->SetPos(QString()); }) {
                if (!key.isNull())
                    item->SetPos(key);
            }
            if (!load(item.get(), sideA))
                return false;
            appendItem(sideA ? ListA : ListB, item);
        }
    }
    return true;
}

const auto kNothingSkipped = [](auto *) { return false; };
const auto kNoSortKey = [](auto *) { return QString(); };

const PairRows<CoColumnItem, IColumn> kColumnRows{"column"};
const PairRows<CoIndexItem, IIndex> kIndexRows{"index"};
const PairRows<CoConstraintItem, IConstraint> kConstraintRows{"constraint"};
const PairRows<CoForeignKeyItem, IForeignKey> kForeignKeyRows{"foreign key"};
const PairRows<CoPropertyItem, IExtendedProperty> kPropertyRows{"extended property"};
const PairRows<CoPermissionItem, IPermission> kPermissionRows{"permission"};
const PairRows<CoFullTextColumnItem, IFullTextColumn> kFullTextRows{"full-text column"};

// Both lists emptied, A first; a list that refuses stops the operation.
void clearBoth(DisplayOperation &Op, IDisplayList *ListA, IDisplayList *ListB)
{
    Op.clearList(ListA);
    Op.clearList(ListB);
}

} // namespace

// ---- the list operations ------------------------------------------------------------------

bool TCompareCore::DisplayColumns(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB)
{
    return runOperation(QStringLiteral("Error in DisplayColumns: "), [&](DisplayOperation &op) {
        clearBoth(op, ListA, ListB);
        required(TableCompare, "Table comparison");
        const com::ComPtr<IComparisonList> pairs = sortColumnsBy(FOptions.get()) == 0
                                                       ? TableCompare->OrderedColumnCompares()
                                                       : TableCompare->ColumnCompares();
        return addPairRows(kColumnRows, pairs.get(), ListA, ListB, kNothingSkipped, kNoSortKey,
                           [&](IColumnItem *Item, bool) { return LoadColumnDetails(Item); });
    });
}

bool TCompareCore::DisplayIndexes(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB)
{
    return runOperation(QStringLiteral("Error in DisplayIndexes: "), [&](DisplayOperation &op) {
        clearBoth(op, ListA, ListB);
        return addPairRows(
            kIndexRows, required(TableCompare, "Table comparison")->IndexCompares().get(), ListA, ListB,
            [&](IIndex *Index) { return statisticsLeftOut(Index, FOptions.get()); },
            [&](IIndex *Index) { return indexSortKey(Index, m_version.sql2008Notes); },
            [&](IIndexItem *Item, bool) { return LoadIndexDetails(Item); });
    });
}

bool TCompareCore::DisplayConstraints(ITableCompare *TableCompare, IDisplayList *ListA,
                                                IDisplayList *ListB)
{
    return runOperation(QStringLiteral("Error in DisplayConstraints: "), [&](DisplayOperation &op) {
        clearBoth(op, ListA, ListB);
        return addPairRows(kConstraintRows, required(TableCompare, "Table comparison")->ConstraintCompares().get(),
                           ListA, ListB, kNothingSkipped, constraintSortKey,
                           [&](IConstraintItem *Item, bool) { return LoadConstraintDetails(Item); });
    });
}

bool TCompareCore::DisplayForeignKeys(ITableCompare *TableCompare, IDisplayList *ListA,
                                                IDisplayList *ListB)
{
    return runOperation(QStringLiteral("Error in DisplayForeignKeys: "), [&](DisplayOperation &op) {
        clearBoth(op, ListA, ListB);
        return addPairRows(
            kForeignKeyRows, required(TableCompare, "Table comparison")->ForeignKeyCompares().get(), ListA, ListB,
            kNothingSkipped, [](IForeignKey *Key) { return foreignKeySortKey(Key, kCompareDetails); },
            [&](IForeignKeyItem *Item, bool) { return LoadForeignKeyDetails(Item); });
    });
}

bool TCompareCore::DisplayProperties(ITableCompare *TableCompare, IDisplayList *ListA,
                                               IDisplayList *ListB)
{
    return runOperation(QStringLiteral("Error in DisplayProperties: "), [&](DisplayOperation &op) {
        clearBoth(op, ListA, ListB);
        return addPairRows(kPropertyRows, required(TableCompare, "Table comparison")->Properties().get(), ListA,
                           ListB, kNothingSkipped, kNoSortKey,
                           [&](IPropertyItem *Item, bool) { return LoadPropertyDetails(Item); });
    });
}

bool TCompareCore::DisplayPermissions(ITableCompare *TableCompare, IDisplayList *ListA,
                                                IDisplayList *ListB)
{
    return runOperation(QStringLiteral("Error in DisplayPermissions: "), [&](DisplayOperation &op) {
        clearBoth(op, ListA, ListB);
        return addPairRows(kPermissionRows, required(TableCompare, "Table comparison")->Permissions().get(), ListA,
                           ListB, kNothingSkipped, kNoSortKey,
                           [&](IPermissionItem *Item, bool) { return LoadPermissionDetails(Item); });
    });
}

bool TCompareCore::DisplayFullTextColumns(ITableCompare *TableCompare, IDisplayList *ListA,
                                                    IDisplayList *ListB)
{
    return runOperation(QStringLiteral("Error in DisplayFullTextColumns: "), [&](DisplayOperation &op) {
        clearBoth(op, ListA, ListB);
        // A table pair not compared on full-text indexes has no column
        // pairs to show.
        const com::ComPtr<IFullTextIndexCompare> index =
            required(TableCompare, "Table comparison")->FullTextIndexCompare();
        if (!index)
            return true;
        const com::ComPtr<ITable> tableA = compareSideAs<ITable>(TableCompare->LeftItem(), "table");
        const com::ComPtr<ITable> tableB = compareSideAs<ITable>(TableCompare->RightItem(), "table");
        return addPairRows(kFullTextRows, index->ColumnCompares().get(), ListA, ListB, kNothingSkipped, kNoSortKey,
                           [&](IFullTextColumnItem *Item, bool SideA) {
                               return LoadFullTextColumnDetails(SideA ? tableA.get() : tableB.get(), Item);
                           });
    });
}

bool TCompareCore::RefreshForeignKey(IForeignKeyItem *Item)
{
    return runOperation(QStringLiteral("Error in RefreshForeignKey: "),
                        [&](DisplayOperation &) { return LoadForeignKeyDetails(required(Item, "Item")); });
}

bool TCompareCore::RefreshConstriant(IConstraintItem *Item)
{
    return runOperation(QStringLiteral("Error in RefreshConstriant: "),
                        [&](DisplayOperation &) { return LoadConstraintDetails(required(Item, "Item")); });
}

// ---- the loaders ------------------------------------------------------------------------

bool TCompareCore::LoadColumnDetails(IColumnItem *Item)
{
    return runOperation(QStringLiteral("Error in LoadColumnDetails: "), [&](DisplayOperation &) {
        fillColumnItem(Item, heldObject<IColumn>(Item, "column").get(), FOptions.get(), m_version.sql2008Notes);
    });
}

bool TCompareCore::LoadIndexDetails(IIndexItem *Item)
{
    return runOperation(QStringLiteral("Error in LoadIndexDetails: "), [&](DisplayOperation &) {
        fillIndexItem(Item, heldObject<IIndex>(Item, "index").get(), FOptions.get(), m_version.sql2008Notes);
    });
}

bool TCompareCore::LoadConstraintDetails(IConstraintItem *Item)
{
    return runOperation(QStringLiteral("Error in LoadConstraintDetails: "), [&](DisplayOperation &) {
        fillConstraintItem(Item, heldObject<IConstraint>(Item, "constraint").get(), FOptions.get(), kCompareDetails);
    });
}

bool TCompareCore::LoadForeignKeyDetails(IForeignKeyItem *Item)
{
    return runOperation(QStringLiteral("Error in LoadForeignKeyDetails: "), [&](DisplayOperation &) {
        fillForeignKeyItem(Item, heldObject<IForeignKey>(Item, "foreign key").get(), FOptions.get(), kCompareDetails);
    });
}

bool TCompareCore::LoadPropertyDetails(IPropertyItem *Item)
{
    return runOperation(QStringLiteral("Error in LoadPropertyDetails: "), [&](DisplayOperation &) {
        fillPropertyItem(Item, heldObject<IExtendedProperty>(Item, "extended property").get());
    });
}

bool TCompareCore::LoadPermissionDetails(IPermissionItem *Item)
{
    return runOperation(QStringLiteral("Error in LoadPermissionDetails: "), [&](DisplayOperation &) {
        fillPermissionItem(Item, heldObject<IPermission>(Item, "permission").get(), kCompareDetails);
    });
}

bool TCompareCore::LoadFullTextColumnDetails(ITable *Table, IFullTextColumnItem *Item)
{
    return runOperation(QStringLiteral("Error in LoadFullTextColumnDetails: "), [&](DisplayOperation &) {
        const com::ComPtr<IFullTextColumn> column = heldObject<IFullTextColumn>(Item, "full-text column");
        const com::ComPtr<IFullTextIndex> index =
            column ? required(Table, "Table")->FullTextIndex() : com::ComPtr<IFullTextIndex>();
        fillFullTextColumnItem(Item, column.get(), index.get());
    });
}

} // namespace tamzo::display
