#include "ordergraph.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace tamzo::dependency {

void OrderGraph::addEdge(int first, int then, bool breakable)
{
    if (first != then)
        m_edges.push_back({first, then, breakable});
}

std::vector<int> OrderGraph::order(const std::function<void(const std::vector<int> &)> &broken)
{
    const int n = m_nodes;
    const int e = int(m_edges.size());

    // The edges out of and into each node: node v's are the edge numbers
    // outEdges[outStart[v]] up to outEdges[outStart[v + 1]] (inEdges alike).
    std::vector<int> outStart(n + 1, 0), inStart(n + 1, 0);
    for (const Edge &edge : m_edges) {
        ++outStart[edge.first + 1];
        ++inStart[edge.then + 1];
    }
    for (int v = 0; v < n; ++v) {
        outStart[v + 1] += outStart[v];
        inStart[v + 1] += inStart[v];
    }
    std::vector<int> outEdges(e), inEdges(e);
    std::vector<int> outAt(outStart.begin(), outStart.end() - 1), inAt(inStart.begin(), inStart.end() - 1);
    for (int k = 0; k < e; ++k) {
        outEdges[outAt[m_edges[k].first]++] = k;
        inEdges[inAt[m_edges[k].then]++] = k;
    }

    // waiting[v]: the edges into v whose first node is not placed yet and
    // that are not broken. A node is free when none is left.
    std::vector<int> waiting(n, 0);
    for (const Edge &edge : m_edges)
        ++waiting[edge.then];
    std::vector<char> placed(n, 0), brokenEdge(e, 0);
    std::priority_queue<int, std::vector<int>, std::greater<int>> free;
    for (int v = 0; v < n; ++v)
        if (waiting[v] == 0)
            free.push(v);

    // Per node, the first edge into it that may still hold it back; it
    // only moves forward, since placed nodes and broken edges stay so.
    std::vector<int> inCursor(inStart.begin(), inStart.end() - 1);
    auto holdingEdge = [&](int v) {
        for (int &at = inCursor[v]; at < inStart[v + 1]; ++at) {
            const int k = inEdges[at];
            if (!brokenEdge[k] && !placed[m_edges[k].first])
                return k;
        }
        return -1; // not reached: a node that is not free is held back
    };

    std::vector<int> onPath(n, -1);
    int lowestOpen = 0;
    // Nothing is free: follow what holds back the lowest open node until a
    // node repeats, and break the circle found.
    auto breakCircle = [&] {
        while (placed[lowestOpen])
            ++lowestOpen;
        std::vector<int> path, pathEdges;
        int v = lowestOpen;
        while (onPath[v] < 0) {
            onPath[v] = int(path.size());
            path.push_back(v);
            const int k = holdingEdge(v);
            pathEdges.push_back(k);
            v = m_edges[k].first;
        }
        const int from = onPath[v];
        for (int p : path)
            onPath[p] = -1;
        // circle[i] is held back by circleEdges[i], whose first node is
        // circle[i + 1] (the last one's is circle[0]).
        const std::vector<int> circle(path.begin() + from, path.end());
        const std::vector<int> circleEdges(pathEdges.begin() + from, pathEdges.end());

        int breakAt = -1;
        for (int i = 0; i < int(circle.size()); ++i)
            if (m_edges[circleEdges[i]].breakable && (breakAt < 0 || circle[i] < circle[breakAt]))
                breakAt = i;
        if (breakAt >= 0) {
            brokenEdge[circleEdges[breakAt]] = 1;
            if (--waiting[circle[breakAt]] == 0)
                free.push(circle[breakAt]);
            return;
        }
        const int lowest = *std::min_element(circle.begin(), circle.end());
        waiting[lowest] = 0;
        free.push(lowest);
        if (broken) {
            // The circle in the order its nodes had to come, from the lowest.
            std::vector<int> report(circle.rbegin(), circle.rend());
            std::rotate(report.begin(), std::find(report.begin(), report.end(), lowest), report.end());
            broken(report);
        }
    };

    std::vector<int> out;
    out.reserve(n);
    while (int(out.size()) < n) {
        if (free.empty()) {
            breakCircle();
            continue;
        }
        const int v = free.top();
        free.pop();
        placed[v] = 1;
        out.push_back(v);
        for (int at = outStart[v]; at < outStart[v + 1]; ++at) {
            const int k = outEdges[at];
            // A node let go at a circle is placed already; its count runs
            // below zero and never frees it twice.
            if (!brokenEdge[k] && --waiting[m_edges[k].then] == 0)
                free.push(m_edges[k].then);
        }
    }
    return out;
}

} // namespace tamzo::dependency
