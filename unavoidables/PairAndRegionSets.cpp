// Digit-pair groups, the two completion searches of the region search (the
// exact-cover reference and the quick search over the empty cells, which
// find the same completions below the limit), and the filter that keeps one
// copy of each minimal region set.
#include "unavoidables/PairAndRegionSets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/BitOps.h"
#include "core/CellSet.h"
#include "core/Geometry.h"
#include "core/Grid.h"

namespace {

constexpr int kSmallestKept = 8;
constexpr int kLargestKept = 14;

bool arePeers(int p, int q) {
    const Geometry& g = kGeometry;
    return p != q && (g.row[p] == g.row[q] || g.column[p] == g.column[q] || g.box[p] == g.box[q]);
}

void appendPositions(const int* positions, int count, UnavoidableSetList& list) {
    UnavoidableSet set;
    for (int k = 0; k < count; ++k)
        set.cells[set.size++] = positionToCode(positions[k]);
    sortCells(set);
    list.push_back(set);
}

// ---------------------------------------------------------------------------
// Completion enumerator. Candidates 9 * cell + digit (cell 0..80, digit 1..9,
// so 1..729); constraints 1..324: cell, box-and-digit, row-and-digit,
// column-and-digit, in that order for every candidate.

constexpr int kCandidateCount = 729;
constexpr int kConstraintCount = 324;

struct CoverModel {
    int constraintsOf[kCandidateCount + 1][4]; // per candidate: cell, box, row, column
    int candidatesOf[kConstraintCount + 1][9]; // per constraint, ascending

    CoverModel() {
        int filled[kConstraintCount + 1] = {};
        for (int cell = 0; cell < 81; ++cell)
            for (int digit = 1; digit <= 9; ++digit) {
                const int candidate = 9 * cell + digit;
                const int row = cell / 9, column = cell % 9, box = kGeometry.box[cell];
                const int constraints[4] = {cell + 1, 81 + 9 * box + digit, 162 + 9 * row + digit,
                                            243 + 9 * column + digit};
                for (int k = 0; k < 4; ++k) {
                    constraintsOf[candidate][k] = constraints[k];
                    candidatesOf[constraints[k]][filled[constraints[k]]++] = candidate;
                }
            }
    }
};

const CoverModel& coverModel() {
    static const CoverModel model;
    return model;
}

// Everything a branch changes, copied whole onto the next level.
struct CoverState {
    static constexpr std::uint8_t kCovered = 0xFF; // `remaining` of a met constraint

    std::uint8_t blocked[kCandidateCount + 1];    // 1: taken or ruled out
    std::uint8_t remaining[kConstraintCount + 1]; // candidates not blocked, or kCovered
};

class CompletionEnumerator {
  public:
    CompletionEnumerator() : model_(coverModel()) {}

    // Replaces the content of `completions` with those of the puzzle.
    void run(const int puzzle[81], std::vector<Completion>& completions) {
        completions.clear();
        completions_ = &completions;
        for (int cell = 0; cell < 81; ++cell)
            if (puzzle[cell] < 0 || puzzle[cell] > 9) return;
        CoverState& root = states_[0];
        std::memset(root.blocked, 0, sizeof root.blocked);
        std::memset(root.remaining, 9, sizeof root.remaining);
        int noted = 0;
        for (int cell = 0; cell < 81; ++cell) {
            digits_[cell] = puzzle[cell];
            if (puzzle[cell] == 0) continue;
            const int candidate = 9 * cell + puzzle[cell];
            if (root.blocked[candidate]) return; // two givens share a constraint
            if (!select(root, candidate, noted)) return;
        }
        search(0, noted);
    }

  private:
    // Covers the candidate's constraints and blocks every candidate that
    // shares one. `noted` becomes the last uncovered constraint left with at
    // most one candidate (0 if none); false when one is left with none.
    bool select(CoverState& state, int candidate, int& noted) const {
        const int* own = model_.constraintsOf[candidate];
        for (int k = 0; k < 4; ++k)
            state.remaining[own[k]] = CoverState::kCovered;
        bool alive = true;
        noted = 0;
        for (int k = 0; k < 4; ++k)
            for (int other : model_.candidatesOf[own[k]]) {
                if (state.blocked[other]) continue;
                state.blocked[other] = 1;
                for (int constraint : model_.constraintsOf[other]) {
                    std::uint8_t& left = state.remaining[constraint];
                    if (left == CoverState::kCovered || --left > 1) continue;
                    noted = constraint;
                    if (left == 0) alive = false;
                }
            }
        return alive;
    }

