#pragma once
// The interfaces of the SQL Server 2005 displays (library MsSql2005Display): the three
// display interfaces under their own identifiers, adding no member.

#include "idisplay.h"

namespace tamzo {

struct ISQL2005Display : IDisplay
{
    TAMZO_DECLARE_INTERFACE(ISQL2005Display, IDisplay)

protected:
    ~ISQL2005Display() = default;
};

struct ISQL2005CompareDisplay : ICompareDisplay
{
    TAMZO_DECLARE_INTERFACE(ISQL2005CompareDisplay, ICompareDisplay)

protected:
    ~ISQL2005CompareDisplay() = default;
};

struct ISQL2005DataCompareDisplay : IDataCompareDisplay
{
    TAMZO_DECLARE_INTERFACE(ISQL2005DataCompareDisplay, IDataCompareDisplay)

protected:
    ~ISQL2005DataCompareDisplay() = default;
};

} // namespace tamzo
