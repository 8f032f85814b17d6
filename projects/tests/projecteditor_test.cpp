// The project editor's logic without a window: loading project files into
// the editor's state, copying it into the record, writing the file, the
// snapshot sides, the connection check and the project options. Project
// files are written per case; snapshots are the samples'; connection tests
// run over the loader double.

#include "connectionmanager.h"
#include "loaddouble.h"
#include "projecteditor.h"
#include "projectrecord.h"

#include "faultyoptions.h"

#include "dialogservice.h"
#include "ioptions.h"
#include "options.h"
#include "passwords.h"
#include "project/projectoptions.h"
#include "project/xmlcomponent.h"
#include "shared/sharedserver.h"
#include "snapshot/dbxmlschema.h"
#include "testsupport/optionsregistration.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>


using namespace tamzo;
using namespace tamzo::projects;
using tamzo::projects::testdoubles::LoadDouble;
using tamzo::projects::testdoubles::LoadScript;
using tamzo::testing::RecordingEvents;

namespace {

// Checks a ProjectEditor at the three places its data passes through: the editor's State with one
// EditorSide per side, the TTamzoProject record, and the project file read back by a separate
// TXMLComponent. LoadProjectFile fills State and copies it into the record, SaveProjectToMemory
// copies State into the record, and SaveProjectFile writes the record out, so tests that set State
// directly call the last two in that order. The record's InMemory flag decides whether a load
// reads the file or shows the record, and a load leaves it set. Tests that load again with the
// same record therefore clear it first.
const QString kSample = QStringLiteral(TAMZO_SAMPLES_DIR "/wholesale-v1.xml");

// The project manager as the editor sees it.
class HostDouble final : public EditorHost
{
public:
    // Borrowed pointers that SetUp points at the fixture's objects. A test that puts in its own
    // record must keep that record alive for as long as the editor uses it.
    TTamzoProject *project = nullptr;
    IEvents *events = nullptr;
    TConnectionManager *manager = nullptr;
    QStringList added;   // AddRecentFile calls
    int changeButtons = 0;
    // What ChangeButton answers. The editor keeps it as CompareCaption, and whether a click on
    // compare runs anything depends on it.
    QString caption = QStringLiteral("Compare Databases");
    int loadOptionsCalls = 0;
    bool hasLoadOptions = true;

    TTamzoProject *CurrentProject() const override { return project; }
    IEvents *Events() const override { return events; }
    TConnectionManager *ConnectionManager() const override { return manager; }
    // When false, RecentFiles answers with no list at all, which the editor treats differently
    // from an empty list.
    bool hasRecent = true;
    std::optional<QStringList> RecentFiles() override
    {
        if (!hasRecent)
            return std::nullopt;
        // The log of AddRecentFile is also the answer here, so a test can fill the list by
        // assigning to it.
        return added;
    }
    void AddRecentFile(const QString &FileName) override { added << FileName; }
    QString ChangeButton() override
    {
        ++changeButtons;
        return caption;
    }
    bool LoadOptions(ProjectEditor *, IOptions *ProjectOptions, TXMLComponent *Document) override
    {
        if (!hasLoadOptions)
            return false;
        ++loadOptionsCalls;
        // The copy goes from the loaded document into the project's options, the direction of a
        // load. SaveProjectOptions goes the other way.
        copyProjectOptionsTo(Document->TamzoOptions, ProjectOptions);
        return true;
    }
    int runs = 0;
    void CancelPop() override {}
    void RunCurrentProject() override { ++runs; }
};

// One connection item of a project file.
struct Item
{
    // The tests fill this by position, so the member order is part of each test's data: {"B",
    // "SRVB", "", "", "Db2"} sets side, server, user, password and database. Moving a member would
    // change the written projects without a compile error.
    QString side{}, server{}, user{}, password{}, database{}, offline{};
    // The numbers follow in the order type, port, authentication mode, level, so "stSQLServer2008,
    // 1500, 0, 90" ends with level 90. A level of -1 means unknown.
    int type = 0, port = 0, authMode = 0, compat = -1;
    QString useAs{};
};

// Gives each test its own directory, password key, connection list, script, record and editor, so
// no state passes from one test to the next through files. What is process-wide, the environment
// variable and the dialog service, is set or cleared in SetUp.
class ProjectEditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::registerOptionsClassesOnce();
    }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test writes its files to an
        // invalid path.
        ASSERT_TRUE(dir.isValid());
        // The key file lies in the temporary directory, so passwords are encoded with a key that
        // belongs to this test alone. The variable must be set before the first EncodePassword or
        // DecodePassword.
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(dir.filePath(QStringLiteral("password.key"))));
        // The dialog service is one instance for the process; records left by an earlier test
        // would be counted by dialogs().
        DialogService::instance().quiet().clear();
        // The factory is replaced before the manager is used, so the connections it tests go to
        // doubles. They share one script, which lets a test change the answers after loaders exist
        // and read all calls in one list.
        manager.CreateLoader = [this](int cls) { return com::makeObject<LoadDouble, ILoad>(cls, script); };
        manager.Initialise(events->asEvents(), nullptr);
        manager.LoadConnectionList(dir.filePath(QStringLiteral("ConnectionList.xml")));
        project = std::make_unique<TTamzoProject>(nullptr, events->asEvents());
        // The editor was built with nothing but the address of the host, whose pointers were still
        // null. They are filled before the first call on the editor.
        host.project = project.get();
        host.events = events->asEvents();
        host.manager = &manager;
        editor.Initialise(events->asEvents());
    }
    // The environment outlives the test while the directory does not, so the variable must not
    // keep pointing into it.
    void TearDown() override { qunsetenv("TAMZO_PASSWORD_KEY_FILE"); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // A project file holding the items (written by the project document).
    QString writeProject(const QString &name, const QList<Item> &items, const QString &displayFilters = QString())
    {
        TXMLComponent doc;
        // The password is passed on as given, so a caller supplies the stored form, such as
        // EncodePassword("pw"), and not the plain text.
        for (const Item &i : items)
            doc.AddConnectionItem(i.side, QString(), i.server, i.user, i.password, i.database, i.offline, i.type,
                                  i.port, i.authMode, i.compat, i.useAs);
        doc.TamzoOptions.DisplayFilters = displayFilters;
        const QString file = path(name);
        // A fatal assertion cannot be used in a function that returns a value, so a failed write
        // is noted and the name is returned all the same.
        EXPECT_TRUE(doc.SaveFile(file));
        return file;
    }

    // The error reports as "code|message".
    QStringList errors() const
    {
        QStringList out;
        // The event carries the message first and the code second; they are swapped here so that a
        // report begins with its code, as in "-15|Invalid Snapshot##". value() yields an empty
        // string if an argument is absent.
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            out << call.args.value(1) + QLatin1Char('|') + call.args.value(0);
        return out;
    }

    // The dialogs asked as "title|instruction|content".
    static QStringList dialogs()
    {
        QStringList out;
        // The quiet service records each request, so the title, instruction and content can be
        // compared without a window.
        for (const auto &r : DialogService::instance().quiet().records())
            out << r.Request.Title + QLatin1Char('|') + r.Request.Instruction + QLatin1Char('|') + r.Request.Content;
        return out;
    }

    // What every load leaves: the controls copied into the record, both
    // compatibility levels unknown.
    void expectRecordCopied() const
    {
        EXPECT_TRUE(project->InMemory);
        // The level stays unknown in the record even if the file or the record had one, such as 90
        // in a file or 80 set beforehand.
        EXPECT_EQ(project->ServerCompat1(), -1);
        EXPECT_EQ(project->ServerCompat2(), -1);
        // The counter is not reset between the cases of a test, so only a lower bound can be asked
        // for.
        EXPECT_GE(host.changeButtons, 1);
        EXPECT_EQ(editor.CompareCaption, host.caption);
    }

    // Declared first and therefore destroyed last: the directory is removed only after the other
    // members that work with files in it are gone.
    QTemporaryDir dir;
    tamzo::testing::ScopedRegistryFile registry; // the global options each new record reads
    com::ComPtr<RecordingEvents> events = RecordingEvents::create();
    std::shared_ptr<LoadScript> script = std::make_shared<LoadScript>();
    TConnectionManager manager;
    // Created in SetUp because its constructor needs the events object. The host and the editor
    // are declared after it, so they are destroyed before it.
    std::unique_ptr<TTamzoProject> project;
    HostDouble host;
    // Takes the address of the host and so has to be declared after it.
    ProjectEditor editor{&host};
};

