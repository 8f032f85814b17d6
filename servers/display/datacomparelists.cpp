// The data compare wizard's table list: the table pairs of the structure
// comparison present on both sides, their column pairs and candidate keys,
// the choices of a previous comparison carried over, the compare columns
// the type options leave out, and the column picker's rows.

#include "versiondatacompare.h"

#include "isql2000display.h"
#include "isql2005display.h"
#include "isql2008display.h"

#include "datacomparecolumns.h"
#include "displaylists.h"
#include "displaycore/idisplaycore.h"
#include "irowcompare.h"
#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"
#include "texthelpers.h"

namespace tamzo::display {

namespace {

using datacompare::ColumnTypeFilter;
using datacompare::findPairByName;
using datacompare::onBothSides;
using datacompare::pairColumnName;

bool option(IOptions *Options, const char *Name)
{
    return required(Options, "Options")->GetColumnBoolValue(QLatin1StringView(Name)) != 0;
}

// Raises for a null side, so LoadItemList can read owner and name from both tables without a check
// of its own.
com::ComPtr<IBaseObject> sideTable(const com::ComPtr<com::IDispatch> &Side)
{
    com::ComPtr<IBaseObject> table = compareSideAs<IBaseObject>(Side, "table");
    if (!table)
        throw com::ComError(com::E_Pointer, QStringLiteral("A table pair lacks a side"));
    return table;
}

// The previous item's choices carried over to the first matching wizard
// item that can take them; see LoadItemList. When the stored key is gone
// (its index or constraint no longer exists, a key column is missing, or
// no key was stored at all) and no other item of that name takes the
// choices, the first such item stays chosen without a key: the comparison
// then stops with "Comparison Key Missing" naming the table, where a
// silently dropped table would let it end without that table.
void carryOver(IDataCompareItem *Previous, IDisplayList *Items, const ColumnTypeFilter &Filter)
{
    com::ComPtr<IDataWizardItem> keyMissing;
    const QString name = Previous->DisplayName();
    const QString indexName = Previous->IndexName();
    const com::ComPtr<IColumnList> keyCols = Previous->KeyCols();
    const com::ComPtr<IColumnList> compareCols = Previous->CompareCols();
    required(keyCols.get(), "KeyCols");
    required(compareCols.get(), "CompareCols");
    // Several items may share the name. An item that cannot take the choices is passed over with
    // continue, and the first that can ends the search with return, so a previous item's choices
    // are accepted by one wizard item at most.
    for (int w = 0, n = Items->Count(); w < n; ++w) {
        const auto item = entryAs<IDataWizardItem>(Items, w, "data wizard item");
        // Compares with the owner and name as LoadItemList composed them, for example
        // "dbo.Orders", or "(dbo/sales).Orders" when the sides have different owners. The match is
        // exact, whatever IgnoreObjectNameCase says.
        if (item->Owner() + u'.' + item->Name() != name)
            continue;
        // A stored name may belong to an index or a constraint. Indexes are searched first, and
        // found keeps the constraint loop from running after a hit, so an index wins when both
        // bear the name. Only the candidates LoadItemList accepted are searched, so a key that
        // still exists but no longer qualifies counts as gone.
        if (!indexName.isEmpty()) {
            bool found = false;
            const com::ComPtr<IPropertyList> indexes = item->IndexKeys();
            for (int i = 0, m = indexes->Count(); i < m && !found; ++i) {
                const auto index = entryAs<IIndex>(indexes.get(), i, "index");
                if (index->IndexName() == indexName) {
                    item->SetKeyType(2);
                    item->SetSelectedKey(index.get());
                    found = true;
                }
            }
            const com::ComPtr<IPropertyList> constraints = item->ConstraintKeys();
            for (int i = 0, m = constraints->Count(); i < m && !found; ++i) {
                const auto constraint = entryAs<IConstraint>(constraints.get(), i, "constraint");
                if (constraint->ConstraintName() == indexName) {
                    item->SetKeyType(1);
                    item->SetSelectedKey(constraint.get());
                    found = true;
                }
            }
            if (!found) {
                // Only the first such item is remembered. The search goes on, because a later item
                // of the same name may still take the choices.
                if (!keyMissing)
                    keyMissing = item;
                continue;
            }
        }
        // The key's columns are looked up before anything changes.
        if (keyCols->Count() == 0) {
            // No index name and no key columns together mean that no key was stored, which makes
            // this item the keyless fallback unless an earlier one already is.
            if (!keyMissing && indexName.isEmpty())
                keyMissing = item;
            continue;
        }
        QList<com::ComPtr<IColumnListItem>> keyPairs;
        const com::ComPtr<IColumnList> available = item->Columns();
        for (int k = 0, m = keyCols->Count(); k < m; ++k) {
            const QString column = pairColumnName(entryAs<IColumnListItem>(keyCols.get(), k, "column pair").get());
            const auto pair = findPairByName(available.get(), column);
            if (!pair)
                break;
            keyPairs << pair;
        }
        // The loop above stops at the first key column without an available pair, so a shorter
        // list means an incomplete key. With three stored columns and the second one gone,
        // keyPairs holds 1 entry against 3. The item's column lists have not been cleared yet at
        // this point.
        if (keyPairs.size() != keyCols->Count()) {
            if (!keyMissing)
                keyMissing = item;
            continue;
        }
        // Without an index name the key consists of freely chosen columns. KeyType 0 makes
        // updateItemList read them from KeyColumns instead of from a selected index or constraint.
        if (indexName.isEmpty())
            item->SetKeyType(0);
        const com::ComPtr<IPropertyList> keyColumns = item->KeyColumns();
        const com::ComPtr<IColumnList> compare = item->CompareColumns();
        keyColumns->Clear();
        compare->Clear();
        // Each key column goes into both lists, and into the compare list without asking the
        // filter, so an ignored type does not remove part of the key. The index that Add hands
        // back is not used.
        for (const auto &pair : keyPairs) {
            int index = -1;
            keyColumns->Add(pair->LeftColumn().get(), index);
            compare->Add(pair.get());
        }
        // Starts as true so that a previous item without stored compare columns is still accepted,
        // with its key columns as the compare list.
        bool lastFound = true;
        for (int c = 0, m = compareCols->Count(); c < m; ++c) {
            const QString column =
                pairColumnName(entryAs<IColumnListItem>(compareCols.get(), c, "column pair").get());
            const auto pair = findPairByName(available.get(), column);
            lastFound = bool(pair);
            // The filter reflects the present options, so a column chosen earlier is left out if
            // its type is ignored now. Such a column still counts as found, since lastFound is set
            // before the filter is asked.
            if (pair && !Filter.excludesPair(pair.get()))
                compare->Add(pair.get());
        }
        if (!lastFound)
            continue;
        item->SetInsertAll(Previous->InsertAll());
        item->SetFilterA(Previous->FilterA());
        item->SetFilterB(Previous->FilterB());
        item->SetSelected(com::WordTrue);
        return;
    }
    if (!keyMissing)
        return;
    // LoadItemList may have preselected an index or constraint for this item, so the key is reset
    // along with both column lists. Otherwise the item would enter the comparison with a key that
    // the previous one did not use. InsertAll and the two filters are still carried over.
    keyMissing->SetKeyType(0);
    keyMissing->SetSelectedKey(nullptr);
    keyMissing->KeyColumns()->Clear();
    keyMissing->CompareColumns()->Clear();
    keyMissing->SetInsertAll(Previous->InsertAll());
    keyMissing->SetFilterA(Previous->FilterA());
    keyMissing->SetFilterB(Previous->FilterB());
    keyMissing->SetSelected(com::WordTrue);
}

} // namespace

// Works in two passes. The first builds a wizard item for each table pair present on both sides
// that has column pairs in common, with its candidate keys and a default key. The second hands
// each previous item to carryOver. That order is needed because carryOver searches the finished
// items by name and picks from their columns and candidate keys.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::LoadItemList(IDisplayList *Items, IComparisonList *PreviousItems)
{
    return runOperation(QStringLiteral("Error in 2005 LoadItemList: "), [&](DisplayOperation &op) {
        op.clearList(Items);
        const ColumnTypeFilter filter(FOptions.get());
        const bool ignoreCase = option(FOptions.get(), "IgnoreObjectNameCase");
        const com::ComPtr<IComparisonList> tables = required(FSchemaCompare.get(), "SchemaCompare")->Tables();
        required(tables.get(), "Tables");
        for (int t = 0, n = tables->Count(); t < n; ++t) {
            const auto pair = entryAs<ITableCompare>(tables.get(), t, "table pair");
            if (!onBothSides(pair->Status()))
                continue;
            const auto item = CoDataWizardItem::Create();
            item->Initialise(FEvents.get());
            const com::ComPtr<IColumnList> columns = item->Columns();
            // Fills the item's own Columns list, which the key checks below search. A false result
            // abandons the whole load, not just this table.
            if (!AvailableColumns(ignoreCase, pair.get(), columns.get()))
                throw SilentStop{};
            // With no usable column pair there is nothing to compare, so the item is dropped
            // before it reaches Items.
            if (columns->Count() == 0)
                continue;
            item->SetCompareItem(pair.get());
            const auto left = sideTable(pair->LeftItem());
            const auto right = sideTable(pair->RightItem());
            item->SetOwnerA(left->Owner());
            item->SetOwnerB(right->Owner());
            // Equal owners give the left one, while dbo and sales give "(dbo/sales)". Together
            // with the name below, this text is what carryOver matches against a previous
            // DisplayName, so changing its form would stop earlier choices from being found.
            item->SetOwner(Lower(left->Owner(), ignoreCase, false) == Lower(right->Owner(), ignoreCase, false)
                               ? left->Owner()
                               : u'(' + left->Owner() + u'/' + right->Owner() + u')');
            // One system table in the pair is enough for the version's suffix, which thereby
            // becomes part of the name carryOver compares.
            item->SetName(left->SystemObject() || right->SystemObject()
                              ? left->Name() + QLatin1StringView(m_version.systemTableSuffix)
                              : left->Name());

            const com::ComPtr<IComparisonList> indexes = pair->IndexCompares();
            required(indexes.get(), "Indexes");
            for (int i = 0, m = indexes->Count(); i < m; ++i) {
                const auto indexPair = entryAs<IBaseCompare>(indexes.get(), i, "index pair");
                if (!onBothSides(indexPair->Status()))
                    continue;
                const auto indexA = compareSideAs<IIndex>(indexPair->LeftItem(), "index");
                const auto indexB = compareSideAs<IIndex>(indexPair->RightItem(), "index");
                // Uniqueness is read from side A only, and it is also side A's index that is
                // stored as the candidate.
                if (!indexA || !indexB || !indexA->IsUnique())
                    continue;
                bool missing = true;
                if (!CheckColumnNames(ignoreCase, indexA->Columns().get(), indexB->Columns().get(), columns.get(),
                                      missing))
                    throw SilentStop{};
                // Missing is false when both indexes name the same columns in the same order and
                // each of them is among the item's column pairs. A key over a column that
                // AvailableColumns left out is therefore not offered.
                if (!missing) {
                    int index = -1;
                    item->IndexKeys()->Add(indexA.get(), index);
                }
            }
            const com::ComPtr<IComparisonList> constraints = pair->ConstraintCompares();
            required(constraints.get(), "Constraints");
            for (int i = 0, m = constraints->Count(); i < m; ++i) {
                const auto constraintPair = entryAs<IBaseCompare>(constraints.get(), i, "constraint pair");
                if (!onBothSides(constraintPair->Status()))
                    continue;
                const auto constraintA = compareSideAs<IConstraint>(constraintPair->LeftItem(), "constraint");
                const auto constraintB = compareSideAs<IConstraint>(constraintPair->RightItem(), "constraint");
                // Constraints of type 1 are not offered as keys. The others must pass the same
                // column check as the indexes.
                if (!constraintA || !constraintB || constraintA->ConstraintType() == 1)
                    continue;
                bool missing = true;
                if (!CheckColumnNames(ignoreCase, constraintA->Columns().get(), constraintB->Columns().get(),
                                      columns.get(), missing))
                    throw SilentStop{};
                if (!missing) {
                    int index = -1;
                    item->ConstraintKeys()->Add(constraintA.get(), index);
                }
            }
            // The default key is the first candidate index, then the first candidate constraint,
            // then none. An item with two indexes and one constraint gets KeyType 2 and the first
            // index, and an item without candidates gets KeyType 0 and a null key.
            com::ComPtr<com::IDispatch> key;
            if (item->IndexKeys()->Count() > 0) {
                item->IndexKeys()->GetItem(0, key);
                item->SetKeyType(2);
            } else if (item->ConstraintKeys()->Count() > 0) {
                item->ConstraintKeys()->GetItem(0, key);
                item->SetKeyType(1);
            } else {
                item->SetKeyType(0);
            }
            item->SetSelectedKey(key.get());
            Items->Add(item.get());
        }
        if (PreviousItems) {
            for (int p = 0, n = PreviousItems->Count(); p < n; ++p)
                carryOver(entryAs<IDataCompareItem>(PreviousItems, p, "data comparison item").get(), Items, filter);
        }
    });
}

// Collects the column pairs that exist on both sides, in the order of OrderedColumnCompares. The
// type options play no part here: ignored types stay available and are left out only when compare
// columns are chosen.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::AvailableColumns(bool IgnoreCase, ITableCompare *TableCompare,
                                                             IColumnList *Columns)
{
    return runOperation(QStringLiteral("Error in AvailableColumns: "), [&](DisplayOperation &op) {
        op.clearList(Columns);
        const com::ComPtr<IComparisonList> pairs = required(TableCompare, "TableCompare")->OrderedColumnCompares();
        required(pairs.get(), "Columns");
        for (int i = 0, n = pairs->Count(); i < n; ++i) {
            const auto pair = entryAs<IBaseCompare>(pairs.get(), i, "column pair");
            if (!onBothSides(pair->Status()))
                continue;
            const auto columnA = compareSideAs<IColumn>(pair->LeftItem(), "column");
            const auto columnB = compareSideAs<IColumn>(pair->RightItem(), "column");
            if (!columnA || !columnB)
                throw com::ComError(com::E_Pointer, QStringLiteral("A column pair lacks a side"));
            // Where the version asks for matching types, a pair such as int and bigint is left
            // out, and so are the keys that use it. Only the base type names are compared.
            if (m_version.columnTypesMatched &&
                Lower(columnA->BaseType(), IgnoreCase, false) != Lower(columnB->BaseType(), IgnoreCase, false))
                continue;
            const auto entry = CoColumnListItem::Create();
            entry->Initialise();
            entry->SetColumnA(columnA.get());
            entry->SetColumnB(columnB.get());
            entry->SetPos(columnA->Pos());
            Columns->Add(entry.get());
        }
        return Columns->Finish();
    });
}

