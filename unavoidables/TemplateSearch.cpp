// Template search: the plain scan over all placements and the fast matcher
// that places one template cell at a time. The fast matcher keeps, with each
// match, the position at which the plain scan meets it first (row map * 1296
// + column map) and appends in that order, so the two produce identical lists.
#include "unavoidables/TemplateSearch.h"

#include <algorithm>
#include <vector>

#include "core/BitOps.h"
#include "core/Grid.h"
#include "unavoidables/TemplateCatalogue.h"

namespace {

const int kPermutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

// One progress character before template t when t starts a new twelfth.
void showProgress(int t, const char* text, TemplateProgress& progress) {
    if (12 * (t + 1) / kTemplateCount > 12 * t / kTemplateCount)
        progress.templateProgress(text[12 * t / kTemplateCount]);
}

const char* progressText(bool transposed) {
    return transposed ? "ooookkkkuuuu" : "ssssuuuudddd";
}

int cellCode(int row, int column, bool transposed) {
    return transposed ? 10 * (column + 1) + row + 1 : 10 * (row + 1) + column + 1;
}

// Digits 1..9, each row, column and box holding nine different ones. The
// fast matcher reads its row and column tables by digit, so a grid that is
// not a completed grid gets no sets from either search instead of a read out
// of bounds.
bool isCompletedGrid(const int grid[81]) {
    return isValidCompletedGrid(grid, RuleSet::Standard);
}

bool isInList(const UnavoidableSetList& list, const UnavoidableSet& set) {
    for (const UnavoidableSet& known : list)
        if (known == set) return true;
    return false;
}

void plainScan(const int grid[81], UnavoidableSetList& list, bool transposed,
               TemplateProgress* progress, int first, int last) {
    const bool completed = isCompletedGrid(grid);
    LineMapTable table;
    buildLineMaps(table);
    for (int t = first; t < last; ++t) {
        if (progress != nullptr) showProgress(t, progressText(transposed), *progress);
        if (!completed) continue;
        const Template& entry = kTemplates[t];
        for (int r = 0; r < 1296; ++r) {
            const std::uint8_t* rowMap = table.maps[r];
            for (int c = 0; c < 1296; ++c) {
                const std::uint8_t* columnMap = table.maps[c];
                auto digitAt = [&](int code) {
                    return grid[9 * rowMap[code / 10 - 1] + columnMap[code % 10 - 1]];
                };
                bool fits = true;
                for (int g = 0; g < entry.groupCount && fits; ++g) {
                    const TemplateGroup& group = entry.groups[g];
                    for (int k = 1; k < group.count && fits; ++k)
                        fits = digitAt(group.cells[k - 1]) == digitAt(group.cells[k]);
                }
                for (int g = 0; g < entry.groupCount && fits; ++g)
                    for (int h = g + 1; h < entry.groupCount && fits; ++h)
                        fits =
                            digitAt(entry.groups[g].cells[0]) != digitAt(entry.groups[h].cells[0]);
                if (!fits) continue;
                UnavoidableSet set;
                for (int g = 0; g < entry.groupCount; ++g)
                    for (int k = 0; k < entry.groups[g].count; ++k) {
                        const int code = entry.groups[g].cells[k];
                        set.cells[set.size++] =
                            cellCode(rowMap[code / 10 - 1], columnMap[code % 10 - 1], transposed);
                    }
                sortCells(set);
                if (!isInList(list, set)) list.push_back(set);
            }
        }
    }
}

// The lines of one direction (rows or columns) placed so far. Template line
// l goes to grid line image[l]; template block b to grid block blockImage[b].
// A partial map of this kind, injective on lines and on blocks and keeping
// each template block inside one grid block, always extends to a full line
// map, so the matcher needs to place only the lines a template uses.
struct LinePlacement {
    std::int8_t image[9];      // grid line 0..8, or -1 while free
    std::int8_t blockImage[3]; // grid block 0..2, or -1 while free
    std::uint16_t usedLines;   // bit x: grid line x is taken
    std::uint16_t usedBlocks;  // bit b: grid block b is taken

    // The grid lines that template line `line` may still go to.
    std::uint32_t freeTargets(int line) const {
        // Lines of the blocks not in the mask, by block mask 0..7.
        static constexpr std::uint32_t kLinesOfFreeBlocks[8] = {0777, 0770, 0707, 0700,
                                                                0077, 0070, 0007, 0000};
        const int block = blockImage[line / 3];
        const std::uint32_t lines = block >= 0 ? 7u << (3 * block) : kLinesOfFreeBlocks[usedBlocks];
        return lines & ~static_cast<std::uint32_t>(usedLines);
    }
    bool canPlace(int line, int target) const { return freeTargets(line) >> target & 1; }
    void place(int line, int target) {
        image[line] = static_cast<std::int8_t>(target);
        blockImage[line / 3] = static_cast<std::int8_t>(target / 3);
        usedLines |= 1 << target;
        usedBlocks |= 1 << (target / 3);
    }
};

// Everything a placement fixes; copied whole for every branch.
struct Placement {
    LinePlacement rows;
    LinePlacement columns;
    std::int8_t digit[9];     // digit of each group, 0 while free
    std::uint16_t usedDigits; // bit d: digit d belongs to a group
};

// Walks the placing trie once for all templates. Every node's step extends
// the placement that reaches it; a placement that survives a template's last
// step is a match of that template.
class FastMatcher {
  public:
    struct Match {
        int templateIndex;
        std::int32_t position; // first row map * 1296 + first column map
        UnavoidableSet set;
    };

