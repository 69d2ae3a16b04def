// The bit-parallel counter. A node of the search is one State copied whole;
// propagation places naked singles (cells with one possible digit) and
// hidden singles (a digit with one possible cell in a unit) until neither
// applies, failing as soon as a cell has no digit or a unit cannot take a
// digit. Branching takes a cell with the fewest possible digits. With a known
// completed grid, the grid's digit is tried last at every branch, so that
// the other branches, whose leaves all differ from the grid, are searched
// first and the grid itself is counted without being searched for.
#include "core/FastCounter.h"

#include <cstring>

#include "core/BitOps.h"
#include "core/ExactCoverModel.h"
#include "core/SolutionCounter.h"

namespace {

constexpr std::uint32_t kBandCells = (1u << 27) - 1;
constexpr std::uint32_t kRowCells = 0x1FF;         // one row of a band word
constexpr std::uint32_t kStackHeads = 0x1249249;   // column 0 of each stack in each row
constexpr std::uint32_t kRowHeads = 0x40201;       // column 0 of each row
constexpr std::uint32_t kBoxHeads = 0x49;          // column 0 of each stack in row 0
constexpr std::uint32_t kGroupHeads = 0x1C0E07;    // columns 0..2 of each row

int bandOf(int position) { return position / 27; }
std::uint32_t bitOf(int position) { return 1u << (position % 27); }

// Units of a band word as 1-bit counters saturating at two: from the cells
// x, the heads of the three columns of each stack get "at least one" in
// *one and "at least two" in *two. The folds below repeat this pattern at
// the next scale (stacks into rows, rows into boxes).
inline void foldThree(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& one,
                      std::uint32_t& two) {
    one = a | b | c;
    two = (a & b) | (a & c) | (b & c);
}

// Folds three (one, two) counters into one.
inline void foldThreeCounters(std::uint32_t oneA, std::uint32_t twoA, std::uint32_t oneB,
                              std::uint32_t twoB, std::uint32_t oneC, std::uint32_t twoC,
                              std::uint32_t& one, std::uint32_t& two) {
    one = oneA | oneB | oneC;
    two = twoA | twoB | twoC | (oneA & oneB) | (oneA & oneC) | (oneB & oneC);
}

}  // namespace

FastCounter::FastCounter(RuleSet rules) : rules_(rules) {
    std::memset(peers_, 0, sizeof peers_);
    std::memset(diagonals_, 0, sizeof diagonals_);
    for (int p = 0; p < 81; ++p) {
        const int r = p / 9, c = p % 9;
        if (r == c) diagonals_[0][bandOf(p)] |= bitOf(p);
        if (r + c == 8) diagonals_[1][bandOf(p)] |= bitOf(p);
    }
    for (int p = 0; p < 81; ++p) {
        const int r = p / 9, c = p % 9;
        for (int q = 0; q < 81; ++q) {
            if (q == p) continue;
            const int r2 = q / 9, c2 = q % 9;
            bool peer = r == r2 || c == c2 || boxOf(r, c) == boxOf(r2, c2);
            if (rules == RuleSet::X)
                peer = peer || (r == c && r2 == c2) || (r + c == 8 && r2 + c2 == 8);
            else if (rules == RuleSet::DG)
                peer = peer || groupOf(r, c) == groupOf(r2, c2);
            if (peer) peers_[p][bandOf(q)] |= bitOf(q);
        }
    }
}

void FastCounter::clear(State& state) const {
    for (auto& digit : state.possible) {
        digit[0] = digit[1] = digit[2] = kBandCells;
        digit[3] = 0;
    }
    for (auto& word : state.solved) word = 0;
}

// Puts digit (0..8) into an unsolved cell where it is possible.
void FastCounter::place(State& state, int position, int digit) const {
    const int band = bandOf(position);
    const std::uint32_t bit = bitOf(position);
    for (auto& other : state.possible) other[band] &= ~bit;
    for (int w = 0; w < 3; ++w) state.possible[digit][w] &= ~peers_[position][w];
    state.possible[digit][band] |= bit;
    state.solved[band] |= bit;
}

