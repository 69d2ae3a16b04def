// The order in which the fast template matcher places the cells of a
// template, and what each step finds already fixed. A digit stands once in
// every row and column, so a cell whose row (or column) and group digit are
// fixed has its column (or row) forced; the order is chosen greedily so that
// each step is as constrained as possible: a pure check first, then a forced
// line, and a branch over free lines only when nothing cheaper is left.
#pragma once

#include <vector>

#include "tools/templategen/PatternClass.h"

namespace templategen {

// Step kinds, in the numbering the catalogue source uses.
enum class StepKind : int {
    check = 0,            // row, column and digit fixed: compare
    newDigitAt = 1,       // row and column fixed, digit free: take the cell's digit
    columnOfDigit = 2,    // row and digit fixed: the column is forced
    rowOfDigit = 3,       // column and digit fixed: the row is forced
    branchColumn = 4,     // row fixed, column and digit free: try the columns
    branchRow = 5,        // column fixed, row and digit free: try the rows
    branchRowForced = 6,  // digit fixed, row and column free: try the rows
    branchCell = 7,       // nothing fixed: try every cell
};

struct OrderedStep {
    PatternCell cell;
    StepKind kind;
};

inline std::vector<OrderedStep> searchOrder(const Pattern& pattern) {
    // Rough number of surviving branches per kind, used only to rank steps.
    static const int kCost[8] = {0, 1, 1, 1, 6, 6, 5, 81};
    const int n = static_cast<int>(pattern.cells.size());
    std::vector<bool> placed(n, false), rowFixed(9, false), columnFixed(9, false),
        groupFixed(pattern.groupCount, false);
    std::vector<OrderedStep> order;
    for (int step = 0; step < n; ++step) {
        int bestIndex = -1, bestCost = 1 << 30;
        StepKind bestKind = StepKind::check;
        for (int i = 0; i < n; ++i) {
            if (placed[i]) continue;
            const PatternCell& cell = pattern.cells[i];
            const bool row = rowFixed[cell.row], column = columnFixed[cell.column],
                       digit = groupFixed[cell.group];
            StepKind kind;
            if (row && column) kind = digit ? StepKind::check : StepKind::newDigitAt;
            else if (row) kind = digit ? StepKind::columnOfDigit : StepKind::branchColumn;
            else if (column) kind = digit ? StepKind::rowOfDigit : StepKind::branchRow;
            else kind = digit ? StepKind::branchRowForced : StepKind::branchCell;
            const int cost = kCost[static_cast<int>(kind)];
            if (cost < bestCost) {
                bestCost = cost;
                bestIndex = i;
                bestKind = kind;
            }
        }
        const PatternCell& cell = pattern.cells[bestIndex];
        placed[bestIndex] = true;
        rowFixed[cell.row] = columnFixed[cell.column] = groupFixed[cell.group] = true;
        order.push_back({cell, bestKind});
    }
    return order;
}

}  // namespace templategen
