// The main window offscreen over the bundled sample's comparison: what the
// user does to the results: the double click that rebuilds them, the zoom
// window's status panel, copying rows, the hot row, and the structure
// splitter that comes back where the user left it.

#include "mainwindowtestsupport.h"

#include "displaylistmodel.h"
#include "gridcopy.h"

#include "uikit/splitter.h"
#include "ribbongroups.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMimeData>

using namespace tamzo;
using namespace tamzo::mainwindowtest;

namespace {

class ResultGridsTest : public MainWindowTest
{
protected:
    // The comparison grid's rows 0 and Last selected, the grid focused.
    void selectRows(results::TfCompareResults *Shown, int Last)
    {
        QItemSelectionModel *selection = Shown->gridCompare->selectionModel();
        selection->setCurrentIndex(Shown->compareModel->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selection->select(Shown->compareModel->index(Last, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Shown->gridCompare->setFocus();
        tamzo::testing::WaitForTimer(Shown->FocusTimer);
    }
};

// The commonest colour of a rectangle of an image.
QColor commonest(const QImage &Image, const QRect &Area)
{
    QHash<QRgb, int> counts;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            ++counts[Image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

TEST_F(ResultGridsTest, ADoubleClickOnTheResultsWindowRebuildsThem)
{
    form->resize(1180, 1000);
    results::CompareResultViews views;
    QPointer<results::TfCompareResults> shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    const int rows = shown->compareModel->rowCount();
    ASSERT_GT(rows, 0);
    // Below the last row the window's own background takes the double click.
    QWidget *viewport = shown->gridCompare->viewport();
    const QRect last = shown->gridCompare->visualRect(shown->compareModel->index(rows - 1, 0));
    QPoint below(viewport->width() / 2, last.bottom() + 10);
    if (below.y() >= viewport->height())
        below = QPoint();
    if (below.isNull())
        tamzo::testing::MouseDoubleClick(shown, QPoint(shown->width() / 2, shown->height() - 2));
    else
        tamzo::testing::MouseDoubleClick(viewport, below);
    tamzo::testing::ProcessEvents();

    EXPECT_TRUE(shown.isNull());
    results::TfCompareResults *rebuilt = results::CompareResultsForm();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->gridCompare->isVisible());
    EXPECT_EQ(rebuilt->parentWidget(), form->ui->pStructure);
    EXPECT_EQ(rebuilt->compareModel->rowCount(), rows);
    EXPECT_EQ(reports.sent.size(), 0);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-results-rebuilt"));

    // A double click on a row is the row's, not a rebuild.
    QPointer<results::TfCompareResults> kept = rebuilt;
    tamzo::testing::MouseDoubleClick(rebuilt->gridCompare->viewport(),
                                     rebuilt->gridCompare->visualRect(rebuilt->compareModel->index(0, 1)).center());
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(results::CompareResultsForm(), kept.data());
    closeResults();
}

TEST_F(ResultGridsTest, AClickOnTheZoomPanelBringsTheZoomWindowToTheFront)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    form->ui->bZoom->click();
    TfZoom *zoom = form->Zoom();
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(zoom));
    EXPECT_EQ(form->StatusPanel(3)->text(), QStringLiteral("  Zoom Active"));

    // The user goes back to the main window, then clicks the panel.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
    tamzo::testing::MouseClick(form->StatusPanel(3), QPoint(10, form->StatusPanel(3)->height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == zoom; }));
    tamzo::testing::SaveScreenshot(zoom, QStringLiteral("zoom-to-front"));

    // Closed, the zoom window stays closed: the panel is empty again.
    zoom->close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
    tamzo::testing::MouseClick(form->StatusPanel(3), QPoint(10, form->StatusPanel(3)->height() / 2));
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), form.get());
    closeResults();
}

