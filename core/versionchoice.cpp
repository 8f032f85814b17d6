/*
 * Maps the server versions of one or two schemas to a row of a constant table naming the class to
 * create. Each lookup runs in two steps: a versionFor overload reduces the input to 3, 2 or 1,
 * then rowOf scans the table for that component and version. The schema overloads first read
 * ServerVersion through versionOf, so they share the integer rules. Nothing is created here;
 * callers get references into the table.
 */
#include "versionchoice.h"

#include "catalogue/catalogue.h"
#include "schemamodel/ischemamodel.h"
#include "tamzoconstants.h"

#include <stdexcept>

namespace tamzo {

namespace {

using namespace catalogue;

// One class token yields both name strings and both identifier constants, so a row cannot pair one
// class's name with another's id.
#define TAMZO_VERSIONED_ROW(Component, Version, Class)                                                        \
    {VersionedComponent::Component, Version, #Class, CLASS_##Class, "I" #Class, IID_I##Class}

// Per component: the 2008, 2005 and 2000 class.
constexpr VersionedClass versionRows[] = {
    TAMZO_VERSIONED_ROW(Display, 3, SQL2008Display),
    TAMZO_VERSIONED_ROW(Display, 2, SQL2005Display),
    TAMZO_VERSIONED_ROW(Display, 1, SQLDisplay),
    TAMZO_VERSIONED_ROW(CompareDisplay, 3, SQL2008CompareDisplay),
    TAMZO_VERSIONED_ROW(CompareDisplay, 2, SQL2005CompareDisplay),
    TAMZO_VERSIONED_ROW(CompareDisplay, 1, SQLCompareDisplay),
    TAMZO_VERSIONED_ROW(DataCompareDisplay, 3, SQL2008DataCompareDisplay),
    TAMZO_VERSIONED_ROW(DataCompareDisplay, 2, SQL2005DataCompareDisplay),
    TAMZO_VERSIONED_ROW(DataCompareDisplay, 1, SQLDataCompareDisplay),
    TAMZO_VERSIONED_ROW(DependencyEngine, 3, SQL2008DependencyEngine),
    TAMZO_VERSIONED_ROW(DependencyEngine, 2, SQL2005DependencyEngine),
    TAMZO_VERSIONED_ROW(DependencyEngine, 1, SQLDependencyEngine),
    TAMZO_VERSIONED_ROW(Scripter, 3, SQL2008Scripter),
    TAMZO_VERSIONED_ROW(Scripter, 2, SQL2005Scripter),
    TAMZO_VERSIONED_ROW(Scripter, 1, SQLScripter),
};
#undef TAMZO_VERSIONED_ROW

// What a missing schema counts as: neither 2008 nor 2005.
constexpr int noSchema = -1;

int versionOf(ISchema *Schema)
{
    // -1 equals neither sv10 nor sv9, so a null schema alone ends at 1 and in a pair leaves the
    // choice to the other side.
    return Schema ? Schema->ServerVersion() : noSchema;
}

} // namespace

int versionFor(int ServerVersion)
{
    switch (ServerVersion) {
    case sv10:
        return 3;
    case sv9:
        return 2;
    default:
        return 1;
    }
}

int versionFor(int ServerVersionA, int ServerVersionB)
{
    // The newer version must be tested first: for the pair 2 and 3, testing sv9 first would give 2
    // instead of 3.
    if (ServerVersionA == sv10 || ServerVersionB == sv10)
        return 3;
    if (ServerVersionA == sv9 || ServerVersionB == sv9)
        return 2;
    return 1;
}

int versionFor(ISchema *Schema)
{
    return versionFor(versionOf(Schema));
}

int versionFor(ISchema *SchemaA, ISchema *SchemaB)
{
    return versionFor(versionOf(SchemaA), versionOf(SchemaB));
}

namespace {

const VersionedClass &rowOf(VersionedComponent Component, int Version)
{
    // The reference returned stays valid for the whole run, as the table has static storage.
    for (const VersionedClass &row : versionRows)
        if (row.Component == Component && row.Version == Version)
            return row;
    // A component added to the enum without its three rows compiles and ends here at run time.
    throw std::logic_error("versionedClass: no row"); // not reached: every component has the three rows
}

} // namespace

const VersionedClass &versionedClass(VersionedComponent Component, int ServerVersion)
{
    return rowOf(Component, versionFor(ServerVersion));
}

const VersionedClass &versionedClass(VersionedComponent Component, int ServerVersionA, int ServerVersionB)
{
    return rowOf(Component, versionFor(ServerVersionA, ServerVersionB));
}

const VersionedClass &versionedClass(VersionedComponent Component, ISchema *Schema)
{
    return rowOf(Component, versionFor(Schema));
}

const VersionedClass &versionedClass(VersionedComponent Component, ISchema *SchemaA, ISchema *SchemaB)
{
    // With a null SchemaA and SchemaB at 2, versionFor gives 2 and the 2005 row is returned.
    return rowOf(Component, versionFor(SchemaA, SchemaB));
}

std::span<const VersionedClass> versionedClasses()
{
    return versionRows;
}

} // namespace tamzo
