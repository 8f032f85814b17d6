// The engine's members: failures answered false with their report and an
// emptied list, and the three classes as their plug-ins serve them.

#include "dependtest.h"

#include "dependencyengine.h"
#include "idependency.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "ischemamodel.h"
#include "isettings.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace tamzo;

namespace {

// Gives each test an initialised engine that reports to recorded events, and two order lists that
// already hold one entry each. Because of those entries, a count of 0 after a call shows that the
// engine emptied the list, not that it was empty all along.
class Engine : public ::testing::Test
{
public:
    static void SetUpTestSuite() { dependtest::registerClasses(); }

    void SetUp() override
    {
        events = tamzo::testing::RecordingEvents::create();
        engine = CoSQLDependencyEngine::Create();
        engine->Initialise(events->asEvents(), nullptr);
        compare = CoSQLSchemaCompare::Create();
        // The comparison is created but not initialised here; the failure cases need no more than
        // a pointer that is not null, and the plug-in test initialises it itself.
        schemaOrder = CoSchemaOrderList::Create();
        schemaOrder->Initialise(nullptr);
        dataOrder = CoDataOrderList::Create();
        dataOrder->Initialise(nullptr);
        // Something left from an earlier call, which every call drops.
        int at = 0;
        schemaOrder->Add(CoSchemaOrderItem::Create().get(), at);
        dataOrder->Add(CoDataOrderItem::Create().get(), at);
    }

    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<ISQLDependencyEngine> engine;
    com::ComPtr<ISQLSchemaCompare> compare;
    com::ComPtr<ISchemaOrderList> schemaOrder;
    com::ComPtr<IDataOrderList> dataOrder;
};

struct FailureCase
{
    const char *name;
    std::function<bool(Engine &)> call;
    QString report;
};

// The last case passes null for both arguments, and its expected report names the list, so the
// list is checked before the data comparison.
const FailureCase failureCases[] = {
    {"no comparison", [](Engine &t) { return t.engine->OrderSchema(nullptr, t.schemaOrder.get()); },
     "0: Error in OrderSchema: no comparison to order"},
    {"no order list", [](Engine &t) { return t.engine->OrderSchema(t.compare.get(), nullptr); },
     "0: Error in OrderSchema: no order list to fill"},
    {"no data comparison", [](Engine &t) { return t.engine->OrderData(nullptr, t.dataOrder.get()); },
     "0: Error in OrderData: no data comparison to order"},
    {"no data order list", [](Engine &t) { return t.engine->OrderData(nullptr, nullptr); },
     "0: Error in OrderData: no order list to fill"},
};

TEST_F(Engine, FailuresAnswerFalseWithAnEmptyList)
{
    for (const FailureCase &c : failureCases) {
        SCOPED_TRACE(c.name);
        // Clearing the log first means the report compared below can only come from this case's
        // call.
        events->clearLog();
        EXPECT_FALSE(c.call(*this));
        EXPECT_EQ(dependtest::reports(*events), QStringList({c.report}));
    }
    // The first case hands over schemaOrder and the third dataOrder, both still holding the entry
    // from SetUp, so these counts cover the emptying on failure for both methods.
    EXPECT_EQ(schemaOrder->Count(), 0);
    EXPECT_EQ(dataOrder->Count(), 0);
}

// The built plug-ins, registered in a registry store of the test's own,
// serve one class each, which orders a comparison.
TEST_F(Engine, PluginsServeTheThreeClasses)
{
    struct Server
    {
        const char *file;
        com::Guid classId;
        com::Guid iid;
        std::span<const com::ServerClass> rows;
    };
    const Server servers[] = {
        {"MsSqlDependencyLoader.so", catalogue::CLASS_SQLDependencyEngine, catalogue::IID_ISQLDependencyEngine,
         dependency::sqlDependencyClasses()},
        {"MsSql2005DependencyLoader.so", catalogue::CLASS_SQL2005DependencyEngine,
         catalogue::IID_ISQL2005DependencyEngine, dependency::sql2005DependencyClasses()},
        {"MsSql2008DependencyLoader.so", catalogue::CLASS_SQL2008DependencyEngine,
         catalogue::IID_ISQL2008DependencyEngine, dependency::sql2008DependencyClasses()},
    };
    // Must exist before registerServer is called, so that the registrations go to the test's own
    // store.
    tamzo::testing::ScopedRegistryFile registry;
    auto options = CoOptions::Create();
    options->Initialise(nullptr);
    auto settings = CoSQLCompareSettings::Create();
    settings->Initialise();
    auto a = CoSQLSchema::Create();
    auto b = CoSQLSchema::Create();
    compare->Initialise(nullptr, options.get(), settings.get(), a.get(), b.get(), nullptr, nullptr);
    // Two empty schemas are enough: the comparison succeeds without a pair to change, and the
    // order expected from each plug-in is therefore empty.
    ASSERT_TRUE(compare->Compare(false));
    for (const Server &s : servers) {
        SCOPED_TRACE(s.file);
        const QString path = QFileInfo(QDir(com::pluginFolder()).filePath(QLatin1String(s.file))).absoluteFilePath();
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        // The suite registered these classes in process. They are revoked so that createObject has
        // to find the class through the plug-in just registered, and are put back at the end of
        // the round.
        com::revokeClassesInProcess(s.rows);
        ASSERT_EQ(com::registerServer(path), com::S_Ok);
        EXPECT_EQ(com::registeredServer(s.classId), path);
        {
            // The inner block ends the life of the created object before its server is
            // unregistered.
            const auto made = com::createObject<IDependencyEngine>(s.classId);
            ASSERT_TRUE(made);
            EXPECT_TRUE(com::queryAs<com::IDispatch>(made.get()));
            void *own = nullptr;
            ASSERT_EQ(made->queryInterface(s.iid, &own), com::S_Ok);
            // A successful queryInterface hands over a reference of its own. The pointer is held
            // in a plain void pointer, not a ComPtr, so it has to be released by hand.
            static_cast<com::IUnknown *>(own)->release();
            made->Initialise(events->asEvents(), options.get());
            EXPECT_TRUE(made->OrderSchema(compare.get(), schemaOrder.get()));
            EXPECT_EQ(schemaOrder->Count(), 0);
        }
        EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
        com::registerClassesInProcess(s.rows);
    }
    // The comparison is a fixture member and outlives the local schemas a and b, so it is cleared
    // while they still exist.
    compare->ClearComparison();
}

} // namespace
