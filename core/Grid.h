// The check that 81 digits form a completed grid under a rule set: every
// row, column and box holds each digit 1..9 once, and so do both diagonals
// under Sudoku-X and the nine disjoint groups under Sudoku-DG. One check
// serves the grid readers, the counters and the finders.
#pragma once

#include "core/RuleSet.h"

// gridText: 81 characters, row-major; any character outside '1'..'9' fails.
bool isValidCompletedGrid(const char* gridText, RuleSet rules);

// digits: 81 values, row-major; any value outside 1..9 fails.
bool isValidCompletedGrid(const int digits[81], RuleSet rules);
