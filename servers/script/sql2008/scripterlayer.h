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
//   dropped;
// - the walks that create a table's compared indexes and constraints
//   (through the virtual AddIndex and AddConstraint, each target's own
//   form), their drops, the sorting of a table's compared parts and the
//   foreign keys dropped, recorded and added back around a table change
//   (the actions a key statement names: WritesKeyAction), and a changed
//   column's defaults and rules taken off and attached again;
// - the column clause of every table script, the drop of a table, the
//   triggers of a rebuilt table made again, and the definition batch of
//   views, procedures, functions and triggers (scriptertables.cpp,
//   scripterdefinitions.cpp);
// - the scripts of views, procedures, functions and triggers, of defaults
//   and rules with their bindings, and the name-fixing scripts
//   (scriptercodeobjects.cpp, scripterdefaultsrules.cpp,
//   scripternamefix.cpp);
// - the frame of a diagram carried through the target's loader (the rows
//   are the target's: WriteDiagramRows).
//
// Results: every member answers true when its whole script was written; a
// member that catches a failure reports "Error in <member>" and the
// flavour's label (" 2008: ", " 2005: ", " 2000: ") and the message with
// code 0 to the events object and answers false, keeping what it had
// written; a false from a member it called is passed on without a further
// report.
//
// Threading: apartment-threaded; nothing is locked.

#include "inuse.h"
#include "scripter.h"
#include "scripterflavour.h"

#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"

#include "scriptpieces.h"

#include <QString>

namespace tamzo::script {

struct KindDispatch;
class ChangedParts;
struct TableClauseState;
enum class ColumnForm;

// What a diagram pair's action asks of the target's diagram store.
enum class DiagramWork { None, Add, Delete, Replace };

// The three writers of a kind with the common arguments (the scripters'
// kinds and the layer's defaults and rules). Added: NewObject is the object to
// create as the source side's converter made it (the object itself when
// that side has none), Object the same object as loaded (its extended
// properties and permissions are scripted), DisplayName the display name
// of the database the script is for, Converter the source side's (or
// null). Modified: the target's and the source's object converted, then
// both as loaded, the pair, the target's display name, both converters and
// both schemas, target first. Deleted: the target's object twice, its
// display name and schema. Script arrives empty and holds the one object's
// whole script afterwards.
#define TAMZO_SCRIPTER_DECLARE_WRITERS(Kind, Type, Compare)                                              \
    virtual bool ScriptAdded##Kind(QString &Script, Type *NewObject, Type *Object, const QString &DisplayName, \
                                   IConverter *Converter);                                              \
    virtual bool ScriptModified##Kind(QString &Script, Type *NewTarget, Type *NewSource, Type *Target,      \
                                      Type *Source, Compare *CompareItem, const QString &DisplayName,        \
                                      IConverter *TargetConverter, IConverter *SourceConverter,              \
                                      ISchema *TargetSchema, ISchema *SourceSchema);                         \
    virtual bool ScriptDeleted##Kind(QString &Script, Type *Object, Type *SameObject, const QString &DisplayName, \
                                     ISchema *Schema);

// The interface's name-fixing members of a scripter on the layer, each
// the layer's script of its form.
#define TAMZO_SCRIPTER_NAME_FIX_MEMBERS                                                                 \
    bool CreateQualifyNameScript(const QString &DisplayName, IComplexDefinition *Item, QString &Script, int &Lines, \
                                 int &Start) override                                                   \
    {                                                                                                   \
        return WriteQualifyNameScript(DisplayName, Item, Script, Lines, Start);                         \
    }                                                                                                   \
    bool CreateStarViewScript(const QString &DisplayName, IView *Item, QString &Script, int &Lines,       \
                              int &Start) override                                                      \
    {                                                                                                   \
        return WriteStarViewScript(DisplayName, Item, Script, Lines, Start);                            \
    }                                                                                                   \
    bool CreateIncorrectNameScript(const QString &DisplayName, ISchema *Schema, IDefinition *Item,        \
                                   QString &Script, int &Lines, int &Start) override                    \
    {                                                                                                   \
        return WriteIncorrectNameScript(DisplayName, Schema, Item, Script, Lines, Start);               \
    }                                                                                                   \
    bool SaveIncorrectNameDefinition(IDefinition *Item, const QString &Definition) override              \
    {                                                                                                   \
        return StoreIncorrectNameDefinition(Item, Definition);                                          \
    }

class SqlScripterLayer : public ScripterBase
{
public:
    // A layer for the target Flavour describes (kept by reference: a
    // flavour lives as long as the program).
    explicit SqlScripterLayer(const ScripterFlavour &Flavour) : FFlavour(Flavour) {}

    const ScripterFlavour &Flavour() const { return FFlavour; }