// ---- Loading ---------------------------------------------------------------------------

TEST_F(ProjectEditorTest, LoadsASnapshotSourceAndALiveTarget)
{
    // Side "A" is the source and "B" the target. The source item has nothing but a snapshot file,
    // the target only live details, so each page is chosen by what its item holds.
    const QString file = writeProject(
        "both.stp", {{"A", "", "", "", "", kSample},
                     {"B", "SRV,1500", "sa", EncodePassword("pw"), "Sales", "", stSQLServer2008, 1500, 0, 90}});
    EXPECT_TRUE(editor.LoadProjectFile(file));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();

    const EditorSide &s = editor.State.Source;
    EXPECT_EQ(s.Page, EditorPage::Snapshot);
    EXPECT_EQ(s.Snapshot, kSample);
    // Item "A" names no server or database, so these names can only come from the snapshot itself.
    EXPECT_EQ(s.SnapServerLabel, "  Server: <b>SAMPLE</b>");
    EXPECT_EQ(s.SnapDatabaseLabel, " Database: <b>WholesaleLive</b>");
    EXPECT_EQ(s.SnapCreatedLabel, " Created: <b>2026-01-05T09:30:00.000</b>");
    EXPECT_EQ(s.SnapshotCaption, "Source Snapshot");
    // Only the snapshot enters the recent files; the live target adds nothing.
    EXPECT_EQ(host.added, QStringList{kSample});

    const EditorSide &t = editor.State.Target;
    EXPECT_EQ(t.Page, EditorPage::Live);
    EXPECT_EQ(t.Server, "SRV,1500");
    // The list position of stSQLServer2008. The record checked below holds the server type again,
    // so the value is converted in both directions.
    EXPECT_EQ(t.ServerKindIndex, 3);
    EXPECT_TRUE(t.SqlAuthentication);
    EXPECT_EQ(t.User, "sa");
    // The file holds the encoded form; the controls get the plain text.
    EXPECT_EQ(t.Password, "pw");
    EXPECT_TRUE(t.UserEnabled);
    EXPECT_TRUE(t.SavePassword);
    EXPECT_TRUE(t.SavePasswordEnabled);
    EXPECT_EQ(t.Database, "Sales");
    // Follows from the item's level 90, although the record's own level stays at -1 after the
    // load.
    EXPECT_TRUE(t.CompatibilityShown);

    // The record took the controls.
    EXPECT_TRUE(project->OffLine1);
    EXPECT_EQ(project->SnapShot1, kSample);
    // An offline side still gets names in the record, taken from the snapshot.
    EXPECT_EQ(project->Server1, "SAMPLE");
    EXPECT_EQ(project->Database1, "WholesaleLive");
    EXPECT_FALSE(project->OffLine2);
    EXPECT_EQ(project->Server2, "SRV,1500");
    EXPECT_EQ(project->ServerType2, stSQLServer2008);
    EXPECT_EQ(project->Port2, 1500);
    EXPECT_EQ(project->Password2(), "pw");
    EXPECT_TRUE(project->SavePassword2);
    // Filling controls and record during a load does not count as an edit by the user.
    EXPECT_FALSE(project->Changed);
    expectRecordCopied();
}

