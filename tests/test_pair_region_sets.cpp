// Digit-pair and region search: the worked example's counts, the completion
// enumerator against a brute-force counter and at its limit, and every set
// found checked as a minimal unavoidable set, against the golden minimal sets
// of the test data.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/BruteForce.h"
#include "support/FinderChecks.h"
#include "support/TestSupport.h"
#include "unavoidables/PairAndRegionSets.h"
#include "unavoidables/PatternSets.h"

namespace {

using namespace finder_checks;

bool isDuplicateFree(UnavoidableSetList list) {
    const std::size_t count = list.size();
    sortAndRemoveDuplicates(list);
    return list.size() == count;
}

bool sizesWithinEightToFourteen(const UnavoidableSetList& list) {
    for (const UnavoidableSet& set : list)
        if (set.size < 8 || set.size > 14) return false;
    return true;
}

TEST(FindPairAndRegionSets, WorkedExampleGrid) {
    const std::vector<int> digits = digitsOf(kExampleGrid);
    UnavoidableSetList pairs, regions;
    findDigitPairSets(digits.data(), pairs);
    findRegionSets(digits.data(), regions);
    EXPECT_EQ(pairs.size(), 16u);
    EXPECT_EQ(sizeCounts(pairs), (std::map<int, int>{{8, 5}, {10, 2}, {12, 3}, {14, 6}}));
    EXPECT_EQ(regions.size(), 196u);
    EXPECT_EQ(
        sizeCounts(regions),
        (std::map<int, int>{{8, 15}, {9, 6}, {10, 30}, {11, 17}, {12, 44}, {13, 23}, {14, 61}}));
    // A two-digit group lies in seven digit-triple regions and is minimal, so
    // the region search finds it too, once.
    const std::set<Cells> regionSets = asCellSets(regions);
    for (const UnavoidableSet& set : pairs)
        EXPECT_EQ(regionSets.count(cellsOf(set)), 1u);
    EXPECT_TRUE(isDuplicateFree(regions));

    UnavoidableSetList both;
    findPairAndRegionSets(digits.data(), both);
    UnavoidableSetList expected = pairs;
    expected.insert(expected.end(), regions.begin(), regions.end());
    EXPECT_EQ(both, expected);
}

TEST(FindPairAndRegionSets, RandomGridsGiveDistinctMinimalSetsOnly) {
    for (unsigned seed = 200; seed < 204; ++seed) {
        const std::vector<int> digits = digitsOf(randomGrid(seed));
        UnavoidableSetList pairs, regions;
        findDigitPairSets(digits.data(), pairs);
        findRegionSets(digits.data(), regions);
        for (const UnavoidableSetList* list : {&pairs, &regions}) {
            EXPECT_TRUE(sizesWithinEightToFourteen(*list)) << seed;
            EXPECT_TRUE(isDuplicateFree(*list)) << seed;
            EXPECT_FALSE(someSetContainsAnother(*list)) << seed;
            for (const UnavoidableSet& set : *list)
                ASSERT_TRUE(isMinimalUnavoidableSet(digits, cellsOf(set))) << seed;
        }
        // Every set of 4 or 6 cells uses two or three digits and so lies in a
        // digit-triple region, whose search drops its supersets: no region set
        // holds a pattern set either.
        UnavoidableSetList all = pairs;
        all.insert(all.end(), regions.begin(), regions.end());
        findPatternSets(digits.data(), all, false);
        findPatternSets(transposeOf(digits).data(), all, true);
        sortAndRemoveDuplicates(all);
        EXPECT_FALSE(someSetContainsAnother(all)) << seed;
    }
}

TEST(FindPairAndRegionSets, EverySetIsAGoldenMinimalSet) {
    const std::vector<GoldenGrid>& grids = goldenGrids();
    ASSERT_EQ(grids.size(), 100u);
    for (const GoldenGrid& grid : grids) {
        const std::set<Cells> golden(grid.sets.begin(), grid.sets.end());
        const std::vector<int> digits = digitsOf(grid.gridText);
        UnavoidableSetList pairs, regions;
        findDigitPairSets(digits.data(), pairs);
        findRegionSets(digits.data(), regions);
        for (const UnavoidableSetList* list : {&pairs, &regions}) {
            EXPECT_TRUE(sizesWithinEightToFourteen(*list)) << grid.gridText;
            EXPECT_TRUE(isDuplicateFree(*list)) << grid.gridText;
            for (const UnavoidableSet& set : *list)
                ASSERT_EQ(golden.count(cellsOf(set)), 1u) << grid.gridText;
        }
    }
}

// The four-digit regions give exactly the golden sets of 8 to 14 cells whose
// cells carry at most four digits, each once, whatever their completions
// that change more cells.
TEST(FindDigitQuadSets, ExactlyTheGoldenSetsOnFourDigits) {
    const std::vector<GoldenGrid>& grids = goldenGrids();
    ASSERT_GE(grids.size(), 12u);
    for (std::size_t g = 0; g < 12; ++g) {
        const GoldenGrid& grid = grids[g];
        const std::vector<int> digits = digitsOf(grid.gridText);
        std::set<Cells> expected;
        for (const Cells& cells : grid.sets) {
            std::set<int> onDigits;
            for (int code : cells)
                onDigits.insert(digits[static_cast<std::size_t>(codeToPosition(code))]);
            if (cells.size() >= 8 && onDigits.size() <= 4) expected.insert(cells);
        }
        UnavoidableSetList quads;
        findDigitQuadSets(digits.data(), quads);
        EXPECT_TRUE(isDuplicateFree(quads)) << grid.gridText;
        EXPECT_EQ(asCellSets(quads), expected) << grid.gridText;
    }
    UnavoidableSetList none;
    findDigitQuadSets(digitsOf(std::string(81, '1')).data(), none);
    EXPECT_TRUE(none.empty());
}

// True when the completion fills the puzzle's empty cells and keeps its
// givens, and every row, column and box holds each digit once.
bool completes(const Completion& completion, const int puzzle[81]) {
    for (int p = 0; p < 81; ++p) {
        if (completion[p] < 1 || completion[p] > 9) return false;
        if (puzzle[p] != 0 && puzzle[p] != completion[p]) return false;
        for (int q = p + 1; q < 81; ++q)
            if (completion[p] == completion[q] &&
                (p / 9 == q / 9 || p % 9 == q % 9 || (p / 27 == q / 27 && p % 9 / 3 == q % 9 / 3)))
                return false;
    }
    return true;
}

// The grid with a band, a stack, three digits, four boxes or 60 % of random
// cells emptied (kind 0..4), as digits and as text.
struct RegionPuzzle {
    int digits[81];
    std::string text;
};

RegionPuzzle regionPuzzle(const std::string& gridText, int kind, std::mt19937& random) {
    RegionPuzzle puzzle;
    puzzle.text = gridText;
    for (int p = 0; p < 81; ++p) {
        const int digit = gridText[p] - '0';
        const bool empty = kind == 0   ? p / 27 == 1
                           : kind == 1 ? p % 9 / 3 == 2
                           : kind == 2 ? digit == 2 || digit == 5 || digit == 9
                           : kind == 3 ? p / 27 != 0 && p % 9 / 3 != 1
                                       : static_cast<int>(random() % 100) < 60;
        puzzle.digits[p] = empty ? 0 : digit;
        if (empty) puzzle.text[p] = '0';
    }
    return puzzle;
}

// The grid whose row r reads from digit 3 (r mod 3) + r div 3 + 1 on: its
// four-box regions have some 5000 completions, more than random grids'.
const char* const kShiftedRowsGrid =
    "123456789456789123789123456234567891567891234891234567345678912678912345912345678";

TEST(FindRegionSets, QuickAndReferenceSearchesAppendTheSameSets) {
    std::vector<std::string> grids = {kExampleGrid, kShiftedRowsGrid};
    for (unsigned seed = 400; seed < 430; ++seed)
        grids.push_back(randomGrid(seed));
    for (const std::string& gridText : grids) {
        const std::vector<int> digits = digitsOf(gridText);
        UnavoidableSetList quick, reference;
        findRegionSets(digits.data(), quick, CompletionSearch::fast);
        findRegionSets(digits.data(), reference, CompletionSearch::reference);
        EXPECT_FALSE(quick.empty()) << gridText;
        std::sort(quick.begin(), quick.end());
        std::sort(reference.begin(), reference.end());
        EXPECT_EQ(quick, reference) << gridText;
    }
}

TEST(FindRegionSets, AppendsNothingForWhatIsNotACompletedGrid) {
    // A digit in more than 36 cells would make a digit-triple region larger
    // than any region of a completed grid.
    std::string oneDigit(81, '1');
    std::string columnsClash = kExampleGrid; // rows still hold every digit
    std::swap(columnsClash[0], columnsClash[1]);
    std::string emptyCell = kExampleGrid;
    emptyCell[40] = '0';
    for (const std::string& gridText : {oneDigit, columnsClash, emptyCell}) {
        std::vector<int> digits = digitsOf(gridText);
        for (CompletionSearch search : {CompletionSearch::fast, CompletionSearch::reference}) {
            UnavoidableSetList list;
            findRegionSets(digits.data(), list, search);
            EXPECT_TRUE(list.empty()) << gridText;
        }
    }
    std::vector<int> digits = digitsOf(kExampleGrid);
    digits[40] = 10;
    UnavoidableSetList list;
    findRegionSets(digits.data(), list);
    EXPECT_TRUE(list.empty());
}

TEST(EnumerateCompletions, MatchesABruteForceCountOnRegionPuzzles) {
    // Every completion valid, all distinct, and as many as the brute-force
    // counter finds.
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        const RegionPuzzle region = regionPuzzle(randomGrid(300 + round), round % 5, random);
        const int* puzzle = region.digits;
        const std::string& puzzleText = region.text;
        const std::vector<Completion> completions = enumerateCompletions(puzzle);
        ASSERT_EQ(static_cast<int>(completions.size()),
                  bruteForceCount(puzzleText, RuleSet::Standard, kCompletionLimit))
            << puzzleText;
        std::set<Completion> distinct(completions.begin(), completions.end());
        EXPECT_EQ(distinct.size(), completions.size());
        for (const Completion& completion : completions)
            ASSERT_TRUE(completes(completion, puzzle));
    }
}