    // The first uncovered constraint with at most one candidate, else the
    // first with the fewest; 0 when every constraint is covered.
    int fewestCandidates(const CoverState& state) const {
        int best = 0, bestLeft = CoverState::kCovered;
        for (int constraint = 1; constraint <= kConstraintCount; ++constraint) {
            const int left = state.remaining[constraint];
            if (left <= 1) return constraint;
            if (left < bestLeft) {
                best = constraint;
                bestLeft = left;
            }
        }
        return best;
    }

    // Returns false once the completion limit is reached.
    bool search(int depth, int noted) {
        const CoverState& state = states_[depth];
        const int constraint = noted != 0 ? noted : fewestCandidates(state);
        if (constraint == 0) {
            completions_->push_back(digits_);
            return static_cast<int>(completions_->size()) < kCompletionLimit;
        }
        for (int candidate : model_.candidatesOf[constraint]) {
            if (state.blocked[candidate]) continue;
            CoverState& next = states_[depth + 1];
            next = state;
            int nextNoted = 0;
            if (!select(next, candidate, nextNoted)) continue;
            digits_[(candidate - 1) / 9] = (candidate - 1) % 9 + 1;
            if (!search(depth + 1, nextNoted)) return false;
        }
        return true;
    }

    const CoverModel& model_;
    std::vector<Completion>* completions_ = nullptr; // the output of the current run
    CoverState states_[82]; // one per selected candidate, givens all on level 0
    Completion digits_;     // givens and the digits selected on the current path
};

// ---------------------------------------------------------------------------
// Quick enumerator: a depth-first search over the empty cells alone. Each
// level holds, per digit, the open cells that may still take it as a bit
// mask over the empty cells, so the digits of every open cell are counted at
// once by a few word operations, bit-sliced over the nine masks. Cells left
// with one digit are filled at once; otherwise the search branches on an open
// cell with the fewest digits. It finds the same completions as the
// exact-cover search above, in another order.

constexpr int kMostQuickEmptyCells = 64; // one bit per empty cell in a word

// The whole state of a level, copied onto the next.
struct OpenCells {
    std::uint64_t open;      // empty cells not yet filled on this path
    std::uint64_t allows[9]; // per digit d - 1: the open cells no filled peer stops from taking d
    std::uint64_t changed;   // filled cells whose digit differs from the compared grid's
};

class QuickCompletionSearch {
  public:
    enum class Setup {
        ready,       // run() enumerates the completions
        none,        // a value outside 0..9 or two clashing givens: no completion
        tooManyEmpty // more than kMostQuickEmptyCells empty cells
    };

    // Takes the puzzle, and the grid whose digits the completions are
    // compared with (empty cells numbered in ascending position).
    Setup prepare(const int puzzle[81], const int comparedGrid[81]) {
        std::uint32_t rowDigits[9] = {}, columnDigits[9] = {}, boxDigits[9] = {};
        emptyCount_ = 0;
        for (int position = 0; position < 81; ++position) {
            const int digit = puzzle[position];
            if (digit < 0 || digit > 9) return Setup::none;
            digits_[position] = digit;
            if (digit == 0) {
                if (emptyCount_ == kMostQuickEmptyCells) return Setup::tooManyEmpty;
                emptyPositions_[emptyCount_++] = position;
                continue;
            }
            const int row = position / 9, column = position % 9, box = kGeometry.box[position];
            const std::uint32_t bit = 1u << (digit - 1);
            if ((rowDigits[row] | columnDigits[column] | boxDigits[box]) & bit) return Setup::none;
            rowDigits[row] |= bit;
            columnDigits[column] |= bit;
            boxDigits[box] |= bit;
        }
        root_ = OpenCells{};
        for (std::uint64_t& cells : comparedHolds_)
            cells = 0;
        for (int k = 0; k < emptyCount_; ++k) {
            const int position = emptyPositions_[k];
            const int row = position / 9, column = position % 9, box = kGeometry.box[position];
            const std::uint64_t cell = std::uint64_t{1} << k;
            root_.open |= cell;
            const std::uint32_t taken = rowDigits[row] | columnDigits[column] | boxDigits[box];
            for (int digit = 0; digit < 9; ++digit)
                if (!(taken >> digit & 1u)) root_.allows[digit] |= cell;
            if (comparedGrid[position] >= 1 && comparedGrid[position] <= 9)
                comparedHolds_[comparedGrid[position] - 1] |= cell;
            peers_[k] = 0;
            for (int other = 0; other < emptyCount_; ++other)
                if (arePeers(position, emptyPositions_[other]))
                    peers_[k] |= std::uint64_t{1} << other;
        }
        return Setup::ready;
    }

