/*
 * Drives the load of a SQL Server 2005 or 2008 database into the schema object model and supplies
 * the SQL fragments the data comparison needs for column types of these versions. A live load goes
 * through runLoad: connection and version check first, then GetObjectCounts, then runReaders, then
 * the sort pass. The counts are members of the loader, and the gates in runReaders read them, so
 * counting has to come before reading. Both phases are driven by static tables of member pointers,
 * where the row order is the execution order. Snapshots skip the counts and the readers but share
 * the table of sort rows, and there the version comes from the schema root.
 */
#include "sql2005load.h"

#include "eventhelpers.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "com/server.h"

#include <QVariantList>

#include <stdexcept>

namespace tamzo::load {

// The values are matched to the fields of LoadFlavour by position alone. Several neighbours have
// the same type, so a value added, dropped or swapped here can still compile while giving another
// field the wrong setting. Change this list only together with the order of the fields in the
// struct.
const LoadFlavour SQL2005Flavour = {
    "TSQL2005Load",
    "Q not assigned ",
    "DB not assigned ",
    -150,
    {0, 95, 97, 1, 2, 98, 3, 4, 5, 99, 6, 7, 8, 88, 9, 70, 80},
    "SQL Server Connection Failure##",
    true,
    "Try Alter Database Authorization to correct the problem. Future errors of this type during this session will "
    "not be shown however the table will be ignored.",
    75,
    true,
    "Unknown Server Version##",
    -15,
    100,
    "Cannot Determine Server Version##",
    sv9, // the level cannot be read: the schema is treated as SQL Server 2005
    "Updating Definition Failed##Cannot update the definition details|",
    -15,
    "-- The text for this item has been encrypted",
    true,
    false,
    true,
    false,
};

// The constructor adds no state of its own; what sets this loader apart at construction is the
// flavour it hands to the shared base.
TSQL2005Load::TSQL2005Load() : TMsSqlLoad<ISQL2005Load>(SQL2005Flavour) {}

TSQL2005Load::~TSQL2005Load() = default;

// ---- the data comparison's column cases of SQL Server 2005 and later ----------------------

bool TSQL2005Load::isClrTypeColumn(IColumn *Column)
{
    // The two UDTType calls in this method answer different things: on the column it is the id of
    // the column's type, compared below with the ID of each user type, while on the user type it
    // is the kind, compared with utCLRType. A negative id means there is nothing to look up. The
    // answer depends on the schema's UDTs list being filled already; with no schema, no list or no
    // matching id the column counts as an ordinary one.
    const int type = Column->UDTType();
    if (type < 0 || !FSchema)
        return false;
    const com::ComPtr<IObjectList> udts = FSchema->UDTs();
    if (!udts)
        return false;
    const int count = udts->Count();
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> item;
        // An item that cannot be fetched, or that does not offer IUDT, is passed over and the
        // search goes on. The first type with the right id settles the answer, even when that
        // answer is false.
        if (!udts->GetItem(i, item))
            continue;
        const com::ComPtr<IUDT> udt = item.query<IUDT>();
        if (udt && udt->ID() == type)
            return udt->UDTType() == utCLRType;
    }
    return false;
}

// Appends one select-list expression to Query and returns true when the column needs special
// treatment. On false Query is left untouched, so the caller can still add the column in its usual
// form. The tests run from the CLR user types to the built-in types, and the first that fits wins.
bool TSQL2005Load::columnCase(IColumn *Column, QString &Query)
{
    const QString c = QuoteName(Column->ColName());
    // The prefix is joined to the raw name before quoting, so that the alias is one quoted
    // identifier: for a column Price it is the quoted form of tamzo_Price. Quoting first and
    // adding the prefix afterwards would leave the prefix outside the quotes.
    const QString a = QuoteName(QStringLiteral("tamzo_") + Column->ColName());
    if (isClrTypeColumn(Column)) {
        Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS varbinary(max)) as ") + a;
        return true;
    }
    // These comparisons are case-sensitive, so the type names must arrive in lower case to match.
    // This test looks at DataType, while the date and time test below looks at BaseType.
    const QString dataType = Column->DataType();
    if (dataType == QLatin1String("hierarchyid") || dataType == QLatin1String("geometry") ||
        dataType == QLatin1String("geography")) {
        // The three types are CLR types built into the server, and ToString gives their readable
        // text. The case expression spells out that a null column stays null in the result.
        Query += QStringLiteral("case when ") + c + QStringLiteral(" is NULL then null else ") + c +
                 QStringLiteral(".ToString() end AS ") + a;
        return true;
    }
    const QString baseType = Column->BaseType();
    if (baseType == QLatin1String("time") || baseType == QLatin1String("datetime2") ||
        baseType == QLatin1String("datetimeoffset")) {
        // As the server's text: a date-time value keeps only milliseconds,
        // these types have seven digits.
        Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS varchar(50)) as ") + a;
        return true;
    }
    return false;
}

