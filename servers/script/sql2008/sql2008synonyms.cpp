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

TAMZO_SQL2008_FRAME_WRITERS(Synonym, ISynonym, ISynonymCompare, kSynonym)

} // namespace tamzo::script
