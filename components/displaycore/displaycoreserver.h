#pragma once
// The display item server (DisplayCore): its class rows and in-process
// registration.
//
// The server serves the eighteen item classes of idisplaycore.h. The
// library's other classes (Display, CompareDisplay, DataCompareDisplay,
// DisplayDummy) describe the display interfaces and are never created.

#include "com/server.h"

#include <span>

namespace tamzo::display {

// The item classes, in the order of TAMZO_DISPLAY_ITEM_KINDS.
std::span<const com::ServerClass> displayCoreClasses();

// Registers (revokes) the item classes in this process, so that
// CoSchemaItem::Create() and the like work without the plug-in.
void registerDisplayCoreClassesInProcess();
void revokeDisplayCoreClassesInProcess();

} // namespace tamzo::display
