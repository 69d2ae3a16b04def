// Full 17-clue searches of grids of the public list of 17-clue puzzles,
// checked against the list: the puzzles the hitting-set search finds in a
// grid must be exactly the list's puzzles of that grid. A puzzle of the same
// grid may be listed in another orientation and relabelling, so each listed
// puzzle is carried onto the searched grid by the symmetry between its own
// solution and that grid, and then through every automorphism of the grid.
//
//   check_17_list <puzzles17.txt> <puzzles17-solutions.txt> [-grids <k>]
//                 [-skip <s>] [-threads <t>]
//
// Searches k grids in order of the number of puzzles of the list they carry,
// most first, after skipping s of them (default k = 5, s = 0: the grid that
// carries the most puzzles and the four next). For each grid it prints the puzzles listed and
// found, the processor and wall time, nodes, candidates and counter calls, and whether the two sets
// of puzzles agree. Exit status 0 when every grid agrees.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/GridSymmetry.h"
#include "search/HittingSearch.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 81) lines.push_back(line.substr(0, 81));
    return lines;
}

class CollectingEvents : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind kind, const char* puzzle) override {
        if (kind == PuzzleKind::Unique) found.insert(puzzle);
    }
    std::set<std::string> found;
};

// The grid's unavoidable sets as the clue search would find them (the full
// collection, no cache file), every set kept.
bool prepareSets(const std::string& grid, GridUnavoidables& unavoidables) {
    RunConfig config;
    config.rules = RuleSet::Standard;
    config.fullUnavoidables = true;
    PipelineOptions pipeline;
    pipeline.useCacheFile = false;
    QuietEvents quiet;
    PreparedSets prepared =
        prepareUnavoidableSets(grid.c_str(), "/nonexistent/check", {}, config, pipeline, quiet);
    std::erase_if(prepared.sets,
                  [](const UnavoidableSet& set) { return set.size > SearchSet::kMaxCells; });
    return unavoidables.assign(grid.c_str(), prepared.sets, chooseDisjointCollection(prepared.sets),
                               1 << 30);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: check_17_list <puzzles17.txt> <puzzles17-solutions.txt> "
                             "[-grids <k>] [-skip <s>] [-threads <t>]\n");
        return 2;
    }
    int gridCount = 5, skip = 0, threads = 1;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "-grids")
            gridCount = std::atoi(argv[i + 1]);
        else if (option == "-skip")
            skip = std::atoi(argv[i + 1]);
        else if (option == "-threads")
            threads = std::atoi(argv[i + 1]);
    }
    const std::vector<std::string> puzzles = readLines(argv[1]);
    const std::vector<std::string> solutions = readLines(argv[2]);
    if (puzzles.empty() || puzzles.size() != solutions.size()) {
        std::fprintf(stderr, "check_17_list: the two files must have the same number of lines\n");
        return 2;
    }

    // The list's puzzles by the canonical form of their grid.
    std::map<std::string, std::vector<int>> byGrid;
    std::vector<CanonicalGrid> canonical(puzzles.size());
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        canonical[i] = canonicalForm(solutions[i]);
        byGrid[canonical[i].form].push_back(static_cast<int>(i));
    }
    std::vector<std::pair<int, std::string>> order;
    for (const auto& [form, members] : byGrid)
        order.emplace_back(static_cast<int>(members.size()), form);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::printf("%zu puzzles, %zu grids; the most puzzles in one grid: %d\n", puzzles.size(),
                order.size(), order[0].first);
    std::fflush(stdout);

    std::vector<std::size_t> chosen;
    for (std::size_t k = static_cast<std::size_t>(skip);
         chosen.size() < static_cast<std::size_t>(gridCount) && k < order.size(); ++k)
        chosen.push_back(k);

    std::printf("%-6s %6s %6s %10s %10s %12s %10s %8s %s\n", "rank", "listed", "found", "cpu s",
                "wall s", "nodes", "cands", "calls", "agree");
    bool allAgree = true;
    for (std::size_t rank : chosen) {
        const std::vector<int>& members = byGrid[order[rank].second];
        // The grid searched: the solution of its first listed puzzle, as listed.
        const std::string grid = solutions[static_cast<std::size_t>(members[0])];
        const GridSymmetry toGrid =
            inverse(canonical[static_cast<std::size_t>(members[0])].toCanonical);
        const std::vector<GridSymmetry> automorphismsOfGrid = automorphisms(grid);
        std::set<std::string> expected;
        for (int index : members) {
            const std::size_t i = static_cast<std::size_t>(index);
            // Its own grid to the canonical form, then to the searched grid.
            const GridSymmetry carry = compose(toGrid, canonical[i].toCanonical);
            const std::string onGrid = applySymmetry(carry, puzzles[i]);
            for (const GridSymmetry& automorphism : automorphismsOfGrid)
                expected.insert(applySymmetry(automorphism, onGrid));
        }

        GridUnavoidables unavoidables;
        if (!prepareSets(grid, unavoidables)) {
            std::printf("%-6zu the sets of the grid could not be prepared\n", rank);
            allAgree = false;
            continue;
        }
        HittingSearch search;
        HittingSearchOptions options;
        options.clueTarget = 17;
        options.threads = threads;
        if (!search.prepare(unavoidables, options)) {
            std::printf("%-6zu %s\n", rank, search.error().c_str());
            allAgree = false;
            continue;
        }
        CollectingEvents events;
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t startCpu = std::clock();
        const SearchOutcome outcome = search.run({}, events);
        const double cpu = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool agree = outcome.consistent && events.found == expected;
        allAgree = allAgree && agree;
        std::printf("%-6zu %6zu %6zu %10.1f %10.1f %12lld %10lld %8lld %s\n", rank, expected.size(),
                    events.found.size(), cpu, wall, static_cast<long long>(outcome.totals.nodes),
                    static_cast<long long>(outcome.totals.candidates),
                    static_cast<long long>(outcome.totals.counterCalls), agree ? "yes" : "NO");
        std::printf("       grid %s (%d listed puzzles, %zu automorphisms)\n", grid.c_str(),
                    static_cast<int>(members.size()), automorphismsOfGrid.size());
        if (!agree) {
            for (const std::string& p : expected)
                if (!events.found.count(p)) std::printf("       missing %s\n", p.c_str());
            for (const std::string& p : events.found)
                if (!expected.count(p)) std::printf("       not listed %s\n", p.c_str());
        }
        std::fflush(stdout);
    }
    return allAgree ? 0 : 1;
}
