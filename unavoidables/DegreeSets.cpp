// Degree sets: the unions of three pairwise overlapping unavoidable sets and
// the proof of each union's degree. A proof of "degree at least h + 1" is an
// exhausted search for h cells that hit every unavoidable set known to lie
// inside S; a proof of "at most h" is h such cells whose complement in S, once
// emptied, leaves the grid its only completion (the counter's answer). Each
// failed attempt at the second kind hands the first a new set inside S: the
// cells where the counter's other completion differs from the grid.
#include "unavoidables/DegreeSets.h"

#include <algorithm>
#include <cstring>

#include "core/CellSet.h"
#include "core/FastCounter.h"

namespace {

// Set order of unions: fewer cells first, then the set holding the lowest
// position where the two differ.
bool unionPrecedes(const CellSet& a, const CellSet& b) {
    const int countA = a.count(), countB = b.count();
    if (countA != countB) return countA < countB;
    const std::uint64_t lowDiff = a.low ^ b.low;
    if (lowDiff != 0) return (a.low & (lowDiff & (~lowDiff + 1))) != 0;
    const std::uint64_t highDiff = a.high ^ b.high;
    return (a.high & (highDiff & (~highDiff + 1))) != 0;
}

CellSet cellsOfSet(const UnavoidableSet& set) {
    CellSet cells;
    for (int k = 0; k < set.size; ++k)
        if (isCellCode(set.cells[k])) cells.add(codeToPosition(set.cells[k]));
    return cells;
}

CellSet cellsOfDegreeSet(const DegreeSet& set) {
    return CellSet::fromWords(set.cells);
}

DegreeSet degreeSetOf(const CellSet& cells) {
    DegreeSet set;
    cells.toWords(set.cells);
    set.cellCount = cells.count();
    return set;
}

// Proves degrees of cell sets of one grid. The family is the list of
// unavoidable sets known to lie inside the set under proof; it only grows.
class DegreeProver {
  public:
    DegreeProver(const char* gridText, RuleSet rules) : counter_(rules) {
        std::memcpy(grid_, gridText, 81);
        grid_[81] = '\0';
    }

    // False when the grid is not a completed grid valid under the rules.
    bool gridIsValid() { return counter_.countSolutions(grid_, 2) == 1; }

    // The unavoidable sets of the grid that proofs start from.
    void setKnown(const std::vector<CellSet>& known) {
        known_ = known;
        for (std::vector<int>& list : byLowestCell_)
            list.clear();
        for (int i = 0; i < static_cast<int>(known_.size()); ++i)
            if (!known_[i].empty()) byLowestCell_[lowestOf(known_[i])].push_back(i);
    }

    // The known sets inside `cells` start the family.
    void prove(const CellSet& cells, const DegreeSetLimits& limits, DegreeSet& result) {
        family_.clear();
        // A set inside `cells` has its lowest cell there.
        for (CellSet rest = cells; !rest.empty();) {
            const int cell = rest.takeLowest();
            if (cell >= 81) break;
            for (const int i : byLowestCell_[cell])
                if (known_[i].within(cells)) family_.push_back(known_[i]);
        }
        int proven = 0; // every puzzle has at least this many clues in `cells`
        int calls = 0;
        result.exact = false;
        for (;;) {
            if (proven >= limits.maxDegree) break;
            CellSet hitting;
            if (!findHittingSet(proven, CellSet{}, CellSet{}, hitting)) {
                ++proven; // no `proven` cells hit every set inside
                continue;
            }
            if (calls == limits.maxCounterCalls) break;
            ++calls;
            // Every cell outside `cells` and the cells of `hitting` as clues.
            char puzzle[82];
            std::memcpy(puzzle, grid_, 82);
            CellSet emptied = cells - hitting;
            for (CellSet rest = emptied; !rest.empty();)
                if (const int p = rest.takeLowest(); p < 81) puzzle[p] = '0';
            std::uint32_t difference[3] = {};
            const int count = counter_.countWithKnownSolution(puzzle, grid_, 2, difference);
            if (count == 1) {
                result.exact = true; // a puzzle with `proven` clues in `cells`
                break;
            }
            const CellSet differing = CellSet::fromWords(difference) & emptied;
            // Two completions always differ somewhere among the emptied
            // cells; anything else means the counter disagrees with itself,
            // and the degree stays at what is proven.
            if (count < 1 || differing.empty()) break;
            family_.push_back(differing);
        }
        result.degree = proven;
    }

