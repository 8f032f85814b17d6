#pragma once
// The classes of the data comparison server RowComparison, for its
// exported entries and for registration in process
// (com::registerClassesInProcess(rowCompareClasses())).

#include "com/server.h"

#include <span>

namespace tamzo::rowcompare {

std::span<const com::ServerClass> rowCompareClasses();

} // namespace tamzo::rowcompare
