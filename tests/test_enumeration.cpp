// The clue enumeration against its brute-force twin: on generated cases of a
// few sets and small n, the candidates reaching the leaf are exactly the
// n-cell sets that hit every set, each once. Also the progress count, the
// free completion and the mask width of the wider builds.
#include <gtest/gtest.h>

#include <algorithm>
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

using Candidate = std::vector<int>; // cell codes, ascending

struct Bits81 {
    std::uint64_t low = 0, high = 0;
    void add(int position) {
        if (position < 64)
            low |= std::uint64_t{1} << position;
        else
            high |= std::uint64_t{1} << (position - 64);
    }
    bool meets(const Bits81& other) const {
        return (low & other.low) != 0 || (high & other.high) != 0;
    }
};

// Every n-subset of the 81 cells that meets every set, in lexicographic order.
void bruteForce(const std::vector<Bits81>& sets, int clueTarget, int start, Candidate& cells,
                std::vector<Candidate>& found) {
    if (static_cast<int>(cells.size()) == clueTarget) {
        Bits81 chosen;
        for (int code : cells)
            chosen.add(codeToPosition(code));
        for (const Bits81& set : sets)
            if (!set.meets(chosen)) return;
        found.push_back(cells);
        return;
    }
    for (int position = start; position < 81; ++position) {
        cells.push_back(positionToCode(position));
        bruteForce(sets, clueTarget, position + 1, cells, found);
        cells.pop_back();
    }
}

std::vector<Candidate> bruteForce(const GridUnavoidables& unavoidables, int clueTarget) {
    std::vector<Bits81> sets;
    for (const SearchSet& record : unavoidables.sets) {
        Bits81 bits;
        for (int i = 0; i < record.size; ++i)
            bits.add(codeToPosition(record.cells[i]));
        sets.push_back(bits);
    }
    std::vector<Candidate> found;
    Candidate cells;
    bruteForce(sets, clueTarget, 0, cells, found);
    return found;
}

// The candidates of a full enumeration, in the order generated, each sorted.
template <int W>
std::vector<Candidate> enumerate(const GridUnavoidables& unavoidables, int clueTarget) {
    PrintingSweeper<W> sweeper;
    EXPECT_TRUE(sweeper.prepare(unavoidables, "unused", clueTarget, 0));
    std::vector<Candidate> found;
    sweeper.setCandidateObserver([&](const ChosenClue* chosen, int count) {
        Candidate cells;
        for (int i = 0; i < count; ++i)
            cells.push_back(chosen[i].cell);
        std::sort(cells.begin(), cells.end());
        found.push_back(cells);
    });
    // Progress lines of a search started without a driver are of no interest here.
    capturedOutput([&] {
        if (unavoidables.mcn > 0)
            sweeper.searchDisjoint();
        else
            sweeper.searchUnhit();
    });
    EXPECT_EQ(sweeper.chosenCount(), 0);
    EXPECT_EQ(sweeper.puzzlesGenerated(), static_cast<std::int64_t>(found.size()));
    EXPECT_EQ(sweeper.puzzlesSolved(), 0);
    return found;
}

// Checks the enumeration's candidates against the brute force: n distinct
// cells each, no candidate twice, the same sets.
template <int W> void expectExact(const GridUnavoidables& unavoidables, int clueTarget) {
    std::vector<Candidate> generated = enumerate<W>(unavoidables, clueTarget);
    for (const Candidate& cells : generated) {
        ASSERT_EQ(static_cast<int>(cells.size()), clueTarget);
        ASSERT_TRUE(std::adjacent_find(cells.begin(), cells.end()) == cells.end());
    }
    std::sort(generated.begin(), generated.end());
    EXPECT_TRUE(std::adjacent_find(generated.begin(), generated.end()) == generated.end())
        << "a candidate was generated twice";
    EXPECT_EQ(generated, bruteForce(unavoidables, clueTarget));
}

CellList randomCells(std::mt19937& random, int size, const std::vector<int>& pool) {
    std::vector<int> cells = pool;
    std::shuffle(cells.begin(), cells.end(), random);
    cells.resize(static_cast<std::size_t>(size));
    std::sort(cells.begin(), cells.end());
    return cells;
}

std::vector<int> allCodes() {
    std::vector<int> codes;
    for (int position = 0; position < 81; ++position)
        codes.push_back(positionToCode(position));
    return codes;
}

