// The cost per grid of a batch search, and its projection for every
// essentially different grid. Each grid is prepared and searched as -each
// does it (its full set collection computed in memory, the hitting-set
// engine on one thread), and timed by the processor time of the thread that
// searched it: core-seconds, whatever else the machine runs. Several grids
// run side by side on worker threads, each on its own.
//
//   bench_batch <grid file> <n> <grids> [<worker threads>]
//
// Prints the grids searched, the puzzles found, the core-seconds per grid
// (mean, median, slowest, with the slowest grid) and the mean times the
// 5,472,730,538 essentially different grids in core-hours. Unlike the
// programs, it keeps its normal scheduling priority, so that a loaded
// machine still gives it time.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/GridLines.h"
#include "search/EngineGridSearch.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct GridCost {
    double seconds = 0;       // processor time of the grid: sets and search
    std::int64_t puzzles = 0; // unique puzzles found
    int mcn = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_batch <grid file> <n> <grids> [<worker threads>]\n");
        return 1;
    }
    const int clueTarget = std::atoi(argv[2]);
    const int wanted = std::atoi(argv[3]);
    const int workers = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "bench_batch: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> grids;
    std::string line;
    while (static_cast<int>(grids.size()) < wanted && readGridLine(file, line))
        if (gridLineProblems(line, RuleSet::Standard).empty()) grids.push_back(line.substr(0, 81));
    std::fclose(file);

    std::vector<GridCost> costs(grids.size());
    std::atomic<std::size_t> next{0};
    std::mutex printing;
    const auto work = [&] {
        HittingSearchOptions options;
        options.threads = 1;
        EngineGridSearch search(options);
        for (std::size_t i; (i = next++) < grids.size();) {
            const double start = threadSeconds();
            const ComputedSets sets =
                computeUnavoidableSets(grids[i].c_str(), RuleSet::Standard, true);
            GridCost& cost = costs[i];
            cost.mcn = static_cast<int>(sets.chosen.size());
            if (clueTarget >= cost.mcn) {
                const GridSearchOutcome found = search.search(grids[i].c_str(), sets, clueTarget);
                if (!found.complete) {
                    std::fprintf(stderr, "bench_batch: grid %zu: %s\n", i + 1,
                                 found.failure.c_str());
                    std::exit(1);
                }
                cost.puzzles = static_cast<std::int64_t>(found.puzzles.size());
            }
            cost.seconds = threadSeconds() - start;
            const std::lock_guard<std::mutex> lock(printing);
            std::fprintf(stderr, "grid %zu: %.3f s, MCN %d, %lld puzzles\n", i + 1, cost.seconds,
                         cost.mcn, static_cast<long long>(cost.puzzles));
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; ++t)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();

    if (costs.empty()) {
        std::fprintf(stderr, "bench_batch: no grid in %s\n", argv[1]);
        return 1;
    }
    std::vector<double> seconds;
    std::int64_t puzzles = 0;
    double total = 0;
    std::size_t slowest = 0;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        seconds.push_back(costs[i].seconds);
        puzzles += costs[i].puzzles;
        total += costs[i].seconds;
        if (costs[i].seconds > costs[slowest].seconds) slowest = i;
    }
    std::sort(seconds.begin(), seconds.end());
    const std::size_t k = seconds.size();
    const double median = k % 2 == 1 ? seconds[k / 2] : (seconds[k / 2 - 1] + seconds[k / 2]) / 2;
    const double mean = total / static_cast<double>(k);
    std::printf("%zu grids, n = %d: %lld puzzles\n", k, clueTarget,
                static_cast<long long>(puzzles));
    std::printf("core-seconds per grid: mean %.3f, median %.3f, slowest %.3f (grid %zu)\n", mean,
                median, seconds.back(), slowest + 1);
    std::printf(
        "all 5,472,730,538 essentially different grids: %.3g core-hours (%.3g core-years)\n",
        mean * 5472730538.0 / 3600.0, mean * 5472730538.0 / 3600.0 / 24.0 / 365.25);
    return 0;
}
