// The template catalogue and the template search: the catalogue's entries
// checked one by one against an abstract rearrangement search, the class
// counts, the fixed entries, the example grid's matches, progress output,
// completeness against exact finders, and the fast matcher against the
// plain scan. The long comparisons run only with SWEEPER_LONG_TESTS set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/SolutionCounter.h"
#include "support/FinderChecks.h"
#include "support/TestSupport.h"
#include "tools/templategen/MinimalSetFinder.h"
#include "tools/templategen/PatternClass.h"
#include "unavoidables/TemplateCatalogue.h"
#include "unavoidables/TemplateSearch.h"

namespace {

// The group is the 0-based index of a template's group. Cells of one group hold the same digit,
// but which digit is left open.
struct Cell {
    int row, column, group; // 0-based row and column
};

// Flattens an entry group by group, keeping the order of the cells. A cell code has the 1-based
// row as its tens and the 1-based column as its units: in the second entry, 28 becomes row 1,
// column 7, group 0, and 17 becomes row 0, column 6, group 1.
std::vector<Cell> cellsOf(const Template& entry) {
    std::vector<Cell> cells;
    for (int g = 0; g < entry.groupCount; ++g)
        for (int k = 0; k < entry.groups[g].count; ++k) {
            const int code = entry.groups[g].cells[k];
            cells.push_back({code / 10 - 1, code % 10 - 1, g});
        }
    return cells;
}

// Gives an entry as its codes with a slash between groups, such as "14 28 33 67 / 17 23 34 68".
// The fixed entries are compared with this text character by character, so the spacing matters; no
// space comes before the very first code.
std::string entryText(const Template& entry) {
    std::string text;
    for (int g = 0; g < entry.groupCount; ++g) {
        if (g) text += " /";
        for (int k = 0; k < entry.groups[g].count; ++k) {
            if (g || k) text += ' ';
            text += std::to_string(entry.groups[g].cells[k]);
        }
    }
    return text;
}

// Every way to give the cells group labels so that each row, column and box
// keeps the number of cells of each group it has: the identity is one of
// them. The pattern is a minimal unavoidable one exactly when another exists
// and every other one changes every cell (one that keeps some cells would be
// a rearrangement of a proper subset).
struct Rearrangements {
    bool another = false;       // a rearrangement other than the identity exists
    bool keepsSomeCell = false; // some non-identity rearrangement keeps a cell
};

// Labels the cells one by one with backtracking. The table remaining is a budget: it starts with
// how many cells of each group a unit holds, and giving a label uses up one in the cell's row,
// column and box. A unit's budget adds up to its number of cells, so once all n cells are labelled
// every budget is spent and the counts are kept exactly, with no further check.
Rearrangements rearrangements(const std::vector<Cell>& cells, int groupCount) {
    const int n = static_cast<int>(cells.size());
    // Units 0..8 rows, 9..17 columns, 18..26 boxes; remaining[unit][group].
    std::vector<std::vector<int>> remaining(27, std::vector<int>(groupCount, 0));
    // The numbers of the three units a cell lies in. Row 4, column 7 gives 4, 9 + 7 = 16 and 18 +
    // 3 * 1 + 2 = 23.
    auto unitsOf = [](const Cell& cell) {
        return std::array<int, 3>{cell.row, 9 + cell.column,
                                  18 + 3 * (cell.row / 3) + cell.column / 3};
    };
    for (const Cell& cell : cells)
        for (int unit : unitsOf(cell))
            ++remaining[unit][cell.group];
    Rearrangements result;
    std::vector<int> label(n);
    auto assign = [&](auto&& self, int i) -> void {
        // keepsSomeCell is set after another, so once it is true both answers are final and the
        // remaining branches need no visit.
        if (result.keepsSomeCell) return;
        if (i == n) {
            // Counts the cells that keep their own group. All n kept is the identity, which does
            // not count. For a four-cell rectangle, swapping the two groups keeps 0 cells, which
            // sets another and leaves keepsSomeCell false.
            int kept = 0;
            for (int k = 0; k < n; ++k)
                kept += label[k] == cells[k].group;
            if (kept == n) return;
            result.another = true;
            if (kept > 0) result.keepsSomeCell = true;
            return;
        }
        const auto units = unitsOf(cells[i]);
        for (int g = 0; g < groupCount; ++g) {
            if (!remaining[units[0]][g] || !remaining[units[1]][g] || !remaining[units[2]][g])
                continue;
            // Taken before the recursion and given back after it, so that each label of this cell
            // is tried against the same budgets.
            for (int unit : units)
                --remaining[unit][g];
            label[i] = g;
            self(self, i + 1);
            for (int unit : units)
                ++remaining[unit][g];
        }
    };
    assign(assign, 0);
    return result;
}

using finder_checks::digitsOf;
using finder_checks::transposeOf;

// Both runs of one search into an empty list.
UnavoidableSetList searchBoth(TemplateScan scan, const std::vector<int>& grid, int first = 0,
                              int last = kTemplateCount) {
    // The second run works on the transposed grid, which finds the templates with rows and columns
    // exchanged; with the flag true, the cells are still reported in the codes of the grid itself.
    // Both runs share the list, so a set found by the first is not appended again by the second.
    UnavoidableSetList list;
    matchTemplates(scan, first, last, grid.data(), list, false);
    matchTemplates(scan, first, last, transposeOf(grid).data(), list, true);
    return list;
}

// Equal cell lists fall together here, so a result smaller than the list means a duplicate. The
// cells are taken in stored order, and the comparisons with the sets made from masks count on that
// order being the same as theirs.
std::set<std::vector<int>> asCellSets(const UnavoidableSetList& list) {
    std::set<std::vector<int>> sets;
    for (const UnavoidableSet& set : list)
        sets.insert({set.cells, set.cells + set.size});
    return sets;
}

std::set<std::vector<int>> asCellSets(const std::vector<templategen::CellMask>& masks, int minSize,
                                      int maxSize) {
    std::set<std::vector<int>> sets;
    // Bit p of a mask stands for position p. Taking the bits upwards gives the codes in a fixed
    // order, which comparing vectors needs. Both size bounds are included.
    for (templategen::CellMask mask : masks) {
        std::vector<int> codes;
        for (int p = 0; p < 81; ++p)
            if ((mask >> p) & 1) codes.push_back(positionToCode(p));
        if (static_cast<int>(codes.size()) >= minSize && static_cast<int>(codes.size()) <= maxSize)
            sets.insert(codes);
    }
    return sets;
}

bool longTestsEnabled() {
    // Only the presence of the variable counts: an empty value or 0 turns the long tests on as
    // well.
    return std::getenv("SWEEPER_LONG_TESTS") != nullptr;
}

} // namespace

