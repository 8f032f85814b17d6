#pragma once
// The SQL Server 2005 display server (MsSql2005Display): the display of one
// database is the display core with the SQL Server 2005 record
// (versiondisplay.h); the comparison and data comparison classes are, for
// now, the display bases under the version's interfaces, answering every
// member as not provided (false, 0, "" or a Null value, their arguments
// untouched).

#include "isql2005display.h"

#include "comparedisplay.h"
#include "datacomparedisplay.h"
#include "versiondisplay.h"

#include "com/server.h"

#include <span>

namespace tamzo::display {

// The display of one database: the display core with the 2005 record.
class TSQL2005Display final : public TVersionDisplay<ISQL2005Display>
{
public:
    TSQL2005Display() : TVersionDisplay(kDisplay2005) {}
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
