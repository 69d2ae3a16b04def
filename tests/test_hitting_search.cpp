// The hitting-set search against its brute-force twin: on small random set
// systems (no counter involved: every candidate is only counted), the search
// must make exactly the cell sets of n clues that hit every set and hold
// enough clues in every degree set, each once, whatever its bounds cut; and
// the branches, threads and first-clue branches of run() must add up to the
// same sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/ExactCoverModel.h"
#include "search/HittingBound.h"
#include "search/HittingSearch.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

using Candidate = std::pair<std::uint64_t, std::uint64_t>;

struct System {
    std::vector<CellList> disjoint;   // cell codes of the disjoint sets
    std::vector<CellList> additional; // cell codes of the other sets
    std::vector<DegreeCells> degrees; // sets that need several clues
    std::vector<int> universe;        // positions the sets are drawn from
    int clueTarget = 0;
};

class NoEvents : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind, const char*) override {}
    void progress(const SearchProgress& progress) override { last = progress; }
    SearchProgress last;
};

CellSet bitsOf(const CellList& codes) {
    CellSet bits;
    for (int code : codes)
        bits.add(codeToPosition(code));
    return bits;
}

// Draws `size` distinct positions of `from` that are not in `taken`.
CellList drawCells(std::mt19937& random, const std::vector<int>& from, int size,
                   std::vector<bool>& taken) {
    CellList codes;
    std::vector<int> open;
    for (int position : from)
        if (!taken[position]) open.push_back(position);
    std::shuffle(open.begin(), open.end(), random);
    for (int i = 0; i < size && i < static_cast<int>(open.size()); ++i)
        codes.push_back(positionToCode(open[i]));
    std::sort(codes.begin(), codes.end());
    return codes;
}

System randomSystem(std::mt19937& random, int universeSize, bool withDegrees) {
    System system;
    std::vector<int> all(81);
    for (int p = 0; p < 81; ++p)
        all[p] = p;
    std::shuffle(all.begin(), all.end(), random);
    system.universe.assign(all.begin(), all.begin() + universeSize);
    std::sort(system.universe.begin(), system.universe.end());
    std::vector<bool> taken(81, false);
    const int disjointCount = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < disjointCount; ++i) {
        CellList cells =
            drawCells(random, system.universe, 2 + static_cast<int>(random() % 3), taken);
        for (int code : cells)
            taken[codeToPosition(code)] = true;
        system.disjoint.push_back(cells);
    }
    std::vector<bool> none(81, false);
    const int additionalCount = 2 + static_cast<int>(random() % 9);
    for (int i = 0; i < additionalCount; ++i)
        system.additional.push_back(
            drawCells(random, system.universe, 2 + static_cast<int>(random() % 5), none));
    if (withDegrees) {
        const int degreeCount = static_cast<int>(random() % 3);
        for (int i = 0; i < degreeCount; ++i) {
            DegreeCells degree;
            degree.cells = bitsOf(
                drawCells(random, system.universe, 3 + static_cast<int>(random() % 5), none));
            degree.degree = 2 + static_cast<int>(random() % 2);
            system.degrees.push_back(degree);
        }
    }
    system.clueTarget = disjointCount + static_cast<int>(random() % 4);
    return system;
}

bool hitsAll(const CellSet& clues, const System& system) {
    for (const CellList& cells : system.disjoint)
        if (!bitsOf(cells).meets(clues)) return false;
    for (const CellList& cells : system.additional)
        if (!bitsOf(cells).meets(clues)) return false;
    for (const DegreeCells& degree : system.degrees)
        if ((degree.cells & clues).count() < degree.degree) return false;
    return true;
}

// Every set of `size` more cells of `open` (ascending) added to `clues`.
void everySubset(const std::vector<int>& open, std::size_t from, int size, CellSet clues,
                 const System& system, std::set<Candidate>& out) {
    if (size == 0) {
        if (hitsAll(clues, system)) out.insert({clues.low, clues.high});
        return;
    }
    for (std::size_t i = from; i + size <= open.size(); ++i)
        everySubset(open, i + 1, size - 1, clues | CellSet::single(open[i]), system, out);
}

