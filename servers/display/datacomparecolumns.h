#pragma once
// What the data comparison display's operations share about columns and
// pairs: which column types the options leave out of a comparison, which
// compared pairs exist on both sides, and how a selected wizard item gets
// its compare columns (UpdateItemList).

#include "com/unknown.h"

#include <QString>

namespace tamzo {

struct IColumnList;
struct IColumnListItem;
struct IDataWizardItem;
struct IDisplayList;
struct IOptions;

namespace display::datacompare {

// The column types "IgnoreTimestamps", "IgnoreBlobs" and "IgnoreGUIDs"
// leave out, read from the options when made (every operation makes its
// own, so a changed option counts at once). A type is the column's base
// type, compared exactly.
class ColumnTypeFilter
{
public:
    explicit ColumnTypeFilter(IOptions *Options);

    // timestamp first, then the blob types, then uniqueidentifier.
    bool excludes(const QString &BaseType) const;
    // The same for the side A column of a pair (raises for a pair without
    // one).
    bool excludesPair(IColumnListItem *Pair) const;

private:
    bool m_timestamps;
    bool m_blobs;
    bool m_guids;
};

// A compared pair (table, column, index, constraint) whose status is not
// 1 or 2 exists on both sides.
inline bool onBothSides(int Status)
{
    return Status != 1 && Status != 2;
}

// The name of the side A column of a pair.
QString pairColumnName(IColumnListItem *Pair);
// The first pair of List whose side A column is named Name (exactly), or
// null.
com::ComPtr<IColumnListItem> findPairByName(IColumnList *List, const QString &Name);

// Adds to Item's CompareColumns the available pair of the key column
// named Name unless a compare column has that name already or no
// available pair has it.
void AddKeyColumnIfMissing(IDataWizardItem *Item, const QString &Name);

// Makes every selected wizard item of Items ready for the comparison: the
// columns of its chosen key always compared; with no compare column
// chosen, InsertAll and every available column the filter keeps.
void updateItemList(IOptions *Options, IDisplayList *Items);

} // namespace display::datacompare
} // namespace tamzo
