// The project editor window driven offscreen: the authentication radios,
// "Save Password", the project name in the header, the password prompt
// and the saved-connection pop-up; and its pictures when
// TAMZO_SCREENSHOT_DIR is set (the bundled sample project, a live side
// with its database list, the pop-up, the password prompt).

#include "connectionmanager.h"
#include "connectpop.h"
#include "loaddouble.h"
#include "maxiform.h"
#include "projectrecord.h"
#include "ui_maxiform.h"

#include "uikit/balloonhint.h"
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

class WindowHost final : public EditorHost
{
public:
    TTamzoProject *project = nullptr;
    IEvents *events = nullptr;
    TConnectionManager *manager = nullptr;
    int runs = 0;
    TTamzoProject *CurrentProject() const override { return project; }
    IEvents *Events() const override { return events; }
    TConnectionManager *ConnectionManager() const override { return manager; }
    std::optional<QStringList> RecentFiles() override { return QStringList(); }
    void AddRecentFile(const QString &) override {}
    QString ChangeButton() override { return project && project->Disabled1 && project->Disabled2 ? QStringLiteral("Both Disabled") : QStringLiteral("Compare Databases"); }
    bool LoadOptions(ProjectEditor *, IOptions *, TXMLComponent *) override { return false; }
    void CancelPop() override {}
    void RunCurrentProject() override { ++runs; }
};

