/*
 * Settles which column pairs a data comparison uses for a table. A ColumnTypeFilter takes its
 * three flags from the options once, and updateItemList then walks the wizard items and changes
 * the compare list of each selected one in place. A list that already has entries gains the key
 * columns it lacks, while an empty one is filled from the available pairs the filter keeps. Pairs
 * are matched by the exact name of their side A column.
 */
#include "datacomparecolumns.h"

#include "displaylists.h"

#include "displaycore/idisplaycore.h"
#include "ioptions.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <QLatin1StringView>

namespace tamzo::display::datacompare {

namespace {

bool optionSet(IOptions *Options, const char *Name)
{
    return required(Options, "Options")->GetColumnBoolValue(QLatin1StringView(Name)) != 0;
}

com::ComPtr<IColumn> pairColumnA(IColumnListItem *Pair)
{
    com::ComPtr<IColumn> column = compareSideAs<IColumn>(required(Pair, "Column pair")->LeftColumn(), "column");
    if (!column)
        throw com::ComError(com::E_Pointer, QStringLiteral("Column pair without a column"));
    return column;
}

// The key columns (IConstraintCol) of the chosen index or constraint.
com::ComPtr<IPropertyList> chosenKeyColumns(IDataWizardItem *Item)
{
    const com::ComPtr<com::IDispatch> key = Item->SelectedKey();
    if (!key)
        return {};
    // KeyType 2 asks for an index, and other values ask for a constraint. A null key has already
    // returned null, which the caller takes as no key columns to add.
    if (Item->KeyType() == 2) {
        if (const auto index = key.query<IIndex>())
            return index->Columns();
    } else if (const auto constraint = key.query<IConstraint>()) {
        return constraint->Columns();
    }
    throw com::ComError(com::E_NoInterface, QStringLiteral("The chosen key is not of its key type"));
}

} // namespace

ColumnTypeFilter::ColumnTypeFilter(IOptions *Options)
    : m_timestamps(optionSet(Options, "IgnoreTimestamps")),
      m_blobs(optionSet(Options, "IgnoreBlobs")),
      m_guids(optionSet(Options, "IgnoreGUIDs"))
{
}

bool ColumnTypeFilter::excludes(const QString &BaseType) const
{
    if (m_timestamps && BaseType == QLatin1StringView("timestamp"))
        return true;
    // The commas around both the list and the type make this a whole-name match: "text" is sought
    // as ",text," and found, while "var" becomes ",var," and does not match inside ",varbinary,".
    if (m_blobs && QLatin1StringView(",ntext,text,image,varbinary,binary,").contains(u',' + BaseType + u','))
        return true;
    return m_guids && BaseType == QLatin1StringView("uniqueidentifier");
}

bool ColumnTypeFilter::excludesPair(IColumnListItem *Pair) const
{
    return excludes(pairColumnA(Pair)->BaseType());
}

QString pairColumnName(IColumnListItem *Pair)
{
    return pairColumnA(Pair)->ColName();
}

com::ComPtr<IColumnListItem> findPairByName(IColumnList *List, const QString &Name)
{
    required(List, "Column list");
    for (int i = 0, n = List->Count(); i < n; ++i) {
        com::ComPtr<IColumnListItem> pair = entryAs<IColumnListItem>(List, i, "column pair");
        if (pairColumnName(pair.get()) == Name)
            return pair;
    }
    return {};
}

void AddKeyColumnIfMissing(IDataWizardItem *Item, const QString &Name)
{
    const com::ComPtr<IColumnList> compare = Item->CompareColumns();
    if (findPairByName(compare.get(), Name))
        return;
    // The type filter is not asked here, so a uniqueidentifier key column joins a non-empty
    // compare list even with IgnoreGUIDs on.
    if (const auto pair = findPairByName(Item->Columns().get(), Name))
        compare->Add(pair.get());
}

void updateItemList(IOptions *Options, IDisplayList *Items)
{
    const ColumnTypeFilter filter(Options);
    required(Items, "Items");
    for (int i = 0, n = Items->Count(); i < n; ++i) {
        const auto item = entryAs<IDataWizardItem>(Items, i, "data wizard item");
        if (!item->Selected())
            continue;
        const com::ComPtr<IColumnList> compare = item->CompareColumns();
        const com::ComPtr<IColumnList> available = item->Columns();
        required(compare.get(), "CompareColumns");
        required(available.get(), "Columns");
        // Key columns are added only to a list that already has entries. Adding them to an empty
        // list would make the count test below fail, and the item would compare its key columns
        // alone.
        if (compare->Count() > 0) {
            const int keyType = item->KeyType();
            if (keyType == 1 || keyType == 2) {
                if (const auto keyColumns = chosenKeyColumns(item.get())) {
                    for (int k = 0, m = keyColumns->Count(); k < m; ++k)
                        AddKeyColumnIfMissing(item.get(),
                                              entryAs<IConstraintCol>(keyColumns.get(), k, "key column")->ColName());
                }
            } else if (keyType == 0) {
                // With KeyType 0 the key is the item's own KeyColumns list, whose entries are
                // IColumn, not the IConstraintCol entries of an index or constraint.
                const com::ComPtr<IPropertyList> keyColumns = item->KeyColumns();
                required(keyColumns.get(), "KeyColumns");
                for (int k = 0, m = keyColumns->Count(); k < m; ++k)
                    AddKeyColumnIfMissing(item.get(), entryAs<IColumn>(keyColumns.get(), k, "key column")->ColName());
            }
        }
        if (compare->Count() == 0) {
            item->SetInsertAll(com::WordTrue);
            for (int c = 0, m = available->Count(); c < m; ++c) {
                const auto pair = entryAs<IColumnListItem>(available.get(), c, "column pair");
                if (!filter.excludesPair(pair.get()))
                    compare->Add(pair.get());
            }
        }
    }
}

} // namespace tamzo::display::datacompare
