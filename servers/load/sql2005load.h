#pragma once
// The SQL Server 2005/2008 loader (class SQL2005Load, server
// MsSql2005Load).
//
// On the loader layer it shares with the SQL Server 2000 loader
// (sqlloadlayer.h: working connection, data access, database lists, the
// live load's frame and the reader frame) it adds one object count per
// kind, the steps of the live load (counts, one reader per object kind,
// sort pass), the column cases of the data comparison that only SQL
// Server 2005 and later have, and its side of the snapshot road the
// loaders share (load_offline.cpp): each item copied whole, the 2008
// kinds' lists sorted at the end, every kind saved.
//
// The schema readers are virtual members, one source file per family
// (load_tables.cpp, load_code.cpp, load_types.cpp, load_principals.cpp,
// load_broker.cpp, load_clr.cpp, load_properties.cpp) on the layer's
// reader frame (readerframe.cpp).
//
// Threading: apartment-threaded; main thread only.

#include "catalogtexts.h"
#include "sqlloadlayer.h"

#include "com/server.h"

#include <functional>
#include <span>

namespace tamzo::load {

class TSQL2005Load : public TMsSqlLoad<ISQL2005Load>
{
public:
    TSQL2005Load();
    ~TSQL2005Load() override;

    // ---- snapshots (load_offline.cpp) ----
    // An offline load: StartOfflineSchemaLoad empties the root and gives
    // it the snapshot's identity; each LoadOffline<Kind> copies the given
    // objects (only read, never kept) into new objects of the root's list
    // of the kind; the tables' call links the foreign keys to their
    // referenced tables, the triggers' call attaches the triggers to their
    // tables and views; FinishOfflineSchemaLoad sorts as a live load does.
    bool FinishOfflineSchemaLoad() override;
    bool SaveOfflineSchema(const QString &FileName) override;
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
    // The layer's definition pass, named here so that the live load's
    // table of steps holds a member of this class for every step (the
    // sanitizer checks a call through a member pointer against the
    // pointer's class).
    bool UpdateDefinitions() override { return SqlLoadLayer::UpdateDefinitions(); }

    // ---- shared by the readers ----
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
    // The live load's steps: version check, counts, readers, sort pass.
    bool runLoad(QString &step) override;
    // CLR user types, hierarchyid, geometry and geography, and the date
    // and time types with seven digits in the select list; CLR user types
    // and xml in the ordering.
    bool columnCase(IColumn *Column, QString &Query) override;
    bool orderByCase(IColumn *Column, QString &Query) override;
    // A table name that begins with "--" marks a large table: the query
    // runs without a time limit and the name is reported without them.
    QString dataQueryName(const QString &DisplayName) override;

    // The passes of a reader of table parts: the tables (kind 0), the
    // report 100/100/TotalProgress, then, when there are table types, their
    // tables (kind 1) and the report 100/100/lastTotP. `visit` gets the
    // owner and the kind of its rows.
    bool mergeTablesAndTypes(OwnerMerge &rows, const QString &text, int lastTotP,
                             const std::function<bool(const PassOwner &, int)> &visit);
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

private:
    bool runReaders(QString &step);
    bool sortLists(QString &step);
    // The sort pass over the root's lists; `guarded`: an exception while
    // sorting the diagrams or catalogs is reported (-200) and passed over.
    bool sortPass(QString &step, bool guarded);
    // A driver progress report (-1, -1, -2): true when cancelled.
    bool driverCancelled(const char *text);
    // The index and key-constraint builders of the index reader
    // (load_tables.cpp): one object from the current row and the rows of
    // its other columns, added to the owner's list; false when the
    // assignment check fails.
    bool buildIndex(OwnerMerge &rows, const PassOwner &owner, bool ignoreFileGroups);
    bool buildKeyConstraint(OwnerMerge &rows, const PassOwner &owner, bool ignoreFileGroups);

    // The user type of a column when it is a CLR type (UDTType 1).
    bool isClrTypeColumn(IColumn *Column);
};

// The statements of the property and permission readers.
QString propertyStatement();
QString permissionStatement();

// The classes of the server MsSql2005Load.
std::span<const com::ServerClass> sql2005LoadClasses();

} // namespace tamzo::load
