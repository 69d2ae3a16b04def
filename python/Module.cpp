// The Python module gridsweeper: grids, completion counts, unavoidable sets
// and the MCN, canonical forms, the clue search and pictures, computed by the
// same libraries as the programs and giving the same answers. Cells are
// named by their codes 10 * row + column (11..99) as in the programs'
// output; grids and puzzles are 81-character strings, row-major, '0' or '.'
// for an empty cell of a puzzle.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/GridPicture.h"
#include "core/FastCounter.h"
#include "core/GridSymmetry.h"
#include "core/Version.h"
#include "python/Catalogue.h"
#include "python/ModuleSupport.h"
#include "python/SearchRun.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace py = pybind11;

namespace {

// Each bound function converts its Python arguments to plain C++ values, calls a library and wraps
// the result in Python objects. Finding sets and counting completions release the interpreter
// lock, so everything that touches Python objects comes before or after that stretch; canonical
// and draw keep the lock throughout. Text that is no grid or puzzle raises ValueError before the
// library computes anything from it. Grid wraps PyGrid with getters only, so a grid checked at
// construction stays valid and can serve as a dictionary key.
std::string gridRepr(const PyGrid& grid) {
    std::string text = "Grid('" + grid.text + "'";
    // Standard rules are left out because they are the constructor's default, so the text always
    // reads as a call that builds an equal grid.
    if (grid.rules != RuleSet::Standard)
        text += std::string(", rules='") + ruleName(grid.rules) + "'";
    return text + ")";
}

// A puzzle as the counter reads it: 81 characters, '0' for an empty cell.
std::string puzzleText(const std::string& text) {
    // Blanks go first, so a position in an error message counts from 0 over the kept characters: a
    // bad character at the start of the second of nine lines is reported at position 9.
    std::string puzzle = withoutBlanks(text);
    // The size is in bytes of UTF-8, so a character outside ASCII counts more than once.
    if (puzzle.size() != 81)
        throw py::value_error("a puzzle is 81 characters; this text has " +
                              std::to_string(puzzle.size()));
    for (std::size_t i = 0; i < puzzle.size(); ++i) {
        // The dot must be replaced before the range check below, which would reject it; both
        // spellings of an empty cell then reach the counter as '0'.
        if (puzzle[i] == '.') puzzle[i] = '0';
        if (puzzle[i] < '0' || puzzle[i] > '9')
            throw py::value_error("illegal character '" + std::string(1, puzzle[i]) +
                                  "' at position " + std::to_string(i) +
                                  " (digits 1-9 for clues, 0 or . for empty cells)");
    }
    return puzzle;
}

py::frozenset toFrozenset(const UnavoidableSet& set) {
    py::set cells;
    // Only the first set.size entries of cells belong to the set.
    for (int k = 0; k < set.size; ++k)
        cells.add(py::int_(set.cells[k]));
    // A frozenset is hashable, so callers can put the sets in a Python set or use them as keys.
    return py::frozenset(cells);
}

ComputedSets computeSets(const PyGrid& grid, bool full, const UnavoidableSetList& extra) {
    // Safe to release because all three arguments are already C++ values; the lock is taken again
    // on return, before the callers build their lists.
    py::gil_scoped_release released;
    return computeUnavoidableSets(grid.text.c_str(), grid.rules, full, extra);
}

py::list unavoidableSets(const py::object& gridObject, bool full, const py::object& external) {
    const PyGrid grid = gridArgument(gridObject);
    // externalSets reads Python objects, and as an argument it is finished before computeSets
    // releases the lock.
    const ComputedSets computed = computeSets(grid, full, externalSets(external));
    py::list sets;
    for (const UnavoidableSet& set : computed.sets)
        sets.append(toFrozenset(set));
    return sets;
}

py::tuple mcn(const py::object& gridObject, bool full, const py::object& external) {
    const PyGrid grid = gridArgument(gridObject);
    const ComputedSets computed = computeSets(grid, full, externalSets(external));
    py::list collection;
    // chosen holds indices into computed.sets, not sets, so both must come from the same
    // computation.
    for (int index : computed.chosen)
        collection.append(toFrozenset(computed.sets[index]));
    // The number is the size of the collection, so the two parts of the tuple always agree.
    return py::make_tuple(computed.chosen.size(), collection);
}

int countSolutions(const std::string& text, int limit, const std::string& rules) {
    const std::string puzzle = puzzleText(text);
    // The smallest limit, 1, only tells whether there is a completion at all.
    if (limit < 1) throw py::value_error("limit must be at least 1");
    const RuleSet ruleSet = rulesNamed(rules);
    py::gil_scoped_release released;
    // Each call builds its own counter, so calls running side by side with the lock released share
    // no counter state.
    FastCounter counter(ruleSet);
    // Clues that break a rule leave no completion.
    return std::max(0, counter.countSolutions(puzzle.c_str(), limit));
}

py::tuple canonical(const py::object& gridObject) {
    const PyGrid grid = gridArgument(gridObject);
    // The rules are checked here because canonicalForm is given only the text and could not tell
    // an x or dg grid from a standard one.
    if (grid.rules != RuleSet::Standard)
        throw py::value_error("canonical forms are those of grids under the standard rules; this "
                              "grid has the " +
                              std::string(ruleName(grid.rules)) + " rules");
    const CanonicalGrid form = canonicalForm(grid.text);
    return py::make_tuple(form.form, form.automorphismCount);
}

std::string draw(const py::object& gridObject, const py::object& sets, const py::object& puzzle,
                 const py::object& highlight, const std::string& title) {
    const PyGrid grid = gridArgument(gridObject);
    GridPicture picture;
    picture.grid = grid.text;
    // An argument left at None leaves its field of the picture at the default. cellSets keeps the
    // order of the sets but sorts the cells inside each and drops repeats.
    if (!sets.is_none()) picture.sets = cellSets(sets);
    if (!puzzle.is_none()) picture.puzzle = puzzleText(puzzle.cast<std::string>());
    if (!highlight.is_none()) picture.highlight = cellCodes(highlight);
    picture.title = title;
    // The picture is checked as a whole once all fields are filled, and a non-empty problem text
    // becomes the ValueError before any SVG is made.
    if (const std::string problem = gridPictureProblem(picture); !problem.empty())
        throw py::value_error(problem);
    return gridPictureSvg(picture);
}

} // namespace