// Appends the sort expression for a column whose type SQL Server may not sort directly, and
// returns true; on false Query is unchanged. There is no alias here because the text is a term of
// an ORDER BY and not of a select list. The CLR form differs from columnCase on purpose of use:
// there the value is fetched as binary, here the rows are ordered by its text.
bool TSQL2005Load::orderByCase(IColumn *Column, QString &Query)
{
    const QString c = QuoteName(Column->ColName());
    if (isClrTypeColumn(Column)) {
        Query += c + QStringLiteral(".ToString()");
        return true;
    }
    // The server rejects an xml column in ORDER BY, so its text is sorted instead.
    if (Column->BaseType() == QLatin1String("xml")) {
        Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS nvarchar(max))");
        return true;
    }
    return false;
}

// A leading double hyphen on the display name is a marker, not part of the name: "--Orders" gives
// "Orders" and lifts the time limit on Q, while "Orders" comes back as it is and leaves the limit
// alone. The limit is not put back here, so it stays in force for later commands on Q until
// something sets it again.
QString TSQL2005Load::dataQueryName(const QString &DisplayName)
{
    if (!DisplayName.startsWith(QLatin1String("--")))
        return DisplayName;
    Q->SetCommandTimeout(0); // a large table: no time limit
    return DisplayName.mid(2);
}

// ---- type names --------------------------------------------------------------------------

void TSQL2005Load::GetDatatypeName(const QString &TypeText, QString &Name)
{
    // Clearing first makes an empty Name the sign that nothing was found. A number that matches
    // neither a system type nor a user type, or a missing schema, ends with that empty name and
    // without a report.
    Name.clear();
    try {
        bool isNumber = false;
        const int id = TypeText.toInt(&isNumber, 10);
        // Text that does not parse as a decimal int is taken to be a type name already and is
        // returned unquoted: "varchar" stays "varchar". A number too large for an int fails to
        // parse as well and takes the same way out.
        if (!isNumber) {
            Name = TypeText;
            return;
        }
        const QString system = GetTypeName(id);
        // System types are tried before user types. If GetTypeName answers int, the result is
        // [int]; a user type found below gets its owner in front, both parts quoted separately and
        // joined by a dot.
        if (!system.isEmpty()) {
            Name = u'[' + system + u']';
            return;
        }
        if (!FSchema)
            return;
        const com::ComPtr<IObjectList> udts = FSchema->UDTs();
        const int count = udts ? udts->Count() : 0;
        for (int i = 0; i < count; ++i) {
            com::ComPtr<com::IDispatch> item;
            if (!udts->GetItem(i, item))
                continue;
            const com::ComPtr<IUDT> udt = item.query<IUDT>();
            if (udt && udt->ID() == id) {
                Name = QuoteName(udt->Owner()) + u'.' + QuoteName(udt->Name());
                return;
            }
        }
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in GetDatatype name ") + exceptionText(e), -150);
    }
}

// ---- the live load ----------------------------------------------------------------------

