// The project editor's connection panels without a window: the width
// rules, Copy and Swap over the editor's state, the database list, the
// saved-connection pop-up's rows and taking over a saved connection.
// Connections run over the loader double; snapshots are the samples'.

#include "connectionmanager.h"
#include "editorpanels.h"
#include "loaddouble.h"
#include "projecteditor.h"
#include "projectrecord.h"

#include "dialogservice.h"
#include "options.h"
#include "passwords.h"
#include "shared/sharedserver.h"
#include "testsupport/optionsregistration.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;
using tamzo::projects::testdoubles::LoadDouble;
using tamzo::projects::testdoubles::LoadScript;
using tamzo::testing::RecordingEvents;

namespace {

// The two samples are different files, so a test can tell from the path which side a snapshot came
// from.
const QString kPanelSampleA = QStringLiteral(TAMZO_SAMPLES_DIR "/wholesale-v1.xml");
const QString kPanelSampleB = QStringLiteral(TAMZO_SAMPLES_DIR "/wholesale-v2.xml");

// ---- Width rules ----

TEST(EditorLayoutTest, CaptionsFollowTheWidth)
{
    struct Row
    {
        int width;
        bool copySwap, options;
    };
    // The rows sit on both sides of each limit: Copy and Swap get captions from 600 pixels,
    // Options already from 500. At 599 Options is therefore 91 wide while Copy and Swap have
    // shrunk to 35.
    const Row rows[] = {{598, false, true}, {599, false, true}, {600, true, true}, {601, true, true},
                        {498, false, false}, {499, false, false}, {500, false, true}, {501, false, true}};
    for (const Row &r : rows) {
        const EditorLayout L = FormLayout(QSize(r.width, 314));
        EXPECT_EQ(L.CopySwapCaptions, r.copySwap) << r.width;
        EXPECT_EQ(L.OptionsCaption, r.options) << r.width;
        EXPECT_EQ(L.Copy.width(), r.copySwap ? 83 : 35) << r.width;
        EXPECT_EQ(L.Swap.width(), L.Copy.width()) << r.width;
        EXPECT_EQ(L.Options.width(), r.options ? 91 : 35) << r.width;
    }
}

TEST(EditorLayoutTest, SidesShareTheWidthAndTheBottomRowFollowsThem)
{
    struct Row
    {
        int width, sourceWidth, targetLeft;
    };
    // (W - 6 - 18) / 2 rounded toward zero; the target ends 2 pixels short of the mirror.
    const Row rows[] = {{740, 358, 374}, {741, 358, 375}, {600, 288, 304}};
    // For 741 the sides get 717 / 2 = 358, and the target starts at 741 - 358 - 8 = 375. The odd
    // pixel thus moves the target to the right and leaves both sides equally wide.
    for (const Row &r : rows) {
        const EditorLayout L = FormLayout(QSize(r.width, 314));
        EXPECT_EQ(L.SourcePages.width(), r.sourceWidth) << r.width;
        EXPECT_EQ(L.TargetPages.width(), r.sourceWidth) << r.width;
        EXPECT_EQ(L.TargetPages.left(), r.targetLeft) << r.width;
        EXPECT_EQ(L.PageWidth, r.sourceWidth - 8);
        // QRect::right() is left + width - 1, so adding 1 gives the real edge; bottom() behaves
        // the same way below.
        EXPECT_EQ(L.Copy.right() + 1, L.SourcePages.right() + 1 - 2) << r.width;
        EXPECT_EQ(L.Swap.left(), r.targetLeft + 3);
        // The bottom row is laid out from the right: Compare ends 12 pixels before the form's edge
        // and Options 3 pixels before Compare. Changing the width of Compare therefore moves
        // Options too.
        EXPECT_EQ(L.Compare.right() + 1, r.width - 12);
        EXPECT_EQ(L.Options.right() + 1, L.Compare.left() - 3);
        EXPECT_EQ(L.Compare.top(), 314 - L.Compare.height() - 6);
        EXPECT_EQ(L.Disable1.left(), L.SourcePages.left() + 3);
        EXPECT_EQ(L.Disable2.left(), L.TargetPages.left() + 1);
        EXPECT_EQ(L.Disable1.bottom() + 1, L.SourcePages.bottom() + 1 - 2);
    }
}

// ---- The pop-up's rows ----

TConnectionRecord record(const QString &server, const QString &database, const QString &user = QString())
{
    TConnectionRecord r;
    r.ServerName = server;
    r.DatabaseName = database;
    r.UserName = user;
    // An empty user is what makes a test record a Windows login; the grouping test relies on it
    // for the "(Windows Auth)" row.
    r.AuthenticationType = user.isEmpty() ? atWindows : atSqlServer;
    r.ServerType = stSQLServer2005;
    return r;
}

TEST(ConnectionPopTest, RowsAreGroupedByServerWithTheirSortedPositions)
{
    // The two "zeta" records are entered with Sales before Orders, the reverse of alphabetical
    // order, so a sort that also looked at the database name would be noticed.
    TConnectionRecord a = record(QStringLiteral("zeta"), QStringLiteral("Sales"), QStringLiteral("sa"));
    TConnectionRecord b = record(QStringLiteral(" Alpha"), QStringLiteral("Stock"));
    TConnectionRecord c = record(QStringLiteral("zeta"), QStringLiteral("Orders"));
    TConnectionRecord d = record(QStringLiteral("beta"), QStringLiteral("Hr"), QStringLiteral("hr"));
    // The list holds pointers to these locals and sorting only rearranges the pointers, so the
    // records must outlive the list.
    QList<TConnectionRecord *> list{&a, &b, &c, &d};
    SortConnections(list);
    ASSERT_EQ(list, (QList<TConnectionRecord *>{&b, &d, &a, &c})); // trimmed, case ignored, stable

    // Grouping expects sorted input here. Four records give three groups: the server " Alpha"
    // keeps its leading space as the group's caption, and the two "zeta" records share the last
    // group in their sorted order.
    const QList<ConnectionPopGroup> groups = ConnectionPopGroups(list);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].Server, QStringLiteral(" Alpha"));
    EXPECT_EQ(groups[2].Server, QStringLiteral("zeta"));
    ASSERT_EQ(groups[2].Rows.size(), 2);
    EXPECT_EQ(groups[2].Rows[0].Database, QStringLiteral("Sales"));
    EXPECT_EQ(groups[2].Rows[0].Login, QStringLiteral("sa"));
    EXPECT_EQ(groups[2].Rows[1].Login, QStringLiteral("(Windows Auth)"));
    // The hidden position indexes the sorted list.
    for (const ConnectionPopGroup &g : groups)
        for (const ConnectionPopRow &r : g.Rows)
            EXPECT_EQ(list[r.Position]->DatabaseName, r.Database);
    EXPECT_TRUE(ConnectionPopGroups({}).isEmpty());
}

