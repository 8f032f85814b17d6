// The writers of the kinds that are not scripted for SQL Server 2000 yet:
// each answers false and writes nothing, so the dispatch of its kind
// answers false and no script of a later server's form reaches a 2000
// target. A kind's own source file replaces its lines here.

#include "sqlscripter.h"

namespace tamzo::script {

bool TSQLScripter::ScriptAddedComplexDefinition(QString &, int &, int &, IComplexDefinition *, IComplexDefinition *,
                                                const QString &, const QString &, IConverter *)
{
    return false;
}

bool TSQLScripter::ScriptModifiedComplexDefinition(QString &, int &, int &, IComplexDefinition *,
                                                   IComplexDefinition *, IComplexDefinition *, IComplexDefinition *,
                                                   IComplexCompare *, const QString &, const QString &, IConverter *,
                                                   IConverter *, ISchema *, ISchema *)
{
    return false;
}

bool TSQLScripter::ScriptDeletedDefinition(QString &, IComplexDefinition *, const QString &, const QString &)
{
    return false;
}

#define TAMZO_SQL2000_NO_WRITERS(Kind, Type, Compare)                                                   \
    bool TSQLScripter::ScriptAdded##Kind(QString &, Type *, Type *, const QString &, IConverter *)        \
    {                                                                                                   \
        return false;                                                                                   \
    }                                                                                                   \
    bool TSQLScripter::ScriptModified##Kind(QString &, Type *, Type *, Type *, Type *, Compare *,           \
                                            const QString &, IConverter *, IConverter *, ISchema *, ISchema *) \
    {                                                                                                   \
        return false;                                                                                   \
    }                                                                                                   \
    bool TSQLScripter::ScriptDeleted##Kind(QString &, Type *, Type *, const QString &, ISchema *)         \
    {                                                                                                   \
        return false;                                                                                   \
    }
TAMZO_SQL2000_NO_WRITERS(Default, IDefault, IDefaultCompare)
TAMZO_SQL2000_NO_WRITERS(Rule, IRule, IRuleCompare)
#undef TAMZO_SQL2000_NO_WRITERS

} // namespace tamzo::script