TEST(TemplateCatalogue, EveryEntryIsAMinimalUnavoidablePatternOfEightToTwelveCells) {
    SolutionCounter counter(RuleSet::Standard);
    for (int t = 0; t < kTemplateCount; ++t) {
        const Template& entry = kTemplates[t];
        SCOPED_TRACE("template " + std::to_string(t + 1) + ": " + entryText(entry));
        ASSERT_GE(entry.groupCount, 2);
        ASSERT_LE(entry.groupCount, 6);
        std::set<int> distinct;
        // All nine group slots with their 20 cells are looked at, so that the unused tail of each
        // group and of the entry is known to hold zeros.
        for (int g = 0; g < 9; ++g) {
            const TemplateGroup& group = entry.groups[g];
            if (g >= entry.groupCount) {
                EXPECT_EQ(group.count, 0);
                for (int k = 0; k < 20; ++k)
                    EXPECT_EQ(group.cells[k], 0);
                continue;
            }
            // A group with a single cell could not move: its row and its column each allow the
            // label once, and they meet in that cell alone.
            EXPECT_GE(group.count, 2);
            for (int k = 0; k < 20; ++k) {
                if (k < group.count) {
                    EXPECT_TRUE(isCellCode(group.cells[k]));
                    // Duplicates collapse here but not in cellsOf, so a code listed twice, even in
                    // two groups, makes the sizes differ below.
                    distinct.insert(group.cells[k]);
                } else {
                    EXPECT_EQ(group.cells[k], 0);
                }
            }
        }
        const std::vector<Cell> cells = cellsOf(entry);
        EXPECT_EQ(distinct.size(), cells.size()) << "a cell stands twice";
        EXPECT_GE(cells.size(), 8u);
        EXPECT_LE(cells.size(), 12u);
        const Rearrangements found = rearrangements(cells, entry.groupCount);
        EXPECT_TRUE(found.another) << "not unavoidable";
        EXPECT_FALSE(found.keepsSomeCell) << "not minimal";
        // It occurs in a grid: group g as digit g + 1 has a completion.
        std::string puzzle(81, '0');
        // The other places stay 0 for empty. In the second entry, 14 puts a 1 at index 3 and 17
        // puts a 2 at index 6. One choice of digits is enough, because renaming the digits of a
        // completed grid gives a completed grid again.
        for (const Cell& cell : cells)
            puzzle[9 * cell.row + cell.column] = static_cast<char>('1' + cell.group);
        EXPECT_GE(counter.countSolutions(puzzle.c_str()), 1) << "occurs in no grid";
    }
}

