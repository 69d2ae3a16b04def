// The geometric maps of a 9x9 grid and the canonical form of a completed grid.
//
// A GridMap is one of the 2 * 6^8 maps that keep every completed grid a
// completed grid: an optional transposition, then a permutation of the rows
// that keeps bands together and one of the columns that keeps stacks
// together. Invariants of a GridMap: rows and columns are permutations of
// 0..8, and for every band b the rows rows[3b..3b+2] all lie in one band of
// the (transposed) source, likewise columns[3s..3s+2] in one stack.
//
// The canonical form of a completed grid is the smallest 81-character text,
// in plain character order read row by row, among the images of the grid
// under all geometric maps, each image relabelled so that its digits are
// numbered in order of first appearance (its first row is then 123456789).
// Two grids are essentially the same exactly when their canonical forms are
// equal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GridMap {
    bool transpose = false; // the source is transposed before rows and columns are permuted
    std::array<std::uint8_t, 9> rows{0, 1, 2, 3, 4,
                                     5, 6, 7, 8}; // image row i is source row rows[i]
    std::array<std::uint8_t, 9> columns{0, 1, 2, 3, 4,
                                        5, 6, 7, 8}; // image column j is source column columns[j]

    friend bool operator==(const GridMap&, const GridMap&) = default;
};

// A geometric map followed by a relabelling of the digits.
struct GridSymmetry {
    GridMap map;
    std::array<char, 10> digits{'0', '1', '2', '3', '4',
                                '5', '6', '7', '8', '9'}; // digit d becomes digits[d]

    friend bool operator==(const GridSymmetry&, const GridSymmetry&) = default;
};

// True when the map keeps the invariants above.
bool isValidGridMap(const GridMap& map);

// The map built from its parts: the band order (image band b is source band
// bands[b]), the row order inside each image band (image row 3b + k is row
// rowsInBand[b][k] of that band), and likewise for stacks and columns.
GridMap makeGridMap(bool transpose, const std::array<int, 3>& bands,
                    const std::array<std::array<int, 3>, 3>& rowsInBand,
                    const std::array<int, 3>& stacks,
                    const std::array<std::array<int, 3>, 3>& columnsInStack);

// The image of an 81-character text (a grid or a puzzle, row-major) under
// the map: image cell (i, j) holds source cell (rows[i], columns[j]) of the
// source, transposed first when transpose is set. Characters move
// unchanged, so empty cells ('0' or '.') stay empty.
std::string applyMap(const GridMap& map, std::string_view text);

// As applyMap, then every digit '1'..'9' is relabelled; other characters
// are kept.
std::string applySymmetry(const GridSymmetry& symmetry, std::string_view text);

// The map that undoes map: applyMap(inverse(m), applyMap(m, t)) == t.
GridMap inverse(const GridMap& map);
GridSymmetry inverse(const GridSymmetry& symmetry);

// The map that applies first and then second.
GridMap compose(const GridMap& second, const GridMap& first);
GridSymmetry compose(const GridSymmetry& second, const GridSymmetry& first);

struct CanonicalGrid {
    std::string form;          // the canonical form, 81 digits '1'..'9'
    GridSymmetry toCanonical;  // applySymmetry(toCanonical, grid) == form
    int automorphismCount = 0; // symmetries that fix the grid, the identity included
};

// The canonical form of a completed grid (81 characters '1'..'9' that
// follow the standard rules; check with isValidCompletedGrid first: for any
// other text the result has no meaning). Allocates only the result.
CanonicalGrid canonicalForm(std::string_view grid);

// The automorphism count of a grid that is its own canonical form, and 0
// for any other completed grid. Stops at the first smaller image, so a
// grid that is far from canonical costs little.
int canonicalSymmetryCount(std::string_view grid);

// The canonical form of a band (27 characters, three rows of a completed
// grid): the smallest text over the orders of its rows, the stack and
// column orders, each relabelled so that the first row reads 123456789.
// The top band of a canonical grid is the smallest canonical band among its
// three bands and three stacks (a stack read as a band: column j of the grid
// as row j).
std::string canonicalBand(std::string_view band);

// Whether the band has an image (as in canonicalBand) smaller than form, a
// canonical band; stops at the first one found.
bool bandHasSmallerImage(std::string_view band, std::string_view form);

// Every symmetry (map with its relabelling) that fixes the grid, the
// identity first; as many as canonicalForm(grid).automorphismCount.
std::vector<GridSymmetry> automorphisms(std::string_view grid);

// The canonical form of a puzzle of a grid (81 characters, each clue equal
// to the grid's digit in its cell, empty cells '0' or '.'), up to the
// symmetries of the grid: the puzzle taken along with the grid to its
// canonical form, then the smallest of its images under the canonical
// form's automorphisms. Two puzzles of essentially the same grid are
// images of each other under a symmetry exactly when these are equal.
std::string canonicalPuzzle(std::string_view grid, std::string_view puzzle);

// The slow twin of canonicalForm for tests: the minimum over every one of
// the 2 * 6^8 maps, each tried in full. Well under a second per grid in an
// optimised build.
CanonicalGrid canonicalFormBruteForce(std::string_view grid);
