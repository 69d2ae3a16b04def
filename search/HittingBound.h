// NodeBound: the lower bound on the clues a node of the hitting-set search
// still needs, and what follows when that bound is tight.
//
// Input: the live parts of the node's unhit sets, sorted by sortByLiveCount (each set's cells that
// may still become clues; all nonempty), the live parts of the degree sets that still need clues (a
// degree set of degree d holding h clues needs d - h more among its live cells), the live cells and
// the clues left. Members of a family whose live parts are pairwise disjoint need different clues,
// so the family's total need is a lower bound: above the clues left the node is cut. The family is
// built greedily in the order of the parts (the caller sorts them by live count, fewest first),
// then the degree sets that meet none.
//
// When the family's need equals the clues left, every clue left lies in the
// family and each member takes exactly its need: cells outside the family
// are dead (the live parts of the other unhit sets shrink, and may vanish,
// which cuts), and a clue taken in a member of need one kills that member's
// other cells for the rest of the branch. The shrunken parts are evaluated
// again until nothing changes.
//
// With degree holders (search/DegreeHolders.h), the family's members of need
// one may then give way to degree sets that hold their sets and need more.
//
// Invariants: nothing is allocated per node; evaluate() changes the live
// parts in place when the bound is tight, and the family it reports is valid
// until the next call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/CellSet.h"
#include "search/DegreeHolders.h"

// One unhit set at a node: its live cells, their number, and the set's index
// in the caller's collection.
struct LivePart {
    CellSet live;
    int count = 0;
    int set = 0;
};

// A degree set at a node: its live cells and the clues it still needs (>= 1).
struct DegreeNeed {
    CellSet live;
    int need = 0;
};

// A member of the family of the last verdict: its live cells, its need, and
// the index of its unhit set in the caller's collection (-1 for a degree set).
struct FamilyMember {
    CellSet live;
    int need = 0;
    int set = -1;
};

struct BoundVerdict {
    bool cut = false;   // no hitting set of the clues left exists below the node
    bool tight = false; // the family needs exactly the clues left (see family())
    CellSet live;       // the live cells, cut down to the family when tight
    int branchPart = 0; // index of the unhit set with the fewest live cells (first on ties)
};

class NodeBound {
  public:
    static constexpr int kMostClues = 81;

    // Degree sets that may take the place of family members (null: none),
    // and the clues of the node the next evaluate() is for.
    void useDegreeHolders(const DegreeHolders* holders) { degreeHolders_ = holders; }
    void setClues(const CellSet& clues) { clues_ = clues; }

    // Room for `parts` parts in the scratch of the sort.
    void reserve(int parts) { sorted_.resize(static_cast<std::size_t>(parts)); }

    // Stable bucket sort of the parts by live count, fewest first, into
    // `sorted`, with the counts filled in. partCount must not exceed the
    // reserved room when sorted is the bound's own scratch.
    void sortByLiveCount(LivePart* parts, int partCount, LivePart* sorted) {
        int histogram[kMostClues + 1] = {};
        int mostCells = 0;
        for (int i = 0; i < partCount; ++i) {
            const int count = parts[i].live.count();
            parts[i].count = count;
            ++histogram[count];
            if (count > mostCells) mostCells = count;
        }
        int start[kMostClues + 1];
        int offset = 0;
        for (int c = 0; c <= mostCells; ++c) {
            start[c] = offset;
            offset += histogram[c];
        }
        for (int i = 0; i < partCount; ++i)
            sorted[start[parts[i].count]++] = parts[i];
    }
    // The same in place.
    void sortByLiveCount(LivePart* parts, int partCount) {
        sortByLiveCount(parts, partCount, sorted_.data());
        std::copy(sorted_.begin(), sorted_.begin() + partCount, parts);
    }

    // parts: partCount unhit sets (partCount >= 1, every count >= 1);
    // degrees: degreeCount degree sets with need >= 1 and at least that many
    // live cells; cluesLeft >= 1.
    BoundVerdict evaluate(LivePart* parts, int partCount, DegreeNeed* degrees, int degreeCount,
                          CellSet live, int cluesLeft) {
        BoundVerdict verdict;
        for (int round = 0;; ++round) {
            verdict.live = live;
            int need = buildFamily(parts, partCount, degrees, degreeCount, live, cluesLeft);
            // A greedy family is improved where a member can give way to two.
            while (need <= cluesLeft && need >= cluesLeft - 1 && augment(parts, partCount))
                ++need;
            if (need > cluesLeft) {
                verdict.cut = true;
                return verdict;
            }
            if (need < cluesLeft) {
                verdict.tight = false;
                verdict.branchPart = narrowest(parts, partCount);
                return verdict;
            }
            verdict.tight = true;
            CellSet inFamily;
            for (int i = 0; i < familyCount_; ++i)
                inFamily |= family_[i].live;
            const CellSet restricted = live & inFamily;
            if (restricted == live || round == 3) {
                // After the last round the parts may reach beyond `restricted`:
                // the caller cuts the branching set down to verdict.live.
                verdict.live = restricted;
                verdict.branchPart = narrowest(parts, partCount);
                return verdict;
            }
            // Cells outside the family are dead: shrink every part to them,
            // and sort again, since parts that shrank may now be disjoint.
            live = restricted;
            for (int i = 0; i < partCount; ++i) {
                parts[i].live &= live;
                if (parts[i].live.empty()) {
                    verdict.cut = true;
                    return verdict;
                }
            }
            sortByLiveCount(parts, partCount);
            for (int i = 0; i < degreeCount; ++i) {
                degrees[i].live &= live;
                if (degrees[i].live.count() < degrees[i].need) {
                    verdict.cut = true;
                    return verdict;
                }
            }
        }
    }

