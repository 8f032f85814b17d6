/*
 * Lists the three SQL Server 2000 display classes, each with its identifier, name and maker. The
 * plug-in export and the in-process registration both use this list.
 */
#include "sql2000displayserver.h"

#include "catalogue/catalogue.h"

namespace tamzo::display {

namespace {
const com::ServerClass kSql2000DisplayClasses[] = {
    {catalogue::CLASS_SQLDisplay, "SQLDisplay", com::makerOf<TSQLDisplay>()},
    {catalogue::CLASS_SQLCompareDisplay, "SQLCompareDisplay", com::makerOf<TSQLCompareDisplay>()},
    {catalogue::CLASS_SQLDataCompareDisplay, "SQLDataCompareDisplay", com::makerOf<TSQLDataCompareDisplay>()},
};
} // namespace

std::span<const com::ServerClass> sql2000DisplayClasses()
{
    // The span views a static table, so callers need not copy or free it.
    return kSql2000DisplayClasses;
}

void registerSql2000DisplayClassesInProcess()
{
    com::registerClassesInProcess(sql2000DisplayClasses());
}

void revokeSql2000DisplayClassesInProcess()
{
    com::revokeClassesInProcess(sql2000DisplayClasses());
}

} // namespace tamzo::display
