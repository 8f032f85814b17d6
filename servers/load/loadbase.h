#pragma once
// The loader base: what every schema loader has whatever its server
// version.
//
// LoadBase holds the events and options objects, the connection details
// and the schema root, runs the connection test with provider choice and
// version detection, and gives every loader operation a default that
// reports "TLoad.<Name>[:] function not overridden" (code 0) and answers
// false. TLoad<Interface> is the component: it implements every member of
// ILoad (Interface is ILoad or an interface derived from it) on top of
// LoadBase, or on top of a layer derived from LoadBase that a family of
// loaders shares (TLoad<Interface, Layer>; the SQL Server loaders' layer
// is sqlloadlayer.h); a server version's loader derives from it and
// overrides what it provides.
//
// The connection test works on a private connection and query of its own
// (FDB, FQ) that exist only while TestConnection runs.
//
// Threading: apartment-threaded; nothing is locked.

#include "iload.h"
#include "loadquery.h"

#include "dataaccess/dataaccess.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>

namespace tamzo::load {

// The loader server's own unattended flag (see eventhelpers.h); each
// plug-in that compiles the loader base has its own copy.
inline bool CommandLineMode = false;

// The text of an exception of any of the kinds the loader meets (data
// errors, component errors, standard exceptions).
QString exceptionText(const std::exception &e);

// The product version table: schema root server version and loader server
// type for a product version text ("9.00.4035.00"); false for a version
// that is not supported (7, 8, 9, 10 and 11 are).
bool serverVersionOfProduct(const QString &version, int &serverVersion, int &serverType);
// The compatibility level table ("70" to "110", exact text); false for
// any other text.
bool serverVersionOfLevel(const QString &level, int &serverVersion);

// The statements of the version detection.
QString productVersionQuery();
QString compatibilityLevelQuery(const QString &database);

class LoadBase
{
public:
    LoadBase();
    virtual ~LoadBase();
    LoadBase(const LoadBase &) = delete;
    LoadBase &operator=(const LoadBase &) = delete;

    // ---- the loader's own readers, overridden by a server version's loader ----
    virtual bool LoadTables();
    virtual bool LoadColumns();
    virtual bool LoadConstraintsDefaultsAndRules();
    virtual bool LoadIndexes();
    virtual bool LoadForeignKeys();
    virtual bool LoadFullTextIndexes();
    virtual bool LoadViews();
    virtual bool LoadProcedures();
    virtual bool LoadFunctions();
    virtual bool LoadTriggers();
    virtual bool LoadUDTs();
    virtual bool LoadUsers();
    virtual bool LoadRoles();
    virtual bool LoadCatalogs();
    virtual bool LoadDiagrams();
    virtual bool LoadDependencies();
    virtual bool LoadProperties();
    virtual bool LoadPermissions();
    virtual bool UpdateDefinitions();
    virtual bool UpdateItem(IBaseObject *Item);
    virtual bool UpdateDefinition(IBaseObject *Item);
    virtual bool InsertOwner(IBaseObject *Item);

protected:
    // Takes both objects, releases the schema root and empties the
    // connection details. Cannot fail.
    void BaseInitialise(IEvents *Events, IOptions *Options);

    // The schema root. The loader owns the root it makes and hands itself
    // to it (takeSchema); the root does not hold the loader, so the loader
    // takes itself away from that root whenever it lets it go (another
    // root set, Initialise, the loader's end). A root set from outside
    // (setSchema) is only held.
    void takeSchema(const com::ComPtr<ISchema> &root, com::IDispatch *loader);
    void setSchema(ISchema *root);
    void releaseSchema();

    // The connection test (see TestConnection in iload.h).
    bool BaseTestConnection(const QString &Server, int Port, const QString &User, const QString &Password,
                            const QString &Database, int AuthMode, int &ServerType, QString &ErrorText);

    // Reports "TLoad." + Name + (":" when Colon) + " function not overridden"
    // with code 0; answers false.
    bool NotOverridden(const char *Name, bool Colon);
    // StoreErrorDetails with the loader's events object.
    void ReportError(const QString &Text, int Code);

    // The test objects exist: true; else reports "Q not assigned N" or
    // "DB not assigned N" with code -200 and answers false.
    bool CheckAssignment(int Number);
    // Version detection on the test connection: product version, then the
    // database's compatibility level.
    bool CheckServerVersion(bool Report);
    bool CheckCompatibilityLevel(bool Report);

    // The schema root's server version (a loader without a root keeps it
    // itself).
    int rootServerVersion() const;
    void setRootServerVersion(int value);

    // The options the loader reads; both raise when there is no options
    // object.
    int intOption(const QString &id) const;
    bool boolOption(const QString &id) const;

