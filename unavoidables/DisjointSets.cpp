// Maximum clique of the disjointness graph by a branch-and-bound search over
// a fixed elimination order, in two forms that visit the same vertices in the
// same order: over candidate lists and the byte matrix (the plain form), and
// over candidate bit sets in elimination order (the one the programs use).
#include "unavoidables/DisjointSets.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "core/BitOps.h"

bool areDisjoint(const UnavoidableSet& a, const UnavoidableSet& b) {
    for (int i = 0; i < a.size; ++i)
        for (int j = 0; j < b.size; ++j)
            if (a.cells[i] == b.cells[j]) return false;
    return true;
}

DisjointnessGraph::DisjointnessGraph(int vertexCount)
    : vertexCount_(vertexCount),
      matrix_(static_cast<std::size_t>(vertexCount) * static_cast<std::size_t>(vertexCount), 0) {}

namespace {

// The cell codes of a set as bits of two words, when every code is 0..127
// (always so for sets of cell codes 11..99): disjointness is then one test.
struct CodeMask {
    std::uint64_t words[2] = {0, 0};
    bool exact = true; // false: a code outside 0..127, compare cell by cell

    explicit CodeMask(const UnavoidableSet& set) {
        for (int k = 0; k < set.size; ++k) {
            const int code = set.cells[k];
            if (code < 0 || code > 127) {
                exact = false;
                return;
            }
            words[code / 64] |= std::uint64_t{1} << (code % 64);
        }
    }
};

} // namespace

DisjointnessGraph DisjointnessGraph::ofSets(const UnavoidableSetList& list) {
    const int count = static_cast<int>(list.size());
    std::vector<CodeMask> masks;
    masks.reserve(list.size());
    for (const UnavoidableSet& set : list)
        masks.emplace_back(set);
    DisjointnessGraph graph(count);
    for (int i = 0; i < count; ++i)
        for (int j = i; j < count; ++j) {
            const CodeMask &a = masks[i], &b = masks[j];
            const bool disjoint = a.exact && b.exact
                                      ? ((a.words[0] & b.words[0]) | (a.words[1] & b.words[1])) == 0
                                      : areDisjoint(list[i], list[j]);
            if (disjoint) graph.join(i, j);
        }
    return graph;
}

namespace {

// Vertices by repeatedly removing the one with the fewest neighbours left,
// so the search starts from the sets with the fewest disjoint partners.
IndexList eliminationOrder(const DisjointnessGraph& graph) {
    const int n = graph.vertexCount();
    std::vector<int> degree(static_cast<std::size_t>(n), 0);
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u)
            if (graph.adjacent(v, u)) ++degree[v];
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
            if (graph.adjacent(vertex, u)) --degree[u];
    }
    return order;
}

class PlainCliqueSearch {
  public:
    explicit PlainCliqueSearch(const DisjointnessGraph& graph)
        : graph_(graph), best_(graph.vertexCount()), current_(graph.vertexCount()) {}

    std::vector<int> run() {
        IndexList order = eliminationOrder(graph_);
        expand(1, 1, order);
        return std::vector<int>(best_.items.begin(), best_.items.begin() + best_.count);
    }

  private:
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

// The same search over bit sets. Every candidate list of the plain search is
// a subsequence of the elimination order, so it is held as a bit set over
// ranks in that order: rank r stands for vertex order[r], and iterating the
// bits upwards visits the candidates in their list order. A start is
// abandoned in the plain search exactly when fewer than target - 1 of the
// later candidates are adjacent to it, which a population count decides.
class BitCliqueSearch {
  public:
    explicit BitCliqueSearch(const DisjointnessGraph& graph)
        : order_(eliminationOrder(graph)), best_(graph.vertexCount()),
          current_(graph.vertexCount()),
          words_((static_cast<std::size_t>(graph.vertexCount()) + 63) / 64),
          later_(static_cast<std::size_t>(graph.vertexCount()) * words_, 0) {
        const int n = graph.vertexCount();
        // later_ row r: the ranks s > r whose vertices are adjacent to order[r].
        for (int r = 0; r < n; ++r)
            for (int s = r + 1; s < n; ++s)
                if (graph.adjacent(order_[r], order_[s]))
                    later_[static_cast<std::size_t>(r) * words_ +
                           static_cast<std::size_t>(s) / 64] |= std::uint64_t{1} << (s % 64);
    }

