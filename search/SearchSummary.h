// SearchSummary: what one search run did, written as a small JSON file beside
// its puzzle files when the run ends. A puzzle file is the whole answer of
// its search only beside a summary that says "complete": true and names it;
// tools/merge-search proves a split search complete from these files alone.
//
// The JSON text has one member per line, in a fixed order, so that line
// tools can read it as well as JSON readers. Invariants: uniques and pseudos
// are the line counts of the files named; branchSets holds, for each fixed
// first clue, the cells of the disjoint set it was chosen from, in set order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/RuleSet.h"
#include "search/SearchReport.h"

struct SearchSummary {
    std::string gridText;                     // the 81 digits of the grid
    RuleSet rules = RuleSet::Standard;        // rules of the run
    int clueTarget = 0;                       // n
    int solvePercent = 100;                   // -solve
    bool pseudos = false;                     // -pseudos
    bool random = false;                      // -random
    bool quickSets = false;                   // -uquick
    std::optional<std::string> externalSets;  // -unav file name
    bool learn = false;                       // -learn
    int threads = 1;                          // worker threads that ran
    std::vector<int> branch;                  // fixed first clues, in order of entry
    std::vector<std::vector<int>> branchSets; // the set of each fixed clue
    SearchCounts counts;                      // candidates, and lines in the two files
    double seconds = 0;                       // wall time of the search
    std::string uniqueFile;                   // file holding the unique puzzles
    std::string pseudoFile;                   // file holding the pseudo-puzzles, or ""
    bool complete = false;                    // the run searched all it was asked to
    std::string stopReason;                   // why it is not complete, or ""
};

// The JSON text of the summary, ending with a line feed.
std::string summaryJson(const SearchSummary& summary);

// Writes `text` to `<path>.tmp` and syncs it to the disk. Returns the
// temporary file's name, or fails with the system's reason (strerror) and the
// temporary file removed.
Result<std::string> writeTemporaryFile(const std::string& path, const std::string& text);

// Writes `text` to `path` whole or not at all: a temporary file renamed over
// it. On failure (the system's reason as message) `path` is untouched.
Result<void> writeFileAtomically(const std::string& path, const std::string& text);
