// The readers of full-text catalogs, XML schema collections, user-defined
// types, users, roles, synonyms, assemblies, partition functions and
// schemes, and diagrams.
//
// A reader of this family that is not built yet answers the base's
// "not overridden" report, so that a load reaching it stops there.

#include "sql2005load.h"

namespace tamzo::load {

bool TSQL2005Load::LoadCatalogs()
{
    return LoadBase::LoadCatalogs();
}

bool TSQL2005Load::LoadXMLSchemaCollections()
{
    return NotOverridden("LoadXMLSchemaCollections", false);
}

bool TSQL2005Load::LoadUDTs()
{
    return LoadBase::LoadUDTs();
}

bool TSQL2005Load::LoadUsers()
{
    return LoadBase::LoadUsers();
}

bool TSQL2005Load::LoadRoles()
{
    return LoadBase::LoadRoles();
}

bool TSQL2005Load::LoadSynonyms()
{
    return NotOverridden("LoadSynonyms", false);
}

bool TSQL2005Load::LoadAssemblies()
{
    return NotOverridden("LoadAssemblies", false);
}

bool TSQL2005Load::LoadPartitionFunctions()
{
    return NotOverridden("LoadPartitionFunctions", false);
}

bool TSQL2005Load::LoadPartitionSchemes()
{
    return NotOverridden("LoadPartitionSchemes", false);
}

bool TSQL2005Load::LoadDiagrams()
{
    return LoadBase::LoadDiagrams();
}

} // namespace tamzo::load
