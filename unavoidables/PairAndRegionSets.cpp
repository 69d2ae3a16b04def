// Digit-pair groups, the region completion search, and the filter that keeps
// one copy of each minimal region set.
#include "unavoidables/PairAndRegionSets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/BitOps.h"

namespace {

constexpr int kSmallestKept = 8;
constexpr int kLargestKept = 14;

bool arePeers(int p, int q) {
    return p != q &&
           (p / 9 == q / 9 || p % 9 == q % 9 || (p / 27 == q / 27 && p % 9 / 3 == q % 9 / 3));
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
                const int row = cell / 9, column = cell % 9, box = row / 3 * 3 + column / 3;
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
// Regions.

struct Region {
    int cells[36]; // positions, ascending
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

// A set over the 81 positions: bit p % 64 of word p / 64.
struct PositionMask {
    std::uint64_t words[2] = {0, 0};

    void add(int position) { words[position / 64] |= std::uint64_t{1} << (position % 64); }
    bool within(const PositionMask& other) const {
        return (words[0] & ~other.words[0]) == 0 && (words[1] & ~other.words[1]) == 0;
    }
};

struct StoredSet {
    PositionMask mask; // its cells
    int size = 0;      // number of cells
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

} // namespace

std::vector<Completion> enumerateCompletions(const int puzzle[81]) {
    std::vector<Completion> completions;
    // The enumerator's level states are too large for the stack.
    std::make_unique<CompletionEnumerator>()->run(puzzle, completions);
    return completions;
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

void findRegionSets(const int grid[81], UnavoidableSetList& list) {
    std::vector<StoredSet> store; // grows as needed: no fixed capacity
    // Working storage shared by the 99 regions.
    auto enumerator = std::make_unique<CompletionEnumerator>();
    std::vector<Completion> completions;
    completions.reserve(kCompletionLimit);
    std::vector<std::uint64_t> differences;
    for (const Region& region : regionsOf(grid)) {
        int puzzle[81];
        std::copy(grid, grid + 81, puzzle);
        for (int k = 0; k < region.size; ++k)
            puzzle[region.cells[k]] = 0;
        differences.clear();
        enumerator->run(puzzle, completions);
        for (const Completion& completion : completions) {
            std::uint64_t difference = 0;
            for (int k = 0; k < region.size; ++k)
                if (completion[region.cells[k]] != grid[region.cells[k]])
                    difference |= std::uint64_t{1} << k;
            differences.push_back(difference);
        }
        for (std::uint64_t kept : minimalDifferences(differences)) {
            StoredSet& stored = store.emplace_back();
            for (int k = 0; k < region.size; ++k)
                if (kept >> k & 1u) stored.mask.add(region.cells[k]);
            stored.size = bitCount(kept);
        }
    }
    // A set found in several regions is stored several times; of the copies
    // only the last survives, and a set holding a smaller stored set is
    // dropped (both are the same subset test).
    const std::size_t storeSize = store.size();
    for (std::size_t e = 0; e < storeSize; ++e) {
        bool dropped = false;
        for (std::size_t g = 0; g < storeSize && !dropped; ++g)
            dropped = g != e && store[g].mask.within(store[e].mask) &&
                      (store[g].size < store[e].size || (store[g].size == store[e].size && g > e));
        if (dropped || store[e].size < kSmallestKept || store[e].size > kLargestKept) continue;
        int positions[81], count = 0;
        for (int p = 0; p < 81; ++p)
            if (store[e].mask.words[p / 64] >> (p % 64) & 1u) positions[count++] = p;
        appendPositions(positions, count, list);
    }
}

void findPairAndRegionSets(const int grid[81], UnavoidableSetList& list) {
    findDigitPairSets(grid, list);
    findRegionSets(grid, list);
}