namespace {

// Tests for exactly sv10, not for sv10 or later. It asks the schema root and not the connection,
// so the sort helpers below also work for a snapshot.
bool on2008(ISchema *root)
{
    return root->ServerVersion() == sv10;
}

// Sorts the sub-lists of one view. The chain stops at the first sort that fails and returns false;
// the full-text columns are touched only when the root is sv10.
bool viewLists(com::IDispatch *item, ISchema *root)
{
    using sortlists::sorted;
    const auto v = sortlists::itemAs<ISQLView>(item);
    return sorted(v->Indexes()) && sorted(v->Properties()) && sorted(v->Permissions()) && sorted(v->Triggers()) &&
           (!on2008(root) || sorted(sortlists::fullTextColumns(v->FullTextIndex())));
}

bool procedureLists(com::IDispatch *item, ISchema *root)
{
    using sortlists::sorted;
    const auto p = sortlists::itemAs<ISQLStoredProcedure>(item);
    if (!sorted(p->Properties()) || !sorted(p->Permissions()))
        return false;
    if (!on2008(root))
        return true;
    // A procedure without a list of numbered procedures counts as sorted, so a null list must not
    // be turned into a failure.
    const com::ComPtr<IObjectList> numbered = p->NumberedProcedures();
    return !numbered || numbered->Sort();
}

bool typeLists(com::IDispatch *item, ISchema *root)
{
    using sortlists::sorted;
    if (!sorted(sortlists::itemAs<IUDT>(item)->Properties()))
        return false;
    if (!on2008(root))
        return true;
    // Only a table type has a table behind it. For other user types the null table ends the work
    // with success.
    const com::ComPtr<ISQLTable> table = sortlists::itemAs<ISQLUDT>(item)->Table();
    return !table || (sorted(table->Columns()) && sorted(table->Indexes()) && sorted(table->Constraints()));
}

// The sort pass: each root list, then the listed sub-lists of each of its
// items. The first two rows have a guard of their own.
const SortRow sortRows[] = {
    {"Error in Sort Lists: ", &ISchema::Diagrams, nullptr, true},
    {"Error in Sort Lists: ", &ISchema::Catalogs, nullptr, true},
    {"Error in Executing Table Sort List: ", &ISchema::Tables, sortlists::tableLists},
    {"Error in View Sort List: ", &ISchema::Views, viewLists},
    {"Error in Procedures.: ", &ISchema::Procedures, procedureLists},
    {"Error Triggers sort list.: ", &ISchema::Triggers, sortlists::propertyList<ITrigger>},
    {"Error in Functions sort list: ", &ISchema::Functions, sortlists::propertyAndPermissionLists<IUserFunction>},
    {"Error in Defaults sort list: ", &ISchema::Defaults, sortlists::propertyList<IDefault>},
    {"Error in Rules sort list.: ", &ISchema::Rules, sortlists::propertyList<IRule>},
    {"Error in UDTs sort list: ", &ISchema::UDTs, typeLists},
    {"Error Users sortlist .: ", &ISchema::Users, sortlists::propertyAndPermissionLists<IUser>},
    {"Error in Roles sort list: ", &ISchema::Roles, sortlists::propertyAndPermissionLists<IRole>},
    {"Error in Properties sort list: ", &ISchema::Properties, nullptr},
    {"Error in Synonyms sort list.: ", &ISchema::Synonyms, nullptr},
    {"Error DDLTriggers sort list: ", &ISchema::DDLTriggers, sortlists::propertyList<ITrigger>},
    {"Error in Assemblies sort list: ", &ISchema::Assemblies, nullptr},
    {"Error in XMLSchemaCollections: ", &ISchema::XMLSchemaCollections, nullptr},
    {"Error in MessageTypes sort list: ", &ISchema::MessageTypes, nullptr},
    {"Error in Contracts sort list.: ", &ISchema::Contracts, nullptr},
    {"Error in Queues sort list: ", &ISchema::Queues, nullptr},
    {"Error in Services sort list.: ", &ISchema::Services, nullptr},
    {"Error in Routes sort list: ", &ISchema::Routes, nullptr},
    {"Error RemoteServiceBindings sort list: ", &ISchema::RemoteServiceBindings, nullptr},
    {"Error in Schemas sort list.: ", &ISchema::Schemas, nullptr},
    {"Error in PartitionFunctions sort list: ", &ISchema::PartitionFunctions, nullptr},
    {"Error in PartitionSchemes soft list: ", &ISchema::PartitionSchemes, nullptr},
    {"Error in Certificates sort list: ", &ISchema::Certificates, nullptr},
    {"Error in AsymmetricKeys: ", &ISchema::AsymmetricKeys, nullptr},
    {"Error SymmetricKeys sort list.: ", &ISchema::SymmetricKeys, nullptr},
    {"Error EventNotifications sort list.: ", &ISchema::EventNotifications, nullptr},
};

} // namespace

// True means the user asked to stop; the callers in this class then return false.
bool TSQL2005Load::driverCancelled(const char *text)
{
    return cancelled(QString::fromLatin1(text), -1, -1, -2);
}

