// The classic enumeration and its leaf test, compiled once for each mask width.
//
// Why the enumeration generates each hitting cell set X exactly once: a branch
// that chooses the j-th cell of a set excludes that set's earlier cells for the
// rest of the branch. The only path to X therefore chooses, in each disjoint
// set and in each additional set found unhit, the first cell of X in that
// set's order, and completes with X's remaining cells in row-major order.
#include "search/ClueEnumeration.h"

#include <cstring>
#include <string>

#include "unavoidables/UnavoidableSet.h"

namespace {

void addPosition(CellWords& cells, int position) {
    cells.words[position >> 5] |= 1u << (position & 31);
}

} // namespace

template <int W>
bool ClueEnumeration<W>::setUp(const GridUnavoidables& unavoidables, int clueTarget,
                               int solvePercent, const RunConfig& config,
                               std::shared_ptr<PuzzleSink> sink) {
    unavoidables_ = &unavoidables;
    counter_ = FastCounter(config.rules);
    pseudos_ = config.pseudos;
    sink_ = std::move(sink);
    sets_ = unavoidables.sets.data();
    mcn_ = unavoidables.mcn;
    // The mask carries at most 64 * W additional sets and the search reads no
    // record beyond the vector, whatever the counts claim.
    const int recordCount = static_cast<int>(unavoidables.sets.size());
    setCount_ = unavoidables.setCount < recordCount ? unavoidables.setCount : recordCount;
    if (setCount_ > mcn_ + Mask::kBits) setCount_ = mcn_ + Mask::kBits;
    clueTarget_ = clueTarget;
    solvePercent_ = solvePercent < 0 ? 0 : solvePercent > 100 ? 100 : solvePercent;
    std::memset(puzzleText_, '0', 81);
    puzzleText_[81] = '\0';
    solverTimer_.reset();
    otherSolverSeconds_ = 0;
    learned_.clear();
    resetBranch();
    counts_ = SearchCounts{};
    puzzlesSolved_ = 0;
    if (!sink_ || mcn_ < 0 || mcn_ > setCount_ || clueTarget < 0 || clueTarget > 81 ||
        !searchable())
        return false;
    progressDepth_ = mcn_ - 1 < 6 ? mcn_ - 1 : 6;
    buildCellMasks();
    lowestZeroBit_ = lowestZeroBitTable();
    return true;
}

template <int W> bool ClueEnumeration<W>::searchable() const {
    // Cell codes index the cell masks; sizes bound the cell lists and divide
    // the random draws, so no set may be empty; the disjoint-set step chooses
    // without exclusions because no cell is in two of the first mcn sets.
    bool inDisjointSet[100] = {};
    for (int i = 0; i < setCount_; ++i) {
        const SearchSet& set = sets_[i];
        if (set.size < 1 || set.size > SearchSet::kMaxCells) return false;
        for (int k = 0; k < set.size; ++k) {
            const int code = set.cells[k];
            if (!isCellCode(code)) return false;
            if (i < mcn_) {
                if (inDisjointSet[code]) return false;
                inDisjointSet[code] = true;
            }
        }
    }
    return true;
}

template <int W> void ClueEnumeration<W>::buildCellMasks() {
    for (Mask& mask : cellMasks_)
        mask.clear();
    for (int row = 1; row <= 9; ++row)
        for (int column = 1; column <= 9; ++column) {
            const int code = 10 * row + column;
            for (int k = 0; mcn_ + k < setCount_; ++k) {
                const SearchSet& set = sets_[mcn_ + k];
                for (int i = 0; i < set.size; ++i)
                    if (set.cells[i] == code) cellMasks_[code].setBit(k);
            }
        }
    usedBits_.clear();
    for (int k = 0; mcn_ + k < setCount_; ++k)
        usedBits_.setBit(k);
    // reachableFrom_[d]: the additional sets that some cell of the disjoint
    // sets d..mcn-1 hits.
    reachableFrom_.assign(static_cast<std::size_t>(mcn_) + 1, Mask{});
    for (int d = mcn_ - 1; d >= 0; --d) {
        reachableFrom_[d] = reachableFrom_[d + 1];
        for (int i = 0; i < sets_[d].size; ++i)
            reachableFrom_[d] |= cellMasks_[sets_[d].cells[i]];
    }
}

template <int W> bool ClueEnumeration<W>::allHitFrom(int setIndex) const {
    const Mask& reachable = reachableFrom_[setIndex];
    for (int w = 0; w < W; ++w)
        if ((hitMask_.words[w] | reachable.words[w] | ~usedBits_.words[w]) != ~std::uint64_t{0})
            return false;
    return true;
}

template <int W> void ClueEnumeration<W>::resetBranch() {
    chosenCount_ = 0;
    hitMask_.clear();
    excludedCells_.clear();
}

template <int W> void ClueEnumeration<W>::pushClue(int setIndex, int position) {
    const SearchSet& set = sets_[setIndex];
    ChosenClue& entry = chosen_[chosenCount_];
    entry.setIndex = setIndex;
    entry.position = position;
    entry.cell = set.cells[position];
    hitMask_ |= cellMasks_[entry.cell];
    excludedCells_.add(set.prefixMasks[position]);
    ++chosenCount_;
}

