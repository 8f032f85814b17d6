// How the program's windows draw what they show, judged on the widgets'
// state or on the pixels of a known element, each window opened by its
// command from the main window: the Options dialog's section rules, the
// project editor's header, the data comparison summary's grid and the row
// viewer's header, the progress window's bar under the title, the shade
// of the name tool's focused row.

#include "mainwindowtestsupport.h"

#include "datacmp.h"
#include "maxiform.h"
#include "programdialogs.h"
#include "tablecompare.h"
#include "ui_maxiform.h"
#include "uikit/generalrescomps.h"
#include "uikit/kitcontrolslogic.h"
#include "uikit/searchtree.h"

#include "../../dataresults/tests/tablefiles.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabBar>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

// Where a label draws its caption (in its parent's coordinates).
QRect drawnCaption(const QLabel *Label)
{
    const QSize text = Label->fontMetrics().size(0, Label->text());
    return QStyle::alignedRect(Label->layoutDirection(), Label->alignment(), text, Label->contentsRect())
        .translated(Label->pos());
}

class WindowDrawingTest : public MainWindowTest
{
};

// "Set Options": every section heading of the dialog draws its rules in
// the dialog's colour (blue-green-red E7B861), on both sides of its caption.
TEST_F(WindowDrawingTest, TheOptionsDialogsSectionRulesAreDrawnInItsColour)
{
    startUp();
    const QColor rule(0x61, 0xB8, 0xE7);
    int headings = 0;
    EXPECT_TRUE(whileModal([&] { form->bOptionsClick(); },
                           [&](QDialog &Dialog) {
                               tamzo::testing::SaveScreenshot(&Dialog, QStringLiteral("options-rules"));
                               for (TResLabel *heading : Dialog.findChildren<TResLabel *>()) {
                                   if (!heading->isVisible())
                                       continue;
                                   SCOPED_TRACE(heading->objectName().toStdString());
                                   ++headings;
                                   const QImage drawn = heading->grab().toImage();
                                   const TResLabelRules rules = heading->RuleGeometry();
                                   ASSERT_EQ(rules.Rules.size(), 2);
                                   for (const TSegment &segment : rules.Rules) {
                                       const QPoint middle((segment.From.x() + segment.To.x() - 1) / 2,
                                                           segment.From.y());
                                       EXPECT_EQ(drawn.pixelColor(middle), rule)
                                           << middle.x() << "," << middle.y();
                                   }
                               }
                           }));
    EXPECT_GT(headings, 1);
    EXPECT_EQ(reports.sent.size(), 0);
}

// The project editor of the compared (active) sample, opened by "Edit
// Project" with the window at several widths: the project's name, centred
// in the header, is drawn clear of "Project Active" and of the close button.
TEST_F(WindowDrawingTest, TheProjectEditorsHeaderDrawsTheNameClearOfProjectActive)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    form->ui->pager->setCurrentIndex(0);
    TMainProjectManagerForm *manager = form->ProjectManager();
    for (const int width : {1024, 1280, 1440, 1920}) {
        SCOPED_TRACE(width);
        form->resize(width, 800);
        tamzo::testing::ProcessEvents();
        manager->mEditProjectClick();
        tamzo::testing::ProcessEvents();
        projects::TMaxiForm *editor = manager->MaxiForm();
        ASSERT_TRUE(editor->isVisible());
        Ui::MaxiForm &header = editor->Controls();
        ASSERT_TRUE(header.lMode->isVisible());
        EXPECT_EQ(header.lMode->text(), QStringLiteral("Project Active"));
        EXPECT_EQ(header.lDetail->text(), QStringLiteral("Project Name:  sample"));
        const QRect name = drawnCaption(header.lDetail), mode = drawnCaption(header.lMode);
        EXPECT_FALSE(name.intersects(mode)) << name.right() << " " << mode.left();
        EXPECT_FALSE(name.intersects(header.bUp->geometry()));
        EXPECT_TRUE(header.pHeader->rect().contains(mode));
        EXPECT_LE(std::abs(name.center().x() - header.pHeader->width() / 2), 1);
        tamzo::testing::SaveScreenshot(editor, QStringLiteral("projecteditor-header-%1").arg(width));
        manager->CloseProjectEditor();
    }
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

