// The degree-set step of the node bound against a brute-force twin on small
// random set systems. A system is a few sets over 24 cells; a degree set is
// a union of two or three of them, with the degree it has in the system: the
// fewest cells that hit every set inside it (every hitting set of the system
// holds at least that many of its cells). At a random node (clues, dead
// cells, clues left) the greedy family of disjoint unhit sets is built and
// the degree sets swapped in; the need it then claims must never exceed the
// fewest live cells that, added to the clues, hit every set and give every
// degree set its degree, and a cut must mean that no such cells within the
// clues left exist. Then the search itself, on real grids with and without
// its degree sets: the same puzzles, and only candidates that give some
// degree set fewer clues than its degree are left out; the nodes they save
// are counted on the lists alone, where both searches branch alike. The
// tail's two-clue regions are held to the same brute-force twin, and the
// search with them to the search without: the same candidates, fewer nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <vector>

#include "search/DegreeHolders.h"
#include "search/HittingSearch.h"
#include "search/TailDegrees.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

constexpr int kCells = 24;

struct Member {
    CellSet live;
    int need = 0;
    int set = -1;
};

CellSet cellsOfMask(unsigned mask) {
    CellSet cells;
    for (int p = 0; p < kCells; ++p)
        if ((mask >> p) & 1u) cells.add(p);
    return cells;
}

bool hitsAll(unsigned chosen, const std::vector<unsigned>& sets) {
    for (unsigned set : sets)
        if ((set & chosen) == 0) return false;
    return true;
}

// The fewest cells of `within` that hit every set lying inside it.
int degreeIn(unsigned within, const std::vector<unsigned>& sets) {
    std::vector<unsigned> inside;
    for (unsigned set : sets)
        if ((set & ~within) == 0) inside.push_back(set);
    int best = kCells;
    for (unsigned chosen = within;; chosen = (chosen - 1) & within) {
        if (__builtin_popcount(chosen) < best && hitsAll(chosen, inside))
            best = __builtin_popcount(chosen);
        if (chosen == 0) break;
    }
    return best;
}

struct System {
    std::vector<unsigned> sets;
    std::vector<unsigned> degreeCells;
    std::vector<int> degrees;
};

System randomSystem(std::mt19937& random) {
    System system;
    const int setCount = 10 + static_cast<int>(random() % 10);
    for (int i = 0; i < setCount; ++i) {
        unsigned set = 0;
        const int size = 2 + static_cast<int>(random() % 3);
        while (__builtin_popcount(set) < size)
            set |= 1u << (random() % kCells);
        system.sets.push_back(set);
    }
    // Unions of a set and one or two sets that overlap what is joined so far.
    for (int i = 0; i < 40; ++i) {
        unsigned cells = system.sets[random() % system.sets.size()];
        const int joins = 1 + static_cast<int>(random() % 2);
        for (int k = 0; k < joins; ++k) {
            std::vector<unsigned> overlapping;
            for (unsigned set : system.sets)
                if ((set & cells) != 0 && (set & ~cells) != 0) overlapping.push_back(set);
            if (overlapping.empty()) break;
            cells |= overlapping[random() % overlapping.size()];
        }
        const int degree = degreeIn(cells, system.sets);
        if (degree >= 2) {
            system.degreeCells.push_back(cells);
            system.degrees.push_back(degree);
        }
    }
    return system;
}

// The fewest live cells that complete the clues as above, trying ever more
// cells up to `most`; most + 1 if none do.
int fewestCompletingCells(const System& system, unsigned clues, unsigned live, int most = kCells) {
    std::vector<unsigned> cells;
    for (int p = 0; p < kCells; ++p)
        if ((live >> p) & 1u) cells.push_back(1u << p);
    const int n = static_cast<int>(cells.size());
    for (int size = 0; size <= n && size <= most; ++size) {
        // Every choice of `size` of the live cells: next_permutation over a
        // vector of flags, the chosen ones last.
        std::vector<bool> pick(cells.size(), false);
        std::fill(pick.end() - size, pick.end(), true);
        do {
            unsigned chosen = clues;
            for (int i = 0; i < n; ++i)
                if (pick[static_cast<std::size_t>(i)]) chosen |= cells[static_cast<std::size_t>(i)];
            bool fine = hitsAll(chosen, system.sets);
            for (std::size_t k = 0; fine && k < system.degreeCells.size(); ++k)
                fine = __builtin_popcount(chosen & system.degreeCells[k]) >= system.degrees[k];
            if (fine) return size;
        } while (std::next_permutation(pick.begin(), pick.end()));
    }
    return most < kCells ? most + 1 : kCells + 1;
}