// ---- The editor's panels over its state ----

class PanelHost final : public EditorHost
{
public:
    // The host owns none of these three. The fixture points them at its own members in SetUp, and
    // the editor reaches them through the EditorHost getters.
    TTamzoProject *project = nullptr;
    IEvents *events = nullptr;
    TConnectionManager *manager = nullptr;
    int changeButtons = 0;
    int cancelPops = 0;
    TTamzoProject *CurrentProject() const override { return project; }
    IEvents *Events() const override { return events; }
    TConnectionManager *ConnectionManager() const override { return manager; }
    std::optional<QStringList> RecentFiles() override { return QStringList(); }
    void AddRecentFile(const QString &) override {}
    QString ChangeButton() override
    {
        ++changeButtons;
        return QStringLiteral("Compare Databases");
    }
    bool LoadOptions(ProjectEditor *, IOptions *, TXMLComponent *) override { return false; }
    void CancelPop() override { ++cancelPops; }
    void RunCurrentProject() override {}
};

// Runs a real ProjectEditor, project and connection manager with only the edges replaced:
// PanelHost for the window, LoadDouble for the server, recorded dialogs for message boxes, and a
// temporary folder for files. Tests set up editor.State, call the editor's handlers as the panels
// would, and read the state back.
class EditorPanelsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::registerOptionsClassesOnce();
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Set before a test encodes a password, so that the key file lies in this test's own
        // folder.
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(dir.filePath(QStringLiteral("password.key"))));
        // The dialog service is a singleton, so records left by an earlier test would otherwise
        // show up in dialogs().
        DialogService::instance().quiet().clear();
        // Every loader the manager asks for shares the fixture's script, so a test steers later
        // connections by changing script, for example script->ok, without touching a loader.
        manager.CreateLoader = [this](int cls) { return com::makeObject<LoadDouble, ILoad>(cls, script); };
        manager.Initialise(events->asEvents(), nullptr);
        // The folder is new for each test, so the connection list starts empty and the sizes
        // asserted after adding entries count only those entries.
        manager.LoadConnectionList(dir.filePath(QStringLiteral("ConnectionList.xml")));
        project = std::make_unique<TTamzoProject>(nullptr, events->asEvents());
        // The host is filled in before the editor is initialised and loads a project, since the
        // editor has only the host to get the project, events and manager from.
        host.project = project.get();
        host.events = events->asEvents();
        host.manager = &manager;
        editor.Initialise(events->asEvents());
        editor.LoadProjectFile(QString());
    }
    // The variable belongs to the whole process; left set, it would point later tests into a
    // folder that is deleted with this fixture.
    void TearDown() override { qunsetenv("TAMZO_PASSWORD_KEY_FILE"); }

    // Gives one "Title|Instruction" text per recorded dialog, so a failed emptiness check can
    // print what was shown.
    static QStringList dialogs()
    {
        QStringList out;
        for (const auto &r : DialogService::instance().quiet().records())
            out << r.Request.Title + QLatin1Char('|') + r.Request.Instruction;
        return out;
    }

    // A live side with every field set apart from the other side's.
    static void fillLive(EditorSide &s, const QString &tag, bool sql, bool disabled, int kind)
    {
        // The tag goes in front of each text, so "a" gives asrv, a1433 and adb, and a value that
        // ends up on the wrong side can be recognised. User and password are left empty for a
        // Windows login.
        s.ServerKindIndex = kind;
        s.Server = tag + QStringLiteral("srv");
        s.SqlAuthentication = sql;
        s.User = sql ? tag + QStringLiteral("user") : QString();
        s.Password = sql ? tag + QStringLiteral("pw") : QString();
        s.SavePassword = sql;
        s.Port = tag + QStringLiteral("1433");
        s.Database = tag + QStringLiteral("db");
        s.AuthModeIndex = sql ? 2 : 1;
        s.Disabled = disabled;
        // Comes last because the enabled flags are not set by hand: ApplyDisable brings them in
        // line with the values just assigned, and liveOf compares them too.
        ApplyDisable(s);
    }

    // The tuple holds copies, so a result taken before a swap keeps the old values. Snapshot, Page
    // and CompatibilityShown are left out, and tests that care about them check them separately. A
    // new live field has to be added here, or the swap tests won't notice it.
    static auto liveOf(const EditorSide &s)
    {
        return std::make_tuple(s.ServerKindIndex, s.Server, s.SqlAuthentication, s.User, s.Password, s.SavePassword,
                               s.Port, s.Database, s.AuthModeIndex, s.Disabled, s.ControlsEnabled, s.UserEnabled,
                               s.PasswordEnabled, s.SavePasswordEnabled);
    }

    // Members are destroyed in reverse order, so the folder outlives the project, manager and
    // editor that use files in it.
    QTemporaryDir dir;
    tamzo::testing::ScopedRegistryFile registry;
    com::ComPtr<RecordingEvents> events = RecordingEvents::create();
    std::shared_ptr<LoadScript> script = std::make_shared<LoadScript>();
    TConnectionManager manager;
    std::unique_ptr<TTamzoProject> project;
    PanelHost host;
    // Keeps a pointer to host, so it has to be declared after it; it is then also the first member
    // to be destroyed.
    ProjectEditor editor{&host};
};

