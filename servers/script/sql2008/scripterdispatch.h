#pragma once
// The per-kind dispatch of the SQL Server scripters as data: one row per
// Create<Kind>Script member naming how that kind's objects are converted
// and which writers script them. SqlScripterLayer::DispatchKind is the one
// routine that walks a compared pair through a row; each scripter has its
// own table of rows (the 2008 scripter's in sql2008dispatch.h).
//
// A pair's action (the low seven bits of its fix status) picks the target,
// the database the script changes, and the source, the side whose object
// is reproduced there:
//   fxAddLeft / fxAddRight      the source's object (B's / A's), converted
//                               by the source side's converter, is created
//                               on the target (A / B): the added writer;
//   fxDeleteLeft / fxDeleteRight the target's object is dropped (nothing
//                               converted): the deleted writer;
//   fxModifyLeft / fxModifyRight both objects converted, left first, each
//                               by its own side's converter: the modified
//                               writer, target first;
//   anything else               no script, success.
// A converter that answers failure ends the dispatch with false and no
// script. The display name is that of the target's database.

#include "iconverter.h"
#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"
#include "tamzoconstants.h"

#include "com/errors.h"
#include "com/unknown.h"

#include <QString>

#include <span>

namespace tamzo::script {

class SqlScripterLayer;

// The members served by the table, in interface order.
enum class ScriptKind : quint8 {
    Catalog,
    Table,
    View,
    Procedure,
    Function,
    Trigger,
    Default,
    Rule,
    UDT,
    User,
    Role,
    Synonym,
    DDLTrigger,
    Assembly,
    XMLSchemaCollection,
    MessageType,
    Contract,
    Queue,
    Service,
    Route,
    RemoteServiceBinding,
    Schema,
    PartitionFunction,
    PartitionScheme,
    Certificate,
    AsymmetricKey,
    SymmetricKey,
    EventNotification,
    Stoplist,
    PlanGuide,
    BrokerPriority,
    Count
};

// How a kind's converter member is called. ConvertOnly is always true.
enum class ConvertForm : quint8 {
    None,        // no conversion: the writers get the objects as loaded
    Plain,       // (object, new object)
    Role,        // (object, new object, ConvertOnly)
    Default,     // (object, no other, new object, ConvertOnly)
    FixedOwner,  // (object, no other, new object, ConvertOnly, omLeave) on every path
    OwnerByPath, // adding: as FixedOwner; modifying: (object, the opposite
                 // side's object as loaded, new object, ConvertOnly, omReplace)
};

// Everything a writer may be handed; each row's writers take what their
// signature asks for.
struct WriterCall
{
    explicit WriterCall(QString &ScriptText) : Script(ScriptText) {}

