// The preparation of a grid's sets as both programs run it: the quick and the
// full computation, the cache file shared by the two programs, the external
// file, the cut to the mask width with its note, and the set tool's reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/BruteForce.h"
#include "support/TestSupport.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/PairAndRegionSets.h"
#include "unavoidables/PatternSets.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

// Output is compared whole in many tests, so this text has to match to the letter, closing empty
// line included. The file name carries no directory because the programs are started inside the
// directory that holds g.txt.
const std::string kRead365 = "Read 365 unavoidable sets from g.unav.txt (will not compute\n"
                             "unavoidable sets again, please delete the file g.unav.txt to\n"
                             "compute the unavoidable sets for this grid from scratch).\n\n";
// The worked example has the same maximum in the quick and the full collection, so one constant
// serves both kinds of run.
const std::string kMcn12 =
    "The maximum # of disjoint unavoidable sets (max clique number -- MCN) is 12.\n";
// Each of the 12 disjoint sets needs a clue of its own, so 7 clues cannot hit them all and the run
// ends without a search. That keeps the sweeper tests down to the preparation of the sets.
const std::string kNoSeven =
    "\nThere does not exist a 7 as we have found 12 disjoint unavoidable sets.\n";

// The argument is the number of sets kept beside the maximal collection, not the total: note(64)
// with a collection of 12 stands for 76 sets in use.
std::string note(int additional) {
    return "NOTE: using only " + std::to_string(additional) +
           " additional unavoidable sets (not counting those\n"
           "unavoidable sets that belong to the max collection of pairwise\n"
           "disjoint unavoidables).  Please use another version of sweeper\n"
           "if this is not sufficient.\n";
}

// Each call makes a directory of its own, so a cache file written by one test cannot change what
// another reads. Tests that want the cache reuse the returned directory for several runs.
std::string gridDirectory(const std::string& gridLines) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", gridLines);
    return directory;
}

// The arguments are pasted into the command line as they are, which lets the JSON tests append
// redirections such as 2>/dev/null. File names in them are relative to the directory.
ProgramResult run(const std::string& program, const std::string& arguments,
                  const std::string& directory) {
    return runProgram(binaryPath(program) + " " + arguments, "", directory);
}

// The quick collection of the example grid, computed in this process.
UnavoidableSetList quickSetsOfExample() {
    // The order of this list matters as well as its content: chooseDisjointCollection returns
    // indices into it, and the expected reports print the sets in this order.
    return computeUnavoidableSets(kExampleGrid, RuleSet::Standard, false).sets;
}

// Gives the cell codes in stored order without spaces, such as {12,13,72,73}. The same form is
// written to external files as input and expected in the set tool's reports.
std::string braceLine(const UnavoidableSet& set) {
    std::string line = "{";
    for (int k = 0; k < set.size; ++k) {
        if (k > 0) line += ',';
        line += std::to_string(set.cells[k]);
    }
    return line + "}";
}

// The union of two disjoint sets: unavoidable, and never found by the
// finders, which return minimal sets only.
UnavoidableSet unionOf(const UnavoidableSet& a, const UnavoidableSet& b) {
    // The result starts as a copy of a, and the cells of b go behind it. The two sets must be
    // disjoint, since a shared cell would be entered twice, and the joint size must fit the cell
    // array.
    UnavoidableSet joined = a;
    for (int k = 0; k < b.size; ++k)
        joined.cells[joined.size++] = b.cells[k];
    // Appending breaks the ascending order of the codes. Sorting restores it, so that the union
    // compares equal to the same set coming back from the computation.
    sortCells(joined);
    return joined;
}

} // namespace

