#pragma once
// The SQL Server 2000 scripter TSQLScripter (class SQLScripter of the
// plug-in MsSqlScripter, interface ISQLScripter): the scripter for targets
// at SQL Server 7.0 or 2000, on the layer it shares with the 2008 and 2005
// scripters (scripterlayer.h) with the 2000 flavour: its reports read
// "Error in <member> 2000: ", its extended property statements name the
// level-0 owner 'User', its permission statements put a column list after
// the securable, every guarded block opens with an empty line, an index is
// dropped as [owner].[table].[index] and a disabled trigger made again is
// not disabled (SQL Server 2000 has no DISABLE TRIGGER).
//
// What it adds:
// - the per-kind script members of the thirteen kinds SQL Server 2000
//   has, through the layer's dispatch over its own rows (sqlscripter.cpp):
//   user-defined types converted with omLeave on both paths, defaults and
//   rules without the other object, roles with the flag only;
// - full-text catalogs: added and dropped (the full-text indexes on it
//   first); a changed catalog asks nothing;
// - the members of the kinds SQL Server 2000 lacks (synonyms to event
//   notifications): each reports with code -15 that the target cannot
//   have them, its script untouched, and answers false;
// - the comment that a diagram held in the SQL Server 2005 form cannot be
//   carried to the target, and the transfer of a diagram into
//   dbo.dtproperties;
// - the SQL Server 2000 forms of indexes, statistics, primary keys, unique
//   and check constraints and of the actions of foreign keys, which the
//   layer's walks and drops use.
//
// - added, changed and dropped tables: CREATE TABLE in the 2000 column
//   form, the update of a table's parts, the rebuild through a temporary
//   table and the full-text sections of sp_fulltext_table and
//   sp_fulltext_column (sql2000tables.cpp), and the change of its columns
//   in place (sql2000columnupdate.cpp).
//
// - user-defined types through sp_addtype and sp_droptype (the layer's
//   type scripts, sql2000types.cpp), users, their logins and roles through
//   the system procedures (sql2000principals.cpp);
// - views, procedures, functions and triggers, defaults and rules with
//   their bindings, and the name-fixing scripts: the layer's writers,
//   which every SQL Server target shares, in the 2000 flavour's forms
//   ("TOP 100 PERCENT" in a changed definition and an added indexed view;
//   a type bound as N'[type]'; no full-text index on a view; no ALTER
//   AUTHORIZATION).
//
// Threading: apartment-threaded; nothing is locked.

#include "isqlscripter.h"
#include "scripterlayer.h"
#include "scriptertables.h"

#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace tamzo::script {

// The kinds whose writers take the common arguments:
// X(Kind, object interface, comparison interface).
// Defaults and rules have the layer's writers (TAMZO_SQL2000_OWN_KINDS:
// the others, this class's own).
#define TAMZO_SQL2000_OBJECT_KINDS(X)                                                                   \
    X(Default, IDefault, IDefaultCompare)                                                               \
    X(Rule, IRule, IRuleCompare)                                                                        \
    TAMZO_SQL2000_OWN_KINDS(X)
#define TAMZO_SQL2000_OWN_KINDS(X)                                                                      \
    X(UDT, IUDT, IUDTCompare)                                                                           \
    X(User, IUser, IUserCompare)                                                                        \
    X(Role, IRole, IRoleCompare)

// The kinds SQL Server 2000 does not have: X(Form, member, article and
// kind, plural).
#define TAMZO_SQL2000_MISSING_KINDS(X)                                                                  \
    X(Item, CreateSynonymScript, "a Synonym", "Synonyms")                                               \
    X(Lines, CreateDDLTriggerScript, "a DDL Trigger", "DDL Triggers")                                   \
    X(Item, CreateAssemblyScript, "an Assembly", "Assemblies")                                          \
    X(Item, CreateXMLSchemaCollectionScript, "a XML Schema Collection", "XML Schema Collections")       \
    X(Item, CreateMessageTypeScript, "a Message Type", "Message Types")                                 \
    X(Item, CreateContractScript, "a Contract", "Contracts")                                            \
    X(Item, CreateQueueScript, "a Queue", "Queues")                                                     \
    X(Item, CreateServiceScript, "a Service", "Services")                                               \
    X(Item, CreateRouteScript, "a Route", "Routes")                                                     \
    X(Item, CreateRemoteServiceBindingScript, "a Remote Service Binding", "Remote Service Bindings")    \
    X(Item, CreateSchemaScript, "a Schema", "Schemas")                                                  \
    X(Item, CreatePartitionFunctionScript, "a Partition Function", "Partition Functions")               \
    X(Item, CreatePartitionSchemeScript, "a Partition Scheme", "Partition Schemes")                     \
    X(Item, CreateCertificateScript, "a Certificate", "Certificates")                                   \
    X(Item, CreateAsymmetricKeyScript, "a Asymmetric Key", "Asymmetric Keys")                           \
    X(Item, CreateSymmetricKeyScript, "a Symmetric Key", "Symmetric Keys")                              \
    X(Item, CreateEventNotificationScript, "a Event Notification", "Event Notifications")

