// The two drivers and the texts they print: result messages, progress,
// estimate and statistics lines, puzzle file names, the first-clue prompts
// with their failures, unusable or locked puzzle files, a failed write, a
// stop request, the summary and the renaming of a complete search, a second
// run, and branch runs that together give the puzzles of the full search.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "apps/sweeper/SearchMessages.h"
#include "core/ExactCoverModel.h"
#include "search/ClueSweeper.h"
#include "search/PuzzleFile.h"
#include "search/SearchReport.h"
#include "search/SearchSummary.h"
#include "search/StopRequest.h"
#include "support/PrintingSweeper.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

// What one driver run leaves for the assertions: the returned status and the text captured while
// it ran.
struct DriverRun {
    // -1 is neither of the two statuses these tests expect, so a run whose prepare() returns false
    // shows as a failure, not as a searched (0) or stopped (1) run.
    int status = -1;
    std::string output;
};

// Runs the exhaustive driver (or the random one) on the sets with answers
// taken from `answers`, the puzzle files going to `base`.
DriverRun runDriver(const GridUnavoidables& unavoidables, const std::string& base, int clueTarget,
                    int solvePercent, int firstClues, const std::string& answers,
                    bool random = false, const RunConfig& config = searchConfig()) {
    DriverRun run;
    // The answers go through a temporary stream that the exhaustive driver reads in place of
    // standard input, so a test needs no terminal and end of input comes right after the last
    // answer.
    std::FILE* input = std::tmpfile();
    std::fputs(answers.c_str(), input);
    // Without the rewind the driver would start reading at the end of what was just written and
    // see no answers; C also requires a repositioning between writing to a stream and reading from
    // it.
    std::rewind(input);
    // The sweeper lives inside the captured lambda. Text from prepare() is therefore part of the
    // output, and the sweeper is destroyed before the caller looks at the files.
    run.output = capturedOutput([&] {
        PrintingSweeper<1> sweeper;
        // This return leaves the lambda only: the input is still closed below and the status stays
        // -1.
        if (!sweeper.prepare(unavoidables, base, clueTarget, solvePercent, config)) return;
        // A fixed seed makes the random driver choose the same tuples each time, so expected texts
        // and counts can be written out. The exhaustive driver gets it as well.
        sweeper.seedRandom(1);
        // firstClues and the answers matter to the exhaustive driver only; a random run ignores
        // both.
        run.status = random ? sweeper.runRandomSearch() : sweeper.runSearch(firstClues, input);
    });
    // Closing the stream also deletes the temporary file.
    std::fclose(input);
    return run;
}

// The message names both files even in a run that creates no pseudo-puzzle file, so its text is no
// proof that the second file exists.
std::string closing(const std::string& uniqueName, const std::string& pseudoName) {
    return "\nAny puzzles or pseudo-puzzles found were saved to\n" + uniqueName + " respectively " +
           pseudoName + ".\n";
}

// The line after the closing message, without pseudo-puzzles.
std::string totals(long long candidates, long long uniques, const std::string& summaryName) {
    return "Totals: " + std::to_string(candidates) + " candidates, " + std::to_string(uniques) +
           " unique puzzles; summary in " + summaryName + ".\n";
}

// Gives each test an empty directory of its own. GoogleTest builds a new fixture object per test,
// so files, partial files and summaries of one test cannot change the outcome of another.
class Drivers : public testing::Test {
  protected:
    void SetUp() override {
        directory_ = makeTempDirectory();
        // A prefix, not a file: the drivers append endings such as "-17-puzzles.txt" to it. The
        // summary records file names without the directory, which is why the tests look for
        // "g-17-..." there.
        base_ = directory_ + "/g";
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the link to /dev/full
    // made by one of the tests leaves the device alone.
    void TearDown() override { std::filesystem::remove_all(directory_); }
    std::string directory_, base_;
};

} // namespace