    // grid: a valid completed grid (the row and column tables are indexed by its digits).
    FastMatcher(const int grid[81], bool transposed, int first, int last)
        : transposed_(transposed), first_(first), last_(last) {
        for (int p = 0; p < 81; ++p) {
            digitAt_[p] = static_cast<std::int8_t>(grid[p]);
            columnOf_[p / 9][grid[p]] = static_cast<std::int8_t>(p % 9);
            rowOf_[p % 9][grid[p]] = static_cast<std::int8_t>(p / 9);
        }
        matches_.reserve(1024);
    }

    // The matches of templates first..last-1, ordered by template and then
    // by the plain scan's position.
    std::vector<Match>& run() {
        Placement start;
        std::fill(start.rows.image, start.rows.image + 9, -1);
        std::fill(start.rows.blockImage, start.rows.blockImage + 3, -1);
        start.rows.usedLines = start.rows.usedBlocks = 0;
        start.columns = start.rows;
        std::fill(start.digit, start.digit + 9, 0);
        start.usedDigits = 0;
        for (int root = 0; root < kTemplateTrieRootCount; ++root)
            visit(root, start);
        std::stable_sort(matches_.begin(), matches_.end(), [](const Match& a, const Match& b) {
            return a.templateIndex != b.templateIndex ? a.templateIndex < b.templateIndex
                                                      : a.position < b.position;
        });
        return matches_;
    }

  private:
    int digitAt(int row, int column) const { return digitAt_[9 * row + column]; }

    void arrive(int nodeIndex, const Placement& placement) {
        const TemplateTrieNode& node = kTemplateTrie[nodeIndex];
        for (int e = 0; e < node.endingCount; ++e) {
            const int t = kTemplateTrieEndings[node.firstEnding + e];
            if (t >= first_ && t < last_) record(t, placement);
        }
        for (int child = 0; child < node.childCount; ++child)
            visit(node.firstChild + child, placement);
    }

    void visit(int nodeIndex, const Placement& placement) {
        const TemplateStep& step = kTemplateTrie[nodeIndex].step;
        const int row = placement.rows.image[step.row];
        const int column = placement.columns.image[step.column];
        const int digit = placement.digit[step.group];
        switch (step.kind) {
        case kStepCheck:
            if (digitAt(row, column) == digit) arrive(nodeIndex, placement);
            return;
        case kStepNewDigitAt: {
            const int found = digitAt(row, column);
            if (placement.usedDigits >> found & 1) return;
            Placement next = placement;
            fixDigit(next, step.group, found);
            arrive(nodeIndex, next);
            return;
        }
        case kStepColumnOfDigit: {
            const int forced = columnOf_[row][digit];
            if (!placement.columns.canPlace(step.column, forced)) return;
            Placement next = placement;
            next.columns.place(step.column, forced);
            arrive(nodeIndex, next);
            return;
        }
        case kStepRowOfDigit: {
            const int forced = rowOf_[column][digit];
            if (!placement.rows.canPlace(step.row, forced)) return;
            Placement next = placement;
            next.rows.place(step.row, forced);
            arrive(nodeIndex, next);
            return;
        }
        case kStepBranchColumn:
            for (std::uint32_t targets = placement.columns.freeTargets(step.column); targets;) {
                const int target = clearLowestBit(targets);
                const int found = digitAt(row, target);
                if (placement.usedDigits >> found & 1) continue;
                Placement next = placement;
                next.columns.place(step.column, target);
                fixDigit(next, step.group, found);
                arrive(nodeIndex, next);
            }
            return;
        case kStepBranchRow:
            for (std::uint32_t targets = placement.rows.freeTargets(step.row); targets;) {
                const int target = clearLowestBit(targets);
                const int found = digitAt(target, column);
                if (placement.usedDigits >> found & 1) continue;
                Placement next = placement;
                next.rows.place(step.row, target);
                fixDigit(next, step.group, found);
                arrive(nodeIndex, next);
            }
            return;
        case kStepBranchRowForced:
            for (std::uint32_t targets = placement.rows.freeTargets(step.row); targets;) {
                const int target = clearLowestBit(targets);
                const int forced = columnOf_[target][digit];
                if (!placement.columns.canPlace(step.column, forced)) continue;
                Placement next = placement;
                next.rows.place(step.row, target);
                next.columns.place(step.column, forced);
                arrive(nodeIndex, next);
            }
            return;
        case kStepBranchCell:
            for (std::uint32_t rows = placement.rows.freeTargets(step.row); rows;) {
                const int targetRow = clearLowestBit(rows);
                for (std::uint32_t columns = placement.columns.freeTargets(step.column); columns;) {
                    const int targetColumn = clearLowestBit(columns);
                    const int found = digitAt(targetRow, targetColumn);
                    if (placement.usedDigits >> found & 1) continue;
                    Placement next = placement;
                    next.rows.place(step.row, targetRow);
                    next.columns.place(step.column, targetColumn);
                    fixDigit(next, step.group, found);
                    arrive(nodeIndex, next);
                }
            }
            return;
        }
    }

