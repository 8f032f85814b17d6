#pragma once
// The one-time in-process registration that option-reading tests share: the
// shared lists and the options server. Header only; a test using it links
// SharedObjects and CompareOptionsObjects.

#include "options.h"
#include "shared/sharedserver.h"

#include "com/server.h"

namespace tamzo::testing {

// Registers the shared and options classes once per test program.
inline void registerOptionsClassesOnce()
{
    static const bool registered = [] {
        registerSharedClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        return true;
    }();
    (void)registered;
}

} // namespace tamzo::testing
