// The order in which the fast template matcher places the cells of each
// template, and the trie that lets templates share their first steps.
//
// A digit stands once in every row and column, so a cell whose row (or
// column) and group digit are fixed has its column (or row) forced. The order
// is chosen greedily so that each step is as constrained as possible: a pure
// check first, then a forced line, and a branch over free lines only when
// nothing cheaper is left.
//
// Steps are written in shared labels: rows are renumbered in order of first
// use (a row of a band not yet seen opens the next band label, a further row
// of a seen band takes the next row label inside it), columns likewise, and
// groups in order of first use. Renumbering lines this way is itself a row
// map and a column map, so it changes no match; but templates whose orders
// begin with the same relative shape now begin with identical steps, and the
// trie merges them. Ties in the greedy choice go to the least shared step, so
// that orders agree as long as possible.
#pragma once

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "tools/templategen/PatternClass.h"

namespace templategen {

// Step kinds, in the numbering the catalogue source uses.
enum class StepKind : int {
    check = 0,           // row, column and digit fixed: compare
    newDigitAt = 1,      // row and column fixed, digit free: take the cell's digit
    columnOfDigit = 2,   // row and digit fixed: the column is forced
    rowOfDigit = 3,      // column and digit fixed: the row is forced
    branchColumn = 4,    // row fixed, column and digit free: try the columns
    branchRow = 5,       // column fixed, row and digit free: try the rows
    branchRowForced = 6, // digit fixed, row and column free: try the rows
    branchCell = 7,      // nothing fixed: try every cell
};

struct SharedStep {
    int row;    // shared row label
    int column; // shared column label
    int group;  // shared group label
    StepKind kind;
    auto tie() const { return std::make_tuple(static_cast<int>(kind), row, column, group); }
    bool operator==(const SharedStep& other) const { return tie() == other.tie(); }
    bool operator<(const SharedStep& other) const { return tie() < other.tie(); }
};

struct SharedOrder {
    std::vector<SharedStep> steps;
    std::array<int, 9> rowLabel;    // template row -> shared row, -1 when unused
    std::array<int, 9> columnLabel; // template column -> shared column, -1 when unused
};

// Labels of one direction handed out in order of first use, blocks kept.
struct LineLabels {
    std::array<int, 9> label;      // template line -> shared line or -1
    std::array<int, 3> blockLabel; // template block -> shared block or -1
    std::array<int, 3> nextInBlock = {0, 0, 0};
    int nextBlock = 0;
    LineLabels() {
        label.fill(-1);
        blockLabel.fill(-1);
    }
    int peek(int line) const {
        if (label[line] >= 0) return label[line];
        const int block = blockLabel[line / 3];
        return block >= 0 ? 3 * block + nextInBlock[block] : 3 * nextBlock;
    }
    void take(int line) {
        if (label[line] >= 0) return;
        int& block = blockLabel[line / 3];
        if (block < 0) block = nextBlock++;
        label[line] = 3 * block + nextInBlock[block]++;
    }
};

inline SharedOrder sharedSearchOrder(const Pattern& pattern) {
    // Rough number of surviving branches per kind, used only to rank steps.
    static const int kCost[8] = {0, 1, 1, 1, 6, 6, 5, 81};
    const int n = static_cast<int>(pattern.cells.size());
    std::vector<bool> placed(n, false);
    std::vector<int> groupLabel(pattern.groupCount, -1);
    int nextGroup = 0;
    LineLabels rows, columns;
    SharedOrder order;
    for (int step = 0; step < n; ++step) {
        int bestIndex = -1, bestCost = 0;
        SharedStep best{};
        for (int i = 0; i < n; ++i) {
            if (placed[i]) continue;
            const PatternCell& cell = pattern.cells[i];
            const bool row = rows.label[cell.row] >= 0, column = columns.label[cell.column] >= 0,
                       digit = groupLabel[cell.group] >= 0;
            StepKind kind;
            if (row && column)
                kind = digit ? StepKind::check : StepKind::newDigitAt;
            else if (row)
                kind = digit ? StepKind::columnOfDigit : StepKind::branchColumn;
            else if (column)
                kind = digit ? StepKind::rowOfDigit : StepKind::branchRow;
            else
                kind = digit ? StepKind::branchRowForced : StepKind::branchCell;
            const SharedStep candidate{rows.peek(cell.row), columns.peek(cell.column),
                                       digit ? groupLabel[cell.group] : nextGroup, kind};
            const int cost = kCost[static_cast<int>(kind)];
            if (bestIndex < 0 || cost < bestCost || (cost == bestCost && candidate < best)) {
                bestIndex = i;
                bestCost = cost;
                best = candidate;
            }
        }
        const PatternCell& cell = pattern.cells[bestIndex];
        placed[bestIndex] = true;
        rows.take(cell.row);
        columns.take(cell.column);
        if (groupLabel[cell.group] < 0) groupLabel[cell.group] = nextGroup++;
        order.steps.push_back(best);
    }
    order.rowLabel = rows.label;
    order.columnLabel = columns.label;
    return order;
}

// The trie of the shared orders, laid out level by level so that the
// children of a node are consecutive; roots first.
struct OrderTrie {
    struct Node {
        SharedStep step;
        int firstChild = 0;
        int childCount = 0;
        std::vector<int> endings; // templates whose order ends here
    };
    std::vector<Node> nodes;
    int rootCount = 0;
};

inline OrderTrie buildOrderTrie(const std::vector<SharedOrder>& orders) {
    struct Building {
        SharedStep step;
        std::map<SharedStep, int> children;
        std::vector<int> endings;
    };
    std::vector<Building> building(1); // node 0: a root above the real roots
    for (int t = 0; t < static_cast<int>(orders.size()); ++t) {
        int node = 0;
        for (const SharedStep& step : orders[t].steps) {
            auto it = building[node].children.find(step);
            if (it == building[node].children.end()) {
                building.push_back({step, {}, {}});
                it = building[node]
                         .children.emplace(step, static_cast<int>(building.size()) - 1)
                         .first;
            }
            node = it->second;
        }
        building[node].endings.push_back(t);
    }
    OrderTrie trie;
    std::vector<int> level;
    for (const auto& [step, child] : building[0].children)
        level.push_back(child);
    trie.rootCount = static_cast<int>(level.size());
    std::vector<int> layoutIndex(building.size(), -1);
    std::vector<int> queue = level;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        layoutIndex[queue[head]] = static_cast<int>(head);
        for (const auto& [step, child] : building[queue[head]].children)
            queue.push_back(child);
    }
    trie.nodes.resize(queue.size());
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const Building& source = building[queue[i]];
        OrderTrie::Node& node = trie.nodes[i];
        node.step = source.step;
        node.endings = source.endings;
        node.childCount = static_cast<int>(source.children.size());
        node.firstChild = node.childCount ? layoutIndex[source.children.begin()->second] : 0;
    }
    return trie;
}

} // namespace templategen
