// The bit tricks of the clue search, one comment each; everything else calls
// them by name. Cell sets are 96 bits in three 32-bit words (position p is bit
// p % 32 of word p / 32); hitting-set masks are 64-bit words.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "core/CellSet.h"

// Bit p of a 96-bit cell set.
inline bool hasCellBit(const std::uint32_t words[3], int position) {
    return (words[position >> 5] >> (position & 31)) & 1u;
}

#if defined(__clang__)
// The bits of x where mask has ones, packed into the low bits in order
// (the pext instruction of BMI2), for code that runs only where the
// processor has BMI2. Clang checks a builtin's target where it is written,
// so under clang the instruction sits in a function built for BMI2 (a
// call); GCC takes the builtin where it is inlined into the vector build.
[[gnu::target("bmi2")]] inline std::uint64_t parallelExtract(std::uint64_t x, std::uint64_t mask) {
    return __builtin_ia32_pext_di(x, mask);
}
#endif

// Index 0..63 of the lowest zero bit of a word that is not all ones, by two
// halvings and one look-up of its lowest 16 bits that are not all ones:
// lowestZeroOf16[v] is the lowest zero bit of the 16-bit value v.
inline int lowestZeroBitOfWord(std::uint64_t word, const std::uint8_t* lowestZeroOf16) {
    int base = 0;
    std::uint32_t half = static_cast<std::uint32_t>(word);
    if (half == 0xFFFFFFFFu) {
        half = static_cast<std::uint32_t>(word >> 32);
        base += 32;
    }
    std::uint32_t quarter = half & 0xFFFFu;
    if (quarter == 0xFFFFu) {
        quarter = half >> 16;
        base += 16;
    }
    return base + lowestZeroOf16[quarter];
}

// The table lowestZeroBitOfWord reads: 65536 entries, entry v the index 0..16
// of the lowest zero bit of the 16-bit value v (16 for 0xFFFF).
inline std::vector<std::uint8_t> lowestZeroBitTable() {
    std::vector<std::uint8_t> table(65536);
    for (int value = 0; value < 65536; ++value) {
        int bit = 0;
        while (bit < 16 && ((value >> bit) & 1))
            ++bit;
        table[value] = static_cast<std::uint8_t>(bit);
    }
    return table;
}

// Population count of a word. The builds target plain x86-64, where
// std::popcount is a library call, so the plain form counts by bit-slicing;
// kHardware is for callers compiled for the popcnt instruction (a function
// with the target attribute "popcnt", chosen where the processor has it),
// where std::popcount is that instruction.
template <bool kHardware> [[gnu::always_inline]] inline int wordPopcount(std::uint64_t x) {
    if constexpr (kHardware) {
        return std::popcount(x);
    } else {
        x = x - ((x >> 1) & 0x5555555555555555ull);
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<int>((x * 0x0101010101010101ull) >> 56);
    }
}

// Population count of two words (a cell set's), as wordPopcount: the plain
// form sums the bytes of both before one multiplication.
template <bool kHardware>
[[gnu::always_inline]] inline int pairPopcount(std::uint64_t low, std::uint64_t high) {
    if constexpr (kHardware) {
        return std::popcount(low) + std::popcount(high);
    } else {
        return plainPairPopcount(low, high);
    }
}
