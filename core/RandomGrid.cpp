// Uniform random grids through band counting. A band filling is described
// per stack by the digits each row takes in that stack; inside a column the
// three digits go to three different rows, and across the stacks every digit
// takes each row once.
#include "core/RandomGrid.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int permutationsOf3[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                       {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
constexpr std::uint16_t kAllDigits = 0x1FF;

// Row digits of one filling: rowDigits[stack][row] is the set of digits
// that row holds inside that stack.
using RowDigits = std::array<std::array<std::uint16_t, 3>, 3>;

// Calls visit(rowDigits) for every filling of a band with the given column
// digits until visit returns true. Returns the number of fillings visited.
// With firstColumnFixed, only the fillings whose first column has its digits
// in ascending order down the rows: one in six, since renaming the rows maps
// fillings to fillings.
template <typename Visit>
int forEachBandFilling(const ColumnDigits& columns, bool firstColumnFixed, Visit&& visit) {
    for (int stack = 0; stack < 3; ++stack) {
        std::uint16_t all = 0;
        for (int k = 0; k < 3; ++k) {
            if (std::popcount(static_cast<unsigned>(columns[3 * stack + k])) != 3) return 0;
            all |= columns[3 * stack + k];
        }
        if (all != kAllDigits) return 0;
    }
    // The digits of each column, lowest first, as one-bit sets.
    std::uint16_t digit[9][3];
    for (int column = 0; column < 9; ++column) {
        std::uint16_t rest = columns[column];
        for (int k = 0; k < 3; ++k) {
            digit[column][k] = static_cast<std::uint16_t>(rest & -rest);
            rest = static_cast<std::uint16_t>(rest & (rest - 1));
        }
    }
    int visited = 0;
    RowDigits rows{};
    const int orderStep = firstColumnFixed ? 6 : 1;
    for (int order = 0; order < 216; order += orderStep) {
        // First stack: any order of each column.
        rows[0] = {0, 0, 0};
        int code = order;
        for (int column = 0; column < 3; ++column, code /= 6)
            for (int k = 0; k < 3; ++k)
                rows[0][permutationsOf3[code % 6][k]] |= digit[column][k];
        // Second stack: each column's orders that keep every digit out of
        // the row it already takes in the first stack (at most two).
        int options[3][2];
        int optionCount[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) {
            for (int p = 0; p < 6; ++p) {
                bool fits = true;
                for (int k = 0; k < 3; ++k)
                    if (rows[0][permutationsOf3[p][k]] & digit[3 + c][k]) fits = false;
                if (fits) options[c][optionCount[c]++] = p;
            }
        }
        for (int a = 0; a < optionCount[0]; ++a)
            for (int b = 0; b < optionCount[1]; ++b)
                for (int c = 0; c < optionCount[2]; ++c) {
                    const int chosen[3] = {options[0][a], options[1][b], options[2][c]};
                    rows[1] = {0, 0, 0};
                    for (int column = 0; column < 3; ++column)
                        for (int k = 0; k < 3; ++k)
                            rows[1][permutationsOf3[chosen[column]][k]] |= digit[3 + column][k];
                    // Third stack: each digit takes the row left to it; every
                    // column of the stack must then give one digit to each row.
                    bool fits = true;
                    for (int row = 0; row < 3 && fits; ++row) {
                        rows[2][row] =
                            static_cast<std::uint16_t>(kAllDigits & ~(rows[0][row] | rows[1][row]));
                        for (int column = 6; column < 9; ++column)
                            if (std::popcount(
                                    static_cast<unsigned>(rows[2][row] & columns[column])) != 1)
                                fits = false;
                    }
                    if (!fits) continue;
                    ++visited;
                    if (visit(rows)) return visited;
                }
    }
    return visited;
}

// Bits of one column of the top band, and the digits it leaves to the
// lower bands.
std::uint16_t columnBits(const std::string& band, int column) {
    std::uint16_t bits = 0;
    for (int row = 0; row < 3; ++row)
        bits = static_cast<std::uint16_t>(bits | 1u << (band[9 * row + column] - '1'));
    return bits;
}

} // namespace

