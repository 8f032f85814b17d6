/*
 * Tests whether component classes are registered and picks a network address from a list. The
 * class table is handed out as a span, and a caller passes its entries one at a time to
 * IsModuleOk, which wraps each in a span of one for ClassesRegistered and turns the answer into a
 * number that can be summed. No state is kept between calls; results go into the lists the caller
 * passes in.
 */
#include "startupchecks.h"

#include "catalogue/catalogue.h"

#include "com/classes.h"

#include <exception>

namespace tamzo {

namespace {

const com::Guid kModuleClasses[] = {
    catalogue::CLASS_TEvents,
    catalogue::CLASS_Options,
    catalogue::CLASS_DisplayList,
    catalogue::CLASS_SchemaOrderList,
    catalogue::CLASS_Warnings,
    catalogue::CLASS_DataOrderList,
    catalogue::CLASS_DataCompare,
    catalogue::CLASS_DataCompareItem,
    catalogue::CLASS_ColumnList,
    catalogue::CLASS_ColumnListItem,
    catalogue::CLASS_ToolList,
    catalogue::CLASS_SQLCompareSettings,
    catalogue::CLASS_SQLLoad,
    catalogue::CLASS_SQL2005Load,
    catalogue::CLASS_SQLConverter,
    catalogue::CLASS_SQL2005To2000Converter,
    catalogue::CLASS_SQL2000To2005Converter,
    catalogue::CLASS_SQL2005Converter,
    catalogue::CLASS_SQLSchemaCompare,
    catalogue::CLASS_SQL2005DependencyEngine,
    catalogue::CLASS_SQL2008DependencyEngine,
    catalogue::CLASS_SQLDependencyEngine,
    catalogue::CLASS_SQL2005Display,
    catalogue::CLASS_SQLDisplay,
    catalogue::CLASS_SQL2005CompareDisplay,
    catalogue::CLASS_SQLCompareDisplay,
    catalogue::CLASS_SQL2005Scripter,
    catalogue::CLASS_SQL2008Scripter,
    catalogue::CLASS_SQLScripter,
    catalogue::CLASS_SQL2005DataCompareDisplay,
    catalogue::CLASS_SQLDataCompareDisplay,
};

} // namespace

std::span<const com::Guid> moduleClasses()
{
    // The span points into a constant array of static lifetime, so callers may keep it.
    return kModuleClasses;
}

bool ClassesRegistered(std::span<const com::Guid> ClassIds, TClassIdArray &Missing)
{
    Missing.clear();
    for (const com::Guid &id : ClassIds)
        if (!com::isClassRegistered(id))
            Missing << id;
    return Missing.isEmpty();
}

int IsModuleOk(const com::Guid &Guid, QStringList &List)
{
    try {
        TClassIdArray missing;
        if (ClassesRegistered({&Guid, 1}, missing))
            return 0;
        // The entry is added only on this path, so the list grows by one for each 1 returned.
        List << QStringLiteral("Class ") + com::guidToString(Guid) + QLatin1Char(' ');
        return 1;
    } catch (const std::exception &) {
        // A check that itself fails must not accuse a module of being missing. Exceptions not
        // derived from std::exception still pass to the caller.
        return 0;
    }
}

QString firstNonLoopbackAddress(const QList<QHostAddress> &Addresses)
{
    for (const QHostAddress &address : Addresses)
        if (!address.isNull() && !address.isLoopback())
            return address.toString();
    return QString();
}

} // namespace tamzo
