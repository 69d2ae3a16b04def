// The catalogue walk. A canonical grid has its top band's rows as given,
// the rows of each lower band ascending, and the middle band's first row
// below the bottom band's (rows of one band differ in every column, so
// these orders are fixed by the first column alone). The walk fills the six
// lower rows cell by cell in reading order, smallest digit first, so grids
// come in ascending order. The top band of a canonical grid is its smallest
// band, stacks included: a middle band of a smaller class cuts the walk,
// and a complete grid with a bottom band or a stack of a smaller class is
// dropped, each found by one look-up of the band's class number. A grid
// left is kept when no symmetry makes it smaller; unless another band or
// stack is of the top band's class, only the top band's automorphisms can.
#include "core/GridCatalogue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "core/GridSymmetry.h"

namespace {

// Rows 2 and 3 of the canonical bands in ascending order; row 1 of every
// one is 123456789.
const char* const kCanonicalBands[kCanonicalBandCount] = {
    "456789123789123456", "456789123789123465", "456789123789123564", "456789123789132465",
    "456789123789132546", "456789123789132564", "456789123789231564", "456789123789231645",
    "456789123798132465", "456789123798132546", "456789123798132564", "456789123798213564",
    "456789123798213654", "456789123798231564", "456789123798231645", "456789123897231564",
    "456789123897231645", "456789132789123546", "456789132789132546", "456789132789132564",
    "456789132789213456", "456789132789213645", "456789132789213654", "456789132789231546",
    "456789132789231564", "456789132879231564", "456789231789123645", "456789231789132546",
    "456789231789231564", "456789231789312456", "456789231798213645", "457189236689237145",
    "457189236689237154", "457189236689237415", "457189236689237451", "457189236689237514",
    "457189236689237541", "457189236689273145", "457189236689273154", "457189236689273415",
    "457189236689273451", "457189236689273514", "457189236689273541", "457189236689327145",
    "457189236689327154", "457189236689327415", "457189236689327451", "457189236689327514",
    "457189236689327541", "457189236689372145", "457189236689372154", "457189236689372415",
    "457189236689372451", "457189236689372514", "457189236689372541", "457189236689723145",
    "457189236689723154", "457189236689723415", "457189236689723514", "457189236689723541",
    "457189236689732145", "457189236689732154", "457189236689732415", "457189236689732514",
    "457189236689732541", "457189236698237145", "457189236698237154", "457189236698237415",
    "457189236698237514", "457189236698237541", "457189236698273145", "457189236698273154",
    "457189236698273415", "457189236698273514", "457189236698273541", "457189236698327145",
    "457189236698327154", "457189236698327415", "457189236698327541", "457189236698372145",
    "457189236698372154", "457189236698372415", "457189236698372514", "457189236698372541",
    "457189236698723145", "457189236698723154", "457189236698723415", "457189236698723514",
    "457189236698732145", "457189236698732154", "457189236698732415", "457189236698732514",
    "457189236869237145", "457189236869237514", "457189236869273145", "457189236869273154",
    "457189236869273415", "457189236869273514", "457189236869327154", "457189236869327415",
    "457189236869327514", "457189236869372145", "457189236869372154", "457189236869372415",
    "457189236869372514", "457189236869723145", "457189236869723154", "457189236869723514",
    "457189236869732145", "457189236869732154", "457189236896237145", "457189236896237154",
    "457189236896237514", "457189236896273145", "457189236896273154", "457189236896273514",
    "457189236896327145", "457189236896327154", "457189236896327514", "457189236896372145",
    "457189236896372154", "457189236896372514", "457189236896723154", "457189236896723514",
    "457189236896732154", "457189236896732514", "457189236968237154", "457189236968237514",
    "457189236968273514", "457189236968327154", "457189236968327514", "457189236968372154",
    "457189236968372514", "457189236968723154", "457189236968732154", "457189236986237154",
    "457189236986273154", "457189236986327154", "457189236986372154", "457189263689237145",
    "457189263689237415", "457189263689237451", "457189263689237514", "457189263689273154",
    "457189263689273415", "457189263689273451", "457189263689273514", "457189263689273541",
    "457189263689327154", "457189263689327415", "457189263689327514", "457189263689327541",
    "457189263689372145", "457189263689372154", "457189263689372415", "457189263689372451",
    "457189263689372514", "457189263689723145", "457189263689723154", "457189263689723451",
    "457189263689732145", "457189263689732154", "457189263689732415", "457189263689732451",
    "457189263689732514", "457189263689732541", "457189263698237154", "457189263698237415",
    "457189263698237451", "457189263698237514", "457189263698273145", "457189263698273415",
    "457189263698273451", "457189263698273514", "457189263698327145", "457189263698327154",
    "457189263698327415", "457189263698327451", "457189263698327514", "457189263698372154",
    "457189263698372415", "457189263698372514", "457189263698372541", "457189263698732145",
    "457189263698732154", "457189263698732451", "457189263869237154", "457189263869237415",
    "457189263869237514", "457189263869273451", "457189263869327415", "457189263869327451",
    "457189263869327514", "457189263869372145", "457189263869372154", "457189263869372514",
    "457189263896237145", "457189263896237154", "457189263896237451", "457189263896327145",
    "457189263896327154", "457189263896327415", "457189263896327451", "457189263896327514",
    "457189263896327541", "457189263896372145", "457189263896372154", "457189263896372451",
    "457189263968327145", "457189263968327154", "457189263968327415", "457189263968327514",
    "457189263968327541", "457189263968372145", "457189263986327145", "457189263986327154",
    "457189263986327451", "457189326689237451", "457189326689237514", "457189326689237541",
    "457189326689273145", "457189326689273451", "457189326689273541", "457189326689327154",
    "457189326689327451", "457189326689327541", "457189326689372415", "457189326689372541",
    "457189326689723145", "457189326689723415", "457189326689732145", "457189326689732415",
    "457189326689732514", "457189326689732541", "457189326698237145", "457189326698237541",
    "457189326698273514", "457189326698273541", "457189326698732415", "457189326869372514",
    "457189623689237145", "457189623689237154", "457189623689273145", "457189623689273154",
    "457189623689273541", "457189623689327145", "457189623689327154", "457189623689372145",
    "457189623689372154", "457189623689372514", "457189623689723145", "457189623689723154",
    "457189623689723415", "457189623689723451", "457189623689723514", "457189623689723541",
    "457189623689732145", "457189623689732154", "457189623689732415", "457189623689732451",
    "457189623689732514", "457189623689732541", "457189623698237145", "457189623698237154",
    "457189623698237541", "457189623698273145", "457189623698273154", "457189623698327145",
    "457189623698327154", "457189623698327514", "457189623698372145", "457189623698372154",
    "457189623698732145", "457189623698732154", "457189623698732415", "457189623698732514",
    "457189623698732541", "457189623869237145", "457189623869273145", "457189623869273154",
    "457189623869273451", "457189623869327154", "457189623869372145", "457189623869372154",
    "457189623896237145", "457189623896237154", "457189623896237415", "457189623896237451",
    "457189623896237514", "457189623896237541", "457189623896327145", "457189623896327154",
    "457189623896327415", "457189623896327451", "457189623896327514", "457189623896372145",
    "457189623896372154", "457189623896372451", "457189623968327145", "457189623968327154",
    "457189623968327415", "457189623968372145", "457189623968372154", "457189623986327145",
    "457189623986327154", "457189623986327415", "457189623986327451", "457189623986327514",
    "457189623986327541", "457189632689237145", "457189632689273145", "457189632689273154",
    "457189632689273514", "457189632689327154", "457189632689372145", "457189632689372154",
    "457189632689723145", "457189632689723514", "457189632689732145", "457189632689732154",
    "457189632689732514", "457189632689732541", "457189632698237145", "457189632698237154",
    "457189632698237514", "457189632698273145", "457189632698327145", "457189632698327154",
    "457189632698327541", "457189632698372154", "457189632698732145", "457189632698732514",
    "457189632869273145", "457189632869372145", "457189632896237145", "457189632896237415",
    "457189632896327145", "457189632896327154", "457189632896327451", "457189632896327541",
    "457189632896372145", "457189632896372154", "457189632896372451", "457189632968327145",
    "457189632968327154", "457189632968327451", "457189632986327145", "457289163689173452",
    "457289163689713254", "457289163698137425", "457289163698137524", "457289163698317254",
    "457289163698317524", "457289163698713254", "457289163869713245", "457289163869731245",
    "457289163869731524", "457289163896317245", "457289163896731524", "457289613689173245",
    "457289613689713245", "457289613689713254", "457289613698137254", "457289613698317245",
    "457289613698317254", "457289613698713245", "457289613869713245", "457289613869731245",
    "457289613869731254", "457289613896137245", "457289613896137254", "457289613896317245",
    "457289613896317425", "457289613896731245", "457289613896731254", "457289613968137245",
    "457289613968137254", "457289613968731245", "457289613986137245", "457289631689173245",
    "457289631689713254", "457289631698317254", "457289631869713245", "457289631869713254",
    "457289631869731245", "457289631869731254", "457289631896137245", "457289631896137254",
    "457289631896137425", "457289631896317245", "457289631896317254", "457289631896731245",
    "457289631968137254", "457289631968731245", "457289631968731254", "457289631986137245",
    "457289631986137254", "457389612896127345", "457389612896127354", "457389612896172345",
    "457389612896172354", "457389612896217345", "457389612896217354", "457389612896271345",
    "457389612896271354", "457389612896712354", "457389612896721354", "457389612986172354",
    "457389612986217354", "457389621896127345", "457389621896217354", "457389621986127354",
    "457893612896127345", "457893612896127354", "457893612896217354", "457893612986217354",
};

// The class number of any band, found in one table look-up. A band is
// first relabelled so that its first row reads 123456789; it is then fixed
// by its second row (one of 12,096) and, box by box, the order of its third
// row's three digits (6^3 ways). The table is filled from the images of the
// 416 canonical bands under every row order and column order (7776 each),
// which reach every band so relabelled; the images equal to the canonical
// band itself are kept as the band's automorphisms.
struct BandAutomorphism {
    std::uint8_t columns[9]; // image column j is source column columns[j]
    std::uint8_t label[9];   // source digit (0..8) -> image digit
};

class BandTable {
  public:
    static const BandTable& instance() {
        static const BandTable table;
        return table;
    }

