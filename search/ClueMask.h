// ClueMask: the additional unavoidable sets that the clues chosen so far hit,
// one bit per set over W 64-bit words (W = 1..5, one per build). Bit k is bit
// k % 64 of word k / 64 and stands for additional set k. Bits at or beyond the
// number of additional sets are never set, so the lowest zero bit is at most
// that number and equals it exactly when every additional set is hit.
#pragma once

#include <cstdint>

#include "search/BitTricks.h"

template <int W> struct ClueMask {
    static_assert(W >= 1 && W <= 5, "a mask has 1 to 5 words");
    static constexpr int kWords = W;
    static constexpr int kBits = 64 * W; // additional sets one mask can carry

    std::uint64_t words[W] = {}; // bit k of the mask is bit k % 64 of words[k / 64]

    void clear() {
        for (std::uint64_t& word : words)
            word = 0;
    }
    void setBit(int k) { words[k >> 6] |= std::uint64_t{1} << (k & 63); }
    bool testBit(int k) const { return (words[k >> 6] >> (k & 63)) & 1u; }

    ClueMask& operator|=(const ClueMask& other) {
        for (int w = 0; w < W; ++w)
            words[w] |= other.words[w];
        return *this;
    }
    bool operator==(const ClueMask& other) const = default;

    // Index of the lowest zero bit, kBits when every bit is set. The words are
    // scanned from word 0 up, so the first unhit set of the lowest index wins.
    int lowestZeroBit(const std::uint8_t* lowestZeroOf16) const {
        for (int w = 0; w < W; ++w)
            if (words[w] != ~std::uint64_t{0})
                return 64 * w + lowestZeroBitOfWord(words[w], lowestZeroOf16);
        return kBits;
    }
};