TEST(TemplateCatalogue, RearrangementCheckRejectsWhatIsNotMinimalUnavoidable) {
    // A rectangle in one band (four cells, two digits) is minimal; two
    // disjoint rectangles are unavoidable but not minimal; two pairs in
    // different bands and stacks are not unavoidable.
    const std::vector<Cell> rectangle = {{0, 0, 0}, {0, 3, 1}, {1, 0, 1}, {1, 3, 0}};
    std::vector<Cell> twoRectangles = rectangle;
    // The copy lies three rows down, so it shares no row or box with the first rectangle. Column 3
    // belongs to both, but swapping the groups of either rectangle alone keeps its counts, and the
    // other four cells then stay as they are.
    for (Cell cell : rectangle)
        twoRectangles.push_back({cell.row + 3, cell.column + 3, cell.group});
    const Rearrangements one = rearrangements(rectangle, 2);
    const Rearrangements two = rearrangements(twoRectangles, 2);
    // Columns 0, 1, 4 and 5 hold one cell each, so every cell has to keep its label and the
    // identity is the only arrangement.
    const Rearrangements none = rearrangements({{0, 0, 0}, {0, 1, 1}, {4, 4, 0}, {4, 5, 1}}, 2);
    EXPECT_TRUE(one.another && !one.keepsSomeCell);
    EXPECT_TRUE(two.another && two.keepsSomeCell);
    EXPECT_FALSE(none.another);
}

TEST(TemplateCatalogue, CountsOrderAndFixedEntries) {
    std::map<int, int> bySize, byGroups;
    for (int t = 0; t < kTemplateCount; ++t) {
        const int size = static_cast<int>(cellsOf(kTemplates[t]).size());
        ++bySize[size];
        ++byGroups[kTemplates[t].groupCount];
        if (t > 0) {
            EXPECT_GE(size, static_cast<int>(cellsOf(kTemplates[t - 1]).size())) << t + 1;
        }
    }
    // Both tables add up to 520: 9 + 3 + 47 + 44 + 417 and 26 + 120 + 234 + 115 + 25. Each counts
    // every template once, so adding or removing an entry changes both.
    EXPECT_EQ(bySize, (std::map<int, int>{{8, 9}, {9, 3}, {10, 47}, {11, 44}, {12, 417}}));
    EXPECT_EQ(byGroups, (std::map<int, int>{{2, 26}, {3, 120}, {4, 234}, {5, 115}, {6, 25}}));

    // Positions count from 1, hence the "position - 1" below. These texts pin the order where the
    // rule of growing sizes leaves it open.
    const std::pair<int, const char*> fixed[] = {
        {1, "17 98 / 18 67 / 27 68 / 28 97"},
        {2, "14 28 33 67 / 17 23 34 68"},
        {3, "24 76 / 26 44 / 45 74 / 46 75"},
        {4, "13 28 67 / 14 23 / 17 24 68"},
        {5, "11 26 48 53 / 16 23 41 58"},
        {108, "21 82 / 22 51 / 52 64 / 54 68 / 58 61 / 62 81"},
        {520, "41 55 86 / 42 74 91 / 46 52 85 / 51 72 94"},
    };
    for (const auto& [position, text] : fixed)
        EXPECT_EQ(entryText(kTemplates[position - 1]), text) << "position " << position;
    // The loop has no bound of its own: it depends on the catalogue holding an entry with six
    // groups. It stops at index 107, which is position 108 of the list above.
    int firstSixGroups = 0;
    while (kTemplates[firstSixGroups].groupCount != 6)
        ++firstSixGroups;
    EXPECT_EQ(firstSixGroups + 1, 108);
}

