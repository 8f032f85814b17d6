/*
 * Runs RunSearchWalk over a flat list of fake rows instead of a real tree view. A layout string is
 * parsed into rows, and the walker steps through them by index in either direction, leaving out
 * the rows the search mode excludes. While the walk runs, the walker records the names it was
 * asked to examine and counts the rows it fetched. Every table entry gets a walker of its own and
 * checks the outcome together with both records, so a right hit reached by a wrong route still
 * fails.
 */
#include "uikit/searchwalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tamzo;

namespace {

// Rows in walk order, written "a b* c~ d-": * matches, ~ not fetched yet,
// - inside a collapsed parent.
struct FakeRow
{
    std::string name;
    bool match = false;
    bool initialized = true;
    bool visible = true;
};

struct FakeWalker
{
    using Node = const FakeRow *;

    // Nodes are pointers into this vector, so it must not grow or be reassigned once the
    // constructor is done; a reallocation would leave every node dangling.
    std::vector<FakeRow> rows;
    int fetched = 0;
    std::string looked; // names of the rows examined, in order

    explicit FakeWalker(const std::string &layout)
    {
        std::string word;
        // Empty words are dropped, so an empty layout gives no rows at all and doubled blanks add
        // none.
        auto flush = [&] {
            if (word.empty())
                return;
            FakeRow row;
            for (char c : word) {
                if (c == '*')
                    row.match = true;
                else if (c == '~')
                    row.initialized = false;
                else if (c == '-')
                    row.visible = false;
                else
                    row.name += c;
            }
            rows.push_back(row);
            word.clear();
        };
        for (char c : layout) {
            if (c == ' ')
                flush();
            else
                word += c;
        }
        // The last word has no blank after it and would be lost without this call.
        flush();
    }

    bool walks(int i, TVTIncrementalSearch mode) const
    {
        if (mode == isInitializedOnly)
            return rows[i].initialized;
        if (mode == isVisibleOnly)
            return rows[i].visible;
        // isNone passes every row here, so the "isNone finds nothing" case shows that
        // RunSearchWalk itself refuses the mode.
        return true;
    }
    Node visit(int i, TVTIncrementalSearch mode)
    {
        // Only isAll fetches. With "a b~ c~* d*" the walk passes b and c before it stops at c, so
        // fetched ends at 2.
        if (mode == isAll && !rows[i].initialized) {
            rows[i].initialized = true; // fetched as the walk passes
            ++fetched;
        }
        return &rows[i];
    }
    int indexOf(Node n) const { return int(n - rows.data()); }
    Node from(int i, int step, TVTIncrementalSearch mode)
    {
        for (; i >= 0 && i < int(rows.size()); i += step)
            if (walks(i, mode))
                return visit(i, mode);
        return nullptr;
    }

    Node first(TVTIncrementalSearch mode) { return from(0, 1, mode); }
    Node last(TVTIncrementalSearch mode) { return from(int(rows.size()) - 1, -1, mode); }
    Node next(Node n, TVTIncrementalSearch mode) { return from(indexOf(n) + 1, 1, mode); }
    Node previous(Node n, TVTIncrementalSearch mode) { return from(indexOf(n) - 1, -1, mode); }
    bool isInitialized(Node n) const { return n->initialized; }
    bool isFullyVisible(Node n) const { return n->visible; }
    // Zero means a match, the same convention as DoIncrementalSearch in the real tree.
    int search(Node n)
    {
        looked += n->name;
        return n->match ? 0 : 1;
    }
    Node named(const std::string &name) const
    {
        for (const auto &row : rows)
            if (row.name == name)
                return &row;
        return nullptr;
    }
};

} // namespace

TEST(SearchWalk, Cases)
{
    const struct
    {
        const char *what;
        const char *rows;
        const char *start; // "" for no start row
        TVTIncrementalSearch mode;
        TVTSearchDirection direction;
        bool checkNext;
        const char *hit; // "" for none
        bool beep;
        // Order and repeats both count. From b in "a b c" the dialog's find examines b first, then
        // c and a, and meets b again on coming round, which gives "bcab"; F3 skips the first look
        // and gives "cab".
        const char *looked;
        int fetched;
    } cases[] = {
        {"no handler (all match): the dialog's find keeps the focused row", "a* b* c*", "b", isAll, sdForward, false,
         "b", false, "b", 0},
        {"the dialog's find examines the start row first", "a b* c*", "b", isAll, sdForward, false, "b", false, "b",
         0},
        {"F3 goes on from the next row", "a* b c* d", "a", isAll, sdForward, true, "c", false, "bc", 0},
        {"F3 wraps past the last row to the first", "a* b c* d", "c", isAll, sdForward, true, "a", false, "da", 0},
        {"no focused row, forward: from the first", "a b* c*", "", isAll, sdForward, false, "b", false, "ab", 0},
        {"no focused row, backward: from the last", "a* b* c", "", isAll, sdBackward, false, "b", false, "cb", 0},
        {"backward from the first row wraps to the last", "a b c*", "a", isAll, sdBackward, false, "c", false, "ac",
         0},
        {"backward F3 wraps to the last", "a* b c*", "a", isAll, sdBackward, true, "c", false, "c", 0},
        {"visible only: rows in collapsed parents are never examined", "a b-* c*", "", isVisibleOnly, sdForward,
         false, "c", false, "ac", 0},
        {"visible only: a hidden start row is dropped", "a* b- c*", "b", isVisibleOnly, sdForward, false, "a", false,
         "a", 0},
        {"initialized only: skips rows not fetched and fetches none", "a b~* c~ d*", "", isInitializedOnly,
         sdForward, false, "d", false, "ad", 0},
        {"all: fetches rows as it goes", "a b~ c~* d*", "", isAll, sdForward, false, "c", false, "abc", 2},
        {"initialized only: a start row not fetched is dropped", "a* b~ c", "b", isInitializedOnly, sdForward, true,
         "a", false, "a", 0},
        {"empty tree: silent", "", "", isAll, sdForward, false, "", false, "", 0},
        {"isNone finds nothing", "a* b*", "a", isNone, sdForward, false, "", false, "", 0},
        {"a miss that comes back to the start row beeps", "a b c", "b", isAll, sdForward, true, "", true, "cab", 0},
        {"a miss from the dialog beeps too", "a b c", "b", isAll, sdForward, false, "", true, "bcab", 0},
        {"a miss without a start row is silent", "a b c", "", isAll, sdForward, false, "", false, "abc", 0},
        {"F3 whose only match is the start row: nothing, no beep", "a b* c", "b", isAll, sdForward, true, "", false,
         "cab", 0},
        {"F3 on a one-row tree", "a*", "a", isAll, sdForward, true, "", false, "a", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeWalker walker(c.rows);
        // A misspelt start name would also give nullptr and quietly turn the case into one without
        // a start row.
        const auto start = *c.start ? walker.named(c.start) : nullptr;
        const auto outcome = RunSearchWalk(walker, start, c.mode, c.direction, c.checkNext);
        EXPECT_EQ(outcome.found, *c.hit != 0);
        // A miss has a null hit, which is compared as an empty name to suit the "" in the table.
        EXPECT_EQ(outcome.hit ? outcome.hit->name : std::string(), std::string(c.hit));
        EXPECT_EQ(outcome.beep, c.beep);
        EXPECT_EQ(walker.looked, std::string(c.looked));
        EXPECT_EQ(walker.fetched, c.fetched);
    }
}
