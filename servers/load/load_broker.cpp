// The readers of Service Broker objects, schemas, certificates, keys, event
// notifications, stoplists, plan guides and broker priorities.
//
// A reader of this family that is not built yet answers the base's
// "not overridden" report, so that a load reaching it stops there.

#include "sql2005load.h"

namespace tamzo::load {

bool TSQL2005Load::LoadMessageTypes()
{
    return NotOverridden("LoadMessageTypes", false);
}

bool TSQL2005Load::LoadContracts()
{
    return NotOverridden("LoadContracts", false);
}

bool TSQL2005Load::LoadQueues()
{
    return NotOverridden("LoadQueues", false);
}

bool TSQL2005Load::LoadServices()
{
    return NotOverridden("LoadServices", false);
}

bool TSQL2005Load::LoadRoutes()
{
    return NotOverridden("LoadRoutes", false);
}

bool TSQL2005Load::LoadRemoteServiceBindings()
{
    return NotOverridden("LoadRemoteServiceBindings", false);
}

bool TSQL2005Load::LoadSchemas()
{
    return NotOverridden("LoadSchemas", false);
}

bool TSQL2005Load::LoadCertificates()
{
    return NotOverridden("LoadCertificates", false);
}

bool TSQL2005Load::LoadAsymmetricKeys()
{
    return NotOverridden("LoadAsymmetricKeys", false);
}

bool TSQL2005Load::LoadSymmetricKeys()
{
    return NotOverridden("LoadSymmetricKeys", false);
}

bool TSQL2005Load::LoadEventNotifications()
{
    return NotOverridden("LoadEventNotifications", false);
}

bool TSQL2005Load::LoadStoplists()
{
    return NotOverridden("LoadStoplists", false);
}

bool TSQL2005Load::LoadPlanGuides()
{
    return NotOverridden("LoadPlanGuides", false);
}

bool TSQL2005Load::LoadBrokerPriorities()
{
    return NotOverridden("LoadBrokerPriorities", false);
}

} // namespace tamzo::load
