// DegreeHolders: the degree sets of a grid (unavoidables/DegreeSets.h), each
// listed under every set of the search's collection whose cells it holds,
// and the step of the node bound that uses them.
//
// The bound is a family of pairwise disjoint live regions, each with a number
// of clues that every puzzle below the node needs inside it; the live parts
// of unhit sets need one each. Let a member be the live part of an unhit set
// U, and S a degree set of degree d that holds U and no clue. Every puzzle
// below the node then needs d clues among the live cells of S, and when the
// cells of S outside U meet no other member, S's live cells can take the
// member's place: the regions stay disjoint and the need grows by d - 1.
// Degree sets already holding a clue are passed over (for the degree-2 sets
// the finder mostly returns, one clue leaves nothing to gain).
//
// Two forms of the step give the same result: swapInByScan tries a member's
// degree sets one by one; swapIn marks the degree sets that a blocked cell
// rules out, a bit per degree set and a mask per cell, and takes the first
// one left. The scan is the twin the tests hold the fast form to.
//
// Invariants: fixed once built; each list holds at most kMostPerSet degree
// sets, smallest first; the steps allocate nothing.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "core/CellSet.h"
#include "unavoidables/DegreeSets.h"

class DegreeHolders {
  public:
    static constexpr int kMostPerSet = 256; // degree sets listed under one set, at most

    // collection: the cells of the search's sets, by index; degreeSets: as
    // findDegreeSets returns them (smallest first). Degree sets of degree
    // below 2 are left out.
    void build(const std::vector<CellSet>& collection, const std::vector<DegreeSet>& degreeSets,
               int perSet = kMostPerSet);

    bool empty() const { return holders_.empty(); }
    int setCount() const { return static_cast<int>(entries_.size()); }
    int listedCount() const { return static_cast<int>(holders_.size()); }

    // family: count members, each with fields live (CellSet), need (int)
    // and set (index in the collection; negative for a member that is no
    // unhit set); used: the union of their live parts; clues and live: the
    // node's clues and live cells. Replaces members of need 1 by degree sets
    // that hold their sets, as above, first fitting degree set first,
    // members in order, updating family and used. Returns the clues this adds
    // to the family's need, stopping as soon as that passes room.
    template <class Member>
    int swapIn(Member* family, int count, CellSet& used, const CellSet& clues, const CellSet& live,
               int room) const {
        return swapWith(family, count, used, clues, live, room,
                        [this](const Entry& entry, const CellSet& blocked) {
                            return firstFreeByMasks(entry, blocked);
                        });
    }
    template <class Member>
    int swapInByScan(Member* family, int count, CellSet& used, const CellSet& clues,
                     const CellSet& live, int room) const {
        return swapWith(family, count, used, clues, live, room,
                        [this](const Entry& entry, const CellSet& blocked) {
                            return firstFreeByScan(entry, blocked);
                        });
    }

  private:
    struct Holder {
        CellSet extra;  // the degree set's cells outside the collection set
        int degree = 0; // its degree, 2 or more
    };
    // The degree sets listed under one collection set.
    struct Entry {
        int first = 0; // its first Holder in holders_
        int count = 0; // holders listed
        int words = 0; // 64-bit words of a mask: (count + 63) / 64
        int masks = 0; // its first mask word in masks_
        int ranks = 0; // its 81 ranks in ranks_
        CellSet reach; // the cells of all its holders' extras
    };

    // The index among the entry's holders of the first whose extra misses
    // `blocked`, or -1.
    int firstFreeByScan(const Entry& entry, const CellSet& blocked) const {
        for (int k = 0; k < entry.count; ++k)
            if (!holders_[static_cast<std::size_t>(entry.first + k)].extra.meets(blocked)) return k;
        return -1;
    }
    int firstFreeByMasks(const Entry& entry, const CellSet& blocked) const {
        switch (entry.words) {
        case 1:
            return firstFreeByMasks<1>(entry, blocked);
        case 2:
            return firstFreeByMasks<2>(entry, blocked);
        case 3:
            return firstFreeByMasks<3>(entry, blocked);
        default:
            return firstFreeByMasks<4>(entry, blocked);
        }
    }
    // Words: the entry's mask words, fixed so that ruledOut stays in registers.
    template <int Words> int firstFreeByMasks(const Entry& entry, const CellSet& blocked) const {
        // ruledOut: bit k for holder k whose extra holds a blocked cell. The
        // masks of the reach's cells are stored in ascending cell order; a
        // table gives each cell's rank among them.
        std::uint64_t ruledOut[Words] = {};
        CellSet hits = blocked & entry.reach;
        const std::uint8_t* ranks = ranks_.data() + static_cast<std::ptrdiff_t>(entry.ranks);
        const std::uint64_t* masks = masks_.data() + entry.masks;
        while (!hits.empty()) {
            const std::uint64_t* mask =
                masks + static_cast<std::ptrdiff_t>(ranks[hits.takeLowest()]) * Words;
            for (int w = 0; w < Words; ++w)
                ruledOut[w] |= mask[w];
        }
        for (int w = 0; w < Words; ++w) {
            const int inWord = entry.count - 64 * w < 64 ? entry.count - 64 * w : 64;
            const std::uint64_t listed =
                inWord == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1;
            const std::uint64_t free = ~ruledOut[w] & listed;
            if (free != 0) return 64 * w + std::countr_zero(free);
        }
        return -1;
    }

    template <class Member, class FirstFree>
    int swapWith(Member* family, int count, CellSet& used, const CellSet& clues,
                 const CellSet& live, int room, FirstFree firstFree) const {
        // Each swap adds at most mostGain_: when swapping every member would
        // still leave the need below the clues left, the verdict (cut, tight
        // or neither) cannot change, so the family stays as it is.
        if (count * mostGain_ < room) return 0;
        int gained = 0;
        // A holder's extra must miss the clues and every member's cells; the
        // member's own cells are its set's, so they are never in the extra.
        CellSet blocked = clues | used;
        const int sets = setCount();
        for (int m = 0; m < count; ++m) {
            Member& member = family[m];
            if (member.need != 1 || member.set < 0 || member.set >= sets) continue;
            const Entry& entry = entries_[static_cast<std::size_t>(member.set)];
            if (entry.count == 0) continue;
            const int k = firstFree(entry, blocked);
            if (k < 0) continue;
            const Holder& holder = holders_[static_cast<std::size_t>(entry.first + k)];
            const CellSet region = member.live | (holder.extra & live);
            member.live = region;
            member.need = holder.degree;
            member.set = -1;
            used |= region;
            blocked |= region;
            gained += holder.degree - 1;
            if (gained > room) return gained;
        }
        return gained;
    }

    std::vector<Entry> entries_;       // per collection set
    std::vector<Holder> holders_;      // the entries' lists, one after another
    std::vector<std::uint64_t> masks_; // per entry: per reach cell, `words` words
    std::vector<std::uint8_t> ranks_;  // per entry: per cell, its rank among the reach's cells
    int mostGain_ = 0;                 // the highest degree listed, less 1
};
