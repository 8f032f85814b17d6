// The main window offscreen: the frame's commands: data tabs and their hints, Sync, help and the simple commands.

#include "mainwindowtestsupport.h"

#include "datacmp.h"
#include "web/webservicesettings.h"

#include "../../dataresults/tests/tablefiles.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QTextDocument>
#include <QToolTip>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

// Result views whose frame commands raise.
class ThrowingFrameViews final : public NoResultViews
{
public:
    void ShowCompareScriptMgr(IOptions *) override { fail(); }
    void ShowDataScriptMgr() override { fail(); }
    void SelectAllData(bool) override { fail(); }
    void DisplayDataPage(int, QWidget *) override { fail(); }

private:
    static void fail() { throw std::runtime_error("views gone"); }
};

class FrameCommandsTest : public MainWindowTest
{
protected:
    // The data tabs' captions, hints and shown state, page by page.
    struct DataTab
    {
        QString caption;
        bool shown;
        QString hint;
    };
    std::vector<DataTab> dataTabs() const
    {
        std::vector<DataTab> tabs;
        QTabWidget *pager = form->ui->pagerData;
        for (int i = 0; i < pager->count(); ++i)
            tabs.push_back({pager->tabText(i), pager->isTabVisible(i), pager->tabToolTip(i)});
        return tabs;
    }

    static void writeSupportSettings(const QString &Forum, const QString &Email)
    {
        platform::Registry reg;
        ASSERT_TRUE(reg.openKey(WebServiceOptionsKey, true));
        reg.writeString(QStringLiteral("SupportForum"), Forum);
        reg.writeString(QStringLiteral("SupportEmail"), Email);
    }

    QStringList openedDocuments() const
    {
        QStringList opened;
        for (const auto &record : quiet().records())
            if (record.Request.Question == DialogQuestion::OpenDocument)
                opened << record.Request.Content;
        return opened;
    }
};

const QString kModifiedNotStored =
    QStringLiteral("Any modified records where not loaded\r\nbecause of the selected data compare options. Run the "
                   "Wizard again and change the options to display the identical records.");
const QString kIdenticalNotStored =
    QStringLiteral("Any identical records where not loaded\r\nbecause of the selected data compare options. Run the "
                   "Wizard again and change the options to display the identical records.");


// ---- Data tabs ----

TEST_F(FrameCommandsTest, DataTabsFollowTheViewersCaptionsAndExplainRowsNotStored)
{
    RecordingResults results;
    startCompared(results);
    form->ShowDataPanels();
    QTabWidget *pager = form->ui->pagerData;

    // Rows not stored: the hints say why; the page shown goes into the
    // active page's host panel.
    core.Events->UpdateRowComparisonTabs(QStringLiteral(
        "\"All Records (Identical Data not Shown)\",\"Different - No Data Saved\",\"Missing   (3)\""));
    EXPECT_FALSE(pager->isHidden());
    const std::vector<DataTab> first = dataTabs();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].caption, QStringLiteral("All Records (Identical Data not Shown)"));
    EXPECT_EQ(first[0].hint, kIdenticalNotStored);
    EXPECT_EQ(first[1].caption, QStringLiteral("Different - No Data Saved"));
    EXPECT_EQ(first[1].hint, kModifiedNotStored);
    EXPECT_TRUE(first[2].shown);
    EXPECT_EQ(first[2].hint, QString());
    EXPECT_FALSE(first[3].shown);
    EXPECT_EQ(first[3].caption, QString());
    EXPECT_EQ(results.log, QStringList{QStringLiteral("DisplayDataPage(0,pDataPage1Base)")});
    EXPECT_FALSE(core.LockingWindow);
    EXPECT_TRUE(form->updatesEnabled());

    // The user picks another page: the viewer follows.
    results.log.clear();
    pager->setCurrentIndex(2);
    EXPECT_EQ(results.log, QStringList{QStringLiteral("DisplayDataPage(2,pDataPage3Base)")});

    // A later comparison with every row stored: the hints go, the page
    // stays and is shown again.
    results.log.clear();
    core.Events->UpdateRowComparisonTabs(
        QStringLiteral("\"All Records   (9)\",\"Different   (2)\",\"Missing   (3)\",\"Additional   (0)\""));
    for (const DataTab &tab : dataTabs()) {
        EXPECT_TRUE(tab.shown) << tab.caption.toStdString();
        EXPECT_EQ(tab.hint, QString()) << tab.caption.toStdString();
    }
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_EQ(results.log, QStringList{QStringLiteral("DisplayDataPage(2,pDataPage3Base)")});

    // The active page's tab goes: the first page is shown, once.
    results.log.clear();
    core.Events->UpdateRowComparisonTabs(QStringLiteral("\"All Records   (9)\",\"Different   (2)\""));
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_EQ(results.log, QStringList{QStringLiteral("DisplayDataPage(0,pDataPage1Base)")});

    // No captions: the pager hides, nothing is shown.
    results.log.clear();
    core.Events->UpdateRowComparisonTabs(QString());
    EXPECT_TRUE(pager->isHidden());
    EXPECT_TRUE(results.log.isEmpty());
    EXPECT_TRUE(form->updatesEnabled());
    EXPECT_EQ(reports.sent.size(), 0);
}

