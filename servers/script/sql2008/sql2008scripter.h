#pragma once
// The SQL Server 2008 scripter TSQL2008Scripter (class SQL2008Scripter of
// the plug-in MsSql2008Scripter): the scripter base with everything
// particular to SQL Server 2008 and 2005. Its writers serve every target
// the scripter's flavour (scripterflavour.h) describes: the 2008 flavour
// by default, the 2005 flavour for TSQL2005Scripter (class
// SQL2005Scripter of the plug-in MsSql2005Scripter). A clause, form or
// object kind a target lacks is a flag the writers read, never a writer of
// its own.
//
// It stands on the layer the SQL Server scripters share (scripterlayer.h:
// the per-kind dispatch routine, the frame of every object script, the
// extended property and permission statements, the sorting of compared
// parts by action, the removal of a catalog's full-text indexes).
//
// What it adds here:
// - the per-kind script members of its interfaces: the layer's dispatch
//   over its own table of kinds (sql2008dispatch.h) hands the objects to
//   the kind's writers (ScriptAdded<Kind>, ScriptModified<Kind>,
//   ScriptDeleted<Kind>);
// - the full-text catalog scripts of SQL Server 2005 and later.
//
// The kinds' writers are virtual members: a writer not provided yet
// answers false and writes nothing, so its dispatch answers false.
//
// - the per-object frame of the database-level kinds (objectframe.h): a
//   kind's writers hand a description of the kind and its statements to
//   ScriptAddedObject, ScriptModifiedObject and ScriptDeletedObject.
//
// - what a target lacks (sql2008target.cpp): an object of a kind the
//   target does not have, or a table with a part the target does not have
//   and that cannot be left out without changing it, is not scripted; the
//   clauses the target lacks are left out of an object's script. Either
//   way the dispatch adds one warning per object to the warnings list.
//
// Results (the outcome rule, scriptpieces.h): every member answers true
// when its whole script was written; a member that catches a failure
// reports "Error in <member>" and the flavour's label (" 2008: ",
// " 2005: ") and the message with code 0 to the events object and answers
// false, keeping what it had written; a false from a member it called is
// passed on without a further report; an outside object's call that
// answers failure raises.
//
// Threading: apartment-threaded; nothing is locked.

#include "isql2005scripter.h"
#include "isql2008scripter.h"
#include "scripter.h"
#include "scripterflavour.h"
#include "scripterlayer.h"

#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"

#include "com/errors.h"

#include "scriptpieces.h"

#include <QList>
#include <QString>

#include <functional>

namespace tamzo::script {

struct KindDispatch;
struct ColumnChanges;
enum class TableWay;
struct FrameShape;
class FrameCall;
class ChangedParts;
template <class T>
struct ObjectFrame;

// The kinds whose writers take the common arguments:
// X(Kind, object interface, comparison interface).
// Defaults and rules have the layer's writers (TAMZO_SQL2008_OWN_KINDS:
// the others, this class's own).
#define TAMZO_SQL2008_OBJECT_KINDS(X)                                                                   \
    X(Default, IDefault, IDefaultCompare)                                                               \
    X(Rule, IRule, IRuleCompare)                                                                        \
    TAMZO_SQL2008_OWN_KINDS(X)
#define TAMZO_SQL2008_OWN_KINDS(X)                                                                      \
    X(UDT, ISQLUDT, IUDTCompare)                                                                        \
    X(User, IUser, IUserCompare)                                                                        \
    X(Role, IRole, IRoleCompare)                                                                        \
    X(Synonym, ISynonym, ISynonymCompare)                                                               \
    X(Assembly, IAssembly, IAssemblyCompare)                                                            \
    X(XMLSchemaCollection, IXMLSchemaCollection, IXMLSchemaCollectionCompare)                           \
    X(MessageType, IMessageType, IMessageTypeCompare)                                                   \
    X(Contract, IContract, IContractCompare)                                                            \
    X(Queue, IQueue, IQueueCompare)                                                                     \
    X(Service, IService, IServiceCompare)                                                               \
    X(Route, IRoute, IRouteCompare)                                                                     \
    X(RemoteServiceBinding, IRemoteServiceBinding, IRemoteServiceBindingCompare)                        \
    X(DBSchema, IDBSchema, IDBSchemaCompare)                                                            \
    X(PartitionFunction, IPartitionFunction, IPartitionFunctionCompare)                                 \
    X(PartitionScheme, IPartitionScheme, IPartitionSchemeCompare)                                       \
    X(Certificate, ICertificate, ICertificateCompare)                                                   \
    X(AsymmetricKey, IAsymmetricKey, IAsymmetricKeyCompare)                                             \
    X(SymmetricKey, ISymmetricKey, ISymmetricKeyCompare)                                                \
    X(EventNotification, IEventNotification, IEventNotificationCompare)                                 \
    X(Stoplist, ISQLStoplist, ISQLStoplistCompare)                                                      \
    X(PlanGuide, ISQLPlanGuide, ISQLPlanGuideCompare)                                                   \
    X(BrokerPriority, ISQLBrokerPriority, ISQLBrokerPriorityCompare)

class TSQL2008Scripter : public TScripterOn<SqlScripterLayer, ISQL2008Scripter, ISQL2005Scripter>
{
public:
    // A scripter for the target Flavour describes (kept by reference: a
    // flavour lives as long as the program).
    explicit TSQL2008Scripter(const ScripterFlavour &Flavour = sql2008Flavour()) : TScripterOn(Flavour) {}