    // Calls found(digits, changed) for every completion of the prepared
    // puzzle: its 81 digits, and bit k set when empty cell k holds another
    // digit than the compared grid. Returns false, after the
    // kCompletionLimit-th call, when the search was stopped there; true when
    // it ran to the end below the limit. With mostChanged, only the
    // completions that change at most that many cells (a path that changes
    // more is left at once).
    template <typename Found> bool run(Found&& found, int mostChanged = kMostQuickEmptyCells) {
        found_ = 0;
        mostChanged_ = mostChanged;
        levels_[0] = root_;
        return search(0, found);
    }

  private:
    // Fills every open cell that allows a single digit, again and again until
    // none is left. False when the branch is dead: an open cell allows no
    // digit, or two peers would take the same last digit.
    bool fillSingles(OpenCells& level) {
        for (;;) {
            std::uint64_t atLeastOne = 0, atLeastTwo = 0;
            for (std::uint64_t allowed : level.allows) {
                atLeastTwo |= atLeastOne & allowed;
                atLeastOne |= allowed;
            }
            if (level.open & ~atLeastOne) return false;
            const std::uint64_t singles = atLeastOne & ~atLeastTwo;
            if (singles == 0) return true;
            for (int digit = 0; digit < 9; ++digit) {
                const std::uint64_t taking = singles & level.allows[digit];
                if (taking == 0) continue;
                level.changed |= taking & ~comparedHolds_[digit];
                for (std::uint64_t rest = taking; rest != 0;) {
                    const int k = lowestBitIndex(rest);
                    rest ^= std::uint64_t{1} << k;
                    if (peers_[k] & taking) return false;
                    level.allows[digit] &= ~peers_[k];
                    digits_[emptyPositions_[k]] = digit + 1;
                }
            }
            level.open &= ~singles;
            for (std::uint64_t& allowed : level.allows)
                allowed &= ~singles;
        }
    }

    // An open cell that allows two digits, else one with the fewest; the
    // level has no single and no open cell without a digit.
    int pickCell(const OpenCells& level) const {
        std::uint64_t atLeastOne = 0, atLeastTwo = 0, atLeastThree = 0;
        for (std::uint64_t allowed : level.allows) {
            atLeastThree |= atLeastTwo & allowed;
            atLeastTwo |= atLeastOne & allowed;
            atLeastOne |= allowed;
        }
        if (const std::uint64_t two = atLeastTwo & ~atLeastThree) return lowestBitIndex(two);
        int pick = lowestBitIndex(level.open), pickCount = 10;
        for (int k = pick; k < emptyCount_; ++k) {
            if (!(level.open >> k & 1u)) continue;
            const int count = bitCount(digitsOf(level, k));
            if (count < pickCount) {
                pick = k;
                pickCount = count;
            }
        }
        return pick;
    }

    // Bit d - 1 for each digit d that empty cell k allows.
    static std::uint32_t digitsOf(const OpenCells& level, int k) {
        std::uint32_t digits = 0;
        for (int digit = 0; digit < 9; ++digit)
            digits |= static_cast<std::uint32_t>(level.allows[digit] >> k & 1u) << digit;
        return digits;
    }

    // The level at `depth` is this branch's own copy: its singles are filled
    // in place.
    template <typename Found> bool search(int depth, Found& found) {
        OpenCells& level = levels_[depth];
        if (!fillSingles(level) || bitCount(level.changed) > mostChanged_) return true;
        if (level.open == 0) {
            found(static_cast<const int*>(digits_), level.changed);
            return ++found_ < kCompletionLimit;
        }
        const int k = pickCell(level);
        const std::uint64_t cell = std::uint64_t{1} << k;
        std::uint32_t digits = digitsOf(level, k);
        OpenCells& next = levels_[depth + 1];
        while (digits != 0) {
            const int digit = clearLowestBit(digits);
            next = level;
            next.open &= ~cell;
            for (std::uint64_t& allowed : next.allows)
                allowed &= ~cell;
            next.allows[digit] &= ~peers_[k];
            next.changed |= cell & ~comparedHolds_[digit];
            digits_[emptyPositions_[k]] = digit + 1;
            if (!search(depth + 1, found)) return false;
        }
        return true;
    }