    // Appends one warning of a comparison item to the warnings list
    // (nothing without one): its message Kind + "|" + Text, the pair (may
    // be null) as its item.
    void AddItemWarning(com::IDispatch *Item, const QString &Kind, const QString &Text);
    // The warning that an object is left as it is because others use it:
    // kind "In Use".
    void WarnInUse(com::IDispatch *Item, const QString &Text) { AddItemWarning(Item, QStringLiteral("In Use"), Text); }
    // The comment line of such an object ("-- " and Text, on one line)
    // and its warning: what a script writes for an object it leaves.
    void LeaveInUse(QString &Script, com::IDispatch *Item, const QString &Text);
    // Whether the table Table, whose change needs it made again, is left
    // as it is because schema-bound views or functions of Schema use it;
    // its comment and warning are written then.
    bool LeftForSchemaBinding(QString &Script, com::IDispatch *Item, ISchema *Schema, ITable *Table);
    // The OBJECT plan guides of TargetSchema on the target's trigger of
    // the trigger pair Pair, the target the left side when TargetIsLeft;
    // each with the source's guide of its name on the pair's other
    // trigger.
    static QList<inuse::GuideOnModule> GuidesOnTriggerPair(IBaseCompare *Pair, bool TargetIsLeft,
                                                           ISchema *TargetSchema, ISchema *SourceSchema);
    // The same for every trigger pair Pairs of Parent, a table or view
    // that is dropped (and its triggers with it), whose direction says
    // which side is the target.
    static QList<inuse::GuideOnModule> GuidesOnTriggerPairs(IComparisonList *Pairs, IBaseCompare *Parent,
                                                            ISchema *TargetSchema, ISchema *SourceSchema);
    // Whether the table or view What ("Table [dbo].[T]"), which is dropped
    // for Reason, is left as it is because a guide of Guides (of
    // GuidesOnTriggerPairs) has no replacement; its comment and warning
    // are written then.
    bool LeftForTriggerGuides(QString &Script, com::IDispatch *Item, const QString &What, const QString &Reason,
                              const QList<inuse::GuideOnModule> &Guides);
    // Whether the role Name, which changes between a database and an
    // application role, keeps its kind because it owns something in
    // Schema (ByOwner as inuse::ownedBy takes it); its comment and warning
    // are written then.
    bool RoleKeepsItsKind(QString &Script, com::IDispatch *Item, ISchema *Schema, const QString &Name, bool ByOwner);

    // The dispatch of one kind's row over a compared pair: Script is
    // emptied, then the row's writer for the pair's action writes it.
    // LineCount and StartLine (null for kinds without definition lines)
    // go to the definition writers. True for a pair without action.
    bool DispatchKind(const KindDispatch &Row, IBaseCompare *Item, QString &Script, int *LineCount = nullptr,
                      int *StartLine = nullptr);
    // The last step of every object's script: each line inside a string
    // literal that a batch-splitting client would take for a batch end
    // ("GO" alone) is broken by a line continuation
    // (breakBatchEndLinesInLiterals), and the definition's line range
    // (when given) moved and grown by the lines that adds.
    static void KeepBatchEndsOutOfLiterals(QString &Script, int *LineCount, int *StartLine);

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
    // whose index is on Catalog, then the full-text index of every view
    // whose index is on it (names compared under option
    // "IgnoreObjectNameCase").
    bool DropCatalogReferences(QString &Script, ISchema *Schema, ICatalog *Catalog, IConverter *Converter);
    // Compared full-text columns by action: added, modified (the new and
    // the old column) and deleted. False without Comparisons.
    bool DetermineFullTextColumnStatus(IPropertyList *Added, IPropertyList *ModifiedNew, IPropertyList *ModifiedOld,
                                       IPropertyList *Deleted, IComparisonList *Comparisons);

