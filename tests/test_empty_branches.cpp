// The branches proven empty before a run (search/EmptyBranches.h) against
// brute force: on small random set systems every branch in a range holds no
// hitting set, with and without first clues fixed; and on the Sudoku-DG
// grid at its MCN the proof covers every branch, so that the search builds
// none of them and still reports each one done.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "search/EmptyBranches.h"
#include "search/HittingSearch.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

struct System {
    std::vector<std::vector<int>> disjoint; // positions of the disjoint sets, in branch order
    std::vector<CellSet> sets;              // every set, the disjoint ones first
    std::vector<int> universe;              // positions the sets are drawn from, ascending
};

System randomSystem(std::mt19937& random) {
    System system;
    std::vector<int> all(81);
    for (int p = 0; p < 81; ++p)
        all[p] = p;
    std::shuffle(all.begin(), all.end(), random);
    // Room for the disjoint sets, 15 cells at most.
    const int universeSize = 15 + static_cast<int>(random() % 3);
    system.universe.assign(all.begin(), all.begin() + universeSize);
    const int disjointCount = 3 + static_cast<int>(random() % 3);
    int next = 0;
    for (int i = 0; i < disjointCount; ++i) {
        std::vector<int> cells;
        const int size = 2 + static_cast<int>(random() % 2);
        for (int k = 0; k < size; ++k)
            cells.push_back(system.universe[static_cast<std::size_t>(next++)]);
        CellSet bits;
        for (int cell : cells)
            bits.add(cell);
        system.disjoint.push_back(cells);
        system.sets.push_back(bits);
    }
    const int additionalCount = 4 + static_cast<int>(random() % 12);
    for (int i = 0; i < additionalCount; ++i) {
        CellSet bits;
        const int size = 2 + static_cast<int>(random() % 4);
        while (bits.count() < size)
            bits.add(system.universe[random() % system.universe.size()]);
        system.sets.push_back(bits);
    }
    std::sort(system.universe.begin(), system.universe.end());
    return system;
}

// The branch of a hitting set below `fixed` first positions: per disjoint
// set from fixed.size() to depth - 1, the position of its first cell in the
// set; -1 when the set's first cells differ from the fixed ones.
std::int64_t branchOf(const CellSet& clues, const System& system, const std::vector<int>& fixed,
                      int depth) {
    std::int64_t branch = 0;
    for (int i = 0; i < depth; ++i) {
        const std::vector<int>& set = system.disjoint[static_cast<std::size_t>(i)];
        int first = 0;
        while (!clues.contains(set[static_cast<std::size_t>(first)]))
            ++first;
        if (i < static_cast<int>(fixed.size())) {
            if (first != fixed[static_cast<std::size_t>(i)]) return -1;
        } else {
            branch = branch * static_cast<std::int64_t>(set.size()) + first;
        }
    }
    return branch;
}

// The branches that hold a hitting set of `size` cells of the universe. The
// cells outside it are in no set: a branch has a hitting set of n cells
// exactly when it has one of at most n cells of the universe.
void occupied(const System& system, std::size_t from, int size, CellSet clues,
              const std::vector<int>& fixed, int depth, std::set<std::int64_t>& out) {
    if (size == 0) {
        for (const CellSet& set : system.sets)
            if (!set.meets(clues)) return;
        const std::int64_t branch = branchOf(clues, system, fixed, depth);
        if (branch >= 0) out.insert(branch);
        return;
    }
    for (std::size_t i = from; i + static_cast<std::size_t>(size) <= system.universe.size(); ++i)
        occupied(system, i + 1, size - 1, clues | CellSet::single(system.universe[i]), fixed, depth,
                 out);
}

} // namespace

TEST(EmptyBranches, ProvenBranchesHoldNoHittingSetOnRandomSystems) {
    std::mt19937 random(20261222);
    std::int64_t proven = 0;
    std::int64_t branchesSeen = 0;
    EmptyBranchFinder finder;
    for (int round = 0; round < 120; ++round) {
        const System system = randomSystem(random);
        const int mcn = static_cast<int>(system.disjoint.size());
        const int depth = mcn - 1;
        const int clueTarget = mcn + round % 3;
        // The whole search, and the branch below the first set's last cell.
        std::vector<std::vector<int>> fixings = {{}};
        fixings.push_back({static_cast<int>(system.disjoint[0].size()) - 1});
        for (const std::vector<int>& fixed : fixings) {
            std::int64_t total = 1;
            for (int i = static_cast<int>(fixed.size()); i < depth; ++i)
                total *=
                    static_cast<std::int64_t>(system.disjoint[static_cast<std::size_t>(i)].size());
            std::set<std::int64_t> full;
            for (int size = 0; size <= clueTarget; ++size)
                occupied(system, 0, size, CellSet{}, fixed, depth, full);
            const std::vector<BranchRange> ranges =
                finder.find(system.sets, system.disjoint, fixed, depth, clueTarget);
            std::int64_t end = 0;
            for (const BranchRange& range : ranges) {
                ASSERT_GE(range.first, end) << "round " << round << ": ranges overlap or descend";
                ASSERT_LT(range.first, range.end);
                ASSERT_LE(range.end, total);
                end = range.end;
                for (std::int64_t branch = range.first; branch < range.end; ++branch)
                    EXPECT_EQ(full.count(branch), 0u)
                        << "round " << round << ": branch " << branch << " of " << total
                        << " holds a hitting set of " << clueTarget;
                proven += range.end - range.first;
            }
            branchesSeen += total - static_cast<std::int64_t>(full.size());
        }
    }
    // The proof must cut a good share of the empty branches, or it tests nothing.
    EXPECT_GT(proven, branchesSeen / 4) << proven << " of " << branchesSeen << " empty branches";
}