  private:
    // Looks for at most `budget` cells, none of them dead, that together with
    // `chosen` hit every set of the family. Branches on the unhit set with
    // the fewest live cells; each of its cells is tried and then made dead
    // for the later siblings, so no hitting set is visited twice.
    bool findHittingSet(int budget, CellSet chosen, CellSet dead, CellSet& found) const {
        const CellSet* narrowest = nullptr;
        int fewest = 82;
        for (const CellSet& set : family_) {
            if (set.meets(chosen)) continue;
            const int live = (set - dead).count();
            if (live < fewest) {
                fewest = live;
                narrowest = &set;
            }
        }
        if (narrowest == nullptr) {
            found = chosen;
            return true;
        }
        if (budget == 0 || fewest == 0) return false;
        // Unhit sets whose live cells are pairwise disjoint each need a cell.
        CellSet taken;
        int needed = 0;
        for (const CellSet& set : family_) {
            if (set.meets(chosen)) continue;
            const CellSet live = set - dead;
            if (live.meets(taken)) continue;
            taken = taken | live;
            if (++needed > budget) return false;
        }
        CellSet branch = *narrowest - dead;
        while (!branch.empty()) {
            CellSet cell;
            cell.add(branch.takeLowest());
            if (findHittingSet(budget - 1, chosen | cell, dead, found)) return true;
            dead = dead | cell;
        }
        return false;
    }

    static int lowestOf(CellSet set) { return set.takeLowest(); }

    FastCounter counter_;
    char grid_[82] = {};
    std::vector<CellSet> known_;        // the grid's sets the proofs start from
    std::vector<int> byLowestCell_[81]; // indices into known_, by lowest cell
    std::vector<CellSet> family_;       // unavoidable sets inside the set under proof
};

// Keeps the `keep` first unions in set order, each once.
void keepFirstUnions(std::vector<CellSet>& unions, std::size_t keep) {
    std::sort(unions.begin(), unions.end(), unionPrecedes);
    unions.erase(std::unique(unions.begin(), unions.end()), unions.end());
    if (unions.size() > keep) unions.resize(keep);
}

} // namespace

void proveDegree(const char* gridText, RuleSet rules, const UnavoidableSetList& sets,
                 DegreeSet& set, const DegreeSetLimits& limits) {
    DegreeProver prover(gridText, rules);
    set.degree = 0;
    set.exact = false;
    if (!prover.gridIsValid()) return;
    std::vector<CellSet> known;
    known.reserve(sets.size());
    for (const UnavoidableSet& unavoidable : sets)
        known.push_back(cellsOfSet(unavoidable));
    prover.setKnown(known);
    prover.prove(cellsOfDegreeSet(set), limits, set);
}

std::vector<DegreeSet> findDegreeSets(const char* gridText, RuleSet rules,
                                      const UnavoidableSetList& sets,
                                      const DegreeSetLimits& limits) {
    std::vector<DegreeSet> result;
    if (limits.maxSets <= 0) return result;
    DegreeProver prover(gridText, rules);
    if (!prover.gridIsValid()) return result;

    std::vector<CellSet> known;
    known.reserve(sets.size());
    for (const UnavoidableSet& set : sets)
        known.push_back(cellsOfSet(set));
    std::vector<int> members; // indices into `known` of the sets that may be joined
    for (int i = 0; i < static_cast<int>(known.size()); ++i)
        if (sets[i].size <= limits.maxMemberCells && !known[i].empty()) members.push_back(i);

    // overlapping[a]: the later members b > a that share a cell with member a.
    const int memberCount = static_cast<int>(members.size());
    std::vector<std::vector<int>> overlapping(members.size());
    for (int a = 0; a < memberCount; ++a)
        for (int b = a + 1; b < memberCount; ++b)
            if (known[members[a]].meets(known[members[b]])) overlapping[a].push_back(b);

    // Collect the unions; when the collection grows past a few times what is
    // kept, cut it back to the smallest, so that memory stays bounded and
    // larger unions stop being collected.
    const std::size_t keep = static_cast<std::size_t>(limits.maxSets);
    int largestKept = limits.maxCells;
    std::vector<CellSet> unions;
    for (int a = 0; a < memberCount; ++a) {
        const CellSet& first = known[members[a]];
        for (std::size_t bi = 0; bi < overlapping[a].size(); ++bi) {
            const int b = overlapping[a][bi];
            const CellSet& second = known[members[b]];
            const CellSet common = first & second;
            const CellSet pair = first | second;
            // Third members: later than b and overlapping both.
            std::size_t ci = bi + 1;
            for (const int c : overlapping[b]) {
                while (ci < overlapping[a].size() && overlapping[a][ci] < c)
                    ++ci;
                if (ci == overlapping[a].size()) break;
                if (overlapping[a][ci] != c) continue;
                const CellSet& third = known[members[c]];
                if (third.meets(common)) continue;
                const CellSet joined = pair | third;
                if (joined.count() > largestKept) continue;
                unions.push_back(joined);
                if (unions.size() >= 4 * keep + 1024) {
                    keepFirstUnions(unions, keep);
                    if (unions.size() == keep) largestKept = unions.back().count();
                }
            }
        }
    }
    keepFirstUnions(unions, keep);

    prover.setKnown(known);
    result.reserve(unions.size());
    for (const CellSet& cells : unions) {
        DegreeSet set = degreeSetOf(cells);
        prover.prove(cells, limits, set);
        if (set.degree >= 2) result.push_back(set);
    }
    return result;
}
