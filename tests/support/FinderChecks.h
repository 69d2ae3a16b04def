// Checks shared by the finder tests, kept apart from the library code they
// check: a plain backtracking test of unavoidability and minimality, the
// reader of the golden file of minimal sets, and small list helpers.
#pragma once

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "unavoidables/UnavoidableSet.h"

namespace finder_checks {

using Cells = std::vector<int>; // cell codes, ascending

inline Cells cellsOf(const UnavoidableSet& set) {
    return Cells(set.cells, set.cells + set.size);
}

inline std::vector<int> digitsOf(const std::string& gridText) {
    std::vector<int> digits(81);
    for (int p = 0; p < 81; ++p)
        digits[p] = gridText[p] - '0';
    return digits;
}

inline std::vector<int> transposeOf(const std::vector<int>& digits) {
    std::vector<int> transposed(81);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            transposed[9 * r + c] = digits[9 * c + r];
    return transposed;
}

// Fills the empty cells (0) one by one with every digit that no row, column
// or box peer holds, and stops at the first completion other than `grid`.
inline bool fillDiffering(std::array<int, 81>& cells, const std::vector<int>& empties,
                          std::size_t next, const std::vector<int>& grid) {
    if (next == empties.size()) return !std::equal(cells.begin(), cells.end(), grid.begin());
    const int p = empties[next], row = p / 9, column = p % 9;
    for (int digit = 1; digit <= 9; ++digit) {
        bool free = true;
        for (int q = 0; q < 81 && free; ++q)
            if (q != p && cells[q] == digit &&
                (q / 9 == row || q % 9 == column || (q / 27 == p / 27 && q % 9 / 3 == column / 3)))
                free = false;
        if (!free) continue;
        cells[p] = digit;
        if (fillDiffering(cells, empties, next + 1, grid)) return true;
        cells[p] = 0;
    }
    return false;
}

// Unavoidable under standard rules: with the cells emptied the grid has
// another completion.
inline bool isUnavoidableSet(const std::vector<int>& grid, const Cells& codes) {
    std::array<int, 81> cells;
    std::copy(grid.begin(), grid.end(), cells.begin());
    std::vector<int> empties;
    for (int code : codes) {
        const int p = 9 * (code / 10 - 1) + code % 10 - 1;
        cells[p] = 0;
        empties.push_back(p);
    }
    return fillDiffering(cells, empties, 0, grid);
}

// Minimal unavoidable: unavoidable, and keeping any one of its cells as a
// clue leaves an avoidable rest. Since every superset of an unavoidable set
// is unavoidable, this rules out every proper subset.
inline bool isMinimalUnavoidableSet(const std::vector<int>& grid, const Cells& codes) {
    if (!isUnavoidableSet(grid, codes)) return false;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        Cells rest = codes;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k));
        if (isUnavoidableSet(grid, rest)) return false;
    }
    return true;
}

// True when some set of the list is a proper subset of another.
inline bool someSetContainsAnother(const UnavoidableSetList& list) {
    for (const UnavoidableSet& outer : list)
        for (const UnavoidableSet& inner : list)
            if (inner.size < outer.size && std::includes(outer.cells, outer.cells + outer.size,
                                                         inner.cells, inner.cells + inner.size))
                return true;
    return false;
}

inline std::map<int, int> sizeCounts(const UnavoidableSetList& list) {
    std::map<int, int> counts;
    for (const UnavoidableSet& set : list)
        ++counts[set.size];
    return counts;
}

inline std::set<Cells> asCellSets(const UnavoidableSetList& list) {
    std::set<Cells> sets;
    for (const UnavoidableSet& set : list)
        sets.insert(cellsOf(set));
    return sets;
}

// One grid of the golden file with all its minimal sets of at most 14 cells.
struct GoldenGrid {
    std::string gridText;
    std::vector<Cells> sets;
};

// Reads "grid <81 digits> <count>" headers, each followed by `count` brace
// lines. An empty result means the file could not be read.
inline std::vector<GoldenGrid> readGoldenGrids(const std::string& path) {
    std::vector<GoldenGrid> grids;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("grid ", 0) == 0) {
            grids.push_back({line.substr(5, 81), {}});
            continue;
        }
        if (grids.empty() || line.empty() || line[0] != '{') continue;
        Cells cells;
        std::string body = line.substr(1, line.find('}') - 1);
        std::replace(body.begin(), body.end(), ',', ' ');
        std::istringstream codes(body);
        for (int code; codes >> code;)
            cells.push_back(code);
        grids.back().sets.push_back(cells);
    }
    return grids;
}

// The golden file of the test data: 100 grids, the first the worked example
// grid. Read once per test program.
inline const std::vector<GoldenGrid>& goldenGrids() {
    static const std::vector<GoldenGrid> grids =
        readGoldenGrids(testDataPath("minimal-sets-100-grids.txt"));
    return grids;
}

} // namespace finder_checks
