// Synonyms: created, dropped, and on a change either dropped and
// re-created (another owner or reference: a synonym cannot be altered) or
// given its changed extended properties and permissions in place.

#include "objectframe.h"

namespace tamzo::script {

namespace {

bool createSynonym(FrameCall &Call, ISynonym *Obj, ISynonym *)
{
    // The reference is the multi-part name as the server reports it,
    // already in SQL form.
    Call.Script += batch(QStringLiteral("   CREATE SYNONYM ") + qualifiedName(Obj->Owner(), Obj->Name()) +
                         QStringLiteral(" FOR ") + Obj->Reference());
    return true;
}

QString dropSynonym(ISynonym *Obj)
{
    return QStringLiteral("DROP SYNONYM ") + qualifiedName(Obj->Owner(), Obj->Name());
}

// Letter case counts in both.
bool synonymMoved(FrameCall &, ISynonym *Current, ISynonym *New)
{
    return Current->Owner() != New->Owner() || Current->Reference() != New->Reference();
}

constexpr ObjectFrame<ISynonym> kSynonym{
    .shape = {.kind = "Synonym"},
    .create = &createSynonym,
    .drop = &dropSynonym,
    .recreate = &synonymMoved,
};

} // namespace

bool TSQL2008Scripter::ScriptAddedSynonym(QString &Script, ISynonym *NewObject, ISynonym *Object,
                                          const QString &DisplayName, IConverter *Converter)
{
    return ScriptAddedObject("ScriptAddedSynonym", kSynonym, Script, NewObject, Object, DisplayName, Converter);
}

bool TSQL2008Scripter::ScriptModifiedSynonym(QString &Script, ISynonym *NewTarget, ISynonym *NewSource, ISynonym *,
                                             ISynonym *Source, ISynonymCompare *CompareItem,
                                             const QString &DisplayName, IConverter *, IConverter *SourceConverter,
                                             ISchema *, ISchema *)
{
    return ScriptModifiedObject("ScriptModifiedSynonym", kSynonym, Script, NewTarget, NewSource, Source, CompareItem,
                                DisplayName, SourceConverter);
}

bool TSQL2008Scripter::ScriptDeletedSynonym(QString &Script, ISynonym *Object, ISynonym *, const QString &DisplayName,
                                            ISchema *)
{
    return ScriptDeletedObject("ScriptDeletedSynonym", kSynonym, Script, Object, DisplayName);
}

} // namespace tamzo::script
