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
#include <vector>

constexpr int kCanonicalBandCount = 416;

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
