// The hitting-set search: one Worker per thread, each with its own copy of
// the collection (the sets of the grid, then the sets it learns), its own
// per-depth frames and its own counter; the HittingSearch object hands out
// the branches and delivers the events.
//
// Why every hitting set is made exactly once: a node's children split its
// hitting sets by their first cell, in position order, of the branching set
// (every hitting set of the node has one, as the set is unhit); the children
// before it have that cell dead. Cells killed by a tight bound are in no
// hitting set of the node, and learned sets are unavoidable, so every
// puzzle still hits them: neither loses a puzzle, and neither can make a set
// twice.
#include "search/HittingSearch.h"

#include <time.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>

#include "core/FastCounter.h"
#include "search/BitTranspose.h"
#include "search/BitTricks.h"
#include "search/HittingBound.h"
#include "search/LearnedSets.h"
#include "search/MaskLanes.h"
#include "search/SearchTimer.h"
#include "search/TailDegrees.h"
#include "unavoidables/DegreeSets.h"
#include "unavoidables/PairAndRegionSets.h"
#include "unavoidables/SampledSets.h"
#include "unavoidables/UnavoidableSet.h"

namespace {
// Thrown from a leaf whose candidate has no completion.
struct Inconsistency {
    std::string puzzle;
    int count = 0;
};

// Thrown from a node when the events ask the search to stop.
struct Stopped {};

// Pieces handed to an idle worker must be worth the hand-over.
constexpr int kFewestCluesToHandOut = 4;
constexpr int kMostWorkers = 1024;

// Processor time of the calling thread, in seconds.
double threadProcessorSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double secondsBetween(std::chrono::steady_clock::time_point from,
                      std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

CellSet cellsOfDifference(const std::uint32_t difference[3]) {
    return CellSet::fromWords(difference);
}

// A set of the parts of a tail root's list, by position: up to 64 * W. The
// tail sizes W to the parts of its root, so that a node's word operations
// cover the sets it has and no more. Its plain word operators are left to
// the compiler, which inlines them all into the tail's nodes; forced inline,
// the four-word node ran a few per cent slower.
template <int W> struct PartMask {
    static constexpr int kWords = W;
    std::uint64_t word[W] = {};

    bool empty() const {
        std::uint64_t any = 0;
        for (int w = 0; w < W; ++w)
            any |= word[w];
        return any == 0;
    }
    // The lowest part; the mask must not be empty. Without a branch: the
    // lowest bit of each word from the top down, kept where the word has
    // one (std::countr_zero of zero is 64, the tzcnt instruction's).
    [[gnu::always_inline]] int lowest() const {
        int part = 64 * (W - 1) + std::countr_zero(word[W - 1]);
        for (int w = W - 2; w >= 0; --w) {
            const int here = 64 * w + std::countr_zero(word[w]);
            part = word[w] != 0 ? here : part;
        }
        return part;
    }
    // Removes the lowest part and returns it; the mask must not be empty.
    // Without a branch, as lowest: only the part's word loses one, its
    // lowest bit (x & (x - 1)); the others are kept (x & x).
    [[gnu::always_inline]] int takeLowest() {
        const int part = lowest();
        for (int w = 0; w < W; ++w)
            word[w] &= word[w] - static_cast<std::uint64_t>(w == part >> 6);
        return part;
    }
    // The number of parts, by the popcnt instruction or by bit-slicing
    // (wordPopcount).
    template <bool kHardware> [[gnu::always_inline]] int count() const {
        int total = 0;
        for (int w = 0; w < W; ++w)
            total += wordPopcount<kHardware>(word[w]);
        return total;
    }
    [[gnu::always_inline]] bool has(int part) const {
        return (word[(part >> 6) % W] >> (part & 63)) & 1;
    }
    void add(int part) {
        if constexpr (W == 1)
            word[0] |= std::uint64_t{1} << (part & 63);
        else
            word[(part >> 6) % W] |= std::uint64_t{1} << (part & 63);
    }
    friend PartMask operator&(const PartMask& a, const PartMask& b) {
        PartMask both;
        for (int w = 0; w < W; ++w)
            both.word[w] = a.word[w] & b.word[w];
        return both;
    }
    PartMask& operator|=(const PartMask& other) {
        for (int w = 0; w < W; ++w)
            word[w] |= other.word[w];
        return *this;
    }
    PartMask& operator^=(const PartMask& other) {
        for (int w = 0; w < W; ++w)
            word[w] ^= other.word[w];
        return *this;
    }
    // The parts of a that are not in b.
    friend PartMask operator-(const PartMask& a, const PartMask& b) {
        PartMask rest;
        for (int w = 0; w < W; ++w)
            rest.word[w] = a.word[w] & ~b.word[w];
        return rest;
    }
};

// Sixteen cell weights in one vector of GCC's vector extension (one AVX2
// register in the tail's vector build).
using WeightLanes = std::uint16_t __attribute__((vector_size(32)));

// The live counts of the parts of a PartMask, 0..kMost, bit-sliced: bit b of each
// part's count is its bit in slice[b], so a count drops for a whole mask of
// parts at once.
template <int W> struct TailCounts {
    static constexpr int kBits = 5;
    static constexpr int kMost = (1 << kBits) - 1;
    PartMask<W> slice[kBits];

    void set(int part, int count) {
        for (int b = 0; b < kBits; ++b)
            if ((count >> b) & 1) slice[b].add(part);
    }
    // The parts of `within` whose count is `count`.
    [[gnu::always_inline]] PartMask<W> equal(int count, PartMask<W> within) const {
        for (int b = 0; b < kBits; ++b)
            within = (count >> b) & 1 ? within & slice[b] : within - slice[b];
        return within;
    }
    // The parts of `within` whose count is zero.
    [[gnu::always_inline]] PartMask<W> zero(const PartMask<W>& within) const {
        PartMask<W> any = slice[0];
        for (int b = 1; b < kBits; ++b)
            any |= slice[b];
        return within - any;
    }
    // The parts of `within` (not empty) with the lowest count among them:
    // from the top slice down, the parts with a zero bit win wherever any
    // part has one.
    [[gnu::always_inline]] PartMask<W> fewest(PartMask<W> within) const {
        for (int b = kBits - 1; b >= 0; --b) {
            const PartMask<W> clear = within - slice[b];
            if (!clear.empty()) within = clear;
        }
        return within;
    }
    // Raises by one the counts of `parts` (all below kMost): the carry runs
    // up through the slices that are one.
    [[gnu::always_inline]] void increment(PartMask<W> parts) {
        for (int b = 0; b < kBits && !parts.empty(); ++b) {
            const PartMask<W> wasOne = parts & slice[b];
            slice[b] ^= parts;
            parts = wasOne;
        }
    }
    // Lowers the count of each part of `within` by the cells of `cells` it
    // holds (holders[c]: the parts holding cell c; no count drops below
    // zero). The cells' masks are summed bit-sliced, two at a time by a
    // carry-save step, and the sum taken off in one borrow chain: fewer word
    // operations than a decrement per cell, and no branch on the data. The
    // masks are worked on as whole vectors (search/MaskLanes.h), so that the
    // vector build, the only caller, keeps the five sums in registers.
    [[gnu::always_inline]] void removeCells(CellSet cells, const PartMask<W>* holders,
                                            const PartMask<W>& within) {
        using mask_lanes::Lanes;
        Lanes in;
        mask_lanes::load<W>(in, within.word);
        Lanes sum[kBits] = {};
        while (!cells.empty()) {
            Lanes x;
            mask_lanes::load<W>(x, holders[cells.takeLowest()].word);
            x &= in;
            Lanes y = {};
            if (!cells.empty()) {
                mask_lanes::load<W>(y, holders[cells.takeLowest()].word);
                y &= in;
            }
            // ones + x + y: the carry-save step, then the carry up the slices.
            const Lanes odd = sum[0] ^ x;
            Lanes carry = (sum[0] & x) | (odd & y);
            sum[0] = odd ^ y;
            for (int b = 1; b < kBits; ++b) {
                const Lanes next = sum[b] & carry;
                sum[b] ^= carry;
                carry = next;
            }
        }
        Lanes borrow = {};
        for (int b = 0; b < kBits; ++b) {
            Lanes a;
            mask_lanes::load<W>(a, slice[b].word);
            const Lanes differ = a ^ sum[b];
            mask_lanes::store<W>(slice[b].word, differ ^ borrow);
            borrow = (borrow & ~differ) | (sum[b] & ~a);
        }
    }
    // Lowers by one the counts of `parts` (all above zero): the borrow runs
    // up through the slices that are zero.
    [[gnu::always_inline]] void decrement(PartMask<W> parts) {
        for (int b = 0; b < kBits && !parts.empty(); ++b) {
            const PartMask<W> wasZero = parts - slice[b];
            slice[b] ^= parts;
            parts = wasZero;
        }
    }
};

} // namespace

WorkerActivity& WorkerActivity::operator+=(const WorkerActivity& other) {
    busySeconds += other.busySeconds;
    waitSeconds += other.waitSeconds;
    processorSeconds += other.processorSeconds;
    firstPieceAt += other.firstPieceAt;
    lastPieceEndAt += other.lastPieceEndAt;
    pieces += other.pieces;
    piecesTaken += other.piecesTaken;
    nodesTaken += other.nodesTaken;
    handOuts += other.handOuts;
    piecesGiven += other.piecesGiven;
    cluesLeftGiven += other.cluesLeftGiven;
    return *this;
}

SearchTotals& SearchTotals::operator+=(const SearchTotals& other) {
    candidates += other.candidates;
    uniques += other.uniques;
    pseudos += other.pseudos;
    nodes += other.nodes;
    counterCalls += other.counterCalls;
    filtered += other.filtered;
    learnedSets += other.learnedSets;
    solverSeconds += other.solverSeconds;
    return *this;
}

// One thread's search state. Frames are indexed by the number of clues; the
// frames from baseDepth_ to the current node are valid. Frame d's list holds
// the live parts of the sets its clues miss, the parts of a node that was not
// cut in the order of their live counts, so that its children, which filter
// the list, build their first family in that order. Each worker sits on
// cache lines of its own: its counters change at every node.
class alignas(64) HittingSearch::Worker {
  public:
    explicit Worker(HittingSearch& owner)
        : owner_(owner), counter_(owner.options_.rules), clueTarget_(owner.options_.clueTarget),
          solvePercent_(owner.options_.solvePercent), pseudos_(owner.options_.pseudos) {
        carryLearned_ = owner.options_.carryLearned;
        vectorTail_ = owner.options_.vectorTail && __builtin_cpu_supports("avx2") &&
                      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                      __builtin_cpu_supports("popcnt");
        tailLearnedMost_ =
            owner.options_.tailLearnedParts > 0 ? owner.options_.tailLearnedParts : kMostTailParts;
        baseSets_ = static_cast<int>(owner.sets_.size());
        capacity_ = owner.options_.learnedCapacity < 0 ? 0 : owner.options_.learnedCapacity;
        filterLearned_ = owner.options_.filterLearned && capacity_ > 0;
        sets_.assign(static_cast<std::size_t>(baseSets_ + capacity_), CellSet{});
        std::copy(owner.sets_.begin(), owner.sets_.end(), sets_.begin());
        // Room for every set of the collection and for sets learned while a
        // node is open; a learned set that finds a list full is left out.
        // Nodes hold at most clueTarget clues: the lists of depths 0 to
        // clueTarget are all a search uses.
        listCapacity_ = baseSets_ + capacity_ + kLearnedPerNode;
        const std::size_t depths = static_cast<std::size_t>(clueTarget_) + 1;
        lists_.assign(depths * static_cast<std::size_t>(listCapacity_), LivePart{});
        sortedLists_.assign(depths * static_cast<std::size_t>(listCapacity_), LivePart{});
        familyCells_.assign(depths * NodeBound::kMostClues, CellSet{});
        degrees_.assign(owner.degreeSets_.size(), DegreeNeed{});
        bound_.reserve(listCapacity_);
        if (!owner.degreeHolders_.empty()) bound_.useDegreeHolders(&owner.degreeHolders_);
        tailClues_ = std::clamp(owner.options_.tailClues, 0, kMostTailClues);
        narrowRootLeft_ = owner.options_.narrowRootLeft;
        tailRegions_ = owner.options_.tailRegions;
        std::memset(puzzle_, '0', 81);
        puzzle_[81] = '\0';
    }