TEST(EmptyBranches, SudokuDgGridAtItsMcnBuildsNoBranch) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", readTextFile(sourcePath("tests/data/dg-grid.txt")));
    RunConfig config;
    config.rules = RuleSet::DG;
    GridUnavoidables unavoidables;
    QuietEvents quiet;
    bool loaded = false;
    capturedOutput([&] {
        loaded = unavoidables.load(directory + "/g.txt", std::nullopt, 1 << 30, config, quiet);
    });
    std::filesystem::remove_all(directory);
    ASSERT_TRUE(loaded);

    for (const int threads : {1, 3}) {
        HittingSearch search;
        HittingSearchOptions options;
        options.clueTarget = unavoidables.mcn;
        options.rules = RuleSet::DG;
        options.threads = threads;
        ASSERT_TRUE(search.prepare(unavoidables, options)) << search.error();
        struct Events : SearchEvents {
            void puzzleFound(PuzzleKind, const char*) override { ++found; }
            void progress(const SearchProgress& progress) override {
                EXPECT_EQ(progress.branchesDone, ++reports);
            }
            int found = 0;
            std::int64_t reports = 0;
        } events;
        const SearchOutcome outcome = search.run({}, events);
        ASSERT_TRUE(outcome.consistent);
        EXPECT_EQ(events.found, 0);
        EXPECT_EQ(events.reports, search.branchCount(0)) << "every branch reported done once";
        EXPECT_EQ(outcome.totals.nodes, 0) << threads << " threads";
        EXPECT_EQ(outcome.totals.candidates, 0);

        if (threads == 1) {
            // The branches of the first set, as the random driver asks for
            // them, are proven empty too.
            for (int first = 0; first < static_cast<int>(unavoidables.sets[0].size); ++first)
                ASSERT_TRUE(search.searchBranch({first}, events));
            EXPECT_EQ(search.totals().nodes, 0);
            // The search from no clue, which no proof precedes, agrees.
            ASSERT_TRUE(search.searchFrom(CellSet{}, CellSet::all(), events));
            EXPECT_EQ(search.totals().candidates, 0);
        }
    }
}

// searchBranch, asked for every tuple of one cell in each of the first
// progress depth + 1 disjoint sets (as the random driver asks), skips the
// tuples proven empty and makes every candidate of the whole search once.
TEST(EmptyBranches, TuplesOfTheRandomDriverMakeEveryCandidateOnce) {
    std::mt19937 random(17);
    for (int round = 0; round < 30; ++round) {
        const System system = randomSystem(random);
        GridUnavoidables unavoidables;
        std::vector<CellList> disjoint;
        for (const std::vector<int>& set : system.disjoint) {
            CellList codes;
            for (int position : set)
                codes.push_back(positionToCode(position));
            disjoint.push_back(codes);
        }
        std::vector<CellList> additional;
        for (std::size_t i = system.disjoint.size(); i < system.sets.size(); ++i) {
            CellList codes;
            CellSet cells = system.sets[i];
            while (!cells.empty())
                codes.push_back(positionToCode(cells.takeLowest()));
            additional.push_back(codes);
        }
        fillUnavoidables(unavoidables, kExampleGrid, disjoint, additional);
        HittingSearchOptions options;
        options.clueTarget = static_cast<int>(disjoint.size()) + round % 2;
        options.solvePercent = 0; // candidates are only counted
        HittingSearch search;
        ASSERT_TRUE(search.prepare(unavoidables, options)) << search.error();
        std::set<std::pair<std::uint64_t, std::uint64_t>> whole;
        search.setCandidateObserver([&](const CellSet& clues) {
            whole.insert({clues.low, clues.high});
        });
        struct : SearchEvents {
            void puzzleFound(PuzzleKind, const char*) override {}
        } events;
        ASSERT_TRUE(search.run({}, events).consistent);

        std::map<std::pair<std::uint64_t, std::uint64_t>, int> made;
        search.setCandidateObserver([&](const CellSet& clues) { ++made[{clues.low, clues.high}]; });
        const int tupleSets = search.progressDepth() + 1;
        std::vector<int> tuple(static_cast<std::size_t>(tupleSets), 0);
        for (;;) {
            ASSERT_TRUE(search.searchBranch(tuple, events));
            int i = tupleSets - 1;
            while (i >= 0 &&
                   ++tuple[static_cast<std::size_t>(i)] ==
                       static_cast<int>(system.disjoint[static_cast<std::size_t>(i)].size()))
                tuple[static_cast<std::size_t>(i--)] = 0;
            if (i < 0) break;
        }
        std::set<std::pair<std::uint64_t, std::uint64_t>> got;
        for (const auto& [candidate, times] : made) {
            EXPECT_EQ(times, 1) << "round " << round;
            got.insert(candidate);
        }
        EXPECT_EQ(got, whole) << "round " << round;
    }
}
