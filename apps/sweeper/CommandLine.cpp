// Reading the clue-search command line: the option table of the program and
// what each option sets. Option values are taken even when they look like
// options; unknown options end the run before anything is searched.
#include "apps/sweeper/CommandLine.h"

#include <cstdio>

#include "apps/common/OptionTable.h"

namespace {

// Turns argv into a SweeperOptions in three steps: a table describes the options with their limits
// and messages, a handler stores each option handed to it, and the checks that need the whole
// command line run last. Table and handler are tied only by the option's name, so a new option
// needs a row in one and a branch in the other. Throughout, an empty result means the run goes on,
// and a number is the exit status to end with.
constexpr long long kMostInt = 2147483647LL;

ProgramCommandLine sweeperCommandLine(const std::string& program) {
    ProgramCommandLine commandLine;
    commandLine.programName = program;
    // The grid file and n. parseSweeperCommandLine takes them as plain[0] and plain[1] and still
    // checks for too few and too many itself.
    commandLine.plainArguments = 2;
    commandLine.usageHead =
        program + " <gridfile> <n> [-pseudos] [-solve <percentage>]\n"
                  "[-firstclues <m>] [-uquick] [-unav <file w/ unavoidables>] [-x] [-dg] [-stats]\n"
                  "\n"
                  "Checks if there are any n clues that uniquely determine the given Sudoku grid.\n"
                  "\n"
                  "<gridfile> -- text file containing a completed 9x9 Sudoku grid\n"
                  "<n> -- the n to search for, must be in the range from 10-30\n";
    // In a Number row the two numbers are the lowest and highest value accepted, followed by the
    // message for a missing value and the one for a value out of range: -solve takes 0 to 100.
    // -random has no message for a missing value because its number may be left out. -branches
    // starts at -kMostInt - 1, the lowest int, so negative numbers pass too. -seed stops at
    // kMostInt - 1, the 2147483646 its message names; change both together.
    commandLine.options = {
        {"-pseudos", ArgumentKind::None, 0, 0, "", "",
         "-pseudos -- also search for pseudo-(n-1)-puzzles (with two completions)\n"},
        {"-solve", ArgumentKind::Number, 0, 100,
         "Error: must specify percentage of puzzles to solve (0-100).\n",
         "Error: percentage must be in range 0-100.\n",
         "-solve <percentage> -- percentage of puzzles to be solved, where the\n"
         "default value is 100 (exhaustive search)\n"},
        {"-uquick", ArgumentKind::None, 0, 0, "", "",
         "-uquick -- find only a small collection of unavoidable sets (but is quicker)\n", true},
        {"-unav", ArgumentKind::Text, 0, 0,
         "Error: must specify name of file containing external unavoidables.\n", "",
         "-unav <file w/ unavoidables> -- file containing further unavoidable sets of\n"
         "the grid (see readme.txt for details)\n"},
        {"-random", ArgumentKind::OptionalNumber, 1, kMostInt, "",
         "Error: the time of -random must be a whole number of seconds, at least 1.\n",
         "-random -- do a random search (useful for obtaining a reliable estimate of the\n"
         "total search time relatively quickly)\n",
         true},
        {"-firstclues", ArgumentKind::Number, 0, kMostInt,
         "Error: must specify number of clues to fix.\n",
         "Error: number of clues to fix must be 0 or more.\n",
         "-firstclues <m> -- allows to select the first <m> clues, thereby performing\n"
         "a partial search only (useful to split the search into several jobs)\n"},
        {"-x", ArgumentKind::None, 0, 0, "", "",
         "-x -- use Sudoku-X rules (Sudoku-X = diagonal Sudoku)\n", true},
        {"-dg", ArgumentKind::None, 0, 0, "", "",
         "-dg -- use Sudoku-DG rules (DG = disjoint groups)\n"},
        {"-stats", ArgumentKind::None, 0, 0, "", "",
         "-stats -- print some statistics (currently only one item: time spent in solver)\n", true},
        {"-threads", ArgumentKind::Number, 0, kMostInt, "Error: must specify number of threads.\n",
         "Error: number of threads must be 0 or more.\n",
         "-threads <k> -- search with k threads (0 = one per available core; default 1)\n"},
        {"-branches", ArgumentKind::Number, -kMostInt - 1, kMostInt,
         "Error: must specify number of clues of the branches.\n",
         "Error: number of clues of the branches must be a number.\n",
         "-branches <m> -- print the first <m> clues of every branch and end (one job per line)\n"},
        {"-learn", ArgumentKind::None, 0, 0, "", "",
         "-learn -- also prune the search with unavoidable sets learned on the way\n"},
        {"-classic", ArgumentKind::None, 0, 0, "", "",
         "-classic -- search with the classic engine (-learn acts only there: the default "
         "engine always learns)\n"},
        {"-each", ArgumentKind::None, 0, 0, "", "",
         "-each -- search every grid of the file, one JSON line per grid in\n"
         "<base>-<n>-results.jsonl; run again to go on after a stop\n"},
        {"-json", ArgumentKind::None, 0, 0, "", "",
         "-json -- write the result as JSON on standard output, messages on standard error\n"},
        {"-seed", ArgumentKind::Number, 0, kMostInt - 1,
         "Error: must specify the seed of the random draws.\n",
         "Error: the seed must be a whole number from 0 to 2147483646.\n",
         "-seed <s> -- seed of the random draws of -solve and -random (a run that draws\n"
         "prints its seed)\n"},
        {"-svg", ArgumentKind::None, 0, 0, "", "",
         "-svg -- also draw every puzzle found over the grid, in the puzzle file's name\n"
         "with .svg for .txt"},
    };
    return commandLine;
}

// Stores one option in `options` and returns a status only for a clash between -x and -dg. It sees
// just the options given so far, so a rule between options belongs here only if it holds in either
// order; the others wait in parseSweeperCommandLine until everything is read.
std::optional<int> applyOption(const GivenOption& given, SweeperOptions& options) {
    const std::string name = given.spec->name;
    // The cast loses nothing for options with a number, since each such row of the table keeps its
    // limits within int. A row with a wider range would need its own conversion.
    const int number = static_cast<int>(given.number);
    if (name == "-solve") {
        options.solvePercent = number;
    } else if (name == "-unav") {
        options.externalFileName = given.text;
    } else if (name == "-firstclues") {
        // 0 has the same effect as leaving the option out: the later clash check with -each and
        // -json asks for more than 0.
        options.firstClues = number;
    } else if (name == "-x" || name == "-dg") {
        const RuleSet chosen = name == "-x" ? RuleSet::X : RuleSet::DG;
        // Standard counts as no choice made yet. With -x -dg, the first option turns Standard into
        // X, then the second finds X, which is neither Standard nor DG, and fails; -dg -x fails
        // the same way, while -x -x passes.
        if (options.config.rules != RuleSet::Standard && options.config.rules != chosen)
            return failWith("Error: cannot use both -x and -dg simultaneously.\n");
        options.config.rules = chosen;
    } else if (name == "-random") {
        options.random = true;
        // A bare -random turns the random search on but leaves randomSeconds empty, so no time
        // bound is mixed up with a real one; -random 60 stores 60.
        if (given.hasValue) options.randomSeconds = number;
    } else if (name == "-pseudos") {
        options.config.pseudos = true;
    } else if (name == "-uquick") {
        // The one option that clears a flag instead of setting or filling something.
        options.config.fullUnavoidables = false;
    } else if (name == "-stats") {
        options.config.stats = true;
    } else if (name == "-threads") {
        options.threads = number;
    } else if (name == "-branches") {
        // Presence matters here, not the value: -branches 0 fills the optional and so clashes with
        // -each and -json, unlike -firstclues 0.
        options.branchDepth = number;
    } else if (name == "-learn") {
        options.learn = true;
    } else if (name == "-seed") {
        options.seed = static_cast<unsigned>(given.number);
    } else if (name == "-classic") {
        options.classic = true;
    } else if (name == "-each") {
        options.each = true;
    } else if (name == "-json") {
        options.json = true;
    } else if (name == "-svg") {
        options.svg = true;
    }
    return std::nullopt;
}

} // namespace

