/*
 * Checks finding in a tree, first through the keyboard and the find dialog, then through the row
 * walker underneath. The tree asks a handler about one row after another, moves the focus to the
 * first match and beeps on a miss. The walker tests replace the handler with one that matches
 * nothing, so the list of rows looked at shows the whole path of a walk.
 */
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/searchtree.h"
#include "uikit/searchwalk.h"

#include <QStandardItemModel>

using namespace tamzo;
using namespace tamzo::testing;

class SearchTreeTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // The order matters to the tests: the two names starting with "ap" are rows 0 and 3, with
        // misses between them, and the only "d" is last.
        for (const char *name : {"apple", "banana", "cherry", "apricot", "date"})
            model.appendRow(new QStandardItem(name));
        tree.setModel(&model);
        tree.SearchOptions()->SetSearch(isAll);
        tree.OnSearch = [](TBaseVirtualTree *, const QModelIndex &node, const QString &text, int &result) {
            // 0 means a match, as in a string comparison, and anything else a miss. startsWith()
            // is case-sensitive here whatever the dialog says.
            result = node.data().toString().startsWith(text) ? 0 : 1;
        };
        // The hook is set on the class and not on this tree, and it captures the fixture.
        // TearDown() must take it out, or a later beep would call into a destroyed object.
        TSearchTree::SetBeepHook([this] { ++beeps; });
        tree.resize(300, 200);
        ASSERT_TRUE(ShowAndWait(&tree));
    }
    void TearDown() override
    {
        TSearchTree::SetBeepHook(nullptr);
        WidgetTest::TearDown();
    }
    int row() const { return tree.currentIndex().row(); }
    void findFromDialog(const QString &text, bool down = true)
    {
        // Has to come first: FindDialog() is null until the dialog has been shown once. The search
        // is then started by sending the dialog's signal, without pressing its button.
        tree.DisplayFind();
        tree.FindDialog()->SetFindText(text);
        tree.FindDialog()->SetDown(down);
        Q_EMIT tree.FindDialog()->find();
        ProcessEvents();
    }

    QStandardItemModel model;
    // Declared after the model, so it is destroyed before it.
    TSearchTree tree;
    int beeps = 0;
};

