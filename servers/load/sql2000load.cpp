/*
 * Loads a schema from SQL Server 2000 or 7.0 by running a table of readers and then sorting what
 * they filled. runLoad clears the schema's failure flags, connects, detects the version and tests
 * for extended properties before runReaders goes down readerRows; the sort follows only if no
 * reader answered false. Snapshots take another path: the LoadOffline methods fill the lists one
 * kind at a time, and FinishOfflineSchemaLoad sorts them by a table of its own. What varies in
 * texts, codes and limits comes from SQL2000Flavour.
 */
#include "sql2000load.h"

#include "tamzoconstants.h"

#include "com/server.h"

#include <stdexcept>

namespace tamzo::load {

// The values are matched to the fields of LoadFlavour by position. A field added or moved there
// needs the same change here, or later values land in the wrong fields. The advice text is what
// OwnerNullMessage puts at the end of its report.
const LoadFlavour SQL2000Flavour = {
    "TSQLLoad",
    "In 2000 Q not assigned ",
    "In 2000 DB not assigned ",
    -200,
    {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 250, 251},
    "Server Connection Failure##",
    false,
    "Try sp_changedbowner... or Alter Authorization... to correct the problem. Future errors of this type during this "
    "session will not be shown however the table will be ignored.",
    5000,
    false,
    "",
    100,
    100,
    "",
    -1,
    "Error in UpdateDefinition: ",
    -150,
    nullptr,
    false,
    true,
    false,
    true,
};

QString sysPropertiesCountQuery()
{
    // Serves as a test that sysproperties can be read: runLoad looks at whether the query
    // succeeds, not at the count.
    return QStringLiteral("Select Count(*) From sysproperties WITH (NOLOCK) --sp_password");
}

namespace {

// One reader of the live load and the options it runs under: `option`
// alone, `option` and not `other`, or `option` or `other`; no option: it
// always runs. Each option is read afresh just before its reader, and
// `other` only when `option` leaves the answer open.
struct ReaderRow
{
    // Says how `other` joins in. AndNot and Or need an `other`; with Alone it is not read and
    // stays null.
    enum Join { Alone, AndNot, Or };
    const char *option;
    Join join;
    const char *other;
    bool (LoadBase::*reader)();
};

// The order of the rows is the order of running, so LoadIndexes finds both the tables and the
// views already loaded, and UpdateDefinitions comes last. With only CompareViews on, five readers
// run: LoadConstraintsDefaultsAndRules, LoadViews, LoadIndexes, LoadDependencies and
// UpdateDefinitions.
const ReaderRow readerRows[] = {
    {"CompareCatalogs", ReaderRow::Alone, nullptr, &LoadBase::LoadCatalogs},
    {"CompareTables", ReaderRow::Alone, nullptr, &LoadBase::LoadTables},
    {"CompareTables", ReaderRow::Alone, nullptr, &LoadBase::LoadColumns},
    {"CompareTables", ReaderRow::AndNot, "IgnoreFullTextIndexes", &LoadBase::LoadFullTextIndexes},
    {nullptr, ReaderRow::Alone, nullptr, &LoadBase::LoadConstraintsDefaultsAndRules},
    {"CompareViews", ReaderRow::Alone, nullptr, &LoadBase::LoadViews},
    {"CompareProcedures", ReaderRow::Alone, nullptr, &LoadBase::LoadProcedures},
    {"CompareFunctions", ReaderRow::Alone, nullptr, &LoadBase::LoadFunctions},
    {"CompareTriggers", ReaderRow::Alone, nullptr, &LoadBase::LoadTriggers},
    {"CompareUDTs", ReaderRow::Alone, nullptr, &LoadBase::LoadUDTs},
    {"CompareUsers", ReaderRow::Alone, nullptr, &LoadBase::LoadUsers},
    {"CompareRoles", ReaderRow::Alone, nullptr, &LoadBase::LoadRoles},
    {"CompareTables", ReaderRow::Or, "CompareViews", &LoadBase::LoadIndexes},
    {"CompareTables", ReaderRow::Alone, nullptr, &LoadBase::LoadForeignKeys},
    {nullptr, ReaderRow::Alone, nullptr, &LoadBase::LoadDependencies},
    {"CompareProperties", ReaderRow::Alone, nullptr, &LoadBase::LoadProperties},
    {"ComparePermissions", ReaderRow::Alone, nullptr, &LoadBase::LoadPermissions},
    {"CompareDiagrams", ReaderRow::Alone, nullptr, &LoadBase::LoadDiagrams},
    {nullptr, ReaderRow::Alone, nullptr, &LoadBase::UpdateDefinitions},
};

// A view's indexes, properties, permissions and triggers.
bool viewLists2000(com::IDispatch *item, ISchema *)
{
    using sortlists::sorted;
    const auto v = sortlists::itemAs<IView>(item);
    // Stops at the first list whose sort fails, leaving the lists after it as they were.
    return sorted(v->Indexes()) && sorted(v->Properties()) && sorted(v->Permissions()) && sorted(v->Triggers());
}

// The sort pass: each root list and the sub-lists of its items; the
// functions' permissions and the triggers' properties once more in passes
// of their own. A failed sort stops the load quietly, an exception ends it
// as the load's exception.
const SortRow sortRows[] = {
    {nullptr, &ISchema::Diagrams, nullptr},
    {nullptr, &ISchema::Catalogs, nullptr},
    {nullptr, &ISchema::Tables, sortlists::tableLists},
    {nullptr, &ISchema::Views, viewLists2000},
    {nullptr, &ISchema::Procedures, sortlists::propertyAndPermissionLists<IStoredProcedure>},
    {nullptr, &ISchema::Triggers, sortlists::propertyList<ITrigger>},
    {nullptr, &ISchema::Functions, sortlists::propertyList<IUserFunction>},
    {nullptr, &ISchema::Functions, sortlists::permissionList<IUserFunction>, false, false},
    {nullptr, &ISchema::Triggers, sortlists::propertyList<ITrigger>, false, false},
    {nullptr, &ISchema::Defaults, sortlists::propertyList<IDefault>},
    {nullptr, &ISchema::Rules, sortlists::propertyList<IRule>},
    {nullptr, &ISchema::UDTs, sortlists::propertyList<IUDT>},
    {nullptr, &ISchema::Users, sortlists::propertyList<IUser>},
    {nullptr, &ISchema::Roles, sortlists::propertyList<IRole>},
    {nullptr, &ISchema::Properties, nullptr},
};

// The sort pass at the end of an offline load: each list and the
// sub-lists of its items once.
const SortRow offlineSortRows[] = {
    {nullptr, &ISchema::Diagrams, nullptr},
    {nullptr, &ISchema::Catalogs, nullptr},
    {nullptr, &ISchema::Tables, sortlists::tableLists},
    {nullptr, &ISchema::Views, viewLists2000},
    {nullptr, &ISchema::Procedures, sortlists::propertyAndPermissionLists<IStoredProcedure>},
    {nullptr, &ISchema::Triggers, sortlists::propertyList<ITrigger>},
    {nullptr, &ISchema::Functions, sortlists::propertyAndPermissionLists<IUserFunction>},
    {nullptr, &ISchema::Defaults, sortlists::propertyList<IDefault>},
    {nullptr, &ISchema::Rules, sortlists::propertyList<IRule>},
    {nullptr, &ISchema::UDTs, sortlists::propertyList<IUDT>},
    {nullptr, &ISchema::Users, sortlists::propertyList<IUser>},
    {nullptr, &ISchema::Roles, sortlists::propertyList<IRole>},
    {nullptr, &ISchema::Properties, nullptr},
};

} // namespace

TSQLLoad::TSQLLoad() : TMsSqlLoad<ISQLLoad>(SQL2000Flavour) {}

TSQLLoad::~TSQLLoad() = default;

// Needs FSchema to be set, since it is used without a test. False covers a failed version
// detection, a cancel, a reader that answered false and a failed sort; `step` is handed only to
// the sort pass.
bool TSQLLoad::runLoad(QString &step)
{
    // Cleared first, so that a schema loaded before does not carry its old failures into this
    // load.
    FSchema->SetPropertiesFailed(com::WordFalse);
    FSchema->SetDiagramsFailed(com::WordFalse);
    FSchema->SetPermissionsUnavailable(com::WordFalse);
    openWorkingConnection();
    // Has to come before rootServerVersion() is asked below, and before the readers, which depend
    // on the version. A failure also empties the display name.
    if (!DetectServerVersion(true)) {
        FSchema->SetDisplayName(QString());
        return false;
    }
    if (cancelled(QStringLiteral("Processing..."), -1, -1, -2))
        return false;
    // Version 7.0 is settled without a query. On later versions the test runs only if
    // CompareProperties is on; with the option off the flag stays false, although nothing was
    // tested.
    if (rootServerVersion() == sv7) {
        // SQL Server 7.0 keeps no extended properties.
        FSchema->SetPropertiesFailed(com::WordTrue);
    } else if (boolOption(QStringLiteral("CompareProperties"))) {
        try {
            // Releases whatever Q still holds before it takes over the new rows; the second Close
            // leaves it free for the first reader.
            Q->Close();
            Q->Attach(DB->query(sysPropertiesCountQuery()));
            Q->Close();
        } catch (const std::exception &) {
            // Not an error: the load goes on without extended properties.
            Q->Close();
            // Readers see this through propertiesFailed().
            FSchema->SetPropertiesFailed(com::WordTrue);
        }
    }
    // Asked again because the test query may have taken a while.
    if (cancelled(QStringLiteral("Processing..."), -1, -1, -2))
        return false;
    // The sort comes last because it orders the lists the readers fill; after a cancelled or
    // failed reader it is not run.
    return runReaders() && sortPass(sortRows, step, false);
}

bool TSQLLoad::runReaders()
{
    // A reader that is not wanted counts as success. The first one to answer false ends the run,
    // and what earlier readers loaded stays in the schema.
    for (const ReaderRow &row : readerRows) {
        bool wanted = true;
        if (row.option) {
            wanted = boolOption(QString::fromLatin1(row.option));
            if (row.join == ReaderRow::AndNot && wanted)
                wanted = !boolOption(QString::fromLatin1(row.other));
            else if (row.join == ReaderRow::Or && !wanted)
                wanted = boolOption(QString::fromLatin1(row.other));
        }
        // The table holds pointers to LoadBase members; called through `this`, a virtual reader
        // runs in its overriding form.
        if (wanted && !(this->*row.reader)())
            return false;
    }
    return true;
}

// ---- snapshots ------------------------------------------------------------------------------

#define TAMZO_DEFINE_LOAD_OFFLINE(Kind)                                                                             \
    bool TSQLLoad::LoadOffline##Kind(IObjectList *List) { return loadOffline(Offline##Kind, List); }
// Makes one forwarding method for each kind in the list: kind K gives LoadOfflineK, which calls
// loadOffline with OfflineK. A kind added to the list therefore needs an enumerator of that name
// and a declaration in the class.
TAMZO_OFFLINE_KINDS_2000(TAMZO_DEFINE_LOAD_OFFLINE)
#undef TAMZO_DEFINE_LOAD_OFFLINE

bool TSQLLoad::FinishOfflineSchemaLoad()
{
    // The step text stays inside the lambda, so the caller learns only whether the sort succeeded.
    // Call this after the LoadOffline methods, or there is nothing to sort yet.
    return finishOffline([this] {
        QString step;
        return sortPass(offlineSortRows, step, false);
    });
}

bool TSQLLoad::SaveOfflineSchema(const QString &FileName)
{
    return saveOffline(FileName, false);
}

// ---- the server's class ----------------------------------------------------------------------

std::span<const com::ServerClass> sql2000LoadClasses()
{
    // Static because the span returned only points at the array, which has to outlive the call.
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_SQLLoad, "SQLLoad", com::makerOf<TSQLLoad>()},
    };
    return classes;
}

} // namespace tamzo::load