TEST(SweeperPipeline, QuickRunLeavesNoCacheFile) {
    const std::string directory = gridDirectory(std::string(kExampleGrid) + "\n");
    // The hitting-set search takes every set; the classic one only as many
    // as its mask has bits, and says so.
    const ProgramResult result = run("sweeper64", "g.txt 7 -uquick", directory);
    // The 222 sets are the 26 pattern sets of 4 or 6 cells plus the 196 region sets. The 16
    // digit-pair sets add nothing, as the region search finds each of them too.
    EXPECT_EQ(result.output,
              "Finding only a smaller collection of unavoidable sets (which is quicker).\n"
              "Found 222 unavoidable sets (26 of size 4 or 6).\n" +
                  kMcn12 + kNoSeven);
    // The answer that no 7 exists is a regular result, not a failure, so the status is still 0.
    EXPECT_EQ(result.exitStatus, 0);
    const ProgramResult classic = run("sweeper64", "g.txt 7 -uquick -classic", directory);
    // The count line still reports all 222 sets; only the note tells of the cut. The mask of 64
    // bits and the collection of 12 leave 76 sets in use.
    EXPECT_EQ(classic.output,
              "Finding only a smaller collection of unavoidable sets (which is quicker).\n"
              "Found 222 unavoidable sets (26 of size 4 or 6).\n" +
                  kMcn12 + note(64) + kNoSeven);
    // Checked after both runs, so neither the default search nor the classic one may have written
    // the file.
    EXPECT_FALSE(fileExists(directory + "/g.unav.txt"));
}

TEST(SweeperPipeline, FullRunWritesTheCacheThatLaterRunsRead) {
    const std::string directory = gridDirectory(std::string(kExampleGrid) + "\n");
    const ProgramResult first = run("sweeper64", "g.txt 7", directory);
    // The full computation gives 143 sets more than the quick one, yet the count of small sets
    // stays at 26, because the pattern finder already gives all of those.
    EXPECT_EQ(first.output,
              "Finding unavoidable sets (this takes about two minutes on a 2 GHz computer).\n"
              "ssssuuuuddddooookkkkuuuu\n\n"
              "Found 365 unavoidable sets (26 of size 4 or 6).\n" +
                  kMcn12 + kNoSeven);
    // Fatal on failure: without the file the loop below would compute in each build instead of
    // reading.
    ASSERT_TRUE(fileExists(directory + "/g.unav.txt"));
    // Every later run reads it, -uquick or not, whatever the width of the build.
    const std::pair<const char*, int> builds[] = {{"sweeper64", 64},
                                                  {"sweeper128", 128},
                                                  {"sweeper192", 192},
                                                  {"sweeper256", 256},
                                                  {"sweeper320", 320}};
    // Even the widest build has to cut: 12 + 320 = 332 is less than 365, so the note is expected
    // from every program in the table.
    for (const auto& [program, additional] : builds) {
        // With a cache file present -uquick has no effect: the output starts with the read notice,
        // has no message about a smaller collection, and counts 365 sets rather than 222.
        const ProgramResult again = run(program, "g.txt 7 -uquick -classic", directory);
        EXPECT_EQ(again.output, kRead365 + "Found 365 unavoidable sets (26 of size 4 or 6).\n" +
                                    kMcn12 + note(additional) + kNoSeven)
            << program;
    }
    // Under other rules the cache file is another one.
    EXPECT_EQ(deriveCacheFileName(directory + "/g.txt", RuleSet::Standard),
              directory + "/g.unav.txt");
}

