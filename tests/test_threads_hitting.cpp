// The hitting-set search on many workers that share very few branches: the
// first clues fixed down to (or just above) the progress depth leave one
// branch or a handful, so most workers start with nothing and search only
// what busy workers hand out. They must make the same candidates as one
// worker, each once (counting only: nothing is learned, so the enumeration
// is the same whatever the order), find the same puzzles with the counter
// on, and account for every piece handed out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/ExactCoverModel.h"
#include "search/HittingSearch.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

using Candidate = std::pair<std::uint64_t, std::uint64_t>;

// Events arrive one at a time, so nothing here needs a lock.
class CollectingEvents : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind kind, const char* puzzle) override {
        (kind == PuzzleKind::Unique ? uniques : pseudos).emplace_back(puzzle);
    }
    std::vector<std::string> uniques, pseudos;
};

struct Searched {
    SearchOutcome outcome;
    std::map<Candidate, int> made;             // each candidate and how many times it was made
    std::vector<std::string> uniques, pseudos; // sorted
};

Searched searchOn(const GridUnavoidables& unavoidables, HittingSearchOptions options, int threads,
                  const std::vector<int>& positions) {
    Searched searched;
    options.threads = threads;
    HittingSearch search;
    EXPECT_TRUE(search.prepare(unavoidables, options)) << search.error();
    search.setCandidateObserver([&](const CellSet& clues) {
        ++searched.made[{clues.low, clues.high}];
    });
    CollectingEvents events;
    searched.outcome = search.run(positions, events);
    searched.uniques = events.uniques;
    searched.pseudos = events.pseudos;
    std::sort(searched.uniques.begin(), searched.uniques.end());
    std::sort(searched.pseudos.begin(), searched.pseudos.end());
    return searched;
}

// Every piece handed out was taken and searched once, besides the branches;
// with one branch and several workers, pieces must have been handed out.
void expectPiecesAccounted(const Searched& searched, std::int64_t branches, int threads) {
    const SearchOutcome& outcome = searched.outcome;
    EXPECT_EQ(outcome.workersRan, threads);
    ASSERT_EQ(static_cast<int>(outcome.activity.size()), outcome.workersRan);
    WorkerActivity sum;
    for (const WorkerActivity& one : outcome.activity) {
        sum += one;
        EXPECT_GE(one.busySeconds, 0);
        EXPECT_GE(one.waitSeconds, 0);
        EXPECT_LE(one.firstPieceAt, one.lastPieceEndAt + 1e-9);
    }
    EXPECT_EQ(sum.piecesTaken, sum.piecesGiven);
    EXPECT_EQ(sum.pieces, branches + sum.piecesGiven);
    if (branches == 1 && threads > 1) {
        EXPECT_GT(sum.piecesGiven, 0);
    }
    EXPECT_GE(sum.cluesLeftGiven, 3 * sum.piecesGiven); // never a piece too small to pay
}

} // namespace

