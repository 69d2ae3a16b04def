// The catalogue of essentially different grids: every canonical grid (see
// GridSymmetry.h) exactly once, in ascending order of its text, made by
// completing each of the 416 canonical bands as top band, without storing
// what was made.
//
// The catalogue is cut into units: the grids of one top band (by its number
// 0..415 in ascending order) whose fourth row is one given row. A top band
// has up to a few thousand possible fourth rows, numbered in ascending
// order; the units in order (band, then fourth row) follow the catalogue
// order, so a unit can be walked without walking anything before it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

constexpr int kCanonicalBandCount = 416;

// The number of essentially different grids, the length of the catalogue.
constexpr std::uint64_t kCatalogueSize = 5472730538ULL;

// Canonical band number band (0 <= band < 416), 27 characters.
std::string canonicalBandText(int band);

// The fourth rows (9 characters each, ascending) that a canonical grid with
// top band number band may have: each digit new to its column, and the first
// the smallest digit missing from the first column.
std::vector<std::string> fourthRows(int band);

// Receives each canonical grid (81 characters '1'..'9', row-major) with its
// automorphism count; returns false to stop the walk.
using CatalogueVisitor = std::function<bool(const char* grid, int automorphismCount)>;

// Calls visit for every canonical grid of the unit (band, fourthRow) in
// ascending order. Returns false when visit stopped the walk. Allocates
// nothing per grid.
bool walkCatalogueUnit(int band, const std::string& fourthRow, const CatalogueVisitor& visit);

// The slow twin of walkCatalogueUnit for tests: the same grids in the same
// order, each band and grid tested by the general canonical-form search.
bool walkCatalogueUnitReference(int band, const std::string& fourthRow,
                                const CatalogueVisitor& visit);

// The number (0..415) of the canonical band of a band (27 characters,
// three rows of a completed grid): canonicalBand(band) is
// canonicalBandText(canonicalBandNumber(band)). One table look-up; the
// table (about 6 MB) is built on first use.
int canonicalBandNumber(std::string_view band);

// The catalogue index: for every top band it covers, the number of grids of
// each of its units. It covers a prefix of the catalogue (bands 0, 1, ...
// without a gap), and every catalogue index below coveredGrids() can be
// found through it. Its text, one line per band:
//   band <band> <units> <grids of unit 0> <grids of unit 1> ...
// with lines starting with '#' ignored.
class CatalogueIndex {
  public:
    // Reads the text; on a malformed line, a band out of order, a unit
    // count that does not match the band, or all 416 bands adding up to
    // another number than kCatalogueSize, fails with a message naming the
    // fault and leaves the index empty.
    Result<void> parse(std::string_view text);

    int coveredBands() const { return static_cast<int>(bandStart_.size()) - 1; }
    std::uint64_t coveredGrids() const { return bandStart_.back(); }

    // Catalogue index of the first grid of the band (band <= coveredBands()).
    std::uint64_t bandStart(int band) const { return bandStart_[band]; }
    // Catalogue index of the first grid of a unit of a covered band.
    std::uint64_t unitStart(int band, int unit) const {
        return bandStart_[band] + unitStart_[band][unit];
    }
    int unitCount(int band) const { return static_cast<int>(unitStart_[band].size()) - 1; }

    struct Position {
        int band = 0;
        int unit = 0;
        std::uint64_t offset = 0; // grids of the unit before the one sought
    };
    // The unit holding catalogue index (index < coveredGrids()).
    Position locate(std::uint64_t index) const;

  private:
    std::vector<std::uint64_t> bandStart_{0}; // per covered band and one past
    std::vector<std::vector<std::uint64_t>>
        unitStart_; // per band: start of each unit within it, and its total
};

// Walks the catalogue grids with indices from .. from + count - 1 in order
// (they must lie below index.coveredGrids()); visit receives each grid with
// its automorphism count and may stop the walk. Returns the number visited.
std::uint64_t walkCatalogueRange(const CatalogueIndex& index, std::uint64_t from,
                                 std::uint64_t count, const CatalogueVisitor& visit);

// The catalogue index of a canonical grid, or -1 when its top band is not
// covered by the index. grid must be a canonical form.
std::int64_t catalogueIndexOf(const CatalogueIndex& index, std::string_view grid);
