#pragma once
// The SQL Server 2000 display server (MsSqlDisplay): the display of one
// database is the display core with the SQL Server 2005 record
// (versiondisplay.h); the comparison class is the shared comparison display
// with its comparison reports (comparereportsdisplay.h) with that record;
// the data comparison class is the shared data comparison display (versiondatacompare.h) with
// that record.

#include "isql2000display.h"

#include "comparereportsdisplay.h"
#include "versiondatacompare.h"
#include "versiondisplay.h"

#include "com/server.h"

#include <span>

namespace tamzo::display {

// The display of one database: the display core with the 2005 record.
class TSQLDisplay final : public TVersionDisplay<ISQLDisplay>
{
public:
    TSQLDisplay() : TVersionDisplay(kDisplay2005) {}
};

// The comparison display with its reports: the shared one with the 2005
// record, as the display of one database.
class TSQLCompareDisplay final : public TCompareReportsDisplay<ISQLCompareDisplay>
{
public:
    TSQLCompareDisplay() : TCompareReportsDisplay(kDisplay2005) {}
};

// The data comparison display: the shared one with the 2005 record.
class TSQLDataCompareDisplay final : public TVersionDataCompareDisplay<ISQLDataCompareDisplay>
{
public:
    TSQLDataCompareDisplay() : TVersionDataCompareDisplay(kDisplay2005) {}
};

// SQLDisplay, SQLCompareDisplay and SQLDataCompareDisplay: a new object
// per creation.
std::span<const com::ServerClass> sql2000DisplayClasses();

// Registers (revokes) the classes in this process.
void registerSql2000DisplayClassesInProcess();
void revokeSql2000DisplayClassesInProcess();

} // namespace tamzo::display
