// What the functions of the Python module share: the Grid value, the rules
// named as in the programs' JSON records, and the reading of grid, cell and
// set arguments. The libraries take the rules as arguments and keep no
// process-wide state, so every function releases the interpreter lock while
// it computes and calls from several Python threads run side by side.
#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/RuleSet.h"
#include "unavoidables/UnavoidableSet.h"

// A completed grid checked once: 81 digits '1'..'9', valid under its rules.
struct PyGrid {
    std::string text; // 81 digits, row-major
    RuleSet rules = RuleSet::Standard;
};

// "standard", "x" or "dg"; anything else raises ValueError.
RuleSet rulesNamed(const std::string& name);

// The text with every space, tab and line end removed, so that a grid or a
// puzzle can be given as nine lines.
std::string withoutBlanks(const std::string& text);

// Raises ValueError with the reason when the text is no completed grid under
// the rules.
PyGrid makeGrid(const std::string& text, RuleSet rules);

// A Grid, or a string that stands for a grid under the standard rules
// (ValueError with the reason when it is none, TypeError for anything else).
PyGrid gridArgument(const pybind11::handle& grid);

// Cell codes of one set given from Python: checked (ValueError for a code
// that names no cell), ascending, no repeats.
std::vector<int> cellCodes(const pybind11::handle& cells);
// A collection of such sets.
std::vector<std::vector<int>> cellSets(const pybind11::handle& sets);

// The sets of an external file (a path, read as -unav reads it; OSError
// with the program's message when it cannot be read) or of a collection of
// cell-code collections; none for None.
UnavoidableSetList externalSets(const pybind11::object& external);