// The table crosses the scope (whole grid or branch) with the solved percentage (100, 0, or
// between) and the counts found. Pseudo-puzzles are mentioned only when no unique puzzle was
// found: 3 uniques and 5 pseudos give the line about the 3 alone. At 0% the counts found play no
// part and the number of candidates is printed. Line breaks inside the texts are part of what is
// compared.
TEST(SearchReport, ResultMessagesByScopePercentageAndCounts) {
    const struct {
        bool branch;
        int percent;
        std::int64_t uniques, pseudos;
        const char* expected;
    } cases[] = {
        {false, 100, 3, 5, "There are 3 12-puzzles for this grid (all puzzles were solved).\n"},
        {false, 100, 0, 5,
         "No 12-puzzle exists for this grid (all puzzles were solved).\nThere are 5 "
         "pseudo-11-puzzles for this grid (all puzzles were solved).\n"},
        {false, 100, 0, 0,
         "No 12-puzzle exists for this grid (all puzzles were solved).\nNo pseudo-11-puzzle "
         "exists for this grid (all puzzles were solved).\n"},
        {false, 0, 3, 5,
         "Total number of puzzles to be solved (puzzles were only generated): 6000000000.\n"},
        {false, 40, 3, 0, "Found 3 12-puzzles for this grid (but only solved 40% of puzzles).\n"},
        {false, 40, 0, 5,
         "No 12-puzzle found for this grid (but only solved 40% of puzzles).\nFound 5 "
         "pseudo-11-puzzles for this grid (but only solved\n40% of puzzles).\n"},
        {false, 40, 0, 0,
         "No 12-puzzle found for this grid (but only solved 40% of puzzles).\nNo pseudo-11-puzzle "
         "exists for this grid (but only solved 40% of puzzles).\n"},
        {true, 100, 3, 5, "There are 3 12-puzzles in this branch (all puzzles were solved).\n"},
        {true, 100, 0, 5,
         "No 12-puzzle exists for this grid in this branch (all puzzles were solved).\nThere are 5 "
         "pseudo-11-puzzles for this grid in this branch (all puzzles\nwere solved).\n"},
        {true, 100, 0, 0,
         "No 12-puzzle exists for this grid in this branch (all puzzles were solved).\nNo "
         "pseudo-11-puzzle exists for this grid in this branch (all puzzles were\nsolved).\n"},
        {true, 0, 0, 0,
         "Total number of puzzles to be solved in this branch (puzzles were only\ngenerated): "
         "6000000000.\n"},
        {true, 40, 3, 5,
         "Found 3 12-puzzles for this grid in this branch (but only solved\n40% of puzzles).\n"},
        {true, 40, 0, 5,
         "No 12-puzzle found for this grid in this branch (but only solved 40% of\npuzzles).\n"
         "Found 5 pseudo-11-puzzles for this grid in this branch (but only\nsolved 40% of "
         "puzzles)."},
        {true, 40, 0, 0,
         "No 12-puzzle found for this grid in this branch (but only solved 40% of\npuzzles).\nNo "
         "pseudo-11-puzzle exists for this grid in this branch (but only solved 40% of\n"
         "puzzles).\n"},
    };
    for (const auto& c : cases) {
        // 6000000000 does not fit in 32 bits; a count narrowed on its way to the text would print
        // as 1705032704 and fail the 0% rows.
        const SearchCounts counts{6000000000LL, c.uniques, c.pseudos};
        // The clue target of 12 also fixes the pseudo-puzzle size in the texts, which is one less:
        // 11.
        EXPECT_EQ(resultMessages(c.branch, c.percent, 12, counts), c.expected)
            << "branch " << c.branch << ", P " << c.percent << ", U " << c.uniques;
    }
    // Counts beyond any list limit print in full.
    EXPECT_EQ(resultMessages(false, 100, 12, {0, 123456, 0}),
              "There are 123456 12-puzzles for this grid (all puzzles were solved).\n");
}

// Times go in as seconds and come out as days, hours and minutes, with leftover seconds dropped
// and not rounded. The boolean argument decides whether the pseudo-puzzle count is shown.
TEST(SearchReport, ProgressEstimateAndStatisticsLines) {
    const SearchCounts counts{5000000000LL, 7, 2};
    // 95 * 60 = 5700 seconds is one hour and 35 minutes. With the flag false, the 2 pseudo-puzzles
    // in the counts stay out of the line.
    EXPECT_EQ(progressLine(1, 96, counts, false, 95 * 60),
              "1/96 (5000000000 puzzles gen'd; 7 uniques found); ETTF 0d 01h 35m\n");
    // 90061 = 86400 + 3600 + 60 + 1, so one day, one hour and one minute, with the last second
    // dropped.
    EXPECT_EQ(progressLine(3, 96, counts, true, 90061),
              "3/96 (5000000000 puzzles gen'd; 7 uniques, 2 pseudos found); ETTF 1d 01h 01m\n");
    // 59 seconds is still 00m, which shows the minutes are cut off and not rounded up.
    EXPECT_EQ(randomProgressLine(25.0, counts, false, 59),
              "25.000% of tuples checked randomly, 5000000000 puzzles gen'd\n   7 uniques found; "
              "ET for full search: 0d 00h 00m\n");
    EXPECT_EQ(randomProgressLine(0.5, counts, true, 3600),
              "0.500% of tuples checked randomly, 5000000000 puzzles gen'd\n   7 uniques, 2 "
              "pseudos found; ET for full search: 0d 01h 00m\n");
    // With no puzzle solved there is no rate to work out, so the line says n/a whatever the two
    // times are.
    EXPECT_EQ(solverStatisticsLine(0, 0, 1),
              "   Time spent in solver: n/a (no puzzles run through solver so far).\n");
    // The arguments are puzzles solved, seconds in the solver and seconds in total: the share is
    // 0.5 / 1.0 = 50.0%, the rate 1 / 0.5 = 2 per second.
    EXPECT_EQ(solverStatisticsLine(1, 0.5L, 1.0L),
              "   Time spent in solver: 50.0% (2 puzzles / second).\n");
    // 0.25 / 2.0 gives 12.5%, and 1000 / 0.25 gives 4000 per second.
    EXPECT_EQ(solverStatisticsLine(1000, 0.25L, 2.0L),
              "   Time spent in solver: 12.5% (4000 puzzles / second).\n");
    // A solver time too short for the clock still gives a finite rate.
    EXPECT_EQ(solverStatisticsLine(3, 0, 0).rfind("   Time spent in solver: 0.0% (", 0), 0u);
}

// A pseudo-puzzle file carries n - 1 in its name (24 for n = 25). The cells of a branch follow in
// the order they were chosen, so different branches write to different files.
TEST(SearchReport, PuzzleFileNames) {
    EXPECT_EQ(puzzleFileName("grid1", 25, false, {}), "grid1-25-puzzles.txt");
    EXPECT_EQ(puzzleFileName("grid1", 25, true, {}), "grid1-pseudo-24-puzzles.txt");
    EXPECT_EQ(puzzleFileName("grid1", 25, false, {11, 23}), "grid1-25-puzzles-11-23.txt");
    EXPECT_EQ(puzzleFileName("grid1", 25, true, {11, 23}), "grid1-pseudo-24-puzzles-11-23.txt");
}

