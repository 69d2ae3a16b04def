// The hitting-set search against the classic one, side by side in one run:
// full searches of whole grids, one core each unless -threads says more.
//
//   bench_engine <grid file> <n | +k> [-first <i>] [-count <k>] [-threads <t>]
//                [-classic] [-learned <capacity>] [-x | -dg] [-uquick]
//                [-degreesets on|off|both] [-below <puzzle> <k>] [-tail <clues>]
//                [-regions on|off] [-plaintail] [-quads | -noquads] [-sampled <s>]
//
// Takes grids i..i+k-1 (0-based lines) of the file (81 digits each), finds
// their unavoidable sets (full collection unless -uquick), and for each grid
// prints the sets, the MCN, and the search's time, nodes, candidates, counter
// calls and puzzles (n = +k: each grid's MCN + k); then mean, median and
// maximum of the processor times. -classic also runs the classic search
// (sweeper64's: at most 64 additional sets) of each grid right after and
// prints its processor time and the ratio; use it only where it ends.
// -degreesets: the search without degree sets in its bound (off, as the
// sweeper searches), with them (on), or both side by side, each grid without
// and then with, and the ratio of the times; a search's time includes its
// preparation, where the degree sets are found. -below searches only the
// branch below the first k clues of the puzzle (81 characters, '0' empty),
// every other cell free. -tail: the clues left at which a node's subtree
// goes over to part masks (0: lists throughout). -regions off: the tail's
// family members need one clue each (search/TailDegrees.h is not used).
// -plaintail: the tail's build for plain x86-64 even where the processor
// has AVX2 (the vector build). -quads: the grid's minimal sets on four
// digits join its sets at any number of clues (HittingSearchOptions::
// digitQuadSets), -noquads: at none (by default from 17 clues on).
// -sampled: the sets of s random samples join them too
// (HittingSearchOptions::sampledSets).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/ExactCoverModel.h"
#include "search/ClueSweeper.h"
#include "search/HittingSearch.h"
#include "unavoidables/DegreeSets.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

