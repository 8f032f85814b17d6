#pragma once
// The comparison engine server (SchemaDiff): its class rows and in-process
// registration. It serves SQLSchemaCompare; the engine makes the pairs of
// every kind itself.

#include "com/server.h"

#include <span>

namespace tamzo {

std::span<const com::ServerClass> schemaDiffClasses();

// Registers (revokes) the server's classes in this process, so that
// CoSQLSchemaCompare::Create() works without the plug-in (tests, built-in
// use).
void registerSchemaDiffClassesInProcess();
void revokeSchemaDiffClassesInProcess();

} // namespace tamzo