    void seed(unsigned value) { random_.seed(value); }
    void clearTotals() {
        totals_ = SearchTotals{};
        solverTimer_.reset();
    }
    SearchTotals totals() const {
        SearchTotals totals = totals_;
        totals.solverSeconds = solverTimer_.seconds();
        return totals;
    }
    std::int64_t nodes() const { return totals_.nodes; }
    WorkerActivity& activity() { return activity_; }

    // Searches the subtree of one item; throws Inconsistency.
    void search(const WorkItem& item) {
        const int depth = item.clues.count();
        if (depth > clueTarget_) return;
        branch_ = item.branch;
        baseDepth_ = depth;
        tailOpen_ = -1; // a search that threw may have left the tail open
        Frame& frame = frames_[depth];
        frame.clues = item.clues;
        frame.live = item.live - item.clues;
        frame.branch = CellSet{};
        LivePart* list = listAt(depth);
        int count = 0;
        const int inUse = baseSets_ + learnedUsed_;
        for (int index = 0; index < inUse; ++index) {
            if (sets_[index].meets(frame.clues)) continue;
            list[count].live = sets_[index] & frame.live;
            if (list[count].live.empty()) return;
            list[count].set = index;
            ++count;
        }
        // What the giver of a piece had learned for it: parts of no set of
        // the collection, cutting as the giver's did.
        for (int k = 0; k < item.carried && count < listCapacity_; ++k) {
            if (item.learned[k].meets(frame.clues)) continue;
            list[count].live = item.learned[k] & frame.live;
            if (list[count].live.empty()) return;
            list[count].count = list[count].live.count();
            list[count].set = -1;
            ++count;
        }
        listCount_[depth] = count;
        evaluate(depth);
    }

  private:
    static constexpr int kFrames = 83; // depths 0..81 and one beyond
    static constexpr int kCells = 81;
    static constexpr int kLearnedPerNode = 64;
    static constexpr int kMostTailClues = 12;
    static constexpr int kMostTailWords = 4;
    static constexpr int kMostTailParts = 64 * kMostTailWords;
    // Parts a tail's masks keep free beyond its root's for sets learned in
    // it, as far as the widest masks allow.
    static constexpr int kLearnedTailRoom = 64;
    // The same for a root with few clues left (narrowRootLeft_), whose
    // masks are at most three words wide.
    static constexpr int kNarrowRootRoom = 4;
    static constexpr int kNarrowRootParts = 3 * 64 - kNarrowRootRoom;

    struct Frame {
        CellSet clues;       // the clues of the node
        CellSet live;        // cells that may still become clues
        CellSet branch;      // branching cells not yet searched
        CellSet siblingLive; // live cells of the next child: earlier siblings are dead
        bool tight = false;  // each need-one family member takes exactly one clue
        int familyCount = 0; // need-one members in familyCells_ for this depth
    };

    // Where a frame's parts are gathered, and where they are kept sorted for
    // its children.
    LivePart* listAt(int depth) { return lists_.data() + depth * listCapacity_; }
    LivePart* sortedAt(int depth) { return sortedLists_.data() + depth * listCapacity_; }

    // Child of the node at `depth` with the clue `cell`: its list is the
    // parent's less the sets the cell hits, cut down to the child's live
    // cells. On the way, a first family of disjoint parts in the parent's
    // order: most children are cut by it before the filter ends.
    void child(int depth, int cell, const CellSet& live) {
        Frame& frame = frames_[depth + 1];
        frame.clues = frames_[depth].clues | CellSet::single(cell);
        frame.live = live;
        const int left = clueTarget_ - depth - 1;
        const LivePart* from = childList_[depth];
        const int fromCount = listCount_[depth];
        LivePart* to = listAt(depth + 1);
        int count = 0;
        CellSet used;
        int disjointCount = 0;
        for (int i = 0; i < fromCount; ++i) {
            // The cell was live in the parent, so a set holds it exactly when
            // its live part there does.
            if (from[i].live.contains(cell)) continue;
            // Field by field: a whole-struct store read back as one 16-byte
            // load defeats store forwarding.
            LivePart& part = to[count];
            part.live.low = from[i].live.low & live.low;
            part.live.high = from[i].live.high & live.high;
            if (part.live.empty()) return;
            part.set = from[i].set;
            ++count;
            if (!part.live.meets(used)) {
                used |= part.live;
                if (++disjointCount > left) return;
            }
        }
        listCount_[depth + 1] = count;
        evaluate(depth + 1);
    }

    void evaluate(int depth) {
        Frame& frame = frames_[depth];
        if ((++totals_.nodes & 1023) == 0 && owner_.events_->stopRequested()) throw Stopped{};
        depth_ = depth;
        const int left = clueTarget_ - depth;
        LivePart* parts = listAt(depth);
        const int partCount = listCount_[depth];
        childList_[depth] = parts;

        int degreeCount = 0;
        for (const DegreeCells& degreeSet : owner_.degreeSets_) {
            const int need = degreeSet.degree - (degreeSet.cells & frame.clues).count();
            if (need <= 0) continue;
            const CellSet live = degreeSet.cells & frame.live;
            if (need > left || live.count() < need) return;
            degrees_[degreeCount++] = {live, need};
        }

        if (left == 0) {
            if (partCount == 0 && degreeCount == 0) leaf(frame.clues, depth);
            return;
        }
        if (left == 1) {
            // The last clue lies in every unhit set and every degree set that
            // still needs one.
            CellSet last = frame.live;
            for (int i = 0; i < partCount && !last.empty(); ++i)
                last &= parts[i].live;
            for (int i = 0; i < degreeCount; ++i)
                last &= degrees_[i].live;
            lastClues(frame.clues, depth, last);
            return;
        }
        if (frame.live.count() < left) return;
        if (left <= tailClues_ && partCount > 0 && degreeCount == 0) {
            if (tailRoot(depth, parts, partCount)) return;
        }

        CellSet branch;
        if (partCount == 0) {
            // Every set is hit: any `left` live cells complete a candidate.
            branch = frame.live;
            frame.siblingLive = frame.live;
            frame.tight = false;
        } else {
            LivePart* sorted = sortedAt(depth);
            bound_.sortByLiveCount(parts, partCount, sorted);
            parts = sorted;
            childList_[depth] = sorted;
            bound_.setClues(frame.clues);
            const BoundVerdict verdict =
                bound_.evaluate(parts, partCount, degrees_.data(), degreeCount, frame.live, left);
            if (verdict.cut) return;
            branch = parts[verdict.branchPart].live & verdict.live;
            if (branch.empty()) return;

            frame.siblingLive = verdict.live;
            frame.tight = verdict.tight;
            if (verdict.tight) {
                // Members that need one clue give up their other cells to it.
                CellSet* members = familyCells_.data() + depth * NodeBound::kMostClues;
                int count = 0;
                for (int i = 0; i < bound_.familyCount(); ++i)
                    if (bound_.family()[i].need == 1) members[count++] = bound_.family()[i].live;
                frame.familyCount = count;
            }
        }
        frame.branch = branch;
        orderChildren(depth, parts, partCount);
        children(depth);
    }

    // The order of a node's children, in childOrder_ of its depth: the
    // branching cells by the narrow parts they lie in, most first, as in
    // the tail (a part of fewer than eight live cells weighs six, one of
    // fewer than sixteen one), so that the cells that shrink the most
    // narrow parts die early for their later siblings. Ties in cell order.
    void orderChildren(int depth, const LivePart* parts, int partCount) {
        int weights[81] = {};
        const CellSet branch = frames_[depth].branch;
        for (int i = 0; i < partCount; ++i) {
            if (parts[i].count >= 16) continue;
            CellSet cells = parts[i].live & branch;
            const int weight = parts[i].count < 8 ? 6 : 1;
            while (!cells.empty())
                weights[cells.takeLowest()] += weight;
        }
        int* order = childOrder_[depth];
        int count = 0;
        CellSet cells = branch;
        while (!cells.empty()) {
            const int cell = cells.takeLowest();
            int i = count++;
            for (; i > 0 && weights[order[i - 1]] < weights[cell]; --i)
                order[i] = order[i - 1];
            order[i] = cell;
        }
        childOrderCount_[depth] = count;
    }

    void children(int depth) {
        Frame& frame = frames_[depth];
        const int* order = childOrder_[depth];
        for (int next = 0; next < childOrderCount_[depth] && !frame.branch.empty(); ++next) {
            if (owner_.hungry_.load(std::memory_order_relaxed) > 0) handOut(depth);
            const int cell = order[next];
            // A hand-out may have given the cell away.
            if (!frame.branch.contains(cell)) continue;
            frame.branch.remove(cell);
            frame.siblingLive.remove(cell);
            CellSet live = frame.siblingLive;
            if (frame.tight) live = live - memberHolding(depth, cell);
            child(depth, cell, live);
            depth_ = depth;
        }
    }

    // The need-one family member of a tight node at `depth` that holds the cell.
    CellSet memberHolding(int depth, int cell) const {
        const CellSet* members = familyCells_.data() + depth * NodeBound::kMostClues;
        for (int i = 0; i < frames_[depth].familyCount; ++i)
            if (members[i].contains(cell)) return members[i];
        return CellSet{};
    }

    // Candidates of the clues and one cell of `last` each; learned sets
    // join the lists of the open nodes up to `depth`.
    void lastClues(const CellSet& clues, int depth, CellSet last) {
        while (!last.empty()) {
            const int cell = last.takeLowest();
            const std::int64_t rejectedBefore = rejections_;
            leaf(clues | CellSet::single(cell), depth);
            // A set that rejected this candidate and that the other clues
            // miss must hold the last clue of every later candidate too.
            if (rejections_ != rejectedBefore && !lastRejecting_.meets(clues))
                last &= lastRejecting_;
        }
    }

