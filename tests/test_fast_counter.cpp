// The bit-parallel counter against the reference counter: edge cases under
// each rule set, agreement on generated and shared puzzles under both limits
// (plain counting and the known-grid leaf test), the cell set handed back by
// the leaf test, and independence of counters used side by side.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/FastCounter.h"
#include "core/SolutionCounter.h"
#include "support/BruteForce.h"
#include "support/TestSupport.h"

namespace {

// The reference count under the rules, from one reference counter per rule set.
int referenceCount(RuleSet rules, const std::string& puzzle, int limit) {
    static SolutionCounter references[] = {SolutionCounter(RuleSet::Standard),
                                           SolutionCounter(RuleSet::X),
                                           SolutionCounter(RuleSet::DG)};
    SolutionCounter& reference = references[static_cast<int>(rules)];
    reference.setLimit(limit);
    return reference.countSolutions(puzzle.c_str());
}

std::vector<std::string> readPuzzles(const std::string& path, std::size_t count) {
    std::vector<std::string> puzzles;
    std::ifstream in(path);
    std::string line;
    while (puzzles.size() < count && std::getline(in, line))
        if (line.size() >= 81) puzzles.push_back(line.substr(0, 81));
    return puzzles;
}

bool hasCell(const std::uint32_t* cells, int p) {
    return (cells[p / 32] >> (p % 32)) & 1u;
}

// The leaf test's cell set must be an unavoidable set of the grid that none
// of the puzzle's clues hits.
void expectUnhitUnavoidableSet(RuleSet rules, const std::string& puzzle, const std::string& grid,
                               const std::uint32_t* difference) {
    std::string blanked = grid;
    int size = 0;
    for (int p = 0; p < 81; ++p) {
        if (!hasCell(difference, p)) continue;
        ++size;
        EXPECT_EQ(puzzle[p], '0') << "a clue lies in the set, cell " << p;
        blanked[p] = '0';
    }
    EXPECT_GE(size, 4);
    EXPECT_EQ(referenceCount(rules, blanked, 2), 2) << "not unavoidable: " << blanked;
}

// Puzzles of one grid of the kinds a clue search and the set finders produce:
// random clue sets of search-like size, each also with one clue less, one
// clue changed to clash with another, and one clue changed freely (mostly no
// completion then).
std::vector<std::string> puzzlesOfGrid(const std::string& grid, RuleSet rules, int count,
                                       std::mt19937& random) {
    const int fewest = rules == RuleSet::Standard ? 17 : 12;
    std::vector<std::string> puzzles;
    while (static_cast<int>(puzzles.size()) < count) {
        std::vector<int> order(81);
        for (int p = 0; p < 81; ++p)
            order[p] = p;
        std::shuffle(order.begin(), order.end(), random);
        const int clues = fewest + static_cast<int>(random() % 14);
        std::string puzzle(81, '0');
        for (int i = 0; i < clues; ++i)
            puzzle[order[i]] = grid[order[i]];
        puzzles.push_back(puzzle);

        std::string fewer = puzzle;
        fewer[order[random() % clues]] = '0';
        puzzles.push_back(fewer);

        // Same row as another clue, same digit.
        std::string clash = puzzle;
        const int first = order[0];
        const int sameRow = 9 * (first / 9) + (first % 9 + 1 + random() % 8) % 9;
        clash[sameRow] = clash[first];
        puzzles.push_back(clash);

        std::string changed = puzzle;
        changed[order[1]] = static_cast<char>('1' + random() % 9);
        puzzles.push_back(changed);
    }
    return puzzles;
}

struct Outcomes {
    int seen[5] = {}; // results -1..3
    void add(int result) { ++seen[result + 1]; }
};

// Compares plain counting with the reference under both limits, and, for
// puzzles whose clues agree with grid, the leaf test too.
void expectAgreement(FastCounter& counter, const std::string& puzzle, const std::string& grid,
                     Outcomes& outcomes) {
    bool fromGrid = true;
    for (int p = 0; p < 81; ++p)
        fromGrid = fromGrid && (puzzle[p] == '0' || puzzle[p] == grid[p]);
    for (int limit : {2, 3}) {
        const int expected = referenceCount(counter.rules(), puzzle, limit);
        outcomes.add(expected);
        ASSERT_EQ(counter.countSolutions(puzzle.c_str(), limit), expected)
            << puzzle << " limit " << limit;
        if (!fromGrid) continue;
        std::uint32_t difference[3];
        ASSERT_EQ(counter.countWithKnownSolution(puzzle.c_str(), grid.c_str(), limit, difference),
                  expected)
            << puzzle << " with grid " << grid << " limit " << limit;
        if (expected >= 2) expectUnhitUnavoidableSet(counter.rules(), puzzle, grid, difference);
    }
}

} // namespace

