// CellWords: a set of cell positions 0..80 in 96 bits, the layout of the prefix
// masks of a SearchSet (position p is bit p % 32 of word p / 32), so that a
// prefix mask can be OR-ed in as it is stored.
#pragma once

#include <cstdint>

#include "search/BitTricks.h"

struct CellWords {
    std::uint32_t words[3] = {}; // bits 81..95 stay clear

    void clear() { words[0] = words[1] = words[2] = 0; }
    void add(const std::uint32_t mask[3]) {
        words[0] |= mask[0];
        words[1] |= mask[1];
        words[2] |= mask[2];
    }
    bool contains(int position) const { return hasCellBit(words, position); }
};