TEST(SweeperPipeline, ExternalSetsJoinButNeverReachTheCache) {
    const UnavoidableSetList sets = quickSetsOfExample();
    // The indices point to pairwise disjoint sets, which is what unionOf requires of its
    // arguments.
    const std::vector<int> chosen = chooseDisjointCollection(sets);
    const UnavoidableSet joined = unionOf(sets[chosen[0]], sets[chosen[1]]);
    UnavoidableSet big = unionOf(unionOf(sets[chosen[0]], sets[chosen[1]]), sets[chosen[2]]);
    // Adds one more chosen set at a time until the union passes the limit of 24 cells. Sets have
    // at least 4 cells, so seven of them are enough (7 x 4 = 28) and the index stays within the 12
    // chosen.
    for (int i = 3; big.size <= 24; ++i)
        big = unionOf(big, sets[chosen[i]]);
    // Four candidates with four different fates. Only the third may raise the count, so the totals
    // below show at once whether one of the others slipped in.
    const std::string external = braceLine(sets[0]) + "\n" + // a duplicate of a found set
                                 "{11,12}\n" +               // not unavoidable
                                 braceLine(joined) + "\n" +  // new and unavoidable
                                 braceLine(big) + "\n";      // unavoidable but too large to search
    const std::string directory = gridDirectory(std::string(kExampleGrid) + "\n");
    writeTextFile(directory + "/ext.txt", external);

    const ProgramResult quick = run("sweeper64", "g.txt 7 -uquick -unav ext.txt", directory);
    // 222 + 1 = 223: just the joined set is new. The number of ignored sets covers the oversized
    // one alone, not the duplicate or the set that is not unavoidable.
    EXPECT_NE(quick.output.find("Ignoring 1 unavoidable sets of more than 24 cells.\n"
                                "Found 223 unavoidable sets (26 of size 4 or 6).\n"),
              std::string::npos)
        << quick.output;

    // The quick run before left no cache file, so this run computes all sets, writes the cache and
    // then counts 365 + 1 = 366.
    const ProgramResult full = run("sweeper64", "g.txt 7 -unav ext.txt", directory);
    EXPECT_NE(full.output.find("Found 366 unavoidable sets (26 of size 4 or 6).\n"),
              std::string::npos);
    UnavoidableSetList cached;
    // 365 and not 366: the cache holds the computed sets alone. Were the joined set stored, later
    // runs without -unav would use it too.
    EXPECT_EQ(readSetFile(directory + "/g.unav.txt", cached).value(), 365);
    const ProgramResult later = run("sweeper64", "g.txt 7", directory);
    EXPECT_NE(later.output.find("Found 365 unavoidable sets"), std::string::npos);
    // A missing external file adds nothing; it is named, and the run goes on.
    const ProgramResult missing = run("sweeper64", "g.txt 7 -unav none.txt", directory);
    // The expected text is the earlier output with one line put in before the count, which also
    // fixes the place of the message: after the cache notice and before the totals.
    std::string expected = later.output;
    expected.insert(expected.find("Found 365"),
                    "Unable to read external unavoidables from file none.txt.\n");
    EXPECT_EQ(missing.output, expected);
    EXPECT_EQ(missing.exitStatus, later.exitStatus);
}

TEST(ComputedSets, InMemoryComputationMatchesThePipelineAndPrintsNothing) {
    // Quick and full, on two grids: the same sets and count of small sets as
    // the programs' pipeline without a cache file, the chosen collection of
    // the programs, and not a character printed.
    PipelineOptions noCache;
    // Without this the pipeline could read or write a cache file named after unused.txt, and the
    // quick and full rounds would no longer be independent.
    noCache.useCacheFile = false;
    QuietEvents quiet;
    for (const std::string& grid : {std::string(kExampleGrid), randomGrid(11)}) {
        for (const bool full : {false, true}) {
            RunConfig config;
            config.fullUnavoidables = full;
            const PreparedSets prepared = prepareUnavoidableSets(
                grid.c_str(), "unused.txt", std::nullopt, config, noCache, quiet);
            // Capturing starts after the pipeline has run, so only output of the in-memory
            // computation can fail the check.
            testing::internal::CaptureStdout();
            const ComputedSets computed =
                computeUnavoidableSets(grid.c_str(), RuleSet::Standard, full);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            // The lists must agree in order too, because the chosen collections compared below are
            // indices into them. The plain truth check keeps a failure from printing hundreds of
            // sets.
            EXPECT_TRUE(computed.sets == prepared.sets) << grid << (full ? " full" : " quick");
            EXPECT_EQ(computed.sizeFourOrSix, prepared.sizeFourOrSix);
            EXPECT_EQ(computed.chosen, chooseDisjointCollection(prepared.sets));
        }
    }
}

TEST(ComputedSets, ExtraSetsJoinOnlyWhenUnavoidable) {
    const UnavoidableSetList quick = quickSetsOfExample();
    // A union of two disjoint found sets is unavoidable but no finder gives it; a
    // duplicate of a found set and a single cell are dropped.
    const std::vector<int> chosen = chooseDisjointCollection(quick);
    const UnavoidableSet joined = unionOf(quick[chosen[0]], quick[chosen[1]]);
    // One set that must be accepted, one that is already present, and one that is not unavoidable:
    // a single cell can always be refilled from the rest of the grid.
    const UnavoidableSetList extra = {joined, quick[3], makeUnavoidableSet({11})};
    const ComputedSets computed =
        computeUnavoidableSets(kExampleGrid, RuleSet::Standard, false, extra);
    EXPECT_EQ(computed.sets.size(), quick.size() + 1);
    EXPECT_NE(std::find(computed.sets.begin(), computed.sets.end(), joined), computed.sets.end());
    // The joined set has at least 4 + 4 = 8 cells, so the number of small sets must not move.
    EXPECT_EQ(computed.sizeFourOrSix, 26);
}