// The message a member of a kind SQL Server 2000 lacks reports, for
// Kind ("a Synonym") and Plural ("Synonyms"); its two line breaks are
// the characters backslash and n, as the message markup has them.
QString missingKindMessage(const char *Kind, const char *Plural);

class TSQLScripter : public TScripterOn<SqlScripterLayer, ISQLScripter>
{
public:
    TSQLScripter() : TScripterOn(sql2000Flavour()) {}

    // ---- per-kind scripts of the interface ----
    bool CreatePropertyScript(int FixStatus, IComparisonList *Comparisons, QString &Script) override
    {
        return WritePropertyScript(FixStatus, Comparisons, Script);
    }
    bool CreateDiagramScript(IBaseCompare *Item, QString &Script) override { return WriteDiagramScript(Item, Script); }
    bool CreateCatalogScript(IBaseCompare *Item, QString &Script) override;
    bool CreateTableScript(IBaseCompare *Item, QString &Script) override;
    bool CreateViewScript(IBaseCompare *Item, QString &Script, int &LineCount, int &StartLine) override;
    bool CreateProcedureScript(IBaseCompare *Item, QString &Script, int &LineCount, int &StartLine) override;
    bool CreateFunctionScript(IBaseCompare *Item, QString &Script, int &LineCount, int &StartLine) override;
    bool CreateTriggerScript(IBaseCompare *Item, QString &Script, int &LineCount, int &StartLine) override;
    bool CreateDefaultScript(IBaseCompare *Item, QString &Script) override;
    bool CreateRuleScript(IBaseCompare *Item, QString &Script) override;
    bool CreateUDTScript(IBaseCompare *Item, QString &Script) override;
    bool CreateUserScript(IBaseCompare *Item, QString &Script) override;
    bool CreateRoleScript(IBaseCompare *Item, QString &Script) override;
#define TAMZO_SQL2000_MISSING_MEMBER(Form, Name, Kind, Plural) bool Name(TAMZO_SCRIPTER_PARAMS(Form)) override;
    TAMZO_SQL2000_MISSING_KINDS(TAMZO_SQL2000_MISSING_MEMBER)
#undef TAMZO_SQL2000_MISSING_MEMBER

    // ---- name fixing (the layer's scripts, scripternamefix.cpp) ----
    TAMZO_SCRIPTER_NAME_FIX_MEMBERS

