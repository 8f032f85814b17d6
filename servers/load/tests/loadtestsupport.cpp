#include "loadtestsupport.h"

#include "options.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"

namespace tamzo::load::testing {

void LoadTest::SetUpTestSuite()
{
    static const bool registered = [] {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(sql2005LoadClasses());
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
    ASSERT_TRUE(options->Initialise(events->asEvents()));
    loader = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
    loader->Initialise(events->asEvents(), options.get());
}

void LoadTest::TearDown()
{
    // As the main program lets a loader go.
    if (loader)
        loader->Initialise(nullptr, nullptr);
    loader = nullptr;
    options = nullptr;
    data::DataSource::setCurrent(nullptr);
}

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
    source->addResult(productVersionQuery(),
                      data::Recordset({fixtureField("Index", data::adInteger), fixtureField("Name", data::adVarWChar),
                                       fixtureField("Internal_Value", data::adInteger),
                                       fixtureField("Character_Value", data::adVarWChar)},
                                      {{2, "ProductVersion", 589824, version}}));
}

void LoadTest::recordCompatibilityLevel(const QString &database, const QString &level)
{
    bool numeric = false;
    const int value = level.toInt(&numeric);
    source->addResult(compatibilityLevelQuery(database),
                      data::Recordset({data::fixtureField("cmptlevel", data::adUnsignedTinyInt)},
                                      {{numeric ? data::Value(value) : data::Value(level)}}));
}

TSQL2005Load *LoadTest::loaderObject() const
{
    return static_cast<TSQL2005Load *>(loader.get());
}

} // namespace tamzo::load::testing