TEST(DegreeHolders, SwappedFamilyNeverClaimsMoreThanTheBruteForceTwin) {
    std::mt19937 random(2024);
    int swaps = 0, cuts = 0, severalSwaps = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const System system = randomSystem(random);
        std::vector<CellSet> collection;
        for (unsigned set : system.sets)
            collection.push_back(cellsOfMask(set));
        std::vector<DegreeSet> degreeSets;
        for (std::size_t k = 0; k < system.degreeCells.size(); ++k) {
            DegreeSet set;
            set.cells[0] = system.degreeCells[k];
            set.cellCount = __builtin_popcount(system.degreeCells[k]);
            set.degree = system.degrees[k];
            degreeSets.push_back(set);
        }
        DegreeHolders holders;
        holders.build(collection, degreeSets, 1 + static_cast<int>(random() % 6));

        for (int node = 0; node < 4; ++node) {
            unsigned clues = 0, dead = 0;
            for (int p = 0; p < kCells; ++p) {
                const unsigned draw = random() % 8;
                if (draw == 0) clues |= 1u << p;
                if (draw == 1) dead |= 1u << p;
            }
            const unsigned live = ((1u << kCells) - 1) & ~clues & ~dead;
            // The greedy family over the unhit sets in collection order.
            std::vector<Member> family;
            CellSet used;
            bool emptyPart = false;
            for (std::size_t i = 0; i < system.sets.size(); ++i) {
                if (system.sets[i] & clues) continue;
                const CellSet part = cellsOfMask(system.sets[i] & live);
                if (part.empty()) emptyPart = true;
                if (part.meets(used)) continue;
                used |= part;
                family.push_back({part, 1, static_cast<int>(i)});
            }
            if (emptyPart) continue;
            const int need = static_cast<int>(family.size());
            const int cluesLeft = need + static_cast<int>(random() % 3);
            std::vector<Member> scanned = family;
            CellSet usedByScan = used;
            const int gained =
                holders.swapIn(family.data(), static_cast<int>(family.size()), used,
                               cellsOfMask(clues), cellsOfMask(live), cluesLeft - need);
            const int gainedByScan =
                holders.swapInByScan(scanned.data(), static_cast<int>(scanned.size()), usedByScan,
                                     cellsOfMask(clues), cellsOfMask(live), cluesLeft - need);
            // The fast form and its twin agree member for member.
            ASSERT_EQ(gained, gainedByScan);
            ASSERT_TRUE(used == usedByScan);
            for (std::size_t m = 0; m < family.size(); ++m) {
                ASSERT_TRUE(family[m].live == scanned[m].live);
                ASSERT_EQ(family[m].need, scanned[m].need);
                ASSERT_EQ(family[m].set, scanned[m].set);
            }
            const int fewest = fewestCompletingCells(system, clues, live);
            if (gained > cluesLeft - need) {
                ++cuts;
                EXPECT_GT(fewest, cluesLeft) << "trial " << trial;
            } else {
                EXPECT_LE(need + gained, fewest) << "trial " << trial;
            }
            swaps += gained > 0;
            severalSwaps += gained > 1;
            // The members stay pairwise disjoint, within the live cells and
            // inside `used`.
            CellSet seen;
            for (const Member& member : family) {
                EXPECT_FALSE(member.live.meets(seen));
                EXPECT_TRUE(member.live.within(cellsOfMask(live)));
                EXPECT_TRUE(member.live.within(used));
                seen |= member.live;
            }
        }
    }
    // The cases exercise the swaps and the cuts, not only the plain family.
    EXPECT_GT(swaps, 100);
    EXPECT_GT(cuts, 20);
    EXPECT_GT(severalSwaps, 5);
}

