// Writes random completed grids (standard rules), one 81-digit line each, to
// standard output: input for long runs of the set tool over many grids.
//   make_grids <count> [seed]
// The same count and seed always give the same lines.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Digits still free in each row, column and box, one bit per digit 1..9.
struct FillState {
    int grid[81] = {};
    unsigned rowFree[9] = {}, columnFree[9] = {}, boxFree[9] = {};
};

int boxOf(int position) {
    return (position / 27) * 3 + (position % 9) / 3;
}

// Fills cells from `position` on in row-major order, trying digits in a fresh
// random order at each cell. Row-major filling of an empty grid backtracks
// rarely, so a grid costs a few thousand steps at most.
bool fill(FillState& state, int position, std::mt19937& random) {
    if (position == 81) return true;
    const int row = position / 9, column = position % 9, box = boxOf(position);
    int digits[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(digits, digits + 9, random);
    for (int digit : digits) {
        const unsigned bit = 1u << digit;
        if (!(state.rowFree[row] & state.columnFree[column] & state.boxFree[box] & bit)) continue;
        state.rowFree[row] &= ~bit;
        state.columnFree[column] &= ~bit;
        state.boxFree[box] &= ~bit;
        state.grid[position] = digit;
        if (fill(state, position + 1, random)) return true;
        state.rowFree[row] |= bit;
        state.columnFree[column] |= bit;
        state.boxFree[box] |= bit;
    }
    return false;
}

bool parseCount(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    long long count = 0, seed = 1;
    if (argc < 2 || argc > 3 || !parseCount(argv[1], count) ||
        (argc == 3 && !parseCount(argv[2], seed))) {
        std::fprintf(stderr, "usage: make_grids <count> [seed]\n");
        return 1;
    }
    std::mt19937 random(static_cast<unsigned>(seed));
    char line[83];
    line[81] = '\n';
    line[82] = '\0';
    for (long long n = 0; n < count; ++n) {
        FillState state;
        std::fill(state.rowFree, state.rowFree + 9, 0x3FEu);
        std::fill(state.columnFree, state.columnFree + 9, 0x3FEu);
        std::fill(state.boxFree, state.boxFree + 9, 0x3FEu);
        fill(state, 0, random);
        for (int p = 0; p < 81; ++p)
            line[p] = static_cast<char>('0' + state.grid[p]);
        if (std::fputs(line, stdout) < 0) break;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "make_grids: writing the grids failed\n");
        return 1;
    }
    return 0;
}
