// The loader base: every operation a loader does not provide answers false
// and reports its exact text; the connection details are plain fields.

#include "loadtestsupport.h"

#include "schemamodelserver.h"

#include <functional>

namespace tamzo::load::testing {

namespace {

using BareLoad = TLoad<ILoad>;

// One operation and the text of its "not overridden" report.
struct DefaultRow
{
    // Compared character for character with the first argument of ErrorDetails. Some rows have a
    // colon after the method name and some have none, and that difference is part of what is
    // checked.
    const char *text;
    // Calls the operation; answers its flag (true for operations without one).
    std::function<bool(BareLoad &)> call;
};

// Builds the table that the first test walks. A row passes when its call answers false and its
// text is the single report. Operations that return no flag turn their check into one: the lambda
// answers true when the out argument did not end as expected, so one EXPECT_FALSE serves both
// kinds of row.
QList<DefaultRow> defaultRows()
{
    // These four only serve as out arguments. The lambdas that need them capture by value and are
    // mutable, so each works on its own copy: one row cannot see what another wrote, and the
    // copies stay valid after this function has returned.
    QString s;
    int n = 0;
    QVariant v;
    com::WordBool w = 0;
    return {
        {"TLoad.LoadSchema function not overridden", [](BareLoad &l) { return l.LoadSchema(); }},
        {"TLoad.SortSchema: function not overridden", [](BareLoad &l) { return l.SortSchema(); }},
        {"TLoad.FixSchemaDefinitions: function not overridden", [](BareLoad &l) { return l.FixSchemaDefinitions(); }},
        {"TLoad.InsertOwnersIntoDefinitions: function not overridden",
         [](BareLoad &l) { return l.InsertOwnersIntoDefinitions(); }},
        {"TLoad.SchemaLoaded function not overridden", [](BareLoad &l) { return l.SchemaLoaded(1); }},
        {"TLoad.DetectServers: function not overridden", [](BareLoad &l) { return l.DetectServers(nullptr); }},
        {"TLoad.LoadDatabases function not overridden",
         [=](BareLoad &l) mutable {
             // Seeded with text so that a call which leaves the argument untouched answers true
             // and fails the row. The base is expected to empty the string.
             s = "x";
             l.LoadDatabases("S", 1, "u", "p", 0, s);
             return !s.isEmpty();
         }},
        {"TLoad.OpenConnection: function not overridden", [](BareLoad &l) { return l.OpenConnection(); }},
        {"TLoad.CloseConnection: function not overridden", [](BareLoad &l) { return l.CloseConnection(); }},
        {"TLoad.CheckDataQuery function not overridden", [=](BareLoad &l) mutable { return l.CheckDataQuery("SELECT 1", -1, s); }},
        {"TLoad.AddColumnToQuery function not overridden", [=](BareLoad &l) mutable { return l.AddColumnToQuery(nullptr, s); }},
        {"TLoad.AddOrderByColumnToQuery function not overridden",
         [=](BareLoad &l) mutable { return l.AddOrderByColumnToQuery(nullptr, s); }},
        {"TLoad.GetRecordCount function not overridden", [=](BareLoad &l) mutable { return l.GetRecordCount("q", n); }},
        {"TLoad.OpenDataQuery function not overridden", [](BareLoad &l) { return l.OpenDataQuery("q", "t"); }},
        {"TLoad.CloseDataQuery: function not overridden", [](BareLoad &l) { return l.CloseDataQuery(); }},
        {"TLoad.LoadDataColumnNames function not overridden",
         [=](BareLoad &l) mutable { return l.LoadDataColumnNames(v, s, nullptr, 0); }},
        {"TLoad.GetDataRecords function not overridden", [=](BareLoad &l) mutable { return l.GetDataRecords(v, v); }},
        {"TLoad.ExecuteQuery function not overridden", [=](BareLoad &l) mutable { return l.ExecuteQuery("q", 0, s); }},
        {"TLoad.BeginTransaction: function not overridden", [](BareLoad &l) { return l.BeginTransaction(); }},
        {"TLoad.CommitTransaction: function not overridden", [](BareLoad &l) { return l.CommitTransaction(); }},
        {"TLoad.RollbackTransaction: function not overridden", [](BareLoad &l) { return l.RollbackTransaction(); }},
        {"TLoad.LoadDatabaseList: function not overridden",
         [=](BareLoad &l) mutable {
             // Seeded for the same reason as in LoadDatabases: only a string that the call has
             // emptied gives the expected false.
             s = "x";
             l.LoadDatabaseList(s);
             return !s.isEmpty();
         }},
        {"TLoad.StartOfflineSchemaLoad function not overridden",
         [](BareLoad &l) { return l.StartOfflineSchemaLoad("S", "D", "", 2, 2); }},
        {"TLoad.SaveOfflineSchema function not overridden", [](BareLoad &l) { return l.SaveOfflineSchema("f"); }},
        {"TLoad.LoadOfflineTables: function not overridden", [](BareLoad &l) { return l.LoadOfflineTables(nullptr); }},
        {"TLoad.LoadOfflineViews: function not overridden", [](BareLoad &l) { return l.LoadOfflineViews(nullptr); }},
        {"TLoad.FinishOfflineSchemaLoad function not overridden", [](BareLoad &l) { return l.FinishOfflineSchemaLoad(); }},
#define ROW(Name) {"TLoad." #Name ": function not overridden", [](BareLoad &l) { return l.Name(nullptr); }},
        ROW(LoadOfflineStoredProcedures) ROW(LoadOfflineTriggers) ROW(LoadOfflineFunctions) ROW(LoadOfflineDefaults)
        ROW(LoadOfflineRules) ROW(LoadOfflineUDTs) ROW(LoadOfflineUsers) ROW(LoadOfflineRoles)
        ROW(LoadOfflineCatalogs) ROW(LoadOfflineDiagrams) ROW(LoadOfflineDatabaseProperties) ROW(LoadOfflineSynonyms)
        ROW(LoadOfflineDDLTriggers) ROW(LoadOfflineAssemblies) ROW(LoadOfflineXMLSchemaCollections)
        ROW(LoadOfflineMessageTypes) ROW(LoadOfflineContracts) ROW(LoadOfflineQueues) ROW(LoadOfflineServices)
        ROW(LoadOfflineRoutes) ROW(LoadOfflineRemoteServiceBindings) ROW(LoadOfflineSchemas)
        ROW(LoadOfflinePartitionFunctions) ROW(LoadOfflinePartitionSchemes) ROW(LoadOfflineCertificates)
        ROW(LoadOfflineAsymmetricKeys) ROW(LoadOfflineSymmetricKeys) ROW(LoadOfflineEventNotifications)
#undef ROW
        {"TLoad.TestOfflineSchema function not overridden", [=](BareLoad &l) mutable { return l.TestOfflineSchema("f", s); }},
        {"TLoad.QueryParamCheck: function not overridden", [](BareLoad &l) { return l.QueryParamCheck(-1, "q"); }},
        {"TLoad.AddQueryParam: function not overridden", [](BareLoad &l) { return l.AddQueryParam(0, 3, 1); }},
        {"TLoad.ExecParamQuery: function not overridden", [=](BareLoad &l) mutable { return l.ExecParamQuery(0, s); }},
        {"TLoad.SetupRecordset: function not overridden",
         [](BareLoad &l) {
             // There is neither a flag nor an out argument to look at, so the constant false
             // satisfies the flag check and the row rests on the reported text alone.
             l.SetupRecordset();
             return false;
         }},
        {"TLoad.MoveNext: function not overridden", [](BareLoad &l) { return l.MoveNext(); }},
        {"TLoad.GetFieldValue: function not overridden",
         [=](BareLoad &l) mutable {
             // Starts out valid, so the row passes only if the call leaves an invalid QVariant
             // behind.
             v = 5;
             l.GetFieldValue(0, v);
             return v.isValid();
         }},
        {"TLoad.GetFieldName: function not overridden",
         [=](BareLoad &l) mutable {
             // The name is expected to come back empty, as the other strings in the table are. The
             // numbers further down are expected to keep their value instead.
             s = "x";
             l.GetFieldName(0, s);
             return !s.isEmpty();
         }},
        // The numeric getters leave the caller's value alone.
#define ROW(Name) {"TLoad." #Name ": function not overridden", [=](BareLoad &l) mutable { n = 42; l.Name(0, n); return n != 42; }},
        ROW(GetFieldPrecision) ROW(GetFieldScale) ROW(GetFieldSize) ROW(GetFieldType)
#undef ROW
        {"TLoad.GetFieldCount: function not overridden",
         [=](BareLoad &l) mutable {
             // Here false means that the 42 survived. A base that set the count to 0 would make
             // the row answer true and fail.
             n = 42;
             l.GetFieldCount(n);
             return n != 42;
         }},
        {"TLoad.EOF: function not overridden",
         [=](BareLoad &l) mutable {
             // 7 is neither 0 nor -1, so the row would notice whichever truth value the call
             // wrote. The flag is expected to be left as it was.
             w = 7;
             l.Eof(w);
             return w != 7;
         }},
        // The loader's own readers.
#define ROW(Name, Colon) {"TLoad." #Name Colon " function not overridden", [](BareLoad &l) { return l.Name(); }},
        ROW(LoadTables, ":") ROW(LoadColumns, ":") ROW(LoadConstraintsDefaultsAndRules, "") ROW(LoadIndexes, "")
        ROW(LoadForeignKeys, "") ROW(LoadFullTextIndexes, "") ROW(LoadViews, "") ROW(LoadProcedures, "")
        ROW(LoadFunctions, "") ROW(LoadTriggers, "") ROW(LoadUDTs, "") ROW(LoadUsers, "") ROW(LoadRoles, "")
        ROW(LoadCatalogs, "") ROW(LoadDiagrams, "") ROW(LoadDependencies, "") ROW(LoadProperties, "")
        ROW(LoadPermissions, "") ROW(UpdateDefinitions, "")
#undef ROW
        {"TLoad.UpdateItem function not overridden", [](BareLoad &l) { return l.UpdateItem(nullptr); }},
        {"TLoad.UpdateDefinition function not overridden", [](BareLoad &l) { return l.UpdateDefinition(nullptr); }},
        {"TLoad.InsertOwner function not overridden", [](BareLoad &l) { return l.InsertOwner(nullptr); }},
    };
}

} // namespace

// Runs all rows against one bare loader. That works because the log is emptied before each call,
// so a report left over from one row cannot satisfy or spoil the next.
TEST(LoadBase, EveryOperationNotProvidedAnswersFalseWithItsOwnText)
{
    auto events = tamzo::testing::RecordingEvents::create();
    const auto base = com::makeObject<BareLoad>();
    base->Initialise(events->asEvents(), nullptr);
    const QList<DefaultRow> rows = defaultRows();
    // Guards against a row being lost from the table. A new operation in the base needs a row here
    // and a higher number. The check does not stop the test, so the rows still run when the count
    // is off.
    EXPECT_EQ(rows.size(), 91); // 69 interface operations and 22 readers
    for (const DefaultRow &row : rows) {
        events->clearLog();
        EXPECT_FALSE(row.call(*base)) << row.text;
        // Comparing the whole log, not searching it, also proves that the call raised no second
        // event. Every report is expected to carry 0 as its second argument.
        EXPECT_EQ(events->callTexts(),
                  QStringList{QStringLiteral("ErrorDetails(%1, 0)").arg(QString::fromLatin1(row.text))})
            << row.text;
    }
}

// Follows the plain fields through two initialisations: first that the setters store what they are
// given, then that a second Initialise resets the three fields checked and swaps the events
// object.
TEST(LoadBase, FieldsAndTheStoredConnectionString)
{
    auto events = tamzo::testing::RecordingEvents::create();
    const auto base = com::makeObject<BareLoad>();
    base->Initialise(events->asEvents(), nullptr);
    base->SetServerType(7);
    base->SetAuthMode(300); // one byte
    base->SetConnectionString("Driver={FreeTDS}");
    base->SetPort(1433);
    EXPECT_EQ(base->ServerType(), 7);
    // Only the low byte of the mode is kept: 300 - 256 = 44.
    EXPECT_EQ(base->AuthMode(), 44);
    QString s;
    // The server, login and database passed here have no influence. The base hands back the stored
    // string unchanged, so none of these arguments appears in the result.
    base->GetConnectionString("A", 9, "u", "p", "d", 3, s);
    EXPECT_EQ(s, QStringLiteral("Driver={FreeTDS}"));

    // A second initialisation keeps only the new objects and empties the details.
    auto second = tamzo::testing::RecordingEvents::create();
    base->Initialise(second->asEvents(), nullptr);
    EXPECT_EQ(base->ConnectionString(), QString());
    EXPECT_EQ(base->Port(), 0);
    EXPECT_EQ(base->ServerType(), 0);
    // The loader's hold on its events object cannot be read directly, so a call known to report
    // once is used as a probe: the report must land in the second log and not in the first.
    base->LoadSchema();
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 0);
    EXPECT_EQ(second->count(EventsMember::ErrorDetails), 1);
    // Covers the whole life of the first events object: neither Initialise nor the setters or
    // getters called above raised any event on it.
    EXPECT_TRUE(events->calls().isEmpty());
}

