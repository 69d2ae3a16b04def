// The bit matrices turned about their diagonals (search/BitTranspose.h),
// against the bit-by-bit definition on random and on sparse matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "search/BitTranspose.h"

namespace {

bool bit(std::uint64_t word, int position) {
    return (word >> position) & 1;
}

// Random rows, every other matrix sparse (a few bits per row, as a tail
// root's parts have cells), some rows left empty.
void fill(std::uint64_t* rows, int count, std::mt19937_64& random, int round) {
    for (int r = 0; r < count; ++r) {
        rows[r] = random();
        if (round % 2 == 1) rows[r] &= random() & random() & random();
        if (random() % 8 == 0) rows[r] = 0;
    }
}

TEST(BitTranspose, Turns64RowsAboutTheDiagonal) {
    std::mt19937_64 random(7);
    for (int round = 0; round < 200; ++round) {
        std::uint64_t rows[64];
        fill(rows, 64, random, round);
        std::uint64_t turned[64];
        std::copy(rows, rows + 64, turned);
        bit_transpose::transpose64(turned);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c)
                ASSERT_EQ(bit(turned[c], r), bit(rows[r], c)) << "round " << round;
    }
}

TEST(BitTranspose, TurnsTwo32RowMatricesSideBySide) {
    std::mt19937_64 random(11);
    for (int round = 0; round < 200; ++round) {
        std::uint64_t rows[32];
        fill(rows, 32, random, round);
        std::uint64_t turned[32];
        std::copy(rows, rows + 32, turned);
        bit_transpose::transpose32Pair(turned);
        for (int half = 0; half < 2; ++half)
            for (int r = 0; r < 32; ++r)
                for (int c = 0; c < 32; ++c)
                    ASSERT_EQ(bit(turned[c], 32 * half + r), bit(rows[r], 32 * half + c))
                        << "round " << round;
    }
}

} // namespace
