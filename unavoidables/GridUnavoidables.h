// GridUnavoidables: one grid with its unavoidable sets in search form.
// Invariants once loaded: records 0..mcn-1 of `sets` are pairwise disjoint
// (the maximum disjoint collection); records mcn..setCount-1 are the
// additional sets, in set order; mcn <= setCount <= mcn + additionalCap, where
// additionalCap is 64 times the mask words of the clue-search build. Sets
// appended afterwards (appendSets, for the hitting-set engine only) follow
// them in the order given, beyond the cap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/GridFile.h"
#include "core/RunConfig.h"
#include "unavoidables/UnavoidablePipeline.h"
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

// What GridUnavoidables::load tells besides the pipeline's events: a grid
// file that gives no grid, or no valid one, ends the load; otherwise the
// pipeline's events, then setsFound, collectionChosen and, when the cap cuts
// sets, additionalSetsCut, in this order. Every event does nothing unless
// overridden.
class GridLoadEvents : public PipelineEvents {
  public:
    virtual void gridFileRefused(const std::string& /*fileName*/, const GridFileError& /*error*/) {}
    virtual void gridInvalid(const std::string& /*fileName*/) {}
    // Sets of more than maxCells cells that the search cannot hold.
    virtual void largeSetsIgnored(int /*count*/, int /*maxCells*/) {}
    virtual void setsFound(int /*setCount*/, int /*sizeFourOrSix*/) {}
    virtual void collectionChosen(int /*mcn*/) {}
    // More sets than the search's mask holds: only `cap` beyond the collection.
    virtual void additionalSetsCut(int /*cap*/) {}
    // The records did not add up (see assign).
    virtual void recordsInconsistent() {}

  protected:
    ~GridLoadEvents() = default;
};

// Events heard by nobody: for callers that want the sets without a word.
class QuietEvents final : public GridLoadEvents {};

class GridUnavoidables {
  public:
    char gridText[82] = {};      // 81 digits '1'..'9', row-major, then NUL
    std::vector<SearchSet> sets; // disjoint collection first, then the rest
    int setCount = 0;            // records in `sets`
    int mcn = 0;                 // size of the disjoint collection
    std::string cacheFileName;   // cache file of this grid and rule set

    // The whole preparation of one grid for the clue search under the
    // configuration's rules: read and check the grid file, take the sets
    // from the cache file or find them, merge the external file, normalise,
    // choose the disjoint collection and fill the search form. Tells events
    // what happens; false means the run has failed (an event said why).
    bool load(const std::string& gridFileName, const std::optional<std::string>& externalFileName,
              int additionalCap, const RunConfig& config, GridLoadEvents& events);

    // Fills the object from a normalised list and the ascending indices of its
    // chosen disjoint collection, cutting the other sets at additionalCap.
    // Returns false when the records do not add up.
    bool assign(const char* grid, const UnavoidableSetList& normalised,
                const std::vector<int>& chosen, int additionalCap);

    // Appends the sets of `more` of at most SearchSet::kMaxCells cells after
    // the records in use, in their order, without a cap (for the hitting-set
    // engine, which holds any number); returns how many were appended. The
    // caller vouches that they are unavoidable sets of the grid.
    int appendSets(const UnavoidableSetList& more);
};
