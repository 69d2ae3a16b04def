// The rule set reaches every library call as an argument: the same call
// gives the same answer whatever ran before it, under each of the three
// rule sets, and a set that is unavoidable under standard rules but not
// under Sudoku-X is judged by the rules the call names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/FastCounter.h"
#include "core/GridFile.h"
#include "core/SolutionCounter.h"
#include "support/BruteForce.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/UnavoidablePipeline.h"
#include "unavoidables/UnavoidableSet.h"

namespace {

constexpr RuleSet kRuleSets[] = {RuleSet::Standard, RuleSet::X, RuleSet::DG};

// What the libraries answer for one grid under one rule set.
struct Answers {
    std::vector<bool> unavoidable; // per candidate set: isUnavoidable
    UnavoidableSetList quickSets;  // computeUnavoidableSets, quick
    std::vector<int> counts;       // per candidate set: completions of the grid without it
    bool valid = false;            // isValidCompletedGrid
    std::string cacheFileName;     // deriveCacheFileName

    bool operator==(const Answers&) const = default;
};

struct Case {
    RuleSet rules;
    std::string grid;              // valid under rules
    UnavoidableSetList candidates; // the standard-rule quick sets of the grid
};

Answers answer(const Case& c) {
    Answers answers;
    FastCounter counter(c.rules);
    SolutionCounter reference(c.rules);
    for (const UnavoidableSet& set : c.candidates) {
        answers.unavoidable.push_back(isUnavoidable(set, c.grid.c_str(), counter));
        std::string puzzle = c.grid;
        for (int k = 0; k < set.size; ++k)
            puzzle[codeToPosition(set.cells[k])] = '0';
        answers.counts.push_back(reference.countSolutions(puzzle.c_str()));
    }
    answers.quickSets = computeUnavoidableSets(c.grid.c_str(), c.rules, false).sets;
    // A Grid carries its rules to the same computation.
    const Result<Grid> grid = Grid::fromText(c.grid, c.rules);
    EXPECT_TRUE(grid && computeUnavoidableSets(grid.value(), false).sets == answers.quickSets);
    answers.valid = isValidCompletedGrid(c.grid.c_str(), c.rules);
    answers.cacheFileName = deriveCacheFileName("g.txt", c.rules);
    return answers;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (RuleSet rules : kRuleSets) {
        Case c{rules, randomGridFor(rules, 3), {}};
        c.candidates = computeUnavoidableSets(c.grid.c_str(), RuleSet::Standard, false).sets;
        all.push_back(c);
    }
    return all;
}

} // namespace

TEST(RuleSets, SameCallGivesTheSameAnswerWhateverRanBefore) {
    const std::vector<Case> all = cases();
    std::vector<Answers> first;
    for (const Case& c : all)
        first.push_back(answer(c));
    // Every order of a call under another rule set, then the call again.
    for (const Case& before : all)
        for (std::size_t i = 0; i < all.size(); ++i) {
            answer(before);
            EXPECT_TRUE(answer(all[i]) == first[i])
                << ruleName(all[i].rules) << " after " << ruleName(before.rules);
        }
}

TEST(RuleSets, SudokuXRejectsAFourCellSetThatStandardRulesAccept) {
    const std::vector<Case> all = cases();
    const Case& x = all[1];
    ASSERT_EQ(x.rules, RuleSet::X);
    // A set of four cells whose other standard completion breaks a diagonal.
    const UnavoidableSet* rejected = nullptr;
    for (const UnavoidableSet& set : x.candidates)
        if (set.size == 4 && !isUnavoidable(set, x.grid.c_str(), RuleSet::X)) {
            rejected = &set;
            break;
        }
    ASSERT_NE(rejected, nullptr) << "the grid has no such set: choose another seed";
    EXPECT_TRUE(isUnavoidable(*rejected, x.grid.c_str(), RuleSet::Standard));
    // Asked under standard rules first, the answer under X stays the same.
    FastCounter standard(RuleSet::Standard);
    FastCounter diagonal(RuleSet::X);
    EXPECT_TRUE(isUnavoidable(*rejected, x.grid.c_str(), standard));
    EXPECT_FALSE(isUnavoidable(*rejected, x.grid.c_str(), diagonal));
    EXPECT_TRUE(isUnavoidable(*rejected, x.grid.c_str(), standard));
    // The X collection leaves it out; the standard one keeps it.
    const UnavoidableSetList underX =
        computeUnavoidableSets(x.grid.c_str(), RuleSet::X, false).sets;
    EXPECT_EQ(std::find(underX.begin(), underX.end(), *rejected), underX.end());
    EXPECT_NE(std::find(x.candidates.begin(), x.candidates.end(), *rejected), x.candidates.end());
}