class MaxiFormTest : public tamzo::testing::WidgetTest
{
protected:
    static void SetUpTestSuite()
    {
        WidgetTest::SetUpTestSuite();
        tamzo::testing::registerOptionsClassesOnce();
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(dir.filePath(QStringLiteral("password.key"))));
        DialogService::instance().quiet().clear();
        manager.CreateLoader = [this](int cls) { return com::makeObject<LoadDouble, ILoad>(cls, script); };
        manager.Initialise(events->asEvents(), nullptr);
        manager.LoadConnectionList(dir.filePath(QStringLiteral("ConnectionList.xml")));
        for (const char *name : {"Alpha", "Wholesale"}) {
            auto p = std::make_unique<TTamzoProject>(nullptr, events->asEvents());
            p->SetProjectPath(dir.path() + QLatin1Char('/'));
            p->SetProjectName(QString::fromLatin1(name));
            p->ProjectList = &list;
            list.push_back(p.get());
            projects.push_back(std::move(p));
        }
        project = projects.back().get();
        host.project = project;
        host.events = events->asEvents();
        host.manager = &manager;
        form = std::make_unique<TMaxiForm>(&host);
        form->Editor().Initialise(events->asEvents());
    }
    void TearDown() override
    {
        form.reset();
        qunsetenv("TAMZO_PASSWORD_KEY_FILE");
    }

    Ui::MaxiForm &ui() { return form->Controls(); }

    // A project file with one live SQL Server side (A) and a Windows side (B).
    QString writeLiveProject()
    {
        TXMLComponent doc;
        doc.AddConnectionItem(QStringLiteral("A"), QString(), QStringLiteral("srv"), QStringLiteral("sa"), QString(),
                              QStringLiteral("Sales"), QString(), stSQLServer2005, 0, 0, -1, QString());
        doc.AddConnectionItem(QStringLiteral("B"), QString(), QStringLiteral("other"), QString(), QString(),
                              QStringLiteral("Stock"), QString(), stSQLServer2005, 0, 0, -1, QString());
        const QString file = dir.filePath(QStringLiteral("Wholesale.stp"));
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

TEST_F(MaxiFormTest, WindowsAuthenticationClearsATypedLoginButALoadKeepsIt)
{
    ASSERT_TRUE(form->LoadProject(writeLiveProject()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    EXPECT_EQ(ui().eUser1->text(), QStringLiteral("sa")); // the load applied the radios without clearing
    EXPECT_TRUE(ui().rbLSQLAuth->isChecked());
    EXPECT_TRUE(ui().eUser1->isEnabled());

    ui().ePassword1->setFocus();
    tamzo::testing::KeyClicks(ui().ePassword1, QStringLiteral("pw"));
    EXPECT_TRUE(ui().cbPSave1->isEnabled());
    ui().rbLWinAuth->click();
    EXPECT_TRUE(ui().eUser1->text().isEmpty());
    EXPECT_TRUE(ui().ePassword1->text().isEmpty());
    EXPECT_FALSE(ui().eUser1->isEnabled());
    EXPECT_FALSE(ui().cbPSave1->isEnabled());
    EXPECT_TRUE(form->Editor().State.Source.User.isEmpty());
}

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
    tamzo::testing::KeyClick(ui().ePassword2, Qt::Key_Backspace);
    EXPECT_FALSE(ui().cbPSave2->isEnabled());
}

TEST_F(MaxiFormTest, NameEditing)
{
    ASSERT_TRUE(form->LoadProject(QString()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    ASSERT_EQ(ui().lDetail->text(), QStringLiteral("Project Name:  Wholesale"));

    // Another project's name in other case is refused.
    form->lDetailClick();
    ASSERT_TRUE(ui().eProjectName->isVisible());
    ui().eProjectName->setText(QStringLiteral("ALPHA"));
    tamzo::testing::KeyClick(ui().eProjectName, Qt::Key_Return);
    EXPECT_EQ(project->ProjectName(), QStringLiteral("Wholesale"));
    EXPECT_EQ(ui().lDetail->text(), QStringLiteral("Project Name:  Wholesale"));
    EXPECT_EQ(form->BH()->Data().RHeader, QStringLiteral("Project name already exists"));
    EXPECT_EQ(form->BH()->Data().RVisibleTime, 5000);

    // A name whose file exists: the second balloon, whose click forces the name.
    QFile existing(dir.filePath(QStringLiteral("Taken.stp")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    form->lDetailClick();
    ui().eProjectName->setText(QStringLiteral("Taken"));
    tamzo::testing::KeyClick(ui().eProjectName, Qt::Key_Return);
    EXPECT_EQ(project->ProjectName(), QStringLiteral("Wholesale"));
    EXPECT_EQ(form->BH()->Data().RHeader, QStringLiteral("Project file name already exists"));
    EXPECT_EQ(form->BH()->Data().RVisibleTime, 12000);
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
    const Row rows[] = {{"leave", false, QStringLiteral("Renamed")}, {"escape", true, QStringLiteral("Renamed")}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        form->lDetailClick();
        ui().eProjectName->setText(r.escape ? QStringLiteral("Other") : QStringLiteral("Renamed"));
        ui().eProjectName->setModified(true);
        if (r.escape)
            tamzo::testing::KeyClick(ui().eProjectName, Qt::Key_Escape);
        ui().bCompare->setFocus();
        ui().eProjectName->clearFocus();
        tamzo::testing::ProcessEvents();
        if (!r.escape) {
            EXPECT_TRUE(form->TPMExit().isActive());
            EXPECT_EQ(form->TPMExit().interval(), 500);
        }
        form->TPMExitTimer(); // the timer's shot
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(project->ProjectName(), r.expected);
        EXPECT_TRUE(ui().lDetail->isVisible());
        EXPECT_FALSE(ui().eProjectName->isVisible());
    }
}

TEST_F(MaxiFormTest, CompareRunsOnlyWithSomethingToCompare)
{
    ASSERT_TRUE(form->LoadProject(writeLiveProject()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    ui().cbDisable1->click();
    ui().cbDisable2->click();
    EXPECT_EQ(ui().bCompare->text(), QStringLiteral("Both Disabled"));
    ui().bCompare->click();
    EXPECT_EQ(host.runs, 0);
    ui().cbDisable2->click();
    EXPECT_EQ(ui().bCompare->text(), QStringLiteral("Compare Databases"));
    EXPECT_EQ(ui().bCompare->toolTip(), QStringLiteral("Compare the two databases"));
    ui().bCompare->click();
    EXPECT_EQ(host.runs, 1);
}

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
        QTimer::singleShot(0, [&] {
            TfPassword *f = TfPassword::Current;
            ASSERT_NE(f, nullptr);
            info = f->lInfo->text();
            EXPECT_EQ(f->ePassword->echoMode(), QLineEdit::Password);
            f->ePassword->setText(QStringLiteral("s3cret"));
            (r.ok ? f->bOk : f->bCancel)->click();
        });
        EXPECT_EQ(ShowPasswordForm(r.side, events->asEvents()), r.answer);
        EXPECT_EQ(info, r.info);
    }
}

TEST_F(MaxiFormTest, PopupDeletesAServerRowOnlyAfterAsking)
{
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
    pop->Grid->setCurrentItem(keep->child(0));
    pop->bDelCon->click();
    EXPECT_TRUE(DialogService::instance().quiet().records().isEmpty());
    ASSERT_EQ(pop->Grid->topLevelItemCount(), 1);

    // A server row asks; No keeps it, Yes removes all its entries.
    for (int answer : {int(IdNo), int(IdYes)}) {
        DialogService::instance().quiet().queueAnswer(answer);
        pop->Grid->setCurrentItem(pop->Grid->topLevelItem(0));
        pop->bDelCon->click();
    }
    EXPECT_EQ(DialogService::instance().quiet().records().size(), 2);
    ASSERT_EQ(pop->Grid->topLevelItemCount(), 1);
    EXPECT_EQ(pop->Grid->topLevelItem(0)->text(TfConnectPop::NameColumn), NoConnectionDetails);
    pop->bDelCon->click(); // nothing to delete
    EXPECT_EQ(DialogService::instance().quiet().records().size(), 2);
}

// ---- Pictures ----

class MaxiFormScreenshots : public MaxiFormTest
{
protected:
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
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(TAMZO_SOURCE_DIR)); // the sample names its snapshots from the tree's root
    project->SetProjectName(QStringLiteral("sample"));
    ASSERT_TRUE(form->LoadProject(QStringLiteral(TAMZO_SOURCE_DIR "/samples/sample.stp")));
    QDir::setCurrent(previous);
    form->resize(740, 314);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    EXPECT_TRUE(ui().lSnapDatabase1->text().contains(QStringLiteral("Wholesale")));
    EXPECT_EQ(ui().lDetail->text(), QStringLiteral("Project Name:  sample"));
    EXPECT_TRUE(ui().lDetail->isVisible());
    EXPECT_GT(ui().lDetail->width(), 200) << ui().lDetail->x() << " " << ui().lDetail->y();
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("projects-editor-sample")));
}

TEST_F(MaxiFormScreenshots, LiveSideWithItsDatabaseList)
{
    script->databases = QStringLiteral("master,WholesaleDev,WholesaleLive,model");
    frame = std::make_unique<QWidget>();
    frame->resize(760, 480);
    form.reset();
    form = std::make_unique<TMaxiForm>(&host, frame.get(), frame.get());
    form->Editor().Initialise(events->asEvents());
    ASSERT_TRUE(form->LoadProject(writeLiveProject()));
    form->setGeometry(10, 10, 740, 314);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(frame.get()));
    form->Editor().State.Source.Database = QStringLiteral("WholesaleDev");
    ASSERT_TRUE(form->DatabaseDropDown(1));
    EXPECT_EQ(ui().cbDatabase1->text(), QStringLiteral("WholesaleDev"));
    EXPECT_EQ(form->DatabaseList()->count(), 4);
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(frame.get(), QStringLiteral("projects-editor-databaselist")));
}

TEST_F(MaxiFormScreenshots, SavedConnections)
{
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
        tamzo::testing::ProcessEvents();
        saved = tamzo::testing::SaveScreenshot(f, QStringLiteral("projects-password"));
        f->bCancel->click();
    });
    ShowPasswordForm(0, events->asEvents());
    EXPECT_TRUE(saved);
}

} // namespace
