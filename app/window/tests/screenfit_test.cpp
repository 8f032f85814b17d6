// The program on a screen of 1024 x 768 pixels (the offscreen platform
// given that screen before the application is made): every window it
// opens, with its designed size or with a remembered one larger than the
// screen, lies inside the screen's available area, frame included, and
// shows its captions whole; the result pages' menu buttons open as a user
// clicks them there.

#include "mainwindowtestsupport.h"

#include "connectpop.h"
#include "maxiform.h"
#include "programdialogs.h"
#include "reportwizardwindow.h"
#include "ui_maxiform.h"
#include "uikit/balloonhint.h"
#include "uikit/componentsizestorage.h"

#include <QDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

class ScreenFitTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        // The screen, set before the first window test makes the
        // application (this program's tests all run on it).
        tamzo::testing::UseOffscreenScreens(R"([{"name": "Screen1024", "x": 0, "y": 0, "width": 1024, "height": 768,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}])");
        MainWindowTest::SetUpTestSuite();
    }

    // A placement stored for a window key, larger than the screen.
    static void rememberOversized(const QString &Key)
    {
        TComponentSizeStorage store;
        store.SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
        store.WriteInteger(Key + QStringLiteral("\\PixelsPerInch"), TComponentSizeStorage::ScreenMetrics().PixelsPerInch);
        store.WriteString(Key + QStringLiteral("\\MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
        store.WriteString(Key + QStringLiteral("\\NormPos"), QStringLiteral("-40,300,1560,1400"));
        store.WriteInteger(Key + QStringLiteral("\\ShowCmd"), 1);
    }

    // Every window showing, frame included, inside the available area.
    void expectAllInside(const QString &Step)
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_EQ(area.size(), QSize(1024, 768));
        int shown = 0;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
                continue;
            ++shown;
            EXPECT_TRUE(area.contains(window->frameGeometry()))
                << Step.toStdString() << ": " << window->objectName().toStdString() << " at "
                << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        }
        EXPECT_GT(shown, 0) << Step.toStdString();
    }

    // The windows Open shows (a modal one while it runs), checked with
    // everything under them and closed again; their names.
    QStringList checkOpened(const QString &Step, const std::function<void()> &Open)
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        QStringList names;
        const auto checkNew = [&] {
            expectAllInside(Step);
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window != form.get() && !before.contains(window)) {
                    names << window->objectName();
                    EXPECT_EQ(tamzo::testing::CutCaptions(window), QStringList()) << Step.toStdString();
                    tamzo::testing::SaveScreenshot(window, QStringLiteral("screenfit-") + Step);
                    // A script manager asks before it closes unrun: Continue.
                    quiet().queueAnswer(IdFirstCustom);
                    if (auto *dialog = qobject_cast<QDialog *>(window))
                        dialog->reject();
                    else
                        window->close();
                    quiet().clear();
                }
        };
        // A modal window is checked once its own loop runs.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget()) {
                poll.stop();
                checkNew();
            }
        });
        poll.start();
        Open();
        poll.stop();
        tamzo::testing::ProcessEvents();
        checkNew();
        return names;
    }
};

