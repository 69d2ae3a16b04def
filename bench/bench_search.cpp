// Speed of the clue search on fixed grids, n and branches: candidates
// generated per second (nothing solved), candidates solved per second with
// the solver's share of the search time, and the cost of the wider masks
// (the same sets searched with 1 and with 5 mask words, side by side).
// The sets are the quick collection (patterns of 4 and 6 cells, digit pairs
// and regions) with its maximum disjoint collection, so no data file is needed.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/FastCounter.h"
#include "search/ClueEnumeration.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

// The public 17-clue puzzle whose grid is searched; its clues give the branch.
const char* const kPuzzle17 =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";
const char* const kExampleGrid =
    "683295417421867359795341862572134986846579123319682574138426795964758231257913648";

std::string completionOf(std::string puzzle) {
    FastCounter counter(RuleSet::Standard);
    for (int position = 0; position < 81; ++position) {
        if (puzzle[position] != '0') continue;
        for (char digit = '1'; digit <= '9'; ++digit) {
            puzzle[position] = digit;
            if (counter.countSolutions(puzzle.c_str()) >= 1) break;
        }
    }
    return puzzle;
}

const GridUnavoidables& quickSets(const std::string& grid) {
    static std::map<std::string, GridUnavoidables> cache;
    auto found = cache.find(grid);
    if (found != cache.end()) return found->second;
    const ComputedSets computed = computeUnavoidableSets(grid.c_str(), RuleSet::Standard, false);
    GridUnavoidables& unavoidables = cache[grid];
    unavoidables.assign(grid.c_str(), computed.sets, computed.chosen, 64);
    return unavoidables;
}

struct SearchCase {
    const char* name;
    bool puzzleGrid; // the 17-clue puzzle's grid, else the example grid
    int clueTarget;  // n
    int fixedClues;  // first clues fixed: the puzzle's, or each set's first cell
};

// The scratch folder the solving cases write their puzzles to, removed at exit.
const std::string& scratchDirectory() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/bench_search_XXXXXX";
        return std::string(mkdtemp(pattern) != nullptr ? pattern : "");
    }();
    static const struct Removal {
        ~Removal() {
            std::error_code ignored;
            if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
        }
    } removal;
    return directory;
}

std::shared_ptr<PuzzleSink> scratchSink() {
    auto sink = std::make_shared<PuzzleSink>();
    if (!scratchDirectory().empty()) sink->open(scratchDirectory() + "/puzzles.txt", "");
    return sink;
}

// Runs the branch once on the enumeration alone; returns its wall time in seconds.
template <int W>
double searchBranch(const SearchCase& c, int solvePercent, ClueEnumeration<W>& sweeper) {
    const std::string grid = c.puzzleGrid ? completionOf(kPuzzle17) : kExampleGrid;
    const GridUnavoidables& unavoidables = quickSets(grid);
    sweeper.setUp(unavoidables, c.clueTarget, solvePercent, RunConfig{}, scratchSink());
    sweeper.random().seed(1);
    for (int i = 0; i < c.fixedClues; ++i) {
        const SearchSet& set = unavoidables.sets[i];
        int position = 0;
        if (c.puzzleGrid)
            while (kPuzzle17[codeToPosition(set.cells[position])] == '0')
                ++position;
        sweeper.pushClue(i, position);
    }
    const auto start = std::chrono::steady_clock::now();
    sweeper.searchBelowStack();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// At least 7 fixed clues, so that no progress line is printed.
const SearchCase kGenerateCases[] = {
    {"grid17/n17/8fixed", true, 17, 8},
    {"example/n18/8fixed", false, 18, 8},
    {"example/n20/10fixed", false, 20, 10},
};
const SearchCase kSolveCases[] = {
    {"grid17/n17/10fixed", true, 17, 10},
    {"example/n18/10fixed", false, 18, 10},
    {"example/n19/12fixed", false, 19, 12},
};

template <int W> void generate(benchmark::State& state, SearchCase c) {
    std::int64_t candidates = 0;
    for (auto _ : state) {
        ClueEnumeration<W> sweeper;
        searchBranch(c, 0, sweeper);
        candidates += sweeper.puzzlesGenerated();
    }
    state.counters["candidates/s"] =
        benchmark::Counter(static_cast<double>(candidates), benchmark::Counter::kIsRate);
    state.counters["candidates"] = static_cast<double>(candidates / state.iterations());
}

void solve(benchmark::State& state, SearchCase c) {
    std::int64_t solved = 0;
    double solverSeconds = 0, searchSeconds = 0;
    for (auto _ : state) {
        ClueEnumeration<1> sweeper;
        searchSeconds += searchBranch(c, 100, sweeper);
        solved += sweeper.puzzlesSolved();
        solverSeconds += static_cast<double>(sweeper.solverSeconds());
    }
    state.counters["solved/s"] =
        benchmark::Counter(static_cast<double>(solved), benchmark::Counter::kIsRate);
    state.counters["solver%"] = searchSeconds > 0 ? solverSeconds / searchSeconds * 100 : 0;
}

const bool registered = [] {
    for (const SearchCase& c : kGenerateCases) {
        benchmark::RegisterBenchmark((std::string("Generate/W1/") + c.name).c_str(), generate<1>, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Generate/W5/") + c.name).c_str(), generate<5>, c)
            ->Unit(benchmark::kMillisecond);
    }
    for (const SearchCase& c : kSolveCases)
        benchmark::RegisterBenchmark((std::string("Solve/") + c.name).c_str(), solve, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
