#pragma once
// The interfaces of the SQL Server 2008 displays (library
// MsSql2008Display): the three display interfaces under their own
// identifiers, adding no member.

#include "idisplay.h"

namespace tamzo {

struct ISQL2008Display : IDisplay
{
    TAMZO_DECLARE_INTERFACE(ISQL2008Display, IDisplay)

protected:
    ~ISQL2008Display() = default;
};

struct ISQL2008CompareDisplay : ICompareDisplay
{
    TAMZO_DECLARE_INTERFACE(ISQL2008CompareDisplay, ICompareDisplay)

protected:
    ~ISQL2008CompareDisplay() = default;
};

struct ISQL2008DataCompareDisplay : IDataCompareDisplay
{
    TAMZO_DECLARE_INTERFACE(ISQL2008DataCompareDisplay, IDataCompareDisplay)

protected:
    ~ISQL2008DataCompareDisplay() = default;
};

} // namespace tamzo
