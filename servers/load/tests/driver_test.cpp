// The live load: the count pass over the fixture databases, the reader
// order and gates over a loader whose readers record their calls, the
// step texts, cancels and failures, and whole loads over the fixture
// databases with the table readers at work.

#include "loadtestsupport.h"

#include "schemamodel.h"
#include "schemamodelserver.h"

#include <QMap>
#include <QSet>

#include <functional>
#include <utility>
#include <stdexcept>
#include <type_traits>

namespace tamzo::load::testing {

namespace {

using L = TSQL2005Load;

// The exact statement the count pass sends for extended properties; the two literals join into one
// text. UnreadablePropertiesFailQuietly hangs its error on this text, so if the pass words its
// query differently the error is not met and that test fails.
const char *const PropertiesCount = "Select Count(*) From sys.extended_properties WITH (NOLOCK) Where Not (minor_id "
                                    "= 0 And class = 1 And name = N'microsoft_database_tools_support')";

// ---- the count pass -------------------------------------------------------------------------

class CountsTest : public LoadTest
{
protected:
    // The count pass runs on the load's open connection.
    void use(const char *database)
    {
        // The recorded answers, the database and the connection string have to be in place before
        // OpenConnection, because the tests call GetObjectCounts directly and it opens nothing
        // itself. A failed ASSERT here leaves only this helper; the calling test still goes on.
        loadFixture(database, "driver");
        useDatabase(database);
        loader->SetConnectionString(data::serverConnectionString(*data::providerProfile(2), "MAIN", "sa", "pw"));
        ASSERT_TRUE(loader->OpenConnection());
    }
    // The tests need the count fields and the query, so they go through the class behind the
    // loader rather than through the loader pointer that use() works with.
    TSQL2005Load &l() const { return *loaderObject(); }
    // Every count set to `value`, to see which ones the pass writes.
    void fill(int value)
    {
        // Goes through pointers to members, so a count added to allCounts() is filled here as
        // well. The tests fill with 99 or 77, numbers no fixture count reaches, so a count still
        // holding one was not written by the pass.
        for (int L::*count : allCounts())
            l().*count = value;
    }
    static QList<int L::*> allCounts()
    {
        // The position in this list is what ties a number in the expected lists to its count: the
        // fourth is Tables, the fifth SystemTables, the seventeenth UDTTypeTables. Inserting or
        // moving an entry shifts the expected values of both tests that compare counts().
        return {&L::Properties, &L::Diagrams, &L::Catalogs, &L::Tables, &L::SystemTables, &L::Views,
                &L::Procedures, &L::CLRProcedures, &L::Functions, &L::CLRFunctions, &L::Triggers, &L::CLRTriggers,
                &L::ColDefaults, &L::Defaults, &L::Rules, &L::UDTs, &L::UDTTypeTables, &L::Users, &L::Roles,
                &L::FileGroups, &L::FullTextIndexes, &L::CheckConstraints};
    }
    QList<int> counts() const
    {
        // Reads the counts in the order of allCounts(), so a whole pass can be compared with one
        // list of 22 numbers.
        QList<int> out;
        for (int L::*count : allCounts())
            out << l().*count;
        return out;
    }
};

TEST_F(CountsTest, EveryKindCountedOn2005)
{
    // Since the counts start at 99, a zero in the result was written by the pass. SystemTables and
    // UDTTypeTables therefore come out as 0 here even though no query is sent for them.
    use("db2005");
    fill(99);
    ASSERT_TRUE(l().GetObjectCounts());
    // In the order of allCounts(); system tables and table types are not
    // asked for.
    EXPECT_EQ(counts(), (QList<int>{6, 1, 0, 3, 0, 1, 2, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 3, 2, 1, 0, 5}));
    EXPECT_FALSE(root()->PropertiesFailed());
    EXPECT_EQ(progress(), QStringList(4, QStringLiteral("Getting Object Counts..., -1, -1, -2")));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // The query must be left closed after the pass, because the readers that follow in a load
    // share the loader with it.
    EXPECT_FALSE(l().query()->Active());
}

TEST_F(CountsTest, SystemObjectsOn2008CountSystemTablesAndTableTypes)
{
    use("db2008");
    // Options are set to -1 for true and 0 for false. With this one on, SystemTables comes back as
    // 3; the 2008 fixture also gives one table type, where the 2005 test gets 0 for both.
    setOption("LoadSystemDatabasesAndObjects", -1);
    fill(99);
    ASSERT_TRUE(l().GetObjectCounts());
    EXPECT_EQ(counts(), (QList<int>{12, 0, 0, 4, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 1, 3, 0, 2}));
    // The list is searched for a whole statement, not for a part of one, so this also proves that
    // the table count is sent without a Where clause when system objects are wanted.
    EXPECT_TRUE(source->statements().contains(QStringLiteral("Select Count(*) From sys.tables tbl WITH (NOLOCK)")));
}

// Extended properties that cannot be read: the pass goes on quietly and
// the built counts leave out the tools test.
TEST_F(CountsTest, UnreadablePropertiesFailQuietly)
{
    use("db2005");
    // The error belongs to this one statement; the other counts still get their recorded answers,
    // which is how the test can tell a pass that goes on from one that stops.
    source->addError(PropertiesCount, 229, "The SELECT permission was denied on the object 'extended_properties'.");
    fill(77);
    ASSERT_TRUE(l().GetObjectCounts());
    EXPECT_TRUE(root()->PropertiesFailed());
    // The failed query leaves its count as it was, at 77. Tables at 3 and CLRFunctions at 0 show
    // that the pass went on and wrote the later counts.
    EXPECT_EQ(l().Properties, 77);
    EXPECT_EQ(l().Tables, 3);
    EXPECT_EQ(l().CLRFunctions, 0);
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // The first statement is the properties count itself, which names the view and fails; mid(1)
    // steps over it so that just the statements sent after the failure are checked.
    for (const QString &sql : source->statements().mid(1))
        EXPECT_FALSE(sql.contains(QLatin1String("extended_properties"))) << sql.toStdString();
}

TEST_F(CountsTest, KindsLeftOutByTheOptionsCostNoQuery)
{
    use("db2005");
    // The two groups work in opposite senses: a Compare option leaves its kind out when it is 0,
    // an Ignore option when it is -1.
    for (const char *option : {"CompareProperties", "CompareProcedures"})
        setOption(option, 0);
    for (const char *option : {"IgnoreFileGroups", "IgnoreCheckConstraints"})
        setOption(option, -1);
    fill(99);
    ASSERT_TRUE(l().GetObjectCounts());
    // A kind that is left out gets a written 0 and does not keep the 99, so a reader gated by the
    // count stays out as well. CompareProcedures covers two counts, the plain procedures and the
    // CLR ones.
    EXPECT_EQ(l().Properties, 0);
    EXPECT_EQ(l().Procedures, 0);
    EXPECT_EQ(l().CLRProcedures, 0);
    EXPECT_EQ(l().FileGroups, 0);
    EXPECT_EQ(l().CheckConstraints, 0);
    // The counterpart: a kind whose option was not touched is still counted, so the zeros above
    // come from the options and not from a pass that stopped early.
    EXPECT_EQ(l().Functions, 1);
    for (const QString &sql : source->statements())
        EXPECT_FALSE(sql.contains(QLatin1String("sys.procedures")) || sql.contains(QLatin1String("filegroups")) ||
                     sql.contains(QLatin1String("extended_properties Where")))
            << sql.toStdString();
}

TEST_F(CountsTest, AFailedCountNamesItsKindAndACancelKeepsTheLaterCounts)
{
    use("db2005");
    source->addError("Select Count(*) From sys.database_principals u WITH (NOLOCK) Where u.type in (N'U', N'S', N'G', "
                     "N'C', N'K')",
                     229, "The SELECT permission was denied.");
    // Unlike the extended properties, a failed count of users ends the pass: it answers false and
    // reports one message holding the kind's name and the server's own text.
    EXPECT_FALSE(l().GetObjectCounts());
    EXPECT_EQ(reports(), QStringList{"-15|Cannot Calculate Object Counts##For object type Users cannot determine the "
                                     "object count. Please ensure your have sufficient permission to access the "
                                     "database.|The SELECT permission was denied."});
    // The failure path has to close the query too, or the second pass below would start with it
    // still open.
    EXPECT_FALSE(l().query()->Active());

    // Cancelled at the second report: the counts from CLR functions on keep
    // their values.
    fill(99);
    events->clearLog();
    // Answers are used up in the order they are queued, one for each progress report: 0 goes on
    // and 1 cancels. The first report passes and the second stops the pass.
    events->queueAnswer(EventsMember::UpdateProgress, 0);
    events->queueAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_FALSE(l().GetObjectCounts());
    // Functions was counted before the second report, so it holds the fixture's 1, while
    // CLRFunctions and CheckConstraints still hold the 99 from fill().
    EXPECT_EQ(l().Functions, 1);
    EXPECT_EQ(l().CLRFunctions, 99);
    EXPECT_EQ(l().CheckConstraints, 99);
    // A cancel makes the pass answer false just as an error does, but it leaves no message; the
    // empty list is what tells the two apart.
    EXPECT_TRUE(reports().isEmpty());
}

// ---- the driver over recording readers ---------------------------------------------------------

namespace {

// A 2005 loader whose readers record their calls and answer as scripted
// (true unless told otherwise); some may run for real.
class RecordingLoad final : public TSQL2005Load
{
public:
    // Names are added on entry, before a reader raises, cancels or answers. The last entry is
    // therefore the reader at which a load stopped.
    QStringList calls;
    QMap<QString, bool> answers; // a reader's answer when not true
    QString raiseIn;             // this reader raises "boom"
    QString cancelIn;            // this reader asks the cancel question once
    QSet<QString> real;          // these readers run for real
    // Sets the counts instead of the count pass (null: the real pass).
    std::function<void(RecordingLoad &)> counts;
    // Runs inside a recorded reader before it answers.
    std::function<void(RecordingLoad &, const QString &)> during;

