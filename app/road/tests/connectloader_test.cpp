// The loader of one side by its connection type: made, connected (over
// the recorded answers of the data access fixture) or pointed at its
// snapshot file, and made again for the server or snapshot found.

#include "roadtestsupport.h"

#include "loadbase.h"
#include "tamzoconstants.h"

#include <QFile>

using namespace tamzo;
using namespace tamzo::roadtest;

namespace {

// The reports of a loader that cannot be made (their texts are checked
// with the loader table).
const char *const Text2000 = "-15|SQL Server 2000/7 Loader Failed##";
const char *const Text2005 = "-15|SQL Server 2005 Loader Failed##";
const char *const Text2008 = "-15|SQL Server 2008 Loader Failed##";

// Each report as its code and caption ("-15|Title##").
QStringList heads(const QStringList &reports)
{
    QStringList out;
    for (const QString &r : reports)
        out << r.left(r.indexOf(QStringLiteral("##")) + 2);
    return out;
}

} // namespace

namespace tamzo::roadtest {

struct LiveCase
{
    const char *name;
    int recordType;      // the connection's server type
    const char *product; // the server's product version ("" no recorded server)
    const char *level;   // the database's compatibility level
    bool result;
    int tests;           // version detections run (one per connection test)
    int loaderType;      // the loader's ServerType afterwards (-1: no loader)
    bool is2005Loader;   // the loader answers ISQL2005Load
    QStringList reportHeads;
};

class ConnectLive : public RoadTest, public ::testing::WithParamInterface<LiveCase>
{
};

} // namespace tamzo::roadtest

