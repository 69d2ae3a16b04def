// The first-clue prompts of a branch search (-firstclues k): for each of the
// first k disjoint sets (at most the MCN of them) the set is shown and a
// cell code of it is read from the input, asked again until one of the set
// is given; then the exhaustive driver searches below those clues.
#pragma once

#include <cstdio>

#include "search/SearchDrivers.h"

// Prompts for `firstClues` clues (none when below 1) on standard output,
// reading the answers from `input`, and runs drivers.runSearch below them.
// Returns its status, or 1 after the message when the input ends or an
// answer is not a number (nothing is searched then).
int searchWithPromptedClues(SearchDrivers& drivers, int firstClues, std::FILE* input = stdin);