    // ---- indexes, unique and check constraints of table changes and the
    // sorting of a table's compared parts (scripterkeys.cpp) ----
    // Every statement stands after an empty line and the transaction guard
    // in its own batch; a drop is under a catalog test scoped to the table
    // [Owner].[Name]. Converter (may be null) copies the object first; a
    // failed copy answers false without a report. IgnoreCase: names
    // compared lower-cased (option "IgnoreObjectNameCase").
    //
    // Creates Index (primary key, index, statistics; XML and spatial
    // indexes where the target has them) in the target's form.
    virtual bool AddIndex(QString &Script, IIndex *Index, const QString &Owner, const QString &Name,
                          IConverter *Converter) = 0;
    // Creates the indexes of CompareItem that the target lacks or has in
    // another form (the source's, with SourceConverter) and, when
    // DroppedIndexes is given, the unchanged ones it holds by name (the
    // target's, with TargetConverter; the list's entries are compared
    // after the same conversion). Table gives owner and name.
    bool AddIndexes(QString &Script, ITableCompare *CompareItem, ITable *Table, IPropertyList *DroppedIndexes,
                    IConverter *TargetConverter, IConverter *SourceConverter, bool IgnoreCase);
    // Drops Index (DROP STATISTICS, DROP INDEX in the flavour's form, a
    // primary key by ALTER TABLE ... DROP CONSTRAINT).
    bool DropIndex(QString &Script, IIndex *Index, const QString &Owner, const QString &Name);
    // Drops Index when one of its key columns (included columns do not
    // count) is named in Columns (IColumn entries), appends it to
    // DroppedIndexes and sets Dropped.
    bool DropIndexIfColumnsModified(QString &Script, bool &Dropped, IPropertyList *DroppedIndexes, IIndex *Index,
                                    IPropertyList *Columns, const QString &Owner, const QString &Name,
                                    bool IgnoreCase);
    // Drops the indexes of Indexes, the last first, except those
    // DroppedIndexes holds by name.
    bool DropIndexNotAlreadyDropped(QString &Script, IPropertyList *Indexes, IPropertyList *DroppedIndexes,
                                    const QString &Owner, const QString &Name, bool IgnoreCase);
    // The same for unique and check constraints; constraints are dropped
    // first to last. A check constraint whose column is renamed is dropped
    // by DropCheckConstraintIfColumnsModified: ColumnCompares holds the
    // column pairs, the changed side's names compared.
    virtual bool AddConstraint(QString &Script, IConstraint *Constraint, const QString &Owner, const QString &Name,
                               IConverter *Converter) = 0;
    bool AddConstraints(QString &Script, ITableCompare *CompareItem, ITable *Table, IPropertyList *DroppedConstraints,
                        IConverter *TargetConverter, IConverter *SourceConverter, bool IgnoreCase);
    bool DropConstraint(QString &Script, IConstraint *Constraint, const QString &Owner, const QString &Name);
    bool DropConstraintIfColumnsModified(QString &Script, bool &Dropped, IPropertyList *DroppedConstraints,
                                         IConstraint *Constraint, IPropertyList *Columns, const QString &Owner,
                                         const QString &Name, bool IgnoreCase);
    bool DropCheckConstraintIfColumnsModified(QString &Script, bool &Dropped, IPropertyList *DroppedConstraints,
                                              IConstraint *Constraint, IComparisonList *ColumnCompares,
                                              const QString &Owner, const QString &Name, bool IgnoreCase);
    bool DropConstraintNotAlreadyDropped(QString &Script, IPropertyList *Constraints,
                                         IPropertyList *DroppedConstraints, const QString &Owner,
                                         const QString &Name, bool IgnoreCase);
    // A table's compared indexes, constraints or foreign keys by action
    // (the low seven bits): the objects to create, the wanted and the
    // existing form of each changed one (in the same order), the objects to
    // drop. False without Compares.
    bool DetermineIndexStatus(IPropertyList *Added, IPropertyList *ModifiedNew, IPropertyList *Deleted,
                              IPropertyList *ModifiedOld, IComparisonList *Compares);
    bool DetermineConstraintStatus(IPropertyList *Added, IPropertyList *ModifiedNew, IPropertyList *Deleted,
                                   IPropertyList *ModifiedOld, IComparisonList *Compares);
    bool DetermineForeignKeyStatus(IPropertyList *Added, IPropertyList *ModifiedNew, IPropertyList *Deleted,
                                   IPropertyList *ModifiedOld, IComparisonList *Compares);
    // Whether Schema's table named TableName (letter case counting) has a
    // foreign key named KeyName (lower-cased when IgnoreCase); tables and
    // keys are copied by Converter first. A failed copy answers false; a
    // failure raises.
    bool ForeignKeyExists(ISchema *Schema, const QString &TableName, const QString &KeyName, bool IgnoreCase,
                          IConverter *Converter);

    // Sorts the changed extended properties of Comparison into three work
    // lists of PropertyKind and, when PermissionKind is not negative, its
    // permissions (Comparison then an IComplexCompare) into two of
    // PermissionKind, each list made only when its turn comes. False when a
    // sorting answers false.
    bool SortChangedParts(ChangedParts &Parts, ICompare *Comparison, int PropertyKind, int PermissionKind);

