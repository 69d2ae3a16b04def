// Unavoidable sets learned during the search: the leaf filter leaves every
// puzzle file and report as the plain leaf test writes them, -learn leaves
// the puzzle files as they are, and every learned set is an unavoidable set
// of the grid that the candidate it came from misses.
//
// Cases cover three rule sets, n from 17 to 22, branches of a real set
// collection (first clues answered from a known unique puzzle) and whole
// searches of small collections (some clues of a known puzzle forced by
// one-cell sets, then the sets of the collection they miss), with pseudo-
// puzzles and a sampled search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "apps/sweeper/SearchMessages.h"
#include "core/ExactCoverModel.h"
#include "core/FastCounter.h"
#include "core/SolutionCounter.h"
#include "search/ClueSweeper.h"
#include "support/PrintingSweeper.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

enum class Leaf { Plain, Filter, Learn };

// A grid under its rules with a unique puzzle of it and its set collection
// (patterns of 4 and 6 cells, digit pairs and regions, kept when unavoidable
// under the rules).
struct Fixture {
    std::string grid;
    std::string puzzle; // a unique puzzle of the grid
    GridUnavoidables sets;
};

// The search's choices under `rules`, over sets made for the case.
RunConfig configFor(RuleSet rules, bool pseudos = false) {
    RunConfig config = searchConfig(pseudos);
    config.rules = rules;
    return config;
}

// Removes clues in a random order of the seed while the puzzle stays unique.
std::string minimalPuzzle(const std::string& grid, RuleSet rules, unsigned seed) {
    SolutionCounter counter(rules);
    std::vector<int> order(81);
    for (int p = 0; p < 81; ++p)
        order[p] = p;
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    std::string puzzle = grid;
    for (int p : order) {
        const char digit = puzzle[p];
        puzzle[p] = '0';
        if (counter.countSolutions(puzzle.c_str()) != 1) puzzle[p] = digit;
    }
    return puzzle;
}

void buildSets(Fixture& fixture, RuleSet rules) {
    const ComputedSets computed = computeUnavoidableSets(fixture.grid.c_str(), rules, false);
    ASSERT_TRUE(fixture.sets.assign(fixture.grid.c_str(), computed.sets, computed.chosen, 64));
}

// The fixtures, built once per rule set: the 17-clue grid with its public
// puzzle, the worked example grid, and the first completed grid the counter
// finds under Sudoku-X and under Sudoku-DG, each with a minimal puzzle of at
// most `maxClues` clues.
const Fixture& fixture(RuleSet rules, bool exampleGrid, int maxClues) {
    static std::map<std::string, Fixture> built;
    const std::string key = std::to_string(static_cast<int>(rules)) + (exampleGrid ? "e" : "p") +
                            std::to_string(maxClues);
    auto found = built.find(key);
    if (found != built.end()) return found->second;
    Fixture& made = built[key];
    if (rules == RuleSet::Standard && !exampleGrid) {
        made.puzzle = kPublic17;
        made.grid = solvePuzzle(made.puzzle);
    } else {
        if (exampleGrid) {
            made.grid = kExampleGrid;
        } else {
            char completion[81];
            FastCounter counter(rules);
            EXPECT_TRUE(counter.findCompletion(std::string(81, '0').c_str(), completion));
            made.grid.assign(completion, 81);
        }
        for (unsigned seed = 1; made.puzzle.empty() || clueCountOf(made.puzzle) > maxClues; ++seed)
            made.puzzle = minimalPuzzle(made.grid, rules, seed);
    }
    buildSets(made, rules);
    return made;
}

// The first `count` clues of the puzzle as one-cell sets, then the sets of
// the collection that none of them hits: a whole search over these takes
// those clues and completes them.
GridUnavoidables forcedSets(const Fixture& f, int count) {
    GridUnavoidables forced;
    const CellList clues = cluesOf(f.puzzle);
    const CellList kept(clues.begin(), clues.begin() + count);
    std::vector<CellList> additional;
    for (int i = 0; i < f.sets.setCount; ++i) {
        const SearchSet& set = f.sets.sets[i];
        CellList cells(set.cells, set.cells + set.size);
        bool hit = false;
        for (int code : kept)
            hit = hit || std::count(cells.begin(), cells.end(), code) > 0;
        if (!hit && additional.size() < 64) additional.push_back(cells);
    }
    fillUnavoidables(forced, f.grid, singletonSets(kept), additional);
    return forced;
}

struct Case {
    const char* name;
    RuleSet rules;
    bool exampleGrid; // the worked example grid (standard rules), else the rules' own grid
    int maxClues;     // most clues of the fixture's puzzle
    int clueTarget;   // n; 0 means the puzzle's clue count plus `extra`
    int extra;
    int forced;       // clues forced (below 0: the puzzle's clue count less this), or 0:
                      // the collection's branch of the puzzle's clues
    int branch;       // with forced clues, the first of them answered as a branch
    bool pseudos;     // -pseudos
    int solvePercent; // -solve
};

