// Degree sets: cell sets that every puzzle of a grid must hit more than once.
// A cell set S has degree d when every puzzle of the grid (every clue set
// with the grid as its only completion, under the grid's rule set) keeps at
// least d clues inside S. Since clues added to a puzzle keep it a puzzle,
// the weakest clue sets are those that give every cell outside S: S has
// degree at least d exactly when, for every choice T of d - 1 cells of S, the
// grid with the cells of S outside T emptied has a second completion, that
// is, when no d - 1 cells hit every unavoidable set that lies inside S.
//
// The finder proves each degree by a search for such a hitting set over the
// unavoidable sets inside S: the known sets it is given first, and every set
// the counter shows it (the cells where a second completion differs from the
// grid) when a candidate hitting set leaves S emptied with two completions.
// Invariants of a returned DegreeSet: cells holds cellCount cells; every
// puzzle of the grid has at least `degree` clues among them; when `exact`,
// some puzzle has exactly `degree`.
#pragma once

#include <cstdint>
#include <vector>

#include "core/RuleSet.h"
#include "unavoidables/UnavoidableSet.h"

struct DegreeSet {
    // 96-bit cell set in the layout of a SearchSet's prefix masks: cell
    // position p is bit p % 32 of word p / 32; bits 81..95 stay clear.
    std::uint32_t cells[3] = {};
    int cellCount = 0;  // cells in the set
    int degree = 0;     // proven: every puzzle has at least this many clues in the set
    bool exact = false; // also proven: some puzzle has exactly `degree` clues in it

    bool contains(int position) const { return (cells[position >> 5] >> (position & 31)) & 1u; }
};

struct DegreeSetLimits {
    int maxMemberCells = 12;  // the overlapping sets joined are of at most this many cells
    int maxCells = 20;        // a union of more cells is not tried
    int maxSets = 10000;      // at most this many degree sets, the smallest first
    int maxDegree = 5;        // proofs stop here: a higher degree is reported as this, not exact
    int maxCounterCalls = 64; // per set; a proof cut short keeps the degree proven so far
};

// The degree sets of a grid: every union of three sets of the list (of at
// most maxMemberCells cells each) that pairwise share a cell while no cell
// lies in all three, with at most maxCells cells. No single cell hits all
// three, so each union has degree at least 2 from the list alone; the finder
// then proves its exact degree (up to maxDegree). gridText: the 81 digits of
// a completed grid valid under `rules`; sets: unavoidable sets of that grid
// under `rules` (a normalised list). Returns the sets of degree at least 2,
// by cell count, then by cells, each union once; none when the grid is not
// valid under the rules.
std::vector<DegreeSet> findDegreeSets(const char* gridText, RuleSet rules,
                                      const UnavoidableSetList& sets,
                                      const DegreeSetLimits& limits = {});

// The degree of one cell set, proven as above from the sets of the list that
// lie inside it and from the counter (at most maxCounterCalls calls), capped
// at maxDegree. cells: a DegreeSet whose cells and cellCount are set; fills
// its degree and exact flag.
void proveDegree(const char* gridText, RuleSet rules, const UnavoidableSetList& sets,
                 DegreeSet& set, const DegreeSetLimits& limits = {});
