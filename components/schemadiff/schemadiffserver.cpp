/*
 * Keeps the server's class rows in one table, so that registering and revoking in this process
 * work on the same set.
 */
#include "schemadiffserver.h"

#include "schemacompare.h"

#include "catalogue/catalogue.h"

namespace tamzo {

std::span<const com::ServerClass> schemaDiffClasses()
{
    // Static, because the returned span only points into this array.
    static const com::ServerClass rows[] = {
        {catalogue::CLASS_SQLSchemaCompare, "SQLSchemaCompare", com::makerOf<diff::TSQLSchemaCompare>()},
    };
    return rows;
}

void registerSchemaDiffClassesInProcess()
{
    com::registerClassesInProcess(schemaDiffClasses());
}

void revokeSchemaDiffClassesInProcess()
{
    com::revokeClassesInProcess(schemaDiffClasses());
}

} // namespace tamzo
