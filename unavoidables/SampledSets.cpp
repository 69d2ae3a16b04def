// Random hitting sets of the known sets, tested by the counter; the second
// completions they leave give new sets, shrunk to minimal ones.
#include "unavoidables/SampledSets.h"

#include <cstring>
#include <random>
#include <vector>

#include "core/Geometry.h"
#include "core/Grid.h"

namespace {

CellSet cellsOf(const UnavoidableSet& set) {
    CellSet cells;
    for (int k = 0; k < set.size; ++k)
        cells.add(codeToPosition(set.cells[k]));
    return cells;
}

// Takes the cells by value, since the loop empties its copy. Going lowest first leaves the codes
// in ascending cell order.
UnavoidableSet recordOf(CellSet cells) {
    UnavoidableSet set;
    while (!cells.empty())
        set.cells[set.size++] = positionToCode(cells.takeLowest());
    return set;
}

// The cell of `cells` at index `which` in ascending order.
int nthCell(CellSet cells, int which) {
    // Drops the `which` lower cells from the local copy, so `which` must be below the number of
    // cells.
    for (int i = 0; i < which; ++i)
        cells.takeLowest();
    return cells.takeLowest();
}

class Sampler {
  public:
    explicit Sampler(unsigned seed) : random_(seed) {}

    // Random cells hitting every set of `known`, then padded to `clues`.
    CellSet hittingSet(const std::vector<CellSet>& known, int clues) {
        CellSet chosen;
        unhit_.clear();
        for (int i = 0; i < static_cast<int>(known.size()); ++i)
            unhit_.push_back(i);
        while (!unhit_.empty()) {
            // A set is drawn by its place in unhit_, which holds indices into `known`, and then
            // one of its cells is drawn.
            const CellSet& set = known[unhit_[draw(static_cast<int>(unhit_.size()))]];
            const int cell = nthCell(set, draw(set.count()));
            chosen.add(cell);
            // The drawn set contains the cell itself, so every round removes at least one index
            // and the loop ends.
            std::erase_if(unhit_, [&](int index) { return known[index].contains(cell); });
        }
        // A hitting set already larger than `clues` stays as it is. Stopping at 81 keeps the
        // argument of draw at 1 or more.
        for (int count = chosen.count(); count < clues && count < 81; count = chosen.count())
            chosen.add(nthCell(CellSet::all() - chosen, draw(81 - count)));
        return chosen;
    }

  private:
    // Both bounds of the distribution are inclusive, so draw(6) gives 0..5; `below` must be at
    // least 1.
    int draw(int below) {
        return static_cast<int>(std::uniform_int_distribution<int>(0, below - 1)(random_));
    }

    std::mt19937 random_;
    std::vector<int> unhit_;
};

} // namespace

CellSet SetShrinker::secondCompletion(const CellSet& empty) {
    for (int p = 0; p < 81; ++p)
        puzzle_[p] = empty.contains(p) ? '0' : grid_[p];
    puzzle_[81] = '\0';
    std::uint32_t difference[3] = {};
    // The count stops at 2, enough to tell a unique completion from several.
    if (counter_.countWithKnownSolution(puzzle_, grid_, 2, difference) < 2) return {};
    return CellSet::fromWords(difference);
}

CellSet SetShrinker::shrink(CellSet set) {
    // The cells to try are fixed here, while `set` shrinks during the pass.
    CellSet order = set;
    while (!order.empty()) {
        const int cell = order.takeLowest();
        // An earlier, smaller set may already have lost this cell along with the one tested.
        if (!set.contains(cell)) continue;
        CellSet rest = set;
        rest.remove(cell);
        const CellSet smaller = secondCompletion(rest);
        // The new set lies inside `rest`, so the tested cell never comes back. An empty answer
        // means the cell is needed and stays.
        if (!smaller.empty()) set = smaller;
    }
    return set;
}

UnavoidableSetList findSampledSets(const char* gridText, RuleSet rules,
                                   const UnavoidableSetList& known,
                                   const SampledSetOptions& options) {
    UnavoidableSetList found;
    if (!isValidCompletedGrid(gridText, rules)) return found;
    std::vector<CellSet> sets;
    // Each sample adds at most one set, so the vector never has to grow beyond this.
    sets.reserve(known.size() + static_cast<std::size_t>(options.samples));
    // An empty record could never be hit, and drawing a cell from it would call draw(0).
    for (const UnavoidableSet& set : known)
        if (set.size > 0) sets.push_back(cellsOf(set));
    Sampler sampler(options.seed);
    SetShrinker shrinker(gridText, rules);
    for (int sample = 0; sample < options.samples; ++sample) {
        const CellSet clues = sampler.hittingSet(sets, options.clues);
        // Everything but the clues is emptied, so the difference avoids every clue.
        const CellSet difference = shrinker.secondCompletion(CellSet::all() - clues);
        if (difference.empty()) continue; // the clues are a puzzle of the grid
        const CellSet minimal = shrinker.shrink(difference);
        sets.push_back(minimal);
        if (minimal.count() <= options.maxCells) found.push_back(recordOf(minimal));
    }
    return found;
}
