// Unavoidable sets of 8 to 14 cells that lie inside a small part of the grid.
// The digit-pair search splits the 18 cells of two digits into groups of
// mutual peers: exchanging the two digits inside one group gives another
// grid, so each group is a minimal unavoidable set. The region search empties
// each of 99 regions (bands, stacks, the cells of three digits, the four boxes
// off one band and one stack), enumerates every completion, and keeps the
// minimal non-empty differences from the grid. Both reason with standard
// rules only.
#pragma once

#include <array>
#include <vector>

#include "unavoidables/UnavoidableSet.h"

// grid: a completed grid, 81 digits 1..9 row-major. Runs findDigitPairSets,
// then findRegionSets.
void findPairAndRegionSets(const int grid[81], UnavoidableSetList& list);

// Appends every peer-connected group of 8 to 14 cells of each digit pair.
void findDigitPairSets(const int grid[81], UnavoidableSetList& list);

// Appends the minimal region differences of 8 to 14 cells, each set once.
void findRegionSets(const int grid[81], UnavoidableSetList& list);

using Completion = std::array<int, 81>; // digits 1..9, row-major

// The enumeration stops after this many completions.
constexpr int kCompletionLimit = 9999;

// The completions of a puzzle (81 digits, 0 = empty) under standard rules, at
// most kCompletionLimit, in the order of a depth-first exact-cover search that
// branches on the constraint with the fewest candidates. A puzzle whose
// givens clash, or that holds a value outside 0..9, has none.
std::vector<Completion> enumerateCompletions(const int puzzle[81]);
