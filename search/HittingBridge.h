// HittingBridge: the events of the hitting-set engine (search/HittingSearch.h)
// as the drivers of SearchDrivers take them: puzzle lines through the
// drivers' PuzzleSink, the progress of each finished branch of the progress
// depth (branches 1 to total - 1, as the classic search reports them) to
// the drivers, and a stop when one was requested or a line could not be
// written.
#pragma once

#include <cstdint>
#include <functional>

#include "search/BranchSearch.h"
#include "search/HittingSearch.h"
#include "search/PuzzleSink.h"

// The engine's totals as the classic search counts them.
EnumerationTotals totalsOf(const SearchTotals& totals);

class HittingBridge : public SearchEvents {
  public:
    // Told `done` of `total` branches are done, with the totals as of those
    // branches and the threads that share the time.
    using Progress = std::function<void(std::int64_t done, std::int64_t total,
                                        const EnumerationTotals& totals, int workers)>;

    // `gridText`: the grid's 81 digits, which the puzzle lines carry.
    // `progress` may be empty (the random driver reports per tuple).
    HittingBridge(PuzzleSink& sink, const char* gridText, Progress progress)
        : sink_(sink), gridText_(gridText), progress_(std::move(progress)) {}

    bool stopRequested() override;
    void puzzleFound(PuzzleKind kind, const char* puzzle) override;
    void progress(const SearchProgress& progress) override;

  private:
    PuzzleSink& sink_;
    const char* gridText_;
    Progress progress_;
};
