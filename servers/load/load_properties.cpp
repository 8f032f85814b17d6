// The readers of extended properties and permissions.
//
// A reader of this family that is not built yet answers the base's
// "not overridden" report, so that a load reaching it stops there.

#include "sql2005load.h"

namespace tamzo::load {

bool TSQL2005Load::LoadProperties()
{
    return LoadBase::LoadProperties();
}

bool TSQL2005Load::LoadPermissions()
{
    return LoadBase::LoadPermissions();
}

} // namespace tamzo::load
