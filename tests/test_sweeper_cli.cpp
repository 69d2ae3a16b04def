// The clue-search program's command line, run as a built program: every
// option error with its message and exit status, the usage text of each
// build, and the failures of the grid file.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/TestSupport.h"

namespace {

// Only the program name varies between builds. It is the bare name, such as sweeper64, not the
// path the program is started with. The text ends without a newline, and the tests compare it for
// equality with the whole output or append it to an error line that brings its own newline, so a
// change of one character in the program's text has to be made here too.
std::string usageText(const std::string& program) {
    return program +
           " <gridfile> <n> [-pseudos] [-solve <percentage>]\n"
           "[-firstclues <m>] [-uquick] [-unav <file w/ unavoidables>] [-x] [-dg] [-stats]\n"
           "\n"
           "Checks if there are any n clues that uniquely determine the given Sudoku grid.\n"
           "\n"
           "<gridfile> -- text file containing a completed 9x9 Sudoku grid\n"
           "<n> -- the n to search for, must be in the range from 10-30\n"
           "-pseudos -- also search for pseudo-(n-1)-puzzles (with two completions)\n"
           "-solve <percentage> -- percentage of puzzles to be solved, where the\n"
           "default value is 100 (exhaustive search)\n"
           "\n"
           "-uquick -- find only a small collection of unavoidable sets (but is quicker)\n"
           "-unav <file w/ unavoidables> -- file containing further unavoidable sets of\n"
           "the grid (see readme.txt for details)\n"
           "\n"
           "-random -- do a random search (useful for obtaining a reliable estimate of the\n"
           "total search time relatively quickly)\n"
           "-firstclues <m> -- allows to select the first <m> clues, thereby performing\n"
           "a partial search only (useful to split the search into several jobs)\n"
           "\n"
           "-x -- use Sudoku-X rules (Sudoku-X = diagonal Sudoku)\n"
           "-dg -- use Sudoku-DG rules (DG = disjoint groups)\n"
           "\n"
           "-stats -- print some statistics (currently only one item: time spent in solver)\n"
           "-threads <k> -- search with k threads (0 = one per available core; default 1)\n"
           "-branches <m> -- print the first <m> clues of every branch and end (one job per line)\n"
           "-learn -- also prune the search with unavoidable sets learned on the way\n"
           "-classic -- search with the classic engine (-learn acts only there: the default "
           "engine always learns)\n"
           "-each -- search every grid of the file, one JSON line per grid in\n"
           "<base>-<n>-results.jsonl; run again to go on after a stop\n"
           "-json -- write the result as JSON on standard output, messages on standard error\n"
           "-seed <s> -- seed of the random draws of -solve and -random (a run that draws\n"
           "prints its seed)\n"
           "-svg -- also draw every puzzle found over the grid, in the puzzle file's name\n"
           "with .svg for .txt";
}

// The upper bound is 2^31 - 2: the cases below accept 2147483646 and refuse 2147483647, as well as
// -1 and 7x, with this same message.
const char* const kSeedMessage = "Error: the seed must be a whole number from 0 to 2147483646.\n";

// Both bounds belong to the accepted range: 7 and 30 get as far as the grid file in the cases
// below, while 6 and 31 give this message. Words that are no number and numbers too big for an
// int, such as 99999999999, give it too. The exit status is then 0, unlike the 255 of the option
// errors.
const char* const kClueCountMessage =
    "Number of clues should be at least 7 but not bigger than 30.\n";
// Also the answer to a value that is no number. The option takes the next word whatever it looks
// like, so "-solve -x" ends here with -x read as the percentage.
const char* const kPercentMessage = "Error: percentage must be in range 0-100.\n";
const char* const kBothRulesMessage = "Error: cannot use both -x and -dg simultaneously.\n";
// Given for -5, for abc and for -dg taken as the value. Zero is in range and is accepted.
const char* const kFirstCluesMessage = "Error: number of clues to fix must be 0 or more.\n";
const char* const kThreadsMessage = "Error: number of threads must be 0 or more.\n";
// Serves as the sign that a command line was accepted: the file is opened only after the options
// have passed, so this message with status 1 means that no option was refused.
const char* const kMissingGrid = "Unable to open file missing.txt.\n";

} // namespace

