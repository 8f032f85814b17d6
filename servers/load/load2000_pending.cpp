// The SQL Server 2000 loader's readers whose families are still to come:
// each answers true with nothing loaded, so that the live load runs its
// whole road. A family's own source file takes its lines out of here.

#include "sql2000load.h"

namespace tamzo::load {

// Permissions.
bool TSQLLoad::LoadPermissions() { return true; }

} // namespace tamzo::load
