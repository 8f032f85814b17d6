#pragma once
// The classes the plug-in MsSql2005Scripter serves (SQL2005Scripter), for
// the plug-in and for tests that register them in process.

#include "com/server.h"

#include <span>

namespace tamzo::script {

std::span<const com::ServerClass> sql2005ScripterClasses();

} // namespace tamzo::script
