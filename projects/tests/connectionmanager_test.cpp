// The saved connection list and the connection manager's use of loaders,
// over loader doubles and the shared list objects; the connection list and
// the recent snapshot files on a full disk.

#include "connectionmanager.h"
#include "projectlistfile.h"

#include "loaddouble.h"
#include "testsupport/fulldisk.h"
#include "testsupport/recordingevents.h"
#include "shared/ishared.h"
#include "shared/sharedserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;
using tamzo::testing::RecordingEvents;
using tamzo::projects::testdoubles::LoadDouble;
using tamzo::projects::testdoubles::LoadScript;

namespace {

// Gives each test its own temporary folder, one manager and one event recorder. The script is
// shared by every loader the manager creates: a test sets in it what the loaders answer, and reads
// from it the calls they logged. Most tests write a list file, load it and compare the result with
// entries().
class ConnectionManagerTest : public ::testing::Test
{
protected:
    // Runs once, before the first fixture object is built, so the registration is in place when
    // the members below are created.
    static void SetUpTestSuite() { registerSharedClassesInProcess(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes the test body be skipped, so no test runs with a path in
        // a folder that does not exist.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("ConnectionList.xml"));
        // The lambda reads script through the fixture when a loader is asked for, so all loaders
        // write into one log. The class number it passes on is the one seen in log lines such as
        // "create 2".
        manager.CreateLoader = [this](int cls) { return com::makeObject<LoadDouble, ILoad>(cls, script); };
        // Answers at once with a fixed name instead of waiting for a user. The logged "dialog"
        // lets a test prove that the dialog was not opened.
        manager.NewDatabaseDialog = [this](IEvents *, ILoad *, const QStringList &) {
            script->calls << QStringLiteral("dialog");
            return QStringLiteral("NewDb");
        };
        manager.Initialise(events->asEvents(), nullptr);
    }

    // Puts the items between the root tags unescaped, so a caller can hand in damaged or oddly
    // spelled elements. The file is closed when f goes out of scope, before the caller loads it. A
    // failed ASSERT leaves only this helper, not the test.
    void writeList(const QByteArray &items)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Connectionlist>" + items + "</Connectionlist>\n");
    }

    // A null argument leaves its element out, while "" writes an empty element; the reading test
    // needs both. For example, a null password gives no Password tag at all.
    static QByteArray item(const char *name, const char *type, const char *server, const char *auth,
                           const char *user, const char *password, const char *database)
    {
        QByteArray x = "<ConnectionItem>";
        const std::pair<const char *, const char *> parts[] = {
            {"ConnectionName", name}, {"ServerType", type}, {"ServerName", server}, {"AuthenticationType", auth},
            {"UserName", user}, {"Password", password}, {"DatabaseName", database}};
        for (const auto &[tag, value] : parts)
            if (value)
                x += QByteArray("<") + tag + ">" + value + "</" + tag + ">";
        // ServerOnly follows from the database: "Sales" gives false, null or "" gives true. The
        // null test must come first, because the second operand reads the first character.
        x += "<ServerOnly>" + QByteArray(database && *database ? "false" : "true") +
             "</ServerOnly><Pos>0</Pos><Locked>false</Locked></ConnectionItem>";
        return x;
    }

    // One line per entry in list order: server, type, authentication, user, password, database, as
    // in "SRV|2|2|sa|!x|Sales". The connection name is not part of it, so a test that depends on
    // the name must check it separately.
    QStringList entries() const
    {
        QStringList out;
        for (const auto &r : manager.TestGetConnectionList())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(r->ServerName).arg(r->ServerType).arg(r->AuthenticationType)
                       .arg(r->UserName, r->Password, r->DatabaseName);
        return out;
    }