    // The class number of the band with rows first, second and third
    // (digits 0..8).
    int number(const std::uint8_t* first, const std::uint8_t* second,
               const std::uint8_t* third) const {
        return number_[slot(first, second, third,
                            [this](int permutation) { return rowRank_[permutation]; })];
    }

    // The automorphisms of canonical band band, the identity first.
    const std::vector<BandAutomorphism>& automorphisms(int band) const {
        return automorphisms_[band];
    }

  private:
    // Set bits of each 9-bit word; a table, as the build targets processors
    // without a population-count instruction.
    static constexpr std::array<std::uint8_t, 512> kBitCount = [] {
        std::array<std::uint8_t, 512> counts{};
        for (unsigned word = 1; word < 512; ++word)
            counts[word] = static_cast<std::uint8_t>(counts[word >> 1] + (word & 1));
        return counts;
    }();
    static constexpr std::uint8_t kIdentity[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    static constexpr int kSecondRows = 12096;
    static constexpr int kBands = kSecondRows * 216; // bands whose first row reads 123456789
    static constexpr int kPermutations = 362880;     // 9!

    // Position of a band in the table; rank maps the permutation number of
    // the relabelled second row to its rank among the second rows.
    template <typename Rank>
    static int slot(const std::uint8_t* first, const std::uint8_t* second,
                    const std::uint8_t* third, Rank&& rank) {
        static constexpr int factorial[9] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320};
        // Relative order of three digits -> 0..5; the two impossible
        // patterns never occur.
        static constexpr std::uint8_t orderOfThree[8] = {5, 4, 3, 0, 0, 1, 2, 0};
        std::uint8_t label[9];
        for (int j = 0; j < 9; ++j)
            label[first[j]] = static_cast<std::uint8_t>(j);
        // Lehmer code: each digit counts the smaller digits not yet used.
        unsigned used = 0;
        int permutation = 0;
        for (int j = 0; j < 9; ++j) {
            const unsigned digit = label[second[j]];
            const int smallerFree = static_cast<int>(digit) - kBitCount[used & ((1u << digit) - 1)];
            permutation += smallerFree * factorial[8 - j];
            used |= 1u << digit;
        }
        int boxes = 0;
        for (int box = 0; box < 3; ++box) {
            const std::uint8_t x = label[third[3 * box]], y = label[third[3 * box + 1]],
                               z = label[third[3 * box + 2]];
            boxes = 6 * boxes + orderOfThree[(x < y) | (y < z) << 1 | (x < z) << 2];
        }
        return 216 * rank(permutation) + boxes;
    }

