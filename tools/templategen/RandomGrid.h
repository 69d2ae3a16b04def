// Random completed grids for the catalogue generator: cells filled in
// row-major order with the digits tried in random order, backtracking on a
// dead end, then a random relabelling of the digits and a random row map,
// column map and transposition, so that no orientation is favoured.
#pragma once

#include <algorithm>
#include <random>

#include "tools/templategen/PatternClass.h"

namespace templategen {

inline void randomGrid(std::mt19937_64& random, int grid[81]) {
    int rowUsed[9], columnUsed[9], boxUsed[9];
    int filled[81];
    auto fill = [&](auto&& self, int position) -> bool {
        if (position == 81) return true;
        const int row = position / 9, column = position % 9, box = 3 * (row / 3) + column / 3;
        int digits[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        std::shuffle(digits, digits + 9, random);
        for (int digit : digits) {
            const int bit = 1 << digit;
            if ((rowUsed[row] | columnUsed[column] | boxUsed[box]) & bit) continue;
            rowUsed[row] |= bit, columnUsed[column] |= bit, boxUsed[box] |= bit;
            filled[position] = digit;
            if (self(self, position + 1)) return true;
            rowUsed[row] &= ~bit, columnUsed[column] &= ~bit, boxUsed[box] &= ~bit;
        }
        return false;
    };
    std::fill(rowUsed, rowUsed + 9, 0);
    std::fill(columnUsed, columnUsed + 9, 0);
    std::fill(boxUsed, boxUsed + 9, 0);
    fill(fill, 0);
    int relabel[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(relabel, relabel + 9, random);
    const LineMap& rows = lineMaps()[random() % 1296];
    const LineMap& columns = lineMaps()[random() % 1296];
    const bool transposed = random() & 1;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const int target = transposed ? 9 * columns[c] + rows[r] : 9 * rows[r] + columns[c];
            grid[target] = relabel[filled[9 * r + c]];
        }
}

} // namespace templategen
