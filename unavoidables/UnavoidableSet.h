// UnavoidableSet: a fixed-size record of up to 81 cell codes (10 * row +
// column, 11..99) and UnavoidableSetList, the ordered collection every finder
// and reader appends to. Invariant: a record's first `size` cells are
// ascending whenever it is appended to a list. Set order: smaller size first,
// then lexicographic on the cell codes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/FastCounter.h"
#include "core/Geometry.h"
#include "core/RuleSet.h"

struct UnavoidableSet {
    std::int32_t cells[81] = {}; // cell codes; only the first `size` are meaningful
    std::int32_t size = 0;       // number of cells, 0..81
};

using UnavoidableSetList = std::vector<UnavoidableSet>;

bool operator<(const UnavoidableSet& a, const UnavoidableSet& b);
bool operator==(const UnavoidableSet& a, const UnavoidableSet& b);

// True when the record keeps the invariant of a set in a list: size 1..81,
// cell codes (see isCellCode) strictly ascending.
bool isWellFormed(const UnavoidableSet& set);

// Puts the first `size` cells into ascending order.
void sortCells(UnavoidableSet& set);

// Sorts by the set order and removes every duplicate record.
void sortAndRemoveDuplicates(UnavoidableSetList& list);

// True when the grid with the set's cells emptied has more than one
// completion under the counter's rules (gridText: 81 digits '1'..'9').
bool isUnavoidable(const UnavoidableSet& set, const char* gridText, FastCounter& counter);
// The same with a counter of its own for the rules.
bool isUnavoidable(const UnavoidableSet& set, const char* gridText, RuleSet rules);

// Removes, keeping the order of the rest, every record that is not
// unavoidable under the rules.
void keepOnlyUnavoidable(UnavoidableSetList& list, const char* gridText, RuleSet rules);

// Builds a record from cell codes (sorted on the way).
UnavoidableSet makeUnavoidableSet(std::initializer_list<int> codes);
