#pragma once
// The SQL Server 2005 display server (MsSql2005Display). Until the SQL Server 2005 displays are
// written its three classes are the display bases under the version's
// interfaces: every member answers as not provided (false, 0, "" or a
// Null value, its arguments untouched), so that the start-up check finds
// the classes registered and nothing pretends to display a SQL Server 2005
// schema.

#include "isql2005display.h"

#include "comparedisplay.h"
#include "datacomparedisplay.h"
#include "display.h"

#include "com/server.h"

#include <span>

namespace tamzo::display {

class TSQL2005Display final : public TDisplay<ISQL2005Display>
{
};

class TSQL2005CompareDisplay final : public TCompareDisplay<ISQL2005CompareDisplay>
{
};

class TSQL2005DataCompareDisplay final : public TDataCompareDisplay<ISQL2005DataCompareDisplay>
{
};

// SQL2005Display, SQL2005CompareDisplay and SQL2005DataCompareDisplay: a new object
// per creation.
std::span<const com::ServerClass> sql2005DisplayClasses();

// Registers (revokes) the classes in this process.
void registerSql2005DisplayClassesInProcess();
void revokeSql2005DisplayClassesInProcess();

} // namespace tamzo::display
