// Sampled sets against independent checks: each one is a minimal
// unavoidable set by a plain backtracking test (standard rules) or by the
// cell-by-cell counter (Sudoku-X and Sudoku-DG), holds no known set nor an
// earlier one, and on the grids of the golden file every one of at most 14
// cells is one of the golden sets. A collection with them, appended or
// sampled by the engine itself, searches to the same puzzles as the grid's
// own.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "search/HittingSearch.h"
#include "support/BruteForce.h"
#include "support/FinderChecks.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/SampledSets.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

using finder_checks::Cells;
using finder_checks::cellsOf;

// The grid with the cells emptied has a second completion, by the
// cell-by-cell counter under the rules.
bool bruteForceUnavoidable(const std::string& grid, const Cells& codes, RuleSet rules) {
    std::string puzzle = grid;
    for (int code : codes)
        puzzle[static_cast<std::size_t>(codeToPosition(code))] = '0';
    return bruteForceCount(puzzle, rules, 2) >= 2;
}

bool bruteForceMinimal(const std::string& grid, const Cells& codes, RuleSet rules) {
    if (!bruteForceUnavoidable(grid, codes, rules)) return false;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        Cells rest = codes;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k));
        if (bruteForceUnavoidable(grid, rest, rules)) return false;
    }
    return true;
}

bool holds(const Cells& outer, const Cells& inner) {
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

class SampledSetsTest : public ::testing::Test {};

// On grids of the three rule sets: every sampled set is minimal and
// unavoidable under the rules, within the size limit, and holds neither a
// known set nor one sampled before it.
TEST_F(SampledSetsTest, EverySetIsMinimalUnavoidableAndNew) {
    struct Case {
        const char* name;
        RuleSet rules;
        std::string grid;
    };
    const Case cases[] = {
        {"worked example", RuleSet::Standard, kExampleGrid},
        {"random standard grid", RuleSet::Standard, randomGridFor(RuleSet::Standard, 7)},
        {"Sudoku-X grid", RuleSet::X, randomGridFor(RuleSet::X, 3)},
        {"Sudoku-DG grid", RuleSet::DG, randomGridFor(RuleSet::DG, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UnavoidableSetList known =
            computeUnavoidableSets(c.grid.c_str(), c.rules, false).sets;
        SampledSetOptions options;
        options.samples = 40;
        options.maxCells = 20;
        const UnavoidableSetList found = findSampledSets(c.grid.c_str(), c.rules, known, options);
        ASSERT_GE(found.size(), 10u);
        std::vector<Cells> before;
        for (const UnavoidableSet& set : known)
            before.push_back(cellsOf(set));
        for (const UnavoidableSet& set : found) {
            ASSERT_TRUE(isWellFormed(set));
            const Cells cells = cellsOf(set);
            EXPECT_LE(set.size, options.maxCells);
            if (c.rules == RuleSet::Standard) {
                const std::vector<int> digits = finder_checks::digitsOf(c.grid);
                EXPECT_TRUE(finder_checks::isMinimalUnavoidableSet(digits, cells));
            } else {
                EXPECT_TRUE(bruteForceMinimal(c.grid, cells, c.rules));
            }
            for (const Cells& earlier : before)
                ASSERT_FALSE(holds(cells, earlier));
            before.push_back(cells);
        }
    }
}

// On golden grids every sampled set of at most 14 cells is a golden set.
TEST_F(SampledSetsTest, SmallSetsAreGoldenSets) {
    const std::vector<finder_checks::GoldenGrid>& golden = finder_checks::goldenGrids();
    ASSERT_GE(golden.size(), 3u);
    int small = 0;
    for (std::size_t g = 0; g < 3; ++g) {
        const std::string& grid = golden[g].gridText;
        const std::set<Cells> goldenSets(golden[g].sets.begin(), golden[g].sets.end());
        // Only the patterns and pairs known: the golden sets the region and
        // template finders give are left for the samples to find.
        const UnavoidableSetList known =
            computeUnavoidableSets(grid.c_str(), RuleSet::Standard, false).sets;
        UnavoidableSetList fewer;
        for (const UnavoidableSet& set : known)
            if (set.size <= 8) fewer.push_back(set);
        SampledSetOptions options;
        options.samples = 150;
        options.clues = 22;
        for (const UnavoidableSet& set :
             findSampledSets(grid.c_str(), RuleSet::Standard, fewer, options)) {
            if (set.size > 14) continue;
            ++small;
            EXPECT_EQ(goldenSets.count(cellsOf(set)), 1u) << "grid " << g;
        }
    }
    EXPECT_GE(small, 10);
}

// The same options give the same sets; no samples, a grid that breaks the
// rules, or a size limit below every set give none.
TEST_F(SampledSetsTest, DeterministicAndLimits) {
    const std::string grid = randomGridFor(RuleSet::Standard, 11);
    const UnavoidableSetList known =
        computeUnavoidableSets(grid.c_str(), RuleSet::Standard, false).sets;
    SampledSetOptions options;
    options.samples = 30;
    const UnavoidableSetList first =
        findSampledSets(grid.c_str(), RuleSet::Standard, known, options);
    const UnavoidableSetList again =
        findSampledSets(grid.c_str(), RuleSet::Standard, known, options);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again);

    SampledSetOptions none = options;
    none.samples = 0;
    EXPECT_TRUE(findSampledSets(grid.c_str(), RuleSet::Standard, known, none).empty());
    SampledSetOptions tiny = options;
    tiny.maxCells = 3; // no unavoidable set has fewer than four cells
    EXPECT_TRUE(findSampledSets(grid.c_str(), RuleSet::Standard, known, tiny).empty());
    std::string broken = grid;
    std::swap(broken[0], broken[1]);
    EXPECT_TRUE(findSampledSets(broken.c_str(), RuleSet::Standard, known, options).empty());
    // Without known sets the first sample has nothing to hit and still finds one.
    EXPECT_FALSE(findSampledSets(grid.c_str(), RuleSet::Standard, {}, options).empty());
}

class KeepPuzzles : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind kind, const char* puzzle) override {
        if (kind == PuzzleKind::Unique) puzzles.emplace_back(puzzle, 81);
    }
    std::vector<std::string> puzzles;
};