TEST_P(ConnectLive, MakesAndTestsTheLoader)
{
    const LiveCase &c = GetParam();
    if (*c.product)
        recordServer(QString::fromLatin1(c.product), QStringLiteral("Sales"), QString::fromLatin1(c.level));
    const TConnectionItem item = liveSide(c.recordType);
    com::ComPtr<ILoad> load;
    QString errorText = QStringLiteral("stale");
    EXPECT_EQ(road->ConnectLoader(&item, QStringLiteral("pw"), errorText, load), c.result);
    EXPECT_EQ(int(source->statements().count(load::productVersionQuery())), c.tests);
    if (c.loaderType < 0) {
        EXPECT_FALSE(load);
    } else {
        ASSERT_TRUE(load);
        EXPECT_EQ(load->ServerType(), c.loaderType);
        EXPECT_EQ(bool(load.query<ISQL2005Load>()), c.is2005Loader);
        EXPECT_EQ(load->Snapshot(), QString());
    }
    EXPECT_EQ(heads(reports()), c.reportHeads);
    if (c.result) {
        EXPECT_EQ(errorText, QString());
    }
    road->KillSchema(load, true);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ConnectLive,
    ::testing::Values(
        LiveCase{"Sql2005", 2, "9.00.4035.00", "90", true, 1, stSQLServer2005, true, {}},
        LiveCase{"Sql2008", 7, "10.0.1600.22", "100", true, 1, stSQLServer2008, true, {}},
        // No type: a 2005 server is tested again with a 2005 loader made
        // afresh; a 2008 server keeps the loader as made.
        LiveCase{"UnknownReaches2005", 0, "9.00.4035.00", "90", true, 2, stSQLServer2005, true, {}},
        LiveCase{"UnknownReaches2008", 0, "10.0.1600.22", "100", true, 1, stSQLServer2008, true, {}},
        // No type reaching SQL Server 2000: the 2000 loader, which this
        // system does not build, so the side fails with its report and is
        // never loaded by the 2005 loader.
        LiveCase{"UnknownReaches2000", 0, "8.00.2039", "80", false, 1, -1, false, {Text2000}},
        // A 2005 server whose database runs at the 2000 level keeps the
        // 2005 loader: its catalog views are there.
        LiveCase{"UnknownReaches2005AtLevel2000", 0, "9.00.5000.00", "80", true, 1, stSQLServer2005, true, {}},
        LiveCase{"Sql2000", 1, "", "", false, 0, -1, false, {Text2000}},
        LiveCase{"OracleHasNoLoader", 3, "", "", false, 0, -1, false, {}},
        LiveCase{"MySqlHasNoLoader", 6, "", "", false, 0, -1, false, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// A connection test that fails answers False with the loader's own text.
TEST_F(RoadTest, AFailedTestGivesTheLoadersText)
{
    for (const int driver : {1, 2, 3})
        source->failConnections(driver, 17, QStringLiteral("Unable to connect"), -1);
    const TConnectionItem item = liveSide(2);
    com::ComPtr<ILoad> load;
    QString errorText;
    EXPECT_FALSE(road->ConnectLoader(&item, QStringLiteral("pw"), errorText, load));
    EXPECT_TRUE(errorText.contains(QStringLiteral("MAIN.Sales"))) << errorText.toStdString();
    EXPECT_TRUE(errorText.contains(QStringLiteral("Unable to connect")));
    EXPECT_TRUE(load) << "the loader stays made";
    road->KillSchema(load, true);
}

// With a SQL Server 2000 loader at hand (a double), a connection without a
// type that reaches SQL Server 2000 gets it and is tested again with it.
TEST_F(RoadTest, UnknownReaching2000GetsThe2000Loader)
{
    recordServer(QStringLiteral("8.00.2039"), QStringLiteral("Sales"), QStringLiteral("80"));
    const auto loader2000 = registerLoaderDouble(catalogue::CLASS_SQLLoad);
    loader2000->detectedType = stSQLServer;
    const TConnectionItem item = liveSide(0);
    com::ComPtr<ILoad> load;
    QString errorText;
    EXPECT_TRUE(road->ConnectLoader(&item, QStringLiteral("pw"), errorText, load));
    ASSERT_TRUE(load);
    EXPECT_FALSE(load.query<ISQL2005Load>());
    EXPECT_EQ(loader2000->log, QStringList({"Initialise", "TestConnection(MAIN, Sales)"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    // Its second test decides.
    loader2000->log.clear();
    loader2000->testResult = false;
    loader2000->errorText = QStringLiteral("refused");
    EXPECT_FALSE(road->ConnectLoader(&item, QStringLiteral("pw"), errorText, load));
    EXPECT_EQ(errorText, "refused");
    road->KillSchema(load, true);
}

// Types 3 and 6 let the old loader go and make none.
TEST_F(RoadTest, NoLoaderTypesLetTheOldLoaderGo)
{
    const auto script = registerLoaderDouble(catalogue::CLASS_SQLLoad);
    for (const int type : {3, 6}) {
        com::ComPtr<ILoad> load = com::createObject<ILoad>(catalogue::CLASS_SQLLoad);
        load->Initialise(events->asEvents(), options.get());
        script->log.clear();
        const TConnectionItem item = liveSide(type);
        QString errorText;
        EXPECT_FALSE(road->ConnectLoader(&item, QString(), errorText, load));
        EXPECT_FALSE(load);
        EXPECT_EQ(errorText, QString());
        EXPECT_EQ(script->log, QStringList{"Initialise(nothing)"}) << type;
    }
    EXPECT_TRUE(reports().isEmpty());
}

// An error after the test answered True leaves no True behind: the side
// is not ready, and the error's text is the loader text.
TEST_F(RoadTest, AnErrorAfterASuccessfulTestFails)
{
    const auto script = registerLoaderDouble(catalogue::CLASS_SQL2005Load);
    script->detectedType = stSQLServer2005;
    script->throwAtTest = 2; // the test of the loader made afresh
    const TConnectionItem item = liveSide(0);
    com::ComPtr<ILoad> load;
    QString errorText;
    EXPECT_FALSE(road->ConnectLoader(&item, QStringLiteral("pw"), errorText, load));
    EXPECT_EQ(errorText, "gone");
    EXPECT_EQ(script->made, 2);
    road->KillSchema(load, true);
}

namespace tamzo::roadtest {

struct SnapshotCase
{
    const char *name;
    int recordType;
    int snapshotVersion; // -1: a file that is not a snapshot
    bool result;
    // With the SQL2005Load class missing: the creation reports, in order.
    QStringList missingClassReports;
};

class ConnectSnapshot : public RoadTest, public ::testing::WithParamInterface<SnapshotCase>
{
};

} // namespace tamzo::roadtest

TEST_P(ConnectSnapshot, PointsTheLoaderAtTheFile)
{
    const SnapshotCase &c = GetParam();
    QString file;
    if (c.snapshotVersion < 0) {
        file = path(QStringLiteral("not-a-snapshot.xml"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<Data><Nothing/></Data>");
    } else {
        file = writeSnapshot(QStringLiteral("side.xml"), c.snapshotVersion == sv10 ? 7 : 2, c.snapshotVersion,
                             {{QStringLiteral("dbo"), QStringLiteral("T")}});
    }
    const TConnectionItem item = snapshotSide(file, c.recordType);
    com::ComPtr<ILoad> load;
    QString errorText;
    EXPECT_EQ(road->ConnectLoader(&item, QString(), errorText, load), c.result);
    if (c.result) {
        ASSERT_TRUE(load);
        EXPECT_EQ(load->Snapshot(), file);
        EXPECT_EQ(load->ServerType(), 0) << "a snapshot side has no type until it is loaded";
        EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    } else {
        EXPECT_FALSE(load && !load->Snapshot().isEmpty());
    }
    road->KillSchema(load, true);

    // Which loaders the side makes, seen through their failure texts when
    // the class cannot be created.
    events->clearLog();
    com::revokeClassObject(catalogue::CLASS_SQL2005Load);
    EXPECT_FALSE(road->ConnectLoader(&item, QString(), errorText, load));
    EXPECT_FALSE(load);
    EXPECT_EQ(heads(reports()), c.missingClassReports);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ConnectSnapshot,
    ::testing::Values(
        // No type: the snapshot's version picks the loader again.
        SnapshotCase{"Unknown2005", 0, sv9, true, {Text2005, Text2005}},
        SnapshotCase{"Unknown2008", 0, sv10, true, {Text2005, Text2008}},
        SnapshotCase{"UnknownOtherVersionKeepsThe2005Loader", 0, sv8, true, {Text2005}},
        SnapshotCase{"UnknownNotASnapshot", 0, -1, false, {Text2005, "-15|Invalid Snapshot##"}},
        // A typed side is not opened here.
        SnapshotCase{"Typed2008", 7, sv10, true, {Text2008}},
        SnapshotCase{"Typed2005", 2, sv9, true, {Text2005}},
        SnapshotCase{"OracleHasNoLoader", 3, sv9, false, {}}),
    [](const auto &info) { return std::string(info.param.name); });