    int emptyPositions_[kMostQuickEmptyCells];  // the empty cells, ascending
    std::uint64_t peers_[kMostQuickEmptyCells]; // per empty cell, its empty peers
    std::uint64_t comparedHolds_[9]; // per digit d - 1: the empty cells d has in the compared grid
    int emptyCount_ = 0;
    OpenCells root_;                             // the empty cells as the givens leave them
    OpenCells levels_[kMostQuickEmptyCells + 1]; // one per branch on the current path
    int digits_[81];                             // givens and the digits on the current path
    int found_ = 0;                              // completions reported by the current run
    int mostChanged_ = kMostQuickEmptyCells;     // of the current run: see run()
};

// ---------------------------------------------------------------------------
// Regions.

struct Region {
    int cells[36]; // positions, ascending (a completed grid has no larger region)
    int size = 0;  // 27 or 36
};

// Bands, stacks, the 84 digit triples in lexicographic order, then the nine
// four-box regions (band outer, stack inner) off one band and one stack.
std::vector<Region> regionsOf(const int grid[81]) {
    std::vector<Region> regions;
    auto add = [&](auto inRegion) {
        Region& region = regions.emplace_back();
        for (int p = 0; p < 81; ++p)
            if (inRegion(p)) region.cells[region.size++] = p;
    };
    for (int band = 0; band < 3; ++band)
        add([&](int p) { return p / 27 == band; });
    for (int stack = 0; stack < 3; ++stack)
        add([&](int p) { return p % 9 / 3 == stack; });
    for (int d = 1; d <= 7; ++d)
        for (int e = d + 1; e <= 8; ++e)
            for (int f = e + 1; f <= 9; ++f)
                add([&](int p) { return grid[p] == d || grid[p] == e || grid[p] == f; });
    for (int band = 0; band < 3; ++band)
        for (int stack = 0; stack < 3; ++stack)
            add([&](int p) { return p / 27 != band && p % 9 / 3 != stack; });
    return regions;
}

struct StoredSet {
    CellSet mask; // its cells
    int size = 0; // number of cells
};

// The differences kept from one region, as masks over the region's cells:
// non-empty, no other difference a non-empty proper subset, first copy only.
std::vector<std::uint64_t> minimalDifferences(const std::vector<std::uint64_t>& differences) {
    std::vector<std::uint64_t> distinct(differences);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::stable_sort(distinct.begin(), distinct.end(),
                     [](std::uint64_t a, std::uint64_t b) { return bitCount(a) < bitCount(b); });
    // In order of size, a difference is minimal unless it contains a minimal
    // one already found: any proper subset contains a minimal subset.
    std::vector<std::uint64_t> minimal;
    for (std::uint64_t difference : distinct) {
        if (difference == 0) continue;
        const bool containsSmaller =
            std::any_of(minimal.begin(), minimal.end(),
                        [difference](std::uint64_t m) { return (m & ~difference) == 0; });
        if (!containsSmaller) minimal.push_back(difference);
    }
    std::vector<std::uint64_t> kept;
    for (std::uint64_t difference : differences)
        if (std::find(minimal.begin(), minimal.end(), difference) != minimal.end() &&
            std::find(kept.begin(), kept.end(), difference) == kept.end())
            kept.push_back(difference);
    return kept;
}

// The same differences as minimalDifferences, smallest first, for the quick
// search, whose order of completions carries no meaning. Scratch storage is
// kept between the regions of a grid.
class MinimalDifferencesBySize {
  public:
    const std::vector<std::uint64_t>& of(const std::vector<std::uint64_t>& differences) {
        // Counting sort by size: region masks have at most 36 cells.
        int starts[kMostQuickEmptyCells + 2] = {};
        sizes_.resize(differences.size());
        for (std::size_t k = 0; k < differences.size(); ++k) {
            sizes_[k] = static_cast<std::uint8_t>(bitCount(differences[k]));
            ++starts[sizes_[k] + 1];
        }
        for (int size = 1; size <= kMostQuickEmptyCells + 1; ++size)
            starts[size] += starts[size - 1];
        bySize_.resize(differences.size());
        for (std::size_t k = 0; k < differences.size(); ++k)
            bySize_[static_cast<std::size_t>(starts[sizes_[k]]++)] = differences[k];
        // In order of size a difference is minimal unless it holds one
        // already kept, which also turns away every later copy of a kept one.
        minimal_.clear();
        for (std::uint64_t difference : bySize_) {
            if (difference == 0) continue;
            const bool holdsKept =
                std::any_of(minimal_.begin(), minimal_.end(),
                            [difference](std::uint64_t m) { return (m & ~difference) == 0; });
            if (!holdsKept) minimal_.push_back(difference);
        }
        return minimal_;
    }

