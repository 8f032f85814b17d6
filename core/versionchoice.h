#pragma once
// The server-version rule: which class serves a comparison where a
// component comes in one class per SQL Server version (displays,
// comparison displays, data displays, dependency engines, scripters).
//
// A component that serves one schema follows that schema's ServerVersion
// (a TServerVersion ordinal): 3 (sv10) the SQL Server 2008 class, 2 (sv9)
// the 2005 class, any other value the 2000 class. A component that serves
// both schemas takes the 2008 class when either schema is at 3, else the
// 2005 class when either is at 2, else the 2000 class. Where a side has no
// schema, that side counts as neither.
//
// The classes are one table (versionchoice.cpp): per component and version,
// the class to create and the interface callers ask for, with the
// interface's name, which a registration failure quotes (for example
// "(ISQL2008CompareDisplay " + the error + ")"). Loaders follow the connection's
// server type and converters the pair of the loaders' server types
// (converterchoice.h); neither is here.
//
// Some rows name classes this system does not build (the SQL Server 2000
// display, comparison display, data display and scripter): creating them
// fails like any class that is not registered, and the caller reports it
// as such.

#include "com/classes.h"
#include "com/guid.h"
#include "com/unknown.h"

#include <span>

namespace tamzo {

struct ISchema;

enum class VersionedComponent { Display, CompareDisplay, DataCompareDisplay, DependencyEngine, Scripter };

// One row of the table.
struct VersionedClass
{
    VersionedComponent Component;
    int Version;               // the version it serves: 3 (2008), 2 (2005) or 1 (2000)
    const char *ClassName;     // "SQL2008CompareDisplay"
    com::Guid ClassId;         // CLASS_SQL2008CompareDisplay
    const char *InterfaceName; // "ISQL2008CompareDisplay"
    com::Guid InterfaceId;     // IID_ISQL2008CompareDisplay
};

// The version a component for one schema serves: 3, 2, or 1 for any other
// ServerVersion.
int versionFor(int ServerVersion);
// The version a component for both schemas serves: 3 when either is 3,
// else 2 when either is 2, else 1.
int versionFor(int ServerVersionA, int ServerVersionB);
// The same by the schemas' ServerVersion; a null schema counts as neither
// (alone it gives 1).
int versionFor(ISchema *Schema);
int versionFor(ISchema *SchemaA, ISchema *SchemaB);

// The row of a component for one schema's version, and for both.
const VersionedClass &versionedClass(VersionedComponent Component, int ServerVersion);
const VersionedClass &versionedClass(VersionedComponent Component, int ServerVersionA, int ServerVersionB);
const VersionedClass &versionedClass(VersionedComponent Component, ISchema *Schema);
const VersionedClass &versionedClass(VersionedComponent Component, ISchema *SchemaA, ISchema *SchemaB);

// Every row, component by component, 2008 first.
std::span<const VersionedClass> versionedClasses();

// A new object of the row's class, asked for I (the interface every class
// of the component offers: IDisplay, ICompareDisplay, IDataCompareDisplay,
// IDependencyEngine, IScripter); raises com::ComError as the creators do
// (for a class nobody registers: "Class not registered").
template <class I>
com::ComPtr<I> createVersioned(const VersionedClass &Row)
{
    return com::createObject<I>(Row.ClassId);
}

} // namespace tamzo
