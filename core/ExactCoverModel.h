// The exact-cover model of a grid under one rule set: 729 candidates (cell and
// digit, numbered 9 * cellPosition + digit, 1..729) and 324, 342 (Sudoku-X) or
// 405 (Sudoku-DG) constraints numbered from 1. Entry 0 of every table indexed
// by candidate or constraint stays empty. Invariants: each candidate has 4 to 6
// constraints; each constraint of the active rule set has exactly 9 candidates,
// listed in ascending candidate number; candidate k is in the list of
// constraint c exactly when c is among k's constraints.
#pragma once

#include "core/Geometry.h"
#include "core/RuleSet.h"

struct ExactCoverModel {
    static constexpr int kCandidates = 729;
    static constexpr int kMaxConstraints = 405;

    RuleSet ruleSet = RuleSet::Standard;
    int constraintCount = 0;                        // 324, 342 or 405
    int constraintsOf[kCandidates + 1][7] = {};     // per candidate, in slot order
    int constraintCountOf[kCandidates + 1] = {};    // 4..6 per candidate
    int candidatesOf[kMaxConstraints + 1][10] = {}; // 1-based lists of 9
    int candidateCountOf[kMaxConstraints + 1] = {}; // 9, or 0 beyond the count
};

// Fills a model for the given rule set, overwriting all earlier content.
void buildExactCoverModel(RuleSet rules, ExactCoverModel& model);
