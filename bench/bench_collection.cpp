// The hitting-set search over different collections of sets, side by side
// in one run, one core, each grid's collections one after the other:
//
//   bench_collection <grid file> <n | +k> [-first i] [-count k] [-samples s]
//                    [-pad clues] [-golden file] [-prepass k] [-keep cells]
//                    [-shuffle t] [-reversed] [-regions degree] [-x | -dg] [-uquick]
//                    [-order append|size]
//
//   base      the grid's sets as the preparation finds them (full collection
//             unless -uquick), the disjoint collection first, no sampled sets
//   sampled   with the sets of s samples (unavoidables/SampledSets.h), each
//             sample padded to -pad clues; the engine's default is 300 samples
//   golden    with every set of the golden file's grid (a file of all
//             minimal sets of at most 14 cells; the grids are then the
//             file's grids i..i+k-1)
//   prepass   with the minimal sets of the candidates of a search at MCN + k
//   kept      without the additional sets of more than -keep cells
//   shuffleN  the additional sets in a random order (t orders)
//   reversed  the additional sets in reverse order
//   lists     the base on lists only (no tail), the reference of:
//   regions   the same with the bands, stacks and their pairs as degree sets,
//             each degree proven up to -regions
//
// Extra sets follow the grid's sets (-order size: merged with its
// additional sets in set order). For each grid and collection it prints the
// sets, the extra sets, their mean size and the processor time spent finding
// them, the search's processor time (finding included), nodes, candidates,
// counter calls and puzzles, and whether the puzzles are those of the base;
// then per collection the mean, median and maximum of the times and the
// mean of the nodes.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "search/HittingSearch.h"
#include "unavoidables/DegreeSets.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/SampledSets.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

using bench::processorSeconds;
using bench::quietly;

class KeepingEvents : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind kind, const char* puzzle) override {
        if (kind == PuzzleKind::Unique) puzzles.emplace_back(puzzle, 81);
    }
    std::vector<std::string> puzzles;
};

// The sets of the search form back as records.
UnavoidableSetList recordsOf(const GridUnavoidables& unavoidables, int from) {
    UnavoidableSetList list;
    for (int k = from; k < unavoidables.setCount; ++k) {
        UnavoidableSet set;
        for (int c = 0; c < unavoidables.sets[k].size; ++c)
            set.cells[set.size++] = unavoidables.sets[k].cells[c];
        list.push_back(set);
    }
    return list;
}

// The base collection with `extra` sets: appended after it, or merged with
// its additional sets in set order; the disjoint collection stays first.
GridUnavoidables withExtraSets(const GridUnavoidables& base, const UnavoidableSetList& extra,
                               bool bySize) {
    GridUnavoidables joined = base;
    if (!bySize) {
        joined.appendSets(extra);
        return joined;
    }
    UnavoidableSetList rest = recordsOf(base, base.mcn);
    for (const UnavoidableSet& set : extra)
        if (set.size <= SearchSet::kMaxCells) rest.push_back(set);
    sortAndRemoveDuplicates(rest);
    joined.sets.resize(static_cast<std::size_t>(base.mcn));
    for (const UnavoidableSet& set : rest)
        joined.sets.push_back(makeSearchSet(set));
    joined.setCount = static_cast<int>(joined.sets.size());
    return joined;
}

// grid text -> its sets, from a file of "grid <81 digits> <count>" lines,
// each followed by that many lines of cell codes.
std::map<std::string, UnavoidableSetList> readGolden(const std::string& fileName,
                                                     std::vector<std::string>& order) {
    std::map<std::string, UnavoidableSetList> golden;
    std::ifstream in(fileName);
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.rfind("grid ", 0) == 0) {
            current = line.substr(5, 81);
            order.push_back(current);
            continue;
        }
        UnavoidableSet set;
        for (char& c : line)
            if (c < '0' || c > '9') c = ' ';
        std::istringstream codes(line);
        int code;
        while (codes >> code && set.size < 81)
            set.cells[set.size++] = code;
        if (set.size > 0 && !current.empty()) golden[current].push_back(set);
    }
    return golden;
}