// Places the clues without propagating between them, so that a conflict is
// found only between two clues, never between a clue and a deduction.
bool FastCounter::loadClues(State& state, const char* puzzle) const {
    clear(state);
    for (int p = 0; p < 81; ++p) {
        const char ch = puzzle[p];
        if (ch == '0') continue;
        if (ch < '1' || ch > '9') return false;
        const int digit = ch - '1';
        // The bit is gone only if an earlier clue with this digit is a peer.
        if ((state.possible[digit][bandOf(p)] & bitOf(p)) == 0) return false;
        place(state, p, digit);
    }
    return true;
}

bool FastCounter::propagate(State& state) const {
    for (;;) {
        std::uint32_t singles[3];
        std::uint32_t anySingle = 0;
        for (int band = 0; band < 3; ++band) {
            std::uint32_t one = 0, two = 0;
            for (const auto& digit : state.possible) {
                two |= one & digit[band];
                one |= digit[band];
            }
            if (one != kBandCells) return false;
            singles[band] = one & ~two & ~state.solved[band];
            anySingle |= singles[band];
        }
        if (anySingle != 0) {
            for (int band = 0; band < 3; ++band) {
                std::uint32_t cells = singles[band];
                while (cells != 0) {
                    const int bit = clearLowestBit(cells);
                    const std::uint32_t mask = 1u << bit;
                    int digit = 0;
                    while (digit < 9 && (state.possible[digit][band] & mask) == 0) ++digit;
                    // An earlier single of this round took the cell's last digit.
                    if (digit == 9) return false;
                    place(state, 27 * band + bit, digit);
                }
            }
            continue;
        }
        std::uint32_t hidden[9][3];
        std::uint32_t missing = 0;  // nonzero when some unit has no cell left for a digit
        std::uint32_t anyHidden = 0;
        for (int digit = 0; digit < 9; ++digit) {
            const std::uint32_t* cells = state.possible[digit];
            std::uint32_t unique[3];
            std::uint32_t columnOne = 0, columnTwo = 0;
            for (int band = 0; band < 3; ++band) {
                const std::uint32_t x = cells[band];
                std::uint32_t stackOne, stackTwo;
                foldThree(x & kStackHeads, (x >> 1) & kStackHeads, (x >> 2) & kStackHeads, stackOne,
                          stackTwo);
                std::uint32_t rowOne, rowTwo;
                foldThreeCounters(stackOne, stackTwo, stackOne >> 3, stackTwo >> 3, stackOne >> 6,
                                  stackTwo >> 6, rowOne, rowTwo);
                rowOne &= kRowHeads;
                rowTwo &= kRowHeads;
                std::uint32_t boxOne, boxTwo;
                foldThreeCounters(stackOne, stackTwo, stackOne >> 9, stackTwo >> 9, stackOne >> 18,
                                  stackTwo >> 18, boxOne, boxTwo);
                boxOne &= kBoxHeads;
                boxTwo &= kBoxHeads;
                std::uint32_t bandColumnOne, bandColumnTwo;
                foldThree(x, x >> 9, x >> 18, bandColumnOne, bandColumnTwo);
                columnTwo |= (columnOne & bandColumnOne) | bandColumnTwo;
                columnOne |= bandColumnOne;
                missing |= (kRowHeads & ~rowOne) | (kBoxHeads & ~boxOne);
                // Spread the heads of units with one cell back over the units.
                const std::uint32_t rows = rowOne & ~rowTwo;
                const std::uint32_t boxHeads = boxOne & ~boxTwo;
                const std::uint32_t boxRow = (boxHeads << 3) - boxHeads;
                unique[band] = ((rows << 9) - rows) | boxRow | (boxRow << 9) | (boxRow << 18);
            }
            columnOne &= kRowCells;
            columnTwo &= kRowCells;
            missing |= kRowCells & ~columnOne;
            const std::uint32_t columns = columnOne & ~columnTwo;
            std::uint32_t extra = columns | (columns << 9) | (columns << 18);
            std::uint32_t extraBands[3] = {extra, extra, extra};
            if (rules_ == RuleSet::X) {
                for (const auto& diagonal : diagonals_) {
                    const std::uint32_t a = cells[0] & diagonal[0];
                    const std::uint32_t b = cells[1] & diagonal[1];
                    const std::uint32_t c = cells[2] & diagonal[2];
                    const std::uint32_t one = a | b | c;
                    const bool two = ((a & b) | (a & c) | (b & c)) != 0 || !atMostOneBit(a) ||
                                     !atMostOneBit(b) || !atMostOneBit(c);
                    if (one == 0) missing = 1;
                    else if (!two)
                        for (int band = 0; band < 3; ++band) extraBands[band] |= diagonal[band];
                }
            } else if (rules_ == RuleSet::DG) {
                // Groups: the same place in every box. Fold the bands, then the
                // three stacks of each row.
                std::uint32_t one, two;
                foldThree(cells[0], cells[1], cells[2], one, two);
                std::uint32_t groupOne, groupTwo;
                foldThreeCounters(one, two, one >> 3, two >> 3, one >> 6, two >> 6, groupOne,
                                  groupTwo);
                groupOne &= kGroupHeads;
                groupTwo &= kGroupHeads;
                missing |= kGroupHeads & ~groupOne;
                const std::uint32_t groups = groupOne & ~groupTwo;
                const std::uint32_t groupCells = groups | (groups << 3) | (groups << 6);
                for (auto& word : extraBands) word |= groupCells;
            }
            for (int band = 0; band < 3; ++band) {
                hidden[digit][band] =
                    cells[band] & ~state.solved[band] & (unique[band] | extraBands[band]);
                anyHidden |= hidden[digit][band];
            }
        }
        if (missing != 0) return false;
        if (anyHidden == 0) return true;
        for (int digit = 0; digit < 9; ++digit)
            for (int band = 0; band < 3; ++band) {
                std::uint32_t cells = hidden[digit][band];
                while (cells != 0) {
                    const int bit = clearLowestBit(cells);
                    const std::uint32_t mask = 1u << bit;
                    // A placement earlier in this round took the cell or removed the
                    // digit from it; the unit that had only this cell now has none.
                    if ((state.solved[band] & mask) != 0 ||
                        (state.possible[digit][band] & mask) == 0)
                        return false;
                    place(state, 27 * band + bit, digit);
                }
            }
    }
}

