// GridResult: what a search of one grid found, as one JSON object on one
// line, the unit of the batch results file and of the programs' -json
// output. A record either describes a searched grid or a line of the grid
// file that was skipped (its messages in `skipped`, every count 0).
//
// Invariants: `puzzles` and `pseudoPuzzles` are sorted, each an 81-character
// puzzle text ('0' for an empty cell); uniques == puzzles.size() and
// pseudos == pseudoPuzzles.size() for every record the search writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/RuleSet.h"

// The settings that decide what a search finds: records of one results file
// must all share them.
struct SearchKey {
    int clueTarget = 0; // n
    RuleSet rules = RuleSet::Standard;
    int solvePercent = 100;   // 100: every candidate counted
    bool withPseudos = false; // pseudo-puzzles sought too

    bool operator==(const SearchKey&) const = default;
};

struct GridResult {
    std::int64_t line = 0; // line of the grid in its file, from 1
    std::string grid;      // 81 digits, or the line's first 81 characters when skipped
    SearchKey key;
    std::vector<std::string> skipped;       // why the line is not a grid; empty for a searched grid
    int mcn = 0;                            // size of the chosen disjoint collection
    int setCount = 0;                       // unavoidable sets the search used
    std::int64_t candidates = 0;            // n-clue candidates generated
    std::int64_t uniques = 0;               // unique n-clue puzzles
    std::int64_t pseudos = 0;               // pseudo-(n-1)-puzzles
    double seconds = 0;                     // wall time of the grid: sets and search
    double cpuSeconds = 0;                  // processor time of the same, all threads
    std::vector<std::string> puzzles;       // the unique puzzles
    std::vector<std::string> pseudoPuzzles; // the pseudo-puzzles

    bool wasSkipped() const { return !skipped.empty(); }
};

// The record as one line of JSON, without a line end.
std::string resultLine(const GridResult& result);

// The record of a line written by resultLine; fails, saying what is wrong,
// when the text is not such a record (a torn write, another file).
Result<GridResult> parseResultLine(const std::string& text);
