// The catalogue walk. A canonical grid has its top band's rows as given,
// the rows of each lower band ascending, and the middle band's first row
// below the bottom band's (rows of one band differ in every column, so
// these orders are fixed by the first column alone). The walk fills the six
// lower rows cell by cell in reading order, smallest digit first, so grids
// come in ascending order. A middle or bottom band that has an image
// smaller than the top band cuts the walk (the top band of a canonical grid
// is its smallest band); each complete grid is then kept when no symmetry
// makes it smaller.
#include "core/GridCatalogue.h"

#include <algorithm>
#include <bit>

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

constexpr unsigned kAllDigits = 0x1FF;

// The walk over one unit: free digits per column, row and box of the lower
// bands, the grid so far.
class UnitWalk {
  public:
    UnitWalk(int band, const std::string& fourthRow, const CatalogueVisitor& visit)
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
