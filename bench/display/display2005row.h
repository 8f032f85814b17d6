#pragma once
// The SQL Server 2005 row of the display list benchmark.

#include "ioptions.h"
#include "schemamodel/ischemamodel.h"

#include <QList>

namespace tamzo::bench {

// Fills the schema list of Schema and the column list of every table of
// Tables through the 2005 display, best of three rounds each, and prints
// both times and their ratio over the plain walks' times (SchemaWalk,
// ColumnsWalk, measured by the caller). False when an operation fails.
bool printDisplay2005Row(ISQLSchema *Schema, IOptions *Options, const QList<com::ComPtr<ITable>> &Tables,
                         double SchemaWalk, double ColumnsWalk);

} // namespace tamzo::bench