TEST(FastCounter, EdgeCasesUnderEachRuleSet) {
    const std::string empty(81, '0');
    std::string oneBlank = kExampleGrid;
    oneBlank[40] = '0';
    // The rectangle 12,13 / 72,73 holds 8 3 / 3 8: blanking it leaves two completions.
    std::string twoCompletions = kExampleGrid;
    for (int p : {1, 2, 55, 56})
        twoCompletions[p] = '0';
    std::string rowClash(81, '0');
    rowClash[0] = rowClash[8] = '5';
    std::string diagonalClash(81, '0');
    diagonalClash[0] = diagonalClash[80] = '5'; // (1,1) and (9,9)
    std::string groupClash(81, '0');
    groupClash[0] = groupClash[30] = '7'; // (1,1) and (4,4): same place inside their boxes
    std::string unreadable = oneBlank;
    unreadable[3] = 'x';
    std::string noCompletion(81, '0'); // 1..8 in row 1 and a 9 below the empty cell's column
    for (int c = 0; c < 8; ++c)
        noCompletion[c] = static_cast<char>('1' + c);
    noCompletion[9 * 4 + 8] = '9';

    struct Case {
        const char* what;
        std::string puzzle;
        RuleSet rules;
        int limit;
        int expected;
    };
    const Case cases[] = {
        {"empty, limit 2", empty, RuleSet::Standard, 2, 2},
        {"empty, limit 3", empty, RuleSet::Standard, 3, 3},
        {"empty under X", empty, RuleSet::X, 3, 3},
        {"empty under DG", empty, RuleSet::DG, 3, 3},
        {"limit 1 stops at the first", empty, RuleSet::Standard, 1, 1},
        {"one blank", oneBlank, RuleSet::Standard, 2, 1},
        {"complete grid", kExampleGrid, RuleSet::Standard, 2, 1},
        {"complete grid, limit 1", kExampleGrid, RuleSet::Standard, 1, 1},
        {"complete grid whose diagonals repeat, under X", kExampleGrid, RuleSet::X, 2, -1},
        {"two completions, limit 2", twoCompletions, RuleSet::Standard, 2, 2},
        {"two completions, limit 3", twoCompletions, RuleSet::Standard, 3, 2},
        {"row clash", rowClash, RuleSet::Standard, 2, -1},
        {"row clash under DG", rowClash, RuleSet::DG, 3, -1},
        {"diagonal pair, standard", diagonalClash, RuleSet::Standard, 2, 2},
        {"diagonal clash under X", diagonalClash, RuleSet::X, 2, -1},
        {"group pair, standard", groupClash, RuleSet::Standard, 2, 2},
        {"group clash under DG", groupClash, RuleSet::DG, 2, -1},
        {"character outside 0..9", unreadable, RuleSet::Standard, 2, -1},
        {"no completion", noCompletion, RuleSet::Standard, 3, 0},
    };
    for (const Case& c : cases) {
        FastCounter counter(c.rules);
        EXPECT_EQ(counter.countSolutions(c.puzzle.c_str(), c.limit), c.expected) << c.what;
    }
}

