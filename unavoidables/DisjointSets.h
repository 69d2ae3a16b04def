// Disjoint unavoidable sets and the MCN. The disjointness graph has one
// vertex per set of a normalised list and an edge between two sets that have
// no cell in common; a maximum clique of it is a largest collection of
// pairwise disjoint sets, and its size is the MCN (the lower bound on the
// clues of any puzzle for the grid). The clique search visits vertices in a
// fixed order, and that order decides which of several maximum collections
// is returned.
#pragma once

#include <vector>

#include "unavoidables/UnavoidableSet.h"

// True when no cell code of a equals one of b (so also when either is empty).
bool areDisjoint(const UnavoidableSet& a, const UnavoidableSet& b);

// Symmetric adjacency matrix over vertices 0..vertexCount-1, one byte per
// entry, all 0 at construction.
class DisjointnessGraph {
  public:
    explicit DisjointnessGraph(int vertexCount);

    // Builds the graph of a list: vertex i is set i, and i, j (the diagonal
    // included) are joined when the sets are disjoint.
    static DisjointnessGraph ofSets(const UnavoidableSetList& list);

    int vertexCount() const { return vertexCount_; }
    bool adjacent(int i, int j) const { return matrix_[index(i, j)] != 0; }
    // Joins i and j in both directions.
    void join(int i, int j) { matrix_[index(i, j)] = matrix_[index(j, i)] = 1; }

  private:
    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(vertexCount_) +
               static_cast<std::size_t>(j);
    }

    int vertexCount_;                   // n
    std::vector<unsigned char> matrix_; // n * n entries, row-major, 1 = disjoint
};

// A list of vertex indices of fixed capacity: count <= capacity always.
struct IndexList {
    explicit IndexList(int capacity) : items(static_cast<std::size_t>(capacity)) {}

    int capacity() const { return static_cast<int>(items.size()); }
    void push(int vertex) { items[static_cast<std::size_t>(count++)] = vertex; }
    int operator[](int k) const { return items[static_cast<std::size_t>(k)]; }

    int count = 0;          // entries in use
    std::vector<int> items; // capacity entries, the first `count` meaningful
};

// The members of one maximum clique, in the order the search added them.
// Vertices are first ordered by repeatedly taking the one with the fewest
// neighbours among those left (ties to the lower index); the search then
// expands candidates in that order and keeps a new collection only when it
// is strictly larger, so the first maximum collection found is the answer.
std::vector<int> maxDisjointCollection(const DisjointnessGraph& graph);

// The same search over candidate lists and the matrix, as it reads: the twin
// that maxDisjointCollection is checked against, result for result.
std::vector<int> maxDisjointCollectionPlain(const DisjointnessGraph& graph);

// Graph of the list, maximum clique, indices ascending: the chosen disjoint
// collection of a normalised list.
std::vector<int> chooseDisjointCollection(const UnavoidableSetList& list);