TEST_F(ResultGridsTest, SelectedRowsAreCopiedByKeyAndByTheContextMenu)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    ASSERT_GE(shown->compareModel->rowCount(), 3);
    selectRows(shown, 2);
    const QString name0 = shown->compareModel->index(0, 1).data().toString();
    const QString name1 = shown->compareModel->index(1, 1).data().toString();
    const QString name2 = shown->compareModel->index(2, 1).data().toString();
    ASSERT_FALSE(name0.isEmpty());

    struct Way
    {
        const char *Name;
        std::function<void()> Copy;
    };
    const Way ways[] = {
        {"Ctrl+C", [&] { tamzo::testing::KeyClick(shown->gridCompare, Qt::Key_C, Qt::ControlModifier); }},
        {"context menu",
         [&] {
             QWidget *viewport = shown->gridCompare->viewport();
             const QPoint at = shown->gridCompare->visualRect(shown->compareModel->index(2, 1)).center();
             QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
             QApplication::sendEvent(viewport, &event);
             ASSERT_TRUE(shown->popup->isVisible());
             ASSERT_TRUE(shown->mCopy->isVisible());
             tamzo::testing::SaveScreenshot(form.get(), {shown->popup}, QStringLiteral("results-copy-menu"));
             const QRect item = shown->popup->actionGeometry(shown->mCopy);
             tamzo::testing::MouseClick(shown->popup, item.center());
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.Name);
        QApplication::clipboard()->clear();
        way.Copy();
        tamzo::testing::ProcessEvents();
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        for (const char *format : {"text/csv", "text/html", "text/plain", "text/rtf", "application/rtf",
                                   "text/richtext", results::kVirtualTreeDataMime})
            EXPECT_TRUE(copied->hasFormat(QLatin1String(format))) << format;
        // The captions first, then rows 0 and 2 (row 1 was not selected).
        const QStringList lines = copied->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << copied->text().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Type\tName\tOwner\tStatus\tUpdate\tAction"));
        EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 1, 1), name0);
        EXPECT_EQ(lines[2].section(QLatin1Char('\t'), 1, 1), name2);
        const QString csv = QString::fromUtf8(copied->data(QStringLiteral("text/csv")));
        EXPECT_TRUE(csv.startsWith(QStringLiteral("Type,Name,Owner,Status,Update,Action\r\n"))) << csv.toStdString();
        EXPECT_TRUE(csv.contains(name2));
        EXPECT_FALSE(name1 != name0 && name1 != name2 && csv.contains(QLatin1Char(',') + name1 + QLatin1Char(',')));
        EXPECT_TRUE(copied->html().contains(QStringLiteral("<th>Name</th>")));
        EXPECT_TRUE(copied->html().contains(name0.toHtmlEscaped()));
        const QByteArray rtf = copied->data(QStringLiteral("text/rtf"));
        EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
        EXPECT_TRUE(rtf.contains("\\row"));
        // The rows' items: two 32-bit integers.
        EXPECT_EQ(copied->data(QLatin1String(results::kVirtualTreeDataMime)).size(), 8);
    }
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

TEST_F(ResultGridsTest, TheRowUnderTheMouseIsPaintedHot)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    ASSERT_GE(shown->compareModel->rowCount(), 3);
    results::TResultTree *grid = shown->gridCompare;
    focusSampleRow(shown, 0);
    // A row without a name colour, not selected.
    int hot = -1;
    for (int r = 1; r < shown->compareModel->rowCount() && hot < 0; ++r)
        if (!shown->compareModel->Background(r).isValid() && !grid->isRowHidden(r, QModelIndex()))
            hot = r;
    ASSERT_GE(hot, 0);
    const QRect row = grid->visualRect(shown->compareModel->index(hot, 1));
    ASSERT_TRUE(row.isValid());
    const QRect cell(row.right() - 6, row.top() + 2, 4, row.height() - 4);

    EXPECT_NE(commonest(grid->viewport()->grab().toImage(), cell), results::kHotRowColor);
    tamzo::testing::MouseMove(grid->viewport(), QPoint(row.right() - 4, row.center().y()));
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(commonest(grid->viewport()->grab().toImage(), cell), results::kHotRowColor);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("results-hot-row"));

    // The mouse moves on: the row goes back to the window colour.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid->viewport(), &leave);
    tamzo::testing::ProcessEvents();
    EXPECT_NE(commonest(grid->viewport()->grab().toImage(), cell), results::kHotRowColor);
    closeResults();
}

