// Set patterns and their classes. A pattern is a set of cells with a
// partition into groups (cells of one digit; different groups, different
// digits). Two patterns are in one class when a row map and a column map
// (permutations of the nine lines that keep bands and stacks together),
// possibly after a transposition, turn one into the other.
//
// The canonical form of a class is its least pattern in this order: first
// the occupied cells, read column by column (column 0 first, inside a column
// row 0 as the most significant bit), as large as possible; among the
// placements with that occupancy, the group labels read in the same cell
// order and numbered by first appearance, as small as possible. The first
// criterion is cheap to optimise: for a fixed row map the best column map
// sorts the columns of each stack and then the stacks, so only the 2 x 1296
// row maps are tried, and column maps are tried in full only for the few row
// maps that reach the best occupancy.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace templategen {

struct PatternCell {
    int row;    // 0..8
    int column; // 0..8
    int group;  // 0..groupCount-1
};

struct Pattern {
    std::vector<PatternCell> cells;
    int groupCount = 0;
};

using LineMap = std::array<std::uint8_t, 9>;

// The 1296 line maps. Map 216a + 36b + 6c + d sends line 3j + k to
// 3 * pi_d(j) + pi_{a,b,c for j = 0,1,2}(k), the permutations of (0, 1, 2)
// numbered 012, 021, 102, 120, 201, 210.
inline const std::vector<LineMap>& lineMaps() {
    static const std::vector<LineMap> maps = [] {
        static const int kPermutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        std::vector<LineMap> result(1296);
        for (int index = 0; index < 1296; ++index) {
            const int inner[3] = {index / 216, index / 36 % 6, index / 6 % 6};
            const int outer = index % 6;
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    result[index][3 * j + k] = static_cast<std::uint8_t>(
                        3 * kPermutations[outer][j] + kPermutations[inner[j]][k]);
        }
        return result;
    }();
    return maps;
}

// The pattern that the grid's digits form on the cells of `mask`; groups
// numbered in order of their first cell (row-major).
template <class Mask> Pattern patternOf(const int grid[81], Mask mask) {
    Pattern pattern;
    int groupOfDigit[10];
    std::fill(groupOfDigit, groupOfDigit + 10, -1);
    for (int p = 0; p < 81; ++p) {
        if (!((mask >> p) & 1)) continue;
        int& group = groupOfDigit[grid[p]];
        if (group < 0) group = pattern.groupCount++;
        pattern.cells.push_back({p / 9, p % 9, group});
    }
    return pattern;
}

struct CanonicalPattern {
    Pattern pattern; // cells ascending column-major, groups by first appearance
    std::string key; // equal keys exactly for patterns of one class
};

inline CanonicalPattern canonicalForm(const Pattern& input) {
    const std::vector<LineMap>& maps = lineMaps();
    const int n = static_cast<int>(input.cells.size());
    using Occupancy = unsigned __int128;

    // The best column arrangement of per-column row bits: columns sorted down
    // inside each stack, stacks sorted down by their sorted triples.
    auto bestOccupancy = [](const int columnBits[9], int sorted[9]) {
        std::array<std::array<int, 3>, 3> stacks;
        for (int s = 0; s < 3; ++s) {
            for (int k = 0; k < 3; ++k)
                stacks[s][k] = columnBits[3 * s + k];
            std::sort(stacks[s].begin(), stacks[s].end(), std::greater<int>());
        }
        std::sort(stacks.begin(), stacks.end(), std::greater<std::array<int, 3>>());
        Occupancy value = 0;
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 3; ++k) {
                sorted[3 * s + k] = stacks[s][k];
                value = value << 9 | static_cast<Occupancy>(stacks[s][k]);
            }
        return value;
    };

    Occupancy best = 0;
    int bestColumns[9] = {};
    struct RowChoice {
        bool transposed;
        int rowMap;
    };
    std::vector<RowChoice> ties;
    std::vector<std::uint64_t> tieSignatures;
    for (int transposed = 0; transposed < 2; ++transposed) {
        for (int rowMap = 0; rowMap < 1296; ++rowMap) {
            int columnBits[9] = {};
            for (const PatternCell& cell : input.cells) {
                const int row = transposed ? cell.column : cell.row;
                const int column = transposed ? cell.row : cell.column;
                columnBits[column] |= 1 << (8 - maps[rowMap][row]);
            }
            int sorted[9];
            const Occupancy value = bestOccupancy(columnBits, sorted);
            if (value > best || ties.empty()) {
                best = value;
                std::copy(sorted, sorted + 9, bestColumns);
                ties.clear();
                tieSignatures.clear();
            }
            if (value != best) continue;
            // Row maps that differ only on empty rows place the cells alike.
            std::uint64_t signature = static_cast<std::uint64_t>(transposed);
            for (const PatternCell& cell : input.cells) {
                const int row = transposed ? cell.column : cell.row;
                signature |= static_cast<std::uint64_t>(maps[rowMap][row] + 1) << (4 + 4 * row);
            }
            if (std::find(tieSignatures.begin(), tieSignatures.end(), signature) !=
                tieSignatures.end())
                continue;
            tieSignatures.push_back(signature);
            ties.push_back({transposed != 0, rowMap});
        }
    }

    std::vector<int> bestLabels;
    std::vector<int> bestPositions;
    for (const RowChoice& choice : ties) {
        int columnBits[9] = {};
        for (const PatternCell& cell : input.cells) {
            const int row = choice.transposed ? cell.column : cell.row;
            const int column = choice.transposed ? cell.row : cell.column;
            columnBits[column] |= 1 << (8 - maps[choice.rowMap][row]);
        }
        for (int columnMap = 0; columnMap < 1296; ++columnMap) {
            bool reaches = true;
            for (int c = 0; c < 9 && reaches; ++c)
                reaches = bestColumns[maps[columnMap][c]] == columnBits[c];
            if (!reaches) continue;
            std::vector<std::pair<int, int>> placed; // column-major position, group
            placed.reserve(n);
            for (const PatternCell& cell : input.cells) {
                const int row = choice.transposed ? cell.column : cell.row;
                const int column = choice.transposed ? cell.row : cell.column;
                placed.push_back(
                    {9 * maps[columnMap][column] + maps[choice.rowMap][row], cell.group});
            }
            std::sort(placed.begin(), placed.end());
            std::vector<int> labels(n), relabel(input.groupCount, -1);
            int next = 0;
            for (int i = 0; i < n; ++i) {
                int& label = relabel[placed[i].second];
                if (label < 0) label = next++;
                labels[i] = label;
            }
            if (bestLabels.empty() || labels < bestLabels) {
                bestLabels = labels;
                bestPositions.clear();
                for (const auto& cell : placed)
                    bestPositions.push_back(cell.first);
            }
        }
    }

    CanonicalPattern result;
    result.pattern.groupCount = input.groupCount;
    result.key.push_back(static_cast<char>(n));
    for (int i = 0; i < n; ++i) {
        result.pattern.cells.push_back({bestPositions[i] % 9, bestPositions[i] / 9, bestLabels[i]});
        result.key.push_back(static_cast<char>(bestPositions[i]));
    }
    for (int i = 0; i < n; ++i)
        result.key.push_back(static_cast<char>(bestLabels[i]));
    return result;
}

} // namespace templategen
