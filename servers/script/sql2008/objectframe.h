#pragma once
// The per-object script frame: what the scripts that create, change or
// drop one database-level object (synonyms, keys, assemblies, Service
// Broker kinds, schemas, partition kinds, event notifications, stoplists,
// plan guides, broker priorities ...) have in common, driven by a small
// description of each kind.
//
// Added:    [header, action createAction] empty line, guard, the kind's
//           create statements; Source's extended properties and
//           permissions (securable: Obj); [footer "Added"].
// Deleted:  [header "Delete"] empty line, the drop statement, GO;
//           [footer "Deleted"]. Properties and permissions go with the
//           object.
// Modified: [header "Update", Current's name], then either
//           - re-created (the kind's test says so): empty line, the drop
//             statement of Current, GO, (an empty line,) guard, the create
//             statements of New; all of Source's extended properties and
//             permissions as added (securable: New). A kind whose objects
//             others use takes them off before the drop (which then
//             stands under the guard) and puts them back after the
//             create statements, in the same transaction;
//           - or in place: the compared pair's changed properties and
//             permissions sorted into work lists, each non-empty list
//             scripted in the kind's order, the kind's alter statements at
//             their step;
//           [footer "Updated", Current's name]. Kinds that only alter in
//           place sort the work lists before the header, so a failure
//           there leaves the script empty.
// Every operation empties Script first, runs under the scripter's outcome
// rule (its own name in the report), and answers true when the whole
// script was written; a false from the header, the footer, a property or
// permission step or a kind's statements ends it at once, the text so far
// kept. Work lists live in a ChangedParts holder: emptied and released on
// every path.
//
// A kind adds an ObjectFrame<T> (constexpr data and its statement
// functions) in its own source file and calls ScriptAddedObject,
// ScriptModifiedObject and ScriptDeletedObject from its three writers.

#include "sql2008scripter.h"

#include "scriptpieces.h"
#include "worklists.h"

#include <functional>
#include <optional>
#include <span>