TEST(EnumerateCompletions, EdgeCases) {
    const std::vector<int> digits = digitsOf(kExampleGrid);
    int puzzle[81];
    std::copy(digits.begin(), digits.end(), puzzle);

    // The full grid is its own only completion.
    std::vector<Completion> completions = enumerateCompletions(puzzle);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(std::equal(digits.begin(), digits.end(), completions[0].begin()));

    // An unavoidable rectangle emptied: the grid and the swapped one.
    for (int code : {12, 13, 72, 73})
        puzzle[codeToPosition(code)] = 0;
    EXPECT_EQ(enumerateCompletions(puzzle).size(), 2u);

    // Two givens on one constraint, and values that are no digit.
    puzzle[codeToPosition(12)] = digits[codeToPosition(11)];
    EXPECT_TRUE(enumerateCompletions(puzzle).empty());
    for (int bad : {-1, 10}) {
        std::copy(digits.begin(), digits.end(), puzzle);
        puzzle[40] = bad;
        EXPECT_TRUE(enumerateCompletions(puzzle).empty()) << bad;
    }

    // An empty puzzle stops at the limit.
    std::fill(puzzle, puzzle + 81, 0);
    completions = enumerateCompletions(puzzle);
    ASSERT_EQ(static_cast<int>(completions.size()), kCompletionLimit);
    EXPECT_TRUE(completes(completions.front(), puzzle));
    EXPECT_TRUE(completes(completions.back(), puzzle));
    EXPECT_EQ(std::set<Completion>(completions.begin(), completions.end()).size(),
              completions.size());
}