    // ---- user-defined types (scriptertypes.cpp) ----
    // The scripts of a type, each in its header and footer with the
    // transaction and the SET batches, every statement guarded (the
    // writers' arguments as the dispatch passes them):
    // - added: NewObject created (AppendUDTCreation with Object as loaded),
    //   then Object's extended properties and permissions;
    // - changed: NewTarget dropped and NewSource created, with the columns
    //   of TargetSchema that use Target moved to its base type and back
    //   and all of Source's properties and permissions, when UDTRecreated;
    //   else the compared properties and permissions sorted by action, the
    //   changed bindings and (where the target has principals) the owning
    //   principal brought in line in place;
    // - dropped: the columns that use SameObject moved to its base type,
    //   Object's bindings taken off, Object dropped.
    // Reported as "ScriptAddedUDT", the flavour's change name and
    // "ScriptDeletedUDT"; a false from a step ends the script where it is.
    bool WriteAddedUDT(QString &Script, IUDT *NewObject, IUDT *Object, const QString &DisplayName,
                       IConverter *Converter);
    bool WriteModifiedUDT(QString &Script, IUDT *NewTarget, IUDT *NewSource, IUDT *Target, IUDT *Source,
                          IUDTCompare *CompareItem, const QString &DisplayName, IConverter *TargetConverter,
                          IConverter *SourceConverter, ISchema *TargetSchema);
    bool WriteDeletedUDT(QString &Script, IUDT *Object, IUDT *SameObject, const QString &DisplayName,
                         ISchema *Schema);
    // The statement lines that make Type (without "GO"); Loaded is the
    // type as loaded (a table type's table), Converter copies its parts.
    // The layer writes the alias type's statement; a target with other
    // kinds of type writes them too. False, without a report, when a copy
    // fails.
    virtual bool AppendUDTDefinition(QString &Script, IUDT *Type, IUDT *Loaded, IConverter *Converter);
    // Type made after the guard in its own batch, given to its owning
    // principal (where the target has principals), an alias type's default
    // and rule bound to it.
    bool AppendUDTCreation(QString &Script, IUDT *Type, IUDT *Loaded, IConverter *Converter);
    // Source's extended properties and permissions (on Securable's owner
    // and name) after the guard, each list when it holds any.
    bool AppendAddedUDTParts(QString &Script, IUDT *Source, IUDT *Securable, IConverter *Converter);
    // Each column of Schema's tables whose type is Type (by name, and by
    // owner where the target's columns name a type with its owner;
    // lower-cased under option "IgnoreObjectNameCase") moved to Type's base
    // type with the column's size, or pointed back at Type, each with the
    // column's own NULL or NOT NULL, under a test on the table's
    // identifier. A type without a base type (assembly and table types)
    // moves nothing.
    bool DropUDTReferences(QString &Script, ISchema *Schema, IUDT *Type);
    bool RecreateUDTReferences(QString &Script, ISchema *Schema, IUDT *Type);
    // The sp_bindefault and sp_bindrule batches (Bind) or their unbinding
    // for Type's default (Default) and rule (Rule), each when Type has one,
    // the type named as the target's procedures take it (UDTLiteral).
    void AppendUDTBindings(QString &Script, IUDT *Type, bool Bind, bool Default, bool Rule);
    // A type changed in place: Current's default (then rule) unbound and
    // New's bound where the two differ by name or owner (lower-cased under
    // IgnoreCase), the default before the rule.
    void AppendChangedUDTBindings(QString &Script, IUDT *Current, IUDT *New, bool IgnoreCase);
    // Whether a changed type is dropped and created again: the first of
    // owner (under IgnoreCase), base type, size, assembly, assembly class,
    // table status and an alias type's nullability (which no server can
    // alter) that differs.
    static bool UDTRecreated(IUDT *Current, IUDT *New, ISQLUDTCompare *Comparison, bool IgnoreCase);
    // The statement (one line, without indentation) that makes the alias
    // type Type: "CREATE TYPE [owner].[type] FROM ..." or "exec sp_addtype
    // N'type', 'base(size)', 'NOT NULL', N'owner'"; and the one that drops
    // it ("DROP TYPE [owner].[type]", "exec sp_droptype N'type'").
    QString AliasTypeStatement(IUDT *Type) const;
    QString TypeDropStatement(IUDT *Type) const;
    // The type argument of the binding procedures: N'[owner].[type]', or
    // N'type' where types are named without their owner.
    QString UDTLiteral(IUDT *Type) const;
    // The size part of Type with Size: nothing without a size or for a
    // type that takes none (core's sized list); a size of -1 on a type that
    // takes max as "(max)", or in the plain column form as the longest
    // length ("(4000)" for nvarchar, "(8000)" else); otherwise the size in
    // parentheses; a blank before the parenthesis with Blank (columns).
    static QString TypeSizePart(const QString &Type, const QString &Size, bool Blank, ColumnTypeForm Form);

    // ---- the data update ----
    // The base's data update, a failure reported under the flavour's data
    // update name ("Error in Execute08DataUpdateScript 2008: "); a failure
    // before the base has run is no success either.
    bool RunGuardedDataUpdate(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                              int Direction, bool DebugMode);
    // The statements, one a line (CR LF between them, Script emptied
    // first), that bring back Table's indexes and constraints after its
    // data was updated with them dropped: every index but statistics in
    // the target's RestoreIndexStatement, every unique constraint in its
    // RestoreUniqueStatement, every check constraint but a disabled one
    // (passed over without a line break), an untrusted one only enabled
    // again. The comparison key is left alone: a part named KeyIndexName
    // or whose key columns are KeyColumns, letter case aside. Failures
    // raise to the caller.
    bool WriteRestoreStatements(ITable *Table, const QString &KeyIndexName, const QString &KeyColumns,
                                QString &Script);

