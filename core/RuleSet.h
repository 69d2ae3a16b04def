// RuleSet: the three rule sets a grid can be read under. Standard Sudoku;
// Sudoku-X adds the two long diagonals as units; Sudoku-DG adds the nine
// disjoint groups (the cells at one place of every box).
#pragma once

enum class RuleSet { Standard, X, DG };

// "standard", "x" or "dg": the rule set as machine-readable records name it.
inline const char* ruleName(RuleSet rules) {
    return rules == RuleSet::X ? "x" : rules == RuleSet::DG ? "dg" : "standard";
}
