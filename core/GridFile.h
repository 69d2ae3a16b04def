// The grid file of the clue search: its first line must hold exactly 81
// digits '1'..'9' (a completed grid, row-major). The reader checks the form
// only; isValidCompletedGrid checks the Sudoku rules.
#pragma once

#include <string>

#include "core/Grid.h"
#include "core/Result.h"
#include "core/RuleSet.h"

// Why a grid file gave no grid.
enum class GridFileProblem {
    CannotOpen,       // the file cannot be opened
    CannotRead,       // empty, unreadable, or a first line longer than 81 characters
    ShortLine,        // a first line of fewer than 81 characters
    IllegalCharacter, // a character outside '1'..'9' among the 81
};

struct GridFileError {
    GridFileProblem problem = GridFileProblem::CannotOpen;
    char illegalCharacter = '\0'; // IllegalCharacter: the first character outside '1'..'9'
    std::string message;          // the problem in words (the programs word it their own way)
};

// The first line of a grid file: 81 characters '1'..'9', then a NUL.
struct GridLine {
    char text[82] = {};
};

// Reads the first line of the file, or says what kept it from being a grid.
Result<GridLine, GridFileError> readGridFile(const std::string& fileName);

// True when the name leads (through any links) to a regular file outside the
// system's device and process folders (/dev, /proc, /sys). Grid files that
// are not (a pipe, /dev/stdin even when it is redirected from a file, a
// device) get no cache file beside them: the name says nothing about the grid
// that comes through it, and no cache belongs in those folders.
bool isRegularFile(const std::string& fileName);
