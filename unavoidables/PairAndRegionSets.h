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

// How the region search enumerates completions: `fast` by the quick search,
// falling back to the reference search for a region that reaches the limit;
// `reference` by enumerateCompletions' search throughout. Both append the
// same sets, in different orders.
enum class CompletionSearch { fast, reference };

// Appends the minimal region differences of 8 to 14 cells, each set once.
void findRegionSets(const int grid[81], UnavoidableSetList& list,
                    CompletionSearch search = CompletionSearch::fast);

using Completion = std::array<int, 81>; // digits 1..9, row-major

// The enumeration stops after this many completions.
constexpr int kCompletionLimit = 9999;

// The completions of a puzzle (81 digits, 0 = empty) under standard rules, at
// most kCompletionLimit, in the order of a depth-first exact-cover search that
// branches on the constraint with the fewest candidates. A puzzle whose
// givens clash, or that holds a value outside 0..9, has none.
std::vector<Completion> enumerateCompletions(const int puzzle[81]);

// The same completions as enumerateCompletions, in the order of a quicker
// search that fills the empty cells one by one, fewest digits first. True
// when the search ran to the end with fewer than kCompletionLimit
// completions; false once it has found kCompletionLimit: beyond the limit the
// order of the search decides which completions are seen, and only
// enumerateCompletions gives the ones that count.
bool enumerateCompletionsFast(const int puzzle[81], std::vector<Completion>& completions);