TEST(TemplateCatalogue, CanonicalFormIsTheSameForEveryMemberOfAClass) {
    // Random row maps, column maps, transpositions and group renumberings of
    // every entry keep the canonical key. The key is itself a placement of
    // the pattern, so two patterns with one key are always in one class; this
    // shows the converse, and so that distinct keys mean distinct classes.
    std::mt19937 random(7);
    // There are 1296 = 6^4 line maps: 6 orders of the three blocks, times 6 orders of the lines
    // inside each of them. Rows and columns draw from the table independently, and the fixed seed
    // makes each run try the same moves.
    const auto& maps = templategen::lineMaps();
    for (int t = 0; t < kTemplateCount; ++t) {
        templategen::Pattern pattern;
        pattern.groupCount = kTemplates[t].groupCount;
        for (const Cell& cell : cellsOf(kTemplates[t]))
            pattern.cells.push_back({cell.row, cell.column, cell.group});
        const std::string key = templategen::canonicalForm(pattern).key;
        for (int trial = 0; trial < 3; ++trial) {
            templategen::Pattern moved = pattern;
            const auto& rows = maps[random() % 1296];
            const auto& columns = maps[random() % 1296];
            const bool transpose = random() & 1;
            for (auto& cell : moved.cells) {
                const int row = rows[cell.row], column = columns[cell.column];
                cell.row = transpose ? column : row;
                cell.column = transpose ? row : column;
                // Turns the group numbers by the trial: with 3 groups, trial 1 sends 0, 1, 2 to 1,
                // 2, 0. Trial 0 leaves them alone, so the line maps are also tried by themselves.
                cell.group = (cell.group + trial) % moved.groupCount;
            }
            EXPECT_EQ(templategen::canonicalForm(moved).key, key) << "template " << t + 1;
        }
    }
}

TEST(TemplateCatalogue, NoTwoEntriesShareAClass) {
    std::map<std::string, int> classes;
    for (int t = 0; t < kTemplateCount; ++t) {
        templategen::Pattern pattern;
        pattern.groupCount = kTemplates[t].groupCount;
        for (const Cell& cell : cellsOf(kTemplates[t]))
            pattern.cells.push_back({cell.row, cell.column, cell.group});
        // On a clash emplace keeps the earlier template, so the message can name both.
        const auto [it, isNew] = classes.emplace(templategen::canonicalForm(pattern).key, t);
        EXPECT_TRUE(isNew) << "templates " << it->second + 1 << " and " << t + 1;
    }
}

