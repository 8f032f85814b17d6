#pragma once
// The interfaces of the SQL Server 2000 displays (library MsSqlDisplay): the three
// display interfaces under their own identifiers, adding no member.

#include "idisplay.h"

namespace tamzo {

struct ISQLDisplay : IDisplay
{
    TAMZO_DECLARE_INTERFACE(ISQLDisplay, IDisplay)

protected:
    ~ISQLDisplay() = default;
};

struct ISQLCompareDisplay : ICompareDisplay
{
    TAMZO_DECLARE_INTERFACE(ISQLCompareDisplay, ICompareDisplay)

protected:
    ~ISQLCompareDisplay() = default;
};

struct ISQLDataCompareDisplay : IDataCompareDisplay
{
    TAMZO_DECLARE_INTERFACE(ISQLDataCompareDisplay, IDataCompareDisplay)

protected:
    ~ISQLDataCompareDisplay() = default;
};

} // namespace tamzo
