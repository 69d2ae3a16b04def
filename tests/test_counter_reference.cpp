// The exact-cover model and the reference counter: the model's fixed numbers,
// the counter's edge cases, and agreement with the brute-force twin on
// thousands of random puzzles under all three rule sets and both limits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "core/ExactCoverModel.h"
#include "core/SolutionCounter.h"
#include "support/BruteForce.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

ExactCoverModel modelOf(RuleSet rules) {
    ExactCoverModel model;
    buildExactCoverModel(rules, model);
    return model;
}

std::vector<int> constraintsOf(const ExactCoverModel& model, int candidate) {
    return {model.constraintsOf[candidate],
            model.constraintsOf[candidate] + model.constraintCountOf[candidate]};
}

int countUnder(RuleSet rules, const std::string& puzzle, int limit = 2) {
    SolutionCounter counter(rules, limit);
    return counter.countSolutions(puzzle.c_str());
}

} // namespace

TEST(ExactCoverModel, CandidateConstraintsPerRuleSet) {
    const ExactCoverModel standard = modelOf(RuleSet::Standard);
    EXPECT_EQ(standard.constraintCount, 324);
    EXPECT_EQ(constraintsOf(standard, 1), (std::vector<int>{1, 82, 163, 244}));
    EXPECT_EQ(constraintsOf(standard, 729), (std::vector<int>{81, 162, 243, 324}));
    EXPECT_EQ(standard.candidateCountOf[325], 0);

    const ExactCoverModel x = modelOf(RuleSet::X);
    EXPECT_EQ(x.constraintCount, 342);
    EXPECT_EQ(constraintsOf(x, 365), (std::vector<int>{41, 122, 203, 284, 329, 338}));
    EXPECT_EQ(constraintsOf(x, 73), (std::vector<int>{9, 100, 163, 316, 334}));

    const ExactCoverModel dg = modelOf(RuleSet::DG);
    EXPECT_EQ(dg.constraintCount, 405);
    // Cells (1,1), (1,4) and (4,7) share group 0; (2,1) is in group 1.
    for (int cell : {0, 3, 33})
        EXPECT_EQ(constraintsOf(dg, 9 * cell + 1).back(), 325);
    EXPECT_EQ(constraintsOf(dg, 9 * 9 + 1).back(), 334);
}

TEST(ExactCoverModel, ListsAreFullAscendingAndConsistent) {
    for (RuleSet rules : {RuleSet::Standard, RuleSet::X, RuleSet::DG}) {
        const ExactCoverModel model = modelOf(rules);
        for (int c = 1; c <= model.constraintCount; ++c) {
            ASSERT_EQ(model.candidateCountOf[c], 9);
            for (int i = 1; i <= 9; ++i) {
                const int k = model.candidatesOf[c][i];
                if (i > 1) {
                    EXPECT_LT(model.candidatesOf[c][i - 1], k);
                }
                const auto slots = constraintsOf(model, k);
                EXPECT_NE(std::find(slots.begin(), slots.end(), c), slots.end());
            }
        }
    }
}

TEST(ReferenceCounter, EdgeCases) {
    const RuleSet standard = RuleSet::Standard;
    const std::string empty(81, '0');
    EXPECT_EQ(countUnder(standard, empty), 2);
    EXPECT_EQ(countUnder(standard, empty, 3), 3);

    std::string oneBlank = kExampleGrid;
    oneBlank[40] = '0';
    EXPECT_EQ(countUnder(standard, oneBlank), 1);

    // A complete grid is its own single completion, under any limit; a
    // complete grid that breaks a rule has clues sharing a constraint.
    EXPECT_EQ(countUnder(standard, kExampleGrid), 1);
    EXPECT_EQ(countUnder(standard, kExampleGrid, 1), 1);
    EXPECT_EQ(countUnder(standard, kExampleGrid, 3), 1);
    std::string swapped = kExampleGrid; // two digits of row 1 exchanged
    std::swap(swapped[0], swapped[1]);
    EXPECT_EQ(countUnder(standard, swapped), -1);
    EXPECT_EQ(countUnder(RuleSet::X, kExampleGrid), -1); // its diagonals repeat digits
    for (RuleSet rules : {RuleSet::Standard, RuleSet::X, RuleSet::DG}) {
        const std::string grid = randomGridFor(rules, 7);
        EXPECT_EQ(countUnder(rules, grid), 1);
        EXPECT_EQ(bruteForceCount(grid, rules, 2), 1);
    }

    // The rectangle 12,13 / 72,73 holds 8 3 / 3 8: blanking it leaves two completions.
    std::string twoCompletions = kExampleGrid;
    for (int p : {1, 2, 55, 56})
        twoCompletions[p] = '0';
    EXPECT_EQ(countUnder(standard, twoCompletions), 2);
    EXPECT_EQ(countUnder(standard, twoCompletions, 3), 2);

    std::string rowClash(81, '0');
    rowClash[0] = rowClash[8] = '5';
    EXPECT_EQ(countUnder(standard, rowClash), -1);

    std::string diagonalClash(81, '0');
    diagonalClash[0] = diagonalClash[80] = '5'; // (1,1) and (9,9)
    EXPECT_EQ(countUnder(standard, diagonalClash), 2);
    EXPECT_EQ(countUnder(RuleSet::X, diagonalClash), -1);

    std::string groupClash(81, '0');
    groupClash[0] = groupClash[30] = '7'; // (1,1) and (4,4): same place inside their boxes
    EXPECT_EQ(countUnder(standard, groupClash), 2);
    EXPECT_EQ(countUnder(RuleSet::DG, groupClash), -1);
}

// Random grids of each rule set with random cells emptied; some puzzles get a
// changed clue (a conflict, or no completion at all).
TEST(ReferenceCounter, AgreesWithBruteForce) {
    std::mt19937 random(20261222);
    int outcomes[5] = {}; // -1, 0, 1, 2, 3
    for (RuleSet rules : {RuleSet::Standard, RuleSet::X, RuleSet::DG}) {
        SolutionCounter counter(rules);
        for (int gridIndex = 0; gridIndex < 12; ++gridIndex) {
            const std::string grid = randomGridFor(rules, random());
            for (int trial = 0; trial < 120; ++trial) {
                std::string puzzle = grid;
                const int blanks = 30 + static_cast<int>(random() % 40);
                for (int b = 0; b < blanks; ++b)
                    puzzle[random() % 81] = '0';
                if (trial % 4 == 3) {
                    const int p = static_cast<int>(random() % 81);
                    puzzle[p] = static_cast<char>('1' + random() % 9);
                }
                for (int limit : {2, 3}) {
                    counter.setLimit(limit);
                    const int expected = bruteForceCount(puzzle, rules, limit);
                    ASSERT_EQ(counter.countSolutions(puzzle.c_str()), expected)
                        << puzzle << " limit " << limit;
                    ++outcomes[expected + 1];
                }
            }
        }
    }
    for (int count : outcomes)
        EXPECT_GT(count, 0); // every outcome was exercised
}

// The tests' puzzle solver fills cell by cell, asking the counter whether a
// completion remains; its last cell leaves the counter a complete grid.
TEST(ReferenceCounter, SolverOfTheTestsFillsEveryCellRight) {
    std::string blanked = kExampleGrid;
    for (int p : {0, 17, 40, 62, 80}) // the last cell holds 8
        blanked[p] = '0';
    EXPECT_EQ(solvePuzzle(blanked), kExampleGrid);
    EXPECT_EQ(solvePuzzle(kPublic17), readTextFile(sourcePath("samples/grid17.txt")).substr(0, 81));
}
