// Degree sets against a brute-force twin: for a cell set S, the least number
// of cells T of S such that the grid with S minus T emptied keeps its only
// completion, found by trying every T of each size in turn with the
// cell-by-cell counter. That number is exactly the degree: a puzzle with
// fewer clues in S would stay a puzzle with every cell outside S added.
// Checked for the sets the finder returns on grids of each rule set, for
// proofs from the counter alone, for sets of known degree, and for limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ExactCoverModel.h"
#include "support/BruteForce.h"
#include "support/FinderChecks.h"
#include "support/TestSupport.h"
#include "unavoidables/DegreeSets.h"
#include "unavoidables/PairAndRegionSets.h"
#include "unavoidables/PatternSets.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

std::vector<int> positionsOf(const DegreeSet& set) {
    std::vector<int> positions;
    for (int p = 0; p < 81; ++p)
        if (set.contains(p)) positions.push_back(p);
    return positions;
}

DegreeSet degreeSetOfCodes(std::initializer_list<int> codes) {
    DegreeSet set;
    for (int code : codes) {
        const int p = codeToPosition(code);
        set.cells[p >> 5] |= 1u << (p & 31);
        ++set.cellCount;
    }
    return set;
}

// True when keeping only the cells of S chosen by `kept` (a bit per entry of
// `cells`) as clues inside S, with every cell outside S a clue, leaves the
// grid its only completion.
bool keepsGridUnique(const std::string& grid, const std::vector<int>& cells, unsigned kept,
                     RuleSet rules) {
    std::string puzzle = grid;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (!((kept >> i) & 1u)) puzzle[static_cast<std::size_t>(cells[i])] = '0';
    return bruteForceCount(puzzle, rules, 2) == 1;
}

// The least size of such a T, trying sizes 0..cap; cap + 1 when none works.
int bruteForceDegree(const std::string& grid, const DegreeSet& set, RuleSet rules, int cap) {
    const std::vector<int> cells = positionsOf(set);
    const int n = static_cast<int>(cells.size());
    for (int size = 0; size <= cap && size <= n; ++size) {
        // Every choice of `size` cells of S, as the bit masks of that weight.
        std::vector<bool> pick(static_cast<std::size_t>(n), false);
        std::fill(pick.end() - size, pick.end(), true);
        do {
            unsigned kept = 0;
            for (int i = 0; i < n; ++i)
                if (pick[static_cast<std::size_t>(i)]) kept |= 1u << i;
            if (keepsGridUnique(grid, cells, kept, rules)) return size;
        } while (std::next_permutation(pick.begin(), pick.end()));
    }
    return cap + 1;
}

// The sets of the quick computation (patterns, digit pairs, regions),
// normalised under the rules.
UnavoidableSetList quickSets(const std::string& grid, RuleSet rules = RuleSet::Standard) {
    const std::vector<int> digits = finder_checks::digitsOf(grid);
    UnavoidableSetList sets;
    findPatternSets(digits.data(), sets, false);
    findPatternSets(finder_checks::transposeOf(digits).data(), sets, true);
    std::vector<int> copy = digits;
    findPairAndRegionSets(copy.data(), sets);
    normalise(sets, grid.c_str(), rules);
    return sets;
}

class DegreeSetsTest : public ::testing::Test {};

// Every returned set on grids of the three rule sets holds its degree
// exactly, as the twin finds it.
TEST_F(DegreeSetsTest, EveryDegreeMatchesTheBruteForceTwin) {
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
        const UnavoidableSetList sets = quickSets(c.grid, c.rules);
        DegreeSetLimits limits;
        limits.maxSets = 400;
        const std::vector<DegreeSet> found = findDegreeSets(c.grid.c_str(), c.rules, sets, limits);
        ASSERT_FALSE(found.empty());
        for (std::size_t k = 0; k < found.size(); ++k) {
            const DegreeSet& set = found[k];
            ASSERT_EQ(static_cast<int>(positionsOf(set).size()), set.cellCount);
            EXPECT_LE(set.cellCount, limits.maxCells);
            EXPECT_GE(set.degree, 2);
            if (k > 0) {
                EXPECT_LE(found[k - 1].cellCount, set.cellCount);
            }
            ASSERT_TRUE(set.exact) << "set " << k;
            EXPECT_EQ(bruteForceDegree(c.grid, set, c.rules, set.degree + 1), set.degree)
                << "set " << k;
        }
    }
}