// A case of 0..3 disjoint sets and 0..8 additional sets that may cross them;
// cells are drawn from a third of the grid so that the sets overlap often.
void randomCase(unsigned seed, GridUnavoidables& unavoidables) {
    std::mt19937 random(seed);
    std::vector<int> pool = allCodes();
    std::shuffle(pool.begin(), pool.end(), random);
    pool.resize(27);
    const int disjointCount = static_cast<int>(random() % 4);
    std::vector<CellList> disjoint;
    std::vector<int> left = pool;
    for (int i = 0; i < disjointCount; ++i) {
        const int size = 2 + static_cast<int>(random() % 4);
        CellList cells = randomCells(random, size, left);
        for (int code : cells)
            left.erase(std::find(left.begin(), left.end(), code));
        disjoint.push_back(cells);
    }
    std::vector<CellList> additional;
    const int additionalCount = static_cast<int>(random() % 9);
    for (int i = 0; i < additionalCount; ++i)
        additional.push_back(randomCells(random, 2 + static_cast<int>(random() % 6), pool));
    fillUnavoidables(unavoidables, kExampleGrid, disjoint, additional);
}

} // namespace

TEST(Enumeration, MatchesBruteForceOnGeneratedCases) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        GridUnavoidables unavoidables;
        randomCase(seed, unavoidables);
        // From n = mcn (one clue per disjoint set, nothing free) up to 4.
        for (int clueTarget = std::max(unavoidables.mcn, 1); clueTarget <= 4; ++clueTarget) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", n " + std::to_string(clueTarget));
            expectExact<1>(unavoidables, clueTarget);
        }
    }
}

TEST(Enumeration, WideMasksCarrySetsBeyondTheFirstWord) {
    // 70 additional sets, each through cell 11 or cell 99 (so hitting sets
    // exist), the later ones needing bits of the second mask word.
    std::mt19937 random(7);
    std::vector<int> pool = allCodes();
    std::vector<CellList> additional;
    for (int i = 0; i < 70; ++i) {
        CellList cells = randomCells(random, 3, pool);
        cells.push_back(i % 2 == 0 ? 11 : 99);
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        additional.push_back(cells);
    }
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}, {98, 99}}, additional);
    expectExact<2>(unavoidables, 3);
    expectExact<5>(unavoidables, 2);

    PrintingSweeper<2> sweeper;
    ASSERT_TRUE(sweeper.prepare(unavoidables, "unused", 3, 0));
    // Additional set 64 is record mcn + 64; its cells carry bit 0 of word 1.
    const SearchSet& set64 = unavoidables.sets[2 + 64];
    EXPECT_EQ(sweeper.cellMask(set64.cells[0]).words[1] & 1u, 1u);
}

TEST(Enumeration, ProgressIsCountedOncePerBranchAtItsDepth) {
    // Disjoint sets of 4, 6 and 5 cells: the progress depth is 2 and there
    // are 4 * 6 branches there; the line is printed as each but the first begins.
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid,
                     {{11, 12, 13, 14}, {21, 22, 23, 24, 25, 26}, {31, 32, 33, 34, 35}}, {});
    const std::string directory = makeTempDirectory();
    PrintingSweeper<1> sweeper;
    ASSERT_TRUE(sweeper.prepare(unavoidables, directory + "/grid", 3, 0));
    EXPECT_EQ(sweeper.progressDepth(), 2);
    int status = -1;
    const std::string output = capturedOutput([&] { status = sweeper.runSearch(0); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sweeper.progressTotal(), 24);
    EXPECT_EQ(sweeper.progressDone(), 24);
    EXPECT_EQ(sweeper.puzzlesGenerated(), 4 * 6 * 5);
    int progressLines = 0;
    for (const std::string& line : linesOf(output))
        if (line.find("/24 (") != std::string::npos) ++progressLines;
    EXPECT_EQ(progressLines, 23);
    EXPECT_NE(output.find("\n1/24 (5 puzzles gen'd; 0 uniques found); ETTF 0d 00h 00m\n"),
              std::string::npos);
    EXPECT_NE(output.find("\n23/24 (115 puzzles gen'd; 0 uniques found); ETTF "),
              std::string::npos);
}

