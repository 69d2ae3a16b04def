// The names of a clue search's output files (puzzle files and summary) and
// the counts its reports give. The texts of the reports are the program's
// (apps/sweeper/SearchMessages.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/RuleSet.h"

// baseName + "-" + n + "-puzzles" (or "-pseudo-" + (n - 1) + "-puzzles"),
// one "-" + code per fixed first clue in order of entry, "-sample" for a run
// that cannot find every puzzle (-solve below 100, -random), ".x" or ".dg"
// under those rules, then ".txt". So a sample or a run under other rules
// never writes over the file of a full search.
std::string puzzleFileName(const std::string& baseName, int clueTarget, bool pseudo,
                           const std::vector<int>& fixedCells, RuleSet rules = RuleSet::Standard,
                           bool sample = false);
// The summary beside those files: baseName + "-" + n + "-summary", the same
// clue, sample and rule parts, then ".json".
std::string summaryFileName(const std::string& baseName, int clueTarget,
                            const std::vector<int>& fixedCells, RuleSet rules, bool sample);

// The counts the progress lines and reports print.
struct SearchCounts {
    std::int64_t generated = 0; // candidates of n clues reached (G)
    std::int64_t uniques = 0;   // unique puzzles recorded (U)
    std::int64_t pseudos = 0;   // pseudo-puzzles recorded (S)
};