TEST_F(ProjectEditorTest, ASideMissingFromTheFileTakesTheListDetails)
{
    struct Case
    {
        bool disabled;
        QString database, user, alert;
    };
    // The literal holds a backslash followed by the letter n, not a line break, and the alert is
    // compared with these two characters in it.
    const QString alert = QStringLiteral("Your project file did not contain complete connection information\\nhowever "
                                         "some information was held in the project list and has been used");
    const Case cases[] = {
        {false, "ListDb", "u", alert},
        {true, "", "", ""}, // a disabled side shows only its server
    };
    // Only side "B" is written, so the source can come from nowhere but the record.
    const QString file = writeProject("onlyb.stp", {{"B", "SRVB", "", "", "Db2"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.disabled);
        // The previous case left the flag set, and a load would then show the record without
        // reading the file.
        project->InMemory = false;
        // These fields stand for the details of the project list, which the load falls back on for
        // a side the file does not have.
        project->Server1 = "LISTSRV";
        project->Database1 = "ListDb";
        project->UserName1 = "u";
        project->SetPassword1("p");
        project->Disabled1 = c.disabled;
        EXPECT_TRUE(editor.LoadProjectFile(file));
        const EditorSide &s = editor.State.Source;
        EXPECT_EQ(s.Server, "LISTSRV");
        EXPECT_EQ(s.Database, c.database);
        EXPECT_EQ(s.User, c.user);
        // The authentication is derived from the user name: "u" gives SQL authentication, an empty
        // name gives Windows authentication.
        EXPECT_EQ(s.SqlAuthentication, !c.user.isEmpty());
        EXPECT_EQ(s.Disabled, c.disabled);
        EXPECT_EQ(s.ControlsEnabled, !c.disabled);
        // Checks just the disabled case: the user box must then be off, whatever the
        // authentication is.
        EXPECT_FALSE(s.UserEnabled && c.disabled);
        EXPECT_EQ(editor.ShowAlert, c.alert);
        // A disabled side shows its server in the controls but offers none to a comparison, so the
        // getter is empty while State still says "LISTSRV".
        EXPECT_EQ(editor.GetServer1(false), c.disabled ? QString() : QStringLiteral("LISTSRV"));
        expectRecordCopied();
    }
}

TEST_F(ProjectEditorTest, AMissingSnapshotIsShownAndFailsTheLoad)
{
    struct Case
    {
        const char *side;
        int number;
        const char *title;
    };
    const Case cases[] = {{"A", 1, "Source Snapshot file not found"}, {"B", 2, "Target Snapshot file not found"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side);
        // Each case expects exactly one dialog, so the one from the previous case must be gone.
        DialogService::instance().quiet().clear();
        project->InMemory = false;
        const QString gone = path("gone.xml");
        const QString file = writeProject("missing.stp", {{c.side, "", "", "", "", gone}});
        EXPECT_FALSE(editor.LoadProjectFile(file));
        // The project file itself was read, so the project does not count as lost, although the
        // load returns false.
        EXPECT_FALSE(editor.ItsLost);
        ASSERT_EQ(dialogs().size(), 1);
        EXPECT_TRUE(dialogs()[0].contains(c.title)) << dialogs()[0].toStdString();
        EXPECT_TRUE(dialogs()[0].contains("Could not find " + QString(c.number == 1 ? "Source" : "Target") +
                                          " Snapshot file \"" + gone + "\"."));
        // The name that was not found is taken out of the controls, and the record copied from
        // them then has no offline side either.
        EXPECT_TRUE(editor.State.side(c.number).Snapshot.isEmpty());
        // The record holds an empty live side.
        EXPECT_FALSE(c.number == 1 ? project->OffLine1 : project->OffLine2);
        expectRecordCopied();
    }
}

TEST_F(ProjectEditorTest, LoadFailuresAreReportedAndMarkTheProjectLost)
{
    QFile bad(path("bad.stp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is no project");
    bad.close();

    struct Case
    {
        QString file;
        bool result, lost;
        QString report; // the start of the one report
    };
    // A project file that is absent and one that cannot be parsed both return false and mark the
    // project lost, under code -15. An empty name is different: the load returns true, reports
    // nothing and leaves empty controls.
    const Case cases[] = {
        {path("none.stp"), false, true,
         "-15|Project Load Error##The Project file " + path("none.stp") + " does not exist."},
        {path("bad.stp"), false, true,
         "-15|Project Load Error##The Project file " + path("bad.stp") +
             " can not be opened at this time or the file is corrupt. |"},
        {"", true, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        events->clearLog();
        project->InMemory = false;
        // A leftover server that must not show up in the controls. The fallback to the record's
        // details applies to a file that was read but has no such side, not to these cases.
        project->Server1 = "OLD";
        EXPECT_EQ(editor.LoadProjectFile(c.file), c.result);
        EXPECT_EQ(editor.ItsLost, c.lost);
        if (c.report.isEmpty()) {
            EXPECT_TRUE(errors().isEmpty());
        } else {
            ASSERT_EQ(errors().size(), 1) << errors().join('\n').toStdString();
            // Only the beginning is compared, which leaves any wording after it open.
            EXPECT_TRUE(errors()[0].startsWith(c.report)) << errors()[0].toStdString();
        }
        // The controls were reset: both sides empty with Windows
        // authentication.
        EXPECT_TRUE(editor.State.Source.Server.isEmpty());
        EXPECT_FALSE(editor.State.Source.SqlAuthentication);
        EXPECT_FALSE(editor.State.Target.UserEnabled);
        expectRecordCopied();
    }

    // Without a current project the load stops before it looks at the file: "none.stp" does not
    // exist either, yet the one report is about the project.
    host.project = nullptr;
    events->clearLog();
    EXPECT_FALSE(editor.LoadProjectFile(path("none.stp")));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith("-15|Current Project Undefined##"));
}

TEST_F(ProjectEditorTest, ARecordInMemoryIsShownFromItsOwnFields)
{
    project->InMemory = true;
    project->Server1 = "S1";
    project->Database1 = "D1";
    // This type appears as position 1 in the list of server kinds.
    project->ServerType1 = stSQLServer;
    project->UserName1 = "u1";
    project->SetPassword1("p1");
    project->SavePassword1 = true;
    // The level makes the compatibility shown, and the copy back into the record then resets it to
    // -1.
    project->SetServerCompat1(80);
    project->OffLine2 = true;
    project->SnapShot2 = kSample;
    project->SetActive(true);

    // No such file was written. The result true with no error report shows that the load does not
    // touch the file while the record is in memory.
    EXPECT_TRUE(editor.LoadProjectFile(path("never-read.stp")));
    const EditorSide &s = editor.State.Source;
    EXPECT_EQ(s.Server, "S1");
    EXPECT_EQ(s.ServerKindIndex, 1);
    EXPECT_TRUE(s.SqlAuthentication);
    EXPECT_EQ(s.Password, "p1");
    EXPECT_TRUE(s.SavePassword);
    EXPECT_TRUE(s.CompatibilityShown);
    EXPECT_EQ(editor.State.Target.Page, EditorPage::Snapshot);
    // The record was given no database for the target, so this name is read from its snapshot.
    EXPECT_EQ(editor.GetDatabase2(false), "WholesaleLive");
    // Follows from the SetActive(true) on the record above.
    EXPECT_TRUE(editor.State.ModeShown);
    EXPECT_TRUE(errors().isEmpty());
    expectRecordCopied();

    // Filling the controls by itself changes nothing.
    project->Changed = false;
    EXPECT_TRUE(editor.LoadInMemory());
    EXPECT_FALSE(project->Changed);
}

// ---- Saving ----------------------------------------------------------------------------

// A live side typed into the controls.
void typeLiveSide(EditorSide &s, int number, const QString &server, const QString &database, const QString &user = {},
                  const QString &password = {}, bool save = true)
{
    // The reset comes first so that nothing of an earlier case, such as a snapshot or a disabled
    // mark, remains in the side.
    ResetSide(s, number);
    s.Server = server;
    s.Database = database;
    // Position 2 is stored as stSQLServer2005. A test that needs another kind sets it after this
    // call.
    s.ServerKindIndex = 2;
    s.SqlAuthentication = !user.isEmpty();
    s.User = user;
    s.Password = password;
    s.SavePassword = save;
    // Runs last because it derives the enabled flags from the authentication set above. With no
    // radio button as sender it keeps the user and password. Only State is changed here; the
    // record follows with SaveProjectToMemory.
    ApplyAuthentication(s, AuthSender::None);
}

TEST_F(ProjectEditorTest, APlaceholderIsStoredAsTheDatabase)
{
    typeLiveSide(editor.State.Source, 1, "SRV", DbConnectionFailed);
    typeLiveSide(editor.State.Target, 2, "SRV", "Sales");
    ASSERT_TRUE(editor.SaveProjectToMemory(project.get()));
    // The record takes the text of the box as it is, even when that text is a message and not a
    // database name.
    EXPECT_EQ(project->Database1, DbConnectionFailed);
    EXPECT_EQ(project->ServerType1, stSQLServer2005);
    // The server is not what a comparison can use.
    EXPECT_EQ(editor.GetServer1(false), QString());

    // The compare type reads it as no database: only the target is written.
    EXPECT_EQ(project->CompareType(), ctTargetOnly);
    const QString file = path("placeholder.stp");
    ASSERT_TRUE(editor.SaveProjectFile(project.get(), file, false));
    // A separate document reads the file, so the checks see what was written and not what the
    // project's own document still holds in memory.
    TXMLComponent back;
    back.LoadFile(file);
    // Both pointers start as null, and the one of a side the file does not have is null after the
    // call.
    TConnectionItem *a = nullptr, *b = nullptr;
    back.GetConnections(a, b);
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Database, "Sales");
}

TEST_F(ProjectEditorTest, NothingIsWrittenWithoutUsableSides)
{
    struct Case
    {
        const char *name;
        bool disabled;
    };
    // Compare type 0: no details; 5: both sides disabled and empty.
    for (const Case &c : {Case{"nothing.stp", false}, Case{"bothoff.stp", true}}) {
        SCOPED_TRACE(c.name);
        typeLiveSide(editor.State.Source, 1, "", "");
        typeLiveSide(editor.State.Target, 2, "", "");
        // With the same empty fields, the disabled marks alone turn the compare type from
        // ctNothing into ctBothDisabledEmpty. Neither type is written.
        editor.State.Source.Disabled = editor.State.Target.Disabled = c.disabled;
        // Copying into the record succeeds even with nothing entered; it is the file step that
        // refuses.
        ASSERT_TRUE(editor.SaveProjectToMemory(project.get()));
        EXPECT_EQ(project->CompareType(), c.disabled ? ctBothDisabledEmpty : ctNothing);
        EXPECT_FALSE(editor.SaveProjectFile(project.get(), path(c.name), false));
        // A refused save must not leave an empty file behind either.
        EXPECT_FALSE(QFile::exists(path(c.name)));
    }
    EXPECT_FALSE(editor.SaveProjectFile(project.get(), QString(), false));
}

TEST_F(ProjectEditorTest, SavePasswordOffWritesNoPasswordAnywhere)
{
    // The source has the save mark off and the target has it on, so one save covers both outcomes.
    typeLiveSide(editor.State.Source, 1, "SRV", "Sales", "sa", "secret", false);
    typeLiveSide(editor.State.Target, 2, "SRV2", "Sales", "sb", "other", true);
    ASSERT_TRUE(editor.SaveProjectToMemory(project.get()));
    const QString file = path("pw.stp");
    ASSERT_TRUE(editor.SaveProjectFile(project.get(), file, false));

    TXMLComponent back;
    back.LoadFile(file);
    TConnectionItem *a = nullptr, *b = nullptr;
    back.GetConnections(a, b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Password, "");
    // A stored password is marked by a leading "!", which tells it from plain text.
    EXPECT_TRUE(b->Password.startsWith('!'));
    EXPECT_EQ(DecodePassword(b->Password), "other");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Searches the raw bytes for the password that was saved, since that is the one which could
    // have been written in plain form.
    EXPECT_FALSE(written.readAll().contains("other"));

    QStringList saved;
    // Saving the project also puts its connections into the manager's list, which has to follow
    // the same password rule as the file.
    for (const auto &r : manager.TestGetConnectionList())
        saved << r->ServerName + '|' + r->UserName + '|' + r->Password;
    // The list is searched for whole entries, so "SRV|sa|" matches only if nothing follows the
    // last bar, that is, if the password is empty.
    EXPECT_TRUE(saved.contains("SRV|sa|")) << saved.join(' ').toStdString();
    // The list holds the same stored text as the file, not a second encoding of it.
    EXPECT_TRUE(saved.contains("SRV2|sb|" + b->Password)) << saved.join(' ').toStdString();
}

TEST_F(ProjectEditorTest, ADisabledSideIsLeftOutOfTheFile)
{
    typeLiveSide(editor.State.Source, 1, "SRV", "Sales", "sa", "pw");
    typeLiveSide(editor.State.Target, 2, "SRVB", "Sales2");
    // Set after typeLiveSide, which resets the side.
    editor.State.Target.Disabled = true;
    ASSERT_TRUE(editor.SaveProjectToMemory(project.get()));
    EXPECT_EQ(project->CompareType(), ctSourceOnly);
    const QString file = path("disabled.stp");
    ASSERT_TRUE(editor.SaveProjectFile(project.get(), file, false));

    TXMLComponent back;
    back.LoadFile(file);
    TConnectionItem *a = nullptr, *b = nullptr;
    back.GetConnections(a, b);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);

    // Loaded again, the target shows only its server from the list.
    project->InMemory = false;
    EXPECT_TRUE(editor.LoadProjectFile(file));
    // The file has no "B" item, so the server comes from the details the record kept from the
    // save.
    EXPECT_EQ(editor.State.Target.Server, "SRVB");
    EXPECT_TRUE(editor.State.Target.Database.isEmpty());
    EXPECT_TRUE(editor.State.Target.Disabled);
    // No alert here, as the side is disabled; an enabled side taken from the record would bring up
    // the alert about incomplete connection information.
    EXPECT_TRUE(editor.ShowAlert.isEmpty());
}