// tailClues and narrowRootLeft < 0 keep the engine's defaults; vectorTail
// false searches the tail's build for plain x86-64.
void prepareSearch(HittingSearch& search, GridUnavoidables& unavoidables, const System& system,
                   int threads, int tailClues = -1, bool vectorTail = true,
                   int narrowRootLeft = -1) {
    fillUnavoidables(unavoidables, kExampleGrid, system.disjoint, system.additional);
    HittingSearchOptions options;
    options.clueTarget = system.clueTarget;
    options.solvePercent = 0; // candidates are only counted
    options.threads = threads;
    if (tailClues >= 0) options.tailClues = tailClues;
    if (narrowRootLeft >= 0) options.narrowRootLeft = narrowRootLeft;
    options.vectorTail = vectorTail;
    ASSERT_TRUE(search.prepare(unavoidables, options)) << search.error();
    search.setDegreeSets(system.degrees);
}

class HittingSearchTwin : public testing::Test {
  protected:
    // Searches the whole universe of the system five ways: the tail's vector
    // build and its plain build, with roots of at most three words of masks
    // (these systems' few clues left) and of up to four, and the lists
    // throughout. Each must make exactly the expected hitting sets, each
    // once, and the two builds of the tail the same nodes.
    static void expectEveryWay(const System& system, const std::set<Candidate>& expected,
                               int round) {
        std::int64_t vectorNodes = -1;
        for (int way = 0; way < 5; ++way) {
            const int tailClues = way < 4 ? -1 : 0;
            const bool vectorTail = way % 2 == 0;
            const int narrowRootLeft = way < 2 ? -1 : 0;
            GridUnavoidables unavoidables;
            HittingSearch search;
            prepareSearch(search, unavoidables, system, 1, tailClues, vectorTail, narrowRootLeft);
            std::map<Candidate, int> made;
            search.setCandidateObserver([&](const CellSet& clues) {
                ++made[{clues.low, clues.high}];
            });
            CellSet live;
            for (int position : system.universe)
                live.add(position);
            NoEvents events;
            ASSERT_TRUE(search.searchFrom(CellSet{}, live, events));
            std::set<Candidate> got;
            for (const auto& [candidate, times] : made) {
                EXPECT_EQ(times, 1) << "round " << round << ": a candidate made twice";
                got.insert(candidate);
            }
            EXPECT_EQ(got, expected) << "round " << round << ", way " << way;
            if (way == 0 || way == 2) vectorNodes = search.totals().nodes;
            if (way == 1 || way == 3) {
                EXPECT_EQ(search.totals().nodes, vectorNodes) << "round " << round;
            }
        }
    }
};

} // namespace

// Each system is searched on part masks below the tail's clue count (the
// default; in its vector build and its plain build in turn) and on lists of
// live parts throughout (tailClues 0).
TEST_F(HittingSearchTwin, SameHittingSetsEachOnceOnRandomSystems) {
    std::mt19937 random(20261222);
    int nonEmpty = 0;
    for (int round = 0; round < 800; ++round) {
        const int tailClues = round % 2 == 0 ? -1 : 0;
        const bool vectorTail = round % 16 < 8;
        const bool withDegrees = round % 4 >= 2;
        const System system =
            randomSystem(random, 12 + static_cast<int>(random() % 7), withDegrees);
        GridUnavoidables unavoidables;
        HittingSearch search;
        prepareSearch(search, unavoidables, system, 1, tailClues, vectorTail);
        std::map<Candidate, int> made;
        search.setCandidateObserver([&](const CellSet& clues) { ++made[{clues.low, clues.high}]; });

        // Below one fixed clue half of the time, the universe otherwise live.
        CellSet clues, live;
        for (int position : system.universe)
            live.add(position);
        if (round % 8 >= 4) clues.add(system.universe[random() % system.universe.size()]);
        NoEvents events;
        ASSERT_TRUE(search.searchFrom(clues, live, events));

        std::set<Candidate> expected;
        std::vector<int> open;
        for (int position : system.universe)
            if (!clues.contains(position)) open.push_back(position);
        const int size = system.clueTarget - clues.count();
        if (size >= 0) everySubset(open, 0, size, clues, system, expected);

        std::set<Candidate> got;
        for (const auto& [candidate, times] : made) {
            EXPECT_EQ(times, 1) << "round " << round << ": a candidate made twice";
            got.insert(candidate);
        }
        EXPECT_EQ(got, expected) << "round " << round;
        EXPECT_EQ(search.totals().candidates, static_cast<std::int64_t>(expected.size()));
        nonEmpty += !expected.empty();
    }
    // The systems are not all trivially empty or trivially full.
    EXPECT_GT(nonEmpty, 200);
}