namespace tamzo::script {

// The guarded batch that gives a database-level object (Kind as the
// statement names its class: "Assembly", "Contract" ...) to Principal:
// "   ALTER AUTHORIZATION ON <Kind>::[Name] TO [Principal]"; nothing for an
// empty principal, which names no one to give it to.
inline QString alterAuthorizationBatch(const char *Kind, const QString &Name, const QString &Principal)
{
    if (Principal.isEmpty())
        return {};
    return kTransactionGuard + batch(QStringLiteral("   ALTER AUTHORIZATION ON ") + QLatin1StringView(Kind) +
                                     QStringLiteral("::") + QuoteName(Name) + QStringLiteral(" TO ") +
                                     QuoteName(Principal));
}

// How an object is named in its header and footer.
enum class NameForm : quint8 {
    Name,         // the name alone (kinds without a schema)
    OwnerDotName, // owner "." name
};

// What stands before a create or alter statement.
enum class GuardForm : quint8 {
    Full,        // the transaction guard; the statement indented by three blanks
    WithoutTest, // the guard without its last line (the statement opens its own batch)
    None,        // nothing: a script without transaction; its property and
                 // permission statements have no guard either
};

// The steps of an in-place modification.
enum class PartStep : quint8 {
    DeletedProperties,
    ModifiedProperties,
    AddedProperties,
    DeletedPermissions,
    AddedPermissions,
    Statements, // the kind's own alter statements (ObjectFrame::alter)
};
// Whose owner and name a permission step names as the securable.
enum class Securable : quint8 { Current, New };

struct InPlaceStep
{
    PartStep step;
    Securable securable = Securable::New;
};

// Deleted, modified and added extended properties, then deleted and added
// permissions on New: the order of a kind with nothing else to alter.
inline constexpr InPlaceStep kPartsInPlace[] = {
    {PartStep::DeletedProperties},  {PartStep::ModifiedProperties}, {PartStep::AddedProperties},
    {PartStep::DeletedPermissions}, {PartStep::AddedPermissions},
};

// Deleted, added and modified extended properties: the order of the kinds
// without permissions (partition kinds, event notifications).
inline constexpr InPlaceStep kPropertiesInPlace[] = {
    {PartStep::DeletedProperties}, {PartStep::AddedProperties}, {PartStep::ModifiedProperties},
};

// Deleted properties and permissions, the kind's own statements, then
// added and modified properties and added permissions; each permission
// step on Current's or New's owner and name as the kind says.
template <Securable Deleted, Securable Added>
inline constexpr InPlaceStep kPartsAroundStatements[] = {
    {PartStep::DeletedProperties},
    {PartStep::DeletedPermissions, Deleted},
    {PartStep::Statements},
    {PartStep::AddedProperties},
    {PartStep::ModifiedProperties},
    {PartStep::AddedPermissions, Added},
};

// The data of a kind's description.
struct FrameShape
{
    const char *kind = "";                  // kind text of the footers, and of the headers unless given below
    const char *addedHeaderKind = nullptr;  // header kind texts where they differ from kind
    const char *modifiedHeaderKind = nullptr;
    const char *deletedHeaderKind = nullptr;
    const char *createAction = "Create";    // header action of an addition
    NameForm name = NameForm::OwnerDotName;
    bool transaction = true;  // header and footer open and close a transaction
    bool setOptions = true;   // the header's SET batches
    GuardForm guard = GuardForm::Full;
    bool permissions = true;  // the kind has permissions (its pairs are IComplexCompare)
    int propertyListKind = 10;   // the kind numbers the work lists are initialised with
    int permissionListKind = 10;
    bool workListsFirst = false; // altered in place only: work lists sorted before the header
    bool emptyLineBeforeCreate = true; // re-created: an empty line between the drop's GO and the guard
    std::span<const InPlaceStep> inPlace = kPartsInPlace;
};

// The guard text of a kind (may be empty).
const QString &frameGuard(const FrameShape &Shape);

// What a kind's statement functions are handed besides its objects.
class FrameCall
{
public:
    FrameCall(TSQL2008Scripter &Scripter, const FrameShape &Shape, QString &Script, ICompare *Comparison,
              IConverter *Converter)
        : Scripter(Scripter), Shape(Shape), Script(Script), Comparison(Comparison), Converter(Converter)
    {
    }

    TSQL2008Scripter &Scripter;
    const FrameShape &Shape;
    QString &Script;        // the statements are appended here
    ICompare *Comparison;   // a modification's compared pair; else null
    IConverter *Converter;  // the source side's converter, or null
    IBaseObject *Source = nullptr; // the source's object as loaded (creations and modifications)
    // A modification's two schemas as loaded: the target's (what uses the
    // object there) and the source's; null where the writer has none.
    ISchema *TargetSchema = nullptr;
    ISchema *SourceSchema = nullptr;