TEST(FastCounter, FindsACompletionOrReportsNone) {
    FastCounter counter(RuleSet::Standard);
    std::string puzzle = kExampleGrid;
    for (int p = 0; p < 81; p += 2)
        puzzle[p] = '0';
    char completion[81];
    ASSERT_TRUE(counter.findCompletion(puzzle.c_str(), completion));
    const std::string found(completion, 81);
    EXPECT_EQ(bruteForceCount(found, RuleSet::Standard, 2), 1) << "not a valid grid: " << found;
    for (int p = 0; p < 81; ++p) {
        if (puzzle[p] == '0') continue;
        EXPECT_EQ(found[p], puzzle[p]) << "clue " << p << " changed";
    }

    std::string clash = puzzle;
    clash[1] = clash[3];
    EXPECT_FALSE(counter.findCompletion(clash.c_str(), completion));
}

// The smallest unavoidable set of the example grid: the leaf test names
// exactly its four cells, also under limit 3.
TEST(FastCounter, LeafTestHandsBackTheCellsWhereTheOtherCompletionDiffers) {
    FastCounter counter(RuleSet::Standard);
    std::string puzzle = kExampleGrid;
    for (int p : {1, 2, 55, 56})
        puzzle[p] = '0';
    for (int limit : {2, 3}) {
        std::uint32_t difference[3] = {~0u, ~0u, ~0u};
        EXPECT_EQ(counter.countWithKnownSolution(puzzle.c_str(), kExampleGrid, limit, difference),
                  2);
        EXPECT_EQ(difference[0], (1u << 1) | (1u << 2));
        EXPECT_EQ(difference[1], (1u << (55 - 32)) | (1u << (56 - 32)));
        EXPECT_EQ(difference[2], 0u);
    }
    std::string unique = kExampleGrid;
    unique[40] = '0';
    std::uint32_t difference[3] = {~0u, ~0u, ~0u};
    EXPECT_EQ(counter.countWithKnownSolution(unique.c_str(), kExampleGrid, 2, difference), 1);
    EXPECT_EQ(difference[0] | difference[1] | difference[2], 0u);
}

// A grid that breaks the rules, or clues that do not agree with the grid, must
// not be trusted: the result is plain counting and no cells are named.
TEST(FastCounter, LeafTestCountsPlainlyWhenTheGridDoesNotFit) {
    FastCounter counter(RuleSet::Standard);
    std::string puzzle = kExampleGrid;
    for (int p = 0; p < 81; ++p)
        if (p % 3 != 0) puzzle[p] = '0';
    std::string brokenGrid = kExampleGrid;
    std::swap(brokenGrid[0], brokenGrid[1]); // columns 1 and 2 now repeat a digit
    std::string brokenPuzzle = puzzle;
    brokenPuzzle[0] = brokenGrid[0];
    std::string disagreeing = puzzle;
    disagreeing[3] = disagreeing[3] == '9' ? '1' : static_cast<char>(disagreeing[3] + 1);
    std::string badCharacters = kExampleGrid;
    badCharacters[10] = '0';

    struct Case {
        const char* what;
        std::string puzzle;
        std::string grid;
    };
    const Case cases[] = {
        {"grid breaks the rules", brokenPuzzle, brokenGrid},
        {"a clue disagrees", disagreeing, kExampleGrid},
        {"grid has an empty cell", puzzle, badCharacters},
    };
    for (const Case& c : cases)
        for (int limit : {2, 3}) {
            std::uint32_t difference[3] = {~0u, ~0u, ~0u};
            EXPECT_EQ(
                counter.countWithKnownSolution(c.puzzle.c_str(), c.grid.c_str(), limit, difference),
                counter.countSolutions(c.puzzle.c_str(), limit))
                << c.what;
            EXPECT_EQ(difference[0] | difference[1] | difference[2], 0u) << c.what;
        }
}

TEST(FastCounter, AgreesWithReferenceOnGeneratedPuzzles) {
    std::mt19937 random(7);
    for (RuleSet rules : {RuleSet::Standard, RuleSet::X, RuleSet::DG}) {
        FastCounter counter(rules);
        Outcomes outcomes;
        for (int gridIndex = 0; gridIndex < 10; ++gridIndex) {
            const std::string grid = randomGridFor(rules, random());
            for (const std::string& puzzle : puzzlesOfGrid(grid, rules, 400, random)) {
                expectAgreement(counter, puzzle, grid, outcomes);
                if (HasFatalFailure()) return;
            }
        }
        for (int seen : outcomes.seen)
            EXPECT_GT(seen, 0) << "an outcome was never exercised";
    }
}