// Each set is offered in turn and an answer counts only against the set on offer: 21 is refused
// for clue 1 although it belongs to the second set. Both sets then have their clue and the target
// is 2, so the branch holds exactly one candidate, {12, 22}.
TEST_F(Drivers, PromptsRepeatUntilAValidClueAndNameTheBranch) {
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}, {21, 22, 23}}, {});
    // The last line of answers holds two numbers after a blank. Answers are read one number at a
    // time, so 0 is refused and 22 is taken without a new line in between.
    const DriverRun run = runDriver(unavoidables, base_, 2, 0, 2, "21\n12\n 0 22\n");
    EXPECT_EQ(run.status, 0);
    // The whole output is compared, so any change of wording, spacing or order shows up here. The
    // answers come from a file and are not echoed; the text after each "Enter clue: " is the
    // driver's own.
    EXPECT_EQ(run.output,
              "\nYou have indicated that you wish to specify the first 2 clues by hand.\n"
              "Please choose a clue from the following set:\n   {11,12}\n\n"
              "Enter clue: 21 is not a valid clue.  Please choose from the above only.\n"
              "Enter clue: \nUsing 12 as clue no. 1.\n\n"
              "Please choose a clue from the following set:\n   {21,22,23}\n\n"
              "Enter clue: 0 is not a valid clue.  Please choose from the above only.\n"
              "Enter clue: \nUsing 22 as clue no. 2.\n\n"
              "Counting number of puzzles to solve when searching for a 2 ...\n"
              "\nFinished.  Total computation time was 0d 00h 00m.\n"
              "Only a partial search was done -- searched the branch whose first clues are 12, "
              "22\n\n"
              "Total number of puzzles to be solved in this branch (puzzles were only\n"
              "generated): 1.\n" +
                  closing(base_ + "-2-puzzles-12-22-sample.txt",
                          base_ + "-pseudo-1-puzzles-12-22-sample.txt") +
                  totals(1, 0, base_ + "-2-summary-12-22-sample.json"));
    // A counting run cannot find every puzzle: its files are named a sample.
    EXPECT_TRUE(fileExists(base_ + "-2-puzzles-12-22-sample.txt"));
    // A finished run has renamed its partial file, so nothing may remain under that name.
    EXPECT_FALSE(fileExists(base_ + "-2-puzzles-12-22-sample.txt.partial"));
    // This run did not ask for pseudo-puzzles, so the file is not created although the closing
    // message names it.
    EXPECT_FALSE(fileExists(base_ + "-pseudo-1-puzzles-12-22-sample.txt"));
}

// The grid has one disjoint set {11, 12} and a further set {12, 13} that overlaps it. Only
// disjoint sets can be answered by hand, so a request for 2 first clues is cut down to 1.
TEST_F(Drivers, FirstClueCountBeyondTheMcnOrBelowOne) {
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}}, {{12, 13}});
    const DriverRun capped = runDriver(unavoidables, base_, 2, 0, 2, "11\n");
    EXPECT_EQ(capped.status, 0);
    // Only the start of the output is compared: the note has to come before the first prompt.
    EXPECT_EQ(capped.output.rfind(
                  "\nYou have indicated that you wish to specify the first 2 clues by hand.\n"
                  "Note: the maximum number of clues you can specify is 1 for this grid\n"
                  "(=the MCN of this grid).\n"
                  "Please choose a clue from the following set:\n",
                  0),
              0u);
    // Under 11 the set {12, 13} is still unhit: 12 or 13 completes the candidate.
    EXPECT_NE(capped.output.find("in this branch (puzzles were only\ngenerated): 2.\n"),
              std::string::npos);

    // Zero and negative counts mean the same: no clue is asked for and the whole search runs. The
    // empty answers would stop the run if a prompt did appear.
    for (int firstClues : {0, -4}) {
        const DriverRun full = runDriver(unavoidables, base_, 2, 0, firstClues, "");
        EXPECT_EQ(full.status, 0);
        // The counting line must be the very first text, which rules out a prompt or a note before
        // it.
        EXPECT_EQ(full.output.rfind("Counting number of puzzles to solve when searching for a 2 "
                                    "...\n",
                                    0),
                  0u);
        // 81 is the number of cell pairs that hit both {11, 12} and {12, 13}: the 80 pairs
        // containing 12, plus the pair {11, 13}.
        EXPECT_NE(full.output.find("A full search was done (all puzzles were enumerated).\n\n"
                                   "Total number of puzzles to be solved (puzzles were only "
                                   "generated): 81.\n" +
                                   closing(base_ + "-2-puzzles-sample.txt",
                                           base_ + "-pseudo-1-puzzles-sample.txt")),
                  std::string::npos);
    }
}

