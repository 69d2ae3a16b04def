// Maximum clique of the disjointness graph by a branch-and-bound search over
// a fixed elimination order.
#include "unavoidables/DisjointSets.h"

#include <algorithm>

bool areDisjoint(const UnavoidableSet& a, const UnavoidableSet& b) {
    for (int i = 0; i < a.size; ++i)
        for (int j = 0; j < b.size; ++j)
            if (a.cells[i] == b.cells[j]) return false;
    return true;
}

DisjointnessGraph::DisjointnessGraph(int vertexCount)
    : vertexCount_(vertexCount),
      matrix_(static_cast<std::size_t>(vertexCount) * static_cast<std::size_t>(vertexCount), 0) {}

DisjointnessGraph DisjointnessGraph::ofSets(const UnavoidableSetList& list) {
    const int count = static_cast<int>(list.size());
    DisjointnessGraph graph(count);
    for (int i = 0; i < count; ++i)
        for (int j = i; j < count; ++j)
            if (areDisjoint(list[i], list[j])) graph.join(i, j);
    return graph;
}

namespace {

class CliqueSearch {
  public:
    explicit CliqueSearch(const DisjointnessGraph& graph)
        : graph_(graph), best_(graph.vertexCount()), current_(graph.vertexCount()) {}

    std::vector<int> run() {
        IndexList order = eliminationOrder();
        expand(1, 1, order);
        return std::vector<int>(best_.items.begin(), best_.items.begin() + best_.count);
    }

  private:
    // Vertices by repeatedly removing the one with the fewest neighbours left,
    // so the search starts from the sets with the fewest disjoint partners.
    IndexList eliminationOrder() const {
        const int n = graph_.vertexCount();
        std::vector<int> degree(static_cast<std::size_t>(n), 0);
        for (int v = 0; v < n; ++v)
            for (int u = 0; u < n; ++u)
                if (graph_.adjacent(v, u)) ++degree[v];
        std::vector<int> remaining(static_cast<std::size_t>(n));
        for (int v = 0; v < n; ++v)
            remaining[v] = v;
        IndexList order(n);
        while (!remaining.empty()) {
            std::size_t pick = 0;
            for (std::size_t k = 1; k < remaining.size(); ++k)
                if (degree[remaining[k]] < degree[remaining[pick]]) pick = k;
            const int vertex = remaining[pick];
            order.push(vertex);
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
            for (int u : remaining)
                if (graph_.adjacent(vertex, u)) --degree[u];
        }
        return order;
    }

    // `current_` holds depth - 1 chosen vertices on entry, all adjacent to
    // every candidate. Looks for an extension of at least `target` vertices
    // among the candidates and returns the size of the one it found.
    int expand(int depth, int target, const IndexList& candidates) {
        if (candidates.count <= 1) {
            if (best_.count >= candidates.count + current_.count) return candidates.count;
            if (candidates.count == 1) {
                current_.items[depth - 1] = candidates[0];
                current_.count = depth;
            }
            best_ = current_;
            return candidates.count;
        }
        int result = 0;
        IndexList next(candidates.count - 1);
        // The bound moves as the target grows: a start this late cannot
        // leave enough candidates to beat what has been found.
        for (int i = 0; i < candidates.count - target + 1; ++i) {
            const int vertex = candidates[i];
            current_.items[depth - 1] = vertex;
            current_.count = depth;
            next.count = 0;
            int missed = 0;
            bool hopeless = false;
            for (int j = i + 1; j < candidates.count; ++j) {
                if (graph_.adjacent(vertex, candidates[j])) {
                    next.push(candidates[j]);
                } else if (candidates.count - ++missed - i - 1 < target - 1) {
                    hopeless = true;
                    break;
                }
            }
            if (hopeless) continue;
            const int found = expand(depth + 1, std::max(target - 1, 1), next);
            if (found + 1 >= target) {
                result = found + 1;
                target = found + 2;
            }
        }
        return result;
    }

    const DisjointnessGraph& graph_;
    IndexList best_;    // largest collection found so far
    IndexList current_; // the collection on the current search path
};

} // namespace

std::vector<int> maxDisjointCollection(const DisjointnessGraph& graph) {
    return CliqueSearch(graph).run();
}

std::vector<int> chooseDisjointCollection(const UnavoidableSetList& list) {
    std::vector<int> chosen = maxDisjointCollection(DisjointnessGraph::ofSets(list));
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}
