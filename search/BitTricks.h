// The bit tricks of the clue search, one comment each; everything else calls
// them by name. Cell sets are 96 bits in three 32-bit words (position p is bit
// p % 32 of word p / 32); hitting-set masks are 64-bit words.
#pragma once

#include <cstdint>
#include <vector>

// Bit p of a 96-bit cell set.
inline bool hasCellBit(const std::uint32_t words[3], int position) {
    return (words[position >> 5] >> (position & 31)) & 1u;
}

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
