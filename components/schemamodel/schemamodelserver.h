#pragma once
// The schema model server (SchemaModel): its class rows and in-process
// registration.

#include "com/server.h"

#include <span>

namespace tamzo {

// The classes the server serves: SQLSchema, the per-kind classes of the
// SQL Server library and SQLStopwordDictionary.
std::span<const com::ServerClass> schemaModelClasses();

// Registers (revokes) the server's classes in this process, so that
// CoSQLTable::Create() and the like work without the plug-in (tests,
// built-in use).
void registerSchemaModelClassesInProcess();
void revokeSchemaModelClassesInProcess();

} // namespace tamzo
