#include "converter.h"

#include "eventhelpers.h"

#include "com/errors.h"

namespace tamzo::convert {

bool ConverterReferences::option(const char *ID) const
{
    if (!FOptions)
        throw com::ComError(com::E_Pointer, QStringLiteral("Options object not assigned"));
    return FOptions->GetColumnBoolValue(QLatin1String(ID)) != 0;
}

void ConverterReferences::report(const QString &Msg) const
{
    StoreErrorDetails(FEvents.get(), Msg, 0);
}

} // namespace tamzo::convert