    BandTable() : rowRank_(kPermutations, -1), number_(kBands, 0xFFFF), automorphisms_(416) {
        static constexpr int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                             {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        int ranked = 0;
        auto rankOrAdd = [&](int permutation) {
            if (rowRank_[permutation] < 0)
                rowRank_[permutation] = static_cast<std::int16_t>(ranked++);
            return rowRank_[permutation];
        };
        for (int band = 0; band < kCanonicalBandCount; ++band) {
            const std::string text = canonicalBandText(band);
            std::uint8_t canonical[3][9];
            for (int k = 0; k < 27; ++k)
                canonical[k / 9][k % 9] = static_cast<std::uint8_t>(text[k] - '1');
            for (const auto& rows : orders)
                for (const auto& stacks : orders)
                    for (int code = 0; code < 216; ++code) {
                        BandAutomorphism map{};
                        for (int stack = 0, rest = code; stack < 3; ++stack, rest /= 6)
                            for (int k = 0; k < 3; ++k)
                                map.columns[3 * stack + k] = static_cast<std::uint8_t>(
                                    3 * stacks[stack] + orders[rest % 6][k]);
                        std::uint8_t image[3][9];
                        for (int row = 0; row < 3; ++row)
                            for (int j = 0; j < 9; ++j)
                                image[row][j] = canonical[rows[row]][map.columns[j]];
                        number_[slot(image[0], image[1], image[2], rankOrAdd)] =
                            static_cast<std::uint16_t>(band);
                        for (int j = 0; j < 9; ++j)
                            map.label[image[0][j]] = static_cast<std::uint8_t>(j);
                        bool fixed = true;
                        for (int row = 1; row < 3 && fixed; ++row)
                            for (int j = 0; j < 9 && fixed; ++j)
                                fixed = map.label[image[row][j]] == canonical[row][j];
                        if (!fixed) continue;
                        std::vector<BandAutomorphism>& found = automorphisms_[band];
                        found.push_back(map);
                        // The rows may be permuted with the columns in place, so
                        // the identity is the one that also keeps the digits.
                        const bool identity = std::equal(map.columns, map.columns + 9, kIdentity) &&
                                              std::equal(map.label, map.label + 9, kIdentity);
                        if (identity) std::swap(found.front(), found.back());
                    }
        }
    }

    std::vector<std::int16_t> rowRank_; // permutation number of a second row -> its rank, or -1
    std::vector<std::uint16_t> number_; // table slot -> class number of the band
    std::vector<std::vector<BandAutomorphism>> automorphisms_; // per canonical band
};

constexpr unsigned kAllDigits = 0x1FF;

// The plain walk over one unit, the reference of the fast walk below: every
// middle and bottom band and every complete grid goes through the general
// canonical-form search.
class ReferenceUnitWalk {
  public:
    ReferenceUnitWalk(int band, const std::string& fourthRow, const CatalogueVisitor& visit)
        : visit_(visit) {
        const std::string top = canonicalBandText(band);
        for (int k = 0; k < 27; ++k)
            grid_[k] = top[k];
        topBand_.assign(top);
        for (int column = 0; column < 9; ++column) {
            columnFree_[column] = kAllDigits;
            for (int row = 0; row < 3; ++row)
                columnFree_[column] &= ~(1u << (top[9 * row + column] - '1'));
        }
        for (int column = 0; column < 9; ++column) {
            const unsigned bit = 1u << (fourthRow[column] - '1');
            grid_[27 + column] = fourthRow[column];
            columnFree_[column] &= ~bit;
        }
    }

