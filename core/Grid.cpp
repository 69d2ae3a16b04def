// The completed-grid check: one bit per unit and digit, a unit taking each
// digit at most once; 81 cells in 27 (or 29, or 36) units of nine then hold
// every digit once in each unit.
#include "core/Grid.h"

#include <algorithm>

#include "core/Geometry.h"

namespace {

// digitAt(p): the digit of position p, or anything outside 1..9 for a cell
// that holds none.
template <class DigitAt> bool holdsCompletedGrid(DigitAt digitAt, RuleSet rules) {
    // Units: rows 0..8, columns 9..17, boxes 18..26, then diagonals 27..28
    // or groups 27..35.
    unsigned seen[36] = {};
    const Geometry& g = kGeometry;
    for (int p = 0; p < 81; ++p) {
        const int digit = digitAt(p);
        if (digit < 1 || digit > 9) return false;
        const unsigned bit = 1u << digit;
        int units[5];
        int unitCount = 0;
        units[unitCount++] = g.row[p];
        units[unitCount++] = 9 + g.column[p];
        units[unitCount++] = 18 + g.box[p];
        if (rules == RuleSet::X) {
            if (g.mainDiagonal[p]) units[unitCount++] = 27;
            if (g.antiDiagonal[p]) units[unitCount++] = 28;
        } else if (rules == RuleSet::DG) {
            units[unitCount++] = 27 + g.group[p];
        }
        for (int u = 0; u < unitCount; ++u) {
            if (seen[units[u]] & bit) return false;
            seen[units[u]] |= bit;
        }
    }
    return true;
}

} // namespace

bool isValidCompletedGrid(const char* gridText, RuleSet rules) {
    return holdsCompletedGrid([gridText](int p) { return gridText[p] - '0'; }, rules);
}

bool isValidCompletedGrid(const int digits[81], RuleSet rules) {
    return holdsCompletedGrid([digits](int p) { return digits[p]; }, rules);
}

Result<Grid> Grid::fromText(std::string_view text, RuleSet rules) {
    if (text.size() < 81) return fail("a grid needs 81 digits");
    if (!isValidCompletedGrid(text.data(), rules))
        return fail("not a valid completed grid under the chosen rules");
    Grid grid;
    std::copy(text.begin(), text.begin() + 81, grid.text_);
    grid.rules_ = rules;
    return grid;
}