// Three schema operations of the 2005 loader that no caller uses do
// nothing and succeed.
TEST_F(LoadTest, The2005LoaderAnswersNotOverriddenForWhatItLacks)
{
    EXPECT_TRUE(loader->SortSchema());
    EXPECT_TRUE(loader->FixSchemaDefinitions());
    EXPECT_TRUE(loader->SchemaLoaded(0));
    // The empty log sets these three apart from the base versions, which would each have reported
    // their text and answered false.
    EXPECT_TRUE(events->calls().isEmpty());
}

// Walks one loader through three states: as the fixture left it, initialised again, and
// initialised with nothing. The variables first and second keep the old roots alive, so that it
// can be checked what the loader did to each root when it let go.
TEST_F(LoadTest, InitialiseMakesAnEmptyRootAndWithNoEventsFreesTheConnection)
{
    const com::ComPtr<ISchema> first = loader->Schema();
    ASSERT_TRUE(first);
    // Compares object identity, since the root hands out its loader through another interface than
    // the one the test holds.
    EXPECT_TRUE(com::sameObject(first->Loader().get(), static_cast<com::IDispatch *>(loader.get())));
    EXPECT_EQ(loader->Server(), QString());
    EXPECT_EQ(loaderObject()->TotalProgress(), -2);

    loader->Initialise(events->asEvents(), options.get());
    const com::ComPtr<ISchema> second = loader->Schema();
    // The first root is still held here, so the new one cannot have been given the same memory,
    // and the comparison really tells two objects apart.
    EXPECT_FALSE(com::sameObject(first.get(), second.get()));
    EXPECT_FALSE(first->Loader()) << "a root let go no longer names the loader";
    EXPECT_TRUE(com::sameObject(second->Events().get(), events->asEvents()));

    loader->Initialise(nullptr, nullptr);
    EXPECT_FALSE(loader->Schema()); // the root is let go as well
    EXPECT_FALSE(second->Loader());
    // Letting a root go clears its loader but not its events: the root keeps the events object it
    // was given when it was made.
    EXPECT_TRUE(com::sameObject(second->Events().get(), events->asEvents()));
    // Serves as the probe for the freed connection: the call must answer false and leave exactly
    // one report.
    EXPECT_FALSE(loader->OpenConnection());
    EXPECT_EQ(reports(), QStringList{"-150|Q not assigned 1"});

    // A root set from outside is only held: the loader leaves it alone.
    loader->SetSchema(first.get());
    // Replaces the root set from outside with none. Had the loader treated that root as its own,
    // it would have changed the loader or the events of first, which the next two lines check.
    loader->SetSchema(nullptr);
    EXPECT_FALSE(first->Loader());
    EXPECT_TRUE(com::sameObject(first->Events().get(), events->asEvents()));
}

