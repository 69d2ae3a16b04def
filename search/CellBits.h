// CellBits: a set of cell positions 0..80 in two 64-bit words, the form the
// hitting-set search works in (position p is bit p % 64 of word p / 64).
// Invariant: bits 81..127 stay clear, so counts and emptiness need no mask.
#pragma once

#include <bit>
#include <cstdint>

// The hot loops that count cells are compiled twice on x86-64, once for the
// popcnt instruction and once for the plain instruction set; the loader picks
// the copy the processor can run, so the binary stays portable.
#if defined(__x86_64__) && !defined(__POPCNT__)
#define SWEEPER_POPCNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define SWEEPER_POPCNT_CLONES
#endif

// The bits set in one word, by bit-slicing.
inline int wordCount(std::uint64_t word) {
    word -= (word >> 1) & 0x5555555555555555ull;
    word = (word & 0x3333333333333333ull) + ((word >> 2) & 0x3333333333333333ull);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((word * 0x0101010101010101ull) >> 56);
}

struct CellBits {
    std::uint64_t low = 0;  // positions 0..63
    std::uint64_t high = 0; // positions 64..80 as bits 0..16

    static constexpr std::uint64_t kHighMask = (std::uint64_t{1} << 17) - 1;

    static CellBits all() { return {~std::uint64_t{0}, kHighMask}; }
    static CellBits single(int position) {
        return position < 64 ? CellBits{std::uint64_t{1} << position, 0}
                             : CellBits{0, std::uint64_t{1} << (position - 64)};
    }

    bool empty() const { return (low | high) == 0; }
    // Population count, word by word in the classic bit-slicing form: the
    // builds target plain x86-64, where std::popcount is a library call, and
    // the compiler turns this form into the popcnt instruction wherever the
    // code may use it (-mpopcnt, or a function marked SWEEPER_POPCNT_CLONES).
    int count() const { return wordCount(low) + wordCount(high); }
    bool contains(int position) const {
        return position < 64 ? (low >> position) & 1u : (high >> (position - 64)) & 1u;
    }
    bool meets(const CellBits& other) const {
        return ((low & other.low) | (high & other.high)) != 0;
    }
    bool within(const CellBits& other) const {
        return ((low & ~other.low) | (high & ~other.high)) == 0;
    }
    // The lowest position; the set must not be empty.
    int lowest() const { return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(high); }
    // Removes the lowest position and returns it; the set must not be empty.
    int takeLowest() {
        if (low != 0) {
            const int position = std::countr_zero(low);
            low &= low - 1;
            return position;
        }
        const int position = 64 + std::countr_zero(high);
        high &= high - 1;
        return position;
    }

    void add(int position) { *this |= single(position); }
    void remove(int position) { *this = *this - single(position); }

    CellBits& operator|=(const CellBits& other) {
        low |= other.low;
        high |= other.high;
        return *this;
    }
    CellBits& operator&=(const CellBits& other) {
        low &= other.low;
        high &= other.high;
        return *this;
    }
    friend CellBits operator|(CellBits a, const CellBits& b) { return a |= b; }
    friend CellBits operator&(CellBits a, const CellBits& b) { return a &= b; }
    // The cells of a that are not in b.
    friend CellBits operator-(const CellBits& a, const CellBits& b) {
        return {a.low & ~b.low, a.high & ~b.high};
    }
    bool operator==(const CellBits& other) const = default;
};