// Options are written while the line is being read, so `options` may be partly filled when a
// status comes back; use it only when the result is empty.
std::optional<int> parseSweeperCommandLine(int argc, const char* const* argv,
                                           const std::string& program, SweeperOptions& options) {
    const ProgramCommandLine commandLine = sweeperCommandLine(program);
    std::vector<std::string> plain;
    const auto handler = [&](const GivenOption& given) { return applyOption(given, options); };
    if (const std::optional<int> status = readCommandLine(argc, argv, commandLine, handler, plain))
        return status;

    // Too few plain arguments is treated as a request for help: usage text and status 0, but only
    // after the reader has had its chance to report a bad option.
    if (plain.size() < 2) {
        std::fputs(usageText(commandLine).c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    // Only the first surplus argument is named; the size check is what makes plain[2] valid.
    if (plain.size() > 2)
        return failWithUsage("Error: unexpected argument " + plain[2] + ".", commandLine);
    options.gridFileName = plain[0];
    // A clue count that is no number reads as 0, which is out of range.
    options.clueTarget = static_cast<int>(wholeNumber(plain[1]).value_or(0));
    // Both ends are accepted: 7 and 30 go on, 6 and 31 stop. The stop returns 0, so a calling
    // script cannot tell it from success by the status.
    if (options.clueTarget < 7 || options.clueTarget > 30) {
        std::printf("Number of clues should be at least 7 but not bigger than 30.\n");
        std::fflush(stdout);
        return 0;
    }
    // Batch and JSON runs search in memory on the hitting-set engine,
    // without prompts or branch lists.
    if ((options.each || options.json) &&
        (options.firstClues > 0 || options.random || options.branchDepth || options.classic))
        return failWith("Error: -each and -json cannot be used with -firstclues, -random, "
                        "-branches or -classic.\n");
    // Pictures are drawn from the puzzle files, which those runs do not write.
    if (options.svg && (options.each || options.json))
        return failWith("Error: -svg cannot be used with -each or -json.\n");
    return std::nullopt;
}