    std::vector<int> run() {
        const int n = order_.count;
        std::uint64_t* all = level(0);
        for (int r = 0; r < n; ++r)
            all[static_cast<std::size_t>(r) / 64] |= std::uint64_t{1} << (r % 64);
        expand(1, 1, 0, n);
        return std::vector<int>(best_.items.begin(), best_.items.begin() + best_.count);
    }

  private:
    // The candidate set of a depth, made once when the search first gets
    // there and reused after. Its words stay in place while later depths
    // are added.
    std::uint64_t* level(int depth) {
        while (static_cast<int>(levels_.size()) <= depth)
            levels_.emplace_back(words_, 0);
        return levels_[static_cast<std::size_t>(depth)].data();
    }

    // As the plain search's expand: the candidates are the set of level
    // depth - 1 (`count` ranks, none in a word below `firstWord`; the words
    // below it are left from earlier and never read).
    int expand(int depth, int target, std::size_t firstWord, int count) {
        std::uint64_t* next = level(depth);
        const std::uint64_t* candidates = levels_[static_cast<std::size_t>(depth - 1)].data();
        if (count <= 1) {
            if (best_.count >= count + current_.count) return count;
            if (count == 1) {
                current_.items[depth - 1] = order_[lowestRank(candidates, firstWord)];
                current_.count = depth;
            }
            best_ = current_;
            return count;
        }
        int result = 0;
        int i = 0;
        for (std::size_t word = firstWord; word < words_ && i < count - target + 1; ++word) {
            for (std::uint64_t bits = candidates[word]; bits != 0 && i < count - target + 1; ++i) {
                const int offset = lowestBitIndex(bits);
                bits ^= std::uint64_t{1} << offset;
                const int rank = static_cast<int>(word) * 64 + offset;
                current_.items[depth - 1] = order_[rank];
                current_.count = depth;
                const std::uint64_t* later = &later_[static_cast<std::size_t>(rank) * words_];
                int nextCount = 0;
                for (std::size_t w = word; w < words_; ++w) {
                    next[w] = candidates[w] & later[w];
                    nextCount += bitCount(next[w]);
                }
                if (nextCount < target - 1) continue;
                const int found = expand(depth + 1, std::max(target - 1, 1), word, nextCount);
                if (found + 1 >= target) {
                    result = found + 1;
                    target = found + 2;
                }
            }
        }
        return result;
    }

    int lowestRank(const std::uint64_t* set, std::size_t firstWord) const {
        std::size_t word = firstWord;
        while (set[word] == 0)
            ++word;
        return static_cast<int>(word) * 64 + lowestBitIndex(set[word]);
    }

    IndexList order_;                                // vertex of each rank
    IndexList best_;                                 // largest collection found so far
    IndexList current_;                              // the collection on the current search path
    std::size_t words_;                              // words of a set of ranks
    std::vector<std::uint64_t> later_;               // per rank, its later adjacent ranks
    std::vector<std::vector<std::uint64_t>> levels_; // per depth, its candidates
};

} // namespace

std::vector<int> maxDisjointCollection(const DisjointnessGraph& graph) {
    return BitCliqueSearch(graph).run();
}

std::vector<int> maxDisjointCollectionPlain(const DisjointnessGraph& graph) {
    return PlainCliqueSearch(graph).run();
}

std::vector<int> chooseDisjointCollection(const UnavoidableSetList& list) {
    std::vector<int> chosen = maxDisjointCollection(DisjointnessGraph::ofSets(list));
    std::sort(chosen.begin(), chosen.end());
    // The collection is the MCN's witness: distinct sets of the list, no two
    // sharing a cell.
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        assert(chosen[i] >= 0 && chosen[i] < static_cast<int>(list.size()));
        assert(i == 0 || chosen[i - 1] < chosen[i]);
        for (std::size_t j = 0; j < i; ++j)
            assert(areDisjoint(list[chosen[i]], list[chosen[j]]));
    }
    return chosen;
}
