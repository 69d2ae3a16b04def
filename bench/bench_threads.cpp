// Wall time of one exhaustive search on 1, 2, 4 and 8 threads, side by side:
// the Sudoku-DG grid of the tests, 13 clues, in the branch of its first clue
// 61 (864 branches at the progress depth, 20 unique puzzles). The speed-up
// per thread count is the ratio of the 1-thread time to the k-thread time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "search/ClueSweeper.h"
#include "unavoidables/GridUnavoidables.h"

namespace {

struct Case {
    std::string directory;
    GridUnavoidables unavoidables;
    RunConfig config; // Sudoku-DG rules
    bool ready = false;
};

// Standard output goes to /dev/null while `action` runs: the search prints
// its progress, the benchmark its table.
template <class Action> void quietly(Action action) {
    std::fflush(stdout);
    const int saved = dup(1);
    std::FILE* null = std::fopen("/dev/null", "w");
    dup2(fileno(null), 1);
    action();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(null);
}

Case& dgCase() {
    static Case instance = [] {
        Case c;
        char pattern[] = "/tmp/bench_threads_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return c;
        c.directory = pattern;
        std::filesystem::copy_file(std::string(SWEEPER_SOURCE_DIR) + "/tests/data/dg-grid.txt",
                                   c.directory + "/dg-grid.txt");
        c.config.rules = RuleSet::DG;
        QuietEvents quiet;
        c.ready = c.unavoidables.load(c.directory + "/dg-grid.txt", {}, 64, c.config, quiet);
        return c;
    }();
    return instance;
}

void BM_SearchOnThreads(benchmark::State& state) {
    Case& c = dgCase();
    if (!c.ready) {
        state.SkipWithError("the grid could not be prepared");
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    std::int64_t uniques = 0;
    for (auto _ : state) {
        ClueSweeper<1> sweeper;
        std::FILE* answers = std::tmpfile();
        std::fputs("61\n", answers);
        std::rewind(answers);
        quietly([&] {
            if (!sweeper.prepare(c.unavoidables, c.directory + "/dg-grid", 13, 100, c.config))
                return;
            sweeper.setThreadCount(threads);
            sweeper.runSearch(1, answers);
        });
        std::fclose(answers);
        uniques = sweeper.uniquesFound();
    }
    state.counters["uniques"] = static_cast<double>(uniques);
}

} // namespace

BENCHMARK(BM_SearchOnThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
