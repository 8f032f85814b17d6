#pragma once
// The loader interface ILoad, the SQL Server 2000 loader's interface
// ISQLLoad and the SQL Server 2005/2008 loader's interface ISQL2005Load.
//
// A loader tests a connection and detects the server's version, loads a
// database's schema into a schema root of the schema object model, lists
// databases and servers, and serves the data comparison and script runs as
// their database connection (queries, rows, statements, transactions).
//
// Conventions: acting operations return the success flag (true = done);
// out values are non-const references. Operations a loader does not
// provide answer false (where they have a flag) and report
// "TLoad.<Name>[:] function not overridden" with code 0 to the events
// object (see loadbase.h). Variants: Names is a QVariantList (one entry
// per field); a record block is a QVariantList with one QVariantList of
// row values per field (indexed field first, then row).
//
// Threading: apartment-threaded; every call on the thread that created
// the object.

#include "catalogue/catalogue.h"
#include "com/unknown.h"
#include "events/ievents.h"
#include "ioptions.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <QString>
#include <QVariant>

namespace tamzo {

struct ILoad : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ILoad, com::IDispatch)

    // ---- schema ----
    virtual bool LoadSchema() = 0;
    virtual bool SortSchema() = 0;
    virtual bool FixSchemaDefinitions() = 0;
    virtual bool InsertOwnersIntoDefinitions() = 0;
    virtual bool SchemaLoaded(int Value) = 0; // Value is not used
    virtual com::ComPtr<IOptions> Options() = 0;
    // Events non-null: takes both objects and starts afresh; null: the
    // loader frees its working connection (before it is let go).
    virtual void Initialise(IEvents *Events, IOptions *Options) = 0;

    // ---- connection ----
    // Fills Servers with the SQL Servers the network browse finds.
    virtual bool DetectServers(IServerList *Servers) = 0;
    // Tests the connection, keeps its string for every later connection and
    // answers the server type (TServerType ordinal; 0 when the version is
    // unknown). A failure text in message markup comes back in ErrorText.
    virtual bool TestConnection(const QString &Server, int Port, const QString &User, const QString &Password,
                                const QString &Database, int AuthMode, int &ServerType, QString &ErrorText) = 0;
    // The databases of the server behind the stored connection string, as
    // comma text of double-quoted names; the five inputs are not used.
    virtual void LoadDatabases(const QString &Server, int Port, const QString &User, const QString &Password,
                               int AuthMode, QString &Databases) = 0;
    // The stored connection string; the six inputs are not used (callers
    // pass empty values).
    virtual void GetConnectionString(const QString &Server, int Port, const QString &User, const QString &Password,
                                     const QString &Database, int AuthMode, QString &ConnectionString) = 0;
    virtual bool OpenConnection() = 0;
    virtual bool CloseConnection() = 0;

    // ---- data access ----
    virtual bool CheckDataQuery(const QString &Query, com::WordBool ShowError, QString &ErrorText) = 0;
    virtual bool AddColumnToQuery(IColumn *Column, QString &Query) = 0;
    virtual bool AddOrderByColumnToQuery(IColumn *Column, QString &Query) = 0;
    virtual bool GetRecordCount(const QString &Query, int &Count) = 0;
    virtual bool OpenDataQuery(const QString &Query, const QString &DisplayName) = 0;
    virtual bool CloseDataQuery() = 0;
    // FieldList and SecondSide are not used.
    virtual bool LoadDataColumnNames(QVariant &Names, QString &FieldList, IColumnList *Columns,
                                     com::WordBool SecondSide) = 0;
    virtual bool GetDataRecords(const QVariant &Fields, QVariant &Records) = 0;
    virtual bool ExecuteQuery(const QString &SQL, com::WordBool ShowError, QString &ErrorText) = 0;
    virtual bool BeginTransaction() = 0;
    virtual bool CommitTransaction() = 0;
    virtual bool RollbackTransaction() = 0;
    virtual void LoadDatabaseList(QString &Databases) = 0;

    // ---- connection details ----
    virtual QString Server() = 0;
    virtual void SetServer(const QString &Value) = 0;
    virtual int Port() = 0;
    virtual void SetPort(int Value) = 0;
    virtual QString User() = 0;
    virtual void SetUser(const QString &Value) = 0;
    virtual QString Password() = 0;
    virtual void SetPassword(const QString &Value) = 0;
    virtual QString Database() = 0;
    virtual void SetDatabase(const QString &Value) = 0;
    virtual QString Snapshot() = 0;
    virtual void SetSnapshot(const QString &Value) = 0;
    virtual QString ConnectionString() = 0;
    virtual void SetConnectionString(const QString &Value) = 0;

    // ---- snapshots ----
    virtual bool StartOfflineSchemaLoad(const QString &Server, const QString &Database, const QString &Saved,
                                        int ServerType, int ServerVersion) = 0;
    virtual bool SaveOfflineSchema(const QString &FileName) = 0;
    virtual bool LoadOfflineTables(IObjectList *List) = 0;
    virtual bool LoadOfflineViews(IObjectList *List) = 0;
    virtual bool FinishOfflineSchemaLoad() = 0;
    virtual bool LoadOfflineStoredProcedures(IObjectList *List) = 0;
    virtual bool LoadOfflineTriggers(IObjectList *List) = 0;
    virtual bool LoadOfflineFunctions(IObjectList *List) = 0;
    virtual bool LoadOfflineDefaults(IObjectList *List) = 0;
    virtual bool LoadOfflineRules(IObjectList *List) = 0;
    virtual bool LoadOfflineUDTs(IObjectList *List) = 0;
    virtual bool LoadOfflineUsers(IObjectList *List) = 0;
    virtual bool LoadOfflineRoles(IObjectList *List) = 0;
    virtual bool LoadOfflineCatalogs(IObjectList *List) = 0;
    virtual bool LoadOfflineDiagrams(IObjectList *List) = 0;
    virtual bool LoadOfflineDatabaseProperties(IObjectList *List) = 0;
    virtual bool LoadOfflineSynonyms(IObjectList *List) = 0;
    virtual bool LoadOfflineDDLTriggers(IObjectList *List) = 0;
    virtual bool LoadOfflineAssemblies(IObjectList *List) = 0;
    virtual bool LoadOfflineXMLSchemaCollections(IObjectList *List) = 0;
    virtual bool LoadOfflineMessageTypes(IObjectList *List) = 0;
    virtual bool LoadOfflineContracts(IObjectList *List) = 0;
    virtual bool LoadOfflineQueues(IObjectList *List) = 0;
    virtual bool LoadOfflineServices(IObjectList *List) = 0;
    virtual bool LoadOfflineRoutes(IObjectList *List) = 0;
    virtual bool LoadOfflineRemoteServiceBindings(IObjectList *List) = 0;
    virtual bool LoadOfflineSchemas(IObjectList *List) = 0;
    virtual bool LoadOfflinePartitionFunctions(IObjectList *List) = 0;
    virtual bool LoadOfflinePartitionSchemes(IObjectList *List) = 0;
    virtual bool LoadOfflineCertificates(IObjectList *List) = 0;
    virtual bool LoadOfflineAsymmetricKeys(IObjectList *List) = 0;
    virtual bool LoadOfflineSymmetricKeys(IObjectList *List) = 0;
    virtual bool LoadOfflineEventNotifications(IObjectList *List) = 0;
    virtual bool TestOfflineSchema(const QString &SnapshotFile, QString &ErrorText) = 0;

    // ---- statements with parameters ("?" and ":name" markers, outside
    // literals, brackets, quoted names and comments, numbered from 0) ----
    virtual bool QueryParamCheck(com::WordBool ParamCheck, const QString &SQL) = 0;
    // FieldType 15: Value is a byte array loaded as a binary large object.
    virtual bool AddQueryParam(int Index, int FieldType, const QVariant &Value) = 0;
    virtual bool ExecParamQuery(com::WordBool ShowError, QString &ErrorText) = 0;

    // TServerType ordinal, kept in one byte.
    virtual int ServerType() = 0;
    virtual void SetServerType(int Value) = 0;
    virtual com::ComPtr<ISchema> Schema() = 0;
    virtual void SetSchema(ISchema *Value) = 0;

    // ---- rows of the open data query (after SetupRecordset) ----
    // Getters without a recordset (or that fail) leave their out value as
    // it was, except GetFieldValue (empty variant) and GetFieldName ("").
    virtual void SetupRecordset() = 0;
    virtual bool MoveNext() = 0;
    virtual void GetFieldValue(int Index, QVariant &Value) = 0;
    virtual void GetFieldName(int Index, QString &Name) = 0;
    virtual void GetFieldPrecision(int Index, int &Precision) = 0;
    virtual void GetFieldScale(int Index, int &Scale) = 0;
    virtual void GetFieldSize(int Index, int &Size) = 0;
    virtual void GetFieldType(int Index, int &FieldType) = 0;
    virtual void GetFieldCount(int &Count) = 0;
    // The interface's EOF operation (EOF itself is a C macro).
    virtual void Eof(com::WordBool &Eof) = 0;

    // Stored and returned only, one byte.
    virtual int AuthMode() = 0;
    virtual void SetAuthMode(int Value) = 0;

protected:
    ~ILoad() = default;
};

// The SQL Server 2000 loader's interface: ILoad alone.
struct ISQLLoad : ILoad
{
    TAMZO_DECLARE_INTERFACE(ISQLLoad, ILoad)

protected:
    ~ISQLLoad() = default;
};

// ILoad and three snapshot operations (dispatch identifiers 301 to 303; the
// third name is spelt so in the interface).
struct ISQL2005Load : ILoad
{
    TAMZO_DECLARE_INTERFACE(ISQL2005Load, ILoad)

    virtual bool LoadOfflineStoplists(IObjectList *OfflineStoplists) = 0;
    virtual bool LoadOfflinePlanGuides(IObjectList *OfflinePlanGuides) = 0;
    virtual bool LoadOfflineBrokerPrioriries(IObjectList *OfflineBrokerPriorities) = 0;

protected:
    ~ISQL2005Load() = default;
};

} // namespace tamzo