TEST_F(EditorPanelsTest, SwappingTwoLiveSidesTwiceRestoresEveryField)
{
    EditorState &st = editor.State;
    // The two sides differ in server kind, login type, disabled flag and texts, so a field that
    // the swap forgot would show up in the comparison.
    fillLive(st.Source, QStringLiteral("a"), true, false, 2);
    fillLive(st.Target, QStringLiteral("b"), false, true, 3);
    // Set by hand because liveOf doesn't cover it. The first swap has to turn it off on the
    // target.
    st.Target.CompatibilityShown = true;
    const auto source = liveOf(st.Source), target = liveOf(st.Target);

    editor.SwapClicked();
    EXPECT_EQ(liveOf(st.Source), target);
    EXPECT_EQ(liveOf(st.Target), source);
    EXPECT_FALSE(st.Target.CompatibilityShown);
    editor.SwapClicked();
    EXPECT_EQ(liveOf(st.Source), source);
    EXPECT_EQ(liveOf(st.Target), target);
    EXPECT_TRUE(project->Changed);
}

// Covers the three combinations with at least one snapshot page; two live pages are covered by the
// test before.
TEST_F(EditorPanelsTest, SwapByPagesShown)
{
    EditorState &st = editor.State;
    struct Row
    {
        EditorPage source, target;
    };
    const Row rows[] = {{EditorPage::Snapshot, EditorPage::Snapshot},
                        {EditorPage::Snapshot, EditorPage::Live},
                        {EditorPage::Live, EditorPage::Snapshot}};
    for (const Row &r : rows) {
        // Shows the two page values as the digits of one number, which tells in a failure message
        // which row was running.
        SCOPED_TRACE(int(r.source) * 10 + int(r.target));
        // Loads an empty project again, as SetUp does, so that the swapped pages and snapshots of
        // one row don't carry over into the next.
        editor.LoadProjectFile(QString());
        fillLive(st.Source, QStringLiteral("a"), true, true, 2);
        fillLive(st.Target, QStringLiteral("b"), false, false, 3);
        // The handlers number the sides: 1 is the source and 2 the target. Both sides get a
        // snapshot here, even one that shows its live page, so the rows also prove that a hidden
        // snapshot isn't swapped along.
        ShowPage(st.Source, 1, r.source);
        ShowPage(st.Target, 2, r.target);
        editor.SnapshotChanged(1, kPanelSampleA);
        editor.SnapshotChanged(2, kPanelSampleB);
        // These are copies, unlike the references s and t below, which see the state after the
        // swap.
        const EditorSide before1 = st.Source, before2 = st.Target;

        editor.SwapClicked();
        const EditorSide &s = st.Source, &t = st.Target;
        if (r.target == EditorPage::Snapshot && r.source == EditorPage::Snapshot) {
            EXPECT_EQ(s.Snapshot, kPanelSampleB);
            EXPECT_EQ(t.Snapshot, kPanelSampleA);
            EXPECT_EQ(s.SnapDatabaseLabel, before2.SnapDatabaseLabel);
            EXPECT_EQ(t.SnapDatabaseLabel, before1.SnapDatabaseLabel);
            EXPECT_EQ(liveOf(s), liveOf(before1)); // nothing else moves
            EXPECT_EQ(s.Page, EditorPage::Snapshot);
        } else if (r.source == EditorPage::Snapshot) {
            // Source snapshot, target live: the snapshot moves to the target and the live details
            // move to the source. What each side showed before is emptied, with the port going
            // back to "0", and the pages change places as well.
            EXPECT_EQ(t.Snapshot, kPanelSampleA);
            EXPECT_EQ(t.SnapDatabaseLabel, before1.SnapDatabaseLabel);
            EXPECT_TRUE(s.Snapshot.isEmpty());
            EXPECT_EQ(s.Server, before2.Server);
            EXPECT_EQ(s.Database, before2.Database);
            // The disabled flags trade places here: the source was true and the target false, so
            // the source ends false and the target true.
            EXPECT_EQ(s.Disabled, before2.Disabled);
            EXPECT_TRUE(t.Server.isEmpty());
            EXPECT_TRUE(t.Database.isEmpty());
            EXPECT_EQ(t.Port, QStringLiteral("0"));
            EXPECT_EQ(t.Disabled, before1.Disabled);
            EXPECT_EQ(s.Page, EditorPage::Live);
            EXPECT_EQ(t.Page, EditorPage::Snapshot);
        } else {
            // The mirrored case: the target's snapshot goes to the source, and the source's
            // server, login and database go to the target, whose own snapshot is cleared.
            EXPECT_EQ(s.Snapshot, kPanelSampleB);
            EXPECT_EQ(s.SnapDatabaseLabel, before2.SnapDatabaseLabel);
            EXPECT_TRUE(t.Snapshot.isEmpty());
            EXPECT_EQ(t.Server, before1.Server);
            EXPECT_EQ(t.User, before1.User);
            EXPECT_EQ(t.Password, before1.Password);
            EXPECT_EQ(t.Database, before1.Database);
            EXPECT_EQ(t.Disabled, before1.Disabled);
            // Unlike the branch above, the source keeps its flag while the target takes it over,
            // so with true on the source and false on the target both end up true.
            EXPECT_EQ(s.Disabled, before1.Disabled);
            EXPECT_TRUE(s.Server.isEmpty());
            EXPECT_EQ(s.Port, QStringLiteral("0"));
            EXPECT_EQ(s.Page, EditorPage::Snapshot);
            EXPECT_EQ(t.Page, EditorPage::Live);
        }
    }
    // Checked once after the loop: none of the three swaps, nor the loading of the samples, may
    // have raised a dialog.
    EXPECT_TRUE(dialogs().isEmpty()) << dialogs().join(QLatin1Char('\n')).toStdString();
}