    // Declared first and therefore destroyed last: the folder, the script and the recorder all
    // outlive the manager that uses them.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<LoadScript> script = std::make_shared<LoadScript>();
    com::ComPtr<RecordingEvents> events = RecordingEvents::create();
    TConnectionManager manager;
};

TEST_F(ConnectionManagerTest, ReadingSkipsDuplicatesAndBrokenEntries)
{
    // Nine elements go in and four come out. Two equal entries without a database both stay, while
    // the second Sales entry is dropped although its case differs. The replace on the last item
    // changes its opening and closing tag alike, so it is well formed and shows that element names
    // are matched without regard to case.
    writeList(item("SRV/Sales/sa", "2", "SRV", "2", "sa", "!x", "Sales") +
              item("srv/sales/SA", "2", "srv", "2", "SA", "!y", "sales") + // duplicate in other case
              item("SRV", "0", "SRV", "0", "", "", "") + item("SRV", "0", "SRV", "0", "", "", "") + // both load
              item(nullptr, "0", "LOST", "0", "", "", "") +                       // no connection name
              item("BAD", "two", "BAD", "0", "", "", "") +                        // type does not parse
              item("NOPW/Db/u", "1", "NOPW", "2", "u", nullptr, "Db") +           // database without Password
              "<ConnectionItem/>" +
              item("OTHER", "1", "OTHER", "1", "", "", "").replace("ConnectionItem>", "connectionITEM>"));
    manager.LoadConnectionList(path);
    EXPECT_EQ(entries(), (QStringList{"SRV|2|2|sa|!x|Sales", "SRV|0|0|||", "SRV|0|0|||", "OTHER|1|1|||"}));
    EXPECT_TRUE(script->calls.isEmpty()); // entries were read: no detection

    // Server list once per server ignoring case; connections only with a database.
    QStringList servers;
    // OTHER has type 1 and is filtered out. The SRV entries give one line, with the prefix put
    // before the name, and the return value is the number of lines.
    EXPECT_EQ(manager.GetServerList(servers, {stSQLServer2005}, QStringLiteral("> ")), 1);
    EXPECT_EQ(servers, QStringList{"> SRV"});
    // OTHER passes the type filter here but has no database, so only the Sales entry is left.
    const auto *connections = manager.GetConnectionList({stSQLServer, stSQLServer2005});
    ASSERT_EQ(connections->size(), 1);
    EXPECT_EQ(connections->at(0)->DatabaseName, QStringLiteral("Sales"));
}

TEST_F(ConnectionManagerTest, MissingFileIsFilledByDetection)
{
    // No list file is written in this test, so the load has to fall back on the servers the loader
    // finds.
    script->servers = {"ALPHA", "BETA\\SQL"};
    manager.LoadConnectionList(path);
    EXPECT_EQ(entries(), (QStringList{"ALPHA|0|0|||", "BETA\\SQL|0|0|||"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Detection also writes the file during the load. The exact text fixes the order of the
    // elements, the indentation and the short form of empty values.
    EXPECT_TRUE(text.contains("<ConnectionItem>\n    <ConnectionName>ALPHA</ConnectionName>\n    <ServerType>0</ServerType>\n"
                              "    <ServerName>ALPHA</ServerName>\n    <AuthenticationType>0</AuthenticationType>\n"
                              "    <UserName />\n    <Password />\n    <DatabaseName />\n    <ServerOnly>true</ServerOnly>\n"
                              "    <Pos>0</Pos>\n    <Locked>false</Locked>\n  </ConnectionItem>"))
        << text.constData();
    // The whole detection uses a single loader of class 2 and lets it go again.
    EXPECT_EQ(script->calls, (QStringList{"create 2", "release 2"}));
}

TEST_F(ConnectionManagerTest, SavingAProjectUpdatesEntriesByTheThreeRules)
{
    writeList(item("SRV/Sales/sa", "2", "SRV", "2", "sa", "!old", "Sales") +
              item("SRV", "0", "SRV", "0", "", "", "") +
              item("SRV/Other/bob", "2", "SRV", "1", "bob", "", "Other") +
              item("SRV/Hr/x", "2", "SRV", "0", "x", "", "Hr"));
    manager.LoadConnectionList(path);
    // The server is given as " srv " and still matches SRV, so blanks around it and case do not
    // count. The stored spelling stays "SRV".
    manager.CreateConnectionItemFromInput(stSQLServer2008, atSqlServer, QStringLiteral(" srv "), QStringLiteral("sa"),
                                          QStringLiteral("!new"), QStringLiteral("Sales"));
    // Every entry of the server goes from type 2 to 7. The third keeps bob because its
    // authentication is 1; the fourth has 0, so its user x gives way to sa.
    EXPECT_EQ(entries(), (QStringList{
                             "SRV|7|2|sa|!new|Sales", // same database: login updated
                             "SRV|7|2|sa|!new|",      // server-only: takes the login
                             "SRV|7|1|bob||Other",    // another database, known login: type only
                             "SRV|7|2|sa|!new|Hr",    // unknown authentication: takes the login
                         }));
    // The file holds the same.
    TConnectionManager reread;
    // A second manager reads the same path, so what it finds can only come from the saved file and
    // not from the first manager's memory.
    reread.CreateLoader = manager.CreateLoader;
    reread.LoadConnectionList(path);
    // Must be fatal: the next lines index entries 2 and 3.
    ASSERT_EQ(reread.TestGetConnectionList().size(), 4u);
    EXPECT_EQ(reread.TestGetConnectionList()[2]->ServerType, stSQLServer2008);
    EXPECT_EQ(reread.TestGetConnectionList()[3]->Password, QStringLiteral("!new"));

    // A new database adds an entry.
    manager.CreateConnectionItemFromInput(stSQLServer2008, atSqlServer, QStringLiteral("SRV"), QStringLiteral("sa"),
                                          QStringLiteral("!new"), QStringLiteral("Payroll"));
    // Payroll matches no entry's database, so a fifth entry is appended at the end.
    EXPECT_EQ(entries().last(), QStringLiteral("SRV|7|2|sa|!new|Payroll"));
    // The name of a new entry is built as server/database/user.
    EXPECT_EQ(manager.TestGetConnectionList().back()->ConnectionName, QStringLiteral("SRV/Payroll/sa"));
}

TEST_F(ConnectionManagerTest, UnreadableFileIsReportedAndNeverOverwritten)
{
    // The text breaks off inside an element, so it cannot be parsed as XML.
    const QByteArray broken = "<Connectionlist><ConnectionItem><ServerName>SRV";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(broken);
    }
    manager.LoadConnectionList(path);
    ASSERT_EQ(events->callTexts().size(), 1);
    EXPECT_TRUE(events->callTexts()[0].startsWith(QStringLiteral("ErrorDetails(File Error##The file ") + path +
                                                  QStringLiteral(" cannot be loaded at this time.")));
    EXPECT_TRUE(script->calls.isEmpty()); // no detection after a failed load
    manager.CreateConnectionItemFromInput(stSQLServer2005, atWindows, QStringLiteral("SRV"), QString(), QString(),
                                          QStringLiteral("Sales"));
    // The new connection is kept in memory even though the load failed. Saving it would replace
    // the user's whole list by this one entry, which is why the file must still hold the old bytes
    // below.
    EXPECT_EQ(entries(), QStringList{"SRV|2|1|||Sales"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), broken);
}

TEST_F(ConnectionManagerTest, RemovingAConnectionNameRemovesEveryCopy)
{
    // The first two entries share a connection name but differ in server, and both load. Equal
    // names alone therefore do not make a duplicate on reading.
    writeList(item("SRV/Db/u", "2", "SRV", "2", "u", "", "Db") + item("SRV/Db/u", "2", "SRV2", "2", "u", "", "Db") +
              item("KEEP", "0", "KEEP", "0", "", "", ""));
    manager.LoadConnectionList(path);
    ASSERT_EQ(manager.TestGetConnectionList().size(), 3u);
    // Removal goes by connection name, so the SRV2 entry goes too. The record passed in is itself
    // one of those removed; its pointer must not be used after the call.
    manager.RemoveServer(manager.TestGetConnectionList()[0].get(), false);
    EXPECT_EQ(entries(), QStringList{"KEEP|0|0|||"});
}

TEST_F(ConnectionManagerTest, RefreshWithDeleteKeepsSavedConnections)
{
    writeList(item("OLD", "0", "OLD", "0", "", "", "") + item("OLD/Db/sa", "2", "OLD", "2", "sa", "!pw", "Db") +
              item("ALPHA", "0", "ALPHA", "0", "", "", "") + item("GONE", "0", "GONE", "0", "", "", ""));
    manager.LoadConnectionList(path);
    script->servers = {"ALPHA", "NEW"};
    manager.RefreshServerList(true);
    // OLD and GONE were not found and lose their server-only entries. OLD/Db/sa stays because it
    // has a database, ALPHA is not added twice, and NEW goes to the end.
    EXPECT_EQ(entries(), (QStringList{"OLD|2|2|sa|!pw|Db", "ALPHA|0|0|||", "NEW|0|0|||"}));
    TConnectionManager reread;
    reread.CreateLoader = manager.CreateLoader;
    reread.LoadConnectionList(path);
    EXPECT_EQ(reread.TestGetConnectionList().size(), 3u);
}

// The files of the project list folder that a user's work rewrites, on a
// disk that fills at the first byte, in the middle of a file larger than
// the write buffer, or at commit, where only the last piece of a small
// file is written (the piece QSaveFile's commit let go unchecked): the
// connections saved with a project ("ConnectionList.xml") and the snapshot
// files chosen last ("RecentFiles.txt", eight names at most, so never
// large). Each time the earlier file stays byte for byte and the failure
// is reported with the system's reason.
TEST_F(ConnectionManagerTest, AFullDiskKeepsTheEarlierListsAndSaysWhy)
{
    using namespace tamzo::testsupport;
    // One list under test. The loop below runs the same steps for each, and only these values
    // differ.
    struct ListFile
    {
        const char *name;
        QString fileName;
        // When false, the case that fills the disk in the middle of the file is skipped.
        bool canBeLarge;
        // Leaves the earlier file in Folder; Act is the user's change that
        // rewrites it.
        std::function<void(const QString &Folder, bool Large, std::function<void()> &Act)> prepare;
        // Text that must occur somewhere in the reports; it may be just the beginning of one.
        const char *reported;
    };
    // Both live outside the prepare lambdas because Act works on them after prepare has returned.
    // Each prepare loads them anew from its own folder.
    std::unique_ptr<TConnectionManager> connections;
    TRecentFiles recent;
    const ListFile lists[] = {
        {"the connection list", QStringLiteral("ConnectionList.xml"), true,
         [&](const QString &Folder, bool Large, std::function<void()> &Act) {
             QByteArray items;
             // Each entry holds this text twice, in its name and its database, so it takes more
             // than 240 bytes: 1000 entries exceed 240,000 bytes, while 20 stay small. The number
             // added to it keeps the entries from being dropped as duplicates.
             const QByteArray database(120, 'd');
             for (int i = 0; i < (Large ? 1000 : 20); ++i) {
                 const QByteArray name = "SRV/" + database + QByteArray::number(i) + "/sa";
                 items += item(name.constData(), "2", "SRV", "2", "sa", "",
                               (database + QByteArray::number(i)).constData());
             }
             const QString file = QDir(Folder).filePath(QStringLiteral("ConnectionList.xml"));
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Connectionlist>" + items + "</Connectionlist>\n");
             // Closing writes out what is still buffered; the manager reads the file by its name a
             // few lines on.
             f.close();
             connections = std::make_unique<TConnectionManager>();
             connections->CreateLoader = manager.CreateLoader;
             connections->Initialise(events->asEvents(), nullptr);
             connections->LoadConnectionList(file);
             // A project saved with a connection to a new database.
             Act = [&] {
                 connections->CreateConnectionItemFromInput(stSQLServer2008, atSqlServer, QStringLiteral("SRV"),
                                                            QStringLiteral("sa"), QStringLiteral("!pw"),
                                                            QStringLiteral("Payroll"));
             };
         },
         "ErrorDetails(Save Details Failure##The connection file cannot be saved. Check the project location in "
         "options and confirm its availability.|File too large, -6)"},
        {"the recent snapshot files", QStringLiteral("RecentFiles.txt"), false,
         [&](const QString &Folder, bool, std::function<void()> &Act) {
             QStringList names;
             // Eight snapshot files are created but only the first seven are listed, so adding the
             // eighth reaches the limit of eight without pushing a name out. Each file name has
             // 215 characters, below the usual limit of 255.
             for (int i = 0; i < 8; ++i) {
                 names << QDir(Folder).filePath(QStringLiteral("snapshot %1 ").arg(i) + QString(200, u's') +
                                                QStringLiteral(".snp"));
                 QFile snapshot(names.last());
                 ASSERT_TRUE(snapshot.open(QIODevice::WriteOnly));
             }
             QFile f(QDir(Folder).filePath(QStringLiteral("RecentFiles.txt")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(names.mid(0, 7).join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
             f.close();
             ASSERT_TRUE(recent.Read(Folder + u'/', events->asEvents()));
             // The snapshot chosen next goes to the top.
             Act = [&recent, last = names.last()] { recent.Add(last); };
         },
         "ErrorDetails(Cannot Save Recent File List##Please ensure the path "},
    };

    for (const ListFile &list : lists) {
        for (const FullDiskPoint &point : FullDiskPoints) {
            SCOPED_TRACE(std::string(list.name) + ", " + point.Name);
            const bool large = point.At == FullDiskAt::Middle;
            if (large && !list.canBeLarge)
                continue;
            std::function<void()> act;
            // A first run without a limit shows how large the rewritten file becomes. The limit
            // for the real run is worked out from that size.
            QTemporaryDir roomy;
            list.prepare(roomy.path(), large, act);
            // An ASSERT inside prepare returns from the lambda only, so the test has to stop
            // itself here.
            if (HasFatalFailure())
                return;
            act();
            const qint64 size = QFileInfo(QDir(roomy.path()).filePath(list.fileName)).size();
            ASSERT_TRUE(FullDiskSizeFits(point.At, large, size)) << size;

            // The same preparation in a fresh folder. Temporary folder names have equal length, so
            // the snapshot paths, and with them the file size, match the first run.
            QTemporaryDir dir;
            list.prepare(dir.path(), large, act);
            if (HasFatalFailure())
                return;
            const QString file = QDir(dir.path()).filePath(list.fileName);
            QFile before(file);
            ASSERT_TRUE(before.open(QIODevice::ReadOnly));
            const QByteArray earlier = before.readAll();
            before.close();
            // Drops whatever the trial run and the preparation reported, so the checks below see
            // the reports of the limited change alone.
            events->clearLog();
            {
                // The limit holds until the end of this block. It must be lifted before the
                // checks, and only the user's change may run under it.
                const FileSizeLimit full(FullDiskLimit(point.At, size));
                act();
            }
            QFile after(file);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            // Compared as a plain condition, so a failure prints the message and not two whole
            // files.
            EXPECT_TRUE(after.readAll() == earlier) << "the earlier file is byte for byte as it was";
            EXPECT_EQ(HiddenEntries(dir.path()), QStringList()) << "no temporary file is left";
            const QString reported = events->callTexts().join(u'\n');
            EXPECT_TRUE(reported.contains(QLatin1String(list.reported))) << reported.toStdString();
            // Needed for the recent files, whose expected text above ends before the system's
            // reason.
            EXPECT_TRUE(reported.contains(QStringLiteral("File too large"))) << reported.toStdString();
        }
    }
}

TEST_F(ConnectionManagerTest, TestConnectionPicksTheLoaderByType)
{
    struct Case
    {
        int requested;
        int detected;
        bool result;
        QStringList calls;
        int version;
    };
    // Only stSQLServer takes loader class 1; unknown, 2005 and 2008 take class 2. The version
    // returned is the detected one: a request for 2005 that meets 2008 gives 7. Oracle and MySQL
    // fail before any loader is created, so version keeps its -1.
    const Case cases[] = {
        {stUnknown, stSQLServer2005, true, {"create 2", "test 2 SRV sa", "close 2", "release 2"}, 2},
        {stSQLServer2005, stSQLServer2008, true, {"create 2", "test 2 SRV sa", "close 2", "release 2"}, 7},
        {stSQLServer2008, stSQLServer2008, true, {"create 2", "test 2 SRV sa", "close 2", "release 2"}, 7},
        {stSQLServer, stSQLServer, true, {"create 1", "test 1 SRV sa", "close 1", "release 1"}, 1},
        {stOracle, 0, false, {}, -1},
        {stMySQL, 0, false, {}, -1},
    };
    for (const Case &c : cases) {
        script->calls.clear();
        script->detected = c.detected;
        int version = -1;
        QString error;
        EXPECT_EQ(manager.TestConnection("SRV", "sa", "pw", "", c.requested, 0, 0, version, error, false), c.result)
            << c.requested;
        EXPECT_EQ(script->calls, c.calls) << c.requested;
        EXPECT_EQ(version, c.version) << c.requested;
        // With false as the last argument the loader is closed and released within the call, so
        // nothing is held afterwards.
        EXPECT_EQ(manager.HeldLoader(), nullptr);
    }
    // A held loader of the kept type serves the next test; another type
    // replaces it.
    script->calls.clear();
    script->detected = stSQLServer2005;
    int version = 0;
    QString error;
    manager.TestConnection("SRV", "sa", "pw", "", stSQLServer2005, 0, 0, version, error, true);
    manager.TestConnection("SRV", "sa", "pw", "", stSQLServer2005, 0, 0, version, error, true);
    manager.TestConnection("SRV", "sa", "pw", "", stSQLServer, 0, 0, version, error, true);
    // The second test creates nothing. The third needs class 1, so the held loader is released
    // before the new one is created. There is no "release 1" yet because that loader is still
    // held.
    EXPECT_EQ(script->calls, (QStringList{"create 2", "test 2 SRV sa", "test 2 SRV sa", "release 2", "create 1",
                                          "test 1 SRV sa"}));
    manager.ShutItDown();
    EXPECT_EQ(manager.HeldLoader(), nullptr);
}

TEST_F(ConnectionManagerTest, DatabasesAndNewDatabaseAfterAFailedTest)
{
    script->ok = false;
    int type = stUnknown;
    QString error;
    // A failure comes back as text in place of the list, and the loader's reason goes into error.
    EXPECT_EQ(manager.GetDatabases(type, "sa", "pw", "SRV", error), QStringLiteral("Connection Failed"));
    EXPECT_EQ(error, QStringLiteral("Login failed"));
    EXPECT_EQ(manager.HeldLoader(), nullptr);
    // With no successful connection before it, the call returns an empty name and does not open
    // the dialog.
    EXPECT_EQ(manager.CreateNewDatabase({}), QString());
    EXPECT_FALSE(script->calls.contains(QStringLiteral("dialog")));

    script->ok = true;
    script->detected = stSQLServer2008;
    EXPECT_EQ(manager.GetDatabases(type, "sa", "pw", "SRV", error), QStringLiteral("\"master\",\"Sales\""));
    // The type is also an output: it went in as stUnknown and comes back as the detected one.
    EXPECT_EQ(type, stSQLServer2008);
    EXPECT_EQ(manager.HeldLoader(), nullptr);
    // Works after the successful call although no loader is held at this point, and again leaves
    // none behind.
    EXPECT_EQ(manager.CreateNewDatabase({"master"}), QStringLiteral("NewDb"));
    EXPECT_EQ(manager.HeldLoader(), nullptr);
}

} // namespace