// The sample's names hold blanks, brackets and names that begin another
// ("Offers [Spring]", "Offers [Spring] List"), its actions blanks, and many
// rows have no action: a click on the header of Name, Owner or Action sorts
// the whole list by that text, ascending, and a second click descending,
// each with no error for the user.
TEST_F(ResultGridsTest, HeaderClicksSortTheSamplesTextColumnsByTheirWholeTexts)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    ASSERT_GE(sampleRow(shown, QStringLiteral("Offers [Spring] List"), otSP), 0);
    results::TResultTree *grid = shown->gridCompare;
    QHeaderView *header = grid->header();
    const int rows = shown->compareModel->rowCount();
    struct Column
    {
        int column;
        const char *name;
    } columns[] = {{1, "Name"}, {2, "Owner"}, {5, "Action"}};
    for (const Column &c : columns) {
        SCOPED_TRACE(c.name);
        for (const bool ascending : {true, false}) {
            // Right of the owner glyph, in the middle of the section.
            const QPoint at(header->sectionViewportPosition(c.column) + header->sectionSize(c.column) / 2,
                            header->height() / 2);
            const QStringList errors =
                errorsOf([&] { tamzo::testing::MouseClick(header->viewport(), at); });
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(shown->compareModel->SortColumn(), c.column);
            EXPECT_EQ(shown->compareModel->SortOrder(), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            ASSERT_EQ(shown->compareModel->rowCount(), rows);
            for (int r = 1; r < rows; ++r) {
                const QString before = shown->compareModel->index(r - 1, c.column).data().toString();
                const QString after = shown->compareModel->index(r, c.column).data().toString();
                EXPECT_TRUE(ascending ? textOrder(before, after) <= 0 : textOrder(after, before) <= 0)
                    << r << ": \"" << before.toStdString() << "\" then \"" << after.toStdString() << "\"";
            }
        }
    }
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

TEST_F(ResultGridsTest, TheStructureSplitterComesBackWhereTheUserLeftIt)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    focusSampleRow(shown, 0);
    TTSplitter *bar = form->StructureBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->VisibleEx());
    EXPECT_EQ(bar->FindControl(), form->ui->pStructureDetails);
    // The user drags the bar 80 pixels up: the position is remembered.
    const int before = bar->y();
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    tamzo::testing::MouseDrag(bar, grip, grip - QPoint(0, 80));
    tamzo::testing::ProcessEvents();
    const int dragged = bar->y();
    ASSERT_LT(dragged, before - 40);
    EXPECT_EQ(core.LastStruSplit, dragged);
    EXPECT_EQ(bar->LastManPosition.y(), dragged);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-splitter-dragged"));

    // A taller window moves it; the next comparison puts it back.
    form->resize(form->width(), 1000);
    tamzo::testing::ProcessEvents();
    ASSERT_NE(bar->y(), dragged);
    form->ui->pager->setCurrentIndex(1);
    ASSERT_TRUE(form->ui->bStructureRefresh->isEnabled());
    form->ui->bStructureRefresh->click();
    tamzo::testing::ProcessEvents();
    shown = results::CompareResultsForm();
    ASSERT_NE(shown, nullptr);
    focusSampleRow(shown, 0);
    EXPECT_TRUE(bar->VisibleEx());
    EXPECT_TRUE(bar->DelayedMoves().isEmpty());
    EXPECT_EQ(bar->y(), dragged);
    // Moved back once, the remembered position is forgotten; the one the
    // store keeps is the splitter's own.
    EXPECT_EQ(bar->LastManPosition.y(), 0);
    EXPECT_EQ(core.LastStruSplit, dragged);
    EXPECT_EQ(reports.sent.size(), 0);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-splitter-restored"));
    closeResults();
}

} // namespace

