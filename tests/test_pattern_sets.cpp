// Pattern finder of the sets of 4 and 6 cells: the worked example, a grid
// whose sets all lie in one band, the cell codes of the transposed run, and
// the exact set of minimal 4- and 6-cell sets of the golden grids.
#include <gtest/gtest.h>

#include "support/FinderChecks.h"
#include "support/TestSupport.h"
#include "unavoidables/PatternSets.h"

namespace {

using namespace finder_checks;

struct Runs {
    UnavoidableSetList direct;     // run on the grid
    UnavoidableSetList transposed; // run on the transpose
    UnavoidableSetList both;       // both runs, then sorted without duplicates
};

Runs runBoth(const std::vector<int>& digits) {
    Runs runs;
    findPatternSets(digits.data(), runs.direct, false);
    findPatternSets(transposeOf(digits).data(), runs.transposed, true);
    runs.both = runs.direct;
    runs.both.insert(runs.both.end(), runs.transposed.begin(), runs.transposed.end());
    sortAndRemoveDuplicates(runs.both);
    return runs;
}

TEST(FindPatternSets, WorkedExampleGrid) {
    const Runs runs = runBoth(digitsOf(kExampleGrid));
    EXPECT_EQ(runs.direct.size(), 19u);
    EXPECT_EQ(runs.transposed.size(), 10u);
    ASSERT_EQ(runs.both.size(), 26u);
    EXPECT_EQ(sizeCounts(runs.both), (std::map<int, int>{{4, 12}, {6, 14}}));
    const Cells firstSix[] = {{12, 13, 72, 73}, {12, 14, 22, 24}, {22, 29, 32, 39},
                              {24, 25, 64, 65}, {24, 26, 84, 86}, {24, 27, 34, 37}};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(cellsOf(runs.both[k]), firstSix[k]) << k;
    for (const UnavoidableSet& set : runs.both)
        EXPECT_TRUE(isMinimalUnavoidableSet(digitsOf(kExampleGrid), cellsOf(set)));
}

TEST(FindPatternSets, CheckerRejectsWhatIsNotAMinimalSet) {
    // The checker the other tests rely on: two disjoint rectangles of the
    // worked example together are unavoidable but not minimal; a rectangle
    // with one cell moved is not unavoidable.
    const std::vector<int> digits = digitsOf(kExampleGrid);
    EXPECT_TRUE(isMinimalUnavoidableSet(digits, {12, 13, 72, 73}));
    EXPECT_TRUE(isUnavoidableSet(digits, {12, 13, 24, 25, 64, 65, 72, 73}));
    EXPECT_FALSE(isMinimalUnavoidableSet(digits, {12, 13, 24, 25, 64, 65, 72, 73}));
    EXPECT_FALSE(isUnavoidableSet(digits, {12, 13, 72, 74}));
}

TEST(FindPatternSets, GridWithAllSetsInsideBands) {
    // Row r, column c holds ((3 (r mod 3) + r div 3 + c) mod 9) + 1: every
    // band repeats its first row's three-digit groups, so the sets lie
    // within bands and only the transposed run finds them.
    std::vector<int> digits(81);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            digits[9 * r + c] = (3 * (r % 3) + r / 3 + c) % 9 + 1;
    const Runs runs = runBoth(digits);
    EXPECT_TRUE(runs.direct.empty());
    EXPECT_EQ(runs.transposed.size(), 81u);
    EXPECT_EQ(runs.both.size(), 81u); // all distinct
    EXPECT_EQ(sizeCounts(runs.transposed), (std::map<int, int>{{6, 81}}));
}

TEST(FindPatternSets, TransposedRunWritesCodesOfTheGrid) {
    // A grid with a rectangle a b / b a in rows 2 and 3, columns 1 and 4:
    // one band, two stacks, so only the transposed run can find it, where it
    // lies in rows 0 and 3, columns 1 and 2 of the transpose.
    std::vector<int> digits;
    for (unsigned seed = 1; digits.empty(); ++seed) {
        const std::vector<int> candidate = digitsOf(randomGrid(seed));
        if (candidate[9] == candidate[21] && candidate[12] == candidate[18]) digits = candidate;
    }
    const Runs runs = runBoth(digits);
    const Cells rectangle{21, 24, 31, 34};
    EXPECT_EQ(asCellSets(runs.direct).count(rectangle), 0u);
    EXPECT_EQ(asCellSets(runs.transposed).count(rectangle), 1u);
}

TEST(FindPatternSets, RandomGridsGiveMinimalSetsOnly) {
    for (unsigned seed = 100; seed < 110; ++seed) {
        const std::vector<int> digits = digitsOf(randomGrid(seed));
        const Runs runs = runBoth(digits);
        EXPECT_FALSE(someSetContainsAnother(runs.both)) << seed;
        for (const UnavoidableSet& set : runs.both)
            ASSERT_TRUE(isMinimalUnavoidableSet(digits, cellsOf(set))) << seed;
    }
}

TEST(FindPatternSets, FindsExactlyTheMinimalSetsOfFourAndSixCells) {
    const std::vector<GoldenGrid>& grids = goldenGrids();
    ASSERT_EQ(grids.size(), 100u);
    for (const GoldenGrid& grid : grids) {
        std::set<Cells> expected;
        for (const Cells& cells : grid.sets)
            if (cells.size() <= 6) expected.insert(cells);
        EXPECT_EQ(asCellSets(runBoth(digitsOf(grid.gridText)).both), expected) << grid.gridText;
    }
}

} // namespace
