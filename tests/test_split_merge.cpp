// A search split into one job per branch, run with GNU parallel and merged:
// the same puzzles and report as the full run, also after a run stopped
// half-way and resumed; a missing branch output makes the merge fail and
// name it; bad arguments of the split are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> sortedLines(const std::string& path) {
    std::vector<std::string> lines = linesOf(readTextFile(path));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// From the scope line to the end: what a full search and the merge both print.
std::string fullReport(const std::string& output) {
    const std::size_t start = output.find("A full search was done");
    return start == std::string::npos ? "" : output.substr(start);
}

bool haveParallel() {
    return runProgram("command -v parallel >/dev/null").exitStatus == 0;
}

} // namespace

TEST(SplitMerge, ParallelRunResumedAndMergedGivesTheFullSearch) {
    if (!haveParallel()) GTEST_SKIP() << "GNU parallel is not installed";
    const std::string directory = makeTempDirectory();
    const std::string grid = readTextFile(sourcePath("tests/data/dg-grid.txt"));
    std::filesystem::create_directory(directory + "/full");
    writeTextFile(directory + "/full/dg-grid.txt", grid);
    writeTextFile(directory + "/dg-grid.txt", grid);
    const std::string sweeper = binaryPath("sweeper64");

    // The full search (on threads, which give the same puzzles as one).
    const ProgramResult full =
        runProgram(sweeper + " dg-grid.txt 13 -dg -pseudos -threads 8", "", directory + "/full");
    ASSERT_EQ(full.exitStatus, 0) << full.output;
    ASSERT_NE(full.output.find("There are 38 13-puzzles for this grid"), std::string::npos);

    const ProgramResult split = runProgram(
        sourcePath("tools/split-search") + " -d run dg-grid.txt 13 2 " + sweeper + " -dg -pseudos",
        "", directory);
    ASSERT_EQ(split.exitStatus, 0) << split.output;
    const std::string run = directory + "/run";
    const std::vector<std::string> branches = linesOf(readTextFile(run + "/branches.txt"));
    ASSERT_EQ(branches.size(), linesOf(readTextFile(run + "/jobs.txt")).size());
    ASSERT_GT(branches.size(), 8u);
    EXPECT_TRUE(fileExists(run + "/dg-grid.unav.dg.txt")); // computed once, before the jobs

    // Stopped after the first half of the jobs: the merge names what is missing.
    const std::string parallel = "parallel -j 8 --joblog joblog --resume :::: ";
    ASSERT_EQ(
        runProgram("head -n 8 jobs.txt > half.txt && " + parallel + "half.txt", "", run).exitStatus,
        0);
    const ProgramResult partial =
        runProgram(sourcePath("tools/merge-search") + " run", "", directory);
    EXPECT_EQ(partial.exitStatus, 1);
    EXPECT_NE(partial.output.find("Branch 9 (" + branches[8] + ") has no output"),
              std::string::npos)
        << partial.output;
    EXPECT_NE(partial.output.find(std::to_string(branches.size() - 8) + " of " +
                                  std::to_string(branches.size()) +
                                  " branches are missing or unfinished: no totals.\n"),
              std::string::npos);
    EXPECT_FALSE(fileExists(run + "/dg-grid-13-puzzles.txt"));

    // Resumed: only the other jobs run.
    ASSERT_EQ(runProgram(parallel + "jobs.txt", "", run).exitStatus, 0);
    EXPECT_EQ(linesOf(readTextFile(run + "/joblog")).size(), branches.size() + 1);
    const ProgramResult merged =
        runProgram(sourcePath("tools/merge-search") + " run", "", directory);
    ASSERT_EQ(merged.exitStatus, 0) << merged.output;
    EXPECT_EQ(
        merged.output.rfind("All " + std::to_string(branches.size()) + " branches finished.\n", 0),
        0u);
    EXPECT_EQ(fullReport(merged.output), fullReport(full.output));
    EXPECT_EQ(sortedLines(run + "/dg-grid-13-puzzles.txt"),
              sortedLines(directory + "/full/dg-grid-13-puzzles.txt"));
    EXPECT_EQ(sortedLines(run + "/dg-grid-pseudo-12-puzzles.txt"),
              sortedLines(directory + "/full/dg-grid-pseudo-12-puzzles.txt"));

    // A branch output removed, or cut short, before merging.
    std::string suffix = branches[3];
    std::replace(suffix.begin(), suffix.end(), ' ', '-');
    std::filesystem::remove(run + "/logs/" + suffix + ".log");
    std::string cutSuffix = branches[5];
    std::replace(cutSuffix.begin(), cutSuffix.end(), ' ', '-');
    writeTextFile(run + "/logs/" + cutSuffix + ".log", "Beginning search for a 13 now\n");
    const ProgramResult broken =
        runProgram(sourcePath("tools/merge-search") + " run", "", directory);
    EXPECT_EQ(broken.exitStatus, 1);
    EXPECT_NE(broken.output.find("Branch 4 (" + branches[3] + ") has no output"), std::string::npos)
        << broken.output;
    EXPECT_NE(broken.output.find("Branch 6 (" + branches[5] + ") did not finish"),
              std::string::npos);
    EXPECT_NE(broken.output.find("lines in jobs.txt (for sbatch --array=...): 4,6\n"),
              std::string::npos);
    EXPECT_EQ(broken.output.find("There are"), std::string::npos);
    std::filesystem::remove_all(directory);
}

