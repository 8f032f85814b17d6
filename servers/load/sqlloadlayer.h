#pragma once
// The layer the SQL Server loaders share: the SQL Server 2000 loader
// (TSQLLoad, server MsSqlLoad) and the SQL Server 2005/2008 loader
// (TSQL2005Load, server MsSql2005Load) both derive from it.
//
// SqlLoadLayer adds to the loader base the working connection DB, the
// query Q and the recordset reference of row-by-row reading, and what a
// loader does on them whatever its server version: the assignment check,
// the frame the schema readers run in (readerframe.cpp), the outer frame
// of the live load (root emptied, options checked, the loader's own steps,
// then DB and Q closed and, when the load did not complete, the root
// emptied again), the sort pass over a table of lists, the load-time
// version check, server discovery, the database lists, opening and
// closing the connection, and the data access of the data comparison and
// the script runs (sqlloadlayer.cpp); the snapshot road: starting an
// offline load, copying a snapshot reader's lists into the root, saving
// the root (load_offline.cpp); the definition pass after a load,
// the owners written back, the triggers attached to their parents and the
// dependency walk (definitionpass.cpp).
//
// TMsSqlLoad<Interface> is the component over it: it answers the loader
// interface's members with the layer's operations. A loader derives from
// TMsSqlLoad<its interface> and gives
//   - its LoadFlavour (loadflavour.h): the texts, codes and assignment
//     numbers in which the two differ;
//   - runLoad: the steps of its live load between opening and closing;
//   - where its server has more, the hooks of the data comparison's column
//     expressions (columnCase, orderByCase) and of a data query's display
//     name (dataQueryName).
//
// Initialise with an events object creates the schema root (class
// SQLSchema of the schema object model), hands it the events object, the
// options object and the loader, and makes DB and Q; it raises
// com::ComError when the root cannot be created. Initialise with no
// events object frees DB and Q (and, when the flavour says so, lets the
// schema root go; the root then no longer names the loader).
//
// Threading: apartment-threaded; main thread only.

#include "loadbase.h"
#include "loadflavour.h"
#include "readerframe.h"

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

namespace tamzo::load {

// The kinds of the offline load, in the order the main program hands
// them over: the thirteen SQL Server 2000 has, the seventeen of SQL Server
// 2005 (ILoad's own), then the three of ISQL2005Load.
#define TAMZO_OFFLINE_KINDS_2000(X)                                                                         \
    X(Tables) X(Views) X(StoredProcedures) X(Triggers) X(Functions) X(Defaults) X(Rules) X(UDTs) X(Users)       \
    X(Roles) X(Catalogs) X(Diagrams) X(DatabaseProperties)
#define TAMZO_OFFLINE_KINDS_2005(X)                                                                         \
    X(Synonyms) X(DDLTriggers) X(Assemblies) X(XMLSchemaCollections) X(MessageTypes) X(Contracts) X(Queues)     \
    X(Services) X(Routes) X(RemoteServiceBindings) X(Schemas) X(PartitionFunctions) X(PartitionSchemes)        \
    X(Certificates) X(AsymmetricKeys) X(SymmetricKeys) X(EventNotifications)
#define TAMZO_OFFLINE_KINDS_2008(X) X(Stoplists) X(PlanGuides) X(BrokerPrioriries)
#define TAMZO_OFFLINE_KINDS(X) TAMZO_OFFLINE_KINDS_2000(X) TAMZO_OFFLINE_KINDS_2005(X) TAMZO_OFFLINE_KINDS_2008(X)

enum OfflineKindIndex {
#define TAMZO_OFFLINE_INDEX(Kind) Offline##Kind,
    TAMZO_OFFLINE_KINDS(TAMZO_OFFLINE_INDEX)
#undef TAMZO_OFFLINE_INDEX
    OfflineKindCount,
    Offline2000KindCount = OfflineDatabaseProperties + 1
};

// One row of a sort pass: a root list sorted, then the listed sub-lists
// of each of its items.
struct SortRow
{
    const char *step; // names the step; null: the step stays as it is
    com::ComPtr<IObjectList> (ISchema::*list)();
    bool (*items)(com::IDispatch *item, ISchema *root); // null: the list alone
    bool guarded = false; // an exception while sorting the list is reported (-200) and passed over
    bool sortList = true; // false: only its items' lists (a second pass over a sorted list)
};

class SqlLoadLayer : public LoadBase
{
public:
    explicit SqlLoadLayer(const LoadFlavour &flavour);
    ~SqlLoadLayer() override;