    // The subtree of the node at `depth` over part masks: bit i stands for
    // parts[i], its live cells at the root kept in tailCells_[i]; the
    // holders of cell c are the parts that hold it. The masks are as wide
    // as the root's parts need, with room for sets learned below it, which
    // join the tail. The narrowest parts enter the masks: all of them up to
    // 256, else the narrowest 192; at a root with few clues left
    // (narrowRootLeft_), at most the narrowest 188, so that its masks take at
    // most three words. None enters with more live cells than the tail's
    // counts hold.
    // The others stay outside (tailOutside_): the tail's bound does not see
    // them, and its last clues and free completions hit them
    // (outsideMissed, tailFree). False when no part fits the counts.
    bool tailRoot(int depth, LivePart* parts, int partCount) {
        // By live count, so that ties of the counts go to the narrowest at
        // the root.
        LivePart* sorted = sortedAt(depth);
        if (vectorTail_)
            sortRootPartsVector(parts, partCount, sorted);
        else
            sortRootParts<false>(parts, partCount, sorted);
        const int left = clueTarget_ - depth;
        const bool narrow = left <= narrowRootLeft_;
        const int learnedRoom = narrow ? kNarrowRootRoom : kLearnedTailRoom;
        int entering = narrow                        ? std::min(partCount, kNarrowRootParts)
                       : partCount <= kMostTailParts ? partCount
                                                     : kMostTailParts - kLearnedTailRoom;
        while (entering > 0 && sorted[entering - 1].count > TailCounts<1>::kMost)
            --entering;
        if (entering == 0) return false;
        // The greedy family by live count, before any mask is built: where it
        // needs more clues than are left, the tail's family (taken the same
        // way, then grown) would cut the root too. A branch at the MCN is
        // mostly such roots, and building their masks cost more than the
        // classic engine's whole search.
        CellSet used;
        for (int i = 0, disjoint = 0; i < partCount; ++i)
            if (!sorted[i].live.meets(used)) {
                used |= sorted[i].live;
                if (++disjoint > left) return true;
            }
        tailOutside_ = sorted + entering;
        tailOutsideCount_ = partCount - entering;
        partCount = entering;
        const int room = partCount + learnedRoom;
        if (room <= 64) return tailRootOf<1>(depth, sorted, partCount);
        if (room <= 128) return tailRootOf<2>(depth, sorted, partCount);
        if (room <= 192) return tailRootOf<3>(depth, sorted, partCount);
        return tailRootOf<4>(depth, sorted, partCount);
    }

    // A tail root's parts by live count, in list order within a count (the
    // lists' bucket sort), counted by the popcnt instruction where the
    // tail's vector build runs.
    template <bool kHardware>
    [[gnu::always_inline]] static void sortRootParts(LivePart* parts, int partCount,
                                                     LivePart* sorted) {
        int start[kCells + 2] = {};
        for (int i = 0; i < partCount; ++i) {
            const int count = pairPopcount<kHardware>(parts[i].live.low, parts[i].live.high);
            parts[i].count = count;
            ++start[count + 1];
        }
        for (int c = 1; c <= kCells; ++c)
            start[c] += start[c - 1];
        for (int i = 0; i < partCount; ++i)
            sorted[start[parts[i].count]++] = parts[i];
    }
    [[gnu::target("popcnt")]] static void sortRootPartsVector(LivePart* parts, int partCount,
                                                              LivePart* sorted) {
        sortRootParts<true>(parts, partCount, sorted);
    }

    // The first part left outside the tail's masks that the clues miss, or
    // -1. Its live cells at the root are its cells beyond the root's clues.
    int outsideMissed(const CellSet& clues) const {
        for (int i = 0; i < tailOutsideCount_; ++i)
            if (!tailOutside_[i].live.meets(clues)) return i;
        return -1;
    }

    template <int W> bool tailRootOf(int depth, const LivePart* sorted, int partCount) {
        TailMasks<W>& tail = tailMasks<W>();
        const Frame& frame = frames_[depth];
        const int left = clueTarget_ - depth;
        TailFrame& root = tailFrames_[left];
        root.clues = frame.clues;
        root.live = frame.live;
        TailNodeMasks<W>& masks = tail.frames[left];
        masks.unhit = PartMask<W>{};
        masks.starved = false;
        // Word by word of the masks. The holders of every cell are the
        // parts' cells transposed, 64 parts at a time: the low words of the
        // cells as one matrix, their high words (17 cells) as two of 32
        // parts side by side. Cells that are not live get none.
        static_assert(kCells - 64 <= 32);
        for (int w = 0; w < W; ++w) {
            const int end = std::min(partCount, 64 * (w + 1));
            std::uint64_t lows[64] = {};
            std::uint64_t highs[32] = {};
            for (int i = 64 * w, row = 0; i < end; ++i, ++row) {
                tailLearned_[i] = sorted[i].set < 0 || sorted[i].set >= baseSets_;
                tailCells_[i] = sorted[i].live;
                lows[row] = sorted[i].live.low;
                highs[row & 31] |= sorted[i].live.high << (row & 32);
            }
            // The parts come by live count, so each count is a run of
            // parts, which enters the slices of its bits at once.
            std::uint64_t slices[TailCounts<W>::kBits] = {};
            for (int i = 64 * w; i < end;) {
                const int count = sorted[i].count;
                const int from = i;
                while (++i < end && sorted[i].count == count) {
                }
                const std::uint64_t run =
                    (i - from == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (i - from)) - 1)
                    << (from - 64 * w);
                for (int b = 0; b < TailCounts<W>::kBits; ++b)
                    slices[b] |= run & (0 - static_cast<std::uint64_t>((count >> b) & 1));
            }
            for (int b = 0; b < TailCounts<W>::kBits; ++b)
                masks.counts.slice[b].word[w] = slices[b];
            bit_transpose::transpose64(lows);
            bit_transpose::transpose32Pair(highs);
            for (int c = 0; c < 64; ++c)
                tail.holders[c].word[w] = lows[c];
            for (int c = 64; c < kCells; ++c)
                tail.holders[c].word[w] = highs[c - 64];
            if (end > 64 * w)
                masks.unhit.word[w] = end - 64 * w == 64 ? ~std::uint64_t{0}
                                                         : (std::uint64_t{1} << (end - 64 * w)) - 1;
        }
        // The parts meeting each part are gathered when first asked for.
        tail.conflictsKnown = PartMask<W>{};
        tailDepth_ = depth;
        tailParts_ = partCount;
        tailRootParts_ = partCount;
        tailNextVictim_ = 0;
        tailCapacity_ = std::min(64 * W, partCount + tailLearnedMost_);
        tailWidth_ = W;
        tailRootLeft_ = left;
        tailRootLive_ = frame.live;
        tailNode<W>(left);
        tailOpen_ = -1;
        return true;
    }

    // A node of the tail, in tailFrames_[left] and the masks of that row:
    // its clues, live cells, unhit parts and their live counts, with `left`
    // clues left. The bound is the list nodes': a greedy family of parts
    // disjoint on live cells, by live count, grown where a member can give
    // way to two or a part meets no member, cuts when it needs more clues
    // than are left; when it needs exactly that many, cells outside it are
    // dead (and the family is built again on what is left), and a child's
    // clue kills the other cells of its member. The node branches on an
    // unhit part with the fewest live cells (branchingPart). While a
    // child is searched, the frame's live cells still hold the child's clue
    // (it dies with the counts when the child is done), so that a set
    // learned meanwhile gets its count right.
    template <int W> void tailNode(int left) {
        if (vectorTail_)
            tailNodeVector<W>(left);
        else
            tailNodePlain<W>(left);
    }

    // The two builds of one tail node, each recursing into itself: for
    // processors with AVX2, BMI and popcnt (a mask of four words in one
    // register, counts by one instruction), chosen when the search starts
    // where the processor has them, and for plain x86-64, the twin the
    // tests compare it with. The functions the body calls are inlined into
    // it, so that they are built for its instructions too.
    template <int W> [[gnu::target("avx2,bmi,bmi2,popcnt")]] void tailNodeVector(int left) {
        tailNodeBody<W, true>(left);
    }
    template <int W> void tailNodePlain(int left) { tailNodeBody<W, false>(left); }

