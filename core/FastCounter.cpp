// The bit-parallel counter. A node of the search is one State copied whole;
// propagation places naked singles (cells with one possible digit) and
// hidden singles (a digit with one possible cell in a unit) until neither
// applies, failing as soon as a cell has no digit or a unit cannot take a
// digit. Branching takes a cell with the fewest possible digits.
//
// With a known completed grid, the grid's digit is tried first at every
// branch. The path of the grid's digits never fails, and the grid at its end
// is counted before the search begins; every other branch has only leaves
// that differ from the grid, and these branches are searched from the
// deepest branch point up, where the completions that differ from the grid
// in few cells lie.
//
// The three bands of a digit sit in three lanes of one SSE2 register, so
// every step works on a whole digit at once; SSE2 is part of every x86-64
// machine, so the build needs no machine-specific flags.
#include "core/FastCounter.h"

#include <cstring>

#include "core/BitOps.h"
#include "core/Geometry.h"
#include "core/Grid.h"

namespace {

using Bands = std::uint32_t __attribute__((vector_size(16))); // the same type as FastCounter::Bands
using Lanes = std::int32_t __attribute__((vector_size(16)));

constexpr std::uint32_t kBandCells = (1u << 27) - 1;
constexpr std::uint32_t kRowCells = 0x1FF;       // row 0 of a band word
constexpr std::uint32_t kStackHeads = 0x1249249; // column 0 of each stack in each row
constexpr std::uint32_t kRowHeads = 0x40201;     // column 0 of each row
constexpr std::uint32_t kBoxHeads = 0x49;        // column 0 of each stack in row 0
constexpr std::uint32_t kGroupHeads = 0x1C0E07;  // columns 0..2 of each row

// A constant in the three band lanes, 0 in lane 3.
constexpr Bands inBands(std::uint32_t word) {
    return Bands{word, word, word, 0};
}

constexpr Bands kAllCells = inBands(kBandCells);

int bandOf(int position) {
    return position / 27;
}
std::uint32_t bitOf(int position) {
    return 1u << (position % 27);
}

bool anyBit(Bands v) {
    std::uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Counting to two with two bit sets: from three sets of cells, *one gets the
// bits set in at least one of them and *two those set in at least two.
inline void foldThree(Bands a, Bands b, Bands c, Bands& one, Bands& two) {
    one = a | b | c;
    two = (a & b) | (a & c) | (b & c);
}

// The same for three (one, two) pairs.
inline void foldThreeCounters(Bands oneA, Bands twoA, Bands oneB, Bands twoB, Bands oneC,
                              Bands twoC, Bands& one, Bands& two) {
    one = oneA | oneB | oneC;
    two = twoA | twoB | twoC | (oneA & oneB) | (oneA & oneC) | (oneB & oneC);
}

// The band lanes of a digit rotated by one and by two places (the spare
// lane stays in place), so that a lane-wise fold of v with both sums over
// the three bands.
// GCC and clang spell the constant lane shuffle differently.
#if defined(__clang__)
Bands nextBand(Bands v) {
    return __builtin_shufflevector(v, v, 1, 2, 0, 3);
}
Bands bandAfterNext(Bands v) {
    return __builtin_shufflevector(v, v, 2, 0, 1, 3);
}
#else
Bands nextBand(Bands v) {
    return __builtin_shuffle(v, Lanes{1, 2, 0, 3});
}
Bands bandAfterNext(Bands v) {
    return __builtin_shuffle(v, Lanes{2, 0, 1, 3});
}
#endif

// From the cells x open to one digit (placed cells included), the unplaced
// cells that are alone in a unit go to hidden; missing gets a bit in a band
// lane when some unit has no cell at all.
inline void hiddenSinglesOf(Bands x, Bands solved, const Bands* diagonals, RuleSet rules,
                            Bands& hidden, Bands& missing) {
    Bands stackOne, stackTwo;
    foldThree(x & kStackHeads, (x >> 1) & kStackHeads, (x >> 2) & kStackHeads, stackOne, stackTwo);
    Bands rowOne, rowTwo;
    foldThreeCounters(stackOne, stackTwo, stackOne >> 3, stackTwo >> 3, stackOne >> 6,
                      stackTwo >> 6, rowOne, rowTwo);
    Bands boxOne, boxTwo;
    foldThreeCounters(stackOne, stackTwo, stackOne >> 9, stackTwo >> 9, stackOne >> 18,
                      stackTwo >> 18, boxOne, boxTwo);
    Bands bandColumnOne, bandColumnTwo;
    foldThree(x, x >> 9, x >> 18, bandColumnOne, bandColumnTwo);
    bandColumnOne &= kRowCells;
    bandColumnTwo &= kRowCells;
    Bands columnOne, columnTwo;
    foldThreeCounters(bandColumnOne, bandColumnTwo, nextBand(bandColumnOne),
                      nextBand(bandColumnTwo), bandAfterNext(bandColumnOne),
                      bandAfterNext(bandColumnTwo), columnOne, columnTwo);
    Bands lost = (kRowHeads & ~rowOne) | (kBoxHeads & ~boxOne) | (kRowCells & ~columnOne);

    // Spread the heads of the units that have one cell back over those units.
    const Bands rows = rowOne & ~rowTwo & kRowHeads;
    const Bands boxes = boxOne & ~boxTwo & kBoxHeads;
    const Bands boxRow = (boxes << 3) - boxes;
    const Bands columns = columnOne & ~columnTwo;
    Bands unique = ((rows << 9) - rows) | boxRow | (boxRow << 9) | (boxRow << 18) | columns |
                   (columns << 9) | (columns << 18);

    if (rules == RuleSet::X) {
        // A diagonal's cells lie in all three bands: count the lanes that
        // hold a cell and the lanes that hold two.
        for (int d = 0; d < 2; ++d) {
            const Bands cells = x & diagonals[d];
            const Bands some = reinterpret_cast<Bands>(cells != 0);
            const Bands many = reinterpret_cast<Bands>((cells & (cells - 1)) != 0);
            Bands lanesOne, lanesTwo;
            foldThree(some, nextBand(some), bandAfterNext(some), lanesOne, lanesTwo);
            lanesTwo |= many | nextBand(many) | bandAfterNext(many);
            lost |= ~lanesOne & 1u;
            unique |= diagonals[d] & lanesOne & ~lanesTwo;
        }
    } else if (rules == RuleSet::DG) {
        // A group is one place in every box: fold the bands, then the three
        // stacks of each row.
        Bands one, two;
        foldThree(x, nextBand(x), bandAfterNext(x), one, two);
        Bands groupOne, groupTwo;
        foldThreeCounters(one, two, one >> 3, two >> 3, one >> 6, two >> 6, groupOne, groupTwo);
        lost |= kGroupHeads & ~groupOne;
        const Bands groups = groupOne & ~groupTwo & kGroupHeads;
        unique |= groups | (groups << 3) | (groups << 6);
    }
    missing |= lost & inBands(~0u);
    hidden = x & ~solved & unique;
}

// Kept out of line: the search is faster with this loop as a call of its own
// than inlined into the propagation loop.
[[gnu::noinline]] Bands findHiddenSingles(const Bands* possible, Bands solved,
                                          const Bands* diagonals, RuleSet rules, Bands* hidden) {
    Bands missing{};
    for (int digit = 0; digit < 9; ++digit)
        hiddenSinglesOf(possible[digit], solved, diagonals, rules, hidden[digit], missing);
    return missing;
}

} // namespace

FastCounter::FastCounter(RuleSet rules, int limit) : rules_(rules) {
    setLimit(limit);
    for (auto& cell : cellBit_)
        cell = Bands{};
    for (auto& cell : peers_)
        cell = Bands{};
    for (auto& diagonal : diagonals_)
        diagonal = Bands{};
    const Geometry& g = kGeometry;
    for (int p = 0; p < 81; ++p) {
        cellBit_[p][bandOf(p)] = bitOf(p);
        if (g.mainDiagonal[p]) diagonals_[0][bandOf(p)] |= bitOf(p);
        if (g.antiDiagonal[p]) diagonals_[1][bandOf(p)] |= bitOf(p);
    }
    for (int p = 0; p < 81; ++p)
        for (int q = 0; q < 81; ++q) {
            if (q == p) continue;
            bool peer = g.row[p] == g.row[q] || g.column[p] == g.column[q] || g.box[p] == g.box[q];
            if (rules == RuleSet::X)
                peer = peer || (g.mainDiagonal[p] && g.mainDiagonal[q]) ||
                       (g.antiDiagonal[p] && g.antiDiagonal[q]);
            else if (rules == RuleSet::DG)
                peer = peer || g.group[p] == g.group[q];
            if (peer) peers_[p][bandOf(q)] |= bitOf(q);
        }
}

void FastCounter::clear(State& state) const {
    for (auto& digit : state.possible)
        digit = kAllCells;
    state.solved = Bands{};
}

// Puts digit (0..8) into an unsolved cell where it is possible.
void FastCounter::place(State& state, int position, int digit) const {
    const Bands cell = cellBit_[position];
    for (auto& other : state.possible)
        other &= ~cell;
    state.possible[digit] = (state.possible[digit] & ~peers_[position]) | cell;
    state.solved |= cell;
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
        Bands one{}, two{};
        for (const Bands digit : state.possible) {
            two |= one & digit;
            one |= digit;
        }
        if (anyBit(one ^ kAllCells)) return false;
        const Bands singles = one & ~two & ~state.solved;
        if (anyBit(singles)) {
            for (int band = 0; band < 3; ++band) {
                std::uint32_t cells = singles[band];
                while (cells != 0) {
                    const int bit = clearLowestBit(cells);
                    const std::uint32_t mask = 1u << bit;
                    int digit = 0;
                    while (digit < 9 && (state.possible[digit][band] & mask) == 0)
                        ++digit;
                    // An earlier single of this round took the cell's last digit.
                    if (digit == 9) return false;
                    place(state, 27 * band + bit, digit);
                }
            }
            continue;
        }
        const int hidden = placeHiddenSingles(state);
        if (hidden <= 0) return hidden == 0;
    }
}

