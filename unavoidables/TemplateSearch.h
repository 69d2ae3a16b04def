// The template search: matches the 520 templates of the catalogue against a
// grid under every row map and column map that keeps bands and stacks
// together, and appends every matching cell set not yet in the list. Each
// match is a minimal unavoidable set of the grid under standard rules.
//
// Both searches below take the grid as 81 digits 1..9 in row-major order and
// write cell codes for the untransposed grid: with `transposed` set, `grid`
// is the transpose and its cell (r, c) is written as 10 * (c + 1) + (r + 1).
// Both report one progress character per 1/12 of the catalogue to their
// TemplateProgress ("ssssuuuudddd" on the grid, "ooookkkkuuuu" on the
// transpose), and both append the same sets in the same order: template by
// template, each set at the first row map (outer) and column map (inner) that
// produces it. A grid that is not a valid completed grid gets no sets (the
// progress characters are still printed).
#pragma once

#include <cstdint>

#include "unavoidables/UnavoidableSet.h"

// Hears of a template search's progress: twelve characters per grid, the
// first before the first template of each twelfth of the catalogue.
class TemplateProgress {
  public:
    virtual void templateProgress(char symbol) = 0;

  protected:
    ~TemplateProgress() = default;
};

// The matcher the programs use: places only the lines a template uses, one
// cell at a time in the catalogue's precomputed order, forcing a cell's line
// from its group digit where it can and stopping at the first cell that fails.
void findTemplateSets(const int grid[81], UnavoidableSetList& list, bool transposed,
                      TemplateProgress& progress);

// The reference: tries all 1296 x 1296 placements of every template.
void findTemplateSetsPlain(const int grid[81], UnavoidableSetList& list, bool transposed,
                           TemplateProgress& progress);

// Either search over the catalogue entries first..last-1 only (0-based),
// with the same contract but without progress characters.
enum class TemplateScan { fast, plain };
void matchTemplates(TemplateScan scan, int first, int last, const int grid[81],
                    UnavoidableSetList& list, bool transposed);

// The 1296 line maps, nine bytes each: map 216a + 36b + 6c + d sends line
// 3j + k to 3 * pi_d(j) + pi(k), where pi is pi_a, pi_b or pi_c for j = 0, 1
// or 2 and the permutations of (0, 1, 2) are numbered 012, 021, 102, 120,
// 201, 210.
struct LineMapTable {
    std::uint8_t maps[1296][9];
};
void buildLineMaps(LineMapTable& table);

// The number of the first line map that sends every used line l (bit l of
// usedLines) to image[l], or -1 when no line map does.
int firstLineMapWith(const std::int8_t image[9], int usedLines);
