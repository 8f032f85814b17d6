#pragma once
// The script of one structure script item, by its object kind: the one
// table from TObjectType to the scripter member that writes it, shared by
// the script runner (ScriptRunner), the script manager's view, save and
// copy, and the unattended run's script file.
//
//   kind                  member
//   0 otTable             CreateTableScript
//   1-4 view, procedure,  CreateViewScript, CreateProcedureScript,
//       trigger, function CreateTriggerScript, CreateFunctionScript
//                         (these and CreateDDLTriggerScript also answer
//                         the definition's range: Start, the exec line's
//                         index, and Lines, the definition's line count)
//   5-9                   CreateDefaultScript, CreateRuleScript,
//                         CreateUDTScript, CreateUserScript,
//                         CreateRoleScript
//   10 otDB               CreatePropertyScript with the comparison's
//                         DatabaseFixStatus and DatabaseProperties (the
//                         item has no order item)
//   11 otCatalog          CreateCatalogScript
//   12 otDiagram          by the use, see below
//   13 otSynonym          CreateSynonymScript
//   14 otDDLTrigger       CreateDDLTriggerScript
//   15-29                 CreateAssemblyScript ... CreateEventNotificationScript
//                         in kind order
//   32-34                 CreateStoplistScript, CreatePlanGuideScript,
//                         CreateBrokerPriorityScript of ISQL2008Scripter;
//                         a scripter without that interface raises
//                         com::ComError (E_NoInterface)
//   30, 31, 35 and above  no script
//
// Diagrams by use: a run copies them (CopyDiagram) and has no script; the
// script view shows CreateDiagramScript's; save and copy leave them out;
// the unattended run's file has the fixed line kDiagramFileText.
//
// Main thread, as the scripters.

#include "iscripter.h"
#include "ischemadiff.h"

#include <QString>

namespace tamzo {

struct IScriptItem;

namespace dialogs {

// Who asks for a script (decides only what a diagram gets).
enum class ScriptUse { Run, View, Save, UnattendedFile };

// What ScriptOfKind did.
enum class ScriptAnswer {
    Written,     // Script holds the object's script
    Failed,      // the scripter answered false (it reported why)
    NoOperation, // the kind has no script for this use
};

// The script of a diagram in the unattended run's file.
inline const QString kDiagramFileText = QStringLiteral("-- Diagram scripts cannot be saved");

struct ObjectScript
{
    QString Script;
    int Start = -1; // the definition's first line (the exec line); -1 for none
    int Lines = 0;  // the definition's line count; 0 for none
};

// The script of an object of Kind (low seven bits counted) and its
// compared pair Pair. SchemaCompare serves otDB only. Result starts
// empty. Raises com::ComError for a kind of ISQL2008Scripter on a
// scripter without it, for otDB without a comparison, and whatever the
// scripter raises.
ScriptAnswer ScriptOfKind(IScripter *Scripter, ISchemaCompare *SchemaCompare, int Kind, IBaseCompare *Pair,
                          ScriptUse Use, ObjectScript &Result);

// The same for a script item: its kind and the compare item of its order
// item.
ScriptAnswer ScriptOfItem(IScripter *Scripter, ISchemaCompare *SchemaCompare, IScriptItem *Item, ScriptUse Use,
                          ObjectScript &Result);

// The compared pair of a script item (its order item's compare item);
// null when it has none (the database properties' item).
com::ComPtr<IBaseCompare> PairOfItem(IScriptItem *Item);

} // namespace dialogs
} // namespace tamzo