    bool run() {
        for (int row = 4; row < 9; ++row)
            rowFree_[row] = kAllDigits;
        for (int box = 0; box < 3; ++box) {
            boxFree_[box] = kAllDigits;
            for (int column = 3 * box; column < 3 * box + 3; ++column)
                boxFree_[box] &= ~(1u << (grid_[27 + column] - '1'));
        }
        return fill(36);
    }

  private:
    bool fill(int position) {
        if (position == 81) {
            if (bandHasSmallerImage(std::string_view(grid_ + 54, 27), topBand_)) return true;
            const int count = canonicalSymmetryCount(std::string_view(grid_, 81));
            return count == 0 || visit_(grid_, count);
        }
        if (position == 54) {
            // The middle band is complete; the bottom band's boxes start empty.
            if (bandHasSmallerImage(std::string_view(grid_ + 27, 27), topBand_)) return true;
            unsigned middleBoxes[3];
            std::copy(boxFree_, boxFree_ + 3, middleBoxes);
            std::fill(boxFree_, boxFree_ + 3, kAllDigits);
            const bool goOn = fillCell(position);
            std::copy(middleBoxes, middleBoxes + 3, boxFree_);
            return goOn;
        }
        return fillCell(position);
    }

    bool fillCell(int position) {
        const int row = position / 9, column = position % 9;
        const int box = column / 3;
        unsigned candidates = columnFree_[column] & rowFree_[row] & boxFree_[box];
        if (column == 0) {
            // First digits: ascending inside each lower band, and the bottom
            // band's first row after the middle band's.
            const int above = grid_[position - 9] - '1';
            if (row == 6) {
                candidates &= ~((2u << (grid_[27] - '1')) - 1);
                candidates &= candidates & (0u - candidates); // the smallest left
            } else {
                candidates &= ~((2u << above) - 1);
            }
        }
        while (candidates != 0) {
            const unsigned bit = candidates & (0u - candidates);
            candidates &= candidates - 1;
            grid_[position] = static_cast<char>('1' + std::countr_zero(bit));
            columnFree_[column] &= ~bit;
            rowFree_[row] &= ~bit;
            boxFree_[box] &= ~bit;
            const bool goOn = fill(position + 1);
            columnFree_[column] |= bit;
            rowFree_[row] |= bit;
            boxFree_[box] |= bit;
            if (!goOn) return false;
        }
        return true;
    }