// The structure results and the table view's paired grids draw a line
// under every row (and none between their columns), in the grid's line
// colour; the focused table's columns page holds a pair of them.
TEST_F(WindowDrawingTest, TheStructureGridsAndTheTableViewsGridsDrawALineUnderEveryRow)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    const int table = sampleRow(shown, QStringLiteral("Employees"), otTable);
    ASSERT_GE(table, 0);
    focusSampleRow(shown, table);
    // The detail area's columns tab ("Cols"), clicked.
    QTabBar *tabs = form->ui->pagerStructure->tabBar();
    ASSERT_TRUE(tabs->tabText(1).startsWith(QStringLiteral("Cols"))) << tabs->tabText(1).toStdString();
    tamzo::testing::MouseClick(tabs, tabs->tabRect(1).center());
    tamzo::testing::ProcessEvents();
    results::TfTableCompare *view = results::TableCompareForm();
    ASSERT_NE(view, nullptr);
    const std::pair<const char *, results::TResultTree *> grids[] = {
        {"structure results", shown->gridCompare},
        {"table view, side A", view->pairs[0]->gridA},
        {"table view, side B", view->pairs[0]->gridB},
    };
    for (const auto &[name, grid] : grids) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(grid->isVisible());
        ASSERT_GE(grid->model()->rowCount(), 2);
        const QRect row = grid->visualRect(grid->model()->index(0, 1));
        ASSERT_TRUE(row.isValid());
        const QImage drawn = grid->viewport()->grab().toImage();
        const QColor line = grid->GridLineColor();
        EXPECT_EQ(drawn.pixelColor(row.center().x(), row.bottom()), line);
        EXPECT_NE(drawn.pixelColor(row.center().x(), row.center().y()), line);
        const int x = grid->columnViewportPosition(1) + grid->columnWidth(1) - 1;
        EXPECT_NE(drawn.pixelColor(x, row.center().y() - 3), line) << "a line between the columns";
    }
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("structure-grid-lines"));
    closeResults();
}

// A table's data comparison shown by the program as a run shows it: the
// summary's rows are 22 pixels high with grid lines along every row and
// between the columns; the row viewer below marks the column that differs
// (Customer) with picture 0 in its header, in the standard view and with
// its twin side by side, and no other column.
TEST_F(WindowDrawingTest, TheDataSummaryDrawsItsGridAndTheRowViewerMarksTheDifferingColumn)
{
    form->resize(1280, 800);
    dataresults::DataSummaryViews views;
    // Column 1 (Customer) is marked as differing in the index header.
    dataresults::fixtures::TableFiles files({0, 1, 3, 4, 0, 2, 3, 4, 0, 0});
    BasicProjectHandle project;
    dataresults::TfDataCompareResults *summary = showOrdersRows(views, project, files.name);
    ASSERT_NE(summary, nullptr);

    // The summary's grid.
    results::TResultTree *grid = summary->gridCompare;
    ASSERT_GE(grid->model()->rowCount(), 1);
    const QRect row = grid->visualRect(grid->model()->index(0, 5));
    EXPECT_EQ(row.height(), 22);
    const QImage drawn = grid->viewport()->grab().toImage();
    const QColor line = grid->GridLineColor();
    EXPECT_EQ(drawn.pixelColor(row.center().x(), row.bottom()), line);
    for (const int c : {0, 1, 4}) {
        const int x = grid->columnViewportPosition(c) + grid->columnWidth(c) - 1;
        EXPECT_EQ(drawn.pixelColor(x, row.center().y()), line) << "after column " << c;
    }
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("datasummary-grid"));

    // The row viewer's header pictures: the differing column's only.
    dataresults::TfDataCmp *viewer = dataresults::DataCmp::DataDisplay();
    ASSERT_NE(viewer, nullptr);
    const auto marked = [&] {
        QStringList captions;
        const QAbstractItemModel *rows = viewer->grid()->model();
        for (int c = 0; c < rows->columnCount(); ++c)
            if (rows->headerData(c, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull() == false)
                captions << rows->headerData(c, Qt::Horizontal).toString();
        return captions;
    };
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Customer")});
    QAction *sideBySide = nullptr;
    for (QAction *action : viewer->findChildren<QAction *>())
        if (action->text() == QStringLiteral("Side by side"))
            sideBySide = action;
    ASSERT_NE(sideBySide, nullptr);
    sideBySide->trigger();
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("Customer"), QStringLiteral("Customer")}));
    tamzo::testing::SaveScreenshot(viewer, QStringLiteral("datarows-header-sidebyside"));

    closeDataResults();
    EXPECT_EQ(reports.sent.size(), 0);
}

