// Fixtures of the clue-search tests: GridUnavoidables objects built from cell
// lists given by hand or taken from the golden minimal-set data, a puzzle
// solver for small checks, and standard output captured around a call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/RunConfig.h"
#include "core/SolutionCounter.h"
#include "support/FinderChecks.h"
#include "support/TestSupport.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/UnavoidableSet.h"

using CellList = std::vector<int>;

// The run's choices of a search under standard rules over sets given by hand
// (recorded as the quick sets, -uquick): -pseudos, -stats.
inline RunConfig searchConfig(bool pseudos = false, bool stats = false) {
    RunConfig config;
    config.fullUnavoidables = false;
    config.pseudos = pseudos;
    config.stats = stats;
    return config;
}

// Tests that run a search in a directory of their own.
class FreshDirectoryTest : public testing::Test {
  protected:
    void SetUp() override { directory_ = makeTempDirectory(); }
    void TearDown() override { std::filesystem::remove_all(directory_); }
    std::string directory_;
};

inline SearchSet searchSetOf(const CellList& cells) {
    UnavoidableSet set;
    for (int code : cells)
        set.cells[set.size++] = code;
    sortCells(set);
    return makeSearchSet(set);
}

// The disjoint sets first, then the additional sets, as the search reads them.
inline void fillUnavoidables(GridUnavoidables& unavoidables, const std::string& grid,
                             const std::vector<CellList>& disjoint,
                             const std::vector<CellList>& additional) {
    grid.copy(unavoidables.gridText, 81);
    unavoidables.gridText[81] = '\0';
    unavoidables.sets.clear();
    for (const CellList& cells : disjoint)
        unavoidables.sets.push_back(searchSetOf(cells));
    for (const CellList& cells : additional)
        unavoidables.sets.push_back(searchSetOf(cells));
    unavoidables.mcn = static_cast<int>(disjoint.size());
    unavoidables.setCount = static_cast<int>(unavoidables.sets.size());
}

// The minimal sets of the golden grid at `index` (0-based), in file order;
// the grid text is returned in `grid`.
inline std::vector<CellList> goldenSets(int index, std::string& grid) {
    const finder_checks::GoldenGrid& golden = finder_checks::goldenGrids().at(index);
    grid = golden.gridText;
    return golden.sets;
}

// Splits sets (smallest first) into a greedy collection of pairwise disjoint
// ones and the rest, at most `additionalCap` of them.
inline void splitDisjoint(const std::vector<CellList>& sets, int additionalCap,
                          std::vector<CellList>& disjoint, std::vector<CellList>& additional) {
    bool used[100] = {};
    for (const CellList& cells : sets) {
        bool free = true;
        for (int code : cells)
            free = free && !used[code];
        if (free) {
            for (int code : cells)
                used[code] = true;
            disjoint.push_back(cells);
        } else if (static_cast<int>(additional.size()) < additionalCap) {
            additional.push_back(cells);
        }
    }
}

// Output written to standard output by `action`.
template <class Action> std::string capturedOutput(Action action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// The positions of the non-'0' characters of a puzzle text.
inline int clueCountOf(const std::string& puzzle) {
    int count = 0;
    for (char c : puzzle)
        count += c != '0';
    return count;
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The completion of a puzzle with exactly one, found one cell at a time with
// the counter (a digit stays when the puzzle keeps a completion).
inline std::string solvePuzzle(std::string puzzle) {
    SolutionCounter counter(RuleSet::Standard);
    for (int position = 0; position < 81; ++position) {
        if (puzzle[position] != '0') continue;
        char digit = '1';
        for (; digit <= '9'; ++digit) {
            puzzle[position] = digit;
            if (counter.countSolutions(puzzle.c_str()) >= 1) break;
        }
        if (digit > '9') {
            ADD_FAILURE() << "no completion at cell " << position << " of " << puzzle;
            puzzle[position] = '0';
            return puzzle;
        }
    }
    return puzzle;
}

// The cell codes of the clues of a puzzle text.
inline CellList cluesOf(const std::string& puzzle) {
    CellList cells;
    for (int position = 0; position < 81; ++position)
        if (puzzle[position] != '0') cells.push_back(positionToCode(position));
    return cells;
}

// The cell codes of the last "   {...}" set offered at a prompt.
inline CellList lastOfferedSet(const std::string& output) {
    const std::string marker = "Please choose a clue from the following set:\n   {";
    const std::size_t at = output.rfind(marker);
    CellList cells;
    if (at == std::string::npos) return cells;
    int code = 0;
    for (std::size_t i = at + marker.size(); i < output.size() && output[i] != '}'; ++i) {
        if (output[i] == ',') {
            cells.push_back(code);
            code = 0;
        } else {
            code = 10 * code + (output[i] - '0');
        }
    }
    cells.push_back(code);
    return cells;
}

// One set of one cell per clue: a search over these must take every clue.
inline std::vector<CellList> singletonSets(const CellList& cells) {
    std::vector<CellList> sets;
    for (int code : cells)
        sets.push_back({code});
    return sets;
}

// The public 17-clue puzzle that opens the first published collection.
inline const char* const kPublic17 =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";

// Every line is a puzzle of the grid with `clues` clues and `completions`
// completions, and no line is written twice.
inline void expectPuzzleLines(const std::vector<std::string>& lines, const std::string& grid,
                              int clues, int completions) {
    SolutionCounter counter(RuleSet::Standard, 3);
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), 81u);
        EXPECT_EQ(clueCountOf(line), clues) << line;
        for (int p = 0; p < 81; ++p)
            if (line[p] != '0') {
                ASSERT_EQ(line[p], grid[p]) << line;
            }
        EXPECT_EQ(counter.countSolutions(line.c_str()), completions) << line;
    }
    const std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size());
}