// Systems of up to 250 sets, so that the tail's part masks take every width
// from two words to four (one in the test above; four where roots are not
// held to three), against the lists and the brute force; the tail's vector
// build and its plain build search the same nodes.
TEST_F(HittingSearchTwin, ManySetsFillEveryWordOfThePartMasks) {
    std::mt19937 random(81);
    int nonEmpty = 0;
    for (int round = 0; round < 24; ++round) {
        System system = randomSystem(random, 16 + static_cast<int>(random() % 3), false);
        std::vector<bool> none(81, false);
        // One round in four stays within two words (at most 64 sets and
        // room for learned ones).
        const int extra = round % 4 == 0 ? 20 + static_cast<int>(random() % 26)
                                         : 50 + static_cast<int>(random() % 190);
        for (int i = 0; i < extra; ++i)
            system.additional.push_back(
                drawCells(random, system.universe, 3 + static_cast<int>(random() % 5), none));
        system.clueTarget = 6 + static_cast<int>(random() % 3);
        std::vector<CellSet> sets;
        for (const CellList& cells : system.disjoint)
            sets.push_back(bitsOf(cells));
        for (const CellList& cells : system.additional)
            sets.push_back(bitsOf(cells));

        std::set<Candidate> expected;
        std::vector<int> choice(static_cast<std::size_t>(system.clueTarget));
        const int universe = static_cast<int>(system.universe.size());
        // Every clueTarget-subset of the universe, by its index vector.
        for (int i = 0; i < system.clueTarget; ++i)
            choice[static_cast<std::size_t>(i)] = i;
        for (;;) {
            CellSet clues;
            for (int index : choice)
                clues.add(system.universe[static_cast<std::size_t>(index)]);
            if (std::all_of(sets.begin(), sets.end(),
                            [&](const CellSet& set) { return set.meets(clues); }))
                expected.insert({clues.low, clues.high});
            int i = system.clueTarget - 1;
            while (i >= 0 &&
                   choice[static_cast<std::size_t>(i)] == universe - system.clueTarget + i)
                --i;
            if (i < 0) break;
            ++choice[static_cast<std::size_t>(i)];
            for (int j = i + 1; j < system.clueTarget; ++j)
                choice[static_cast<std::size_t>(j)] = choice[static_cast<std::size_t>(j - 1)] + 1;
        }
        nonEmpty += !expected.empty();

        ASSERT_NO_FATAL_FAILURE(expectEveryWay(system, expected, round));
    }
    EXPECT_GT(nonEmpty, 5);
}

// Systems of more sets than the widest masks hold: the tail's root takes the
// narrowest and leaves the others outside, where its last clues and its free
// completions must still hit them (an outside set missed makes a candidate
// too many). Against the brute force and the lists; the vector and the plain
// build search the same nodes.
TEST_F(HittingSearchTwin, SetsBeyondTheMasksStayOutsideTheTailAndStillCount) {
    std::mt19937 random(257);
    int nonEmpty = 0;
    for (int round = 0; round < 10; ++round) {
        System system = randomSystem(random, 17 + static_cast<int>(random() % 3), false);
        // Narrow sets within the first cells of the universe and wide ones
        // over all of it: clues that hit the narrow ones often leave a wide
        // one unhit down to the last clues.
        std::vector<bool> none(81, false);
        const std::vector<int> front(system.universe.begin(), system.universe.begin() + 11);
        const int narrow = 200 + static_cast<int>(random() % 40);
        for (int i = 0; i < narrow; ++i)
            system.additional.push_back(
                drawCells(random, front, 3 + static_cast<int>(random() % 3), none));
        const int wide = 60 + static_cast<int>(random() % 60);
        for (int i = 0; i < wide; ++i)
            system.additional.push_back(
                drawCells(random, system.universe, 7 + static_cast<int>(random() % 3), none));
        system.clueTarget = 7 + static_cast<int>(random() % 2);
        std::set<Candidate> expected;
        everySubset(system.universe, 0, system.clueTarget, CellSet{}, system, expected);
        nonEmpty += !expected.empty();

        ASSERT_NO_FATAL_FAILURE(expectEveryWay(system, expected, round));
    }
    EXPECT_GT(nonEmpty, 5);
}

