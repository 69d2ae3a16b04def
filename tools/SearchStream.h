// Recording of the candidate puzzles that a real clue search hands to its
// leaf test, for the counter's agreement tool and benchmark. The search is
// the hitting-set search over the grid's quick sets, computed in memory, with
// no candidate solved; every stride-th candidate becomes a puzzle text (the
// grid's digits at its clue cells, '0' elsewhere) until maxCandidates are
// kept, when the recorder asks the search to stop, or the search ends.
// Nothing is printed and no file is written.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "search/HittingSearch.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace search_stream {

// The recorder hears of no puzzle: with nothing solved there is none.
class NoEvents final : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind, const char*) override {}
};

// Runs the search for clueCount clues over grid (81 digits, valid under the
// rules) and appends the kept candidates to out. Returns the number of candidates
// the search generated up to the point it stopped, or -1 when the grid could
// not be prepared or the search refused clueCount. searchSeconds, when
// given, receives the time of the enumeration alone (without the preparation
// of the grid's sets).
inline long long recordCandidates(const std::string& grid, int clueCount, std::size_t stride,
                                  std::size_t maxCandidates, std::vector<std::string>& out,
                                  double* searchSeconds = nullptr,
                                  RuleSet rules = RuleSet::Standard) {
    const ComputedSets computed = computeUnavoidableSets(grid.c_str(), rules, false);
    GridUnavoidables unavoidables;
    if (!unavoidables.assign(grid.c_str(), computed.sets, computed.chosen, 1 << 30)) return -1;
    if (clueCount < unavoidables.mcn) return -1;
    HittingSearchOptions options;
    options.clueTarget = clueCount;
    options.solvePercent = 0;
    options.rules = rules;
    HittingSearch search;
    if (!search.prepare(unavoidables, options)) return -1;

    std::size_t seen = 0;
    const std::size_t kept = out.size();
    search.setCandidateObserver([&](const CellSet& clues) {
        if (out.size() - kept >= maxCandidates || seen++ % stride != 0) return;
        std::string puzzle(81, '0');
        for (int position = 0; position < 81; ++position)
            if (clues.contains(position)) puzzle[position] = grid[position];
        out.push_back(puzzle);
        if (out.size() - kept >= maxCandidates) search.requestStop();
    });
    NoEvents events;
    const auto start = std::chrono::steady_clock::now();
    search.run({}, events);
    if (searchSeconds != nullptr)
        *searchSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<long long>(seen);
}

} // namespace search_stream