TEST(EnumerateCompletionsFast, FindsTheReferenceCompletions) {
    // Region puzzles of random grids, the four-box regions of the grid with
    // the most completions, and a grid with its first 60 cells emptied, which
    // reaches the limit.
    std::mt19937 random(11);
    std::vector<RegionPuzzle> puzzles;
    for (int round = 0; round < 25; ++round)
        puzzles.push_back(regionPuzzle(randomGrid(500 + round), round % 5, random));
    puzzles.push_back(regionPuzzle(kShiftedRowsGrid, 3, random));
    RegionPuzzle& open = puzzles.emplace_back(regionPuzzle(randomGrid(600), 0, random));
    for (int p = 0; p < 60; ++p) {
        open.digits[p] = 0;
        open.text[p] = '0';
    }
    int limited = 0;
    for (const RegionPuzzle& puzzle : puzzles) {
        const std::vector<Completion> reference = enumerateCompletions(puzzle.digits);
        std::vector<Completion> quick;
        const bool complete = enumerateCompletionsFast(puzzle.digits, quick);
        if (static_cast<int>(reference.size()) < kCompletionLimit) {
            EXPECT_TRUE(complete) << puzzle.text;
            EXPECT_EQ(std::set<Completion>(quick.begin(), quick.end()),
                      std::set<Completion>(reference.begin(), reference.end()))
                << puzzle.text;
            EXPECT_EQ(quick.size(), reference.size()) << puzzle.text;
        } else {
            ++limited;
            EXPECT_FALSE(complete) << puzzle.text;
            ASSERT_EQ(static_cast<int>(quick.size()), kCompletionLimit) << puzzle.text;
            EXPECT_EQ(std::set<Completion>(quick.begin(), quick.end()).size(), quick.size());
            for (const Completion& completion : quick)
                ASSERT_TRUE(completes(completion, puzzle.digits)) << puzzle.text;
        }
    }
    EXPECT_EQ(limited, 1);
}

