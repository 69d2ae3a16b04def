// Learned unavoidable sets in the clue search, side by side in one run: each
// case is searched with the plain leaf test (every candidate counted), with
// the leaf filter (candidates missing a learned set skip the counter) and
// with -learn (learned sets also cut branches). Cases:
//   branch17  the sample 17-clue grid, n = 17, the branch of its seven first
//             clues in samples/grid17-branch.txt
//   forced13  the same grid, n = 17, a whole search in which 13 of the public
//             17-clue puzzle's clues are forced (one set each) and the other
//             sets are those of the collection that these clues miss: every
//             candidate is the 13 clues and 4 cells hitting those sets
// The sets are the full collection, computed once into a temporary folder.
// After the runs a table gives candidates, counter calls per candidate, wall
// time and the ratios to the plain leaf test.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/sweeper/CluePrompt.h"
#include "bench/BenchSupport.h"
#include "search/ClueSweeper.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/UnavoidableSet.h"

namespace {

enum class Mode { Plain, Filter, Learn };
const char* const kModeNames[] = {"plain", "filter", "learn"};

// The public 17-clue puzzle of the sample grid samples/grid17.txt.
const char* const kPublic17 =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";
constexpr int kForcedClues = 13;

struct LearningCase {
    const char* name;
    const char* answersFile; // under samples/, or null for the forced full search
    int clueTarget;          // n
    int firstClues;          // answers used
};

const LearningCase kCases[] = {
    {"branch17", "grid17-branch.txt", 17, 7},
    {"forced13", nullptr, 17, 0},
};

struct Measured {
    std::int64_t generated = 0;
    std::int64_t solved = 0;
    std::int64_t uniques = 0;
    double seconds = 0;
};
std::map<std::string, Measured> results;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The drivers print their messages; the benchmark's table should stay
// readable, so standard output goes to /dev/null while they run.
using bench::quietly;

const std::string& workDirectory() {
    static const std::string directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "learning-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return directory;
}

// The sample grid's full collection, computed on first use (its cache file
// goes to the temporary folder, not next to the sample).
const GridUnavoidables& sampleSets() {
    static const GridUnavoidables loaded = [] {
        const std::string copy = workDirectory() + "/grid17.txt";
        std::filesystem::copy_file(std::string(SWEEPER_SOURCE_DIR) + "/samples/grid17.txt", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        GridUnavoidables unavoidables;
        QuietEvents quiet;
        unavoidables.load(copy, std::nullopt, 64, RunConfig{}, quiet);
        return unavoidables;
    }();
    return loaded;
}

// The first kForcedClues clues of the puzzle as one-cell sets, then every
// set of the collection that none of them hits.
const GridUnavoidables& forcedSets() {
    static const GridUnavoidables forced = [] {
        const GridUnavoidables& all = sampleSets();
        GridUnavoidables unavoidables;
        std::copy(all.gridText, all.gridText + 82, unavoidables.gridText);
        bool isForced[100] = {};
        for (int position = 0, count = 0; position < 81 && count < kForcedClues; ++position)
            if (kPublic17[position] != '0') {
                UnavoidableSet one;
                one.cells[one.size++] = positionToCode(position);
                unavoidables.sets.push_back(makeSearchSet(one));
                isForced[one.cells[0]] = true;
                ++count;
            }
        unavoidables.mcn = kForcedClues;
        for (const SearchSet& set : all.sets) {
            bool hit = false;
            for (int i = 0; i < set.size; ++i)
                hit = hit || isForced[set.cells[i]];
            if (!hit && unavoidables.sets.size() < kForcedClues + 64u)
                unavoidables.sets.push_back(set);
        }
        unavoidables.setCount = static_cast<int>(unavoidables.sets.size());
        return unavoidables;
    }();
    return forced;
}

void search(benchmark::State& state, const LearningCase& c, Mode mode) {
    const GridUnavoidables& unavoidables = c.answersFile ? sampleSets() : forcedSets();
    const std::string answers =
        c.answersFile ? readFile(std::string(SWEEPER_SOURCE_DIR) + "/samples/" + c.answersFile)
                      : "";
    Measured result;
    for (auto _ : state) {
        ClueSweeper<1> sweeper;
        std::FILE* input = std::tmpfile();
        std::fputs(answers.c_str(), input);
        std::rewind(input);
        quietly([&] {
            sweeper.prepare(unavoidables, workDirectory() + "/" + c.name, c.clueTarget, 100);
            sweeper.setLeafFilter(mode != Mode::Plain);
            sweeper.setLearn(mode == Mode::Learn);
            const auto start = std::chrono::steady_clock::now();
            searchWithPromptedClues(sweeper, c.firstClues, input);
            result.seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        std::fclose(input);
        result.generated += sweeper.puzzlesGenerated();
        result.solved += sweeper.puzzlesSolved();
        result.uniques += sweeper.uniquesFound();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["candidates"] = static_cast<double>(result.generated) / runs;
    state.counters["calls/candidate"] =
        result.generated > 0 ? static_cast<double>(result.solved) / result.generated : 0;
    results[std::string(c.name) + "/" + kModeNames[static_cast<int>(mode)]] = result;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const LearningCase& c : kCases)
        for (Mode mode : {Mode::Plain, Mode::Filter, Mode::Learn})
            benchmark::RegisterBenchmark(
                (std::string("search/") + c.name + "/" + kModeNames[static_cast<int>(mode)])
                    .c_str(),
                [&c, mode](benchmark::State& state) { search(state, c, mode); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();

    // Calls per candidate count over the candidates of the plain search, so
    // that -learn, which generates fewer, is compared on the same work.
    std::printf("\n%-9s %-7s %12s %12s %10s %9s %8s %9s %7s\n", "case", "mode", "candidates",
                "calls", "calls/cand", "seconds", "uniques", "fewer", "faster");
    for (const LearningCase& c : kCases) {
        const auto plain = results.find(std::string(c.name) + "/plain");
        if (plain == results.end()) continue;
        for (Mode mode : {Mode::Plain, Mode::Filter, Mode::Learn}) {
            const auto found =
                results.find(std::string(c.name) + "/" + kModeNames[static_cast<int>(mode)]);
            if (found == results.end()) continue;
            const Measured& r = found->second;
            const Measured& p = plain->second;
            std::printf("%-9s %-7s %12lld %12lld %10.4f %9.3f %8lld %8.1fx %6.1fx\n", c.name,
                        kModeNames[static_cast<int>(mode)], static_cast<long long>(r.generated),
                        static_cast<long long>(r.solved),
                        p.generated > 0 ? static_cast<double>(r.solved) / p.generated : 0,
                        r.seconds, static_cast<long long>(r.uniques),
                        r.solved > 0 ? static_cast<double>(p.solved) / r.solved : 0,
                        r.seconds > 0 ? p.seconds / r.seconds : 0);
        }
    }
    std::filesystem::remove_all(workDirectory());
    benchmark::Shutdown();
    return 0;
}