TEST_F(ProjectEditorTest, ClearAfterReadsTheSavedFileBack)
{
    typeLiveSide(editor.State.Source, 1, "SRV", "Sales", "sa", "pw");
    typeLiveSide(editor.State.Target, 2, "SRV", "Sales2");
    ASSERT_TRUE(editor.SaveProjectToMemory(project.get()));
    TXMLComponent *doc = project->XMLProject();
    // An item that belongs to neither side goes straight into the document, to show that a save
    // replaces the sides and leaves other items alone.
    doc->AddConnectionItem("C", {}, "stray", {}, {}, {}, {}, 0, 0, 0, -1, {});
    const QString file = path("clear.stp");
    // The last argument asks for the document to be cleared after writing and read again from the
    // file.
    ASSERT_TRUE(editor.SaveProjectFile(project.get(), file, true));

    // The document now holds what the file holds: the item "C" the
    // document kept, the two sides, and a structure part added by the save.
    EXPECT_EQ(doc->FileName, file);
    TConnectionItem *a = nullptr, *b = nullptr;
    doc->GetConnections(a, b);
    ASSERT_TRUE(a && b);
    // After the reading back the document has the password in its stored form, as the file does.
    EXPECT_TRUE(a->Password.startsWith('!'));
    EXPECT_EQ(a->UseAs, "");
    TStructureComparison *structure = nullptr;
    EXPECT_TRUE(doc->GetStructureComparison(structure) && structure && structure->SelectAll);
}

