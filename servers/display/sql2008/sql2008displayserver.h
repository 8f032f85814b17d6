#pragma once
// The SQL Server 2008 display server (MsSql2008Display): its class rows and
// in-process registration.

#include "com/server.h"

#include <span>

namespace tamzo::display {

// SQL2008Display, SQL2008CompareDisplay and SQL2008DataCompareDisplay: a
// new object per creation.
std::span<const com::ServerClass> sql2008DisplayClasses();

// Registers (revokes) the classes in this process, so that
// CoSQL2008Display::Create() and the like work without the plug-in.
void registerSql2008DisplayClassesInProcess();
void revokeSql2008DisplayClassesInProcess();

} // namespace tamzo::display