TEST(TemplateCatalogue, PlacingTrieOrdersEveryTemplateCellOnceWithTheRightKinds) {
    // Walk up from the node where each template ends: the steps, read
    // through the template's labels, must be its cells, each once, and each
    // step's kind must say what the steps before it fixed.
    std::vector<int> parent(kTemplateTrieNodeCount, -1);
    // A node's children form one block of the array from firstChild on. The links are turned round
    // because the walk below goes upwards; -1 remains for a node that is nobody's child, which
    // must be exactly the roots at the front of the array.
    for (int n = 0; n < kTemplateTrieNodeCount; ++n)
        for (int c = 0; c < kTemplateTrie[n].childCount; ++c)
            parent[kTemplateTrie[n].firstChild + c] = n;
    for (int n = 0; n < kTemplateTrieNodeCount; ++n)
        EXPECT_EQ(parent[n] < 0, n < kTemplateTrieRootCount) << "node " << n;
    std::vector<int> endsAt(kTemplateCount, -1);
    for (int n = 0; n < kTemplateTrieNodeCount; ++n)
        for (int e = 0; e < kTemplateTrie[n].endingCount; ++e) {
            // The templates ending at a node form one block of kTemplateTrieEndings, whose values
            // are 0-based template numbers.
            const int t = kTemplateTrieEndings[kTemplateTrie[n].firstEnding + e];
            ASSERT_EQ(endsAt[t], -1) << "template " << t + 1 << " ends twice";
            endsAt[t] = n;
        }
    for (int t = 0; t < kTemplateCount; ++t) {
        SCOPED_TRACE("template " + std::to_string(t + 1));
        ASSERT_GE(endsAt[t], 0);
        std::vector<TemplateStep> path;
        // Goes from the end to the root; inserting at the front brings the steps into placing
        // order.
        for (int n = endsAt[t]; n >= 0; n = parent[n])
            path.insert(path.begin(), kTemplateTrie[n].step);
        // Multisets, so that a cell placed twice or left out shows in the final comparison. Both
        // hold shared row and column numbers, into which kTemplateLabels translates the template's
        // own.
        std::multiset<std::pair<int, int>> expected, placed;
        std::map<std::pair<int, int>, int> sharedGroup;
        for (const Cell& cell : cellsOf(kTemplates[t])) {
            const std::pair<int, int> shared = {kTemplateLabels[t].row[cell.row],
                                                kTemplateLabels[t].column[cell.column]};
            expected.insert(shared);
            sharedGroup[shared] = cell.group;
        }
        std::set<int> rows, columns;
        std::map<int, int> groupOfShared; // shared group -> template group
        for (const TemplateStep& step : path) {
            placed.insert({step.row, step.column});
            const bool row = rows.count(step.row), column = columns.count(step.column),
                       digit = groupOfShared.count(step.group);
            // The first step of a path finds nothing fixed and must be kStepBranchCell; with row,
            // column and digit all known, nothing is left to choose and it must be kStepCheck.
            // With just the row and the digit known it must be kStepColumnOfDigit: a row of a
            // completed grid holds each digit once, so the column follows.
            const int kind = row && column ? (digit ? kStepCheck : kStepNewDigitAt)
                             : row         ? (digit ? kStepColumnOfDigit : kStepBranchColumn)
                             : column      ? (digit ? kStepRowOfDigit : kStepBranchRow)
                                           : (digit ? kStepBranchRowForced : kStepBranchCell);
            EXPECT_EQ(step.kind, kind);
            const int group = sharedGroup[std::make_pair<int, int>(step.row, step.column)];
            // The first step of a shared group settles which template group it stands for, and
            // later steps of that group must agree.
            const auto [it, isNew] = groupOfShared.emplace(step.group, group);
            EXPECT_EQ(it->second, group) << "groups disagree";
            // Recorded after the kind is checked, or each step would find its own row and column
            // already fixed.
            rows.insert(step.row);
            columns.insert(step.column);
        }
        EXPECT_EQ(placed, expected);
    }
}

TEST(TemplateSearch, LineMapsKeepBlocksAndFollowTheNumbering) {
    LineMapTable table;
    buildLineMaps(table);
    std::set<std::vector<int>> distinct;
    for (int m = 0; m < 1296; ++m) {
        std::vector<int> map(table.maps[m], table.maps[m] + 9);
        distinct.insert(map);
        for (int j = 0; j < 3; ++j)
            for (int k = 1; k < 3; ++k)
                EXPECT_EQ(map[3 * j] / 3, map[3 * j + k] / 3);
        // The least map that agrees on all nine lines is the map itself.
        std::int8_t image[9];
        for (int l = 0; l < 9; ++l)
            image[l] = static_cast<std::int8_t>(map[l]);
        // 0x1FF sets nine bits, one for each line, so the whole image is compared.
        EXPECT_EQ(firstLineMapWith(image, 0x1FF), m);
    }
    EXPECT_EQ(distinct.size(), 1296u);
    // 216a + 36b + 6c + d with b = 1 (021 inside block 1), d = 2 (blocks 102).
    EXPECT_EQ(std::vector<int>(table.maps[38], table.maps[38] + 9),
              (std::vector<int>{3, 4, 5, 0, 2, 1, 6, 7, 8}));
    // Lines 0 and 4 only: line 0 to 5 needs blocks (1, ., .) and pi_a(0) = 2.
    std::int8_t partial[9] = {5, -1, -1, -1, 1, -1, -1, -1, -1};
    // Bits 0 and 4 of the mask choose the lines to compare; the -1 entries lie outside it. The
    // loop below shows that no map with a smaller number meets both conditions.
    const int least = firstLineMapWith(partial, 1 << 0 | 1 << 4);
    EXPECT_EQ(table.maps[least][0], 5);
    EXPECT_EQ(table.maps[least][4], 1);
    for (int m = 0; m < least; ++m)
        EXPECT_FALSE(table.maps[m][0] == 5 && table.maps[m][4] == 1);
}

