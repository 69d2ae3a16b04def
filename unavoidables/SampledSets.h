// Sampled sets: minimal unavoidable sets found where random clue sets that
// hit every known set still leave the grid with a second completion.
//
// Each sample draws a hitting set H of the known sets (an unhit set at
// random, a cell of it at random, until every set is hit), pads it with
// random cells up to `clues`, and asks the counter whether the grid is the
// only completion of H's clues. When it is not, the cells where the second
// completion differs form an unavoidable set D that misses H, so D holds no
// known set and is new; D is then shrunk to a minimal one (a cell leaves D
// when the grid with the rest of D emptied still has a second completion,
// whose difference becomes the new D; since unavoidability is kept by every
// superset, one pass over the cells leaves D minimal). Every set found
// joins the known sets, so that later samples must hit it too.
//
// Invariants of the result: every set is a minimal unavoidable set of the
// grid under the rules, of at most maxCells cells, holds no set of `known`
// nor of the result before it, and the list is in the order found. The same
// grid, known sets and options give the same sets.
#pragma once

#include "core/CellSet.h"
#include "core/FastCounter.h"
#include "core/RuleSet.h"
#include "unavoidables/UnavoidableSet.h"

// Second completions of one grid, and minimal unavoidable sets inside an
// unavoidable set. The grid text must outlive the object.
class SetShrinker {
  public:
    // gridText: 81 digits of a completed grid valid under `rules`.
    SetShrinker(const char* gridText, RuleSet rules) : grid_(gridText), counter_(rules, 2) {}

    // The cells where a second completion of the grid with `empty` emptied
    // differs from the grid: an unavoidable set inside `empty`; no cell when
    // the grid is its only completion.
    CellSet secondCompletion(const CellSet& empty);
    // A minimal unavoidable set inside `set`, which must be unavoidable.
    CellSet shrink(CellSet set);

  private:
    const char* grid_;
    FastCounter counter_;
    char puzzle_[82] = {};
};

struct SampledSetOptions {
    int samples = 200; // random hitting sets tried
    int clues = 0;     // each padded with random cells up to this many (0: not padded)
    int maxCells = 24; // a minimal set of more cells is not returned (it still joins the known)
    unsigned seed = 1; // of the random draws
};

// gridText: 81 digits of a completed grid valid under `rules`; known: its
// unavoidable sets (any order). Returns nothing for a grid that is not valid.
UnavoidableSetList findSampledSets(const char* gridText, RuleSet rules,
                                   const UnavoidableSetList& known,
                                   const SampledSetOptions& options = {});