template <int W> UnhitSet ClueEnumeration<W>::firstUnhitSet() const {
    const int setIndex = mcn_ + hitMask_.lowestZeroBit(lowestZeroBit_.data());
    return {setIndex >= setCount_, setIndex};
}

template <int W> void ClueEnumeration<W>::searchDisjoint() {
    stopIfAsked();
    if (chosenCount_ == progressDepth_ && progressHook_ != nullptr) progressHook_->branchEntered();
    const int setIndex = chosenCount_;
    // With no clue to spare beyond one per disjoint set, an additional set
    // that is unhit and meets none of the disjoint sets still to come cannot
    // be hit any more: no candidate below this point hits every set. Cutting
    // only from the progress depth on lets progress count every branch.
    if (clueTarget_ == mcn_ && setIndex >= progressDepth_ && !allHitFrom(setIndex)) return;
    const SearchSet& set = sets_[setIndex];
    // The disjoint sets share no cells, so no cell of this set is excluded.
    for (int position = 0; position < set.size; ++position) {
        const Mask savedHit = hitMask_;
        const CellWords savedExcluded = excludedCells_;
        pushClue(setIndex, position);
        if (chosenCount_ < mcn_)
            searchDisjoint();
        else
            searchUnhit();
        --chosenCount_;
        hitMask_ = savedHit;
        excludedCells_ = savedExcluded;
    }
}

template <int W> void ClueEnumeration<W>::searchUnhit() {
    // Learned sets are not tested here: nearly every cell outside
    // excludedCells can still become a clue, so hardly any learned set lies
    // within the excluded cells, and scanning the store at every node costs
    // more than the cuts save. They cut in the free completion, where the
    // choosable cells shrink with every clue, and at the leaves.
    pollStop();
    const UnhitSet unhit = firstUnhitSet();
    if (unhit.allHit) {
        if (chosenCount_ == clueTarget_) {
            testCandidate();
            return;
        }
        freeCount_ = 0;
        for (int position = 0; position < 81; ++position)
            if (!excludedCells_.contains(position))
                freeCells_[freeCount_++] = positionToCode(position);
        if (learnPrunes()) {
            freeSuffix_[freeCount_].clear();
            for (int i = freeCount_ - 1; i >= 0; --i) {
                freeSuffix_[i] = freeSuffix_[i + 1];
                addPosition(freeSuffix_[i], codeToPosition(freeCells_[i]));
            }
        }
        completeFree(0);
        return;
    }
    // A full stack that misses a set cannot be a puzzle.
    if (chosenCount_ == clueTarget_) return;
    const SearchSet& set = sets_[unhit.setIndex];
    for (int position = 0; position < set.size; ++position) {
        if (excludedCells_.contains(codeToPosition(set.cells[position]))) continue;
        const Mask savedHit = hitMask_;
        const CellWords savedExcluded = excludedCells_;
        pushClue(unhit.setIndex, position);
        searchUnhit();
        --chosenCount_;
        hitMask_ = savedHit;
        excludedCells_ = savedExcluded;
    }
}

template <int W> void ClueEnumeration<W>::completeFree(int start) {
    // A free completion can hold millions of candidates: a stop is looked
    // for in it too, not only at the nodes above.
    pollStop();
    // The free completion chooses only from freeCells[start..].
    if (learnPrunes() && learned_.size() > 0 && learnedSetCuts(freeSuffix_[start])) return;
    if (chosenCount_ == clueTarget_ - 1 && learnPrunes()) {
        // The last clue must lie in every learned set the others miss; that
        // cell set is derived again only when the store changes.
        std::uint64_t derivedAt = learned_.changes() - 1;
        const CellWords others = stackCells();
        CellWords allowed;
        for (int i = start; i < freeCount_; ++i) {
            if (derivedAt != learned_.changes()) {
                derivedAt = learned_.changes();
                allowed = learned_.cellsInEveryMissedSet(others);
            }
            if (!allowed.contains(codeToPosition(freeCells_[i]))) continue;
            chosen_[chosenCount_].cell = freeCells_[i];
            testCandidate();
        }
        return;
    }
    if (chosenCount_ == clueTarget_ - 1) {
        // The last clue is written in place; the leaf reads clueTarget entries.
        for (int i = start; i < freeCount_; ++i) {
            chosen_[chosenCount_].cell = freeCells_[i];
            testCandidate();
        }
        return;
    }
    // Leave enough free cells after i for the clues still to come.
    const int lastStart = freeCount_ - (clueTarget_ - chosenCount_);
    for (int i = start; i <= lastStart; ++i) {
        chosen_[chosenCount_].cell = freeCells_[i];
        ++chosenCount_;
        completeFree(i + 1);
        --chosenCount_;
    }
}

template <int W>
int ClueEnumeration<W>::countCompletions(const char* puzzle, int limit, std::uint32_t* difference) {
    // Every clue comes from the grid, so the grid is one completion; the
    // counter only has to look for another.
    return counter_.countWithKnownSolution(puzzle, unavoidables_->gridText, limit, difference);
}