    const LoadFlavour &flavour() const { return m_flavour; }

    // ---- the interface members the layer answers (see iload.h) ----
    // Self: the loader's own interface, handed to the schema root.
    void Initialise(IEvents *Events, IOptions *Options, com::IDispatch *Self);
    // The live load: the root emptied, the options checked, then runLoad
    // inside the cleanup that closes Q and DB and, unless the load
    // completed, empties the root and its display name. An exception is
    // reported (code 0) as the step in progress + its text.
    bool LoadSchema();
    bool DetectServers(IServerList *Servers);
    void LoadDatabases(QString &Databases);
    void LoadDatabaseList(QString &Databases);
    bool OpenConnection();
    bool CloseConnection();

    bool CheckDataQuery(const QString &Query, com::WordBool ShowError, QString &ErrorText);
    bool AddColumnToQuery(IColumn *Column, QString &Query);
    bool AddOrderByColumnToQuery(IColumn *Column, QString &Query);
    bool GetRecordCount(const QString &Query, int &Count);
    bool OpenDataQuery(const QString &Query, const QString &DisplayName);
    bool CloseDataQuery();
    bool LoadDataColumnNames(QVariant &Names, IColumnList *Columns);
    bool GetDataRecords(const QVariant &Fields, QVariant &Records);
    bool ExecuteQuery(const QString &SQL, com::WordBool ShowError, QString &ErrorText);
    bool BeginTransaction();
    bool CommitTransaction();
    bool RollbackTransaction();

    bool QueryParamCheck(com::WordBool ParamCheck, const QString &SQL);
    bool AddQueryParam(int Index, int FieldType, const QVariant &Value);
    bool ExecParamQuery(com::WordBool ShowError, QString &ErrorText);

    void SetupRecordset();
    bool MoveNext();
    void GetFieldValue(int Index, QVariant &Value);
    void GetFieldName(int Index, QString &Name);
    void GetFieldPrecision(int Index, int &Precision);
    void GetFieldScale(int Index, int &Scale);
    void GetFieldSize(int Index, int &Size);
    void GetFieldType(int Index, int &FieldType);
    void GetFieldCount(int &Count);
    void Eof(com::WordBool &Eof);

    // ---- snapshots (load_offline.cpp) ----
    // The start of an offline load: the root emptied and given the
    // snapshot's identity, the loader's connection settings those of the
    // snapshot.
    bool StartOfflineSchemaLoad(const QString &Server, const QString &Database, const QString &Saved,
                                int ServerType, int ServerVersion);
    // The snapshot file recorded, the connection settings cleared; the
    // file is not opened.
    bool TestOfflineSchema(const QString &SnapshotFile, QString &ErrorText);
    // One LoadOffline<Kind> call (an OfflineKindIndex): the items of the
    // snapshot reader's list copied into new objects of the root's list
    // of the kind, as the flavour copies them (offlineCopiesNamed); the
    // tables' call links the foreign keys to their referenced tables, the
    // triggers' call attaches the triggers to their tables and views.
    // False on a cancel or a failure (reported); what was added stays.
    bool loadOffline(int kind, IObjectList *List);
    // The root written as a snapshot file: every kind the snapshot writer
    // knows (the 2008 ones for a 2008 root), or with allKinds false the
    // thirteen SQL Server 2000 has.
    bool saveOffline(const QString &FileName, bool allKinds);
    // `sort` run as the end of an offline load: an exception is reported
    // as a damaged snapshot.
    bool finishOffline(const std::function<bool()> &sort);