// The first macro argument must equal the name Python imports, or the interpreter does not find
// the module's entry point.
PYBIND11_MODULE(gridsweeper, module) {
    module.doc() = "Completed Sudoku grids: unavoidable sets, the MCN, canonical forms, the clue "
                   "search and pictures, by the libraries of sweeper and setprobe.";
    module.attr("__version__") = kSweeperVersion;

    py::class_<PyGrid>(module, "Grid",
                       "A completed grid: 81 digits 1-9 (blanks and line ends ignored), valid "
                       "under its rules (\"standard\", \"x\" or \"dg\"); ValueError otherwise.")
        .def(py::init([](const std::string& text, const std::string& rules) {
                 // Python can construct a Grid only through makeGrid, so the checks there hold for
                 // each one.
                 return makeGrid(text, rulesNamed(rules));
             }),
             py::arg("text"), py::arg("rules") = "standard")
        .def_property_readonly("text", [](const PyGrid& grid) { return grid.text; })
        .def_property_readonly("rules", [](const PyGrid& grid) { return ruleName(grid.rules); })
        .def(
            "rows",
            [](const PyGrid& grid) {
                std::vector<std::string> rows;
                // Row r starts at character 9 * r: row 2 is characters 18 to 26.
                for (int row = 0; row < 9; ++row)
                    rows.push_back(grid.text.substr(9 * row, 9));
                return rows;
            },
            "The nine rows, 9 digits each.")
        .def("__str__", [](const PyGrid& grid) { return grid.text; })
        .def("__repr__", gridRepr)
        .def("__eq__", [](const PyGrid& a,
                          const PyGrid& b) { return a.text == b.text && a.rules == b.rules; })
        .def("__hash__", [](const PyGrid& grid) {
            // Hashes the same two fields that __eq__ compares, as Python requires: equal grids
            // must have equal hashes. A change to one needs the same change to the other.
            return py::hash(py::make_tuple(grid.text, ruleName(grid.rules)));
        });

    // The default limit of 2 is enough to tell no completion, exactly one, and more than one
    // apart, without counting further.
    module.def("count_solutions", countSolutions, py::arg("puzzle"), py::arg("limit") = 2,
               py::arg("rules") = "standard",
               "Completions of the puzzle (81 characters, 0 or . for an empty cell), counted up "
               "to limit: exact below it, equal to it once reached; 0 when clues break a rule.");
    module.def("unavoidable_sets", unavoidableSets, py::arg("grid"), py::arg("full") = true,
               py::arg("external") = py::none(),
               "The grid's unavoidable sets as setprobe finds them (full=False: the quick "
               "finders of -uquick; external: a set file as -unav reads it, or a collection of "
               "cell-code collections), each a frozenset of cell codes, in the set order.");
    module.def("mcn", mcn, py::arg("grid"), py::arg("full") = true,
               py::arg("external") = py::none(),
               "(MCN, collection): the largest number of pairwise disjoint unavoidable sets and "
               "the maximum collection setprobe prints, frozensets of cell codes.");
    module.def("canonical", canonical, py::arg("grid"),
               "(form, automorphism count) of a standard grid: the smallest image under the "
               "grid's geometric maps with its digits relabelled in order of first appearance.");
    module.def("draw", draw, py::arg("grid"), py::arg("sets") = py::none(),
               py::arg("puzzle") = py::none(), py::arg("highlight") = py::none(),
               py::arg("title") = "",
               "An SVG picture of the grid: each of sets coloured with a legend, the clues of "
               "puzzle in bold over the grid's other digits, the highlight cells outlined.");
    // Besides its names, this registers an exit handler that stops searches still running.
    bindSearch(module);
    // Importing the module does not parse the catalogue index; the first function that needs it
    // does.
    bindCatalogue(module);
}