TEST(TemplateSearch, ExampleGridMatchesOfTemplateTwo) {
    const std::vector<int> grid = digitsOf(kExampleGrid);
    for (TemplateScan scan : {TemplateScan::fast, TemplateScan::plain}) {
        UnavoidableSetList list;
        // The range is 0-based and leaves out its end, so 1, 2 means the second template alone.
        matchTemplates(scan, 1, 2, grid.data(), list, false);
        EXPECT_EQ(list, (UnavoidableSetList{makeUnavoidableSet({11, 17, 21, 25, 35, 38, 97, 98})}));
        list.clear();
        matchTemplates(scan, 1, 2, transposeOf(grid).data(), list, true);
        EXPECT_EQ(list, (UnavoidableSetList{makeUnavoidableSet({13, 18, 23, 27, 57, 59, 88, 89}),
                                            makeUnavoidableSet({11, 12, 51, 53, 73, 76, 82, 86}),
                                            makeUnavoidableSet({16, 19, 26, 28, 67, 68, 77, 79})}));
    }
}

TEST(TemplateSearch, SetsAlreadyInTheListAreNotAppended) {
    const std::vector<int> grid = digitsOf(kExampleGrid);
    // Four cells are fewer than any template has, so no template yields this set. The other one is
    // just what the second template finds in this grid, and it would stand in the list twice if
    // known sets were not skipped.
    const UnavoidableSet rectangle = makeUnavoidableSet({12, 13, 72, 73});
    const UnavoidableSet known = makeUnavoidableSet({11, 17, 21, 25, 35, 38, 97, 98});
    UnavoidableSetList list = {rectangle, known};
    matchTemplates(TemplateScan::fast, 1, 2, grid.data(), list, false);
    EXPECT_EQ(list, (UnavoidableSetList{rectangle, known}));
    // A full search appends each set once, after the ones it was given.
    matchTemplates(TemplateScan::fast, 0, kTemplateCount, grid.data(), list, false);
    matchTemplates(TemplateScan::fast, 0, kTemplateCount, transposeOf(grid).data(), list, true);
    EXPECT_EQ(list[0], rectangle);
    EXPECT_EQ(list[1], known);
    EXPECT_EQ(asCellSets(list).size(), list.size());
}

TEST(TemplateSearch, SymmetricTemplateYieldsItsSetOnce) {
    // Find an entry that a non-trivial pair of line maps sends onto itself
    // (groups onto groups), and a grid it matches: the placements that cover
    // the same cells give one set.
    LineMapTable table;
    buildLineMaps(table);
    int symmetric = -1;
    for (int t = 0; t < kTemplateCount && symmetric < 0; ++t) {
        const std::vector<Cell> cells = cellsOf(kTemplates[t]);
        std::set<std::pair<int, int>> shape;
        for (const Cell& cell : cells)
            shape.insert({cell.row, cell.column});
        // An entry can take up to 1296 * 1296 = 1,679,616 pairs of maps; the tests on symmetric in
        // the loop heads end all three loops at the first hit.
        for (int r = 0; r < 1296 && symmetric < 0; ++r)
            for (int c = 0; c < 1296 && symmetric < 0; ++c) {
                // A pair of maps counts when every cell lands on a cell of the entry, each group
                // goes as a whole to one group, and at least one cell leaves its place. The last
                // condition rules out the identity.
                bool moves = false, onto = true;
                std::map<int, int> groupImage;
                for (const Cell& cell : cells) {
                    const std::pair<int, int> image = {table.maps[r][cell.row],
                                                       table.maps[c][cell.column]};
                    moves |= image != std::make_pair(cell.row, cell.column);
                    const auto it = std::find_if(cells.begin(), cells.end(), [&](const Cell& o) {
                        return o.row == image.first && o.column == image.second;
                    });
                    if (it == cells.end()) {
                        onto = false;
                        break;
                    }
                    const auto [slot, isNew] = groupImage.emplace(cell.group, it->group);
                    if (!isNew && slot->second != it->group) onto = false;
                }
                if (onto && moves) symmetric = t;
            }
    }
    ASSERT_GE(symmetric, 0);
    for (unsigned seed = 1; seed < 400; ++seed) {
        const std::vector<int> grid = digitsOf(randomGrid(seed));
        for (TemplateScan scan : {TemplateScan::fast, TemplateScan::plain}) {
            UnavoidableSetList list;
            matchTemplates(scan, symmetric, symmetric + 1, grid.data(), list, false);
            // Without a match in this grid the next seed is tried. The test passes at the first
            // grid in which both scans find the template, and fails if none of the 399 seeds gives
            // one.
            if (list.empty()) break;
            EXPECT_EQ(asCellSets(list).size(), list.size()) << "template " << symmetric + 1;
            if (scan == TemplateScan::plain) return;
        }
    }
    FAIL() << "no grid matches template " << symmetric + 1;
}

