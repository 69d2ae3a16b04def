// SolutionCounter: the reference completion counter, an exact-cover search
// over an ExactCoverModel of its own rule set that works on counters in fixed
// arrays. It counts the completions of a puzzle up to its limit (2, or 3
// while pseudo-puzzles are tested). All working state lives in the object, so
// counters of different rule sets never disturb each other; one object must
// not be used by two threads at once. The fast counter is the one the
// programs use; this one is the slow twin for tests, tools and benchmarks.
#pragma once

#include "core/ExactCoverModel.h"
#include "core/RuleSet.h"

class SolutionCounter {
  public:
    explicit SolutionCounter(RuleSet rules, int limit = 2);

    RuleSet rules() const { return model_.ruleSet; }
    int limit() const { return limit_; }
    // Values below 1 count as 1.
    void setLimit(int limit) { limit_ = limit < 1 ? 1 : limit; }
    const ExactCoverModel& model() const { return model_; }

    // puzzle: at least 81 characters '0' (empty) or '1'..'9', row-major.
    // Result: -1 when two clues share a constraint; otherwise the number of
    // completions, exact below the limit and equal to the limit when reached.
    int countSolutions(const char* puzzle);

  private:
    static constexpr int kLevels = 83;

    ExactCoverModel model_;
    int limit_ = 2;

    // Per call.
    int givenDigit_[10][10] = {}; // [row][column], 1-based, 0 empty
    int coveredCount_[ExactCoverModel::kMaxConstraints + 1] =
        {};                                                   // placed candidates per constraint
    int blockedCount_[ExactCoverModel::kCandidates + 1] = {}; // placed peers per candidate
    int selectableCount_[ExactCoverModel::kMaxConstraints + 1] =
        {};                              // open candidates per constraint
    int chosenConstraint_[kLevels] = {}; // per level: the constraint branched on
    int choiceIndex_[kLevels] = {};      // per level: the candidate tried, 1-based in its list
};
