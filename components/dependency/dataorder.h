#pragma once
// The table order of a data update.
//
// Each data comparison item (IDataCompareItem) whose Direction is 1
// (database A is changed) or 2 (B is changed) gives one entry per kind of
// row whose update flag is set (UpdateModified, UpdateMissing,
// UpdateAdded): first every delete (the missing rows when A is changed,
// the added rows when B is), a table whose foreign keys refer to another
// table before that one; then every update; then every insert, a referred
// table before the tables that refer to it. The foreign keys are those of
// the changed side's table, and only tables changed in the same database
// count; a key of a table to itself is passed over, and tables that refer
// to each other in a circle are ordered with the circle broken at one of
// its keys. Ties keep the order of the comparison list.

#include "shared/ishared.h"

namespace tamzo::dependency {

// Appends the entries (IDataOrderItem: the data comparison item and its
// TUpdateType) for the items of `items` to `order`. Raises on a failure of
// the lists.
void orderData(IComparisonList *items, IDataOrderList *order);

} // namespace tamzo::dependency
