#pragma once
// The interface ISQLScripter (library MsSqlScripter): IScripter, with no
// member of its own; the default interface of the SQL Server 2000
// scripter.

#include "iscripter.h"

namespace tamzo {

struct ISQLScripter : IScripter
{
    TAMZO_DECLARE_INTERFACE(ISQLScripter, IScripter)

protected:
    ~ISQLScripter() = default;
};

} // namespace tamzo