TEST_F(EditorPanelsTest, CopyTakesTheSourcesLiveDetailsOrOnlyItsSnapshot)
{
    EditorState &st = editor.State;
    // Source and target start with different login types, so the copy has to switch the target
    // from Windows to SQL Server authentication as well as fill in its user and password.
    fillLive(st.Source, QStringLiteral("a"), true, false, 2);
    fillLive(st.Target, QStringLiteral("b"), false, true, 3);
    editor.CopyClicked();
    EXPECT_EQ(st.Target.Server, st.Source.Server);
    EXPECT_EQ(st.Target.ServerKindIndex, 2);
    EXPECT_TRUE(st.Target.SqlAuthentication);
    EXPECT_EQ(st.Target.User, st.Source.User);
    EXPECT_EQ(st.Target.Password, st.Source.Password);
    EXPECT_EQ(st.Target.Database, st.Source.Database);
    EXPECT_TRUE(st.Target.Disabled); // not copied
    // Port and authentication mode stay the target's own, like the disabled flag: the source holds
    // a1433 and 2, the target keeps b1433 and 1.
    EXPECT_EQ(st.Target.Port, QStringLiteral("b1433"));
    EXPECT_EQ(st.Target.AuthModeIndex, 1);

    // With the snapshot page shown on the source, Copy passes on the snapshot but doesn't turn the
    // target's page, which stays live.
    ShowPage(st.Source, 1, EditorPage::Snapshot);
    editor.SnapshotChanged(1, kPanelSampleA);
    editor.CopyClicked();
    EXPECT_EQ(st.Target.Snapshot, kPanelSampleA);
    EXPECT_EQ(st.Target.Page, EditorPage::Live);
}

