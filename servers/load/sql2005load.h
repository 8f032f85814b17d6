#pragma once
// The SQL Server 2005/2008 loader (class SQL2005Load, server
// MsSql2005Load).
//
// Adds to the loader base its own working connection DB and query Q, the
// recordset reference of row-by-row reading, one object count per kind,
// the live schema load (LoadSchema: counts, one reader per object kind,
// sort pass), server discovery, the database lists, opening and closing
// the connection, and the data access of the data comparison and script
// runs, and the snapshot road (saving the root, copying a snapshot's
// lists into it).
//
// The schema readers are virtual members, one source file per family
// (load_tables.cpp, load_code.cpp, load_types.cpp, load_principals.cpp,
// load_broker.cpp, load_clr.cpp, load_properties.cpp) on the shared frame of
// readerframe.cpp.
//
// Initialise with an events object creates the schema root (class
// SQLSchema of the schema object model) and hands it the events object,
// the options object and the loader; it raises com::ComError when the root
// cannot be created. Initialise with no events object frees DB and Q and
// lets the schema root go (the root then no longer names the loader).
//
// Threading: apartment-threaded; main thread only.

#include "loadbase.h"
#include "readerframe.h"

#include "com/server.h"

#include <functional>
#include <span>

namespace tamzo::load {

// The kinds of the offline load, in the order the main program hands
// them over (the last three are ISQL2005Load's own).
#define TAMZO_OFFLINE_KINDS(X)                                                                              \
    X(Tables) X(Views) X(StoredProcedures) X(Triggers) X(Functions) X(Defaults) X(Rules) X(UDTs) X(Users)       \
    X(Roles) X(Catalogs) X(Diagrams) X(DatabaseProperties) X(Synonyms) X(DDLTriggers) X(Assemblies)             \
    X(XMLSchemaCollections) X(MessageTypes) X(Contracts) X(Queues) X(Services) X(Routes)                        \
    X(RemoteServiceBindings) X(Schemas) X(PartitionFunctions) X(PartitionSchemes) X(Certificates)               \
    X(AsymmetricKeys) X(SymmetricKeys) X(EventNotifications) X(Stoplists) X(PlanGuides) X(BrokerPrioriries)

class TSQL2005Load : public TLoad<ISQL2005Load>
{
public:
    TSQL2005Load();
    ~TSQL2005Load() override;

    // ---- ILoad ----
    void Initialise(IEvents *Events, IOptions *Options) override;
    // The live load: empties the root, opens DB, checks the version,
    // counts, runs the readers in their order and sorts the lists. True
    // only when all of it completed; any stop leaves an empty root without
    // a display name. DB and Q are closed afterwards in every case.
    bool LoadSchema() override;
    bool SortSchema() override { return true; }
    bool FixSchemaDefinitions() override { return true; }
    bool SchemaLoaded(int) override { return true; }

    bool DetectServers(IServerList *Servers) override;
    void LoadDatabases(const QString &Server, int Port, const QString &User, const QString &Password, int AuthMode,
                       QString &Databases) override;
    bool OpenConnection() override;
    bool CloseConnection() override;
    void LoadDatabaseList(QString &Databases) override;

    bool CheckDataQuery(const QString &Query, com::WordBool ShowError, QString &ErrorText) override;
    bool AddColumnToQuery(IColumn *Column, QString &Query) override;
    bool AddOrderByColumnToQuery(IColumn *Column, QString &Query) override;
    bool GetRecordCount(const QString &Query, int &Count) override;
    bool OpenDataQuery(const QString &Query, const QString &DisplayName) override;
    bool CloseDataQuery() override;
    bool LoadDataColumnNames(QVariant &Names, QString &FieldList, IColumnList *Columns,
                             com::WordBool SecondSide) override;
    bool GetDataRecords(const QVariant &Fields, QVariant &Records) override;
    bool ExecuteQuery(const QString &SQL, com::WordBool ShowError, QString &ErrorText) override;
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    bool RollbackTransaction() override;

    bool QueryParamCheck(com::WordBool ParamCheck, const QString &SQL) override;
    bool AddQueryParam(int Index, int FieldType, const QVariant &Value) override;
    bool ExecParamQuery(com::WordBool ShowError, QString &ErrorText) override;

    void SetupRecordset() override;
    bool MoveNext() override;
    void GetFieldValue(int Index, QVariant &Value) override;
    void GetFieldName(int Index, QString &Name) override;
    void GetFieldPrecision(int Index, int &Precision) override;
    void GetFieldScale(int Index, int &Scale) override;
    void GetFieldSize(int Index, int &Size) override;
    void GetFieldType(int Index, int &FieldType) override;
    void GetFieldCount(int &Count) override;
    void Eof(com::WordBool &Eof) override;

