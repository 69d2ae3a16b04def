// The set tool as a built program: usage text, option errors, the grid loop's
// line checks and its report modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/TestSupport.h"

namespace {

// Runs the built setprobe in a temporary directory and compares its output and exit status with
// expected texts. The command-line test puts no grid file in place, so arguments that parse end in
// the open error, which shows how far the run got. The grid-loop tests write their own input and
// check which lines are skipped, what is reported and when a run counts as failed. Bad arguments
// and a file that cannot be opened give status 255, failures in the grid loop give 1. The usage
// text must match the program's to the byte.
const char* const kUsage =
    "setprobe <gridfile> [-p] [-mcn] [-uquick] [-unav <file w/ unavoidables>]\n"
    "   [-x] [-dg]\n"
    "\n"
    "Finds unavoidable sets and computes the MCN for the given Sudoku grid.\n"
    "\n"
    "<gridfile> -- text file containing a completed 9x9 Sudoku grid\n"
    "\n"
    "-p -- print all unavoidable sets\n"
    "-mcn -- print MCN only (MCN = max clique number, the maximum number of\n"
    "  disjoint unavoidable sets), cannot be used in conjunction with -p\n"
    "\n"
    "-uquick -- find only a small collection of unavoidable sets (but is quicker)\n"
    "-unav <file w/ unavoidables> -- file containing further unavoidable sets of\n"
    "  the grid (see readme.txt for details)\n"
    "\n"
    "-x -- use Sudoku-X rules (Sudoku-X = diagonal Sudoku)\n"
    "-dg -- use Sudoku-DG rules (DG = disjoint groups)\n"
    "-json -- print one JSON record per grid instead of the report (messages go to\n"
    "  standard error)\n"
    "-svg <file> -- write a picture of each grid with its maximum collection of\n"
    "  disjoint sets to <file> (SVG)\n";

// Expected for either order of the two options, so the check must not depend on which one is read
// last.
const char* const kBothModes = "Error: cannot use both -p and -mcn simultaneously.\n";
const char* const kBothRules = "Error: cannot use both -x and -dg simultaneously.\n";

// The program gets empty standard input and runs inside the directory, so the bare file names in
// the arguments are looked up there.
ProgramResult probe(const std::string& arguments, const std::string& directory) {
    return runProgram(binaryPath("setprobe") + " " + arguments, "", directory);
}

} // namespace

TEST(SetprobeCommandLine, ErrorsAndExitStatus) {
    const std::string directory = makeTempDirectory();
    struct Case {
        // Also printed as the label of a failed check, since all cases share one loop.
        const char* arguments;
        std::string output;
        int exitStatus;
    };
    // The order of the checks shows in the table: with "-P -x -dg" the unknown option is reported
    // and not the clash of rules, and a clash is reported before the grid file is opened. The rows
    // that end in "Unable to open file" are the ones whose arguments were accepted.
    const Case cases[] = {
        {"", kUsage, 255},
        {"grids.txt -unav", "Error: must specify name of file containing external unavoidables.\n",
         255},
        {"grids.txt -p -mcn", kBothModes, 255},
        {"grids.txt -mcn -p", kBothModes, 255},
        {"grids.txt -x -dg", kBothRules, 255},
        {"grids.txt -dg -x", kBothRules, 255},
        {"grids.txt -P -x -dg", "Error: unknown option -P.\n" + std::string(kUsage), 255},
        {"grids.txt -mcn", "Unable to open file grids.txt.\n", 255},
        // Help, version and the strict reading as in the clue search.
        {"--help", kUsage, 0},
        {"grids.txt -h", kUsage, 0},
        {"grids.txt --frobnicate", "Error: unknown option --frobnicate.\n" + std::string(kUsage),
         255},
        {"grids.txt more.txt", "Error: unexpected argument more.txt.\n" + std::string(kUsage), 255},
        {"-mcn -uquick", "Error: no grid file given.\n" + std::string(kUsage), 255},
        {"--mcn --uquick --unav=ext.txt grids.txt", "Unable to open file grids.txt.\n", 255},
        {"-x --mcn grids.txt --dg", kBothRules, 255},
        {"--p grids.txt --mcn", kBothModes, 255},
        {"-- -grids.txt", "Unable to open file -grids.txt.\n", 255},
    };
    // The cases share one directory. None of them may leave a grids.txt there, or the rows that
    // expect the open error would fail.
    for (const Case& c : cases) {
        const ProgramResult result = probe(c.arguments, directory);
        EXPECT_EQ(result.output, c.output) << c.arguments;
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments;
    }
}

TEST(SetprobeGridLoop, EmptyInputIsAFailure) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/empty.txt", "");
    const ProgramResult result = probe("empty.txt -uquick", directory);
    // The message ends in two line ends, and the whole output is compared, so nothing else may be
    // printed.
    EXPECT_EQ(result.output, "Error: empty input file encountered.\n\n");
    EXPECT_EQ(result.exitStatus, 1);
}

