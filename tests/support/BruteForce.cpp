// Brute-force counter and grid filler: units listed explicitly, one bit mask
// of used digits per unit.
#include "support/BruteForce.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Units are numbered rows 0-8, columns 9-17, boxes 18-26, then the extra units of the rule set
// from 27 on.
struct Units {
    std::vector<std::vector<int>> unitsOfCell = std::vector<std::vector<int>>(81);
    int unitCount = 27;
};

Units makeUnits(RuleSet rules) {
    Units units;
    for (int p = 0; p < 81; ++p) {
        const int r = p / 9, c = p % 9;
        // Cell 40 (r = 4, c = 4) gets row 4, column 13 and box 18 + 3 + 1 = 22.
        units.unitsOfCell[p] = {r, 9 + c, 18 + (r / 3) * 3 + c / 3};
        if (rules == RuleSet::X) {
            // Two separate tests, since cell 40 lies on both diagonals and needs units 27 and 28.
            if (r == c) units.unitsOfCell[p].push_back(27);
            if (r + c == 8) units.unitsOfCell[p].push_back(28);
        } else if (rules == RuleSet::DG) {
            // Cells at the same place within their boxes share a unit: cell 40 gets 27 + 3 + 1 =
            // 31.
            units.unitsOfCell[p].push_back(27 + (r % 3) * 3 + c % 3);
        }
    }
    units.unitCount = rules == RuleSet::X ? 29 : rules == RuleSet::DG ? 36 : 27;
    return units;
}

struct Counter {
    const Units& units;
    int limit;
    int cells[81];
    unsigned used[36] = {};
    int found = 0;

    // Bit d stands for digit d, so the mask 0x3FE keeps bits 1 to 9.
    unsigned freeDigits(int p) const {
        unsigned taken = 0;
        for (int u : units.unitsOfCell[p])
            taken |= used[u];
        return ~taken & 0x3FEu;
    }
    void place(int p, int d) {
        cells[p] = d;
        for (int u : units.unitsOfCell[p])
            used[u] |= 1u << d;
    }
    // Clearing the bit is right only because place() is called for free digits alone: no other
    // cell of these units holds d.
    void remove(int p, int d) {
        cells[p] = 0;
        for (int u : units.unitsOfCell[p])
            used[u] &= ~(1u << d);
    }
    // Recurses on the empty cell with fewest free digits. A cell with none is chosen too, and its
    // loop places nothing, which ends the branch.
    void search() {
        int best = -1, bestCount = 10;
        for (int p = 0; p < 81; ++p) {
            if (cells[p] != 0) continue;
            const int count = __builtin_popcount(freeDigits(p));
            if (count < bestCount) best = p, bestCount = count;
        }
        if (best < 0) {
            ++found;
            return;
        }
        const unsigned digits = freeDigits(best);
        for (int d = 1; d <= 9 && found < limit; ++d) {
            if (!(digits & (1u << d))) continue;
            place(best, d);
            search();
            remove(best, d);
        }
    }
};

} // namespace

int bruteForceCount(const std::string& puzzle, RuleSet rules, int limit) {
    const Units units = makeUnits(rules);
    Counter counter{units, limit, {}};
    for (int p = 0; p < 81; ++p) {
        const int d = puzzle[p] - '0';
        counter.cells[p] = 0;
        if (d == 0) continue;
        // Tested before placing, so a repeated clue is caught at its second cell.
        if (!(counter.freeDigits(p) & (1u << d))) return -1;
        counter.place(p, d);
    }
    counter.search();
    return counter.found;
}

std::string randomGridFor(RuleSet rules, unsigned seed) {
    const Units units = makeUnits(rules);
    std::mt19937 random(seed);
    // Random digit order per cell, then a plain depth-first fill in cell order.
    int order[81][9];
    for (auto& digits : order) {
        for (int i = 0; i < 9; ++i)
            digits[i] = i + 1;
        std::shuffle(digits, digits + 9, random);
    }
    Counter filler{units, 1, {}};
    for (int& cell : filler.cells)
        cell = 0;
    // choice[p] is how many entries of order[p] were tried; while p holds a digit, that is entry
    // choice[p] - 1.
    int choice[81] = {};
    int p = 0;
    while (p < 81) {
        // Nonzero only on stepping back to p, whose old digit must leave the masks before the next
        // is tested.
        if (choice[p] > 0) filler.remove(p, order[p][choice[p] - 1]);
        bool placed = false;
        while (choice[p] < 9) {
            const int d = order[p][choice[p]++];
            if (filler.freeDigits(p) & (1u << d)) {
                filler.place(p, d);
                placed = true;
                break;
            }
        }
        if (placed) {
            ++p;
        } else {
            // Starts the cell afresh for its next visit, and keeps the removal above from undoing
            // a digit that was never placed.
            choice[p] = 0;
            --p;
        }
    }
    std::string text(81, '0');
    for (int q = 0; q < 81; ++q)
        text[q] = static_cast<char>('0' + filler.cells[q]);
    return text;
}