TEST_F(EditorPanelsTest, DatabaseListByWhatTheSideHolds)
{
    struct Row
    {
        // Here before and after are the side's database text around the drop-down, connects
        // decides whether the scripted connection succeeds, and message says whether an error
        // dialog is expected.
        const char *name;
        QString server, user;
        bool sql, connects;
        QString before, listed, after;
        QStringList list;
        bool message;
    };
    // The test never sets these names; they are what LoadScript answers by default.
    const QStringList both{QStringLiteral("master"), QStringLiteral("Sales")};
    const Row rows[] = {
        {"empty server", QStringLiteral("  "), {}, false, true, QStringLiteral("Sales"), {}, DbNoServerSelected, {}, false},
        {"sql without user", QStringLiteral("srv"), QStringLiteral(" "), true, true, {}, {}, DbNoUserSpecified, {}, false},
        {"failed", QStringLiteral("srv"), {}, false, false, QStringLiteral("Sales"), {}, DbConnectionFailed, {}, true},
        {"gone", QStringLiteral("srv"), {}, false, true, QStringLiteral("Old"), {}, QString(), both, false},
        {"kept", QStringLiteral("srv"), QStringLiteral("sa"), true, true, QStringLiteral("Sales"), {},
         QStringLiteral("Sales"), both, false},
    };
    // A blank server or user counts as missing and is reported in the database text itself,
    // without a dialog. Only a failed connection raises one. After success the text stays if the
    // list contains it: "Sales" is kept, while "Old" is emptied.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        DialogService::instance().quiet().clear();
        script->ok = r.connects;
        // The drop-down handler takes no side as an argument; it works on the one named by
        // CurrentSide.
        editor.CurrentSide = 2;
        EditorSide &s = editor.State.Target;
        s.Server = r.server;
        s.SqlAuthentication = r.sql;
        s.User = r.user;
        s.ServerKindIndex = 0;
        s.Database = r.before;
        // A leftover entry, to show that the handler replaces the list on success and empties it
        // on refusal.
        QStringList list{QStringLiteral("stale")};
        // A result of true tells the caller not to open the list, which is expected exactly when
        // there are no names to show.
        const bool cancel = editor.GeneralDatabaseDropDown(list);
        EXPECT_EQ(cancel, r.list.isEmpty());
        EXPECT_EQ(s.Database, r.after);
        EXPECT_EQ(list, r.list);
        QStringList instructions;
        for (const auto &d : DialogService::instance().quiet().records())
            instructions << d.Request.Instruction;
        EXPECT_EQ(instructions, r.message ? QStringList{QStringLiteral("Cannot retrieve a database list")}
                                          : QStringList());
        // The server kind is set from what the connection detected, so it can only be checked
        // after a connection. It was set to 0 above, so a value left over from the previous row
        // can't satisfy the check.
        if (!r.list.isEmpty()) {
            EXPECT_EQ(s.ServerKindIndex, ProjectEditor::GetServerType(script->detected));
        }
    }
}

