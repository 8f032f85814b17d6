#pragma once
// One find of the search tree as a walk over the tree's rows, apart from
// any widget.
//
// The walker gives the rows; `Node{}` is no row and rows compare with ==:
//
//   struct Walker {
//       using Node = ...;
//       Node first(TVTIncrementalSearch mode);            // first row of the walk
//       Node last(TVTIncrementalSearch mode);             // last row of the walk
//       Node next(Node node, TVTIncrementalSearch mode);  // Node{} after the last
//       Node previous(Node node, TVTIncrementalSearch mode);
//       bool isInitialized(Node node);    // its row has been fetched
//       bool isFullyVisible(Node node);   // every parent is expanded
//       int search(Node node);            // 0 when the row matches
//   };
//
// The modes: isAll walks every row, fetching rows as it goes; isInitialized-
// Only walks the rows already fetched and fetches none; isVisibleOnly walks
// the rows whose parents are all expanded.

#include "uikit/kittypes.h"

namespace tamzo {

template <class Node>
struct SearchOutcome
{
    Node hit{};        // the matching row, or Node{}
    bool found = false;
    bool beep = false; // a miss that ended on a row that does not match
};

// Runs one find from `start` (Node{} for none: the walk then begins at its
// first row going forward, at its last going backward). With `checkNext`
// the start row itself is looked at last (find next); without, first. The
// walk wraps around the end when it had a start row, and stops when it
// comes back to it. `search` isNone finds nothing.
template <class Walker>
SearchOutcome<typename Walker::Node> RunSearchWalk(Walker &walker, typename Walker::Node start,
                                                   TVTIncrementalSearch search,
                                                   TVTSearchDirection direction, bool checkNext)
{
    using Node = typename Walker::Node;
    SearchOutcome<Node> outcome;
    if (search == isNone)
        return outcome;
    const bool forward = direction == sdForward;
    if (start != Node{}) {
        if (search == isInitializedOnly && !walker.isInitialized(start))
            start = Node{};
        else if (search == isVisibleOnly && !walker.isFullyVisible(start))
            start = Node{};
    }
    auto step = [&](Node n) { return forward ? walker.next(n, search) : walker.previous(n, search); };
    auto wrap = [&]() { return forward ? walker.first(search) : walker.last(search); };

    Node node;
    if (start == Node{}) {
        node = wrap();
    } else if (checkNext) {
        node = step(start);
        if (node == Node{})
            node = wrap();
    } else {
        node = start;
    }
    // After the first row looked at, arriving at the start row ends the walk.
    bool looked = false;
    while (node != Node{}) {
        if (looked || checkNext) {
            if (start != Node{} && node == start)
                break;
        }
        looked = true;
        if (walker.search(node) == 0) {
            outcome.hit = node;
            outcome.found = true;
            return outcome;
        }
        Node following = step(node);
        if (following == Node{} && start != Node{})
            following = wrap();
        node = following;
    }
    // Where the walk stopped: the start row, or nothing when it ran out.
    if (node != Node{} && walker.search(node) != 0)
        outcome.beep = true;
    return outcome;
}

} // namespace tamzo
