// Bit helpers for the counters and any other code that walks bit sets held in
// unsigned words. Each takes a word by value and has no side effect except
// clearLowestBit, which changes the word it is given.
#pragma once

#include <bit>
#include <cstdint>

// Index of the lowest set bit; the word must not be zero.
inline int lowestBitIndex(std::uint32_t word) {
    return std::countr_zero(word);
}
inline int lowestBitIndex(std::uint64_t word) {
    return std::countr_zero(word);
}

// Number of set bits.
inline int bitCount(std::uint32_t word) {
    return std::popcount(word);
}
inline int bitCount(std::uint64_t word) {
    return std::popcount(word);
}

// True when at most one bit is set: x & (x - 1) removes the lowest set bit.
inline bool atMostOneBit(std::uint32_t word) {
    return (word & (word - 1)) == 0;
}

// Removes the lowest set bit and returns its index; the word must not be zero.
inline int clearLowestBit(std::uint32_t& word) {
    const int index = std::countr_zero(word);
    word &= word - 1;
    return index;
}

// Calls visit(index) for every set bit, lowest first.
template <typename Visit> inline void forEachSetBit(std::uint32_t word, Visit&& visit) {
    while (word != 0)
        visit(clearLowestBit(word));
}
