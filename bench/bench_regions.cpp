// Speed of the region search: the 99 regions of a grid searched with the
// reference exact-cover enumerator and with the quick one, side by side in one
// run on the same grids (the appended sets compared after sorting), and the
// quick search alone over a set of random grids.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "tools/templategen/RandomGrid.h"
#include "unavoidables/PairAndRegionSets.h"

namespace {

const char* const kExampleGrid =
    "683295417421867359795341862572134986846579123319682574138426795964758231257913648";

struct BenchGrid {
    int digits[81];
};

// The example grid and 31 random ones, the same in every run.
const std::vector<BenchGrid>& benchGrids() {
    static const std::vector<BenchGrid> grids = [] {
        std::vector<BenchGrid> result(1);
        for (int p = 0; p < 81; ++p)
            result[0].digits[p] = kExampleGrid[p] - '0';
        std::mt19937_64 random(2024);
        for (int i = 0; i < 31; ++i)
            templategen::randomGrid(random, result.emplace_back().digits);
        return result;
    }();
    return grids;
}

double secondsOf(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every grid once with the reference search, then every grid with the quick
// search as often as fills a comparable time; per-grid times and their ratio.
void BM_FastAgainstReference(benchmark::State& state) {
    const std::vector<BenchGrid>& grids = benchGrids();
    for (auto _ : state) {
        std::vector<UnavoidableSetList> reference(grids.size()), fast(grids.size());
        const double referenceSeconds = secondsOf([&] {
            for (std::size_t g = 0; g < grids.size(); ++g)
                findRegionSets(grids[g].digits, reference[g], CompletionSearch::reference);
        });
        int repeats = 0;
        const double fastSeconds = secondsOf([&] {
            for (; repeats < 10; ++repeats)
                for (std::size_t g = 0; g < grids.size(); ++g) {
                    fast[g].clear();
                    findRegionSets(grids[g].digits, fast[g], CompletionSearch::fast);
                }
        });
        std::size_t sets = 0;
        for (std::size_t g = 0; g < grids.size(); ++g) {
            std::sort(reference[g].begin(), reference[g].end());
            std::sort(fast[g].begin(), fast[g].end());
            if (fast[g] != reference[g]) state.SkipWithError("the two searches give other sets");
            sets += fast[g].size();
        }
        const double gridCount = static_cast<double>(grids.size());
        state.counters["reference_ms"] = 1e3 * referenceSeconds / gridCount;
        state.counters["fast_ms"] = 1e3 * fastSeconds / repeats / gridCount;
        state.counters["ratio"] = referenceSeconds / (fastSeconds / repeats);
        state.counters["sets"] = static_cast<double>(sets) / gridCount;
    }
}
BENCHMARK(BM_FastAgainstReference)->Iterations(1)->Unit(benchmark::kSecond);

// The quick region search on one grid, cycling over the grids.
void BM_FastRegionSearch(benchmark::State& state) {
    const std::vector<BenchGrid>& grids = benchGrids();
    std::size_t next = 0;
    UnavoidableSetList list;
    for (auto _ : state) {
        list.clear();
        findRegionSets(grids[next++ % grids.size()].digits, list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_FastRegionSearch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