TEST(SweeperCommandLine, UsageTextNamesEachBuild) {
    for (const char* program :
         {"sweeper64", "sweeper128", "sweeper192", "sweeper256", "sweeper320"}) {
        // Both argument lists lack n, so neither starts a search. The leading space separates the
        // argument from the program's path in the command string.
        for (const char* arguments : {"", " grid.txt"}) {
            const ProgramResult result = runProgram(binaryPath(program) + arguments);
            EXPECT_EQ(result.output, usageText(program)) << program << arguments;
            // Too few arguments end with 0, the same status as an explicit --help below, not with
            // the 255 of an option error.
            EXPECT_EQ(result.exitStatus, 0);
        }
    }
}

// Option errors end the run before the grid file is opened, so the grid file
// named here does not exist.
TEST(SweeperCommandLine, ErrorsAndExitStatus) {
    struct Case {
        const char* arguments;
        std::string output;
        int exitStatus;
    };
    // Each row gives the whole output, so it also shows that nothing else is printed. 255 is what
    // the caller sees of a status of -1, since POSIX passes on just the low eight bits. -x and -dg
    // stand in both orders to show that the clash is found whichever comes first.
    const Case cases[] = {
        {"missing.txt 6", kClueCountMessage, 0},
        {"missing.txt 31", kClueCountMessage, 0},
        {"missing.txt abc", kClueCountMessage, 0},
        {"missing.txt 99999999999", kClueCountMessage, 0},
        {"missing.txt 20 -solve", "Error: must specify percentage of puzzles to solve (0-100).\n",
         255},
        {"missing.txt 20 -solve 101", kPercentMessage, 255},
        {"missing.txt 20 -solve -5", kPercentMessage, 255},
        {"missing.txt 20 -solve x", kPercentMessage, 255},
        {"missing.txt 20 -unav",
         "Error: must specify name of file containing external unavoidables.\n", 255},
        {"missing.txt 20 -firstclues", "Error: must specify number of clues to fix.\n", 255},
        {"missing.txt 20 -x -dg", kBothRulesMessage, 255},
        {"missing.txt 20 -dg -x", kBothRulesMessage, 255},
        {"missing.txt 20 -threads", "Error: must specify number of threads.\n", 255},
        {"missing.txt 20 -threads -2", kThreadsMessage, 255},
        {"missing.txt 20 -branches", "Error: must specify number of clues of the branches.\n", 255},
        {"missing.txt 20 -threads 0 -branches 3 -learn", "Unable to open file missing.txt.\n", 1},
        // An unknown option ends the run at once (a capital -X is no -x).
        {"missing.txt 20 -X -pseudos -stats -bogus -dg -x",
         "Error: unknown option -X.\n" + usageText("sweeper64"), 255},
        // Accepted command lines reach the grid file, which is missing.
        {"missing.txt 7", "Unable to open file missing.txt.\n", 1},
        {"missing.txt 30 -x -x -solve 0", "Unable to open file missing.txt.\n", 1},
        {"missing.txt 20 -solve 50 -firstclues 3 -random -uquick",
         "Unable to open file missing.txt.\n", 1},
        {"missing.txt 20 -solve -x", kPercentMessage, 255},
        {"missing.txt 20 -unav -x -dg", "Unable to open file missing.txt.\n", 1},
        {"missing.txt 20 -firstclues -dg -x", kFirstCluesMessage, 255},
    };
    // This test writes nothing into the directory, so missing.txt cannot be there by accident. The
    // empty second argument of runProgram below is the program's standard input.
    const std::string directory = makeTempDirectory();
    for (const Case& c : cases) {
        const ProgramResult result =
            runProgram(binaryPath("sweeper64") + " " + c.arguments, "", directory);
        EXPECT_EQ(result.output, c.output) << c.arguments;
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments;
    }
}

