// The readers of defaults, rules, views, procedures, functions, triggers,
// full-text indexes, foreign keys and dependencies, and the definition pass.
//
// A reader of this family that is not built yet answers the base's
// "not overridden" report, so that a load reaching it stops there.

#include "sql2005load.h"

namespace tamzo::load {

bool TSQL2005Load::LoadDefaults()
{
    return NotOverridden("LoadDefaults", false);
}

bool TSQL2005Load::LoadRules()
{
    return NotOverridden("LoadRules", false);
}

bool TSQL2005Load::LoadViews()
{
    return LoadBase::LoadViews();
}

bool TSQL2005Load::LoadProcedures()
{
    return LoadBase::LoadProcedures();
}

bool TSQL2005Load::LoadNumberedProcedures()
{
    return NotOverridden("LoadNumberedProcedures", false);
}

bool TSQL2005Load::LoadFunctions()
{
    return LoadBase::LoadFunctions();
}

bool TSQL2005Load::LoadTriggers()
{
    return LoadBase::LoadTriggers();
}

bool TSQL2005Load::LoadFullTextIndexes()
{
    return LoadBase::LoadFullTextIndexes();
}

bool TSQL2005Load::LoadForeignKeys()
{
    return LoadBase::LoadForeignKeys();
}

bool TSQL2005Load::LoadDependencies()
{
    return LoadBase::LoadDependencies();
}

bool TSQL2005Load::UpdateDefinitions()
{
    return LoadBase::UpdateDefinitions();
}

} // namespace tamzo::load
