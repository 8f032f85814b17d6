// The readers of CLR procedures, functions and triggers.
//
// A reader of this family that is not built yet answers the base's
// "not overridden" report, so that a load reaching it stops there.

#include "sql2005load.h"

namespace tamzo::load {

bool TSQL2005Load::LoadCLRProcedures()
{
    return NotOverridden("LoadCLRProcedures", false);
}

bool TSQL2005Load::LoadCLRFunctions()
{
    return NotOverridden("LoadCLRFunctions", false);
}

bool TSQL2005Load::LoadCLRTriggers()
{
    return NotOverridden("LoadCLRTriggers", false);
}

} // namespace tamzo::load
