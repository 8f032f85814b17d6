// The display filters panel opened from the modal windows of the program
// (the script manager, the report wizard) over the sample's comparison:
// it opens over the window that asked for it, takes the user's clicks
// there, and goes when that window closes, without coming back over the
// main window.

#include "mainwindowtestsupport.h"

#include "programdialogs.h"

#include <QDialog>
#include <QHeaderView>
#include <QScreen>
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
protected:
    void TearDown() override
    {
        programDialogs.reset();
        MainWindowTest::TearDown();
    }

    // The sample compared with the program's dialogs bound, as the program
    // binds them, and the project's options in place for its windows.
    void compareSample()
    {
        registerStructureScriptClasses();
        programDialogs = std::make_unique<ProgramDialogs>(form.get());
        ASSERT_NE(runSample(views), nullptr);
        core.Options = options;
        ASSERT_NE(filters::fFilterMgr, nullptr);
    }

    std::unique_ptr<ProgramDialogs> programDialogs;
    results::CompareResultViews views;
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
    ASSERT_NO_FATAL_FAILURE(compareSample());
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
        ASSERT_TRUE(whileModal([&] { host.open(*form); }, [&](QDialog &Dialog) {
            QDialog *dialog = &Dialog;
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
            closeAnswered(*dialog);
            EXPECT_FALSE(panel->isVisible());
        }));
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

// Where a host puts the panel: the top left of its frame under the tool
// bar Bar, Right pixels right of the bar's left edge.
QPoint placeUnder(const QWidget *Bar, int Right)
{
    return Bar->mapToGlobal(QPoint(Right, Bar->height()));
}

// Where the panel stands: as the widget and as the window system hold
// it, its frame's top left.
QString standing(const TfFilterMgr *Panel)
{
    const QPoint widget = Panel->frameGeometry().topLeft();
    const QPoint window = Panel->windowHandle() ? Panel->windowHandle()->framePosition() : QPoint(-1, -1);
    return QStringLiteral("%1,%2 / %3,%4").arg(widget.x()).arg(widget.y()).arg(window.x()).arg(window.y());
}

QString at(QPoint Point)
{
    return QStringLiteral("%1,%2 / %1,%2").arg(Point.x()).arg(Point.y());
}

// The panel closed as the window manager closes a window (its close box):
// the window system's window goes and is made again at the next show.
void closeFromTheWindowSystem(TfFilterMgr *Panel)
{
    ASSERT_NE(Panel->windowHandle(), nullptr);
    Panel->windowHandle()->close();
    tamzo::testing::ProcessEvents();
    ASSERT_FALSE(Panel->isVisible());
}


// The panel opens where its host puts it, each time: from the main window,
// then from the modal script manager (another parent), after a close by
// the window system (its window made again), from the script manager
// opened a second time, and from the main window again.
TEST_F(FilterPanelHostTest, ThePanelStandsWhereItsHostPutsItAfterAParentChangeAndAWindowSystemClose)
{
    ASSERT_NO_FATAL_FAILURE(compareSample());
    TfFilterMgr *panel = filters::fFilterMgr;
    const auto fromMain = [&](const char *Step) {
        SCOPED_TRACE(Step);
        form->ui->pager->setCurrentIndex(1);
        tamzo::testing::ProcessEvents();
        form->bFiltersClick();
        tamzo::testing::ProcessEvents();
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(standing(panel), at(placeUnder(form->ui->mStructureFilters, 0)));
    };
    fromMain("main window");
    closeFromTheWindowSystem(panel);

    // The script manager twice: its Filters clicked, closed by the window
    // system, clicked again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        form->ui->pager->setCurrentIndex(1);
        ASSERT_TRUE(whileModal([&] { form->aSyncExecute(); }, [&](QDialog &Dialog) {
            QDialog *dialog = &Dialog;
            // The Filters button of the side the manager shows, under its
            // side's filter bar.
            QToolButton *button = nullptr;
            QWidget *bar = nullptr;
            for (const auto &[name, barName] : {std::pair{"bFilters", "tbFilters"}, std::pair{"bFilters2", "tbFilters2"}})
                if (auto *b = dialog->findChild<QToolButton *>(QLatin1String(name)); b && b->isVisible()) {
                    button = b;
                    bar = dialog->findChild<QWidget *>(QLatin1String(barName));
                }
            ASSERT_NE(button, nullptr);
            ASSERT_NE(bar, nullptr);
            // Moved up to the top of the screen, where the panel fits
            // below its tool bar.
            dialog->move(dialog->screen()->availableGeometry().topLeft());
            tamzo::testing::ProcessEvents();
            for (const char *step : {"first click", "after a window-system close"}) {
                SCOPED_TRACE(step);
                tamzo::testing::MouseClick(button, button->rect().center());
                tamzo::testing::ProcessEvents();
                ASSERT_TRUE(panel->isVisible());
                EXPECT_EQ(panel->HostWindow(), dialog);
                EXPECT_EQ(standing(panel), at(placeUnder(bar, 30)));
                closeFromTheWindowSystem(panel);
            }
            closeAnswered(*dialog);
        }));
    }
    fromMain("main window again");
    panel->hide();
    closeResults();
}

// A window manager maps a new window in steps: it may report the panel
// somewhere on the way before it puts it where the host asked (openbox
// reports it at the screen's corner, its frame above the screen). The
// program must not answer that report with a move of its own: the window
// manager carries that move out after its own placing and the panel ends
// there. Here the window system reports the panel partly past the
// screen's corner as it is first shown over the script manager, then puts
// it at its place.
TEST_F(FilterPanelHostTest, APanelReportedElsewhereWhileItIsFramedIsNotMovedByTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(compareSample());
    TfFilterMgr *panel = filters::fFilterMgr;
    form->ui->pager->setCurrentIndex(1);
    ASSERT_TRUE(whileModal([&] { form->aSyncExecute(); }, [&](QDialog &Dialog) {
        QDialog *dialog = &Dialog;
        dialog->move(dialog->screen()->availableGeometry().topLeft());
        tamzo::testing::ProcessEvents();
        auto *button = dialog->findChild<QToolButton *>(QStringLiteral("bFilters2"));
        auto *bar = dialog->findChild<QWidget *>(QStringLiteral("tbFilters2"));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(button->isVisible());
        // Shown (the click's handler runs at once), then reported at the
        // corner before any event of the showing is handled.
        button->click();
        ASSERT_TRUE(panel->isVisible());
        ASSERT_NE(panel->windowHandle(), nullptr);
        const QRect area = panel->screen()->availableGeometry();
        const QPoint onTheWay = area.bottomRight() - QPoint(100, 100);
        panel->windowHandle()->setPosition(onTheWay);
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(panel->windowHandle()->position(), onTheWay) << "the program moved the panel itself";
        // The window manager's own placing: where the host asked.
        panel->windowHandle()->setFramePosition(placeUnder(bar, 30));
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(standing(panel), at(placeUnder(bar, 30)));
        closeAnswered(*dialog);
    }));
    closeResults();
}

} // namespace