    // ---- snapshots (load_offline.cpp) ----
    // An offline load: StartOfflineSchemaLoad empties the root and gives
    // it the snapshot's identity; each LoadOffline<Kind> copies the given
    // objects (only read, never kept) into new objects of the root's list
    // of the kind; the tables' call links the foreign keys to their
    // referenced tables, the triggers' call attaches the triggers to their
    // tables and views; FinishOfflineSchemaLoad sorts as a live load does.
    bool StartOfflineSchemaLoad(const QString &Server, const QString &Database, const QString &Saved,
                                int ServerType, int ServerVersion) override;
    bool FinishOfflineSchemaLoad() override;
    bool SaveOfflineSchema(const QString &FileName) override;
    bool TestOfflineSchema(const QString &SnapshotFile, QString &ErrorText) override;
#define TAMZO_DECLARE_LOAD_OFFLINE(Kind) bool LoadOffline##Kind(IObjectList *List) override;
    TAMZO_OFFLINE_KINDS(TAMZO_DECLARE_LOAD_OFFLINE)
#undef TAMZO_DECLARE_LOAD_OFFLINE

    // ---- the schema load ----
    // The count pass: sets the twenty-two counts below; false when the
    // user cancelled or a count failed (reported).
    virtual bool GetObjectCounts();

    // ---- the readers, each true to go on, false to stop the load ----
    // Tables, columns, check constraints, indexes, statistics (load_tables.cpp).
    bool LoadTables() override;
    virtual bool LoadUDTTables();
    virtual bool LoadSystemTables();
    bool LoadColumns() override;
    virtual bool LoadCheckConstraints();
    virtual bool LoadIndexesAndConstraints();
    virtual bool LoadStatistics();
    virtual bool LoadSpatialIndexes();
    // Defaults, rules, views, procedures, functions, triggers, full-text
    // indexes, foreign keys, dependencies, definitions (load_code.cpp).
    virtual bool LoadDefaults();
    virtual bool LoadRules();
    bool LoadViews() override;
    bool LoadProcedures() override;
    virtual bool LoadNumberedProcedures();
    bool LoadFunctions() override;
    bool LoadTriggers() override;
    bool LoadFullTextIndexes() override;
    bool LoadForeignKeys() override;
    bool LoadDependencies() override;
    // The definition pass after a load (owner cut out, place recorded, SET
    // statements around), the repair of a renamed object's CREATE line, and
    // the owners written back before a comparison (core's definitiontexts.h
    // does the text work).
    bool UpdateDefinitions() override;
    bool UpdateItem(IBaseObject *Item) override;
    bool UpdateDefinition(IBaseObject *Item) override;
    bool InsertOwner(IBaseObject *Item) override;
    virtual bool TryToFixDefinition(IBaseObject *Item);
    bool InsertOwnersIntoDefinitions() override;
    // Catalogs, XML schema collections, types, synonyms, assemblies,
    // partitions, diagrams (load_types.cpp); users and roles
    // (load_principals.cpp).
    bool LoadCatalogs() override;
    virtual bool LoadXMLSchemaCollections();
    bool LoadUDTs() override;
    bool LoadUsers() override;
    bool LoadRoles() override;
    virtual bool LoadSynonyms();
    virtual bool LoadAssemblies();
    virtual bool LoadPartitionFunctions();
    virtual bool LoadPartitionSchemes();
    bool LoadDiagrams() override;
    // Service Broker objects, schemas, certificates, keys, event
    // notifications, stoplists, plan guides, broker priorities
    // (load_broker.cpp).
    virtual bool LoadMessageTypes();
    virtual bool LoadContracts();
    virtual bool LoadQueues();
    virtual bool LoadServices();
    virtual bool LoadRoutes();
    virtual bool LoadRemoteServiceBindings();
    virtual bool LoadSchemas();
    virtual bool LoadCertificates();
    virtual bool LoadAsymmetricKeys();
    virtual bool LoadSymmetricKeys();
    virtual bool LoadEventNotifications();
    virtual bool LoadStoplists();
    virtual bool LoadPlanGuides();
    virtual bool LoadBrokerPriorities();
    // CLR procedures, functions and triggers (load_clr.cpp).
    virtual bool LoadCLRProcedures();
    virtual bool LoadCLRFunctions();
    virtual bool LoadCLRTriggers();
    // Extended properties and permissions (load_properties.cpp).
    bool LoadProperties() override;
    bool LoadPermissions() override;

    // ---- shared by the readers ----
    // DB and Q exist: true; else reports "Q not assigned N" or "DB not
    // assigned N" with code -150.
    bool CheckAssignment(int Number);
    // The overall progress value every reader passes: -2.
    int TotalProgress() const { return -2; }
    // The load-time version check on DB: product version, then the
    // database's compatibility level, which has the last word.
    bool CheckServerVersion(bool Report);
    bool CheckCompatibilityLevel(bool Report);
    // The type name of a parameter type given as the text of its type id:
    // "[int]", "[owner].[name]" of a user type, "" when unknown, the text
    // itself when it is no number.
    void GetDatatypeName(const QString &TypeText, QString &Name);

    // What the counted frame knows of a reader of one catalog view
    // (load_broker.cpp).
    struct CountedKind;
    // Where a CLR parameter, return value or column row keeps the values of
    // its type text (load_clr.cpp).
    struct ClrTypeRow;

    // The working connection and query (null before Initialise or after
    // Initialise with no events object).
    data::Connection *connection() const { return DB.get(); }
    LoadQuery *query() const { return Q.get(); }