TEST_F(EditorPanelsTest, EscapeInTheDatabaseListRestoresTheTextFromBefore)
{
    editor.CurrentSide = 1;
    EditorSide &s = editor.State.Source;
    s.Server = QStringLiteral("srv");
    s.Database = QStringLiteral("Sales");
    QStringList list;
    // Opening the list is what remembers "Sales" for Escape, so it has to succeed before the text
    // is changed.
    ASSERT_FALSE(editor.GeneralDatabaseDropDown(list));
    s.Database = QStringLiteral("master"); // moved through the list
    editor.DatabaseListEscaped();
    EXPECT_EQ(s.Database, QStringLiteral("Sales"));
}

TEST_F(EditorPanelsTest, SavedConnectionTakenOverByServerOrByRow)
{
    // The list stores passwords encoded, while the editor's side holds them in plain text. The
    // test therefore saves the encoded form and later expects "secret".
    manager.CreateConnectionItemFromInput(stSQLServer2005, atSqlServer, QStringLiteral("srv"), QStringLiteral("sa"),
                                          EncodePassword(QStringLiteral("secret")), QStringLiteral("Sales"));
    manager.CreateConnectionItemFromInput(stSQLServer2008, atWindows, QStringLiteral("other"), QString(), QString(),
                                          QStringLiteral("Stock"));
    editor.InitialiseConnectionList();
    ASSERT_FALSE(editor.DontShowPop);
    ASSERT_EQ(editor.FConnectionList.size(), 2);
    // The list is sorted by server, so "other" comes first although it was added second. Row 0
    // below depends on this.
    EXPECT_EQ(editor.FConnectionList[0]->ServerName, QStringLiteral("other"));

    editor.CurrentSide = 2;
    EditorSide &s = editor.State.Target;
    s.Database = QStringLiteral("Kept");
    // Row -1 means that a server was picked and not one of its rows: the login comes from the
    // saved entry, but the side's database is left alone.
    editor.UseConnection(-1, QStringLiteral("srv"));
    EXPECT_EQ(s.Server, QStringLiteral("srv"));
    EXPECT_TRUE(s.SqlAuthentication);
    EXPECT_EQ(s.User, QStringLiteral("sa"));
    EXPECT_EQ(s.Password, QStringLiteral("secret"));
    EXPECT_TRUE(s.SavePassword);
    EXPECT_TRUE(s.SavePasswordEnabled);
    EXPECT_EQ(s.ServerKindIndex, ProjectEditor::GetServerType(stSQLServer2005));
    EXPECT_EQ(s.Database, QStringLiteral("Kept"));

    // A row of the list brings its database too. The Windows login must also clear the user and
    // password left by the previous choice, and disable the user field.
    editor.UseConnection(0, QString());
    EXPECT_EQ(s.Server, QStringLiteral("other"));
    EXPECT_FALSE(s.SqlAuthentication);
    EXPECT_TRUE(s.User.isEmpty());
    EXPECT_TRUE(s.Password.isEmpty());
    EXPECT_FALSE(s.UserEnabled);
    EXPECT_EQ(s.Database, QStringLiteral("Stock"));

    editor.UseConnection(5, QString()); // outside the list: nothing
    EXPECT_EQ(s.Server, QStringLiteral("other"));
    // Everything went to the side in CurrentSide; the source was never touched.
    EXPECT_TRUE(editor.State.Source.Server.isEmpty());
}

