// TailDegrees: regions that need two clues, found at a node of the tail from
// its own unhit sets, so that the family's need can grow past one clue per
// member.
//
// The tail's family is a set of members, the live parts of pairwise disjoint
// unhit sets, each needing one clue. Take a member M and the unhit parts that
// meet M and no other member (its private parts: their live cells lie in M
// and in cells of no member). When M and some of its private parts have no
// live cell in common, no single clue hits them all, so every hitting set of
// the node puts at least two clues into their union: that union takes M's
// place in the family with need two. Regions of different members are kept
// disjoint (a private part that meets a region taken before is passed over),
// so the family's need grows by one for each such member.
//
// When the need so raised passes the clues left, the node is cut; when it
// equals them, every clue left lies in the family, each member and region
// taking exactly its need, so the live cells outside them are dead.
//
// Sound for any unhit parts, learned ones included: every puzzle below the
// node hits every one of them within the node's live cells.
//
// Invariants: allocation-free; Mask is the tail's part mask (empty(),
// takeLowest(), operator-, operator&, operator|=), Counts its bit-sliced
// live counts (decrement(), zero()).
#pragma once

#include "core/CellSet.h"

namespace tail_degrees {

// Families short of the clues left by more than this are not tried: two
// regions rarely fit beside the members, three or more next to never.
constexpr int kMostShortfall = 2;

// members: memberCount live cell sets, pairwise disjoint, each of need one;
// meeting[m]: the unhit parts that meet member m (its own part among them);
// partCells[p]: cells of part p, cut down to `live` here; live: the node's
// live cells. Returns the members found to need two clues, stopping at
// `wanted`; regions: the cells the regions hold beyond their members.
template <class Mask>
int regionGain(const CellSet* members, const Mask* meeting, int memberCount,
               const CellSet* partCells, const CellSet& live, int wanted, CellSet& regions) {
    Mask once, twice;
    for (int m = 0; m < memberCount; ++m) {
        twice |= once & meeting[m];
        once |= meeting[m];
    }
    regions = CellSet{};
    int gain = 0;
    for (int m = 0; m < memberCount; ++m) {
        Mask own = meeting[m] - twice;
        CellSet common = members[m]; // the cells every part taken so far holds
        CellSet region = members[m];
        while (!own.empty()) {
            const CellSet cells = partCells[own.takeLowest()] & live;
            if (cells.meets(regions)) continue;
            const CellSet shared = common & cells;
            if (shared == common) continue; // holds the common cells: no help
            common = shared;
            region |= cells;
            if (common.empty()) {
                regions |= region - members[m];
                if (++gain >= wanted) return gain;
                break;
            }
        }
    }
    return gain;
}

enum class Step {
    Same,   // nothing follows: the family's need stays below the clues left
    Shrunk, // cells outside the family and its regions died: build it again
    Cut,    // the family needs more clues than are left
};

// The step at a tail node with `left` clues left (left >= 1), its family of
// memberCount members as above: holders[c] are the parts that hold cell c,
// unhit the node's unhit parts, counts their live counts and live its live
// cells, both updated when cells die.
template <class Mask, class Counts>
Step raiseNeed(const CellSet* members, const Mask* meeting, int memberCount, int left,
               const CellSet* partCells, const Mask* holders, const Mask& unhit, Counts& counts,
               CellSet& live) {
    if (memberCount < left - kMostShortfall) return Step::Same;
    CellSet regions;
    const int gain =
        regionGain(members, meeting, memberCount, partCells, live, left + 1 - memberCount, regions);
    if (memberCount + gain > left) return Step::Cut;
    if (gain == 0 || memberCount + gain < left) return Step::Same;
    CellSet inFamily = regions;
    for (int m = 0; m < memberCount; ++m)
        inFamily |= members[m];
    CellSet dying = live - inFamily;
    if (dying.empty()) return Step::Same;
    live = live - dying;
    while (!dying.empty())
        counts.decrement(holders[dying.takeLowest()] & unhit);
    // A part left without live cells cuts.
    return counts.zero(unhit).empty() ? Step::Shrunk : Step::Cut;
}

} // namespace tail_degrees