    const CatalogueVisitor& visit_;
    char grid_[81];            // the grid so far, row-major
    std::string topBand_;      // its top band
    unsigned columnFree_[9];   // per column: digits still free (bit d - 1 for digit d)
    unsigned rowFree_[9] = {}; // per lower row: digits still free
    unsigned boxFree_[3] = {}; // per box of the band being filled: digits still free
};

// The walk over one unit: free digits per column, row and box of the lower
// bands, the grid so far. It makes the same grids in the same order as the
// reference walk, with cheaper tests: a middle or bottom band, or a stack,
// is compared with the top band by its class number; a complete grid whose
// top band's class appears nowhere else can only be made smaller by a
// symmetry that keeps the top band in place, that is by one of its
// automorphisms; any other grid goes through the general search.
class UnitWalk {
  public:
    UnitWalk(int band, const std::string& fourthRow, const CatalogueVisitor& visit)
        : visit_(visit), table_(BandTable::instance()), band_(band),
          automorphisms_(table_.automorphisms(band)) {
        const std::string top = canonicalBandText(band);
        for (int k = 0; k < 27; ++k)
            setCell(k, top[k] - '1');
        for (int column = 0; column < 9; ++column) {
            columnFree_[column] = kAllDigits;
            for (int row = 0; row < 3; ++row)
                columnFree_[column] &= ~(1u << value_[9 * row + column]);
        }
        for (int column = 0; column < 9; ++column) {
            setCell(27 + column, fourthRow[column] - '1');
            columnFree_[column] &= ~(1u << value_[27 + column]);
        }
    }

    bool run() {
        for (int row = 4; row < 9; ++row)
            rowFree_[row] = kAllDigits;
        for (int box = 0; box < 3; ++box) {
            boxFree_[box] = kAllDigits;
            for (int column = 3 * box; column < 3 * box + 3; ++column)
                boxFree_[box] &= ~(1u << value_[27 + column]);
        }
        return fill(36);
    }

  private:
    void setCell(int position, int digit) {
        value_[position] = static_cast<std::uint8_t>(digit);
        grid_[position] = static_cast<char>('1' + digit);
    }

    int bandNumber(int firstRow) const {
        return table_.number(value_ + 9 * firstRow, value_ + 9 * firstRow + 9,
                             value_ + 9 * firstRow + 18);
    }

    bool fill(int position) {
        if (position == 81) {
            const int count = symmetryCount();
            return count == 0 || visit_(grid_, count);
        }
        if (position == 54) {
            // The middle band is complete; the bottom band's boxes start empty.
            const int middle = bandNumber(3);
            if (middle < band_) return true;
            middleTies_ = middle == band_;
            unsigned middleBoxes[3];
            std::copy(boxFree_, boxFree_ + 3, middleBoxes);
            std::fill(boxFree_, boxFree_ + 3, kAllDigits);
            const bool goOn = fillCell(position);
            std::copy(middleBoxes, middleBoxes + 3, boxFree_);
            return goOn;
        }
        if (position == 63) return fillLastRows();
        return fillCell(position);
    }