    // The interfaces of the scripter versions its flavour names, and every
    // other interface of the object.
    com::HResult queryInterface(const com::Guid &Id, void **Out) override
    {
        if (!Flavour().answers(Id)) {
            if (!Out)
                return com::E_Pointer;
            *Out = nullptr;
            return com::E_NoInterface;
        }
        return TScripterOn::queryInterface(Id, Out);
    }

    // ---- the target ----
    // Notes that the script of the object being dispatched leaves out
    // Feature, which the target lacks (once per feature); the dispatch
    // turns the notes into one warning naming the object.
    void LeaveOut(TargetFeature Feature) override;
    // What of Object the target cannot hold, in Missing for the warning
    // that it is not scripted ("user-defined table types", "FILESTREAM
    // data (column [Data])"); empty when the target can hold it. Row is
    // its kind's dispatch; Object the object to create or change to
    // (converted; a table as loaded, its columns and indexes copied by
    // Converter, the source side's). KindOnly: only whether the target has
    // the kind (an object to drop). False, without a report, when a copy
    // fails.
    bool MissingOnTarget(const KindDispatch &Row, com::IDispatch *Object, IConverter *Converter, bool KindOnly,
                         QString &Missing);
    // "<Kind> [owner].[name] is not scripted: SQL Server 2005 has no
    // <Missing>."
    QString NotScriptedText(com::IDispatch *Object, const QString &Missing) const;
    // The warning text of the features left out of Object's script ("<Kind>
    // [owner].[name] is scripted without what SQL Server 2005 does not
    // have: data compression, change tracking."), the notes then emptied;
    // empty when nothing was left out.
    QString TakeLeftOut(com::IDispatch *Object);
    // "<Kind> [owner].[name]" of a schema object (its kind's display name).
    static QString TargetObjectName(com::IDispatch *Object);
    // Appends one warning to the warnings list (nothing without one): the
    // prefix "Target Version|" and Text, the pair as its item.
    void WarnTarget(IBaseCompare *Item, const QString &Text);

    // ---- per-kind scripts of the interface ----
    // FixStatus the action on the database's extended properties,
    // Comparisons their pairs.
    bool CreatePropertyScript(int FixStatus, IComparisonList *Comparisons, QString &Script) override
    {
        return WritePropertyScript(FixStatus, Comparisons, Script);
    }
#define TAMZO_SQL2008_OBJECT_SCRIPT(Form, Name) bool Name(TAMZO_SCRIPTER_PARAMS(Form)) override;
    TAMZO_SCRIPTER_OBJECT_SCRIPTS(TAMZO_SQL2008_OBJECT_SCRIPT)
#undef TAMZO_SQL2008_OBJECT_SCRIPT
    bool CreateStoplistScript(IBaseCompare *Item, QString &Script) override;
    bool CreatePlanGuideScript(IBaseCompare *Item, QString &Script) override;
    bool CreateBrokerPriorityScript(IBaseCompare *Item, QString &Script) override;