// The sample compared as a user runs it: whenever the title names the
// share done of a side's load ("Source N% done", "Target N% done"), the
// progress window's bar under it shows that share.
TEST_F(WindowDrawingTest, TheProgressBarShowsTheShareTheTitleNames)
{
    static const QRegularExpression share(QStringLiteral("(Source|Target) (\\d+)% done"));
    QStringList seen, wrong;
    QObject::connect(form.get(), &QWidget::windowTitleChanged, form.get(), [&](const QString &Title) {
        const QRegularExpressionMatch m = share.match(Title);
        if (!m.hasMatch())
            return;
        auto *bar = form->findChild<QProgressBar *>(QStringLiteral("pb"));
        if (!bar || !bar->isVisible()) {
            wrong << Title + QStringLiteral(": no bar");
            return;
        }
        const int value = m.captured(2).toInt();
        seen << m.captured(1);
        if (bar->maximum() <= 0 || bar->value() * 100 / bar->maximum() != value)
            wrong << QStringLiteral("%1: bar %2 of %3").arg(Title).arg(bar->value()).arg(bar->maximum());
    });
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    EXPECT_TRUE(seen.contains(QStringLiteral("Source")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Target")));
    EXPECT_EQ(wrong, QStringList());
    closeResults();
}

// "Fix Internal Names" over the sample's comparison: its one object is
// not corrected yet, and its row, focused as the window opens, is drawn
// yellow (with the selection's frame round it) as "All" then says.
TEST_F(WindowDrawingTest, TheNameToolsFocusedUncorrectedRowIsDrawnYellowAsItsMessageSays)
{
    registerStructureScriptClasses();
    ProgramDialogs programDialogs(form.get());
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    const QColor yellow(0xFF, 0xFF, 0xB7);
    EXPECT_TRUE(whileModal([&] { form->bFixNamesClick(); },
                           [&](QDialog &Dialog) {
                               auto *grid = Dialog.findChild<TSearchTree *>(QStringLiteral("gridItems"));
                               ASSERT_NE(grid, nullptr);
                               ASSERT_TRUE(grid->currentIndex().isValid());
                               const QModelIndex focused = grid->currentIndex();
                               ASSERT_TRUE(grid->selectionModel()->isRowSelected(focused.row(), QModelIndex()));
                               const QImage drawn = grid->viewport()->grab().toImage();
                               // Right of the owner's text, in the middle of the row.
                               const QRect owner = grid->visualRect(focused.siblingAtColumn(2));
                               EXPECT_EQ(drawn.pixelColor(owner.right() - 4, owner.center().y()), yellow);
                               EXPECT_EQ(drawn.pixelColor(owner.center().x(), owner.top() + 1),
                                         grid->palette().color(QPalette::Highlight));
                               tamzo::testing::SaveScreenshot(&Dialog, QStringLiteral("incorrectnames-focused"));
                               quiet().clear();
                               auto *all = Dialog.findChild<QToolButton *>(QStringLiteral("bSelectAll"));
                               ASSERT_NE(all, nullptr);
                               all->click();
                               ASSERT_EQ(quiet().records().size(), 1);
                               EXPECT_TRUE(quiet().texts().first().contains(QStringLiteral("yellow row")))
                                   << quiet().texts().first().toStdString();
                           }));
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

} // namespace
