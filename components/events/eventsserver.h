#pragma once
// The events server (TamzoEvents): its class rows and in-process
// registration.

#include "com/server.h"

#include <span>

namespace tamzo {

// The classes the server serves: TEvents.
std::span<const com::ServerClass> eventsClasses();

// Registers (revokes) the server's classes in this process, so that
// CoTEvents::Create() works without the plug-in (tests, built-in use).
void registerEventsClassesInProcess();
void revokeEventsClassesInProcess();

} // namespace tamzo