// The data comparison shown over a table's stored rows: the summary above,
// the row viewer in the active data tab's panel below.
TEST_F(FrameCommandsTest, TheDataPageShowsTheRowViewerUnderItsTabs)
{
    form->resize(1280, 800);
    dataresults::DataSummaryViews views;
    dataresults::fixtures::TableFiles files({0, 1, 3, 4, 0, 2, 3, 4, 0, 0});
    BasicProjectHandle project;
    ASSERT_NE(showOrdersRows(views, project, files.name), nullptr);

    QTabWidget *pager = form->ui->pagerData;
    EXPECT_FALSE(pager->isHidden());
    EXPECT_TRUE(pager->tabText(0).startsWith(QStringLiteral("All Records")));
    EXPECT_TRUE(pager->isTabVisible(3));
    dataresults::TfDataCmp *viewer = dataresults::DataCmp::DataDisplay();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget()->objectName(), QStringLiteral("pDataPage1Base"));
    EXPECT_TRUE(viewer->isVisible());
    form->ui->sData->setSizes({260, 400});
    tamzo::testing::ProcessEvents();
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-datatabs"));

    // Another tab: the viewer moves there with that page's rows.
    pager->setCurrentIndex(1);
    EXPECT_EQ(viewer->parentWidget()->objectName(), QStringLiteral("pDataPage2Base"));
    EXPECT_EQ(viewer->CurPageIndex(), 1);

    closeDataResults();
    EXPECT_EQ(reports.sent.size(), 0);
}

// ---- Zoom ----

TEST_F(FrameCommandsTest, TheZoomWindowOpensWithTheDetailTabsShown)
{
    RecordingResults results;
    startCompared(results);
    form->ShowPanels();
    form->UpdStructureComparisonTabs(QStringLiteral("Summary,\"Columns  (3)\",\"Script (Diff)\""));
    form->ui->pagerStructure->setCurrentIndex(1);
    results.exists = false;
    results.log.clear();

    form->bZoomClick();
    TfZoom *zoom = form->Zoom();
    ASSERT_NE(zoom, nullptr);
    QTabWidget *pager = zoom->pagerStructure;
    EXPECT_EQ(pager->tabText(0), QStringLiteral("Summary"));
    EXPECT_EQ(pager->tabText(1), QStringLiteral("Columns  (3)"));
    EXPECT_EQ(pager->tabText(2), QStringLiteral("Script (Diff)"));
    EXPECT_FALSE(pager->tabIcon(1).isNull());
    EXPECT_FALSE(pager->isTabVisible(3));
    EXPECT_EQ(pager->currentIndex(), 1);
    EXPECT_EQ(form->ui->pagerStructure->tabText(2), QStringLiteral("Script"));
    // The page is displayed once, into the zoom window.
    EXPECT_EQ(results.log, QStringList{QStringLiteral("DisplayPage(1,pPage2Base)")});
    zoom->close();
}

