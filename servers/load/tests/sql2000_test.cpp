// The SQL Server 2000 loader: the component (creation, initialisation, the
// plug-in), the load-time version check, and the live load's driver over
// a loader whose readers record their calls and over the db2000 fixture.

#include "loadtestsupport.h"

#include "schemamodelserver.h"

#include <QFile>

#include <functional>
#include <stdexcept>

namespace tamzo::load::testing {

namespace {

// Serves both as the key for scripting a failed version query and as the expected first statement
// of a check, so it must match the text the loader sends character for character.
const QString VersionQuery = QStringLiteral("master..xp_msver 'ProductVersion' --sp_password");

// Only picks the loader kind. The loader, the events and options objects and the fixture source
// come from LoadTest.
class Loader2000Test : public LoadTest
{
protected:
    Loader2000Test() : LoadTest(LoaderKind::SQL2000) {}
};

// ---- the component ------------------------------------------------------------------------

TEST_F(Loader2000Test, InitialiseMakesAnEmptyRootThatKnowsTheLoader)
{
    // This reference is held to the end of the test. It keeps the first root alive after the
    // loader drops it, so that it can still be compared and asked for its loader further down.
    const com::ComPtr<ISchema> first = loader2000->Schema();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first.query<ISQLSchema>());
    EXPECT_EQ(first->Tables()->Count(), 0);
    EXPECT_TRUE(com::sameObject(first->Loader().get(), static_cast<com::IDispatch *>(loader2000.get())));
    EXPECT_TRUE(com::sameObject(first->Events().get(), events->asEvents()));
    EXPECT_TRUE(com::sameObject(first->Options().get(), static_cast<com::IDispatch *>(options.get())));
    EXPECT_TRUE(loader2000.query<ILoad>());
    // The 2000 loader must refuse the 2005 interface, since a caller can tell the two apart by
    // this query.
    EXPECT_FALSE(loader2000.query<ISQL2005Load>());
    EXPECT_EQ(loader2000Object()->query()->CacheSize(), 5000);
    EXPECT_EQ(loader2000Object()->query()->CommandTimeout(), 600);
    EXPECT_FALSE(loader2000Object()->query()->ParamCheck());
    EXPECT_EQ(loader2000Object()->connection()->loginTimeout(), 60);
    EXPECT_EQ(loader2000Object()->connection()->commandTimeout(), 600);

    // With nothing: the connection objects go, the root stays.
    loader2000->Initialise(nullptr, nullptr);
    // Both objects are null from here on, so their settings can only be checked before this step.
    EXPECT_FALSE(loader2000Object()->connection());
    EXPECT_FALSE(loader2000Object()->query());
    EXPECT_TRUE(com::sameObject(loader2000->Schema().get(), first.get()));
    EXPECT_TRUE(com::sameObject(first->Loader().get(), static_cast<com::IDispatch *>(loader2000.get())));

