// A snapshot side read into its loader: the kinds in order with their
// progress texts, the cancel question before each (never unattended), the
// three kinds only the 2005/2008 loader takes, and the outcome.

#include "roadtestsupport.h"

#include "tamzoconstants.h"

#include <QFile>

using namespace tamzo;
using namespace tamzo::roadtest;

namespace {

// The kinds in the order they are loaded: progress text and loader
// operation.
const std::pair<const char *, const char *> kinds[] = {
    {"Loading Offline Tables", "LoadOfflineTables"},
    {"Loading Offline Views", "LoadOfflineViews"},
    {"Loading Offline Stored Procedures", "LoadOfflineStoredProcedures"},
    {"Loading Offline Triggers", "LoadOfflineTriggers"},
    {"Loading Offline Functions", "LoadOfflineFunctions"},
    {"Loading Offline Defaults", "LoadOfflineDefaults"},
    {"Loading Offline Rules", "LoadOfflineRules"},
    {"Loading Offline User Defined Data Types", "LoadOfflineUDTs"},
    {"Loading Offline Users", "LoadOfflineUsers"},
    {"Loading Offline Roles", "LoadOfflineRoles"},
    {"Loading Offline Catalogs", "LoadOfflineCatalogs"},
    {"Loading Offline Diagrams", "LoadOfflineDiagrams"},
    {"Loading Offline Database Properties", "LoadOfflineDatabaseProperties"},
    {"Loading Offline Synonyms", "LoadOfflineSynonyms"},
    {"Loading Offline DDL Triggers", "LoadOfflineDDLTriggers"},
    {"Loading Offline Assemblies", "LoadOfflineAssemblies"},
    {"Loading Offline XML Schema Collections", "LoadOfflineXMLSchemaCollections"},
    {"Loading Offline Message Types", "LoadOfflineMessageTypes"},
    {"Loading Offline Contracts", "LoadOfflineContracts"},
    {"Loading Offline Queues", "LoadOfflineQueues"},
    {"Loading Offline Services", "LoadOfflineServices"},
    {"Loading Offline Routes", "LoadOfflineRoutes"},
    {"Loading Offline Remote Service Bindings", "LoadOfflineRemoteServiceBindings"},
    {"Loading Offline Schemas", "LoadOfflineSchemas"},
    {"Loading Offline Partition Functions", "LoadOfflinePartitionFunctions"},
    {"Loading Offline Partition Schemes", "LoadOfflinePartitionSchemes"},
    {"Loading Offline Certificates", "LoadOfflineCertificates"},
    {"Loading Offline Asymmetric Keys", "LoadOfflineAsymmetricKeys"},
    {"Loading Offline Symmetric Keys", "LoadOfflineSymmetricKeys"},
    {"Loading Offline Event Notifications", "LoadOfflineEventNotifications"},
    {"Loading Offline Stoplists", "LoadOfflineStoplists"},
    {"Loading Offline Plan Guides", "LoadOfflinePlanGuides"},
    {"Loading Offline Broker Priorities", "LoadOfflineBrokerPrioriries"},
};

// The cancel questions of the first `count` kinds, after the first one.
QStringList questions(int count)
{
    QStringList out{QStringLiteral("Loading Offline Schema, -1, 100, 0")};
    for (int i = 0; i < count; ++i)
        out << QString::fromLatin1(kinds[i].first) + QStringLiteral(", -1, 100, 0");
    return out;
}

// The road's cancel questions among the progress calls (the loader makes
// progress calls of its own).
QStringList asked(const QStringList &calls)
{
    return calls.filter(QStringLiteral(", -1, 100, 0"));
}

// The operation names of a double's log, without their counts.
QStringList operations(const QStringList &log)
{
    QStringList out;
    for (const QString &entry : log)
        out << entry.left(entry.indexOf(u'('));
    return out;
}

} // namespace

namespace tamzo::roadtest {

class OfflineTest : public RoadTest
{
protected:
    // A loader double on a snapshot of the 2008 fixture database.
    com::ComPtr<ILoad> doubleOn(const QString &file)
    {
        script = registerLoaderDouble(catalogue::CLASS_SQLLoad);
        auto load = com::createObject<ILoad>(catalogue::CLASS_SQLLoad);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(file);
        script->log.clear();
        return load;
    }
    std::shared_ptr<LoaderScript> script;
};

} // namespace tamzo::roadtest

// The 2005/2008 loader takes all 33 kinds of the 2008 database; the
// schema holds them and is marked as a snapshot.
TEST_F(OfflineTest, TheNewerLoaderTakesEveryKind)
{
    auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
    load->Initialise(events->asEvents(), options.get());
    load->SetSnapshot(fixtureSnapshot("db2008"));
    ASSERT_TRUE(road->LoadOfflineSchema(load.get())) << reports().join('\n').toStdString();
    EXPECT_EQ(asked(progressCalls()), questions(33));
    const auto schema = load->Schema().query<ISQLSchema>();
    ASSERT_TRUE(schema);
    EXPECT_EQ(schema->DisplayName(), "MAIN.Sales2008");
    EXPECT_EQ(schema->ServerVersion(), sv10);
    EXPECT_TRUE(schema->Offline());
    EXPECT_GT(schema->Tables()->Count(), 0);
    EXPECT_GT(schema->Stoplists()->Count() + schema->PlanGuides()->Count() + schema->BrokerPriorities()->Count(), 0);
    EXPECT_EQ(load->ServerType(), stSQLServer2008);
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    road->KillSchema(load, true);
}

