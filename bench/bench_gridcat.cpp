// The catalogue's hot paths, grids per second on one core:
//   canon        canonicalForm of uniform random grids, and its brute-force
//                twin (every one of the 2 * 6^8 maps) on the same grids
//   check        canonicalSymmetryCount of catalogue grids (the test of the
//                walk: the grid is its own canonical form)
//   walk         walkCatalogueUnit over units of early, middle and late top
//                bands (grids made per second), and its reference twin
//                walkCatalogueUnitReference over the same units
//   list         walkCatalogueRange over the part of the catalogue that the
//                committed index covers, from random places
//   random       UniformGridSampler
// After the runs a table gives the ratio of the fast canonical form to its
// twin and of each band's walk to the reference walk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/GridCatalogue.h"
#include "core/GridSymmetry.h"
#include "core/RandomGrid.h"

namespace {

const std::vector<std::string>& randomGrids() {
    static const std::vector<std::string> grids = [] {
        UniformGridSampler sampler(2024);
        std::vector<std::string> made;
        for (int k = 0; k < 1000; ++k)
            made.push_back(sampler.next());
        return made;
    }();
    return grids;
}

double fastPerSecond = 0, slowPerSecond = 0;
std::map<std::string, std::pair<double, double>>
    walkTime; // band -> CPU time per unit: fast, reference

void canon(benchmark::State& state) {
    const std::vector<std::string>& grids = randomGrids();
    std::size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(canonicalForm(grids[at]));
        at = (at + 1) % grids.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void canonBruteForce(benchmark::State& state) {
    const std::vector<std::string>& grids = randomGrids();
    std::size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(canonicalFormBruteForce(grids[at]));
        at = (at + 1) % grids.size();
    }
    state.SetItemsProcessed(state.iterations());
}

std::vector<std::string> catalogueGrids(int band, int unit, std::size_t count) {
    std::vector<std::string> grids;
    walkCatalogueUnit(band, fourthRows(band)[unit], [&](const char* grid, int) {
        grids.emplace_back(grid, 81);
        return grids.size() < count;
    });
    return grids;
}

void check(benchmark::State& state) {
    static const std::vector<std::string> grids = catalogueGrids(40, 0, 2000);
    std::size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(canonicalSymmetryCount(grids[at]));
        at = (at + 1) % grids.size();
    }
    state.SetItemsProcessed(state.iterations());
}

template <bool reference> void walk(benchmark::State& state) {
    const int band = static_cast<int>(state.range(0));
    const std::vector<std::string> rows = fourthRows(band);
    // The band table is built once per process, outside the timing.
    benchmark::DoNotOptimize(canonicalBandNumber(canonicalBandText(band)));
    std::size_t unit = 0;
    std::int64_t grids = 0;
    for (auto _ : state) {
        const auto count = [&](const char*, int) {
            ++grids;
            return true;
        };
        if (reference)
            walkCatalogueUnitReference(band, rows[unit], count);
        else
            walkCatalogueUnit(band, rows[unit], count);
        unit = (unit + 97) % rows.size();
    }
    state.SetItemsProcessed(grids);
}

void list(benchmark::State& state) {
    static const CatalogueIndex index = [] {
        CatalogueIndex parsed;
        std::ifstream in(std::string(SWEEPER_SOURCE_DIR) + "/apps/gridcat/catalogue-index.txt");
        std::stringstream text;
        text << in.rdbuf();
        // A text that does not parse leaves the index empty, which the
        // check below reports.
        (void)parsed.parse(text.str());
        return parsed;
    }();
    if (index.coveredGrids() < 100000) {
        state.SkipWithError("the committed index covers too little");
        return;
    }
    std::mt19937_64 random(5);
    std::int64_t grids = 0;
    for (auto _ : state) {
        const std::uint64_t from = random() % (index.coveredGrids() - 20000);
        grids += static_cast<std::int64_t>(
            walkCatalogueRange(index, from, 20000, [](const char*, int) { return true; }));
    }
    state.SetItemsProcessed(grids);
}

void sample(benchmark::State& state) {
    UniformGridSampler sampler(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler.next());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(canon)->Name("canon/fast");
BENCHMARK(canonBruteForce)->Name("canon/brute-force")->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(check)->Name("check/catalogue-grids");
BENCHMARK(walk<false>)
    ->Name("walk/band")
    ->Arg(0)
    ->Arg(40)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(walk<true>)
    ->Name("walk-reference/band")
    ->Arg(0)
    ->Arg(40)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(list)->Name("list/20000-from-random-index")->Unit(benchmark::kMillisecond);
BENCHMARK(sample)->Name("random/uniform-grid");

// Collects items per second by name, for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto items = run.counters.find("items_per_second");
            if (items == run.counters.end()) continue;
            if (run.benchmark_name() == "canon/fast") fastPerSecond = items->second;
            if (run.benchmark_name().rfind("canon/brute-force", 0) == 0)
                slowPerSecond = items->second;
            // Both walks go over the same units (a fixed number of
            // iterations), so their times per unit compare.
            const std::string name = run.benchmark_name();
            const double perUnit = run.GetAdjustedCPUTime();
            const auto band = [&name](std::size_t at) {
                return name.substr(at, name.find('/', at) - at);
            };
            if (name.rfind("walk/band/", 0) == 0) walkTime[band(10)].first = perUnit;
            if (name.rfind("walk-reference/band/", 0) == 0) walkTime[band(20)].second = perUnit;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (fastPerSecond > 0 && slowPerSecond > 0)
        std::printf("\ncanonical form: %.0f grids/s, brute-force twin %.2f grids/s, ratio %.0f\n",
                    fastPerSecond, slowPerSecond, fastPerSecond / slowPerSecond);
    for (const auto& [band, times] : walkTime)
        if (times.first > 0 && times.second > 0)
            std::printf("walk of band %s: %.2f times as fast as the reference walk\n", band.c_str(),
                        times.second / times.first);
    benchmark::Shutdown();
    return 0;
}
