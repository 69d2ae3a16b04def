// Disjointness test, graph, and the maximum clique search: exactness against
// a brute-force clique search on random graphs, which of several maximum
// collections it returns, and the bit-set search against the plain one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "support/FinderChecks.h"
#include "support/TestSupport.h"
#include "unavoidables/DisjointSets.h"

namespace {

// Graph with the given edges (both directions).
DisjointnessGraph graphOf(int vertexCount, std::initializer_list<std::pair<int, int>> edges) {
    DisjointnessGraph graph(vertexCount);
    for (auto [i, j] : edges)
        graph.join(i, j);
    return graph;
}

std::vector<int> sorted(std::vector<int> items) {
    std::sort(items.begin(), items.end());
    return items;
}

TEST(AreDisjoint, ComparesEveryCellAndHoldsForEmptySets) {
    const UnavoidableSet rectangle = makeUnavoidableSet({11, 12, 21, 22});
    const UnavoidableSet empty;
    EXPECT_TRUE(areDisjoint(rectangle, makeUnavoidableSet({13, 14, 23, 24})));
    EXPECT_FALSE(areDisjoint(rectangle, makeUnavoidableSet({22, 33, 44, 55})));
    EXPECT_FALSE(areDisjoint(rectangle, rectangle));
    // Cells out of order are still compared one against each.
    UnavoidableSet unsorted;
    unsorted.cells[0] = 99;
    unsorted.cells[1] = 11;
    unsorted.size = 2;
    EXPECT_FALSE(areDisjoint(rectangle, unsorted));
    EXPECT_TRUE(areDisjoint(empty, rectangle));
    EXPECT_TRUE(areDisjoint(rectangle, empty));
    EXPECT_TRUE(areDisjoint(empty, empty));
}

TEST(DisjointnessGraph, JoinsDisjointSetsAndKeepsTheDiagonalForEmptyOnly) {
    const UnavoidableSetList list{makeUnavoidableSet({11, 12}), makeUnavoidableSet({12, 13}),
                                  makeUnavoidableSet({21, 22}), UnavoidableSet{}};
    const DisjointnessGraph graph = DisjointnessGraph::ofSets(list);
    ASSERT_EQ(graph.vertexCount(), 4);
    const int expected[4][4] = {{0, 0, 1, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(graph.adjacent(i, j), expected[i][j] == 1) << i << j;
}

TEST(MaxDisjointCollection, SmallGraphsAndTheTieOrder) {
    struct Case {
        const char* name;
        DisjointnessGraph graph;
        std::vector<int> collection; // as returned, before any sort
    };
    const Case cases[] = {
        {"no sets", DisjointnessGraph(0), {}},
        {"one set", DisjointnessGraph(1), {0}},
        {"two meeting sets: the first", DisjointnessGraph(2), {0}},
        {"set 0 meets both others", graphOf(3, {{1, 2}}), {1, 2}},
        {"four pairwise disjoint",
         graphOf(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}),
         {0, 1, 2, 3}},
        {"two disjoint pairs: vertex 0 leads", graphOf(4, {{2, 3}, {0, 1}}), {0, 1}},
        // Triangles {0, 1, 2} and {3, 4, 5}; vertices 6, 7, 8 give the first
        // one more partners, so the search starts at vertex 3 and keeps the
        // second triangle.
        {"fewest partners first",
         graphOf(9, {{0, 1},
                     {0, 2},
                     {1, 2},
                     {3, 4},
                     {3, 5},
                     {4, 5},
                     {0, 6},
                     {1, 6},
                     {1, 7},
                     {2, 7},
                     {0, 8},
                     {2, 8}}),
         {3, 4, 5}},
        // Vertex 1 has the fewest partners and leads the order 1, 2, 0, ...;
        // the collection comes back in the order its members were added.
        {"added order",
         graphOf(6, {{0, 1}, {0, 2}, {1, 2}, {0, 4}, {3, 4}, {3, 5}, {4, 5}}),
         {1, 2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maxDisjointCollection(c.graph), c.collection) << c.name;
}

TEST(ChooseDisjointCollection, ReturnsAscendingIndicesOfDisjointSets) {
    const UnavoidableSetList list{
        makeUnavoidableSet({11, 12, 21, 22}), makeUnavoidableSet({12, 13, 22, 23}),
        makeUnavoidableSet({31, 32, 41, 42}), makeUnavoidableSet({13, 14, 23, 24}),
        makeUnavoidableSet({21, 31, 51, 61})};
    EXPECT_EQ(chooseDisjointCollection(list), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(chooseDisjointCollection({}).empty());
}

// Brute force: the largest clique by extending every clique with every later
// adjacent vertex. Graphs of at most 20 vertices as adjacency bit masks.
int bruteForceCliqueSize(const std::vector<std::uint32_t>& adjacency, std::uint32_t candidates,
                         int size) {
    int best = size;
    for (int v = 0; v < 32; ++v)
        if (candidates >> v & 1u) {
            const std::uint32_t later = candidates & adjacency[v] & ~((2u << v) - 1u);
            best = std::max(best, bruteForceCliqueSize(adjacency, later, size + 1));
        }
    return best;
}

TEST(MaxDisjointCollection, IsAMaximumCliqueOnRandomGraphs) {
    std::mt19937 random(2024);
    for (int round = 0; round < 400; ++round) {
        const int n = 2 + static_cast<int>(random() % 19);
        const int density = 5 + static_cast<int>(random() % 91); // percent of the pairs joined
        DisjointnessGraph graph(n);
        std::vector<std::uint32_t> adjacency(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (static_cast<int>(random() % 100) < density) {
                    graph.join(i, j);
                    adjacency[i] |= 1u << j;
                    adjacency[j] |= 1u << i;
                }
        const std::vector<int> collection = maxDisjointCollection(graph);
        ASSERT_EQ(static_cast<int>(collection.size()),
                  bruteForceCliqueSize(adjacency, (1u << n) - 1u, 0))
            << "round " << round << ", " << n << " vertices";
        const std::vector<int> members = sorted(collection);
        ASSERT_EQ(std::adjacent_find(members.begin(), members.end()), members.end());
        for (std::size_t a = 0; a < members.size(); ++a)
            for (std::size_t b = a + 1; b < members.size(); ++b)
                ASSERT_TRUE(graph.adjacent(members[a], members[b])) << "round " << round;
    }
}

// The graph as the pair-by-pair disjointness test gives it.
DisjointnessGraph plainGraphOf(const UnavoidableSetList& list) {
    const int n = static_cast<int>(list.size());
    DisjointnessGraph graph(n);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            if (areDisjoint(list[i], list[j])) graph.join(i, j);
    return graph;
}

bool sameGraph(const DisjointnessGraph& a, const DisjointnessGraph& b) {
    if (a.vertexCount() != b.vertexCount()) return false;
    for (int i = 0; i < a.vertexCount(); ++i)
        for (int j = 0; j < a.vertexCount(); ++j)
            if (a.adjacent(i, j) != b.adjacent(i, j)) return false;
    return true;
}

TEST(DisjointnessGraph, CodesOutsideTheCellRangeAreComparedOneByOne) {
    UnavoidableSet odd; // codes no cell has, one beyond any bit mask of codes
    odd.cells[0] = 100000;
    odd.cells[1] = -5;
    odd.cells[2] = 11;
    odd.size = 3;
    UnavoidableSet farCopy;
    farCopy.cells[0] = 100000;
    farCopy.size = 1;
    const UnavoidableSetList list{odd, farCopy, makeUnavoidableSet({11, 12}),
                                  makeUnavoidableSet({13, 99}), UnavoidableSet{}};
    EXPECT_TRUE(sameGraph(DisjointnessGraph::ofSets(list), plainGraphOf(list)));
}

TEST(MaxDisjointCollection, BitSearchReturnsThePlainSearchCollectionOnRandomGraphs) {
    // Up to three words of vertices; sparse to half full, as the graphs of
    // real sets are, which keeps the exact search short.
    std::mt19937 random(77);
    for (int round = 0; round < 120; ++round) {
        const int n = 1 + static_cast<int>(random() % 150);
        const int density = 2 + static_cast<int>(random() % 49);
        DisjointnessGraph graph(n);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (static_cast<int>(random() % 100) < density) graph.join(i, j);
        ASSERT_EQ(maxDisjointCollection(graph), maxDisjointCollectionPlain(graph))
            << "round " << round << ", " << n << " vertices, " << density << " %";
    }
}

TEST(MaxDisjointCollection, BitSearchReturnsThePlainSearchCollectionOnGoldenSets) {
    const std::vector<finder_checks::GoldenGrid>& grids = finder_checks::goldenGrids();
    ASSERT_EQ(grids.size(), 100u);
    // Every fourth grid: the plain search on some 900 sets is slow under the
    // sanitizers.
    for (std::size_t g = 0; g < grids.size(); g += 4) {
        const finder_checks::GoldenGrid& grid = grids[g];
        UnavoidableSetList list;
        for (const finder_checks::Cells& cells : grid.sets) {
            UnavoidableSet& set = list.emplace_back();
            std::copy(cells.begin(), cells.end(), set.cells);
            set.size = static_cast<int>(cells.size());
        }
        const DisjointnessGraph graph = DisjointnessGraph::ofSets(list);
        ASSERT_TRUE(sameGraph(graph, plainGraphOf(list))) << grid.gridText;
        ASSERT_EQ(maxDisjointCollection(graph), maxDisjointCollectionPlain(graph)) << grid.gridText;
    }
}

} // namespace