// A save writes back what the user left alone: the values the editor
// does not show (a live side's level until a comparison finds another, its
// "UseAs"), and for a snapshot side the live details its item keeps. A
// side the user pointed elsewhere keeps none of them.
TEST_F(ProjectEditorTest, ASaveKeepsWhatTheUserLeftAlone)
{
    const QString other = QStringLiteral(TAMZO_SAMPLES_DIR "/wholesale-v2.xml");
    struct Written
    {
        // The first three members have to be given in each expectation. Port, mode and user have
        // the defaults of a side that lost its live details.
        int type, compat;
        QString useAs;
        int port = 0, authMode = 0;
        QString user{};
    };
    struct Case
    {
        const char *what;
        // Runs between load and save and stands for what a user or a comparison does to the open
        // project.
        std::function<void(ProjectEditor &, TTamzoProject &)> edit;
        Written a, b;
    };
    // The values written for side "A" in the loop below, regrouped in the order of Written.
    const Written keptA{stSQLServer2008, 100, "dbo", 1500, 0, "sa"};
    // The live details that the snapshot side "B" carries in the file although the editor shows
    // only the snapshot.
    const Written keptB{stSQLServer2005, 90, "", 1433, 4, "reader"};
    // A changed database drops the level 100 and "dbo", which belonged to the old database, but
    // keeps type, port and user. A level of 110 found by a comparison replaces 100 and leaves
    // "dbo". Another snapshot drops all live details of side "B". In each case the side that was
    // not edited keeps its values.
    const Case cases[] = {
        {"nothing changed", [](ProjectEditor &, TTamzoProject &) {}, keptA, keptB},
        {"the source's database changed",
         [](ProjectEditor &e, TTamzoProject &) { e.State.Source.Database = QStringLiteral("Sales2"); },
         {stSQLServer2008, -1, "", 1500, 0, "sa"}, keptB},
        {"a comparison found the source's level",
         [](ProjectEditor &, TTamzoProject &p) { p.SetServerCompat1(110); }, {stSQLServer2008, 110, "dbo", 1500, 0, "sa"},
         keptB},
        {"the target's snapshot changed",
         [&other](ProjectEditor &e, TTamzoProject &) { e.SnapshotChanged(2, other); }, keptA,
         {stUnknown, -1, "", 0, 0, ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written anew for each case because the save at the end of the previous one
        // went to the same name.
        const QString file =
            writeProject("kept.stp", {{"A", "SRV", "sa", EncodePassword("pw"), "Sales", "", stSQLServer2008, 1500, 0,
                                       100, "dbo"},
                                      {"B", "SNAP", "reader", "", "Sales", kSample, stSQLServer2005, 1433, 4, 90}});
        project->InMemory = false;
        ASSERT_TRUE(editor.LoadProjectFile(file));
        c.edit(editor, *project);
        ASSERT_TRUE(editor.SaveProjectToMemory(project.get()));
        ASSERT_TRUE(editor.SaveProjectFile(project.get(), file, false));

        TXMLComponent back;
        back.LoadFile(file);
        TConnectionItem *a = nullptr, *b = nullptr;
        back.GetConnections(a, b);
        ASSERT_TRUE(a && b);
        // Pairs each item read back with its expectation, so both sides go through the same
        // checks, with the side letter in the trace.
        for (const auto &[item, expected] : {std::pair{a, c.a}, std::pair{b, c.b}}) {
            SCOPED_TRACE(item->Side.toStdString());
            EXPECT_EQ(item->ServerType, expected.type);
            EXPECT_EQ(item->CompatabilityLevel, expected.compat);
            EXPECT_EQ(item->UseAs, expected.useAs);
            EXPECT_EQ(item->Port, expected.port);
            EXPECT_EQ(item->AuthMode, expected.authMode);
            EXPECT_EQ(item->User, expected.user);
        }
        // stUnknown is expected only where the snapshot was exchanged, so it serves here to tell
        // which file must be named.
        EXPECT_EQ(b->Offline, c.b.type == stUnknown ? other : kSample);
        // The source keeps its password in all cases, even when its database was changed.
        EXPECT_EQ(DecodePassword(a->Password), "pw");
    }
}

TEST_F(ProjectEditorTest, SaveFailuresAreReportedByTheirCause)
{
    typeLiveSide(editor.State.Source, 1, "SRV", "Sales");
    typeLiveSide(editor.State.Target, 2, "SRV", "Sales2");
    ASSERT_TRUE(editor.SaveProjectToMemory(project.get()));

    // The folders do not exist, so the write fails after the record has passed the check for
    // usable sides.
    EXPECT_FALSE(editor.SaveProjectFile(project.get(), path("no/such/folder/p.stp"), false));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith("-6|Save Project Failure##The project file cannot be saved. Check the location "
                                       "for availability"))
        << errors()[0].toStdString();


    // The document's reason decides the text: this platform says
    // "Permission denied" where the other says "access denied".
    const QString denied = "Save Project Failure##The project file cannot be saved due to access denied. Check the "
                           "location for permission or move the project to a new location and use New+Load from file.";
    // The words for a denied access are found inside a longer reason and in other capitals, and
    // then the reason itself is left out. A different reason, such as the full disk, gives the
    // general text with the reason after a bar.
    const std::pair<QString, QString> reasons[] = {
        {"Cannot write \"/p.stp\": Permission denied", denied},
        {"Access Denied", denied},
        {"No space left on device",
         "Save Project Failure##The project file cannot be saved. Check the location for availability or move the "
         "project to a new location and use New+Load from file.|No space left on device"},
    };
    // The text is built by a static function, so reasons that are hard to bring about on a real
    // disk can be passed in directly.
    for (const auto &[reason, text] : reasons)
        EXPECT_EQ(ProjectEditor::SaveFailureMessage(reason), text) << reason.toStdString();
}

TEST_F(ProjectEditorTest, ASavedStateLoadsBackTheSame)
{
    typeLiveSide(editor.State.Source, 1, "SRV,1433", "Sales", "sa", "pw1");
    // Positions 3 and 1 replace the 2 that typeLiveSide sets, so a conversion that fell back to
    // one fixed kind would show up.
    editor.State.Source.ServerKindIndex = 3;
    typeLiveSide(editor.State.Target, 2, "OTHER", "Sales2", "sb", "pw2");
    editor.State.Target.ServerKindIndex = 1;
    // A copy by value, taken before the save, so later changes to the editor's state cannot affect
    // the comparison.
    const EditorState saved = editor.State;
    ASSERT_TRUE(editor.SaveProjectToMemory(project.get()));
    const QString file = path("round.stp");
    ASSERT_TRUE(editor.SaveProjectFile(project.get(), file, false));

    // A fresh record and editor read it back.
    auto fresh = std::make_unique<TTamzoProject>(nullptr, events->asEvents());
    // The editor asks the host for the current project, so the host must offer the new record
    // before the second editor loads.
    host.project = fresh.get();
    ProjectEditor other(&host);
    other.Initialise(events->asEvents());
    EXPECT_TRUE(other.LoadProjectFile(file));
    // Compares field by field, including the enabled flags: these are derived again by the load,
    // here from the user names and the disabled marks.
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        const EditorSide &a = saved.side(side);
        const EditorSide &b = other.State.side(side);
        EXPECT_EQ(b.Page, a.Page);
        EXPECT_EQ(b.ServerKindIndex, a.ServerKindIndex);
        EXPECT_EQ(b.Server, a.Server);
        EXPECT_EQ(b.SqlAuthentication, a.SqlAuthentication);
        EXPECT_EQ(b.User, a.User);
        EXPECT_EQ(b.Password, a.Password);
        EXPECT_EQ(b.SavePassword, a.SavePassword);
        EXPECT_EQ(b.SavePasswordEnabled, a.SavePasswordEnabled);
        EXPECT_EQ(b.UserEnabled, a.UserEnabled);
        EXPECT_EQ(b.Database, a.Database);
        EXPECT_EQ(b.Disabled, a.Disabled);
        EXPECT_EQ(b.ControlsEnabled, a.ControlsEnabled);
    }
    EXPECT_TRUE(other.ShowAlert.isEmpty());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// Whatever keeps a stored password from being read, the warning names the
// key file it was read with: a damaged key file, and another machine's.
TEST_F(ProjectEditorTest, AnUnreadablePasswordsWarningNamesTheKeyFile)
{
    // Long enough that another key's noise never passes for a password.
    const QString stored = EncodePassword(QString(64, u'p'));
    struct Case
    {
        const char *name;
        QByteArray keyText; // the key file's content
        QString reason;
    };
    // The empty key text stands for the second situation, a valid key file that is simply not the
    // one the passwords were stored with.
    const Case cases[] = {
        {"damaged", "OuterKey=broken\n", "does not hold an outer key and a working key"},
        {"another machine's", QByteArray(), "It was saved with another key than the one of the password key file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round left the variable pointing at its own key file; the project is
        // written under the fixture's key again.
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(path("password.key")));
        // The distance from the start of the array is the case number, so the rounds use
        // "keys-0.stp" and "keys-1.stp" and do not share files.
        const QString file = writeProject(QStringLiteral("keys-%1.stp").arg(&c - cases),
                                          {{"A", "SRV", "sa", stored, "Sales"}, {"B", "SRV2", "sb", stored, "Sales2"}});
        const QString keyFile = path(QStringLiteral("other-%1.key").arg(&c - cases));
        // From here on passwords are read with this key file, while the ones in the project were
        // stored with the first.
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(keyFile));
        if (c.keyText.isEmpty()) {
            // Encoding creates the key file when there is none. The result is not needed, only the
            // new key.
            EncodePassword("made"); // a fresh key file of its own
        } else {
            QFile key(keyFile);
            ASSERT_TRUE(key.open(QIODevice::WriteOnly));
            key.write(c.keyText);
        }
        // A new record and editor for each round, so neither a password nor an alert from the
        // previous one can be seen.
        auto record = std::make_unique<TTamzoProject>(nullptr, events->asEvents());
        host.project = record.get();
        ProjectEditor fresh(&host);
        fresh.Initialise(events->asEvents());
        // A password that cannot be read is a warning, not a failed load; the rest of the project
        // is shown.
        EXPECT_TRUE(fresh.LoadProjectFile(file));
        EXPECT_TRUE(fresh.State.Source.Password.isEmpty());
        // Both sides have an unreadable password, and the source's warning comes first.
        EXPECT_TRUE(fresh.ShowAlert.startsWith("The saved password of the source could not be read on this machine. "))
            << fresh.ShowAlert.toStdString();
        EXPECT_TRUE(fresh.ShowAlert.contains(u'"' + keyFile + u'"')) << fresh.ShowAlert.toStdString();
        EXPECT_TRUE(fresh.ShowAlert.contains(c.reason)) << fresh.ShowAlert.toStdString();
    }
    // The records made in the loop no longer exist, so the host gets the fixture's own record
    // back, and the variable the fixture's key.
    qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(path("password.key")));
    host.project = project.get();
}

TEST_F(ProjectEditorTest, APasswordSavedElsewhereIsKeptUntilANewOneIsTyped)
{
    const QString stored = EncodePassword("pw");
    const QString file = writeProject("elsewhere.stp", {{"A", "SRV", "sa", stored, "Sales"},
                                                        {"B", "SRV2", "sb", stored, "Sales2"}});
    // The key the passwords were stored with cannot be read here.
    QFile plain(path("plain"));
    // Creates an empty file named "plain". The key path below uses that name as a folder, so the
    // folder cannot be created and the reason is "Not a directory".
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(path("plain/password.key")));

    EXPECT_TRUE(editor.LoadProjectFile(file));
    const EditorSide &s = editor.State.Source;
    EXPECT_TRUE(s.Password.isEmpty());
    // The box is empty but the mark stays on, since the file does have a saved password that a
    // save should keep.
    EXPECT_TRUE(s.SavePassword);
    const QString keyFile = path("plain/password.key");
    // The warnings of the two sides are joined by two pairs of backslash and n, written as plain
    // characters, with the source first.
    EXPECT_EQ(editor.ShowAlert,
              "The saved password of the source could not be read on this machine. Cannot create the folder of "
              "the password key file \"" + keyFile + "\": Not a directory.\\n\\n"
              "The saved password of the target could not be read on this machine. Cannot create the folder of "
              "the password key file \"" + keyFile + "\": Not a directory.");

    // Saved untouched: the stored form goes back as it was.
    qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(path("password.key")));
    // Only the target's password is typed. The source gets no edit, and that leaves its stored
    // form to be written back.
    editor.PasswordEdited(2, "fresh");
    // SaveProjectToMemory is not called in this test, so the typed password has to reach the
    // record by the edit and this update before the file is written.
    editor.UpdateCompareButton();
    ASSERT_TRUE(editor.SaveProjectFile(project.get(), file, false));
    TXMLComponent back;
    back.LoadFile(file);
    TConnectionItem *a = nullptr, *b = nullptr;
    back.GetConnections(a, b);
    ASSERT_TRUE(a && b);
    // Compared as stored text: the password could not be decoded, so it must be the same string
    // and not a new encoding.
    EXPECT_EQ(a->Password, stored);
    // The typed password replaced the one that could not be read.
    EXPECT_NE(b->Password, stored);
    EXPECT_EQ(DecodePassword(b->Password), "fresh");
}

// ---- Snapshots -------------------------------------------------------------------------

