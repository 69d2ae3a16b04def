// CellSet: a set of cell positions 0..80 (row * 9 + column) in two 64-bit
// words, position p being bit p % 64 of word p / 64: the one cell-set value
// of the libraries, from the set finders to the hitting-set search.
// Invariant: bits 81..127 stay clear, so counts and emptiness need no mask.
// The small operations are always inlined: the search's hot loops are built
// on them, and the compiler's own budget leaves some out of line in a large
// caller.
#pragma once

#include <bit>
#include <cstdint>

// Population count of two words without the popcnt instruction: the bits of
// both are summed bytewise before one multiplication.
[[gnu::always_inline]] inline int plainPairPopcount(std::uint64_t low, std::uint64_t high) {
    constexpr std::uint64_t m1 = 0x5555555555555555ull, m2 = 0x3333333333333333ull,
                            m4 = 0x0F0F0F0F0F0F0F0Full, bytes = 0x0101010101010101ull;
    std::uint64_t a = low - ((low >> 1) & m1);
    std::uint64_t b = high - ((high >> 1) & m1);
    a = (a & m2) + ((a >> 2) & m2);
    b = (b & m2) + ((b >> 2) & m2);
    // Each byte of a and b holds at most 8, so their sum fits a byte.
    const std::uint64_t sum = ((a + (a >> 4)) & m4) + ((b + (b >> 4)) & m4);
    return static_cast<int>((sum * bytes) >> 56);
}

struct CellSet {
    std::uint64_t low = 0;  // positions 0..63
    std::uint64_t high = 0; // positions 64..80 as bits 0..16

    static constexpr std::uint64_t kHighMask = (std::uint64_t{1} << 17) - 1;

    [[gnu::always_inline]] static CellSet all() { return {~std::uint64_t{0}, kHighMask}; }
    [[gnu::always_inline]] static CellSet single(int position) {
        return position < 64 ? CellSet{std::uint64_t{1} << position, 0}
                             : CellSet{0, std::uint64_t{1} << (position - 64)};
    }

    // The set held in three 32-bit words, position p as bit p % 32 of word
    // p / 32 (the layout of the search's prefix masks); bits 81..95 of the
    // words are ignored.
    static CellSet fromWords(const std::uint32_t words[3]) {
        return {words[0] | (std::uint64_t{words[1]} << 32), words[2] & kHighMask};
    }
    // The same layout written out: words receives the set, bits 81..95 clear.
    void toWords(std::uint32_t words[3]) const {
        words[0] = static_cast<std::uint32_t>(low);
        words[1] = static_cast<std::uint32_t>(low >> 32);
        words[2] = static_cast<std::uint32_t>(high);
    }

    [[gnu::always_inline]] bool empty() const { return (low | high) == 0; }
    // Population count. The builds target plain x86-64, where std::popcount
    // is a library call, so both words are counted at once by bit-slicing,
    // unless the compiler may use the popcnt instruction (-mpopcnt).
    [[gnu::always_inline]] int count() const {
#ifdef __POPCNT__
        return std::popcount(low) + std::popcount(high);
#else
        return plainPairPopcount(low, high);
#endif
    }
    [[gnu::always_inline]] bool contains(int position) const {
        return position < 64 ? (low >> position) & 1u : (high >> (position - 64)) & 1u;
    }
    [[gnu::always_inline]] bool meets(const CellSet& other) const {
        return ((low & other.low) | (high & other.high)) != 0;
    }
    [[gnu::always_inline]] bool within(const CellSet& other) const {
        return ((low & ~other.low) | (high & ~other.high)) == 0;
    }
    // The lowest position; the set must not be empty.
    [[gnu::always_inline]] int lowest() const {
        return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(high);
    }
    // Removes the lowest position and returns it; the set must not be empty.
    [[gnu::always_inline]] int takeLowest() {
        if (low != 0) {
            const int position = std::countr_zero(low);
            low &= low - 1;
            return position;
        }
        const int position = 64 + std::countr_zero(high);
        high &= high - 1;
        return position;
    }

    [[gnu::always_inline]] void add(int position) {
        *this |= single(position);
    }
    [[gnu::always_inline]] void remove(int position) {
        *this = *this - single(position);
    }

    [[gnu::always_inline]] CellSet& operator|=(const CellSet& other) {
        low |= other.low;
        high |= other.high;
        return *this;
    }
    [[gnu::always_inline]] CellSet& operator&=(const CellSet& other) {
        low &= other.low;
        high &= other.high;
        return *this;
    }
    [[gnu::always_inline]] friend CellSet operator|(CellSet a, const CellSet& b) {
        return a |= b;
    }
    [[gnu::always_inline]] friend CellSet operator&(CellSet a, const CellSet& b) {
        return a &= b;
    }
    // The cells of a that are not in b.
    [[gnu::always_inline]] friend CellSet operator-(const CellSet& a, const CellSet& b) {
        return {a.low & ~b.low, a.high & ~b.high};
    }
    [[gnu::always_inline]] bool operator==(const CellSet& other) const = default;
};
