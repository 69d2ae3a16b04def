// EmptyBranches: the branches of a hitting-set search (search/HittingSearch.h)
// that the bound proves to hold no hitting set of clueTarget cells, found
// from the nodes above them before any branch is searched.
//
// The branches of a run below `fixed` first positions are those of the
// disjoint sets fixed.size() .. depth - 1: one cell of each, the cells
// before it in its set dead, numbered with the last set's position the
// lowest digit. A node above them (fewer of those first clues) holds every
// hitting set of its branches, so where NodeBound cuts it, or where its
// tight family kills the next set's cell, all its branches are empty. A
// tight node's dead cells and the need-one members it fills pass down to
// the nodes below it, as in the search. At the MCN the node of the fixed
// clues is often cut at once, and a few dozen nodes prove the rest:
// thousands of branch roots are never built.
//
// Invariants: the ranges are ascending, disjoint and not empty; a branch in
// a range has no hitting set of the sets given (or of any superset of them).
#pragma once

#include <cstdint>
#include <vector>

#include "core/CellSet.h"
#include "search/HittingBound.h"

// Branches first .. end - 1.
struct BranchRange {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

class EmptyBranchFinder {
  public:
    // sets: every set of the search, its disjoint collection first, whose
    // cell positions are `disjoint` (in the order the branches take them);
    // fixed: the run's first positions (each inside its set); depth: the
    // progress depth. Nodes down to depth - 1 are tried, branches not.
    std::vector<BranchRange> find(const std::vector<CellSet>& sets,
                                  const std::vector<std::vector<int>>& disjoint,
                                  const std::vector<int>& fixed, int depth, int clueTarget);

    // Nodes tried by the last find().
    std::int64_t nodes() const { return nodes_; }

  private:
    struct Level {
        std::vector<LivePart> parts;    // live parts of the unhit sets
        int count = 0;                  // parts in use
        std::vector<LivePart> sorted;   // the same, by live count, for the bound
        std::vector<CellSet> members;   // need-one members of its tight family
        std::int64_t branchesBelow = 0; // branches under one node of this depth
    };

    // The node at `depth` with `clues`, its parts in levels_[depth].parts
    // and its live cells; its branches start at `first`.
    void tryNode(int depth, const CellSet& clues, const CellSet& live, std::int64_t first);
    void markEmpty(std::int64_t first, std::int64_t count);

    const std::vector<std::vector<int>>* disjoint_ = nullptr;
    int depth_ = 0;
    int clueTarget_ = 0;
    std::vector<Level> levels_;
    NodeBound bound_;
    std::vector<BranchRange> empty_;
    std::int64_t nodes_ = 0;
};
