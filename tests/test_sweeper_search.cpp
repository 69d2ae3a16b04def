// End-to-end runs of the built clue-search programs: the public 17-clue
// puzzle found in its branch of its grid's search (the first clues answered
// on standard input), every written line checked to be a puzzle of the grid
// with n clues and one completion, and the five builds agreeing on a full
// search of the sample grid.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/ExactCoverModel.h"
#include "search/RunSettings.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

// Runs `command -firstclues 99` (capped at the MCN by the program), answering
// each offered set with the puzzle's first clue in it, one more answer per
// run, until the answers are complete and the branch has been searched.
// Returns the final run; `answers` receives the clues given.
ProgramResult searchBranchOf(const std::string& command, const std::string& puzzle,
                             const std::string& directory, std::string& answers) {
    answers.clear();
    for (int round = 0; round < 40; ++round) {
        const ProgramResult run = runProgram(command + " -firstclues 99", answers, directory);
        if (run.exitStatus == 0 ||
            run.output.find("Enter clue: \nError: standard input ended") == std::string::npos)
            return run;
        int answer = 0;
        for (int code : lastOfferedSet(run.output))
            if (answer == 0 && puzzle[codeToPosition(code)] != '0') answer = code;
        EXPECT_NE(answer, 0) << "an offered set holds no clue of the puzzle:\n" << run.output;
        if (answer == 0) return run;
        answers += std::to_string(answer) + "\n";
    }
    return {};
}

using SweeperSearch = FreshDirectoryTest;

} // namespace

TEST_F(SweeperSearch, FindsThePublic17InItsBranch) {
    const std::string grid = solvePuzzle(kPublic17);
    writeTextFile(directory_ + "/grid17.txt", grid + "\n");
    std::string answers;
    const ProgramResult run =
        searchBranchOf(binaryPath("sweeper64") + " grid17.txt 17 -uquick -pseudos", kPublic17,
                       directory_, answers);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("Only a partial search was done -- searched the branch whose first "
                              "clues are "),
              std::string::npos);
    EXPECT_NE(run.output.find("17-puzzles in this branch (all puzzles were solved).\n"),
              std::string::npos)
        << run.output;

    std::string suffix;
    for (const std::string& answer : linesOf(answers))
        suffix += "-" + answer;
    const auto uniques = linesOf(readTextFile(directory_ + "/grid17-17-puzzles" + suffix + ".txt"));
    const auto pseudos =
        linesOf(readTextFile(directory_ + "/grid17-pseudo-16-puzzles" + suffix + ".txt"));
    EXPECT_NE(std::find(uniques.begin(), uniques.end(), std::string(kPublic17)), uniques.end());
    expectPuzzleLines(uniques, grid, 17, 1);
    expectPuzzleLines(pseudos, grid, 16, 2);
}

TEST_F(SweeperSearch, TheFiveBuildsAgreeOnAFullSearch) {
    std::filesystem::copy_file(sourcePath("samples/example-grid.txt"),
                               directory_ + "/example-grid.txt");
    std::string reference;
    for (const char* program :
         {"sweeper64", "sweeper128", "sweeper192", "sweeper256", "sweeper320"}) {
        const ProgramResult run =
            runProgram(binaryPath(program) + " example-grid.txt 12 -uquick", "", directory_);
        ASSERT_EQ(run.exitStatus, 0) << program << "\n" << run.output;
        // The part from the search on; the set preparation may differ by the cap.
        const std::size_t start = run.output.find("Beginning search for a 12");
        ASSERT_NE(start, std::string::npos) << run.output;
        // Without the progress lines, which are paced by the clock when the
        // output is not a terminal.
        std::string report;
        std::istringstream lines(run.output.substr(start));
        for (std::string line; std::getline(lines, line);)
            if (line.find(" puzzles gen'd; ") == std::string::npos) report += line + "\n";
        EXPECT_NE(report.find("A full search was done (all puzzles were enumerated).\n"),
                  std::string::npos);
        if (reference.empty()) reference = report;
        EXPECT_EQ(report, reference) << program;
    }
    EXPECT_TRUE(fileExists(directory_ + "/example-grid-12-puzzles.txt"));
}
