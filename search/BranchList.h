// The branch list: every combination of first clues of a given depth, one
// cell from each of the first `depth` disjoint sets, in the order in which
// the exhaustive search visits them (set 0 outermost, cells in set order).
// Each line holds the cell codes of one branch separated by blanks, which is
// what the first-clue prompts read, so one line on standard input runs that
// branch. The branches of one depth cover the search once, without overlap.
#pragma once

#include <cstdio>

#include "unavoidables/GridUnavoidables.h"

// Writes the list to `out`, one line per branch. The depth is capped at the
// MCN; below 1 there is one branch, the empty one (the full search), written
// as an empty line. False when a write failed.
bool writeBranchList(const GridUnavoidables& unavoidables, int depth, std::FILE* out);