// A propagated, unsolved state: the first cell with two possible digits,
// else the first with the fewest.
int FastCounter::branchCell(const State& state) const {
    std::uint32_t pairs[3];
    for (int band = 0; band < 3; ++band) {
        std::uint32_t one = 0, two = 0, three = 0;
        for (const auto& digit : state.possible) {
            three |= two & digit[band];
            two |= one & digit[band];
            one |= digit[band];
        }
        pairs[band] = two & ~three & ~state.solved[band];
    }
    for (int band = 0; band < 3; ++band)
        if (pairs[band] != 0) return 27 * band + lowestBitIndex(pairs[band]);
    int best = -1, bestCount = 10;
    for (int p = 0; p < 81; ++p) {
        const int band = bandOf(p);
        const std::uint32_t bit = bitOf(p);
        if ((state.solved[band] & bit) != 0) continue;
        int count = 0;
        for (const auto& digit : state.possible) count += (digit[band] & bit) != 0;
        if (count < bestCount) {
            best = p;
            bestCount = count;
        }
    }
    return best;
}

// The subtree below a propagated state. onKnownGrid: every branch so far took
// the known grid's digit, so the grid is a completion of this state and the
// only one not yet counted elsewhere. Returns true when the limit is reached.
bool FastCounter::explore(const State& state, bool onKnownGrid) {
    if ((state.solved[0] & state.solved[1] & state.solved[2]) == kBandCells) {
        // The known grid was counted before the search began.
        if (onKnownGrid) return false;
        if (knownGrid_ != nullptr && !differenceWritten_) recordDifference(state);
        return ++solutions_ >= limit_;
    }
    const int position = branchCell(state);
    const int band = bandOf(position);
    const std::uint32_t bit = bitOf(position);
    const int knownDigit = onKnownGrid ? knownGrid_[position] - '1' : -1;
    for (int digit = 0; digit < 9; ++digit) {
        if (digit == knownDigit || (state.possible[digit][band] & bit) == 0) continue;
        State child = state;
        place(child, position, digit);
        if (propagate(child) && explore(child, false)) return true;
    }
    if (knownDigit >= 0) {
        State child = state;
        place(child, position, knownDigit);
        if (propagate(child) && explore(child, true)) return true;
    }
    return false;
}