    // ---- column defaults and rules of table changes
    // (scriptertableparts.cpp) ----
    // Every statement stands after the transaction guard in its own batch
    // (GuardedBlock); a catalog test on a default name is scoped to the
    // table. IgnoreCase: names compared lower-cased.
    //
    // When Column's name is in Columns (IColumn entries): its default
    // constraint dropped, its bound default or its rule unbound, Dropped
    // set. Whether the column has one is the caller's test.
    bool DropDefaultIfColumnModified(QString &Script, bool &Dropped, IColumn *Column, IPropertyList *Columns,
                                     const QString &Owner, const QString &Name, bool IgnoreCase);
    bool DropBoundDefaultIfColumnModified(QString &Script, bool &Dropped, IColumn *Column, IPropertyList *Columns,
                                          const QString &Owner, const QString &Name, bool IgnoreCase);
    bool DropRuleIfColumnModified(QString &Script, bool &Dropped, IColumn *Column, IPropertyList *Columns,
                                  const QString &Owner, const QString &Name, bool IgnoreCase);
    bool DropDefault(QString &Script, const QString &DefaultName, const QString &Owner, const QString &Name);
    bool DropBoundDefault(QString &Script, const QString &ColumnName, const QString &Owner, const QString &Name);
    bool DropRule(QString &Script, const QString &ColumnName, const QString &Owner, const QString &Name);
    // Attaches the defaults of Columns again (BoundOnly: the bound defaults
    // only), or their rules; Converter (may be null) copies each column.
    bool AddDefaultsToUpdatedTable(QString &Script, IPropertyList *Columns, IConverter *Converter,
                                   const QString &Owner, const QString &Name, bool BoundOnly);
    bool AddRulesToUpdatedTable(QString &Script, IPropertyList *Columns, IConverter *Converter,
                                const QString &Owner, const QString &Name);
    // N'[Owner].[Table].[Column]', the column argument of sp_bindefault,
    // sp_bindrule and their unbinding.
    static QString ColumnLiteral(const QString &Owner, const QString &Table, const QString &Column);

    // ---- foreign keys of table changes (scripterforeignkeys.cpp) ----
    // Every block stands after the transaction guard in its own batch (an
    // empty line before it where the flavour asks for one); a catalog test
    // on a key name is scoped to the table.
    //
    // Foreign keys. Owner and Name: the table that owns the key. A record
    // (may be null) gets one IDroppedKeyItem per key dropped. Lists A
    // (indexes, constraints, columns) are converted entry by entry with
    // Converter before their names are compared, lists B are not; any list
    // may be null.
    bool AddForeignKey(QString &Script, IForeignKey *Key, const QString &Owner, const QString &Name,
                       IConverter *Converter);
    // The keys of Schema's tables that reference Table; the second form
    // records them (Table's own self-reference with Recreate false: a
    // rebuild adds its own keys), the third only those resting on a listed
    // index, constraint or referenced column, Recreate when OtherSchema has
    // the key. The second and third forms empty the record first.
    bool DropLinkedForeignKeys(QString &Script, ISchema *Schema, ITable *Table);
    bool DropLinkedForeignKeys(QString &Script, IDroppedKeyList *DroppedKeys, ISchema *Schema, ITable *Table);
    bool DropLinkedForeignKeys(QString &Script, IDroppedKeyList *DroppedKeys, ISchema *Schema, ISchema *OtherSchema,
                               ITable *Table, IPropertyList *IndexesA, IPropertyList *IndexesB,
                               IPropertyList *ConstraintsA, IPropertyList *ConstraintsB, IPropertyList *ColumnsA,
                               IPropertyList *ColumnsB, bool IgnoreCase, IConverter *Converter);
    // Table's own keys resting on a listed column of theirs, or (a key of
    // Table referencing Table) on a listed index or constraint; recorded
    // with Recreate when the match was in a list A and OtherSchema has the
    // key.
    bool DropAffectedForeignKeys(QString &Script, IDroppedKeyList *DroppedKeys, ITable *Table,
                                 IPropertyList *IndexesA, IPropertyList *IndexesB, IPropertyList *ConstraintsA,
                                 IPropertyList *ConstraintsB, IPropertyList *ColumnsA, IPropertyList *ColumnsB,
                                 ISchema *OtherSchema, bool IgnoreCase, IConverter *Converter);
    // Drops each key of Keys whose name the record does not hold.
    bool DropFoeignKeysNotAlreadyDropped(QString &Script, IPropertyList *Keys, IDroppedKeyList *DroppedKeys,
                                         const QString &Owner, const QString &Name, bool IgnoreCase);
    bool DropFoeignKey(QString &Script, const QString &KeyName, const QString &Owner, const QString &Name);
    // Adds each recorded key marked Recreate on its own table, with the
    // table's extended properties of that key.
    bool RecreateDroppedKeys(QString &Script, IDroppedKeyList *DroppedKeys);