  private:
    std::vector<std::uint8_t> sizes_;   // per difference, its number of cells
    std::vector<std::uint64_t> bySize_; // the differences, smallest first
    std::vector<std::uint64_t> minimal_;
};

// Appends, in store order, every stored set of 8 to 14 cells that no smaller
// stored set lies within and that is the last stored copy of itself.
void appendSurvivors(const std::vector<StoredSet>& store, UnavoidableSetList& list) {
    // Copies of one set are next to each other once sorted by cells, the
    // last stored at the end of its run.
    std::vector<std::size_t> byCells(store.size());
    for (std::size_t e = 0; e < store.size(); ++e)
        byCells[e] = e;
    const auto cellsBefore = [&](std::size_t a, std::size_t b) {
        const CellSet &x = store[a].mask, &y = store[b].mask;
        if (x.high != y.high) return x.high < y.high;
        if (x.low != y.low) return x.low < y.low;
        return a < b;
    };
    std::sort(byCells.begin(), byCells.end(), cellsBefore);
    std::vector<bool> lastCopy(store.size(), false);
    // One copy of each set, grouped by size, for the subset test.
    std::vector<std::vector<CellSet>> distinctOfSize(82);
    for (std::size_t k = 0; k < byCells.size(); ++k) {
        const std::size_t e = byCells[k];
        if (k + 1 < byCells.size() && store[byCells[k + 1]].mask == store[e].mask) continue;
        lastCopy[e] = true;
        distinctOfSize[static_cast<std::size_t>(store[e].size)].push_back(store[e].mask);
    }
    for (std::size_t e = 0; e < store.size(); ++e) {
        const StoredSet& set = store[e];
        if (!lastCopy[e] || set.size < kSmallestKept || set.size > kLargestKept) continue;
        bool holdsSmaller = false;
        for (int size = 0; size < set.size && !holdsSmaller; ++size)
            for (const CellSet& smaller : distinctOfSize[static_cast<std::size_t>(size)])
                if (smaller.within(set.mask)) {
                    holdsSmaller = true;
                    break;
                }
        if (holdsSmaller) continue;
        int positions[81], count = 0;
        for (int p = 0; p < 81; ++p)
            if (set.mask.contains(p)) positions[count++] = p;
        appendPositions(positions, count, list);
    }
}

} // namespace

std::vector<Completion> enumerateCompletions(const int puzzle[81]) {
    std::vector<Completion> completions;
    // The enumerator's level states are too large for the stack.
    std::make_unique<CompletionEnumerator>()->run(puzzle, completions);
    return completions;
}

bool enumerateCompletionsFast(const int puzzle[81], std::vector<Completion>& completions) {
    completions.clear();
    auto search = std::make_unique<QuickCompletionSearch>();
    switch (search->prepare(puzzle, puzzle)) {
    case QuickCompletionSearch::Setup::none:
        return true;
    case QuickCompletionSearch::Setup::tooManyEmpty:
        return false;
    case QuickCompletionSearch::Setup::ready:
        break;
    }
    return search->run([&](const int* digits, std::uint64_t) {
        Completion& completion = completions.emplace_back();
        std::copy(digits, digits + 81, completion.begin());
    });
}

void findDigitPairSets(const int grid[81], UnavoidableSetList& list) {
    for (int a = 1; a <= 8; ++a)
        for (int b = a + 1; b <= 9; ++b) {
            int cells[81], cellCount = 0;
            for (int p = 0; p < 81; ++p)
                if (grid[p] == a || grid[p] == b) cells[cellCount++] = p;
            bool labelled[81] = {};
            for (int seed = 0; seed < cellCount; ++seed) {
                if (labelled[seed]) continue;
                // Grow the group from its seed: each newly added member is
                // scanned once for unlabelled peers.
                int group[81], groupSize = 0;
                group[groupSize++] = seed;
                labelled[seed] = true;
                for (int next = 0; next < groupSize; ++next)
                    for (int k = 0; k < cellCount; ++k)
                        if (!labelled[k] && arePeers(cells[group[next]], cells[k])) {
                            labelled[k] = true;
                            group[groupSize++] = k;
                        }
                if (groupSize < kSmallestKept || groupSize > kLargestKept) continue;
                int positions[81];
                for (int k = 0; k < groupSize; ++k)
                    positions[k] = cells[group[k]];
                appendPositions(positions, groupSize, list);
            }
        }
}

