#pragma once
// The records of a comparison project: connections, the structure and data
// comparisons, reports, notification e-mails and the project's own copy of
// the comparison options.
//
// Plain structures. Every list owns its entries; a pointer to an entry
// stays valid until the entry is removed, the holder's ClearAll runs or the
// holder is destroyed.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tamzo {

template <class T>
using TOwnedList = std::vector<std::unique_ptr<T>>;

// One side of the comparison.
struct TConnectionItem
{
    QString Side; // "A" or "B"
    QString Connect;
    int ServerType = 0; // the connection type
    QString ServerName;
    int Port = 0;
    QString User;
    QString Password; // the stored form (see passwords.h) unless PassIsClear
    bool PassIsClear = false; // Password holds clear text
    QString Database;
    int AuthMode = 0;
    QString Offline; // the snapshot file that stands for this side
    int CompatabilityLevel = 0; // the database's compatibility level
    QString ServiceName;
    QString UseAs;
};

// One selected object of the structure comparison.
struct TSelectedObject
{
    QString Name;
    bool Update = false;
    QString Direction;
};

struct TStructureComparison
{
    QString SchemaA, SchemaB, Filename, FilenameAlt; // file names
    bool Execute = false, ExecuteAlt = false;
    QString Direction;
    bool SelectAll = false, SelectModified = false, SelectMissing = false, SelectAdded = false;
    TOwnedList<TSelectedObject> Selected;
};

// One table pair of the data comparison.
struct TSelectedData
{
    QString LeftItemName, RightItemName, Key, Columns, SelectedColumns;
    bool AllColumnsSelected = false, InsertAll = false;
    QString FilterA, FilterB;
    bool Update = false, UpdateModified = false, UpdateMissing = false, UpdateAdded = false;
    QString Direction;
    bool DisableForeignKeys = false, DisableTriggers = false, DisableIndexesAndConstraints = false;
};

// The data comparison.
struct TData
{
    bool StoreIdentical = false, StoreModified = false, StoreMissing = false, StoreAdded = false;
    QString Filename, FilenameAlt;
    bool Execute = false, ExecuteAlt = false;
    int ErrorMode = 0;
    QString Direction;
    bool SelectAll = false, DisableForeignKeys = false, DisableTriggers = false,
         DisableIndexesAndConstraints = false;
    TOwnedList<TSelectedData> Selected;
    // Run the data comparison even when the structure comparison failed.
    bool IgnoreStructureErrors = false;
};

// The 35 object kinds of a report's type filters, in field (and element)
// order.
#define TAMZO_TYPE_FILTERS(X)                                                                          \
    X(Tables) X(Views) X(Procedures) X(Triggers) X(Functions) X(Defaults) X(Rules) X(UDTs) X(Users)    \
    X(Roles) X(Catalogs) X(Properties) X(Diagrams) X(Synonyms) X(DDLTriggers) X(Assemblies)            \
    X(XMLSchemaCollections) X(MessageTypes) X(Contracts) X(Queues) X(Services) X(Routes)               \
    X(RemoteServiceBindings) X(Schemas) X(PartitionFunctions) X(PartitionSchemes) X(Certificates)      \
    X(AsymmetricKeys) X(SymmetricKeys) X(EventNotifications) X(Sequences) X(Packages) X(Stoplists)     \
    X(PlanGuides) X(BrokerPriorities)

struct TTypeFilters
{
#define TAMZO_TYPE_FILTER_FIELD(Name) bool Name = false;
    TAMZO_TYPE_FILTERS(TAMZO_TYPE_FILTER_FIELD)
#undef TAMZO_TYPE_FILTER_FIELD
};

struct TStatusFilters
{
    bool Identical = false, Missing = false, Additional = false, Different = false;
};

struct TUpdateFilters
{
    bool Added = false, Deleted = false, Modified = false, Ignored = false;
};

struct TDetailFilters
{
    bool Columns = false, PrimaryKeysAndIndexes = false, Constraints = false, ForeignKeys = false,
         Permissions = false, Properties = false, FullTextIndexes = false, Definitions = false;
};

struct TSelectedItem
{
    QString Name;
    bool Selected = false;
};

struct TStructureSetup
{
    bool SelectAll = false;
    TOwnedList<TSelectedItem> Selected;
};

struct TDataSetup
{
    bool SelectAll = false, SpiltData = false, Identical = false, Missing = false, Additional = false,
         Different = false;
    TOwnedList<TSelectedItem> Selected;
};

// One report to produce; each block is optional (null when absent).
struct TReport
{
    QString Name, OutputType, Filename, Side;
    std::unique_ptr<TTypeFilters> TypeFilters;
    std::unique_ptr<TStatusFilters> StatusFilters;
    std::unique_ptr<TUpdateFilters> UpdateFilters;
    std::unique_ptr<TDetailFilters> DetailFilters;
    std::unique_ptr<TStructureSetup> StructureSetup;
    std::unique_ptr<TDataSetup> DataSetup;
};

