// TailDegrees: regions that need more clues than the family members they
// hold, found at a node of the tail from its own unhit sets, so that the
// family's need can grow past one clue per member.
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
// Likewise two members A and B with the parts that meet them and no other
// member: when no cell of A and cell of B together hit all those parts,
// their union needs three clues, one more than A and B.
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

#include <cstdint>

#include "core/CellSet.h"

namespace tail_degrees {

// Families short of the clues left by more than this are not tried: two
// regions rarely fit beside the members, three or more next to never.
constexpr int kMostShortfall = 2;

// Members beyond this many are not paired (a tail's family has at most 13).
constexpr int kMostPaired = 16;

// members: memberCount live cell sets, pairwise disjoint, each of need one;
// meeting[m]: the unhit parts that meet member m (its own part among them);
// partCells[p]: cells of part p, cut down to `live` here; live: the node's
// live cells. Returns the clues the regions add to the family's need,
// stopping at `wanted`; a region of two members is looked for only where it
// brings the gain to wanted - 1, and then one. regions: the cells the regions
// hold beyond their members; pairRegions, when given: how many of the
// regions join two members.
template <class Mask>
int regionGain(const CellSet* members, const Mask* meeting, int memberCount,
               const CellSet* partCells, const CellSet& live, int wanted, CellSet& regions,
               int* pairRegions = nullptr) {
    // The parts that meet at least one, two and three members.
    Mask once, twice, thrice;
    for (int m = 0; m < memberCount; ++m) {
        thrice |= twice & meeting[m];
        twice |= once & meeting[m];
        once |= meeting[m];
    }
    regions = CellSet{};
    std::uint32_t replaced = 0; // bit m: member m is in a region
    int gain = 0;
    if (pairRegions != nullptr) *pairRegions = 0;
    // Per member: the cells of it that every private part taken holds, and
    // the member with those parts' cells (the parts holding the common
    // cells add nothing).
    CellSet common[kMostPaired];
    CellSet region[kMostPaired];
    for (int m = 0; m < memberCount; ++m) {
        Mask own = meeting[m] - twice;
        CellSet shared = members[m];
        CellSet cellsTaken = members[m];
        while (!own.empty()) {
            const CellSet cells = partCells[own.takeLowest()] & live;
            if (cells.meets(regions)) continue;
            if ((shared & cells) == shared) continue;
            shared &= cells;
            cellsTaken |= cells;
            if (shared.empty()) break;
        }
        if (m < kMostPaired) {
            common[m] = shared;
            region[m] = cellsTaken;
        }
        if (!shared.empty()) continue;
        regions |= cellsTaken - members[m];
        if (m < kMostPaired) replaced |= std::uint32_t{1} << m;
        if (++gain >= wanted) return gain;
    }
    // A region of two members adds one clue: it is looked for where that
    // makes the need equal to the clues left, so that cells die. Where it
    // would only cut, the tail's own tight step mostly cuts the node too, and
    // two of them are seldom found.
    if (wanted - gain != 2) return gain;
    // Two members A and B, the private parts taken above for each, and the
    // parts that meet both and no other member: all their live cells lie in
    // A, B and cells of no member. A and B are disjoint, so two clues there
    // are a cell x of A and a cell y of B, x among A's common cells and y
    // among B's; when for each such x the parts of both that miss x have no
    // common cell y, the union needs three clues, one more than A and B. A
    // member whose private parts meet a region taken after them is passed over.
    const int paired = memberCount < kMostPaired ? memberCount : kMostPaired;
    for (int a = 0; a < paired; ++a) {
        if ((replaced >> a) & 1u || (region[a] - members[a]).meets(regions)) continue;
        const Mask twoOnly = (meeting[a] & twice) - thrice;
        if (twoOnly.empty()) continue;
        for (int b = a + 1; b < paired; ++b) {
            if ((replaced >> b) & 1u) continue;
            const Mask both = twoOnly & meeting[b];
            if (both.empty() || (region[b] - members[b]).meets(regions)) continue;
            bool three = true;
            CellSet xs = common[a];
            while (three && !xs.empty()) {
                const int x = xs.takeLowest();
                CellSet ys = common[b]; // the cells y that, with x, hit the parts so far
                Mask rest = both;
                while (!rest.empty() && !ys.empty()) {
                    const CellSet cells = partCells[rest.takeLowest()] & live;
                    if (!cells.contains(x) && !cells.meets(regions)) ys &= cells;
                }
                three = ys.empty();
            }
            if (!three) continue;
            CellSet joined = region[a] | region[b];
            Mask rest = both;
            while (!rest.empty()) {
                const CellSet cells = partCells[rest.takeLowest()] & live;
                if (!cells.meets(regions)) joined |= cells;
            }
            regions |= joined - members[a] - members[b];
            if (pairRegions != nullptr) ++*pairRegions;
            return gain + 1;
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