    // ---- fields ----
    com::ComPtr<ISchema> FSchema;
    com::ComPtr<IOptions> FOptions;
    com::ComPtr<IEvents> FEvents;
    QString FServer;
    int FPort = 0; // kept and returned, never part of a connection string
    QString FUser; // blank: Windows (integrated) authentication
    QString FPassword;
    QString FDatabase;
    QString FSnapshot;
    QString FConnectionString; // of the last successful connection test
    std::uint8_t FServerType = 0; // TServerType
    std::uint8_t FAuthMode = 0;
    // The connection test's own connection and query.
    std::unique_ptr<data::Connection> FDB;
    std::unique_ptr<LoadQuery> FQ;

private:
    void CreateTestObjects();
    void FreeTestObjects();
    bool TryNativeClient(bool Silent);
    bool TryNativeClient10(bool Silent);
    bool TrySqlOleDb(bool Silent);
    bool TryProvider(int DriverId, bool Silent);
    void DescribeConnectionError(const QString &Message, int Kind);
    void ClearConnectionDetails();
    QString serverLabel() const;
    int driverId() const;
    void setDriverId(int value);

    bool m_schemaNamesLoader = false; // FSchema was handed this loader (takeSchema)
    QString *m_errorText = nullptr; // the running test's ErrorText
    QList<data::Diagnostic> m_lastErrors; // of the test connection's last failed open
    int m_serverVersion = 0; // when there is no schema root
};

// The loader component over an interface that is ILoad or derives from it.
// Layer is LoadBase or a layer derived from it that the loaders of one
// family share (its constructors are the component's).
template <class Interface, class Layer = LoadBase>
class TLoad : public com::ComObject<Interface>, public Layer
{
    static_assert(std::is_base_of_v<LoadBase, Layer>);

protected:
    // The loader base's members the defaults below use.
    using LoadBase::BaseInitialise;
    using LoadBase::BaseTestConnection;
    using LoadBase::FAuthMode;
    using LoadBase::FConnectionString;
    using LoadBase::FDatabase;
    using LoadBase::FOptions;
    using LoadBase::FPassword;
    using LoadBase::FPort;
    using LoadBase::FSchema;
    using LoadBase::FServer;
    using LoadBase::FServerType;
    using LoadBase::FSnapshot;
    using LoadBase::FUser;
    using LoadBase::NotOverridden;
    using LoadBase::setSchema;

public:
    using Layer::Layer;

    // ---- schema ----
    bool LoadSchema() override { return NotOverridden("LoadSchema", false); }
    bool SortSchema() override { return NotOverridden("SortSchema", true); }
    bool FixSchemaDefinitions() override { return NotOverridden("FixSchemaDefinitions", true); }
    bool InsertOwnersIntoDefinitions() override { return NotOverridden("InsertOwnersIntoDefinitions", true); }
    bool SchemaLoaded(int) override { return NotOverridden("SchemaLoaded", false); }
    com::ComPtr<IOptions> Options() override { return FOptions; }
    void Initialise(IEvents *Events, IOptions *Options) override { BaseInitialise(Events, Options); }

    // ---- connection ----
    bool DetectServers(IServerList *) override { return NotOverridden("DetectServers", true); }
    bool TestConnection(const QString &Server, int Port, const QString &User, const QString &Password,
                        const QString &Database, int AuthMode, int &ServerType, QString &ErrorText) override
    {
        return BaseTestConnection(Server, Port, User, Password, Database, AuthMode, ServerType, ErrorText);
    }
    void LoadDatabases(const QString &, int, const QString &, const QString &, int, QString &Databases) override
    {
        Databases.clear();
        NotOverridden("LoadDatabases", false);
    }
    void GetConnectionString(const QString &, int, const QString &, const QString &, const QString &, int,
                             QString &ConnectionString) override
    {
        ConnectionString = FConnectionString;
    }
    bool OpenConnection() override { return NotOverridden("OpenConnection", true); }
    bool CloseConnection() override { return NotOverridden("CloseConnection", true); }

    // ---- data access ----
    bool CheckDataQuery(const QString &, com::WordBool, QString &) override
    {
        return NotOverridden("CheckDataQuery", false);
    }
    bool AddColumnToQuery(IColumn *, QString &) override { return NotOverridden("AddColumnToQuery", false); }
    bool AddOrderByColumnToQuery(IColumn *, QString &) override
    {
        return NotOverridden("AddOrderByColumnToQuery", false);
    }
    bool GetRecordCount(const QString &, int &) override { return NotOverridden("GetRecordCount", false); }
    bool OpenDataQuery(const QString &, const QString &) override { return NotOverridden("OpenDataQuery", false); }
    bool CloseDataQuery() override { return NotOverridden("CloseDataQuery", true); }
    bool LoadDataColumnNames(QVariant &, QString &, IColumnList *, com::WordBool) override
    {
        return NotOverridden("LoadDataColumnNames", false);
    }
    bool GetDataRecords(const QVariant &, QVariant &) override { return NotOverridden("GetDataRecords", false); }
    bool ExecuteQuery(const QString &, com::WordBool, QString &) override
    {
        return NotOverridden("ExecuteQuery", false);
    }
    bool BeginTransaction() override { return NotOverridden("BeginTransaction", true); }
    bool CommitTransaction() override { return NotOverridden("CommitTransaction", true); }
    bool RollbackTransaction() override { return NotOverridden("RollbackTransaction", true); }
    void LoadDatabaseList(QString &Databases) override
    {
        Databases.clear();
        NotOverridden("LoadDatabaseList", true);
    }

