/*
 * Puts property names and requested identifiers into a comparable lower-case form, and raises and
 * reports the merge failures that mergeFlags in settingsbase.h catches.
 */
#include "settingsbase.h"

#include "eventhelpers.h"
#include "texthelpers.h"

#include <exception>

namespace tamzo::settings {

QString identifierOf(const char *propertyName)
{
    return QString::fromLatin1(propertyName).toLower();
}

// lookupFlag compares this result exactly with identifierOf's, so both must fold case alike or a
// known flag reads as False.
QString lookupKey(const QString &ID)
{
    return Lower(ID, true, false);
}

void failNoInterface()
{
    throw com::ComError(com::E_NoInterface, QStringLiteral("Interface not supported"));
}

void failNotAssigned()
{
    throw com::ComError(com::E_Pointer, QStringLiteral("Settings object not assigned"));
}

void reportMergeFailure(IEvents *Events, const char *className, const QString &message)
{
    StoreErrorDetails(Events,
                      QStringLiteral("Error in ") + QLatin1String(className) + QStringLiteral(".MergeSettings: ")
                          + message,
                      0);
}

} // namespace tamzo::settings