// Lists of more than 64 degree sets, so that masks take several words: many
// unions that all hold the first set, the fast form against the scan.
TEST(DegreeHolders, FastFormEqualsScanOnLongLists) {
    std::mt19937 random(77);
    int swaps = 0;
    for (int trial = 0; trial < 20; ++trial) {
        System system = randomSystem(random);
        system.degreeCells.clear();
        system.degrees.clear();
        for (int i = 0; i < 400 && system.degreeCells.size() < 200; ++i) {
            unsigned cells = system.sets[0];
            for (int k = 0; k < 3; ++k)
                cells |= system.sets[random() % system.sets.size()];
            const int degree = degreeIn(cells, system.sets);
            if (degree >= 2) {
                system.degreeCells.push_back(cells);
                system.degrees.push_back(degree);
            }
        }
        std::vector<CellSet> collection;
        for (unsigned set : system.sets)
            collection.push_back(cellsOfMask(set));
        std::vector<DegreeSet> degreeSets;
        for (std::size_t k = 0; k < system.degreeCells.size(); ++k) {
            DegreeSet set;
            set.cells[0] = system.degreeCells[k];
            set.degree = system.degrees[k];
            degreeSets.push_back(set);
        }
        DegreeHolders holders;
        holders.build(collection, degreeSets);
        for (int node = 0; node < 200; ++node) {
            unsigned clues = 0, dead = 0;
            for (int p = 0; p < kCells; ++p) {
                const unsigned draw = random() % 10;
                if (draw == 0 && ((system.sets[0] >> p) & 1u) == 0) clues |= 1u << p;
                if (draw == 1) dead |= 1u << p;
            }
            const unsigned live = ((1u << kCells) - 1) & ~clues & ~dead;
            std::vector<Member> family;
            CellSet used;
            for (std::size_t i = 0; i < system.sets.size(); ++i) {
                const CellSet part = cellsOfMask(system.sets[i] & live);
                if ((system.sets[i] & clues) || part.empty() || part.meets(used)) continue;
                used |= part;
                family.push_back({part, 1, static_cast<int>(i)});
            }
            std::vector<Member> scanned = family;
            CellSet usedByScan = used;
            const int room = static_cast<int>(random() % 3);
            const int gained = holders.swapIn(family.data(), static_cast<int>(family.size()), used,
                                              cellsOfMask(clues), cellsOfMask(live), room);
            const int gainedByScan =
                holders.swapInByScan(scanned.data(), static_cast<int>(scanned.size()), usedByScan,
                                     cellsOfMask(clues), cellsOfMask(live), room);
            ASSERT_EQ(gained, gainedByScan);
            ASSERT_TRUE(used == usedByScan);
            for (std::size_t m = 0; m < family.size(); ++m) {
                ASSERT_TRUE(family[m].live == scanned[m].live);
                ASSERT_EQ(family[m].need, scanned[m].need);
            }
            swaps += gained > 0;
        }
    }
    EXPECT_GT(swaps, 100);
}

// The tail's part masks and live counts in their plainest form, for the
// two-clue regions of the tail (search/TailDegrees.h).
struct PartBits {
    std::uint64_t bits = 0;
    bool empty() const { return bits == 0; }
    int takeLowest() {
        const int part = __builtin_ctzll(bits);
        bits &= bits - 1;
        return part;
    }
    friend PartBits operator-(PartBits a, PartBits b) { return {a.bits & ~b.bits}; }
    friend PartBits operator&(PartBits a, PartBits b) { return {a.bits & b.bits}; }
    PartBits& operator|=(PartBits other) {
        bits |= other.bits;
        return *this;
    }
};
struct PartCounts {
    int count[64] = {};
    void decrement(PartBits parts) {
        while (!parts.empty())
            --count[parts.takeLowest()];
    }
    void removeCells(CellSet cells, const PartBits* holders, PartBits within) {
        while (!cells.empty())
            decrement(holders[cells.takeLowest()] & within);
    }
    PartBits zero(PartBits within) const {
        PartBits none;
        while (!within.empty()) {
            const int part = within.takeLowest();
            if (count[part] == 0) none.bits |= std::uint64_t{1} << part;
        }
        return none;
    }
};