    // ---- connection details ----
    QString Server() override { return FServer; }
    void SetServer(const QString &Value) override { FServer = Value; }
    int Port() override { return FPort; }
    void SetPort(int Value) override { FPort = Value; }
    QString User() override { return FUser; }
    void SetUser(const QString &Value) override { FUser = Value; }
    QString Password() override { return FPassword; }
    void SetPassword(const QString &Value) override { FPassword = Value; }
    QString Database() override { return FDatabase; }
    void SetDatabase(const QString &Value) override { FDatabase = Value; }
    QString Snapshot() override { return FSnapshot; }
    void SetSnapshot(const QString &Value) override { FSnapshot = Value; }
    QString ConnectionString() override { return FConnectionString; }
    void SetConnectionString(const QString &Value) override { FConnectionString = Value; }

    // ---- snapshots ----
    bool StartOfflineSchemaLoad(const QString &, const QString &, const QString &, int, int) override
    {
        return NotOverridden("StartOfflineSchemaLoad", false);
    }
    bool SaveOfflineSchema(const QString &) override { return NotOverridden("SaveOfflineSchema", false); }
    bool LoadOfflineTables(IObjectList *) override { return NotOverridden("LoadOfflineTables", true); }
    bool LoadOfflineViews(IObjectList *) override { return NotOverridden("LoadOfflineViews", true); }
    bool FinishOfflineSchemaLoad() override { return NotOverridden("FinishOfflineSchemaLoad", false); }
#define TAMZO_LOAD_OFFLINE_DEFAULT(Name)                                                                        \
    bool Name(IObjectList *) override { return NotOverridden(#Name, true); }
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineStoredProcedures)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineTriggers)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineFunctions)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineDefaults)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineRules)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineUDTs)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineUsers)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineRoles)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineCatalogs)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineDiagrams)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineDatabaseProperties)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineSynonyms)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineDDLTriggers)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineAssemblies)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineXMLSchemaCollections)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineMessageTypes)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineContracts)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineQueues)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineServices)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineRoutes)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineRemoteServiceBindings)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineSchemas)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflinePartitionFunctions)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflinePartitionSchemes)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineCertificates)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineAsymmetricKeys)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineSymmetricKeys)
    TAMZO_LOAD_OFFLINE_DEFAULT(LoadOfflineEventNotifications)
#undef TAMZO_LOAD_OFFLINE_DEFAULT
    bool TestOfflineSchema(const QString &, QString &) override { return NotOverridden("TestOfflineSchema", false); }

    // ---- statements with parameters ----
    bool QueryParamCheck(com::WordBool, const QString &) override { return NotOverridden("QueryParamCheck", true); }
    bool AddQueryParam(int, int, const QVariant &) override { return NotOverridden("AddQueryParam", true); }
    bool ExecParamQuery(com::WordBool, QString &) override { return NotOverridden("ExecParamQuery", true); }

    int ServerType() override { return FServerType; }
    void SetServerType(int Value) override { FServerType = std::uint8_t(Value); }
    com::ComPtr<ISchema> Schema() override { return FSchema; }
    void SetSchema(ISchema *Value) override { setSchema(Value); }

    // ---- rows ----
    void SetupRecordset() override { NotOverridden("SetupRecordset", true); }
    bool MoveNext() override { return NotOverridden("MoveNext", true); }
    void GetFieldValue(int, QVariant &Value) override
    {
        Value = QVariant();
        NotOverridden("GetFieldValue", true);
    }
    void GetFieldName(int, QString &Name) override
    {
        Name.clear();
        NotOverridden("GetFieldName", true);
    }
    void GetFieldPrecision(int, int &) override { NotOverridden("GetFieldPrecision", true); }
    void GetFieldScale(int, int &) override { NotOverridden("GetFieldScale", true); }
    void GetFieldSize(int, int &) override { NotOverridden("GetFieldSize", true); }
    void GetFieldType(int, int &) override { NotOverridden("GetFieldType", true); }
    void GetFieldCount(int &) override { NotOverridden("GetFieldCount", true); }
    void Eof(com::WordBool &) override { NotOverridden("EOF", true); }

    int AuthMode() override { return FAuthMode; }
    void SetAuthMode(int Value) override { FAuthMode = std::uint8_t(Value); }
};

} // namespace tamzo::load