// A loader without ISQL2005Load (the SQL Server 2000 loader) gets 30
// kinds, then the finish.
TEST_F(OfflineTest, ALoaderWithoutThe2005InterfaceTakesThirtyKinds)
{
    auto load = doubleOn(fixtureSnapshot("db2008"));
    EXPECT_TRUE(road->LoadOfflineSchema(load.get()));
    QStringList expected{QStringLiteral("StartOfflineSchemaLoad")};
    for (int i = 0; i < 30; ++i)
        expected << QString::fromLatin1(kinds[i].second);
    expected << QStringLiteral("FinishOfflineSchemaLoad");
    EXPECT_EQ(operations(script->log), expected);
    EXPECT_FALSE(script->log.contains(QStringLiteral("LoadOfflineTables(0)"))) << "the snapshot's tables are handed over";
    EXPECT_EQ(progressCalls(), questions(30));
    road->KillSchema(load, true);
}

// Cancelled at the question before kind `at` (0: the first question):
// False at once, the kinds before it loaded, the schema stopped.
TEST_F(OfflineTest, CancelledAtAChosenPoint)
{
    const QString file = fixtureSnapshot("db2008");
    for (const int at : {0, 1, 13, 30}) {
        SCOPED_TRACE(at);
        events->clearLog();
        auto load = doubleOn(file);
        for (int i = 0; i < at; ++i)
            events->queueAnswer(EventsMember::UpdateProgress, 0);
        events->queueAnswer(EventsMember::UpdateProgress, 1);
        EXPECT_FALSE(road->LoadOfflineSchema(load.get()));
        QStringList expected;
        if (at > 0)
            expected << QStringLiteral("StartOfflineSchemaLoad");
        for (int i = 0; i + 1 < at; ++i)
            expected << QString::fromLatin1(kinds[i].second);
        EXPECT_EQ(operations(script->log), expected);
        EXPECT_EQ(progressCalls(), questions(at));
        EXPECT_EQ(load->Schema()->DisplayName(), QString()) << "the cancel stops the schema";
        EXPECT_TRUE(reports().isEmpty());
        road->KillSchema(load, true);
    }
}

// Unattended nothing is asked, even of a user who would cancel.
TEST_F(OfflineTest, NeverAskedInCommandLineMode)
{
    CommandLineMode = true;
    events->setDefaultAnswer(EventsMember::UpdateProgress, 1);
    auto load = doubleOn(fixtureSnapshot("db2005"));
    EXPECT_TRUE(road->LoadOfflineSchema(load.get()));
    EXPECT_EQ(events->count(EventsMember::UpdateProgress), 0);
    EXPECT_EQ(script->log.size(), 32) << "the start, 30 kinds and the finish";
    road->KillSchema(load, true);
}

// Each way a load fails: False, and only the snapshot document or the
// loader reports (or the road, for an error).
TEST_F(OfflineTest, FailuresEndTheLoad)
{
    struct Case
    {
        const char *failAt;
        const char *throwAt;
        bool finish;
        int operationsRun; // log entries of the double
        const char *report; // "" none
    };
    const Case cases[] = {
        {"StartOfflineSchemaLoad", "", true, 1, ""},
        {"LoadOfflineViews", "", true, 3, ""},
        {"LoadOfflineEventNotifications", "", true, 31, ""},
        // An unsorted schema is not a loaded one.
        {"", "", false, 32, ""},
        {"", "LoadOfflineRoles", true, 11,
         "-15|Snapshot Load Failure##Cannot load the snapshot details at this time, your snapshot xml file may be "
         "corrupt.|broken"},
    };
    const QString file = writeSnapshot(QStringLiteral("small.xml"), 7, sv10, {{"dbo", "T1"}, {"dbo", "T2"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.failAt) + c.throwAt);
        events->clearLog();
        auto load = doubleOn(file);
        script->failAt = QString::fromLatin1(c.failAt);
        script->throwAt = QString::fromLatin1(c.throwAt);
        script->finishResult = c.finish;
        EXPECT_FALSE(road->LoadOfflineSchema(load.get()));
        EXPECT_EQ(script->log.size(), c.operationsRun) << script->log.join(", ").toStdString();
        EXPECT_EQ(reports(), *c.report ? QStringList{QString::fromLatin1(c.report)} : QStringList());
        road->KillSchema(load, true);
    }
    EXPECT_TRUE(script->log.contains(QStringLiteral("LoadOfflineTables(2)")));
}

// A file that is not a snapshot stops before the loader is touched, with
// the snapshot document's own report.
TEST_F(OfflineTest, NotASnapshot)
{
    const QString file = path(QStringLiteral("plain.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<Data><Other>1</Other></Data>");
    out.close();
    auto load = doubleOn(file);
    EXPECT_FALSE(road->LoadOfflineSchema(load.get()));
    EXPECT_TRUE(script->log.isEmpty());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith(QStringLiteral("-15|Invalid Snapshot##"))) << reports()[0].toStdString();
    road->KillSchema(load, true);
}
