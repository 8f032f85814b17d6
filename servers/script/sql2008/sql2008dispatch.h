#pragma once
// The per-kind dispatch of the SQL Server 2008 scripter as data: one row
// per Create<Kind>Script member naming how that kind's objects are
// converted and which writers script them. TSQL2008Scripter::DispatchKind
// is the one routine that walks a compared pair through a row.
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
//
// An object the target cannot hold (TSQL2008Scripter::MissingOnTarget,
// the scripter's flavour deciding) is not scripted: one warning, no
// script, success. The features a writer left out of an object's script
// for its target make one warning after the script.

#include "iconverter.h"
#include "ischemadiff.h"

#include "com/unknown.h"

#include <QString>

#include <span>

namespace tamzo::script {

class TSQL2008Scripter;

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
using WriterFn = bool (*)(TSQL2008Scripter &Scripter, const WriterCall &Call);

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

// Every row, in ScriptKind order.
std::span<const KindDispatch> kindDispatches();
inline const KindDispatch &kindDispatch(ScriptKind Kind)
{
    return kindDispatches()[static_cast<int>(Kind)];
}

} // namespace tamzo::script
