// The unavoidable sets of 4 and 6 cells, found by matching five fixed cell
// patterns against the digits, with no solver. Run on a grid, the patterns
// find the sets whose rows lie in several bands and whose columns lie in one
// stack (plus the L-shaped pairs); run on the transpose they find the mirror
// images. The two runs together give every minimal unavoidable set of 4 or 6
// cells under standard rules, some of them twice.
#pragma once

#include "unavoidables/UnavoidableSet.h"

// grid: 81 digits 1..9, row-major. Appends one record per matching placement
// (cells sorted, no duplicate check). When `transposed` is set the grid is
// the transpose of the grid under study, and the cells are written as codes
// of the untransposed grid.
void findPatternSets(const int grid[81], UnavoidableSetList& list, bool transposed);