TEST(EnumerateCompletionsFast, EdgeCases) {
    const std::vector<int> digits = digitsOf(kExampleGrid);
    int puzzle[81];
    std::copy(digits.begin(), digits.end(), puzzle);
    std::vector<Completion> completions;

    EXPECT_TRUE(enumerateCompletionsFast(puzzle, completions));
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(std::equal(digits.begin(), digits.end(), completions[0].begin()));

    // Clashing givens and values that are no digit: none, and that is all.
    puzzle[codeToPosition(12)] = digits[codeToPosition(11)];
    EXPECT_TRUE(enumerateCompletionsFast(puzzle, completions));
    EXPECT_TRUE(completions.empty());
    for (int bad : {-1, 10}) {
        std::copy(digits.begin(), digits.end(), puzzle);
        puzzle[40] = bad;
        EXPECT_TRUE(enumerateCompletionsFast(puzzle, completions)) << bad;
        EXPECT_TRUE(completions.empty()) << bad;
    }

    // More than 64 empty cells: not taken, and left to the reference.
    std::copy(digits.begin(), digits.end(), puzzle);
    std::fill(puzzle, puzzle + 65, 0);
    EXPECT_FALSE(enumerateCompletionsFast(puzzle, completions));
    EXPECT_TRUE(completions.empty());
    std::fill(puzzle, puzzle + 64, 0);
    puzzle[64] = digits[64];
    EXPECT_FALSE(enumerateCompletionsFast(puzzle, completions)); // at the limit
    EXPECT_EQ(static_cast<int>(completions.size()), kCompletionLimit);
}

} // namespace