// A number that is not in the set is asked for again, while text that is not a number, or the end
// of the input, ends the run with status 1. "12abc" counts as text although it starts with a valid
// cell. The 23-digit answer is too large for the usual integer types but still counts as a wrong
// number, so the run goes on and takes 11 and 21.
TEST_F(Drivers, AnswersThatEndOrAreNotNumbersStopTheRun) {
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}, {21, 22}}, {});
    const struct {
        const char* answers;
        const char* message;
    } cases[] = {
        {"", "Enter clue: \nError: standard input ended before clue no. 1 was given.  Nothing was "
             "searched.\n"},
        {"11\n13\n", "Enter clue: 13 is not a valid clue.  Please choose from the above only.\n"
                     "Enter clue: \nError: standard input ended before clue no. 2 was given.  "
                     "Nothing was searched.\n"},
        {"eleven\n", "Enter clue: \nError: \"eleven\" is not a number; clue no. 1 must be given "
                     "as a cell code.  Nothing was searched.\n"},
        {"12abc\n", "Enter clue: \nError: \"12abc\" is not a number; clue no. 1 must be given as "
                    "a cell code.  Nothing was searched.\n"},
        {"99999999999999999999999\n11 21\n",
         "Enter clue: 99999999999999999999999 is not a valid clue.  Please choose from the above "
         "only.\nEnter clue: \nUsing 11 as clue no. 1.\n"},
    };
    for (const auto& c : cases) {
        const DriverRun run = runDriver(unavoidables, base_, 2, 0, 2, c.answers);
        // The expected status follows from the expected text: a message with "Error" means a
        // stopped run (1), one without it a run that reached the search (0).
        const bool completes = std::string(c.message).find("Error") == std::string::npos;
        EXPECT_EQ(run.status, completes ? 0 : 1) << c.answers;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // A stopped run must not even announce the count, so the error comes before any search
        // work.
        if (!completes) {
            EXPECT_EQ(run.output.find("Counting"), std::string::npos);
        }
    }
    EXPECT_FALSE(fileExists(base_ + "-2-puzzles-11.txt"));
}

TEST_F(Drivers, AnyAnswerTextEndsWithASearchOrAClearStop) {
    // Generated answer streams of digits, signs, blanks, letters and bytes
    // beyond ASCII: every run ends, either searched (0) or stopped (1).
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}, {21, 22}}, {});
    // The digits 1 and 2 appear again so that valid cells such as 11 or 21 turn up more often.
    // There is no zero byte, because fputs in runDriver would end the answers there.
    const std::string alphabet = "0123456789+-  \n\t1121x\xff\x01";
    // The C++ standard fixes the output of mt19937 for a given seed, and plain remainders are used
    // in place of a library distribution, whose results may differ between libraries. The same 200
    // streams are therefore tried everywhere.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::string answers;
        // Lengths run from 0 to 39, so an empty input can occur too.
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            answers += alphabet[random() % alphabet.size()];
        const DriverRun run = runDriver(unavoidables, base_, 2, 0, 2, answers);
        // "Finished." is printed only after a search, so the text tells which of the two statuses
        // must have been returned.
        const bool searched = run.output.find("Finished.") != std::string::npos;
        EXPECT_EQ(run.status, searched ? 0 : 1) << answers;
        // A run that did not search must say so, whichever way it was stopped.
        if (!searched) {
            EXPECT_NE(run.output.find("Nothing was searched.\n"), std::string::npos) << answers;
        }
    }
}

TEST_F(Drivers, PuzzleFilesThatCannotBeCreatedOrWritten) {
    const std::string grid = solvePuzzle(kPublic17);
    GridUnavoidables unavoidables;
    // Each of the 17 clues becomes a one-cell set, so a search for 17 clues has a single
    // candidate: the published puzzle itself. Several tests below use this setup for a very short
    // search with a known result.
    fillUnavoidables(unavoidables, grid, singletonSets(cluesOf(kPublic17)), {});

    // The directory "none" does not exist, so opening the partial file fails. The opening line is
    // already printed by then, but no search follows and no summary is mentioned.
    const DriverRun missing = runDriver(unavoidables, directory_ + "/none/g", 17, 100, 0, "");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "Beginning search for a 17 now, solving 100% of puzzles ...\n"
                              "Unable to open file " +
                                  directory_ +
                                  "/none/g-17-puzzles.txt.partial for writing (No such file or "
                                  "directory).\n");

    // The same missing directory with the random driver and pseudo-puzzles switched on; here only
    // the failure status and the absence of a normal ending are checked.
    const DriverRun noPseudo =
        runDriver(unavoidables, directory_ + "/none/g", 17, 100, 0, "", true, searchConfig(true));
    EXPECT_EQ(noPseudo.status, 1);
    EXPECT_EQ(noPseudo.output.find("Finished"), std::string::npos);

    // A write that fails stops the search at once: the file keeps its
    // whole lines under the partial name, the summary says why.
    if (!fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    const std::string partial = base_ + "-17-puzzles.txt.partial";
    // The driver opens the partial name, so a link placed there first sends its output to
    // /dev/full, where writes fail with "No space left on device". The link must exist before the
    // run starts.
    ASSERT_EQ(symlink("/dev/full", partial.c_str()), 0);
    const DriverRun full = runDriver(unavoidables, base_, 17, 100, 0, "");
    EXPECT_EQ(full.status, 1);
    // The one candidate had been generated when the write failed, but its puzzle is not counted as
    // found, hence 1 candidate and 0 unique puzzles.
    const std::string tail = "Error: could not write to " + partial +
                             " (No space left on device).\n\nStopped.  Total computation time "
                             "was 0d 00h 00m.\nThe search is incomplete (a puzzle file could not "
                             "be written); the puzzles found so far are in\n" +
                             partial +
                             ".\nTotals so far: 1 candidates, 0 unique puzzles; summary in " +
                             base_ + "-17-summary.json (not complete).\n";
    // If the output is shorter than the expected tail, the min makes the start 0 and the
    // comparison fails normally. A plain subtraction would wrap around and substr would throw.
    EXPECT_EQ(full.output.substr(full.output.size() - std::min(full.output.size(), tail.size())),
              tail)
        << full.output;
    EXPECT_EQ(full.output.find("Finished"), std::string::npos);
    // The final name stands for a completed search, so a failed run must not produce it.
    EXPECT_FALSE(fileExists(base_ + "-17-puzzles.txt"));
    const std::string summary = readTextFile(base_ + "-17-summary.json");
    // The summary names the file that really holds the lines, which is the partial one here.
    EXPECT_NE(summary.find("  \"uniqueFile\": \"g-17-puzzles.txt.partial\",\n"), std::string::npos);
    EXPECT_NE(summary.find("  \"stopReason\": \"a puzzle file could not be written\",\n"),
              std::string::npos);
    EXPECT_NE(summary.find("  \"complete\": false\n"), std::string::npos) << summary;
}