// Returns false when the load is to stop, whether by a failed check, a cancel or a reader. The
// step text is handed back through the parameter and is changed before each phase, so that it
// names the work under way if an exception leaves this method.
bool TSQL2005Load::runLoad(QString &step)
{
    step = QStringLiteral("Error Connecting to Database: ");
    // The flags live on the schema object and would otherwise carry over from an earlier load into
    // this one. They are reset before the connection is opened, so a failure to connect finds them
    // clean too.
    FSchema->SetPropertiesFailed(com::WordFalse);
    FSchema->SetDiagramsFailed(com::WordFalse);
    FSchema->SetLoadFlag(com::WordFalse);
    openWorkingConnection();
    if (!CheckServerVersion(true)) {
        FSchema->SetDisplayName(QString());
        return false;
    }
    if (driverCancelled("Starting Load Process...") || driverCancelled("Getting Object Counts..."))
        return false;
    step = QStringLiteral("Getting Object Counts: ");
    // The order matters: the gates in runReaders test the counts, and a reader whose count is 0 is
    // not called.
    if (!GetObjectCounts() || !runReaders(step))
        return false;
    return sortLists(step);
}

bool TSQL2005Load::runReaders(QString &step)
{
    // What the gates of later rows look back on.
    struct Run
    {
        // Rows without a reader leave this value alone, so it looks past the step-only rows. A
        // reader row that was skipped sets it to false.
        bool lastRan = false; // the reader of the previous reader row was called
        int version = -1;     // the server version, read once for the 2008 readers
    };
    using L = TSQL2005Load;
    using Gate = bool (*)(L &, Run &);
    // A reader is called when its count is above 0, its gate holds and its
    // option is on, tested in that order (each only when the earlier ones
    // held); a row without a reader only names the step.
    struct Row
    {
        const char *step;
        bool (L::*reader)() = nullptr;
        int L::*count = nullptr;
        Gate gate = nullptr;
        const char *option = nullptr;
    };
    // The three table gates make sure that LoadColumns runs at most once. With 5 tables, 3 table
    // types and CompareTables on, the tables and table types are read first and one LoadColumns
    // follows. With no tables and 3 table types, tablesRead fails, and tableTypesOnly runs
    // LoadUDTTables and LoadColumns from the two secondary rows.
    static constexpr Gate tablesRead = [](L &l, Run &) {
        return l.Tables > 0 && l.boolOption(QStringLiteral("CompareTables"));
    };
    static constexpr Gate tableTypesOnly = [](L &l, Run &run) {
        return !tablesRead(l, run) && l.UDTTypeTables > 0;
    };
    // The version is fetched by the first row that asks and kept in run, so the later 2008 rows
    // reuse it. The value -1 stands for not yet read.
    static constexpr Gate on2008Once = [](L &l, Run &run) {
        if (run.version < 0)
            run.version = l.rootServerVersion();
        return run.version == sv10;
    };
    // The readers run in the order of these rows. Conditions left out stay null and count as met.
    // Many rows name only a count because GetObjectCounts sets it to 0 when the kind's option is
    // off: with CompareProcedures off, Procedures is 0 and LoadProcedures is skipped.
    // LoadNumberedProcedures has no count and so names the option itself. The statistics and
    // spatial index rows look at the row just before them, so a reader row put in between would
    // change when they run.
    static const Row rows[] = {
        {"General Processing in SQL5/8 Loader: "},
        {"Processing Load Catalogs: ", &L::LoadCatalogs, &L::Catalogs},
        {"General Processing in SQL5/8 Loader (2): "},
        {"Error in Load Tables: ", &L::LoadTables, nullptr, tablesRead},
        {"Error in Load UD Tables: ", &L::LoadUDTTables, nullptr,
         [](L &l, Run &run) { return tablesRead(l, run) && l.UDTTypeTables > 0; }},
        {"Error in System Tables: ", &L::LoadSystemTables, nullptr,
         [](L &l, Run &run) { return tablesRead(l, run) && l.SystemTables > 0; }},
        {"Error in Columns: ", &L::LoadColumns, nullptr, tablesRead},
        {"Error in secondary UD Tables: ", &L::LoadUDTTables, nullptr, tableTypesOnly},
        {"Error in secondary Columns: ", &L::LoadColumns, nullptr, tableTypesOnly},
        {"General Processing in SQL5/8 Loader (3): "},
        {"Error in Defaults : ", &L::LoadDefaults, nullptr, [](L &l, Run &) { return l.Defaults + l.ColDefaults > 0; }},
        {"Error in Rules: ", &L::LoadRules, &L::Rules},
        {"Error in Views: ", &L::LoadViews, &L::Views, nullptr, "CompareViews"},
        {"Error during Index, Constraint and Stats load: ", &L::LoadIndexesAndConstraints, nullptr,
         [](L &l, Run &) {
             // One reader serves the indexes of tables, views and table types, so one of the three
             // is reason enough to call it.
             return l.boolOption(QStringLiteral("CompareTables")) || l.boolOption(QStringLiteral("CompareViews")) ||
                    l.UDTTypeTables > 0;
         }},
        {"Error during Index, Constraint and Stats load: ", &L::LoadStatistics, nullptr,
         [](L &, Run &run) { return run.lastRan; }},
        {"Spatial Indexes: ", &L::LoadSpatialIndexes, nullptr,
         [](L &l, Run &run) { return run.lastRan && l.rootServerVersion() == sv10; }},
        {"General Processing in SQL5/8 Loader (4): "},
        {"Error during Check Constraints: ", &L::LoadCheckConstraints, &L::CheckConstraints},
        {"Error during XML schemas: ", &L::LoadXMLSchemaCollections, nullptr, nullptr, "CompareXMLSchemaCollections"},
        {"Error during UDTs: ", &L::LoadUDTs, &L::UDTs, nullptr, "CompareUDTs"},
        {"Error during Procedure Load: ", &L::LoadProcedures, &L::Procedures},
        {"Error in Numbered Procs: ", &L::LoadNumberedProcedures, nullptr, nullptr, "CompareProcedures"},
        {"Error in CLR Procedures: ", &L::LoadCLRProcedures, &L::CLRProcedures},
        {"Error in Functions: ", &L::LoadFunctions, &L::Functions},
        {"Error in CLR Funcs: ", &L::LoadCLRFunctions, &L::CLRFunctions},
        {"Error in Triggers: ", &L::LoadTriggers, &L::Triggers},
        {"Error in CLR Triggers: ", &L::LoadCLRTriggers, &L::CLRTriggers},
        {"Error in Users: ", &L::LoadUsers, &L::Users},
        {"Error in Roles: ", &L::LoadRoles, &L::Roles},
        {"Error in Full Text: ", &L::LoadFullTextIndexes, &L::Tables,
         [](L &l, Run &) { return l.FullTextIndexes > 0; }},
        {"Error in Load FK: ", &L::LoadForeignKeys, &L::Tables},
        {"Error in Dependencies: ", &L::LoadDependencies},
        {"Error in Synonyms: ", &L::LoadSynonyms, nullptr, nullptr, "CompareSynonyms"},
        {"Error in Assemblies: ", &L::LoadAssemblies, nullptr, nullptr, "CompareAssemblies"},
        {"Error in MT: ", &L::LoadMessageTypes, nullptr, nullptr, "CompareMessageTypes"},
        {"Error in Contracts: ", &L::LoadContracts, nullptr, nullptr, "CompareContracts"},
        {"Error in Queues: ", &L::LoadQueues, nullptr, nullptr, "CompareQueues"},
        {"Error in Services: ", &L::LoadServices, nullptr, nullptr, "CompareServices"},
        {"Error in Routes: ", &L::LoadRoutes, nullptr, nullptr, "CompareRoutes"},
        {"Error in RSB: ", &L::LoadRemoteServiceBindings, nullptr, nullptr, "CompareRemoteServiceBindings"},
        {"Error in Schemas: ", &L::LoadSchemas, nullptr, nullptr, "CompareSchemas"},
        {"Error in PF: ", &L::LoadPartitionFunctions, nullptr, nullptr, "ComparePartitionFunctions"},
        {"Error in PS: ", &L::LoadPartitionSchemes, nullptr, nullptr, "ComparePartitionSchemes"},
        {"Error in Certificates: ", &L::LoadCertificates, nullptr, nullptr, "CompareCertificates"},
        {"Error in ASymmetric Keys: ", &L::LoadAsymmetricKeys, nullptr, nullptr, "CompareAsymmetricKeys"},
        {"Error in Sym Keys: ", &L::LoadSymmetricKeys, nullptr, nullptr, "CompareSymmetricKeys"},
        {"Error in Event Note: ", &L::LoadEventNotifications, nullptr, nullptr, "CompareEventNotifications"},
        {"Error in Diagrams: ", &L::LoadDiagrams, nullptr, nullptr, "CompareDiagrams"},
        {"Error in Stop Lists: ", &L::LoadStoplists, nullptr, on2008Once, "CompareStoplists"},
        {"Error in Plan Guides: ", &L::LoadPlanGuides, nullptr, on2008Once, "ComparePlanGuides"},
        {"Error in Broker Priorities: ", &L::LoadBrokerPriorities, nullptr, on2008Once, "CompareBrokerPriorities"},
        {"Error in Properties: ", &L::LoadProperties, nullptr, nullptr, "CompareProperties"},
        {"Error in Permissions: ", &L::LoadPermissions, nullptr, nullptr, "ComparePermissions"},
        {"Error in Update Definitions: ", &L::UpdateDefinitions},
    };

    Run run;
    for (const Row &row : rows) {
        step = QString::fromLatin1(row.step);
        if (!row.reader)
            continue;
        // The right side is evaluated before the assignment, so a gate that reads lastRan still
        // sees the previous reader row. If the index reader is skipped, the statistics gate fails,
        // and through it the spatial index gate fails as well.
        run.lastRan = (!row.count || this->*row.count > 0) && (!row.gate || row.gate(*this, run)) &&
                      (!row.option || boolOption(QString::fromLatin1(row.option)));
        // A skipped reader is not a failure. Only a reader that was called and answered false ends
        // the load, and step then still holds its row's text.
        if (run.lastRan && !(this->*row.reader)())
            return false;
    }
    return true;
}

