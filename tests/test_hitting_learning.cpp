// Sets the hitting-set search learns from second completions: the ring of
// the last learned sets that candidates meet before the counter, and tails
// whose room for learned sets runs out, so that new ones take the place of
// the oldest. Neither may change the puzzles found; the ring must spare
// counter calls.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "search/HittingSearch.h"
#include "search/LearnedSets.h"
#include "support/TestSupport.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

CellSet randomSet(std::mt19937& random, int cells) {
    CellSet set;
    while (set.count() < cells)
        set.add(static_cast<int>(random() % 81));
    return set;
}

class Collecting : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind kind, const char* puzzle) override {
        if (kind == PuzzleKind::Unique) puzzles.insert(puzzle);
    }
    std::set<std::string> puzzles;
};

// Line `index` (0-based) of a file of the test data.
std::string dataLine(const std::string& name, int index) {
    std::ifstream in(testDataPath(name));
    std::string line;
    for (int k = 0; k <= index && std::getline(in, line); ++k) {
    }
    return line.substr(0, 81);
}

} // namespace

TEST(RecentLearnedSets, MissedByFindsASetTheCluesMissWheneverThereIsOne) {
    std::mt19937 random(7);
    RecentLearnedSets ring;
    std::vector<CellSet> added;
    EXPECT_EQ(ring.missedBy(randomSet(random, 17)), -1);
    // More sets than the ring holds: the oldest go.
    const int total = RecentLearnedSets::kCapacity + 300;
    for (int k = 0; k < total; ++k) {
        added.push_back(randomSet(random, 4 + static_cast<int>(random() % 40)));
        ring.add(added.back());
        ASSERT_EQ(ring.size(), std::min(k + 1, RecentLearnedSets::kCapacity));
        if (k % 97 != 0) continue;
        // Clue sets of every size, so that some miss sets and some meet all.
        for (int trial = 0; trial < 40; ++trial) {
            const CellSet clues = randomSet(random, 1 + static_cast<int>(random() % 40));
            const int first = std::max(0, k + 1 - RecentLearnedSets::kCapacity);
            bool anyMissed = false;
            for (int i = first; i <= k; ++i)
                anyMissed = anyMissed || !added[static_cast<std::size_t>(i)].meets(clues);
            const int slot = ring.missedBy(clues);
            ASSERT_EQ(slot >= 0, anyMissed) << "after " << k + 1 << " sets";
            if (slot >= 0) {
                EXPECT_FALSE(ring.set(slot).meets(clues));
            }
        }
    }
    // A stored set is held whole: every set of the last kCapacity is missed
    // by the cells outside it.
    for (int i = total - RecentLearnedSets::kCapacity; i < total; i += 53) {
        const CellSet outside = CellSet::all() - added[static_cast<std::size_t>(i)];
        const int slot = ring.missedBy(outside);
        ASSERT_GE(slot, 0);
        EXPECT_FALSE(ring.set(slot).meets(outside));
    }
}

// A 17-clue branch of the grid of the public list that carries the most
// puzzles (29): below the first seven clues of one of them there are all
// 29 and a few thousand candidates with second completions. Searched with
// and without the ring, and with tails that hold one or two learned sets at
// a time, so that nearly every set learned in a tail replaces another.
TEST(HittingLearning, RingAndFullTailsKeepThePuzzles) {
    const std::string grid = dataLine("puzzles17-solutions.txt", 14912);
    const std::string puzzle = dataLine("puzzles17.txt", 14912);
    ASSERT_EQ(grid.size(), 81u);
    ComputedSets computed = computeUnavoidableSets(grid.c_str(), RuleSet::Standard, true);
    std::erase_if(computed.sets,
                  [](const UnavoidableSet& set) { return set.size > SearchSet::kMaxCells; });
    GridUnavoidables unavoidables;
    ASSERT_TRUE(unavoidables.assign(grid.c_str(), computed.sets,
                                    chooseDisjointCollection(computed.sets), 1 << 30));
    CellSet clues;
    for (int p = 0; p < 81 && clues.count() < 7; ++p)
        if (puzzle[static_cast<std::size_t>(p)] != '0') clues.add(p);

    struct Run {
        bool filter;
        int tailLearned;
    };
    const Run runs[] = {{false, 0}, {true, 0}, {true, 1}, {false, 2}};
    std::set<std::string> reference;
    std::int64_t plainCalls = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(std::string(run.filter ? "ring" : "no ring") + ", tail learned " +
                     std::to_string(run.tailLearned));
        HittingSearch search;
        HittingSearchOptions options;
        options.clueTarget = 17;
        options.filterLearned = run.filter;
        options.tailLearnedParts = run.tailLearned;
        ASSERT_TRUE(search.prepare(unavoidables, options)) << search.error();
        Collecting events;
        ASSERT_TRUE(search.searchFrom(clues, CellSet::all() - clues, events));
        const SearchTotals& totals = search.totals();
        EXPECT_EQ(totals.counterCalls + totals.filtered, totals.candidates);
        EXPECT_EQ(events.puzzles.count(puzzle), 1u);
        if (reference.empty()) {
            reference = events.puzzles;
            plainCalls = totals.counterCalls;
            EXPECT_EQ(reference.size(), 29u);
            EXPECT_GT(totals.learnedSets, 200);
            EXPECT_EQ(totals.filtered, 0);
            continue;
        }
        EXPECT_EQ(events.puzzles, reference);
        if (run.filter) {
            EXPECT_GT(totals.filtered, 0);
            EXPECT_LT(totals.counterCalls, plainCalls);
        }
    }
}