TEST_F(HittingSearchTwin, BranchesAndThreadsAddUpToTheWholeSearch) {
    // Whole grids: the cells outside the sets are free, so n stays small.
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        System system = randomSystem(random, 14, round % 3 == 2);
        system.clueTarget = static_cast<int>(system.disjoint.size()) + 1 + round % 2;
        std::set<Candidate> expected;
        std::vector<int> all(81);
        for (int p = 0; p < 81; ++p)
            all[p] = p;
        everySubset(all, 0, system.clueTarget, CellSet{}, system, expected);

        for (int threads : {1, 3, 8}) {
            GridUnavoidables unavoidables;
            HittingSearch search;
            prepareSearch(search, unavoidables, system, threads);
            std::map<Candidate, int> made;
            search.setCandidateObserver([&](const CellSet& clues) {
                ++made[{clues.low, clues.high}];
            });
            NoEvents events;
            const SearchOutcome outcome = search.run({}, events);
            ASSERT_TRUE(outcome.consistent);
            std::set<Candidate> got;
            for (const auto& [candidate, times] : made) {
                EXPECT_EQ(times, 1);
                got.insert(candidate);
            }
            EXPECT_EQ(got, expected) << "round " << round << ", " << threads << " threads";
            EXPECT_EQ(outcome.totals.candidates, static_cast<std::int64_t>(expected.size()));
            // Every branch at the progress depth reported once.
            EXPECT_EQ(events.last.branchesDone, search.branchCount(0));
            EXPECT_EQ(events.last.branchesTotal, search.branchCount(0));
        }

        // The first-clue branches of the first disjoint set split the search.
        std::set<Candidate> union_;
        for (std::size_t position = 0; position < system.disjoint[0].size(); ++position) {
            GridUnavoidables unavoidables;
            HittingSearch search;
            prepareSearch(search, unavoidables, system, 2);
            std::vector<Candidate> made;
            search.setCandidateObserver([&](const CellSet& clues) {
                made.push_back({clues.low, clues.high});
            });
            NoEvents events;
            ASSERT_TRUE(search.run({static_cast<int>(position)}, events).consistent);
            for (const Candidate& candidate : made)
                EXPECT_TRUE(union_.insert(candidate).second) << "a candidate in two branches";
        }
        EXPECT_EQ(union_, expected) << "round " << round;
    }
}

TEST(NodeBound, DisjointPartsBeyondTheCluesLeftCut) {
    // Three pairwise disjoint sets and two clues: cut.
    LivePart parts[3] = {{CellSet::single(0) | CellSet::single(1), 2, 0},
                         {CellSet::single(2) | CellSet::single(3), 2, 1},
                         {CellSet::single(4) | CellSet::single(70), 2, 2}};
    NodeBound bound;
    bound.reserve(3);
    EXPECT_TRUE(bound.evaluate(parts, 3, nullptr, 0, CellSet::all(), 2).cut);
    // Three clues: tight, and every cell outside the three sets is dead.
    const BoundVerdict verdict = bound.evaluate(parts, 3, nullptr, 0, CellSet::all(), 3);
    EXPECT_FALSE(verdict.cut);
    EXPECT_TRUE(verdict.tight);
    EXPECT_EQ(verdict.live, parts[0].live | parts[1].live | parts[2].live);
    EXPECT_EQ(bound.familyCount(), 3);
}

TEST(NodeBound, TightFamilyKillsCellsAndThenCuts) {
    // {0,1} and {2,3} face two clues, so the cells outside them are dead;
    // then {0,5} and {1,6} shrink to {0} and {1}, which with {2,3} need three.
    LivePart parts[4] = {{CellSet::single(0) | CellSet::single(1), 2, 0},
                         {CellSet::single(0) | CellSet::single(5), 2, 1},
                         {CellSet::single(1) | CellSet::single(6), 2, 2},
                         {CellSet::single(2) | CellSet::single(3), 2, 3}};
    NodeBound bound;
    bound.reserve(4);
    EXPECT_TRUE(bound.evaluate(parts, 4, nullptr, 0, CellSet::all(), 2).cut);
}

TEST(NodeBound, DegreeSetsAddTheirNeed) {
    LivePart parts[1] = {{CellSet::single(0) | CellSet::single(1), 2, 0}};
    DegreeNeed degrees[1] = {{CellSet::single(10) | CellSet::single(11) | CellSet::single(12), 2}};
    NodeBound bound;
    bound.reserve(1);
    EXPECT_TRUE(bound.evaluate(parts, 1, degrees, 1, CellSet::all(), 2).cut);
    EXPECT_FALSE(bound.evaluate(parts, 1, degrees, 1, CellSet::all(), 3).cut);
}
