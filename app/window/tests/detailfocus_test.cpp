// The main window offscreen over the bundled sample's comparison: whatever
// moves the focused row of the structure results (the find box's filter,
// "Refresh After Update" of the script manager, the double click that
// rebuilds the results, a click or Home on the one row a filter leaves),
// the detail view names the focused row's object, or nothing shows when
// no row has the focus; and the find box says what the list shows.

#include "mainwindowtestsupport.h"

#include "diagramcompare.h"
#include "scriptmgr.h"
#include "tablecompare.h"

#include <functional>
#include <utility>
#include <vector>

using namespace tamzo;
using namespace tamzo::mainwindowtest;

namespace {

using Names = std::pair<QString, QString>;

class DetailFocusTest : public MainWindowTest
{
protected:
    static results::TfCompareResults *shown() { return results::CompareResultsForm(); }

    // The pause between a focus change and its detail view waited out
    // (a rebuild posted by a double click first).
    static void settle()
    {
        tamzo::testing::ProcessEvents();
        // What follows checks the outcome, not how long it took.
        static_cast<void>(QTest::qWaitFor(
            [] {
                results::TfCompareResults *window = shown();
                return !window || ((!window->FocusTimer || !window->FocusTimer->isActive()) && !window->DoingFocus);
            },
            30000));
        tamzo::testing::ProcessEvents();
    }

    // What the detail area shows: the names of sides A and B of its view;
    // nothing while the area is hidden or no view is open.
    Names detailNames() const
    {
        if (!form->ui->pStructureDetails->isVisible())
            return {};
        if (results::TfTableCompare *view = results::TableCompareForm())
            return {view->pairs[0]->lNameA->text(), view->pairs[0]->lNameB->text()};
        if (results::TfDefinitionCompare *view = results::DefinitionCompareForm())
            return {view->lObjectNameA->text(), view->lObjectNameB->text()};
        if (results::TfDiagramCompare *view = results::DiagramCompareForm())
            return {view->lDiagramNameA->text(), view->lDiagramNameB->text()};
        return {};
    }

    // The names of the focused row's object (nothing without a focused,
    // selected and visible row).
    static Names focusedNames()
    {
        results::TfCompareResults *window = shown();
        if (!window)
            return {};
        const QModelIndex current = window->gridCompare->currentIndex();
        if (!current.isValid() || window->gridCompare->isRowHidden(current.row(), QModelIndex()) ||
            !window->gridCompare->selectionModel()->isRowSelected(current.row(), QModelIndex()))
            return {};
        return {window->compareModel->Text(current.row(), "DisplayNameA"),
                window->compareModel->Text(current.row(), "DisplayNameB")};
    }

    // The last visible row focused by a click, as a start that no action
    // below focuses by itself.
    void clickLastRow()
    {
        results::TfCompareResults *window = shown();
        int last = window->compareModel->rowCount() - 1;
        while (last > 0 && window->gridCompare->isRowHidden(last, QModelIndex()))
            --last;
        const QModelIndex index = window->compareModel->index(last, 1);
        window->gridCompare->scrollTo(index);
        tamzo::testing::MouseClick(window->gridCompare->viewport(), window->gridCompare->visualRect(index).center());
        settle();
    }

    // The find box in filter mode: Text typed and its magnifier clicked.
    void filterBy(const QString &Text)
    {
        form->ui->eFind->setText(Text);
        form->ui->eFind->RightButton()->Action()->trigger();
        settle();
    }

    // The one row the filter left: a click on it, or Home in the list.
    void clickOnlyRow()
    {
        results::TfCompareResults *window = shown();
        const QModelIndex current = window->gridCompare->currentIndex();
        ASSERT_TRUE(current.isValid());
        tamzo::testing::MouseClick(window->gridCompare->viewport(),
                                   window->gridCompare->visualRect(current.siblingAtColumn(1)).center());
    }
    void homeOnOnlyRow()
    {
        shown()->gridCompare->setFocus();
        QTest::keyClick(shown()->gridCompare, Qt::Key_Home);
    }