// The two-clue regions as first written, walking every private part of every
// member: the twin of tail_degrees::regionGain, which finds the same regions
// from the cells' side.
template <class Mask>
int regionGainByParts(const CellSet* members, const Mask* meeting, int memberCount,
                      const CellSet* partCells, const CellSet& live, int wanted, CellSet& regions,
                      int& pairRegions) {
    Mask once, twice, thrice;
    for (int m = 0; m < memberCount; ++m) {
        thrice |= twice & meeting[m];
        twice |= once & meeting[m];
        once |= meeting[m];
    }
    regions = CellSet{};
    pairRegions = 0;
    std::vector<bool> replaced(memberCount);
    std::vector<CellSet> common(memberCount), region(memberCount);
    int gain = 0;
    for (int m = 0; m < memberCount; ++m) {
        Mask own = meeting[m] - twice;
        CellSet shared = members[m];
        CellSet cellsTaken = members[m];
        while (!own.empty()) {
            const CellSet cells = partCells[own.takeLowest()] & live;
            if (cells.meets(regions)) continue;
            if ((shared & cells) == shared) continue;
            shared &= cells;
            cellsTaken |= cells;
            if (shared.empty()) break;
        }
        common[m] = shared;
        region[m] = cellsTaken;
        if (!shared.empty()) continue;
        regions |= cellsTaken - members[m];
        replaced[m] = true;
        if (++gain >= wanted) return gain;
    }
    if (wanted - gain != 1 || gain > 1) return gain;
    const int paired = std::min(memberCount, tail_degrees::kMostPaired);
    for (int a = 0; a < paired; ++a) {
        if (replaced[a] || (region[a] - members[a]).meets(regions)) continue;
        const Mask twoOnly = (meeting[a] & twice) - thrice;
        if (twoOnly.empty()) continue;
        for (int b = a + 1; b < paired; ++b) {
            if (replaced[b]) continue;
            const Mask both = twoOnly & meeting[b];
            if (both.empty() || (region[b] - members[b]).meets(regions)) continue;
            bool three = true;
            CellSet xs = common[a];
            while (three && !xs.empty()) {
                const int x = xs.takeLowest();
                CellSet ys = common[b];
                Mask rest = both;
                while (!rest.empty() && !ys.empty()) {
                    const CellSet cells = partCells[rest.takeLowest()] & live;
                    if (!cells.contains(x) && !cells.meets(regions)) ys &= cells;
                }
                three = ys.empty();
            }
            if (!three) continue;
            CellSet joined = region[a] | region[b];
            Mask rest = both;
            while (!rest.empty()) {
                const CellSet cells = partCells[rest.takeLowest()] & live;
                if (!cells.meets(regions)) joined |= cells;
            }
            regions |= joined - members[a] - members[b];
            ++pairRegions;
            return gain + 1;
        }
    }
    return gain;
}