// ---- Sync and Refresh ----

TEST_F(FrameCommandsTest, SyncOpensThePagesScriptManagerAndKeepsTheOptions)
{
    RecordingResults results;
    startCompared(results);
    options->GeneralOptions()->SetSaveDirectory(QStringLiteral("/scripts/here"));
    form->ui->pager->setCurrentIndex(1);
    form->aSyncExecute();
    form->ui->pager->setCurrentIndex(2);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_G, Qt::ControlModifier);
    form->ui->pager->setCurrentIndex(1);
    form->ui->bStructureScript->setEnabled(true);
    form->ui->bStructureScript->click();
    form->ui->pager->setCurrentIndex(2);
    form->ui->bDataScript->setEnabled(true);
    form->ui->bDataScript->click();
    // (The page switches also move the focus.)
    EXPECT_EQ(results.log.filter(QStringLiteral("ScriptMgr")),
              (QStringList{QStringLiteral("ShowCompareScriptMgr"), QStringLiteral("ShowDataScriptMgr"),
                           QStringLiteral("ShowCompareScriptMgr"), QStringLiteral("ShowDataScriptMgr")}));
    EXPECT_EQ(core.GlobalOptions->GeneralOptions()->SaveDirectory(), QStringLiteral("/scripts/here"));
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(FrameCommandsTest, RefreshOnTheDataPageIsTheDataRefresh)
{
    startUp();
    projects::TTamzoProject *sample = addSample();
    RecordingResults results;
    form->SetResultViews(&results);
    int refreshes = 0;
    form->DataRefresh = [&] { ++refreshes; };
    form->ui->pager->setCurrentIndex(2);
    core.Project = nullptr;
    form->aRefreshExecute();
    EXPECT_EQ(refreshes, 0);
    core.Project = sample;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_EQ(refreshes, 1);
    // The events object's structure refresh without a structure grid shown.
    form->ui->pager->setCurrentIndex(1);
    core.Events->RefreshStructureComparison();
    EXPECT_FALSE(road->StructureCompared);
    EXPECT_EQ(refreshes, 1);
    core.Project = nullptr;
    EXPECT_EQ(reports.sent.size(), 0);
}

