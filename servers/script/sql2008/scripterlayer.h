#pragma once
// The layer the SQL Server scripters share on the scripter base: what
// every SQL Server target version writes alike, told apart only by the
// scripter's flavour (scripterflavour.h) and a few virtual members, never
// by version tests in the bodies. TScripterOn<SqlScripterLayer, ...> is a
// scripter component on it (the 2008 and 2005 scripters, and the
// SQL Server 2000 scripter of ../sql2000).
//
// It holds the target's flavour and writes:
// - the per-kind dispatch: DispatchKind walks a compared pair through a
//   row of a kind table (scripterdispatch.h), each scripter giving its own
//   rows and writers;
// - the frame of every object script (CreateScriptHeader,
//   CreateScriptFooter), the database properties script and the diagram
//   comment;
// - the extended property and permission statements and the sorting of
//   compared properties, permissions and full-text columns by action;
// - the removal of the full-text indexes on a catalog before it is
//   dropped.
//
// Results: every member answers true when its whole script was written; a
// member that catches a failure reports "Error in <member>" and the
// flavour's label (" 2008: ", " 2005: ", " 2000: ") and the message with
// code 0 to the events object and answers false, keeping what it had
// written; a false from a member it called is passed on without a further
// report.
//
// Threading: apartment-threaded; nothing is locked.

#include "scripter.h"
#include "scripterflavour.h"

#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"

#include "scriptpieces.h"

#include <QString>

namespace tamzo::script {

struct KindDispatch;

class SqlScripterLayer : public ScripterBase
{
public:
    // A layer for the target Flavour describes (kept by reference: a
    // flavour lives as long as the program).
    explicit SqlScripterLayer(const ScripterFlavour &Flavour) : FFlavour(Flavour) {}

    const ScripterFlavour &Flavour() const { return FFlavour; }

    // The dispatch of one kind's row over a compared pair: Script is
    // emptied, then the row's writer for the pair's action writes it.
    // LineCount and StartLine (null for kinds without definition lines)
    // go to the definition writers. True for a pair without action.
    bool DispatchKind(const KindDispatch &Row, IBaseCompare *Item, QString &Script, int *LineCount = nullptr,
                      int *StartLine = nullptr);

    // The database's extended properties by FixStatus (the interface
    // member CreatePropertyScript of each scripter).
    bool WritePropertyScript(int FixStatus, IComparisonList *Comparisons, QString &Script);
    // The comment that stands for a diagram's script (diagrams are copied,
    // never scripted): the target's own comment on a diagram it cannot
    // take (DiagramComment), else that the copy is processed internally.
    bool WriteDiagramScript(IBaseCompare *Item, QString &Script);

    // ---- the frame of an object script ----
    // Appends the configured script header, with Transaction the opening
    // of a serializable transaction, the progress PRINT line ("Creating",
    // "Deleting" or "Updating" by Action, ObjectName with quotes doubled,
    // ObjectType) and with SetOptions the SET batches.
    bool CreateScriptHeader(QString &Script, const QString &Action, const QString &ObjectType,
                            const QString &ObjectName, const QString &DisplayName, bool Transaction,
                            bool SetOptions);
    // Appends an empty line and the success PRINT (Done: "Added",
    // "Deleted", "Updated" ...) or, with Transaction, the commit on success
    // and the rollback with the failure PRINT otherwise.
    bool CreateScriptFooter(QString &Script, const QString &Done, const QString &ObjectType,
                            const QString &ObjectName, bool Transaction);