template <int W> CellWords ClueEnumeration<W>::stackCells() const {
    CellWords cells;
    for (int i = 0; i < chosenCount_; ++i)
        addPosition(cells, codeToPosition(chosen_[i].cell));
    return cells;
}

template <int W> bool ClueEnumeration<W>::learnedSetCuts(const CellWords& choosable) {
    return learned_.missedBy(choosable, [this] { return stackCells(); });
}

template <int W> void ClueEnumeration<W>::testCandidate() {
    // A candidate that misses a learned set has a second completion. Under
    // -learn it is cut like a branch and never counted; otherwise it is a
    // generated candidate like any other (the -solve draw included) that
    // only skips the counter, as if the count had been 2.
    const bool learning = leafFilter_ || learnPrunes();
    CellWords clues;
    if (learning && learned_.size() > 0) {
        for (int i = 0; i < clueTarget_; ++i)
            addPosition(clues, codeToPosition(chosen_[i].cell));
        if (learnPrunes() && learned_.missedBy(clues)) return;
    }
    ++counts_.generated;
    if (observer_) observer_(chosen_, clueTarget_);
    if (solvePercent_ < 100) {
        if (solvePercent_ == 0) return;
        if (static_cast<int>(random_() % 100) >= solvePercent_) return;
    }
    if (leafFilter_ && !learnPrunes() && learned_.size() > 0 && learned_.missedBy(clues)) return;

    const char* grid = unavoidables_->gridText;
    std::memset(puzzleText_, '0', 81);
    for (int i = 0; i < clueTarget_; ++i) {
        const int position = codeToPosition(chosen_[i].cell);
        puzzleText_[position] = grid[position];
    }

    std::uint32_t difference[3] = {};
    solverTimer_.start();
    const int completions = countCompletions(puzzleText_, 2, learning ? difference : nullptr);
    ++puzzlesSolved_;
    solverTimer_.stop();

    if (completions >= 2) {
        if (learning) {
            if (learned_.add(difference) && learnedObserver_)
                learnedObserver_(learned_.set(0), chosen_, clueTarget_);
        }
        return;
    }
    if (completions != 1) {
        // The drivers report it; the candidate is the proof.
        throw SearchInconsistency(completions, std::string(puzzleText_, 81));
    }

    // The enumeration reaches every cell set once, so a unique puzzle is new.
    // A line that cannot be written ends the search at once: going on would
    // lose puzzles without a word.
    const FoundPuzzle unique = FoundPuzzle::fromClues(chosen_, clueTarget_, 1);
    if (!sink_->writeUnique(unique, grid)) throw SearchStopped();
    ++counts_.uniques;
    if (pseudos_) testPseudoPuzzles(unique);
}

template <int W> void ClueEnumeration<W>::testPseudoPuzzles(const FoundPuzzle& unique) {
    // Removing one clue at a time, in ascending cell order. Different unique
    // puzzles can lose a clue to the same pseudo-puzzle, hence the set.
    char work[82];
    std::memcpy(work, puzzleText_, sizeof work);
    for (int i = 0; i < unique.clueCount; ++i) {
        const int position = codeToPosition(unique.cells[i]);
        const char digit = work[position];
        work[position] = '0';
        if (countCompletions(work, 3) == 2) {
            FoundPuzzle pseudo;
            pseudo.completions = 2;
            for (int j = 0; j < unique.clueCount; ++j)
                if (j != i) pseudo.cells[pseudo.clueCount++] = unique.cells[j];
            const PuzzleSink::Written written = sink_->writePseudo(pseudo, unavoidables_->gridText);
            if (written == PuzzleSink::Written::Failed) throw SearchStopped();
            if (written == PuzzleSink::Written::New) ++counts_.pseudos;
        }
        work[position] = digit;
    }
}

template <int W> void ClueEnumeration<W>::searchBelowStack() {
    if (chosenCount_ < mcn_)
        searchDisjoint();
    else
        searchUnhit();
}

template <int W> std::unique_ptr<BranchSearch> ClueEnumeration<W>::worker(unsigned seed) const {
    auto copy = std::make_unique<ClueEnumeration<W>>(*this);
    copy->progressHook_ = nullptr;
    copy->counts_ = SearchCounts{};
    copy->puzzlesSolved_ = 0;
    copy->solverTimer_.reset();
    copy->otherSolverSeconds_ = 0;
    copy->random_.seed(seed);
    return copy;
}

template <int W> EnumerationTotals ClueEnumeration<W>::totals() const {
    EnumerationTotals totals;
    totals.counts = counts_;
    totals.puzzlesSolved = puzzlesSolved_;
    totals.solverSeconds = solverSeconds();
    return totals;
}

template <int W> void ClueEnumeration<W>::adoptTotals(const EnumerationTotals& totals) {
    counts_ = totals.counts;
    puzzlesSolved_ = totals.puzzlesSolved;
    solverTimer_.reset();
    otherSolverSeconds_ = totals.solverSeconds;
}

template class ClueEnumeration<1>;
template class ClueEnumeration<2>;
template class ClueEnumeration<3>;
template class ClueEnumeration<4>;
template class ClueEnumeration<5>;