    template <int W, bool kVector> [[gnu::always_inline]] void tailNodeBody(int left) {
        TailMasks<W>& tail = tailMasks<W>();
        TailFrame& node = tailFrames_[left];
        TailNodeMasks<W>& masks = tail.frames[left];
        tailOpen_ = left;
        if (masks.unhit.empty()) {
            tailFree(node.clues, node.live, left);
            return;
        }
        if (left == 0) return;
        if (left == 1) {
            CellSet last = node.live;
            PartMask<W> rest = masks.unhit;
            while (!rest.empty() && !last.empty())
                last &= tailCells_[rest.takeLowest()];
            for (int i = 0; i < tailOutsideCount_ && !last.empty(); ++i)
                if (!tailOutside_[i].live.meets(node.clues)) last &= tailOutside_[i].live;
            lastClues(node.clues, tailDepth_, last);
            return;
        }
        // A set without live cells cuts. Only a tight parent's kill can
        // leave one: a root's parts all have live cells, and a loose parent
        // passes on counts that it checked.
        if (node.checkZero && !masks.counts.zero(masks.unhit).empty()) return;
        // The family, in the row of this node's clues left: its children
        // use the rows below.
        CellSet* members = tailMembers_[left];
        PartMask<W>* meeting = tail.meeting;
        int memberCount = 0;
        bool tight = false;
        for (;;) {
            PartMask<W> open = masks.unhit;
            memberCount = 0;
            while (!open.empty()) {
                // The parts of the lowest live count left, in part order.
                PartMask<W> candidates = masks.counts.fewest(open);
                while (!candidates.empty()) {
                    // One disjoint set more than clues left: cut.
                    if (memberCount == left) return;
                    const int part = candidates.lowest();
                    const CellSet cells = tailCells_[part] & node.live;
                    members[memberCount] = cells;
                    meeting[memberCount] = partMeeting<W>(part, cells) & masks.unhit;
                    open = open - meeting[memberCount];
                    candidates = candidates - meeting[memberCount];
                    ++memberCount;
                }
            }
            // One clue short: a member may give way to two disjoint sets
            // that meet no other, or a set meeting no member may join. The
            // regions below find the first (two disjoint private
            // parts share no cell) and the greedy family leaves no second.
            if (!tailRegions_ && memberCount == left - 1 &&
                augmentTail<W>(members, meeting, memberCount, masks.unhit, node.live))
                ++memberCount;
            // Members whose private parts no fewer clues hit need one more
            // (search/TailDegrees.h). A full family is narrowed below, which
            // finds every member that would need two.
            if (tailRegions_ && memberCount < left) {
                const tail_degrees::Step step = tail_degrees::raiseNeed<kVector>(
                    members, meeting, memberCount, left, tailCells_, tail.holders, masks.unhit,
                    masks.counts, node.live);
                if (step == tail_degrees::Step::Cut) return;
                if (step == tail_degrees::Step::Shrunk) continue;
            }
            tight = memberCount == left;
            if (!tight) break;
            // Each member takes exactly one clue: a set that meets one member
            // only must hold its clue, so the member shrinks to what those
            // sets share (nothing: cut), and a set that meets none cuts.
            if (!narrowTightMembers<W>(members, meeting, memberCount, masks.unhit)) return;
            CellSet inFamily;
            for (int m = 0; m < memberCount; ++m)
                inFamily |= members[m];
            CellSet dying = node.live - inFamily;
            if (dying.empty()) break;
            node.live = inFamily;
            // The narrowed family keeps few cells: counting the parts' cells
            // among them afresh is then cheaper than taking off the dying
            // ones (the counts of hit parts are not read).
            if (pairPopcount<kVector>(inFamily.low, inFamily.high) <
                pairPopcount<kVector>(dying.low, dying.high)) {
                masks.counts = TailCounts<W>{};
                while (!inFamily.empty())
                    masks.counts.increment(tail.holders[inFamily.takeLowest()] & masks.unhit);
            } else {
                while (!dying.empty())
                    masks.counts.decrement(tail.holders[dying.takeLowest()] & masks.unhit);
            }
            if (!masks.counts.zero(masks.unhit).empty()) return;
        }
        const int branchPart =
            branchingPart<W, kVector>(masks.unhit, masks.counts, node.live, left);
        // The node's loop state, where a hand-out finds it.
        node.branch = tailCells_[branchPart] & node.live;
        node.siblingLive = node.live;
        node.memberCount = tight ? memberCount : 0;
        masks.starved = false;
        // The children in order of the narrow parts their cells hold, most
        // first: each cell dies for the later siblings.
        // (A branching part of one cell was weighed by no one.)
        int order[TailCounts<W>::kMost + 1];
        int orderCount = 0;
        {
            int weights[TailCounts<W>::kMost + 1];
            CellSet cells = node.branch;
            while (!cells.empty()) {
                const int cell = cells.takeLowest();
                const int weight = orderCount == 0 && cells.empty() ? 0 : cellWeights_[cell];
                int i = orderCount++;
                for (; i > 0 && weights[i - 1] < weight; --i) {
                    order[i] = order[i - 1];
                    weights[i] = weights[i - 1];
                }
                order[i] = cell;
                weights[i] = weight;
            }
        }
        TailNodeMasks<W>& child = tail.frames[left - 1];
        for (int next = 0; next < orderCount && !node.branch.empty(); ++next) {
            if (owner_.hungry_.load(std::memory_order_relaxed) > 0) handOutInTail(left);
            const int cell = order[next];
            // A hand-out may have given the cell away.
            if (!node.branch.contains(cell)) continue;
            node.branch.remove(cell);
            node.siblingLive.remove(cell);
            TailFrame& childFrame = tailFrames_[left - 1];
            childFrame.clues = node.clues | CellSet::single(cell);
            childFrame.live = node.siblingLive;
            child.unhit = masks.unhit - tail.holders[cell];
            child.counts = masks.counts;
            child.starved = false;
            childFrame.checkZero = tight;
            if (tight)
                for (int m = 0; m < memberCount; ++m)
                    if (members[m].contains(cell)) {
                        CellSet dying = members[m] & childFrame.live;
                        childFrame.live = childFrame.live - dying;
                        while (!dying.empty())
                            child.counts.decrement(tail.holders[dying.takeLowest()] & child.unhit);
                        break;
                    }
            countNode();
            if constexpr (kVector)
                tailNodeVector<W>(left - 1);
            else
                tailNodePlain<W>(left - 1);
            tailOpen_ = left;
            // The cell is dead for the later siblings; a part whose last live
            // cell it was, or a set learned below without live cells here,
            // cuts them all.
            node.live.remove(cell);
            const PartMask<W> holding = tail.holders[cell] & masks.unhit;
            masks.counts.decrement(holding);
            if (masks.starved || !masks.counts.zero(holding).empty()) return;
        }
    }

    // The part a node branches on: of the unhit parts in the three lowest
    // live counts (the lowest alone with at most kFewestOnlyLeft clues
    // left), the one whose live cells weigh most for each of its own
    // (the first on ties; a part of one live cell at once). A cell weighs
    // the unhit parts of fewer than sixteen live cells that hold it, plus
    // five times those of fewer than eight (forty times in the tail's top
    // levels). The heaviest cells, once searched, die in the most narrow
    // sets for their later siblings, which cuts more of them.
    template <int W, bool kVector>
    [[gnu::always_inline]] int branchingPart(const PartMask<W>& unhit, const TailCounts<W>& counts,
                                             const CellSet& live, int left) {
        const PartMask<W>* holders = tailMasks<W>().holders;
        PartMask<W> candidates = counts.fewest(unhit);
        const int first = candidates.lowest();
        const CellSet firstCells = tailCells_[first] & live;
        if (pairPopcount<kVector>(firstCells.low, firstCells.high) == 1) return first;
        // Near the bottom of the tail a subtree is small and the fewest
        // children count most: the candidates are the lowest count alone.
        PartMask<W> rest = unhit - candidates;
        const int moreCounts = left <= kFewestOnlyLeft ? 0 : 2;
        for (int more = 0; more < moreCounts && !rest.empty(); ++more) {
            const PartMask<W> next = counts.fewest(rest);
            candidates |= next;
            rest = rest - next;
        }
        // Parts of eight live cells or more have bit 3 or 4 of their count.
        PartMask<W> wide = counts.slice[3];
        wide |= counts.slice[4];
        const PartMask<W> narrow = unhit - wide;
        // Each cell's narrow parts are counted once, for every candidate
        // and for the order of the children.
        CellSet weighed;
        PartMask<W> each = candidates;
        while (!each.empty())
            weighed |= tailCells_[each.takeLowest()];
        weighed &= live;
        // The parts of eight to fifteen live cells count too, a fifth as
        // much as the narrow ones below the tail's top levels and a fortieth
        // in them: near the root more of their weight left more nodes at 16
        // clues.
        const int narrowFactor = left <= tailRootLeft_ - kTopLevels ? 5 : 40;
        const PartMask<W> belowSixteen = unhit - counts.slice[4];
        if constexpr (kVector) {
            if (pairPopcount<true>(weighed.low, weighed.high) <= kMostPackedCells)
                return heaviestPacked<W>(candidates, live, weighed, narrow, belowSixteen,
                                         narrowFactor);
        }
        while (!weighed.empty()) {
            const int cell = weighed.takeLowest();
            cellWeights_[cell] = narrowFactor * (holders[cell] & narrow).template count<kVector>() +
                                 (holders[cell] & belowSixteen).template count<kVector>();
        }
        int best = -1;
        int bestWeight = 0;
        int bestCount = 1;
        while (!candidates.empty()) {
            const int part = candidates.takeLowest();
            CellSet cells = tailCells_[part] & live;
            const int count = pairPopcount<kVector>(cells.low, cells.high);
            int weight = 0;
            while (!cells.empty())
                weight += cellWeights_[cells.takeLowest()];
            // weight / count above the best's, without division.
            if (best < 0 || weight * bestCount > bestWeight * count) {
                best = part;
                bestWeight = weight;
                bestCount = count;
            }
        }
        return best;
    }

    // branchingPart's choice in the vector build, where the weighed cells
    // are at most 64: their weights are kept packed, the i-th weighed cell
    // in lane i, and a candidate's weight is the sum of the lanes its cells
    // pick (its cells packed by pext onto the weighed ones), with no loop
    // over its cells and no branch on them. The same part as the loop over
    // the cells, which the plain build keeps: a weight is at most 41 times
    // the parts of a cell, so four lanes of 16 bits hold any sum of them.
    template <int W>
    [[gnu::always_inline]] int heaviestPacked(PartMask<W> candidates, const CellSet& live,
                                              const CellSet& weighed, const PartMask<W>& narrow,
                                              const PartMask<W>& belowSixteen, int narrowFactor) {
        const PartMask<W>* holders = tailMasks<W>().holders;
        int packedCount = 0;
        CellSet cells = weighed;
        while (!cells.empty()) {
            const int cell = cells.takeLowest();
            const int weight = narrowFactor * (holders[cell] & narrow).template count<true>() +
                               (holders[cell] & belowSixteen).template count<true>();
            cellWeights_[cell] = weight;
            packedWeights_[packedCount++] = static_cast<std::uint16_t>(weight);
        }
        const int lowCount = std::popcount(weighed.low);
        const int chunks = (packedCount + 15) / 16;
        const WeightLanes lane = {1,       2,       4,       8,      16,      32,
                                  64,      128,     1 << 8,  1 << 9, 1 << 10, 1 << 11,
                                  1 << 12, 1 << 13, 1 << 14, 1 << 15};
        int best = -1;
        int bestWeight = 0;
        int bestCount = 1;
        while (!candidates.empty()) {
            const int part = candidates.takeLowest();
            const CellSet own = tailCells_[part] & live;
            // The high word's cells follow the low word's; with 64 weighed
            // cells in the low word the high word has none.
#if defined(__clang__)
            const std::uint64_t packed =
                parallelExtract(own.low, weighed.low) |
                (parallelExtract(own.high, weighed.high) << (lowCount & 63));
#else
            const std::uint64_t packed =
                __builtin_ia32_pext_di(own.low, weighed.low) |
                (__builtin_ia32_pext_di(own.high, weighed.high) << (lowCount & 63));
#endif
            const int count = std::popcount(packed);
            WeightLanes sum = {};
            for (int chunk = 0; chunk < chunks; ++chunk) {
                const auto bits = static_cast<std::uint16_t>(packed >> (16 * chunk));
                const WeightLanes spread = {bits, bits, bits, bits, bits, bits, bits, bits,
                                            bits, bits, bits, bits, bits, bits, bits, bits};
                WeightLanes weights;
                std::memcpy(&weights, packedWeights_ + 16 * chunk, sizeof weights);
                sum += weights & reinterpret_cast<WeightLanes>((spread & lane) == lane);
            }
            const int weight = laneSum(sum);
            // weight / count above the best's, without division.
            if (best < 0 || weight * bestCount > bestWeight * count) {
                best = part;
                bestWeight = weight;
                bestCount = count;
            }
        }
        return best;
    }

    // The sum of the sixteen lanes.
    [[gnu::always_inline]] static int laneSum(const WeightLanes& lanes) {
        using Pairs = std::uint32_t __attribute__((vector_size(32)));
        const Pairs pairs = reinterpret_cast<Pairs>(lanes);
        const Pairs both = (pairs & 0xFFFF) + (pairs >> 16);
        using Half = std::uint32_t __attribute__((vector_size(16)));
        const Half low = __builtin_shufflevector(both, both, 0, 1, 2, 3);
        const Half high = __builtin_shufflevector(both, both, 4, 5, 6, 7);
        const Half four = low + high;
        return static_cast<int>(four[0] + four[1] + four[2] + four[3]);
    }