    // The family of the last verdict that did not cut.
    const FamilyMember* family() const { return family_; }
    int familyCount() const { return familyCount_; }

  private:
    // Greedy family; returns its total need, stopping early once it passes
    // cluesLeft (the node is cut whatever the rest would add).
    int buildFamily(const LivePart* parts, int partCount, const DegreeNeed* degrees,
                    int degreeCount, const CellSet& live, int cluesLeft) {
        CellSet used;
        int need = 0;
        familyCount_ = 0;
        for (int i = 0; i < partCount; ++i) {
            if (parts[i].live.meets(used)) continue;
            used |= parts[i].live;
            if (++need > cluesLeft) return need;
            family_[familyCount_++] = {parts[i].live, 1, parts[i].set};
        }
        if (degreeHolders_ != nullptr) {
            need +=
                degreeHolders_->swapIn(family_, familyCount_, used, clues_, live, cluesLeft - need);
            if (need > cluesLeft) return need;
        }
        for (int i = 0; i < degreeCount; ++i) {
            if (degrees[i].live.meets(used)) continue;
            used |= degrees[i].live;
            need += degrees[i].need;
            if (need > cluesLeft) return need;
            family_[familyCount_++] = {degrees[i].live, degrees[i].need, -1};
        }
        return need;
    }

    // Replaces one member of the family (of need one) by two disjoint parts
    // that meet no other member, so that the family needs one clue more; false
    // when there is no such pair. A part that meets exactly one member is a
    // candidate for that member.
    bool augment(const LivePart* parts, int partCount) {
        int* candidateCount = candidateCount_;
        auto& candidates = candidates_;
        for (int m = 0; m < familyCount_; ++m)
            candidateCount[m] = 0;
        // The members are disjoint: each cell of theirs names one.
        CellSet inFamily;
        for (int m = 0; m < familyCount_; ++m) {
            inFamily |= family_[m].live;
            CellSet cells = family_[m].live;
            while (!cells.empty())
                memberOf_[cells.takeLowest() & 127] = static_cast<std::int8_t>(m);
        }
        for (int i = 0; i < partCount; ++i) {
            const CellSet shared = parts[i].live & inFamily;
            if (shared.empty()) {
                // Disjoint from the whole family: it joins as it is.
                family_[familyCount_++] = {parts[i].live, 1, parts[i].set};
                return true;
            }
            const int member = memberOf_[shared.lowest() & 127];
            if (!shared.within(family_[member].live) || family_[member].need != 1) continue;
            for (int k = 0; k < candidateCount[member]; ++k) {
                const LivePart& other = parts[candidates[member][k]];
                if (other.live.meets(parts[i].live)) continue;
                family_[member] = {other.live, 1, other.set};
                family_[familyCount_++] = {parts[i].live, 1, parts[i].set};
                return true;
            }
            if (candidateCount[member] < kMostCandidates)
                candidates[member][candidateCount[member]++] = i;
        }
        return false;
    }
    static constexpr int kMostCandidates = 16;

    static int narrowest(const LivePart* parts, int partCount) {
        int best = 0;
        for (int i = 1; i < partCount; ++i)
            if (parts[i].count < parts[best].count) best = i;
        return best;
    }

    std::vector<LivePart> sorted_;                    // scratch of the sort
    FamilyMember family_[kMostClues + 1];             // the family of the last verdict
    int candidates_[kMostClues + 1][kMostCandidates]; // scratch of augment(): per member
    std::int8_t memberOf_[128] = {};                  // scratch of augment(): member of a cell
    int candidateCount_[kMostClues + 1];              // scratch of augment(): per member
    int familyCount_ = 0;                             // members in family_

    const DegreeHolders* degreeHolders_ = nullptr; // degree sets for the family, or null
    CellSet clues_;                                // clues of the node being evaluated
};
