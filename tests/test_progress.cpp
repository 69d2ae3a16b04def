// A long run as its user follows it, through the built program: progress
// paced to a line a second when standard output is a file or a pipe, one line
// redrawn in place on a terminal, -random bounded by a time, the workers of
// -threads 0 counted from the cores the process may use, and a closed
// standard output that no puzzle file can take the place of.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "support/TestSupport.h"

namespace {

// The example grid at n = 12, its MCN: 6144 branches at the progress depth,
// searched in a few hundredths of a second.
class LongRun : public testing::Test {
  protected:
    void SetUp() override {
        directory_ = makeTempDirectory();
        writeTextFile(directory_ + "/g.txt", std::string(kExampleGrid) + "\n");
    }
    ProgramResult sweeper(const std::string& arguments) const {
        return runProgram(binaryPath("sweeper64") + " " + arguments, "", directory_);
    }
    std::string directory_;
};

int progressLines(const std::string& output) {
    int count = 0;
    for (std::size_t at = output.find(" puzzles gen'd; "); at != std::string::npos;
         at = output.find(" puzzles gen'd; ", at + 1))
        ++count;
    return count;
}

bool toolPresent(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST_F(LongRun, OffATerminalProgressIsPacedAndEndsWithTheLastLine) {
    for (const char* threads : {"", " -threads 4"}) {
        const auto start = std::chrono::steady_clock::now();
        const ProgramResult run = sweeper(std::string("g.txt 12 -uquick") + threads);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        EXPECT_EQ(run.exitStatus, 0) << threads;
        // The first line, at most one a second after it, and the last.
        EXPECT_GE(progressLines(run.output), 2) << threads;
        EXPECT_LE(progressLines(run.output), seconds + 2) << threads << run.output;
        EXPECT_NE(run.output.find("\n1/6144 (0 puzzles gen'd; 0 uniques found); ETTF "),
                  std::string::npos)
            << threads;
        EXPECT_NE(run.output.find("\n6143/6144 (0 puzzles gen'd; 0 uniques found); ETTF "),
                  std::string::npos)
            << threads;
        EXPECT_NE(
            run.output.find("\nNo 12-puzzle exists for this grid (all puzzles were solved).\n"),
            std::string::npos);
    }
}

TEST_F(LongRun, OnATerminalOneLineIsRedrawnInPlace) {
    if (!toolPresent("script")) GTEST_SKIP() << "script (util-linux) is not installed";
    // script gives the program a terminal; its own output turns LF into CR LF.
    const ProgramResult run = runProgram("script -qec '" + binaryPath("sweeper64") +
                                             " g.txt 12 -uquick -stats' /dev/null",
                                         "", directory_);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(progressLines(run.output), 0) << run.output;
    const std::string redrawn = "\r100.0% done, elapsed 0d 00h 00m ";
    const std::size_t last = run.output.find(redrawn);
    ASSERT_NE(last, std::string::npos) << run.output;
    EXPECT_NE(
        run.output.find(" puzzles gen'd/s, ETTF 0d 00h 00m 00s, time spent in solver: ", last),
        std::string::npos)
        << run.output;
    // The status line is ended before the report, which keeps its wording.
    EXPECT_NE(run.output.find("\033[K\r\n\r\nFinished.  Total computation time was ", last),
              std::string::npos)
        << run.output;
}

TEST_F(LongRun, RandomEndsAtItsTimeBound) {
    // Counting only, n = 13 on the classic engine: a quarter of the tuples
    // takes far longer than 1 s.
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult bounded = sweeper("g.txt 13 -uquick -solve 0 -random 1 -classic");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_EQ(bounded.exitStatus, 0);
    EXPECT_LT(seconds, 30);
    EXPECT_NE(bounded.output.find("\nStopped after the time limit of 1 seconds, having searched "),
              std::string::npos)
        << bounded.output;
    EXPECT_NE(bounded.output.find("% of tuples checked randomly, "), std::string::npos);
    EXPECT_NE(bounded.output.find(" puzzles gen'd\n   0 uniques found; ET for full search: "),
              std::string::npos);
    // A bare -random still searches its quarter.
    const ProgramResult quarter = sweeper("g.txt 12 -uquick -random");
    EXPECT_NE(quarter.output.find("\nFinished searching 25% of tuples randomly.\n"),
              std::string::npos)
        << quarter.output;
}

TEST_F(LongRun, ThreadsZeroCountsTheCoresThisProcessMayUse) {
    if (!toolPresent("taskset")) GTEST_SKIP() << "taskset (util-linux) is not installed";
    if (runProgram("taskset -c 0,1 true").exitStatus != 0)
        GTEST_SKIP() << "cores 0 and 1 not usable";
    const ProgramResult run =
        runProgram("taskset -c 0,1 " + binaryPath("sweeper64") + " g.txt 12 -uquick -threads 0", "",
                   directory_);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.output.find("\nThe search ran on 2 worker threads.\n"), std::string::npos)
        << run.output;
    const ProgramResult three = sweeper("g.txt 12 -uquick -threads 3");
    EXPECT_NE(three.output.find("\nThe search ran on 3 worker threads.\n"), std::string::npos);
}

TEST_F(LongRun, AClosedStandardOutputIsNotTakenByThePuzzleFile) {
    const ProgramResult run =
        runProgram("sh -c '" + binaryPath("sweeper64") + " g.txt 12 -uquick >&-'", "", directory_);
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_TRUE(fileExists(directory_ + "/g-12-puzzles.txt"));
    EXPECT_EQ(readTextFile(directory_ + "/g-12-puzzles.txt"), "");
    // Standard input and error closed too.
    const ProgramResult all = runProgram(
        "sh -c '" + binaryPath("setprobe") + " g.txt -mcn <&- >&- 2>&-'", "", directory_);
    EXPECT_EQ(all.exitStatus, 0);
    EXPECT_EQ(readTextFile(directory_ + "/g.unav.txt").find("Found"), std::string::npos);
}