TEST(FastCounter, AgreesWithReferenceOnSharedPuzzles) {
    FastCounter counter(RuleSet::Standard);
    Outcomes outcomes;
    const auto puzzles17 = readPuzzles(testDataPath("puzzles17.txt"), 2000);
    const auto solutions17 = readPuzzles(testDataPath("puzzles17-solutions.txt"), 2000);
    ASSERT_EQ(puzzles17.size(), 2000u);
    ASSERT_EQ(solutions17.size(), 2000u);
    for (std::size_t i = 0; i < puzzles17.size(); ++i) {
        expectAgreement(counter, puzzles17[i], solutions17[i], outcomes);
        // With one clue less the leaf test has something to find.
        std::string fewer = puzzles17[i];
        fewer[fewer.find_first_not_of('0')] = '0';
        expectAgreement(counter, fewer, solutions17[i], outcomes);
        if (HasFatalFailure()) return;
    }
    for (const char* name : {"puzzles-nearmiss-first-1000.txt", "puzzles-multi-first-1000.txt",
                             "puzzles-hardest-375.txt"})
        for (const std::string& puzzle : readPuzzles(testDataPath(name), 1000)) {
            char grid[81];
            ASSERT_TRUE(counter.findCompletion(puzzle.c_str(), grid)) << puzzle;
            expectAgreement(counter, puzzle, std::string(grid, 81), outcomes);
            if (HasFatalFailure()) return;
        }
}

// Each counter keeps its whole state to itself: counters of different rule
// sets running in parallel threads give the results of one counter alone.
TEST(FastCounter, CountersInParallelThreadsAreIndependent) {
    std::mt19937 random(11);
    const RuleSet ruleSets[] = {RuleSet::Standard, RuleSet::X, RuleSet::DG, RuleSet::Standard};
    std::vector<std::string> puzzles;
    for (RuleSet rules : ruleSets) {
        const auto more = puzzlesOfGrid(randomGridFor(rules, random()), rules, 200, random);
        puzzles.insert(puzzles.end(), more.begin(), more.end());
    }
    std::vector<int> expected[4], actual[4];
    for (int t = 0; t < 4; ++t) {
        FastCounter alone(ruleSets[t]);
        for (const std::string& puzzle : puzzles)
            expected[t].push_back(alone.countSolutions(puzzle.c_str(), 3));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            FastCounter counter(ruleSets[t]);
            for (const std::string& puzzle : puzzles)
                actual[t].push_back(counter.countSolutions(puzzle.c_str(), 3));
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(actual[t], expected[t]) << "thread " << t;
}

// The calls without a limit use the counter's own limit, under its own rules.
TEST(FastCounter, CallsWithoutALimitUseTheCountersOwn) {
    std::string groupClash(81, '0');
    groupClash[0] = groupClash[30] = '7';
    std::string twoCompletions = kExampleGrid;
    for (int p : {1, 2, 55, 56})
        twoCompletions[p] = '0';

    FastCounter standard(RuleSet::Standard);
    EXPECT_EQ(standard.limit(), 2);
    EXPECT_EQ(standard.countSolutions(groupClash.c_str()), 2);
    standard.setLimit(3);
    EXPECT_EQ(standard.countSolutions(groupClash.c_str()), 3);
    std::uint32_t difference[3];
    EXPECT_EQ(standard.countWithKnownSolution(twoCompletions.c_str(), kExampleGrid, difference), 2);
    EXPECT_EQ(difference[0], (1u << 1) | (1u << 2));
    FastCounter dg(RuleSet::DG, 3);
    EXPECT_EQ(dg.countSolutions(groupClash.c_str()), -1);
    EXPECT_EQ(FastCounter(RuleSet::Standard, 0).limit(), 1);
}