// The main window and the windows a user opens from it, first with their
// designed sizes, then with remembered ones larger than the screen.
TEST_F(ScreenFitTest, EveryWindowLiesInsideTheScreen)
{
    registerStructureScriptClasses();
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered" : "designed");
        if (remembered) {
            for (const char *key : {"fCompare", "fReportWizard", "fOptions", "ZoomEdit", "fScriptMgr"})
                rememberOversized(QLatin1String(key));
        }
        ProgramDialogs programDialogs(form.get());
        results::CompareResultViews views;
        if (!remembered) {
            ASSERT_NE(runSample(views), nullptr);
        } else {
            form->SetResultViews(&views);
            results::SetResultsMainWindow(form.get());
            startUp();
            runListedSample();
        }
        tamzo::testing::ProcessEvents();
        expectAllInside(QStringLiteral("main"));
        tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("screenfit-main"));
        // Every ribbon page's captions show whole.
        for (int page = 0; page < form->ui->pager->count(); ++page) {
            form->ui->pager->setCurrentIndex(page);
            tamzo::testing::ProcessEvents();
            EXPECT_EQ(tamzo::testing::CutCaptions(form.get()), QStringList()) << "ribbon page " << page;
        }
        form->ui->pager->setCurrentIndex(1);
        tamzo::testing::ProcessEvents();

        // The zoom window of the detail pages.
        form->bZoomClick();
        tamzo::testing::ProcessEvents();
        ASSERT_NE(form->Zoom(), nullptr);
        ASSERT_TRUE(form->Zoom()->isVisible());
        expectAllInside(QStringLiteral("zoom"));
        form->Zoom()->close();

        EXPECT_EQ(checkOpened(QStringLiteral("global-options"), [&] { form->bOptionsClick(); }),
                  QStringList{QStringLiteral("TfOptions")});
        EXPECT_EQ(checkOpened(QStringLiteral("about"), [&] { form->bAboutClick(); }),
                  QStringList{QStringLiteral("fAbout")});
        // The combined report of the Reports page, in the report wizard.
        form->ui->pager->setCurrentWidget(form->ui->apReports);
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(checkOpened(QStringLiteral("report-wizard"),
                             [&] {
                                 tamzo::testing::MouseClick(form->ui->bCombinedComparisonReport,
                                                            form->ui->bCombinedComparisonReport->rect().center());
                             }),
                  QStringList{QStringLiteral("fReportWizard")});
        // Synchronize: the script manager.
        form->ui->pager->setCurrentIndex(1);
        core.Options = options;
        EXPECT_FALSE(checkOpened(QStringLiteral("script-manager"), [&] { form->aSyncExecute(); }).isEmpty());
        // Qualify Names of the source: the name tool.
        EXPECT_FALSE(
            checkOpened(QStringLiteral("qualify-names"), [&] { form->mQualifyNamesDatabaseAClick(); }).isEmpty());

        reopenWindow();
    }
}

// The project editor's name edit on this screen: a name whose project file
// is already on disk is refused with a balloon at the header, which lies
// whole on the screen; the header keeps the project's name until the
// balloon's click forces the new one.
TEST_F(ScreenFitTest, TheRefusedNameBalloonLiesOnTheScreenAndTheHeaderKeepsTheName)
{
    startUp();
    form->showMaximized();
    tamzo::testing::ProcessEvents();
    projects::TTamzoProject *sample = addSample();
    ASSERT_NE(sample, nullptr);
    QFile taken(home.filePath(QStringLiteral("Taken.stp")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    TMainProjectManagerForm *manager = form->ProjectManager();
    manager->FocusChanged(manager->Rows().RowOf(sample));
    manager->mEditProjectClick();
    tamzo::testing::ProcessEvents();
    projects::TMaxiForm *editor = manager->MaxiForm();
    ASSERT_TRUE(editor->isVisible());
    Ui::MaxiForm &ui = editor->Controls();
    tamzo::testing::MouseClick(ui.lDetail, ui.lDetail->rect().center());
    tamzo::testing::ProcessEvents();
    ASSERT_TRUE(ui.eProjectName->isVisible());
    ui.eProjectName->selectAll();
    tamzo::testing::KeyClicks(ui.eProjectName, QStringLiteral("Taken"));
    tamzo::testing::KeyClick(ui.eProjectName, Qt::Key_Return);
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(sample->ProjectName(), QStringLiteral("sample"));
    EXPECT_EQ(ui.lDetail->text(), QStringLiteral("Project Name:  sample"));

    TJvBalloonWindow *balloon = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<TJvBalloonWindow *>(window); b && b->isVisible())
            balloon = b;
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Header(), QStringLiteral("Project file name already exists"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(balloon->geometry()))
        << balloon->geometry().x() << "," << balloon->geometry().y() << " " << balloon->geometry().width() << "x"
        << balloon->geometry().height();
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("screenfit-refused-name"));

    // The balloon's click forces the name.
    tamzo::testing::MouseClick(balloon, balloon->rect().center());
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(sample->ProjectName(), QStringLiteral("Taken"));
    EXPECT_EQ(ui.lDetail->text(), QStringLiteral("Project Name:  Taken"));
    manager->CloseProjectEditor();
}

