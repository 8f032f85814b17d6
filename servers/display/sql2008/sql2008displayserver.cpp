/*
 * Lists the three SQL Server 2008 display classes, each with its identifier, name and maker.
 * Registration hands this list to the class registry, and revoking hands over the same list.
 */
#include "sql2008displayserver.h"

#include "sql2008display.h"

#include "catalogue/catalogue.h"

namespace tamzo::display {

namespace {
// The makers are templates over the display classes, so their full definitions must be included
// above.
const com::ServerClass kSql2008DisplayClasses[] = {
    {catalogue::CLASS_SQL2008Display, "SQL2008Display", com::makerOf<TSQL2008Display>()},
    {catalogue::CLASS_SQL2008CompareDisplay, "SQL2008CompareDisplay", com::makerOf<TSQL2008CompareDisplay>()},
    {catalogue::CLASS_SQL2008DataCompareDisplay, "SQL2008DataCompareDisplay",
     com::makerOf<TSQL2008DataCompareDisplay>()},
};
} // namespace

std::span<const com::ServerClass> sql2008DisplayClasses()
{
    return kSql2008DisplayClasses;
}

void registerSql2008DisplayClassesInProcess()
{
    com::registerClassesInProcess(sql2008DisplayClasses());
}

void revokeSql2008DisplayClassesInProcess()
{
    com::revokeClassesInProcess(sql2008DisplayClasses());
}

} // namespace tamzo::display
