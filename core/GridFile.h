// The grid file of the clue search: its first line must hold exactly 81
// digits '1'..'9' (a completed grid, row-major). The reader checks the form
// only; isValidCompletedGrid checks the Sudoku rules.
#pragma once

#include <string>

#include "core/RunSettings.h"

// Reads the first line of the file into gridText (81 digits and a NUL). On
// failure it has printed its message to standard output and returns false.
bool readGridFile(const std::string& fileName, char gridText[82]);

// True when the 81 digits '1'..'9' form a completed grid under the rules:
// every row, column and box holds each digit once, and so do both diagonals
// under Sudoku-X and the nine disjoint groups under Sudoku-DG.
bool isValidCompletedGrid(const char* gridText, RuleSet rules);
