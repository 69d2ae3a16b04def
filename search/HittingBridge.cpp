// The hitting-set engine's events turned into the drivers' output.
#include "search/HittingBridge.h"

#include "search/StopRequest.h"

EnumerationTotals totalsOf(const SearchTotals& totals) {
    EnumerationTotals converted;
    converted.counts.generated = totals.candidates;
    converted.counts.uniques = totals.uniques;
    converted.counts.pseudos = totals.pseudos;
    converted.puzzlesSolved = totals.counterCalls;
    converted.solverSeconds = totals.solverSeconds;
    return converted;
}

// A signal's stop request, or a puzzle line that could not be written, ends
// the search: the driver then reports it incomplete.
bool HittingBridge::stopRequested() {
    return StopRequest::requested() || sink_.failed();
}

void HittingBridge::puzzleFound(PuzzleKind kind, const char* puzzle) {
    if (kind == PuzzleKind::Unique)
        sink_.writeUnique(FoundPuzzle::fromPuzzleText(puzzle, 1), gridText_);
    else
        sink_.writePseudo(FoundPuzzle::fromPuzzleText(puzzle, 2), gridText_);
}

void HittingBridge::progress(const SearchProgress& progress) {
    // The last branch done is the end of the search: its report is the final one.
    if (!progress_ || progress.branchesDone >= progress.branchesTotal) return;
    progress_(progress.branchesDone, progress.branchesTotal, totalsOf(progress.totals),
              progress.workers);
}