    // Whether an index or constraint named KeyIndexName is changed in
    // TableCompare (and its full-text index not deleted). Raises on a
    // failure (scripterkeys.cpp).
    bool FullTextKeyIndexModified(ITableCompare *TableCompare, const QString &KeyIndexName, bool IgnoreCase);

    // ---- the target ----
    bool TargetHas(TargetFeature Feature) const { return FFlavour.has(Feature); }
    // Notes that the script of the object being dispatched leaves out
    // Feature, which the target lacks. The base notes nothing.
    virtual void LeaveOut(TargetFeature) {}

    // ---- tables (scriptertables.cpp, scriptertables.h) ----
    // One column clause for every table script, without indentation:
    // "[name] " and the type in the flavour's column form (typeClause),
    // the collation, then in the Create and Add forms SPARSE, FILESTREAM
    // (where the form and the target have them), IDENTITY with
    // IdentitySettings (the column's own when null), NOT FOR REPLICATION
    // (unless option "IgnoreReplicationSettings"), ROWGUIDCOL, then NULL or
    // NOT NULL and the default (inline, none, or deferred into State by
    // CompareTypeDefault of TypeTable over Schema; the deferred statements
    // name [Owner].[Name]). A character column without a collation whose
    // OldCollation is not empty gets COLLATE database_default. Computed
    // columns (and column sets) take their own form in Create and Add.
    QString ColumnClause(IColumn *Column, ColumnForm Form, ITable *TypeTable, ISchema *Schema, const QString &Owner,
                         const QString &Name, const QString *IdentitySettings, const QString &OldCollation,
                         TableClauseState &State);
    // The script that drops Table (copied by Converter when given) after
    // the OBJECT plan guides of Schema that name its triggers (each while
    // it is still there) and the foreign keys of Schema's tables that
    // reference it, in its header and footer.
    virtual bool ScriptDeletedTable(QString &Script, ITable *Table, const QString &DisplayName, IConverter *Converter,
                            ISchema *Schema);
    // The triggers of a rebuilt table made again (added and dropped ones
    // aside), each after the transaction guard with its disable step and
    // its extended properties: a changed trigger takes the other side's
    // definition through the changed side's converter, an unchanged one the
    // changed side's through the other side's.
    bool RecreateTriggers(QString &Script, ITableCompare *TableCompare);

    // ---- the definition batch (scripterdefinitions.cpp) ----
    // A stored definition (the text, its line break and "GO" line, wrapped
    // in the SET batches of the settings that were off) as the body of an
    // exec: the wrapping batches and the "GO" taken off where they stand,
    // line continuations escaped.
    static QString DefinitionBody(const QString &Stored, bool Quoted, bool AnsiNulls);
    // The line count of DefinitionBody of Stored under Settings.
    static int BodyLineCount(const QString &Stored, IComplexDefinition *Settings);
    // Where a definition batch lies in its script: Start the index of the
    // exec line (which holds the body's first line) in the script as
    // written, Lines the body's line count there; the lines Start up to
    // Start + Lines are the definition's own.
    struct DefinitionRange
    {
        int Start = -1;
        int Lines = 0;
    };
    // The definition batch: a SET ... OFF batch for each setting of
    // Settings that is off, then Definition's body as exec(N'...'). Every
    // definition writer takes its range from here.
    // RewriteTop: "TOP (100) PERCENT" (any letter case) written as "TOP 100
    // PERCENT" on a target that takes no parentheses there.
    DefinitionRange AppendDefinitionBatch(QString &Script, const QString &Definition, IComplexDefinition *Settings,
                                          bool RewriteTop = false);
    // For a table, view or database trigger that is disabled, the guarded
    // exec('DISABLE TRIGGER ... ON ...') batch; nothing otherwise, and
    // nothing for a target without DISABLE TRIGGER (the flavour's
    // disablesTriggers).
    void AppendDisableTrigger(QString &Script, IComplexDefinition *Object);
    // The SET ... ON batches of the settings of Settings that are off.
    void AppendSettingsRestore(QString &Script, IComplexDefinition *Settings);
    // A trigger made again: NewTrigger's definition (converted) with
    // Trigger's settings, its disable step and the SET ... ON batches.
    void AppendTriggerDefinition(QString &Script, ITrigger *NewTrigger, ITrigger *Trigger);

    // Option "IgnoreObjectNameCase" (false without an options object).
    bool IgnoreObjectNameCase() const;