    // A set learned inside the tail joins it as a part, unhit in every open
    // frame (the candidate it came from holds their clues and misses the
    // set), unless it is too large for the counts. In a full tail it takes
    // the place of the oldest part learned there; a tail whose root's parts
    // fill its masks learns nothing.
    void learnIntoTail(const CellSet& learned) {
        if (tailOpen_ < 0 || (tailParts_ == tailCapacity_ && tailRootParts_ == tailCapacity_))
            return;
        const CellSet cells = learned & tailRootLive_;
        if (cells.count() > TailCounts<1>::kMost) return;
        switch (tailWidth_) {
        case 1:
            learnIntoTailOf<1>(learned, cells);
            break;
        case 2:
            learnIntoTailOf<2>(learned, cells);
            break;
        case 3:
            learnIntoTailOf<3>(learned, cells);
            break;
        default:
            learnIntoTailOf<4>(learned, cells);
            break;
        }
    }

    template <int W> void learnIntoTailOf(const CellSet& learned, const CellSet& cells) {
        TailMasks<W>& tail = tailMasks<W>();
        int part;
        if (tailParts_ < tailCapacity_) {
            part = tailParts_++;
        } else {
            part = tailRootParts_ + tailNextVictim_;
            tailNextVictim_ = (tailNextVictim_ + 1) % (tailCapacity_ - tailRootParts_);
            dropTailPart<W>(part);
        }
        tailLearned_[part] = true;
        tailCells_[part] = cells;
        CellSet holding = cells;
        while (!holding.empty())
            tail.holders[holding.takeLowest()].add(part);
        // The parts it meets meet it.
        PartMask<W> meets = partsMeeting<W>(cells);
        tail.conflicts[part] = meets;
        tail.conflictsKnown.add(part);
        while (!meets.empty())
            tail.conflicts[meets.takeLowest()].add(part);
        for (int left = tailRootLeft_; left >= tailOpen_; --left) {
            const TailFrame& frame = tailFrames_[left];
            if (learned.meets(frame.clues)) break;
            TailNodeMasks<W>& masks = tail.frames[left];
            const int count = (cells & frame.live).count();
            masks.unhit.add(part);
            masks.counts.set(part, count);
            if (count == 0) masks.starved = true;
        }
    }

    // Takes a learned part out of the tail: out of the holders of its cells,
    // the parts meeting it and every open frame. A frame that loses it has
    // one constraint less, on cells that no puzzle can miss, so its subtree
    // still holds every puzzle it held, each once: the branching is that of
    // the frames, not of the parts.
    template <int W> void dropTailPart(int part) {
        TailMasks<W>& tail = tailMasks<W>();
        PartMask<W> bit;
        bit.add(part);
        CellSet cells = tailCells_[part];
        while (!cells.empty()) {
            PartMask<W>& holders = tail.holders[cells.takeLowest()];
            holders = holders - bit;
        }
        PartMask<W> meets = tail.conflicts[part];
        while (!meets.empty()) {
            PartMask<W>& conflicts = tail.conflicts[meets.takeLowest()];
            conflicts = conflicts - bit;
        }
        for (int left = tailRootLeft_; left >= tailOpen_; --left) {
            TailNodeMasks<W>& masks = tail.frames[left];
            masks.unhit = masks.unhit - bit;
            for (PartMask<W>& slice : masks.counts.slice)
                slice = slice - bit;
        }
    }

    // Grows the family by one: an unhit part that meets no member joins it,
    // or a member is replaced by two unhit parts, disjoint on live cells,
    // that meet that member and no other; false when neither is found.
    // meeting[m] holds the unhit parts that meet member m, and is kept so.
    template <int W>
    [[gnu::always_inline]] bool augmentTail(CellSet* members, PartMask<W>* meeting, int memberCount,
                                            const PartMask<W>& unhit, const CellSet& live) {
        PartMask<W> once, twice;
        for (int m = 0; m < memberCount; ++m) {
            twice |= once & meeting[m];
            once |= meeting[m];
        }
        const PartMask<W> apart = unhit - once;
        if (!apart.empty()) {
            const int part = apart.lowest();
            members[memberCount] = tailCells_[part] & live;
            meeting[memberCount] = partMeeting<W>(part, members[memberCount]) & unhit;
            return true;
        }
        for (int m = 0; m < memberCount; ++m) {
            PartMask<W> first = meeting[m] - twice;
            while (!first.empty()) {
                const int firstPart = first.takeLowest();
                const CellSet firstCells = tailCells_[firstPart] & live;
                const PartMask<W> firstMeeting = partMeeting<W>(firstPart, firstCells) & unhit;
                const PartMask<W> second = first - firstMeeting;
                if (second.empty()) continue;
                const int secondPart = second.lowest();
                members[m] = firstCells;
                meeting[m] = firstMeeting;
                members[memberCount] = tailCells_[secondPart] & live;
                meeting[memberCount] = partMeeting<W>(secondPart, members[memberCount]) & unhit;
                return true;
            }
        }
        return false;
    }

    // The members of a tight family, one clue each, cut down to the cells
    // their clue may take: a part whose live cells meet one member only
    // must be hit there. A member that shrinks meets fewer parts, which may
    // then meet one member only, so this goes on until nothing shrinks.
    // False when a member keeps no cell or a part meets no member.
    // meeting[m] follows members[m].
    template <int W>
    [[gnu::always_inline]] bool narrowTightMembers(CellSet* members, PartMask<W>* meeting,
                                                   int memberCount, const PartMask<W>& unhit) {
        for (;;) {
            PartMask<W> once, twice;
            for (int m = 0; m < memberCount; ++m) {
                twice |= once & meeting[m];
                once |= meeting[m];
            }
            if (!(unhit - once).empty()) return false;
            bool shrunk = false;
            for (int m = 0; m < memberCount; ++m) {
                const PartMask<W> alone = meeting[m] - twice;
                CellSet cells = members[m];
                // Word by word, and no further once nothing is left.
                for (int w = 0; w < W; ++w)
                    for (std::uint64_t bits = alone.word[w]; bits != 0; bits &= bits - 1) {
                        cells &= tailCells_[64 * w + std::countr_zero(bits)];
                        if (cells.empty()) return false;
                    }
                if (cells == members[m]) continue;
                members[m] = cells;
                meeting[m] = partsMeeting<W>(cells) & unhit;
                shrunk = true;
            }
            if (!shrunk) return true;
        }
    }

    // The parts that meet a part on `cells`, its live cells: those that met
    // it at the root while it has lost none, gathered the first time they
    // are asked for (many parts of a root are never a member with all their
    // cells).
    template <int W>
    [[gnu::always_inline]] PartMask<W> partMeeting(int part, const CellSet& cells) {
        if (cells != tailCells_[part]) return partsMeeting<W>(cells);
        TailMasks<W>& tail = tailMasks<W>();
        if (!tail.conflictsKnown.has(part)) gatherConflicts<W>(part);
        return tail.conflicts[part];
    }

    // The parts meeting a part at the root, the union of its cells'
    // holders, into the tail's conflicts. Once per part and root at most,
    // inside the node: word by word, so that none of the mask operators is
    // left out of line there.
    template <int W> [[gnu::always_inline]] void gatherConflicts(int part) {
        TailMasks<W>& tail = tailMasks<W>();
        std::uint64_t meeting[W] = {};
        const CellSet cells = tailCells_[part];
        for (std::uint64_t bits = cells.low; bits != 0; bits &= bits - 1)
            for (int w = 0; w < W; ++w)
                meeting[w] |= tail.holders[std::countr_zero(bits)].word[w];
        for (std::uint64_t bits = cells.high; bits != 0; bits &= bits - 1)
            for (int w = 0; w < W; ++w)
                meeting[w] |= tail.holders[64 + std::countr_zero(bits)].word[w];
        for (int w = 0; w < W; ++w)
            tail.conflicts[part].word[w] = meeting[w];
        tail.conflictsKnown.word[part >> 6] |= std::uint64_t{1} << (part & 63);
    }

    // The parts that hold a cell of `cells`.
    template <int W> [[gnu::always_inline]] PartMask<W> partsMeeting(const CellSet& cells) {
        const PartMask<W>* holders = tailMasks<W>().holders;
        PartMask<W> meeting;
        // Each word of the cells on its own: no test of which word per cell.
        for (std::uint64_t bits = cells.low; bits != 0; bits &= bits - 1)
            meeting |= holders[std::countr_zero(bits)];
        for (std::uint64_t bits = cells.high; bits != 0; bits &= bits - 1)
            meeting |= holders[64 + std::countr_zero(bits)];
        return meeting;
    }

    // Every part of the masks is hit: the clues and any `left` of the live
    // cells that hit the parts left outside them, each such set made once
    // (branching on the first part they miss, as the nodes do).
    void tailFree(const CellSet& clues, CellSet live, int left) {
        if (tailOutsideCount_ > 0) {
            const int missed = outsideMissed(clues);
            if (missed >= 0) {
                if (left == 0) return;
                CellSet cells = tailOutside_[missed].live & live;
                while (!cells.empty()) {
                    const int cell = cells.takeLowest();
                    live.remove(cell);
                    countNode();
                    tailFree(clues | CellSet::single(cell), live, left - 1);
                }
                return;
            }
        }
        if (left == 0) {
            leaf(clues, tailDepth_);
            return;
        }
        while (live.count() >= left) {
            const int cell = live.takeLowest();
            countNode();
            tailFree(clues | CellSet::single(cell), live, left - 1);
        }
    }

    void countNode() {
        if ((++totals_.nodes & 1023) == 0 && owner_.events_->stopRequested()) throw Stopped{};
    }

    void leaf(const CellSet& clues, int depth) {
        ++totals_.candidates;
        if (owner_.observer_) owner_.observe(clues);
        if (solvePercent_ < 100) {
            if (solvePercent_ <= 0) return;
            if (static_cast<int>(random_() % 100) >= solvePercent_) return;
        }
        // A candidate that misses a set learned lately is no puzzle: the set
        // goes back into the tail, where it cuts the candidate's neighbours.
        const int missed = filterLearned_ ? recentLearned_.missedBy(clues) : -1;
        if (missed >= 0) {
            ++totals_.filtered;
            lastRejecting_ = recentLearned_.set(missed);
            ++rejections_;
            learn(lastRejecting_, depth, false);
            return;
        }
        const char* grid = owner_.gridText_.c_str();
        std::memset(puzzle_, '0', 81);
        CellSet cells = clues;
        while (!cells.empty()) {
            // Bits beyond 80 are never set; the test tells the compiler so.
            const int position = cells.takeLowest();
            if (position < 81) puzzle_[position] = grid[position];
        }
        std::uint32_t difference[3] = {};
        solverTimer_.start();
        const int completions = counter_.countWithKnownSolution(puzzle_, grid, 2, difference);
        solverTimer_.stop();
        ++totals_.counterCalls;
        if (completions >= 2) {
            // Without room for learned sets every hitting set reaches a leaf.
            if (capacity_ == 0) return;
            lastRejecting_ = cellsOfDifference(difference);
            if (filterLearned_) recentLearned_.add(lastRejecting_);
            ++rejections_;
            learn(lastRejecting_, depth);
            return;
        }
        if (completions != 1) throw Inconsistency{puzzle_, completions};
        ++totals_.uniques;
        owner_.deliverPuzzle(PuzzleKind::Unique, puzzle_);
        // A unique puzzle costs its pseudo-puzzle tests besides: where nearly
        // every leaf is one, 1024 nodes take a second, so the stop is asked
        // here too (and a line that could not be written stops at once).
        if (owner_.events_->stopRequested()) throw Stopped{};
        if (pseudos_) testPseudoPuzzles(clues);
    }