TEST_F(ProjectEditorTest, SnapshotChecksByFile)
{
    QFile text(path("notes.xml"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Well-formed XML with a foreign root element, so it is turned down for its content and not
    // for its syntax.
    text.write("<Notes><Note>no snapshot</Note></Notes>");
    text.close();

    struct Case
    {
        QString file;
        int code;
        bool reported; // the reader's own "Invalid Snapshot" report
    };
    // Blanks around the name are ignored. A file that is not there gives only its code, without an
    // error report; a file that is no snapshot gives its code and a report.
    const Case cases[] = {
        {kSample, scValid, false},
        {"  " + kSample + " ", scValid, false},
        {path("gone.xml"), scNotFound, false},
        {path("notes.xml"), scInvalid, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        events->clearLog();
        EXPECT_EQ(editor.LoadOffLine(c.file), c.code);
        EXPECT_EQ(!errors().isEmpty(), c.reported) << errors().join('\n').toStdString();
        if (c.reported) {
            EXPECT_TRUE(errors()[0].startsWith("-15|Invalid Snapshot##")) << errors()[0].toStdString();
        }
        if (c.code == scValid) {
            // After a valid check the snapshot stays loaded, and the editor gives access to it.
            EXPECT_EQ(editor.SnapshotDocument()->Server(), "SAMPLE");
        }
    }
}

TEST_F(ProjectEditorTest, ASnapshotNameIsKeptOnlyWhenItIsASnapshot)
{
    QFile text(path("notes.xml"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not even xml");
    text.close();

    struct Case
    {
        QString typed, kept;
        int dialogs;
    };
    // A valid name is kept without its blanks. A name that leads to no file empties the box with
    // one dialog, and a file that is no snapshot empties it without a dialog.
    const Case cases[] = {
        {" " + kSample + "  ", kSample, 0},
        {path("gone.xml"), "", 1},
        {path("notes.xml"), "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        DialogService::instance().quiet().clear();
        host.added.clear();
        // Cleared in each round, so the mark checked below was set by this round's calls.
        project->Changed = false;
        // The page is switched before the name is given, in the order a user would do it.
        editor.PageChanged(2, EditorPage::Snapshot);
        editor.SnapshotChanged(2, c.typed);
        const EditorSide &t = editor.State.Target;
        EXPECT_EQ(t.Snapshot, c.kept);
        EXPECT_EQ(dialogs().size(), c.dialogs);
        if (c.dialogs) {
            EXPECT_TRUE(dialogs()[0].contains("Cannot load the Snapshot"));
            EXPECT_TRUE(dialogs()[0].contains("\"" + c.typed + "\" does not exist."));
        }
        // Only a name that was kept goes into the recent files, and in its trimmed form.
        EXPECT_EQ(host.added, c.kept.isEmpty() ? QStringList() : QStringList{kSample});
        EXPECT_EQ(t.SnapServerLabel, c.kept.isEmpty() ? SnapServerEmpty : "  Server: <b>SAMPLE</b>");
        EXPECT_TRUE(project->Changed);
        // The side counts as offline only with a kept snapshot; the snapshot page by itself is not
        // enough.
        EXPECT_EQ(project->OffLine2, !c.kept.isEmpty());
    }
}

TEST_F(ProjectEditorTest, TheRecentSnapshotFilesComeFromTheHost)
{
    host.added = QStringList{kSample};
    EXPECT_EQ(editor.RecentSnapshotFiles(), QStringList{kSample});
    EXPECT_TRUE(errors().isEmpty());
    // The host now has no list to offer. The editor still returns an empty list to its caller, but
    // it reports the condition.
    host.hasRecent = false;
    EXPECT_TRUE(editor.RecentSnapshotFiles().isEmpty());
    EXPECT_EQ(errors(), QStringList{"-200|Recent files not assigned in Snapshot button:"});
}

TEST_F(ProjectEditorTest, TheValuesOfASide)
{
    struct Case
    {
        const char *name;
        EditorPage page;
        QString database, snapshot;
        bool disabled, noSnap;
        QString server, db;
    };
    // The live case trims " SRV " and " Sales ". A placeholder in the database box blanks the
    // server as well, because such a side cannot be compared. With noSnap set, a snapshot side
    // gives nothing.
    const Case cases[] = {
        {"live", EditorPage::Live, " Sales ", "", false, false, "SRV", "Sales"},
        {"disabled", EditorPage::Live, "Sales", "", true, false, "", ""},
        {"placeholder", EditorPage::Live, DbConnectionFailed, "", false, false, "", ""},
        {"no user", EditorPage::Live, DbNoUserSpecified, "", false, false, "", ""},
        {"snapshot", EditorPage::Snapshot, "", kSample, false, false, "SAMPLE", "WholesaleLive"},
        {"snapshot not asked", EditorPage::Snapshot, "", kSample, false, true, "", ""},
        {"disabled snapshot", EditorPage::Snapshot, "", kSample, true, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides get the same values, so the getters of side 1 and side 2 must give the same
        // answers.
        for (int side : {1, 2}) {
            EditorSide &s = editor.State.side(side);
            ResetSide(s, side);
            s.Server = " SRV ";
            s.Database = c.database;
            editor.PageChanged(side, c.page);
            // Loads the snapshot for a snapshot case; in a live case the name is empty.
            editor.SnapshotChanged(side, c.snapshot);
            s.Disabled = c.disabled;
        }
        EXPECT_EQ(editor.GetServer1(c.noSnap), c.server);
        EXPECT_EQ(editor.GetDatabase1(c.noSnap), c.db);
        EXPECT_EQ(editor.GetServer2(c.noSnap), c.server);
        EXPECT_EQ(editor.GetDatabase2(c.noSnap), c.db);
    }
}

TEST_F(ProjectEditorTest, TheConnectionCheck)
{
    struct Case
    {
        const char *name;
        int side;
        bool offline;
        QString snapshot;
        bool sourceDisabled, loginOk;
        int detected;
        QString result;
        int typeAfter;
        bool tested;
    };
    const QString gone = path("gone.xml");
    const QString notes = path("notes.xml");
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not even xml");
    text.close();
    // In "new version" the record says 2005 and the loader finds 2008, so the record is updated.
    // In "login fails" the text names server and database, then gives the script's "Login failed"
    // after a bar. A disabled source gives "EMPTY", and snapshot sides are judged by their file;
    // neither asks the loader.
    const Case cases[] = {
        {"live", 1, false, "", false, true, stSQLServer2005, "OK", stSQLServer2005, true},
        {"new version", 2, false, "", false, true, stSQLServer2008, "OK", stSQLServer2008, true},
        {"login fails", 1, false, "", false, false, stSQLServer2005,
         "cannot connect to \"SRV\" and \"Sales\".|Login failed", stSQLServer2005, true},
        {"source out", 1, false, "", true, true, stSQLServer2005, "EMPTY", stSQLServer2005, false},
        {"snapshot", 2, true, kSample, false, true, stSQLServer2005, "OK", stSQLServer2005, false},
        {"snapshot gone", 2, true, gone, false, true, stSQLServer2005, "Offline file \"" + gone + "\" not found",
         stSQLServer2005, false},
        {"no snapshot", 2, true, notes, false, true, stSQLServer2005,
         "Offline file \"" + notes + "\" has an invalid format or is corrupt", stSQLServer2005, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The number of tests is counted for each case, so the log starts empty.
        script->calls.clear();
        script->ok = c.loginOk;
        script->detected = c.detected;
        for (int side : {1, 2}) {
            // Only the side being checked goes offline; the other one stays live, so both take
            // part unless the source is disabled.
            const bool off = side == c.side && c.offline;
            (side == 1 ? project->Server1 : project->Server2) = "SRV";
            (side == 1 ? project->Database1 : project->Database2) = "Sales";
            (side == 1 ? project->ServerType1 : project->ServerType2) = stSQLServer2005;
            (side == 1 ? project->OffLine1 : project->OffLine2) = off;
            (side == 1 ? project->SnapShot1 : project->SnapShot2) = off ? c.snapshot : QString();
        }
        project->Disabled1 = c.sourceDisabled;
        EXPECT_EQ(editor.IsDatabaseAvail(project.get(), c.side), c.result);
        EXPECT_EQ(c.side == 1 ? project->ServerType1 : project->ServerType2, c.typeAfter);
        // Just the entries of TestConnection contain "test", so creating and closing a loader is
        // not counted. A live check runs exactly one.
        EXPECT_EQ(script->calls.filter("test").size(), c.tested ? 1 : 0) << script->calls.join(' ').toStdString();
        // The loader is not kept.
        EXPECT_EQ(manager.HeldLoader(), nullptr);
    }
    // With compare type 1 the target takes no part.
    project->Disabled1 = false;
    // Disabling the target leaves a comparison of the source only, and a check of side 2 then
    // answers "EMPTY" although its details are still filled in.
    project->Disabled2 = true;
    EXPECT_EQ(project->CompareType(), ctSourceOnly);
    EXPECT_EQ(editor.IsDatabaseAvail(project.get(), 2), "EMPTY");
}

// ---- Enabling rules --------------------------------------------------------------------

TEST_F(ProjectEditorTest, EnablingFollowsAuthenticationAndDisable)
{
    struct Case
    {
        const char *name;
        bool sql;
        AuthSender sender;
        bool disabled;
        bool userEnabled, saveEnabled, cleared;
    };
    // A radio button as sender outweighs the flag: the SQL button enables the boxes although the
    // flag was false. The Windows button clears user and save mark, while loading a side with
    // Windows authentication only disables the boxes and keeps their values. A disabled side has
    // everything switched off but loses nothing.
    const Case cases[] = {
        {"load, SQL", true, AuthSender::None, false, true, true, false},
        {"load, Windows", false, AuthSender::None, false, false, false, false},
        {"SQL radio", false, AuthSender::SqlRadio, false, true, true, false},
        {"Windows radio", true, AuthSender::WindowsRadio, false, false, false, true},
        {"disabled", true, AuthSender::None, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorSide s;
        s.SqlAuthentication = c.sql;
        s.User = "u";
        s.Password = "p";
        s.SavePassword = true;
        s.Disabled = c.disabled;
        ApplyAuthentication(s, c.sender);
        EXPECT_EQ(s.UserEnabled, c.userEnabled);
        EXPECT_EQ(s.PasswordEnabled, c.userEnabled);
        EXPECT_EQ(s.SavePasswordEnabled, c.saveEnabled);
        EXPECT_EQ(s.ControlsEnabled, !c.disabled);
        // The user starts as "u", so an empty one can only mean that the call cleared it.
        EXPECT_EQ(s.User.isEmpty(), c.cleared);
        EXPECT_EQ(s.SavePassword, !c.cleared);
    }
}

TEST_F(ProjectEditorTest, ServerKindsAndAuthModes)
{
    // Positions 1 and 2 equal their types and position 3 stands for type 7. No selection, -1, and
    // a position past the end, 4, both give 0.
    const std::pair<int, int> kinds[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 7}, {4, 0}};
    for (const auto &[index, type] : kinds)
        EXPECT_EQ(ProjectEditor::CvtServerIndex(index), type) << index;
    // The way back: 7 becomes position 3, while types without an entry in the list, such as 3 and
    // 6, become 0.
    const std::pair<int, int> shown[] = {{0, 0}, {1, 1}, {2, 2}, {7, 3}, {3, 0}, {6, 0}};
    for (const auto &[type, index] : shown)
        EXPECT_EQ(ProjectEditor::GetServerType(type), index) << type;
    EXPECT_EQ(ProjectEditor::AuthModeOfIndex(1), 4);
    EXPECT_EQ(ProjectEditor::AuthModeOfIndex(2), 2);
    // Without a selection there is no mode at all, so the caller can tell this from a real mode
    // value.
    EXPECT_EQ(ProjectEditor::AuthModeOfIndex(-1), std::nullopt);
    // The marker EMPTYSTR is turned into an empty string; an ordinary name such as "Sales" comes
    // back unchanged.
    EXPECT_EQ(ProjectEditor::CheckEmpty(EMPTYSTR), "");
    EXPECT_EQ(ProjectEditor::CheckEmpty("Sales"), "Sales");
}

TEST_F(ProjectEditorTest, RevertReadsTheFileAgain)
{
    const QString file = writeProject("revert.stp", {{"A", "SRV", "", "", "Sales"}, {"B", "SRV2", "", "", "Sales2"}});
    // Revert takes no argument, so the record must know folder and file name.
    project->SetProjectPath(dir.path());
    project->SetProjectFileName("revert.stp");
    ASSERT_TRUE(editor.LoadProjectFile(file));

    // Written into State only. The next call copies the controls into the record, and that is how
    // "Other" reaches Database1.
    editor.State.Source.Database = "Other";
    editor.DisableClicked(2, true);
    EXPECT_TRUE(project->Changed);
    EXPECT_TRUE(project->Disabled2);
    EXPECT_EQ(project->Database1, "Other");
    EXPECT_EQ(project->CompareType(), ctSourceOnly);

    editor.Revert();
    EXPECT_EQ(editor.State.Source.Database, "Sales");
    // "Disable Connection" is the record's (the project list's), not the
    // file's: it stays.
    EXPECT_TRUE(editor.State.Target.Disabled);
    EXPECT_EQ(project->Database1, "Sales");
    // The file has been read again, so nothing is left that would need saving.
    EXPECT_FALSE(project->Changed);
}

TEST_F(ProjectEditorTest, CompareRunsOnlyWithSomethingToCompare)
{
    // The decision follows the caption: with the first two there is something to run, the other
    // two say why there is not.
    const std::pair<QString, int> captions[] = {
        {"Compare Databases", 1}, {"View Structure", 1}, {"Database Required", 0}, {"Both Disabled", 0}};
    for (const auto &[caption, runs] : captions) {
        host.runs = 0;
        host.caption = caption;
        // The editor fetches the host's caption here; without this call the click would still be
        // judged by the previous one.
        editor.UpdateCompareButton();
        EXPECT_EQ(editor.CompareClicked(), runs == 1) << caption.toStdString();
        EXPECT_EQ(host.runs, runs) << caption.toStdString();
    }
}

// ---- Options ---------------------------------------------------------------------------

// Every option of a project given a value other than a new record's.
TTamzoOptions changedOptions()
{
    TTamzoOptions o;
// Defined only for this function. The project's list macro applies it to each compare flag, and
// the remaining flags are named one by one. A flag left out would keep its initial value, and the
// test that changes one option at a time would see no difference for it.
#define TAMZO_SET_FLAG(Name) o.Name = true;
    TAMZO_PROJECT_COMPARE_FLAGS(TAMZO_SET_FLAG)
    TAMZO_SET_FLAG(PreserveColOrder) TAMZO_SET_FLAG(IgnoreDefaults) TAMZO_SET_FLAG(IgnoreDefaultNames)
    TAMZO_SET_FLAG(IgnoreBindings) TAMZO_SET_FLAG(IgnoreIndexesAndConstraints) TAMZO_SET_FLAG(IgnoreStatistics)
    TAMZO_SET_FLAG(IgnoreCheckConstraints) TAMZO_SET_FLAG(IgnoreForeignKeys) TAMZO_SET_FLAG(IgnoreFillFactors)
    TAMZO_SET_FLAG(IgnoreIndexAndConstraintNames) TAMZO_SET_FLAG(IgnoreWithNoCheck)
    TAMZO_SET_FLAG(IgnoreCollationOrder) TAMZO_SET_FLAG(IgnoreFileGroups) TAMZO_SET_FLAG(IgnoreFulltextIndexes)
    TAMZO_SET_FLAG(IgnoreIdentitySettings) TAMZO_SET_FLAG(IgnoreDataCompression)
    TAMZO_SET_FLAG(IgnoreChangeTracking) TAMZO_SET_FLAG(IgnoreLockEscalation)
    TAMZO_SET_FLAG(IgnoreReplicationSettings) TAMZO_SET_FLAG(IncludeWithValues) TAMZO_SET_FLAG(IgnoreComments)
    TAMZO_SET_FLAG(IgnoreCRLF) TAMZO_SET_FLAG(IgnoreTabs) TAMZO_SET_FLAG(IgnoreSpaces) TAMZO_SET_FLAG(IgnoreCase)
    TAMZO_SET_FLAG(IgnoreSETStatements) TAMZO_SET_FLAG(DropAndRecreate) TAMZO_SET_FLAG(DropAndRecreateTables)
    TAMZO_SET_FLAG(AddUseInSchema) TAMZO_SET_FLAG(AutoFixIncorrectNames) TAMZO_SET_FLAG(IgnoreDataCase)
    TAMZO_SET_FLAG(IgnoreTimestamps) TAMZO_SET_FLAG(IgnoreBlobs) TAMZO_SET_FLAG(IgnoreGUIDs)
    TAMZO_SET_FLAG(DisableForeignKeys) TAMZO_SET_FLAG(DisableTriggers) TAMZO_SET_FLAG(DisableIndexesAndConstraints)
    TAMZO_SET_FLAG(ShowOnlyModifiedColumns) TAMZO_SET_FLAG(MatchNullToEmptyString) TAMZO_SET_FLAG(AddUseInData)
    TAMZO_SET_FLAG(CompareOwners) TAMZO_SET_FLAG(UseOwnerMapping) TAMZO_SET_FLAG(IgnoreObjectNameCase)
    TAMZO_SET_FLAG(LoadSystemDatabasesAndObjects)
#undef TAMZO_SET_FLAG
    o.SortColsBy = 2;
    // The options that are not flags need a value that differs from a new record's, for the same
    // reason.
    o.ScriptHeader = "-- head";
    o.DataScriptHeader = "-- data head";
    o.OwnerMapping = QStringList{"DBO,SALES"};
    o.ConnectionTimeout = 17;
    o.CommandTimeout = 321;
    o.RowDeliminiter = 5;
    o.ColumnDeliminiter = 3;
    o.TextQualifier = 1;
    o.SaveFormat = 1;
    return o;
}

TEST_F(ProjectEditorTest, EveryOptionButTheColumnOrderCountsAsAChange)
{
    TXMLComponent *doc = project->XMLProject();
    const TTamzoOptions plain;
    const TTamzoOptions changed = changedOptions();
    // The plain values go into the project's options and from there into the document, so both
    // sides of OptionsChanged start out equal.
    ASSERT_TRUE(copyProjectOptionsTo(plain, project->Options()));
    ASSERT_TRUE(copyProjectOptionsFrom(project->Options(), doc->TamzoOptions));
    EXPECT_FALSE(editor.OptionsChanged());

    // Made once for the project's options object, so that object must stay the same throughout the
    // loop.
    const ProjectOptionGroups groups(project->Options());
    int rows = 0;
    for (const ProjectOptionRow &row : projectOptionRows()) {
        SCOPED_TRACE(row.Field);
        ++rows;
        // Sets both sides back to the initial values, so the row below is the only difference in
        // its round.
        ASSERT_TRUE(copyProjectOptionsTo(plain, project->Options()));
        doc->TamzoOptions = TTamzoOptions();
        ASSERT_FALSE(editor.OptionsChanged());
        // Copies this one option from the changed set and leaves the others at their initial
        // values.
        row.ToOptions(changed, groups);
        // The column order is the exception: changing it does not count, and a save does not take
        // it over.
        const bool counts = QByteArray(row.Field) != "SortColsBy";
        EXPECT_EQ(editor.OptionsChanged(), counts);
        // The save takes the option into the document (the column order
        // excepted), after which nothing differs.
        editor.SaveProjectOptions(project.get());
        EXPECT_FALSE(editor.OptionsChanged());
    }
    // Keeps the table of rows complete: an option added or dropped fails here until this number is
    // brought into line.
    EXPECT_EQ(rows, 89);
    EXPECT_EQ(doc->TamzoOptions.SortColsBy, 0);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ProjectEditorTest, LoadingTakesTheOptionsAndCutsTheDisplayFilter)
{
    // One character repeated 300 times, longer than the 255 that the record keeps, so the cut is
    // visible.
    const QString filter(300, QLatin1Char('1'));
    const QString file = writeProject("filters.stp", {{"A", "SRV", "", "", "Sales"}}, filter);
    EXPECT_TRUE(editor.LoadProjectFile(file));
    // The options are taken over by the host, and once per load.
    EXPECT_EQ(host.loadOptionsCalls, 1);
    EXPECT_EQ(project->DisplayFilter(), filter.left(255));

    // Saving writes the record's own filter into its document.
    project->SetDisplayFilter("0101");
    editor.SaveProjectOptions(project.get());
    EXPECT_EQ(project->XMLProject()->TamzoOptions.DisplayFilters, "0101");
}

TEST_F(ProjectEditorTest, AFailingCopyStopsTheSaveOfOptions)
{
    struct Case
    {
        const char *failing; // a getter that raises
        const char *missing; // a group the options object lacks
        QString report;
        bool tablesCopied, caseCopied;
    };
    // The copy runs in a fixed order and stops at the first option that raises, keeping what it
    // has already copied. IgnoreSETStatements comes after tables and case, so both are in the
    // document. IgnoreTabs comes between them, so only the tables are. Without the group
    // ObjectFilters the save fails before either is taken.
    const Case cases[] = {
        {"", "ObjectFilters", "-200|This initial save of the project options failed: ", false, false},
        {"IgnoreSETStatements", "", "-200|Error in Edit PM SaveProjectOptions: ", true, true},
        {"IgnoreTabs", "", "-200|Error in Edit PM SaveProjectOptions: ", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        events->clearLog();
        // Back to the initial values, so a flag found true below was copied in this round.
        project->XMLProject()->TamzoOptions = TTamzoOptions();
        const com::ComPtr<IOptions> inner = CoOptions::Create<IOptions>();
        ASSERT_TRUE(inner->Initialise(nullptr));
        // With each flag true in the source, a copied flag can be told from one that was not
        // reached.
        ASSERT_TRUE(copyProjectOptionsTo(changedOptions(), inner.get()));
        // Wraps the working options and raises or withholds only what the case names. The smart
        // pointer takes charge of the new object.
        const com::ComPtr<IOptions> faulty(new shelltest::FaultyOptions(inner, shelltest::Faults{{c.failing}, {c.missing}}));
        project->SetOptions(faulty.get());
        editor.SaveProjectOptions(project.get());
        ASSERT_EQ(errors().size(), 1);
        EXPECT_TRUE(errors()[0].startsWith(c.report)) << errors()[0].toStdString();
        EXPECT_EQ(project->XMLProject()->TamzoOptions.CompareTables, c.tablesCopied);
        EXPECT_EQ(project->XMLProject()->TamzoOptions.IgnoreCase, c.caseCopied);
        // SaveFormat is 1 in the source, so any other value in the document shows that the copy
        // ended before it in all three cases.
        EXPECT_FALSE(project->XMLProject()->TamzoOptions.SaveFormat == 1);
    }
}

TEST_F(ProjectEditorTest, TheOptionsDialogMarksAChangeOnlyWhenSomethingChanged)
{
    TXMLComponent *doc = project->XMLProject();
    ASSERT_TRUE(copyProjectOptionsFrom(project->Options(), doc->TamzoOptions));
    struct Case
    {
        const char *name;
        bool ok;
        bool change;
        bool marked;
    };
    const Case cases[] = {{"OK unchanged", true, false, false},
                          {"OK changed", true, true, true},
                          {"cancelled", false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        project->Changed = false;
        // Brings the document in line with the options again, because the previous round may have
        // left them different.
        ASSERT_TRUE(copyProjectOptionsFrom(project->Options(), doc->TamzoOptions));
        // Takes the place of the dialog: it may change the options it is given, and its result
        // says whether OK was chosen.
        editor.ShowOptionsDialog = [&](IOptions *options, IEvents *) {
            // Switches the option to the opposite of its current value, so it makes a difference
            // whatever the earlier rounds left there.
            if (c.change)
                options->DefinitionCompareOptions()->SetAddUseInSchema(
                    options->DefinitionCompareOptions()->AddUseInSchema() ? com::WordFalse : com::WordTrue);
            return c.ok;
        };
        const bool before = doc->TamzoOptions.AddUseInSchema;
        editor.EditOptions();
        EXPECT_EQ(project->Changed, c.marked);
        // The document follows only when OK was chosen and something differs; after a cancel the
        // change made in the dialog does not get there.
        EXPECT_EQ(doc->TamzoOptions.AddUseInSchema != before, c.marked);
    }
}

} // namespace