// With no known set the proof rests on the counter alone: the sets it shows
// are the only witnesses, and the degree comes out the same.
TEST_F(DegreeSetsTest, CounterAloneProvesTheSameDegrees) {
    const std::string grid = randomGridFor(RuleSet::Standard, 11);
    const UnavoidableSetList sets = quickSets(grid);
    std::vector<DegreeSet> found = findDegreeSets(grid.c_str(), RuleSet::Standard, sets);
    ASSERT_GE(found.size(), 10u);
    found.resize(10);
    // And two shapes with no triangle inside: a box and a band's first two rows.
    DegreeSet box = degreeSetOfCodes({11, 12, 13, 21, 22, 23, 31, 32, 33});
    DegreeSet rows =
        degreeSetOfCodes({11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29});
    found.push_back(box);
    found.push_back(rows);
    for (DegreeSet set : found) {
        const int expected = bruteForceDegree(grid, set, RuleSet::Standard, 4);
        proveDegree(grid.c_str(), RuleSet::Standard, {}, set);
        EXPECT_TRUE(set.exact);
        EXPECT_EQ(set.degree, expected);
    }
}

// Fixtures whose degree is known, each also caught by the twin at d + 1:
// two disjoint rectangles need two clues, and one clue in each is enough;
// a rectangle with a cell added needs one; a single cell needs none.
TEST_F(DegreeSetsTest, KnownDegreesAndTheirLimit) {
    const std::string grid = kExampleGrid;
    const UnavoidableSetList sets = quickSets(grid);
    struct Case {
        const char* name;
        DegreeSet set;
        int degree;
    };
    const Case cases[] = {
        {"two disjoint rectangles", degreeSetOfCodes({12, 13, 72, 73, 24, 25, 64, 65}), 2},
        {"rectangle and one more cell", degreeSetOfCodes({12, 13, 72, 73, 11}), 1},
        {"one cell", degreeSetOfCodes({55}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DegreeSet set = c.set;
        proveDegree(grid.c_str(), RuleSet::Standard, sets, set);
        EXPECT_EQ(set.degree, c.degree);
        EXPECT_TRUE(set.exact);
        EXPECT_EQ(bruteForceDegree(grid, set, RuleSet::Standard, c.degree + 1), c.degree);
    }
}

// Limits: the degree cap, no counter calls, the number of sets, and a grid
// that is not valid under the rules.
TEST_F(DegreeSetsTest, Limits) {
    const std::string grid = kExampleGrid;
    const UnavoidableSetList sets = quickSets(grid);
    const std::vector<DegreeSet> all = findDegreeSets(grid.c_str(), RuleSet::Standard, sets);
    ASSERT_GE(all.size(), 20u);

    DegreeSetLimits few;
    few.maxSets = 5;
    const std::vector<DegreeSet> first = findDegreeSets(grid.c_str(), RuleSet::Standard, sets, few);
    ASSERT_EQ(first.size(), 5u);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(std::vector<int>(positionsOf(first[k])), positionsOf(all[k])) << k;

    DegreeSetLimits noCounter;
    noCounter.maxCounterCalls = 0;
    for (const DegreeSet& set : findDegreeSets(grid.c_str(), RuleSet::Standard, sets, noCounter)) {
        EXPECT_GE(set.degree, 2); // from the three overlapping sets alone
        EXPECT_FALSE(set.exact);
    }

    DegreeSetLimits capped;
    capped.maxDegree = 1;
    DegreeSet rectangles = degreeSetOfCodes({12, 13, 72, 73, 24, 25, 64, 65});
    proveDegree(grid.c_str(), RuleSet::Standard, sets, rectangles, capped);
    EXPECT_EQ(rectangles.degree, 1);
    EXPECT_FALSE(rectangles.exact);
    EXPECT_TRUE(findDegreeSets(grid.c_str(), RuleSet::Standard, sets, capped).empty());

    std::string broken = grid;
    std::swap(broken[0], broken[1]); // two digits swapped in one row break the columns
    EXPECT_TRUE(findDegreeSets(broken.c_str(), RuleSet::Standard, sets).empty());
    DegreeSet set = all.front();
    proveDegree(broken.c_str(), RuleSet::Standard, sets, set);
    EXPECT_EQ(set.degree, 0);
    EXPECT_FALSE(set.exact);
}

} // namespace
