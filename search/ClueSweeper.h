// ClueSweeper: one clue search over one grid for masks of W words (W = 1..5,
// one per build): the classic enumeration of that width (ClueEnumeration<W>,
// the only part compiled once per width) under the drivers, files and
// reports of SearchDrivers, which are compiled once for all widths. The
// drivers report through DriverEvents (setEvents); they print nothing.
//
// The search steps are public for the tests that check them one by one.
#pragma once

#include <cstdint>

#include "search/ClueEnumeration.h"
#include "search/SearchDrivers.h"

template <int W> class ClueSweeper : public SearchDrivers {
  public:
    using Mask = ClueMask<W>;
    using CandidateObserver = BranchSearch::CandidateObserver;
    using LearnedSetObserver = BranchSearch::LearnedSetObserver;

    ClueSweeper() : SearchDrivers(enumeration_) {}

    // The classic enumeration the drivers run.
    ClueEnumeration<W>& enumeration() { return enumeration_; }
    const ClueEnumeration<W>& enumeration() const { return enumeration_; }

    // With several threads the observers are called from all of them at once.
    void setCandidateObserver(CandidateObserver observer) {
        enumeration_.setCandidateObserver(std::move(observer));
    }
    void setLearnedSetObserver(LearnedSetObserver observer) {
        enumeration_.setLearnedSetObserver(std::move(observer));
    }
    void setLeafFilter(bool on) { enumeration_.setLeafFilter(on); }
    void setLearn(bool on) { enumeration_.setLearn(on); }
    bool learnPrunes() const { return enumeration_.learnPrunes(); }
    const LearnedSets& learnedSets() const { return enumeration_.learnedSets(); }

    // Search steps; a search pushes its fixed clues and starts with
    // searchDisjoint (below the MCN) or searchUnhit.
    void pushClue(int setIndex, int position) { enumeration_.pushClue(setIndex, position); }
    UnhitSet firstUnhitSet() const { return enumeration_.firstUnhitSet(); }
    void searchDisjoint() { enumeration_.searchDisjoint(); }
    void searchUnhit() { enumeration_.searchUnhit(); }
    void completeFree(int start) { enumeration_.completeFree(start); }
    void testCandidate() { enumeration_.testCandidate(); }
    // Clears the clue stack and both masks: the state a search starts from.
    void resetBranch() { enumeration_.resetBranch(); }

    int clueTarget() const { return enumeration_.clueTarget(); }
    int chosenCount() const { return enumeration_.chosenCount(); }
    const ChosenClue* chosen() const { return enumeration_.chosen(); }
    int progressDepth() const { return enumeration_.progressDepth(); }
    std::int64_t puzzlesGenerated() const { return enumeration_.puzzlesGenerated(); }
    std::int64_t puzzlesSolved() const { return enumeration_.puzzlesSolved(); }
    // Summed over the workers after a threaded search.
    long double solverSeconds() const { return enumeration_.solverSeconds(); }
    std::int64_t uniquesFound() const { return enumeration_.uniquesFound(); }
    std::int64_t pseudosFound() const { return enumeration_.pseudosFound(); }
    const Mask& hitMask() const { return enumeration_.hitMask(); }
    const Mask& cellMask(int cellCode) const { return enumeration_.cellMask(cellCode); }
    const CellWords& excludedCells() const { return enumeration_.excludedCells(); }
    int lowestZeroBit(int value) const { return enumeration_.lowestZeroBit(value); }

  private:
    ClueEnumeration<W> enumeration_;
};
