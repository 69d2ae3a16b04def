// HittingBridge: runs a ClueSweeper's search on the hitting-set engine
// (search/HittingSearch.h). The drivers of ClueSweeper keep everything they
// print and write (prompts, puzzle files, reports); the bridge turns the
// engine's events into what the classic search would have done at the same
// points: puzzle lines through the sweeper's PuzzleSink, progress lines at
// each finished branch of the progress depth, and the counts of the report.
#pragma once

#include "search/ClueSweeper.h"

template <int W> struct HittingBridge {
    // The exhaustive search below the clues on the owner's stack (its fixed
    // first clues), with the owner's thread count. False, after the message
    // of an inconsistency, when a candidate had no completion.
    static bool runSearch(ClueSweeper<W>& owner);
    // One branch (a tuple of the random driver) below the clues on the
    // owner's stack, on the calling thread; the owner's counts then hold the
    // totals of every branch searched so far.
    static bool searchBranch(ClueSweeper<W>& owner);

  private:
    // The engine of the owner, set up on first use from its settings.
    static HittingSearch& engineOf(ClueSweeper<W>& owner);
    static std::vector<int> stackPositions(const ClueSweeper<W>& owner);
    static void takeTotals(ClueSweeper<W>& owner, const SearchTotals& totals);
    static void printInconsistency(const SearchOutcome& outcome);
};

extern template struct HittingBridge<1>;
extern template struct HittingBridge<2>;
extern template struct HittingBridge<3>;
extern template struct HittingBridge<4>;
extern template struct HittingBridge<5>;