TEST(GridUnavoidablesCut, LeavesOutTheLastSetsOutsideTheCollection) {
    const UnavoidableSetList sets = quickSetsOfExample();
    const std::vector<int> chosen = chooseDisjointCollection(sets);
    const int mcn = static_cast<int>(chosen.size());
    // With 222 sets and a collection of 12 the cap is 209, which leaves room for 221 sets: exactly
    // one has to go.
    const int cap = static_cast<int>(sets.size()) - mcn - 1; // one set too many
    GridUnavoidables unavoidables;
    ASSERT_TRUE(unavoidables.assign(kExampleGrid, sets, chosen, cap));
    EXPECT_EQ(unavoidables.mcn, mcn);
    EXPECT_EQ(unavoidables.setCount, mcn + cap);
    // The chosen collection first, pairwise disjoint, then the others in order.
    std::vector<int> order(chosen);
    // Ends as the highest index outside the collection, the one set that the cut must drop.
    int lastOutside = -1;
    for (int i = 0; i < static_cast<int>(sets.size()); ++i)
        if (std::find(chosen.begin(), chosen.end(), i) == chosen.end())
            order.push_back(i), lastOutside = i;
    // The others were appended by rising index, so this takes away the last entry of the order.
    // Chosen sets are never dropped, even when one of them is the last in the list.
    order.erase(std::find(order.begin(), order.end(), lastOutside));
    for (int r = 0; r < unavoidables.setCount; ++r) {
        const UnavoidableSet& expected = sets[order[r]];
        const SearchSet& record = unavoidables.sets[r];
        ASSERT_EQ(record.size, expected.size);
        std::uint32_t mask[3] = {};
        // The mask grows by one cell per step, so prefixMasks[k] has to cover cells 0 to k, the
        // k-th included. The 81 positions spread over three 32-bit words: code 72 is position 55,
        // which is bit 23 of word 1.
        for (int k = 0; k < record.size; ++k) {
            EXPECT_EQ(record.cells[k], expected.cells[k]);
            const int p = codeToPosition(expected.cells[k]);
            mask[p / 32] |= 1u << (p % 32);
            EXPECT_TRUE(std::equal(mask, mask + 3, record.prefixMasks[k]));
        }
    }
    for (int a = 0; a < mcn; ++a)
        for (int b = a + 1; b < mcn; ++b)
            EXPECT_TRUE(areDisjoint(sets[chosen[a]], sets[chosen[b]]));
}

TEST(SetprobeReports, McnListOfThreeGrids) {
    const std::string grids =
        std::string(kExampleGrid) + "\n" + randomGrid(1) + "\n" + randomGrid(2) + "\n";
    const std::string directory = gridDirectory(grids);
    const ProgramResult quick = run("setprobe", "g.txt -mcn -uquick", directory);
    // Only the example's 12 is known beforehand; the values of the random grids are matched as any
    // number. With -mcn the output is just the list, without grids or counts.
    EXPECT_TRUE(std::regex_match(quick.output, std::regex("12, [0-9]+, [0-9]+\n"))) << quick.output;
    EXPECT_EQ(quick.exitStatus, 0);
    EXPECT_FALSE(fileExists(directory + "/g.unav.txt"));

    // With the full computation the search message and the progress
    // characters stand between the values; only the first grid reads or
    // writes the cache file.
    const std::string searching =
        "Finding unavoidable sets \\(this takes about two minutes on a 2 GHz computer\\)\\.\n"
        "ssssuuuuddddooookkkkuuuu\n\n";
    const ProgramResult full = run("setprobe", "g.txt -mcn", directory);
    // The comma comes after the search text of the next grid, not directly after the value before
    // it: each separator is printed together with the value that follows.
    EXPECT_TRUE(std::regex_match(full.output, std::regex(searching + "12" + searching + ", [0-9]+" +
                                                         searching + ", [0-9]+\n")))
        << full.output;
    const ProgramResult cached = run("setprobe", "g.txt -mcn", directory);
    // The notice holds parentheses and dots, which a regular expression would read as groups and
    // wildcards. The replacement puts a backslash before each, turning g.unav.txt into
    // g\.unav\.txt. Grids two and three are still computed in full.
    EXPECT_TRUE(std::regex_match(
        cached.output, std::regex(std::regex_replace(kRead365, std::regex("[().]"), "\\$&") + "12" +
                                  searching + ", [0-9]+" + searching + ", [0-9]+\n")))
        << cached.output;
}

