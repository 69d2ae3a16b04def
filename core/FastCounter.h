// FastCounter: a bit-parallel completion counter for one rule set, with the
// results of the reference countSolutions (-1 for clues that share a
// constraint, otherwise the number of completions, exact below the limit and
// equal to the limit once reached). All working state lives in the object, so
// each thread can own one; a call allocates nothing.
//
// Cells are held per band of three rows: cell position p is bit p % 27 of
// band word p / 27 (the bit is 9 * (row % 3) + column). For every digit the
// state keeps the cells where that digit can still stand, placed cells
// included, and one word per band of solved cells. Invariants of a state
// after each placement: a solved cell has exactly one possible digit, and a
// digit placed in a cell is possible in none of that cell's peers.
#pragma once

#include <cstdint>

#include "core/RuleSet.h"

class FastCounter {
  public:
    // limit: where the calls without a limit of their own stop counting.
    explicit FastCounter(RuleSet rules, int limit = 2);

    RuleSet rules() const { return rules_; }
    int limit() const { return heldLimit_; }
    // Values below 1 count as 1.
    void setLimit(int limit) { heldLimit_ = limit < 1 ? 1 : limit; }

    // The calls below with the counter's own limit.
    int countSolutions(const char* puzzle) { return countSolutions(puzzle, heldLimit_); }
    int countWithKnownSolution(const char* puzzle, const char* grid,
                               std::uint32_t* difference = nullptr) {
        return countWithKnownSolution(puzzle, grid, heldLimit_, difference);
    }

    // puzzle: 81 characters, row-major, '0' for an empty cell or '1'..'9'.
    // Any other character makes the puzzle unreadable, reported as -1 like
    // conflicting clues. limit: where counting stops (values below 1 count
    // as 1); the clue search uses 2, and 3 for pseudo-puzzles.
    int countSolutions(const char* puzzle, int limit);

    // The leaf test. grid is a completed grid (81 characters '1'..'9') valid
    // under the rules and every clue of puzzle agrees with it, so the grid is
    // one completion and the search only looks for others. Returns exactly
    // what countSolutions(puzzle, limit) returns. When difference is not
    // null it receives a 96-bit cell set (position p is bit p % 32 of word
    // p / 32): when the result is 2 or more, the cells where another
    // completion differs from grid (an unavoidable set that no clue of the
    // puzzle hits); otherwise no cell. When grid is not valid or a clue
    // disagrees with it, the call counts like countSolutions and reports no
    // cells.
    int countWithKnownSolution(const char* puzzle, const char* grid, int limit,
                               std::uint32_t* difference);

    // Writes the first completion found (81 characters '1'..'9', no
    // terminator) and returns true; returns false, writing nothing, when the
    // puzzle has no completion or cannot be read.
    bool findCompletion(const char* puzzle, char* completion);

  private:
    // Four 32-bit lanes in one SSE2 register: lanes 0..2 are the bands, lane 3 stays 0.
    using Bands = std::uint32_t __attribute__((vector_size(16)));

    struct State {
        Bands possible[9]; // per digit: cells open to it
        Bands solved;      // cells holding a digit
    };

    void clear(State& state) const;
    void place(State& state, int position, int digit) const;
    bool loadClues(State& state, const char* puzzle) const;
    bool propagate(State& state) const;
    int placeHiddenSingles(State& state) const;
    int branchCell(const State& state) const;
    bool explore(const State& state, bool onKnownGrid);
    void recordDifference(const State& state);
    void writeCompletion(const State& state) const;
    bool isValidGrid(const char* grid);

    RuleSet rules_;
    int heldLimit_ = 2;  // the limit of the calls that take none
    Bands cellBit_[81];  // per cell: the cell alone
    Bands peers_[81];    // per cell: cells sharing a unit with it, itself excluded
    Bands diagonals_[2]; // main and anti-diagonal cells (used under Sudoku-X)

    // Per call.
    int limit_ = 2;                       // counting stops when solutions_ reaches it
    int solutions_ = 0;                   // completions found so far (the known grid included)
    const char* knownGrid_ = nullptr;     // the grid of countWithKnownSolution, else null
    std::uint32_t* difference_ = nullptr; // where the first other completion goes, or null
    bool differenceWritten_ = false;
    char* completion_ = nullptr; // where findCompletion wants the first completion, or null

    char checkedGrid_[81] = {}; // the last grid found valid, so a search's grid is checked once
    bool checkedGridValid_ = false;
};