TEST_F(Drivers, ACompleteSearchRenamesItsFilesAndWritesItsSummary) {
    const std::string grid = solvePuzzle(kPublic17);
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, singletonSets(cluesOf(kPublic17)), {});
    // A partial file left by a killed run is started afresh.
    writeTextFile(base_ + "-17-puzzles.txt.partial", "torn lin");
    const DriverRun run = runDriver(unavoidables, base_, 17, 100, 0, "", false, searchConfig(true));
    ASSERT_EQ(run.status, 0) << run.output;
    // Pseudo-puzzles are switched on, so the totals line carries a third count and the totals()
    // helper does not fit.
    const std::string ending =
        closing(base_ + "-17-puzzles.txt", base_ + "-pseudo-16-puzzles.txt") +
        "Totals: 1 candidates, 1 unique puzzles, 0 pseudo-puzzles; summary "
        "in " +
        base_ + "-17-summary.json.\n";
    // The subtraction in the next check is unsigned, so the test must stop here if the output is
    // too short.
    ASSERT_GE(run.output.size(), ending.size());
    EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending);
    EXPECT_EQ(readTextFile(base_ + "-17-puzzles.txt"), std::string(kPublic17) + "\n");
    // The pseudo-puzzle file is created because the option is on, and stays empty because the only
    // candidate has a unique solution.
    EXPECT_EQ(readTextFile(base_ + "-pseudo-16-puzzles.txt"), "");
    // Neither working name may survive: the puzzle file and the summary both end under their final
    // names.
    EXPECT_FALSE(fileExists(base_ + "-17-puzzles.txt.partial"));
    EXPECT_FALSE(fileExists(base_ + "-17-summary.json.tmp"));
    const std::string summary = readTextFile(base_ + "-17-summary.json");
    // Twelve characters cover the brace, the line end, two blanks, the quoted name, the colon and
    // a blank, so this fixes "grid" as the first member.
    EXPECT_EQ(summary.substr(0, 12), "{\n  \"grid\": ");
    // Each fragment includes its indent, comma and line end, so the layout is checked and not just
    // the values; apart from the last, which closes the object, their order is not. The
    // std::string wrappers are needed because a braced list in a range-for must have elements of
    // one type, and the first element is a std::string.
    for (const std::string& member :
         {"  \"grid\": \"" + grid + "\",\n", std::string("  \"rules\": \"standard\",\n"),
          std::string("  \"n\": 17,\n"),
          std::string("  \"options\": {\"solve\": 100, \"pseudos\": true, \"random\": false, "
                      "\"uquick\": true, \"unav\": null, \"learn\": false, \"threads\": 1},\n"),
          std::string("  \"branch\": [],\n"), std::string("  \"branchSets\": [],\n"),
          std::string("  \"candidates\": 1,\n"), std::string("  \"uniques\": 1,\n"),
          std::string("  \"pseudos\": 0,\n"),
          std::string("  \"uniqueFile\": \"g-17-puzzles.txt\",\n"),
          std::string("  \"pseudoFile\": \"g-pseudo-16-puzzles.txt\",\n"),
          std::string("  \"stopReason\": null,\n"), std::string("  \"complete\": true\n}\n")})
        EXPECT_NE(summary.find(member), std::string::npos) << member << summary;
}

TEST(SearchSummary, IsJsonWithOneMemberALine) {
    // Any file name survives the escapes; every member is on a line of its own.
    SearchSummary summary;
    summary.gridText = kExampleGrid;
    summary.rules = RuleSet::DG;
    summary.clueTarget = 17;
    // Quotes, a backslash, a tab and a control character all need escaping in JSON. The value must
    // come back unchanged from the parser.
    summary.externalSets = std::string("a \"quoted\" \\ name\twith\x01controls");
    summary.branch = {11, 23};
    summary.branchSets = {{11, 12}, {23, 45, 67}};
    summary.counts = {6000000000LL, 38, 145};
    summary.seconds = 1.5;
    summary.uniqueFile = "g-17-puzzles-11-23.dg.txt";
    summary.stopReason = "stopped by SIGTERM";
    const std::string text = summaryJson(summary);
    // parse() throws on malformed text, which fails the test before any member is looked at.
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json["grid"], kExampleGrid);
    EXPECT_EQ(json["rules"], "dg");
    EXPECT_EQ(json["n"], 17);
    EXPECT_EQ(json["options"]["unav"], *summary.externalSets);
    // The test never sets the percentage, so this shows its default; "complete" below is likewise
    // still at its default of false.
    EXPECT_EQ(json["options"]["solve"], 100);
    EXPECT_EQ(json["branch"], nlohmann::json::array({11, 23}));
    EXPECT_EQ(json["branchSets"][1], nlohmann::json::array({23, 45, 67}));
    EXPECT_EQ(json["candidates"], 6000000000LL);
    // No pseudo-puzzle file was named, and the summary says so with null, not with an empty string
    // or a missing member.
    EXPECT_EQ(json["pseudoFile"], nullptr);
    EXPECT_EQ(json["complete"], false);
    EXPECT_EQ(json.size(), 14u);
    // 14 members on a line each plus the two braces make 16 lines, so nested values such as
    // "options" and "branchSets" must stay on the line of their member.
    EXPECT_EQ(linesOf(text).size(), json.size() + 2);
}