    // Object counts of the last live load (0 until one ran).
    int Properties = 0;
    int Diagrams = 0;
    int Catalogs = 0;
    int Tables = 0;
    int SystemTables = 0;
    int Views = 0;
    int Procedures = 0;
    int CLRProcedures = 0;
    int Functions = 0;
    int CLRFunctions = 0;
    int Triggers = 0;
    int CLRTriggers = 0;
    int ColDefaults = 0;
    int Defaults = 0;
    int Rules = 0;
    int UDTs = 0;
    int UDTTypeTables = 0;
    int Users = 0;
    int Roles = 0;
    int FileGroups = 0;
    int FullTextIndexes = 0;
    int CheckConstraints = 0;

protected:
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
    // The passes of a reader of table parts: the tables (kind 0), the
    // report 100/100/TotalProgress, then, when there are table types, their
    // tables (kind 1) and the report 100/100/lastTotP. `visit` gets the
    // owner and the kind of its rows.
    bool mergeTablesAndTypes(OwnerMerge &rows, const QString &text, int lastTotP,
                             const std::function<bool(const PassOwner &, int)> &visit);
    // The rows of a reader of code objects, one object each (columns 0
    // object_id, 1 name, 2 owner): the "Loading ..." question at every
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
    // The counted frame of the readers of one catalog view each: the
    // assignment check and "Locating ..." report, the count (0: true at
    // once), `prepare`, the main query (`lines`, the system filter when
    // system objects are not loaded, the order line), then `object` for
    // each object (it moves past the object's rows), with the "Loading ..."
    // question at every second object and a last report with the count.
    bool readCounted(const CountedKind &kind, const QStringList &lines,
                     const std::function<void(data::Rows &)> &object, const std::function<void()> &prepare = {});
    // The type text of a CLR parameter, return value or table-valued
    // function column from its row: the type (named form: bracketed name
    // and schema; else the name found for its type id), its length or
    // precision, a parameter's default value, a column's collation.
    QString clrTypeText(const data::Rows &rows, const ClrTypeRow &at, bool named);
    // Attaches the triggers of the root's Triggers list (only the CLR ones
    // when clrOnly) to the table or view whose ID is their ParentID: added
    // to its Triggers, Attached set, Owner taken from it. A trigger whose
    // parent is not loaded stays unattached.
    void attachTriggers(bool clrOnly);
    // A count on the working connection (its first value); Q is closed
    // after.
    int countOnConnection(const char *statement);
    // The row loop of the property and permission readers: the "Loading
    // ..." question at every second running number (from 1), `row` for
    // each row, Q closed, then the closing report with the total. False
    // when the user cancelled.
    bool readOwnedRows(data::Rows &rows, const QString &text, int total,
                       const std::function<void(const data::Rows &)> &row);
    // The reader's view of the root and the options.
    bool on2008();
    bool propertiesFailed();
    bool systemObjects();
    // The root's lists by name (raise when the root or the list is gone).
    com::ComPtr<IObjectList> rootList(com::ComPtr<IObjectList> (ISchema::*list)());
    // Adds an item to a list, raising when the list refuses it.
    static void addTo(IObjectList *list, com::IDispatch *item);
    static void addTo(IPropertyList *list, com::IDispatch *item);

private:
    // The steps of the live load inside its cleanup; `step` names the one
    // in progress.
    bool runLoad(QString &step);
    bool runReaders(QString &step);
    bool sortLists(QString &step);
    // The sort pass over the root's lists; `guarded`: an exception while
    // sorting the diagrams or catalogs is reported (-200) and passed over.
    bool sortPass(QString &step, bool guarded);
    // One LoadOffline<Kind> call: the kind's row (see load_offline.cpp).
    bool loadOffline(int kind, IObjectList *List);
    // A driver progress report (-1, -1, -2): true when cancelled.
    bool driverCancelled(const char *text);
    // The index and key-constraint builders of the index reader
    // (load_tables.cpp): one object from the current row and the rows of
    // its other columns, added to the owner's list; false when the
    // assignment check fails.
    bool buildIndex(OwnerMerge &rows, const PassOwner &owner, bool ignoreFileGroups);
    bool buildKeyConstraint(OwnerMerge &rows, const PassOwner &owner, bool ignoreFileGroups);

    // The quoted comma list of the server's databases ("" on any failure);
    // `reconnect` first points the connection at FConnectionString again.
    QString readDatabaseList(bool reconnect);
    void FreeWorkingObjects();
    void CreateWorkingObjects();
    // The user type of a column when it is a CLR type (UDTType 1).
    bool isClrTypeColumn(IColumn *Column);
    void ensureOpen();

    std::unique_ptr<data::Connection> DB;
    std::unique_ptr<LoadQuery> Q;
    std::shared_ptr<data::Rows> FRecordset;
};

// The statements of the property and permission readers.
QString propertyStatement();
QString permissionStatement();

// The classes of the server MsSql2005Load.
std::span<const com::ServerClass> sql2005LoadClasses();

} // namespace tamzo::load