// Tells through Missing, not through the return value, whether a key can be used. Names are
// compared position by position, so (Id, Day) against (Day, Id) counts as missing even though both
// sides have the same columns. Two empty lists leave Missing false.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::CheckColumnNames(bool IgnoreCase, IPropertyList *ColumnsA, IPropertyList *ColumnsB,
                                                  IColumnList *Available, bool &Missing)
{
    // Missing means something only when the call succeeds, which is why LoadItemList tests the
    // return value first.
    Missing = false;
    return runOperation(QStringLiteral("Error in CheckColumnNames: "), [&](DisplayOperation &) {
        required(ColumnsA, "ColumnsA");
        required(ColumnsB, "ColumnsB");
        required(Available, "Available");
        if (ColumnsA->Count() != ColumnsB->Count()) {
            Missing = true;
            return;
        }
        for (int i = 0, n = ColumnsA->Count(); i < n; ++i) {
            const QString nameA = Lower(entryAs<IConstraintCol>(ColumnsA, i, "key column")->ColName(), IgnoreCase, false);
            const QString nameB = Lower(entryAs<IConstraintCol>(ColumnsB, i, "key column")->ColName(), IgnoreCase, false);
            if (nameA != nameB) {
                Missing = true;
                return;
            }
            // Set again for each key column, because the previous round left it false. The search
            // clears it on a hit and thereby ends its own loop. Looking up nameA is enough, as
            // nameB is known to equal it here.
            Missing = true;
            for (int c = 0, m = Available->Count(); c < m && Missing; ++c) {
                if (Lower(pairColumnName(entryAs<IColumnListItem>(Available, c, "column pair").get()), IgnoreCase,
                          false) == nameA)
                    Missing = false;
            }
            if (Missing)
                return;
        }
    });
}