TEST(HittingThreads, ManyWorkersOnOneBranchMakeTheSameCandidatesEachOnce) {
    // The example grid's smallest minimal sets (200 beside the disjoint
    // ones, so that the tail can hold a branch's unhit sets), every clue
    // below the progress depth
    // fixed (one branch) or all but the last (a branch per cell of the next
    // disjoint set), counted without the counter. One worker on lists alone
    // is the reference; the many search on lists, with the usual tail (its
    // nodes with at most ten clues left), and with the whole branch in the
    // tail, whose open nodes must hand out work as the lists' do.
    std::string grid;
    std::vector<CellList> disjoint, additional;
    splitDisjoint(goldenSets(0, grid), 200, disjoint, additional);
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, disjoint, additional);
    HittingSearchOptions options;
    options.clueTarget = static_cast<int>(disjoint.size()) + 6;
    options.solvePercent = 0;
    options.digitQuadSetsFrom = 0; // a part of the grid's sets: no others join
    HittingSearch probe;
    ASSERT_TRUE(probe.prepare(unavoidables, options));
    const int depth = probe.progressDepth();
    ASSERT_GE(depth, 2);

    for (const int fixed : {depth, depth - 1}) {
        SCOPED_TRACE(std::to_string(fixed) + " first clues fixed");
        const std::vector<int> positions(static_cast<std::size_t>(fixed), 0);
        const std::int64_t branches = probe.branchCount(fixed);
        HittingSearchOptions lists = options;
        lists.tailClues = 0;
        const Searched one = searchOn(unavoidables, lists, 1, positions);
        ASSERT_TRUE(one.outcome.consistent);
        ASSERT_GT(one.made.size(), 100u);
        for (const auto& [candidate, times] : one.made)
            ASSERT_EQ(times, 1);
        expectPiecesAccounted(one, branches, 1);

        for (const auto& [tailClues, threads] : {std::pair{0, 16}, {10, 3}, {10, 16}, {12, 16}}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, tail " + std::to_string(tailClues));
            HittingSearchOptions tail = options;
            tail.tailClues = tailClues;
            const Searched many = searchOn(unavoidables, tail, threads, positions);
            ASSERT_TRUE(many.outcome.consistent);
            EXPECT_TRUE(many.made == one.made); // the same candidates, each once
            EXPECT_EQ(many.outcome.totals.candidates, one.outcome.totals.candidates);
            expectPiecesAccounted(many, branches, threads);
        }
    }
}

TEST(HittingThreads, ManyWorkersOnFewBranchesFindTheSamePuzzles) {
    // The sample grid with all its sets, 17 clues below the first five clues
    // of its public 17-clue puzzle: a few branches, one of which holds the
    // puzzle; the counter on, the pseudo-puzzles sought, sets learned. At 18
    // clues the same branches hold 60 puzzles, and the pieces handed over
    // carry the sets their givers learned (or not): every one is found.
    const std::string directory = makeTempDirectory();
    const std::string grid = readTextFile(sourcePath("samples/grid17.txt")).substr(0, 81);
    writeTextFile(directory + "/g.txt", grid + "\n");
    RunConfig config;
    config.fullUnavoidables = true;
    config.pseudos = true;
    GridUnavoidables unavoidables;
    QuietEvents quiet;
    bool loaded = false;
    capturedOutput(
        [&] { loaded = unavoidables.load(directory + "/g.txt", {}, 1 << 30, config, quiet); });
    std::filesystem::remove_all(directory);
    ASSERT_TRUE(loaded);

    // Positions of the cells 18 57 77 71 74 in the disjoint sets 0..4.
    std::vector<int> positions;
    for (const int code : {18, 57, 77, 71, 74}) {
        const SearchSet& set = unavoidables.sets[positions.size()];
        const int* found = std::find(set.cells, set.cells + set.size, code);
        ASSERT_NE(found, set.cells + set.size) << code;
        positions.push_back(static_cast<int>(found - set.cells));
    }
    HittingSearchOptions options;
    options.clueTarget = 17;
    options.pseudos = true;
    HittingSearch probe;
    ASSERT_TRUE(probe.prepare(unavoidables, options));
    const std::int64_t branches = probe.branchCount(5);
    ASSERT_LE(branches, 16);

    for (const int clues : {17, 18}) {
        options.clueTarget = clues;
        options.pseudos = clues == 17;
        const Searched one = searchOn(unavoidables, options, 1, positions);
        ASSERT_TRUE(one.outcome.consistent);
        ASSERT_EQ(one.uniques.size(), clues == 17 ? 1u : 60u);
        for (const std::string& puzzle : one.uniques) {
            EXPECT_EQ(clueCountOf(puzzle), clues);
            for (int position = 0; position < 81; ++position)
                if (puzzle[position] != '0') {
                    ASSERT_EQ(puzzle[position], grid[position]);
                }
        }
        if (clues == 17) {
            EXPECT_EQ(solvePuzzle(one.uniques[0]), grid);
        }
        for (const auto& [threads, carry] : {std::pair{4, true}, {16, true}, {16, false}}) {
            SCOPED_TRACE(std::to_string(clues) + " clues, " + std::to_string(threads) + " threads" +
                         (carry ? "" : ", pieces bare"));
            HittingSearchOptions run = options;
            run.carryLearned = carry;
            const Searched many = searchOn(unavoidables, run, threads, positions);
            ASSERT_TRUE(many.outcome.consistent);
            EXPECT_EQ(many.uniques, one.uniques);
            EXPECT_EQ(many.pseudos, one.pseudos);
            EXPECT_EQ(many.outcome.totals.uniques, one.outcome.totals.uniques);
            EXPECT_EQ(many.outcome.totals.pseudos, one.outcome.totals.pseudos);
            for (const auto& [candidate, times] : many.made)
                ASSERT_EQ(times, 1) << "a candidate made twice";
            expectPiecesAccounted(many, branches, threads);
        }
    }
}