    // ---- the definition pass after a load (definitionpass.cpp) ----
    // Every view, procedure, trigger and function normalised (UpdateItem),
    // then every default and rule trimmed and UpdateDefinition'd; the
    // first false ends it. The text work is core's definitiontexts.h.
    bool UpdateDefinitions() override;
    // One module: trimmed, its name found (UpdateDefinition), wrapped in
    // the SET batches of its settings; OwnerLine moved past the batches in
    // front, SetPos the length before the closing batches counted with the
    // owner InsertOwner will write. An encrypted module: see the
    // flavour's encryptedText.
    bool UpdateItem(IBaseObject *Item) override;
    // Where the CREATE statement names the object: OwnerLine, OwnerPos,
    // how it is written, the owner cut out (QualifiedName); not found:
    // IncorrectName and QualifiedName, the root's HasIncorrectNames, and
    // with AutoFixIncorrectNames the repair (TryToFixDefinition).
    bool UpdateDefinition(IBaseObject *Item) override;
    virtual bool TryToFixDefinition(IBaseObject *Item);
    // The owner written back at OwnerLine / OwnerPos.
    bool InsertOwner(IBaseObject *Item) override;
    // InsertOwner on every module that is not encrypted, then on every
    // default and rule; nothing when the schema came from a snapshot.
    bool InsertOwnersIntoDefinitions();

    // ---- shared by the loaders' own steps ----
    // DB and Q exist: true; else reports the flavour's "Q not assigned" or
    // "DB not assigned" text + Number and answers false.
    bool CheckAssignment(int Number);
    // The load-time version check on DB: the product version (schema
    // root's ServerVersion and the loader's ServerType), then the
    // database's compatibility level, which has the last word. With Report
    // set the answer is the level check's (and a failed version query
    // leads to a level check that reports); without it the answer is true
    // once the product version is known.
    bool CheckServerVersion(bool Report);
    // The level alone; true when there is no database name to look up.
    bool CheckCompatibilityLevel(bool Report);
    bool DetectServerVersion(bool LevelFlag) { return CheckServerVersion(LevelFlag); }
    bool DetectCompatibilityLevel(bool Report) { return CheckCompatibilityLevel(Report); }
    // The overall progress value every reader passes: -2.
    int TotalProgress() const { return -2; }
    // Adds an item to a list, raising when the list refuses it.
    static void addTo(IObjectList *list, com::IDispatch *item);
    static void addTo(IPropertyList *list, com::IDispatch *item);

    // The working connection and query (null before Initialise or after
    // Initialise with no events object).
    data::Connection *connection() const { return DB.get(); }
    LoadQuery *query() const { return Q.get(); }

protected:
    // ---- what each loader gives ----
    // The live load's steps after the root was emptied and the options
    // checked; `step` names the step in progress (its text heads the
    // report of an exception). True when the load completed.
    virtual bool runLoad(QString &step) = 0;
    // A column expression of the data comparison that only this loader's
    // servers have: appended to Query, true; false leaves Query to the
    // shared cases.
    virtual bool columnCase(IColumn *Column, QString &Query);
    virtual bool orderByCase(IColumn *Column, QString &Query);
    // The table name of a data query's failure report; may set Q's
    // command time-out.
    virtual QString dataQueryName(const QString &DisplayName);

    // Closes Q and gives it the option "CommandTimeout"; reconnects DB
    // with the stored connection string and the options' time-outs.
    void openWorkingConnection();

    // The sort pass: the rows in order; false as soon as a sort fails.
    // `guarded` lets the guarded rows report instead of raise.
    bool sortPass(std::span<const SortRow> rows, QString &step, bool guarded);

