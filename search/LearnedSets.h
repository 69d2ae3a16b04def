// LearnedSets: a small store of unavoidable sets learned by the leaf test
// of the classic search; RecentLearnedSets (below): the hitting-set search's
// ring of its last learned sets, indexed by cell.
//
// When the counter finds a second completion of a candidate, the cells where
// it differs from the grid form an unavoidable set that none of the
// candidate's clues hits; any later candidate, or any branch whose clues and
// still-choosable cells together miss such a set, cannot be a unique puzzle.
//
// Invariants of LearnedSets: 0 <= size() <= kCapacity; every entry is a nonempty cell set
// over positions 0..80 (bits 81..95 clear) with its cell count; entries are
// ordered most recently useful first (a set that rejects something moves to
// the front, a new set enters at the front); no entry contains a set added
// after it. Fixed storage, nothing is allocated, so each search state can own
// one and copy it freely.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/BitOps.h"
#include "core/CellSet.h"
#include "search/CellWords.h"

class LearnedSets {
  public:
    static constexpr int kCapacity = 32;
    // A full store evicts the largest of its last kEvictWindow entries: small
    // sets are missed by more candidates, recently useful ones by neighbours.
    static constexpr int kEvictWindow = 8;

    void clear() {
        count_ = 0;
        ++changes_;
    }
    int size() const { return count_; }
    const CellWords& set(int index) const { return entries_[index].cells; }
    int setSize(int index) const { return entries_[index].size; }
    // Grows whenever the stored sets change, so a caller can tell whether a
    // result it derived from them still holds.
    std::uint64_t changes() const { return changes_; }

    // The cells that lie in every stored set that `clues` miss: one more clue
    // gives a candidate missing no stored set only if it is one of these.
    // All 81 cells when `clues` miss none.
    CellWords cellsInEveryMissedSet(const CellWords& clues) const {
        CellWords common = {{~0u, ~0u, kLastWord}};
        for (int i = 0; i < count_; ++i) {
            const CellWords& cells = entries_[i].cells;
            if (((cells.words[0] & clues.words[0]) | (cells.words[1] & clues.words[1]) |
                 (cells.words[2] & clues.words[2])) == 0) {
                common.words[0] &= cells.words[0];
                common.words[1] &= cells.words[1];
                common.words[2] &= cells.words[2];
            }
        }
        return common;
    }

    // True when some stored set shares no cell with `open` (the cells that
    // are or can still become clues). The set found moves to the front, since
    // the next candidates, neighbours of this one, are likely to miss it too.
    bool missedBy(const CellWords& open) {
        for (int i = 0; i < count_; ++i) {
            const CellWords& cells = entries_[i].cells;
            if (((cells.words[0] & open.words[0]) | (cells.words[1] & open.words[1]) |
                 (cells.words[2] & open.words[2])) == 0) {
                promote(i);
                return true;
            }
        }
        return false;
    }

    // missedBy(open) for open = `choosable` plus the cells that `clues()`
    // returns. In the search most stored sets meet the choosable cells, so
    // the clue cells are gathered only once a set misses those.
    template <class Clues> bool missedBy(const CellWords& choosable, Clues&& clues) {
        bool gathered = false;
        CellWords clueCells;
        for (int i = 0; i < count_; ++i) {
            const CellWords& cells = entries_[i].cells;
            if (((cells.words[0] & choosable.words[0]) | (cells.words[1] & choosable.words[1]) |
                 (cells.words[2] & choosable.words[2])) != 0)
                continue;
            if (!gathered) {
                clueCells = clues();
                gathered = true;
            }
            if (((cells.words[0] & clueCells.words[0]) | (cells.words[1] & clueCells.words[1]) |
                 (cells.words[2] & clueCells.words[2])) == 0) {
                promote(i);
                return true;
            }
        }
        return false;
    }