bool TSQL2005Load::sortLists(QString &step)
{
    return sortPass(step, true);
}

bool TSQL2005Load::sortPass(QString &step, bool guarded)
{
    // The qualified name picks the base's sortPass, which takes the table of rows; this class's
    // own method of that name only supplies the table. The live load passes true for guarded and
    // the snapshot road false.
    return SqlLoadLayer::sortPass(sortRows, step, guarded);
}

// ---- the count pass ------------------------------------------------------------------------

namespace {

// One count. A kind whose gate does not hold gets 0 without a query. A
// direct count runs its text on the connection; a built one runs its
// lines on the query, followed by the shipped-object filter unless system
// objects are loaded.
struct CountRow
{
    // Option counts the kind when the named option is on, OptionOff when it is off, which suits
    // the options that say Ignore. SystemObjects and On2008 need no option name.
    enum Gate { Always, Option, OptionOff, SystemObjects, On2008 };
    bool progressFirst; // a driver progress report (and cancel question) comes first
    const char *kind;   // the words of the failure report
    int TSQL2005Load::*count;
    Gate gate;
    const char *option;
    // A null here selects the built form, so each row fills either this text or the built lines.
    const char *direct;                // a direct count's text
    const char *direct2008;            // its text on SQL Server 2008 where it differs
    // A count that needs one line leaves the second null, and the null is skipped when the
    // statement is put together.
    const char *built[2];              // a built count's lines
    // The word depends on the lines before it: the count of tables has no condition yet and needs
    // Where, while the count of procedures already filters on the type and needs And.
    const char *filterLead = nullptr;  // "Where CAST(" or "And CAST("
    const char *alias = nullptr;
    const char *elseWords = nullptr;   // where not "Else 0 end"
};

} // namespace