    void testPseudoPuzzles(CellSet clues) {
        char work[82];
        std::memcpy(work, puzzle_, sizeof work);
        const char* grid = owner_.gridText_.c_str();
        while (!clues.empty()) {
            const int position = clues.takeLowest();
            work[position] = '0';
            if (counter_.countWithKnownSolution(work, grid, 3, nullptr) == 2) {
                const std::lock_guard<std::mutex> lock(owner_.eventMutex_);
                if (owner_.pseudosSeen_.insert(FoundPuzzle::fromPuzzleText(work, 2)).second) {
                    ++totals_.pseudos;
                    owner_.events_->puzzleFound(PuzzleKind::Pseudo, work);
                }
            }
            work[position] = grid[position];
        }
    }

    // Puts a learned set into the collection, in a free slot or in place of
    // the oldest learned one, and into the lists of the open nodes whose
    // clues miss it.
    // A set learned before (`fresh` false: one that rejected a candidate
    // before the counter) keeps its slot while the collection still holds
    // it, and joins only the lists that do not hold it yet.
    void learn(const CellSet& cells, int depth, bool fresh = true) {
        if (cells.empty() || capacity_ == 0) return;
        int slot = -1;
        if (!fresh)
            for (int k = baseSets_; k < baseSets_ + learnedUsed_; ++k)
                if (sets_[k] == cells) {
                    slot = k;
                    break;
                }
        const bool held = slot >= 0;
        if (held) {
            // already in the collection
        } else if (learnedUsed_ < capacity_) {
            slot = baseSets_ + learnedUsed_++;
        } else {
            slot = baseSets_ + nextVictim_;
            nextVictim_ = (nextVictim_ + 1) % capacity_;
        }
        sets_[slot] = cells;
        for (int d = baseDepth_; d <= depth; ++d) {
            if (cells.meets(frames_[d].clues) || listCount_[d] == listCapacity_) continue;
            if (held && listHolds(d, slot)) continue;
            LivePart& part = childList_[d][listCount_[d]++];
            part.live = cells & frames_[d].live;
            part.count = part.live.count();
            part.set = slot;
        }
        learnIntoTail(cells);
        if (fresh) ++totals_.learnedSets;
    }

    bool listHolds(int depth, int slot) const {
        const LivePart* parts = childList_[depth];
        for (int i = 0; i < listCount_[depth]; ++i)
            if (parts[i].set == slot) return true;
        return false;
    }

    // Gives the unsearched children of the shallowest open node to the
    // workers that wait; that node then ends after its current child. While
    // workers still wait, the next steps give the next open node, deeper.
    // False when no open node from baseDepth_ to `depth` has any to give.
    bool handOut(int depth) {
        for (int d = baseDepth_; d <= depth; ++d) {
            Frame& frame = frames_[d];
            if (frame.branch.empty() || clueTarget_ - d < kFewestCluesToHandOut) continue;
            // The learned parts of the node's list, the latest first.
            int carried = 0;
            if (carryLearned_)
                for (int i = listCount_[d] - 1; i >= 0 && carried < WorkItem::kMostCarried; --i)
                    if (childList_[d][i].set < 0 || childList_[d][i].set >= baseSets_)
                        carried_[carried++] = childList_[d][i].live;
            int count = 0;
            CellSet live = frame.siblingLive;
            while (!frame.branch.empty()) {
                const int cell = frame.branch.takeLowest();
                live.remove(cell);
                PieceCells& piece = pieces_[count++];
                piece.clues = frame.clues | CellSet::single(cell);
                piece.live = frame.tight ? live - memberHolding(d, cell) : live;
            }
            ++activity_.handOuts;
            activity_.piecesGiven += count;
            activity_.cluesLeftGiven += static_cast<std::int64_t>(count) * (clueTarget_ - d - 1);
            owner_.acceptPieces(pieces_, count, branch_, carried_, carried);
            return true;
        }
        return false;
    }

    // The same from inside the tail: the list nodes above its root first,
    // then the tail's open nodes from the root down to the one with `left`
    // clues left. A piece is a child's clues and live cells, as a list node
    // hands out; its worker builds the tail's state from them again.
    void handOutInTail(int left) {
        if (handOut(tailDepth_ - 1)) return;
        for (int l = clueTarget_ - tailDepth_; l >= left && l >= kFewestCluesToHandOut; --l) {
            TailFrame& open = tailFrames_[l];
            if (open.branch.empty()) continue;
            const CellSet* members = tailMembers_[l];
            // The tail's learned parts that the node's clues miss, the latest
            // first.
            int carried = 0;
            if (carryLearned_)
                for (int p = tailParts_ - 1; p >= 0 && carried < WorkItem::kMostCarried; --p)
                    if (tailLearned_[p] && !tailCells_[p].meets(open.clues))
                        carried_[carried++] = tailCells_[p] & open.live;
            int count = 0;
            CellSet live = open.siblingLive;
            while (!open.branch.empty()) {
                const int cell = open.branch.takeLowest();
                live.remove(cell);
                CellSet member;
                for (int m = 0; m < open.memberCount; ++m)
                    if (members[m].contains(cell)) {
                        member = members[m];
                        break;
                    }
                PieceCells& piece = pieces_[count++];
                piece.clues = open.clues | CellSet::single(cell);
                piece.live = live - member;
            }
            ++activity_.handOuts;
            activity_.piecesGiven += count;
            activity_.cluesLeftGiven += static_cast<std::int64_t>(count) * (l - 1);
            owner_.acceptPieces(pieces_, count, branch_, carried_, carried);
            return;
        }
    }

    HittingSearch& owner_;
    FastCounter counter_;
    int clueTarget_;
    int solvePercent_;
    bool pseudos_;
    std::mt19937 random_;

    int baseSets_ = 0;                  // sets of the grid; learned ones follow
    int capacity_ = 0;                  // slots for learned sets
    int learnedUsed_ = 0;               // slots filled so far
    int nextVictim_ = 0;                // learned slot replaced next, once all are used
    std::vector<CellSet> sets_;         // the collection: grid sets, then learned sets
    int listCapacity_ = 0;              // parts one frame's list can hold
    std::vector<LivePart> lists_;       // per depth: the live parts of the unhit sets
    std::vector<LivePart> sortedLists_; // per depth: the same, by live count
    LivePart* childList_[kFrames] = {}; // per depth: the list its children filter
    int listCount_[kFrames] = {};       // parts in each depth's list
    std::vector<CellSet> familyCells_;  // per depth: need-one members of a tight node
    std::vector<DegreeNeed> degrees_;   // scratch of one node: degree sets still needing clues
    NodeBound bound_;
    int tailClues_ = 0;         // clues left at which the tail takes over
    int narrowRootLeft_ = 0;    // clues left at which a tail root takes at most three words
    bool tailRegions_ = true;   // tail regions may need a clue more than their members
    int tailDepth_ = 0;         // depth of the tail's root
    int tailRootLeft_ = 0;      // clues left at the tail's root
    int tailOpen_ = -1;         // clues left of the deepest open tail frame, or -1
    int tailParts_ = 0;         // parts of the tail, learned ones included
    int tailRootParts_ = 0;     // parts of the tail's root; learned ones follow
    int tailNextVictim_ = 0;    // learned part replaced next in a full tail, after the root's
    int tailCapacity_ = 0;      // parts the tail's masks can hold: 64 per word
    int tailWidth_ = 1;         // words of the tail's masks
    CellSet tailRootLive_;      // live cells of the tail's root
    int cellWeights_[128] = {}; // scratch of branchingPart: weight of each cell
    // Scratch of heaviestPacked: the weights of the weighed cells, packed.
    static constexpr int kMostPackedCells = 64;
    alignas(32) std::uint16_t packedWeights_[kMostPackedCells] = {};
    // Tail levels, from the root down, whose branching weighs the narrow
    // parts most.
    static constexpr int kTopLevels = 3;
    // Clues left at and below which the tail branches among the parts of
    // the lowest live count only.
    static constexpr int kFewestOnlyLeft = 5;
    CellSet tailCells_[kMostTailParts]; // per part of the tail: its live cells at the root
    CellSet tailMembers_[kMostTailClues + 1][kMostTailClues + 1]; // per clues left: the family
    // An open node of the tail, by clues left: its clues, its live cells
    // (the child being searched keeps its clue there until it is done), its
    // branching cells not yet searched and the live cells of its next child;
    // when its family is tight, memberCount need-one members in
    // tailMembers_ of its row.
    struct TailFrame {
        CellSet clues;
        CellSet live;
        CellSet branch;
        CellSet siblingLive;
        int memberCount = 0;
        bool checkZero = true; // a part may have lost its last live cell on the way in
    };
    TailFrame tailFrames_[kMostTailClues + 1];
    // The same node's masks, W words wide: its unhit parts and their live
    // counts; starved when a set learned below has no live cell there.
    template <int W> struct TailNodeMasks {
        PartMask<W> unhit;
        TailCounts<W> counts;
        bool starved = false;
    };
    // The masks of a tail W words wide: per cell the parts that hold it,
    // per part the parts that meet it at the root (where conflictsKnown
    // says they are gathered; learned parts join and leave them), the nodes' masks by
    // clues left, and per member of a node's family the unhit parts that
    // meet it.
    template <int W> struct TailMasks {
        PartMask<W> holders[128];
        PartMask<W> conflicts[64 * W];
        PartMask<W> conflictsKnown; // the parts whose conflicts are gathered
        TailNodeMasks<W> frames[kMostTailClues + 1];
        PartMask<W> meeting[kMostTailClues + 2];
    };
    TailMasks<1> tail1_;
    TailMasks<2> tail2_;
    TailMasks<3> tail3_;
    TailMasks<4> tail4_;
    template <int W> TailMasks<W>& tailMasks() {
        if constexpr (W == 1)
            return tail1_;
        else if constexpr (W == 2)
            return tail2_;
        else if constexpr (W == 3)
            return tail3_;
        else
            return tail4_;
    }
    Frame frames_[kFrames];
    int childOrder_[kFrames][81] = {}; // per depth: its branching cells in the order searched
    int childOrderCount_[kFrames] = {};
    int baseDepth_ = 0;       // depth of the item being searched
    int depth_ = 0;           // depth of the node being searched
    std::int64_t branch_ = 0; // progress branch of the item
    // The sets learned last, most recently useful first, which a candidate
    // meets before the counter sees it.
    RecentLearnedSets recentLearned_;
    CellSet lastRejecting_;       // the set that rejected the last candidate rejected
    std::int64_t rejections_ = 0; // candidates rejected by a set so far
    char puzzle_[82];             // the candidate as a puzzle text
    SearchTimer solverTimer_;
    SearchTotals totals_;
    WorkerActivity activity_; // of the current run()
    PieceCells pieces_[81];   // the pieces of a hand-out
    // The learned sets a hand-out carries, and per part of the tail whether
    // it is a learned set. A tail part's cells meet the clues of an open
    // node exactly when its set does: sets learned in the tail miss the
    // root's clues, and its other clues are cells live at the root.
    CellSet carried_[WorkItem::kMostCarried];
    bool tailLearned_[kMostTailParts] = {};
    bool carryLearned_ = true;  // options.carryLearned
    bool filterLearned_ = true; // options.filterLearned
    int tailLearnedMost_ = 0;   // learned parts a tail holds beyond its root's
    // The tail's nodes run as their build for AVX2, BMI and popcnt:
    // options.vectorTail and a processor that has them.
    bool vectorTail_ = false;

