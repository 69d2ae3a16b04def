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

// Appends the minimal region differences of 8 to 14 cells, each set once;
// nothing when the grid is not a completed grid (a digit outside 1..9, or
// one twice in a row, column or box).
void findRegionSets(const int grid[81], UnavoidableSetList& list,
                    CompletionSearch search = CompletionSearch::fast);

// The same search over the 126 regions of four digits (36 cells each): the
// minimal unavoidable sets of 8 to 14 cells on at most four digits, each
// once. The region search above leaves out many of 13 and 14 cells.
void findDigitQuadSets(const int grid[81], UnavoidableSetList& list);

using Completion = std::array<int, 81>; // digits 1..9, row-major

// The enumeration stops after this many completions.
constexpr int kCompletionLimit = 9999;

// The completions of a puzzle (81 digits, 0 = empty) under standard rules, at
// most kCompletionLimit, in the order of a depth-first exact-cover search that
// branches on the constraint with the fewest candidates. A puzzle whose
// givens clash, or that holds a value outside 0..9, has none.
std::vector<Completion> enumerateCompletions(const int puzzle[81]);

// The same completions as enumerateCompletions, in the order of a quicker
// search that fills the empty cells, those left with one digit first, else
// branching on one with the fewest. True when the search ran to the end with
// fewer than kCompletionLimit completions. False once it has found
// kCompletionLimit (beyond the limit the order of the search decides which
// completions are seen, and only enumerateCompletions gives the ones that
// count), and false with none for a puzzle of more than 64 empty cells,
// which it does not take.
bool enumerateCompletionsFast(const int puzzle[81], std::vector<Completion>& completions);