    // ---- the reader frame (readerframe.cpp) ----
    // What a reader passes to its frame: its assignment check number, its
    // "Locating ..." text (empty: no such report), and the text and code
    // its failures are reported with (the exception's text follows).
    struct ReaderInfo
    {
        int check;
        const char *locating;
        const char *failure;
        int code;
    };
    // The frame of a reader: the assignment check, the "Locating ..."
    // report (a cancel answers false), then `body`, whose answer is the
    // reader's. An exception is reported as info.failure + its text with
    // info.code and answers false. Q is closed on every path.
    bool runReader(const ReaderInfo &info, const std::function<bool()> &body);
    // Closes Q, gives it the lines (CR LF between them), opens it and
    // answers its rows (valid until Q closes).
    data::Rows &openQuery(const QStringList &lines);
    // The progress question of a load (CancelProcess with the root): true
    // when the user cancelled (the root is then empty).
    bool cancelled(const QString &text, int completed, int count, int totP);
    // The per-object report: asked for every even index only, with -1.
    bool cancelledAt(const QString &text, int index, int count);
    // One pass of a merge: for each owner of the list the progress
    // question (at even indexes, reporting offset + index), the end test,
    // then the rows are moved up to the owner and `visit` called (it reads
    // the owner's rows, if any). False when the user cancelled or `visit`
    // answered false.
    bool mergeOwners(OwnerMerge &rows, const MergePass &pass, const std::function<bool(const PassOwner &)> &visit);
    // The rows of a reader of code objects, one object each (columns 0
    // object id, 1 name, 2 owner): the "Loading ..." question at every
    // second row, `create` makes and initialises the object, which gets ID
    // and Name; with a kind word a row without an owner is passed over
    // (the first one reported, several summed up at the end), else the
    // owner is left to `add`, which sets the rest and appends the object.
    // Q is closed after the rows. False when the user cancelled.
    struct CodeRows
    {
        const char *loading; // "Loading Views"
        int count;           // the reports' total
        const char *kind;    // "View "; null: no owner check
        const char *summary; // the summary's text after the count
    };
    bool readCodeRows(data::Rows &rows, const CodeRows &kind, const std::function<com::ComPtr<IBaseObject>()> &create,
                      const std::function<void(const data::Rows &, IBaseObject *)> &add);
    // Attaches the triggers of the root's Triggers list (only the CLR ones
    // when clrOnly) to the table or view whose ID is their ParentID: added
    // to its Triggers and Attached set; the owner is the parent's when the
    // flavour says so. A trigger whose parent is not loaded stays in the
    // root's list only.
    void attachTriggers(bool clrOnly);
    // The dependency rows (columns 0 referring object id, 1 referenced
    // id, 2 referring kind: 0 views, 1 procedures, 2 triggers, 3
    // functions) read whole, Q closed, then given to the objects of the
    // four root lists, each list in its own order, as dependency objects;
    // rows of objects not loaded are passed over. The "Loading
    // Dependencies" question at every second object (count: the objects
    // less one); false when the user cancelled.
    bool readDependencies(data::Rows &rows);
    // A count on the working connection (its first value); Q is closed
    // after.
    int countOnConnection(const char *statement);
    int countOnConnection(const QString &statement);
    // The row loop of the property and permission readers: the "Loading
    // ..." question at every second running number (from 1), `row` for
    // each row, Q closed, then the closing report with the total. False
    // when the user cancelled.
    bool readOwnedRows(data::Rows &rows, const QString &text, int total,
                       const std::function<void(const data::Rows &)> &row);
    // The rows without an owner of one reader call, reported with this
    // loader's text.
    OwnerNullRows ownerNullRows(const QString &kind, const QString &summaryTail) const;
    // The reader's view of the root and the options.
    bool on2008();
    bool propertiesFailed();
    bool systemObjects();
    // The root's lists by name (raise when the root or the list is gone).
    com::ComPtr<IObjectList> rootList(com::ComPtr<IObjectList> (ISchema::*list)());