// Removes compare columns whose type the options now ignore, from every item in the list, selected
// or not. A list emptied this way counts as no choice in updateItemList, which refills it for a
// selected item.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::UpdateSelectedColumns(IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in UpdateSelectedColumns: "), [&](DisplayOperation &) {
        const ColumnTypeFilter filter(FOptions.get());
        for (int w = 0, n = required(Items, "Items")->Count(); w < n; ++w) {
            const com::ComPtr<IColumnList> compare =
                entryAs<IDataWizardItem>(Items, w, "data wizard item")->CompareColumns();
            // The index advances only when nothing is deleted, since the next entry moves into the
            // freed place, and Count is read afresh each round. With Id, Photo and Scan, the last
            // two of type image and IgnoreBlobs on, position 1 is deleted twice and Id remains.
            for (int c = 0; c < compare->Count();) {
                if (filter.excludesPair(entryAs<IColumnListItem>(compare.get(), c, "column pair").get()))
                    compare->Delete(c);
                else
                    ++c;
            }
        }
    });
}

// Makes one picker row for each available column pair of a single wizard item, described by its
// side A column. The type options are not applied.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::DisplaySelectColumns(com::IDispatch *WizardItem, IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in DisplaySelectColumns: "), [&](DisplayOperation &op) {
        op.clearList(Items);
        const auto item = com::ComPtr<com::IDispatch>(required(WizardItem, "WizardItem")).query<IDataWizardItem>();
        if (!item)
            throw com::ComError(com::E_NoInterface, QStringLiteral("The item is not a data wizard item"));
        const com::ComPtr<IColumnList> columns = item->Columns();
        for (int c = 0, n = columns->Count(); c < n; ++c) {
            const auto pair = entryAs<IColumnListItem>(columns.get(), c, "column pair");
            const auto column = compareSideAs<IColumn>(pair->LeftColumn(), "column");
            if (!column)
                throw com::ComError(com::E_Pointer, QStringLiteral("Column pair without a column"));
            const auto row = newItem<CoColumnSelectionItem>();
            row->SetColumn(column.get());
            row->SetColName(column->ColName());
            row->SetDataType(column->BaseType());
            // Rows start unselected, disabled and at position 0, even for columns already in the
            // item's compare list, which is not consulted here.
            row->SetSelected(com::WordFalse);
            row->SetPosition(0);
            row->SetEnabled(com::WordFalse);
            appendItem(Items, row);
        }
    });
}