// Returns -1 when a unit has no cell left for a digit or two hidden singles
// collide, 0 when there is no hidden single, 1 after placing them all.
int FastCounter::placeHiddenSingles(State& state) const {
    Bands hidden[9];
    const Bands missing =
        findHiddenSingles(state.possible, state.solved, diagonals_, rules_, hidden);
    Bands anyHidden{};
    for (int digit = 0; digit < 9; ++digit)
        anyHidden |= hidden[digit];
    if (anyBit(missing)) return -1;
    if (!anyBit(anyHidden)) return 0;
    for (int digit = 0; digit < 9; ++digit)
        for (int band = 0; band < 3; ++band) {
            std::uint32_t cells = hidden[digit][band];
            while (cells != 0) {
                const int bit = clearLowestBit(cells);
                const std::uint32_t mask = 1u << bit;
                // A placement earlier in this round took the cell or removed the
                // digit from it; the unit that had only this cell now has none.
                if ((state.solved[band] & mask) != 0 || (state.possible[digit][band] & mask) == 0)
                    return -1;
                place(state, 27 * band + bit, digit);
            }
        }
    return 1;
}

// A propagated, unsolved state: the first cell with two possible digits,
// else with three, and so on. Each cell's count is kept in unary, capped at
// five: atLeast[k] holds the cells with more than k possible digits.
int FastCounter::branchCell(const State& state) const {
    Bands atLeast[5] = {};
    for (const Bands digit : state.possible) {
        for (int k = 4; k > 0; --k)
            atLeast[k] |= atLeast[k - 1] & digit;
        atLeast[0] |= digit;
    }
    Bands open = ~state.solved & kAllCells;
    for (int k = 1; k < 5; ++k) {
        const Bands exactly = atLeast[k] & ~(k < 4 ? atLeast[k + 1] : Bands{}) & open;
        for (int band = 0; band < 3; ++band)
            if (exactly[band] != 0) return 27 * band + lowestBitIndex(exactly[band]);
    }
    for (int band = 0; band < 3; ++band)
        if (open[band] != 0) return 27 * band + lowestBitIndex(open[band]);
    return 0; // not reached: the state is unsolved
}

