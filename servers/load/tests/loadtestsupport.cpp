/*
 * Gives each test a loader wired to recorded query results, a recording events object and real
 * options, with short ways to feed them and read back what happened. SetUpTestSuite registers the
 * classes by which SetUp then creates the 2005 or the 2000 loader. Code common to both modes goes
 * through subject, a second pointer to the loader that was made. Error and progress texts are
 * taken from the events log, statements from the source's log. TearDown parts the loader from
 * events and options before the pointers are cleared.
 */
#include "loadtestsupport.h"

#include "options.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"

#include <type_traits>

namespace tamzo::load::testing {

void LoadTest::SetUpTestSuite()
{
    // The test framework calls this for each suite built on the fixture; the function-local static
    // keeps the registration to one run per process.
    static const bool registered = [] {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(sql2005LoadClasses());
        com::registerClassesInProcess(sql2000LoadClasses());
        return true;
    }();
    (void)registered;
}

void LoadTest::SetUp()
{
    source = std::make_shared<data::FixtureSource>();
    source->setUnexpectedQueryHandler(
        [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
    data::DataSource::setCurrent(source);
    events = tamzo::testing::RecordingEvents::create();
    options = com::createObject<IOptions>(catalogue::CLASS_Options);
    // A failure here ends SetUp before a loader exists, yet TearDown still runs, so it has to cope
    // with a null subject.
    ASSERT_TRUE(options->Initialise(events->asEvents()));
    if (is2000()) {
        loader2000 = com::createObject<ISQLLoad>(catalogue::CLASS_SQLLoad);
        subject = com::ComPtr<ILoad>(loader2000.get());
    } else {
        loader = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
        subject = com::ComPtr<ILoad>(loader.get());
    }
    subject->Initialise(events->asEvents(), options.get());
}

void LoadTest::TearDown()
{
    // As the main program lets a loader go.
    if (subject)
        subject->Initialise(nullptr, nullptr);
    subject = nullptr;
    loader = nullptr;
    loader2000 = nullptr;
    options = nullptr;
    // The current source is static state that outlives the fixture object, so it is cleared for
    // the next test.
    data::DataSource::setCurrent(nullptr);
}

// The recorded call has the text as argument 0 and the code as argument 1; they are swapped here,
// so a report reads "-15|Cannot Load ...".
QStringList LoadTest::reports() const
{
    QStringList out;
    for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
        out << call.args.value(1) + u'|' + call.args.value(0);
    return out;
}

QStringList LoadTest::openedStrings() const
{
    QStringList out;
    for (const data::FixtureLogEntry &e : source->log()) {
        if (e.kind == data::FixtureLogEntry::Open)
            out << e.text;
    }
    return out;
}

void LoadTest::setDriverId(int id)
{
    options->GeneralOptions()->SetADODriverID(id);
}

int LoadTest::driverId()
{
    return options->GeneralOptions()->ADODriverID();
}

void LoadTest::recordProductVersion(const QString &version)
{
    using data::fixtureField;
    // Only Character_Value follows the version passed in; the other fields of the row are fixed.
    source->addResult(productVersionQuery(),
                      data::Recordset({fixtureField("Index", data::adInteger), fixtureField("Name", data::adVarWChar),
                                       fixtureField("Internal_Value", data::adInteger),
                                       fixtureField("Character_Value", data::adVarWChar)},
                                      {{2, "ProductVersion", 589824, version}}));
}

void LoadTest::recordCompatibilityLevel(const QString &database, const QString &level)
{
    // A level such as "80" is recorded as the number 80, while text that is no number is recorded
    // as it stands, so a test can also feed a level that does not parse.
    bool numeric = false;
    const int value = level.toInt(&numeric);
    source->addResult(compatibilityLevelQuery(database),
                      data::Recordset({data::fixtureField("cmptlevel", data::adUnsignedTinyInt)},
                                      {{numeric ? data::Value(value) : data::Value(level)}}));
}

TSQL2005Load *LoadTest::loaderObject() const
{
    // The check cannot be an ASSERT, which needs a void function. In the wrong mode the test is
    // marked failed and the caller gets null, because loader is unset.
    EXPECT_FALSE(is2000()) << "the 2005 loader asked for in 2000 mode";
    return static_cast<TSQL2005Load *>(loader.get());
}

TSQLLoad *LoadTest::loader2000Object() const
{
    EXPECT_TRUE(is2000()) << "the 2000 loader asked for in 2005 mode";
    return static_cast<TSQLLoad *>(loader2000.get());
}

SqlLoadLayer *LoadTest::layerObject() const
{
    if (is2000())
        return loader2000Object();
    return loaderObject();
}

com::ComPtr<ISQLSchema> LoadTest::root() const
{
    return subject->Schema().query<ISQLSchema>();
}

namespace {

// Calls the setter when it takes a number (flags included).
template <class Group, class Arg>
bool setNumber(Group *group, void (Group::*setter)(Arg), int value)
{
    // The setter is called only in the branch compiled for numeric arguments, so an option that
    // takes text still compiles and makes setOption fail by the false result.
    if constexpr (std::is_arithmetic_v<std::remove_cvref_t<Arg>>) {
        (group->*setter)(std::remove_cvref_t<Arg>(value));
        return true;
    } else {
        return false;
    }
}

} // namespace

void LoadTest::setOption(const char *name, int value)
{
    const QLatin1String wanted(name);
// Expands to one comparison per option in a list. It relies on a local named group in the
// enclosing block, and its return means that the first group with a matching name wins.
#define TAMZO_SET_OPTION(Name, ...)                                                                             \
    if (wanted == QLatin1String(#Name)) {                                                                       \
        ASSERT_TRUE(setNumber(group.get(), &std::remove_cvref_t<decltype(*group)>::Set##Name, value)) << name;  \
        return;                                                                                                 \
    }
    {
        const auto group = options->ObjectFilters();
        TAMZO_OBJECTFILTERS_OPTIONS(TAMZO_SET_OPTION)
    }
    {
        const auto group = options->TableCompareOptions();
        TAMZO_TABLECOMPARE_OPTIONS(TAMZO_SET_OPTION)
    }
    {
        const auto group = options->GeneralOptions();
        TAMZO_GENERAL_OPTIONS(TAMZO_SET_OPTION)
    }
#undef TAMZO_SET_OPTION
    FAIL() << "no option " << name;
}

void LoadTest::loadFixture(const char *database, const char *family)
{
    source->loadFile(
        QStringLiteral(TAMZO_LOAD_FIXTURES "/%1/%2.json").arg(QLatin1String(database), QLatin1String(family)));
}

void LoadTest::useDatabase(const char *database)
{
    const QLatin1String name(database);
    setOption("IgnoreFileGroups", 0);
    if (name == QLatin1String("db2000")) {
        root()->SetDatabaseName(QStringLiteral("Sales2000"));
        root()->SetServerVersion(sv8);
        // Leaves before loaderObject, which has no object to give in 2000 mode.
        return;
    }
    // Any name other than db2000 and db2008 is treated as the 2005 database.
    const bool is2008 = name == QLatin1String("db2008");
    root()->SetDatabaseName(is2008 ? QStringLiteral("Sales2008") : QStringLiteral("Sales2005"));
    root()->SetServerVersion(is2008 ? sv10 : sv9);
    loaderObject()->FileGroups = is2008 ? 3 : 1;
}

QString LoadTest::lastStatement() const
{
    const QStringList all = source->statements();
    return all.isEmpty() ? QString() : all.last();
}

void LoadTest::readSnapshotInto(ILoad *Into, const QString &File, ISQL2005Load *Into2005)
{
    TDBxmlSchema reader;
    EXPECT_TRUE(reader.StartLoad(File, events->asEvents(), options.get()));
    EXPECT_TRUE(Into->StartOfflineSchemaLoad(reader.Server(), reader.Database(), reader.Saved(), reader.ServerType(),
                                             reader.ServerVersion()));
    // Each read fills the reader's list of one kind, which the matching load then takes, so the
    // two calls of a step must stay in this order. A failed step marks the test and the remaining
    // steps still run.
    for (const OfflineReadStep &step : offlineReadSteps()) {
        EXPECT_TRUE((reader.*step.read)());
        EXPECT_TRUE((Into->*step.load)((reader.*step.list)().get()));
    }
    if (Into2005) {
        for (const OfflineReadStep2005 &step : offlineReadSteps2005()) {
            EXPECT_TRUE((reader.*step.read)());
            EXPECT_TRUE((Into2005->*step.load)((reader.*step.list)().get()));
        }
    }
    EXPECT_TRUE(Into->FinishOfflineSchemaLoad());
    reader.ClearLists();
}

QStringList LoadTest::progress() const
{
    QStringList out;
    for (const auto &call : events->callsOf(EventsMember::UpdateProgress))
        out << call.args.join(QStringLiteral(", "));
    return out;
}

} // namespace tamzo::load::testing
