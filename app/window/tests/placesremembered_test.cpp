// The main window offscreen, closed and started again over the same
// registry file, as a user closes the program and starts it again: the
// splitter a user dragged and the project list's column widths come back.

#include "mainwindowtestsupport.h"

#include "projectmanagerform.h"

#include <QHeaderView>
#include <QCursor>
#include <QSplitter>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

class PlacesRememberedTest : public MainWindowTest
{
protected:
    // The program closed and started again.
    void restart()
    {
        reopenWindow();
        form->SetResultViews(&views);
        results::SetResultsMainWindow(form.get());
        startUp();
        tamzo::testing::ProcessEvents();
    }

    QList<int> columnWidths() const
    {
        QList<int> widths;
        const QTreeView *grid = form->ProjectManager()->VEd;
        for (int c = 0; c < grid->header()->count(); ++c)
            widths << grid->columnWidth(c);
        return widths;
    }

    results::CompareResultViews views;
};

// The structure splitter dragged up and a divider of the project list
// dragged: after a restart, again and again, the splitter stands where it
// was left and every column keeps its width.
TEST_F(PlacesRememberedTest, TheSplitterAndTheProjectColumnsComeBackAfterARestart)
{
    ASSERT_NE(runSample(views), nullptr);
    QSplitter *splitter = form->ui->StructureSplitter;
    ASSERT_TRUE(splitter->isVisible());

    // The bar between the comparison list and the detail pages, dragged up.
    QSplitterHandle *bar = splitter->handle(1);
    const int before = splitter->sizes().value(0);
    tamzo::testing::MouseDrag(bar, bar->rect().center(), bar->rect().center() - QPoint(0, 60));
    tamzo::testing::ProcessEvents();
    const int dragged = splitter->sizes().value(0);
    ASSERT_LT(dragged, before);

    // The Source column's right divider, dragged right on the Projects page.
    form->ui->pager->setCurrentIndex(0);
    tamzo::testing::ProcessEvents();
    QHeaderView *header = form->ProjectManager()->VEd->header();
    const QList<int> startWidths = columnWidths();
    const int divider = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
    // The list shares out the width only for a drag under the mouse.
    QCursor::setPos(form->mapToGlobal(QPoint(form->width() / 2, form->height() - 10)));
    tamzo::testing::ProcessEvents();
    QCursor::setPos(header->viewport()->mapToGlobal(QPoint(divider, header->height() / 2)));
    tamzo::testing::ProcessEvents();
    ASSERT_TRUE(header->viewport()->underMouse());
    tamzo::testing::MouseDrag(header->viewport(), QPoint(divider, header->height() / 2),
                              QPoint(divider + 40, header->height() / 2));
    tamzo::testing::ProcessEvents();
    const QList<int> widths = columnWidths();
    ASSERT_NE(widths, startWidths);

    // The window stays the same size from one start to the next, so the
    // widths need no fitting to another room.
    for (int start = 1; start <= 4; ++start) {
        SCOPED_TRACE(start);
        restart();
        EXPECT_EQ(columnWidths(), widths);
        runListedSample();
        ASSERT_TRUE(form->ui->StructureSplitter->isVisible());
        EXPECT_EQ(form->ui->StructureSplitter->sizes().value(0), dragged);
        // Back on the Projects page after the comparison's panels opened.
        form->ui->pager->setCurrentIndex(0);
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(columnWidths(), widths);
    }
}

} // namespace

