#pragma once
// The SQL Server 2005/2008 loader (class SQL2005Load, server
// MsSql2005Load).
//
// Adds to the loader base its own working connection DB and query Q, the
// recordset reference of row-by-row reading, one object count per kind,
// server discovery, the database lists, opening and closing the
// connection, and the data access of the data comparison and script runs.
// The schema readers are not here yet: LoadSchema and the snapshot
// operations still answer the base's "function not overridden".
//
// Initialise with an events object creates the schema root (class
// SQLSchema of the schema object model) and hands it the events object,
// the options object and the loader; it raises com::ComError when the root
// cannot be created. Initialise with no events object frees DB and Q and
// lets the schema root go (the root then no longer names the loader).
//
// Threading: apartment-threaded; main thread only.

#include "loadbase.h"

#include "com/server.h"

#include <span>

namespace tamzo::load {

class TSQL2005Load : public TLoad<ISQL2005Load>
{
public:
    TSQL2005Load();
    ~TSQL2005Load() override;

    // ---- ILoad ----
    void Initialise(IEvents *Events, IOptions *Options) override;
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

    // ---- ISQL2005Load (snapshot road, not here yet) ----
    bool LoadOfflineStoplists(IObjectList *) override { return NotOverridden("LoadOfflineStoplists", true); }
    bool LoadOfflinePlanGuides(IObjectList *) override { return NotOverridden("LoadOfflinePlanGuides", true); }
    bool LoadOfflineBrokerPrioriries(IObjectList *) override
    {
        return NotOverridden("LoadOfflineBrokerPrioriries", true);
    }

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

private:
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

// The classes of the server MsSql2005Load.
std::span<const com::ServerClass> sql2005LoadClasses();

} // namespace tamzo::load