    // Rows 7 and 8 once row 6 is complete. Each column has two digits left,
    // and each digit is left in two columns (of two stacks: a stack's bottom
    // box lacks the six digits that row 6 does not hold there, each once).
    // Row 7 takes one of each column's two digits and row 8 the other, so
    // every digit goes to row 7 from exactly one of its two columns: columns
    // and digits form cycles, each of which can go exactly two ways, fixed
    // by the choice in any one of its columns. The rules of rows and boxes
    // then hold by themselves, and no branch is a dead end.
    bool fillLastRows() {
        int held[9] = {};
        for (int column = 0; column < 9; ++column) {
            choice_[column] = -1;
            for (unsigned left = columnFree_[column]; left != 0; left &= left - 1) {
                const int digit = std::countr_zero(left);
                if (held[digit] < 2)
                    columnsOf_[digit][held[digit]++] = static_cast<std::int8_t>(column);
            }
        }
        // First digits ascend down the band: row 7 takes the smaller of the
        // first column's two, which must come after row 6's.
        const int first = std::countr_zero(columnFree_[0]);
        if (first < value_[54]) return true;
        int cycle[9];
        orient(0, first, cycle);
        return chooseRow7(1);
    }

    // Sets the cycle of column so that row 7 takes digit there; returns the
    // number of its columns, listed in cycle.
    int orient(int column, int digit, int* cycle) {
        int length = 0;
        for (;;) {
            choice_[column] = static_cast<std::int8_t>(digit);
            cycle[length++] = column;
            // The column's other digit goes to row 8 here, so row 7 takes
            // it from the other column holding it.
            const int other = std::countr_zero(columnFree_[column] & ~(1u << digit));
            const int next =
                columnsOf_[other][0] == column ? columnsOf_[other][1] : columnsOf_[other][0];
            if (choice_[next] >= 0) return length;
            column = next;
            digit = other;
        }
    }

    // Row 7 from column on, in ascending order.
    bool chooseRow7(int column) {
        while (column < 9 && choice_[column] >= 0)
            ++column;
        if (column == 9) {
            for (int j = 0; j < 9; ++j) {
                setCell(63 + j, choice_[j]);
                setCell(72 + j, std::countr_zero(columnFree_[j] & ~(1u << choice_[j])));
            }
            const int count = symmetryCount();
            return count == 0 || visit_(grid_, count);
        }
        for (unsigned left = columnFree_[column]; left != 0; left &= left - 1) {
            int cycle[9];
            const int length = orient(column, std::countr_zero(left), cycle);
            const bool goOn = chooseRow7(column + 1);
            for (int k = 0; k < length; ++k)
                choice_[cycle[k]] = -1;
            if (!goOn) return false;
        }
        return true;
    }

    // The automorphism count of the complete grid, 0 when it is not
    // canonical.
    int symmetryCount() const {
        const int bottom = bandNumber(6);
        if (bottom < band_) return 0;
        bool ties = middleTies_ || bottom == band_;
        for (int stack = 0; stack < 3; ++stack) {
            // The stack read as a band: grid column 3 * stack + k as its row k.
            std::uint8_t rows[3][9];
            for (int k = 0; k < 3; ++k)
                for (int row = 0; row < 9; ++row)
                    rows[k][row] = value_[9 * row + 3 * stack + k];
            const int number = table_.number(rows[0], rows[1], rows[2]);
            if (number < band_) return 0;
            ties = ties || number == band_;
        }
        if (ties) return canonicalSymmetryCount(std::string_view(grid_, 81));
        // The identity gives the grid itself; every other automorphism of
        // the top band, with the lower rows of its image arranged in the
        // canonical order, gives an image to compare.
        int count = 1;
        for (std::size_t k = 1; k < automorphisms_.size(); ++k) {
            const int order = compareImage(automorphisms_[k]);
            if (order < 0) return 0;
            if (order == 0) ++count;
        }
        return count;
    }

    // The image of the grid under the automorphism of the top band, its
    // lower rows arranged as a canonical grid's (each band's rows ascending,
    // the band with the smaller first row in the middle): -1, 0 or 1 as it
    // is smaller than, equal to or greater than the grid.
    int compareImage(const BandAutomorphism& map) const {
        // Rows of a band differ in every column, so the image's first column
        // alone fixes the arrangement.
        int lead[6];
        for (int k = 0; k < 6; ++k)
            lead[k] = map.label[value_[9 * (3 + k) + map.columns[0]]];
        int order[6];
        for (int band = 0; band < 2; ++band) {
            int* rows = order + 3 * band;
            const int* keys = lead + 3 * band;
            rows[0] = 0, rows[1] = 1, rows[2] = 2;
            if (keys[rows[0]] > keys[rows[1]]) std::swap(rows[0], rows[1]);
            if (keys[rows[1]] > keys[rows[2]]) std::swap(rows[1], rows[2]);
            if (keys[rows[0]] > keys[rows[1]]) std::swap(rows[0], rows[1]);
            for (int k = 0; k < 3; ++k)
                rows[k] += 3 + 3 * band;
        }
        if (lead[order[3] - 3] < lead[order[0] - 3]) {
            std::swap_ranges(order, order + 3, order + 3);
        }
        for (int k = 0; k < 6; ++k) {
            const std::uint8_t* source = value_ + 9 * order[k];
            const std::uint8_t* target = value_ + 9 * (3 + k);
            for (int j = 0; j < 9; ++j) {
                const int digit = map.label[source[map.columns[j]]];
                if (digit != target[j]) return digit < target[j] ? -1 : 1;
            }
        }
        return 0;
    }