// The zoom window of a changed table (its tabs with counts, "Script
// (Diff)" at their end) opened by "Zoom": every tab of its row shows whole
// on this screen, and the window stays inside it.
TEST_F(ScreenFitTest, TheZoomWindowShowsItsTabRowWhole)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    const int table = sampleRow(shown, QStringLiteral("Employees"), otTable);
    ASSERT_GE(table, 0);
    focusSampleRow(shown, table);
    form->bZoomClick();
    tamzo::testing::ProcessEvents();
    TfZoom *zoom = form->Zoom();
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(zoom->isVisible());
    QTabBar *bar = zoom->pagerStructure->tabBar();
    QStringList tabs;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i)) {
            tabs << bar->tabText(i);
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
        }
    ASSERT_GT(tabs.size(), 5);
    EXPECT_EQ(tabs.last(), QStringLiteral("Script (Diff)"));
    EXPECT_GE(bar->width(), bar->sizeHint().width());
    expectAllInside(QStringLiteral("zoom"));
    tamzo::testing::SaveScreenshot(zoom, QStringLiteral("screenfit-zoom-tabs"));
    zoom->close();
    closeResults();
}

// "Hide Toolbar" clicked to hide the ribbon and again to show it: its
// caption stays beside its picture each time, whole.
TEST_F(ScreenFitTest, HideToolbarKeepsItsCaption)
{
    startUp();
    QToolButton *hide = form->ui->bHide;
    for (int click = 0; click <= 2; ++click) {
        SCOPED_TRACE(click);
        if (click > 0)
            tamzo::testing::MouseClick(hide, hide->rect().center());
        EXPECT_EQ(form->RibbonExpanded(), click != 1);
        EXPECT_EQ(hide->text(), QStringLiteral("Hide Toolbar"));
        EXPECT_EQ(hide->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        EXPECT_FALSE(hide->icon().isNull());
        EXPECT_GE(hide->width(), hide->sizeHint().width());
        EXPECT_EQ(tamzo::testing::CutCaptions(form.get()), QStringList());
        tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("screenfit-hide-toolbar-%1").arg(click));
    }
}

const QStringList kBulkItems = {QStringLiteral("mMakeBEqualA"), QStringLiteral("mMakeAEqualB"),
                                QStringLiteral("mIgnoreAll")};

// Clicks Button where its caption is drawn (under its icon, left of any
// arrow) and reports the menu that opened as a user's popup, with its
// items as the open menu lays them out (closed again at once); null when
// no menu opened.
struct OpenedMenu
{
    QMenu *Menu = nullptr;
    // Per item in menu order: its name, text, whether it is a separator and
    // whether it takes room in the open menu.
    struct Item
    {
        QString Name, Text;
        bool Separator = false, Drawn = false;
    };
    QList<Item> Items;
};

OpenedMenu clickCaption(QToolButton *Button)
{
    OpenedMenu opened;
    QTimer::singleShot(0, Button, [&opened] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened.Menu = menu;
        for (QAction *action : menu->actions())
            if (action->isVisible())
                opened.Items.append({action->objectName(), action->text(), action->isSeparator(),
                                     !menu->actionGeometry(action).isEmpty()});
        menu->close();
    });
    // The caption: the lower part of the face, left of the middle.
    tamzo::testing::MouseClick(Button, QPoint(Button->width() / 3, Button->height() - 8));
    tamzo::testing::ProcessEvents();
    return opened;
}

