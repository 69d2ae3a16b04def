// Grid: a completed grid with the rule set it is valid under, checked once
// when it is made; and the check itself, that 81 digits form a completed
// grid under a rule set: every row, column and box holds each digit 1..9
// once, and so do both diagonals under Sudoku-X and the nine disjoint
// groups under Sudoku-DG. One check serves the grid readers, the counters
// and the finders.
#pragma once

#include <string_view>

#include "core/Result.h"
#include "core/RuleSet.h"

// gridText: 81 characters, row-major; any character outside '1'..'9' fails.
bool isValidCompletedGrid(const char* gridText, RuleSet rules);

// digits: 81 values, row-major; any value outside 1..9 fails.
bool isValidCompletedGrid(const int digits[81], RuleSet rules);

// Invariant: text() is 81 digits '1'..'9', row-major, then a NUL, and forms
// a completed grid under rules().
class Grid {
  public:
    // The grid of the first 81 characters of text; fails when there are
    // fewer or they are no completed grid under the rules.
    static Result<Grid> fromText(std::string_view text, RuleSet rules);

    const char* text() const { return text_; }
    RuleSet rules() const { return rules_; }
    // The digit 1..9 at position 0..80.
    int digit(int position) const { return text_[position] - '0'; }

  private:
    Grid() = default;

    char text_[82] = {};
    RuleSet rules_ = RuleSet::Standard;
};
