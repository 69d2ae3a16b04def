// Uniform random grids: the band-filling count against the completion
// counter, every filling listed once, and the sampler's grids.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/FastCounter.h"
#include "core/GridFile.h"
#include "core/RandomGrid.h"
#include "support/TestSupport.h"

namespace {

// Each column becomes a nine-bit mask with bit d - 1 set for digit d, so digits 1, 4 and 9 give 1
// + 8 + 256 = 265. The row order within the band is lost; that is what a filling chooses anew.
ColumnDigits columnDigitsOfBand(const std::string& grid, int band) {
    ColumnDigits columns{};
    for (int column = 0; column < 9; ++column)
        for (int row = 3 * band; row < 3 * band + 3; ++row)
            columns[column] =
                static_cast<std::uint16_t>(columns[column] | 1u << (grid[9 * row + column] - '1'));
    return columns;
}

TEST(BandFillings, CountEqualsTheCompletionsOfTheEmptiedBand) {
    // With the other two bands given, the completions of a grid whose band
    // is emptied are exactly the fillings of that band with its columns'
    // digits.
    FastCounter counter(RuleSet::Standard);
    for (unsigned seed = 0; seed < 40; ++seed) {
        const std::string grid = randomGrid(seed);
        for (int band = 0; band < 3; ++band) {
            std::string puzzle = grid;
            std::fill(puzzle.begin() + 27 * band, puzzle.begin() + 27 * band + 27, '0');
            const ColumnDigits columns = columnDigitsOfBand(grid, band);
            const int count = countBandFillings(columns);
            ASSERT_LE(count, kMaxBandFillings);
            // The limit is one above the maximum, so a count cut off there could not pass for the
            // asserted one.
            EXPECT_EQ(count, counter.countSolutions(puzzle.c_str(), kMaxBandFillings + 1))
                << grid << " band " << band;

            // Every filling once, each with the given column digits.
            std::set<std::string> fillings;
            for (int index = 0; index < count; ++index) {
                const std::string filling = bandFilling(columns, index);
                std::string full = grid;
                std::copy(filling.begin(), filling.end(), full.begin() + 27 * band);
                // The kept bands fix which three digits each column lacks, so a valid grid also
                // proves that the filling used the given column digits.
                ASSERT_TRUE(isValidCompletedGrid(full.c_str(), RuleSet::Standard)) << full;
                fillings.insert(filling);
            }
            // A filling listed twice would leave the set smaller than the count.
            EXPECT_EQ(static_cast<int>(fillings.size()), count);
            EXPECT_EQ(fillings.count(grid.substr(27 * band, 27)), 1u);
        }
    }
}

TEST(BandFillings, ColumnsThatCannotFormABand) {
    const std::string grid = randomGrid(3);
    ColumnDigits columns = columnDigitsOfBand(grid, 1);
    ColumnDigits twoDigits = columns;
    // Clears the lowest set bit, 265 to 264 for example, leaving two digits for three rows.
    twoDigits[4] = static_cast<std::uint16_t>(twoDigits[4] & (twoDigits[4] - 1));
    EXPECT_EQ(countBandFillings(twoDigits), 0);
    ColumnDigits overlapping = columns;
    std::swap(overlapping[0], overlapping[3]);
    // Columns 0 and 1 share a box and now hold the same three digits. Each mask still has three,
    // so only the overlap rules out a filling.
    overlapping[1] = overlapping[0];
    EXPECT_EQ(countBandFillings(overlapping), 0);
    EXPECT_EQ(countBandFillings(ColumnDigits{}), 0);
}

TEST(UniformGridSampler, ValidGridsTheSameForTheSameSeed) {
    UniformGridSampler first(42), again(42), other(43);
    std::set<std::string> seen;
    for (int k = 0; k < 200; ++k) {
        const std::string grid = first.next();
        ASSERT_TRUE(isValidCompletedGrid(grid.c_str(), RuleSet::Standard)) << grid;
        // Each sampler is drawn from once per round, which keeps equal seeds in step.
        EXPECT_EQ(again.next(), grid);
        EXPECT_NE(other.next(), grid);
        seen.insert(grid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

} // namespace
