// The empty branches of a hitting-set search, from the nodes above them.
#include "search/EmptyBranches.h"

std::vector<BranchRange> EmptyBranchFinder::find(const std::vector<CellSet>& sets,
                                                 const std::vector<std::vector<int>>& disjoint,
                                                 const std::vector<int>& fixed, int depth,
                                                 int clueTarget) {
    empty_.clear();
    nodes_ = 0;
    const int start = static_cast<int>(fixed.size());
    // With as many first clues as the depth the run is one branch, whose
    // root the search tries itself.
    if (start >= depth || depth > static_cast<int>(disjoint.size())) return empty_;
    disjoint_ = &disjoint;
    depth_ = depth;
    clueTarget_ = clueTarget;
    const std::size_t setCount = sets.size();
    levels_.resize(static_cast<std::size_t>(depth));
    std::int64_t below = 1;
    for (int k = depth - 1; k >= start; --k) {
        Level& level = levels_[static_cast<std::size_t>(k)];
        below *= static_cast<std::int64_t>(disjoint[static_cast<std::size_t>(k)].size());
        level.branchesBelow = below;
        if (level.parts.size() < setCount) level.parts.resize(setCount);
        if (level.sorted.size() < setCount) level.sorted.resize(setCount);
        level.members.resize(NodeBound::kMostClues + 1);
    }
    const std::int64_t total = below;
    bound_.reserve(static_cast<int>(setCount));

    // The node of the fixed clues, as the search makes it: the cells before
    // each first clue in its set are dead.
    CellSet clues;
    CellSet dead;
    for (int i = 0; i < start; ++i) {
        const std::vector<int>& set = disjoint[static_cast<std::size_t>(i)];
        const int position = fixed[static_cast<std::size_t>(i)];
        for (int k = 0; k < position; ++k)
            dead.add(set[static_cast<std::size_t>(k)]);
        clues.add(set[static_cast<std::size_t>(position)]);
    }
    const CellSet live = CellSet::all() - dead - clues;
    Level& root = levels_[static_cast<std::size_t>(start)];
    int count = 0;
    for (std::size_t index = 0; index < setCount; ++index) {
        if (sets[index].meets(clues)) continue;
        LivePart& part = root.parts[static_cast<std::size_t>(count++)];
        part.live = sets[index] & live;
        if (part.live.empty()) {
            markEmpty(0, total);
            return empty_;
        }
        part.set = static_cast<int>(index);
    }
    root.count = count;
    tryNode(start, clues, live, 0);
    return empty_;
}

void EmptyBranchFinder::tryNode(int depth, const CellSet& clues, const CellSet& live,
                                std::int64_t first) {
    ++nodes_;
    Level& level = levels_[static_cast<std::size_t>(depth)];
    const int left = clueTarget_ - depth;
    if (level.count == 0) {
        // Every set is hit: any `left` live cells are a hitting set.
        if (live.count() < left) markEmpty(first, level.branchesBelow);
        return;
    }
    if (left <= 0) {
        markEmpty(first, level.branchesBelow);
        return;
    }
    LivePart* parts = level.sorted.data();
    bound_.sortByLiveCount(level.parts.data(), level.count, parts);
    const BoundVerdict verdict = bound_.evaluate(parts, level.count, nullptr, 0, live, left);
    if (verdict.cut) {
        markEmpty(first, level.branchesBelow);
        return;
    }
    // A tight family's members each take one clue: a clue in one of them
    // kills its other cells below.
    int memberCount = 0;
    if (verdict.tight)
        for (int m = 0; m < bound_.familyCount(); ++m)
            level.members[static_cast<std::size_t>(memberCount++)] = bound_.family()[m].live;

    const std::vector<int>& set = (*disjoint_)[static_cast<std::size_t>(depth)];
    const bool branches = depth + 1 == depth_;
    Level* next = branches ? nullptr : &levels_[static_cast<std::size_t>(depth) + 1];
    const std::int64_t childBranches =
        branches ? 1 : levels_[static_cast<std::size_t>(depth) + 1].branchesBelow;
    // The cells of the set before a child's clue are dead for it.
    CellSet siblingLive = verdict.live;
    for (std::size_t position = 0; position < set.size(); ++position) {
        const int cell = set[position];
        const std::int64_t childFirst = first + static_cast<std::int64_t>(position) * childBranches;
        if (!siblingLive.contains(cell)) {
            // A cell the tight family killed is in no hitting set.
            markEmpty(childFirst, childBranches);
            continue;
        }
        siblingLive.remove(cell);
        if (branches) continue;
        CellSet childLive = siblingLive;
        for (int m = 0; m < memberCount; ++m)
            if (level.members[static_cast<std::size_t>(m)].contains(cell)) {
                childLive = childLive - level.members[static_cast<std::size_t>(m)];
                break;
            }
        // The child's parts: the node's less those its clue hits (the cell
        // is live, so a set holds it exactly when its live part does).
        int count = 0;
        bool starved = false;
        for (int i = 0; i < level.count; ++i) {
            if (parts[i].live.contains(cell)) continue;
            LivePart& part = next->parts[static_cast<std::size_t>(count++)];
            part.live = parts[i].live & childLive;
            part.set = parts[i].set;
            if (part.live.empty()) {
                starved = true;
                break;
            }
        }
        if (starved) {
            markEmpty(childFirst, childBranches);
            continue;
        }
        next->count = count;
        tryNode(depth + 1, clues | CellSet::single(cell), childLive, childFirst);
    }
}

void EmptyBranchFinder::markEmpty(std::int64_t first, std::int64_t count) {
    if (count <= 0) return;
    if (!empty_.empty() && empty_.back().end == first)
        empty_.back().end += count;
    else
        empty_.push_back({first, first + count});
}