namespace {

// The ribbon's captions at the window's smallest width: no tool button of
// any page narrower than its caption needs.
TEST_F(ResultGridsTest, TheRibbonKeepsEveryCaptionWholeAtTheSmallestWidth)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    // 1024 pixels: the Structure page's Actions stay open, whole, and
    // the groups that closed offer their commands from their button.
    form->resize(1024, 768);
    tamzo::testing::ProcessEvents();
    form->ui->pager->setCurrentIndex(1);
    tamzo::testing::ProcessEvents();
    TRibbonGroups *groups = form->RibbonGroups();
    ASSERT_NE(groups, nullptr);
    EXPECT_FALSE(groups->IsCollapsed(form->ui->atbActions));
    EXPECT_GE(form->ui->bStructureScript->width(), form->ui->bStructureScript->sizeHint().width());
    EXPECT_TRUE(groups->IsCollapsed(form->ui->mStructureComparisonFilters));
    QToolButton *closed = groups->CollapsedButton(form->ui->mStructureComparisonFilters);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->text(), QStringLiteral("Comparison Filters"));
    EXPECT_GE(closed->width(), closed->sizeHint().width());
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-ribbon-1024"));
    QMenu *menu = closed->menu();
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    QAction *missing = nullptr;
    QTimer::singleShot(0, menu, [&] {
        for (QAction *action : menu->actions()) {
            offered << action->text();
            if (action->text() == QStringLiteral("Missing"))
                missing = action;
        }
        tamzo::testing::SaveScreenshot(form.get(), {menu}, QStringLiteral("mainwindow-ribbon-closed-group"));
        menu->close();
    });
    closed->click();
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(offered.contains(QStringLiteral("Missing"))) << offered.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Different")));
    // The item is the button's own command.
    ASSERT_NE(missing, nullptr);
    const bool wasChecked = form->ui->bMissing->isChecked();
    missing->trigger();
    tamzo::testing::ProcessEvents();
    EXPECT_NE(form->ui->bMissing->isChecked(), wasChecked);
    missing = nullptr;

    form->resize(form->minimumSizeHint().width(), 768);
    tamzo::testing::ProcessEvents();
    EXPECT_LE(form->width(), 1024);
    for (int page = 0; page < form->ui->pager->count(); ++page) {
        form->ui->pager->setCurrentIndex(page);
        tamzo::testing::ProcessEvents();
        QWidget *shown = form->ui->pager->widget(page);
        for (QToolButton *button : shown->findChildren<QToolButton *>()) {
            if (!button->isVisible() || button->text().isEmpty() ||
                button->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width())
                << form->ui->pager->tabText(page).toStdString() << ": " << button->objectName().toStdString()
                << " \"" << button->text().toStdString() << "\"";
        }
        for (QGroupBox *group : shown->findChildren<QGroupBox *>()) {
            if (!group->isVisible())
                continue;
            EXPECT_GE(group->width(), group->minimumSizeHint().width()) << group->objectName().toStdString();
        }
        if (page == 1)
            tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-ribbon-smallest"));
    }
    closeResults();
}

} // namespace