    // ---- full-text catalogs (sql2000catalogs.cpp) ----
    // Creates Catalog (full-text search enabled first) with
    // sp_fulltext_catalog; Converter, when given, the catalog's side's.
    virtual bool ScriptAdddedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName,
                                     IConverter *Converter);
    // A changed catalog asks nothing of a SQL Server 2000 target: true,
    // nothing written.
    virtual bool ScriptModifiedCatalog(QString &Script, ICatalogCompare *CompareItem, const QString &DisplayName,
                                       IConverter *Converter, ISchema *Schema);
    // Drops Catalog of Schema after the full-text indexes that use it.
    virtual bool ScriptDeletedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName,
                                      IConverter *Converter, ISchema *Schema);

    // ---- tables (sql2000tables.cpp; a dropped table is the layer's
    // ScriptDeletedTable). Every statement names the target's table as
    // its side's converter made it; each step reports under its own name.
    // A failed conversion answers false without a report. ----
    // The script that creates Table (the source's, converted by Converter
    // when given): CREATE TABLE, the deferred defaults, indexes,
    // constraints, bound defaults and rules, extended properties,
    // permissions, the full-text index and the foreign keys, in its header
    // and footer.
    virtual bool ScriptAddedTable(QString &Script, ITable *Table, const QString &DisplayName, IConverter *Converter,
                                  ISchema *SourceSchema);
    // The script that brings Target in line with Source, in its header and
    // footer, by the way ChooseTableWay picks.
    virtual bool ScriptModifiedTable(QString &Script, ITable *Target, ITable *Source, ITableCompare *CompareItem,
                                     const QString &DisplayName, IConverter *TargetConverter,
                                     IConverter *SourceConverter, ISchema *TargetSchema, ISchema *SourceSchema);
    // The column pairs of TableCompare (in column order under option
    // "PreserveColOrder") by action (the low seven bits): the source's
    // columns to add (also of a pair whose names differ), the source's
    // columns of changed pairs, the target's columns to drop (also of a
    // pair whose names differ), and the changed pairs' source columns whose
    // definition is the same (ColumnCheck). The flags are only ever set:
    // an identity column added or made, an identity column removed, a
    // change only a rebuild makes. False when a check fails.
    bool DetermineColumnStatus(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Dropped,
                               IPropertyList *Unaltered, bool &IdentityChanged, bool &IdentityRemoved,
                               bool &RebuildNeeded, ITableCompare *TableCompare);
    // The way of a changed table: the first rule that applies (a column
    // added under "PreserveColOrder", a flag, another file group, partition
    // column or text file group: rebuilt; no column change: the
    // table-level update; else the columns changed in place).
    TableWay ChooseTableWay(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Dropped,
                            IPropertyList *Unaltered, bool IdentityChanged, bool IdentityRemoved,
                            bool RebuildNeeded, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource);
    // The three ways; each appends between the header and footer of
    // ScriptModifiedTable.
    virtual bool ScriptTableRecreate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                                     ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                     IConverter *TargetConverter, IConverter *SourceConverter,
                                     ISchema *TargetSchema);
    virtual bool ScriptTableColumnUpdate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                                         ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                         IConverter *TargetConverter, IConverter *SourceConverter,
                                         ISchema *TargetSchema, ISchema *SourceSchema);
    virtual bool ScriptTableUpdate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                                   ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                   IConverter *TargetConverter, IConverter *SourceConverter, ISchema *TargetSchema,
                                   ISchema *SourceSchema);
    // The column and select lists of a rebuild's copy: each new column
    // (not timestamp, not computed) from the old column of its name
    // (lower-cased when IgnoreCase), else NULL, a placeholder by its type
    // or (with a default, or an identity under SkipNewIdentity) nothing.
    bool PrepareInsertStatement(QString &InsertList, QString &SelectList, ITableCompare *TableCompare,
                                bool SkipNewIdentity, IConverter *TargetConverter, IConverter *SourceConverter,
                                bool IgnoreCase);
    // The full-text section that adds an index and its columns to
    // [Owner].[Name] between a commit and a new transaction: with Create,
    // sp_fulltext_table 'create' on Index's catalog and key index; one
    // sp_fulltext_column 'add' per column of Columns (each list in turn,
    // copied by Converter), the language and type column unless the
    // comparison settings compare the language; 'activate' or
    // 'deactivate' by Index.
    bool AppendFullTextAdd(QString &Script, IFullTextIndex *Index, bool Create,
                           std::initializer_list<IPropertyList *> Columns, IConverter *Converter,
                           const QString &Owner, const QString &Name);
    // The full-text section that takes columns (Columns, each list in
    // turn, copied by its converter when one is given) out of the index of
    // [Owner].[Name] (deactivated first when Active), then drops the index
    // (Drop) or activates it again (Activate).
    bool AppendFullTextDrop(QString &Script, bool Active,
                            std::initializer_list<std::pair<IPropertyList *, IConverter *>> Columns, bool Drop,
                            bool Activate, const QString &Owner, const QString &Name);

    // The full-text section before a changed table's other work: the
    // full-text columns of Deleted (as they stand) and Modified (through
    // SourceConverter) taken out of the index of [Owner].[Name], then the
    // index dropped when it is dropped or Recreate, else activated again
    // when Source's is active. Written when a column or the index goes.
    bool WriteFullTextDrop(QString &Script, ISQLTable *ConvertedTarget, ITable *SourceTable,
                           ITableCompare *TableCompare, IPropertyList *Deleted, IPropertyList *Modified,
                           bool Recreate, IConverter *SourceConverter, const QString &Owner, const QString &Name);
    // The full-text section after it: with Recreate the source's index made
    // again with all its columns, else the columns of Added and Modified
    // added (nothing when both are empty). False when a copy fails (the
    // source's index is copied in every case).
    bool WriteFullTextAdd(QString &Script, ITable *SourceTable, bool Recreate, IPropertyList *Added,
                          IPropertyList *Modified, IConverter *SourceConverter, const QString &Owner,
                          const QString &Name);

    // ---- the writers of types, users and roles (the dispatch's arguments
    // as in the 2008 scripter) ----
    TAMZO_SQL2000_OWN_KINDS(TAMZO_SCRIPTER_DECLARE_WRITERS)

    // ---- indexes, constraints and foreign keys in their SQL Server 2000
    // forms (sql2000keys.cpp; the layer walks, drops and sorts them) ----
    // Index options without parentheses and without the options SQL
    // Server 2000 lacks; a primary key takes its fill factor alone
    // (" WITH  FILLFACTOR = n"), statistics NORECOMPUTE alone; " ON
    // [group]" without a partition column. An index kind SQL Server 2000
    // lacks writes nothing and answers true.
    bool AddIndex(QString &Script, IIndex *Index, const QString &Owner, const QString &Name,
                  IConverter *Converter) override;
    // A unique constraint with its fill factor and group; a check
    // constraint as every target writes it.
    bool AddConstraint(QString &Script, IConstraint *Constraint, const QString &Owner, const QString &Name,
                       IConverter *Converter) override;
    // The statements that bring a table's indexes and constraints back
    // after its data was updated, one a line (the layer's walk), with the
    // forms above without the guard: an index's options spaced " WITH
    // FILLFACTOR = 80, PAD_INDEX, IGNORE_DUP_KEY, STATISTICS_NORECOMPUTE",
    // a key's or unique constraint's fill factor alone after one blank.
    bool CreateIndexesAndConstraintsForTables(ITable *Table, const QString &KeyIndexName, const QString &KeyColumns,
                                              QString &Script) override;
    QString RestoreIndexStatement(IIndex *Index, const QString &Owner, const QString &Table, bool IgnoreFillFactors,
                                  bool IgnoreFileGroups) override;
    QString RestoreUniqueStatement(IConstraint *Constraint, const QString &Owner, const QString &Table,
                                   bool IgnoreFillFactors, bool IgnoreFileGroups) override;
    // The data update through the scripter base, a failure reported as
    // "Error in Execute00DataUpdateScript 2000: " and answered false. The
    // unattended run (this server's CommandLineMode set meanwhile, given
    // back as found) and the data script file stay the base's; numbers are
    // written by the base without regard to the locale.
    bool ExecuteDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                                 int Direction, bool DebugMode) override;
    bool Execute00DataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                                   int Direction, bool DebugMode);
    // A key added names CASCADE alone; a recorded key added back names
    // CASCADE for updates and any delete action.
    bool WritesKeyAction(int Action, bool OnDelete, bool Recreating) const override;
    // Compared constraints and foreign keys by action, the form to reach
    // only: added, modified (the source's object), deleted. False without
    // Compares.
    bool DetermineConstraintStatus(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Deleted,
                                   IComparisonList *Compares);
    bool DetermineForeignKeyStatus(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Deleted,
                                   IComparisonList *Compares);
    // Whether the target's full-text index is dropped and made again: not
    // when it is dropped or is to be in no catalog; when the pair differs
    // or its key index (KeyIndexName) is changed. The converters are not
    // used. Failures raise to the caller.
    bool FullTextIndexNeedsRecreate(ITableCompare *TableCompare, const QString &KeyIndexName, bool IgnoreCase,
                                    IConverter *TargetConverter, IConverter *SourceConverter);

    // ---- diagram transfer (sql2000diagrams.cpp) ----
    // Adds, replaces or deletes the diagram's seven rows of
    // dbo.dtproperties by the pair's action through Loader (kept as Load),
    // in the layer's frame; dbo.dtproperties made when missing (with
    // uvalue unless the target's root is at version 0), a new diagram's
    // objectid the highest one plus 1. A diagram held only in the SQL
    // Server 2005 form is not carried (false, no text).
    bool CopyDiagram(IBaseCompare *DiagramPair, ILoad *Loader, int ServerVersion, QString &ErrorText) override;