    // The tail root's parts left outside its masks, their live cells at the
    // root, widest last (in the root's list sorted by live count).
    const LivePart* tailOutside_ = nullptr;
    int tailOutsideCount_ = 0;
};

HittingSearch::HittingSearch() = default;
HittingSearch::~HittingSearch() = default;

bool HittingSearch::prepare(const GridUnavoidables& unavoidables,
                            const HittingSearchOptions& options) {
    ready_ = false;
    workers_.clear();
    totals_ = SearchTotals{};
    outcome_ = SearchOutcome{};
    options_ = options;
    if (options_.solvePercent < 0) options_.solvePercent = 0;
    if (options_.solvePercent > 100) options_.solvePercent = 100;
    if (options_.clueTarget < 0 || options_.clueTarget > 81) {
        error_ = "the number of clues must be 0..81";
        return false;
    }
    gridText_.assign(unavoidables.gridText, 81);
    for (char c : gridText_)
        if (c < '1' || c > '9') {
            error_ = "the grid must be 81 digits 1..9";
            return false;
        }
    const int recordCount = static_cast<int>(unavoidables.sets.size());
    const int setCount = unavoidables.setCount < recordCount ? unavoidables.setCount : recordCount;
    mcn_ = unavoidables.mcn;
    if (mcn_ < 0 || mcn_ > setCount) {
        error_ = "the disjoint collection is not part of the sets";
        return false;
    }
    sets_.clear();
    sets_.reserve(static_cast<std::size_t>(setCount) +
                  static_cast<std::size_t>(std::max(options_.sampledSets, 0)));
    disjoint_.clear();
    CellSet inDisjointSet;
    for (int index = 0; index < setCount; ++index) {
        const SearchSet& set = unavoidables.sets[index];
        if (set.size < 1 || set.size > SearchSet::kMaxCells) {
            error_ = "a set has no cells or too many";
            return false;
        }
        CellSet cells;
        for (int k = 0; k < set.size; ++k) {
            if (!isCellCode(set.cells[k])) {
                error_ = "a set holds a cell code outside 11..99";
                return false;
            }
            cells.add(codeToPosition(set.cells[k]));
        }
        if (index < mcn_) {
            if (cells.meets(inDisjointSet) || cells.count() != set.size) {
                error_ = "the disjoint sets overlap";
                return false;
            }
            inDisjointSet |= cells;
            // In the set's own order: the branches take its cells so.
            std::vector<int>& positions = disjoint_.emplace_back();
            for (int k = 0; k < set.size; ++k)
                positions.push_back(codeToPosition(set.cells[k]));
        }
        sets_.push_back(cells);
    }
    progressDepth_ = mcn_ - 1 < 6 ? mcn_ - 1 : 6;
    if (progressDepth_ < 0) progressDepth_ = 0;
    fullSearchProven_ = false;
    disjointSizes_.clear();
    for (const std::vector<int>& set : disjoint_)
        disjointSizes_.push_back(static_cast<unsigned>(set.size()));
    branchesBelow_.assign(static_cast<std::size_t>(progressDepth_) + 1, 1);
    for (int k = progressDepth_ - 1; k >= 0; --k)
        branchesBelow_[static_cast<std::size_t>(k)] =
            branchesBelow_[static_cast<std::size_t>(k) + 1] *
            disjointSizes_[static_cast<std::size_t>(k)];
    UnavoidableSetList list;
    if (options_.degreeSets || options_.sampledSets > 0) {
        list.resize(static_cast<std::size_t>(setCount));
        for (int index = 0; index < setCount; ++index) {
            const SearchSet& set = unavoidables.sets[index];
            list[index].size = set.size;
            std::copy(set.cells, set.cells + set.size, list[index].cells);
        }
    }
    if (options_.sampledSets > 0) {
        // Each sampled set holds no set before it, so none is a duplicate.
        SampledSetOptions sampling;
        sampling.samples = options_.sampledSets;
        sampling.maxCells = SearchSet::kMaxCells;
        for (const UnavoidableSet& set :
             findSampledSets(gridText_.c_str(), options_.rules, list, sampling)) {
            CellSet cells;
            for (int k = 0; k < set.size; ++k)
                cells.add(codeToPosition(set.cells[k]));
            sets_.push_back(cells);
        }
    }
    const bool quads =
        options_.digitQuadSets ||
        (options_.digitQuadSetsFrom > 0 && options_.clueTarget >= options_.digitQuadSetsFrom);
    if (quads && options_.rules == RuleSet::Standard) {
        int digits[81];
        for (int p = 0; p < 81; ++p)
            digits[p] = gridText_[static_cast<std::size_t>(p)] - '0';
        UnavoidableSetList quads;
        findDigitQuadSets(digits, quads);
        std::vector<CellSet> known(sets_);
        const auto before = [](const CellSet& a, const CellSet& b) {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        };
        std::sort(known.begin(), known.end(), before);
        for (const UnavoidableSet& set : quads) {
            CellSet cells;
            for (int k = 0; k < set.size; ++k)
                cells.add(codeToPosition(set.cells[k]));
            if (!std::binary_search(known.begin(), known.end(), cells, before))
                sets_.push_back(cells);
        }
    }
    degreeHolders_ = DegreeHolders{};
    if (options_.degreeSets)
        degreeHolders_.build(sets_, findDegreeSets(gridText_.c_str(), options_.rules, list));
    error_.clear();
    ready_ = true;
    return true;
}

void HittingSearch::setDegreeSets(std::vector<DegreeCells> degreeSets) {
    degreeSets_ = std::move(degreeSets);
    workers_.clear(); // the scratch of every worker is sized for them
}

std::int64_t HittingSearch::branchCount(int fixedCount) const {
    std::int64_t count = 1;
    for (int i = fixedCount < 0 ? 0 : fixedCount; i < progressDepth_; ++i)
        count *= static_cast<std::int64_t>(disjoint_[i].size());
    return count;
}

std::string HittingSearch::refusal(const std::vector<int>& positions) const {
    if (positions.size() > disjoint_.size())
        return std::to_string(positions.size()) + " first clues, but only " +
               std::to_string(disjoint_.size()) + " disjoint sets";
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::size_t size = disjoint_[i].size();
        if (positions[i] < 0 || static_cast<std::size_t>(positions[i]) >= size)
            return "first clue no. " + std::to_string(i + 1) + " is at position " +
                   std::to_string(positions[i]) + ", outside its set of " + std::to_string(size) +
                   " cells";
    }
    return {};
}

HittingSearch::WorkItem HittingSearch::fixedItem(const std::vector<int>& positions) const {
    return fixedItem(positions.data(), static_cast<int>(positions.size()));
}

HittingSearch::WorkItem HittingSearch::fixedItem(const int* positions, int count) const {
    WorkItem item;
    CellSet dead;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count) && i < disjoint_.size(); ++i) {
        const std::vector<int>& set = disjoint_[i];
        const int position = positions[i];
        for (int k = 0; k < position; ++k)
            dead.add(set[k]);
        item.clues.add(set[position]);
    }
    item.live = CellSet::all() - dead - item.clues;
    return item;
}

HittingSearch::WorkItem HittingSearch::branchItem(const std::vector<int>& fixed,
                                                  std::int64_t branch) const {
    // Fixed positions and the disjoint sets are at most 81 each.
    int positions[81];
    const int first = std::min(static_cast<int>(fixed.size()), 81);
    std::copy(fixed.begin(), fixed.begin() + first, positions);
    int count = first;
    if (first < progressDepth_) {
        count = progressDepth_;
        std::int64_t rest = branch;
        for (int i = progressDepth_ - 1; i >= first; --i) {
            const std::int64_t size = static_cast<std::int64_t>(disjoint_[i].size());
            positions[i] = static_cast<int>(rest % size);
            rest /= size;
        }
    }
    WorkItem item = fixedItem(positions, count);
    item.branch = branch;
    return item;
}

void HittingSearch::deliverPuzzle(PuzzleKind kind, const char* puzzle) {
    const std::lock_guard<std::mutex> lock(eventMutex_);
    events_->puzzleFound(kind, puzzle);
}

void HittingSearch::observe(const CellSet& clues) {
    const std::lock_guard<std::mutex> lock(eventMutex_);
    observer_(clues);
}

void HittingSearch::acceptPieces(const PieceCells* pieces, int count, std::int64_t branch,
                                 const CellSet* learned, int learnedCount) {
    if (count <= 0) return;
    const std::lock_guard<std::mutex> lock(queueMutex_);
    auto open = std::find_if(openPieces_.begin(), openPieces_.end(),
                             [&](const auto& entry) { return entry.first == branch; });
    // The giver's own piece stays open besides those handed out.
    if (open == openPieces_.end())
        openPieces_.emplace_back(branch, 1 + count);
    else
        open->second += count;
    for (int i = 0; i < count; ++i) {
        WorkItem& item = handedOut_.emplace_back();
        item.clues = pieces[i].clues;
        item.live = pieces[i].live;
        item.branch = branch;
        item.carried = learnedCount;
        std::copy(learned, learned + learnedCount, item.learned);
    }
    updateHungry();
    if (count == 1)
        queueChanged_.notify_one();
    else
        queueChanged_.notify_all();
}

HittingSearch::WorkItem HittingSearch::takePiece() {
    auto best = handedOut_.begin();
    int fewest = best->clues.count();
    for (auto piece = best + 1; piece != handedOut_.end(); ++piece) {
        const int clues = piece->clues.count();
        if (clues < fewest) {
            fewest = clues;
            best = piece;
        }
    }
    const WorkItem item = *best;
    handedOut_.erase(best);
    return item;
}

void HittingSearch::updateHungry() {
    const int waiting = idle_ - static_cast<int>(handedOut_.size());
    const int hungry = nextBranch_ >= branchTotal_ && waiting > 0 ? waiting : 0;
    // Stored only when it changes: every worker reads it at every step.
    if (hungry_.load(std::memory_order_relaxed) != hungry)
        hungry_.store(hungry, std::memory_order_relaxed);
}

void HittingSearch::pieceDone(Worker& worker, int index, std::int64_t branch) {
    const std::lock_guard<std::mutex> lock(queueMutex_);
    --busy_;
    published_[static_cast<std::size_t>(index)] = worker.totals();
    bool finished = true;
    auto open = std::find_if(openPieces_.begin(), openPieces_.end(),
                             [&](const auto& entry) { return entry.first == branch; });
    if (open != openPieces_.end()) {
        if (--open->second == 0)
            openPieces_.erase(open);
        else
            finished = false;
    }
    if (finished) branchDone();
    updateHungry();
    if (busy_ == 0) queueChanged_.notify_all();
}

