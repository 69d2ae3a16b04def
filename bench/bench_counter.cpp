// The reference counter and the fast counter side by side on the same
// streams of puzzles, each stream counted whole by each: plain counting by
// both, and the fast counter's leaf test, which is told the grid. Streams:
//   search      candidates of a real clue search (example grid, 18 clues, the
//               hitting-set search over the quick sets)
//   nearmiss    near-miss puzzles (17 to 22 random cells of a grid), the
//               1,000 of tests/data
//   pseudo      the pseudo-puzzle tests of unique puzzles: each 17-clue puzzle
//               less one clue, limit 3
//   17-clue     the 17-clue puzzles
//   hard        the 375 hardest puzzles of tests/data
// Every stream comes from the repository's tests/data (unpacked by the
// build), so the benchmark runs from a fresh clone.
// After the runs a table gives puzzles per second and the ratios to the
// reference, and the search's candidates per second with each counter
// (enumeration measured alone, plus the counting of the same candidates).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/ExactCoverModel.h"
#include "core/FastCounter.h"
#include "core/SolutionCounter.h"
#include "tools/SearchStream.h"

namespace {

const char* const kExampleGrid =
    "683295417421867359795341862572134986846579123319682574138426795964758231257913648";
constexpr int kSearchClues = 18;

struct Stream {
    std::string name;
    int limit = 2;
    std::vector<std::string> puzzles;
    std::vector<std::string> grids; // a completion of each puzzle
};

std::vector<std::string> readLines(const std::string& name, std::size_t count = SIZE_MAX) {
    std::vector<std::string> lines;
    std::ifstream in(std::string(SWEEPER_TEST_DATA_DIR) + "/" + name);
    if (!in)
        std::fprintf(stderr, "bench_counter: cannot read %s/%s\n", SWEEPER_TEST_DATA_DIR,
                     name.c_str());
    std::string line;
    while (lines.size() < count && std::getline(in, line))
        if (line.size() >= 81) lines.push_back(line.substr(0, 81));
    return lines;
}

// Grids for streams that come without them: the first completion of each.
void completeGrids(Stream& stream) {
    FastCounter counter(RuleSet::Standard);
    char grid[81];
    for (const std::string& puzzle : stream.puzzles) {
        counter.findCompletion(puzzle.c_str(), grid);
        stream.grids.emplace_back(grid, 81);
    }
}

double searchEnumerationSeconds = 0; // the recorded search, no candidate solved

std::vector<Stream> makeStreams() {
    std::vector<Stream> streams;

    Stream search{"search", 2, {}, {}};
    search_stream::recordCandidates(kExampleGrid, kSearchClues, 1, 60000, search.puzzles,
                                    &searchEnumerationSeconds);
    search.grids.assign(search.puzzles.size(), kExampleGrid);
    streams.push_back(search);

    Stream nearmiss{"nearmiss", 2, readLines("puzzles-nearmiss-first-1000.txt"), {}};
    completeGrids(nearmiss);
    streams.push_back(nearmiss);

    Stream pseudo{"pseudo", 3, {}, {}};
    const auto puzzles17 = readLines("puzzles17.txt");
    const auto solutions17 = readLines("puzzles17-solutions.txt");
    for (std::size_t i = 0; i < 3000 && i < puzzles17.size() && i < solutions17.size(); ++i)
        for (int p = 0; p < 81; ++p) {
            if (puzzles17[i][p] == '0') continue;
            std::string fewer = puzzles17[i];
            fewer[p] = '0';
            pseudo.puzzles.push_back(fewer);
            pseudo.grids.push_back(solutions17[i]);
        }
    streams.push_back(pseudo);

    Stream seventeen{"17-clue", 2, puzzles17, solutions17};
    if (seventeen.grids.size() != seventeen.puzzles.size()) completeGrids(seventeen);
    streams.push_back(seventeen);

    Stream hard{"hard", 2, readLines("puzzles-hardest-375.txt"), {}};
    completeGrids(hard);
    streams.push_back(hard);
    return streams;
}

std::vector<Stream>& streams() {
    static std::vector<Stream> all = makeStreams();
    return all;
}

enum class Counter { Reference, Fast, Leaf };
const char* const kCounterNames[] = {"reference", "fast", "leaf"};

void countStream(benchmark::State& state, const Stream& stream, Counter which) {
    FastCounter counter(RuleSet::Standard);
    SolutionCounter reference(RuleSet::Standard, stream.limit);
    long long sum = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < stream.puzzles.size(); ++i) {
            const char* puzzle = stream.puzzles[i].c_str();
            switch (which) {
            case Counter::Reference:
                sum += reference.countSolutions(puzzle);
                break;
            case Counter::Fast:
                sum += counter.countSolutions(puzzle, stream.limit);
                break;
            case Counter::Leaf:
                sum += counter.countWithKnownSolution(puzzle, stream.grids[i].c_str(), stream.limit,
                                                      nullptr);
                break;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.puzzles.size()));
}

// Keeps each run's puzzles per second for the table printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (!run.error_occurred && rate != run.counters.end())
                rates[run.run_name.function_name] = rate->second.value;
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const Stream& stream : streams()) {
        if (stream.puzzles.empty()) continue;
        for (Counter which : {Counter::Reference, Counter::Fast, Counter::Leaf}) {
            const std::string name =
                "count/" + stream.name + "/" + kCounterNames[static_cast<int>(which)];
            benchmark::RegisterBenchmark(
                name.c_str(),
                [&stream, which](benchmark::State& state) { countStream(state, stream, which); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(which == Counter::Reference ? 1 : 3)
                ->UseRealTime();
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-10s %9s %13s %13s %13s %8s %8s\n", "stream", "puzzles", "reference/s",
                "fast/s", "leaf/s", "fast/ref", "leaf/ref");
    for (const Stream& stream : streams()) {
        const auto rate = [&](Counter which) {
            const auto found = reporter.rates.find("count/" + stream.name + "/" +
                                                   kCounterNames[static_cast<int>(which)]);
            return found == reporter.rates.end() ? 0.0 : found->second;
        };
        const double reference = rate(Counter::Reference);
        if (reference <= 0) continue;
        std::printf("%-10s %9zu %13.0f %13.0f %13.0f %8.2f %8.2f\n", stream.name.c_str(),
                    stream.puzzles.size(), reference, rate(Counter::Fast), rate(Counter::Leaf),
                    rate(Counter::Fast) / reference, rate(Counter::Leaf) / reference);
    }

    // The search end to end: its enumeration time plus the time each counter
    // needs for the same candidates.
    const Stream& search = streams().front();
    const auto searchRate = [&](const char* counterName) {
        const auto found = reporter.rates.find(std::string("count/search/") + counterName);
        if (found == reporter.rates.end() || found->second <= 0) return 0.0;
        const double seconds = searchEnumerationSeconds + search.puzzles.size() / found->second;
        return search.puzzles.size() / seconds;
    };
    if (!search.puzzles.empty() && searchRate("reference") > 0)
        std::printf("\nsearch, %d clues, %zu candidates: enumeration alone %.0f/s; with the "
                    "reference %.0f/s, with the leaf test %.0f/s (%.2f times)\n",
                    kSearchClues, search.puzzles.size(),
                    search.puzzles.size() / searchEnumerationSeconds, searchRate("reference"),
                    searchRate("leaf"), searchRate("leaf") / searchRate("reference"));
    benchmark::Shutdown();
    return 0;
}