bool TSQL2005Load::GetObjectCounts()
{
    using L = TSQL2005Load;
    using R = CountRow;
    // Properties has to stay the first row. Its query decides whether the properties-failed flag
    // is set, and the shipped-object filter of the later built counts is given that flag.
    static const CountRow rows[] = {
        {false, "Properties", &L::Properties, R::Option, "CompareProperties",
         "Select Count(*) From sys.extended_properties WITH (NOLOCK) Where Not (minor_id = 0 And class = 1 And name "
         "= N'microsoft_database_tools_support')",
         nullptr, {}},
        {false, "Diagrams", &L::Diagrams, R::Option, "CompareDiagrams",
         "Select Count(*) From sys.objects WITH (NOLOCK) Where name = N'fn_diagramobjects'", nullptr, {}},
        {false, "Catalogs", &L::Catalogs, R::Option, "CompareCatalogs",
         "Select Count(*) From sys.fulltext_catalogs WITH (NOLOCK)", nullptr, {}},
        {false, "Tables", &L::Tables, R::Always, nullptr, nullptr, nullptr,
         {"Select Count(*) From sys.tables tbl WITH (NOLOCK)"}, "Where CAST(", "tbl", "else 0 end"},
        {true, "Tables", &L::SystemTables, R::SystemObjects, nullptr,
         "Select Count(*) From sys.all_objects WITH (NOLOCK) Where type = N'S'", nullptr, {}},
        {false, "Views", &L::Views, R::Always, nullptr, nullptr, nullptr,
         {"Select Count(*) From sys.all_views v WITH (NOLOCK)"}, "Where CAST(", "v"},
        {false, "Procedures", &L::Procedures, R::Option, "CompareProcedures", nullptr, nullptr,
         {"Select Count(*) From sys.procedures sp WITH (NOLOCK)", "Where sp.type = N'P'"}, "And CAST(", "sp"},
        {false, "CLR Procedures", &L::CLRProcedures, R::Option, "CompareProcedures", nullptr, nullptr,
         {"Select Count(*) From sys.procedures sp WITH (NOLOCK)", "Where sp.type = N'PC'"}, "And CAST(", "sp"},
        {false, "Functions", &L::Functions, R::Option, "CompareFunctions", nullptr, nullptr,
         {"Select Count(*) From sys.all_objects f WITH (NOLOCK)", "Where f.type in (N'TF', N'FN', N'IF')"},
         "And CAST(", "f"},
        {true, "CLR Functions", &L::CLRFunctions, R::Option, "CompareFunctions", nullptr, nullptr,
         {"Select Count(*) From sys.all_objects f WITH (NOLOCK)", "Where f.type in (N'FS', N'FT', N'AF')"},
         "And CAST(", "f"},
        {false, "Triggers", &L::Triggers, R::Option, "CompareTriggers",
         "Select Count(*) From sys.triggers t WITH (NOLOCK) Where t.type = N'TR'", nullptr, {}},
        {false, "CLR Triggers", &L::CLRTriggers, R::Option, "CompareTriggers",
         "Select Count(*) From sys.triggers t WITH (NOLOCK) Where t.type = N'TA'", nullptr, {}},
        {false, "Defaults", &L::Defaults, R::Always, nullptr,
         "Select Count(*) From sys.objects obj WITH (NOLOCK) Where obj.type = N'D' And Not (obj.parent_object_id > 0)",
         nullptr, {}},
        {false, "Defaults", &L::ColDefaults, R::Always, nullptr,
         "Select Count(*) From sys.default_constraints WITH (NOLOCK)", nullptr, {}},
        {true, "Rules", &L::Rules, R::Always, nullptr,
         "Select Count(*) From sys.objects obj WITH (NOLOCK) Where obj.type = N'R' And Not (obj.parent_object_id > 0)",
         nullptr, {}},
        {false, "UDTs", &L::UDTs, R::Always, nullptr,
         "Select Count(*) From sys.types st WITH (NOLOCK) Where st.schema_id != 4 And st.user_type_id != "
         "st.system_type_id",
         "Select Count(*) From sys.types st WITH (NOLOCK) Where st.is_user_defined = 1", {}},
        {false, "UDTTableTypes", &L::UDTTypeTables, R::On2008, nullptr,
         "Select Count(*) From sys.types st WITH (NOLOCK) Where st.is_table_type = 1", nullptr, {}},
        {false, "Users", &L::Users, R::Option, "CompareUsers",
         "Select Count(*) From sys.database_principals u WITH (NOLOCK) Where u.type in (N'U', N'S', N'G', N'C', N'K')",
         nullptr, {}},
        {false, "Roles", &L::Roles, R::Option, "CompareRoles",
         "Select Count(*) From sys.database_principals r WITH (NOLOCK) Where r.type in (N'R', N'A')", nullptr, {}},
        {true, "FileGroups", &L::FileGroups, R::OptionOff, "IgnoreFileGroups",
         "Select Count(*) From sys.filegroups WITH (NOLOCK)", nullptr, {}},
        {false, "FullText Indexes", &L::FullTextIndexes, R::OptionOff, "IgnoreFullTextIndexes",
         "Select Count(*) From sys.fulltext_indexes WITH (NOLOCK)", nullptr, {}},
        {false, "Check Constraints", &L::CheckConstraints, R::OptionOff, "IgnoreCheckConstraints",
         "Select Count(*) From sys.check_constraints WITH (NOLOCK)", nullptr, {}},
    };

    if (!CheckAssignment(10))
        return false;
    QString kind;
    try {
        const bool system = systemObjects();
        for (const CountRow &row : rows) {
            // The question is asked before the gate is tested, so it comes even when the row's
            // kind is then not counted. A cancel returns false without an error report.
            if (row.progressFirst && driverCancelled("Getting Object Counts..."))
                return false;
            kind = QString::fromLatin1(row.kind);
            const bool quiet = row.count == &L::Properties; // fails without a message
            // Reset ahead of the gate, so the flag is also down when CompareProperties is off and
            // no query is run.
            if (quiet)
                FSchema->SetPropertiesFailed(com::WordFalse);
            bool wanted = true;
            switch (row.gate) {
            case R::Always: break;
            case R::Option: wanted = boolOption(QString::fromLatin1(row.option)); break;
            case R::OptionOff: wanted = !boolOption(QString::fromLatin1(row.option)); break;
            case R::SystemObjects: wanted = system; break;
            case R::On2008: wanted = on2008(); break;
            }
            if (!wanted) {
                // Writing the 0 is needed and not just tidy: the readers are gated by this member,
                // and a count left from an earlier load would start a reader whose option is now
                // off.
                this->*row.count = 0;
                continue;
            }
            try {
                Q->Close();
                if (row.direct) {
                    // The 2008 text is used only where the row has one and the server is 2008;
                    // other rows run the same text on both versions.
                    Q->Attach(DB->query(QString::fromLatin1(row.direct2008 && on2008() ? row.direct2008 : row.direct)));
                } else {
                    QStringList sql;
                    for (const char *line : row.built)
                        if (line)
                            sql << QString::fromLatin1(line);
                    // Objects shipped with the server are filtered out unless system objects are
                    // wanted. For views the filter is appended to the single select line and opens
                    // with Where CAST( on the alias v.
                    if (!system)
                        sql << shippedObjectLines({QString::fromLatin1(row.filterLead), QString::fromLatin1(row.alias),
                                                   QStringLiteral(" = 0"), QString(), QString(),
                                                   row.elseWords ? QString::fromLatin1(row.elseWords) : QString()},
                                                  propertiesFailed());
                    openQuery(sql);
                }
                // A Count(*) without grouping returns one row even for an empty table, so the
                // first value can be read without testing for the end of the rows.
                this->*row.count = Q->Recordset()->value(0).toInt();
                Q->Close();
            } catch (const std::exception &) {
                // A failure in the properties count is recorded in the flag and the loop goes on,
                // so a login that may not read them can still load the rest. Failures of the other
                // kinds are passed to the outer handler, which ends the count pass.
                if (!quiet)
                    throw;
                Q->Close();
                FSchema->SetPropertiesFailed(com::WordTrue);
            }
        }
        Q->Close();
        return true;
    } catch (const std::exception &e) {
        // The variable kind was set before the query ran, so the message names the count that
        // failed: an error in the count of type TA reports CLR Triggers.
        ReportError(QStringLiteral("Cannot Calculate Object Counts##For object type ") + kind +
                        QStringLiteral(" cannot determine the object count. Please ensure your have sufficient "
                                       "permission to access the database.|") +
                        exceptionText(e),
                    -15);
        Q->Close();
        return false;
    }
}

