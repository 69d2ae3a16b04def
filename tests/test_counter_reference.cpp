// The exact-cover model and the reference counter: the model's fixed numbers,
// the counter's edge cases, and agreement with the brute-force twin on
// thousands of random puzzles under all three rule sets and both limits.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/ExactCoverModel.h"
#include "core/SolutionCounter.h"
#include "support/BruteForce.h"
#include "support/TestSupport.h"

namespace {

void useRules(RuleSet rules) {
    RunSettings::reset();
    RunSettings::setXRules(rules == RuleSet::X);
    RunSettings::setDgRules(rules == RuleSet::DG);
    buildExactCoverModel();
}

std::vector<int> constraintsOf(int candidate) {
    const ExactCoverModel& model = exactCoverModel();
    return {model.constraintsOf[candidate],
            model.constraintsOf[candidate] + model.constraintCountOf[candidate]};
}

} // namespace

TEST(ExactCoverModel, CandidateConstraintsPerRuleSet) {
    useRules(RuleSet::Standard);
    EXPECT_EQ(exactCoverModel().constraintCount, 324);
    EXPECT_EQ(constraintsOf(1), (std::vector<int>{1, 82, 163, 244}));
    EXPECT_EQ(constraintsOf(729), (std::vector<int>{81, 162, 243, 324}));
    EXPECT_EQ(exactCoverModel().candidateCountOf[325], 0);

    useRules(RuleSet::X);
    EXPECT_EQ(exactCoverModel().constraintCount, 342);
    EXPECT_EQ(constraintsOf(365), (std::vector<int>{41, 122, 203, 284, 329, 338}));
    EXPECT_EQ(constraintsOf(73), (std::vector<int>{9, 100, 163, 316, 334}));

    useRules(RuleSet::DG);
    EXPECT_EQ(exactCoverModel().constraintCount, 405);
    // Cells (1,1), (1,4) and (4,7) share group 0; (2,1) is in group 1.
    for (int cell : {0, 3, 33})
        EXPECT_EQ(constraintsOf(9 * cell + 1).back(), 325);
    EXPECT_EQ(constraintsOf(9 * 9 + 1).back(), 334);
}

TEST(ExactCoverModel, ListsAreFullAscendingAndConsistent) {
    for (RuleSet rules : {RuleSet::Standard, RuleSet::X, RuleSet::DG}) {
        useRules(rules);
        const ExactCoverModel& model = exactCoverModel();
        for (int c = 1; c <= model.constraintCount; ++c) {
            ASSERT_EQ(model.candidateCountOf[c], 9);
            for (int i = 1; i <= 9; ++i) {
                const int k = model.candidatesOf[c][i];
                if (i > 1) {
                    EXPECT_LT(model.candidatesOf[c][i - 1], k);
                }
                const auto slots = constraintsOf(k);
                EXPECT_NE(std::find(slots.begin(), slots.end(), c), slots.end());
            }
        }
    }
}

TEST(ReferenceCounter, EdgeCases) {
    useRules(RuleSet::Standard);
    const std::string empty(81, '0');
    EXPECT_EQ(countSolutions(empty.c_str()), 2);
    setSolutionLimitThree();
    EXPECT_EQ(countSolutions(empty.c_str()), 3);
    setSolutionLimitTwo();

    std::string oneBlank = kExampleGrid;
    oneBlank[40] = '0';
    EXPECT_EQ(countSolutions(oneBlank.c_str()), 1);

    // The rectangle 12,13 / 72,73 holds 8 3 / 3 8: blanking it leaves two completions.
    std::string twoCompletions = kExampleGrid;
    for (int p : {1, 2, 55, 56})
        twoCompletions[p] = '0';
    EXPECT_EQ(countSolutions(twoCompletions.c_str()), 2);
    setSolutionLimitThree();
    EXPECT_EQ(countSolutions(twoCompletions.c_str()), 2);
    setSolutionLimitTwo();

    std::string rowClash(81, '0');
    rowClash[0] = rowClash[8] = '5';
    EXPECT_EQ(countSolutions(rowClash.c_str()), -1);

    std::string diagonalClash(81, '0');
    diagonalClash[0] = diagonalClash[80] = '5'; // (1,1) and (9,9)
    EXPECT_EQ(countSolutions(diagonalClash.c_str()), 2);
    useRules(RuleSet::X);
    EXPECT_EQ(countSolutions(diagonalClash.c_str()), -1);

    std::string groupClash(81, '0');
    groupClash[0] = groupClash[30] = '7'; // (1,1) and (4,4): same place inside their boxes
    useRules(RuleSet::Standard);
    EXPECT_EQ(countSolutions(groupClash.c_str()), 2);
    useRules(RuleSet::DG);
    EXPECT_EQ(countSolutions(groupClash.c_str()), -1);
}

// Random grids of each rule set with random cells emptied; some puzzles get a
// changed clue (a conflict, or no completion at all).
TEST(ReferenceCounter, AgreesWithBruteForce) {
    std::mt19937 random(20261222);
    int outcomes[5] = {}; // -1, 0, 1, 2, 3
    for (RuleSet rules : {RuleSet::Standard, RuleSet::X, RuleSet::DG}) {
        useRules(rules);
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
                    if (limit == 3) setSolutionLimitThree();
                    const int expected = bruteForceCount(puzzle, rules, limit);
                    ASSERT_EQ(countSolutions(puzzle.c_str()), expected)
                        << puzzle << " limit " << limit;
                    setSolutionLimitTwo();
                    ++outcomes[expected + 1];
                }
            }
        }
    }
    for (int count : outcomes)
        EXPECT_GT(count, 0); // every outcome was exercised
}