TEST(SetprobeReports, CacheBelongsToTheFirstAcceptedGrid) {
    const std::string second = randomGrid(5);
    const std::string directory =
        gridDirectory("12345\n" + second + "\n" + std::string(kExampleGrid) + "\n");
    run("setprobe", "g.txt -mcn", directory);
    UnavoidableSetList cached;
    // An empty cache would pass the comparison of counts below without proving anything.
    ASSERT_GT(readSetFile(directory + "/g.unav.txt", cached).value(), 0);
    const std::size_t count = cached.size();
    // Drops whatever is not unavoidable in the second grid. If the count stays the same, all the
    // cached sets belong to that grid.
    keepOnlyUnavoidable(cached, second.c_str(), RuleSet::Standard);
    EXPECT_EQ(cached.size(), count);
}

TEST(SetprobeReports, DefaultAndPrintAllForms) {
    const std::string directory = gridDirectory(std::string(kExampleGrid) + "\n");
    const ProgramResult plain = run("setprobe", "g.txt -uquick", directory);
    std::string gridBlock;
    // Cuts the 81 characters into nine rows; row r starts at character 9 * r.
    for (int r = 0; r < 9; ++r)
        gridBlock += std::string(kExampleGrid + 9 * r, 9) + "\n";
    const UnavoidableSetList sets = quickSetsOfExample();
    const std::vector<int> chosen = chooseDisjointCollection(sets);
    std::string collection;
    for (int index : chosen)
        collection += "   " + braceLine(sets[index]) + "\n";
    // Unlike the sweeper, the set tool prints no message about the smaller collection here: the
    // count follows the grid block directly.
    EXPECT_EQ(plain.output, gridBlock + "\nFound 222 unavoidable sets (26 of size 4 or 6).\n\n" +
                                kMcn12 + "One such maximal collection is:\n" + collection + "\n\n");

    std::string everySet;
    for (const UnavoidableSet& set : sets)
        everySet += braceLine(set) + "\n";
    const ProgramResult all = run("setprobe", "g.txt -uquick -p", directory);
    // With -p the count line ends in a colon instead of a full stop, and the sets follow in the
    // order of the computed list.
    EXPECT_EQ(all.output, gridBlock + "\nFound 222 unavoidable sets (26 of size 4 or 6):\n" +
                              everySet + "\n" + kMcn12 + "One such maximal collection is:\n" +
                              collection + "\n\n");
}

TEST(SetprobeReports, VariantRulesDropTheSmallSetCountUnlessAllArePrinted) {
    const std::string grid = randomGridFor(RuleSet::X, 3);
    const std::string directory = gridDirectory(grid + "\n");
    const ProgramResult plain = run("setprobe", "g.txt -uquick -x", directory);
    // The full stop right after the word "sets" is the point of the pattern: a count of small sets
    // in parentheses would stand between them and prevent a match.
    EXPECT_TRUE(
        std::regex_search(plain.output, std::regex("\nFound [0-9]+ unavoidable sets\\.\n\n")))
        << plain.output;
    const ProgramResult all = run("setprobe", "g.txt -uquick -x -p", directory);
    EXPECT_TRUE(std::regex_search(
        all.output, std::regex("\nFound [0-9]+ unavoidable sets \\([0-9]+ of size 4 or 6\\):\n")));
    // A grid that breaks the diagonal rule is skipped with a message.
    const std::string skipped = gridDirectory(std::string(kExampleGrid) + "\n");
    const ProgramResult invalid = run("setprobe", "g.txt -uquick -x", skipped);
    // Two messages: one for the skipped line, and one because no grid is left afterwards. The
    // second case also makes the exit status 1.
    EXPECT_EQ(invalid.output,
              "Invalid grid encountered (not a valid completed grid under the chosen rules), "
              "skipping line.\nNo valid grid in g.txt.\n");
    EXPECT_EQ(invalid.exitStatus, 1);
}