// The branch below the first eight clues of public 17-clue puzzles, searched
// with the grid's sets, with sampled sets appended, with the engine's own
// sampled sets and with the engine's sets on four digits: the same puzzles,
// the public one among them, and fewer candidates with the sampled sets.
TEST_F(SampledSetsTest, SearchWithSampledSetsFindsTheSamePuzzles) {
    const std::vector<std::string> puzzles = linesOf(readTextFile(testDataPath("puzzles17.txt")));
    const std::vector<std::string> solutions =
        linesOf(readTextFile(testDataPath("puzzles17-solutions.txt")));
    std::int64_t candidates[5] = {}; // of the five searches, over the puzzles
    for (const std::size_t index : {0u, 1234u, 40000u}) {
        SCOPED_TRACE(index);
        const std::string puzzle = puzzles.at(index).substr(0, 81);
        const std::string grid = solutions.at(index).substr(0, 81);
        const ComputedSets computed = computeUnavoidableSets(grid.c_str(), RuleSet::Standard, true);
        GridUnavoidables base;
        ASSERT_TRUE(base.assign(grid.c_str(), computed.sets, computed.chosen, 1 << 30));
        GridUnavoidables richer = base;
        SampledSetOptions options;
        options.samples = 300;
        const UnavoidableSetList sampled =
            findSampledSets(grid.c_str(), RuleSet::Standard, computed.sets, options);
        ASSERT_EQ(richer.appendSets(sampled), static_cast<int>(sampled.size()));
        ASSERT_EQ(richer.setCount, base.setCount + static_cast<int>(sampled.size()));

        CellSet clues;
        for (int p = 0, taken = 0; p < 81 && taken < 8; ++p)
            if (puzzle[static_cast<std::size_t>(p)] != '0') {
                clues.add(p);
                ++taken;
            }
        // The grid's sets; with sampled sets appended; with the engine's
        // own sampling of the grid's sets; with its sets on four digits;
        // as a 17-clue search takes them by default.
        std::vector<std::string> found[5];
        for (int k = 0; k < 5; ++k) {
            HittingSearch search;
            HittingSearchOptions searchOptions;
            searchOptions.clueTarget = 17;
            if (k == 2) searchOptions.sampledSets = options.samples;
            if (k < 4) searchOptions.digitQuadSetsFrom = 0;
            searchOptions.digitQuadSets = k == 3;
            ASSERT_TRUE(search.prepare(k == 1 ? richer : base, searchOptions)) << search.error();
            KeepPuzzles events;
            ASSERT_TRUE(search.searchFrom(clues, CellSet::all() - clues, events));
            found[k] = events.puzzles;
            std::sort(found[k].begin(), found[k].end());
            candidates[k] += search.totals().candidates;
        }
        EXPECT_EQ(found[1], found[0]);
        EXPECT_EQ(found[2], found[0]);
        EXPECT_EQ(found[3], found[0]);
        EXPECT_EQ(found[4], found[0]);
        EXPECT_TRUE(std::binary_search(found[0].begin(), found[0].end(), puzzle));
    }
    // The sets sampled cut candidates that miss them.
    EXPECT_LT(candidates[1], candidates[0]);
    EXPECT_LT(candidates[2], candidates[0]);
    // The sets on four digits too, and a 17-clue search takes them unasked.
    EXPECT_LT(candidates[3], candidates[0]);
    EXPECT_EQ(candidates[4], candidates[3]);
}

} // namespace
