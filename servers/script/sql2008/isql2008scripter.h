#pragma once
// The interface ISQL2008Scripter (library MsSql2008Scripter): IScripter
// and three more per-kind script members for the kinds SQL Server 2008
// brought, after IScripter's members in this order.
//
// Each writes the script of one compared pair (Item, an IBaseCompare of
// the kind's comparison class) into Script, which it first empties, and
// answers its success flag (true for a pair that needs no script).

#include "iscripter.h"

namespace tamzo {

struct ISQL2008Scripter : IScripter
{
    TAMZO_DECLARE_INTERFACE(ISQL2008Scripter, IScripter)

    virtual bool CreateStoplistScript(IBaseCompare *Item, QString &Script) = 0;
    virtual bool CreatePlanGuideScript(IBaseCompare *Item, QString &Script) = 0;
    virtual bool CreateBrokerPriorityScript(IBaseCompare *Item, QString &Script) = 0;

protected:
    ~ISQL2008Scripter() = default;
};

} // namespace tamzo
