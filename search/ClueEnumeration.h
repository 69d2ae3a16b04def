// ClueEnumeration: the state of the classic clue search over one grid for
// masks of W words (W = 1..5, one per build), the enumeration of every
// clueTarget-cell set hitting all unavoidable sets, and the puzzle test at
// its leaves. The drivers that choose the first clues, write the files and
// report (SearchDrivers) see it through BranchSearch and are compiled once.
//
// Invariants during the search: hitMask is the OR of the cell masks of the
// clues pushed through pushClue; excludedCells is the union, over the same
// clues, of the prefix mask of the clue's set up to and including the clue;
// chosenCount entries of the clue stack are in use. Each step that adds a clue
// saves hitMask and excludedCells by copy and restores them on return. No
// step allocates.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/FastCounter.h"
#include "core/RunConfig.h"
#include "search/BranchSearch.h"
#include "search/CellWords.h"
#include "search/ChosenClue.h"
#include "search/ClueMask.h"
#include "search/FoundPuzzle.h"
#include "search/LearnedSets.h"
#include "search/PuzzleSink.h"
#include "search/SearchTimer.h"
#include "search/StopRequest.h"
#include "unavoidables/GridUnavoidables.h"

// The first unhit additional set; setIndex is meaningful only when !allHit.
struct UnhitSet {
    bool allHit = true;
    int setIndex = 0;
};