// The order of the runs matters: the full search writes first, its two files are remembered, then
// two sample runs follow with the same base name and must leave both files as they were.
TEST_F(Drivers, OutputNamesKeepSamplesAndOtherRulesApart) {
    // A full search's files stay as they are under a sample run (-solve
    // below 100, -random) and a run under other rules; each writes its own.
    const std::string grid = solvePuzzle(kPublic17);
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, singletonSets(cluesOf(kPublic17)), {});
    ASSERT_EQ(runDriver(unavoidables, base_, 17, 100, 0, "").status, 0);
    const std::string fullFile = readTextFile(base_ + "-17-puzzles.txt");
    const std::string fullSummary = readTextFile(base_ + "-17-summary.json");
    ASSERT_EQ(fullFile, std::string(kPublic17) + "\n");

    // This counting run and the random run after it share the same sample names, so the later one
    // replaces the files of the earlier. That is why the sample summary below must show the random
    // run.
    EXPECT_EQ(runDriver(unavoidables, base_, 17, 0, 0, "").status, 0);
    EXPECT_EQ(runDriver(unavoidables, base_, 17, 100, 0, "", true).status, 0);
    EXPECT_EQ(readTextFile(base_ + "-17-puzzles-sample.txt"), std::string(kPublic17) + "\n");
    EXPECT_NE(readTextFile(base_ + "-17-summary-sample.json").find("\"random\": true"),
              std::string::npos);
    EXPECT_EQ(readTextFile(base_ + "-17-puzzles.txt"), fullFile);
    EXPECT_EQ(readTextFile(base_ + "-17-summary.json"), fullSummary);

    // The rule set goes in just before the extension, after the branch cells and "-sample"; the
    // standard rules add nothing. Summary names are built in the same order.
    EXPECT_EQ(puzzleFileName("g", 17, false, {}, RuleSet::X, false), "g-17-puzzles.x.txt");
    EXPECT_EQ(puzzleFileName("g", 17, true, {11, 23}, RuleSet::DG, true),
              "g-pseudo-16-puzzles-11-23-sample.dg.txt");
    EXPECT_EQ(summaryFileName("g", 17, {11, 23}, RuleSet::DG, false), "g-17-summary-11-23.dg.json");
    EXPECT_EQ(summaryFileName("g", 17, {}, RuleSet::Standard, true), "g-17-summary-sample.json");
}

TEST_F(Drivers, ASecondRunOnTheSameFilesIsRefused) {
    // The first run holds the lock on its partial file while it searches.
    const std::string grid = solvePuzzle(kPublic17);
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, singletonSets(cluesOf(kPublic17)), {});
    // Both writers live in one process, so the lock must hold between two separate opens within
    // it. A POSIX fcntl record lock would not, since it never conflicts inside its own process.
    PuzzleFile first;
    // open() is given the final name but works on the partial one, as the check on the file's
    // contents below shows.
    ASSERT_EQ(first.open(base_ + "-17-puzzles.txt"), PuzzleFile::Opened::Yes);
    // The line gives the first writer something to lose: a second run that emptied the file before
    // testing the lock would be caught.
    ASSERT_TRUE(first.write(FoundPuzzle::fromPuzzleText(kPublic17, 1), grid.c_str()));
    const DriverRun second = runDriver(unavoidables, base_, 17, 100, 0, "");
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.output, "Beginning search for a 17 now, solving 100% of puzzles ...\n"
                             "Error: another run is writing " +
                                 base_ +
                                 "-17-puzzles.txt.partial (the same grid file, n and options); "
                                 "this run stops.\n");
    // Read while the first writer still has the file open, so the line must have reached the file
    // already and not sit in a buffer.
    EXPECT_EQ(readTextFile(base_ + "-17-puzzles.txt.partial"), std::string(kPublic17) + "\n");
    // A refused run writes no summary either, as that would describe the files of the other run.
    EXPECT_FALSE(fileExists(base_ + "-17-summary.json"));
    // Closing releases the lock, and the same search then runs to its end on the leftover partial
    // file.
    first.close();
    EXPECT_EQ(runDriver(unavoidables, base_, 17, 100, 0, "").status, 0);
}