    // ---- data update, re-created indexes and constraints
    // (sql2008dataupdate.cpp) ----
    // The data update through the scripter base, with its own report of a
    // failure ("Error in Execute08DataUpdateScript 2008: ", for 2005
    // "Error in Execute05DataUpdateScript 2005: "), which answers false.
    // The unattended run and the data script stay the base's.
    bool ExecuteDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                                 int Direction, bool DebugMode) override;
    bool Execute08DataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                                   int Direction, bool DebugMode);
    // The statements, one a line, that re-create Table's indexes and
    // constraints after its data was updated: every one but statistics,
    // disabled check constraints and the comparison key (KeyIndexName or
    // KeyColumns, letter case aside). An untrusted check constraint is
    // enabled again.
    bool CreateIndexesAndConstraintsForTables(ITable *Table, const QString &KeyIndexName, const QString &KeyColumns,
                                              QString &Script) override;
    bool CreateIndexesAndConstraintsForTables08(ITable *Table, const QString &KeyIndexName,
                                                const QString &KeyColumns, QString &Script);
    // The restored statements of an index (XML and spatial ones too, a
    // filtered one with its filter) and of a unique constraint.
    QString RestoreIndexStatement(IIndex *Index, const QString &Owner, const QString &Table, bool IgnoreFillFactors,
                                  bool IgnoreFileGroups) override;
    QString RestoreUniqueStatement(IConstraint *Constraint, const QString &Owner, const QString &Table,
                                   bool IgnoreFillFactors, bool IgnoreFileGroups) override;

    // ---- name fixing (the layer's scripts, scripternamefix.cpp) ----
    TAMZO_SCRIPTER_NAME_FIX_MEMBERS

    // ---- diagram transfer (sql2008diagrams.cpp) ----
    // Adds, replaces or deletes the target's row of dbo.sysdiagrams by the
    // pair's action, through Loader (kept as Load) in one transaction of a
    // connection opened and closed for the call. True when done (also for
    // an action that asks nothing); a failure gives ErrorText the framed
    // step, the message and an empty line. A diagram of SQL Server 2000 is
    // not carried (false, no text).
    bool CopyDiagram(IBaseCompare *DiagramPair, ILoad *Loader, int ServerVersion, QString &ErrorText) override;


    // ---- users with their logins, roles, remote service bindings and
    // schemas (sql2008principals.cpp) ----
    // How a changed user's login pair differs, as a status byte: 0 alike;
    // 1 altered in place (language, disabled flag, credential, policy or
    // expiration flag); 2 dropped and created again (login type, or
    // certificate or asymmetric key). Texts compared exactly; the names
    // are not compared.
    static quint8 CheckLogin(ILogin *TargetLogin, ILogin *SourceLogin);
    // The user pair's status from the login pair's Status: another default
    // schema makes 0 a 1; another login name, user type, certificate or
    // asymmetric key makes it 2. Texts compared exactly.
    static quint8 CheckUser(quint8 Status, IUser *Current, IUser *New, ILogin *TargetLogin, ILogin *SourceLogin);

    // ---- full-text catalogs ----
    // Creates Catalog (full-text search enabled first); Converter, when
    // given, the catalog's side's.
    virtual bool ScriptAdddedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName,
                                     IConverter *Converter);
    // A changed catalog cannot be scripted: one comment, no line end.
    virtual bool ScriptModifiedCatalog(QString &Script, ICatalogCompare *CompareItem, const QString &DisplayName,
                                       IConverter *Converter, ISchema *Schema);
    // Drops Catalog of Schema after the full-text indexes that use it.
    virtual bool ScriptDeletedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName,
                                      IConverter *Converter, ISchema *Schema);

    // ---- full-text indexes of table changes (sql2008fulltext.cpp; the
    // column defaults, rules and foreign keys are the layer's) ----
    // IgnoreCase: names compared lower-cased (option "IgnoreObjectNameCase").
    //
    // Full-text indexes, in blocks the script runner sends outside the
    // transaction (one statement a batch). WithBlock: the statements
    // between the add block's marks.
    bool AddFullTextIndex(QString &Script, IFullTextIndex *Index, const QString &Owner, const QString &Name,
                          IConverter *Converter, bool WithBlock);
    // Brings ExistingIndex (the target's) to WantedIndex (the source's, as
    // Converter copies it): created when Recreate or when the target has
    // none, else the added columns and one ALTER per difference.
    bool UpdateFullTextIndex(QString &Script, bool Recreate, IFullTextIndex *WantedIndex,
                             IFullTextIndex *ExistingIndex, IPropertyList *AddedColumnsA,
                             IPropertyList *AddedColumnsB, IConverter *Converter, const QString &Owner,
                             const QString &Name, bool IgnoreCase);
    // Drops ExistingIndex whole (Dropped true) when the pair is deleted,
    // its key index is rebuilt or WantedIndex names another catalog or key
    // index; otherwise drops the listed columns.
    bool DroppingFullTextIndex(QString &Script, bool &Dropped, ITableCompare *TableCompare,
                               IFullTextIndex *WantedIndex, IFullTextIndex *ExistingIndex,
                               IPropertyList *DropColumnsA, IPropertyList *DropColumnsB, const QString &Owner,
                               const QString &Name, bool IgnoreCase);
    bool DroppingViewFullTextIndex(QString &Script, const QString &Owner, const QString &Name);
    // A view's full-text index when it is on a catalog (every model view
    // holds one, mostly empty), made after it or dropped before its change.
    bool AddViewFullTextIndex(QString &Script, IComplexDefinition *View, IConverter *Converter) override;
    bool DropViewFullTextIndex(QString &Script, IComplexDefinition *View) override;

    // ---- indexes and constraints in their SQL Server 2008 and 2005 forms
    // (sql2008indexes.cpp; the layer walks and drops them) ----
    // A spatial index or an index's filter the target lacks is left out
    // (noted for the warning).
    bool AddIndex(QString &Script, IIndex *Index, const QString &Owner, const QString &Name,
                  IConverter *Converter) override;
    bool AddConstraint(QString &Script, IConstraint *Constraint, const QString &Owner, const QString &Name,
                       IConverter *Converter) override;
    // Whether the data compression of a changed table's partitions calls
    // for a change (never under option "IgnoreDataCompression").
    bool PartitionCompressionChanged(IComparisonList *PartitionCompares);
    // ---- the per-object frame (objectframe.h) ----
    // Operation is the writer's name for its report; Kind the kind's
    // description. Added: Obj the object to create (converted), Source the
    // same as loaded, Converter the source side's. Modified: Current the
    // target's object and New the source's (both converted), Source the
    // source's as loaded, Comparison the pair, SourceConverter the source
    // side's. Deleted: Obj the target's object.
    template <class T>
    bool ScriptAddedObject(const char *Operation, const ObjectFrame<T> &Kind, QString &Script, T *Obj, T *Source,
                           const QString &DisplayName, IConverter *Converter);
    // TargetSchema and SourceSchema: the two schemas as loaded, for the
    // kinds that look at what uses the object (null: nothing found).
    template <class T>
    bool ScriptModifiedObject(const char *Operation, const ObjectFrame<T> &Kind, QString &Script, T *Current, T *New,
                              T *Source, ICompare *Comparison, const QString &DisplayName,
                              IConverter *SourceConverter, ISchema *TargetSchema = nullptr,
                              ISchema *SourceSchema = nullptr);
    template <class T>
    bool ScriptDeletedObject(const char *Operation, const ObjectFrame<T> &Kind, QString &Script, T *Obj,
                             const QString &DisplayName);

    // A definition body made ready for a literal (scriptpieces.h).
    static void EscapeLineContinuations(QString &Text) { script::EscapeLineContinuations(Text); }


    // ---- stoplists' stopwords, and the definition test of partition
    // functions and schemes, event notifications and broker priorities
    // (sql2008partitions.cpp, sql2008misckinds.cpp) ----
    // One batch per stopword of Stopwords, in order: an empty line, then
    // "ALTER FULLTEXT STOPLIST [<its stoplist>] ADD|DROP N'<word>' LANGUAGE
    // <id>;". Added and modified stopwords are added, deleted ones dropped;
    // a stopword marked Dropped (the list must not hold the word) the other
    // way round. Converter (may be null) copies each stopword first; a copy
    // that fails ends the walk with false and no report. No list or an
    // empty one writes nothing.
    bool ScriptAddedStopwords(QString &Script, IPropertyList *Stopwords, IConverter *Converter);
    bool ScriptModifiedStopwords(QString &Script, IPropertyList *Stopwords, IConverter *Converter);
    bool ScriptDeletedStopwords(QString &Script, IPropertyList *Stopwords, IConverter *Converter);
    // Compared stopwords by action, as DeterminePropertyStatus sorts
    // properties. False, nothing done, without Comparisons.
    bool DetermineStopwordStatus(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Deleted,
                                 IComparisonList *Comparisons);
    // Whether the definition texts of a modified pair differ: letter case
    // counts unless option "IgnoreObjectNameCase" is set; blanks and line
    // ends always count.
    static bool DefinitionsDiffer(const FrameCall &Call, IBaseDefinition *Current, IBaseDefinition *New);
    // A stoplist changed in place: the changed stopwords of Comparison
    // sorted into three work lists of kind 14 (emptied and released before
    // it returns), then the deleted, the added and the modified ones
    // written, each through Converter.
    bool ScriptChangedStopwords(QString &Script, ISQLStoplistCompare *Comparison, IConverter *Converter);
    // A flag option by identifier (false without an options object).
    bool OptionFlag(const QString &Identifier) const;

    // ---- writers of the kinds (see TAMZO_SCRIPTER_DECLARE_WRITERS) ----
    TAMZO_SQL2008_OWN_KINDS(TAMZO_SCRIPTER_DECLARE_WRITERS)

    // ---- user-defined types: alias, assembly and table types
    // (sql2008types.cpp) ----
    // The CREATE TYPE statement of Type (its lines, without "GO"); a table
    // type's columns, indexes and constraints come from Loaded's table,
    // each copied by Converter first when one is given. False, without a
    // report, when a copy fails.
    bool AppendUDTDefinition(QString &Script, IUDT *Type, IUDT *Loaded, IConverter *Converter) override;
    // A table type's column line (option "IgnoreReplicationSettings").
    QString UDTColumnLine(IColumn *Column);
    // The column walk, the bindings and the re-create test of types are
    // the layer's (scripterlayer.h).

    // Tables: the objects as loaded; the writers convert what they need.
    virtual bool ScriptAddedTable(QString &Script, ITable *Table, const QString &DisplayName, IConverter *Converter,
                                  ISchema *SourceSchema);
    virtual bool ScriptModifiedTable(QString &Script, ITable *Target, ITable *Source, ITableCompare *CompareItem,
                                     const QString &DisplayName, IConverter *TargetConverter,
                                     IConverter *SourceConverter, ISchema *TargetSchema, ISchema *SourceSchema);

    // ---- tables: added, dropped, rebuilt, changed in place
    // (sql2008tablecreate.cpp, sql2008tablealter.cpp, sql2008tables.h) ----
    // "NONE", "ROW" or "PAGE" (any other value).
    static QString DataCompressionText(int Compression);
    // The CREATE TABLE statement of Table (columns and parts read from
    // Table through Converter; file groups from Converted) named
    // [Owner].[Name], its closing clauses, the compression clause and the
    // "GO" line, then the deferred statements; InlineUnique receives the
    // name of the unique constraint written inside it. IdentityFrom (may
    // be null) gives the identity settings of same-named identity columns
    // under option "IgnoreIdentitySettings", through IdentityConverter.
    bool WriteCreateTable(QString &Script, ITable *Table, ISQLTable *Converted, IConverter *Converter,
                          ISchema *Schema, const QString &Owner, const QString &Name, ITable *IdentityFrom,
                          IConverter *IdentityConverter, QString &InlineUnique);
    // Change tracking and lock escalation of the table [Owner].[Name] as
    // Source has them: for a table created (Target null) what Source sets,
    // for one changed where it stands (Target its current form) what
    // differs; change tracking that stays on with other column tracking is
    // switched off first. Each guarded in its own batch; left out (noted)
    // for a target without them.
    void WriteTableOptions(QString &Script, const QString &Owner, const QString &Name, ISQLTable *Target,
                           ISQLTable *Source);
    // Sorts the column pairs of TableCompare into Changes (lists and
    // flags). False on a failed check.
    bool DetermineColumnStatus(ColumnChanges &Changes, ITableCompare *TableCompare);
    // The way a changed table is scripted: the first rule that applies.
    TableWay ChooseTableWay(const ColumnChanges &Changes, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                            ITableCompare *TableCompare);
    // A warning in the warnings list for each column change of
    // TableCompare that can lose data (columnChangeLosesData) and each
    // renamed and retyped column whose values are converted, naming the
    // table [Owner].[Name], the column, its old and its new type; the
    // message "Column Change|" and the text, the table pair as its item.
    // Nothing without a warnings list.
    void WarnColumnChanges(ITableCompare *TableCompare, const QString &Owner, const QString &Name,
                           IConverter *TargetConverter, IConverter *SourceConverter);
    // The column and select lists of the rebuild's data copy.
    bool PrepareInsertStatement(QString &InsertList, QString &SelectList, ITableCompare *TableCompare,
                                bool NoIdentityInsert, IConverter *OldConverter, IConverter *NewConverter,
                                bool IgnoreCase);
    // The three ways; each appends between the header and footer that
    // ScriptModifiedTable writes, naming the target's table. The rebuild
    // takes the OBJECT plan guides on the table's triggers off before the
    // old table is dropped and puts the source's back once its triggers
    // are made again.
    bool ScriptTableRecreate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                             ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                             IConverter *TargetConverter, IConverter *SourceConverter, ISchema *TargetSchema,
                             ISchema *SourceSchema);
    bool ScriptTableColumnUpdate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                                 ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                 ColumnChanges &Changes, IConverter *TargetConverter, IConverter *SourceConverter,
                                 ISchema *TargetSchema, ISchema *SourceSchema);
    bool ScriptTableUpdate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                           ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                           IConverter *TargetConverter, IConverter *SourceConverter, ISchema *TargetSchema,
                           ISchema *SourceSchema);

