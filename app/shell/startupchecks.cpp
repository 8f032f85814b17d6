#include "startupchecks.h"

#include "catalogue/catalogue.h"

#include "com/classes.h"

#include <exception>

namespace tamzo {

namespace {

using namespace catalogue;

const com::Guid kModuleClasses[] = {
    CLASS_TEvents,
    CLASS_Options,
    CLASS_DisplayList,
    CLASS_SchemaOrderList,
    CLASS_Warnings,
    CLASS_DataOrderList,
    CLASS_DataCompare,
    CLASS_DataCompareItem,
    CLASS_ColumnList,
    CLASS_ColumnListItem,
    CLASS_ToolList,
    CLASS_SQLCompareSettings,
    CLASS_SQLLoad,
    CLASS_SQL2005Load,
    CLASS_SQLConverter,
    CLASS_SQL2005To2000Converter,
    CLASS_SQL2000To2005Converter,
    CLASS_SQL2005Converter,
    CLASS_SQLSchemaCompare,
    CLASS_SQL2005DependencyEngine,
    CLASS_SQL2008DependencyEngine,
    CLASS_SQLDependencyEngine,
    CLASS_SQL2005Display,
    CLASS_SQLDisplay,
    CLASS_SQL2005CompareDisplay,
    CLASS_SQLCompareDisplay,
    CLASS_SQL2005Scripter,
    CLASS_SQL2008Scripter,
    CLASS_SQLScripter,
    CLASS_SQL2005DataCompareDisplay,
    CLASS_SQLDataCompareDisplay,
};

} // namespace

std::span<const com::Guid> moduleClasses()
{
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
        List << QStringLiteral("Class ") + com::guidToString(Guid) + QLatin1Char(' ');
        return 1;
    } catch (const std::exception &) {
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