template <int W> class ClueEnumeration final : public BranchSearch {
  public:
    using Mask = ClueMask<W>;

    bool setUp(const GridUnavoidables& unavoidables, int clueTarget, int solvePercent,
               const RunConfig& config, std::shared_ptr<PuzzleSink> sink) override;

    void resetBranch() override;
    void pushClue(int setIndex, int position) override;
    int chosenCount() const override { return chosenCount_; }
    const ChosenClue* chosen() const override { return chosen_; }
    void searchBelowStack() override;
    int progressDepth() const override { return progressDepth_; }
    std::unique_ptr<BranchSearch> worker(unsigned seed) const override;
    EnumerationTotals totals() const override;
    void adoptTotals(const EnumerationTotals& totals) override;
    std::mt19937& random() override { return random_; }
    void setProgressHook(ProgressHook* hook) override { progressHook_ = hook; }
    void setCandidateObserver(CandidateObserver observer) override {
        observer_ = std::move(observer);
    }
    void setLearnedSetObserver(LearnedSetObserver observer) override {
        learnedObserver_ = std::move(observer);
    }
    void setLeafFilter(bool on) override { leafFilter_ = on; }
    void setLearn(bool on) override { learn_ = on; }
    bool learn() const override { return learn_; }
    bool learnPrunes() const override { return learn_ && solvePercent_ == 100; }

    // The steps, in the order a search calls them below its fixed clues:
    // searchDisjoint while a disjoint set is left to choose from (below the
    // MCN), then searchUnhit, which ends in completeFree and testCandidate.
    UnhitSet firstUnhitSet() const;
    void searchDisjoint();
    void searchUnhit();
    void completeFree(int start);
    void testCandidate();

    int clueTarget() const { return clueTarget_; }
    int mcn() const { return mcn_; }
    std::int64_t puzzlesGenerated() const { return counts_.generated; }
    std::int64_t puzzlesSolved() const { return puzzlesSolved_; }
    long double solverSeconds() const { return solverTimer_.seconds() + otherSolverSeconds_; }
    std::int64_t uniquesFound() const { return counts_.uniques; }
    std::int64_t pseudosFound() const { return counts_.pseudos; }
    const LearnedSets& learnedSets() const { return learned_; }
    const Mask& hitMask() const { return hitMask_; }
    const Mask& cellMask(int cellCode) const { return cellMasks_[cellCode]; }
    const CellWords& excludedCells() const { return excludedCells_; }
    int lowestZeroBit(int value) const { return lowestZeroBit_[value]; }

  private:
    // True when every set has 1..24 cells, all valid cell codes, and the
    // first mcn sets are pairwise disjoint.
    bool searchable() const;
    // Fills cellMasks, usedBits and reachableFrom from the additional sets.
    void buildCellMasks();
    // True when every additional set is hit or meets a disjoint set from setIndex on.
    bool allHitFrom(int setIndex) const;
    // The one call of the completion counter: completions of the puzzle up
    // to `limit` (2, or 3 for the pseudo-puzzle tests), -1 for clashing clues.
    // With `difference`, the cells where a second completion differs from the grid.
    int countCompletions(const char* puzzle, int limit, std::uint32_t* difference = nullptr);
    // The cells of the first chosenCount stack entries.
    CellWords stackCells() const;
    // -learn: true when the clues on the stack together with `choosable`
    // miss a learned set, so no candidate below can be unique.
    bool learnedSetCuts(const CellWords& choosable);
    void testPseudoPuzzles(const FoundPuzzle& unique);
    // Ends the search early when a stop was requested or a write failed.
    void stopIfAsked() const {
        if (StopRequest::requested() || sink_->failed()) throw SearchStopped();
    }
    // The same for the hot steps, which test one flag first.
    void pollStop() const {
        if (StopRequest::pending()) stopIfAsked();
    }

    const GridUnavoidables* unavoidables_ = nullptr; // grid and sets; not owned
    FastCounter counter_{RuleSet::Standard};         // leaf counter; rules set in setUp
    const SearchSet* sets_ = nullptr;                // unavoidables_->sets
    int setCount_ = 0;                               // records of sets_ the search uses
    int mcn_ = 0;                                    // sets 0..mcn-1 are pairwise disjoint
    bool pseudos_ = false;                           // -pseudos: test the pseudo-puzzles
    std::shared_ptr<PuzzleSink> sink_;               // puzzle output, shared with the workers
    int clueTarget_ = 0;                             // n, clues per candidate
    int solvePercent_ = 100;                         // share of candidates solved, 0..100
    ChosenClue chosen_[81] = {};                     // the clue stack
    int chosenCount_ = 0;                            // entries in use (the depth)
    int progressDepth_ = 0;                          // min(mcn - 1, 6)
    ProgressHook* progressHook_ = nullptr;           // told of each branch at progressDepth
    SearchCounts counts_;                            // G, U and S
    std::int64_t puzzlesSolved_ = 0;                 // candidates handed to the counter
    char puzzleText_[82] = {};                       // the candidate being tested
    int freeCells_[81] = {};                         // cell codes open to the free completion
    int freeCount_ = 0;                              // entries of freeCells_
    Mask hitMask_;                                   // additional sets hit by the stack
    Mask usedBits_;                                  // one bit per additional set
    std::vector<Mask> reachableFrom_;                // mcn + 1 masks, see buildCellMasks
    Mask cellMasks_[100];                            // by cell code: additional sets holding it
    SearchTimer solverTimer_;                        // time inside the counter
    long double otherSolverSeconds_ = 0;             // counter time of adopted totals
    CellWords excludedCells_;                        // cells no longer selectable in this branch
    std::vector<std::uint8_t> lowestZeroBit_;        // 65536 entries: lowest zero bit of v
    std::mt19937 random_;                            // solve-percentage and tuple draws
    CandidateObserver observer_;                     // sees each candidate, when set

    LearnedSets learned_;                // sets the leaf test found on the way
    bool leafFilter_ = true;             // candidates missing a learned set skip the counter
    bool learn_ = false;                 // -learn: learned sets cut branches too
    CellWords freeSuffix_[82];           // -learn: cells of freeCells[i..] for each i
    LearnedSetObserver learnedObserver_; // sees each learned set, when set
};

extern template class ClueEnumeration<1>;
extern template class ClueEnumeration<2>;
extern template class ClueEnumeration<3>;
extern template class ClueEnumeration<4>;
extern template class ClueEnumeration<5>;