TEST_F(Drivers, AStopRequestEndsTheSearchAsIncomplete) {
    // Asked to stop before the search starts: it stops at its first node.
    const std::string grid = solvePuzzle(kPublic17);
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, singletonSets(cluesOf(kPublic17)), {});
    for (const bool random : {false, true}) {
        // The request is shared state of the process, not of a sweeper, so it can be made before
        // the sweeper exists and is still seen.
        StopRequest::request(SIGTERM);
        const DriverRun run = runDriver(unavoidables, base_, 17, 100, 0, "", random);
        // Cleared right after the run; a request left standing would also stop the runs of later
        // rounds and tests.
        StopRequest::clear();
        EXPECT_EQ(run.status, 1);
        const std::string name = base_ + (random ? "-17-puzzles-sample.txt" : "-17-puzzles.txt");
        const std::string summaryName =
            base_ + (random ? "-17-summary-sample.json" : "-17-summary.json");
        EXPECT_NE(run.output.find("\nStopped.  Total computation time was 0d 00h 00m.\nThe search "
                                  "is incomplete (stopped by SIGTERM); the puzzles found so far "
                                  "are in\n" +
                                  name +
                                  ".partial.\nTotals so far: 0 candidates, 0 unique "
                                  "puzzles; summary in " +
                                  summaryName + " (not complete).\n"),
                  std::string::npos)
            << run.output;
        // Even with nothing found, a stopped run keeps its file under the partial name, so the
        // final name never appears for an incomplete search.
        EXPECT_FALSE(fileExists(name));
        EXPECT_TRUE(fileExists(name + ".partial"));
        EXPECT_NE(readTextFile(summaryName).find("\"stopReason\": \"stopped by SIGTERM\""),
                  std::string::npos);
    }
}

// A sweeper can search once. Its counters and state are not reset, so a second call of either
// driver is refused with status 1 and a message, and nothing else is printed.
TEST_F(Drivers, ASecondRunIsRefused) {
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}}, {});
    PrintingSweeper<1> sweeper;
    // With the target at 1 and the set {11, 12}, the candidates are the cells 11 and 12 alone.
    // Solving 0% means they are only counted.
    ASSERT_TRUE(sweeper.prepare(unavoidables, base_, 1, 0));
    capturedOutput([&] { EXPECT_EQ(sweeper.runSearch(0), 0); });
    const std::string refusal =
        "Error: must re-initalise certain member variables (requires \nmodifications to "
        "ClueSweeper).";
    EXPECT_EQ(capturedOutput([&] { EXPECT_EQ(sweeper.runSearch(0), 1); }), refusal);
    EXPECT_EQ(capturedOutput([&] { EXPECT_EQ(sweeper.runRandomSearch(), 1); }), refusal);
    // Still the 2 candidates of the first run: the refused calls have added nothing and reset
    // nothing.
    EXPECT_EQ(sweeper.puzzlesGenerated(), 2);
}

TEST_F(Drivers, WithoutEventsTheDriversWriteTheirFilesAndPrintNothing) {
    // The library alone, as a batch or a binding would call it: the same
    // files as the program's run, not a byte on standard output.
    const std::string grid = solvePuzzle(kPublic17);
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, singletonSets(cluesOf(kPublic17)), {});
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "random" : "exhaustive");
        // This is the plain sweeper, without the printing class the other driver tests use.
        ClueSweeper<1> sweeper;
        int status = -1;
        const std::string output = capturedOutput([&] {
            // Solver statistics are requested too, so the silence checked below covers that text
            // as well. A failed ASSERT returns from the lambda only; the status then stays -1 and
            // the check after it fails.
            ASSERT_TRUE(sweeper.prepare(unavoidables, base_, 17, 100, searchConfig(true, true)));
            // An empty list of first cells asks for the full search.
            status = random ? sweeper.runRandomSearch() : sweeper.runSearch({});
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(output, "");
        EXPECT_EQ(
            readTextFile(random ? base_ + "-17-puzzles-sample.txt" : base_ + "-17-puzzles.txt"),
            std::string(kPublic17) + "\n");
        EXPECT_EQ(sweeper.uniquesFound(), 1);
    }
}

// First cells can also be passed as a list in place of answers. They are matched to the sets by
// position: in {12, 11} the 12 fits the first set, but 11 is not in {21, 22}. In {11, 21, 31} the
// first two fit, but there are only two sets and 31 has none to belong to.
TEST_F(Drivers, AFirstCellOutsideItsSetIsRefusedBeforeAnythingIsSearched) {
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}, {21, 22}}, {});
    const struct {
        std::vector<int> cells;
        const char* message;
    } cases[] = {
        {{12, 11},
         "\nError: 11 cannot be clue no. 2: it is not in that clue's set.  Nothing was "
         "searched.\n"},
        {{11, 21, 31},
         "\nError: 31 cannot be clue no. 3: it is not in that clue's set.  Nothing was "
         "searched.\n"},
    };
    for (const auto& c : cases) {
        PrintingSweeper<1> sweeper;
        ASSERT_TRUE(sweeper.prepare(unavoidables, base_, 2, 0));
        EXPECT_EQ(capturedOutput([&] { EXPECT_EQ(sweeper.runSearch(c.cells), 1); }), c.message);
        EXPECT_EQ(sweeper.puzzlesGenerated(), 0);
        // The cells before the bad one were valid, yet none of them may stay chosen after the
        // refusal.
        EXPECT_EQ(sweeper.chosenCount(), 0);
    }
    // Checked after both cases: neither prepare() nor the refused search has created a file, not
    // even a partial one.
    EXPECT_TRUE(std::filesystem::is_empty(directory_));
}

