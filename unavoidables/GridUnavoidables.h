// GridUnavoidables: one grid with its unavoidable sets in search form.
// Invariants once loaded: records 0..mcn-1 of `sets` are pairwise disjoint
// (the maximum disjoint collection); records mcn..setCount-1 are the
// additional sets, in set order; mcn <= setCount <= mcn + additionalCap, where
// additionalCap is 64 times the mask words of the clue-search build.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "unavoidables/UnavoidableSet.h"

// One unavoidable set as the clue search reads it: at most 24 cells.
struct SearchSet {
    static constexpr int kMaxCells = 24;
    // Prefix mask k holds cells 0..k of the cell list as a 96-bit cell set:
    // position p is bit p % 32 of word p / 32. Only masks 0..size-1 are set.
    std::uint32_t prefixMasks[kMaxCells][3] = {};
    std::int32_t cells[kMaxCells] = {}; // cell codes, ascending
    std::int32_t size = 0;              // number of cells
};

// Builds the search form of a set of at most 24 cells.
SearchSet makeSearchSet(const UnavoidableSet& set);

class GridUnavoidables {
  public:
    char gridText[82] = {};      // 81 digits '1'..'9', row-major, then NUL
    std::vector<SearchSet> sets; // disjoint collection first, then the rest
    int setCount = 0;            // records in `sets`
    int mcn = 0;                 // size of the disjoint collection
    std::string cacheFileName;   // cache file of this grid and rule set

    // The whole preparation of one grid for the clue search: read and check
    // the grid file, take the sets from the cache file or find them, merge
    // the external file, normalise, choose the disjoint collection and fill
    // the search form. Prints its messages; false means the run has failed
    // (the reason has been printed).
    bool load(const std::string& gridFileName, const std::optional<std::string>& externalFileName,
              int additionalCap, std::FILE* messages = stdout);

    // Fills the object from a normalised list and the ascending indices of its
    // chosen disjoint collection, cutting the other sets at additionalCap.
    // Returns false (after its message) when the records do not add up.
    bool assign(const char* grid, const UnavoidableSetList& normalised,
                const std::vector<int>& chosen, int additionalCap);
};