    std::unique_ptr<data::Connection> DB;
    std::unique_ptr<LoadQuery> Q;
    std::shared_ptr<data::Rows> FRecordset;

private:
    // The quoted comma list of the server's databases ("" on any failure);
    // `reconnect` first points the connection at FConnectionString again.
    QString readDatabaseList(bool reconnect);
    void FreeWorkingObjects();
    void CreateWorkingObjects();
    void ensureOpen();
    // "Error in <class word>.<Operation>: " + the exception's text.
    void reportRecordsetError(const char *Operation, const std::exception &e, int Code);

    const LoadFlavour &m_flavour;
};

// The sub-lists the sort rows of both loaders name. An item without the
// row's interface, or a sub-list that is missing, raises.
namespace sortlists {

template <class List>
bool sorted(const com::ComPtr<List> &list)
{
    if (!list)
        throw std::runtime_error("List not assigned");
    return list->Sort();
}

template <class I>
com::ComPtr<I> itemAs(com::IDispatch *item)
{
    const com::ComPtr<I> object = com::queryAs<I>(item);
    if (!object)
        throw std::runtime_error("Invalid class typecast");
    return object;
}

inline com::ComPtr<IPropertyList> fullTextColumns(const com::ComPtr<IFullTextIndex> &index)
{
    if (!index)
        throw std::runtime_error("Full-text index not assigned");
    return index->FullTextColumns();
}

// A table's indexes, constraints, foreign keys, properties, permissions,
// full-text columns and triggers.
inline bool tableLists(com::IDispatch *item, ISchema *)
{
    const auto t = itemAs<ITable>(item);
    return sorted(t->Indexes()) && sorted(t->Constraints()) && sorted(t->ForeignKeys()) && sorted(t->Properties()) &&
           sorted(t->Permissions()) && sorted(fullTextColumns(t->FullTextIndex())) && sorted(t->Triggers());
}

template <class I>
bool propertyList(com::IDispatch *item, ISchema *)
{
    return sorted(itemAs<I>(item)->Properties());
}

template <class I>
bool permissionList(com::IDispatch *item, ISchema *)
{
    return sorted(itemAs<I>(item)->Permissions());
}

template <class I>
bool propertyAndPermissionLists(com::IDispatch *item, ISchema *)
{
    const auto object = itemAs<I>(item);
    return sorted(object->Properties()) && sorted(object->Permissions());
}

} // namespace sortlists

// The loader component over an interface that is ILoad or derives from
// it: the interface members the layer answers. SortSchema,
// FixSchemaDefinitions and SchemaLoaded do nothing and succeed.
template <class Interface>
class TMsSqlLoad : public TLoad<Interface, SqlLoadLayer>
{
public:
    explicit TMsSqlLoad(const LoadFlavour &flavour) : TLoad<Interface, SqlLoadLayer>(flavour) {}

    void Initialise(IEvents *Events, IOptions *Options) override
    {
        SqlLoadLayer::Initialise(Events, Options, static_cast<com::IDispatch *>(this->self()));
    }
    bool LoadSchema() override { return SqlLoadLayer::LoadSchema(); }
    bool SortSchema() override { return true; }
    bool FixSchemaDefinitions() override { return true; }
    bool InsertOwnersIntoDefinitions() override { return SqlLoadLayer::InsertOwnersIntoDefinitions(); }
    bool SchemaLoaded(int) override { return true; }
    bool StartOfflineSchemaLoad(const QString &Server, const QString &Database, const QString &Saved, int ServerType,
                                int ServerVersion) override
    {
        return SqlLoadLayer::StartOfflineSchemaLoad(Server, Database, Saved, ServerType, ServerVersion);
    }
    bool TestOfflineSchema(const QString &SnapshotFile, QString &ErrorText) override
    {
        return SqlLoadLayer::TestOfflineSchema(SnapshotFile, ErrorText);
    }

