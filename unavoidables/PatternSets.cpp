// The five patterns, each a fixed nest of loops over bands, stacks, rows and
// columns. G(r, c) is the digit in row r, column c, both 0..8.
#include "unavoidables/PatternSets.h"

#include <initializer_list>
#include <utility>

namespace {

// Pairs (P, Q) of permutations of 0, 1, 2 that differ in every place, each
// pair once with the smaller permutation first: P places the first digit of
// a digit pair in the three rows, Q the second.
constexpr int kPermutationPairs[6][2][3] = {
    {{0, 2, 1}, {1, 0, 2}}, {{0, 1, 2}, {1, 2, 0}}, {{0, 1, 2}, {2, 0, 1}},
    {{0, 2, 1}, {2, 1, 0}}, {{1, 0, 2}, {2, 1, 0}}, {{1, 2, 0}, {2, 0, 1}},
};

// The two cyclic shifts of three cells, in the order they are tried.
constexpr int kShifts[2][3] = {{2, 0, 1}, {1, 2, 0}};

class PatternFinder {
  public:
    PatternFinder(const int grid[81], UnavoidableSetList& list, bool transposed)
        : grid_(grid), list_(list), transposed_(transposed) {}

    void run() {
        rectangles();
        columnPairs();
        digitPairs();
        rowTriplePairs();
        lShapedPairs();
    }

  private:
    int at(int row, int column) const { return grid_[9 * row + column]; }

    void append(std::initializer_list<std::pair<int, int>> cells) {
        UnavoidableSet set;
        for (auto [row, column] : cells)
            set.cells[set.size++] =
                transposed_ ? 10 * (column + 1) + row + 1 : 10 * (row + 1) + column + 1;
        sortCells(set);
        list_.push_back(set);
    }

    // Two rows of different bands holding a b / b a in two columns of one stack.
    void rectangles() {
        for (int stack = 0; stack < 3; ++stack)
            for (int c1 = 3 * stack; c1 < 3 * stack + 3; ++c1)
                for (int c2 = c1 + 1; c2 < 3 * stack + 3; ++c2)
                    for (int r1 = 0; r1 < 6; ++r1)
                        for (int r2 = 3 * (r1 / 3 + 1); r2 < 9; ++r2)
                            if (at(r1, c1) == at(r2, c2) && at(r2, c1) == at(r1, c2))
                                append({{r1, c1}, {r1, c2}, {r2, c1}, {r2, c2}});
    }

    // Two columns of one stack holding the same three digits in one row of
    // each band.
    void columnPairs() {
        for (int stack = 0; stack < 3; ++stack)
            for (int cA = 3 * stack; cA < 3 * stack + 3; ++cA)
                for (int cB = cA + 1; cB < 3 * stack + 3; ++cB)
                    for (int r0 = 0; r0 < 3; ++r0)
                        for (int r1 = 3; r1 < 6; ++r1)
                            for (int r2 = 6; r2 < 9; ++r2) {
                                const int x = at(r0, cA), y = at(r0, cB);
                                bool match;
                                if (at(r1, cB) == x)
                                    match = at(r2, cA) == y && at(r1, cA) == at(r2, cB);
                                else
                                    match = at(r1, cA) == y && at(r2, cB) == x &&
                                            at(r1, cB) == at(r2, cA);
                                if (match)
                                    append({{r0, cA},
                                            {r0, cB},
                                            {r1, cA},
                                            {r1, cB},
                                            {r2, cA},
                                            {r2, cB}});
                            }
    }

    // Two digits that both lie in the same three rows (one per band) within
    // one stack.
    void digitPairs() {
        for (int b = 0; b < 9; b += 3)
            for (int r0 = 0; r0 < 3; ++r0)
                for (int r1 = 3; r1 < 6; ++r1)
                    for (int r2 = 6; r2 < 9; ++r2)
                        for (const auto& [p, q] : kPermutationPairs)
                            if (at(r0, b + p[0]) == at(r1, b + p[1]) &&
                                at(r1, b + p[1]) == at(r2, b + p[2]) &&
                                at(r0, b + q[0]) == at(r1, b + q[1]) &&
                                at(r1, b + q[1]) == at(r2, b + q[2]))
                                append({{r0, b + p[0]},
                                        {r0, b + q[0]},
                                        {r1, b + p[1]},
                                        {r1, b + q[1]},
                                        {r2, b + p[2]},
                                        {r2, b + q[2]}});
    }

    // Two rows of different bands holding the same three digits within one
    // stack, shifted cyclically.
    void rowTriplePairs() {
        for (int b = 0; b < 9; b += 3)
            for (int r1 = 0; r1 < 6; ++r1)
                for (int r2 = 3 * (r1 / 3 + 1); r2 < 9; ++r2)
                    for (const auto& shift : kShifts)
                        if (at(r1, b) == at(r2, b + shift[0]) &&
                            at(r1, b + 1) == at(r2, b + shift[1]) &&
                            at(r1, b + 2) == at(r2, b + shift[2]))
                            append({{r1, b},
                                    {r1, b + 1},
                                    {r1, b + 2},
                                    {r2, b},
                                    {r2, b + 1},
                                    {r2, b + 2}});
    }

    // Two digits over three boxes: box (K, I) holds both in row rD; box
    // (L, I) one in each of rows e1, e2; box (L, J) both in column cC.
    void lShapedPairs() {
        for (int stackI = 0; stackI < 3; ++stackI)
            for (int stackJ = 0; stackJ < 3; ++stackJ) {
                if (stackJ == stackI) continue;
                for (int bandK = 0; bandK < 3; ++bandK)
                    for (int bandL = 0; bandL < 3; ++bandL) {
                        if (bandL == bandK) continue;
                        for (int cA = 3 * stackI; cA < 3 * stackI + 3; ++cA)
                            for (int cB = 3 * stackI; cB < 3 * stackI + 3; ++cB) {
                                if (cB == cA) continue;
                                for (int cC = 3 * stackJ; cC < 3 * stackJ + 3; ++cC)
                                    for (int rD = 3 * bandK; rD < 3 * bandK + 3; ++rD)
                                        for (int e1 = 3 * bandL; e1 < 3 * bandL + 3; ++e1)
                                            for (int e2 = e1 + 1; e2 < 3 * bandL + 3; ++e2)
                                                if (at(rD, cA) == at(e1, cC) &&
                                                    at(e1, cC) == at(e2, cB) &&
                                                    at(rD, cB) == at(e1, cA) &&
                                                    at(e1, cA) == at(e2, cC))
                                                    append({{rD, cA},
                                                            {rD, cB},
                                                            {e1, cA},
                                                            {e1, cC},
                                                            {e2, cB},
                                                            {e2, cC}});
                            }
                    }
            }
    }

    const int* grid_;
    UnavoidableSetList& list_;
    bool transposed_;
};

} // namespace

void findPatternSets(const int grid[81], UnavoidableSetList& list, bool transposed) {
    PatternFinder(grid, list, transposed).run();
}