// The strict reading: unknown options, numbers with trailing characters and
// surplus arguments end the run before anything is read or searched; help and
// version end it with 0; GNU spellings and any order of options and the two
// plain arguments are accepted.
TEST(SweeperCommandLine, StrictReadingInAnyOrder) {
    struct Case {
        const char* arguments;
        std::string output;
        int exitStatus;
    };
    const std::string usage = usageText("sweeper64");
    // A row that expects kMissingGrid is an accepted command line. One dash or two make no
    // difference, and a value may be the next word or follow an equals sign. Error lines name an
    // unknown option as typed, but a known one in its one-dash form: --x=1 is reported as -x. An
    // option may come twice, as -seed and --seed=0 do.
    const Case cases[] = {
        {"missing.txt 17 --threads 3", kMissingGrid, 1},
        {"missing.txt 17 -frobnicate", "Error: unknown option -frobnicate.\n" + usage, 255},
        {"-frobnicate missing.txt 17", "Error: unknown option -frobnicate.\n" + usage, 255},
        {"missing.txt 17 --frobnicate=2", "Error: unknown option --frobnicate=2.\n" + usage, 255},
        {"missing.txt 17 ---x", "Error: unknown option ---x.\n" + usage, 255},
        {"missing.txt 17 --x=1", "Error: option -x takes no value.\n" + usage, 255},
        {"missing.txt 17 18", "Error: unexpected argument 18.\n" + usage, 255},
        // Trailing characters make a number no number.
        {"missing.txt 17x", kClueCountMessage, 0},
        {"missing.txt 17 -threads 2x", kThreadsMessage, 255},
        {"missing.txt 17 -solve 50abc", kPercentMessage, 255},
        {"missing.txt 17 -firstclues -5", kFirstCluesMessage, 255},
        {"missing.txt 17 -firstclues abc", kFirstCluesMessage, 255},
        {"missing.txt 17 -firstclues 0", kMissingGrid, 1},
        {"missing.txt 17 -branches 2x",
         "Error: number of clues of the branches must be a number.\n", 255},
        {"missing.txt 17 -random 0",
         "Error: the time of -random must be a whole number of seconds, at least 1.\n", 255},
        {"missing.txt 17 --random=soon",
         "Error: the time of -random must be a whole number of seconds, at least 1.\n", 255},
        {"missing.txt 17 -seed", "Error: must specify the seed of the random draws.\n", 255},
        {"missing.txt 17 -seed -1", kSeedMessage, 255},
        {"missing.txt 17 -seed 2147483648", kSeedMessage, 255},
        {"missing.txt 17 -seed 7x", kSeedMessage, 255},
        {"missing.txt 17 -seed 2147483647", kSeedMessage, 255},
        {"missing.txt 17 -seed 2147483646 --seed=0", kMissingGrid, 1},
        // Help, anywhere, is the usage text and success.
        {"-h", usage, 0},
        {"--help", usage, 0},
        {"missing.txt 17 -solve 50 --help -bogus", usage, 0},
        // Options before, between and after the plain arguments, long spellings.
        {"-uquick --solve 50 missing.txt -x 17 --pseudos", kMissingGrid, 1},
        {"--solve=101 missing.txt 17", kPercentMessage, 255},
        {"--threads=0 --firstclues=2 --unav=-x --random missing.txt 17 --learn", kMissingGrid, 1},
        // -random takes a number only when the grid file and n remain.
        {"missing.txt -random 17", kMissingGrid, 1},
        {"-random 60 missing.txt 17", kMissingGrid, 1},
        {"missing.txt 17 -random 60 -stats", kMissingGrid, 1},
        // "--" ends the options: a grid file whose name starts with '-'.
        {"-- -grid.txt 17", "Unable to open file -grid.txt.\n", 1},
        {"missing.txt", usage, 0},
        {"-x missing.txt", usage, 0},
    };
    const std::string directory = makeTempDirectory();
    for (const Case& c : cases) {
        const ProgramResult result =
            runProgram(binaryPath("sweeper64") + " " + c.arguments, "", directory);
        EXPECT_EQ(result.output, c.output) << c.arguments;
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments;
    }

    // The options are really read wherever they stand: -x makes the example
    // grid invalid, and nothing is searched.
    writeTextFile(directory + "/example.txt", std::string(kExampleGrid) + "\n");
    // This message needs -x to be in force: without it the same grid passes as valid, as the last
    // run of GridFileFailuresEndWithStatusOne shows. An option that was skipped would therefore
    // give another output.
    const std::string invalid =
        "The grid in example.txt is not a valid completed grid under the chosen rules.\n";
    for (const char* arguments :
         {"-x example.txt 20", "--x example.txt 20", "example.txt --x 20"}) {
        const ProgramResult result =
            runProgram(binaryPath("sweeper64") + " " + arguments, "", directory);
        EXPECT_EQ(result.output, invalid) << arguments;
        EXPECT_EQ(result.exitStatus, 1) << arguments;
    }
}

