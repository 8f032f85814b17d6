// The SQL Server 2000 loader's readers whose families are still to come:
// each answers true with nothing loaded, so that the live load runs its
// whole road. A family's own source file takes its lines out of here.

#include "sql2000load.h"

namespace tamzo::load {

// Views, procedures, functions, triggers and their definitions; types,
// users, roles, catalogs, diagrams and dependencies.
bool TSQLLoad::LoadViews() { return true; }
bool TSQLLoad::LoadProcedures() { return true; }
bool TSQLLoad::LoadFunctions() { return true; }
bool TSQLLoad::LoadTriggers() { return true; }
bool TSQLLoad::UpdateDefinitions() { return true; }
bool TSQLLoad::LoadUDTs() { return true; }
bool TSQLLoad::LoadUsers() { return true; }
bool TSQLLoad::LoadRoles() { return true; }
bool TSQLLoad::LoadCatalogs() { return true; }
bool TSQLLoad::LoadDiagrams() { return true; }
bool TSQLLoad::LoadDependencies() { return true; }

// Extended properties and permissions.
bool TSQLLoad::LoadProperties() { return true; }
bool TSQLLoad::LoadPermissions() { return true; }

} // namespace tamzo::load
