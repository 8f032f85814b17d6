#pragma once
// Reading and filling the shared column lists (IColumnList of
// IColumnListItem) of a data comparison. Every helper raises
// com::ComError when the list or an entry does not answer as it should,
// so that the calling operation reports the failure as its own.

#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include "com/unknown.h"

#include <QString>

namespace tamzo::rowcompare {

// The entry at Index; raises for a failed lookup, a null entry or an
// entry that is no column pair.
com::ComPtr<IColumnListItem> columnPairAt(IColumnList *List, int Index);
// The entry at Index, or null for a null entry (raises as above
// otherwise).
com::ComPtr<IColumnListItem> columnPairOrNullAt(IColumnList *List, int Index);

// A column of a pair as IColumn: null stays null; anything else that is
// no column raises.
com::ComPtr<IColumn> asColumn(const com::ComPtr<com::IDispatch> &Column);
// The name of the pair's left column (raises when it has none).
QString leftColumnName(IColumnListItem *Pair);

// A new, initialised pair.
com::ComPtr<IColumnListItem> newColumnPair();
// A new pair with the two columns of `From` and FieldIndex `Index`.
com::ComPtr<IColumnListItem> newColumnPair(IColumnListItem *From, int Index);
// Appends Pair; raises when the list refuses it.
void appendColumnPair(IColumnList *List, IColumnListItem *Pair);
// Empties the list; raises when it refuses.
void clearColumnList(IColumnList *List);

// The position of the first pair whose left column is named Name (names
// compared exactly), or -1.
int findByLeftName(IColumnList *List, const QString &Name);

} // namespace tamzo::rowcompare