    bool fillCell(int position) {
        const int row = position / 9, column = position % 9;
        const int box = column / 3;
        unsigned candidates = columnFree_[column] & rowFree_[row] & boxFree_[box];
        if (column == 0) {
            // First digits: ascending inside each lower band, and the bottom
            // band's first row after the middle band's.
            if (row == 6) {
                candidates &= ~((2u << value_[27]) - 1);
                candidates &= candidates & (0u - candidates); // the smallest left
            } else {
                candidates &= ~((2u << value_[position - 9]) - 1);
            }
        }
        while (candidates != 0) {
            const unsigned bit = candidates & (0u - candidates);
            candidates &= candidates - 1;
            setCell(position, std::countr_zero(bit));
            columnFree_[column] &= ~bit;
            rowFree_[row] &= ~bit;
            boxFree_[box] &= ~bit;
            const bool goOn = fill(position + 1);
            columnFree_[column] |= bit;
            rowFree_[row] |= bit;
            boxFree_[box] |= bit;
            if (!goOn) return false;
        }
        return true;
    }

    const CatalogueVisitor& visit_;
    const BandTable& table_;
    const int band_;                                     // number of the top band
    const std::vector<BandAutomorphism>& automorphisms_; // of the top band, identity first
    char grid_[81];                                      // the grid so far, row-major
    std::uint8_t value_[81];                             // the same as digits 0..8
    bool middleTies_ = false;     // the middle band is of the top band's class
    std::int8_t columnsOf_[9][2]; // rows 7 and 8: per digit, the two columns it is left in
    std::int8_t choice_[9];       // rows 7 and 8: per column, row 7's digit, or -1
    unsigned columnFree_[9];      // per column: digits still free (bit d - 1 for digit d)
    unsigned rowFree_[9] = {};    // per lower row: digits still free
    unsigned boxFree_[3] = {};    // per box of the band being filled: digits still free
};

} // namespace

std::string canonicalBandText(int band) {
    return std::string("123456789") + kCanonicalBands[band];
}

std::vector<std::string> fourthRows(int band) {
    const std::string top = canonicalBandText(band);
    unsigned columnFree[9];
    for (int column = 0; column < 9; ++column) {
        columnFree[column] = kAllDigits;
        for (int row = 0; row < 3; ++row)
            columnFree[column] &= ~(1u << (top[9 * row + column] - '1'));
    }
    std::vector<std::string> rows;
    std::string row(9, '0');
    // Depth-first over the columns, smallest digit first.
    auto extend = [&](auto&& self, int column, unsigned used) -> void {
        if (column == 9) {
            rows.push_back(row);
            return;
        }
        unsigned candidates = columnFree[column] & ~used;
        if (column == 0) candidates &= 0u - candidates;
        while (candidates != 0) {
            const unsigned bit = candidates & (0u - candidates);
            candidates &= candidates - 1;
            row[column] = static_cast<char>('1' + std::countr_zero(bit));
            self(self, column + 1, used | bit);
        }
    };
    extend(extend, 0, 0);
    return rows;
}

bool walkCatalogueUnit(int band, const std::string& fourthRow, const CatalogueVisitor& visit) {
    UnitWalk walk(band, fourthRow, visit);
    return walk.run();
}

bool walkCatalogueUnitReference(int band, const std::string& fourthRow,
                                const CatalogueVisitor& visit) {
    ReferenceUnitWalk walk(band, fourthRow, visit);
    return walk.run();
}

int canonicalBandNumber(std::string_view band) {
    std::uint8_t rows[3][9];
    for (int k = 0; k < 27; ++k)
        rows[k / 9][k % 9] = static_cast<std::uint8_t>(band[k] - '1');
    return BandTable::instance().number(rows[0], rows[1], rows[2]);
}

Result<void> CatalogueIndex::parse(std::string_view text) {

    bandStart_.assign(1, 0);
    unitStart_.clear();
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        // Fields separated by single spaces: "band", then numbers.
        std::vector<std::uint64_t> numbers;
        bool wellFormed = line.substr(0, 5) == "band ";
        std::size_t at = 5;
        while (wellFormed && at < line.size()) {
            std::uint64_t value = 0;
            std::size_t digits = 0;
            while (at < line.size() && line[at] >= '0' && line[at] <= '9' && digits < 12) {
                value = 10 * value + static_cast<std::uint64_t>(line[at++] - '0');
                ++digits;
            }
            if (digits == 0 || (at < line.size() && line[at] != ' ')) wellFormed = false;
            ++at;
            numbers.push_back(value);
        }
        const int band = coveredBands();
        if (!wellFormed || numbers.size() < 2 || numbers[0] != static_cast<std::uint64_t>(band) ||
            band >= kCanonicalBandCount || numbers[1] != numbers.size() - 2 ||
            numbers[1] != fourthRows(band).size()) {
            bandStart_.assign(1, 0);
            unitStart_.clear();
            return fail(
                "catalogue index line " + std::to_string(lineNumber) +
                (wellFormed && !numbers.empty() && numbers[0] != static_cast<std::uint64_t>(band)
                     ? ": expected band " + std::to_string(band)
                     : ": not a band line of the catalogue"));
        }
        std::vector<std::uint64_t> starts{0};
        for (std::size_t k = 2; k < numbers.size(); ++k)
            starts.push_back(starts.back() + numbers[k]);
        bandStart_.push_back(bandStart_.back() + starts.back());
        unitStart_.push_back(std::move(starts));
    }
    if (coveredBands() == kCanonicalBandCount && coveredGrids() != kCatalogueSize) {
        const std::uint64_t grids = coveredGrids();
        bandStart_.assign(1, 0);
        unitStart_.clear();
        return fail("catalogue index: its bands hold " + std::to_string(grids) + " grids, not " +
                    std::to_string(kCatalogueSize));
    }
    return Result<void>::success();
}