TEST_F(Drivers, BranchRunsTogetherGiveTheFullSearch) {
    // Two small disjoint sets hold two clues of the 17-clue puzzle among
    // other cells, the other 15 clues are forced: every candidate of 18 cells
    // is one choice from each small set, the 15 and one free cell.
    const std::string grid = solvePuzzle(kPublic17);
    const CellList clues = cluesOf(kPublic17);
    // The first set offers three cells and the second two, which gives 3 x 2 = 6 branches below.
    // One cell of each set is a clue of the known puzzle.
    std::vector<CellList> disjoint = {{clues[0], 11, 12}, {clues[1], 99}};
    for (CellList& set : disjoint)
        std::sort(set.begin(), set.end());
    // With these 15 there are 17 disjoint sets for 18 clues, which leaves exactly one clue free.
    for (std::size_t i = 2; i < clues.size(); ++i)
        disjoint.push_back({clues[i]});
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, disjoint, {});

    const DriverRun full = runDriver(unavoidables, base_, 18, 100, 0, "");
    ASSERT_EQ(full.status, 0);
    const std::vector<std::string> fullLines = linesOf(readTextFile(base_ + "-18-puzzles.txt"));
    // Two empty results would also be equal, so the comparison means something only if the full
    // search found puzzles.
    ASSERT_FALSE(fullLines.empty());

    // A multiset ignores the order in which branches write but keeps repeats. A candidate with
    // both cells of a small set fits two branches; if each of them wrote it, the counts would
    // differ from a full search that wrote it once.
    std::multiset<std::string> branchLines;
    for (int first : disjoint[0])
        for (int second : disjoint[1]) {
            const std::string answers =
                std::to_string(first) + "\n" + std::to_string(second) + "\n";
            // Two answers settle the two small sets, so each run covers exactly one pair of
            // choices.
            const DriverRun branch = runDriver(unavoidables, base_, 18, 100, 2, answers);
            ASSERT_EQ(branch.status, 0) << branch.output;
            const std::string name = base_ + "-18-puzzles-" + std::to_string(first) + "-" +
                                     std::to_string(second) + ".txt";
            for (const std::string& line : linesOf(readTextFile(name)))
                branchLines.insert(line);
        }
    EXPECT_EQ(branchLines, std::multiset<std::string>(fullLines.begin(), fullLines.end()));
    // The 17-clue puzzle lies inside some of these candidates, but a search for 18 must list only
    // puzzles with 18 clues.
    EXPECT_EQ(std::count(fullLines.begin(), fullLines.end(), std::string(kPublic17)), 0);
    for (const std::string& line : fullLines)
        EXPECT_EQ(clueCountOf(line), 18);
}

TEST_F(Drivers, RandomSearchOfOneTupleOrAQuarter) {
    // No sets at all: one empty tuple, which is the whole search.
    GridUnavoidables none;
    fillUnavoidables(none, kExampleGrid, {}, {});
    // With a target of 1 and no set to hit, each of the 81 cells is a candidate, and the empty
    // tuple makes up 100% of the tuples.
    const DriverRun whole = runDriver(none, base_, 1, 0, 0, "", true);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.output,
              "Estimating number of puzzles to solve when searching for a 1 by searching randomly "
              "...\n"
              "100.000% of tuples checked randomly, 81 puzzles gen'd\n"
              "   0 uniques found; ET for full search: 0d 00h 00m\n"
              "\nFinished searching 25% of tuples randomly.\nTotal computation time was 0d 00h "
              "00m.\n" +
                  closing(base_ + "-1-puzzles-sample.txt", base_ + "-pseudo-0-puzzles-sample.txt") +
                  totals(81, 0, base_ + "-1-summary-sample.json"));

    // A first set of 4 cells: exactly one of its four tuples is searched.
    GridUnavoidables four;
    // The target is 1, so the chosen cell is already the whole candidate: one tuple of four gives
    // 25.000% and 1 puzzle. The seed decides which cell it is, but not the counts.
    fillUnavoidables(four, kExampleGrid, {{11, 12, 13, 14}}, {});
    // The second config flag adds the solver line to the progress text; at 0% nothing is solved,
    // so it reads n/a.
    const DriverRun quarter = runDriver(four, base_, 1, 0, 0, "", true, searchConfig(false, true));
    EXPECT_EQ(quarter.status, 0);
    EXPECT_NE(quarter.output.find("\n25.000% of tuples checked randomly, 1 puzzles gen'd\n   0 "
                                  "uniques found; ET for full search: 0d 00h 00m\n   Time spent "
                                  "in solver: n/a (no puzzles run through solver so far).\n\n"
                                  "Finished searching 25% of tuples randomly."),
              std::string::npos);
}

TEST_F(Drivers, RandomSearchWritesThePuzzlesItFinds) {
    // Seventeen forced clues: k = 7 one-cell sets give a single tuple.
    const std::string grid = solvePuzzle(kPublic17);
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, grid, singletonSets(cluesOf(kPublic17)), {});
    // Stands in for the result of an earlier full search. The text is not a puzzle line, so any
    // rewrite by the random run would show.
    writeTextFile(base_ + "-17-puzzles.txt", "a full search's file\n");
    const DriverRun run = runDriver(unavoidables, base_, 17, 100, 0, "", true, searchConfig(true));
    EXPECT_EQ(run.status, 0);
    // The comparison stops before the estimated time, which depends on how fast the machine is.
    EXPECT_EQ(run.output.rfind("Beginning a random search for a 17 now, solving 100% of puzzles "
                               "...\n100.000% of tuples checked randomly, 1 puzzles gen'd\n   1 "
                               "uniques, 0 pseudos found; ET for full search: ",
                               0),
              0u);
    EXPECT_EQ(readTextFile(base_ + "-17-puzzles-sample.txt"), std::string(kPublic17) + "\n");
    // The pseudo-puzzle file exists because the option is on, though the progress text reports 0
    // of them.
    EXPECT_TRUE(fileExists(base_ + "-pseudo-16-puzzles-sample.txt"));
    EXPECT_EQ(readTextFile(base_ + "-17-puzzles.txt"), "a full search's file\n");
}