TEST(SetprobeReports, ProgramsShareOneCacheFile) {
    for (const bool probeFirst : {true, false}) {
        // A new directory in each round forces the first program to compute and write the file
        // itself, so both directions of sharing are really tested.
        const std::string directory = gridDirectory(std::string(kExampleGrid) + "\n");
        const std::string first = probeFirst ? "setprobe" : "sweeper64";
        const std::string second = probeFirst ? "sweeper64" : "setprobe";
        run(first, first == "setprobe" ? "g.txt -mcn" : "g.txt 7", directory);
        const ProgramResult later =
            run(second, second == "setprobe" ? "g.txt" : "g.txt 7", directory);
        // The set tool prints the grid (nine lines of nine digits and an empty line) first.
        const std::size_t gridBlockLength = 9 * 10 + 1;
        // The exact position shows that nothing unexpected comes before the notice: 0 for the
        // sweeper, and 9 * 10 + 1 = 91 for the set tool, which prints the grid block first.
        EXPECT_EQ(later.output.find(kRead365), second == "setprobe" ? gridBlockLength : 0)
            << later.output;
        EXPECT_NE(later.output.find("Found 365 unavoidable sets"), std::string::npos);
        EXPECT_NE(later.output.find(kMcn12), std::string::npos);
    }
}

TEST(SetprobeReports, ExternalFileIsReadAndReportedForEveryGrid) {
    const UnavoidableSetList sets = quickSetsOfExample();
    const std::vector<int> chosen = chooseDisjointCollection(sets);
    std::string external;
    // Joins chosen sets 0 and 3, 1 and 4, 2 and 5. No set is used twice, so the three unions are
    // distinct, and none is minimal, so none is in the quick collection already.
    for (int i = 0; i < 3; ++i)
        external += braceLine(unionOf(sets[chosen[i]], sets[chosen[i + 3]])) + "\n";
    const std::string other = randomGrid(11);
    const std::string directory = gridDirectory(std::string(kExampleGrid) + "\n" + other + "\n");
    writeTextFile(directory + "/ext.txt", external);
    // Both runs are quick and leave no cache file, so the external file is the only difference
    // between them.
    const ProgramResult with = run("setprobe", "g.txt -uquick -unav ext.txt", directory);
    const ProgramResult without = run("setprobe", "g.txt -uquick", directory);
    const std::regex found("Found ([0-9]+) unavoidable sets");
    std::vector<int> withCounts, withoutCounts;
    // The iterator refers to the output string and the expression instead of copying them, so both
    // must be named objects that outlive the loop.
    for (auto it = std::sregex_iterator(with.output.begin(), with.output.end(), found);
         it != std::sregex_iterator(); ++it)
        withCounts.push_back(std::stoi((*it)[1]));
    for (auto it = std::sregex_iterator(without.output.begin(), without.output.end(), found);
         it != std::sregex_iterator(); ++it)
        withoutCounts.push_back(std::stoi((*it)[1]));
    ASSERT_EQ(withCounts.size(), 2u);
    ASSERT_EQ(withoutCounts.size(), 2u);
    EXPECT_EQ(withCounts[0], withoutCounts[0] + 3);
    // The unions are unavoidable in the example grid only; for the other grid all three are
    // dropped and its count is unchanged.
    EXPECT_EQ(withCounts[1], withoutCounts[1]);
    const std::string readLine = "Read 3 additional unavoidable sets from ext.txt\n";
    const std::size_t firstRead = with.output.find(readLine);
    ASSERT_NE(firstRead, std::string::npos);
    // The second search starts one character after the first hit. The line reports the sets read
    // from the file, so it says 3 for the second grid as well, where none is kept.
    EXPECT_NE(with.output.find(readLine, firstRead + 1), std::string::npos);

    const ProgramResult missing = run("setprobe", "g.txt -uquick -mcn -unav none.txt", directory);
    // The message comes once per grid, before its value, and a missing file does not stop the
    // list.
    EXPECT_TRUE(std::regex_match(
        missing.output,
        std::regex("Unable to read external unavoidables from file none\\.txt\\.\n12"
                   "Unable to read external unavoidables from file none\\.txt\\.\n, [0-9]+\n")))
        << missing.output;
}