// The loader owns its root and the root does not hold the loader:
// releasing the last outside references frees both and everything in the
// root, with or without Initialise with nothing first; a root still held
// elsewhere then no longer names the loader.
TEST_F(LoadTest, ReleasingTheLoaderFreesItsRoot)
{
    // Taken after the fixture is set up, so the fixture's own objects are part of the number. The
    // test therefore compares with this value and not with zero.
    const long before = com::moduleObjectCount();
    for (const bool initialiseFirst : {false, true}) {
        SCOPED_TRACE(initialiseFirst);
        auto other = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
        other->Initialise(events->asEvents(), options.get());
        com::ComPtr<ISchema> kept = other->Schema();
        auto table = CoSQLTable::Create();
        auto key = CoSQLForeignKey::Create();
        // The key names the same table on both sides, and the table lists the key below, so the
        // objects refer to each other. If both references kept their target alive, the count at
        // the end would not return to its start.
        key->SetTable(table.get());
        key->SetRefTable(table.get());
        int index = 0;
        table->ForeignKeys()->Add(key.get(), index);
        kept->Tables()->Add(table.get(), index);
        // Gives up the test's own references, so that only the root's content keeps the table and
        // its key. Without this the final count would still include them.
        table = nullptr;
        key = nullptr;
        if (initialiseFirst)
            other->Initialise(nullptr, nullptr);
        // Releases the loader before the root on purpose. The root outlives it for a moment, which
        // allows the check that it no longer names a loader.
        other = nullptr;
        EXPECT_FALSE(kept->Loader());
        kept = nullptr;
        EXPECT_EQ(com::moduleObjectCount(), before);
    }
}

} // namespace tamzo::load::testing
