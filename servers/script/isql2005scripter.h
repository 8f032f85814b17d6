#pragma once
// The interface ISQL2005Scripter (library MsSql2005Scripter): IScripter,
// with no member of its own; the default interface of the SQL Server 2005
// scripter.

#include "iscripter.h"

namespace tamzo {

struct ISQL2005Scripter : IScripter
{
    TAMZO_DECLARE_INTERFACE(ISQL2005Scripter, IScripter)

protected:
    ~ISQL2005Scripter() = default;
};

} // namespace tamzo