using bench::processorSeconds;
using bench::quietly;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class CountingEvents : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind kind, const char*) override {
        if (kind == PuzzleKind::Unique) ++uniques;
    }
    int uniques = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_engine <grid file> <n> [-first i] [-count k] "
                             "[-threads t] [-classic] [-learned capacity] [-x|-dg] "
                             "[-uquick] [-degreesets on|off|both] [-below puzzle k] [-tail clues] "
                             "[-regions on|off] [-plaintail] [-quads | -noquads] [-sampled s]\n");
        return 2;
    }
    const std::string gridFile = argv[1];
    // "+k" stands for the grid's MCN + k.
    const bool relative = argv[2][0] == '+';
    const int clueCount = std::atoi(argv[2] + (relative ? 1 : 0));
    int first = 0, count = 1, threads = 1, learned = -1, degreeLimit = 0, tailClues = -1;
    std::vector<int> positions; // first clues: positions in the disjoint sets
    bool runClassic = false;
    bool plainTail = false;
    bool quads = false;
    bool noQuads = false;
    int sampled = 0;
    std::string degreeMode = "off";
    std::string regionMode = "on";
    std::string below;
    int belowClues = 0;
    RunConfig run; // -x, -dg, -uquick
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "-first" && hasValue)
            first = std::atoi(argv[++i]);
        else if (option == "-count" && hasValue)
            count = std::atoi(argv[++i]);
        else if (option == "-threads" && hasValue)
            threads = std::atoi(argv[++i]);
        else if (option == "-classic")
            runClassic = true;
        else if (option == "-positions" && hasValue) {
            for (const char* p = argv[++i]; *p;) {
                positions.push_back(std::atoi(p));
                while (*p && *p != ',')
                    ++p;
                if (*p == ',') ++p;
            }
        } else if (option == "-degreesets" && hasValue)
            degreeMode = argv[++i];
        else if (option == "-below" && i + 2 < argc) {
            below = argv[++i];
            belowClues = std::atoi(argv[++i]);
        } else if (option == "-degree" && hasValue)
            degreeLimit = std::atoi(argv[++i]);
        else if (option == "-learned" && hasValue)
            learned = std::atoi(argv[++i]);
        else if (option == "-tail" && hasValue)
            tailClues = std::atoi(argv[++i]);
        else if (option == "-regions" && hasValue)
            regionMode = argv[++i];
        else if (option == "-plaintail")
            plainTail = true;
        else if (option == "-quads")
            quads = true;
        else if (option == "-noquads")
            noQuads = true;
        else if (option == "-sampled" && hasValue)
            sampled = std::atoi(argv[++i]);
        else if (option == "-x")
            run.rules = RuleSet::X;
        else if (option == "-dg")
            run.rules = RuleSet::DG;
        else if (option == "-uquick")
            run.fullUnavoidables = false;
        else {
            std::fprintf(stderr, "bench_engine: unknown option %s\n", option.c_str());
            return 2;
        }
    }

    if (degreeMode != "on" && degreeMode != "off" && degreeMode != "both") {
        std::fprintf(stderr, "bench_engine: -degreesets takes on, off or both\n");
        return 2;
    }
    if (regionMode != "on" && regionMode != "off") {
        std::fprintf(stderr, "bench_engine: -regions takes on or off\n");
        return 2;
    }

    std::ifstream in(gridFile);
    std::string line;
    std::vector<std::string> grids;
    for (int index = 0; std::getline(in, line); ++index)
        if (index >= first && index < first + count && line.size() >= 81)
            grids.push_back(line.substr(0, 81));

    std::printf("%-4s %5s %4s %10s %10s %12s %10s %10s %6s %8s %10s %7s\n", "grid", "sets", "mcn",
                "cpu s", "wall s", "nodes", "cands", "calls", "puzz", "learned", "classic s",
                "ratio");
    std::vector<double> times;
    for (std::size_t g = 0; g < grids.size(); ++g) {
        GridUnavoidables unavoidables;
        GridUnavoidables capped; // sweeper64's: at most 64 additional sets
        bool ready = false;
        quietly([&] {
            PipelineOptions pipeline;
            pipeline.useCacheFile = false;
            QuietEvents quiet;
            PreparedSets prepared = prepareUnavoidableSets(grids[g].c_str(), "/nonexistent/bench",
                                                           {}, run, pipeline, quiet);
            std::erase_if(prepared.sets, [](const UnavoidableSet& set) {
                return set.size > SearchSet::kMaxCells;
            });
            const std::vector<int> chosen = chooseDisjointCollection(prepared.sets);
            ready = unavoidables.assign(grids[g].c_str(), prepared.sets, chosen, 1 << 30) &&
                    capped.assign(grids[g].c_str(), prepared.sets, chosen, 64);
        });
        if (!ready) continue;
        const int clueTarget = relative ? unavoidables.mcn + clueCount : clueCount;
        std::vector<bool> modes;
        if (degreeMode != "on") modes.push_back(false);
        if (degreeMode != "off") modes.push_back(true);
        double firstSeconds = 0, lastSeconds = 0;
        std::int64_t lastUniques = 0;
        for (std::size_t mode = 0; mode < modes.size(); ++mode) {
            HittingSearch search;
            HittingSearchOptions options;
            options.clueTarget = clueTarget;
            options.threads = threads;
            options.rules = run.rules;
            if (learned >= 0) options.learnedCapacity = learned;
            if (tailClues >= 0) options.tailClues = tailClues;
            options.vectorTail = !plainTail;
            options.digitQuadSets = quads;
            if (noQuads) options.digitQuadSetsFrom = 0;
            options.sampledSets = sampled;
            options.degreeSets = modes[mode];
            options.tailRegions = regionMode == "on";
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = processorSeconds();
            search.prepare(unavoidables, options);
            double degreeSeconds = 0;
            if (degreeLimit > 0) {
                const auto degreeStart = std::chrono::steady_clock::now();
                UnavoidableSetList list;
                for (int k = 0; k < unavoidables.setCount; ++k) {
                    UnavoidableSet set;
                    for (int c = 0; c < unavoidables.sets[k].size; ++c)
                        set.cells[set.size++] = unavoidables.sets[k].cells[c];
                    list.push_back(set);
                }
                sortAndRemoveDuplicates(list);
                DegreeSetLimits limits;
                limits.maxSets = degreeLimit;
                std::vector<DegreeCells> degreeSets;
                for (const DegreeSet& found :
                     findDegreeSets(grids[g].c_str(), run.rules, list, limits)) {
                    DegreeCells cells;
                    for (int p = 0; p < 81; ++p)
                        if (found.contains(p)) cells.cells.add(p);
                    cells.degree = found.degree;
                    degreeSets.push_back(cells);
                }
                degreeSeconds = secondsSince(degreeStart);
                int byDegree[8] = {}, bySize[82] = {};
                for (const DegreeCells& d : degreeSets) {
                    ++byDegree[d.degree < 7 ? d.degree : 7];
                    ++bySize[d.cells.count()];
                }
                std::fprintf(stderr, "degree sets %zu in %.3f s; degrees 2..5: %d %d %d %d; sizes",
                             degreeSets.size(), degreeSeconds, byDegree[2], byDegree[3],
                             byDegree[4], byDegree[5]);
                for (int c = 0; c < 82; ++c)
                    if (bySize[c]) std::fprintf(stderr, " %d:%d", c, bySize[c]);
                std::fprintf(stderr, "\n");
                search.setDegreeSets(degreeSets);
            }
            CountingEvents events;
            SearchOutcome outcome;
            if (below.empty()) {
                outcome = search.run(positions, events);
            } else {
                CellSet clues;
                for (int p = 0, taken = 0;
                     p < 81 && p < static_cast<int>(below.size()) && taken < belowClues; ++p)
                    if (below[static_cast<std::size_t>(p)] != '0') {
                        clues.add(p);
                        ++taken;
                    }
                search.searchFrom(clues, CellSet::all() - clues, events);
                outcome.totals = search.totals();
            }
            const double wall = secondsSince(start);
            const double seconds = processorSeconds() - startCpu;
            if (mode + 1 == modes.size()) times.push_back(seconds);
            if (mode == 0) firstSeconds = seconds;
            lastSeconds = seconds;
            lastUniques = outcome.totals.uniques;
            std::printf("%-4d %5d %4d %10.3f %10.3f %12lld %10lld %10lld %6lld %8lld",
                        first + static_cast<int>(g), unavoidables.setCount, unavoidables.mcn,
                        seconds, wall, static_cast<long long>(outcome.totals.nodes),
                        static_cast<long long>(outcome.totals.candidates),
                        static_cast<long long>(outcome.totals.counterCalls),
                        static_cast<long long>(outcome.totals.uniques),
                        static_cast<long long>(outcome.totals.learnedSets));
            if (degreeMode == "both")
                std::printf(mode == 0 ? "  no degree sets"
                                      : "  degree sets, time %.3f of the search without",
                            seconds / firstSeconds);
            if (mode + 1 < modes.size()) std::printf("\n");
        }
        if (runClassic) {
            // The classic search of sweeper64 on the same grid, its puzzle
            // files in a scratch directory.
            char directory[] = "/tmp/bench_engine_XXXXXX";
            if (mkdtemp(directory) != nullptr) {
                ClueSweeper<1> classic;
                const double classicStart = processorSeconds();
                quietly([&] {
                    if (classic.prepare(capped, std::string(directory) + "/g", clueTarget, 100,
                                        run))
                        classic.runSearch({});
                });
                const double classicSeconds = processorSeconds() - classicStart;
                std::printf("  classic %.3f s, %.1f times", classicSeconds,
                            classicSeconds / lastSeconds);
                if (classic.uniquesFound() != lastUniques) std::printf(" PUZZLES DIFFER");
                std::filesystem::remove_all(directory);
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    if (times.empty()) return 1;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    const std::size_t middle = sorted.size() / 2;
    const double median =
        sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    std::printf("grids %zu: mean %.3f s, median %.3f s, max %.3f s\n", times.size(),
                sum / static_cast<double>(times.size()), median, sorted.back());
    return 0;
}
