#pragma once
// The SQL Server 2005 display server (MsSql2005Display): the display of one
// database is the display core with the SQL Server 2005 record
// (versiondisplay.h); the comparison class is the shared comparison display
// (compareresultlist.h: the result list, the side-by-side lists and the
// texts of a pair; comparereportsdisplay.h: the comparison reports) with
// the 2005 record; the data comparison class is the shared data comparison
// display (versiondatacompare.h) with the 2005 record.

#include "isql2005display.h"

#include "comparereportsdisplay.h"
#include "versiondatacompare.h"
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

class TSQL2005CompareDisplay final : public TCompareReportsDisplay<ISQL2005CompareDisplay>
{
public:
    TSQL2005CompareDisplay() : TCompareReportsDisplay(kDisplay2005) {}
};

class TSQL2005DataCompareDisplay final : public TVersionDataCompareDisplay<ISQL2005DataCompareDisplay>
{
public:
    TSQL2005DataCompareDisplay() : TVersionDataCompareDisplay(kDisplay2005) {}
};

// SQL2005Display, SQL2005CompareDisplay and SQL2005DataCompareDisplay: a new object
// per creation.
std::span<const com::ServerClass> sql2005DisplayClasses();

// Registers (revokes) the classes in this process.
void registerSql2005DisplayClassesInProcess();
void revokeSql2005DisplayClassesInProcess();

} // namespace tamzo::display
