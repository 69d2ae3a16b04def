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

// A sampled search prints its seed, and the seed given back with -seed
// draws the same sample: the same report (less the clock's lines) and the
// same puzzle file. Different seeds draw different samples.
TEST_F(SweeperSearch, TheSeedOfASampledSearchRepeatsIt) {
    for (const char* name : {"grid17.txt", "grid17-branch.txt"})
        std::filesystem::copy_file(sourcePath(std::string("samples/") + name),
                                   directory_ + "/" + name);
    const std::string command = binaryPath("sweeper64") + " grid17.txt 17 -solve 50 -firstclues 7";
    const std::string puzzleFile = directory_ + "/grid17-17-puzzles-18-57-77-71-74-21-63.txt";
    const std::string branch = readTextFile(directory_ + "/grid17-branch.txt");
    // The report from the seed on (the first run writes the cache file that
    // the others read) and the puzzle file, without the lines paced or
    // stamped by the clock.
    const auto sample = [&](const std::string& seedOption) {
        std::filesystem::remove(puzzleFile);
        const ProgramResult run = runProgram(command + seedOption, branch, directory_);
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        std::string kept;
        for (const std::string& line : linesOf(run.output.substr(run.output.find("Seed of"))))
            if (line.find(" puzzles gen'd; ") == std::string::npos &&
                line.find("Total computation time") == std::string::npos)
                kept += line + "\n";
        return kept + "puzzles:\n" + readTextFile(puzzleFile);
    };
    const std::string clockSeeded = sample("");
    const std::size_t at = clockSeeded.find("Seed of the random draws: ");
    ASSERT_NE(at, std::string::npos) << clockSeeded;
    const std::string seed = clockSeeded.substr(at + 26, clockSeeded.find(' ', at + 26) - at - 26);
    EXPECT_NE(clockSeeded.find("(-seed " + seed + " repeats them).\n"), std::string::npos);
    EXPECT_EQ(sample(" -seed " + seed), clockSeeded);

    std::set<std::string> samples;
    for (int s = 1; s <= 6; ++s) {
        const std::string first = sample(" -seed " + std::to_string(s));
        EXPECT_NE(first.find("Seed of the random draws: " + std::to_string(s) + " "),
                  std::string::npos);
        EXPECT_EQ(sample(" -seed " + std::to_string(s)), first) << "seed " << s;
        samples.insert(first.substr(first.find('\n', first.find("Seed of the random draws"))));
    }
    EXPECT_GE(samples.size(), 2u);
}
