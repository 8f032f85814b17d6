#pragma once
// The classes the plug-in MsSql2008Scripter serves (SQL2008Scripter), for
// the plug-in and for tests that register them in process.

#include "com/server.h"

#include <span>

namespace tamzo::script {

std::span<const com::ServerClass> sql2008ScripterClasses();

} // namespace tamzo::script
