// The project editor window driven offscreen: the authentication radios,
// "Save Password", the project name in the header, the server-kind list,
// the server and database drop-downs with the find box, the snapshot
// page's find button and "Clear Text" link, the password prompt and the
// saved-connection pop-up; and its pictures when
// TAMZO_SCREENSHOT_DIR is set (the bundled sample project, a live side
// with its database list, the pop-up, the password prompt).

#include "connectionmanager.h"
#include "connectpop.h"
#include "loaddouble.h"
#include "maxiform.h"
#include "projectrecord.h"
#include "ui_maxiform.h"

#include "uikit/balloonhint.h"
#include "uikit/dropdownedit.h"
#include "uikit/generalrescomps.h"
#include "uikit/glowbuttoncombo.h"
#include "uikit/imgbutton.h"
#include "dialogservice.h"
#include "options.h"
#include "project/xmlcomponent.h"
#include "shared/sharedserver.h"
#include "testsupport/optionsregistration.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;
using tamzo::projects::testdoubles::LoadDouble;
using tamzo::projects::testdoubles::LoadScript;
using tamzo::testing::RecordingEvents;

namespace {

// The host the editor form works through. It owns none of the objects it points to; the fixture
// fills it in, and the tests read runs to see whether a comparison was started.
class WindowHost final : public EditorHost
{
public:
    TTamzoProject *project = nullptr;
    IEvents *events = nullptr;
    TConnectionManager *manager = nullptr;
    int runs = 0;
    QStringList recent;
    TTamzoProject *CurrentProject() const override { return project; }
    IEvents *Events() const override { return events; }
    TConnectionManager *ConnectionManager() const override { return manager; }
    // Hands out the list a test put into recent. The value is present even when the list is empty.
    std::optional<QStringList> RecentFiles() override { return recent; }
    void AddRecentFile(const QString &) override {}
    // The caption depends on the two disable flags alone: both set gives "Both Disabled"; one,
    // none or no project gives "Compare Databases".
    QString ChangeButton() override { return project && project->Disabled1 && project->Disabled2 ? QStringLiteral("Both Disabled") : QStringLiteral("Compare Databases"); }
    bool LoadOptions(ProjectEditor *, IOptions *, TXMLComponent *) override { return false; }
    void CancelPop() override {}
    void RunCurrentProject() override { ++runs; }
};

// Builds the editor form on a real connection manager, two real projects and loaders that follow a
// shared script. The form reaches the manager and the project through raw pointers in host, so it
// is declared last and released first.
class MaxiFormTest : public tamzo::testing::WidgetTest
{
protected:
    static void SetUpTestSuite()
    {
        WidgetTest::SetUpTestSuite();
        // Registration is shared by the whole process, so it is done once before the first test
        // and not for each one.
        tamzo::testing::registerOptionsClassesOnce();
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Points the password key file into the temporary folder before the manager and the
        // projects are created; TearDown removes the variable again so that it does not reach
        // later tests.
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(dir.filePath(QStringLiteral("password.key"))));
        DialogService::instance().quiet().clear();
        // Every loader the manager asks for shares the same script object, so a test can change
        // script->databases after SetUp and still reach them.
        manager.CreateLoader = [this](int cls) { return com::makeObject<LoadDouble, ILoad>(cls, script); };
        manager.Initialise(events->asEvents(), nullptr);
        // The folder is new and has no such file yet, so the list of saved connections starts
        // empty and a test adds the ones it needs.
        manager.LoadConnectionList(dir.filePath(QStringLiteral("ConnectionList.xml")));
        // "Wholesale" comes last and is the project being edited; "Alpha" exists so that a rename
        // can clash with another project's name.
        for (const char *name : {"Alpha", "Wholesale"}) {
            auto p = std::make_unique<TTamzoProject>(nullptr, events->asEvents());
            p->SetProjectPath(dir.path() + QLatin1Char('/'));
            p->SetProjectName(QString::fromLatin1(name));
            // The projects share one list of raw pointers, which is how a project can see the
            // names of the others. The objects themselves are owned by the projects vector.
            p->ProjectList = &list;
            list.push_back(p.get());
            projects.push_back(std::move(p));
        }
        project = projects.back().get();
        host.project = project;
        host.events = events->asEvents();
        host.manager = &manager;
        // The host is filled in before the form is built on it, and the editor gets its events
        // only after the form exists.
        form = std::make_unique<TMaxiForm>(&host);
        form->Editor().Initialise(events->asEvents());
    }
    void TearDown() override
    {
        // The form goes first, while the host, the manager and the project it uses are still
        // alive.
        form.reset();
        qunsetenv("TAMZO_PASSWORD_KEY_FILE");
    }

    Ui::MaxiForm &ui() { return form->Controls(); }

