#pragma once
// The script order of a structure comparison.
//
// The changes are the pairs of the comparison engine whose action creates,
// drops or changes an object (TFixStatus 1 to 6), each once, and the
// database properties when their action is one of those. The drops come
// first, each before what it depends on; then the creates and changes,
// each after what it depends on. What an object depends on is read from
// the object the action takes: the right object when database A is made
// like B (fxAddLeft, fxModifyLeft), the left one when B is made like A
// (fxAddRight, fxModifyRight), the dropped one for a drop; and only
// changes of the same group (drops or the rest) to the same database
// count, matched on that object's side.
//
// Ties go by kind (schemas and principals, types, tables, functions,
// views, procedures, triggers, the rest; the database properties after
// every create and change and before every drop), then owner and name
// without regard to letter case, then kind number and the order found.

#include "ischemadiff.h"

#include <QStringList>

namespace tamzo::dependency {

// Appends the ordered changes of `compare` to `list` (ISchemaOrderItem:
// kind, pair; the database properties without a pair) and answers the
// circles that had to be broken without a foreign key on them, one text
// each ("dbo.P1 -> dbo.P2 -> dbo.P1"). Raises on a failure of the lists.
QStringList orderSchema(ISchemaCompare *compare, ISchemaOrderList *list);

// The tie rank of a kind (TObjectType), the database properties aside.
int kindRank(int kind);

} // namespace tamzo::dependency
