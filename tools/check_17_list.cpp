// Full 17-clue searches of grids of the public list of 17-clue puzzles,
// checked against the list: the puzzles the hitting-set search finds in a
// grid must be exactly the list's puzzles of that grid. A puzzle of the same
// grid may be listed in another orientation and relabelling, so each listed
// puzzle is carried onto the searched grid by the symmetry between its own
// solution and that grid, and then through every automorphism of the grid.
//
//   check_17_list <puzzles17.txt> <puzzles17-solutions.txt> [-grids <k>]
//                 [-skip <s>] [-threads <t>]
//   check_17_list <puzzles17.txt> <puzzles17-solutions.txt> -sample <k>
//                 [-seed <s>]
//   check_17_list <puzzles17.txt> <puzzles17-solutions.txt> -results <file>
//
// Searches k grids in order of the number of puzzles of the list they carry,
// most first, after skipping s of them (default k = 5, s = 0: the grid that
// carries the most puzzles and the four next). For each grid it prints the puzzles listed and
// found, the processor and wall time, nodes, candidates and counter calls, and whether the two sets
// of puzzles agree. Exit status 0 when every grid agrees.
//
// -sample prints k grids for a batch, one per class of the list's grids
// (each in its canonical form), the classes drawn at random without
// repetition by a generator seeded with s (default 1). -results checks the
// records of such a batch (`sweeper64 <grids> 17 -each`, any grids of any
// orientation): each grid's puzzles must be exactly the list's puzzles of
// its class carried onto it, and a grid of no class of the list must have
// none. It prints the grids that disagree, the totals and the processor
// seconds per grid; exit status 0 when every record agrees.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/GridSymmetry.h"
#include "search/GridResult.h"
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

// The list's puzzles of a grid: each listed puzzle of its class carried
// from its own solution onto the grid, then through every automorphism of
// the grid (the search finds every orientation of a puzzle).
std::set<std::string> listedPuzzlesOf(const std::string& grid, const std::vector<int>& members,
                                      const std::vector<std::string>& puzzles,
                                      const std::vector<CanonicalGrid>& canonical,
                                      const GridSymmetry& toGrid) {
    const std::vector<GridSymmetry> automorphismsOfGrid = automorphisms(grid);
    std::set<std::string> expected;
    for (int index : members) {
        const std::size_t i = static_cast<std::size_t>(index);
        const GridSymmetry carry = compose(toGrid, canonical[i].toCanonical);
        const std::string onGrid = applySymmetry(carry, puzzles[i]);
        for (const GridSymmetry& automorphism : automorphismsOfGrid)
            expected.insert(applySymmetry(automorphism, onGrid));
    }
    return expected;
}

// Checks every record of a results file against the list; prints the
// grids that disagree and the totals.
int checkResults(const std::string& path, const std::vector<std::string>& puzzles,
                 const std::map<std::string, std::vector<int>>& byGrid,
                 const std::vector<CanonicalGrid>& canonical) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "check_17_list: cannot read %s\n", path.c_str());
        return 2;
    }
    int records = 0, skippedLines = 0, agreeing = 0, withPuzzles = 0;
    std::int64_t listedTotal = 0, foundTotal = 0;
    std::vector<double> cpu;
    std::set<std::int64_t> lines;
    bool ok = true;
    for (std::string text; std::getline(in, text);) {
        const Result<GridResult> parsed = parseResultLine(text);
        if (!parsed) {
            std::printf("record %d is not a result record: %s\n", records + 1,
                        parsed.message().c_str());
            ok = false;
            continue;
        }
        const GridResult& record = parsed.value();
        ++records;
        if (!lines.insert(record.line).second) {
            std::printf("line %lld has two records\n", static_cast<long long>(record.line));
            ok = false;
        }
        if (record.wasSkipped()) {
            ++skippedLines;
            continue;
        }
        if (record.key.clueTarget != 17 || record.key.solvePercent != 100) {
            std::printf("line %lld: not a full 17-clue search\n",
                        static_cast<long long>(record.line));
            ok = false;
            continue;
        }
        const CanonicalGrid own = canonicalForm(record.grid);
        const auto members = byGrid.find(own.form);
        const std::set<std::string> expected =
            members == byGrid.end() ? std::set<std::string>{}
                                    : listedPuzzlesOf(record.grid, members->second, puzzles,
                                                      canonical, inverse(own.toCanonical));
        const std::set<std::string> found(record.puzzles.begin(), record.puzzles.end());
        listedTotal += static_cast<std::int64_t>(expected.size());
        foundTotal += static_cast<std::int64_t>(found.size());
        withPuzzles += found.empty() ? 0 : 1;
        cpu.push_back(record.cpuSeconds);
        if (found == expected) {
            ++agreeing;
            continue;
        }
        ok = false;
        std::printf("line %lld, grid %s: %zu listed, %zu found\n",
                    static_cast<long long>(record.line), record.grid.c_str(), expected.size(),
                    found.size());
        for (const std::string& p : expected)
            if (!found.count(p)) std::printf("       missing %s\n", p.c_str());
        for (const std::string& p : found)
            if (!expected.count(p)) std::printf("       not listed %s\n", p.c_str());
    }
    const int searched = records - skippedLines;
    std::printf("%d records (%d lines skipped): %d of %d grids agree with the list; "
                "%lld puzzles listed, %lld found, %d grids with puzzles\n",
                records, skippedLines, agreeing, searched, static_cast<long long>(listedTotal),
                static_cast<long long>(foundTotal), withPuzzles);
    if (!cpu.empty()) {
        std::sort(cpu.begin(), cpu.end());
        double sum = 0;
        for (double c : cpu)
            sum += c;
        const std::size_t m = cpu.size();
        const double median = m % 2 ? cpu[m / 2] : (cpu[m / 2 - 1] + cpu[m / 2]) / 2;
        std::printf("processor seconds per grid: mean %.1f, median %.1f, fastest %.1f, "
                    "slowest %.1f, total %.0f\n",
                    sum / static_cast<double>(m), median, cpu.front(), cpu.back(), sum);
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: check_17_list <puzzles17.txt> <puzzles17-solutions.txt> "
                             "[-grids <k>] [-skip <s>] [-threads <t>] | -sample <k> [-seed <s>] | "
                             "-results <file>\n");
        return 2;
    }
    int gridCount = 5, skip = 0, threads = 1, sample = 0;
    unsigned long long seed = 1;
    std::string resultsPath;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "-sample")
            sample = std::atoi(argv[i + 1]);
        else if (option == "-seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "-results")
            resultsPath = argv[i + 1];
        else if (option == "-grids")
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
    if (!resultsPath.empty()) return checkResults(resultsPath, puzzles, byGrid, canonical);
    if (sample > 0) {
        std::vector<std::string> forms;
        for (const auto& entry : byGrid)
            forms.push_back(entry.first);
        std::mt19937_64 random(seed);
        std::shuffle(forms.begin(), forms.end(), random);
        forms.resize(std::min(forms.size(), static_cast<std::size_t>(sample)));
        for (const std::string& form : forms)
            std::printf("%s\n", form.c_str());
        return 0;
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
        const std::size_t automorphismCount = automorphisms(grid).size();
        const std::set<std::string> expected =
            listedPuzzlesOf(grid, members, puzzles, canonical, toGrid);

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
                    static_cast<int>(members.size()), automorphismCount);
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