TEST_F(EditorPanelsTest, AServerChosenFromTheListBringsItsLogin)
{
    manager.CreateConnectionItemFromInput(stSQLServer2008, atSqlServer, QStringLiteral("srv"), QStringLiteral("sa"),
                                          EncodePassword(QStringLiteral("secret")), QString());
    editor.InitialiseServerList();
    // indexOf gives -1 for a missing name, so the check below keeps a bad line from reaching
    // ServerChosen.
    const int line = editor.ServerNames.indexOf(QStringLiteral("srv"));
    ASSERT_GE(line, 0);
    editor.CurrentSide = 1;
    EditorSide &s = editor.State.Source;
    // The same server keeps the side's database, another one clears it.
    struct Row
    {
        const char *before;
        QString database;
    };
    const Row rows[] = {{"other", QString()}, {"srv", QStringLiteral("Kept")}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.before);
        // Assigned directly and not through ServerEdited, which would itself clear the database
        // and hide what ServerChosen does.
        s.Server = QString::fromLatin1(r.before);
        s.Database = QStringLiteral("Kept");
        editor.ServerChosen(line);
        EXPECT_EQ(s.Server, QStringLiteral("srv"));
        EXPECT_EQ(s.Database, r.database);
        EXPECT_EQ(s.ServerKindIndex, ProjectEditor::GetServerType(stSQLServer2008));
        EXPECT_TRUE(s.SqlAuthentication);
        EXPECT_EQ(s.User, QStringLiteral("sa"));
        EXPECT_EQ(s.Password, QStringLiteral("secret"));
        EXPECT_TRUE(s.UserEnabled);
        // The login goes only to the current side, so the target must still have no server.
        EXPECT_TRUE(editor.State.Target.Server.isEmpty());
    }
}

TEST_F(EditorPanelsTest, DeletingAServerRemovesAllItsEntries)
{
    // Two entries share "srv" and differ only in the database, and a third belongs to another
    // server, so the test sees both that all of "srv" goes and that nothing else does.
    manager.CreateConnectionItemFromInput(stSQLServer2005, atWindows, QStringLiteral("srv"), QString(), QString(),
                                          QStringLiteral("Sales"));
    manager.CreateConnectionItemFromInput(stSQLServer2005, atWindows, QStringLiteral("srv"), QString(), QString(),
                                          QStringLiteral("Stock"));
    manager.CreateConnectionItemFromInput(stSQLServer2005, atWindows, QStringLiteral("keep"), QString(), QString(),
                                          QStringLiteral("Hr"));
    editor.InitialiseConnectionList();
    ASSERT_EQ(editor.FConnectionList.size(), 3);
    // As in UseConnection, row -1 with a name addresses the whole server. The editor's connection
    // list is already up to date after the call, with no need to initialise it again.
    editor.DeleteConnect(-1, QStringLiteral("srv"));
    ASSERT_EQ(editor.FConnectionList.size(), 1);
    EXPECT_EQ(editor.FConnectionList[0]->ServerName, QStringLiteral("keep"));
    // The server names are a separate list, so they are read again to show that the deletion
    // reached the saved connections and not just the list on screen.
    editor.InitialiseServerList();
    EXPECT_FALSE(editor.ServerNames.contains(QStringLiteral("srv")));
}

TEST_F(EditorPanelsTest, ChangingTheServerClearsTheDatabase)
{
    EditorSide &s = editor.State.Source;
    s.Database = QStringLiteral("Sales");
    // Goes through the handler because the database belongs to the old server: a new name has to
    // clear it and leave the project's compatibility value for side 1 at -1.
    editor.ServerEdited(1, QStringLiteral("new"));
    EXPECT_EQ(s.Server, QStringLiteral("new"));
    EXPECT_TRUE(s.Database.isEmpty());
    EXPECT_EQ(project->ServerCompat1(), -1);
}

} // namespace