// ---- the server's class ----------------------------------------------------------------------

std::span<const com::ServerClass> sql2005LoadClasses()
{
    // The array is static because the returned span only points at it; a local array would be gone
    // when the caller reads the span.
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_SQL2005Load, "SQL2005Load", com::makerOf<TSQL2005Load>()},
    };
    return classes;
}

// ---- snapshots (the shared road in load_offline.cpp) ---------------------------------------------

#define TAMZO_DEFINE_LOAD_OFFLINE(Kind)                                                                             \
    bool TSQL2005Load::LoadOffline##Kind(IObjectList *List) { return loadOffline(Offline##Kind, List); }
// Expands to one override for each kind in the list, each passing its own Offline constant to the
// shared loadOffline. A kind added to the list gets its override here without further code, but
// needs an Offline constant of the same name.
TAMZO_OFFLINE_KINDS(TAMZO_DEFINE_LOAD_OFFLINE)
#undef TAMZO_DEFINE_LOAD_OFFLINE

bool TSQL2005Load::FinishOfflineSchemaLoad()
{
    // The sort rows are the same as in a live load. The step text is required by sortPass but is
    // local here and dropped when the lambda ends.
    return finishOffline([this] {
        QString step;
        if (!sortPass(step, false))
            return false;
        if (FSchema->ServerVersion() == sv10) {
            const com::ComPtr<ISQLSchema> root = com::queryAs<ISQLSchema>(FSchema.get());
            if (!root)
                throw std::runtime_error("Invalid class typecast");
            // These three kinds have no row in sortRows and are reached by kind number through
            // ISQLSchema, so they are sorted here, for sv10 snapshots only. A missing interface or
            // list throws, while a sort that fails returns false.
            for (int kind : {otStoplist, otPlanGuide, otBrokerPriority}) {
                const com::ComPtr<IObjectList> list = root->List(kind);
                if (!list)
                    throw std::runtime_error("Schema list not assigned");
                if (!list->Sort())
                    return false;
            }
        }
        return true;
    });
}

bool TSQL2005Load::SaveOfflineSchema(const QString &FileName)
{
    return saveOffline(FileName, true);
}

} // namespace tamzo::load