void FastCounter::recordDifference(const State& state) {
    difference_[0] = difference_[1] = difference_[2] = 0;
    for (int digit = 0; digit < 9; ++digit)
        for (int band = 0; band < 3; ++band) {
            std::uint32_t cells = state.possible[digit][band];
            while (cells != 0) {
                const int p = 27 * band + clearLowestBit(cells);
                if (knownGrid_[p] - '1' != digit) difference_[p / 32] |= 1u << (p % 32);
            }
        }
    differenceWritten_ = true;
}

// Whether grid is a completed grid under the rules. The last grid found
// valid is remembered, because a search asks about the same grid every time.
bool FastCounter::isValidGrid(const char* grid) {
    if (checkedGridValid_ && std::memcmp(grid, checkedGrid_, 81) == 0) return true;
    for (int p = 0; p < 81; ++p)
        if (grid[p] < '1' || grid[p] > '9') return false;
    State state;
    if (!loadClues(state, grid)) return false;
    std::memcpy(checkedGrid_, grid, 81);
    checkedGridValid_ = true;
    return true;
}

int FastCounter::countSolutions(const char* puzzle, int limit) {
    State state;
    if (!loadClues(state, puzzle)) return -1;
    limit_ = limit < 1 ? 1 : limit;
    solutions_ = 0;
    knownGrid_ = nullptr;
    difference_ = nullptr;
    if (propagate(state)) explore(state, false);
    return solutions_;
}

int FastCounter::countWithKnownSolution(const char* puzzle, const char* grid, int limit,
                                        std::uint32_t* difference) {
    if (difference != nullptr) difference[0] = difference[1] = difference[2] = 0;
    bool agrees = isValidGrid(grid);
    for (int p = 0; agrees && p < 81; ++p) agrees = puzzle[p] == '0' || puzzle[p] == grid[p];
    if (!agrees) return countSolutions(puzzle, limit);

    State state;
    loadClues(state, puzzle);  // cannot fail: the clues are part of a valid grid
    limit_ = limit < 1 ? 1 : limit;
    solutions_ = 1;
    knownGrid_ = grid;
    difference_ = difference;
    differenceWritten_ = difference == nullptr;
    if (solutions_ < limit_ && propagate(state)) explore(state, true);
    knownGrid_ = nullptr;
    difference_ = nullptr;
    return solutions_;
}

namespace {

FastCounter& threadCounter() {
    const RuleSet rules = exactCoverModel().ruleSet;
    thread_local FastCounter counter(rules);
    if (counter.rules() != rules) counter = FastCounter(rules);
    return counter;
}

}  // namespace

int countSolutionsFast(const char* puzzle) {
    return threadCounter().countSolutions(puzzle, solutionLimit());
}

int countWithKnownSolutionFast(const char* puzzle, const char* grid, std::uint32_t* difference) {
    return threadCounter().countWithKnownSolution(puzzle, grid, solutionLimit(), difference);
}