// One notification e-mail. SendTo, CC and BCC may each hold several
// addresses separated by commas. Password is clear text while in memory
// and only ever written to a file in the stored form.
struct TEmail
{
    QString Host;
    int Port = 0;
    QString User, Password, SendTo, CC, BCC, SendAs;
    // Why the stored password could not be read on this machine (empty when
    // it was read, or none was stored); the item is then not sent.
    QString PasswordError;
    bool ShowErrors = false, NotifyChanges = false, NotifyScript = false, NotifyExecute = false,
         NotifyErrors = false, NotifyAlways = false;
    QString Subject, Body;
    QStringList Files;
};

struct TSchemaSelectionItem
{
    QString Name;
    bool Selected = false;
};

// The project's own copy of the comparison options. A fresh object holds
// every flag false, every number 0 and every text empty; the "Options"
// element of a project file gives its own defaults (see TXMLComponent).
struct TTamzoOptions
{
#define TAMZO_PROJECT_COMPARE_FLAGS(X)                                                                 \
    X(CompareTables) X(CompareViews) X(CompareProcedures) X(CompareTriggers) X(CompareFunctions)       \
    X(CompareDefaults) X(CompareRules) X(CompareUDTs) X(CompareUsers) X(CompareRoles)                  \
    X(CompareCatalogs) X(CompareDiagrams) X(ComparePermissions) X(CompareProperties)                   \
    X(CompareSynonyms) X(CompareAssemblies) X(CompareXMLSchemaCollections) X(CompareMessageTypes)      \
    X(CompareContracts) X(CompareQueues) X(CompareServices) X(CompareRoutes)                           \
    X(CompareRemoteServiceBindings) X(CompareSchemas) X(ComparePartitionFunctions)                     \
    X(ComparePartitionSchemes) X(CompareCertificates) X(CompareAsymmetricKeys)                         \
    X(CompareSymmetricKeys) X(CompareEventNotifications) X(CompareSequences) X(ComparePackages)        \
    X(CompareStoplists) X(ComparePlanGuides) X(CompareBrokerPriorities)
#define TAMZO_PROJECT_FLAG_FIELD(Name) bool Name = false;
    TAMZO_PROJECT_COMPARE_FLAGS(TAMZO_PROJECT_FLAG_FIELD)
#undef TAMZO_PROJECT_FLAG_FIELD

    bool PreserveColOrder = false, IgnoreDefaults = false, IgnoreDefaultNames = false, IgnoreBindings = false,
         IgnoreIndexesAndConstraints = false, IgnoreStatistics = false, IgnoreCheckConstraints = false,
         IgnoreForeignKeys = false, IgnoreFillFactors = false, IgnoreIndexAndConstraintNames = false,
         IgnoreWithNoCheck = false, IgnoreCollationOrder = false, IgnoreFileGroups = false,
         IgnoreFulltextIndexes = false, IgnoreIdentitySettings = false, IgnoreDataCompression = false,
         IgnoreChangeTracking = false, IgnoreLockEscalation = false, IgnoreReplicationSettings = false,
         IncludeWithValues = false;
    int SortColsBy = 0;
    bool IgnoreComments = false, IgnoreCRLF = false, IgnoreTabs = false, IgnoreSpaces = false,
         IgnoreCase = false, IgnoreSETStatements = false, DropAndRecreate = false, DropAndRecreateTables = false,
         AddUseInSchema = false, AutoFixIncorrectNames = false, IgnoreDataCase = false, IgnoreTimestamps = false,
         IgnoreBlobs = false, IgnoreGUIDs = false, DisableForeignKeys = false, DisableTriggers = false,
         DisableIndexesAndConstraints = false, ShowOnlyModifiedColumns = false, MatchNullToEmptyString = false,
         AddUseInData = false, CompareOwners = false, UseOwnerMapping = false;
    QStringList OwnerMapping;
    TOwnedList<TSchemaSelectionItem> SchemaSelectionList;
    bool IgnoreObjectNameCase = false, LoadSystemDatabasesAndObjects = false;
    // RowDeliminiter: 0 CR LF, 1 CR, 2 LF, 3 semicolon, 4 comma, 5 tab,
    // 6 vertical bar; ColumnDeliminiter: 0 comma, 1 semicolon, 2 tab,
    // 3 vertical bar; TextQualifier: 0 double, 1 single quote; SaveFormat:
    // 0 ANSI, 1 Unicode.
    int ConnectionTimeout = 0, CommandTimeout = 0, RowDeliminiter = 0, ColumnDeliminiter = 0,
        TextQualifier = 0, SaveFormat = 0;
    QString DisplayFilters, DataScriptHeader, ScriptHeader;
};

} // namespace tamzo