TEST(SetprobeReports, JsonRecordsHoldTheReportAndNothingElseReachesStandardOutput) {
    const std::string directory =
        gridDirectory(std::string(kExampleGrid) + "\nnot a grid\n" + randomGrid(8) + "\n");
    const UnavoidableSetList sets = quickSetsOfExample();
    const std::vector<int> chosen = chooseDisjointCollection(sets);
    nlohmann::json collection = nlohmann::json::array(), every = nlohmann::json::array();
    // Only the first size entries of the cell array belong to the set, so the range ends there and
    // the JSON arrays hold no unused entries.
    for (int index : chosen)
        collection.push_back(
            std::vector<int>(sets[index].cells, sets[index].cells + sets[index].size));
    for (const UnavoidableSet& set : sets)
        every.push_back(std::vector<int>(set.cells, set.cells + set.size));

    // The quick computation first: it writes no cache file for the later runs.
    const ProgramResult quick = run("setprobe", "g.txt -json -p -uquick 2>/dev/null", directory);
    // One record stands on each line, so the text up to the first line break is the example grid's
    // record.
    const nlohmann::json first =
        nlohmann::json::parse(quick.output.substr(0, quick.output.find('\n')));
    EXPECT_EQ(first["sets"], 222);
    EXPECT_EQ(first["sizeFourOrSix"], 26);
    EXPECT_EQ(first["collection"], collection);
    EXPECT_EQ(first["allSets"], every);

    // The first round computes in full and writes the cache file; the later rounds read it for the
    // example grid. The records must satisfy the same checks either way.
    for (const std::string mode : {"", " -p", " -mcn"}) {
        // Skip messages and the search message go to standard error.
        const ProgramResult result =
            run("setprobe", "g.txt -json" + mode + " 2>/dev/null", directory);
        EXPECT_EQ(result.exitStatus, 0);
        std::vector<nlohmann::json> records;
        std::size_t start = 0;
        // Takes the output apart line by line. Each record, the last one too, must end in a line
        // break, and text that is not JSON makes the parser throw, so a stray message cannot go
        // unnoticed.
        while (start < result.output.size()) {
            const std::size_t end = result.output.find('\n', start);
            ASSERT_NE(end, std::string::npos) << result.output;
            records.push_back(nlohmann::json::parse(result.output.substr(start, end - start)));
            start = end + 1;
        }
        ASSERT_EQ(records.size(), 2u) << result.output;
        EXPECT_EQ(records[0]["line"], 1);
        EXPECT_EQ(records[1]["line"], 3);
        EXPECT_EQ(records[0]["grid"], kExampleGrid);
        EXPECT_EQ(records[1]["grid"], randomGrid(8));
        EXPECT_EQ(records[0]["rules"], "standard");
        EXPECT_EQ(records[0]["mcn"], 12);
        EXPECT_EQ(records[0].contains("allSets"), mode == " -p");
        if (mode == " -mcn") {
            EXPECT_FALSE(records[0].contains("collection"));
            continue;
        }
        // The full computation finds more sets than the quick one, the
        // chosen collection among them.
        EXPECT_GT(records[0]["sets"].get<int>(), 222);
        // The larger list does not make the maximal collection larger: it has 12 sets, as in the
        // quick run.
        EXPECT_EQ(records[0]["collection"].size(), 12u);
    }

    run("setprobe", "g.txt -json -uquick 2>messages.txt", directory);
    // The rounds above left a cache file, so even this quick run reads it for the first grid and
    // reports that on standard error. The ten characters of "not a grid" then cause the length
    // message, and the last grid adds nothing.
    EXPECT_EQ(readTextFile(directory + "/messages.txt"),
              kRead365 + "Erroneous line encountered (length < 81 ), skipping line.\n");
}
