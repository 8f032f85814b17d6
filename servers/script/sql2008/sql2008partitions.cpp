// Partition functions and partition schemes: created from their
// definition text (the whole CREATE statement as the loader built it,
// written unchanged), dropped by name, and on a change either dropped and
// created again (the definitions differ) or given their changed extended
// properties in place. Neither kind has permissions.

#include "objectframe.h"

#include "texthelpers.h"

namespace tamzo::script {

bool TSQL2008Scripter::DefinitionsDiffer(const FrameCall &Call, IBaseDefinition *Current, IBaseDefinition *New)
{
    const bool ignoreCase = Call.ignoreObjectNameCase();
    return Lower(Current->Definition(), ignoreCase, false) != Lower(New->Definition(), ignoreCase, false);
}

namespace {

// The definition after the guard, not indented.
template <class T>
bool createFromDefinition(FrameCall &Call, T *Obj, T *)
{
    Call.Script += batch(Obj->Definition());
    return true;
}

template <class T>
bool definitionChanged(FrameCall &Call, T *Current, T *New)
{
    return TSQL2008Scripter::DefinitionsDiffer(Call, Current, New);
}

// The description of a partition kind: its kind text and drop keyword.
template <class T>
constexpr ObjectFrame<T> partitionKind(const char *Kind, QString (*Drop)(T *))
{
    return {
        .shape = {.kind = Kind,
                  .createAction = "Add",
                  .name = NameForm::Name,
                  .permissions = false,
                  .inPlace = kPropertiesInPlace},
        .create = &createFromDefinition<T>,
        .drop = Drop,
        .recreate = &definitionChanged<T>,
    };
}

constexpr ObjectFrame<IPartitionFunction> kPartitionFunction = partitionKind<IPartitionFunction>(
    "Partition Function",
    [](IPartitionFunction *Obj) { return QStringLiteral("DROP PARTITION FUNCTION ") + QuoteName(Obj->Name()); });
constexpr ObjectFrame<IPartitionScheme> kPartitionScheme = partitionKind<IPartitionScheme>(
    "Partition Scheme",
    [](IPartitionScheme *Obj) { return QStringLiteral("DROP PARTITION SCHEME ") + QuoteName(Obj->Name()); });

} // namespace

TAMZO_SQL2008_FRAME_WRITERS(PartitionFunction, IPartitionFunction, IPartitionFunctionCompare, kPartitionFunction)
TAMZO_SQL2008_FRAME_WRITERS(PartitionScheme, IPartitionScheme, IPartitionSchemeCompare, kPartitionScheme)

} // namespace tamzo::script