protected:
    // What the target cannot hold is refused, what it lacks left out, each
    // with one warning (sql2008target.cpp); the 2008 and 2005 diagram
    // comment.
    bool RefuseOnTarget(const KindDispatch &Row, IBaseCompare *Item, com::IDispatch *Object, com::IDispatch *Named,
                        IConverter *Converter, bool KindOnly, bool &Refused) override;
    void DispatchStarting() override { FLeftOut.clear(); }
    bool DispatchFinished(IBaseCompare *Item, bool Done, com::IDispatch *Named) override;
    QString DiagramComment(IDiagram *Diagram) const override;
    // A diagram of SQL Server 2000 (SchemaData) is not carried; the row of
    // dbo.sysdiagrams (the table made when missing).
    bool DiagramCarried(IDiagram *Source) const override;
    bool WriteDiagramRows(ILoad *Loader, DiagramWork Work, IDiagram *Source, IDiagram *Old) override;

private:
    // The features the script of the object being dispatched left out, in
    // the order first noted.
    QList<TargetFeature> FLeftOut;

    // The frame's body over a kind's statements taken as calls.
    struct ModifiedStatements
    {
        std::function<bool(FrameCall &)> recreate; // empty: altered in place only
        std::function<QString()> drop;
        std::function<bool(FrameCall &)> create;
        std::function<bool(FrameCall &)> alter;
        std::function<QStringList(FrameCall &, bool Off)> userBatches; // empty: nothing to take off
        ISchema *targetSchema = nullptr;
        ISchema *sourceSchema = nullptr;
    };
    bool RunAddedFrame(const char *Operation, const FrameShape &Shape, QString &Script, IBaseObject *Obj,
                       IBaseObject *Source, const QString &DisplayName, IConverter *Converter,
                       const std::function<bool(FrameCall &)> &Create);
    bool RunDeletedFrame(const char *Operation, const FrameShape &Shape, QString &Script, IBaseObject *Obj,
                         const QString &DisplayName, const std::function<QString()> &Drop);
    bool RunModifiedFrame(const char *Operation, const FrameShape &Shape, QString &Script, IBaseObject *Current,
                          IBaseObject *New, IBaseObject *Source, ICompare *Comparison, const QString &DisplayName,
                          IConverter *SourceConverter, const ModifiedStatements &Statements);
    // Source's extended properties and, for a kind with them, its
    // permissions on Securable, each when there is at least one.
    bool WriteAddedParts(const FrameShape &Shape, QString &Script, IBaseObject *Source, IBaseObject *Securable,
                         IConverter *Converter);
    // The in-place steps of the kind's order over sorted work lists.
    bool WriteChangedParts(const FrameShape &Shape, const ChangedParts &Parts, QString &Script, IBaseObject *Current,
                           IBaseObject *New, IConverter *Converter, FrameCall &Call,
                           const std::function<bool(FrameCall &)> &Alter);
};

} // namespace tamzo::script
