// Geometry: the fixed layout of the 9x9 grid, as one table built at compile
// time. Cells are numbered by position 0..80, row-major (position
// 9 * row + column, rows and columns 0..8), and written in files and
// messages as cell codes 10 * (row + 1) + (column + 1), 11..99. Boxes are
// numbered row-major (box 3 * (row / 3) + column / 3); the disjoint group of
// a cell is its place inside its box (group 3 * (column % 3) + row % 3), so
// each group holds one cell of every box; the main diagonal holds the cells
// with row == column, the anti-diagonal those with row + column == 8.
// Invariants: every row, column, box and group lists nine positions,
// ascending; transposed[transposed[p]] == p; positionOfCode and codeOf are
// inverse on the 81 cell codes, and positionOfCode is 0 for every other
// number 0..99.
#pragma once

struct Geometry {
    int row[81];           // per position: 0..8
    int column[81];        // per position: 0..8
    int box[81];           // per position: 0..8
    int group[81];         // per position: 0..8, the place inside the box
    bool mainDiagonal[81]; // per position: row == column
    bool antiDiagonal[81]; // per position: row + column == 8
    int transposed[81]; // per position: the position of the mirrored cell (row and column swapped)
    int codeOf[81];     // per position: the cell code
    int positionOfCode[100]; // per number 0..99: the position of that cell code, 0 if none
    int rowCells[9][9];      // per row: its positions
    int columnCells[9][9];   // per column: its positions
    int boxCells[9][9];      // per box: its positions
    int groupCells[9][9];    // per group: its positions
};

constexpr Geometry makeGeometry() {
    Geometry g{};
    int boxFill[9] = {}, groupFill[9] = {};
    for (int p = 0; p < 81; ++p) {
        const int r = p / 9, c = p % 9;
        g.row[p] = r;
        g.column[p] = c;
        g.box[p] = 3 * (r / 3) + c / 3;
        g.group[p] = 3 * (c % 3) + r % 3;
        g.mainDiagonal[p] = r == c;
        g.antiDiagonal[p] = r + c == 8;
        g.transposed[p] = 9 * c + r;
        g.codeOf[p] = 10 * (r + 1) + c + 1;
        g.positionOfCode[g.codeOf[p]] = p;
        g.rowCells[r][c] = p;
        g.columnCells[c][r] = p;
        g.boxCells[g.box[p]][boxFill[g.box[p]]++] = p;
        g.groupCells[g.group[p]][groupFill[g.group[p]]++] = p;
    }
    return g;
}

inline constexpr Geometry kGeometry = makeGeometry();

// The box and the disjoint group 0..8 of a cell, from its row and column 0..8.
constexpr int boxOf(int row, int column) {
    return kGeometry.box[9 * row + column];
}
constexpr int groupOf(int row, int column) {
    return kGeometry.group[9 * row + column];
}

// Cell code (see above) to position 0..80; numbers 0..99 that are no cell
// code map to 0.
constexpr int codeToPosition(int code) {
    return kGeometry.positionOfCode[code];
}
constexpr int positionToCode(int position) {
    return kGeometry.codeOf[position];
}
// True for the 81 codes 11..99 whose digits are both 1..9.
constexpr bool isCellCode(int code) {
    return code >= 11 && code <= 99 && code % 10 != 0;
}
