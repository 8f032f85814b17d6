// The display filters panel opened from the modal windows of the program
// (the script manager, the report wizard) over the sample's comparison:
// it opens over the window that asked for it, takes the user's clicks
// there, and goes when that window closes, without coming back over the
// main window.

#include "mainwindowtestsupport.h"

#include "programdialogs.h"

#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QWindow>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

using tamzo::filters::FilterMode;
using tamzo::filters::TfFilterMgr;

class FilterPanelHostTest : public MainWindowTest
{
};

// A modal window opened by a command of the main window, and the name of
// its button that drops the panel.
struct PanelHost
{
    const char *what;
    std::function<void(TfCompare &)> open;
    const char *button;
    FilterMode mode;
};

// A left click as the window system delivers it to the panel's own window
// (a window blocked by a modal one drops it), on the middle of a row.
void clickRow(TfFilterMgr *Panel, int Row)
{
    QTableView *list = Panel->VT();
    const QRect cell = list->visualRect(list->model()->index(Row, 2));
    const QPoint at = list->viewport()->mapTo(Panel, cell.center());
    QTest::mouseClick(Panel->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    tamzo::testing::ProcessEvents();
}

TEST_F(FilterPanelHostTest, TheFilterPanelOpensOverItsModalHostTakesClicksAndGoesWithIt)
{
    registerStructureScriptClasses();
    ProgramDialogs programDialogs(form.get());
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    core.Options = options;
    const PanelHost hosts[] = {
        {"script manager",
         [](TfCompare &Main) {
             Main.ui->pager->setCurrentIndex(1);
             Main.aSyncExecute();
         },
         "bFilters", FilterMode::fmToolA},
        {"report wizard",
         [](TfCompare &Main) {
             Main.ui->pager->setCurrentWidget(Main.ui->apReports);
             tamzo::testing::ProcessEvents();
             tamzo::testing::MouseClick(Main.ui->bCombinedComparisonReport,
                                        Main.ui->bCombinedComparisonReport->rect().center());
         },
         "bFilters", FilterMode::fmReport},
    };
    for (const PanelHost &host : hosts) {
        SCOPED_TRACE(host.what);
        TfFilterMgr *panel = filters::fFilterMgr;
        ASSERT_NE(panel, nullptr);
        bool checked = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            checked = true;
            auto *button = dialog->findChild<QToolButton *>(QLatin1String(host.button));
            ASSERT_NE(button, nullptr);
            tamzo::testing::MouseClick(button, button->rect().center());
            EXPECT_TRUE(panel->isVisible());
            EXPECT_EQ(panel->DisplayMode(), host.mode);
            // Over the window that asked: a tool window of it.
            EXPECT_EQ(panel->HostWindow(), dialog);
            ASSERT_NE(panel->windowHandle(), nullptr);
            EXPECT_EQ(panel->windowHandle()->transientParent(), dialog->windowHandle());
            tamzo::testing::SaveScreenshot(dialog, {panel}, QStringLiteral("filterpanel-%1").arg(host.what));

            // A click on the first row reaches it: the toggle turns over,
            // with the host's button bound to it.
            ASSERT_FALSE(panel->Buttons().empty());
            const bool before = panel->Buttons().front().checked;
            clickRow(panel, 0);
            EXPECT_EQ(panel->Buttons().front().checked, !before);
            EXPECT_EQ(panel->RecordAction(host.mode, 0)->isChecked(), !before);
            if (QToolButton *bound = panel->RecordButton(host.mode, 0)) {
                EXPECT_EQ(bound->isChecked(), !before);
            }
            clickRow(panel, 0);
            EXPECT_EQ(panel->Buttons().front().checked, before);

            // The host closes (a script manager asks first: Continue).
            quiet().queueAnswer(IdFirstCustom);
            dialog->reject();
            quiet().clear();
            EXPECT_FALSE(panel->isVisible());
        });
        poll.start();
        host.open(*form);
        poll.stop();
        tamzo::testing::ProcessEvents();
        ASSERT_TRUE(checked);
        // Gone with its host: not over the main window, and back there
        // for the next host.
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->HostWindow(), form.get());
    }

    // The main window's own "Filters" still opens it over the main window.
    form->ui->pager->setCurrentIndex(1);
    form->bFiltersClick();
    TfFilterMgr *panel = filters::fFilterMgr;
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->HostWindow(), form.get());
    EXPECT_EQ(panel->DisplayMode(), FilterMode::fmMain);
    panel->hide();
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

// The panel's bottom strip as the main window's "Filters" opens it: the
// label's text whole and clear of "All", the buttons inside the panel.
TEST_F(FilterPanelHostTest, TheBottomStripKeepsItsLabelClearOfTheButtons)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    form->ui->pager->setCurrentIndex(1);
    form->bFiltersClick();
    TfFilterMgr *panel = filters::fFilterMgr;
    ASSERT_TRUE(panel->isVisible());
    auto *label = panel->findChild<QLabel *>(QStringLiteral("lCheckToDisplay"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Check to display the object"));
    const QRect text = label->contentsRect().translated(label->pos());
    const int textRight = text.left() + label->fontMetrics().horizontalAdvance(label->text());
    const QRect all = panel->bDisplayAll()->geometry(), none = panel->bHideAll()->geometry();
    EXPECT_LE(textRight + 4, all.left()) << textRight << " " << all.left();
    EXPECT_LT(all.right(), none.left());
    EXPECT_TRUE(panel->rect().contains(none));
    tamzo::testing::SaveScreenshot(panel, QStringLiteral("filterpanel-main"));
    panel->hide();
    closeResults();
}

} // namespace
