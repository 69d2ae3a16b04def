// An exact finder of the minimal unavoidable sets of up to 12 cells of one
// completed grid, independent of any set catalogue.
//
// A set is unavoidable when another valid grid differs from the grid only on
// it, so the minimal unavoidable sets are the minimal difference sets between
// the grid and the other grids. The digits that move in such a difference
// keep one cell per row, column and box each, so an alternative grid restricted
// to the moving digits K is a choice, for every digit of K, of a new digit
// placement (nine cells, one per row, column and box) inside the cells that
// hold digits of K, the placements disjoint. Every moved digit leaves at least
// two of its cells, so a difference of at most 12 cells moves at most 6
// digits; the search runs once per digit subset of 2 to 6 digits and asks each
// digit of the subset to move, so every difference is produced under exactly
// its own digit set.
//
// Masks are 81-bit cell sets, bit p for cell position p (row-major).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace templategen {

using CellMask = unsigned __int128;

inline int cellCount(CellMask mask) {
    return std::popcount(static_cast<std::uint64_t>(mask)) +
           std::popcount(static_cast<std::uint64_t>(mask >> 64));
}

inline CellMask cellBit(int position) {
    return static_cast<CellMask>(1) << position;
}

struct CellMaskHash {
    std::size_t operator()(CellMask mask) const {
        const std::uint64_t low = static_cast<std::uint64_t>(mask);
        const std::uint64_t high = static_cast<std::uint64_t>(mask >> 64);
        return std::hash<std::uint64_t>()(low * 0x9E3779B97F4A7C15ull ^ high);
    }
};

// The 46656 placements of one digit: nine cells, one in each row, column and
// box. Built once, shared by every grid.
inline const std::vector<CellMask>& digitPlacements() {
    static const std::vector<CellMask> placements = [] {
        std::vector<CellMask> result;
        int columnOfRow[9];
        // Row by row, a column not yet used whose box is not yet used.
        auto extend = [&](auto&& self, int row, int usedColumns, int usedBoxes) -> void {
            if (row == 9) {
                CellMask mask = 0;
                for (int r = 0; r < 9; ++r)
                    mask |= cellBit(9 * r + columnOfRow[r]);
                result.push_back(mask);
                return;
            }
            for (int column = 0; column < 9; ++column) {
                const int box = 3 * (row / 3) + column / 3;
                if ((usedColumns >> column & 1) || (usedBoxes >> box & 1)) continue;
                columnOfRow[row] = column;
                self(self, row + 1, usedColumns | 1 << column, usedBoxes | 1 << box);
            }
        };
        extend(extend, 0, 0, 0);
        return result;
    }();
    return placements;
}

struct MinimalSetFinder {
    static constexpr int kMaxSize = 12;

    // grid: 81 digits 1..9, row-major. Returns every minimal unavoidable set
    // of at most 12 cells, ascending by size and then by mask value.
    static std::vector<CellMask> find(const int grid[81]) {
        CellMask digitCells[9] = {};
        for (int p = 0; p < 81; ++p)
            digitCells[grid[p] - 1] |= cellBit(p);

        // Per digit, its other placements whose cells hold at most 6 different
        // digits, with that digit set and the number of cells that change.
        struct Candidate {
            CellMask cells;
            int digitSet; // bit d - 1 for each digit d on the placement's cells
            int cost;     // cells of the placement that do not hold the digit now
        };
        std::vector<Candidate> candidates[9];
        for (int digit = 0; digit < 9; ++digit) {
            for (CellMask placement : digitPlacements()) {
                if (placement == digitCells[digit]) continue;
                int digitSet = 0;
                for (int other = 0; other < 9; ++other)
                    if (placement & digitCells[other]) digitSet |= 1 << other;
                if (std::popcount(static_cast<unsigned>(digitSet)) > 6) continue;
                const int cost = 9 - cellCount(placement & digitCells[digit]);
                if (cost > kMaxSize - 2) continue;
                candidates[digit].push_back({placement, digitSet, cost});
            }
        }

        std::unordered_set<CellMask, CellMaskHash> differences;
        int digits[6];
        std::vector<const Candidate*> fitting[6];
        for (int subset = 0; subset < 512; ++subset) {
            const int digitCount = std::popcount(static_cast<unsigned>(subset));
            if (digitCount < 2 || digitCount > 6) continue;
            int k = 0;
            for (int digit = 0; digit < 9; ++digit)
                if (subset >> digit & 1) digits[k++] = digit;
            bool possible = true;
            for (int i = 0; i < digitCount; ++i) {
                fitting[i].clear();
                for (const Candidate& candidate : candidates[digits[i]])
                    if ((candidate.digitSet & ~subset) == 0) fitting[i].push_back(&candidate);
                if (fitting[i].empty()) possible = false;
            }
            if (!possible) continue;
            // Digit i of the subset takes a placement disjoint from those of
            // digits 0..i-1; every later digit still costs at least 2.
            auto place = [&](auto&& self, int i, CellMask used, int cost,
                             CellMask changed) -> void {
                if (i == digitCount) {
                    differences.insert(changed);
                    return;
                }
                const int budget = kMaxSize - cost - 2 * (digitCount - 1 - i);
                for (const Candidate* candidate : fitting[i]) {
                    if (candidate->cost > budget || (candidate->cells & used)) continue;
                    self(self, i + 1, used | candidate->cells, cost + candidate->cost,
                         changed | (candidate->cells & ~digitCells[digits[i]]));
                }
            };
            place(place, 0, 0, 0, 0);
        }

        std::vector<CellMask> all(differences.begin(), differences.end());
        auto bySize = [](CellMask a, CellMask b) {
            const int sizeA = cellCount(a), sizeB = cellCount(b);
            return sizeA != sizeB ? sizeA < sizeB : a < b;
        };
        std::sort(all.begin(), all.end(), bySize);
        std::vector<CellMask> minimal;
        for (CellMask candidate : all) {
            bool hasSmaller = false;
            for (CellMask kept : minimal)
                if ((kept & ~candidate) == 0) {
                    hasSmaller = true;
                    break;
                }
            if (!hasSmaller) minimal.push_back(candidate);
        }
        return minimal;
    }
};

} // namespace templategen
