// Speed of the template search: the fast matcher against the plain scan of
// all 1296 x 1296 placements, side by side in one run on the same grid (both
// orientations, every preparation included), the fast matcher alone over a
// set of random grids, and the whole full unavoidable-set computation of a
// grid (pattern sets, digit-pair and region sets, templates, normalisation
// and the maximum disjoint collection).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "tools/templategen/RandomGrid.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/PairAndRegionSets.h"
#include "unavoidables/PatternSets.h"
#include "unavoidables/TemplateCatalogue.h"
#include "unavoidables/TemplateSearch.h"

namespace {

const char* const kExampleGrid =
    "683295417421867359795341862572134986846579123319682574138426795964758231257913648";

struct BenchGrid {
    int digits[81];
    int transposed[81];
    char text[82];
};

BenchGrid makeGrid(const int digits[81]) {
    BenchGrid grid;
    for (int p = 0; p < 81; ++p) {
        grid.digits[p] = digits[p];
        grid.transposed[p] = digits[9 * (p % 9) + p / 9];
        grid.text[p] = static_cast<char>('0' + digits[p]);
    }
    grid.text[81] = '\0';
    return grid;
}

BenchGrid exampleGrid() {
    int digits[81];
    for (int p = 0; p < 81; ++p)
        digits[p] = kExampleGrid[p] - '0';
    return makeGrid(digits);
}

// The example grid and 31 random ones, the same in every run.
const std::vector<BenchGrid>& benchGrids() {
    static const std::vector<BenchGrid> grids = [] {
        std::vector<BenchGrid> result = {exampleGrid()};
        std::mt19937_64 random(2024);
        for (int i = 0; i < 31; ++i) {
            int digits[81];
            templategen::randomGrid(random, digits);
            result.push_back(makeGrid(digits));
        }
        return result;
    }();
    return grids;
}

void searchBoth(TemplateScan scan, const BenchGrid& grid, UnavoidableSetList& list) {
    matchTemplates(scan, 0, kTemplateCount, grid.digits, list, false);
    matchTemplates(scan, 0, kTemplateCount, grid.transposed, list, true);
}

double secondsOf(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One plain scan of the example grid and as many fast runs as fill a
// comparable time, measured in the same process one after the other.
void BM_FastAgainstPlain(benchmark::State& state) {
    const BenchGrid grid = exampleGrid();
    for (auto _ : state) {
        UnavoidableSetList plain, fast;
        const double plainSeconds =
            secondsOf([&] { searchBoth(TemplateScan::plain, grid, plain); });
        int repeats = 0;
        const double fastSeconds = secondsOf([&] {
            for (; repeats < 200; ++repeats) {
                fast.clear();
                searchBoth(TemplateScan::fast, grid, fast);
            }
        });
        if (fast != plain) state.SkipWithError("the fast matcher and the plain scan differ");
        state.counters["plain_ms"] = 1e3 * plainSeconds;
        state.counters["fast_ms"] = 1e3 * fastSeconds / repeats;
        state.counters["ratio"] = plainSeconds / (fastSeconds / repeats);
        state.counters["sets"] = static_cast<double>(fast.size());
    }
}
BENCHMARK(BM_FastAgainstPlain)->Iterations(1)->Unit(benchmark::kSecond);

// Both runs of the fast matcher on one grid, cycling over the grids.
void BM_FastMatcher(benchmark::State& state) {
    const std::vector<BenchGrid>& grids = benchGrids();
    std::size_t next = 0;
    UnavoidableSetList list;
    list.reserve(1024);
    for (auto _ : state) {
        list.clear();
        searchBoth(TemplateScan::fast, grids[next++ % grids.size()], list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_FastMatcher)->Unit(benchmark::kMillisecond);

// Everything the full computation does for one grid, without the files.
void BM_FullComputation(benchmark::State& state) {
    const std::vector<BenchGrid>& grids = benchGrids();
    std::size_t next = 0;
    for (auto _ : state) {
        BenchGrid grid = grids[next++ % grids.size()];
        UnavoidableSetList list;
        findPatternSets(grid.digits, list, false);
        findPatternSets(grid.transposed, list, true);
        sortAndRemoveDuplicates(list);
        keepOnlyUnavoidable(list, grid.text, RuleSet::Standard);
        findPairAndRegionSets(grid.digits, list);
        matchTemplates(TemplateScan::fast, 0, kTemplateCount, grid.digits, list, false);
        matchTemplates(TemplateScan::fast, 0, kTemplateCount, grid.transposed, list, true);
        sortAndRemoveDuplicates(list);
        keepOnlyUnavoidable(list, grid.text, RuleSet::Standard);
        const std::vector<int> chosen = chooseDisjointCollection(list);
        benchmark::DoNotOptimize(chosen.data());
        state.counters["sets"] = static_cast<double>(list.size());
    }
}
BENCHMARK(BM_FullComputation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
