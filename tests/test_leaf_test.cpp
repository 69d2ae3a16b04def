// The puzzle test at the leaves, on searches forced through a known puzzle:
// one-cell sets make every candidate contain the puzzle's clues. Checks what
// is solved and written under each solve percentage, that every written line
// is a puzzle of the grid with the right clue count and completions, that a
// pseudo-puzzle reached from several unique puzzles is written once, and that
// an impossible candidate ends the run with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/ExactCoverModel.h"
#include "search/ClueSweeper.h"
#include "support/PrintingSweeper.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

struct SearchRun {
    int status = -1;
    std::string output;
    std::vector<std::string> uniqueLines;
    std::vector<std::string> pseudoLines;
    std::int64_t generated = 0, solved = 0, uniques = 0, pseudos = 0;
};

// A full search over forced clues (as one-cell disjoint sets) in a fresh directory.
SearchRun runForced(const std::string& grid, const CellList& forced, int clueTarget,
                    int solvePercent, bool pseudos) {
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, singletonSets(forced), {});
    const std::string directory = makeTempDirectory();
    PrintingSweeper<1> sweeper;
    SearchRun run;
    run.output = capturedOutput([&] {
        if (!sweeper.prepare(unavoidables, directory + "/grid", clueTarget, solvePercent,
                             searchConfig(pseudos)))
            return;
        sweeper.seedRandom(12345);
        // These tests count what reaches the counter: the plain leaf test,
        // without the filter of learned sets in front of it.
        sweeper.setLeafFilter(false);
        run.status = sweeper.runSearch(0);
    });
    const std::string base = directory + "/grid";
    const bool sample = solvePercent < 100;
    run.uniqueLines = linesOf(
        readTextFile(puzzleFileName(base, clueTarget, false, {}, RuleSet::Standard, sample)));
    run.pseudoLines = linesOf(
        readTextFile(puzzleFileName(base, clueTarget, true, {}, RuleSet::Standard, sample)));
    run.generated = sweeper.puzzlesGenerated();
    run.solved = sweeper.puzzlesSolved();
    run.uniques = sweeper.uniquesFound();
    run.pseudos = sweeper.pseudosFound();
    std::filesystem::remove_all(directory);
    return run;
}

// A puzzle of the grid with exactly two completions: clues are taken out of
// the full grid in a fixed shuffled order while it stays unique, until one
// removal leaves two completions. Empty if none is met.
std::string pseudoOf(const std::string& grid) {
    std::vector<int> order(81);
    for (int p = 0; p < 81; ++p)
        order[p] = p;
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    SolutionCounter counter(RuleSet::Standard, 3);
    std::string puzzle = grid, found;
    for (int position : order) {
        puzzle[position] = '0';
        const int completions = counter.countSolutions(puzzle.c_str());
        if (completions == 2) {
            found = puzzle;
            break;
        }
        if (completions != 1) puzzle[position] = grid[position];
    }
    return found;
}

} // namespace

class LeafTest : public testing::Test {
  protected:
    void SetUp() override {
        grid_ = solvePuzzle(kPublic17);
        ASSERT_EQ(grid_.find('0'), std::string::npos);
    }
    std::string grid_;
};

TEST_F(LeafTest, UniquePuzzleIsWrittenOnceWithTheGridDigits) {
    const SearchRun run = runForced(grid_, cluesOf(kPublic17), 17, 100, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.generated, 1);
    EXPECT_EQ(run.solved, 1);
    EXPECT_EQ(run.uniques, 1);
    EXPECT_EQ(run.uniqueLines, std::vector<std::string>{kPublic17});
    EXPECT_NE(run.output.find("There are 1 17-puzzles for this grid (all puzzles were solved).\n"),
              std::string::npos);
}

TEST_F(LeafTest, SolvePercentageDecidesWhatReachesTheSolver) {
    // The 64 supersets of one more clue are all unique.
    const SearchRun all = runForced(grid_, cluesOf(kPublic17), 18, 100, false);
    EXPECT_EQ(all.generated, 64);
    EXPECT_EQ(all.solved, 64);
    EXPECT_EQ(all.uniques, 64);
    ASSERT_EQ(all.uniqueLines.size(), 64u);
    expectPuzzleLines(all.uniqueLines, grid_, 18, 1);

    const SearchRun none = runForced(grid_, cluesOf(kPublic17), 18, 0, false);
    EXPECT_EQ(none.generated, 64);
    EXPECT_EQ(none.solved, 0);
    EXPECT_EQ(none.uniques, 0);
    EXPECT_TRUE(none.uniqueLines.empty());
    EXPECT_NE(none.output.find("Total number of puzzles to be solved (puzzles were only "
                               "generated): 64.\n"),
              std::string::npos);

    const SearchRun half = runForced(grid_, cluesOf(kPublic17), 18, 50, false);
    EXPECT_EQ(half.generated, 64);
    EXPECT_GT(half.solved, 10);
    EXPECT_LT(half.solved, 54);
    EXPECT_EQ(half.uniques, half.solved);
    EXPECT_EQ(static_cast<std::int64_t>(half.uniqueLines.size()), half.uniques);
}

TEST_F(LeafTest, PseudoPuzzleReachedFromSeveralUniquesIsWrittenOnce) {
    const std::string pseudo = pseudoOf(grid_);
    ASSERT_FALSE(pseudo.empty()) << "the fixture needs a pseudo-puzzle";
    const int clues = clueCountOf(pseudo);

    // Candidates are the clues of the pseudo-puzzle plus one free cell; every
    // one of them that is unique loses that cell to the same pseudo-puzzle.
    const SearchRun run = runForced(grid_, cluesOf(pseudo), clues + 1, 100, true);
    EXPECT_EQ(run.status, 0);
    EXPECT_GE(run.uniques, 2);
    EXPECT_EQ(static_cast<std::int64_t>(run.uniqueLines.size()), run.uniques);
    EXPECT_EQ(static_cast<std::int64_t>(run.pseudoLines.size()), run.pseudos);
    EXPECT_EQ(std::count(run.pseudoLines.begin(), run.pseudoLines.end(), pseudo), 1);
    expectPuzzleLines(run.uniqueLines, grid_, clues + 1, 1);
    expectPuzzleLines(run.pseudoLines, grid_, clues, 2);
    // The solver count covers the candidates only, not the pseudo tests.
    EXPECT_EQ(run.solved, run.generated);
}

TEST_F(LeafTest, CandidateWithoutCompletionEndsTheRun) {
    // Cells 11 and 12 given the same digit cannot come from a valid grid.
    std::string broken = grid_;
    broken[1] = broken[0];
    const SearchRun run = runForced(broken, {11, 12}, 2, 100, false);
    EXPECT_EQ(run.status, 1);
    std::string puzzle(81, '0');
    puzzle[0] = puzzle[1] = broken[0];
    EXPECT_NE(run.output.find("cCompletions = -1\n\nSomething's wrong -- found a puzzle with no "
                              "solutions or an inavlid puzzle (this\nmeans there is a mistake in "
                              "this program -- please let us know):\n" +
                              puzzle + "\n"),
              std::string::npos);
    EXPECT_EQ(run.output.find("Finished."), std::string::npos);
}
