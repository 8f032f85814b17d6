#pragma once
// Pieces the scripts of a changed table's defaults, rules and foreign keys
// share (scriptertableparts.cpp, scripterforeignkeys.cpp).

#include "scriptpieces.h"

#include "iconverter.h"
#include "scripter.h"
#include "texthelpers.h"

#include "schemamodel/ischemamodel.h"

#include <QString>

namespace tamzo::script::tableparts {

// Entry Index of a column, constraint or index list, copied by Converter
// when one is given (columns and constraints without another object);
// null when the copy fails. Raises when the entry is of another kind.
com::ComPtr<IColumn> columnAt(IPropertyList *Columns, int Index, IConverter *Converter);
com::ComPtr<IConstraint> constraintAt(IPropertyList *Constraints, int Index, IConverter *Converter);
com::ComPtr<IIndex> indexAt(IPropertyList *Indexes, int Index, IConverter *Converter);

} // namespace tamzo::script::tableparts
