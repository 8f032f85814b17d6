#pragma once
// The classes of the comparison settings server MsSqlCompareRules: the
// master SQLCompareSettings and the 45 SQL<Kind>Settings, in the order of
// its type library. The plug-in exports them; tests register them in
// process with com::registerClassesInProcess(settingsClasses()).

#include "com/server.h"

#include <span>

namespace tamzo::settings {

std::span<const com::ServerClass> settingsClasses();

} // namespace tamzo::settings