    // Written by hand because it is scripted differently from the readers: it heeds raiseIn,
    // counts and answers, but not real, during or cancelIn. With counts unset the real pass runs
    // and its own answer is returned, whatever answers holds.
    bool GetObjectCounts() override
    {
        calls << QStringLiteral("GetObjectCounts");
        if (raiseIn == QLatin1String("GetObjectCounts"))
            throw std::runtime_error("boom");
        if (!counts)
            return TSQL2005Load::GetObjectCounts();
        // The counts are set before the answer is looked up, so a pass scripted to answer false
        // has still written them.
        counts(*this);
        return answers.value(QStringLiteral("GetObjectCounts"), true);
    }

// Overrides one reader so that it goes through called(). The recorded name is made from the
// method's own name, so the strings in the tests must match it exactly. The base call is qualified
// with TSQL2005Load, which bypasses virtual dispatch; an unqualified call would come straight back
// here and never end.
#define TAMZO_RECORDED(Name)                                                                                    \
    bool Name() override                                                                                        \
    {                                                                                                           \
        return called(QStringLiteral(#Name), [this] { return TSQL2005Load::Name(); });                          \
    }
    // A reader needs its line in this list to be recorded or scripted. Without one the base method
    // runs directly, and the order tests do not see it. Since each line expands to an override, a
    // name the base class does not have fails to compile.
    TAMZO_RECORDED(LoadTables)
    TAMZO_RECORDED(LoadUDTTables)
    TAMZO_RECORDED(LoadSystemTables)
    TAMZO_RECORDED(LoadColumns)
    TAMZO_RECORDED(LoadCheckConstraints)
    TAMZO_RECORDED(LoadIndexesAndConstraints)
    TAMZO_RECORDED(LoadStatistics)
    TAMZO_RECORDED(LoadSpatialIndexes)
    TAMZO_RECORDED(LoadDefaults)
    TAMZO_RECORDED(LoadRules)
    TAMZO_RECORDED(LoadViews)
    TAMZO_RECORDED(LoadProcedures)
    TAMZO_RECORDED(LoadNumberedProcedures)
    TAMZO_RECORDED(LoadFunctions)
    TAMZO_RECORDED(LoadTriggers)
    TAMZO_RECORDED(LoadFullTextIndexes)
    TAMZO_RECORDED(LoadForeignKeys)
    TAMZO_RECORDED(LoadDependencies)
    TAMZO_RECORDED(UpdateDefinitions)
    TAMZO_RECORDED(LoadCatalogs)
    TAMZO_RECORDED(LoadXMLSchemaCollections)
    TAMZO_RECORDED(LoadUDTs)
    TAMZO_RECORDED(LoadUsers)
    TAMZO_RECORDED(LoadRoles)
    TAMZO_RECORDED(LoadSynonyms)
    TAMZO_RECORDED(LoadAssemblies)
    TAMZO_RECORDED(LoadPartitionFunctions)
    TAMZO_RECORDED(LoadPartitionSchemes)
    TAMZO_RECORDED(LoadDiagrams)
    TAMZO_RECORDED(LoadMessageTypes)
    TAMZO_RECORDED(LoadContracts)
    TAMZO_RECORDED(LoadQueues)
    TAMZO_RECORDED(LoadServices)
    TAMZO_RECORDED(LoadRoutes)
    TAMZO_RECORDED(LoadRemoteServiceBindings)
    TAMZO_RECORDED(LoadSchemas)
    TAMZO_RECORDED(LoadCertificates)
    TAMZO_RECORDED(LoadAsymmetricKeys)
    TAMZO_RECORDED(LoadSymmetricKeys)
    TAMZO_RECORDED(LoadEventNotifications)
    TAMZO_RECORDED(LoadStoplists)
    TAMZO_RECORDED(LoadPlanGuides)
    TAMZO_RECORDED(LoadBrokerPriorities)
    TAMZO_RECORDED(LoadCLRProcedures)
    TAMZO_RECORDED(LoadCLRFunctions)
    TAMZO_RECORDED(LoadCLRTriggers)
    TAMZO_RECORDED(LoadProperties)
    TAMZO_RECORDED(LoadPermissions)
#undef TAMZO_RECORDED

private:
    // Runs one recorded reader. The scripts are tried in a fixed order: raiseIn, real, during,
    // cancelIn, answers. A reader in real thus skips the last three, and a reader that raises does
    // so before during has run, so its own during step never takes place.
    bool called(const QString &name, const std::function<bool()> &base)
    {
        calls << name;
        if (raiseIn == name)
            throw std::runtime_error("boom");
        if (real.contains(name))
            return base();
        if (during)
            during(*this, name);
        // The cancel question is sent as a progress report, so it uses up one queued answer. For
        // LoadViews it reads "Loading LoadViews, 0, 1, -1". If the answer is to go on, the reader
        // falls through to its scripted answer.
        if (cancelIn == name && cancelled(QStringLiteral("Loading ") + name, 0, 1, -1))
            return false;
        return answers.value(name, true);
    }
};

// The readers that a load with every kind present calls, in order, on
// SQL Server 2005 (on 2008 LoadUDTTables, LoadSpatialIndexes and the
// three 2008 readers join them).
const QStringList AfterDependencies = {
    "LoadSynonyms", "LoadAssemblies", "LoadMessageTypes", "LoadContracts", "LoadQueues", "LoadServices",
    "LoadRoutes", "LoadRemoteServiceBindings", "LoadSchemas", "LoadPartitionFunctions", "LoadPartitionSchemes",
    "LoadCertificates", "LoadAsymmetricKeys", "LoadSymmetricKeys", "LoadEventNotifications", "LoadDiagrams"};
// In the order the driver calls them, between LoadDiagrams and LoadProperties.
const QStringList Only2008 = {"LoadStoplists", "LoadPlanGuides", "LoadBrokerPriorities"};
// These close each load that gets to its end. UpdateDefinitions is the one of the three that still
// runs with every option off, as the EveryOptionOff case shows.
const QStringList LastReaders = {"LoadProperties", "LoadPermissions", "UpdateDefinitions"};

// Builds the expected call list for a load with nothing left out. It has 44 names for 2005 and 49
// for 2008: the five more are LoadUDTTables, LoadSpatialIndexes and the three in Only2008. The
// order is part of the expectation, so the 2008 names are put in at their places and not appended
// at the end.
QStringList everyKind(bool is2008)
{
    QStringList calls{"GetObjectCounts", "LoadCatalogs", "LoadTables"};
    if (is2008)
        calls << "LoadUDTTables";
    calls << "LoadSystemTables" << "LoadColumns" << "LoadDefaults" << "LoadRules" << "LoadViews"
          << "LoadIndexesAndConstraints" << "LoadStatistics";
    if (is2008)
        calls << "LoadSpatialIndexes";
    calls << "LoadCheckConstraints" << "LoadXMLSchemaCollections" << "LoadUDTs" << "LoadProcedures"
          << "LoadNumberedProcedures" << "LoadCLRProcedures" << "LoadFunctions" << "LoadCLRFunctions"
          << "LoadTriggers" << "LoadCLRTriggers" << "LoadUsers" << "LoadRoles" << "LoadFullTextIndexes"
          << "LoadForeignKeys" << "LoadDependencies" << AfterDependencies;
    if (is2008)
        calls << Only2008;
    return calls << LastReaders;
}

// A root that forwards to a real one, except that Clear can fail and
// Catalogs can be missing.
class ScriptedRoot final : public com::ComObject<ISQLSchema>
{
public:
    // Takes over a reference to the real root, which keeps it alive for as long as the wrapper
    // forwards to it.
    explicit ScriptedRoot(com::ComPtr<ISQLSchema> inner) : m_inner(std::move(inner)) {}
    // While this is set, Clear answers false without reaching the inner root, whose content
    // therefore stays as it was.
    bool clearFails = false;
    // Makes Catalogs return null, which is how the driver's sort of that list is brought to its
    // error report.
    bool noCatalogs = false;

    void Initialise(IEvents *Events, com::IDispatch *Options, com::IDispatch *Loader) override
    {
        m_inner->Initialise(Events, Options, Loader);
    }
    bool Clear() override { return clearFails ? false : m_inner->Clear(); }
    com::ComPtr<IObjectList> Catalogs() override { return noCatalogs ? nullptr : m_inner->Catalogs(); }
#define TAMZO_FORWARD_LIST(Name)                                                                                \
    com::ComPtr<IObjectList> Name() override { return m_inner->Name(); }
    TAMZO_FORWARD_LIST(Tables)
    TAMZO_FORWARD_LIST(Views)
    TAMZO_FORWARD_LIST(Procedures)
    TAMZO_FORWARD_LIST(Functions)
    TAMZO_FORWARD_LIST(Triggers)
    TAMZO_FORWARD_LIST(Defaults)
    TAMZO_FORWARD_LIST(Rules)
    TAMZO_FORWARD_LIST(UDTs)
    TAMZO_FORWARD_LIST(Users)
    TAMZO_FORWARD_LIST(Roles)
    TAMZO_FORWARD_LIST(Properties)
    TAMZO_FORWARD_LIST(Diagrams)
    TAMZO_FORWARD_LIST(Synonyms)
    TAMZO_FORWARD_LIST(DDLTriggers)
    TAMZO_FORWARD_LIST(Assemblies)
    TAMZO_FORWARD_LIST(XMLSchemaCollections)
    TAMZO_FORWARD_LIST(MessageTypes)
    TAMZO_FORWARD_LIST(Contracts)
    TAMZO_FORWARD_LIST(Queues)
    TAMZO_FORWARD_LIST(Services)
    TAMZO_FORWARD_LIST(Routes)
    TAMZO_FORWARD_LIST(RemoteServiceBindings)
    TAMZO_FORWARD_LIST(Schemas)
    TAMZO_FORWARD_LIST(PartitionFunctions)
    TAMZO_FORWARD_LIST(PartitionSchemes)
    TAMZO_FORWARD_LIST(Certificates)
    TAMZO_FORWARD_LIST(AsymmetricKeys)
    TAMZO_FORWARD_LIST(SymmetricKeys)
    TAMZO_FORWARD_LIST(EventNotifications)
    TAMZO_FORWARD_LIST(Stoplists)
    TAMZO_FORWARD_LIST(PlanGuides)
    TAMZO_FORWARD_LIST(BrokerPriorities)
#undef TAMZO_FORWARD_LIST
    com::ComPtr<IObjectList> List(int ListType) override { return m_inner->List(ListType); }
    int ObjectCount(int Kind) override { return m_inner->ObjectCount(Kind); }
    com::ComPtr<IBaseObject> FindObject(int ListType, const QString &Owner, const QString &Name,
                                        bool CaseSensitive) override
    {
        return m_inner->FindObject(ListType, Owner, Name, CaseSensitive);
    }
    com::ComPtr<IBaseObject> FindObjectByID(int ListType, int ID) override
    {
        return m_inner->FindObjectByID(ListType, ID);
    }
// Makes a getter and a setter for one property. The setter's parameter must match the interface
// exactly to count as an override: a QString is taken by const reference, while int and WordBool
// are taken by value, and the conditional type picks between the two.
#define TAMZO_FORWARD_VALUE(Type, Name)                                                                         \
    Type Name() override { return m_inner->Name(); }                                                            \
    void Set##Name(std::conditional_t<std::is_same_v<Type, QString>, const QString &, Type> Value) override      \
    {                                                                                                           \
        m_inner->Set##Name(Value);                                                                              \
    }
    TAMZO_FORWARD_VALUE(QString, DisplayName)
    TAMZO_FORWARD_VALUE(QString, ServerName)
    TAMZO_FORWARD_VALUE(QString, DatabaseName)
    TAMZO_FORWARD_VALUE(int, ServerVersion)
    TAMZO_FORWARD_VALUE(QString, Saved)
    TAMZO_FORWARD_VALUE(com::WordBool, Offline)
    TAMZO_FORWARD_VALUE(com::WordBool, PropertiesFailed)
    TAMZO_FORWARD_VALUE(com::WordBool, DiagramsFailed)
    TAMZO_FORWARD_VALUE(com::WordBool, PermissionsUnavailable)
    TAMZO_FORWARD_VALUE(com::WordBool, HasIncorrectNames)
    TAMZO_FORWARD_VALUE(com::WordBool, LoadFlag)
#undef TAMZO_FORWARD_VALUE
    QString GetColumnValue(const QString &ID) override { return m_inner->GetColumnValue(ID); }
    com::WordBool PropertiesUnavailable() override { return m_inner->PropertiesUnavailable(); }
    com::WordBool DiagramsUnavailable() override { return m_inner->DiagramsUnavailable(); }
    com::ComPtr<IEvents> Events() override { return m_inner->Events(); }
    com::ComPtr<com::IDispatch> Options() override { return m_inner->Options(); }
    com::ComPtr<com::IDispatch> Loader() override { return m_inner->Loader(); }
    bool FindStarViews(IToolList *List) override { return m_inner->FindStarViews(List); }
    bool FindUnqualifiedNames(IToolList *List) override { return m_inner->FindUnqualifiedNames(List); }
    bool FindIncorrectNames(IToolList *List) override { return m_inner->FindIncorrectNames(List); }

private:
    com::ComPtr<ISQLSchema> m_inner;
};

class DriverTest : public LoadTest
{
protected:
    // The base fixture goes first, as its events and options are handed to the loader here. The
    // loader is initialised before its root is used. The database name must stay "Sales", the name
    // under which answerVersion() records the compatibility level.
    void SetUp() override
    {
        LoadTest::SetUp();
        load = com::makeObject<RecordingLoad>();
        load->Initialise(events->asEvents(), options.get());
        load->SetConnectionString(data::serverConnectionString(*data::providerProfile(2), "MAIN", "sa", "pw"));
        load->Schema()->SetDatabaseName(QStringLiteral("Sales"));
        load->Schema()->SetDisplayName(QStringLiteral("MAIN.Sales"));
    }
    // Takes SetUp apart in reverse: the loader is initialised with nulls and released before the
    // base fixture goes. The check for null covers a SetUp that ended before the loader was made.
    void TearDown() override
    {
        if (load)
            load->Initialise(nullptr, nullptr);
        load = nullptr;
        LoadTest::TearDown();
    }
    // The version check's answers for SQL Server 2005 (2) or 2008 (3).
    void answerVersion(int version)
    {
        // The product version and the compatibility level are recorded as a pair: 3 gives
        // 10.0.5500.0 with level 100, and any other number gives 9.00.4035.00 with level 90.
        recordProductVersion(version == 3 ? "10.0.5500.0" : "9.00.4035.00");
        recordCompatibilityLevel("Sales", version == 3 ? "100" : "90");
    }
    // Fake counts: every count `value`, then the listed ones.
    void countsOf(int value, QList<std::pair<int L::*, int>> others = {})
    {
        // Both arguments are captured by value, because the function runs later, inside
        // GetObjectCounts, when the caller's list is gone. It stays in place and sets the counts
        // anew at each load until it is replaced.
        load->counts = [value, others](RecordingLoad &l) {
            // The same 22 counts as in CountsTest::allCounts(). A count missing here would keep
            // whatever the loader held before, and the gate of its reader would no longer be under
            // the test's control.
            for (int L::*count : {&L::Properties, &L::Diagrams, &L::Catalogs, &L::Tables, &L::SystemTables,
                                  &L::Views, &L::Procedures, &L::CLRProcedures, &L::Functions, &L::CLRFunctions,
                                  &L::Triggers, &L::CLRTriggers, &L::ColDefaults, &L::Defaults, &L::Rules, &L::UDTs,
                                  &L::UDTTypeTables, &L::Users, &L::Roles, &L::FileGroups, &L::FullTextIndexes,
                                  &L::CheckConstraints})
                l.*count = value;
            // Applied after the common value, so these win. With value 0 and the pairs Tables 3
            // and UDTTypeTables 2, the loader ends up with those two counts and zeros elsewhere.
            for (const auto &[count, v] : others)
                l.*count = v;
        };
    }
    // Records the answers to the version check before loading. Tests that need an unsupported
    // version, or that take the answers from a fixture, call LoadSchema themselves.
    bool run(int version)
    {
        answerVersion(version);
        return load->LoadSchema();
    }
    // The state every stopped load leaves.
    void expectStopped()
    {
        // A stopped load empties the root's name and lists and closes the query and the
        // connection. Tests give the root a display name beforehand, and several add tables while
        // readers run, since an empty root would prove nothing if it had been empty all along.
        const com::ComPtr<ISchema> r = load->Schema();
        EXPECT_EQ(r->DisplayName(), QString());
        EXPECT_EQ(r->Tables()->Count(), 0);
        EXPECT_FALSE(load->connection()->isOpen());
        EXPECT_FALSE(load->query()->Active());
    }
    // A list item that cannot be sorted, and one that is no table.
    static com::ComPtr<com::IDispatch> unsortable()
    {
        return com::ComPtr<com::IDispatch>(com::createObject<IServerItem>(catalogue::CLASS_ServerItem).get());
    }

    com::ComPtr<RecordingLoad> load;
};

// (version, options off, counts) -> the readers called, in order.
struct OrderCase
{
    // Becomes the last part of the test's name, so it may hold letters and digits but no spaces or
    // dashes, and each case needs its own.
    const char *name;
    int version;
    QList<const char *> optionsOff;
    int every; // every count
    // Exceptions to the common count above, handed to countsOf() together with it.
    QList<std::pair<int L::*, int>> counts;
    // The full expected list, starting with GetObjectCounts; a missing, extra or misplaced call
    // fails the case.
    QStringList calls;
};

class ReaderOrderTest : public DriverTest, public ::testing::WithParamInterface<OrderCase>
{
};

// Joins the lists end to end in the order given, so a case can name its own readers and reuse the
// shared tails.
QStringList concat(std::initializer_list<QStringList> parts)
{
    QStringList out;
    for (const QStringList &p : parts)
        out << p;
    return out;
}

} // namespace

TEST_P(ReaderOrderTest, CallsEachReaderWhenItsKindIsPresentAndWanted)
{
    const OrderCase &c = GetParam();
    // Options start from the fixture's settings, so a case names just the ones it turns off.
    for (const char *option : c.optionsOff)
        setOption(option, 0);
    countsOf(c.every, c.counts);
    EXPECT_TRUE(run(c.version));
    EXPECT_EQ(load->calls, c.calls);
    // A load that succeeds keeps the display name, where a stopped one empties it.
    EXPECT_EQ(load->Schema()->DisplayName(), QStringLiteral("MAIN.Sales"));
    EXPECT_EQ(load->Schema()->ServerVersion(), c.version);
    EXPECT_FALSE(load->connection()->isOpen());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // These two reports come from the driver itself. The count pass is faked here, so it adds no
    // reports of its own.
    EXPECT_EQ(progress().mid(0, 2),
              (QStringList{"Starting Load Process..., -1, -1, -2", "Getting Object Counts..., -1, -1, -2"}));
}

// The cases separate gates by count from gates by option. In TableTypesWithoutTables the count of
// 3 tables still brings in LoadForeignKeys although CompareTables is off, but LoadTables stays
// out. In EveryOptionOff one column default is enough for LoadDefaults, whereas one view does not
// bring in LoadViews. LoadDependencies and UpdateDefinitions run in all the cases.
INSTANTIATE_TEST_SUITE_P(
    Gates, ReaderOrderTest,
    ::testing::Values(
        OrderCase{"EveryKindOn2005", 2, {}, 1, {{&L::UDTTypeTables, 0}}, everyKind(false)},
        OrderCase{"EveryKindOn2008", 3, {}, 1, {}, everyKind(true)},
        // No user tables: the tables group, full-text indexes and foreign
        // keys are left out; the indexes step still runs.
        OrderCase{"NoTablesButTablesCompared",
                  2,
                  {},
                  0,
                  {},
                  concat({{"GetObjectCounts", "LoadIndexesAndConstraints", "LoadStatistics", "LoadXMLSchemaCollections",
                           "LoadNumberedProcedures", "LoadDependencies"},
                          AfterDependencies,
                          LastReaders})},
        // Tables not compared: the table types and their columns still.
        OrderCase{"TableTypesWithoutTables",
                  3,
                  {"CompareTables"},
                  0,
                  {{&L::Tables, 3}, {&L::UDTTypeTables, 2}},
                  concat({{"GetObjectCounts", "LoadUDTTables", "LoadColumns", "LoadIndexesAndConstraints",
                           "LoadStatistics", "LoadSpatialIndexes", "LoadXMLSchemaCollections", "LoadNumberedProcedures",
                           "LoadForeignKeys", "LoadDependencies"},
                          AfterDependencies,
                          Only2008,
                          LastReaders})},
        // The indexes for views alone; every option off leaves the readers
        // that only counts gate.
        OrderCase{"ViewsAlone",
                  2,
                  {"CompareTables"},
                  0,
                  {{&L::Views, 1}},
                  concat({{"GetObjectCounts", "LoadViews", "LoadIndexesAndConstraints", "LoadStatistics",
                           "LoadXMLSchemaCollections", "LoadNumberedProcedures", "LoadDependencies"},
                          AfterDependencies,
                          LastReaders})},
        OrderCase{"EveryOptionOff",
                  3,
                  {"CompareTables", "CompareViews", "CompareProcedures", "CompareUDTs", "CompareXMLSchemaCollections",
                   "CompareSynonyms", "CompareAssemblies", "CompareMessageTypes", "CompareContracts", "CompareQueues",
                   "CompareServices", "CompareRoutes", "CompareRemoteServiceBindings", "CompareSchemas",
                   "ComparePartitionFunctions", "ComparePartitionSchemes", "CompareCertificates",
                   "CompareAsymmetricKeys", "CompareSymmetricKeys", "CompareEventNotifications", "CompareDiagrams",
                   "CompareStoplists", "ComparePlanGuides", "CompareBrokerPriorities", "CompareProperties",
                   "ComparePermissions"},
                  0,
                  {{&L::Tables, 1}, {&L::Views, 1}, {&L::UDTs, 1}, {&L::ColDefaults, 1}},
                  {"GetObjectCounts", "LoadDefaults", "LoadForeignKeys", "LoadDependencies", "UpdateDefinitions"}}),
    [](const auto &info) { return std::string(info.param.name); });

// An exception escaping a step is reported after the cleanup with that
// step's text, code 0.
TEST_F(DriverTest, EachStepNamesItselfInTheReportOfAnException)
{
    // A row pairs a reader with the text expected before the exception's own. LoadUDTTables and
    // LoadColumns have two rows each, because the driver calls them from a second place, with
    // another text, when tables are not compared. LoadIndexesAndConstraints and LoadStatistics
    // share one text, as they belong to one step.
    const struct
    {
        const char *reader;
        const char *step;
        bool tablesCompared = true;
    } rows[] = {
        {"GetObjectCounts", "Getting Object Counts: "},
        {"LoadCatalogs", "Processing Load Catalogs: "},
        {"LoadTables", "Error in Load Tables: "},
        {"LoadUDTTables", "Error in Load UD Tables: "},
        {"LoadSystemTables", "Error in System Tables: "},
        {"LoadColumns", "Error in Columns: "},
        {"LoadUDTTables", "Error in secondary UD Tables: ", false},
        {"LoadColumns", "Error in secondary Columns: ", false},
        {"LoadDefaults", "Error in Defaults : "},
        {"LoadRules", "Error in Rules: "},
        {"LoadViews", "Error in Views: "},
        {"LoadIndexesAndConstraints", "Error during Index, Constraint and Stats load: "},
        {"LoadStatistics", "Error during Index, Constraint and Stats load: "},
        {"LoadSpatialIndexes", "Spatial Indexes: "},
        {"LoadCheckConstraints", "Error during Check Constraints: "},
        {"LoadXMLSchemaCollections", "Error during XML schemas: "},
        {"LoadUDTs", "Error during UDTs: "},
        {"LoadProcedures", "Error during Procedure Load: "},
        {"LoadNumberedProcedures", "Error in Numbered Procs: "},
        {"LoadCLRProcedures", "Error in CLR Procedures: "},
        {"LoadFunctions", "Error in Functions: "},
        {"LoadCLRFunctions", "Error in CLR Funcs: "},
        {"LoadTriggers", "Error in Triggers: "},
        {"LoadCLRTriggers", "Error in CLR Triggers: "},
        {"LoadUsers", "Error in Users: "},
        {"LoadRoles", "Error in Roles: "},
        {"LoadFullTextIndexes", "Error in Full Text: "},
        {"LoadForeignKeys", "Error in Load FK: "},
        {"LoadDependencies", "Error in Dependencies: "},
        {"LoadSynonyms", "Error in Synonyms: "},
        {"LoadAssemblies", "Error in Assemblies: "},
        {"LoadMessageTypes", "Error in MT: "},
        {"LoadContracts", "Error in Contracts: "},
        {"LoadQueues", "Error in Queues: "},
        {"LoadServices", "Error in Services: "},
        {"LoadRoutes", "Error in Routes: "},
        {"LoadRemoteServiceBindings", "Error in RSB: "},
        {"LoadSchemas", "Error in Schemas: "},
        {"LoadPartitionFunctions", "Error in PF: "},
        {"LoadPartitionSchemes", "Error in PS: "},
        {"LoadCertificates", "Error in Certificates: "},
        {"LoadAsymmetricKeys", "Error in ASymmetric Keys: "},
        {"LoadSymmetricKeys", "Error in Sym Keys: "},
        {"LoadEventNotifications", "Error in Event Note: "},
        {"LoadDiagrams", "Error in Diagrams: "},
        {"LoadStoplists", "Error in Stop Lists: "},
        {"LoadPlanGuides", "Error in Plan Guides: "},
        {"LoadBrokerPriorities", "Error in Broker Priorities: "},
        {"LoadProperties", "Error in Properties: "},
        {"LoadPermissions", "Error in Permissions: "},
        {"UpdateDefinitions", "Error in Update Definitions: "},
    };
    // With each count at 1 and the 2008 answers below, no reader is left out for want of objects,
    // so each row's reader is reached.
    countsOf(1);
    int cases = 0;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.step);
        ++cases;
        setOption("CompareTables", r.tablesCompared ? -1 : 0);
        load->calls.clear();
        load->raiseIn = QString::fromLatin1(r.reader);
        // The recorded readers that run before the raising one each add a table. The root is then
        // no longer empty when the exception comes, and expectStopped() really tests that it is
        // cleared.
        load->during = [](RecordingLoad &l, const QString &) {
            int index = 0;
            l.Schema()->Tables()->Add(CoSQLTable::Create().get(), index);
        };
        // The load of the row before emptied the display name, so it is set again; otherwise the
        // check for an empty name would pass without the driver doing anything.
        load->Schema()->SetDisplayName(QStringLiteral("MAIN.Sales"));
        events->clearLog();
        EXPECT_FALSE(run(3));
        EXPECT_EQ(load->calls.last(), QString::fromLatin1(r.reader));
        // The message is the code 0, the step's text and the exception's text run together, such
        // as "0|Error in Rules: boom".
        EXPECT_EQ(reports(), QStringList{QStringLiteral("0|%1boom").arg(QLatin1String(r.step))});
        expectStopped();
    }
    // 51 is the count pass, the 48 recorded readers and the two secondary rows. A new reader needs
    // a row above and a higher number here.
    EXPECT_EQ(cases, 51);
}

// The sort pass: lists of the root and of its objects; an item without the
// row's interface raises, a list that cannot sort stops the load quietly.
TEST_F(DriverTest, TheSortPassStopsOnAFailedSortAndReportsAnException)
{
    // LoadDependencies runs even with no objects counted, which makes it a reliable place to slip
    // an item into a list before the lists are sorted.
    countsOf(0);
    load->during = [](RecordingLoad &l, const QString &name) {
        if (name != QLatin1String("LoadDependencies"))
            return;
        // The sort of the table list itself succeeds with a column in it. The exception comes when
        // the driver then takes the item as a table to reach that table's own lists.
        int index = 0;
        l.Schema()->Tables()->Add(CoSQLColumn::Create().get(), index); // sortable, but no table
    };
    EXPECT_FALSE(run(2));
    EXPECT_EQ(reports(), QStringList{"0|Error in Executing Table Sort List: Invalid class typecast"});
    expectStopped();

    load->during = [](RecordingLoad &l, const QString &name) {
        if (name != QLatin1String("LoadDependencies"))
            return;
        // The item is accepted by the list but makes its sort fail. No exception is raised, so the
        // load ends with false and without a report, unlike the load above.
        int index = 0;
        l.Schema()->Views()->Add(unsortable().get(), index);
    };
    events->clearLog();
    EXPECT_FALSE(run(2));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    expectStopped();
}

TEST_F(DriverTest, CancelAtAnyReportLeavesAnEmptyRootAndAClosedConnection)
{
    countsOf(1);
    // At the driver's own reports.
    for (int at : {1, 2}) {
        // At 1 the load is cancelled on "Starting Load Process...", at 2 on "Getting Object
        // Counts...". In both cases no call is recorded, so the second report is made before the
        // count pass is entered.
        SCOPED_TRACE(at);
        load->calls.clear();
        load->Schema()->SetDisplayName(QStringLiteral("MAIN.Sales"));
        events->clearLog();
        // Queues one "go on" for each report before the one to be cancelled: none when at is 1,
        // one when it is 2.
        for (int i = 1; i < at; ++i)
            events->queueAnswer(EventsMember::UpdateProgress, 0);
        events->queueAnswer(EventsMember::UpdateProgress, 1);
        EXPECT_FALSE(run(2));
        EXPECT_TRUE(load->calls.isEmpty());
        // The number of reports equals the one cancelled at, so nothing more is reported once the
        // answer to stop has come.
        EXPECT_EQ(progress().size(), at);
        expectStopped();
    }
    // While views load: no later reader runs.
    load->calls.clear();
    load->cancelIn = QStringLiteral("LoadViews");
    load->during = [](RecordingLoad &l, const QString &) {
        int index = 0;
        l.Schema()->Tables()->Add(CoSQLTable::Create().get(), index);
    };
    load->Schema()->SetDisplayName(QStringLiteral("MAIN.Sales"));
    events->clearLog();
    // The first two answers let the driver's own reports pass, and the third meets the question
    // asked inside LoadViews. The counts are faked and the other recorded readers ask nothing, so
    // no further answers are needed.
    events->queueAnswer(EventsMember::UpdateProgress, 0);
    events->queueAnswer(EventsMember::UpdateProgress, 0);
    events->queueAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_FALSE(run(2));
    EXPECT_EQ(load->calls.last(), QStringLiteral("LoadViews"));
    EXPECT_EQ(progress().last(), QStringLiteral("Loading LoadViews, 0, 1, -1"));
    EXPECT_TRUE(reports().isEmpty());
    expectStopped();
}

TEST_F(DriverTest, FailuresBeforeAndAfterTheConnectionOpens)
{
    countsOf(1);
    // A reader or the count pass answering false: no message of the driver.
    for (const char *failing : {"GetObjectCounts", "LoadColumns"}) {
        SCOPED_TRACE(failing);
        load->calls.clear();
        // Assigning a new map drops the entry of the round before, so one step fails at a time.
        load->answers = {{QString::fromLatin1(failing), false}};
        events->clearLog();
        EXPECT_FALSE(run(2));
        EXPECT_EQ(load->calls.last(), QString::fromLatin1(failing));
        EXPECT_TRUE(reports().isEmpty());
        expectStopped();
    }
    // Without this LoadColumns would go on answering false in the parts below.
    load->answers.clear();

    // An unsupported server: the check's report.
    load->calls.clear();
    events->clearLog();
    // Recorded directly, and LoadSchema called without run(), because run() would put a supported
    // version in its place.
    recordProductVersion("12.0.2000.8");
    EXPECT_FALSE(load->LoadSchema());
    // The version is checked before the count pass, so an unsupported server costs no counting and
    // no reader is called.
    EXPECT_TRUE(load->calls.isEmpty());
    EXPECT_EQ(reports(), QStringList{"-15|Unknown Server Version##Your database server reported a version number of "
                                     "12.0.2000.8 which is not supported."});
    expectStopped();

    // The server cannot be reached.
    events->clearLog();
    // run(2) records a supported version first, so the connection is the one thing left that can
    // fail.
    source->failConnections(0, 17, QStringLiteral("SQL Server does not exist or access denied."), 1);
    EXPECT_FALSE(run(2));
    EXPECT_EQ(reports(), QStringList{"0|Error Connecting to Database: SQL Server does not exist or access denied."});
    expectStopped();

    // No options object: the connection is never opened.
    source->clearLog();
    events->clearLog();
    load->Initialise(events->asEvents(), nullptr);
    EXPECT_FALSE(load->LoadSchema());
    EXPECT_EQ(reports(), QStringList{"-15|Load Schema Error##Options has not been set. The most likely cause of this "
                                     "error is a missing options component. You may wish to reinstall SQL Tamzo."});
    // The log also holds the opening of connections, so an empty log shows that the options are
    // checked before the server is approached.
    EXPECT_TRUE(source->log().isEmpty());

    // Initialised with nothing: the assignment check's report.
    events->clearLog();
    load->Initialise(nullptr, nullptr);
    EXPECT_FALSE(load->LoadSchema());
    EXPECT_EQ(reports(), QStringList{"-150|Q not assigned 0"});
}

TEST_F(DriverTest, AFailingClearStopsSilentlyAndAFailingCatalogSortOnlyReports)
{
    // Wraps the root the loader already has, so names and lists stay those of a real root and just
    // the scripted answers differ.
    const auto scripted = com::makeObject<ScriptedRoot>(load->Schema().query<ISQLSchema>());
    load->SetSchema(scripted.get());
    scripted->clearFails = true;
    countsOf(0);
    EXPECT_FALSE(run(2));
    // The display name is emptied even though Clear itself answered false, so the driver does this
    // apart from Clear.
    EXPECT_EQ(scripted->DisplayName(), QString());
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(load->calls.isEmpty());
    EXPECT_TRUE(source->log().isEmpty()) << "the connection is never opened";

    // The diagram and catalog lists have a guard of their own.
    scripted->clearFails = false;
    // A failure in this sort is reported with its own code, -200, but does not stop the load: it
    // answers true and the root keeps its name.
    scripted->noCatalogs = true;
    scripted->SetDisplayName(QStringLiteral("MAIN.Sales"));
    EXPECT_TRUE(run(2));
    EXPECT_EQ(reports(), QStringList{"-200|There is a problem with the Diagram or Catalog sort list Schema list not "
                                     "assigned"});
    EXPECT_EQ(scripted->DisplayName(), QStringLiteral("MAIN.Sales"));
    // Detaches the wrapper from the loader before the test's own reference to it goes away.
    load->SetSchema(nullptr);
}

// The working connection takes the options' time-outs and the stored
// connection string; the flags of the last load are reset.
TEST_F(DriverTest, TheConnectionTakesTheOptionsTimeOuts)
{
    // Two different values, so a load that mixes up the two time-outs is caught.
    setOption("ConnectionTimeout", 33);
    setOption("CommandTimeout", 44);
    countsOf(0);
    // The flags are set as if an earlier load had failed; otherwise finding them false at the end
    // would say nothing about a reset.
    load->Schema()->SetPropertiesFailed(com::WordTrue);
    load->Schema()->SetDiagramsFailed(com::WordTrue);
    load->Schema()->SetHasIncorrectNames(com::WordTrue);
    ASSERT_TRUE(run(2));
    const QList<data::FixtureLogEntry> &log = source->log();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first().kind, data::FixtureLogEntry::Open);
    // The log keeps the connection string with its password masked, so the loader's own string is
    // masked in the same way before the two are compared.
    EXPECT_EQ(log.first().text, data::maskPassword(load->ConnectionString()));
    EXPECT_EQ(log.first().timeout, 33);
    // The command time-out is checked on each statement of the load, so a query made without it
    // shows up with its text.
    for (const data::FixtureLogEntry &e : log) {
        if (e.kind == data::FixtureLogEntry::Statement) {
            EXPECT_EQ(e.timeout, 44) << e.text.toStdString();
        }
    }
    // With Open as the first entry and Close as the last, the statements all run between the two.
    EXPECT_EQ(log.last().kind, data::FixtureLogEntry::Close);
    EXPECT_FALSE(load->Schema()->PropertiesFailed());
    EXPECT_FALSE(load->Schema()->DiagramsFailed());
    EXPECT_FALSE(load->Schema()->HasIncorrectNames());
}

// ---- whole loads over the fixture databases ----------------------------------------------------

namespace {

class WholeLoadTest : public DriverTest
{
protected:
    // The fixture database's answers; the table readers and the count pass
    // run for real, the readers of later kinds answer true.
    void use(const char *database)
    {
        // The three recordings add up: a real load asks for the counts and the version check as
        // well as for what the readers query.
        loadFixture(database, "driver");
        loadFixture(database, "tables");
        loadFixture(database, "code");
        setOption("IgnoreFileGroups", 0);
        // Without a counting function the real count pass runs, so the gates depend on what the
        // fixture database holds.
        load->counts = nullptr;
        // Assigned, not added to, so a test that wants more real readers must add them after
        // calling use().
        load->real = {"LoadTables", "LoadUDTTables", "LoadSystemTables", "LoadColumns", "LoadCheckConstraints",
                      "LoadIndexesAndConstraints", "LoadStatistics", "LoadSpatialIndexes"};
        load->Schema()->SetDatabaseName(QLatin1String(database) == QLatin1String("db2008")
                                            ? QStringLiteral("Sales2008")
                                            : QStringLiteral("Sales2005"));
    }
};

} // namespace

TEST_F(WholeLoadTest, A2008LoadSortsTheListsAndRepeatsItself)
{
    use("db2008");
    // The root names the loader's server, as the connection test would.
    load->SetServer(QStringLiteral("MAIN\\SQL2008"));
    // The name is blanked first, so that finding it after the load shows the driver took it from
    // the loader's server.
    load->Schema()->SetServerName(QString());
    ASSERT_TRUE(load->LoadSchema()) << reports().join('\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_EQ(load->Schema()->ServerName(), QStringLiteral("MAIN\\SQL2008"));
    EXPECT_EQ(load->Schema()->DatabaseName(), QStringLiteral("Sales2008"));
    EXPECT_EQ(load->Schema()->ServerVersion(), sv10);
    EXPECT_FALSE(load->connection()->isOpen());
    // Tables by owner and name, their indexes and constraints by name; the
    // columns keep their order.
    QStringList tables;
    for (const auto &t : itemsOf<ITable>(load->Schema()->Tables()))
        tables << t->Owner() + u'.' + t->Name();
    EXPECT_EQ(tables, (QStringList{"dbo.Customers", "dbo.Documents", "dbo.Places", "sales.Orders"}));
    // Looked up by object ID, which does not depend on where the sort has put the table.
    const auto orders = load->Schema()->FindObjectByID(0, 102).query<ISQLTable>();
    QStringList indexes;
    for (const auto &i : itemsOf<IIndex>(orders->Indexes()))
        indexes << i->IndexName();
    // Indexes and constraints are sorted together by name, which is why the key PK_Orders stands
    // between the IX and ST names and not at the front.
    EXPECT_EQ(indexes, (QStringList{"IX_Orders_Big", "IX_Orders_Customer", "PK_Orders", "ST_Orders_Big"}));
    QStringList columns;
    for (const auto &c : itemsOf<IColumn>(orders->Columns()))
        columns << c->ColName();
    // By name, Extra would come before OrderID. Finding OrderID first and Extra last shows that
    // the columns were left in table order.
    EXPECT_EQ(columns.first(), QStringLiteral("OrderID"));
    EXPECT_EQ(columns.last(), QStringLiteral("Extra"));
    const auto places = load->Schema()->FindObjectByID(0, 104).query<ISQLTable>();
    EXPECT_EQ(places->Indexes()->Count(), 3); // the key and two spatial indexes

    // Loading again gives the same root as a second loader.
    auto other = com::makeObject<RecordingLoad>();
    other->Initialise(events->asEvents(), options.get());
    // Both loaders must run the same readers for real, or the two roots would differ by what was
    // never loaded.
    other->real = load->real;
    other->Schema()->SetDatabaseName(QStringLiteral("Sales2008"));
    // The second loader has no server set, so the server and display names are copied from the
    // first root; the comparison is then about what was loaded.
    other->Schema()->SetServerName(load->Schema()->ServerName());
    other->Schema()->SetDisplayName(load->Schema()->DisplayName());
    ASSERT_TRUE(other->LoadSchema());
    // This is the second load on the same loader. It must clear the root first, or the lists would
    // hold their objects twice and the comparison below would fail.
    ASSERT_TRUE(load->LoadSchema());
    QString where;
    // On a difference, where is filled in to say where the roots part, and it becomes the failure
    // message.
    EXPECT_TRUE(model::sameSchemas(load->Schema().get(), other->Schema().get(), &where)) << where.toStdString();
    // TearDown looks after the fixture's own loader and not this one, so the same closing step is
    // done here.
    other->Initialise(nullptr, nullptr);
}

TEST_F(WholeLoadTest, A2005LoadRunsItsCodeAndBrokerReaders)
{
    use("db2005");
    loadFixture("db2005", "broker");
    // Being listed here lets a reader run for real when the driver calls it, but does not make the
    // driver call it: LoadCatalogs is in the set, yet it is absent from the expected calls because
    // the database has no catalogs.
    load->real << "LoadCatalogs" << "LoadDefaults" << "LoadRules" << "LoadViews" << "LoadProcedures"
               << "LoadNumberedProcedures" << "LoadFunctions" << "LoadTriggers" << "LoadForeignKeys"
               << "LoadDependencies" << "LoadMessageTypes" << "LoadContracts" << "LoadQueues" << "LoadServices"
               << "LoadRoutes" << "LoadRemoteServiceBindings" << "LoadSchemas" << "LoadCertificates"
               << "LoadAsymmetricKeys" << "LoadSymmetricKeys" << "LoadEventNotifications";
    load->Schema()->SetDisplayName(QStringLiteral("MAIN.Sales2005"));
    // A foreign key that cannot be resolved is reported but does not stop the load, so the answer
    // is true and one report remains.
    EXPECT_TRUE(load->LoadSchema());
    // The foreign key to a table that is not loaded is reported on the way.
    EXPECT_EQ(reports().size(), 1) << reports().join('\n').toStdString();
    // The counts, version check and readers all met their recorded
    // answers.
    EXPECT_TRUE(source->unexpectedQueries().isEmpty());
    // Shorter than everyKind(false) by six readers: catalogs, system tables, CLR procedures, CLR
    // functions, CLR triggers and full-text indexes. Their counts are 0 in this database, as
    // EveryKindCountedOn2005 shows, so the real count pass keeps them out.
    EXPECT_EQ(load->calls,
              (QStringList{"GetObjectCounts", "LoadTables", "LoadColumns", "LoadDefaults", "LoadRules", "LoadViews",
                           "LoadIndexesAndConstraints", "LoadStatistics", "LoadCheckConstraints",
                           "LoadXMLSchemaCollections", "LoadUDTs", "LoadProcedures", "LoadNumberedProcedures",
                           "LoadFunctions", "LoadTriggers", "LoadUsers", "LoadRoles", "LoadForeignKeys",
                           "LoadDependencies", "LoadSynonyms", "LoadAssemblies", "LoadMessageTypes", "LoadContracts",
                           "LoadQueues", "LoadServices", "LoadRoutes", "LoadRemoteServiceBindings", "LoadSchemas",
                           "LoadPartitionFunctions", "LoadPartitionSchemes", "LoadCertificates", "LoadAsymmetricKeys",
                           "LoadSymmetricKeys", "LoadEventNotifications", "LoadDiagrams", "LoadProperties",
                           "LoadPermissions", "UpdateDefinitions"}));
    const com::ComPtr<ISchema> r = load->Schema();
    // These lists are filled by readers that ran for real; had the readers just been recorded, the
    // lists would be empty.
    EXPECT_EQ(r->MessageTypes()->Count(), 4);
    EXPECT_EQ(r->Queues()->Count(), 4);
    EXPECT_EQ(r->Schemas()->Count(), 2);
    EXPECT_EQ(r->EventNotifications()->Count(), 2);
}

} // namespace

} // namespace tamzo::load::testing
