// MaskLanes: a mask of W 64-bit words (1 <= W <= 4) as one 256-bit vector
// of GCC's vector extension, its lanes past W zero, so that a mask operation
// is one instruction where the code is built for AVX2 (the tail's vector
// build) rather than W scalar ones. Masks pass by reference only: a vector
// passed by value would take another calling convention outside AVX2 code.
#pragma once

#include <cstdint>
#include <cstring>

namespace mask_lanes {

using Lanes = std::uint64_t __attribute__((vector_size(32)));

// The W words into `lanes`, the lanes past them zero. Four words are one
// load; fewer are gathered word by word, since a narrower store followed by
// a wider load of the same bytes stalls.
template <int W> [[gnu::always_inline]] inline void load(Lanes& lanes, const std::uint64_t* words) {
    static_assert(W >= 1 && W <= 4);
    if constexpr (W == 4)
        std::memcpy(&lanes, words, sizeof lanes);
    else if constexpr (W == 3)
        lanes = Lanes{words[0], words[1], words[2], 0};
    else if constexpr (W == 2)
        lanes = Lanes{words[0], words[1], 0, 0};
    else
        lanes = Lanes{words[0], 0, 0, 0};
}

// The first W lanes into the words.
template <int W>
[[gnu::always_inline]] inline void store(std::uint64_t* words, const Lanes& lanes) {
    if constexpr (W == 4) {
        std::memcpy(words, &lanes, sizeof lanes);
    } else {
        for (int w = 0; w < W; ++w)
            words[w] = lanes[w];
    }
}

} // namespace mask_lanes