    // Stores the cell set `cells` (96 bits, the layout of CellWords). Stored
    // sets that contain it are dropped: every candidate missing them misses
    // the new one too. An empty set is ignored; true when the set was stored
    // (it is then set(0)).
    bool add(const std::uint32_t cells[3]) {
        const int size = bitCount(cells[0]) + bitCount(cells[1]) + bitCount(cells[2] & kLastWord);
        if (size == 0) return false;
        int kept = 0;
        for (int i = 0; i < count_; ++i) {
            const CellWords& stored = entries_[i].cells;
            const bool containsNew = (cells[0] & ~stored.words[0]) == 0 &&
                                     (cells[1] & ~stored.words[1]) == 0 &&
                                     (cells[2] & kLastWord & ~stored.words[2]) == 0;
            if (!containsNew) entries_[kept++] = entries_[i];
        }
        count_ = kept;
        if (count_ == kCapacity) {
            int victim = kCapacity - 1;
            for (int i = kCapacity - 1; i >= kCapacity - kEvictWindow; --i)
                if (entries_[i].size > entries_[victim].size) victim = i;
            std::copy(entries_ + victim + 1, entries_ + count_, entries_ + victim);
            --count_;
        }
        std::copy_backward(entries_, entries_ + count_, entries_ + count_ + 1);
        entries_[0].cells.words[0] = cells[0];
        entries_[0].cells.words[1] = cells[1];
        entries_[0].cells.words[2] = cells[2] & kLastWord;
        entries_[0].size = size;
        ++count_;
        ++changes_;
        return true;
    }

  private:
    static constexpr std::uint32_t kLastWord = (1u << 17) - 1; // positions 64..80

    struct Entry {
        CellWords cells; // the unavoidable set
        int size = 0;    // its number of cells
    };

    void promote(int index) {
        if (index == 0) return;
        const Entry found = entries_[index];
        std::copy_backward(entries_, entries_ + index, entries_ + index + 1);
        entries_[0] = found;
    }

    Entry entries_[kCapacity];  // [0, count_) in use, most recently useful first
    int count_ = 0;             // entries in use
    std::uint64_t changes_ = 0; // sets added or cleared so far
};

// RecentLearnedSets: the last kCapacity sets learned by a search, held so
// that a candidate's clues are tested against all of them in a few word
// operations per clue: for each cell, the stored sets that do not hold it.
// A candidate misses a stored set exactly when that set is in the
// not-holding mask of every one of its clues.
//
// Invariants: slots [0, size()) hold sets, the next one replaced is the
// oldest; bit k of notHolding_[c] is set exactly when slot k is in use and
// its set does not hold cell c. Fixed storage, nothing is allocated.
class RecentLearnedSets {
  public:
    static constexpr int kWords = 16;
    static constexpr int kCapacity = 64 * kWords;

    int size() const { return count_; }
    const CellSet& set(int slot) const { return sets_[slot]; }

    // Stores a set in place of the oldest once all slots are in use.
    void add(const CellSet& cells) {
        const int slot = next_;
        next_ = next_ + 1 == kCapacity ? 0 : next_ + 1;
        if (count_ < kCapacity) ++count_;
        sets_[slot] = cells;
        const std::uint64_t bit = std::uint64_t{1} << (slot & 63);
        const int word = slot >> 6;
        for (int cell = 0; cell < 81; ++cell) {
            std::uint64_t& mask = notHolding_[cell][word];
            mask = cells.contains(cell) ? mask & ~bit : mask | bit;
        }
    }

    // The slot of a stored set that `clues` miss, or -1 when they meet
    // every stored set. No clues miss every set.
    int missedBy(CellSet clues) const {
        if (count_ == 0) return -1;
        if (clues.empty()) return 0;
        std::uint64_t missed[kWords];
        const int first = clues.takeLowest();
        for (int w = 0; w < kWords; ++w)
            missed[w] = notHolding_[first][w];
        while (!clues.empty()) {
            const std::uint64_t* mask = notHolding_[clues.takeLowest()];
            for (int w = 0; w < kWords; ++w)
                missed[w] &= mask[w];
        }
        for (int w = 0; w < kWords; ++w)
            if (missed[w] != 0) return 64 * w + std::countr_zero(missed[w]);
        return -1;
    }

  private:
    std::uint64_t notHolding_[81][kWords] = {};
    CellSet sets_[kCapacity];
    int count_ = 0; // slots in use
    int next_ = 0;  // the slot the next set takes
};
