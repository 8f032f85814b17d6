/*
 * Lists the three SQL Server 2005 display classes, each with its identifier, name and maker, for
 * the plug-in export and for registration inside the process.
 */
#include "sql2005displayserver.h"

#include "catalogue/catalogue.h"

namespace tamzo::display {

namespace {
const com::ServerClass kSql2005DisplayClasses[] = {
    {catalogue::CLASS_SQL2005Display, "SQL2005Display", com::makerOf<TSQL2005Display>()},
    {catalogue::CLASS_SQL2005CompareDisplay, "SQL2005CompareDisplay", com::makerOf<TSQL2005CompareDisplay>()},
    {catalogue::CLASS_SQL2005DataCompareDisplay, "SQL2005DataCompareDisplay", com::makerOf<TSQL2005DataCompareDisplay>()},
};
} // namespace

std::span<const com::ServerClass> sql2005DisplayClasses()
{
    return kSql2005DisplayClasses;
}

void registerSql2005DisplayClassesInProcess()
{
    // Registering and revoking pass the same rows, so a class added to the table is covered by
    // both.
    com::registerClassesInProcess(sql2005DisplayClasses());
}

void revokeSql2005DisplayClassesInProcess()
{
    com::revokeClassesInProcess(sql2005DisplayClasses());
}

} // namespace tamzo::display
