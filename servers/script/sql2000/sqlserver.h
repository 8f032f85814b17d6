#pragma once
// The classes the plug-in MsSqlScripter serves (SQLScripter), for the
// plug-in and for tests that register them in process.

#include "com/server.h"

#include <span>

namespace tamzo::script {

std::span<const com::ServerClass> sqlScripterClasses();

} // namespace tamzo::script