    // A project file with one live SQL Server side (A) and a Windows side (B).
    QString writeLiveProject()
    {
        TXMLComponent doc;
        // Side A has a login name and B has none; this is what makes the first load with SQL
        // Server authentication and the second with Windows authentication.
        doc.AddConnectionItem(QStringLiteral("A"), QString(), QStringLiteral("srv"), QStringLiteral("sa"), QString(),
                              QStringLiteral("Sales"), QString(), stSQLServer2005, 0, 0, -1, QString());
        doc.AddConnectionItem(QStringLiteral("B"), QString(), QStringLiteral("other"), QString(), QString(),
                              QStringLiteral("Stock"), QString(), stSQLServer2005, 0, 0, -1, QString());
        const QString file = dir.filePath(QStringLiteral("Wholesale.stp"));
        // EXPECT is used because an ASSERT would return without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(doc.SaveFile(file));
        return file;
    }

    QTemporaryDir dir;
    tamzo::testing::ScopedRegistryFile registry;
    com::ComPtr<RecordingEvents> events = RecordingEvents::create();
    std::shared_ptr<LoadScript> script = std::make_shared<LoadScript>();
    TConnectionManager manager;
    TProjectList list;
    std::vector<std::unique_ptr<TTamzoProject>> projects;
    TTamzoProject *project = nullptr;
    WindowHost host;
    std::unique_ptr<TMaxiForm> form;
};