namespace {

// The minimal differences of 8 to 14 cells between the grid and the
// completions of each region emptied, each set once (see findRegionSets).
// The grid must be a completed grid.
void appendRegionDifferences(const int grid[81], const std::vector<Region>& regions,
                             UnavoidableSetList& list, CompletionSearch method,
                             int mostChanged = kMostQuickEmptyCells) {
    const bool quickly = method == CompletionSearch::fast;
    std::vector<StoredSet> store; // grows as needed: no fixed capacity
    // Working storage shared by the regions.
    auto reference = std::make_unique<CompletionEnumerator>();
    auto quick = std::make_unique<QuickCompletionSearch>();
    MinimalDifferencesBySize bySize;
    std::vector<Completion> completions;
    std::vector<std::uint64_t> differences;
    differences.reserve(kCompletionLimit);
    for (const Region& region : regions) {
        int puzzle[81];
        std::copy(grid, grid + 81, puzzle);
        for (int k = 0; k < region.size; ++k)
            puzzle[region.cells[k]] = 0;
        differences.clear();
        // Below the limit both searches see every completion and so give the
        // same differences; at the limit the reference order decides which
        // completions are seen, so only the reference search will do. (A
        // completed grid with a region emptied has no clash and at most 36
        // empty cells: the quick search can always start.)
        const bool allSeen =
            quickly && quick->prepare(puzzle, grid) == QuickCompletionSearch::Setup::ready &&
            quick->run([&](const int*, std::uint64_t changed) { differences.push_back(changed); },
                       mostChanged);
        std::vector<std::uint64_t> referenceKept;
        if (!allSeen) {
            differences.clear();
            reference->run(puzzle, completions);
            for (const Completion& completion : completions) {
                std::uint64_t difference = 0;
                for (int k = 0; k < region.size; ++k)
                    if (completion[region.cells[k]] != grid[region.cells[k]])
                        difference |= std::uint64_t{1} << k;
                differences.push_back(difference);
            }
            referenceKept = minimalDifferences(differences);
        }
        for (std::uint64_t kept : allSeen ? bySize.of(differences) : referenceKept) {
            StoredSet& stored = store.emplace_back();
            for (int k = 0; k < region.size; ++k)
                if (kept >> k & 1u) stored.mask.add(region.cells[k]);
            stored.size = bitCount(kept);
        }
    }
    // A set found in several regions is stored several times; of the copies
    // only the last survives, and a set holding a smaller stored set is
    // dropped.
    appendSurvivors(store, list);
}

} // namespace

void findRegionSets(const int grid[81], UnavoidableSetList& list, CompletionSearch method) {
    // Regions of three digits hold 27 cells, and a region's differences fit
    // a word, only in a completed grid.
    if (!isValidCompletedGrid(grid, RuleSet::Standard)) return;
    appendRegionDifferences(grid, regionsOf(grid), list, method);
}

void findDigitQuadSets(const int grid[81], UnavoidableSetList& list) {
    if (!isValidCompletedGrid(grid, RuleSet::Standard)) return;
    std::vector<Region> regions;
    for (int digits = 0; digits < 1 << 9; ++digits) {
        if (bitCount(static_cast<std::uint64_t>(digits)) != 4) continue;
        Region& region = regions.emplace_back();
        for (int p = 0; p < 81; ++p)
            if (digits >> (grid[p] - 1) & 1) region.cells[region.size++] = p;
    }
    // Only differences of at most kLargestKept cells are kept, and every
    // minimal one is itself a completion's difference: the completions
    // that change more cells need not be seen.
    appendRegionDifferences(grid, regions, list, CompletionSearch::fast, kLargestKept);
}

void findPairAndRegionSets(const int grid[81], UnavoidableSetList& list) {
    findDigitPairSets(grid, list);
    findRegionSets(grid, list);
}
