#pragma once
// The SQL Server 2000 display server (MsSqlDisplay). Until the SQL Server 2000 displays are
// written its three classes are the display bases under the version's
// interfaces: every member answers as not provided (false, 0, "" or a
// Null value, its arguments untouched), so that the start-up check finds
// the classes registered and nothing pretends to display a SQL Server 2000
// schema.

#include "isql2000display.h"

#include "comparedisplay.h"
#include "datacomparedisplay.h"
#include "display.h"

#include "com/server.h"

#include <span>

namespace tamzo::display {

class TSQLDisplay final : public TDisplay<ISQLDisplay>
{
};

class TSQLCompareDisplay final : public TCompareDisplay<ISQLCompareDisplay>
{
};

class TSQLDataCompareDisplay final : public TDataCompareDisplay<ISQLDataCompareDisplay>
{
};

// SQLDisplay, SQLCompareDisplay and SQLDataCompareDisplay: a new object
// per creation.
std::span<const com::ServerClass> sql2000DisplayClasses();

// Registers (revokes) the classes in this process.
void registerSql2000DisplayClassesInProcess();
void revokeSql2000DisplayClassesInProcess();

} // namespace tamzo::display
