// EngineGridSearch: the search of one grid for the batch and for -json runs,
// on the hitting-set engine, in memory. The grid's sets go to the engine in
// its form (every set, the disjoint collection first); the puzzles it finds
// are kept and handed back; nothing is printed and no file is touched.
#pragma once

#include "search/BatchSearch.h"
#include "search/HittingSearch.h"
#include "unavoidables/GridUnavoidables.h"

class EngineGridSearch : public GridSearch {
  public:
    // options: everything but clueTarget, which each search sets.
    explicit EngineGridSearch(const HittingSearchOptions& options) : options_(options) {}

    // Sets of more than SearchSet::kMaxCells cells cannot be searched: the
    // caller keeps them out (the finders never make them).
    GridSearchOutcome search(const char* gridText, const ComputedSets& sets,
                             int clueTarget) override;

    // The same search over sets already in search form.
    GridSearchOutcome searchPrepared(const GridUnavoidables& unavoidables, int clueTarget);

  private:
    HittingSearchOptions options_;
};
