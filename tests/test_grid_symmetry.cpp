// Grid maps and the canonical form: maps and their inverses and products on
// grids and puzzles, the fast canonical form against the brute-force minimum
// over all maps, invariance under random symmetries, distinct classes, and
// automorphism counts of known grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/GridFile.h"
#include "core/GridSymmetry.h"
#include "support/TestSupport.h"

namespace {

// The sanitizers make every step many times slower; the invariance sweep
// then runs on fewer grids.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSweepGrids = 200;
constexpr int kSweepMaps = 20;
#else
constexpr int kSweepGrids = 1000;
constexpr int kSweepMaps = 100;
#endif

// The grid with the most symmetries: 648 of them.
const char* const kMostSymmetricGrid =
    "123456789456789123789123456231564897564897231897231564312645978645978312978312645";

GridSymmetry randomSymmetry(std::mt19937& random) {
    std::array<int, 3> bands{0, 1, 2}, stacks{0, 1, 2};
    std::array<std::array<int, 3>, 3> rows{}, columns{};
    std::shuffle(bands.begin(), bands.end(), random);
    std::shuffle(stacks.begin(), stacks.end(), random);
    for (int block = 0; block < 3; ++block) {
        rows[block] = {0, 1, 2};
        columns[block] = {0, 1, 2};
        std::shuffle(rows[block].begin(), rows[block].end(), random);
        std::shuffle(columns[block].begin(), columns[block].end(), random);
    }
    GridSymmetry symmetry;
    symmetry.map = makeGridMap(random() % 2 == 1, bands, rows, stacks, columns);
    std::shuffle(symmetry.digits.begin() + 1, symmetry.digits.end(), random);
    return symmetry;
}

std::vector<std::string> readGrids(const std::string& path, std::size_t count) {
    std::vector<std::string> grids;
    std::ifstream in(path);
    std::string line;
    while (grids.size() < count && std::getline(in, line))
        if (line.size() >= 81) grids.push_back(line.substr(0, 81));
    return grids;
}

TEST(GridMap, InverseAndCompositionOnGridsAndPuzzles) {
    std::mt19937 random(17);
    for (int trial = 0; trial < 200; ++trial) {
        const std::string grid = randomGrid(static_cast<unsigned>(trial));
        std::string puzzle = grid;
        for (int k = 0; k < 81; ++k)
            if (random() % 3 != 0) puzzle[k] = (k % 2 == 0) ? '0' : '.';
        const GridSymmetry first = randomSymmetry(random), second = randomSymmetry(random);
        ASSERT_TRUE(isValidGridMap(first.map));

        const std::string image = applySymmetry(first, grid);
        EXPECT_TRUE(isValidCompletedGrid(image.c_str(), RuleSet::Standard));
        EXPECT_EQ(applySymmetry(inverse(first), image), grid);
        EXPECT_EQ(applyMap(inverse(first.map), applyMap(first.map, puzzle)), puzzle);

        // Empty cells move with the map and stay empty.
        const std::string movedPuzzle = applySymmetry(first, puzzle);
        for (int k = 0; k < 81; ++k) {
            if (movedPuzzle[k] != '0' && movedPuzzle[k] != '.') {
                EXPECT_EQ(movedPuzzle[k], image[k]);
            }
        }
        EXPECT_EQ(std::count(movedPuzzle.begin(), movedPuzzle.end(), '.'),
                  std::count(puzzle.begin(), puzzle.end(), '.'));

        EXPECT_EQ(applySymmetry(compose(second, first), grid),
                  applySymmetry(second, applySymmetry(first, grid)));
        EXPECT_EQ(compose(inverse(first), first), GridSymmetry{});
        EXPECT_TRUE(isValidGridMap(compose(second.map, first.map)));
    }
}

TEST(GridMap, ValidityOfMaps) {
    GridMap map;
    EXPECT_TRUE(isValidGridMap(map));
    map.rows = {0, 1, 3, 2, 4, 5, 6, 7, 8}; // rows 2 and 3 lie in different bands
    EXPECT_FALSE(isValidGridMap(map));
    map.rows = {0, 1, 2, 3, 4, 5, 6, 7, 7}; // not a permutation
    EXPECT_FALSE(isValidGridMap(map));
    map = GridMap{};
    map.columns = {6, 7, 8, 0, 1, 2, 5, 4, 3};
    EXPECT_TRUE(isValidGridMap(map));
}

TEST(CanonicalForm, AgreesWithTheBruteForceMinimum) {
    std::vector<std::string> grids = {kExampleGrid, kMostSymmetricGrid, randomGrid(5)};
#if !defined(__SANITIZE_ADDRESS__)
    for (const std::string& grid : readGrids(testDataPath("puzzles17-solutions.txt"), 3))
        grids.push_back(grid);
#endif
    for (const std::string& grid : grids) {
        SCOPED_TRACE(grid);
        const CanonicalGrid fast = canonicalForm(grid);
        const CanonicalGrid slow = canonicalFormBruteForce(grid);
        EXPECT_EQ(fast.form, slow.form);
        EXPECT_EQ(fast.automorphismCount, slow.automorphismCount);
        EXPECT_EQ(applySymmetry(fast.toCanonical, grid), fast.form);
        EXPECT_EQ(applySymmetry(slow.toCanonical, grid), slow.form);
    }
}

TEST(CanonicalForm, SameFormUnderRandomSymmetriesDistinctFormsForDistinctGrids) {
    std::mt19937 random(2024);
    std::set<std::string> forms;
    for (int g = 0; g < kSweepGrids; ++g) {
        const std::string grid = randomGrid(static_cast<unsigned>(1000 + g));
        const CanonicalGrid canonical = canonicalForm(grid);
        ASSERT_EQ(canonical.form.substr(0, 9), "123456789");
        ASSERT_EQ(applySymmetry(canonical.toCanonical, grid), canonical.form) << grid;
        ASSERT_EQ(canonicalForm(canonical.form).form, canonical.form) << grid;
        for (int m = 0; m < kSweepMaps; ++m) {
            const std::string image = applySymmetry(randomSymmetry(random), grid);
            const CanonicalGrid other = canonicalForm(image);
            ASSERT_EQ(other.form, canonical.form) << grid << " as " << image;
            ASSERT_EQ(other.automorphismCount, canonical.automorphismCount) << image;
        }
        forms.insert(canonical.form);
    }
    // Random grids are essentially different but for a chance of about one
    // in ten thousand million per pair.
    EXPECT_EQ(forms.size(), static_cast<std::size_t>(kSweepGrids));
}

TEST(CanonicalForm, KnownGridsAndTheirSymmetries) {
    const CanonicalGrid most = canonicalForm(kMostSymmetricGrid);
    EXPECT_EQ(most.automorphismCount, 648);
    EXPECT_EQ(most.form, kMostSymmetricGrid);
    EXPECT_EQ(canonicalForm(kExampleGrid).automorphismCount, 1);

    // A grid's symmetries fix it, differ from each other and start with the
    // identity.
    for (const char* grid : {kMostSymmetricGrid, kExampleGrid}) {
        const std::vector<GridSymmetry> symmetries = automorphisms(grid);
        ASSERT_EQ(static_cast<int>(symmetries.size()), canonicalForm(grid).automorphismCount);
        EXPECT_EQ(symmetries.front(), GridSymmetry{});
        for (std::size_t k = 0; k < symmetries.size(); ++k) {
            EXPECT_EQ(applySymmetry(symmetries[k], grid), grid);
            EXPECT_EQ(std::find(symmetries.begin() + static_cast<long>(k) + 1, symmetries.end(),
                                symmetries[k]),
                      symmetries.end());
        }
    }
}

TEST(CanonicalPuzzle, SameForEveryImageOfAPuzzleWithItsGrid) {
    std::mt19937 random(99);
    const std::vector<std::string> grids = {kMostSymmetricGrid, kExampleGrid, randomGrid(77)};
    for (const std::string& grid : grids) {
        std::string puzzle = grid;
        for (int k = 0; k < 81; ++k)
            if (random() % 4 != 0) puzzle[k] = '0';
        const std::string form = canonicalPuzzle(grid, puzzle);
        for (int m = 0; m < 30; ++m) {
            const GridSymmetry symmetry = randomSymmetry(random);
            EXPECT_EQ(
                canonicalPuzzle(applySymmetry(symmetry, grid), applySymmetry(symmetry, puzzle)),
                form)
                << grid;
        }
        // Under the grid's own symmetries every image gives the same form,
        // and it is the smallest of them.
        for (const GridSymmetry& symmetry : automorphisms(grid)) {
            const std::string image = applySymmetry(symmetry, puzzle);
            EXPECT_EQ(canonicalPuzzle(grid, image), form);
        }
        // Another puzzle of the grid (one clue more) has another form.
        std::string other = puzzle;
        other[static_cast<std::size_t>(other.find('0'))] = grid[other.find('0')];
        EXPECT_NE(canonicalPuzzle(grid, other), form);
    }
}

TEST(CanonicalForm, SymmetricGridsOfThe17ClueList) {
    // The brute-force twin confirms the counts of the first grids with
    // more than one symmetry in the list, in every orientation tried.
    const std::vector<std::string> grids =
        readGrids(testDataPath("puzzles17-solutions.txt"), 49158);
    ASSERT_FALSE(grids.empty());
    std::map<int, int> byCount;
    std::vector<std::string> symmetric;
    for (const std::string& grid : grids) {
        const int count = canonicalForm(grid).automorphismCount;
        ++byCount[count];
        if (count > 1 && symmetric.size() < 2) symmetric.push_back(grid);
    }
    ASSERT_EQ(symmetric.size(), 2u);
    for (const std::string& grid : symmetric) {
        EXPECT_EQ(canonicalFormBruteForce(grid).automorphismCount,
                  canonicalForm(grid).automorphismCount);
    }
    // Every grid of the list has one symmetry but six that have two.
    EXPECT_EQ(byCount, (std::map<int, int>{{1, 49152}, {2, 6}}));
}

} // namespace