namespace {

// The Structure page at 1024 and at 1920 pixels: the filter box's two check
// boxes show whole on the page and a click ticks each; the box takes the
// room the other groups leave, at most 270 pixels, and the Actions stay
// open (the groups that do not fit close).
TEST_F(ResultGridsTest, TheFilterBoxsCheckBoxesAreReachableAtBothSizes)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    TRibbonGroups *groups = form->RibbonGroups();
    ASSERT_NE(groups, nullptr);
    struct Size
    {
        int width, height;
        bool boxAtMost;
    } sizes[] = {{1024, 768, false}, {1920, 1080, true}, {1024, 768, false}};
    for (const Size &size : sizes) {
        SCOPED_TRACE(size.width);
        form->resize(size.width, size.height);
        tamzo::testing::ProcessEvents();
        form->ui->pager->setCurrentIndex(1);
        tamzo::testing::ProcessEvents();
        QWidget *page = form->ui->apStructure;
        EXPECT_FALSE(groups->IsCollapsed(form->ui->atbActions));
        for (QCheckBox *box : {form->ui->cbIgnoreOwner, form->ui->cbDeepSearch}) {
            SCOPED_TRACE(box->objectName().toStdString());
            ASSERT_TRUE(box->isVisible());
            const QRect shown(box->mapTo(page, QPoint(0, 0)), box->size());
            EXPECT_TRUE(page->rect().contains(shown)) << shown.x() << "," << shown.width();
            EXPECT_GE(box->width(), box->sizeHint().width());
            const bool was = box->isChecked();
            tamzo::testing::MouseClick(box, QPoint(8, box->height() / 2));
            EXPECT_NE(box->isChecked(), was);
            box->setChecked(was);
        }
        const QRect find(form->ui->mFind->mapTo(page, QPoint(0, 0)), form->ui->mFind->size());
        EXPECT_TRUE(page->rect().contains(find));
        EXPECT_LE(form->ui->eFind->width(), 270);
        if (size.boxAtMost) {
            EXPECT_EQ(form->ui->eFind->width(), 270);
        }
        // Nothing of the page lies past its right edge.
        for (QGroupBox *group : page->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
            if (group->isVisible()) {
                EXPECT_LE(group->mapTo(page, QPoint(group->width(), 0)).x(), page->width())
                    << group->objectName().toStdString();
            }
        tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-structure-find-%1").arg(size.width));
    }
    closeResults();
}

// At 1024 pixels the Object Filters group is closed: its button's menu
// names each command once; "Filters", a button with a click of its own
// and a menu, is one submenu that starts with that click (the filter
// panel) followed by its menu's items.
TEST_F(ResultGridsTest, TheClosedObjectFiltersOfferFiltersOnce)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    form->resize(1024, 768);
    tamzo::testing::ProcessEvents();
    form->ui->pager->setCurrentIndex(1);
    tamzo::testing::ProcessEvents();
    TRibbonGroups *groups = form->RibbonGroups();
    ASSERT_TRUE(groups->IsCollapsed(form->ui->mStructureFilters));
    QToolButton *closed = groups->CollapsedButton(form->ui->mStructureFilters);
    QStringList top, inner;
    QAction *panel = nullptr;
    QTimer::singleShot(0, form.get(), [&] {
        QMenu *menu = closed->menu();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            top << action->text();
            if (action->text() == QStringLiteral("Filters") && action->menu()) {
                QMenu *split = action->menu();
                Q_EMIT split->aboutToShow();
                for (QAction *item : split->actions())
                    inner << (item->isSeparator() ? QStringLiteral("-") : item->text());
                panel = split->actions().value(0);
            }
        }
        tamzo::testing::SaveScreenshot(form.get(), {menu}, QStringLiteral("mainwindow-objectfilters-closed"));
        menu->close();
    });
    tamzo::testing::MouseClick(closed, closed->rect().center());
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(top.count(QStringLiteral("Filters")), 1) << top.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(top.removeDuplicates(), 0);
    ASSERT_GE(inner.size(), 4);
    EXPECT_EQ(inner.mid(0, 4), (QStringList{"Filters", "-", "Show All", "Hide All"}));
    ASSERT_NE(panel, nullptr);
    panel->trigger();
    tamzo::testing::ProcessEvents();
    ASSERT_NE(filters::fFilterMgr, nullptr);
    EXPECT_TRUE(filters::fFilterMgr->isVisible());
    filters::fFilterMgr->hide();
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

TEST_F(ResultGridsTest, TheDataSplitterComesBackWhereTheUserLeftIt)
{
    dataresults::DataSummaryViews views;
    BasicProjectHandle project;
    ASSERT_NE(showDataResults(views, project), nullptr);
    TTSplitter *bar = form->DataBar();
    ASSERT_TRUE(bar->VisibleEx());
    EXPECT_EQ(bar->FindControl(), form->ui->pDataDetails);

    // The user drags the bar 60 pixels up.
    const int before = bar->y();
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    tamzo::testing::MouseDrag(bar, grip, grip - QPoint(0, 60));
    tamzo::testing::ProcessEvents();
    const int dragged = bar->y();
    ASSERT_LT(dragged, before - 30);
    EXPECT_EQ(core.LastDataSplit, dragged);
    EXPECT_EQ(bar->LastManPosition.y(), dragged);

    // A taller window moves it; the next data results put it back.
    form->resize(form->width(), 1000);
    tamzo::testing::ProcessEvents();
    ASSERT_NE(bar->y(), dragged);
    core.Events->DisplayRowComparisonResults();
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(bar->y(), dragged);
    EXPECT_EQ(bar->LastManPosition.y(), 0);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-data-splitter"));

    closeDataResults();
}

} // namespace