    // The script manager opened from the ribbon and closed after a run
    // (its "Refresh After Update" box is on by default); the side it did
    // not run is left unrun. FromFile: in a session that a project file
    // opened, where a comparison does not take the focus to the results.
    void refreshAfterUpdate(bool FromFile)
    {
        road->ItsDblClick = FromFile;
        registerStructureScriptClasses();
        bool opened = false;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            dialogs::TfScriptMgr *manager = dialogs::fScriptMgr;
            if (!manager || !manager->isVisible())
                return;
            closer.stop();
            opened = true;
            manager->RefreshResults = true;
            quiet().queueAnswer(IdFirstCustom);
            manager->reject();
        });
        closer.start();
        road->StructureCompared = false;
        form->aSyncExecute();
        settle();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(road->StructureCompared);
    }

    // A double click on the results below their last row.
    void doubleClickBackground()
    {
        results::TfCompareResults *window = shown();
        QWidget *viewport = window->gridCompare->viewport();
        int last = window->compareModel->rowCount() - 1;
        while (last > 0 && window->gridCompare->isRowHidden(last, QModelIndex()))
            --last;
        const QRect row = window->gridCompare->visualRect(window->compareModel->index(last, 0));
        ASSERT_LT(row.bottom() + 10, viewport->height());
        tamzo::testing::MouseDoubleClick(viewport, QPoint(viewport->width() / 2, row.bottom() + 10));
        settle();
    }

    // The find box says what the list shows: in force (the × button) while
    // a search filter narrows the list, idle otherwise.
    void expectFindBoxAgrees(results::CompareResultViews &Views)
    {
        EXPECT_EQ(form->ui->eFind->Active(), Views.IsFindActive());
        EXPECT_EQ(form->ui->eFind->RightButton()->ImageIndex(), Views.IsFindActive() ? 55 : 54);
        EXPECT_EQ(form->StatusPanel(0)->text().contains(QLatin1String("Find")), Views.IsFindActive());
    }
};

TEST_F(DetailFocusTest, TheDetailViewNamesTheFocusedRowAfterEveryAction)
{
    form->resize(1180, 1000);
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    // The results take more of the window (the user drags the bar between
    // them and the detail down), so that a filtered list leaves room under
    // its last row.
    focusSampleRow(shown(), 0);
    TTSplitter *bar = form->StructureBar();
    ASSERT_TRUE(bar && bar->VisibleEx());
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    tamzo::testing::MouseDrag(bar, grip, grip + QPoint(0, 120));
    settle();
    const QString severalRows = QStringLiteral("Orders");
    const QString oneRow = QStringLiteral("trOrders_Audit");

    const std::vector<std::pair<const char *, std::function<void()>>> actions = {
        {"the find box's magnifier", [&] { filterBy(severalRows); }},
        {"Refresh After Update under a search filter",
         [&] {
             filterBy(severalRows);
             clickLastRow();
             refreshAfterUpdate(false);
         }},
        {"Refresh After Update in a session a project file opened", [&] { refreshAfterUpdate(true); }},
        {"a double click on the background under a search filter",
         [&] {
             filterBy(severalRows);
             clickLastRow();
             doubleClickBackground();
         }},
        {"a click on the one row left",
         [&] {
             filterBy(oneRow);
             clickOnlyRow();
         }},
        {"Home on the one row left",
         [&] {
             filterBy(oneRow);
             homeOnOnlyRow();
         }},
    };
    for (const auto &[name, act] : actions) {
        SCOPED_TRACE(name);
        // A start: no search filter, the last row focused and shown.
        if (form->ui->eFind->Active())
            form->ui->eFind->RightButton()->Action()->trigger();
        form->ui->eFind->clear();
        settle();
        clickLastRow();
        const Names before = detailNames();
        ASSERT_FALSE(before.first.isEmpty() && before.second.isEmpty());
        ASSERT_EQ(before, focusedNames());

        act();
        ASSERT_NE(shown(), nullptr);
        const Names focused = focusedNames();
        EXPECT_FALSE(focused.first.isEmpty() && focused.second.isEmpty());
        EXPECT_NE(focused, before);
        EXPECT_EQ(detailNames(), focused);
        expectFindBoxAgrees(views);
    }
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-detail-focus"));

    // A filter that leaves no row: nothing is focused and nothing shows.
    filterBy(QStringLiteral("no object has this name"));
    EXPECT_EQ(focusedNames(), Names());
    EXPECT_EQ(detailNames(), Names());
    expectFindBoxAgrees(views);
    // The filter removed, the first row focused and shown again.
    form->ui->eFind->RightButton()->Action()->trigger();
    settle();
    EXPECT_NE(focusedNames(), Names());
    EXPECT_EQ(detailNames(), focusedNames());
    expectFindBoxAgrees(views);

    // The focused row let go (Ctrl+click): nothing shows; clicked again,
    // its details come back.
    results::TfCompareResults *window = shown();
    const QPoint row = window->gridCompare->visualRect(window->gridCompare->currentIndex().siblingAtColumn(1)).center();
    tamzo::testing::MouseClick(window->gridCompare->viewport(), row, Qt::LeftButton, Qt::ControlModifier);
    settle();
    EXPECT_EQ(focusedNames(), Names());
    EXPECT_EQ(detailNames(), Names());
    tamzo::testing::MouseClick(window->gridCompare->viewport(), row);
    settle();
    EXPECT_NE(focusedNames(), Names());
    EXPECT_EQ(detailNames(), focusedNames());
    EXPECT_EQ(reports.sent.size(), 0);

    results::CloseCompareResults(core.Events.get());
    results::SetResultsMainWindow(nullptr);
    form->SetResultViews(nullptr);
}

} // namespace
