// The writers of the kinds that are not scripted yet: each answers false
// and writes nothing, so the dispatch of its kind answers false. A kind's
// own source file replaces its line here.

#include "sql2008scripter.h"

namespace tamzo::script {

#define TAMZO_SQL2008_NO_WRITERS(Kind, Type, Compare)                                                   \
    bool TSQL2008Scripter::ScriptAdded##Kind(QString &, Type *, Type *, const QString &, IConverter *)    \
    {                                                                                                   \
        return false;                                                                                   \
    }                                                                                                   \
    bool TSQL2008Scripter::ScriptModified##Kind(QString &, Type *, Type *, Type *, Type *, Compare *,       \
                                                const QString &, IConverter *, IConverter *, ISchema *,     \
                                                ISchema *)                                                  \
    {                                                                                                   \
        return false;                                                                                   \
    }                                                                                                   \
    bool TSQL2008Scripter::ScriptDeleted##Kind(QString &, Type *, Type *, const QString &, ISchema *)     \
    {                                                                                                   \
        return false;                                                                                   \
    }


#undef TAMZO_SQL2008_NO_WRITERS

} // namespace tamzo::script