// At random nodes of random set systems, the greedy family of disjoint live
// parts (fewest live cells first) and its two-clue regions: the need they
// claim (one member's or two members' regions) never exceeds the fewest live
// cells that hit every set, and a cell that dies lies in no hitting set of at
// most the clues left. The regions are those of the twin that walks the
// parts. The family meets every part, so no part loses its last live cell and
// the step never cuts.
TEST(DegreeHolders, TailRegionsNeverClaimMoreThanTheBruteForceTwin) {
    std::mt19937 random(4242);
    int gains = 0, cuts = 0, shrinks = 0, severalGains = 0, pairRegions = 0;
    for (int trial = 0; trial < 150; ++trial) {
        System system = randomSystem(random);
        system.degreeCells.clear();
        system.degrees.clear();
        for (int node = 0; node < 4; ++node) {
            unsigned clues = 0, dead = 0;
            for (int p = 0; p < kCells; ++p) {
                const unsigned draw = random() % 10;
                if (draw == 0) clues |= 1u << p;
                if (draw == 1) dead |= 1u << p;
            }
            const unsigned liveBits = ((1u << kCells) - 1) & ~clues & ~dead;
            const CellSet live = cellsOfMask(liveBits);
            std::vector<CellSet> parts;
            bool emptyPart = false;
            for (unsigned set : system.sets)
                if ((set & clues) == 0) {
                    parts.push_back(cellsOfMask(set & liveBits));
                    emptyPart = emptyPart || parts.back().empty();
                }
            if (emptyPart || parts.empty()) continue;
            std::stable_sort(parts.begin(), parts.end(), [](const CellSet& a, const CellSet& b) {
                return a.count() < b.count();
            });
            PartBits holders[128];
            PartCounts counts;
            PartBits unhit;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                unhit.bits |= std::uint64_t{1} << i;
                counts.count[i] = parts[i].count();
                CellSet cells = parts[i];
                while (!cells.empty())
                    holders[cells.takeLowest()].bits |= std::uint64_t{1} << i;
            }
            CellSet members[kCells];
            PartBits meeting[kCells];
            int memberCount = 0;
            CellSet used;
            for (const CellSet& part : parts)
                if (!part.meets(used)) {
                    used |= part;
                    members[memberCount++] = part;
                }
            for (int m = 0; m < memberCount; ++m)
                for (std::size_t i = 0; i < parts.size(); ++i)
                    if (parts[i].meets(members[m])) meeting[m].bits |= std::uint64_t{1} << i;

            // Claims reach memberCount + 3 at most, the clues left
            // memberCount + 2: fewer cells are all the checks need.
            const int fewest = fewestCompletingCells(system, clues, liveBits, memberCount + 3);
            // Regions of two members are looked for at one gain only: every
            // gain wanted up to three.
            for (int wanted = 1; wanted <= 3; ++wanted) {
                CellSet regions;
                int pairs = 0;
                const int gain =
                    tail_degrees::regionGain(members, meeting, memberCount, parts.data(), holders,
                                             live, wanted, regions, &pairs);
                CellSet twinRegions;
                int twinPairs = 0;
                EXPECT_EQ(gain, regionGainByParts(members, meeting, memberCount, parts.data(), live,
                                                  wanted, twinRegions, twinPairs))
                    << "trial " << trial;
                EXPECT_TRUE(regions == twinRegions) << "trial " << trial;
                EXPECT_EQ(pairs, twinPairs) << "trial " << trial;
                EXPECT_LE(memberCount + gain, fewest) << "trial " << trial;
                EXPECT_LE(gain, wanted);
                EXPECT_TRUE(regions.within(live - used));
                pairRegions += pairs;
                gains += gain > 0;
                severalGains += gain > 1;
            }

            const int left = memberCount + 1 + static_cast<int>(random() % 2);
            CellSet after = live;
            // Both forms of the kill, on alternate trials.
            const tail_degrees::Step step =
                trial % 2 == 0
                    ? tail_degrees::raiseNeed<true>(members, meeting, memberCount, left,
                                                    parts.data(), holders, unhit, counts, after)
                    : tail_degrees::raiseNeed<false>(members, meeting, memberCount, left,
                                                     parts.data(), holders, unhit, counts, after);
            if (step == tail_degrees::Step::Cut) {
                ++cuts;
                EXPECT_GT(fewest, left) << "trial " << trial;
                continue;
            }
            if (step == tail_degrees::Step::Same) {
                EXPECT_TRUE(after == live);
                continue;
            }
            ++shrinks;
            EXPECT_TRUE(after.within(live) && !(after == live));
            CellSet dying = live - after;
            while (!dying.empty()) {
                const int cell = dying.takeLowest();
                EXPECT_GT(1 + fewestCompletingCells(system, clues | 1u << cell,
                                                    liveBits & ~(1u << cell), left),
                          left)
                    << "trial " << trial << " cell " << cell;
            }
            for (std::size_t i = 0; i < parts.size(); ++i)
                EXPECT_EQ(counts.count[i], (parts[i] & after).count());
        }
    }
    // The cases exercise the regions and the deaths.
    EXPECT_GT(gains, 50);
    EXPECT_GT(severalGains, 5);
    EXPECT_GT(pairRegions, 20);
    EXPECT_EQ(cuts, 0);
    EXPECT_GT(shrinks, 10);
}

// What one search made: its candidates (each once) and its unique puzzles.
class Recording : public SearchEvents {
  public:
    void puzzleFound(PuzzleKind kind, const char* puzzle) override {
        if (kind == PuzzleKind::Unique) puzzles.insert(puzzle);
    }
    std::set<std::pair<std::uint64_t, std::uint64_t>> candidates;
    std::set<std::string> puzzles;
    std::int64_t nodes = 0;
};

// Line `index` (0-based) of a file of the test data.
std::string dataLine(const std::string& name, int index) {
    std::ifstream in(testDataPath(name));
    std::string line;
    for (int k = 0; k <= index && std::getline(in, line); ++k) {
    }
    return line.substr(0, 81);
}

