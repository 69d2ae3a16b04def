// Thread scaling of the hitting-set search, side by side in one run: each
// case searched on 1, 2, 4, 8 and 14 threads (or the counts given), with the
// wall time, the processor time of the whole process, and where the workers'
// time went. The cases are a 17-clue branch of the sample grid under the
// first clues of its public 17-clue puzzle, and full 16-clue searches of
// random grids.
//
//   bench_threads [-threads 1,2,4,8,14] [-repeat r] [-carry 0,1] [-case <name>]...
//                 [-search <grid> <n> <first clue codes>]
//
// -search adds a case of its own: 81 digits, n, and the cell codes of the
// first clues as one argument ("" for the full search). -carry 0,1 searches
// each count with pieces handed over bare and with the learned sets of
// their givers (HittingSearchOptions::carryLearned), in turn (default: 1).
//
// Columns: wall and processor seconds of run(), and the counter's time
// summed over the workers (solver); the wall speed-up over the
// first thread count; busy, the workers' share of their time in the run
// spent in a piece of work, and the rest, waiting: "start" until the first
// piece (thread start included), "mid" between pieces (the split's
// starvation), "tail" after the last piece until the run ends; core, the
// processor time of the workers over their busy time (below 1 when the
// machine gave their cores to other processes); hand-outs, pieces handed
// over, their mean nodes and mean clues left; nodes, counter calls, and the
// unique puzzles found. "split" is the speed-up the split allows on k free
// cores: k x busy, over the nodes grown with k (learned sets depend on the
// order of the work), that is, what the wall speed-up would be if no core
// was taken away and a node cost the same. The load average is read before
// each run. On a shared machine quote the busy share with the wall figures.
// The first thread count is the reference of the ratios (1 by default).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "search/HittingSearch.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

struct Case {
    const char* name;
    const char* grid; // 81 digits
    int clues;
    const char* firstClues; // cell codes, one from each of the first disjoint sets
    const char* what;
};

// Random grids 2, 3 and 4 of `make_grids 20 1`; grid17 is samples/grid17.txt
// and its first clues 18 57 those of samples/grid17-branch.txt.
const Case kCases[] = {
    {"17-branch",
     "693784512487512936125963874932651487568247391741398625319475268856129743274836159", 17,
     "18 57", "samples/grid17.txt, 17 clues, first clues 18 57"},
    {"16-full", "359826741628741359174593628237419586891265437546387912962154873483972165715638294",
     16, "", "random grid 4, 16 clues, full search"},
    {"16-full-b",
     "453617289869352417271849635695438721182796354347521896918274563524963178736185942", 16, "",
     "random grid 2, 16 clues, full search"},
    {"16-small",
     "421857639895613427673249581936184275518972346742536918154398762369721854287465193", 16, "",
     "random grid 3, 16 clues, full search (small)"},
};

class CountingEvents : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind kind, const char*) override {
        if (kind == PuzzleKind::Unique) ++uniques;
    }
    std::int64_t uniques = 0;
};

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

std::vector<int> numbersOf(const std::string& text) {
    std::vector<int> numbers;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, ','))
        if (!piece.empty()) numbers.push_back(std::atoi(piece.c_str()));
    return numbers;
}

// The full collection of the grid's sets, as the sweeper searches it.
bool prepareGrid(const char* grid, GridUnavoidables& unavoidables) {
    const std::string text = grid;
    if (text.size() != 81 || text.find_first_not_of("123456789") != std::string::npos) return false;
    PipelineOptions pipeline;
    pipeline.useCacheFile = false;
    RunConfig config;
    config.fullUnavoidables = true;
    QuietEvents quiet;
    PreparedSets prepared =
        prepareUnavoidableSets(grid, "/nonexistent/bench", {}, config, pipeline, quiet);
    std::erase_if(prepared.sets,
                  [](const UnavoidableSet& set) { return set.size > SearchSet::kMaxCells; });
    const std::vector<int> chosen = chooseDisjointCollection(prepared.sets);
    return unavoidables.assign(grid, prepared.sets, chosen, 1 << 30);
}

// Positions of the first clues in the disjoint sets 0, 1, ...; false when a
// cell is not in its set.
bool positionsOf(const GridUnavoidables& unavoidables, const char* firstClues,
                 std::vector<int>& positions) {
    std::istringstream in(firstClues);
    int code = 0;
    for (int set = 0; in >> code; ++set) {
        if (set >= unavoidables.mcn) return false;
        const SearchSet& cells = unavoidables.sets[static_cast<std::size_t>(set)];
        const int* end = cells.cells + cells.size;
        const int* found = std::find(cells.cells, end, code);
        if (found == end) return false;
        positions.push_back(static_cast<int>(found - cells.cells));
    }
    return true;
}

struct Measured {
    double wall = 0, processor = 0;
    SearchOutcome outcome;
    std::int64_t uniques = 0;
};

