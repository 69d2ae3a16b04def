// Grid checks and the reading of the arguments shared by the functions.
#include "python/ModuleSupport.h"

#include <algorithm>

#include <pybind11/pybind11.h>

#include "core/GridFile.h"
#include "unavoidables/SetFile.h"

namespace py = pybind11;

// Python arguments become checked C++ values here, and what does not fit raises a Python
// exception. Grids go through gridArgument and makeGrid, which strips blanks and then tests
// length, digits and rules. Sets go through externalSets, cellSets and cellCodes, which leaves
// each set ascending without repeats. The functions that take Python handles need the interpreter
// lock, so callers must run them before releasing it. Rule names are matched exactly, case
// included.
RuleSet rulesNamed(const std::string& name) {
    if (name == "standard") return RuleSet::Standard;
    if (name == "x") return RuleSet::X;
    if (name == "dg") return RuleSet::DG;
    throw py::value_error("rules must be \"standard\", \"x\" or \"dg\", not \"" + name + "\"");
}

std::string withoutBlanks(const std::string& text) {
    std::string kept;
    // Only these four characters are dropped; any other stays and fails the callers' digit checks.
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') kept += ch;
    return kept;
}

PyGrid makeGrid(const std::string& text, RuleSet rules) {
    const std::string digits = withoutBlanks(text);
    if (digits.size() != 81)
        throw py::value_error("a grid is 81 digits 1-9; this text has " +
                              std::to_string(digits.size()) + " characters");
    for (std::size_t i = 0; i < digits.size(); ++i)
        if (digits[i] < '1' || digits[i] > '9')
            throw py::value_error("illegal character '" + std::string(1, digits[i]) +
                                  "' at position " + std::to_string(i) +
                                  " (only digits 1-9 are allowed)");
    // Runs last because it gets a bare pointer without a length, so the 81 digits must be
    // established first.
    if (!isValidCompletedGrid(digits.c_str(), rules))
        throw py::value_error(std::string("not a valid completed grid under the ") +
                              ruleName(rules) + " rules");
    // Keeps the stripped text, so grids typed with different line breaks compare equal.
    return {digits, rules};
}

PyGrid gridArgument(const py::handle& grid) {
    // A Grid was checked when it was made, so it is copied out without a second check.
    if (py::isinstance<PyGrid>(grid)) return grid.cast<PyGrid>();
    // A string carries no rules; a grid under x or dg rules has to be passed as a Grid.
    if (py::isinstance<py::str>(grid)) return makeGrid(grid.cast<std::string>(), RuleSet::Standard);
    throw py::type_error("a grid is a gridsweeper.Grid or a string of 81 digits");
}

// Cell codes of one set given from Python, checked, ascending, no repeats.
std::vector<int> cellCodes(const py::handle& cells) {
    std::vector<int> codes;
    for (const py::handle& cell : py::iter(cells)) {
        const int code = cell.cast<int>();
        if (!isCellCode(code))
            throw py::value_error("no cell has the code " + std::to_string(code) +
                                  " (codes are 10 * row + column, 11..99)");
        codes.push_back(code);
    }
    std::sort(codes.begin(), codes.end());
    // unique removes only neighbouring repeats, hence the sort before it: 22, 11, 22 becomes 11,
    // 22, 22 and then 11, 22.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

std::vector<std::vector<int>> cellSets(const py::handle& sets) {
    std::vector<std::vector<int>> list;
    for (const py::handle& set : py::iter(sets)) {
        // Catches a flat list such as [11, 12], one set passed where a collection of sets is
        // expected, and says so plainly.
        if (py::isinstance<py::int_>(set))
            throw py::type_error("sets must be a collection of collections of cell codes");
        list.push_back(cellCodes(set));
    }
    return list;
}

// The sets of an external file (a path, as -unav reads it) or of a
// collection of cell-code collections.
UnavoidableSetList externalSets(const py::object& external) {
    UnavoidableSetList sets;
    if (external.is_none()) return sets;
    // Strings and path objects name a file; this test comes first because a string can also be
    // iterated and would otherwise be taken for a collection.
    if (py::isinstance<py::str>(external) || py::hasattr(external, "__fspath__")) {
        const std::string fileName =
            py::str(py::module_::import("os").attr("fspath")(external)).cast<std::string>();
        if (!readSetFile(fileName, sets)) {
            PyErr_SetString(
                PyExc_OSError,
                ("Unable to read external unavoidables from file " + fileName + ".").c_str());
            // error_already_set picks up the Python error set just above, so no other Python call
            // may come between the two.
            throw py::error_already_set();
        }
        return sets;
    }
    for (const std::vector<int>& codes : cellSets(external)) {
        UnavoidableSet set;
        // The codes are distinct cell codes in ascending order, so there are at most 81 and the
        // set gets its cells in order.
        for (int code : codes)
            set.cells[set.size++] = code;
        sets.push_back(set);
    }
    return sets;
}