TEST(TemplateSearch, GridThatIsNotCompletedGetsNoSets) {
    // Digits out of range would index the matcher's tables out of bounds;
    // a repeated digit breaks the one-cell-per-row reasoning.
    std::vector<int> outOfRange = digitsOf(kExampleGrid);
    outOfRange[40] = 12;
    std::vector<int> repeated = digitsOf(kExampleGrid);
    // Both cells lie in the first column and the first box, which keep their nine digits, while
    // the first two rows now repeat one. A check of the digit range, the columns or the boxes
    // alone would let this grid pass.
    std::swap(repeated[0], repeated[9]);
    std::vector<int> zero = digitsOf(kExampleGrid);
    zero[80] = 0;
    for (const std::vector<int>& grid : {outOfRange, repeated, zero})
        for (TemplateScan scan : {TemplateScan::fast, TemplateScan::plain}) {
            UnavoidableSetList list = {makeUnavoidableSet({12, 13, 72, 73})};
            matchTemplates(scan, 0, kTemplateCount, grid.data(), list, false);
            EXPECT_EQ(list.size(), 1u);
        }
}

TEST(TemplateSearch, ReportsTwentyFourProgressCharacters) {
    struct Recorded final : TemplateProgress {
        std::string symbols;
        void templateProgress(char symbol) override { symbols += symbol; }
    };
    const std::vector<int> grid = digitsOf(kExampleGrid);
    UnavoidableSetList list;
    Recorded progress;
    // The capture shows that progress goes through the TemplateProgress object and not to standard
    // output.
    testing::internal::CaptureStdout();
    findTemplateSets(grid.data(), list, false, progress);
    findTemplateSets(transposeOf(grid).data(), list, true, progress);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // One recorder serves both calls, so the 24 characters are the total for the grid and its
    // transpose.
    EXPECT_EQ(progress.symbols, "ssssuuuuddddooookkkkuuuu");
}

// The golden grid's minimal sets of minSize to maxSize cells.
std::set<std::vector<int>> goldenSetsOfSizes(const finder_checks::GoldenGrid& grid,
                                             std::size_t minSize, std::size_t maxSize) {
    std::set<std::vector<int>> sets;
    for (const std::vector<int>& cells : grid.sets)
        if (cells.size() >= minSize && cells.size() <= maxSize) sets.insert(cells);
    return sets;
}

TEST(TemplateSearch, FindsExactlyTheMinimalSetsOfEightToTwelveCellsOfTheGoldenGrids) {
    const std::vector<finder_checks::GoldenGrid>& grids = finder_checks::goldenGrids();
    EXPECT_EQ(grids.size(), 100u);
    // Sets of sets are compared, so a missing set fails as well as a surplus one, and the order of
    // finding plays no part.
    for (const finder_checks::GoldenGrid& grid : grids)
        EXPECT_EQ(asCellSets(searchBoth(TemplateScan::fast, digitsOf(grid.gridText))),
                  goldenSetsOfSizes(grid, 8, 12))
            << "grid " << grid.gridText;
}