int countBandFillings(const ColumnDigits& columns) {
    return 6 * forEachBandFilling(columns, true, [](const RowDigits&) { return false; });
}

std::string bandFilling(const ColumnDigits& columns, int index) {
    std::string band(27, '0');
    int seen = 0;
    forEachBandFilling(columns, false, [&](const RowDigits& rows) {
        if (seen++ != index) return false;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 9; ++column) {
                const unsigned bits = columns[column] & rows[column / 3][row];
                band[9 * row + column] = static_cast<char>('1' + std::countr_zero(bits));
            }
        return true;
    });
    return band;
}

std::string UniformGridSampler::randomBand() {
    std::string band(27, '0');
    std::array<char, 9> digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    std::shuffle(digits.begin(), digits.end(), random_);
    std::copy(digits.begin(), digits.end(), band.begin());
    // Second row: uniform among the rows that keep every box's digits apart
    // (one permutation in 30 does).
    for (;;) {
        std::shuffle(digits.begin(), digits.end(), random_);
        bool fits = true;
        for (int column = 0; column < 9 && fits; ++column) {
            const int box = column / 3;
            for (int k = 3 * box; k < 3 * box + 3; ++k)
                if (band[k] == digits[column]) fits = false;
        }
        if (fits) break;
    }
    std::copy(digits.begin(), digits.end(), band.begin() + 9);
    // Third row: each box's three remaining digits, in a uniform order.
    for (int box = 0; box < 3; ++box) {
        std::array<char, 3> rest{};
        int count = 0;
        for (char digit = '1'; digit <= '9'; ++digit) {
            bool used = false;
            for (int k = 3 * box; k < 3 * box + 3; ++k)
                if (band[k] == digit || band[9 + k] == digit) used = true;
            if (!used) rest[count++] = digit;
        }
        std::shuffle(rest.begin(), rest.end(), random_);
        std::copy(rest.begin(), rest.end(), band.begin() + 18 + 3 * box);
    }
    return band;
}

std::string UniformGridSampler::next() {
    // The acceptance F2 * F3 / 1728^2 as two independent draws, so that F3
    // is counted only when F2 has passed.
    std::uniform_int_distribution<int> acceptDraw(0, kMaxBandFillings - 1);
    for (;;) {
        const std::string top = randomBand();
        // The split: per stack, every digit picks one of the two columns
        // that do not hold it in the top band; a choice is kept when every
        // column gets three digits, which makes it uniform over the 56.
        ColumnDigits middle{}, bottom{};
        for (int stack = 0; stack < 3; ++stack) {
            for (;;) {
                std::uint16_t chosen[3] = {0, 0, 0};
                const auto coins = random_();
                for (int column = 0; column < 3; ++column) {
                    const std::uint16_t own = columnBits(top, 3 * stack + column);
                    for (int digit = 0; digit < 9; ++digit) {
                        if (!(own >> digit & 1)) continue;
                        const int shift = (coins >> digit) & 1;
                        const int target = (column + 1 + shift) % 3;
                        chosen[target] = static_cast<std::uint16_t>(chosen[target] | 1u << digit);
                    }
                }
                if (std::popcount(static_cast<unsigned>(chosen[0])) == 3 &&
                    std::popcount(static_cast<unsigned>(chosen[1])) == 3) {
                    for (int column = 0; column < 3; ++column) {
                        const int at = 3 * stack + column;
                        middle[at] = chosen[column];
                        bottom[at] = static_cast<std::uint16_t>(
                            kAllDigits & ~(chosen[column] | columnBits(top, at)));
                    }
                    break;
                }
            }
        }
        const int middleCount = countBandFillings(middle);
        if (acceptDraw(random_) >= middleCount) continue;
        const int bottomCount = countBandFillings(bottom);
        if (acceptDraw(random_) >= bottomCount) continue;
        std::uniform_int_distribution<int> middleDraw(0, middleCount - 1);
        std::uniform_int_distribution<int> bottomDraw(0, bottomCount - 1);
        const int middleIndex = middleDraw(random_);
        const int bottomIndex = bottomDraw(random_);
        return top + bandFilling(middle, middleIndex) + bandFilling(bottom, bottomIndex);
    }
}
