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

// True when the name leads (through any links) to a regular file outside the
// system's device and process folders (/dev, /proc, /sys). Grid files that
// are not (a pipe, /dev/stdin even when it is redirected from a file, a
// device) get no cache file beside them: the name says nothing about the grid
// that comes through it, and no cache belongs in those folders.
bool isRegularFile(const std::string& fileName);