TEST(SweeperCommandLine, VersionNamesReleaseCommitAndCompiler) {
    for (const char* program : {"sweeper64", "sweeper320", "setprobe"}) {
        // The last form names a grid file that this test never makes: the version is printed
        // without opening it.
        for (const char* option : {" -version", " --version", " g.txt 17 -x --version"}) {
            const ProgramResult result = runProgram(binaryPath(program) + option);
            // regex_match must cover the whole output, so a further line or a warning fails the
            // test. The commit is lower-case hexadecimal or the word unknown, and the compiler's
            // description has to stay on one line.
            EXPECT_TRUE(std::regex_match(
                result.output,
                std::regex(std::string(program) +
                           " version [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit ([0-9a-f]+|unknown)\\), "
                           "built with [^\n]+\n")))
                << program << option << ": " << result.output;
            EXPECT_EQ(result.exitStatus, 0) << program << option;
        }
    }
}

TEST(SweeperCommandLine, GridFileFailuresEndWithStatusOne) {
    const std::string directory = makeTempDirectory();
    std::string broken = kExampleGrid;
    broken[0] = broken[1]; // two 8s in row 1
    writeTextFile(directory + "/broken.txt", broken + "\n");
    // Three characters against the 81 of a grid line, so the message about the length is due, not
    // the one about the rules.
    writeTextFile(directory + "/short.txt", "123\n");
    writeTextFile(directory + "/example.txt", std::string(kExampleGrid) + "\n");
    struct Case {
        const char* arguments;
        std::string output;
    };
    const Case cases[] = {
        {"short.txt 20", "Erroneous line encountered (length < 81 ).\n"},
        {"broken.txt 20",
         "The grid in broken.txt is not a valid completed grid under the chosen rules.\n"},
        // The example grid repeats a digit on a diagonal: valid only without -x.
        {"example.txt 20 -x",
         "The grid in example.txt is not a valid completed grid under the chosen rules.\n"},
    };
    for (const Case& c : cases) {
        const ProgramResult result =
            runProgram(binaryPath("sweeper64") + " " + c.arguments, "", directory);
        EXPECT_EQ(result.output, c.output) << c.arguments;
        EXPECT_EQ(result.exitStatus, 1) << c.arguments;
    }
    // "-unav -x" names a file "-x"; Sudoku-X stays off, so the grid is accepted
    // (and 7 clues, below the MCN, end the run after the sets are known).
    const ProgramResult named =
        runProgram(binaryPath("sweeper64") + " example.txt 7 -uquick -unav -x", "", directory);
    EXPECT_EQ(named.output.find("not a valid completed grid"), std::string::npos);
    // Every puzzle needs a clue in each unavoidable set, and one clue can serve just one of
    // several disjoint sets. Twelve disjoint sets therefore call for at least 12 clues and rule
    // out 7 without a search.
    EXPECT_NE(named.output.find(
                  "There does not exist a 7 as we have found 12 disjoint unavoidable sets."),
              std::string::npos);
    // No file called -x was written to the directory, so a file of further sets that cannot be
    // opened does not make the run fail.
    EXPECT_EQ(named.exitStatus, 0);
}

TEST(SweeperCommandLine, LostStandardOutputIsAFailure) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", std::string(kExampleGrid) + "\n");
    // /dev/full refuses every write for lack of space. The single quotes hand the redirections to
    // the inner sh, which applies them to the program, so binaryPath must give a path without a
    // single quote. Standard error is thrown away, which leaves the exit status as the only sign.
    const ProgramResult result = runProgram("sh -c '" + binaryPath("sweeper64") +
                                                " g.txt 7 -uquick > /dev/full 2>/dev/null'",
                                            "", directory);
    // A search for 7 clues in this grid with -uquick ends with 0 when its output can be written,
    // as the test before shows, so the 1 comes from the lost output.
    EXPECT_EQ(result.exitStatus, 1);
}