TEST(HittingThreads, FirstPositionsOutsideTheirSetsAreRefusedBeforeAnySearch) {
    // Positions past the end of their set, negative ones and more first
    // clues than disjoint sets name no branch: run() and searchBranch() say
    // why and search nothing, on one worker and on several, and the same
    // object then searches a valid branch as usual.
    std::string grid;
    std::vector<CellList> disjoint, additional;
    splitDisjoint(goldenSets(0, grid), 200, disjoint, additional);
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, disjoint, additional);
    HittingSearchOptions options;
    options.clueTarget = static_cast<int>(disjoint.size()) + 3;
    options.solvePercent = 0;
    const int firstSize = static_cast<int>(disjoint[0].size());
    const int secondSize = static_cast<int>(disjoint[1].size());

    struct Refused {
        std::vector<int> positions;
        std::string why;
    };
    const Refused cases[] = {
        {{firstSize},
         "first clue no. 1 is at position " + std::to_string(firstSize) + ", outside its set of " +
             std::to_string(firstSize) + " cells"},
        {{0, -1},
         "first clue no. 2 is at position -1, outside its set of " + std::to_string(secondSize) +
             " cells"},
        {{0, secondSize}, "first clue no. 2 is at position " + std::to_string(secondSize)},
        {std::vector<int>(disjoint.size() + 1, 0),
         std::to_string(disjoint.size() + 1) + " first clues, but only " +
             std::to_string(disjoint.size()) + " disjoint sets"},
    };

    class CountingEvents : public SearchEvents {
      public:
        void puzzleFound(PuzzleKind, const char*) override { ++events; }
        void progress(const SearchProgress&) override { ++events; }
        void finished(const SearchTotals&) override { ++events; }
        int events = 0;
    };

    for (const int threads : {1, 4}) {
        options.threads = threads;
        HittingSearch search;
        ASSERT_TRUE(search.prepare(unavoidables, options)) << search.error();
        int candidates = 0;
        search.setCandidateObserver([&](const CellSet&) { ++candidates; });
        for (const Refused& refused : cases) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + refused.why);
            CountingEvents events;
            const SearchOutcome outcome = search.run(refused.positions, events);
            EXPECT_NE(outcome.refused.find(refused.why), std::string::npos) << outcome.refused;
            EXPECT_TRUE(outcome.consistent);
            EXPECT_FALSE(outcome.stopped);
            EXPECT_EQ(outcome.workersRan, 0);
            EXPECT_EQ(outcome.totals.nodes, 0);
            EXPECT_FALSE(search.searchBranch(refused.positions, events));
            EXPECT_EQ(search.outcome().refused, outcome.refused);
            EXPECT_EQ(search.totals().nodes, 0);
            EXPECT_EQ(events.events, 0);
            EXPECT_EQ(candidates, 0);
        }
        // The last cell of the first set is a branch like any other.
        CountingEvents events;
        const SearchOutcome outcome = search.run({firstSize - 1}, events);
        EXPECT_TRUE(outcome.refused.empty()) << outcome.refused;
        EXPECT_TRUE(outcome.consistent);
        EXPECT_GT(outcome.totals.nodes, 0);
        EXPECT_GT(events.events, 0); // its progress and the end
    }
}