const Case kCases[] = {
    {"public17/branch", RuleSet::Standard, false, 17, 17, 0, 0, 0, false, 100},
    {"public17/branch/pseudos", RuleSet::Standard, false, 17, 17, 0, 0, 0, true, 100},
    {"public17/branch/solve50", RuleSet::Standard, false, 17, 17, 0, 0, 0, false, 50},
    {"public17/full", RuleSet::Standard, false, 17, 17, 0, 13, 0, false, 100},
    {"public17/full/pseudos", RuleSet::Standard, false, 17, 17, 0, 13, 0, true, 100},
    {"public17/full/n18", RuleSet::Standard, false, 17, 18, 0, 14, 0, true, 100},
    {"public17/branch/n18/solve50", RuleSet::Standard, false, 17, 18, 0, 0, 0, false, 50},
    {"example/full", RuleSet::Standard, true, 22, 0, 0, -5, 0, true, 100},
    {"example/full/solve50", RuleSet::Standard, true, 22, 0, 0, -5, 0, true, 50},
    {"example/full/more", RuleSet::Standard, true, 21, 0, 1, -4, 0, false, 100},
    {"example/branch/fewer", RuleSet::Standard, true, 22, 0, -1, -6, 2, true, 100},
    {"x/full", RuleSet::X, false, 22, 0, 0, -4, 0, true, 100},
    {"x/branch/solve50", RuleSet::X, false, 22, 0, 0, -4, 3, false, 50},
    {"dg/full", RuleSet::DG, false, 22, 0, 0, -4, 0, true, 100},
    {"dg/full/solve50", RuleSet::DG, false, 22, 0, 0, -4, 0, false, 50},
    {"dg/branch", RuleSet::DG, false, 22, 0, 0, -4, 3, true, 100},
};

// Test names and failure messages show the case by its name.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

struct Outcome {
    std::string report;
    std::vector<std::string> uniques, pseudos; // sorted lines of the puzzle files
    std::int64_t generated = 0, solved = 0;
};

class Learning : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override { directory_ = makeTempDirectory(); }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    // One run of the exhaustive driver on the case, its first clues answered
    // with the puzzle's first clue in each offered set.
    Outcome run(const Case& c, Leaf leaf) {
        const Fixture& f = fixture(c.rules, c.exampleGrid, c.maxClues);
        const int clues = clueCountOf(f.puzzle);
        const int n = c.clueTarget > 0 ? c.clueTarget : clues + c.extra;
        const int forced = c.forced > 0 ? c.forced : c.forced < 0 ? clues + c.forced : 0;
        const GridUnavoidables sets = forced > 0 ? forcedSets(f, forced) : f.sets;
        std::string answers;
        const int firstClues = forced > 0 ? c.branch : sets.mcn;
        for (int i = 0; i < firstClues; ++i)
            for (int k = 0; k < sets.sets[i].size; ++k)
                if (f.puzzle[codeToPosition(sets.sets[i].cells[k])] != '0') {
                    answers += std::to_string(sets.sets[i].cells[k]) + "\n";
                    break;
                }
        std::FILE* input = std::tmpfile();
        std::fputs(answers.c_str(), input);
        std::rewind(input);
        const std::string base = directory_ + "/g";
        Outcome outcome;
        PrintingSweeper<1> sweeper;
        outcome.report = capturedOutput([&] {
            if (!sweeper.prepare(sets, base, n, c.solvePercent, configFor(c.rules, c.pseudos)))
                return;
            sweeper.seedRandom(7);
            sweeper.setLeafFilter(leaf != Leaf::Plain);
            sweeper.setLearn(leaf == Leaf::Learn);
            EXPECT_EQ(sweeper.runSearch(firstClues, input), 0);
        });
        std::fclose(input);
        EXPECT_GE(n, 17);
        EXPECT_LE(n, 22);
        outcome.generated = sweeper.puzzlesGenerated();
        outcome.solved = sweeper.puzzlesSolved();
        std::vector<int> fixedCells;
        for (const std::string& answer : linesOf(answers))
            fixedCells.push_back(std::stoi(answer));
        const RuleSet rules = c.rules;
        const bool sample = c.solvePercent < 100;
        outcome.uniques =
            linesOf(readTextFile(puzzleFileName(base, n, false, fixedCells, rules, sample)));
        if (c.pseudos)
            outcome.pseudos =
                linesOf(readTextFile(puzzleFileName(base, n, true, fixedCells, rules, sample)));
        std::sort(outcome.uniques.begin(), outcome.uniques.end());
        std::sort(outcome.pseudos.begin(), outcome.pseudos.end());
        return outcome;
    }

    std::string directory_;
};

} // namespace