// tailClues < 0 keeps the engine's default.
Recording searchBelow(const GridUnavoidables& unavoidables, int clueTarget, bool degreeSets,
                      const CellSet& clues, int tailClues = -1, bool tailRegions = true) {
    HittingSearch search;
    HittingSearchOptions options;
    options.clueTarget = clueTarget;
    options.degreeSets = degreeSets;
    options.tailRegions = tailRegions;
    if (tailClues >= 0) options.tailClues = tailClues;
    options.learnedCapacity = 0; // every hitting set reaches the leaves
    EXPECT_TRUE(search.prepare(unavoidables, options)) << search.error();
    Recording recording;
    search.setCandidateObserver([&](const CellSet& candidate) {
        EXPECT_TRUE(recording.candidates.insert({candidate.low, candidate.high}).second);
    });
    EXPECT_TRUE(search.searchFrom(clues, CellSet::all() - clues, recording));
    recording.nodes = search.totals().nodes;
    return recording;
}

TEST(DegreeHolders, SearchFindsTheSamePuzzlesWithAndWithoutDegreeSets) {
    struct Case {
        const char* name;
        std::string grid;
        std::string puzzle; // a puzzle of the grid: the clues searched below
        int fixedClues;     // the first clues of `puzzle` fixed
        int clueTarget;
    };
    // Branches of 17-clue searches below the first clues of a public puzzle.
    const Case cases[] = {
        {"sample grid", readTextFile(sourcePath("samples/grid17.txt")).substr(0, 81),
         "000000010400000000020000000000050407008000300001090000300400200050100000000806000", 7,
         17},
        {"a grid of the public list", dataLine("puzzles17-solutions.txt", 1000),
         dataLine("puzzles17.txt", 1000), 7, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.grid.size(), 81u);
        ComputedSets computed = computeUnavoidableSets(c.grid.c_str(), RuleSet::Standard, true);
        std::erase_if(computed.sets,
                      [](const UnavoidableSet& set) { return set.size > SearchSet::kMaxCells; });
        GridUnavoidables unavoidables;
        ASSERT_TRUE(unavoidables.assign(c.grid.c_str(), computed.sets,
                                        chooseDisjointCollection(computed.sets), 1 << 30));
        CellSet clues;
        for (int p = 0, fixed = 0; p < 81 && fixed < c.fixedClues; ++p)
            if (c.puzzle[static_cast<std::size_t>(p)] != '0') {
                clues.add(p);
                ++fixed;
            }
        // plain and withDegrees: the lists at every node, so that the node
        // counts compare the bounds alone; tail: the default search, which
        // branches in its own order, with its two-clue regions and without
        // them, and with the degree sets on the lists above it.
        const Recording plain = searchBelow(unavoidables, c.clueTarget, false, clues, 0);
        const Recording withDegrees = searchBelow(unavoidables, c.clueTarget, true, clues, 0);
        const Recording tail = searchBelow(unavoidables, c.clueTarget, false, clues);
        const Recording tailOneClue =
            searchBelow(unavoidables, c.clueTarget, false, clues, -1, false);
        const Recording tailDegrees = searchBelow(unavoidables, c.clueTarget, true, clues);
        EXPECT_EQ(withDegrees.puzzles, plain.puzzles);
        EXPECT_EQ(tail.puzzles, plain.puzzles);
        EXPECT_EQ(tail.candidates, plain.candidates);
        EXPECT_EQ(tailOneClue.candidates, plain.candidates);
        EXPECT_EQ(tailDegrees.puzzles, plain.puzzles);
        EXPECT_LT(withDegrees.nodes, plain.nodes);
        EXPECT_LT(tail.nodes, tailOneClue.nodes);
        if (!c.puzzle.empty()) {
            EXPECT_EQ(plain.puzzles.count(c.puzzle), 1u);
        }

        const std::vector<DegreeSet> degreeSets =
            findDegreeSets(c.grid.c_str(), RuleSet::Standard, computed.sets);
        for (const Recording* degrees : {&withDegrees, &tailDegrees}) {
            for (const auto& candidate : degrees->candidates)
                EXPECT_EQ(plain.candidates.count(candidate), 1u);
            for (const auto& [low, high] : plain.candidates) {
                if (degrees->candidates.count({low, high})) continue;
                const CellSet cells{low, high};
                bool shortOfSome = false;
                for (const DegreeSet& set : degreeSets) {
                    int inside = 0;
                    for (int p = 0; p < 81; ++p)
                        inside += set.contains(p) && cells.contains(p);
                    shortOfSome = shortOfSome || inside < set.degree;
                }
                EXPECT_TRUE(shortOfSome);
            }
        }
    }
}

} // namespace