    // ---- views, procedures, functions and triggers
    // (scriptercodeobjects.cpp) ----
    // KindWord "View", "Procedure", "Function", "Trigger" (or "Aggregate"
    // for a dropped aggregate). LineCount and StartLine receive the
    // definition's range in the script (DefinitionRange); an encrypted
    // object gets the one-line comment alone (LineCount its stored body's
    // lines). The settings, indexes, properties and permissions are the
    // compared object's, the text and names the converted one's. A changed
    // object is dropped first under option "DropAndRecreateObjects", else
    // its CREATE turned into ALTER; a changed view's triggers follow it.
    virtual bool ScriptAddedComplexDefinition(QString &Script, int &LineCount, int &StartLine,
                                              IComplexDefinition *NewObject, IComplexDefinition *Object,
                                              const QString &KindWord, const QString &DisplayName,
                                              IConverter *Converter);
    virtual bool ScriptModifiedComplexDefinition(QString &Script, int &LineCount, int &StartLine,
                                                 IComplexDefinition *NewTarget, IComplexDefinition *NewSource,
                                                 IComplexDefinition *Target, IComplexDefinition *Source,
                                                 IComplexCompare *CompareItem, const QString &KindWord,
                                                 const QString &DisplayName, IConverter *TargetConverter,
                                                 IConverter *SourceConverter, ISchema *TargetSchema,
                                                 ISchema *SourceSchema);
    // A dropped procedure, function or DML trigger loses the OBJECT plan
    // guides of Schema (the target's, as loaded) that name it first, each
    // while it is still there, and the drop then runs under the guard.
    virtual bool ScriptDeletedDefinition(QString &Script, IComplexDefinition *Object, const QString &KindWord,
                                         const QString &DisplayName, ISchema *Schema);
    // "DROP <KIND> [owner].[name]" ([name] without an owner; a database
    // trigger "[name] ON DATABASE"; an aggregate function AGGREGATE).
    static QString DropDefinitionStatement(IComplexDefinition *Object, const QString &KindWord);
    // The CREATE keyword of a definition's lines outside comments:
    // LineIndex from 0, Position from 1 in its line (both -1 and the
    // failure reported for ObjectName when there is none).
    bool LocateCreateStatement(const QStringList &Definition, const QString &ObjectName, int &Position,
                               int &LineIndex);
    // Stores Definition as Item's when its CREATE statement names Item by
    // its name (definitions::findName) and, when qualified, by Item's own
    // owner (exactly); QualifiedName tells which. False, Item unchanged,
    // otherwise. (Each scripter's SaveIncorrectNameDefinition.)
    bool StoreIncorrectNameDefinition(IDefinition *Item, const QString &Definition);

    // ---- defaults and rules with their bindings
    // (scripterdefaultsrules.cpp) ----
    // A change unbinds the object everywhere, drops it, creates the new one
    // and binds it again where the changed side had it bound; a dropped one
    // is unbound first; an added one is bound nowhere. The stored text's
    // closing "GO" line is taken off where it stands.
    TAMZO_SCRIPTER_DECLARE_WRITERS(Default, IDefault, IDefaultCompare)
    TAMZO_SCRIPTER_DECLARE_WRITERS(Rule, IRule, IRuleCompare)
    // Their bindings to the columns of every table of Schema, then to its
    // types, taken off or made again (names compared lower-cased under
    // option "IgnoreObjectNameCase"; the name-fixing scripts use them too).
    bool DropDefaultBindings(QString &Script, ISchema *Schema, IDefault *Default);
    bool RebindDefaultBindings(QString &Script, ISchema *Schema, IDefault *Default);
    bool DropRuleBindings(QString &Script, ISchema *Schema, IRule *Rule);
    bool RebindRuleBindings(QString &Script, ISchema *Schema, IRule *Rule);
    // The type argument of sp_bindefault, sp_bindrule and their unbinding
    // in the flavour's type form: N'[Owner].[Name]' or N'[Name]'.
    QString TypeLiteral(const QString &Owner, const QString &Name) const;
    // A default's or rule's stored text as exec runs it: trimmed, its
    // closing line break and "GO" line taken off where they stand (a text
    // without them is left whole), line continuations escaped.
    static QString BoundDefinitionBody(const QString &Stored);

    // ---- name-fixing scripts (scripternamefix.cpp) ----
    // The object re-created from the definition the model holds (dropped
    // first under option "DropAndRecreateObjects", else its CREATE turned
    // into ALTER), a view with its indexes and INSTEAD OF triggers. Lines
    // and Start: the definition's range in Script (Lines alone for an
    // encrypted object, which gets a one-line comment); -1 both for a
    // default or a rule, which is re-created with its bindings taken off
    // and made again. Only the qualify-names script gives the object back
    // to its principal, where the flavour has ALTER AUTHORIZATION. (Each
    // scripter's CreateQualifyNameScript, CreateStarViewScript and
    // CreateIncorrectNameScript.)
    bool WriteQualifyNameScript(const QString &DisplayName, IComplexDefinition *Item, QString &Script, int &Lines,
                                int &Start);
    bool WriteStarViewScript(const QString &DisplayName, IView *Item, QString &Script, int &Lines, int &Start);
    bool WriteIncorrectNameScript(const QString &DisplayName, ISchema *Schema, IDefinition *Item, QString &Script,
                                  int &Lines, int &Start);
    // What tells the three forms apart (scripternamefix.cpp).
    struct NameFixForm;

