#pragma once
// What the benchmarks share: the generated schema they save, load and
// compare, and the process's resident memory.

#include "ischemamodel.h"

#include <QtGlobal>

#include <functional>

namespace tamzo::bench {

// A schema of `tables` tables with 20 columns, two indexes and a foreign
// key to the table before each (IDs from 1000), and `procedures`
// procedures (IDs from 900000) that select from the tables. The classes of
// the schema model and the shared lists must be registered.
com::ComPtr<ISQLSchema> generateSchema(int tables, int procedures);

// Saves the schema's tables and procedures as a snapshot file; false when
// a kind cannot be written (raises when the file cannot).
bool saveSchema(ISQLSchema *schema, const QString &file);

// One generated table or procedure, for callers that add or alter some.
com::ComPtr<ISQLTable> generateTable(int number);
com::ComPtr<ISQLStoredProcedure> generateProcedure(int number, int tables);

// What changeSchema changed.
struct SchemaChanges
{
    int tables = 0;     // tables added, dropped or altered
    int procedures = 0; // procedures added, dropped or altered
    int parts = 0;      // columns and indexes added, dropped or altered in the altered tables
};

// Changes one in a hundred tables and procedures of each sort of a
// generated schema of `tables` tables and `procedures` procedures: the
// last ones dropped (nothing refers to them then), new ones added, and
// ones spread over the rest altered, a table in one of its parts.
SchemaChanges changeSchema(ISQLSchema *schema, int tables, int procedures);

// Resident memory now and its peak since the last reset, in bytes (Linux;
// -1 when unknown).
qint64 residentNow();
qint64 residentPeak();
void resetPeak();
// The bytes the allocator has handed out and not got back (glibc).
qint64 heapInUse();
inline double megabytes(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

// The shortest wall time of three runs of Work, in seconds.
double bestOf3(const std::function<void()> &Work);

} // namespace tamzo::bench
