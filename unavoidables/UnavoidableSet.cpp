// Set order, duplicate removal and the unavoidability filter.
#include "unavoidables/UnavoidableSet.h"

#include <algorithm>
#include <cassert>

#include "core/FastCounter.h"

// Size decides before any cell is read, so a set of 4 cells precedes every set of 6. Two records
// tie here exactly when operator== holds, which sortAndRemoveDuplicates relies on.
bool operator<(const UnavoidableSet& a, const UnavoidableSet& b) {
    if (a.size != b.size) return a.size < b.size;
    for (int k = 0; k < a.size; ++k)
        if (a.cells[k] != b.cells[k]) return a.cells[k] < b.cells[k];
    return false;
}

// Cells are compared position by position, so 12, 21 and 21, 12 count as different unless
// sortCells has run on both.
bool operator==(const UnavoidableSet& a, const UnavoidableSet& b) {
    if (a.size != b.size) return false;
    return std::equal(a.cells, a.cells + a.size, b.cells);
}

bool isWellFormed(const UnavoidableSet& set) {
    if (set.size < 1 || set.size > 81) return false;
    // The >= rejects a repeated code as well as a descending pair.
    for (int k = 0; k < set.size; ++k)
        if (!isCellCode(set.cells[k]) || (k > 0 && set.cells[k - 1] >= set.cells[k])) return false;
    return true;
}

void sortCells(UnavoidableSet& set) {
    std::sort(set.cells, set.cells + set.size);
}

void sortAndRemoveDuplicates(UnavoidableSetList& list) {
    std::sort(list.begin(), list.end());
    // std::unique drops only neighbouring repeats, so the sort must come first.
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Empties the set's cells in a copy of the grid and counts completions. An empty set leaves the
// grid full, so the result is false.
bool isUnavoidable(const UnavoidableSet& set, const char* gridText, FastCounter& counter) {
    // Every caller checks the cells it read; a bad code would index past the
    // code table.
    assert(set.size >= 0 && set.size <= 81);
    assert(std::all_of(set.cells, set.cells + set.size, isCellCode));
    char puzzle[82];
    std::copy(gridText, gridText + 81, puzzle);
    puzzle[81] = '\0';
    for (int k = 0; k < set.size; ++k)
        puzzle[codeToPosition(set.cells[k])] = '0';
    // The grid itself is one completion; the set is unavoidable exactly when
    // there is another.
    return counter.countWithKnownSolution(puzzle, gridText, 2, nullptr) > 1;
}

bool isUnavoidable(const UnavoidableSet& set, const char* gridText, RuleSet rules) {
    FastCounter counter(rules);
    return isUnavoidable(set, gridText, counter);
}

void keepOnlyUnavoidable(UnavoidableSetList& list, const char* gridText, RuleSet rules) {
    // One counter serves the whole list instead of one being built per set.
    FastCounter counter(rules);
    std::erase_if(list, [gridText, &counter](const UnavoidableSet& set) {
        return !isUnavoidable(set, gridText, counter);
    });
}

UnavoidableSet makeUnavoidableSet(std::initializer_list<int> codes) {
    UnavoidableSet set;
    // size doubles as the write index: codes 21, 12 give size 2, then sort to 12, 21.
    for (int code : codes)
        set.cells[set.size++] = code;
    sortCells(set);
    return set;
}