// The Structure page's Refresh button compares the project again, as the
// Projects page's does.
TEST_F(FrameCommandsTest, TheStructureRefreshButtonComparesAgain)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    ASSERT_TRUE(road->StructureCompared);
    road->StructureCompared = false;
    form->ui->pager->setCurrentIndex(1);
    ASSERT_TRUE(form->ui->bStructureRefresh->isEnabled());
    form->ui->bStructureRefresh->click();
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(road->StructureCompared);
    EXPECT_NE(results::CompareResultsForm(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(reports.sent.size(), 0);
}

// ---- The detail areas ----

TEST_F(FrameCommandsTest, TheDetailTabsKeepTheirRoomInTheBasePanels)
{
    RecordingResults results;
    startCompared(results);
    form->resize(1200, 900);
    form->ShowPanels();
    form->ShowDataPanels();
    tamzo::testing::ProcessEvents();
    struct Area
    {
        QWidget *base;
        QSplitter *splitter;
        int reserve;
        std::function<void()> resize;
    } areas[] = {
        {form->ui->pStructureBase, form->ui->StructureSplitter, 120, [this] { form->pStructureBaseResize(); }},
        {form->ui->pDataBase, form->ui->sData, 100, [this] { form->pDataBaseResize(); }},
    };
    for (const Area &area : areas) {
        SCOPED_TRACE(area.reserve);
        ASSERT_GT(area.base->height(), area.reserve);
        const QList<int> before = area.splitter->sizes();
        ASSERT_EQ(before.size(), 2);
        const int total = before[0] + before[1];
        area.splitter->setSizes({total - 10, 10});
        area.resize();
        const QList<int> after = area.splitter->sizes();
        EXPECT_EQ(after[0], area.base->height() - area.reserve);
        // A list panel that leaves the room already stays.
        area.splitter->setSizes({10, total - 10});
        area.resize();
        EXPECT_EQ(area.splitter->sizes()[0], 10);
    }
}

// ---- The Help page's commands ----

TEST_F(FrameCommandsTest, SupportCommandsOpenOnlyTheInstallationsAddresses)
{
    startUp();
    struct Row
    {
        QString forum, email;
        QStringList opened;
    } rows[] = {
        {QString(), QString(), {}},
        {QStringLiteral("https://forum.example.org/tamzo"), QStringLiteral("support@example.org"),
         {QStringLiteral("https://forum.example.org/tamzo"), QStringLiteral("mailto:support@example.org")}},
        // Only web addresses and one plain recipient are handed on.
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("a@example.org?cc=b@example.org"), {}},
        {QStringLiteral("javascript:alert(1)"), QStringLiteral("a@example.org,b@example.org"), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.forum.toStdString());
        writeSupportSettings(row.forum, row.email);
        quiet().clear();
        // The Help page opened: a button with nothing to open is off and
        // its hint says why.
        form->ui->pager->setCurrentWidget(form->ui->apProjects);
        form->ui->pager->setCurrentWidget(form->ui->apHelp);
        EXPECT_EQ(form->ui->bForum->isEnabled(), !row.opened.isEmpty());
        EXPECT_EQ(form->ui->bEmail->isEnabled(), !row.opened.isEmpty());
        if (row.opened.isEmpty()) {
            EXPECT_TRUE(form->ui->bForum->toolTip().contains(QStringLiteral("No support forum")))
                << form->ui->bForum->toolTip().toStdString();
        }
        form->ui->bForum->click();
        form->ui->bEmail->click();
        EXPECT_EQ(openedDocuments(), row.opened);
    }
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(FrameCommandsTest, SimpleCommandsOfTheRibbon)
{
    RecordingResults results;
    startCompared(results);

    // "None" on the Data page clears every table's tick.
    form->ui->bDataNone->setEnabled(true);
    form->ui->bDataNone->click();
    EXPECT_EQ(results.log, QStringList{QStringLiteral("SelectAllData(0)")});

    // The two check boxes run the structure filter again.
    results.log.clear();
    form->ui->eFind->setText(QStringLiteral("Cust"));
    form->ui->cbIgnoreOwner->setEnabled(true);
    form->ui->cbIgnoreOwner->click();
    ASSERT_EQ(results.log.size(), 1);
    EXPECT_TRUE(results.log[0].startsWith(QStringLiteral("ApplyCompareSearchFilter(Cust,")));

    // "About" and "Contact" show the about window.
    for (QToolButton *button : {form->ui->bAbout, form->ui->bContactDetails}) {
        bool shown = false;
        QTimer::singleShot(0, form.get(), [&] {
            if (auto *about = qobject_cast<TfAbout *>(QApplication::activeModalWidget())) {
                shown = true;
                about->close();
            }
        });
        button->click();
        EXPECT_TRUE(shown) << button->objectName().toStdString();
    }

    // "Check" with no update service says so and starts nothing; the
    // window learns that a check has started.
    quiet().clear();
    EXPECT_FALSE(form->WebUpdateActive);
    form->ui->bUpdates->click();
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_TRUE(quiet().texts().first().contains(QStringLiteral("Web Update Blocked")))
        << quiet().texts().first().toStdString();
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(form->WebUpdateActive);

    // A double click on the caption's icon closes the window (the project
    // manager's unsaved projects discarded).
    ASSERT_TRUE(form->isVisible());
    quiet().clear();
    quiet().queueAnswer(IdFirstCustom + 1);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(4, 4), form->ui->icon->mapToGlobal(QPointF(4, 4)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->ui->icon, &twice);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(FrameCommandsTest, FailuresAreStoredUnderTheCommandsNames)
{
    startUp();
    ThrowingFrameViews views;
    form->SetResultViews(&views);
    SetHelpContextHandler([](int) { throw std::runtime_error("views gone"); });
    struct Row
    {
        std::function<void()> run;
        const char *error;
    } rows[] = {
        {[this] { form->pagerDataChanging(1); }, "0|Error in DataChanging: views gone"},
        {[this] { form->UpdRowComparisonTabs(QStringLiteral("A,B")); }, "0|Error in DataChanging: views gone"},
        {[this] { form->aSyncExecute(); }, "0|Error in Sync Exec: views gone"},
        {[this] { form->bDataNoneClick(); }, "0|Error in ADGB: views gone"},
        {[this] { form->pagerHelpClick(); }, "-200|Error in : Help2views gone"},
        {[this] { form->bHelpClick(); }, "-200|Error in Help Click: views gone"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(errorsOf(row.run), QStringList{QLatin1String(row.error)});
    }
    // The drawing is given back after the failure.
    EXPECT_TRUE(form->updatesEnabled());
    SetHelpContextHandler({});
    form->SetResultViews(nullptr);
}

TEST_F(FrameCommandsTest, TheProjectManagerCancelsTheBalloon)
{
    startUp();
    form->PopUpMsg(nullptr, 6, QStringLiteral("Data"), QStringLiteral("Run the wizard"), 0, QPoint());
    ASSERT_TRUE(form->PopUp()->Active());
    TMainProjectManagerForm *manager = form->ProjectManager();
    ASSERT_TRUE(manager->OnCancelPopUp);
    manager->OnCancelPopUp(manager);
    EXPECT_FALSE(form->PopUp()->Active());
}

// The project manager's warnings are plain text: a file name they give is
// shown as it is, and their "\\n" marks break the lines.
TEST_F(FrameCommandsTest, TheProjectManagersWarningShowsFileNamesAsTheyAre)
{
    startUp();
    TMainProjectManagerForm *manager = form->ProjectManager();
    ASSERT_TRUE(manager->OnPopup);
    QToolTip::hideText();
    manager->OnPopup(manager, -3, QStringLiteral("Problem Loading Project Data"),
                     QStringLiteral("The password key file \"/tmp/<b>a&b</b>/password.key\" is damaged.\\nSecond line"),
                     5000, QPoint(10, 10));
    ASSERT_TRUE(QToolTip::isVisible());
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText(),
              QStringLiteral("Problem Loading Project Data\nThe password key file \"/tmp/<b>a&b</b>/password.key\" is "
                             "damaged.\nSecond line"));
    QList<QWidget *> tips;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QTipLabel"))
            tips << w;
    tamzo::testing::SaveScreenshot(form.get(), tips, QStringLiteral("mainwindow-projectmanager-warning"));
    QToolTip::hideText();
}

TEST_F(FrameCommandsTest, NoHintOverAButtonWhoseMenuIsOpen)
{
    startUp();
    QToolButton *button = form->ui->bRefresh;
    ASSERT_NE(button->menu(), nullptr);
    button->setToolTip(QStringLiteral("Refresh the comparison"));
    const auto hintTaken = [&] {
        QHelpEvent hint(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QToolTip::hideText();
        QApplication::sendEvent(button, &hint);
        return QToolTip::isVisible();
    };
    EXPECT_TRUE(hintTaken());
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_FALSE(hintTaken());
    button->menu()->hide();
    QToolTip::hideText();
}

} // namespace