// The members of this file for both versions' interfaces.
#define TAMZO_LISTS_MEMBERS(Interface)                                                                     \
    template bool TVersionDataCompareDisplay<Interface>::LoadItemList(IDisplayList *, IComparisonList *);    \
    template bool TVersionDataCompareDisplay<Interface>::AvailableColumns(bool, ITableCompare *, IColumnList *); \
    template bool TVersionDataCompareDisplay<Interface>::CheckColumnNames(bool, IPropertyList *, IPropertyList *, \
                                                                          IColumnList *, bool &);            \
    template bool TVersionDataCompareDisplay<Interface>::UpdateSelectedColumns(IDisplayList *);              \
    template bool TVersionDataCompareDisplay<Interface>::DisplaySelectColumns(com::IDispatch *, IDisplayList *);
// The member bodies are in this source file, so other files can link to them only for the
// interfaces instantiated here. A further interface needs its own line, and a further member
// defined in this file needs an entry in the macro.
TAMZO_LISTS_MEMBERS(ISQL2008DataCompareDisplay)
TAMZO_LISTS_MEMBERS(ISQL2005DataCompareDisplay)
TAMZO_LISTS_MEMBERS(ISQLDataCompareDisplay)
#undef TAMZO_LISTS_MEMBERS

} // namespace tamzo::display