CatalogueIndex::Position CatalogueIndex::locate(std::uint64_t index) const {
    Position position;
    position.band = static_cast<int>(std::upper_bound(bandStart_.begin(), bandStart_.end(), index) -
                                     bandStart_.begin() - 1);
    const std::vector<std::uint64_t>& starts = unitStart_[position.band];
    const std::uint64_t inBand = index - bandStart_[position.band];
    position.unit = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), inBand) -
                                     starts.begin() - 1);
    position.offset = inBand - starts[position.unit];
    return position;
}

std::uint64_t walkCatalogueRange(const CatalogueIndex& index, std::uint64_t from,
                                 std::uint64_t count, const CatalogueVisitor& visit) {
    if (count == 0) return 0;
    CatalogueIndex::Position position = index.locate(from);
    std::uint64_t visited = 0;
    std::uint64_t skip = position.offset;
    bool stopped = false;
    std::vector<std::string> rows = fourthRows(position.band);
    while (!stopped && visited < count) {
        if (position.unit == index.unitCount(position.band)) {
            if (position.band + 1 >= index.coveredBands()) break;
            ++position.band;
            position.unit = 0;
            rows = fourthRows(position.band);
            continue;
        }
        walkCatalogueUnit(position.band, rows[position.unit],
                          [&](const char* grid, int symmetries) {
                              if (skip > 0) {
                                  --skip;
                                  return true;
                              }
                              ++visited;
                              if (!visit(grid, symmetries)) stopped = true;
                              return !stopped && visited < count;
                          });
        ++position.unit;
    }
    return visited;
}

std::int64_t catalogueIndexOf(const CatalogueIndex& index, std::string_view grid) {
    const std::string_view topRows = grid.substr(9, 18);
    int band = -1;
    for (int candidate = 0; candidate < kCanonicalBandCount; ++candidate)
        if (topRows == kCanonicalBands[candidate]) band = candidate;
    if (band < 0 || band >= index.coveredBands()) return -1;
    const std::vector<std::string> rows = fourthRows(band);
    const auto row = std::lower_bound(rows.begin(), rows.end(), grid.substr(27, 9));
    if (row == rows.end() || *row != grid.substr(27, 9)) return -1;
    const int unit = static_cast<int>(row - rows.begin());
    std::int64_t offset = -1, seen = 0;
    walkCatalogueUnit(band, *row, [&](const char* candidate, int) {
        if (std::string_view(candidate, 81) == grid) {
            offset = seen;
            return false;
        }
        ++seen;
        return std::string_view(candidate, 81) < grid;
    });
    if (offset < 0) return -1;
    return static_cast<std::int64_t>(index.unitStart(band, unit)) + offset;
}
