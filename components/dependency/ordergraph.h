#pragma once
// Ordering by "must come before" edges (Kahn's algorithm), shared by the
// script order of a structure comparison and the table order of a data
// update.
//
// Nodes are numbered 0 to n - 1 in tie order: whenever several nodes may
// come next, the lowest-numbered comes first, so equal inputs give equal
// orders. The caller numbers its nodes by its own tie key before adding
// edges.

#include <functional>
#include <vector>

namespace tamzo::dependency {

class OrderGraph
{
public:
    explicit OrderGraph(int nodes) : m_nodes(nodes) {}

    // `first` must come before `then`; an edge of a node to itself is
    // ignored. A circle through a breakable edge is broken there without
    // a word.
    void addEdge(int first, int then, bool breakable);

    // Every node once, keeping every edge that is not on a circle. A circle
    // (found when no node is free to come next) is broken at one of its
    // breakable edges when it has one; otherwise its lowest-numbered node
    // comes next at once and `broken` receives the circle: that node first,
    // each node followed by the one that had to come after it. Time linear
    // in nodes and edges, times the log of the nodes for the choice by
    // number, plus the walk that finds each circle.
    std::vector<int> order(const std::function<void(const std::vector<int> &circle)> &broken);

private:
    struct Edge
    {
        int first;
        int then;
        bool breakable;
    };
    int m_nodes;
    std::vector<Edge> m_edges;
};

} // namespace tamzo::dependency