// The radio buttons change in two ways, through loading a project and through the user's click,
// and only the click may wipe the login.
TEST_F(MaxiFormTest, WindowsAuthenticationClearsATypedLoginButALoadKeepsIt)
{
    ASSERT_TRUE(form->LoadProject(writeLiveProject()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    EXPECT_EQ(ui().eUser1->text(), QStringLiteral("sa")); // the load applied the radios without clearing
    EXPECT_TRUE(ui().rbLSQLAuth->isChecked());
    EXPECT_TRUE(ui().eUser1->isEnabled());

    ui().ePassword1->setFocus();
    // A typed password enables the save box, so the check after the click shows that box being
    // switched off again and not merely left off.
    tamzo::testing::KeyClicks(ui().ePassword1, QStringLiteral("pw"));
    EXPECT_TRUE(ui().cbPSave1->isEnabled());
    ui().rbLWinAuth->click();
    EXPECT_TRUE(ui().eUser1->text().isEmpty());
    EXPECT_TRUE(ui().ePassword1->text().isEmpty());
    EXPECT_FALSE(ui().eUser1->isEnabled());
    EXPECT_FALSE(ui().cbPSave1->isEnabled());
    // The editor's own state must follow the controls; otherwise the cleared login could still be
    // used from there.
    EXPECT_TRUE(form->Editor().State.Source.User.isEmpty());
}

// Follows the save box through the target side: choosing SQL Server authentication enables the
// login, but the box waits for a password.
TEST_F(MaxiFormTest, SavePasswordStaysDisabledWithoutAPassword)
{
    ASSERT_TRUE(form->LoadProject(QString()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    ui().rbRSQLAuth->click();
    EXPECT_TRUE(ui().eUser2->isEnabled());
    EXPECT_FALSE(ui().cbPSave2->isEnabled());
    ui().ePassword2->setFocus();
    tamzo::testing::KeyClicks(ui().ePassword2, QStringLiteral("x"));
    EXPECT_TRUE(ui().cbPSave2->isEnabled());
    // Removes the one character typed, so the password is empty again and the box must go back to
    // disabled.
    tamzo::testing::KeyClick(ui().ePassword2, Qt::Key_Backspace);
    EXPECT_FALSE(ui().cbPSave2->isEnabled());
}

// Goes through the ways a new name is refused, forced, accepted late or abandoned. The steps build
// on each other: the name left by one is the starting point of the next.
TEST_F(MaxiFormTest, NameEditing)
{
    ASSERT_TRUE(form->LoadProject(QString()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    ASSERT_EQ(ui().lDetail->text(), QStringLiteral("Project Name:  Wholesale"));

    // Another project's name in other case is refused.
    form->lDetailClick();
    ASSERT_TRUE(ui().eProjectName->isVisible());
    // "ALPHA" differs from the other project's "Alpha" only in case, which is enough to count as
    // the same name.
    ui().eProjectName->setText(QStringLiteral("ALPHA"));
    tamzo::testing::KeyClick(ui().eProjectName, Qt::Key_Return);
    EXPECT_EQ(project->ProjectName(), QStringLiteral("Wholesale"));
    EXPECT_EQ(ui().lDetail->text(), QStringLiteral("Project Name:  Wholesale"));
    // A refusal is reported through the balloon while the project and the header keep the old
    // name.
    EXPECT_EQ(form->BH()->Data().RHeader, QStringLiteral("Project name already exists"));
    EXPECT_EQ(form->BH()->Data().RVisibleTime, 5000);

    // A name whose file exists: the second balloon, whose click forces the name.
    QFile existing(dir.filePath(QStringLiteral("Taken.stp")));
    // An empty file is enough, since the clash is about the file name. It lies in the folder the
    // projects were given as their path.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    form->lDetailClick();
    ui().eProjectName->setText(QStringLiteral("Taken"));
    tamzo::testing::KeyClick(ui().eProjectName, Qt::Key_Return);
    EXPECT_EQ(project->ProjectName(), QStringLiteral("Wholesale"));
    EXPECT_EQ(form->BH()->Data().RHeader, QStringLiteral("Project file name already exists"));
    EXPECT_EQ(form->BH()->Data().RVisibleTime, 12000);
    // This flag is what separates the two refusals for the user: here the name may still be taken
    // by clicking the balloon, which the next call does.
    EXPECT_TRUE(form->CanFixName);
    form->BHBalloonClick();
    EXPECT_EQ(project->ProjectName(), QStringLiteral("Taken"));

    // Leaving the edit accepts after the timer; Esc cancels the delayed accept.
    struct Row
    {
        const char *name;
        bool escape;
        QString expected;
    };
    // The rows must run in this order. The first leaves the project named "Renamed"; the second
    // types "Other", presses Esc and therefore expects "Renamed" again.
    const Row rows[] = {{"leave", false, QStringLiteral("Renamed")}, {"escape", true, QStringLiteral("Renamed")}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        form->lDetailClick();
        ui().eProjectName->setText(r.escape ? QStringLiteral("Other") : QStringLiteral("Renamed"));
        // QLineEdit's setText resets the modified flag, whereas real typing sets it, so it is set
        // by hand to look like an edit by the user.
        ui().eProjectName->setModified(true);
        if (r.escape)
            tamzo::testing::KeyClick(ui().eProjectName, Qt::Key_Escape);
        // Moves the focus away from the name, which starts the delayed accept. After Esc the same
        // move must not change the name.
        ui().bCompare->setFocus();
        ui().eProjectName->clearFocus();
        tamzo::testing::ProcessEvents();
        if (!r.escape) {
            EXPECT_TRUE(form->TPMExit().isActive());
            EXPECT_EQ(form->TPMExit().interval(), 500);
        }
        // Calls the handler directly instead of waiting the 500 ms. In the Esc row this also shows
        // that a late call of the handler leaves the name alone.
        form->TPMExitTimer(); // the timer's shot
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(project->ProjectName(), r.expected);
        // However the edit ended, the label must be back in its place and the edit hidden.
        EXPECT_TRUE(ui().lDetail->isVisible());
        EXPECT_FALSE(ui().eProjectName->isVisible());
    }
}

// Disables the sides one after the other and watches the button: with one side disabled a
// comparison can still be started, with both it cannot.
TEST_F(MaxiFormTest, CompareRunsOnlyWithSomethingToCompare)
{
    ASSERT_TRUE(form->LoadProject(writeLiveProject()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    ui().cbDisable1->click();
    // The casts give the braced list a single element type; the controls are of different classes
    // and the compiler would not find the common base by itself.
    for (QWidget *w : {static_cast<QWidget *>(ui().cbServerType1), static_cast<QWidget *>(ui().ddeServer1),
                       static_cast<QWidget *>(ui().cbDatabase1), static_cast<QWidget *>(ui().glbcSnapshot1),
                       static_cast<QWidget *>(ui().bFindSnapS)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString(); // the disabled side's kit controls
    // Disabling one side must leave the controls of the other usable.
    EXPECT_TRUE(ui().ddeServer2->isEnabled());
    ui().cbDisable2->click();
    EXPECT_EQ(ui().bCompare->text(), QStringLiteral("Both Disabled"));
    ui().bCompare->click();
    // The button still takes the click with both sides disabled, but the host is not asked to run.
    EXPECT_EQ(host.runs, 0);
    // Enables the target side again while the source stays disabled, so the run counted below
    // happens with a single active side.
    ui().cbDisable2->click();
    EXPECT_EQ(ui().bCompare->text(), QStringLiteral("Compare Databases"));
    EXPECT_EQ(ui().bCompare->toolTip(), QStringLiteral("Compare the two databases"));
    ui().bCompare->click();
    EXPECT_EQ(host.runs, 1);
}

// Chooses another server kind from the keyboard and checks what must not happen as well: no change
// mark on the project and no effect on the other side.
TEST_F(MaxiFormTest, ServerKindListShowsItsEntriesWithHintsUntilOpened)
{
    ASSERT_TRUE(form->LoadProject(writeLiveProject()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    // Cleared after the load, so that the later check sees only what the choice of a kind does.
    project->Changed = false;
    TGlowButtonCombo *kind = ui().cbServerType1;
    EXPECT_EQ(kind->ListItems(), QStringList({QStringLiteral("MS SQL Server"), QStringLiteral("MS SQL Server 7/2000"),
                                              QStringLiteral("MS SQL Server 2005"), QStringLiteral("MS SQL Server 2008")}));
    EXPECT_EQ(kind->text(), QStringLiteral("MS SQL Server 2005")); // the loaded type
    EXPECT_TRUE(kind->ShowItemHint());

    kind->Button()->click();
    ASSERT_TRUE(kind->DroppedDown());
    EXPECT_FALSE(kind->ShowItemHint()); // the open list shows no entry hints
    // The row is the index in the list above: 3 is "MS SQL Server 2008", while the loaded "MS SQL
    // Server 2005" is 2.
    kind->List()->setCurrentRow(3);
    tamzo::testing::KeyClick(kind, Qt::Key_Return);
    EXPECT_FALSE(kind->DroppedDown());
    EXPECT_EQ(form->Editor().State.Source.ServerKindIndex, 3);
    EXPECT_TRUE(kind->ShowItemHint()); // the layout switched them on again
    EXPECT_FALSE(project->Changed);    // a kind changes only the layout
    // The target keeps index 2 from the loaded file, so the two sides hold their kinds separately.
    EXPECT_EQ(form->Editor().State.Target.ServerKindIndex, 2);
}

// Opens the list of saved servers twice on the same side, leaving it once with Esc and once with
// Enter, to compare giving up a choice with taking it.
TEST_F(MaxiFormTest, ServerDropDownOffersTheSavedServers)
{
    // Two connections are saved, and the list shows "keep" in row 0 although it was added second.
    // The kind and login of "keep" differ from the loaded side, so taking it over is visible in
    // those controls.
    manager.CreateConnectionItemFromInput(stSQLServer2005, atWindows, QStringLiteral("srv"), QString(), QString(),
                                          QStringLiteral("Sales"));
    manager.CreateConnectionItemFromInput(stSQLServer2008, atSqlServer, QStringLiteral("keep"), QStringLiteral("hr"),
                                          QString(), QStringLiteral("Hr"));
    ASSERT_TRUE(form->LoadProject(writeLiveProject()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    TDropDownEdit *server = ui().ddeServer1;
    // Both server edits open the same panel, so its contents must follow whichever edit opened it.
    ASSERT_EQ(server->DropDownPanel(), form->ServerPanel());
    ASSERT_EQ(ui().ddeServer2->DropDownPanel(), form->ServerPanel());

    // Esc in the list puts back the text from before the opening.
    server->Button()->click();
    ASSERT_TRUE(form->ServerPanel()->isVisible());
    ASSERT_NE(form->ConnectPop(), nullptr);
    EXPECT_TRUE(form->ConnectPop()->isVisible());
    ASSERT_EQ(form->LBServers()->count(), 2);
    form->LBServers()->setCurrentRow(0); // "keep"
    // The click goes to the viewport because item rectangles are given in its coordinates and it
    // is the widget that receives the mouse.
    tamzo::testing::MouseClick(form->LBServers()->viewport(),
                               form->LBServers()->visualItemRect(form->LBServers()->item(0)).center());
    // Selecting a row already writes the server name into the edit while the panel is open; that
    // is why Esc has something to undo.
    EXPECT_EQ(server->text(), QStringLiteral("keep"));
    tamzo::testing::KeyClick(form->LBServers(), Qt::Key_Escape);
    EXPECT_FALSE(form->ServerPanel()->isVisible());
    EXPECT_FALSE(form->ConnectPop()->isVisible());
    EXPECT_EQ(server->text(), QStringLiteral("srv"));
    // The state must be back as well as the text, or the side would still connect to the server
    // that was only looked at.
    EXPECT_EQ(form->Editor().State.Source.Server, QStringLiteral("srv"));

    // Enter takes the server over with its kind and login.
    server->Button()->click();
    form->LBServers()->setCurrentRow(0);
    // Unlike the click, Enter closes the panel and carries over more than the name: the kind, the
    // authentication and the login of the saved connection.
    tamzo::testing::KeyClick(form->LBServers(), Qt::Key_Return);
    EXPECT_FALSE(form->ServerPanel()->isVisible());
    EXPECT_EQ(server->text(), QStringLiteral("keep"));
    EXPECT_EQ(ui().cbServerType1->text(), QStringLiteral("MS SQL Server 2008"));
    EXPECT_TRUE(ui().rbLSQLAuth->isChecked());
    EXPECT_EQ(ui().eUser1->text(), QStringLiteral("hr"));
    EXPECT_TRUE(ui().cbDatabase1->text().isEmpty()); // another server: its database is gone
}

// Covers the whole life of the database list: opening it, searching, taking a name, giving up, and
// refusing to open without a server.
TEST_F(MaxiFormTest, DatabaseDropDownWithItsFindBox)
{
    // The script gives the names as one text separated by commas, which must become four rows.
    script->databases = QStringLiteral("master,WholesaleDev,WholesaleLive,model");
    ASSERT_TRUE(form->LoadProject(writeLiveProject()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    TDropDownEdit *database = ui().cbDatabase1;
    EXPECT_TRUE(database->isReadOnly());
    ASSERT_EQ(database->DropDownPanel(), form->DatabasePanel());
    EXPECT_EQ(database->text(), QStringLiteral("Sales"));

    // A click on the read-only text opens the list; "Sales" is no longer there.
    tamzo::testing::MouseClick(database, QPoint(10, database->height() / 2));
    ASSERT_TRUE(form->DatabasePanel()->isVisible());
    // The loaded project names "Sales", which the server does not list, so the edit is emptied
    // instead of keeping a name that cannot be chosen.
    EXPECT_TRUE(database->text().isEmpty());
    QListWidget *list = form->DatabaseList();
    ASSERT_EQ(list->count(), 4);

    // The find box: the right button and Enter select the first name that
    // starts with the text, without regard to case; an empty text nothing.
    TTImgEdit *find = form->FindBox();
    ASSERT_TRUE(find->RightButton()->Visible());
    struct Row
    {
        const char *text;
        bool enter;
        QString selected;
    };
    // The rows run in order and keep the selection between them. "wholesalel" passes over
    // WholesaleDev and finds WholesaleLive; "WHOLE" goes back to WholesaleDev, the first match
    // from the top; the empty text and "xyz" find nothing and leave WholesaleDev selected.
    const Row rows[] = {{"wholesalel", false, QStringLiteral("WholesaleLive")},
                        {"WHOLE", true, QStringLiteral("WholesaleDev")},
                        {"", false, QStringLiteral("WholesaleDev")},
                        {"xyz", true, QStringLiteral("WholesaleDev")}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        find->setText(QString::fromLatin1(r.text));
        if (r.enter)
            tamzo::testing::KeyClick(find, Qt::Key_Return);
        else
            find->RightButton()->Action()->trigger();
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text(), r.selected);
        // Enter in the find box only searches; it must not accept the name and close the panel the
        // way Enter in the list does.
        EXPECT_TRUE(form->DatabasePanel()->isVisible());
    }
    // A double click empties the find box, here of the "xyz" left by the last row.
    tamzo::testing::MouseDoubleClick(find, QPoint(5, 5));
    EXPECT_TRUE(find->text().isEmpty());

    // Enter in the list takes the name and closes the panel.
    list->setCurrentRow(list->row(list->findItems(QStringLiteral("WholesaleLive"), Qt::MatchExactly).first()));
    tamzo::testing::KeyClick(list, Qt::Key_Return);
    EXPECT_FALSE(form->DatabasePanel()->isVisible());
    EXPECT_EQ(database->text(), QStringLiteral("WholesaleLive"));

    // Esc puts back the text from before the list was loaded.
    database->Button()->click();
    ASSERT_TRUE(form->DatabasePanel()->isVisible());
    // Selects "master", so that Esc has a different name to throw away before the old text
    // returns.
    list->setCurrentRow(0);
    tamzo::testing::KeyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(form->DatabasePanel()->isVisible());
    EXPECT_EQ(database->text(), QStringLiteral("WholesaleLive"));

    // Without a server the list stays closed and the edit says why.
    ui().ddeServer1->setFocus();
    ui().ddeServer1->selectAll();
    // With the whole text selected, one Backspace empties the server as a user would, so the
    // edit's own change handling runs.
    tamzo::testing::KeyClick(ui().ddeServer1, Qt::Key_Backspace);
    database->Button()->click();
    EXPECT_FALSE(form->DatabasePanel()->isVisible());
    // The reason is shown as the text of the edit itself, not as a message box.
    EXPECT_EQ(database->text(), QStringLiteral("No Server Selected"));
}

// Runs four actions on the target's snapshot and checks that the edit, the editor state, the
// labels and the change mark agree after each.
TEST_F(MaxiFormTest, SnapshotFindButtonAndClearLink)
{
    const QString snapshot = tamzo::testing::SamplePath(QStringLiteral("wholesale-v1.xml"));
    ASSERT_TRUE(form->LoadProject(QString()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    // Page 1 is the snapshot page of this side; page 0 is the live database.
    ui().advPCTarget->setCurrentIndex(1);
    struct Row
    {
        const char *name;
        QString chosen;    // the open-file dialog's answer
        bool clear;        // "Clear Text" instead of the find button
        QString expected;  // the side's snapshot afterwards
        bool labelsFilled, changed;
    };
    // The rows share one form and must stay in this order. The third cancels after the second has
    // chosen a file, so it expects that file to remain and the project unchanged; the fourth then
    // has something to clear.
    const Row rows[] = {{"cancelled", QString(), false, QString(), false, false},
                        {"chosen", snapshot, false, snapshot, true, true},
                        {"cancelled keeps", QString(), false, snapshot, true, false},
                        {"cleared", QString(), true, QString(), false, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Reset for each row, since the mark left by "chosen" would otherwise make the following
        // cancel look like a change.
        project->Changed = false;
        int asked = 0;
        // Answers in place of the open-file dialog and counts the calls. The lambda captures
        // locals of this loop pass by reference, so it is set anew for each row.
        form->ChooseSnapshotFile = [&](QWidget *) {
            ++asked;
            return r.chosen;
        };
        if (r.clear)
            Q_EMIT ui().lClearT->linkActivated(QStringLiteral("clear"));
        else
            ui().bFindSnapT->click();
        // Clearing must not ask for a file, while the find button asks exactly once even if the
        // answer is empty.
        EXPECT_EQ(asked, r.clear ? 0 : 1);
        EXPECT_EQ(ui().glbcSnapshot2->text(), r.expected);
        EXPECT_EQ(form->Editor().State.Target.Snapshot, r.expected);
        // The bold markup appears when the label has snapshot details to show, so its absence
        // means that the label holds none.
        EXPECT_EQ(ui().lSnapDatabase2->text().contains(QStringLiteral("<b>")), r.labelsFilled);
        EXPECT_EQ(project->Changed, r.changed);
        EXPECT_TRUE(form->Editor().State.Source.Snapshot.isEmpty()); // the other side untouched
    }
}

// Opens the recent files from the snapshot edit and takes one with Enter, which must load it
// without a message.
TEST_F(MaxiFormTest, SnapshotListOffersTheRecentFiles)
{
    const QString snapshot = tamzo::testing::SamplePath(QStringLiteral("wholesale-v2.xml"));
    // The second path points to a file that does not exist. It is still offered, because the list
    // shows what the host returns without filtering.
    host.recent = {snapshot, QStringLiteral("/gone/old.xml")};
    ASSERT_TRUE(form->LoadProject(QString()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    ui().advPCSource->setCurrentIndex(1);
    TGlowButtonCombo *edit = ui().glbcSnapshot1;
    edit->Button()->click();
    ASSERT_TRUE(edit->DroppedDown());
    EXPECT_EQ(edit->ListItems(), host.recent);
    edit->List()->setCurrentRow(0);
    tamzo::testing::KeyClick(edit, Qt::Key_Return);
    tamzo::testing::ProcessEvents(); // the chosen entry is checked once the list has closed
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(form->Editor().State.Source.Snapshot, snapshot);
    // The database name comes from inside the snapshot, which proves that the file was read and
    // not just named.
    EXPECT_TRUE(ui().lSnapDatabase1->text().contains(QStringLiteral("WholesaleDev")));
    EXPECT_TRUE(DialogService::instance().quiet().records().isEmpty());
}

// Checking while the user types would complain about every unfinished path, so the check has to
// wait for Enter.
TEST_F(MaxiFormTest, TypedSnapshotIsCheckedOnEnterNotPerKey)
{
    ASSERT_TRUE(form->LoadProject(QString()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    ui().advPCSource->setCurrentIndex(1);
    TGlowButtonCombo *edit = ui().glbcSnapshot1;
    edit->setFocus();
    tamzo::testing::KeyClicks(edit, QStringLiteral("missing.xml"));
    // Eleven keys have been typed and no message has appeared yet.
    EXPECT_TRUE(DialogService::instance().quiet().records().isEmpty());
    tamzo::testing::KeyClick(edit, Qt::Key_Return);
    // Exactly one message is expected for the one Enter.
    ASSERT_EQ(DialogService::instance().quiet().records().size(), 1);
    EXPECT_TRUE(DialogService::instance().quiet().texts().first().contains(QStringLiteral("Cannot load the Snapshot")));
    // A snapshot that cannot be loaded is not kept: both the edit and the state are emptied.
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(form->Editor().State.Source.Snapshot.isEmpty());
}

// Checks the options button at three window widths: its caption has to fit beside the button's
// edges or be dropped.
TEST_F(MaxiFormTest, ProjectOptionsCaptionFitsOnOneLine)
{
    ASSERT_TRUE(form->LoadProject(QString()));
    struct Row
    {
        int width;
        QString caption;
    };
    // 500 and 499 stand on either side of the limit: at 500 the caption is still shown, one pixel
    // less removes it. 740 is the width without any shortage of room.
    const Row rows[] = {{740, QStringLiteral("Project &Options")},
                        {500, QStringLiteral("Project &Options")},
                        {499, QString()}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.width);
        form->resize(r.width, 314);
        ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
        QPushButton *options = ui().bOptions;
        EXPECT_EQ(options->text(), r.caption);
        // The ampersand only marks the shortcut key and is not drawn, so it is taken out before
        // measuring. The text must leave 8 pixels of the button's width free.
        EXPECT_LE(options->fontMetrics().horizontalAdvance(QString(options->text()).remove(QLatin1Char('&'))),
                  options->width() - 8);
        // Keeps the caption from being made to fit by shrinking it to an unreadable size.
        EXPECT_GE(options->font().pointSizeF(), 6);
    }
}

// Answers the modal password prompt once with OK and once with Cancel; the side number decides
// whether the text names the source or the target.
TEST_F(MaxiFormTest, PasswordPromptAnswers)
{
    struct Row
    {
        int side;
        bool ok;
        QString info, answer;
    };
    const Row rows[] = {{0, true, QStringLiteral("Enter your Source server password:"), QStringLiteral("s3cret")},
                        {1, false, QStringLiteral("Enter your Target server password:"), QString()}};
    for (const Row &r : rows) {
        QString info;
        // Queued before the prompt opens and run by its modal loop. Capturing by reference is
        // sound here because ShowPasswordForm returns only after the step has closed the prompt.
        QTimer::singleShot(0, [&] {
            TfPassword *f = TfPassword::Current;
            ASSERT_NE(f, nullptr);
            info = f->lInfo->text();
            EXPECT_EQ(f->ePassword->echoMode(), QLineEdit::Password);
            // The text is entered in both rows, so the empty answer after Cancel shows that a
            // typed password is dropped.
            f->ePassword->setText(QStringLiteral("s3cret"));
            (r.ok ? f->bOk : f->bCancel)->click();
        });
        EXPECT_EQ(ShowPasswordForm(r.side, events->asEvents()), r.answer);
        EXPECT_EQ(info, r.info);
    }
}

// Deleting one connection is done at once, while deleting a server takes several entries with it
// and therefore asks first.
TEST_F(MaxiFormTest, PopupDeletesAServerRowOnlyAfterAsking)
{
    // Gives "srv" two connections and "keep", added next, one. The pop-up groups them by server,
    // so three entries make two top-level rows.
    for (const char *db : {"Sales", "Stock"})
        manager.CreateConnectionItemFromInput(stSQLServer2005, atWindows, QStringLiteral("srv"), QString(), QString(),
                                              QString::fromLatin1(db));
    manager.CreateConnectionItemFromInput(stSQLServer2005, atSqlServer, QStringLiteral("keep"), QStringLiteral("sa"),
                                          QString(), QStringLiteral("Hr"));
    ASSERT_TRUE(form->LoadProject(QString()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    form->RefillConnectionLists();
    TfConnectPop *pop = form->ConnectPop();
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->Grid->topLevelItemCount(), 2);
    EXPECT_TRUE(pop->Grid->isColumnHidden(TfConnectPop::PositionColumn));

    // A connection row goes without a question.
    QTreeWidgetItem *keep = pop->Grid->topLevelItem(0);
    ASSERT_EQ(keep->text(TfConnectPop::NameColumn), QStringLiteral("keep"));
    // Selects the connection under "keep", not the server row. It is the server's last one, so its
    // row disappears too and the count drops from two to one.
    pop->Grid->setCurrentItem(keep->child(0));
    pop->bDelCon->click();
    EXPECT_TRUE(DialogService::instance().quiet().records().isEmpty());
    ASSERT_EQ(pop->Grid->topLevelItemCount(), 1);

    // A server row asks; No keeps it, Yes removes all its entries.
    for (int answer : {int(IdNo), int(IdYes)}) {
        // The answer has to be queued before the click, since the question is asked and answered
        // while the click is being handled.
        DialogService::instance().quiet().queueAnswer(answer);
        pop->Grid->setCurrentItem(pop->Grid->topLevelItem(0));
        pop->bDelCon->click();
    }
    // Both rounds asked. Had the No round removed "srv" there would have been no server left to
    // ask about in the second.
    EXPECT_EQ(DialogService::instance().quiet().records().size(), 2);
    // An empty list still shows one row, which holds a notice instead of a server; the count alone
    // would not tell the two apart, so the text is checked.
    ASSERT_EQ(pop->Grid->topLevelItemCount(), 1);
    EXPECT_EQ(pop->Grid->topLevelItem(0)->text(TfConnectPop::NameColumn), NoConnectionDetails);
    // The notice row is selected or nothing is; either way the button must not ask, and the number
    // of questions stays at two.
    pop->bDelCon->click(); // nothing to delete
    EXPECT_EQ(DialogService::instance().quiet().records().size(), 2);
}

// ---- Pictures ----

class MaxiFormScreenshots : public MaxiFormTest
{
protected:
    // GTEST_SKIP returns before the base SetUp, so no form is built and the test body does not
    // run. TearDown still does, and copes with the empty form pointer.
    void SetUp() override
    {
        if (tamzo::testing::ScreenshotDir().isEmpty())
            GTEST_SKIP() << "TAMZO_SCREENSHOT_DIR is not set";
        MaxiFormTest::SetUp();
    }
    // The project manager window the drop-down panels go on (outlives the form).
    std::unique_ptr<QWidget> frame;
};

TEST_F(MaxiFormScreenshots, SampleProject)
{
    // The sample names its snapshots from its own folder, wherever the
    // program was started.
    project->SetProjectName(QStringLiteral("sample"));
    ASSERT_TRUE(form->LoadProject(QStringLiteral(TAMZO_SOURCE_DIR "/samples/sample.stp")));
    form->resize(740, 314);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    EXPECT_TRUE(ui().lSnapDatabase1->text().contains(QStringLiteral("Wholesale")));
    EXPECT_EQ(ui().lDetail->text(), QStringLiteral("Project Name:  sample"));
    EXPECT_TRUE(ui().lDetail->isVisible());
    // The width check catches a header label that is visible but squeezed; the position is printed
    // to help when it fails.
    EXPECT_GT(ui().lDetail->width(), 200) << ui().lDetail->x() << " " << ui().lDetail->y();
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("projects-editor-sample")));
}

TEST_F(MaxiFormScreenshots, LiveSideWithItsDatabaseList)
{
    script->databases = QStringLiteral("master,WholesaleDev,WholesaleLive,model");
    frame = std::make_unique<QWidget>();
    frame->resize(760, 560);
    // The form from SetUp has no frame around it, so it is released and built again inside one.
    // The new form needs its own Initialise call.
    form.reset();
    form = std::make_unique<TMaxiForm>(&host, frame.get(), frame.get());
    form->Editor().Initialise(events->asEvents());
    ASSERT_TRUE(form->LoadProject(writeLiveProject()));
    form->setGeometry(10, 10, 740, 314);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(frame.get()));
    // Set before the list opens to a name the script offers, so the edit keeps it; a name outside
    // the list would be cleared.
    form->Editor().State.Source.Database = QStringLiteral("WholesaleDev");
    ASSERT_TRUE(form->DatabaseDropDown(1));
    EXPECT_EQ(ui().cbDatabase1->text(), QStringLiteral("WholesaleDev"));
    EXPECT_EQ(form->DatabaseList()->count(), 4);
    // Lets the pending layout and paint events run, so that the picture shows the opened list.
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(frame.get(), QStringLiteral("projects-editor-databaselist")));
}

TEST_F(MaxiFormScreenshots, SavedConnections)
{
    // Two connections share the server SAMPLE with different logins and a third uses another, so
    // the picture shows both a group and a single entry.
    manager.CreateConnectionItemFromInput(stSQLServer2005, atWindows, QStringLiteral("SAMPLE"), QString(), QString(),
                                          QStringLiteral("WholesaleDev"));
    manager.CreateConnectionItemFromInput(stSQLServer2005, atSqlServer, QStringLiteral("SAMPLE"), QStringLiteral("sa"),
                                          QString(), QStringLiteral("WholesaleLive"));
    manager.CreateConnectionItemFromInput(stSQLServer2008, atWindows, QStringLiteral("REPORTS"), QString(), QString(),
                                          QStringLiteral("Wholesale"));
    ASSERT_TRUE(form->LoadProject(QString()));
    form->RefillConnectionLists();
    TfConnectPop *pop = form->ConnectPop();
    ASSERT_NE(pop, nullptr);
    // Opens the server rows; otherwise the connections below them would be missing from the
    // picture.
    pop->Grid->expandAll();
    ASSERT_TRUE(tamzo::testing::ShowAndWait(pop));
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(pop, QStringLiteral("projects-connectpop")));
}

TEST_F(MaxiFormScreenshots, PasswordPrompt)
{
    bool saved = false;
    QTimer::singleShot(0, [&] {
        TfPassword *f = TfPassword::Current;
        ASSERT_NE(f, nullptr);
        f->ePassword->setText(QStringLiteral("wholesale"));
        // Gives the prompt a chance to paint the entered text before the picture is taken.
        tamzo::testing::ProcessEvents();
        saved = tamzo::testing::SaveScreenshot(f, QStringLiteral("projects-password"));
        // Ends the modal loop once the picture is saved; the answer of the prompt is not used.
        f->bCancel->click();
    });
    ShowPasswordForm(0, events->asEvents());
    // Checked after the prompt has returned, since the step only stores its result. It stays false
    // if the step never reached the picture.
    EXPECT_TRUE(saved);
}

} // namespace