    bool DetectServers(IServerList *Servers) override { return SqlLoadLayer::DetectServers(Servers); }
    void LoadDatabases(const QString &, int, const QString &, const QString &, int, QString &Databases) override
    {
        SqlLoadLayer::LoadDatabases(Databases);
    }
    bool OpenConnection() override { return SqlLoadLayer::OpenConnection(); }
    bool CloseConnection() override { return SqlLoadLayer::CloseConnection(); }
    void LoadDatabaseList(QString &Databases) override { SqlLoadLayer::LoadDatabaseList(Databases); }

    bool CheckDataQuery(const QString &Query, com::WordBool ShowError, QString &ErrorText) override
    {
        return SqlLoadLayer::CheckDataQuery(Query, ShowError, ErrorText);
    }
    bool AddColumnToQuery(IColumn *Column, QString &Query) override
    {
        return SqlLoadLayer::AddColumnToQuery(Column, Query);
    }
    bool AddOrderByColumnToQuery(IColumn *Column, QString &Query) override
    {
        return SqlLoadLayer::AddOrderByColumnToQuery(Column, Query);
    }
    bool GetRecordCount(const QString &Query, int &Count) override
    {
        return SqlLoadLayer::GetRecordCount(Query, Count);
    }
    bool OpenDataQuery(const QString &Query, const QString &DisplayName) override
    {
        return SqlLoadLayer::OpenDataQuery(Query, DisplayName);
    }
    bool CloseDataQuery() override { return SqlLoadLayer::CloseDataQuery(); }
    bool LoadDataColumnNames(QVariant &Names, QString &, IColumnList *Columns, com::WordBool) override
    {
        return SqlLoadLayer::LoadDataColumnNames(Names, Columns);
    }
    bool GetDataRecords(const QVariant &Fields, QVariant &Records) override
    {
        return SqlLoadLayer::GetDataRecords(Fields, Records);
    }
    bool ExecuteQuery(const QString &SQL, com::WordBool ShowError, QString &ErrorText) override
    {
        return SqlLoadLayer::ExecuteQuery(SQL, ShowError, ErrorText);
    }
    bool BeginTransaction() override { return SqlLoadLayer::BeginTransaction(); }
    bool CommitTransaction() override { return SqlLoadLayer::CommitTransaction(); }
    bool RollbackTransaction() override { return SqlLoadLayer::RollbackTransaction(); }

    bool QueryParamCheck(com::WordBool ParamCheck, const QString &SQL) override
    {
        return SqlLoadLayer::QueryParamCheck(ParamCheck, SQL);
    }
    bool AddQueryParam(int Index, int FieldType, const QVariant &Value) override
    {
        return SqlLoadLayer::AddQueryParam(Index, FieldType, Value);
    }
    bool ExecParamQuery(com::WordBool ShowError, QString &ErrorText) override
    {
        return SqlLoadLayer::ExecParamQuery(ShowError, ErrorText);
    }

    void SetupRecordset() override { SqlLoadLayer::SetupRecordset(); }
    bool MoveNext() override { return SqlLoadLayer::MoveNext(); }
    void GetFieldValue(int Index, QVariant &Value) override { SqlLoadLayer::GetFieldValue(Index, Value); }
    void GetFieldName(int Index, QString &Name) override { SqlLoadLayer::GetFieldName(Index, Name); }
    void GetFieldPrecision(int Index, int &Precision) override { SqlLoadLayer::GetFieldPrecision(Index, Precision); }
    void GetFieldScale(int Index, int &Scale) override { SqlLoadLayer::GetFieldScale(Index, Scale); }
    void GetFieldSize(int Index, int &Size) override { SqlLoadLayer::GetFieldSize(Index, Size); }
    void GetFieldType(int Index, int &FieldType) override { SqlLoadLayer::GetFieldType(Index, FieldType); }
    void GetFieldCount(int &Count) override { SqlLoadLayer::GetFieldCount(Count); }
    void Eof(com::WordBool &Eof) override { SqlLoadLayer::Eof(Eof); }
};

} // namespace tamzo::load