TEST(SplitMerge, BadArgumentsAreRefused) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", readTextFile(sourcePath("tests/data/dg-grid.txt")));
    const std::string split = sourcePath("tools/split-search") + " ";
    const std::string sweeper = binaryPath("sweeper64");
    const struct {
        std::string arguments, message;
    } cases[] = {
        {"g.txt 13", "usage: split-search"},
        {"g.txt 13 0 " + sweeper, "m must be at least 1"},
        {"g.txt x 2 " + sweeper, "n must be a number"},
        {"none.txt 13 2 " + sweeper, "grid file 'none.txt' not found"},
        {"g.txt 13 2 ./no-such-program", "not found or not executable"},
        {"g.txt 13 2 " + sweeper + " -dg -firstclues 3", "option -firstclues cannot be used"},
        {"g.txt 13 2 " + sweeper + " -unav none.txt", "unavoidables file 'none.txt' not found"},
        // Sudoku-X rules reject the grid: the program's message is passed on.
        {"g.txt 13 2 " + sweeper + " -x", "not a valid completed grid"},
        // Below the MCN there is nothing to search.
        {"-d low g.txt 7 2 " + sweeper + " -dg", "There does not exist a 7"},
    };
    for (const auto& c : cases) {
        const ProgramResult result =
            runProgram("{ " + split + c.arguments + " 2>&1; }", "", directory);
        EXPECT_EQ(result.exitStatus, 1) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                    << result.output;
    }
    const ProgramResult notSplit =
        runProgram("{ " + sourcePath("tools/merge-search") + " . 2>&1; }", "", directory);
    EXPECT_EQ(notSplit.exitStatus, 1);
    EXPECT_NE(notSplit.output.find("holds no split search"), std::string::npos);
    std::filesystem::remove_all(directory);
}

TEST(SplitMerge, BranchListLinesRunOneBranchEach) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", readTextFile(sourcePath("tests/data/dg-grid.txt")));
    const std::string sweeper = binaryPath("sweeper64") + " g.txt 13 -dg -solve 0";
    const auto branchLines = [](const std::string& output) {
        std::vector<std::string> lines;
        for (const std::string& line : linesOf(output))
            if (!line.empty() && line.find_first_not_of("0123456789 ") == std::string::npos)
                lines.push_back(line);
        return lines;
    };
    const ProgramResult one = runProgram(sweeper + " -branches 1", "", directory);
    const ProgramResult two = runProgram(sweeper + " -branches 2", "", directory);
    ASSERT_EQ(two.exitStatus, 0);
    const std::vector<std::string> first = branchLines(one.output), pairs = branchLines(two.output);
    ASSERT_GE(first.size(), 2u);
    ASSERT_EQ(pairs.size() % first.size(), 0u);
    // Set 0 outermost, in the order the search visits the branches.
    EXPECT_EQ(pairs.front().substr(0, first[0].size() + 1), first[0] + " ");
    EXPECT_EQ(pairs.back().substr(0, first.back().size() + 1), first.back() + " ");
    EXPECT_EQ(two.output.find("Beginning search"), std::string::npos);

    const ProgramResult branch = runProgram(sweeper + " -firstclues 2", pairs[1] + "\n", directory);
    EXPECT_EQ(branch.exitStatus, 0);
    std::string named = pairs[1];
    named.replace(named.find(' '), 1, ", ");
    EXPECT_NE(branch.output.find("searched the branch whose first clues are " + named + "\n"),
              std::string::npos)
        << branch.output;

    // Deeper than the MCN: the note, then one clue from every disjoint set.
    const ProgramResult deep =
        runProgram("{ " + sweeper + " -branches 99 | head -n 20; }", "", directory);
    EXPECT_NE(deep.output.find("Note: the maximum number of clues you can specify is 8 for this "
                               "grid\n(=the MCN of this grid).\n"),
              std::string::npos)
        << deep.output;
    ASSERT_FALSE(branchLines(deep.output).empty());
    const std::string deepest = branchLines(deep.output)[0];
    EXPECT_EQ(std::count(deepest.begin(), deepest.end(), ' '), 7) << deepest;
    if (fileExists("/dev/full")) {
        const ProgramResult full =
            runProgram("{ " + sweeper + " -branches 2 > /dev/full 2>&1; echo $?; }", "", directory);
        EXPECT_EQ(full.output, "1\n");
    }
    std::filesystem::remove_all(directory);
}
