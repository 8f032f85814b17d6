#pragma once
// Copies of an object's sub-items (extended properties, permissions,
// dependencies) into another object's list, as the loaders and converters
// need when they make one schema object from another.

#include "events/ievents.h"

namespace tamzo {

struct IPropertyList;

// Each item of Source copied into a new item (of the SQL Server class of
// that kind, initialised with Events) appended to Target. True when all
// were copied (an empty Source adds nothing). On a failed copy answers
// false; on an error reports "Error in CopySQLServer...: <message>" with
// code 0 and answers false. Items added before the failure stay in Target.
bool CopySQLServerProperties(IEvents *Events, IPropertyList *Source, IPropertyList *Target);
bool CopySQLServerPermissions(IEvents *Events, IPropertyList *Source, IPropertyList *Target);
bool CopySQLServerDependencies(IEvents *Events, IPropertyList *Source, IPropertyList *Target);

} // namespace tamzo