TEST_P(Learning, FilterAndLearnFindTheSamePuzzles) {
    const Case& c = GetParam();
    const Outcome plain = run(c, Leaf::Plain);
    const Outcome filter = run(c, Leaf::Filter);
    const Outcome learn = run(c, Leaf::Learn);

    // The cases must search something and, solving every candidate with n
    // at least the puzzle's clue count, find the puzzle's supersets.
    ASSERT_GT(plain.generated, 0) << plain.report;
    if (c.solvePercent == 100 && c.extra >= 0) {
        EXPECT_FALSE(plain.uniques.empty()) << plain.report;
    }

    EXPECT_EQ(filter.report, plain.report);
    EXPECT_EQ(filter.uniques, plain.uniques);
    EXPECT_EQ(filter.pseudos, plain.pseudos);
    EXPECT_EQ(filter.generated, plain.generated);
    EXPECT_LE(filter.solved, plain.solved);

    EXPECT_EQ(learn.uniques, plain.uniques);
    EXPECT_EQ(learn.pseudos, plain.pseudos);
    EXPECT_LE(learn.generated, plain.generated);
    // Only a search that solves every candidate is pruned, and says so.
    const std::string line =
        c.solvePercent == 100 ? learnedPruningLine(true) : learnedPruningLine(false);
    EXPECT_NE(learn.report.find(line), std::string::npos) << learn.report;
    if (c.solvePercent != 100) {
        EXPECT_EQ(learn.generated, plain.generated);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Learning, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

TEST(LearnedSets, EveryLearnedSetIsUnavoidableAndMissedByItsCandidate) {
    for (RuleSet rules : {RuleSet::Standard, RuleSet::X, RuleSet::DG}) {
        const Fixture& f = fixture(rules, false, rules == RuleSet::Standard ? 17 : 22);
        const int clues = clueCountOf(f.puzzle);
        const GridUnavoidables sets = forcedSets(f, clues - 4);
        const std::string directory = makeTempDirectory();
        int learned = 0;
        for (bool learn : {false, true}) {
            PrintingSweeper<1> sweeper;
            sweeper.setLearnedSetObserver(
                [&](const CellWords& set, const ChosenClue* chosen, int clueCount) {
                    ++learned;
                    for (int i = 0; i < clueCount; ++i)
                        ASSERT_FALSE(set.contains(codeToPosition(chosen[i].cell)));
                    // Unavoidable: the grid without these cells has another completion.
                    std::string rest = f.grid;
                    for (int p = 0; p < 81; ++p)
                        if (set.contains(p)) rest[p] = '0';
                    ASSERT_EQ(SolutionCounter(rules).countSolutions(rest.c_str()), 2) << rest;
                });
            capturedOutput([&] {
                ASSERT_TRUE(sweeper.prepare(sets, directory + "/g", clues, 100, configFor(rules)));
                sweeper.setLearn(learn);
                EXPECT_EQ(sweeper.runSearch(0), 0);
            });
            EXPECT_GE(sweeper.uniquesFound(), 1);
        }
        EXPECT_GT(learned, 10);
        std::filesystem::remove_all(directory);
    }
}

TEST(LearnedSets, StoreKeepsSmallRecentSetsAndDropsContainingOnes) {
    LearnedSets store;
    const auto cellsOf = [](std::initializer_list<int> positions) {
        CellWords cells;
        for (int p : positions)
            cells.words[p >> 5] |= 1u << (p & 31);
        return cells;
    };
    // A set that contains a newer one is dropped: every candidate missing it
    // misses the newer one too.
    store.add(cellsOf({0, 1, 2, 3, 80}).words);
    store.add(cellsOf({0, 1}).words);
    ASSERT_EQ(store.size(), 1);
    EXPECT_EQ(store.setSize(0), 2);
    EXPECT_FALSE(store.add(CellWords{}.words));
    EXPECT_TRUE(store.missedBy(cellsOf({2, 3})));
    EXPECT_FALSE(store.missedBy(cellsOf({1})));

    // Full: the largest of the least recently useful sets makes room.
    store.clear();
    for (int i = 0; i < LearnedSets::kCapacity; ++i)
        store.add(cellsOf({2 * i, 2 * i + 1}).words);
    // The oldest set leaves for a large one, which enters at the front and so
    // is kept over the older small ones when the next set comes.
    store.add(cellsOf({70, 71, 72, 73, 74, 75}).words);
    ASSERT_EQ(store.size(), LearnedSets::kCapacity);
    EXPECT_EQ(store.setSize(0), 6);
    store.add(cellsOf({78, 79}).words);
    for (int i = 0; i < store.size(); ++i)
        EXPECT_EQ(store.setSize(i), i == 1 ? 6 : 2);
    // The first set that a candidate misses moves to the front.
    EXPECT_TRUE(store.missedBy(cellsOf({70, 78})));
    EXPECT_EQ(store.set(0).words[1], cellsOf({62, 63}).words[1]);
    EXPECT_EQ(store.setSize(1), 2);
    // Positions past 80 never enter a set.
    EXPECT_FALSE(store.add(CellWords{{0, 0, ~0u << 17}}.words));
}
