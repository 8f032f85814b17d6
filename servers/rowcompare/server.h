#pragma once
// The classes of the data comparison server RowComparison, for its
// exported entries and for registration in process
// (com::registerClassesInProcess(rowCompareClasses())).

#include "com/server.h"

#include <span>

namespace tamzo::rowcompare {

// This server's own unattended flag (see eventhelpers.h). The data
// comparison server never sets it, so its runs ask their questions through
// the events object whatever the program's flag says.
inline bool CommandLineMode = false;

std::span<const com::ServerClass> rowCompareClasses();

} // namespace tamzo::rowcompare
