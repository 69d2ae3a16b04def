// The engine's events become lists of puzzle texts; its outcome the counts.
#include "search/EngineGridSearch.h"

#include <climits>

#include "search/StopRequest.h"

namespace {

// Runs one grid through the hitting-set engine and gathers the result in a GridSearchOutcome. The
// sets are checked for size, put in search form and passed to searchPrepared, which prepares a
// fresh engine and runs it. During the run this class appends each puzzle straight to the outcome,
// while the counts are filled in afterwards. A failure at any step comes back as complete = false
// with a reason.
class KeepPuzzles : public SearchEvents {
  public:
    explicit KeepPuzzles(GridSearchOutcome& outcome) : outcome_(outcome) {}
    // The engine delivers one event at a time, so no lock is needed here.
    void puzzleFound(PuzzleKind kind, const char* puzzle) override {
        (kind == PuzzleKind::Unique ? outcome_.puzzles : outcome_.pseudoPuzzles)
            .emplace_back(puzzle, 81);
    }
    // SIGINT or SIGTERM: the search ends early and its outcome says so.
    bool stopRequested() override { return StopRequest::requested(); }

  private:
    GridSearchOutcome& outcome_;
};

} // namespace

GridSearchOutcome EngineGridSearch::search(const char* gridText, const ComputedSets& sets,
                                           int clueTarget) {
    // Checked before the conversion, so that an oversized set is reported with the limit itself
    // and not with the general message below.
    for (const UnavoidableSet& set : sets.sets) {
        if (set.size > SearchSet::kMaxCells) {
            GridSearchOutcome outcome;
            outcome.complete = false;
            outcome.failure = "a set of more than " + std::to_string(SearchSet::kMaxCells) +
                              " cells cannot be searched";
            return outcome;
        }
    }
    GridUnavoidables unavoidables;
    if (!unavoidables.assign(gridText, sets.sets, sets.chosen, INT_MAX / 2)) {
        GridSearchOutcome outcome;
        outcome.complete = false;
        outcome.failure = "the sets could not be put in search form";
        return outcome;
    }
    return searchPrepared(unavoidables, clueTarget);
}

GridSearchOutcome EngineGridSearch::searchPrepared(const GridUnavoidables& unavoidables,
                                                   int clueTarget) {
    GridSearchOutcome outcome;
    // A copy, so the target of this grid does not carry over into options_ and the next search.
    HittingSearchOptions options = options_;
    options.clueTarget = clueTarget;
    HittingSearch engine;
    if (!engine.prepare(unavoidables, options)) {
        outcome.complete = false;
        outcome.failure = engine.error();
        return outcome;
    }
    // Holds a reference to outcome, which therefore has to outlive the run.
    KeepPuzzles events(outcome);
    const SearchOutcome searched = engine.run({}, events);
    // Set ahead of the consistency check, so an inconsistent outcome also tells whether the run
    // was stopped. Puzzles delivered before the fault stay in the lists too, but candidates and
    // setCount are not filled in.
    outcome.stopped = searched.stopped;
    if (!searched.consistent) {
        outcome.complete = false;
        outcome.failure = "a candidate had " + std::to_string(searched.faultyCount) +
                          " completions (a fault of this program): " + searched.faultyPuzzle;
        return outcome;
    }
    outcome.candidates = searched.totals.candidates;
    outcome.setCount = unavoidables.setCount;
    return outcome;
}