    QString &Script;
    int *LineCount = nullptr; // the definition kinds' line numbers
    int *StartLine = nullptr;
    com::IDispatch *NewTarget = nullptr; // converted (modified only)
    com::IDispatch *NewSource = nullptr; // converted (added and modified)
    com::IDispatch *Target = nullptr;    // as loaded (modified and deleted)
    com::IDispatch *Source = nullptr;    // as loaded (added and modified)
    IBaseCompare *Item = nullptr;
    QString DisplayName; // of the target's database
    QString KindWord;    // the definition kinds' word
    IConverter *TargetConverter = nullptr;
    IConverter *SourceConverter = nullptr;
    ISchema *TargetSchema = nullptr;
    ISchema *SourceSchema = nullptr;
};

// Converts Object with a kind's member into NewObject; Other is the
// opposite side's object as loaded (modifying) or null; Modify tells the
// path. False when the converter answers failure.
using ConvertCall = bool (*)(IConverter *Converter, com::IDispatch *Object, com::IDispatch *Other, bool Modify,
                             com::ComPtr<com::IDispatch> &NewObject);
using WriterFn = bool (*)(SqlScripterLayer &Scripter, const WriterCall &Call);

struct KindDispatch
{
    ScriptKind kind;
    const char *member;    // "CreateSynonymScript"
    const char *errorName; // the name its error report gives
    ConvertForm form;
    ConvertCall convert; // null for ConvertForm::None
    const char *kindWord; // the definition kinds' word, else null
    // A dropped object whose FunctionType is ftAggregate takes the word
    // "Aggregate".
    bool aggregateWord;
    WriterFn added;
    WriterFn modified;
    WriterFn deleted;
};

namespace dispatch {

// The object as the interface T; raises when it is missing or lacks T.
template <class T>
com::ComPtr<T> need(com::IDispatch *Object, const char *Role)
{
    com::ComPtr<T> typed = com::queryAs<T>(Object);
    if (!typed)
        throw com::ComError(com::E_NoInterface, QString::fromLatin1(Role) + QStringLiteral(" is not an ") +
                                                    QString::fromLatin1(T::interfaceName()));
    return typed;
}

// A converter member of one of the five forms, the object taken as T.
template <class T, auto Member, ConvertForm Form>
bool convertAs(IConverter *Converter, com::IDispatch *Object, com::IDispatch *Other, bool Modify,
               com::ComPtr<com::IDispatch> &NewObject)
{
    const com::ComPtr<T> object = need<T>(Object, "The object to convert");
    com::ComPtr<T> converted;
    bool done = false;
    if constexpr (Form == ConvertForm::Plain) {
        done = (Converter->*Member)(object.get(), converted);
    } else if constexpr (Form == ConvertForm::Role) {
        done = (Converter->*Member)(object.get(), converted, true);
    } else if constexpr (Form == ConvertForm::Default) {
        done = (Converter->*Member)(object.get(), nullptr, converted, true);
    } else if constexpr (Form == ConvertForm::FixedOwner) {
        done = (Converter->*Member)(object.get(), nullptr, converted, true, omLeave);
    } else {
        static_assert(Form == ConvertForm::OwnerByPath);
        const com::ComPtr<T> other = Modify ? need<T>(Other, "The opposite object") : com::ComPtr<T>();
        done = (Converter->*Member)(object.get(), other.get(), converted, true, Modify ? omReplace : omLeave);
    }
    if (!done)
        return false;
    NewObject = converted;
    return true;
}

// The writer shapes: how a row's writers take a WriterCall, for a
// scripter class S whose writers they call.

// The writers of a kind with the common arguments.
template <class S, class T, class C, auto Added, auto Modified, auto Deleted>
struct CommonWriters
{
    static bool added(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return (Scripter.*Added)(W.Script, need<T>(W.NewSource, "The converted object").get(),
                          need<T>(W.Source, "The object").get(), W.DisplayName, W.SourceConverter);
    }
    static bool modified(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return (Scripter.*Modified)(W.Script, need<T>(W.NewTarget, "The converted target").get(),
                             need<T>(W.NewSource, "The converted source").get(), need<T>(W.Target, "The target").get(),
                             need<T>(W.Source, "The source").get(), need<C>(W.Item, "The comparison item").get(),
                             W.DisplayName, W.TargetConverter, W.SourceConverter, W.TargetSchema, W.SourceSchema);
    }
    static bool deleted(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        const com::ComPtr<T> object = need<T>(W.Target, "The object");
        return (Scripter.*Deleted)(W.Script, object.get(), object.get(), W.DisplayName, W.TargetSchema);
    }
};

// The definition kinds' writers, shared by views, procedures, functions
// and triggers.
template <class S, class T>
struct DefinitionWriters
{
    static bool added(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return Scripter.ScriptAddedComplexDefinition(W.Script, *W.LineCount, *W.StartLine,
                                              need<IComplexDefinition>(W.NewSource, "The converted object").get(),
                                              need<T>(W.Source, "The object").get(), W.KindWord, W.DisplayName,
                                              W.SourceConverter);
    }
    static bool modified(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return Scripter.ScriptModifiedComplexDefinition(
            W.Script, *W.LineCount, *W.StartLine, need<IComplexDefinition>(W.NewTarget, "The converted target").get(),
            need<IComplexDefinition>(W.NewSource, "The converted source").get(), need<T>(W.Target, "The target").get(),
            need<T>(W.Source, "The source").get(), need<IComplexCompare>(W.Item, "The comparison item").get(),
            W.KindWord, W.DisplayName, W.TargetConverter, W.SourceConverter, W.TargetSchema, W.SourceSchema);
    }
    static bool deleted(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return Scripter.ScriptDeletedDefinition(W.Script, need<T>(W.Target, "The object").get(), W.KindWord,
                                         W.DisplayName, W.TargetSchema);
    }
};

// Tables and catalogs: nothing converted here (the writers convert what
// they need).
template <class S>
struct TableWriters
{
    static bool added(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return Scripter.ScriptAddedTable(W.Script, need<ITable>(W.Source, "The table").get(), W.DisplayName,
                                  W.SourceConverter, W.SourceSchema);
    }
    static bool modified(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return Scripter.ScriptModifiedTable(W.Script, need<ITable>(W.Target, "The target table").get(),
                                     need<ITable>(W.Source, "The source table").get(),
                                     need<ITableCompare>(W.Item, "The comparison item").get(), W.DisplayName,
                                     W.TargetConverter, W.SourceConverter, W.TargetSchema, W.SourceSchema);
    }
    static bool deleted(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return Scripter.ScriptDeletedTable(W.Script, need<ITable>(W.Target, "The table").get(), W.DisplayName, nullptr,
                                    W.TargetSchema);
    }
};

template <class S>
struct CatalogWriters
{
    static bool added(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return Scripter.ScriptAdddedCatalog(W.Script, need<ICatalog>(W.Source, "The catalog").get(), W.DisplayName,
                                     W.SourceConverter);
    }
    static bool modified(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return Scripter.ScriptModifiedCatalog(W.Script, need<ICatalogCompare>(W.Item, "The comparison item").get(),
                                       W.DisplayName, W.SourceConverter, W.TargetSchema);
    }
    static bool deleted(SqlScripterLayer &Layer, const WriterCall &W)
    {
        auto &Scripter = static_cast<S &>(Layer);
        return Scripter.ScriptDeletedCatalog(W.Script, need<ICatalog>(W.Target, "The catalog").get(), W.DisplayName,
                                             nullptr,
                                      W.TargetSchema);
    }
};

// A row of a kind with writers of its own (catalogs, tables).
template <class Writers>
constexpr KindDispatch ownRow(ScriptKind Kind, const char *Member)
{
    return {Kind, Member, Member, ConvertForm::None, nullptr, nullptr, false, &Writers::added, &Writers::modified,
            &Writers::deleted};
}

} // namespace dispatch

// The rows of a scripter's table, written where Writers_<Kind> (the
// common writers of each kind) and DefinitionWriters<Type> are named.
// A row of a common kind: its member's name comes from the kind, the
// name its error report gives may differ; then the writers' kind and the
// converter's form, object interface and member.
#define TAMZO_NAMED_ROW(Kind, ErrorName, WriterKind, Form, ConvertType, ConvertMember)                  \
    KindDispatch{ScriptKind::Kind,                                                                      \
                 "Create" #Kind "Script",                                                               \
                 ErrorName,                                                                             \
                 ConvertForm::Form,                                                                     \
                 &dispatch::convertAs<ConvertType, &IConverter::ConvertMember, ConvertForm::Form>,      \
                 nullptr,                                                                               \
                 false,                                                                                 \
                 &Writers_##WriterKind::added,                                                          \
                 &Writers_##WriterKind::modified,                                                       \
                 &Writers_##WriterKind::deleted}
#define TAMZO_COMMON_ROW(Kind, Form, ConvertType, ConvertMember)                                        \
    TAMZO_NAMED_ROW(Kind, "Create" #Kind "Script", Kind, Form, ConvertType, ConvertMember)
// A row of a definition kind: converted with the owner by path, the
// shared writers, its kind word.
#define TAMZO_DEFINITION_ROW(Kind, Type, ConvertMember, Word, Aggregate)                                 \
    KindDispatch{ScriptKind::Kind,                                                                      \
                 "Create" #Kind "Script",                                                               \
                 "Create" #Kind "Script",                                                               \
                 ConvertForm::OwnerByPath,                                                              \
                 &dispatch::convertAs<Type, &IConverter::ConvertMember, ConvertForm::OwnerByPath>,      \
                 Word,                                                                                  \
                 Aggregate,                                                                             \
                 &DefinitionWriters<Type>::added,                                                       \
                 &DefinitionWriters<Type>::modified,                                                    \
                 &DefinitionWriters<Type>::deleted}

// The interface members of a scripter that only dispatch their kind
// through the row Lookup(ScriptKind) gives.
#define TAMZO_ITEM_MEMBER_OF(Class, Lookup, Name, Kind)                                                 \
    bool Class::Name(IBaseCompare *Item, QString &Script)                                               \
    {                                                                                                   \
        return DispatchKind(Lookup(ScriptKind::Kind), Item, Script);                                    \
    }
#define TAMZO_LINES_MEMBER_OF(Class, Lookup, Name, Kind)                                                \
    bool Class::Name(IBaseCompare *Item, QString &Script, int &LineCount, int &StartLine)              \
    {                                                                                                   \
        return DispatchKind(Lookup(ScriptKind::Kind), Item, Script, &LineCount, &StartLine);            \
    }
// The members of the kinds every version has, in ScriptKind order.
#define TAMZO_COMMON_KIND_MEMBERS(Class, Lookup)                                                        \
    TAMZO_ITEM_MEMBER_OF(Class, Lookup, CreateCatalogScript, Catalog)                                   \
    TAMZO_ITEM_MEMBER_OF(Class, Lookup, CreateTableScript, Table)                                       \
    TAMZO_LINES_MEMBER_OF(Class, Lookup, CreateViewScript, View)                                        \
    TAMZO_LINES_MEMBER_OF(Class, Lookup, CreateProcedureScript, Procedure)                              \
    TAMZO_LINES_MEMBER_OF(Class, Lookup, CreateFunctionScript, Function)                                \
    TAMZO_LINES_MEMBER_OF(Class, Lookup, CreateTriggerScript, Trigger)                                  \
    TAMZO_ITEM_MEMBER_OF(Class, Lookup, CreateDefaultScript, Default)                                   \
    TAMZO_ITEM_MEMBER_OF(Class, Lookup, CreateRuleScript, Rule)                                         \
    TAMZO_ITEM_MEMBER_OF(Class, Lookup, CreateUDTScript, UDT)                                           \
    TAMZO_ITEM_MEMBER_OF(Class, Lookup, CreateUserScript, User)                                         \
    TAMZO_ITEM_MEMBER_OF(Class, Lookup, CreateRoleScript, Role)

} // namespace tamzo::script
