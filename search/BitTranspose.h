// BitTranspose: a 64x64 matrix of bits, one 64-bit word per row, turned
// about its diagonal in place, so that bit c of row r becomes bit r of row
// c. The tail roots build the holders of each cell (per cell, the parts
// that hold it) from the parts' cells this way: six rounds of word
// operations that do not depend on the bits, where setting the bits part by
// part and cell by cell ends a loop unpredictably twice per part.
//
// Invariants: allocation-free, no branch on the data; the rounds' loops have
// fixed bounds, so that the compiler unrolls them.
#pragma once

#include <cstdint>

namespace bit_transpose {

// One round over `Rows` rows: in every pair of rows k and k + J (k with bit J
// clear), the bits of row k whose column has bit J set change places with
// the bits of row k + J whose column has it clear (`low` holds the columns
// with bit J clear): the off-diagonal J x J blocks of each 2J x 2J block.
template <int Rows, int J>
[[gnu::always_inline]] inline void swapBlocks(std::uint64_t* rows, std::uint64_t low) {
    for (int base = 0; base < Rows; base += 2 * J)
        for (int k = base; k < base + J; ++k) {
            const std::uint64_t swapped = ((rows[k] >> J) ^ rows[k + J]) & low;
            rows[k] ^= swapped << J;
            rows[k + J] ^= swapped;
        }
}

[[gnu::always_inline]] inline void transpose64(std::uint64_t rows[64]) {
    swapBlocks<64, 32>(rows, 0x00000000FFFFFFFFull);
    swapBlocks<64, 16>(rows, 0x0000FFFF0000FFFFull);
    swapBlocks<64, 8>(rows, 0x00FF00FF00FF00FFull);
    swapBlocks<64, 4>(rows, 0x0F0F0F0F0F0F0F0Full);
    swapBlocks<64, 2>(rows, 0x3333333333333333ull);
    swapBlocks<64, 1>(rows, 0x5555555555555555ull);
}

// Two 32x32 matrices side by side, matrix 0 in the low halves of the rows
// and matrix 1 in the high halves: each turned about its own diagonal, by
// the last five rounds of transpose64.
[[gnu::always_inline]] inline void transpose32Pair(std::uint64_t rows[32]) {
    swapBlocks<32, 16>(rows, 0x0000FFFF0000FFFFull);
    swapBlocks<32, 8>(rows, 0x00FF00FF00FF00FFull);
    swapBlocks<32, 4>(rows, 0x0F0F0F0F0F0F0F0Full);
    swapBlocks<32, 2>(rows, 0x3333333333333333ull);
    swapBlocks<32, 1>(rows, 0x5555555555555555ull);
}

} // namespace bit_transpose