TEST(Enumeration, ProgressCountsBranchesCutForAnUnreachableSet) {
    // n equals the MCN and the additional set {41, 42} meets no disjoint set:
    // no branch can lead to a candidate, yet every branch counts as progress.
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid,
                     {{11, 12, 13, 14}, {21, 22, 23, 24, 25, 26}, {31, 32, 33, 34, 35}},
                     {{41, 42}});
    const std::string directory = makeTempDirectory();
    PrintingSweeper<1> sweeper;
    // With -stats each progress line is followed by the solver line, in its
    // n/a form while nothing has been solved.
    ASSERT_TRUE(
        sweeper.prepare(unavoidables, directory + "/grid", 3, 100, searchConfig(false, true)));
    const std::string output = capturedOutput([&] { EXPECT_EQ(sweeper.runSearch(0), 0); });
    EXPECT_EQ(sweeper.progressDone(), 24);
    EXPECT_EQ(sweeper.puzzlesGenerated(), 0);
    EXPECT_NE(output.find("\n23/24 (0 puzzles gen'd; 0 uniques found); ETTF 0d 00h 00m\n   Time "
                          "spent in solver: n/a (no puzzles run through solver so far).\n"),
              std::string::npos);
    int statisticsLines = 0;
    for (const std::string& line : linesOf(output))
        statisticsLines += line.rfind("   Time spent in solver: ", 0) == 0;
    EXPECT_EQ(statisticsLines, 23);
}

TEST(Enumeration, ProgressDepthFollowsTheMcn) {
    const struct {
        int mcn;
        int depth;
    } cases[] = {{0, -1}, {1, 0}, {3, 2}, {7, 6}, {9, 6}};
    for (const auto& c : cases) {
        std::vector<CellList> disjoint;
        for (int i = 0; i < c.mcn; ++i)
            disjoint.push_back({10 * (i + 1) + 1, 10 * (i + 1) + 2});
        GridUnavoidables unavoidables;
        fillUnavoidables(unavoidables, kExampleGrid, disjoint, {});
        PrintingSweeper<1> sweeper;
        ASSERT_TRUE(sweeper.prepare(unavoidables, "unused", 9, 0));
        EXPECT_EQ(sweeper.progressDepth(), c.depth) << "mcn " << c.mcn;
    }
}

TEST(Enumeration, FreeCompletionAfterTheSetsAreHit) {
    // Every additional set is hit by the two disjoint-set clues 11 and 13, so
    // the rest is free: with one clue missing, one candidate per free cell.
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}, {13, 14}}, {{11, 13}, {11, 55}});
    PrintingSweeper<1> sweeper;
    ASSERT_TRUE(sweeper.prepare(unavoidables, "unused", 3, 0));
    std::set<int> lastCells;
    sweeper.setCandidateObserver(
        [&](const ChosenClue* chosen, int count) { lastCells.insert(chosen[count - 1].cell); });
    sweeper.pushClue(0, 0);
    sweeper.pushClue(1, 0);
    EXPECT_TRUE(sweeper.firstUnhitSet().allHit);
    sweeper.searchUnhit();
    EXPECT_EQ(sweeper.puzzlesGenerated(), 79);
    EXPECT_EQ(lastCells.size(), 79u);
    EXPECT_EQ(lastCells.count(11) + lastCells.count(13), 0u);

    // Four disjoint sets of 20 cells cover all cells but 99. Their last cells
    // as clues exclude the other 76, leaving one free cell: enough for one
    // more clue, not for two.
    std::vector<CellList> quarters(4);
    for (int position = 0; position < 80; ++position)
        quarters[position / 20].push_back(positionToCode(position));
    fillUnavoidables(unavoidables, kExampleGrid, quarters, {});
    for (int clueTarget : {5, 6}) {
        PrintingSweeper<1> tight;
        ASSERT_TRUE(tight.prepare(unavoidables, "unused", clueTarget, 0));
        for (int set = 0; set < 4; ++set)
            tight.pushClue(set, 19);
        tight.searchUnhit();
        EXPECT_EQ(tight.puzzlesGenerated(), clueTarget == 5 ? 1 : 0);
    }
}

TEST(Enumeration, FirstUnhitSetIsTheLowestUnhitAdditionalSet) {
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}}, {{21, 22}, {31, 32}, {21, 41}});
    PrintingSweeper<1> sweeper;
    ASSERT_TRUE(sweeper.prepare(unavoidables, "unused", 4, 0));
    EXPECT_EQ(sweeper.firstUnhitSet().setIndex, 1);
    EXPECT_FALSE(sweeper.firstUnhitSet().allHit);
    sweeper.pushClue(1, 0); // 21 hits additional sets 0 and 2
    EXPECT_EQ(sweeper.firstUnhitSet().setIndex, 2);
    EXPECT_TRUE(sweeper.excludedCells().contains(codeToPosition(21)));
    EXPECT_FALSE(sweeper.excludedCells().contains(codeToPosition(22)));
    sweeper.pushClue(2, 1); // 32; 31 before it is excluded
    EXPECT_TRUE(sweeper.firstUnhitSet().allHit);
    EXPECT_TRUE(sweeper.excludedCells().contains(codeToPosition(31)));
}