    static void fixDigit(Placement& placement, int group, int digit) {
        placement.digit[group] = static_cast<std::int8_t>(digit);
        placement.usedDigits |= 1 << digit;
    }

    void record(int t, const Placement& placement) {
        const Template& entry = kTemplates[t];
        const TemplateLabels& labels = kTemplateLabels[t];
        Match match;
        match.templateIndex = t;
        // The images of the template's own lines, for the plain scan's position.
        std::int8_t rowImage[9], columnImage[9];
        int usedRows = 0, usedColumns = 0;
        for (int g = 0; g < entry.groupCount; ++g)
            for (int k = 0; k < entry.groups[g].count; ++k) {
                const int code = entry.groups[g].cells[k];
                const int row = code / 10 - 1, column = code % 10 - 1;
                rowImage[row] = placement.rows.image[labels.row[row]];
                columnImage[column] = placement.columns.image[labels.column[column]];
                usedRows |= 1 << row;
                usedColumns |= 1 << column;
                match.set.cells[match.set.size++] =
                    cellCode(rowImage[row], columnImage[column], transposed_);
            }
        sortCells(match.set);
        match.position = 1296 * firstLineMapWith(rowImage, usedRows) +
                         firstLineMapWith(columnImage, usedColumns);
        matches_.push_back(match);
    }

    bool transposed_;
    int first_, last_;            // templates whose matches are recorded
    std::int8_t digitAt_[81];     // the grid's digits, row-major
    std::int8_t columnOf_[9][10]; // [row][digit]: the column that holds the digit
    std::int8_t rowOf_[9][10];    // [column][digit]: the row that holds the digit
    std::vector<Match> matches_;
};

// The trie finishes all templates at once; the progress characters and the
// appends then follow template by template, as in the plain scan.
void fastSearch(const int grid[81], UnavoidableSetList& list, bool transposed,
                TemplateProgress* progress, int first, int last) {
    std::vector<FastMatcher::Match> matches;
    if (isCompletedGrid(grid)) {
        FastMatcher matcher(grid, transposed, first, last);
        matches = std::move(matcher.run());
    }
    std::size_t next = 0;
    for (int t = first; t < last; ++t) {
        if (progress != nullptr) showProgress(t, progressText(transposed), *progress);
        for (; next < matches.size() && matches[next].templateIndex == t; ++next)
            if (!isInList(list, matches[next].set)) list.push_back(matches[next].set);
    }
}

} // namespace

void buildLineMaps(LineMapTable& table) {
    for (int index = 0; index < 1296; ++index) {
        const int inner[3] = {index / 216, index / 36 % 6, index / 6 % 6};
        const int outer = index % 6;
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                table.maps[index][3 * j + k] = static_cast<std::uint8_t>(
                    3 * kPermutations[outer][j] + kPermutations[inner[j]][k]);
    }
}

// The four factors of a map number constrain disjoint parts of the image
// (pi_d the blocks, pi_a, pi_b, pi_c the lines inside blocks 0, 1, 2), so
// the least map is the least valid choice of each factor.
int firstLineMapWith(const std::int8_t image[9], int usedLines) {
    int least[4]; // a, b, c, d
    for (int factor = 0; factor < 4; ++factor) {
        least[factor] = -1;
        for (int p = 0; p < 6 && least[factor] < 0; ++p) {
            bool fits = true;
            for (int line = 0; line < 9 && fits; ++line) {
                if (!(usedLines >> line & 1)) continue;
                const int block = line / 3;
                if (factor == 3)
                    fits = kPermutations[p][block] == image[line] / 3;
                else if (block == factor)
                    fits = kPermutations[p][line % 3] == image[line] % 3;
            }
            if (fits) least[factor] = p;
        }
        if (least[factor] < 0) return -1;
    }
    return 216 * least[0] + 36 * least[1] + 6 * least[2] + least[3];
}

void findTemplateSets(const int grid[81], UnavoidableSetList& list, bool transposed,
                      TemplateProgress& progress) {
    fastSearch(grid, list, transposed, &progress, 0, kTemplateCount);
}

void findTemplateSetsPlain(const int grid[81], UnavoidableSetList& list, bool transposed,
                           TemplateProgress& progress) {
    plainScan(grid, list, transposed, &progress, 0, kTemplateCount);
}

void matchTemplates(TemplateScan scan, int first, int last, const int grid[81],
                    UnavoidableSetList& list, bool transposed) {
    first = std::max(first, 0);
    last = std::min(last, kTemplateCount);
    if (scan == TemplateScan::fast)
        fastSearch(grid, list, transposed, nullptr, first, last);
    else
        plainScan(grid, list, transposed, nullptr, first, last);
}
