// The project manager without a window: the project list at start-up, adding,
// copying, deleting, saving (renames and backups), running with the
// connection checks and the password prompt, finding project files, the
// close question, the plain rules of the list (sort order, column
// widths, filter, pop-up places, compare button), and the project list and
// project files on a full disk. A temporary folder is the
// project list folder; connection tests run over the loader double;
// questions are answered by the quiet presenter.

#include "projectmanager.h"
#include "loaddouble.h"

#include "dialogservice.h"
#include "registry/registry.h"
#include "testsupport/fulldisk.h"
#include "testsupport/optionsregistration.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;
using tamzo::projects::testdoubles::LoadDouble;
using tamzo::projects::testdoubles::LoadScript;
using tamzo::testing::RecordingEvents;

namespace {

// One pop-up as the OnPopup handler in SetUp recorded it. The handler's int argument after the
// message is dropped there, so tests cannot check it through this record.
struct Popup
{
    int location;
    QString title, msg;
    QPoint at;
};

// The shared fixture: a real manager whose outside contacts are replaced. Handlers installed in
// SetUp write to popups, runs, buttons and closeActive, events logs the calls made on IEvents, and
// script steers the loader double. Tests act on pm and then read these records.
class ProjectManagerTest : public ::testing::Test
{
protected:
    // gtest runs this once per suite, and derived fixtures and the plain rule tests ask for the
    // registration again, so the registration has to bear repeated calls in one process.
    static void SetUpTestSuite() { tamzo::testing::registerOptionsClassesOnce(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // unusable folder.
        ASSERT_TRUE(dir.isValid());
        // The variable belongs to the process, not to the test. It points into the temporary
        // folder, which disappears with the fixture, so TearDown unsets it again.
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(dir.filePath(QStringLiteral("password.key"))));
        // The quiet presenter hangs on a singleton, so questions recorded by an earlier test would
        // still be there. Tests that compare dialogTitles() with an exact list depend on this
        // clearing.
        DialogService::instance().quiet().clear();
        pm.FEvents = com::ComPtr<IEvents>(events->asEvents());
        pm.FGeneralProjectPath = dir.path();
        // Loaders are made on demand and get the fixture's script through a shared pointer. A test
        // can therefore change script->ok, password or failure after SetUp and still affect the
        // next run.
        pm.CreateLoader = [this](int cls) { return com::makeObject<LoadDouble, ILoad>(cls, script); };
        pm.OnPopup = [this](TProjectManager *, int loc, const QString &title, const QString &msg, int,
                            const QPoint &at) { popups.push_back({loc, title, msg, at}); };
        // Records the project's name and marks it active. A project that was run here counts as
        // active for later steps of the same test.
        pm.OnRun = [this](TProjectManager *, TTamzoProject *p) {
        runs << p->ProjectName();
        p->SetActive(true); // as the main program does
    };
        pm.OnCloseActive = [this](TProjectManager *) { ++closeActive; };
        // Packs caption and state into one string, for example "Compare Databases+" when enabled
        // and "Both Disabled-" when not, so one comparison checks both.
        pm.OnSetCompareButton = [this](TProjectManager *, const QString &text, bool enabled) {
            buttons << text + (enabled ? "+" : "-");
        };
    }
    // Undoes the two process-wide changes of SetUp. Everything else is a member and goes with the
    // fixture.
    void TearDown() override
    {
        DialogService::instance().quiet().clear();
        qunsetenv("TAMZO_PASSWORD_KEY_FILE");
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Kept out of SetUp so that a test can first store sort settings or write Projectlist.xml,
    // which are read here. InitProjects has to come before FillwithProjects. With no readable
    // list, one project named "Untitled 1" is there afterwards, and tests count it in their
    // expected names.
    void start()
    {
        pm.InitProjects();
        pm.FillwithProjects();
    }

    // A new project with live sides (empty database: no side).
    TTamzoProject *add(const QString &name, const QString &db1 = "Sales", const QString &db2 = "Sales2")
    {
        // AddProject leaves the new record in WorkProject, which is read at once because the next
        // AddProject replaces it.
        pm.AddProject(false, false);
        TTamzoProject *p = pm.WorkProject;
        p->SetProjectName(name);
        p->Server1 = "SRV";
        // A blank argument becomes EMPTYSTR, the mark of a side without a database. With both
        // sides blank the project's CompareType is ctNothing, which the save and clean-up tests
        // rely on.
        p->Database1 = db1.isEmpty() ? EMPTYSTR : db1;
        p->Server2 = "SRV";
        p->Database2 = db2.isEmpty() ? EMPTYSTR : db2;
        p->ServerType1 = p->ServerType2 = stSQLServer2005;
        p->UserName1 = p->UserName2 = "sa";
        // A user name is set but no password. The password test needs exactly this state to make
        // the manager ask.
        p->AuthMode1 = p->AuthMode2 = 1;
        return p;
    }
    // Looks the row up at the moment of use, because adding, deleting and sorting move rows. A
    // project without a row has RowOf -1.
    void focus(TTamzoProject *p) { pm.FocusChanged(pm.Rows().RowOf(p)); }

    // The project names in row order from the top, so one comparison checks both content and
    // sorting.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < pm.Rows().Count(); ++r)
            out << pm.Rows().Record(r)->ProjectName();
        return out;
    }
    // Joins title and instruction of every question recorded since the last clear, for example
    // "Project Manager|Delete the Active Project". An empty result means nothing was asked.
    static QStringList dialogTitles()
    {
        QStringList out;
        for (const auto &r : DialogService::instance().quiet().records())
            out << r.Request.Title + "|" + r.Request.Instruction;
        return out;
    }
    // Queues a button for a coming question, so it must be called before the action that asks.
    // Several answers are used in the order they were queued, and a question with nothing queued
    // gets Cancel.
    static void answer(int button) { DialogService::instance().quiet().queueAnswer(button); }
    static bool exists(const QString &file) { return QFileInfo::exists(file); }
    // Replaces whatever the file held. The QFile closes at the end of the function, so the bytes
    // are on disk before the caller goes on. A failed ASSERT ends only this helper, not the test
    // that called it.
    void write(const QString &file, const QByteArray &text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    tamzo::testing::ScopedRegistryFile registry;
    com::ComPtr<RecordingEvents> events = RecordingEvents::create();
    // Shared with each loader that CreateLoader makes. It carries the answers a test wants and
    // collects the calls the loaders received.
    std::shared_ptr<LoadScript> script = std::make_shared<LoadScript>();
    // Declared after dir, registry, events and script, so it is destroyed before them and can
    // still use them while it goes.
    TProjectManager pm;
    std::vector<Popup> popups;
    QStringList runs, buttons;
    int closeActive = 0;
};

// ---- Start-up --------------------------------------------------------------------------

TEST_F(ProjectManagerTest, StartsWithOneUntitledProjectWithoutAList)
{
    start();
    ASSERT_EQ(pm.Records().size(), 1u);
    EXPECT_EQ(names(), QStringList{"Untitled 1"});
    EXPECT_TRUE(pm.Records()[0]->NewProject);
    EXPECT_EQ(pm.Rows().Focused(), 0);
    EXPECT_EQ(pm.SortBy, "Date");
    EXPECT_EQ(pm.SortOrder, "Desc");
    platform::Registry reg;
    // Opened with false, unlike the next test, which passes true to create the key. Success here
    // shows that start-up itself stored the default sort settings.
    ASSERT_TRUE(reg.openKey(ProjectManagerRegPath, false));
    EXPECT_EQ(reg.readString("SortBy"), "Date");
}

// The list holds Zeta and then alpha, the second under a lower-case tag, which still counts.
// Reading ends at the foreign Other element, so the Project after it gives no record and two
// remain.
TEST_F(ProjectManagerTest, ReadsOneRecordPerListEntryAndTheSortSettings)
{
    {
        // The settings have to be stored before start(), which reads them. The block ends this
        // Registry object first.
        platform::Registry reg;
        ASSERT_TRUE(reg.openKey(ProjectManagerRegPath, true));
        reg.writeString("SortBy", "Name");
        reg.writeString("SortOrder", "Asc");
    }
    write(path("Projectlist.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Projectlist><Projects>"
          "<Project><Projectname>Zeta</Projectname><Server1>A</Server1><Database1>D</Database1></Project>"
          "<project><Projectname>alpha</Projectname></project>"
          "<Other/><Project><Projectname>Ignored</Projectname></Project></Projects></Projectlist>");
    start();
    EXPECT_EQ(pm.Records().size(), 2u);
    // In plain character order "Z" (90) would come before "a" (97). Getting alpha first shows that
    // the sort by name ignores case.
    EXPECT_EQ(names(), (QStringList{"alpha", "Zeta"})); // by name, ascending
    EXPECT_EQ(pm.SortColumn(), pcName);
}

TEST_F(ProjectManagerTest, AnUnreadableListGivesOneUntitledProjectAndIsKept)
{
    // The elements are never closed, so the XML cannot be parsed. The user still gets a usable
    // manager with one untitled project, while the damaged list stays available under another
    // name, out of the way of later saves of Projectlist.xml.
    write(path("Projectlist.xml"), "<Projectlist><Projects><Project>");
    start();
    EXPECT_EQ(names(), QStringList{"Untitled 1"});
    EXPECT_TRUE(exists(path("Projectlist.xml.unreadable")));
    EXPECT_FALSE(events->callsOf(EventsMember::ErrorDetails).isEmpty());
}

// ---- Adding, copying, deleting ---------------------------------------------------------

TEST_F(ProjectManagerTest, AddedProjectsAreNumberedAndGoFirst)
{
    start();
    pm.AddProject(false, false);
    pm.AddProject(false, false);
    EXPECT_EQ(names(), (QStringList{"Untitled 3", "Untitled 2", "Untitled 1"}));
    EXPECT_EQ(pm.Rows().Focused(), 0);
    EXPECT_EQ(pm.CurrentProject()->ProjectName(), "Untitled 3");
    // Insert puts the new row before the focused one.
    pm.FocusChanged(2);
    // Row 2 is "Untitled 1" at this point. The new project takes row 2 and pushes it down to row
    // 3, and its number goes on from 3 to 4 wherever the row is put.
    pm.AddProject(false, true);
    EXPECT_EQ(names(), (QStringList{"Untitled 3", "Untitled 2", "Untitled 4", "Untitled 1"}));
    // Each row stands for the record created with it.
    for (int r = 0; r < pm.Rows().Count(); ++r)
        EXPECT_EQ(pm.Records()[std::size_t(pm.Rows().Data(r)->Index)], pm.Rows().Record(r));
}

TEST_F(ProjectManagerTest, DuplicateMakesCopyNames)
{
    start();
    TTamzoProject *sales = add("Sales");
    focus(sales);
    EXPECT_TRUE(pm.DuplicateCurrentProject());
    // Duplicating moves the focus to the copy. Without focusing Sales again, the second call would
    // copy "Sales - Copy" instead.
    focus(sales);
    EXPECT_TRUE(pm.DuplicateCurrentProject());
    EXPECT_TRUE(names().contains("Sales - Copy"));
    // "Sales - Copy" is taken by now, so the second copy gets a number, starting at 2.
    EXPECT_TRUE(names().contains("Sales - Copy(2)"));
    TTamzoProject *copy = pm.Rows().Record(pm.Rows().Focused());
    EXPECT_EQ(copy->Database1, "Sales");
    EXPECT_EQ(copy->Database2, "Sales2");

    // Row -1 means no focus. The call then refuses and leaves its reason in LastError instead of
    // asking a question.
    pm.Rows().SetFocused(-1);
    EXPECT_FALSE(pm.DuplicateCurrentProject());
    EXPECT_EQ(pm.LastError(), "No project selected");
}

// B is added last and so sits in row 0 above A. Deleting an active project has to be confirmed,
// and on Cancel neither the row nor the active comparison may be touched.
TEST_F(ProjectManagerTest, DeletingTheActiveProjectAsksFirst)
{
    start();
    TTamzoProject *a = add("A");
    TTamzoProject *b = add("B");
    b->SetActive(true);
    focus(b);

    answer(IdCancel);
    EXPECT_FALSE(pm.DeleteCurrentProject());
    EXPECT_EQ(pm.Rows().RowOf(b), 0);
    EXPECT_EQ(closeActive, 0);
    EXPECT_EQ(dialogTitles(), QStringList{"Project Manager|Delete the Active Project"});

    answer(IdOK);
    EXPECT_TRUE(pm.DeleteCurrentProject());
    EXPECT_EQ(pm.Rows().RowOf(b), -1);
    // Deleting removes the row and marks the record, but the record itself can still be read. That
    // is why b is a valid pointer here.
    EXPECT_TRUE(b->Deleted);
    // Still 0 after the cancelled attempt, so the active project is closed only once the user has
    // agreed.
    EXPECT_EQ(closeActive, 1);
    EXPECT_EQ(pm.Rows().Record(pm.Rows().Focused()), a); // the next row
}

// AskDeleteCurrentProject asks even though the project is not active, while DeleteCurrentProject
// asks about an active one. The two questions have different instructions.
TEST_F(ProjectManagerTest, DeleteKeyAsksAndCancelKeepsTheRow)
{
    start();
    add("A");
    const QStringList before = names();
    pm.AskDeleteCurrentProject(); // the quiet answer is Cancel
    EXPECT_EQ(names(), before);
    EXPECT_EQ(dialogTitles(), QStringList{"Project Manager|Delete the Selected Project"});
    answer(IdOK);
    pm.AskDeleteCurrentProject();
    EXPECT_EQ(names().size(), before.size() - 1);
}

TEST_F(ProjectManagerTest, DeletesTickedVisibleRowsOnly)
{
    start();
    TTamzoProject *a = add("Alpha");
    TTamzoProject *b = add("Beta");
    TTamzoProject *c = add("Gamma");
    a->Selected = b->Selected = c->Selected = true;
    // The filter hides Beta while its tick stays set. Deleting must go by ticked and visible
    // together, or a user would lose a project that is not on the screen.
    pm.SetFilter("^(Alpha|Gamma)");
    focus(a);
    EXPECT_TRUE(pm.DeleteAllMarkedProjects(false));
    // The filter is taken off before the names are compared, so that Beta is back among the rows.
    pm.ClearFilter();
    EXPECT_EQ(names(), (QStringList{"Beta", "Untitled 1"}));
    EXPECT_TRUE(a->Deleted && c->Deleted && !b->Deleted);
    // Nothing ticked: the focused project goes (after the question).
    b->Selected = false;
    focus(b);
    // The answer is false although Beta is deleted: with no ticks the call falls back to the
    // focused project, and true is seen here only for the deletion of ticked rows.
    EXPECT_FALSE(pm.DeleteAllMarkedProjects(true));
    EXPECT_EQ(names(), QStringList{"Untitled 1"}); // b was not active: no question
    EXPECT_TRUE(dialogTitles().isEmpty());
}

// ---- Saving ----------------------------------------------------------------------------

TEST_F(ProjectManagerTest, SaveSkipsEmptyProjectsAndWritesNewOnes)
{
    start();
    TTamzoProject *empty = add("Nothing", "", "");
    ASSERT_EQ(empty->CompareType(), ctNothing);
    // The result codes used throughout these tests are 1 for nothing worth writing, 2 for written,
    // and 0 for a failed write.
    EXPECT_EQ(pm.SaveActualCurrentProject(empty), 1);
    TTamzoProject *off = add("Off");
    off->Disabled1 = off->Disabled2 = true;
    // add() gave both sides a database, and disabling alone would make the type ctBothDisabled.
    // Taking the databases away as well makes it ctBothDisabledEmpty, which is skipped like
    // ctNothing.
    off->Database1 = off->Database2 = EMPTYSTR;
    ASSERT_EQ(off->CompareType(), ctBothDisabledEmpty);
    EXPECT_EQ(pm.SaveActualCurrentProject(off), 1);
    EXPECT_FALSE(exists(path("Nothing.stp")));
    EXPECT_FALSE(exists(path("Off.stp")));

    TTamzoProject *sales = add("Sales");
    EXPECT_EQ(pm.SaveActualCurrentProject(sales), 2);
    EXPECT_TRUE(exists(path("Sales.stp")));
    EXPECT_EQ(sales->ProjectFileName(), "Sales.stp");
    // A successful save clears Changed. SaveCurrentProject and the close question both depend on
    // that flag.
    EXPECT_FALSE(sales->Changed);
    // The list holds the entry.
    QFile list(path("Projectlist.xml"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("<Projectname>Sales</Projectname>"));
}

TEST_F(ProjectManagerTest, SaveCurrentProjectWritesOnlyChangedProjects)
{
    start();
    TTamzoProject *sales = add("Sales");
    focus(sales);
    EXPECT_TRUE(pm.SaveCurrentProject());
    ASSERT_TRUE(exists(path("Sales.stp")));
    // The file is removed by hand so that a second write would show. The next call finds Changed
    // false and writes nothing, so the file stays away.
    QFile::remove(path("Sales.stp"));
    EXPECT_FALSE(pm.SaveCurrentProject()); // unchanged: nothing written
    EXPECT_FALSE(exists(path("Sales.stp")));
}

// A project saved once, then read back as a listed (not new) project.
class SavedProjectTest : public ProjectManagerTest
{
protected:
    // Runs the base set-up first because start() needs the wired manager. Afterwards Sales.stp is
    // on disk and sales counts as a listed project.
    void SetUp() override
    {
        ProjectManagerTest::SetUp();
        start();
        sales = add("Sales");
        ASSERT_EQ(pm.SaveActualCurrentProject(sales), 2);
        sales->NewProject = false;
        // PreviousProjectName holds the name the file was saved under. The rename tests then
        // change only the project name, so the two differ and the save has an old file to deal
        // with.
        sales->PreviousProjectName = sales->ProjectName();
    }
    TTamzoProject *sales = nullptr;
};

TEST_F(SavedProjectTest, RenameWritesTheNewFileAndDropsTheOld)
{
    // Only the name in memory changes here. The file is moved over by the save, which writes
    // Orders.stp and drops Sales.stp.
    sales->SetProjectName("Orders");
    EXPECT_EQ(pm.SaveActualCurrentProject(sales), 2);
    EXPECT_TRUE(exists(path("Orders.stp")));
    EXPECT_FALSE(exists(path("Sales.stp")));
    EXPECT_EQ(sales->ProjectFileName(), "Orders.stp");

    // A later project of the old name is not taken for this one's old file.
    write(path("Sales.stp"), "another project");
    sales->Changed = true;
    EXPECT_EQ(pm.SaveActualCurrentProject(sales), 2);
    EXPECT_TRUE(exists(path("Sales.stp")));
}

TEST_F(SavedProjectTest, ARenameOntoAnExistingFileIsRefused)
{
    write(path("Orders.stp"), "another project");
    focus(sales);
    // RenameRow must find Orders.stp taken and put the old name back. Going on would overwrite a
    // project that is not in the list, so its content is checked below too.
    pm.RenameRow(pm.Rows().RowOf(sales), "Orders");
    EXPECT_EQ(sales->ProjectName(), "Sales");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Cannot rename project");
    QFile other(path("Orders.stp"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "another project");

    // With a free name, RenameRow brings the files into line by itself. No separate save call is
    // needed for Invoices.stp to appear and Sales.stp to go.
    pm.RenameRow(pm.Rows().RowOf(sales), "Invoices");
    EXPECT_TRUE(exists(path("Invoices.stp")));
    EXPECT_FALSE(exists(path("Sales.stp")));
}

TEST_F(SavedProjectTest, AFailedWriteKeepsTheOldFile)
{
    sales->SetProjectName("Orders");
    sales->Changed = true;
    // A file cannot be opened for writing where a folder has the same name, so the save fails
    // without any change to permissions.
    QDir().mkdir(path("Orders.stp")); // a folder where the file would go
    EXPECT_EQ(pm.SaveActualCurrentProject(sales), 0);
    // The old file may go only after the new one is written. Removing it first would leave the
    // project with no file at all after this failure.
    EXPECT_TRUE(exists(path("Sales.stp")));
    // Changed has to stay set, or the close question would no longer offer to save the project.
    EXPECT_TRUE(sales->Changed);
}

TEST_F(SavedProjectTest, AnExistingBackupIsLeftInPlace)
{
    pm.MakeBackup = true;
    // The first save finds no backup and makes one from the earlier Sales.stp.
    EXPECT_EQ(pm.SaveActualCurrentProject(sales), 2);
    EXPECT_TRUE(exists(path("Sales.stp.bkp")));
    write(path("Sales.stp.bkp"), "older backup");
    // An existing backup is neither replaced nor treated as an error. The project is still written
    // and the result is still 2.
    EXPECT_EQ(pm.SaveActualCurrentProject(sales), 2);
    QFile backup(path("Sales.stp.bkp"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), "older backup");
    EXPECT_TRUE(exists(path("Sales.stp")));
}

// ---- A full disk -------------------------------------------------------------------------

// The project list holds every project a user has: a full disk must never
// empty it. Each save a user makes, on a disk that fills at the first byte,
// in the middle of a list larger than the write buffer, or at commit,
// where only the last piece of a small file is written (the piece
// QSaveFile's commit let go unchecked, emptying the list): the earlier file
// stays byte for byte and the user is told why, in the system's words.
using tamzo::testsupport::FullDiskAt;
// Which user action does the saving. The first two are judged by Projectlist.xml and the two
// ChangedProject kinds by Sales.stp, as target() decides.
enum class ManagerSave { NewProject, DeletedProject, ChangedProject, ChangedProjectKeepingABackup };

// One parameter set. Name becomes the last part of the gtest name through the generator at the
// instantiation, so it must be unique and made of letters, digits or underscores.
struct ManagerDiskCase
{
    const char *Name;
    ManagerSave Save;
    FullDiskAt At;
};

// Runs the same steps on two managers. prepare() and save() take the manager as an argument, so a
// first run with room can measure the file and a second run on pm can fail at a point worked out
// from that size.
class ProjectManagerFullDiskTest : public ProjectManagerTest, public ::testing::WithParamInterface<ManagerDiskCase>
{
protected:
    // Only a failure in the middle needs a list larger than the write buffer. The other points
    // work with a short list.
    bool large() const { return GetParam().At == FullDiskAt::Middle; }
    bool changed() const
    {
        return GetParam().Save == ManagerSave::ChangedProject ||
               GetParam().Save == ManagerSave::ChangedProjectKeepingABackup;
    }
    // The file the case is about, relative to the manager's folder.
    QString target() const { return changed() ? QStringLiteral("Sales.stp") : QStringLiteral("Projectlist.xml"); }
    // The list a user has built up in Folder: many projects, or a few.
    void writeList(const QString &Folder)
    {
        QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Projectlist>\n  <Projects>\n";
        const QByteArray database(120, 'd');
        // Each entry carries two database names of 120 bytes. 600 entries therefore hold 144,000
        // bytes in these names alone, and 10 entries hold 2,400.
        for (int i = 0, n = large() ? 600 : 10; i < n; ++i)
            list += "    <Project>\n      <Projectname>Project " + QByteArray::number(i) +
                    "</Projectname>\n      <Server1>SRV</Server1>\n      <Database1>" + database +
                    "</Database1>\n      <Server2>SRV</Server2>\n      <Database2>" + database +
                    "</Database2>\n    </Project>\n";
        list += "  </Projects>\n</Projectlist>\n";
        write(QDir(Folder).filePath(QStringLiteral("Projectlist.xml")), list);
    }
    // The manager M over Folder as the user left it before the save.
    void prepare(TProjectManager &M, const QString &Folder)
    {
        // Repeats part of SetUp, because the measuring manager is a fresh object that SetUp never
        // saw. For pm it sets equivalent values again.
        M.FEvents = com::ComPtr<IEvents>(events->asEvents());
        M.FGeneralProjectPath = Folder;
        M.CreateLoader = [this](int cls) { return com::makeObject<LoadDouble, ILoad>(cls, script); };
        writeList(Folder);
        M.InitProjects();
        M.FillwithProjects();
        // The cases that change a project need one saved earlier, so there is a Sales.stp to
        // protect. This runs before any size limit is in force.
        if (changed()) {
            M.AddProject(false, false);
            sales = M.WorkProject;
            sales->SetProjectName("Sales");
            sales->Server1 = sales->Server2 = "SRV";
            sales->Database1 = "Sales";
            sales->Database2 = "Sales2";
            sales->ServerType1 = sales->ServerType2 = stSQLServer2005;
            sales->UserName1 = sales->UserName2 = "sa";
            sales->AuthMode1 = sales->AuthMode2 = 1;
            // The ASSERT leaves only prepare(), so the test checks HasFatalFailure() after each
            // call. Without that check, save() could go on with a project that has no file.
            ASSERT_EQ(M.SaveActualCurrentProject(sales), 2);
            sales->NewProject = false;
            sales->PreviousProjectName = sales->ProjectName();
        }
    }
    // The user's save: a new project saved, the focused project deleted
    // with the Delete key, or a saved project changed and saved again (and
    // with its earlier file kept as a backup).
    void save(TProjectManager &M)
    {
        // Runs with and without the limit, so it asserts nothing itself. The outcome for a changed
        // project goes to saved, and the test judges it.
        switch (GetParam().Save) {
        case ManagerSave::NewProject: {
            M.AddProject(false, false);
            TTamzoProject *p = M.WorkProject;
            p->SetProjectName("Orders");
            p->Server1 = p->Server2 = "SRV";
            p->Database1 = "Orders";
            p->Database2 = "Orders2";
            p->ServerType1 = p->ServerType2 = stSQLServer2005;
            M.SaveActualCurrentProject(p);
            break;
        }
        case ManagerSave::DeletedProject:
            // Focuses the last row. AskDeleteCurrentProject acts on the focused project, and the
            // queued OK confirms it.
            M.FocusChanged(M.Rows().Count() - 1);
            answer(IdOK);
            M.AskDeleteCurrentProject();
            break;
        case ManagerSave::ChangedProjectKeepingABackup:
            // Adds the backup and then goes through the same change as the next case.
            M.MakeBackup = true;
            [[fallthrough]];
        case ManagerSave::ChangedProject:
            // prepare() stored "Sales2". The new value has the same length but makes the file's
            // content differ, and the test insists on a difference.
            sales->Database2 = "Sales3";
            sales->Changed = true;
            saved = M.SaveActualCurrentProject(sales);
            break;
        }
    }
    // Set by prepare(). After the measuring block it points into a manager that no longer exists,
    // until the second prepare() sets it to pm's project.
    TTamzoProject *sales = nullptr;
    // Stays -1 for the cases that save the list. SaveActualCurrentProject answers 0, 1 or 2 in
    // these tests, so -1 cannot be taken for a result.
    int saved = -1;
};

TEST_P(ProjectManagerFullDiskTest, KeepsTheEarlierFileAndSaysWhy)
{
    // The file's size after the same save on a disk with room.
    QTemporaryDir roomy;
    qint64 size = 0;
    {
        // The block destroys the measuring manager before pm is prepared. Only size is carried
        // over.
        TProjectManager other;
        prepare(other, roomy.path());
        if (HasFatalFailure())
            return;
        const QByteArray before = [&] {
            QFile f(QDir(roomy.path()).filePath(target()));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        save(other);
        QFile f(QDir(roomy.path()).filePath(target()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // If the save wrote the same bytes again, finding the earlier file untouched later would
        // prove nothing. The case stops here instead.
        ASSERT_NE(f.readAll(), before) << "the save changes the file";
        size = f.size();
    }
    const FullDiskAt at = GetParam().At;
    // The limit for the second run is worked out from this size, so it must suit the point being
    // tested, for example a large list for Middle.
    ASSERT_TRUE(tamzo::testsupport::FullDiskSizeFits(at, large(), size)) << size;
    // Both runs log to the same events object and the same presenter, so what the measuring run
    // left is dropped.
    events->clearLog();
    DialogService::instance().quiet().clear();

    prepare(pm, dir.path());
    if (HasFatalFailure())
        return;
    const QString file = path(target());
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray earlier = before.readAll();
    before.close();
    // Clears what preparing pm logged. The messages checked below then come from the failing save
    // alone.
    events->clearLog();
    {
        // The limit lasts for this block only. Preparing the files before and reading them
        // afterwards happen without it.
        const tamzo::testsupport::FileSizeLimit full(tamzo::testsupport::FullDiskLimit(at, size));
        save(pm);
    }
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
    // files, which can pass 144,000 bytes each.
    EXPECT_TRUE(after.readAll() == earlier) << "the earlier " << target().toStdString() << " is byte for byte as it was";
    if (GetParam().Save == ManagerSave::ChangedProjectKeepingABackup) {
        // Backup and project file must both hold the earlier bytes. The backup therefore has to be
        // a copy: renaming the project file would leave nothing under its own name once the write
        // fails.
        QFile backup(file + QStringLiteral(".bkp"));
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        EXPECT_TRUE(backup.readAll() == earlier) << "the backup holds the earlier project too";
    }
    EXPECT_EQ(tamzo::testsupport::HiddenEntries(dir.path()), QStringList()) << "no temporary file is left";
    const QString reported = events->callTexts().join(u'\n');
    if (changed()) {
        // 0 is the code for a failed write, and the message must be the one about the project
        // file, not the one about the list.
        EXPECT_EQ(saved, 0);
        EXPECT_TRUE(reported.contains(QStringLiteral("Save Project Failure##The project file cannot be saved.")))
            << reported.toStdString();
        EXPECT_TRUE(sales->Changed) << "the changes are not taken for saved";
    } else {
        EXPECT_TRUE(reported.contains(QStringLiteral("Save Project Failed##Cannot save your project list at this "
                                                     "time. ")))
            << reported.toStdString();
    }
    // This is the system's text for a write past the process's file size limit, which stands in
    // for the full disk. The user's message has to pass the system's reason on.
    EXPECT_TRUE(reported.contains(QStringLiteral("File too large"))) << reported.toStdString();
}

// Ten cases, shown by gtest under names such as
// Saves/ProjectManagerFullDiskTest.KeepsTheEarlierFileAndSaysWhy/NewProjectAtCommit.
INSTANTIATE_TEST_SUITE_P(
    Saves, ProjectManagerFullDiskTest,
    ::testing::Values(ManagerDiskCase{"NewProjectAtTheStart", ManagerSave::NewProject, FullDiskAt::Start},
                      ManagerDiskCase{"NewProjectInTheMiddle", ManagerSave::NewProject, FullDiskAt::Middle},
                      ManagerDiskCase{"NewProjectAtCommit", ManagerSave::NewProject, FullDiskAt::Commit},
                      ManagerDiskCase{"DeletedProjectAtTheStart", ManagerSave::DeletedProject, FullDiskAt::Start},
                      ManagerDiskCase{"DeletedProjectInTheMiddle", ManagerSave::DeletedProject, FullDiskAt::Middle},
                      ManagerDiskCase{"DeletedProjectAtCommit", ManagerSave::DeletedProject, FullDiskAt::Commit},
                      // A project file is small: no write reaches the disk before commit.
                      ManagerDiskCase{"ChangedProjectAtTheStart", ManagerSave::ChangedProject, FullDiskAt::Start},
                      ManagerDiskCase{"ChangedProjectAtCommit", ManagerSave::ChangedProject, FullDiskAt::Commit},
                      // The project file keeps its name until the new one replaces it.
                      ManagerDiskCase{"ChangedProjectKeepingABackupAtTheStart",
                                      ManagerSave::ChangedProjectKeepingABackup, FullDiskAt::Start},
                      ManagerDiskCase{"ChangedProjectKeepingABackupAtCommit", ManagerSave::ChangedProjectKeepingABackup,
                                      FullDiskAt::Commit}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// ---- Opening a project whose file is gone -------------------------------------------------

TEST_F(ProjectManagerTest, AMissingProjectFileIsLookedForRecreatedOrMarkedLost)
{
    // Describes one way a lost file can be handled. The rows below are filled by position, so the
    // fields must keep this order.
    struct Case
    {
        const char *name;
        bool copyInFolder;     // a file of that name in the project list folder
        QList<int> answers;    // to the questions, in order
        QString located;       // the file the open dialog gives
        bool result, lost;
        QString folderAfter;   // "" the project list folder, else a subfolder
        QStringList questions; // the titles asked
    };
    // The wording depends on the folder: with a copy there the file "was not found" and the copy
    // is offered, otherwise it "is missing". In the last row the result is false although the
    // project is not lost: the file is written again, but the call still does not succeed.
    const Case cases[] = {
        {"the folder's copy taken", true, {IdYes}, "", true, false, "", {"The project file Sales.stp was not found"}},
        {"located elsewhere", false, {IdYes}, "found/Sales.stp", true, false, "found",
         {"The project file Sales.stp is missing"}},
        {"left lost", false, {IdNo, IdNo}, "", false, true, "gone",
         {"The project file Sales.stp is missing", "Create a new project file"}},
        {"recreated from the list", false, {IdNo, IdYes}, "", false, false, "",
         {"The project file Sales.stp is missing", "Create a new project file"}},
    };
    start();
    QDir(dir.path()).mkpath("found");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DialogService::instance().quiet().clear();
        // QFile::copy does not overwrite, so a file left from the round before would make the copy
        // below fail.
        for (const QString &f : {path("Sales.stp"), path("found/Sales.stp")})
            QFile::remove(f);
        TTamzoProject *p = add("Sales");
        ASSERT_EQ(pm.SaveActualCurrentProject(p), 2);
        // Saving makes a real project file. It is copied, and then the case decides which of the
        // two places keeps it.
        QFile::copy(path("Sales.stp"), path("found/Sales.stp"));
        if (!c.copyInFolder)
            QFile::remove(path("Sales.stp"));
        if (c.located.isEmpty())
            QFile::remove(path("found/Sales.stp"));
        p->NewProject = false;
        // The project would otherwise be taken from memory and its file never looked for.
        p->InMemory = false;
        // The folder gone is never created and the setter may throw over it. The path is kept all
        // the same, since the "left lost" case reads it back.
        try {
            p->SetProjectPath(path("gone"));
        } catch (const std::runtime_error &) {
        }
        for (int a : c.answers)
            answer(a);
        // A blank string stands for an open dialog that was cancelled. The handler captures c by
        // reference, so it is set anew for each case.
        pm.ChooseProjectFile = [&](const QString &) { return c.located.isEmpty() ? QString() : path(c.located); };
        EXPECT_EQ(pm.SetCurrentProject(pm.Rows().RowOf(p), false), c.result);
        EXPECT_EQ(p->Lost, c.lost);
        const QString folder = c.folderAfter.isEmpty() ? dir.path() + "/" : path(c.folderAfter) + "/";
        EXPECT_EQ(p->ProjectPath(), folder);
        EXPECT_EQ(p->ProjectFileName(), "Sales.stp");
        QStringList asked;
        for (const auto &r : DialogService::instance().quiet().records())
            asked << r.Request.Instruction;
        EXPECT_EQ(asked, c.questions);
        // Nothing may be left in the queue. Together with the list of questions this shows that
        // each answer went to the question it was meant for.
        EXPECT_EQ(DialogService::instance().quiet().queuedAnswers(), 0);
        if (QString(c.name) == "recreated from the list") {
            EXPECT_TRUE(exists(path("Sales.stp"))); // written again from the list's details
        }
        // The next case starts from a fresh record.
        focus(p);
        // Removes the record so that the next round's project named Sales is the only one.
        pm.DeleteProject(pm.Rows().RowOf(p));
    }
}

// ---- Running ---------------------------------------------------------------------------

TEST_F(ProjectManagerTest, BothSidesDisabledShowsEmptyConnectionDetails)
{
    start();
    TTamzoProject *p = add("Off");
    p->Disabled1 = p->Disabled2 = true;
    // The databases are still set, so the type is ctBothDisabled and not the "empty" type that
    // saving skips.
    ASSERT_EQ(p->CompareType(), ctBothDisabled);
    focus(p);
    pm.RunCurrentProject();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Empty Connection Details");
    EXPECT_EQ(popups[0].location, -1);
    EXPECT_TRUE(runs.isEmpty());
    // The loader double logs its calls. None with "test" in it means the run was refused before
    // any connection was tried.
    EXPECT_TRUE(script->calls.filter("test").isEmpty());
    // The progress window opened and closed around the run.
    EXPECT_EQ(events->callsOf(EventsMember::ShowProgress).size(), 1);
    EXPECT_EQ(events->callsOf(EventsMember::CloseProgress).size(), 1);
}

TEST_F(ProjectManagerTest, AMissingPasswordIsAskedOnceAndCancelEndsQuietly)
{
    start();
    TTamzoProject *p = add("Sales");
    focus(p);
    // The double now expects this password, and add() set none, so both sides have to ask.
    script->password = "secret";
    script->failure = "Login failed for user 'sa'.";
    QList<int> asked;
    pm.AskPassword = [&](int side) {
        asked << side;
        return QString();
    };
    pm.RunCurrentProject();
    // 0 is the source and 1 the target. A blank answer is a cancel and ends the run, so the target
    // is never asked about.
    EXPECT_EQ(asked, QList<int>{0});
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(runs.isEmpty());
    // A cancelled prompt is the user's choice, not a failed connection. No pop-up comes and the
    // project is not marked.
    EXPECT_FALSE(p->InError);

    asked.clear();
    pm.AskPassword = [&](int side) {
        asked << side;
        return QStringLiteral("secret");
    };
    pm.RunCurrentProject();
    EXPECT_EQ(asked, (QList<int>{0, 1})); // once per side
    EXPECT_EQ(p->Password1(), "secret");
    EXPECT_EQ(runs, QStringList{"Sales"});

    // A wrong password: asked once, then the side's problem is shown.
    p->SetPassword1(QString());
    asked.clear();
    pm.AskPassword = [&](int side) {
        asked << side;
        return QStringLiteral("wrong");
    };
    pm.RunCurrentProject();
    // The wrong password is not asked for again, and the source's failure ends the run before the
    // target is reached.
    EXPECT_EQ(asked, QList<int>{0});
    // Exactly one pop-up for all three runs, which also shows that the successful second run
    // raised none.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Source Connection Problem");
    EXPECT_TRUE(pm.LastError().startsWith("Source cannot connect"));
}

TEST_F(ProjectManagerTest, AFailingTargetMarksTheProjectInError)
{
    start();
    TTamzoProject *p = add("Sales");
    // The source reads a snapshot file and needs no connection. With script->ok false, the failure
    // can then come only from the target.
    p->OffLine1 = true;
    p->SnapShot1 = QStringLiteral(TAMZO_SAMPLES_DIR "/wholesale-v1.xml");
    focus(p);
    script->ok = false;
    pm.RunCurrentProject();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Target Connection Problem");
    // Also -1 for a target pop-up: the location handed on does not tell the side, only that the
    // pop-up has a place in the grid. The title tells the side.
    EXPECT_EQ(popups[0].location, -1);
    EXPECT_TRUE(popups[0].msg.startsWith("There was a problem connecting to your target database.\n"));
    EXPECT_TRUE(pm.LastError().startsWith("Target "));
    EXPECT_TRUE(p->InError);
    EXPECT_TRUE(runs.isEmpty());
}

TEST_F(ProjectManagerTest, ASuccessfulRunComparesSavesAndRuns)
{
    start();
    TTamzoProject *old = add("Old");
    old->SetActive(true);
    TTamzoProject *p = add("Sales");
    // Set beforehand to show that a successful run clears an error left by an earlier one.
    p->InError = true;
    focus(p);
    pm.RunCurrentProject();
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(runs, QStringList{"Sales"});
    EXPECT_FALSE(old->Active());
    // The project that was active before is closed once, before the new one takes over.
    EXPECT_EQ(closeActive, 1);
    EXPECT_TRUE(p->LastCompared.isValid());
    EXPECT_FALSE(p->InError);
    EXPECT_TRUE(exists(path("Sales.stp")));
    QFile list(path("Projectlist.xml"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("<Projectname>Sales</Projectname>"));
    EXPECT_EQ(buttons.last(), "Compare Databases+");
    EXPECT_TRUE(pm.Editor().State.ModeShown); // "Project Active"
}

// ---- Finding ---------------------------------------------------------------------------

TEST_F(ProjectManagerTest, AProjectFileAlreadyListedIsRefused)
{
    start();
    TTamzoProject *sales = add("Sales");
    ASSERT_EQ(pm.SaveActualCurrentProject(sales), 2);
    QDir().mkdir(path("elsewhere"));
    // Same file name with other capitals and in another folder. It is still taken for the listed
    // Sales.stp, so neither folder nor case makes a difference.
    QFile::copy(path("Sales.stp"), path("elsewhere/sales.stp"));
    focus(sales);
    pm.ChooseProjectFile = [&](const QString &) { return path("elsewhere/sales.stp"); };
    const QStringList before = names();
    const std::size_t records = pm.Records().size();
    EXPECT_FALSE(pm.FindProject(false));
    EXPECT_EQ(names(), before);
    // Counts the records as well as the rows, so a refused file may not leave a record without a
    // row behind.
    EXPECT_EQ(pm.Records().size(), records);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Project File Name exists");
    // Unlike the negative ids for grid cells, 4 is passed on unchanged, as the PopMsgLocations
    // table shows.
    EXPECT_EQ(popups[0].location, 4);

    // A file of another name is added under its own name.
    QFile::copy(path("Sales.stp"), path("elsewhere/Orders.stp"));
    pm.ChooseProjectFile = [&](const QString &) { return path("elsewhere/Orders.stp"); };
    EXPECT_TRUE(pm.FindProject(false));
    EXPECT_TRUE(names().contains("Orders"));
}

TEST_F(ProjectManagerTest, FindProjectFromNameAnswers)
{
    // Asked before start(), when no list has been read. The answers are 2 for this state, 0 for a
    // file that is not listed, 1 for found and focused, and 3 for found when a run was asked for.
    EXPECT_EQ(pm.FindProjectFromName(path("x.stp"), false), 2);
    start();
    TTamzoProject *sales = add("Sales");
    ASSERT_EQ(pm.SaveActualCurrentProject(sales), 2);
    TTamzoProject *broken = add("Broken");
    ASSERT_EQ(pm.SaveActualCurrentProject(broken), 2);
    write(path("Broken.stp"), "not a project");
    broken->InMemory = false; // read from its file, not from memory

    EXPECT_EQ(pm.FindProjectFromName(path("nothing.stp"), true), 0);
    EXPECT_EQ(pm.FindProjectFromName(path("SALES.STP"), false), 1);
    EXPECT_EQ(pm.CurrentProject(), sales);
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_EQ(pm.FindProjectFromName(path("Sales.stp"), true), 3);
    EXPECT_EQ(runs, QStringList{"Sales"});
    // The answer is 3 even though the content cannot be read. It says that a run was asked for,
    // not that one took place, so runs is checked separately.
    EXPECT_EQ(pm.FindProjectFromName(path("Broken.stp"), true), 3);
    EXPECT_EQ(runs, QStringList{"Sales"}); // not loaded: not run
}

// ---- The compare button, pop-ups and closing ----------------------------------------------

TEST_F(ProjectManagerTest, CompareButtonFollowsTheCompareType)
{
    struct Case
    {
        const char *name;
        QString db1, db2;
        bool disabled1, disabled2, lost;
        QString caption;
        bool enabled;
    };
    // Lost outweighs the compare type: the last row has both databases and still shows "Database
    // Required". A blank database reaches the project as EMPTYSTR through add().
    const Case cases[] = {
        {"both sides", "S", "T", false, false, false, "Compare Databases", true},
        {"source only", "S", "", false, false, false, "View Structure", true},
        {"target only", "", "T", false, false, false, "View Structure", true},
        {"both disabled", "S", "T", true, true, false, "Both Disabled", false},
        {"nothing", "", "", false, false, false, "Database Required", false},
        {"lost", "S", "T", false, false, true, "Database Required", false},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTamzoProject *p = add(c.name, c.db1, c.db2);
        p->Disabled1 = c.disabled1;
        p->Disabled2 = c.disabled2;
        p->Lost = c.lost;
        focus(p);
        // ChangeButton returns the caption and also reports it through OnSetCompareButton. Both
        // must agree.
        EXPECT_EQ(pm.ChangeButton(), c.caption);
        EXPECT_EQ(buttons.last(), c.caption + (c.enabled ? "+" : "-"));
    }
}

TEST(ProjectManagerRules, PopMsgLocations)
{
    struct Case
    {
        int id;
        QRect cell;
        int passed;
        QPoint at;
    };
    // For -1 the point is 35 left of the cell's right edge: 180 + 175 - 35 = 320. Its height is 8
    // below a cell 21 high, so 29, but for the cell 40 high it is 40 - 55 = -15. For -2 it is
    // (565, 50). All negative ids are passed on as -1, while 4 keeps its value and gets no point.
    const Case cases[] = {
        {-1, QRect(180, 0, 175, 21), -1, QPoint(180 + 175 - 35, 21 + 8)},
        {-1, QRect(180, 0, 175, 40), -1, QPoint(180 + 175 - 35, 40 - 55)},
        {-2, QRect(400, 21, 175, 21), -1, QPoint(400 + 175 - 10, 42 + 8)},
        {-3, QRect(355, 21, 45, 21), -1, QPoint(400, 42)},
        {4, QRect(1, 1, 1, 1), 4, QPoint(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const PopLocation l = PopMsgLocation(c.id, c.cell);
        EXPECT_EQ(l.LocationID, c.passed);
        EXPECT_EQ(l.Point, c.at);
    }
    EXPECT_EQ(PopColumn(-1), pcSource);
    EXPECT_EQ(PopColumn(-2), pcTarget);
    EXPECT_EQ(PopColumn(-3), pcType);
    // An id that stands for no grid cell has no column, shown as -1.
    EXPECT_EQ(PopColumn(0), -1);
}

TEST_F(ProjectManagerTest, PopMsgNeedsAVisibleFocusedRow)
{
    start();
    TTamzoProject *p = add("Sales");
    focus(p);
    pm.PopMsg(-2, "T", "M", 100);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].location, -1);
    // The filter hides the focused row, so there is no cell to point at. The second message is
    // dropped and the count stays at 1.
    pm.SetFilter("nomatch");
    pm.PopMsg(-2, "T", "M", 100);
    EXPECT_EQ(popups.size(), 1u);
}

TEST_F(ProjectManagerTest, TheCloseQuestionClosesOnlyOnItsTwoButtons)
{
    struct Case
    {
        const char *name;
        int answer;
        bool closes;
        bool saved;
    };
    // Only the first two buttons may close. Every other way out of the dialog keeps the manager
    // open and writes nothing, so a stray Escape cannot lose changes.
    const Case cases[] = {
        {"save all", IdFirstCustom, true, true},
        {"discard all", IdFirstCustom + 1, true, false},
        {"escape or the close box", IdFirstCustom + 2, false, false},
        {"cancel", IdCancel, false, false},
        {"close", IdClose, false, false},
    };
    start();
    TTamzoProject *p = add("Sales");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs an unsaved project and no file, because "save all" clears Changed and
        // writes Sales.stp.
        QFile::remove(path("Sales.stp"));
        p->Changed = true;
        DialogService::instance().quiet().clear();
        answer(c.answer);
        EXPECT_EQ(pm.CloseProjectManager(), c.closes);
        EXPECT_EQ(exists(path("Sales.stp")), c.saved);
        ASSERT_EQ(dialogTitles().size(), 1);
        // The dialog answers 102 for Escape and its close box.
        EXPECT_EQ(DialogService::instance().quiet().records().last().Request.EscapeButton, IdFirstCustom + 2);
    }
    // Nothing unsaved: no question.
    DialogService::instance().quiet().clear();
    for (TTamzoProject *r : pm.Records())
        r->Changed = false;
    EXPECT_TRUE(pm.CloseProjectManager());
    EXPECT_TRUE(dialogTitles().isEmpty());
}

TEST_F(ProjectManagerTest, CleanUpDropsEmptyAndLostProjects)
{
    start();
    add("Sales");
    add("Empty", "", "");
    TTamzoProject *lost = add("Lost");
    lost->Lost = true;
    // "Untitled 1" from start() goes too, as it has no database. "Lost" has two databases and is
    // dropped for its flag alone.
    pm.CleanUp();
    EXPECT_EQ(names(), QStringList{"Sales"});
}

// ---- Sorting, filter and widths -----------------------------------------------------------

TEST_F(ProjectManagerTest, LastComparedDescendingPutsActiveFirstAndNeverLast)
{
    start();
    const QDateTime t0 = QDateTime::currentDateTime();
    TTamzoProject *never = add("Never");
    TTamzoProject *older = add("Older");
    older->LastCompared = t0.addDays(-2);
    TTamzoProject *active = add("Active");
    active->LastCompared = t0.addDays(-5);
    active->SetActive(true);
    TTamzoProject *newer = add("Newer");
    newer->LastCompared = t0.addDays(-1);
    (void)never;
    // Two things depend on this click. It leaves the date column, so the next click there starts
    // ascending and the one after it descending. It also puts the names in order, which the
    // projects that were never compared then keep.
    pm.HeaderClicked(pcName);        // name ascending
    pm.HeaderClicked(pcLastCompared); // date ascending
    pm.HeaderClicked(pcLastCompared); // date descending
    // Never-compared projects stay in the order they had (by name).
    EXPECT_EQ(names(), (QStringList{"Active", "Newer", "Older", "Never", "Untitled 1"}));
    platform::Registry reg;
    ASSERT_TRUE(reg.openKey(ProjectManagerRegPath, false));
    EXPECT_EQ(reg.readString("SortBy"), "Date");
    EXPECT_EQ(reg.readString("SortOrder"), "Desc");
}

TEST(ProjectManagerRules, CompareProjectsTable)
{
    // There is no fixture here, so the test brings its own registry file and registers the classes
    // itself before it makes projects.
    tamzo::testing::ScopedRegistryFile registry;
    tamzo::testing::registerOptionsClassesOnce();
    TTamzoProject a(nullptr, nullptr), b(nullptr, nullptr);
    const QDateTime t = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
    struct Case
    {
        const char *name;
        std::function<void()> setUp;
        int column;
        // Decides where a project that was never compared goes. With a compared and b not, the
        // result is 1 when this is true and -1 when it is false.
        bool forceNever;
        int expected;
    };
    // Both projects are reused by all rows. Names are not reset, so a row that depends on them
    // sets both.
    auto reset = [&] {
        for (TTamzoProject *p : {&a, &b}) {
            p->SetActive(false);
            p->LastCompared = QDateTime();
            p->Server1 = p->Server2 = p->Database1 = p->Database2 = EMPTYSTR;
        }
    };
    // Sources compare by the text shown: "zed : D" comes after "Alpha : D", giving 1. In the
    // target row "a : D" is compared with "No Connection Defined", giving -1. A column without a
    // rule, such as pcType, gives 0 even when the names differ.
    const Case cases[] = {
        {"names ignore case", [&] { a.SetProjectName("apple"), b.SetProjectName("Banana"); }, pcName, true, -1},
        {"equal names", [&] { a.SetProjectName("Same"), b.SetProjectName("same"); }, pcName, true, 0},
        {"summaries", [&] { a.Server1 = "zed", a.Database1 = "D", b.Server1 = "Alpha", b.Database1 = "D"; },
         pcSource, true, 1},
        {"target summaries", [&] { a.Server2 = "a", a.Database2 = "D"; }, pcTarget, true, -1},
        {"both active", [&] { a.SetActive(true), b.SetActive(true); }, pcLastCompared, true, 0},
        {"active above compared", [&] { a.SetActive(true), b.LastCompared = t; }, pcLastCompared, true, 1},
        {"both never", [] {}, pcLastCompared, true, 0},
        {"dates", [&] { a.LastCompared = t, b.LastCompared = t.addSecs(60); }, pcLastCompared, true, -1},
        {"compared above never", [&] { a.LastCompared = t; }, pcLastCompared, true, 1},
        {"never above compared", [&] { a.LastCompared = t; }, pcLastCompared, false, -1},
        {"other column", [&] { a.SetProjectName("a"), b.SetProjectName("b"); }, pcType, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.setUp();
        EXPECT_EQ(CompareProjects(a, b, c.column, c.forceNever), c.expected);
        // Swapping the projects must flip the sign. A sort depends on that, and a comparison
        // without it could give any order.
        EXPECT_EQ(CompareProjects(b, a, c.column, c.forceNever), -c.expected);
    }
}

TEST(ProjectManagerRules, ConnectionSummariesAndHints)
{
    tamzo::testing::ScopedRegistryFile registry;
    tamzo::testing::registerOptionsClassesOnce();
    struct Case
    {
        const char *name;
        QString server, database, snapshot;
        bool offline, disabled, inMemory;
        QString cell, hint;
    };
    // An offline side that is not loaded keeps its file path in the database field. The cell can
    // already show "v1.xml", but the hint says the project is not loaded. Once InMemory is true,
    // the path comes from the snapshot field.
    const Case cases[] = {
        {"nothing", EMPTYSTR, EMPTYSTR, "", false, false, false, "No Connection Defined", "No Connection Defined"},
        {"disabled", "SRV", "Sales", "", false, true, false, "Connection Disabled", "Connection Disabled"},
        {"live", "SRV", "Sales", "", false, false, false, "SRV : Sales", "SRV : Sales"},
        {"no server", "", "Sales", "", false, false, false, "No Server : Sales", "No Server : Sales"},
        {"no database", "SRV", EMPTYSTR, "", false, false, false, "SRV : No Database", "SRV : No Database"},
        {"snapshot in the list", "SRV", "/data/v1.xml", "", true, false, false, "Offline file: v1.xml",
         "Offline file: Project Not Loaded Yet"},
        {"snapshot loaded", "SRV", "", "/data/v2.xml", true, false, true, "Offline file: v2.xml",
         "Offline file: v2.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTamzoProject p(nullptr, nullptr);
        p.Server1 = c.server;
        p.Database1 = c.database;
        p.SnapShot1 = c.snapshot;
        p.OffLine1 = c.offline;
        p.Disabled1 = c.disabled;
        p.InMemory = c.inMemory;
        EXPECT_EQ(CellText(p, pcSource), c.cell);
        // The callback answers whether a text fits its cell. False stands for a cut-off text, so
        // the full summary is given as the hint.
        EXPECT_EQ(CellHint(p, pcSource, [](const QString &) { return false; }), c.hint);
        // A summary that fits its cell has no hint.
        EXPECT_EQ(CellHint(p, pcSource, [](const QString &) { return true; }), QString());
    }
    TTamzoProject lost(nullptr, nullptr);
    lost.Lost = true;
    lost.InError = true;
    lost.SetProjectFileName("Sales.stp");
    // The hint is put together from the project's state: Lost gives the first two lines with the
    // file name, and InError adds the last.
    EXPECT_EQ(CellHint(lost, pcName, {}),
              "File missing! Sales.stp - F2 Edit\nExpand to search for project. Project will be removed if not "
              "located.\nThere was a problem connecting to a database.");
    EXPECT_EQ(CellHint(lost, pcLastCompared, {}), "Last saved: Never");
}

TEST(ProjectManagerRules, FilterMatchesRegularExpressionsOrPlainText)
{
    struct Case
    {
        QString pattern, buffer;
        bool match;
    };
    // The buffer is one text made of all fields, so "^srv" finds nothing in "Sales; SRV; ", where
    // SRV is not at the start. A text that is no valid expression, such as "(Sales", is looked for
    // as it stands, with case.
    const Case cases[] = {
        {"sal.s", "Sales; SRV; ", true},
        {"SALES", "Sales; ", true},               // a pattern ignores case
        {"^srv", "Sales; SRV; ", false},
        {"(Sales", "Old (Sales; ", true},         // no pattern: plain text
        {"(sales", "Old (Sales; ", false},        // ... with case
        {"[unclosed", "a [unclosed b", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(CompareProjectData(c.pattern, c.buffer), c.match);
    }
}

TEST_F(ProjectManagerTest, AFilterWithNoMatchHidesEveryRow)
{
    start();
    add("Sales");
    QStringList status;
    pm.OnStatus = [&](TProjectManager *, const QString &text, int) { status << text; };
    // Blanks alone do not start a search, so the list stays unfiltered.
    pm.GoFind("   ");
    EXPECT_FALSE(pm.IsFindActive());
    // The open bracket makes this an invalid expression, so it is looked for literally. "sa" alone
    // would have matched Sales.
    pm.GoFind("sa[");
    EXPECT_TRUE(pm.IsFindActive());
    EXPECT_EQ(pm.Rows().VisibleCount(), 0);
    EXPECT_EQ(status.last(), "0 projects");
    EXPECT_EQ(EmptyGridText(true),
              "No projects match your search criteria - Cancel Find to re-display the project list");
    int closed = 0;
    pm.OnFindClosed = [&](TProjectManager *) { ++closed; };
    pm.CloseFilter();
    // Closing the filter brings back both rows, Sales and "Untitled 1".
    EXPECT_EQ(pm.Rows().VisibleCount(), 2);
    EXPECT_EQ(closed, 1);
}

TEST(ProjectManagerRules, StartUpColumnWidths)
{
    const ColumnWidths defaults{30, 150, 175, 45, 175, 131, 35};
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        bool justSave;
        ColumnWidths expected;
    };
    // The grid is 1000 wide. Stored widths are taken by position, but the first and last columns
    // stay at 30 and 35. 900 is cut to 80% of the grid, 800. "x" keeps the default 150, as do
    // positions with no value. With nothing stored the name goes to 200 and the two summaries to
    // 300, and justSave gives the same because it ignores the stored text.
    const Case cases[] = {
        {"stored", QString("10|100|200|50|210|140|90"), false, {30, 100, 200, 50, 210, 140, 35}},
        {"above 80%", QString("30|900|200|45|200|131|35"), false, {30, 800, 200, 45, 200, 131, 35}},
        {"no number keeps", QString("30|x|200"), false, {30, 150, 200, 45, 175, 131, 35}},
        {"extra values", QString("30|1|2|3|4|5|6|7|8"), false, {30, 1, 2, 3, 4, 5, 35}},
        {"nothing stored", std::nullopt, false, {30, 200, 300, 45, 300, 131, 35}},
        {"just save", QString("30|1|2|3|4|5|6"), true, {30, 200, 300, 45, 300, 131, 35}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StartUpColumnWidths(defaults, c.stored, 1000, c.justSave), c.expected);
    }
    // Wide enough already: nothing is spread.
    EXPECT_EQ(StartUpColumnWidths(defaults, std::nullopt, 500, false), defaults);
    // The same form that the stored text above has, so what is written can be read back by
    // position.
    EXPECT_EQ(ColumnWidthsText(defaults), "30|150|175|45|175|131|35");
}

// The seven widths add up to the grid's width.
int totalWidth(const ColumnWidths &widths)
{
    int total = 0;
    for (int w : widths)
        total += w;
    return total;
}

TEST(ProjectManagerRules, ColumnsFillTheGridInTheirProportions)
{
    // The minimums add up to 590, of which 110 belong to the tick, type and expand columns.
    const ColumnWidths minimum{30, 90, 120, 45, 120, 150, 35};
    struct Case
    {
        const char *name;
        ColumnWidths proportions;
        int available;
        ColumnWidths expected;
        bool held;
    };
    // In the collapsed row 890 is shared by 209:30:30:20. Source, Target and date would fall below
    // their minimums and are held at 120, 120 and 150, which leaves 890 - 390 = 500 for the name.
    // At 400 nothing can be shared, and the result is the minimums, 590 wide.
    const Case cases[] = {
        // 1000 - 110 = 890 shared 200:240:240:210 (the fixed three reset).
        {"shares the room", {10, 200, 240, 50, 240, 210, 90}, 1000, {30, 200, 240, 45, 240, 210, 35}, false},
        {"twice as wide", {30, 200, 240, 45, 240, 210, 35}, 1890, {30, 400, 480, 45, 480, 420, 35}, false},
        // 1000 of 890 in 1:1:1:1: 222.5 each, the two half pixels to the first two.
        {"rounding fills exactly", {30, 100, 100, 45, 100, 100, 35}, 1000, {30, 223, 223, 45, 222, 222, 35},
         false},
        // The date's share (40 of 780) would be 40: it is held at 150 and
        // the other three share 740 - 150 = 590 as 2:3:3.
        {"a share below its minimum", {30, 200, 300, 45, 300, 40, 35}, 850, {30, 148, 221, 45, 221, 150, 35},
         true},
        {"collapsed widths stored", {30, 209, 30, 45, 30, 20, 35}, 1000, {30, 500, 120, 45, 120, 150, 35}, true},
        {"no room for the minimums", {30, 200, 240, 45, 240, 210, 35}, 400, {30, 90, 120, 45, 120, 150, 35},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of what is expected, so the check fails if FitColumnWidths does
        // not set it.
        bool held = !c.held;
        const ColumnWidths fitted = FitColumnWidths(c.proportions, c.available, minimum, &held);
        EXPECT_EQ(fitted, c.expected);
        EXPECT_EQ(held, c.held);
        // Held widths may be wider than the grid, as in the last row, so the exact sum is asked
        // for only when nothing was held.
        if (!c.held) {
            EXPECT_EQ(totalWidth(fitted), c.available);
        }
    }
    // Narrower, wider and back: the same widths again.
    const ColumnWidths given{30, 180, 260, 45, 230, 190, 35};
    // The widths add up to 970, with 860 in the shared columns. At 1890 these share 1780, about
    // twice as much, so a rounding error of under one pixel shrinks to under half a pixel on the
    // way back and vanishes.
    const ColumnWidths wide = FitColumnWidths(given, 1890, minimum);
    EXPECT_EQ(FitColumnWidths(wide, 970, minimum), given);
    EXPECT_TRUE(SharedWidthColumn(pcName) && SharedWidthColumn(pcLastCompared));
    // The tick, type and expand columns keep their fixed widths and take no part in the sharing.
    EXPECT_FALSE(SharedWidthColumn(pcTick) || SharedWidthColumn(pcType) || SharedWidthColumn(pcExpand));
}

TEST(ProjectManagerRules, ADraggedDividerTradesWithTheColumnsBesideIt)
{
    const ColumnWidths minimum{30, 90, 120, 45, 120, 150, 35};
    // 30 + 200 + 240 + 45 + 240 + 210 + 35 = 1000
    const ColumnWidths before{30, 200, 240, 45, 240, 210, 35};
    struct Case
    {
        const char *name;
        int column, newWidth;
        ColumnWidths expected;
    };
    // At 700 the others can give only 120 + 120 + 60 = 300, so the name stops at 500. At 20 it
    // stops at its minimum of 90 and frees 110, shared 240:240:210 as 38, 38 and 34. Widening
    // Target by 60 takes exactly what the date has above 150, and Name and Source stay as they
    // are.
    const Case cases[] = {
        // +90 from what Source, Target and the date have above their
        // minimums (120, 120, 60): 36, 36, 18.
        {"name widened", pcName, 290, {30, 290, 204, 45, 204, 192, 35}},
        // -60 to the three right of it in proportion to their widths
        // (240:240:210: 20.9, 20.9, 18.3).
        {"name narrowed", pcName, 140, {30, 140, 261, 45, 261, 228, 35}},
        {"name wider than the others can give", pcName, 700, {30, 500, 120, 45, 120, 150, 35}},
        {"name below its minimum", pcName, 20, {30, 90, 278, 45, 278, 244, 35}},
        // Target trades with the date alone.
        {"target widened", pcTarget, 300, {30, 200, 240, 45, 300, 150, 35}},
        // The date trades with the three left of it (above their minimums
        // 110:120:120, by their widths 200:240:240).
        {"date widened", pcLastCompared, 270, {30, 181, 219, 45, 220, 270, 35}},
        {"date narrowed to its minimum", pcLastCompared, 100, {30, 218, 261, 45, 261, 150, 35}},
        {"a fixed column keeps its width", pcType, 90, before},
        {"the tick column keeps its width", pcTick, 60, before},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnWidths dragged = DraggedColumnWidths(before, c.column, c.newWidth, minimum);
        EXPECT_EQ(dragged, c.expected);
        // A drag moves room between columns and never changes the sum, so the grid stays filled.
        EXPECT_EQ(totalWidth(dragged), 1000);
        // What a drag leaves fills the grid as it stands.
        EXPECT_EQ(FitColumnWidths(dragged, 1000, minimum), dragged);
    }
    EXPECT_EQ(UpButtonPosition(700, 35), 700 + 9 - 3);
}

} // namespace