struct Row {
    double seconds = 0;
    double nodes = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_collection <grid file> <n | +k> [-first i] [-count k] "
                             "[-samples s] [-pad clues] [-golden file] [-prepass k] "
                             "[-keep cells] [-shuffle t] [-reversed] [-regions degree] "
                             "[-x|-dg] [-uquick] [-order append|size]\n");
        return 2;
    }
    const bool relative = argv[2][0] == '+';
    const int clueCount = std::atoi(argv[2] + (relative ? 1 : 0));
    int first = 0, count = 1, prepass = -1, keepCells = 0, regionDegree = 0, shuffles = 0;
    bool reversed = false;
    SampledSetOptions sampling;
    sampling.samples = 0;
    std::string goldenFile;
    bool bySize = false;
    RunConfig run;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "-first" && hasValue)
            first = std::atoi(argv[++i]);
        else if (option == "-count" && hasValue)
            count = std::atoi(argv[++i]);
        else if (option == "-samples" && hasValue)
            sampling.samples = std::atoi(argv[++i]);
        else if (option == "-pad" && hasValue)
            sampling.clues = std::atoi(argv[++i]);
        else if (option == "-golden" && hasValue)
            goldenFile = argv[++i];
        else if (option == "-order" && hasValue)
            bySize = std::string(argv[++i]) == "size";
        else if (option == "-prepass" && hasValue)
            prepass = std::atoi(argv[++i]);
        else if (option == "-regions" && hasValue)
            regionDegree = std::atoi(argv[++i]);
        else if (option == "-shuffle" && hasValue)
            shuffles = std::atoi(argv[++i]);
        else if (option == "-reversed")
            reversed = true;
        else if (option == "-keep" && hasValue)
            keepCells = std::atoi(argv[++i]);
        else if (option == "-x")
            run.rules = RuleSet::X;
        else if (option == "-dg")
            run.rules = RuleSet::DG;
        else if (option == "-uquick")
            run.fullUnavoidables = false;
        else {
            std::fprintf(stderr, "bench_collection: unknown option %s\n", option.c_str());
            return 2;
        }
    }

    std::vector<std::string> grids;
    std::map<std::string, UnavoidableSetList> golden;
    if (!goldenFile.empty()) {
        std::vector<std::string> order;
        golden = readGolden(goldenFile, order);
        for (int index = first; index < first + count && index < static_cast<int>(order.size());
             ++index)
            grids.push_back(order[static_cast<std::size_t>(index)]);
    } else {
        std::ifstream in(argv[1]);
        std::string line;
        for (int index = 0; std::getline(in, line); ++index)
            if (index >= first && index < first + count && line.size() >= 81)
                grids.push_back(line.substr(0, 81));
    }

    std::vector<std::string> names = {"base"};
    if (sampling.samples > 0) names.push_back("sampled");
    if (!goldenFile.empty()) names.push_back("golden");
    if (prepass >= 0) names.push_back("prepass");
    if (keepCells > 0) names.push_back("kept");
    if (shuffles > 0)
        for (int k = 1; k <= shuffles; ++k)
            names.push_back("shuffle" + std::to_string(k));
    if (reversed) names.push_back("reversed");
    if (regionDegree > 0) {
        names.push_back("lists");
        names.push_back("regions");
    }
    std::vector<std::vector<Row>> rows(names.size());

    std::printf("%-4s %-8s %5s %5s %5s %8s %9s %12s %8s %7s %5s %s\n", "grid", "sets", "count",
                "extra", "size", "find s", "cpu s", "nodes", "cands", "calls", "puzz", "same");
    for (std::size_t g = 0; g < grids.size(); ++g) {
        const char* grid = grids[g].c_str();
        GridUnavoidables base;
        bool ready = false;
        quietly([&] {
            PipelineOptions pipeline;
            pipeline.useCacheFile = false;
            QuietEvents quiet;
            PreparedSets prepared =
                prepareUnavoidableSets(grid, "/nonexistent/bench", {}, run, pipeline, quiet);
            std::erase_if(prepared.sets, [](const UnavoidableSet& set) {
                return set.size > SearchSet::kMaxCells;
            });
            const std::vector<int> chosen = chooseDisjointCollection(prepared.sets);
            ready = base.assign(grid, prepared.sets, chosen, 1 << 30);
        });
        if (!ready) continue;
        const int clueTarget = relative ? base.mcn + clueCount : clueCount;
        std::vector<std::string> reference;
        for (std::size_t v = 0; v < names.size(); ++v) {
            const double start = processorSeconds();
            UnavoidableSetList extra;
            if (names[v] == "sampled") {
                extra = findSampledSets(grid, run.rules, recordsOf(base, 0), sampling);
            } else if (names[v] == "golden") {
                UnavoidableSetList known = recordsOf(base, 0);
                sortAndRemoveDuplicates(known);
                for (const UnavoidableSet& set : golden[grids[g]])
                    if (!std::binary_search(known.begin(), known.end(), set)) extra.push_back(set);
            } else if (names[v] == "prepass") {
                // The candidates of a search at fewer clues, each with the
                // minimal set its second completion gives.
                std::vector<CellSet> candidates;
                HittingSearch pre;
                HittingSearchOptions options;
                options.clueTarget = base.mcn + prepass;
                options.rules = run.rules;
                options.sampledSets = 0;
                pre.prepare(base, options);
                pre.setCandidateObserver(
                    [&](const CellSet& clues) { candidates.push_back(clues); });
                KeepingEvents ignored;
                pre.run({}, ignored);
                SetShrinker shrinker(grid, run.rules);
                std::vector<CellSet> seen;
                for (const CellSet& clues : candidates) {
                    const CellSet difference = shrinker.secondCompletion(CellSet::all() - clues);
                    if (difference.empty()) continue;
                    const CellSet minimal = shrinker.shrink(difference);
                    if (std::find(seen.begin(), seen.end(), minimal) != seen.end()) continue;
                    seen.push_back(minimal);
                    UnavoidableSet set;
                    for (CellSet cells = minimal; !cells.empty();)
                        set.cells[set.size++] = positionToCode(cells.takeLowest());
                    extra.push_back(set);
                }
            }
            GridUnavoidables collection = withExtraSets(base, extra, bySize);
            if (names[v] == "kept") {
                int kept = collection.mcn;
                for (int k = collection.mcn; k < collection.setCount; ++k)
                    if (collection.sets[k].size <= keepCells)
                        collection.sets[kept++] = collection.sets[k];
                collection.sets.resize(static_cast<std::size_t>(kept));
                collection.setCount = kept;
            }
            if (names[v].rfind("shuffle", 0) == 0) {
                // The additional sets in a random order: ties of the
                // narrowest set go another way.
                std::mt19937 random(static_cast<unsigned>(v));
                std::shuffle(collection.sets.begin() + collection.mcn, collection.sets.end(),
                             random);
            } else if (names[v] == "reversed") {
                std::reverse(collection.sets.begin() + collection.mcn, collection.sets.end());
            }
            double extraCells = 0;
            for (const UnavoidableSet& set : extra)
                extraCells += set.size;
            if (!extra.empty()) extraCells /= static_cast<double>(extra.size());
            const double findSeconds = processorSeconds() - start;
            HittingSearch search;
            HittingSearchOptions options;
            options.clueTarget = clueTarget;
            options.rules = run.rules;
            options.sampledSets = 0; // each collection brings its own sets
            if (names[v] == "lists" || names[v] == "regions") options.tailClues = 0;
            search.prepare(collection, options);
            if (names[v] == "regions") {
                // Bands, stacks and their pairs with their proven degrees.
                UnavoidableSetList known = recordsOf(base, 0);
                DegreeSetLimits limits;
                limits.maxDegree = regionDegree;
                limits.maxCounterCalls = 1 << 20;
                std::vector<DegreeCells> regions;
                for (int shape = 0; shape < 12; ++shape) {
                    CellSet cells;
                    for (int p = 0; p < 81; ++p) {
                        const int band = p / 27, stack = p % 9 / 3;
                        const bool in = shape < 3   ? band == shape
                                        : shape < 6 ? stack == shape - 3
                                        : shape < 9 ? band != shape - 6
                                                    : stack != shape - 9;
                        if (in) cells.add(p);
                    }
                    DegreeSet degreeSet;
                    cells.toWords(degreeSet.cells);
                    degreeSet.cellCount = cells.count();
                    const double proofStart = processorSeconds();
                    proveDegree(grid, run.rules, known, degreeSet, limits);
                    std::fprintf(stderr, "region %d: degree %d%s in %.3f s\n", shape,
                                 degreeSet.degree, degreeSet.exact ? "" : "+",
                                 processorSeconds() - proofStart);
                    if (degreeSet.degree >= 2) regions.push_back({cells, degreeSet.degree});
                }
                search.setDegreeSets(regions);
            }
            KeepingEvents events;
            const SearchOutcome outcome = search.run({}, events);
            const double seconds = processorSeconds() - start;
            std::sort(events.puzzles.begin(), events.puzzles.end());
            if (v == 0) reference = events.puzzles;
            rows[v].push_back({seconds, static_cast<double>(outcome.totals.nodes)});
            std::printf("%-4d %-8s %5d %5zu %5.1f %8.3f %9.3f %12lld %8lld %7lld %5lld %s\n",
                        first + static_cast<int>(g), names[v].c_str(), collection.setCount,
                        extra.size(), extraCells, findSeconds, seconds,
                        static_cast<long long>(outcome.totals.nodes),
                        static_cast<long long>(outcome.totals.candidates),
                        static_cast<long long>(outcome.totals.counterCalls),
                        static_cast<long long>(outcome.totals.uniques),
                        events.puzzles == reference ? "yes" : "PUZZLES DIFFER");
            std::fflush(stdout);
        }
    }
    for (std::size_t v = 0; v < names.size(); ++v) {
        if (rows[v].empty()) continue;
        std::vector<double> times;
        double sum = 0, nodes = 0;
        for (const Row& row : rows[v]) {
            times.push_back(row.seconds);
            sum += row.seconds;
            nodes += row.nodes;
        }
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        std::printf("%-8s grids %zu: mean %.3f s, median %.3f s, max %.3f s, nodes %.3g\n",
                    names[v].c_str(), n, sum / static_cast<double>(n), median, times.back(),
                    nodes / static_cast<double>(n));
    }
    return 0;
}