void HittingSearch::branchDone() {
    ++branchesDone_;
    SearchProgress progress;
    progress.branchesDone = branchesDone_;
    progress.branchesTotal = branchTotal_;
    progress.workers = static_cast<int>(published_.size());
    for (const SearchTotals& one : published_)
        progress.totals += one;
    const std::lock_guard<std::mutex> eventLock(eventMutex_);
    events_->progress(progress);
}

void HittingSearch::passEmptyBranches() {
    while (nextEmpty_ < emptyBranches_.size() && emptyBranches_[nextEmpty_].first <= nextBranch_) {
        const std::int64_t end = emptyBranches_[nextEmpty_++].end;
        for (; nextBranch_ < end; ++nextBranch_)
            branchDone();
    }
}

void HittingSearch::workerLoop(Worker& worker, int index) {
    using Clock = std::chrono::steady_clock;
    WorkerActivity& activity = worker.activity();
    activity = WorkerActivity{};
    const double processorStart = threadProcessorSeconds();
    // Wall time from the start of the run is either waiting (for the thread
    // to start, too) or searching.
    Clock::time_point mark = runStart_;
    const auto leave = [&] {
        activity.waitSeconds += secondsBetween(mark, Clock::now());
        activity.processorSeconds = threadProcessorSeconds() - processorStart;
    };
    for (;;) {
        WorkItem item;
        bool taken = false;
        std::int64_t branch = -1; // a branch to make into the item, outside the lock
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            for (;;) {
                if (stop_.load(std::memory_order_relaxed) ||
                    stopRequested_.load(std::memory_order_relaxed)) {
                    leave();
                    return;
                }
                if (!handedOut_.empty()) {
                    item = takePiece();
                    taken = true;
                    break;
                }
                passEmptyBranches();
                if (nextBranch_ < branchTotal_) {
                    branch = nextBranch_++;
                    break;
                }
                if (busy_ == 0) {
                    queueChanged_.notify_all();
                    leave();
                    return;
                }
                ++idle_;
                updateHungry();
                queueChanged_.wait(lock);
                --idle_;
                updateHungry();
            }
            ++busy_;
            updateHungry();
        }
        if (branch >= 0) item = branchItem(runFixed_, branch);
        const Clock::time_point started = Clock::now();
        activity.waitSeconds += secondsBetween(mark, started);
        if (activity.pieces == 0) activity.firstPieceAt = secondsBetween(runStart_, started);
        const std::int64_t nodesBefore = worker.nodes();
        const auto searched = [&] {
            mark = Clock::now();
            activity.busySeconds += secondsBetween(started, mark);
            activity.lastPieceEndAt = secondsBetween(runStart_, mark);
            ++activity.pieces;
            if (taken) {
                ++activity.piecesTaken;
                activity.nodesTaken += worker.nodes() - nodesBefore;
            }
        };
        try {
            worker.search(item);
        } catch (const Inconsistency& fault) {
            searched();
            leave();
            const std::lock_guard<std::mutex> lock(queueMutex_);
            if (outcome_.consistent) {
                outcome_.consistent = false;
                outcome_.faultyPuzzle = fault.puzzle;
                outcome_.faultyCount = fault.count;
            }
            stop_.store(true, std::memory_order_relaxed);
            --busy_;
            queueChanged_.notify_all();
            return;
        } catch (const Stopped&) {
            searched();
            leave();
            const std::lock_guard<std::mutex> lock(queueMutex_);
            outcome_.stopped = true;
            stop_.store(true, std::memory_order_relaxed);
            --busy_;
            queueChanged_.notify_all();
            return;
        }
        searched();
        pieceDone(worker, index, item.branch);
    }
}

std::unique_ptr<HittingSearch::Worker> HittingSearch::makeWorker(int index) {
    auto worker = std::make_unique<Worker>(*this);
    worker->seed(options_.seed + 7919u * static_cast<unsigned>(index + 1));
    return worker;
}

void HittingSearch::ensureWorkers(int count) {
    while (static_cast<int>(workers_.size()) < count)
        workers_.push_back(makeWorker(static_cast<int>(workers_.size())));
}

void HittingSearch::workerThread(int index) {
    // A new worker is built on its own thread: its scratch is zeroed where it
    // is used, and the workers of a run start at once rather than in turn.
    std::unique_ptr<Worker>& worker = workers_[static_cast<std::size_t>(index)];
    if (!worker) {
        try {
            worker = makeWorker(index);
        } catch (const std::bad_alloc&) {
            return; // the others search without it
        }
    }
    worker->clearTotals();
    workerLoop(*worker, index);
}

SearchOutcome HittingSearch::run(const std::vector<int>& firstPositions, SearchEvents& events) {
    outcome_ = SearchOutcome{};
    if (!ready_) {
        outcome_.consistent = false;
        return outcome_;
    }
    outcome_.refused = refusal(firstPositions);
    if (!outcome_.refused.empty()) {
        outcome_.workersRan = 0;
        return outcome_;
    }
    runStart_ = std::chrono::steady_clock::now();
    int workerCount = options_.threads < 1 ? 1 : options_.threads;
    if (workerCount > kMostWorkers) workerCount = kMostWorkers;
    events_ = &events;
    runFixed_ = firstPositions;
    nextBranch_ = 0;
    branchTotal_ = branchCount(static_cast<int>(runFixed_.size()));
    branchesDone_ = 0;
    // Nodes above the branches prove many of them empty, at the MCN as a
    // rule all: those are passed without being built. On one thread with
    // none left to search, no worker is made either.
    emptyBranches_ =
        emptyFinder_.find(sets_, disjoint_, runFixed_, progressDepth_, options_.clueTarget);
    nextEmpty_ = 0;
    const bool nothingToSearch = workerCount == 1 && emptyBranches_.size() == 1 &&
                                 emptyBranches_[0].first == 0 &&
                                 emptyBranches_[0].end == branchTotal_;
    // Worker 0 searches on this thread; the others are made on their own.
    if (!nothingToSearch) {
        ensureWorkers(1);
        if (static_cast<int>(workers_.size()) < workerCount)
            workers_.resize(static_cast<std::size_t>(workerCount));
        workers_[0]->clearTotals();
    }
    handedOut_.clear();
    // Pieces are handed out while workers wait for them, so the queue holds
    // a few per worker as a rule (each about 2 KB with its learned sets).
    handedOut_.reserve(static_cast<std::size_t>(8 * workerCount + 81));
    openPieces_.clear();
    published_.assign(static_cast<std::size_t>(workerCount), SearchTotals{});
    busy_ = 0;
    idle_ = 0;
    stop_.store(false);
    pseudosSeen_.clear();
    updateHungry();

    if (nothingToSearch) {
        {
            const std::lock_guard<std::mutex> lock(queueMutex_);
            passEmptyBranches();
        }
        outcome_.activity.emplace_back();
        events.finished(outcome_.totals);
        events_ = nullptr;
        stopRequested_.store(false);
        return outcome_;
    }
    std::vector<std::thread> threads;
    for (int i = 1; i < workerCount; ++i) {
        try {
            threads.emplace_back(&HittingSearch::workerThread, this, i);
        } catch (const std::system_error&) {
            break; // no more threads: go on with those running
        }
    }
    workerLoop(*workers_[0], 0);
    for (std::thread& thread : threads)
        thread.join();
    // The workers of the threads started, less any that could not be made.
    outcome_.workersRan = 0;
    for (std::size_t i = 0; i <= threads.size(); ++i) {
        if (!workers_[i]) continue;
        ++outcome_.workersRan;
        outcome_.totals += workers_[i]->totals();
        outcome_.activity.push_back(workers_[i]->activity());
    }
    hungry_.store(0);
    stopRequested_.store(false);
    if (outcome_.consistent && !outcome_.stopped) events.finished(outcome_.totals);
    events_ = nullptr;
    return outcome_;
}

bool HittingSearch::searchBranch(const std::vector<int>& firstPositions, SearchEvents& events) {
    // The random driver calls this for every tuple: the message is made
    // only when a position is out of place.
    bool inPlace = firstPositions.size() <= disjointSizes_.size();
    for (std::size_t i = 0; inPlace && i < firstPositions.size(); ++i)
        inPlace = static_cast<unsigned>(firstPositions[i]) < disjointSizes_[i];
    if (!inPlace) {
        outcome_.refused = refusal(firstPositions);
        return false;
    }
    outcome_.refused.clear();
    // The random driver's tuples are mostly empty at the MCN: each would
    // build a branch root only to cut it.
    if (ready_ && provenEmpty(firstPositions)) return true;
    return searchItem(fixedItem(firstPositions), events);
}

bool HittingSearch::provenEmpty(const std::vector<int>& positions) {
    if (!fullSearchProven_) {
        emptyOfFullSearch_ =
            emptyFinder_.find(sets_, disjoint_, {}, progressDepth_, options_.clueTarget);
        fullSearchProven_ = true;
    }
    if (emptyOfFullSearch_.empty()) return false;
    // At the MCN, as a rule: one range of every branch.
    if (emptyOfFullSearch_[0].first == 0 && emptyOfFullSearch_[0].end == branchesBelow_[0])
        return true;
    // The branches of the full search below the positions: a block of
    // consecutive numbers, the first set's position the highest digit.
    const std::size_t given = std::min(positions.size(), static_cast<std::size_t>(progressDepth_));
    std::int64_t first = 0;
    for (std::size_t i = 0; i < given; ++i)
        first += positions[i] * branchesBelow_[i + 1];
    const std::int64_t count = branchesBelow_[given];
    // The ranges are merged where they meet: a block proven empty lies in one.
    const auto after = std::upper_bound(
        emptyOfFullSearch_.begin(), emptyOfFullSearch_.end(), first,
        [](std::int64_t branch, const BranchRange& range) { return branch < range.first; });
    if (after == emptyOfFullSearch_.begin()) return false;
    const BranchRange& range = *(after - 1);
    return first >= range.first && first + count <= range.end;
}

bool HittingSearch::searchFrom(CellSet clues, CellSet live, SearchEvents& events) {
    WorkItem item;
    item.clues = clues;
    item.live = live - clues;
    return searchItem(item, events);
}

bool HittingSearch::searchItem(const WorkItem& item, SearchEvents& events) {
    if (!ready_) return false;
    ensureWorkers(1);
    Worker& worker = *workers_[0];
    worker.clearTotals();
    events_ = &events;
    hungry_.store(0);
    bool consistent = true;
    try {
        worker.search(item);
    } catch (const Inconsistency& fault) {
        outcome_.consistent = false;
        outcome_.faultyPuzzle = fault.puzzle;
        outcome_.faultyCount = fault.count;
        consistent = false;
    } catch (const Stopped&) {
        outcome_.stopped = true;
    }
    totals_ += worker.totals();
    events_ = nullptr;
    return consistent;
}