    // ---- diagram transfer (scripterdiagrams.cpp) ----
    // Carries the diagram of DiagramPair by its action through Loader (kept
    // as Load): the source diagram, when the target can take it
    // (DiagramCarried; else false, nothing done), written and the old one
    // removed by WriteDiagramRows, in one transaction of a connection
    // opened and closed for the call; rolled back on every way out but a
    // commit. True when done, also for an action that asks nothing. A
    // failure (a statement's error text, a failing commit, any exception)
    // gives ErrorText "//**** Moving <name> Diagram ****//", the message
    // and an empty line, and false; a connection, transaction or count
    // that answers false gives false without a text.
    bool MoveDiagram(IBaseCompare *DiagramPair, ILoad *Loader, QString &ErrorText);
    // Raises with ErrorText when it is not empty.
    static void RaiseOnError(const QString &ErrorText);
    // SQL run through Loader without showing errors; its error text raises.
    static void ExecuteOrRaise(ILoad *Loader, const QString &SQL);

    // The guarded block of Statement (its lines without indentation of
    // their own): the transaction guard, Statement indented by three
    // blanks, "GO"; an empty line before it where the flavour asks for one.
    QString GuardedBlock(const QString &Statement) const;
    // The guarded drop of the constraint (default or key) ObjectName of
    // [Owner].[Table] under its catalog test, as GuardedBlock writes it.
    QString KeyDropBlock(const QString &ObjectName, const QString &Owner, const QString &Table) const;
    // Whether a key statement names Action (1 CASCADE, 2 SET NULL, 3 SET
    // DEFAULT) for updates or (OnDelete) deletes; Recreating: a recorded
    // key added back after a table change. The base names every action.
    virtual bool WritesKeyAction(int Action, bool OnDelete, bool Recreating) const;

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
    // Whether the target's diagram store can take Source (a diagram held in
    // the form of its server version).
    virtual bool DiagramCarried(IDiagram *Source) const = 0;
    // Inside the transaction: the target's diagram store made ready for an
    // added diagram, Old's rows removed (Delete, Replace), Source's rows
    // written (Add, Replace). False, without a text, when a loader call
    // answers false; a statement's error text raises.
    virtual bool WriteDiagramRows(ILoad *Loader, DiagramWork Work, IDiagram *Source, IDiagram *Old) = 0;

    // A restored index's or unique constraint's statement on
    // [Owner].[Table] in the target's form, without indentation; empty
    // for an index kind the target does not restore (its line break stays).
    virtual QString RestoreIndexStatement(IIndex *Index, const QString &Owner, const QString &Table,
                                          bool IgnoreFillFactors, bool IgnoreFileGroups) = 0;
    virtual QString RestoreUniqueStatement(IConstraint *Constraint, const QString &Owner, const QString &Table,
                                           bool IgnoreFillFactors, bool IgnoreFileGroups) = 0;

    // A view's full-text index, made after the view or dropped before its
    // change, where the target has full-text indexes on views. The base
    // writes nothing (SQL Server 2000 has none).
    virtual bool AddViewFullTextIndex(QString &Script, IComplexDefinition *View, IConverter *Converter);
    virtual bool DropViewFullTextIndex(QString &Script, IComplexDefinition *View);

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

private:
    // A view's indexes after its definition (HadIndexes: it has some);
    // false when one was not written.
    bool AddViewIndexes(QString &Script, IComplexDefinition *View, const QString &Owner, const QString &Name,
                        IConverter *Converter, bool &HadIndexes);
    // The triggers of a changed view made again after it. On an altered
    // view (not ViewDropped) a trigger that OBJECT plan guides of
    // TargetSchema name has them taken off before its drop and the
    // source's guides of their names put back after it is made; one named
    // by a guide the source lacks is left as it is, with a comment and a
    // warning.
    bool RecreateViewTriggers(QString &Script, IComplexCompare *CompareItem, bool ViewDropped,
                              IConverter *TargetConverter, IConverter *SourceConverter, ISchema *TargetSchema,
                              ISchema *SourceSchema);
    // One view trigger made again after its view: with DropFirst (the
    // view was altered, which keeps its triggers) Guides taken off and the
    // old one dropped under a test first, then after the transaction guard
    // NewTrigger's definition with Trigger's settings, the replacements of
    // Guides and Trigger's extended properties (through Converter).
    bool AppendViewTrigger(QString &Script, ITrigger *NewTrigger, ITrigger *Trigger, bool DropFirst,
                           IConverter *Converter, const QList<inuse::GuideOnModule> &Guides = {});
    bool WriteNameFixScript(const NameFixForm &Form, const QString &DisplayName, IComplexDefinition *Item,
                            QString &Script, int &Lines, int &Start);
    bool WriteBoundNameFixScript(const QString &DisplayName, ISchema *Schema, IDefinition *Item, QString &Script,
                                 int &Lines, int &Start);
    // The steps defaults and rules share (scripterdefaultsrules.cpp).
    friend struct DefaultsRules;
};

} // namespace tamzo::script
