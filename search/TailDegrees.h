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
// When the need so raised equals the clues left, every clue left lies in the
// family, each member and region taking exactly its need, so the live cells
// outside them are dead. Regions are looked for up to that need and no
// further: a region more would cut the node, but the family built again on
// the cells left finds that cut nearly always, from its tight step, at less
// cost than looking on for it here.
//
// Sound for any unhit parts, learned ones included: every puzzle below the
// node hits every one of them within the node's live cells.
//
// Invariants: allocation-free; Mask is the tail's part mask (empty(),
// takeLowest(), operator-, operator&, operator|=), Counts its bit-sliced
// live counts (decrement(), removeCells(), zero()).
#pragma once

#include <bit>
#include <cstdint>

#include "core/CellSet.h"

namespace tail_degrees {

// Families short of the clues left by more than this are not tried: two
// regions rarely fit beside the members, three or more next to never.
constexpr int kMostShortfall = 2;

// Members beyond this many are not paired (a tail's family has at most 13).
constexpr int kMostPaired = 16;

// The cells of a member and of the private parts `own` that need-two
// search takes, in part order: each part that leaves the member's cells
// common to the parts taken so far fewer, until none is left (the parts
// holding every common cell add nothing). `own` holds no part that meets a
// region taken before.
template <class Mask>
[[gnu::always_inline]] inline CellSet privateRegion(const CellSet& member, Mask own,
                                                    const CellSet* partCells, const CellSet& live) {
    CellSet shared = member;
    CellSet taken = member;
    while (!own.empty()) {
        const CellSet cells = partCells[own.takeLowest()] & live;
        if ((shared & cells) == shared) continue;
        shared &= cells;
        taken |= cells;
        if (shared.empty()) break;
    }
    return taken;
}

// The cells of `cells` that every part of `parts` holds, walked word by
// word. Whether a cell is held follows no pattern, so it is added by a
// mask, not by a branch.
template <class Mask>
[[gnu::always_inline]] inline CellSet heldByAll(CellSet cells, const Mask& parts,
                                                const Mask* holders) {
    CellSet held;
    for (std::uint64_t bits = cells.low; bits != 0; bits &= bits - 1) {
        const std::uint64_t all =
            0 - std::uint64_t{(parts - holders[std::countr_zero(bits)]).empty()};
        held.low |= bits & (0 - bits) & all;
    }
    for (std::uint64_t bits = cells.high; bits != 0; bits &= bits - 1) {
        const std::uint64_t all =
            0 - std::uint64_t{(parts - holders[64 + std::countr_zero(bits)]).empty()};
        held.high |= bits & (0 - bits) & all;
    }
    return held;
}

// members: memberCount live cell sets, pairwise disjoint, each of need one;
// meeting[m]: the unhit parts that meet member m (its own part among them);
// partCells[p]: cells of part p, cut down to `live` here; holders[c]: the
// parts whose cells hold cell c; live: the node's live cells. Returns the
// clues the regions add to the family's need, stopping at `wanted`; a region
// of two members is looked for only where it brings the gain to wanted,
// beside one region of one member at most, and then one. regions: the cells the regions hold beyond
// their members; pairRegions, when given: how many of the regions join two members.
//
// A member's common cells are found from the cells' side, one mask test per
// member cell, and the parts are walked only for a member that needs two:
// members are few cells, their private parts more.
template <class Mask>
[[gnu::always_inline]] inline int regionGain(const CellSet* members, const Mask* meeting,
                                             int memberCount, const CellSet* partCells,
                                             const Mask* holders, const CellSet& live, int wanted,
                                             CellSet& regions, int* pairRegions = nullptr) {
    // The parts that meet at least one, two and three members.
    Mask once, twice, thrice;
    for (int m = 0; m < memberCount; ++m) {
        thrice |= twice & meeting[m];
        twice |= once & meeting[m];
        once |= meeting[m];
    }
    regions = CellSet{};
    Mask blocked;                  // the parts that meet a region taken
    std::uint32_t replaced = 0;    // bit m: member m is in a region
    int firstRegion = memberCount; // the member of the first region taken
    int gain = 0;
    if (pairRegions != nullptr) *pairRegions = 0;
    // Per member: the cells of it that all its private parts hold, parts
    // meeting a region taken before passed over. Each entry below
    // min(memberCount, kMostPaired) is written before it is read.
    union Common {
        Common() {}
        CellSet cells[kMostPaired];
    } commonOf;
    CellSet* common = commonOf.cells;
    for (int m = 0; m < memberCount; ++m) {
        const Mask own = meeting[m] - twice - blocked;
        const CellSet shared = heldByAll(members[m], own, holders);
        if (m < kMostPaired) common[m] = shared;
        if (!shared.empty()) continue;
        CellSet added = privateRegion(members[m], own, partCells, live) - members[m];
        regions |= added;
        if (m < kMostPaired) replaced |= std::uint32_t{1} << m;
        if (gain == 0) firstRegion = m;
        if (++gain >= wanted) return gain;
        while (!added.empty())
            blocked |= holders[added.takeLowest()];
    }
    // A region of two members adds one clue: it is looked for where that
    // makes the need equal to the clues left, so that cells die; two of them
    // are seldom found, and no more than one region of one member beside it
    // (the tail wants at most two).
    if (wanted - gain != 1 || gain > 1) return gain;
    // Two members A and B, the private parts taken above for each, and the
    // parts that meet both and no other member: all their live cells lie in
    // A, B and cells of no member. A and B are disjoint, so two clues there
    // are a cell x of A and a cell y of B, x among A's common cells and y
    // among B's; when for each such x the parts of both that miss x have no
    // common cell y, the union needs three clues, one more than A and B. A
    // member whose private parts meet a region taken after them is passed
    // over.
    //
    // Here at most one region is taken. The
    // private parts a member took before it meet none; those of a member
    // after it were taken without the parts meeting it. A member's parts are
    // walked again only where they matter: before that region, or once a
    // pair is found.
    const auto ownOf = [&](int m) {
        return m > firstRegion ? meeting[m] - twice - blocked : meeting[m] - twice;
    };
    std::uint32_t walked = 0, clear = 0; // bit m: member m's parts walked; they meet no region
    const auto regionOf = [&](int m) {
        return privateRegion(members[m], ownOf(m), partCells, live);
    };
    const auto isClear = [&](int m) {
        if (m > firstRegion || regions.empty()) return true;
        const std::uint32_t bit = std::uint32_t{1} << m;
        if ((walked & bit) == 0) {
            walked |= bit;
            if (!(regionOf(m) - members[m]).meets(regions)) clear |= bit;
        }
        return (clear & bit) != 0;
    };
    const int paired = memberCount < kMostPaired ? memberCount : kMostPaired;
    for (int a = 0; a < paired; ++a) {
        if ((replaced >> a) & 1u) continue;
        const Mask twoOnly = (meeting[a] & twice) - thrice;
        if (twoOnly.empty() || !isClear(a)) continue;
        for (int b = a + 1; b < paired; ++b) {
            if ((replaced >> b) & 1u) continue;
            // Parts that meet a region are passed over; with none left, B's
            // common cells hit everything beside any x.
            const Mask both = (twoOnly & meeting[b]) - blocked;
            if (both.empty() || !isClear(b)) continue;
            bool three = true;
            CellSet xs = common[a];
            while (three && !xs.empty()) {
                // The parts of both that miss x: some cell y of B's common
                // ones in all of them hits everything with x.
                const Mask missing = both - holders[xs.takeLowest()];
                three = heldByAll(common[b], missing, holders).empty();
            }
            if (!three) continue;
            CellSet joined = regionOf(a) | regionOf(b);
            Mask rest = both;
            while (!rest.empty())
                joined |= partCells[rest.takeLowest()] & live;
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
    Cut,    // a part lost its last live cell: no hitting set within the clues left
};

// The step at a tail node with `left` clues left (left >= 1), its family of
// memberCount members as above: holders[c] are the parts that hold cell c,
// unhit the node's unhit parts, counts their live counts and live its live
// cells, both updated when cells die. Where every unhit part meets a member
// (the tail's greedy family), no part loses its last live cell, so the step
// never cuts. kBatchKill: the dying cells leave the counts in one
// subtraction (Counts::removeCells), else one cell at a time, the twin the
// tail's plain build keeps, so that its tests, which hold both builds to the
// same nodes, check the subtraction.
template <bool kBatchKill, class Mask, class Counts>
[[gnu::always_inline]] inline Step raiseNeed(const CellSet* members, const Mask* meeting,
                                             int memberCount, int left, const CellSet* partCells,
                                             const Mask* holders, const Mask& unhit, Counts& counts,
                                             CellSet& live) {
    if (memberCount < left - kMostShortfall || memberCount >= left) return Step::Same;
    CellSet regions;
    const int gain = regionGain(members, meeting, memberCount, partCells, holders, live,
                                left - memberCount, regions);
    if (memberCount + gain < left) return Step::Same;
    CellSet inFamily = regions;
    for (int m = 0; m < memberCount; ++m)
        inFamily |= members[m];
    CellSet dying = live - inFamily;
    if (dying.empty()) return Step::Same;
    live = live - dying;
    if constexpr (kBatchKill) {
        counts.removeCells(dying, holders, unhit);
    } else {
        while (!dying.empty())
            counts.decrement(holders[dying.takeLowest()] & unhit);
    }
    // A part left without live cells cuts.
    return counts.zero(unhit).empty() ? Step::Shrunk : Step::Cut;
}

} // namespace tail_degrees