Measured searchOnce(const GridUnavoidables& unavoidables, const std::vector<int>& positions,
                    int clues, int threads, bool carry) {
    HittingSearch search;
    HittingSearchOptions options;
    options.clueTarget = clues;
    options.threads = threads;
    options.carryLearned = carry;
    Measured measured;
    if (!search.prepare(unavoidables, options)) return measured;
    CountingEvents events;
    const double processorStart = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    measured.outcome = search.run(positions, events);
    measured.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.processor = processSeconds() - processorStart;
    measured.uniques = events.uniques;
    return measured;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> threadCounts = {1, 2, 4, 8, 14};
    std::vector<std::string> chosen;
    std::vector<Case> own;
    std::vector<std::string> ownText; // the strings the own cases point into
    ownText.reserve(static_cast<std::size_t>(argc));
    int repeat = 1;
    std::vector<int> carries = {1};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "-threads" && hasValue)
            threadCounts = numbersOf(argv[++i]);
        else if (option == "-carry" && hasValue)
            carries = numbersOf(argv[++i]);
        else if (option == "-repeat" && hasValue)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (option == "-case" && hasValue)
            chosen.push_back(argv[++i]);
        else if (option == "-search" && i + 3 < argc) {
            Case one{"own", argv[i + 1], std::atoi(argv[i + 2]), argv[i + 3], ""};
            ownText.push_back(std::to_string(one.clues) + " clues, first clues \"" + argv[i + 3] +
                              "\"");
            one.what = ownText.back().c_str();
            own.push_back(one);
            i += 3;
        } else {
            std::fprintf(stderr,
                         "usage: bench_threads [-threads 1,2,4,8,14] [-repeat r] [-carry 0,1] "
                         "[-case name]...; cases:");
            for (const Case& c : kCases)
                std::fprintf(stderr, " %s", c.name);
            std::fprintf(stderr, "\n");
            return 2;
        }
    }
    std::vector<const Case*> cases;
    for (const std::string& name : chosen) {
        const Case* c = std::find_if(std::begin(kCases), std::end(kCases),
                                     [&](const Case& one) { return name == one.name; });
        if (c == std::end(kCases)) {
            std::fprintf(stderr, "bench_threads: no case %s\n", name.c_str());
            return 2;
        }
        cases.push_back(c);
    }
    for (const Case& c : own)
        cases.push_back(&c);
    if (cases.empty()) cases = {&kCases[0], &kCases[1]};

    for (const Case* c : cases) {
        GridUnavoidables unavoidables;
        std::vector<int> positions;
        if (!prepareGrid(c->grid, unavoidables) ||
            !positionsOf(unavoidables, c->firstClues, positions)) {
            std::fprintf(stderr, "bench_threads: case %s could not be prepared\n", c->name);
            return 1;
        }
        std::printf("%s: %s; %d sets, mcn %d\n", c->name, c->what, unavoidables.setCount,
                    unavoidables.mcn);
        std::printf("%5s %7s %5s %8s %8s %8s %7s %6s %6s %5s %5s %5s %5s %8s %7s %9s %5s %11s %8s "
                    "%5s %6s\n",
                    "carry", "threads", "load", "wall s", "cpu s", "solver s", "speedup", "per k",
                    "busy", "start", "mid", "tail", "core", "handouts", "pieces", "nodes/pc",
                    "left", "nodes", "calls", "puzz", "split");
        double firstWall = 0, firstBusyCores = 1;
        std::int64_t firstNodes = 0;
        for (std::size_t t = 0; t < threadCounts.size(); ++t) {
            const int threads = std::max(1, threadCounts[t]);
            for (int r = 0; r < repeat * static_cast<int>(carries.size()); ++r) {
                const bool carry = carries[static_cast<std::size_t>(r) % carries.size()] != 0;
                const std::string load = loadAverage();
                const Measured m = searchOnce(unavoidables, positions, c->clues, threads, carry);
                WorkerActivity sum;
                for (const WorkerActivity& one : m.outcome.activity)
                    sum += one;
                const int ran = m.outcome.workersRan;
                const double inRun = sum.busySeconds + sum.waitSeconds;
                const double busy = inRun > 0 ? sum.busySeconds / inRun : 0;
                const double start = inRun > 0 ? sum.firstPieceAt / inRun : 0;
                const double tail = inRun > 0 ? (inRun - sum.lastPieceEndAt) / inRun : 0;
                const double mid = 1 - busy - start - tail;
                if (t == 0 && r == 0) {
                    firstWall = m.wall;
                    firstNodes = m.outcome.totals.nodes;
                    firstBusyCores = ran * busy;
                }
                const double speedup = m.wall > 0 ? firstWall / m.wall : 0;
                const double perThread = speedup * threadCounts[0] / ran;
                const double core =
                    sum.busySeconds > 0 ? sum.processorSeconds / sum.busySeconds : 0;
                // Busy workers on free cores, less the work grown with the count.
                const double split = m.outcome.totals.nodes > 0 && firstBusyCores > 0
                                         ? ran * busy / firstBusyCores *
                                               static_cast<double>(firstNodes) /
                                               static_cast<double>(m.outcome.totals.nodes)
                                         : 0;
                std::printf("%5d %7d %5s %8.3f %8.3f %8.3f %7.2f %6.2f %5.1f%% %4.1f%% %4.1f%% "
                            "%4.1f%% %5.2f "
                            "%8lld %7lld %9.0f %5.1f %11lld %8lld %5lld %6.2f\n",
                            carry ? 1 : 0, ran, load.c_str(), m.wall, m.processor,
                            static_cast<double>(m.outcome.totals.solverSeconds), speedup, perThread,
                            100 * busy, 100 * start, 100 * mid, 100 * tail, core,
                            static_cast<long long>(sum.handOuts),
                            static_cast<long long>(sum.piecesGiven),
                            sum.piecesTaken ? static_cast<double>(sum.nodesTaken) /
                                                  static_cast<double>(sum.piecesTaken)
                                            : 0.0,
                            sum.piecesGiven ? static_cast<double>(sum.cluesLeftGiven) /
                                                  static_cast<double>(sum.piecesGiven)
                                            : 0.0,
                            static_cast<long long>(m.outcome.totals.nodes),
                            static_cast<long long>(m.outcome.totals.counterCalls),
                            static_cast<long long>(m.uniques), split);
                std::fflush(stdout);
            }
        }
        std::printf("\n");
    }
    return 0;
}