    // Again with an events object: a new root; the old one no longer
    // names the loader.
    loader2000->Initialise(events->asEvents(), options.get());
    // A real identity check: the old root is still held, so the new one cannot sit at the same
    // address.
    EXPECT_FALSE(com::sameObject(loader2000->Schema().get(), first.get()));
    EXPECT_FALSE(first->Loader());
    EXPECT_TRUE(loader2000Object()->connection());
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_F(Loader2000Test, AFreshLoaderInitialisedWithNothingAndTwoLoadersApart)
{
    // Taken before the inner block, whose end releases the fresh loader. If the loader or
    // something it made were left alive, the count after the block would be higher.
    const long before = com::moduleObjectCount();
    {
        const auto fresh = com::createObject<ISQLLoad>(catalogue::CLASS_SQLLoad);
        fresh->Initialise(nullptr, nullptr);
        // A loader that never had an events object has no root at all. In the test above the root
        // survived the same call only because an earlier Initialise had made it.
        EXPECT_FALSE(fresh->Schema());
        EXPECT_TRUE(events->calls().isEmpty());
    }
    EXPECT_EQ(com::moduleObjectCount(), before);

    const auto other = com::createObject<ISQLLoad>(catalogue::CLASS_SQLLoad);
    other->Initialise(events->asEvents(), options.get());
    EXPECT_FALSE(com::sameObject(other.get(), loader2000.get()));
    EXPECT_FALSE(com::sameObject(other->Schema().get(), loader2000->Schema().get()));
    // The cast down to the implementing class works because the class is registered in this
    // process. The connection is compared there to prove that two loaders do not share one.
    EXPECT_NE(static_cast<TSQLLoad *>(other.get())->connection(), loader2000Object()->connection());
    // Setting the server on one loader must leave the other's empty, which rules out state shared
    // between instances.
    other->SetServer("OTHER");
    EXPECT_EQ(loader2000->Server(), QString());
    other->Initialise(nullptr, nullptr);
}

// The schema operations no caller needs do nothing and succeed, as does
// the definition pass over an empty root.
TEST_F(Loader2000Test, SchemaOperationsSucceedQuietly)
{
    EXPECT_TRUE(loader2000->SortSchema());
    EXPECT_TRUE(loader2000->FixSchemaDefinitions());
    EXPECT_TRUE(loader2000->SchemaLoaded(0));
    TSQLLoad &l = *loader2000Object();
    EXPECT_TRUE(l.UpdateDefinitions());
    EXPECT_TRUE(events->calls().isEmpty());
    // An empty source log means that neither a connection nor a statement was attempted.
    EXPECT_TRUE(source->log().isEmpty());
}

// The plug-in serves the class: the loader made through it is the real
// 2000 loader.
TEST_F(Loader2000Test, PluginServesTheLoader)
{
    const QString plugin = com::pluginFolder() + QStringLiteral("/MsSqlLoad.so");
    ASSERT_TRUE(QFile::exists(plugin)) << plugin.toStdString();
    // With the in-process registration still there, createObject could be answered by the class
    // linked into this test. Revoking it forces creation to go through the plug-in.
    com::revokeClassesInProcess(sql2000LoadClasses());
    // Puts the in-process classes back from a destructor, because a failing ASSERT returns from
    // the test at once and later tests still need them.
    struct Restore
    {
        ~Restore() { com::registerClassesInProcess(sql2000LoadClasses()); }
    } restore;
    ASSERT_EQ(com::registerServer(plugin), com::S_Ok);
    EXPECT_TRUE(com::registeredServer(catalogue::CLASS_SQLLoad).endsWith(QStringLiteral("MsSqlLoad.so")));

    const com::ComPtr<ILoad> remote = com::createObject<ILoad>(catalogue::CLASS_SQLLoad);
    ASSERT_TRUE(remote);
    EXPECT_TRUE(remote.query<ISQLLoad>());
    EXPECT_FALSE(remote.query<ISQL2005Load>());
    remote->Initialise(events->asEvents(), options.get());
    EXPECT_TRUE(remote->SortSchema());
    setDriverId(0);
    loadFixture("db2000", "driver");
    // Starts at a value that is not a server type, so that the check below proves the call wrote
    // its result.
    int serverType = -1;
    QString errorText;
    EXPECT_TRUE(remote->TestConnection("MAIN", 0, "sa", "pw", "Sales2000", 0, serverType, errorText));
    EXPECT_EQ(serverType, stSQLServer);
    QString databases;
    remote->LoadDatabases("", 0, "", "", 0, databases);
    // The list is one string of double-quoted names joined by commas, without spaces.
    EXPECT_EQ(databases, QStringLiteral("\"Legacy70\",\"Sales2000\""));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // The root is cleared by its own call first, because initialising the loader with nothing
    // leaves the root in place, still naming the loader.
    remote->Schema()->Initialise(nullptr, nullptr, nullptr);
    remote->Initialise(nullptr, nullptr);
}

// The database lists of the fixture server: no table hint, system
// databases by the option.
TEST_F(Loader2000Test, DatabaseListsOfTheFixtureServer)
{
    loadFixture("db2000", "driver");
    // Server and login are stored here, while the list calls below pass empty ones.
    subject->SetConnectionString(data::serverConnectionString(*data::providerProfile(3), "MAIN", "sa", "pw"));
    QString list;
    subject->LoadDatabases("", 0, "", "", 0, list);
    EXPECT_EQ(list, QStringLiteral("\"Legacy70\",\"Sales2000\""));
    // Options hold -1 for on and 0 for off.
    setOption("LoadSystemDatabasesAndObjects", -1);
    subject->LoadDatabaseList(list);
    // The order ignores case: master, model and msdb come before Sales2000, where a plain
    // character comparison would put the capital S first.
    EXPECT_EQ(list, QStringLiteral("\"Legacy70\",\"master\",\"model\",\"msdb\",\"Sales2000\",\"tempdb\""));
    // Listing databases must not leave the working connection open behind it.
    EXPECT_FALSE(loader2000Object()->connection()->isOpen());
    EXPECT_TRUE(reports().isEmpty());
}

// ---- the load-time version check --------------------------------------------------------------

namespace {

// (product version, level, database, report flag) -> the root's server
// version, the loader's server type, the answer and the report.
struct VersionRow
{
    const char *name;
    const char *product; // nullptr: the version query fails
    const char *level;   // nullptr: the level query fails
    const char *database;
    // Passed straight to DetectServerVersion. The rows show that it changes the answer and whether
    // the level is still asked for, not just the reporting.
    bool report;
    // Here -1 stands for no version found, the value the test sets before the check.
    int rootVersion;
    // Follows the product version alone, so it stays 0 when that is unknown or could not be read.
    int serverType;
    bool result;
    const char *message; // "code|text" or ""
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VersionRow. Without it a failure would print the raw bytes of the row.
void PrintTo(const VersionRow &row, std::ostream *os)
{
    *os << row.name;
}

// LoadTest already brings the test base class, so only the parameter interface is added here.
class Version2000Test : public LoadTest, public ::testing::WithParamInterface<VersionRow>
{
protected:
    Version2000Test() : LoadTest(LoaderKind::SQL2000) {}
};

} // namespace

TEST_P(Version2000Test, DetectsTheVersionOnTheWorkingConnection)
{
    const VersionRow &r = GetParam();
    const QString database = QString::fromUtf8(r.database);
    // A null product scripts an error for the version query in place of an answer.
    if (r.product)
        recordProductVersion(r.product);
    else
        source->addError(VersionQuery, 2812, "Could not find stored procedure 'master..xp_msver'.");
    if (!database.isEmpty()) {
        // The level is recorded under the database's own name, and compatibilityLevelQuery builds
        // the matching text, which the row with a quote in the name puts to the test.
        if (r.level)
            recordCompatibilityLevel(database, r.level);
        else
            source->addError(compatibilityLevelQuery(database), 229, "The SELECT permission was denied.");
    }
    root()->SetDatabaseName(database);
    // Cleared so that a version found by the check cannot be confused with one left over from
    // before.
    root()->SetServerVersion(-1);
    subject->SetConnectionString(data::serverConnectionString(*data::providerProfile(3), "MAIN", "sa", "pw"));
    // The check runs on a connection that is already open. The log is cleared afterwards so that
    // the statements compared below are the check's own.
    ASSERT_TRUE(subject->OpenConnection());
    source->clearLog();

    EXPECT_EQ(loader2000Object()->DetectServerVersion(r.report), r.result);
    EXPECT_EQ(root()->ServerVersion(), r.rootVersion);
    EXPECT_EQ(subject->ServerType(), r.serverType);
    // An empty message expects no report at all, not a report with empty text.
    EXPECT_EQ(reports(), *r.message ? QStringList{QString::fromUtf8(r.message)} : QStringList());
    EXPECT_FALSE(loader2000Object()->query()->Active());
    // The product version first, then the level of the database named
    // (when the version is known, or could not be read and the check
    // reports).
    QStringList sent{VersionQuery};
    // Product 12.0.2000.8 leaves the root at -1, so only the version query is expected. Product
    // 8.00.2039 gives 1, so the level query follows. With the version query failing, the level
    // query follows only when the report flag is set.
    if (!database.isEmpty() && (r.product ? r.rootVersion >= 0 : r.report))
        sent << compatibilityLevelQuery(database);
    EXPECT_EQ(source->statements(), sent);
}

// The product sets the server type and a first root version, then the level can replace the root
// version. Product 8.00.2039 at level 70 ends with root version 0 and server type 1; product
// 9.00.4035.00 at level 80 ends with 1 and 2. With no database name there is no level to read, and
// the product's version stands. An unknown level is reported whatever the flag, but fails the
// check only when the flag is set: level 65 answers false with it and true without it, and the
// root keeps 1 both times.
INSTANTIATE_TEST_SUITE_P(
    Versions, Version2000Test,
    ::testing::Values(
        VersionRow{"Sql2000AtLevel80", "8.00.2039", "80", "Sales2000", true, 1, 1, true, ""},
        VersionRow{"Sql2000AtLevel70", "8.00.2039", "70", "Legacy70", true, 0, 1, true, ""},
        VersionRow{"Sql7", "7.00.1063", "70", "Legacy70", true, 0, 1, true, ""},
        VersionRow{"Sql2005AtLevel80", "9.00.4035.00", "80", "Sales2000", true, 1, 2, true, ""},
        VersionRow{"Sql2008AtLevel100", "10.0.5500.0", "100", "Sales2008", true, 3, 7, true, ""},
        VersionRow{"Sql2012AtLevel110", "11.0.2100.60", "110", "Sales", true, 3, 7, true, ""},
        VersionRow{"AQuoteInTheDatabaseName", "8.00.2039", "80", "O'Brien", true, 1, 1, true, ""},
        VersionRow{"NoDatabaseName", "8.00.2039", "80", "", true, 1, 1, true, ""},
        VersionRow{"UnknownProduct", "12.0.2000.8", "110", "Sales2000", true, -1, 0, false,
                   "100|Your database server reported a version number of 12.0.2000.8 which is not supported."},
        VersionRow{"UnknownProductWithoutReport", "1.5", "80", "Sales2000", false, -1, 0, false,
                   "100|Your database server reported a version number of 1.5 which is not supported."},
        VersionRow{"UnknownLevel", "8.00.2039", "65", "Sales2000", true, 1, 1, false,
                   "100|Your database server reported a version number of 65 which is not supported."},
        VersionRow{"UnknownLevelWithoutReport", "8.00.2039", "65", "Sales2000", false, 1, 1, true,
                   "100|Your database server reported a version number of 65 which is not supported."},
        // A level that cannot be read fails the check quietly; the product
        // version keeps what it set.
        VersionRow{"UnreadableLevel", "8.00.2039", nullptr, "Sales2000", true, 1, 1, false, ""},
        VersionRow{"UnreadableLevelWithoutReport", "8.00.2039", nullptr, "Sales2000", false, 1, 1, true, ""},
        // The version query fails: with the report flag the level check
        // answers, reporting its own failure; without it the answer is
        // false at once.
        VersionRow{"VersionQueryFailsLevelRead", nullptr, "80", "Sales2000", true, 1, 0, true, ""},
        VersionRow{"VersionQueryFailsLevelUnreadable", nullptr, nullptr, "Sales2000", true, -1, 0, false,
                   "100|An error has occured while determining your SQL Server version.|The SELECT permission was "
                   "denied."},
        VersionRow{"VersionQueryFailsWithoutReport", nullptr, "80", "Sales2000", false, -1, 0, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the live load --------------------------------------------------------------------------

namespace {

// A 2000 loader whose readers record their calls and answer as scripted
// (true unless told otherwise).
class RecordingLoad2000 final : public TSQLLoad
{
public:
    // Holds the names in call order and is not cleared by a load, so a test that loads again
    // clears it when it needs a fresh list.
    QStringList calls;
    // Compared with the bare method name, such as LoadTables. Left unset, this and the next two
    // names match no reader.
    QString failIn;   // this reader answers false
    QString raiseIn;  // this reader raises "boom"
    QString cancelIn; // this reader asks the cancel question once
    // Runs inside every recorded reader before it answers.
    std::function<void(RecordingLoad2000 &, const QString &)> during;

// The method name is turned into the recorded string, so the two cannot drift apart. The override
// keyword makes the build fail if the base class loses or renames a reader.
#define TAMZO_RECORDED(Name)                                                                                    \
    bool Name() override { return called(QStringLiteral(#Name)); }
    TAMZO_RECORDED(LoadTables)
    TAMZO_RECORDED(LoadColumns)
    TAMZO_RECORDED(LoadConstraintsDefaultsAndRules)
    TAMZO_RECORDED(LoadIndexes)
    TAMZO_RECORDED(LoadForeignKeys)
    TAMZO_RECORDED(LoadFullTextIndexes)
    TAMZO_RECORDED(LoadViews)
    TAMZO_RECORDED(LoadProcedures)
    TAMZO_RECORDED(LoadFunctions)
    TAMZO_RECORDED(LoadTriggers)
    TAMZO_RECORDED(LoadUDTs)
    TAMZO_RECORDED(LoadUsers)
    TAMZO_RECORDED(LoadRoles)
    TAMZO_RECORDED(LoadCatalogs)
    TAMZO_RECORDED(LoadDiagrams)
    TAMZO_RECORDED(LoadDependencies)
    TAMZO_RECORDED(LoadProperties)
    TAMZO_RECORDED(LoadPermissions)
    TAMZO_RECORDED(UpdateDefinitions)
#undef TAMZO_RECORDED

private:
    // The order of the steps matters. The name is recorded first, so a reader that raises is still
    // the last one in the list. Raising comes before the hook, so a raising reader adds nothing to
    // the root. The cancel question and the scripted failure come last, after the hook has filled
    // the root.
    bool called(const QString &name)
    {
        calls << name;
        if (raiseIn == name)
            throw std::runtime_error("boom");
        if (during)
            during(*this, name);
        // The name is tested first, so other readers ask nothing and use up none of the answers a
        // test has queued. If the question is answered with no, the reader goes on to its normal
        // answer.
        if (cancelIn == name && cancelled(QStringLiteral("Loading ") + name, 0, 1, -1))
            return false;
        return failIn != name;
    }
};

// Every reader, in the driver's order.
const QStringList AllReaders = {
    "LoadCatalogs", "LoadTables",      "LoadColumns",      "LoadFullTextIndexes", "LoadConstraintsDefaultsAndRules",
    "LoadViews",    "LoadProcedures",  "LoadFunctions",    "LoadTriggers",        "LoadUDTs",
    "LoadUsers",    "LoadRoles",       "LoadIndexes",      "LoadForeignKeys",     "LoadDependencies",
    "LoadProperties", "LoadPermissions", "LoadDiagrams",   "UpdateDefinitions"};

// The Compare options the driver reads, and the full-text option.
const char *const CompareOptions[] = {"CompareCatalogs", "CompareTables",   "CompareViews",   "CompareProcedures",
                                      "CompareFunctions", "CompareTriggers", "CompareUDTs",    "CompareUsers",
                                      "CompareRoles",    "CompareProperties", "ComparePermissions",
                                      "CompareDiagrams"};

// The probe that decides whether extended properties can be read. Tests look for this exact text
// to tell how far a load came.
const QString SysProperties = QStringLiteral("Select Count(*) From sysproperties WITH (NOLOCK) --sp_password");

// Runs whole loads on a recording loader of its own, which shares the events, options and source
// of LoadTest. The readers are replaced, so the statements in the log come from the code around
// them.
class Driver2000Test : public LoadTest
{
protected:
    Driver2000Test() : LoadTest(LoaderKind::SQL2000) {}

    void SetUp() override
    {
        // Has to run first, because the steps below use the events, options and source it
        // prepares.
        LoadTest::SetUp();
        loadFixture("db2000", "driver");
        load = com::makeObject<RecordingLoad2000>();
        load->Initialise(events->asEvents(), options.get());
        load->SetConnectionString(data::serverConnectionString(*data::providerProfile(3), "MAIN", "sa", "pw"));
        use("Sales2000");
        // Each test starts with every kind compared and full-text indexes included, then switches
        // off what it wants to see left out.
        setCompareOptions(true);
        setOption("IgnoreFullTextIndexes", 0);
    }
    void TearDown() override
    {
        // The pointer can still be null here, since GoogleTest runs TearDown even when SetUp did
        // not finish.
        if (load)
            load->Initialise(nullptr, nullptr);
        // Released before the base class is torn down, because the loader was initialised with
        // that fixture's events and options.
        load = nullptr;
        LoadTest::TearDown();
    }
    // The fixture database the load reads, and the root's display name.
    void use(const char *database)
    {
        // The database name picks the level query, and the display name shows the outcome: a
        // stopped load empties it and a finished one keeps it. Tests therefore call this again
        // before loading after a stop.
        load->Schema()->SetDatabaseName(QString::fromLatin1(database));
        load->Schema()->SetDisplayName(QStringLiteral("MAIN.") + QString::fromLatin1(database));
    }
    void setCompareOptions(bool on)
    {
        for (const char *option : CompareOptions)
            setOption(option, on ? -1 : 0);
    }
    // The state every stopped load leaves.
    void expectStopped()
    {
        // Fetched from the loader after the load, so the checks look at the root it holds now.
        const com::ComPtr<ISchema> r = load->Schema();
        EXPECT_EQ(r->DisplayName(), QString());
        // The display name is read a second time as a column value, so that both ways of reading
        // it must agree.
        EXPECT_EQ(r->GetColumnValue("DisplayName"), QString());
        EXPECT_EQ(r->Tables()->Count(), 0);
        EXPECT_EQ(r->Views()->Count(), 0);
        expectClosed();
    }
    // Holds after finished loads as well as stopped ones, so tests of both kinds call it.
    void expectClosed()
    {
        EXPECT_FALSE(load->connection()->isOpen());
        EXPECT_FALSE(load->query()->Active());
    }
    // A table or view of the model with a name, added to the root.
    template <class Creator>
    static void addNamed(ISchema *root, com::ComPtr<IObjectList> (ISchema::*list)(), const char *owner,
                         const char *name)
    {
        // The template keyword is needed because Create depends on the Creator parameter. The
        // object is handled through the common base interface, so one helper serves every kind.
        const auto object = Creator::template Create<IBaseObject>();
        object->Initialise(root->Events().get(), root->Options().get());
        object->SetOwner(owner);
        object->SetName(name);
        int index = 0;
        // The list is chosen by a pointer to member, such as &ISchema::Tables. Add must accept a
        // name that is already there, since some hooks add the same table once per reader. A
        // failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE((root->*list)()->Add(object.get(), index));
    }
    static QStringList namesOf(const com::ComPtr<IObjectList> &list)
    {
        QStringList out;
        // An object without an owner keeps the dot, so the role readers is listed as .readers.
        for (const auto &o : itemsOf<IBaseObject>(list))
            out << o->Owner() + u'.' + o->Name();
        return out;
    }

    com::ComPtr<RecordingLoad2000> load;
};

// Options off, on and the readers called, in order.
struct ReaderOrderCase
{
    const char *name;
    bool compare;                    // every Compare option
    QList<const char *> flipped;     // options set the other way
    QStringList calls;
};

void PrintTo(const ReaderOrderCase &row, std::ostream *os)
{
    *os << row.name;
}

class ReaderOrder2000Test : public Driver2000Test, public ::testing::WithParamInterface<ReaderOrderCase>
{
};

// The list is taken by value, so AllReaders itself stays whole for the other rows.
QStringList without(QStringList list, const QStringList &gone)
{
    for (const QString &name : gone)
        list.removeAll(name);
    return list;
}

} // namespace

TEST_P(ReaderOrder2000Test, CallsEachReaderUnderItsOptions)
{
    const ReaderOrderCase &c = GetParam();
    setCompareOptions(c.compare);
    // The full-text option starts at 0 and works in reverse, so flipping it means -1 whatever the
    // row says. A Compare option goes to the opposite of the row's setting: CompareTables becomes
    // 0 in a row that starts with all on, and -1 in one that starts with all off.
    for (const char *option : c.flipped)
        setOption(option, QLatin1String(option) == QLatin1String("IgnoreFullTextIndexes") ? -1 : (c.compare ? 0 : -1));
    EXPECT_TRUE(load->LoadSchema()) << reports().join('\n').toStdString();
    EXPECT_EQ(load->calls, c.calls);
    EXPECT_EQ(load->Schema()->DisplayName(), QStringLiteral("MAIN.Sales2000"));
    EXPECT_EQ(load->Schema()->ServerVersion(), sv8);
    EXPECT_EQ(load->ServerType(), stSQLServer);
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // The driver asks twice whether to go on before the first reader runs. Only the first two
    // progress calls are compared.
    EXPECT_EQ(progress().mid(0, 2), QStringList(2, QStringLiteral("Processing..., -1, -1, -2")));
    expectClosed();
}

// Three readers run in every row, even with all options off: constraints with defaults and rules,
// dependencies, and the definition pass. Indexes load when tables or views are compared, so they
// appear in both TablesAlone and ViewsAlone but not in CodeAndPrincipals. Columns, full-text
// indexes and foreign keys follow tables alone.
INSTANTIATE_TEST_SUITE_P(
    Options, ReaderOrder2000Test,
    ::testing::Values(
        ReaderOrderCase{"EveryKind", true, {}, AllReaders},
        ReaderOrderCase{"FullTextIndexesIgnored", true, {"IgnoreFullTextIndexes"},
                        without(AllReaders, {"LoadFullTextIndexes"})},
        // Indexed views: the indexes still load, the table readers do not.
        ReaderOrderCase{"ViewsWithoutTables", true, {"CompareTables"},
                        without(AllReaders, {"LoadTables", "LoadColumns", "LoadFullTextIndexes", "LoadForeignKeys"})},
        ReaderOrderCase{"TablesAlone", false, {"CompareTables"},
                        {"LoadTables", "LoadColumns", "LoadFullTextIndexes", "LoadConstraintsDefaultsAndRules",
                         "LoadIndexes", "LoadForeignKeys", "LoadDependencies", "UpdateDefinitions"}},
        ReaderOrderCase{"ViewsAlone", false, {"CompareViews"},
                        {"LoadConstraintsDefaultsAndRules", "LoadViews", "LoadIndexes", "LoadDependencies",
                         "UpdateDefinitions"}},
        ReaderOrderCase{"CodeAndPrincipals", false,
                        {"CompareProcedures", "CompareFunctions", "CompareTriggers", "CompareUsers", "CompareRoles"},
                        {"LoadConstraintsDefaultsAndRules", "LoadProcedures", "LoadFunctions", "LoadTriggers",
                         "LoadUsers", "LoadRoles", "LoadDependencies", "UpdateDefinitions"}},
        ReaderOrderCase{"EveryOptionOff", false, {},
                        {"LoadConstraintsDefaultsAndRules", "LoadDependencies", "UpdateDefinitions"}}),
    [](const auto &info) { return std::string(info.param.name); });

// With every Compare option off the load sends the version and level
// statements only (the sysproperties probe when extended properties are
// compared), succeeds and still sorts the lists.
TEST_F(Driver2000Test, EveryOptionOffSendsOnlyTheChecksAndSortsTheLists)
{
    // Both passes use the same loader, so the second also depends on the load emptying what the
    // first one added.
    for (const bool properties : {false, true}) {
        SCOPED_TRACE(properties);
        setCompareOptions(false);
        setOption("CompareProperties", properties ? -1 : 0);
        load->calls.clear();
        // The objects are added in the last reader, after which only the sort pass can reorder
        // them. Each pair goes in backwards, Zebra before Apple, so an unsorted list fails the
        // checks below.
        load->during = [](RecordingLoad2000 &l, const QString &name) {
            if (name != QLatin1String("UpdateDefinitions"))
                return;
            ISchema *r = l.Schema().get();
            addNamed<CoSQLTable>(r, &ISchema::Tables, "dbo", "Zebra");
            addNamed<CoSQLTable>(r, &ISchema::Tables, "dbo", "Apple");
            addNamed<CoSQLView>(r, &ISchema::Views, "sales", "V2");
            addNamed<CoSQLView>(r, &ISchema::Views, "dbo", "V1");
            addNamed<CoSQLStoredProcedure>(r, &ISchema::Procedures, "dbo", "P2");
            addNamed<CoSQLStoredProcedure>(r, &ISchema::Procedures, "dbo", "P1");
            addNamed<CoSQLUserFunction>(r, &ISchema::Functions, "dbo", "F2");
            addNamed<CoSQLUserFunction>(r, &ISchema::Functions, "dbo", "F1");
            addNamed<CoSQLRole>(r, &ISchema::Roles, "", "writers");
            addNamed<CoSQLRole>(r, &ISchema::Roles, "", "readers");
        };
        source->clearLog();
        ASSERT_TRUE(load->LoadSchema()) << reports().join('\n').toStdString();
        QStringList sent{VersionQuery, compatibilityLevelQuery("Sales2000")};
        if (properties)
            sent << SysProperties;
        // Compared as a whole list, so one extra statement, or the probe sent before the checks,
        // would fail.
        EXPECT_EQ(source->statements(), sent);
        EXPECT_EQ(namesOf(load->Schema()->Tables()), (QStringList{"dbo.Apple", "dbo.Zebra"}));
        EXPECT_EQ(namesOf(load->Schema()->Views()), (QStringList{"dbo.V1", "sales.V2"}));
        EXPECT_EQ(namesOf(load->Schema()->Procedures()), (QStringList{"dbo.P1", "dbo.P2"}));
        EXPECT_EQ(namesOf(load->Schema()->Functions()), (QStringList{"dbo.F1", "dbo.F2"}));
        EXPECT_EQ(namesOf(load->Schema()->Roles()), (QStringList{".readers", ".writers"}));
        EXPECT_FALSE(load->Schema()->PropertiesUnavailable());
        EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
        expectClosed();
    }
}

// A second load starts from an empty root: nothing is loaded twice.
TEST_F(Driver2000Test, LoadingAgainStartsFromAnEmptyRoot)
{
    // Each load adds the same table, so a root not emptied in between would list dbo.Orders twice.
    load->during = [](RecordingLoad2000 &l, const QString &name) {
        if (name == QLatin1String("LoadTables"))
            addNamed<CoSQLTable>(l.Schema().get(), &ISchema::Tables, "dbo", "Orders");
    };
    // Set beforehand to prove that a load clears it.
    load->Schema()->SetHasIncorrectNames(com::WordTrue);
    ASSERT_TRUE(load->LoadSchema());
    ASSERT_TRUE(load->LoadSchema());
    EXPECT_EQ(namesOf(load->Schema()->Tables()), QStringList{"dbo.Orders"});
    EXPECT_FALSE(load->Schema()->HasIncorrectNames());
}

// The extended properties: not there at level 70 (no probe sent), not
// readable when sysproperties is refused; neither stops the load.
TEST_F(Driver2000Test, PropertiesUnavailableAtLevel70AndWhenRefused)
{
    use("Legacy70");
    // Set by hand, so that the check after the load proves it was reset and not merely never set.
    load->Schema()->SetPermissionsUnavailable(com::WordTrue);
    load->Schema()->SetDiagramsFailed(com::WordTrue);
    ASSERT_TRUE(load->LoadSchema());
    EXPECT_EQ(load->Schema()->ServerVersion(), sv7);
    EXPECT_TRUE(load->Schema()->PropertiesUnavailable());
    EXPECT_FALSE(load->Schema()->PermissionsUnavailable());
    EXPECT_FALSE(load->Schema()->DiagramsUnavailable());
    EXPECT_FALSE(source->statements().contains(SysProperties));
    // The reader is still called when the properties are unavailable. The flag informs it but does
    // not replace the CompareProperties option.
    EXPECT_TRUE(load->calls.contains("LoadProperties"));

    use("Sales2000");
    source->addError(SysProperties, 229, "SELECT permission denied on object 'sysproperties'.");
    ASSERT_TRUE(load->LoadSchema());
    EXPECT_EQ(load->Schema()->ServerVersion(), sv8);
    // A refused probe sets the same flag as level 70 does, and the load still finishes with its
    // display name kept.
    EXPECT_TRUE(load->Schema()->PropertiesUnavailable());
    EXPECT_TRUE(source->statements().contains(SysProperties));
    EXPECT_EQ(load->Schema()->DisplayName(), QStringLiteral("MAIN.Sales2000"));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    // A later load with the probe answered resets the flag.
    source->loadFile(QStringLiteral(TAMZO_LOAD_FIXTURES "/db2000/driver.json"));
    // Loading the fixture file again puts the recorded answer back in place of the scripted error,
    // so the probe succeeds this time.
    ASSERT_TRUE(load->LoadSchema());
    EXPECT_FALSE(load->Schema()->PropertiesUnavailable());
}

TEST_F(Driver2000Test, ACancelAtEitherProcessingQuestionStopsQuietly)
{
    for (int at : {1, 2}) {
        SCOPED_TRACE(at);
        load->calls.clear();
        use("Sales2000");
        events->clearLog();
        source->clearLog();
        // Queues one 0, meaning go on, for each question before the one that cancels. For the
        // second question the queue is 0 then 1; for the first it is just 1.
        for (int i = 1; i < at; ++i)
            events->queueAnswer(EventsMember::UpdateProgress, 0);
        events->queueAnswer(EventsMember::UpdateProgress, 1);
        EXPECT_FALSE(load->LoadSchema());
        EXPECT_TRUE(load->calls.isEmpty());
        EXPECT_EQ(progress(), QStringList(at, QStringLiteral("Processing..., -1, -1, -2")));
        // The probe is sent between the two questions, so only a cancel at the second one finds it
        // in the log.
        EXPECT_EQ(source->statements().contains(SysProperties), at == 2);
        EXPECT_TRUE(reports().isEmpty());
        expectStopped();
    }
    // Inside a reader: no later reader runs.
    load->calls.clear();
    load->cancelIn = QStringLiteral("LoadViews");
    // Fills the root from every reader up to the cancel. Otherwise the zero counts in
    // expectStopped would hold without the driver emptying anything.
    load->during = [](RecordingLoad2000 &l, const QString &) {
        addNamed<CoSQLTable>(l.Schema().get(), &ISchema::Tables, "dbo", "T");
    };
    use("Sales2000");
    events->clearLog();
    // The first two answers let the driver's own questions pass, and the third reaches the one
    // asked inside LoadViews.
    events->queueAnswer(EventsMember::UpdateProgress, 0);
    events->queueAnswer(EventsMember::UpdateProgress, 0);
    events->queueAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_FALSE(load->LoadSchema());
    EXPECT_EQ(load->calls.last(), QStringLiteral("LoadViews"));
    EXPECT_TRUE(reports().isEmpty());
    expectStopped();
}

// A reader answering false stops the load without a message of the
// driver's; an exception is reported with the driver's one prefix.
TEST_F(Driver2000Test, AFailingOrRaisingReaderStopsTheLoad)
{
    load->during = [](RecordingLoad2000 &l, const QString &) {
        addNamed<CoSQLTable>(l.Schema().get(), &ISchema::Tables, "dbo", "T");
    };
    // The first reader, one from the middle and the last, so a stop is checked at both ends of the
    // sequence.
    for (const char *reader : {"LoadCatalogs", "LoadIndexes", "UpdateDefinitions"}) {
        SCOPED_TRACE(reader);
        for (const bool raise : {false, true}) {
            load->calls.clear();
            // Each pass sets one of the two names and clears the other, so the previous pass
            // cannot decide this one.
            load->failIn = raise ? QString() : QString::fromLatin1(reader);
            load->raiseIn = raise ? QString::fromLatin1(reader) : QString();
            use("Sales2000");
            events->clearLog();
            EXPECT_FALSE(load->LoadSchema());
            EXPECT_EQ(load->calls.last(), QString::fromLatin1(reader));
            // Reports are compared as code, a bar and the text. The prefix speaks of connecting
            // even when the exception came from a reader.
            EXPECT_EQ(reports(), raise ? QStringList{"0|Error Connecting to Database: boom"} : QStringList());
            expectStopped();
        }
    }
}

// Failures of the version check, the connection and the frame.
TEST_F(Driver2000Test, FailuresAroundTheReaders)
{
    // Captured by reference in the rows below, which holds because every row runs before this test
    // returns.
    const QString levelQuery = compatibilityLevelQuery("Sales2000");
    // The outcomes match the version rows that have the report flag set. Without the flag an
    // unreadable level would answer true and the load would go on to the readers.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        const char *report;
    } rows[] = {
        {"unsupported version", [this] { recordProductVersion("12.0.2000.8"); },
         "100|Your database server reported a version number of 12.0.2000.8 which is not supported."},
        {"unsupported level", [this] { recordCompatibilityLevel("Sales2000", "65"); },
         "100|Your database server reported a version number of 65 which is not supported."},
        // The level that cannot be read fails the check without a report.
        {"level unreadable", [&] { source->addError(levelQuery, 229, "The SELECT permission was denied."); }, ""},
        {"version query fails, level unreadable",
         [&] {
             source->addError(VersionQuery, 2812, "Could not find stored procedure 'master..xp_msver'.");
             source->addError(levelQuery, 229, "The SELECT permission was denied.");
         },
         "100|An error has occured while determining your SQL Server version.|The SELECT permission was denied."},
        {"server not reached",
         [this] { source->failConnections(0, 17, QStringLiteral("SQL Server does not exist or access denied."), 1); },
         "0|Error Connecting to Database: SQL Server does not exist or access denied."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Undoes what the previous row arranged, so each failure is seen alone.
        source->loadFile(QStringLiteral(TAMZO_LOAD_FIXTURES "/db2000/driver.json"));
        row.arrange();
        load->calls.clear();
        use("Sales2000");
        events->clearLog();
        EXPECT_FALSE(load->LoadSchema());
        EXPECT_TRUE(load->calls.isEmpty());
        EXPECT_EQ(reports(), *row.report ? QStringList{QString::fromUtf8(row.report)} : QStringList());
        // The version check comes before the probe, so a load that fails there or at the
        // connection never sends it.
        EXPECT_FALSE(source->statements().contains(SysProperties));
        expectStopped();
    }
}

TEST_F(Driver2000Test, BeforeTheConnectionNothingIsOpened)
{
    // Drops what the set-up may have logged, since the test ends by requiring an empty log.
    source->clearLog();

    // No options object.
    load->Initialise(events->asEvents(), nullptr);
    // Initialising with an events object made a new root, so the name given in SetUp is gone and
    // has to be set again for the check that it gets emptied.
    load->Schema()->SetDisplayName("MAIN.Sales2000");
    EXPECT_FALSE(load->LoadSchema());
    EXPECT_EQ(reports(), QStringList{"-15|Load Schema Error##Options has not been set. The most likely cause of this "
                                     "error is a missing options component. You may wish to reinstall SQL Tamzo."});
    EXPECT_EQ(load->Schema()->DisplayName(), QString());
    EXPECT_TRUE(source->log().isEmpty());

    // Initialised with nothing: the root stays, the assignment check
    // reports and the root is emptied.
    load->Initialise(events->asEvents(), options.get());
    // The call before this one makes a root with events and options. This one takes the connection
    // objects away and leaves that root, which gives the state under test.
    load->Initialise(nullptr, nullptr);
    events->clearLog();
    load->Schema()->SetDisplayName("MAIN.Sales2000");
    addNamed<CoSQLTable>(load->Schema().get(), &ISchema::Tables, "dbo", "T");
    // The loader has no query object now. The outer macro requires that this ends in a report and
    // a false answer, not in an exception that reaches the caller.
    EXPECT_NO_THROW(EXPECT_FALSE(load->LoadSchema()));
    EXPECT_EQ(reports(), QStringList{"-200|In 2000 Q not assigned 200"});
    EXPECT_EQ(load->Schema()->DisplayName(), QString());
    EXPECT_EQ(load->Schema()->Tables()->Count(), 0);
    EXPECT_TRUE(load->calls.isEmpty());
    EXPECT_TRUE(source->log().isEmpty());
}

// The sort pass: a list that cannot sort stops the load quietly; an item
// without its kind's interface raises, reported as the load's exception.
TEST_F(Driver2000Test, TheSortPassStopsOnAFailedSortAndReportsAnException)
{
    // Waiting for the last reader puts the odd item in the list just before the sort pass begins.
    load->during = [](RecordingLoad2000 &l, const QString &name) {
        if (name != QLatin1String("UpdateDefinitions"))
            return;
        int index = 0;
        l.Schema()->Views()->Add(CoSQLColumn::Create().get(), index); // sortable, but no view
    };
    EXPECT_FALSE(load->LoadSchema());
    // The failed cast is caught by the same handler as a raising reader, hence the same code and
    // prefix.
    EXPECT_EQ(reports(), QStringList{"0|Error Connecting to Database: Invalid class typecast"});
    expectStopped();

    load->during = [](RecordingLoad2000 &l, const QString &name) {
        if (name != QLatin1String("UpdateDefinitions"))
            return;
        int index = 0;
        // A bare server item gives the list nothing to sort by, so the sort answers false without
        // raising, and no report follows.
        const auto unsortable = com::createObject<IServerItem>(catalogue::CLASS_ServerItem);
        l.Schema()->Functions()->Add(unsortable.get(), index);
    };
    // The first stopped load emptied the display name. It is set again so that the second stop has
    // something to clear.
    use("Sales2000");
    events->clearLog();
    EXPECT_FALSE(load->LoadSchema());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    expectStopped();
}

// The working connection takes the options' time-outs and the stored
// connection string.
TEST_F(Driver2000Test, TheConnectionTakesTheOptionsTimeOuts)
{
    // Set after the loader was initialised, so the values can only arrive if the load reads the
    // options itself.
    setOption("ConnectionTimeout", 33);
    setOption("CommandTimeout", 44);
    source->clearLog();
    ASSERT_TRUE(load->LoadSchema());
    const QList<data::FixtureLogEntry> &log = source->log();
    // An ASSERT because taking the first entry of an empty list is undefined.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first().kind, data::FixtureLogEntry::Open);
    // The log keeps the connection string with its password masked, so the loader's string is
    // masked the same way before comparing.
    EXPECT_EQ(log.first().text, data::maskPassword(load->ConnectionString()));
    EXPECT_EQ(log.first().timeout, 33);
    // The command time-out must be on every statement, including the version check that comes
    // before the readers. The 33 seconds apply only to opening.
    for (const data::FixtureLogEntry &e : log) {
        if (e.kind == data::FixtureLogEntry::Statement) {
            EXPECT_EQ(e.timeout, 44) << e.text.toStdString();
        }
    }
    // The close being last means no statement is sent once the load has given up its connection.
    EXPECT_EQ(log.last().kind, data::FixtureLogEntry::Close);
}

} // namespace

} // namespace tamzo::load::testing