    // ---- extended properties ----
    // One statement per property of the list, each in its own batch and,
    // unless NoTransactions, after the error check. Converter (may be
    // null) copies each property first; a failed copy ends the member with
    // false, the statements before it kept. SkipForeignKey leaves out the
    // properties of foreign keys, ForeignKeyOnly all others; OwnerName
    // (trimmed, when not empty) keeps the properties of that part only,
    // letters compared without regard to case.
    bool ScriptAddedProperties(QString &Script, IObjectList *Properties, IConverter *Converter,
                               bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions);
    bool ScriptAddedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                               bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions,
                               const QString &OwnerName = QString());
    bool ScriptModifiedProperties(QString &Script, IObjectList *Properties, IConverter *Converter,
                                  bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions);
    bool ScriptModifiedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                  bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions);
    bool ScriptDeletedProperties(QString &Script, IObjectList *Properties, IConverter *Converter,
                                 bool NoTransactions);
    bool ScriptDeletedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                 bool NoTransactions);
    // The properties of foreign keys only; before the first one written,
    // when HeaderWritten is false, the heading "-- Adding Foreign Keys"
    // (HeaderWritten then true).
    bool ScriptFKAddedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                 bool NoTransactions, bool &HeaderWritten);
    bool ScriptFKModifiedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                    bool NoTransactions, bool &HeaderWritten);
    // Sorts compared properties by action into the three lists (added:
    // the object of the side the action copies from; modified: likewise;
    // deleted: the object dropped). False, nothing done, without
    // Comparisons.
    bool DeterminePropertyStatus(IObjectList *Added, IObjectList *Modified, IObjectList *Deleted,
                                 IComparisonList *Comparisons);
    bool DeterminePropertyStatus(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Deleted,
                                 IComparisonList *Comparisons);

    // ---- permissions ----
    // GRANT or DENY per permission (consecutive column permissions of one
    // grantee, permission and state as one statement), the securable
    // [Owner].[ObjectName] (Owner when the permission includes it) after
    // ON. A principal's own database permissions, scripted with the
    // principal's name as ObjectName, have no ON. Object permissions come
    // before database permissions; nothing is appended on a failure. The
    // flavour's permission form places the column list (SQL Server 2000:
    // after the securable, every permission with ON) and whether an action
    // number without a name is named (a number without one fails).
    bool ScriptAddedPermissions(QString &Script, IPropertyList *Permissions, const QString &Owner,
                                const QString &ObjectName, IConverter *Converter, bool NoTransactions);
    // The REVOKE statements that take them away (a grant option first
    // with CASCADE, then the permission); never after the error check.
    bool ScriptDeletedPermissions(QString &Script, IPropertyList *Permissions, const QString &Owner,
                                  const QString &ObjectName, IConverter *Converter, bool NoTransactions);
    // Added and deleted permissions by action (a changed one arrives as a
    // removal and an addition). False without Comparisons.
    bool DeterminePermissionStatus(IPropertyList *Added, IPropertyList *Deleted, IComparisonList *Comparisons);

    // Drops the columns and the full-text index of every table of Schema
    // whose index is on Catalog (names compared under option
    // "IgnoreObjectNameCase").
    bool DropCatalogReferences(QString &Script, ISchema *Schema, ICatalog *Catalog, IConverter *Converter);
    // Compared full-text columns by action: added, modified (the new and
    // the old column) and deleted. False without Comparisons.
    bool DetermineFullTextColumnStatus(IPropertyList *Added, IPropertyList *ModifiedNew, IPropertyList *ModifiedOld,
                                       IPropertyList *Deleted, IComparisonList *Comparisons);

    // Option "IgnoreObjectNameCase" (false without an options object).
    bool IgnoreObjectNameCase() const;

protected:
    // ---- what the targets do differently ----
    // Whether the target can hold Object (the object to create or change
    // to; Named the object a warning names): Refused true, with the
    // warning given, when it cannot. Converter: the source side's for a
    // kind converted by its writers. False, without a report, when a copy
    // fails. The base refuses nothing.
    virtual bool RefuseOnTarget(const KindDispatch &Row, IBaseCompare *Item, com::IDispatch *Object,
                                com::IDispatch *Named, IConverter *Converter, bool KindOnly, bool &Refused);
    // Called before a pair is dispatched, and with a writer's answer after
    // (Named the object it scripted); the answer it gives is the
    // dispatch's. The base passes Done on.
    virtual void DispatchStarting() {}
    virtual bool DispatchFinished(IBaseCompare *Item, bool Done, com::IDispatch *Named);
    // The comment for Diagram (the object the action copies from, null
    // when it copies none) when the target cannot take it; empty else.
    virtual QString DiagramComment(IDiagram *Diagram) const = 0;

    // Runs Body (answering the member's result); an exception is reported
    // as "Error in <Operation>" + the flavour's label + ": <message>" with
    // code 0 and answers false.
    template <class Body>
    bool Guarded(const char *Operation, Body &&Run)
    {
        return runReported(FEvents.get(), Operation, FFlavour.errorLabel, std::forward<Body>(Run));
    }

    // The display name of a side's database, from its schema; raises when
    // the scripter has no schema for that side.
    QString DisplayNameOf(ISchema *Schema, const char *Side) const;

    const ScripterFlavour &FFlavour;
};

} // namespace tamzo::script