// The separators of an open menu are plain: no "-" text, and none drawn
// at the top or the bottom or twice in a row.
void expectPlainSeparators(const OpenedMenu &Opened)
{
    QList<const OpenedMenu::Item *> drawn;
    for (const OpenedMenu::Item &item : Opened.Items) {
        EXPECT_NE(item.Text, QStringLiteral("-")) << item.Name.toStdString();
        if (item.Separator) {
            EXPECT_TRUE(item.Text.isEmpty()) << item.Name.toStdString();
        }
        if (item.Drawn)
            drawn << &item;
    }
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_FALSE(drawn.first()->Separator) << drawn.first()->Name.toStdString();
    EXPECT_FALSE(drawn.last()->Separator) << drawn.last()->Name.toStdString();
    for (qsizetype i = 1; i < drawn.size(); ++i)
        EXPECT_FALSE(drawn[i]->Separator && drawn[i - 1]->Separator) << drawn[i]->Name.toStdString();
}

// The Structure page after the sample's comparison: "Direction" opens its
// menu from a click on its caption, with the row's items and the bulk
// ones and no heading; the refresh buttons, which refresh when their face
// is clicked, keep the arrow for their menu.
TEST_F(ScreenFitTest, TheStructureDirectionOpensFromItsCaption)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(form->ui->pager->currentIndex(), 1);
    QToolButton *button = form->ui->bStructureDirection;
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    struct Case
    {
        int status;
        QStringList shown; // the items taking room in the open menu
    } cases[] = {
        {osModified, QStringList({"mModifyRight", "mModifyLeft", "mIgnore", "mDirectionBar"}) + kBulkItems},
        // An unchanged object: the bulk items alone, the separator above
        // them not drawn.
        {osSame, kBulkItems},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        int row = -1;
        for (int r = 0; r < shown->compareModel->rowCount() && row < 0; ++r)
            if (shown->compareModel->Integer(r, "Status") == c.status)
                row = r;
        ASSERT_GE(row, 0);
        shown->gridCompare->selectionModel()->select(shown->compareModel->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const OpenedMenu opened = clickCaption(button);
        ASSERT_EQ(opened.Menu, button->menu());
        QStringList drawn;
        for (const OpenedMenu::Item &item : opened.Items)
            if (item.Drawn)
                drawn << item.Name;
        EXPECT_EQ(drawn, c.shown);
        expectPlainSeparators(opened);
    }
    for (QToolButton *refresh : {form->ui->bRefresh, form->ui->bStructureRefresh})
        EXPECT_EQ(refresh->popupMode(), QToolButton::MenuButtonPopup) << refresh->objectName().toStdString();
    EXPECT_EQ(quiet().texts(), QStringList());
    closeResults();
}

// The Data page over a data comparison: "Direction" and "Export" open their
// menus from a click on their captions, their separators plain; "Refresh"
// keeps the split.
TEST_F(ScreenFitTest, TheDataDirectionAndExportOpenFromTheirCaptions)
{
    dataresults::DataSummaryViews views;
    BasicProjectHandle project;
    // The data comparison follows the structure's, as a project runs them.
    road->StructureCompared = true;
    ASSERT_NE(showDataResults(views, project), nullptr);
    ASSERT_EQ(form->ui->pager->currentIndex(), 2);
    tamzo::testing::ProcessEvents();
    for (QToolButton *button : {form->ui->bDataDirection, form->ui->bDataExport}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled());
        const OpenedMenu opened = clickCaption(button);
        ASSERT_EQ(opened.Menu, button->menu());
        EXPECT_FALSE(opened.Items.isEmpty());
        expectPlainSeparators(opened);
    }
    EXPECT_EQ(form->ui->bDataRefresh->popupMode(), QToolButton::MenuButtonPopup);
    closeDataResults();
}

} // namespace
