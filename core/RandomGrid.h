// Completed grids drawn uniformly from all 6,670,903,752,021,072,936,960
// grids (standard rules), and the band counting they rest on.
//
// A grid is its top band, the split of each column's six other digits
// between the middle and the bottom band, and the fillings of those two
// bands. The split is free per stack: each digit goes to one of the two
// columns of the stack that do not hold it in the top band, three digits
// to a column (56 ways per stack). Once the digits of every column of a band
// are known, the band's fillings depend on nothing else, and the two lower
// bands fill independently. So a grid is drawn exactly uniformly by:
// a uniform top band, a uniform split, accepted with probability
// F2 * F3 / 1728^2 (F2, F3: the fillings of the two lower bands, each at
// most 1728), then a uniform filling of each lower band. Every grid arises
// from exactly one such draw, each with the same probability.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

// Digits of one column inside a band: bit d - 1 for digit d.
using ColumnDigits = std::array<std::uint16_t, 9>;

// The largest number of fillings of a band with given column digits: the
// rows of the first stack's columns in any order (6^3), then at most two
// orders for each column of the second stack, the third stack forced.
constexpr int kMaxBandFillings = 216 * 8;

// Number of 3 x 9 bands (every row holds each digit once, every box too)
// whose columns hold exactly the given digits. Each column must hold three
// digits and the three columns of each stack must hold all nine; otherwise
// the count is 0.
int countBandFillings(const ColumnDigits& columns);

// The filling number index (0 <= index < countBandFillings(columns)) of
// the band, written as 27 characters '1'..'9', row-major.
std::string bandFilling(const ColumnDigits& columns, int index);

class UniformGridSampler {
  public:
    explicit UniformGridSampler(std::uint64_t seed) : random_(seed) {}

    // The next grid: 81 characters '1'..'9', row-major.
    std::string next();

  private:
    std::string randomBand();

    std::mt19937_64 random_;
};
