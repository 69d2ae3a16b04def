// The geometry table: every unit lists its nine cells, the table agrees with
// the formulas of rows, columns, boxes and groups, transposition is its own
// inverse, and cell codes and positions map onto each other.
#include <gtest/gtest.h>

#include <set>

#include "core/Geometry.h"

TEST(Geometry, UnitsHoldNineCellsAndAgreeWithTheFormulas) {
    const Geometry& g = kGeometry;
    for (int unit = 0; unit < 9; ++unit) {
        // Collects the box of each of the group's nine cells; a final size of 9 means the group
        // has exactly one cell in every box.
        std::set<int> groupBoxes;
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(g.row[g.rowCells[unit][k]], unit);
            EXPECT_EQ(g.column[g.columnCells[unit][k]], unit);
            EXPECT_EQ(g.box[g.boxCells[unit][k]], unit);
            EXPECT_EQ(g.group[g.groupCells[unit][k]], unit);
            groupBoxes.insert(g.box[g.groupCells[unit][k]]);
            // Strictly ascending cells can't repeat, so together with the membership checks above,
            // each box and group list holds its nine cells once each.
            if (k > 0) {
                EXPECT_LT(g.boxCells[unit][k - 1], g.boxCells[unit][k]);
                EXPECT_LT(g.groupCells[unit][k - 1], g.groupCells[unit][k]);
            }
        }
        EXPECT_EQ(groupBoxes.size(), 9u) << "group " << unit << " misses a box";
    }
    int diagonalCells[2] = {};
    for (int p = 0; p < 81; ++p) {
        const int r = p / 9, c = p % 9;
        EXPECT_EQ(g.box[p], 3 * (r / 3) + c / 3);
        EXPECT_EQ(boxOf(r, c), g.box[p]);
        // Worked example with zero-based numbers: row 4, column 5 gives 3 * 2 + 1 = group 7.
        EXPECT_EQ(groupOf(r, c), 3 * (c % 3) + r % 3);
        EXPECT_EQ(g.transposed[g.transposed[p]], p);
        // Being its own inverse would also hold for a table that moves nothing, so this ties the
        // table to real transposition: position 11 (row 1, column 2) must land in row 2.
        EXPECT_EQ(g.row[g.transposed[p]], c);
        diagonalCells[0] += g.mainDiagonal[p];
        diagonalCells[1] += g.antiDiagonal[p];
        EXPECT_EQ(g.mainDiagonal[p], r == c);
        EXPECT_EQ(g.antiDiagonal[p], r + c == 8);
    }
    EXPECT_EQ(diagonalCells[0], 9);
    EXPECT_EQ(diagonalCells[1], 9);
}

TEST(Geometry, CellCodesAndPositionsAreInverse) {
    int codes = 0;
    for (int number = 0; number < 100; ++number) {
        if (!isCellCode(number)) {
            // Position 0 is also the valid answer for code 11, so a result of 0 alone doesn't tell
            // a bad code from the first cell; isCellCode does.
            EXPECT_EQ(codeToPosition(number), 0) << number;
            continue;
        }
        ++codes;
        EXPECT_EQ(positionToCode(codeToPosition(number)), number);
    }
    EXPECT_EQ(codes, 81);
    EXPECT_EQ(positionToCode(0), 11);
    EXPECT_EQ(positionToCode(80), 99);
    EXPECT_EQ(codeToPosition(23), 11); // row 2, column 3
}