TEST_F(SearchTreeTest, CtrlFThenF3FindsAndWraps)
{
    tree.setCurrentIndex(model.index(0, 0));
    tree.setFocus();
    KeyClick(&tree, Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(tree.FindDialog(), nullptr);
    EXPECT_TRUE(tree.FindDialog()->isVisible());
    // A find from the dialog begins with the focused row itself; F3 sets the flag and begins after
    // it. That is why the first find stays on row 0 and the next goes on to row 3.
    EXPECT_FALSE(tree.SearchOptions()->CheckNext);
    tree.FindDialog()->SetFindText("ap");
    tree.FindDialog()->SetMatchCase(true);
    Q_EMIT tree.FindDialog()->find();
    ProcessEvents();
    EXPECT_FALSE(tree.FindDialog()->isVisible());
    EXPECT_EQ(row(), 0); // the focused row matches and stays
    EXPECT_TRUE(tree.selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_TRUE(tree.SearchOptions()->MatchCase());
    EXPECT_EQ(tree.SearchOptions()->SearchBuffer, "ap");

    // Key presses are meant for the tree, so it gets the focus back from the dialog.
    tree.setFocus();
    KeyClick(&tree, Qt::Key_F3);
    EXPECT_TRUE(tree.SearchOptions()->CheckNext);
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(tree.SearchOptions()->LastSearchNode, model.index(3, 0));
    KeyClick(&tree, Qt::Key_F3);
    EXPECT_EQ(row(), 0); // wrapped
    EXPECT_EQ(tree.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(beeps, 0);

    // Backward from the dialog.
    findFromDialog("d", false);
    // The focus was on row 0, which does not match "d". Going backward from there wraps to the
    // last row, 4.
    EXPECT_EQ(row(), 4);
    EXPECT_EQ(tree.SearchOptions()->SearchDirection(), sdBackward);

    // A miss beeps and leaves focus and selection.
    findFromDialog("zz");
    EXPECT_EQ(row(), 4);
    EXPECT_EQ(beeps, 1);
}

TEST_F(SearchTreeTest, F3BeforeTheDialogDoesNothing)
{
    tree.setCurrentIndex(model.index(1, 0));
    tree.setFocus();
    KeyClick(&tree, Qt::Key_F3);
    // F3 neither opens the dialog nor beeps while there is no text to repeat.
    EXPECT_EQ(tree.FindDialog(), nullptr);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(beeps, 0);
}

TEST_F(SearchTreeTest, WithoutAHandlerTheFocusedRowMatches)
{
    // With nobody to compare, the first row looked at counts as a hit, whatever the text.
    tree.OnSearch = nullptr;
    tree.setCurrentIndex(model.index(2, 0));
    findFromDialog("anything");
    EXPECT_EQ(row(), 2);
    // With the find switched off nothing happens.
    tree.SearchOptions()->SetSearch(isNone);
    tree.setCurrentIndex(model.index(1, 0));
    findFromDialog("anything");
    EXPECT_EQ(row(), 1);
}

TEST_F(SearchTreeTest, SearchNoneForgetsTheLastHit)
{
    tree.SearchOptions()->SetSearchStart(ssLastHit);
    findFromDialog("cherry");
    EXPECT_EQ(tree.SearchOptions()->LastSearchNode, model.index(2, 0));
    tree.SearchOptions()->SetSearch(isNone);
    // Switching the find off clears the last hit and the typed text; switching it on again does
    // not bring them back.
    EXPECT_FALSE(tree.SearchOptions()->LastSearchNode.isValid());
    EXPECT_TRUE(tree.SearchOptions()->SearchBuffer.isEmpty());
    tree.SearchOptions()->SetSearch(isAll);
    EXPECT_FALSE(tree.SearchOptions()->LastSearchNode.isValid());
    // SearchTimeout is the tree's one value.
    tree.SearchOptions()->SetSearchTimeout(250);
    EXPECT_EQ(tree.SearchTimeout(), 250);
}

namespace {

// A list that hands out its rows in batches of three.
class LazyModel : public QAbstractListModel
{
public:
    // Reports only the rows handed out so far, so a walker that never calls fetchMore() sees the
    // list end early.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : fetched; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("row %1").arg(index.row())) : QVariant();
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && fetched < total; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        // The last batch is cut to what is left: 3, 6, 9, then min(3, 10 - 9) = 1.
        const int more = std::min(3, total - fetched);
        // Qt's views need to be told before and after the row count changes; `fetched` may only
        // grow between the two calls.
        beginInsertRows(QModelIndex(), fetched, fetched + more - 1);
        fetched += more;
        endInsertRows();
        ++fetches;
    }
    int total = 10;
    int fetched = 3;
    int fetches = 0;
};

} // namespace

TEST_F(SearchTreeTest, RowWalkerFetchesOnlyWhenAskedTo)
{
    LazyModel lazy;
    QTreeView view;
    view.setModel(&lazy);
    // Attaching the view may already have fetched rows, so both counters go back to the start.
    lazy.fetches = 0;
    lazy.fetched = 3;
    int looked = 0;
    // Counts the row and answers 1, a miss, so the walk goes on to its end.
    TreeRowWalker walker(&view, [&](const QModelIndex &) { return ++looked, 1; });
    auto outcome = RunSearchWalk(walker, QModelIndex(), isInitializedOnly, sdForward, false);
    EXPECT_FALSE(outcome.found);
    EXPECT_EQ(looked, 3);
    EXPECT_EQ(lazy.fetches, 0);
    looked = 0;
    // The same walker now has to fetch the other seven rows on its way.
    outcome = RunSearchWalk(walker, QModelIndex(), isAll, sdForward, false);
    EXPECT_EQ(looked, 10);
    EXPECT_EQ(lazy.fetched, 10);
    EXPECT_GT(lazy.fetches, 0);
}

TEST_F(SearchTreeTest, RowWalkerVisibleOnlySkipsCollapsedParents)
{
    QStandardItemModel nested;
    auto *parent = new QStandardItem("parent");
    parent->appendRow(new QStandardItem("child 1"));
    parent->appendRow(new QStandardItem("child 2"));
    nested.appendRow(parent);
    nested.appendRow(new QStandardItem("after"));
    QTreeView view;
    view.setModel(&nested);
    QStringList looked;
    TreeRowWalker walker(&view, [&](const QModelIndex &node) { return looked.append(node.data().toString()), 1; });
    RunSearchWalk(walker, QModelIndex(), isVisibleOnly, sdForward, false);
    // A QTreeView starts with its parents collapsed, so the children are passed over.
    EXPECT_EQ(looked, QStringList({"parent", "after"}));
    looked.clear();
    RunSearchWalk(walker, QModelIndex(), isAll, sdBackward, false);
    // The exact reverse of the forward order: children from last to first, then their parent. With
    // isAll a collapsed parent hides nothing.
    EXPECT_EQ(looked, QStringList({"after", "child 2", "child 1", "parent"}));
    view.expand(nested.index(0, 0));
    looked.clear();
    RunSearchWalk(walker, QModelIndex(), isVisibleOnly, sdForward, false);
    EXPECT_EQ(looked, QStringList({"parent", "child 1", "child 2", "after"}));
    // The invalid index stands for the root, which is not a row and so never counts as visible.
    EXPECT_FALSE(walker.isFullyVisible(QModelIndex()));
}