protected:
    // A diagram held only in the SQL Server 2005 form (no SchemaData)
    // cannot be stored by a 2000 server.
    QString DiagramComment(IDiagram *Diagram) const override;
    bool DiagramCarried(IDiagram *Source) const override;
    bool WriteDiagramRows(ILoad *Loader, DiagramWork Work, IDiagram *Source, IDiagram *Old) override;

private:
    // CREATE TABLE [Owner].[Name] with Table's columns (through
    // Converter; IdentityFrom's same-named identity columns through
    // IdentityConverter under "IgnoreIdentitySettings"), closed by
    // Converted's file groups, "GO", then the deferred defaults.
    bool WriteCreateTable(QString &Script, ITable *Table, ISQLTable *Converted, IConverter *Converter,
                          ISchema *Schema, const QString &Owner, const QString &Name, ITable *IdentityFrom,
                          IConverter *IdentityConverter);
    // Table's full-text index (through Converter) made on [Owner].[Name]
    // with all its columns, when it is on a catalog.
    bool AddTableFullTextIndex(QString &Script, ITable *Table, IConverter *Converter, const QString &Owner,
                               const QString &Name);
    // ---- users and roles (sql2000principals.cpp) ----
    // Compared's extended properties without the guard (through
    // Converter), when it has any.
    bool AppendPlainProperties(QString &Script, IBaseDefinition *Compared, IConverter *Converter);
    // The added, then the changed properties of Parts without the guard.
    bool AppendChangedPlainProperties(QString &Script, const ChangedParts &Parts, IConverter *Converter);

    // Reports the message of a kind SQL Server 2000 lacks; false.
    bool RefuseKind(const char *Kind, const char *Plural);
};

} // namespace tamzo::script