// The subtree below a propagated state. onKnownGrid: every branch so far took
// the known grid's digit, so the grid is a completion of this state, already
// counted. Returns true when the limit is reached.
bool FastCounter::explore(const State& state, bool onKnownGrid) {
    if (!anyBit(state.solved ^ kAllCells)) {
        if (onKnownGrid) return false;
        if (knownGrid_ != nullptr && !differenceWritten_) recordDifference(state);
        if (completion_ != nullptr && solutions_ == 0) writeCompletion(state);
        return ++solutions_ >= limit_;
    }
    const int position = branchCell(state);
    const int band = bandOf(position);
    const std::uint32_t bit = bitOf(position);
    const int knownDigit = onKnownGrid ? knownGrid_[position] - '1' : -1;
    if (knownDigit >= 0) {
        State child = state;
        place(child, position, knownDigit);
        if (propagate(child) && explore(child, true)) return true;
    }
    for (int digit = 0; digit < 9; ++digit) {
        if (digit == knownDigit || (state.possible[digit][band] & bit) == 0) continue;
        State child = state;
        place(child, position, digit);
        if (propagate(child) && explore(child, false)) return true;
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

void FastCounter::writeCompletion(const State& state) const {
    for (int digit = 0; digit < 9; ++digit)
        for (int band = 0; band < 3; ++band) {
            std::uint32_t cells = state.possible[digit][band];
            while (cells != 0)
                completion_[27 * band + clearLowestBit(cells)] = char('1' + digit);
        }
}

// Whether grid is a completed grid under the rules. The last grid found
// valid is remembered, because a search asks about the same grid every time.
bool FastCounter::isValidGrid(const char* grid) {
    if (checkedGridValid_ && std::memcmp(grid, checkedGrid_, 81) == 0) return true;
    if (!isValidCompletedGrid(grid, rules_)) return false;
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

bool FastCounter::findCompletion(const char* puzzle, char* completion) {
    completion_ = completion;
    const bool found = countSolutions(puzzle, 1) == 1;
    completion_ = nullptr;
    return found;
}

int FastCounter::countWithKnownSolution(const char* puzzle, const char* grid, int limit,
                                        std::uint32_t* difference) {
    if (difference != nullptr) difference[0] = difference[1] = difference[2] = 0;
    bool agrees = isValidGrid(grid);
    for (int p = 0; agrees && p < 81; ++p)
        agrees = puzzle[p] == '0' || puzzle[p] == grid[p];
    if (!agrees) return countSolutions(puzzle, limit);

    State state;
    loadClues(state, puzzle); // cannot fail: the clues are part of a valid grid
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