TEST(SetprobeGridLoop, BadLinesAreSkippedAndLongLinesRead) {
    const std::string directory = makeTempDirectory();
    std::string bad = kExampleGrid;
    // Three faults in one line of the right length: a zero, a letter and a blank in the last cell,
    // index 80. Each gets its own message, so the check goes on after the first bad character, and
    // the blank at the end is not trimmed away.
    bad[3] = '0';
    bad[10] = 'a';
    bad[80] = ' ';
    const std::string grid = kExampleGrid;
    // A line far longer than any buffer, then a short line, a line of bad
    // characters, and a good grid with CR LF: both good grids are reported.
    writeTextFile(directory + "/grids.txt",
                  grid + std::string(500, '7') + "\n12345\n" + bad + "\n" + grid + "\r\n");
    const ProgramResult result = probe("grids.txt -mcn -uquick", directory);
    // Skipped lines do not make the run fail as long as a valid grid was read.
    EXPECT_EQ(result.exitStatus, 0);
    // One unbroken text, so the messages must come in input order with nothing between them. The
    // first line has 81 + 500 = 581 characters and must not show up here: its first 81 are the
    // grid and the rest is ignored.
    const std::string expectedSkips =
        "Erroneous line encountered (length < 81 ), skipping line.\n"
        "Illegal character encountered: '0' (only digits 1-9 are allowed). Skipping line.\n"
        "Illegal character encountered: 'a' (only digits 1-9 are allowed). Skipping line.\n"
        "Illegal character encountered: ' ' (only digits 1-9 are allowed). Skipping line.\n";
    EXPECT_NE(result.output.find(expectedSkips), std::string::npos) << result.output;
    // Two MCN values separated by ", " and one final line end.
    const std::string tail =
        result.output.substr(result.output.rfind('\n', result.output.size() - 2) + 1);
    // The search for the line end starts at size - 2 to step over the final one, so tail is the
    // last line. For "x\n12, 12\n" (9 characters) it starts at index 7, finds index 1 and leaves
    // "12, 12\n". One comma means two values.
    EXPECT_EQ(std::count(tail.begin(), tail.end(), ','), 1) << tail;
}

TEST(SetprobeGridLoop, LostStandardOutputIsAFailure) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", std::string(kExampleGrid) + "\n");
    // Writes to /dev/full fail with "no space left", so the result is lost although the grid is
    // good. Standard error is thrown away too, which leaves the exit status as the only sign; sh
    // passes on the status of its last command.
    const ProgramResult result = runProgram("sh -c '" + binaryPath("setprobe") +
                                                " g.txt -uquick -mcn > /dev/full 2>/dev/null'",
                                            "", directory);
    EXPECT_EQ(result.exitStatus, 1);
}

TEST(SetprobeGridLoop, NoValidGridIsAFailure) {
    const std::string directory = makeTempDirectory();
    // The example grid breaks the Sudoku-X rules; a short line is no grid.
    writeTextFile(directory + "/g.txt", std::string(kExampleGrid) + "\n12345\n");
    // Both lines are refused for different reasons, and the closing message names the file. One
    // valid grid would have turned the status into 0, as in the test with bad lines above.
    const ProgramResult result = probe("g.txt -x -mcn -uquick", directory);
    EXPECT_EQ(result.output,
              "Invalid grid encountered (not a valid completed grid under the chosen rules), "
              "skipping line.\n"
              "Erroneous line encountered (length < 81 ), skipping line.\n"
              "No valid grid in g.txt.\n");
    EXPECT_EQ(result.exitStatus, 1);
}

TEST(SetprobeGridLoop, GridsFromAPipeGetNoCacheFile) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", std::string(kExampleGrid) + "\n");
    // "-" and /dev/stdin, from a pipe and from a redirected file: the MCN,
    // and no cache file anywhere (none in /dev either).
    for (const char* command :
         {"sh -c 'cat g.txt | %s - -mcn'", "sh -c 'cat g.txt | %s /dev/stdin -mcn'",
          "sh -c '%s - -mcn < g.txt'", "sh -c '%s /dev/stdin -mcn < g.txt'"}) {
        char line[512];
        // Each command holds one %s for the program path. The result must fit in 512 bytes with
        // its end mark, as snprintf cuts off what is longer.
        std::snprintf(line, sizeof line, command, binaryPath("setprobe").c_str());
        const ProgramResult result = runProgram(line, "", directory);
        // The text after the last blank line must be the MCN alone, here 12.
        EXPECT_EQ(result.output.substr(result.output.rfind("\n\n") + 2), "12\n") << line;
        // The four runs share one directory, so a cache file left by one of them would be there
        // for the next.
        EXPECT_EQ(result.output.find("Read "), std::string::npos) << line;
        EXPECT_EQ(result.exitStatus, 0) << line;
    }
    // A cache named after the input would land in the working directory for "-" and in /dev for
    // /dev/stdin, so both places are checked.
    EXPECT_FALSE(fileExists(directory + "/-.unav.txt"));
    EXPECT_FALSE(fileExists("/dev/stdin.unav.txt"));
    EXPECT_FALSE(fileExists("/dev/stdin.unav.txt.grid"));
    // The clue search, handed /dev/stdin, computes the sets and keeps no cache.
    const ProgramResult search = runProgram(binaryPath("sweeper64") + " /dev/stdin 11",
                                            std::string(kExampleGrid) + "\n", directory);
    // The MCN of this grid is 12: twelve disjoint sets need a clue each, so 11 clues cannot be
    // enough and the search ends with this message.
    EXPECT_NE(search.output.find("There does not exist a 11"), std::string::npos);
    EXPECT_FALSE(fileExists("/dev/stdin.unav.txt"));
}
