// BranchSearch: the classic enumeration as the drivers and the worker
// threads see it, whatever the mask width: a clue stack of fixed first clues
// (one from each of the first disjoint sets, in order), the search of every
// candidate below it, the counts it keeps and the generator of its draws.
// The width-bound implementation is ClueEnumeration<W>.
//
// The search below the stack ends early by throwing: SearchStopped when a
// stop was requested or a puzzle line could not be written, and
// SearchInconsistency when a candidate taken from a valid grid has no
// completion (the program itself is wrong).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "core/RunConfig.h"
#include "search/CellWords.h"
#include "search/ChosenClue.h"
#include "search/PuzzleSink.h"
#include "search/SearchReport.h"
#include "unavoidables/GridUnavoidables.h"

// A candidate with no completion, or an invalid one: `completions` is what
// the counter said (-1 for clashing clues) and `puzzle` the candidate's 81
// digits ("" when the engine that met it reported none).
class SearchInconsistency : public std::runtime_error {
  public:
    SearchInconsistency(int completions, std::string puzzle)
        : std::runtime_error("search inconsistency"), completions(completions),
          puzzle(std::move(puzzle)) {}
    int completions;
    std::string puzzle;
};

// Thrown from the search when it must end before its end: a stop was
// requested (StopRequest) or a puzzle line could not be written. The drivers
// catch it and end the run as an incomplete search with status 1.
class SearchStopped : public std::runtime_error {
  public:
    SearchStopped() : std::runtime_error("search stopped") {}
};

// What an enumeration has counted since its counts were last cleared.
struct EnumerationTotals {
    SearchCounts counts;            // G, U and S
    std::int64_t puzzlesSolved = 0; // candidates handed to the counter
    long double solverSeconds = 0;  // time inside the counter
};

// Called when the search enters a branch at the progress depth, before
// searching it: the drivers count the branches done there and report.
class ProgressHook {
  public:
    virtual ~ProgressHook() = default;
    virtual void branchEntered() = 0;
};

class BranchSearch {
  public:
    // Sees every candidate that reaches the leaf test: the clue stack and its
    // clueTarget entries. With several threads it is called from all of them.
    using CandidateObserver = std::function<void(const ChosenClue* chosen, int clueCount)>;
    // Sees every set the leaf test learns, with the clues of the candidate
    // whose second completion gave it.
    using LearnedSetObserver =
        std::function<void(const CellWords& learned, const ChosenClue* chosen, int clueCount)>;

    virtual ~BranchSearch() = default;

    // Sets up the search of clueTarget-clue candidates over the sets (which
    // must outlive it), their puzzles going to `sink`; the rules and
    // -pseudos from `config`. False when the sets or clueTarget (0..81)
    // cannot be searched, or there is no sink. The counts start at zero, the
    // stack empty.
    virtual bool setUp(const GridUnavoidables& unavoidables, int clueTarget, int solvePercent,
                       const RunConfig& config, std::shared_ptr<PuzzleSink> sink) = 0;

    // Clears the clue stack: the state a search starts from.
    virtual void resetBranch() = 0;
    // Chooses the clue at `position` of set `setIndex`.
    virtual void pushClue(int setIndex, int position) = 0;
    virtual int chosenCount() const = 0;
    virtual const ChosenClue* chosen() const = 0;
    // Every candidate below the clues on the stack; the stack is as it was
    // when this returns (not when it throws).
    virtual void searchBelowStack() = 0;
    // min(mcn - 1, 6): the depth of the branches progress counts.
    virtual int progressDepth() const = 0;

    // A worker of the same search: the same sets, stack, settings and puzzle
    // output; counts cleared; its draws seeded with `seed`; no progress hook.
    virtual std::unique_ptr<BranchSearch> worker(unsigned seed) const = 0;
    virtual EnumerationTotals totals() const = 0;
    // Takes the totals of searches run elsewhere (workers, another engine)
    // as its own.
    virtual void adoptTotals(const EnumerationTotals& totals) = 0;
    // The generator of the solve-percentage draws, which the random driver
    // also draws its tuples from, so that one seed repeats a whole run.
    virtual std::mt19937& random() = 0;

    virtual void setProgressHook(ProgressHook* hook) = 0;
    virtual void setCandidateObserver(CandidateObserver observer) = 0;
    virtual void setLearnedSetObserver(LearnedSetObserver observer) = 0;
    // The leaf filter (on by default): a candidate that misses a learned set
    // is not unique and skips the counter. Off gives the plain leaf test.
    virtual void setLeafFilter(bool on) = 0;
    // -learn: learned sets also cut branches that can only give candidates
    // missing them. Takes effect only when every candidate is solved, since
    // a sampled search draws once per generated candidate.
    virtual void setLearn(bool on) = 0;
    virtual bool learn() const = 0;
    virtual bool learnPrunes() const = 0;
};