    // The kind's guard before a further statement.
    const QString &guard() const { return frameGuard(Shape); }
    // Option "IgnoreObjectNameCase", read once, on first use.
    bool ignoreObjectNameCase() const;
    // Whether two names, principals or texts are the same as the option
    // says: letter case counting, or both lower-cased (blanks kept).
    bool sameUnderOption(const QString &A, const QString &B) const
    {
        return Lower(A, ignoreObjectNameCase(), false) == Lower(B, ignoreObjectNameCase(), false);
    }

private:
    mutable std::optional<bool> m_ignoreCase;
};

// A kind's description: its shape and statements. Each statement
// function appends to Call.Script and answers false (its own report
// made, or none for a failed step it called) to end the script.
template <class T>
struct ObjectFrame
{
    FrameShape shape;
    // What follows the guard of a creation of Obj (Source: the same object
    // as loaded, whose sub-lists are scripted): the create statement with
    // its "GO" line and whatever the kind writes after it.
    bool (*create)(FrameCall &Call, T *Obj, T *Source) = nullptr;
    // The drop statement of Obj: its line(s) without the last line end.
    QString (*drop)(T *Obj) = nullptr;
    // A modification: whether to drop and re-create; null for a kind that
    // is always altered in place.
    bool (*recreate)(FrameCall &Call, T *Current, T *New) = nullptr;
    // The kind's alter statements at the Statements step; null for none.
    bool (*alter)(FrameCall &Call, T *Current, T *New) = nullptr;
    // A re-creation of an object that others use: the batches that take
    // them off it before the drop (Off; each followed by an empty line) or
    // put them back after the create statements (each after an empty
    // line), each statement guarded; null for a kind that nothing can hold
    // on to. When any is taken off the drop stands under the guard too.
    QStringList (*userBatches)(FrameCall &Call, T *Current, T *New, bool Off) = nullptr;
};

// ---- the frame over a kind's statements ----

template <class T>
bool TSQL2008Scripter::ScriptAddedObject(const char *Operation, const ObjectFrame<T> &Kind, QString &Script, T *Obj,
                                         T *Source, const QString &DisplayName, IConverter *Converter)
{
    return RunAddedFrame(Operation, Kind.shape, Script, Obj, Source, DisplayName, Converter,
                         [&](FrameCall &Call) { return Kind.create(Call, Obj, Source); });
}

template <class T>
bool TSQL2008Scripter::ScriptDeletedObject(const char *Operation, const ObjectFrame<T> &Kind, QString &Script, T *Obj,
                                           const QString &DisplayName)
{
    return RunDeletedFrame(Operation, Kind.shape, Script, Obj, DisplayName, [&] { return Kind.drop(Obj); });
}

template <class T>
bool TSQL2008Scripter::ScriptModifiedObject(const char *Operation, const ObjectFrame<T> &Kind, QString &Script,
                                            T *Current, T *New, T *Source, ICompare *Comparison,
                                            const QString &DisplayName, IConverter *SourceConverter,
                                            ISchema *TargetSchema, ISchema *SourceSchema)
{
    ModifiedStatements statements;
    if (Kind.recreate) {
        statements.recreate = [&](FrameCall &Call) { return Kind.recreate(Call, Current, New); };
        statements.drop = [&] { return Kind.drop(Current); };
        statements.create = [&](FrameCall &Call) { return Kind.create(Call, New, Source); };
    }
    if (Kind.alter)
        statements.alter = [&](FrameCall &Call) { return Kind.alter(Call, Current, New); };
    if (Kind.userBatches)
        statements.userBatches = [&](FrameCall &Call, bool Off) { return Kind.userBatches(Call, Current, New, Off); };
    statements.targetSchema = TargetSchema;
    statements.sourceSchema = SourceSchema;
    return RunModifiedFrame(Operation, Kind.shape, Script, Current, New, Source, Comparison, DisplayName,
                            SourceConverter, statements);
}

} // namespace tamzo::script

// The three writers of a kind that is wholly described by its frame
// description: each passes its arguments to the frame under its own
// operation name.
#define TAMZO_SQL2008_FRAME_WRITERS(Kind, Type, Compare, Frame)                                          \
    bool TSQL2008Scripter::ScriptAdded##Kind(QString &Script, Type *NewObject, Type *Object,            \
                                             const QString &DisplayName, IConverter *Converter)         \
    {                                                                                                   \
        return ScriptAddedObject("ScriptAdded" #Kind, Frame, Script, NewObject, Object, DisplayName,    \
                                 Converter);                                                            \
    }                                                                                                   \
    bool TSQL2008Scripter::ScriptModified##Kind(QString &Script, Type *NewTarget, Type *NewSource, Type *, \
                                                Type *Source, Compare *CompareItem,                     \
                                                const QString &DisplayName, IConverter *,                \
                                                IConverter *SourceConverter, ISchema *TargetSchema,      \
                                                ISchema *SourceSchema)                                  \
    {                                                                                                   \
        return ScriptModifiedObject("ScriptModified" #Kind, Frame, Script, NewTarget, NewSource, Source, \
                                    CompareItem, DisplayName, SourceConverter, TargetSchema,            \
                                    SourceSchema);                                                      \
    }                                                                                                   \
    bool TSQL2008Scripter::ScriptDeleted##Kind(QString &Script, Type *Object, Type *,                   \
                                               const QString &DisplayName, ISchema *)                   \
    {                                                                                                   \
        return ScriptDeletedObject("ScriptDeleted" #Kind, Frame, Script, Object, DisplayName);          \
    }