TEST(TemplateSearch, ExactFinderAgreesWithTheGoldenGrids) {
    // The finder that checks completeness on random grids, itself checked on
    // the first golden grids (all its sets of at most 12 cells).
    const std::vector<finder_checks::GoldenGrid>& grids = finder_checks::goldenGrids();
    ASSERT_GE(grids.size(), 10u);
    for (std::size_t g = 0; g < 10; ++g) {
        const std::vector<int> grid = digitsOf(grids[g].gridText);
        // The lower bound 0 takes in the sets of fewer than eight cells, which the templates do
        // not cover.
        EXPECT_EQ(asCellSets(templategen::MinimalSetFinder::find(grid.data()), 0, 12),
                  goldenSetsOfSizes(grids[g], 0, 12))
            << "grid " << grids[g].gridText;
    }
}

TEST(TemplateSearch, FindsExactlyTheMinimalSetsOfEightToTwelveCellsOfRandomGrids) {
    const unsigned gridCount = longTestsEnabled() ? 300 : 20;
    for (unsigned seed = 1000; seed < 1000 + gridCount; ++seed) {
        const std::vector<int> grid = digitsOf(randomGrid(seed));
        EXPECT_EQ(asCellSets(searchBoth(TemplateScan::fast, grid)),
                  asCellSets(templategen::MinimalSetFinder::find(grid.data()), 8, 12))
            << "seed " << seed;
    }
}

TEST(TemplateSearch, FastMatcherEqualsPlainScanOnTheExampleGrid) {
    const std::vector<int> grid = digitsOf(kExampleGrid);
    const UnavoidableSetList fast = searchBoth(TemplateScan::fast, grid);
    // The number for both runs together. The next line compares the lists themselves, so the two
    // scans must also deliver the sets in the same order.
    EXPECT_EQ(fast.size(), 255u);
    EXPECT_EQ(fast, searchBoth(TemplateScan::plain, grid));
}

TEST(TemplateSearch, FastMatcherEqualsPlainScanOnSlicesOfRandomGrids) {
    // Each grid gets a slice of ten templates, so that every template is
    // compared on some grid at a twentieth of the cost of full scans.
    for (int slice = 0; slice < kTemplateCount / 10; ++slice) {
        // With 520 templates there are 52 slices: slice 0 takes indexes 0 to 9 on seed 2000, slice
        // 51 takes 510 to 519 on seed 2051. Every template is reached because the count is a
        // multiple of ten.
        const std::vector<int> grid = digitsOf(randomGrid(2000 + slice));
        EXPECT_EQ(searchBoth(TemplateScan::fast, grid, 10 * slice, 10 * slice + 10),
                  searchBoth(TemplateScan::plain, grid, 10 * slice, 10 * slice + 10))
            << "templates " << 10 * slice + 1 << " to " << 10 * slice + 10;
    }
}

TEST(TemplateSearch, FastMatcherEqualsPlainScanOnManyRandomGrids) {
    if (!longTestsEnabled()) GTEST_SKIP() << "set SWEEPER_LONG_TESTS to run (about 10 s a grid)";
    const char* threadsText = std::getenv("SWEEPER_LONG_TEST_THREADS");
    // atoi gives 0 for text that is no number, and max turns that and negative values into one
    // thread.
    const int threads = std::max(1, threadsText ? std::atoi(threadsText) : 4);
    const unsigned gridCount = 300;
    std::atomic<unsigned> next{0};
    std::vector<std::future<std::vector<unsigned>>> workers;
    for (int w = 0; w < threads; ++w)
        workers.push_back(std::async(std::launch::async, [&] {
            // Each worker gathers its failing seeds in a vector of its own, so no lock is needed.
            std::vector<unsigned> failed;
            // The increment is atomic, so no two workers get the same grid, and a worker stops
            // once its number reaches 300. Handing out one grid at a time keeps the workers busy
            // when some grids take longer.
            for (unsigned i; (i = next++) < gridCount;) {
                const std::vector<int> grid = digitsOf(randomGrid(5000 + i));
                if (searchBoth(TemplateScan::fast, grid) != searchBoth(TemplateScan::plain, grid))
                    failed.push_back(5000 + i);
            }
            return failed;
        }));
    // get waits for the worker and passes on an exception thrown in it. Comparing with an empty
    // vector makes a failure print the seeds concerned.
    for (auto& worker : workers)
        EXPECT_EQ(worker.get(), std::vector<unsigned>{});
}
