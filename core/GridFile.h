// The grid file of the clue search: its first line must hold exactly 81
// digits '1'..'9' (a completed grid, row-major). The reader checks the form
// only; isValidCompletedGrid checks the Sudoku rules.
#pragma once

#include <string>

#include "core/Grid.h"
#include "core/RuleSet.h"

// Why a grid file gave no grid.
enum class GridFileProblem {
    None,             // gridText holds the grid
    CannotOpen,       // the file cannot be opened
    CannotRead,       // empty, unreadable, or a first line longer than 81 characters
    ShortLine,        // a first line of fewer than 81 characters
    IllegalCharacter, // a character outside '1'..'9' among the 81 (the first such is in gridText)
};

// Reads the first line of the file into gridText (81 characters and a NUL,
// or the shorter line read) and says what kept it from being a grid, if
// anything. Prints nothing: the caller words the problem.
GridFileProblem readGridFile(const std::string& fileName, char gridText[82]);

// True when the name leads (through any links) to a regular file outside the
// system's device and process folders (/dev, /proc, /sys). Grid files that
// are not (a pipe, /dev/stdin even when it is redirected from a file, a
// device) get no cache file beside them: the name says nothing about the grid
// that comes through it, and no cache belongs in those folders.
bool isRegularFile(const std::string& fileName);
