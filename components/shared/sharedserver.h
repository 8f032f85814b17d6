#pragma once
// The shared list server (Shared): its class rows and in-process
// registration.

#include "com/server.h"

#include <span>

namespace tamzo {

// The 28 classes the server serves, in catalogue order.
std::span<const com::ServerClass> sharedClasses();

// Registers (revokes) the server's classes in this process, so that
// CoObjectList::Create() and the like work without the plug-in.
void registerSharedClassesInProcess();
void revokeSharedClassesInProcess();

} // namespace tamzo
