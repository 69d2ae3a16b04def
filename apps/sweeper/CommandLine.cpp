// Reading the clue-search command line. Option values are taken even when
// they look like options; unknown arguments are reported and skipped.
#include "apps/sweeper/CommandLine.h"

#include <cstdio>
#include <cstdlib>

#include "core/RunSettings.h"

namespace {

void printUsage(const std::string& program) {
    std::printf("%s <gridfile> <n> [-pseudos] [-solve <percentage>]\n"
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
                "-classic -- search with the classic engine (-learn acts only there: the default engine always learns)",
                program.c_str());
    std::fflush(stdout);
}

// Reads an integer the way the C library's decimal conversion does: leading
// white space, an optional sign, then digits; no digits read as 0. Values
// beyond the range of int are clamped, so they stay out of every valid range.
int leadingInteger(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(value);
}

int fail(const char* message) {
    std::printf("%s", message);
    std::fflush(stdout);
    return -1;
}

} // namespace

std::optional<int> parseSweeperCommandLine(int argc, const char* const* argv,
                                           const std::string& program, SweeperOptions& options) {
    if (argc < 3) {
        printUsage(program);
        return 0;
    }
    options.gridFileName = argv[1];
    options.clueTarget = leadingInteger(argv[2]);
    if (options.clueTarget < 7 || options.clueTarget > 30) {
        std::printf("Number of clues should be at least 7 but not bigger than 30.\n");
        std::fflush(stdout);
        return 0;
    }

    RunSettings::setFullUnavoidables(true);
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-solve") {
            if (i + 1 >= argc)
                return fail("Error: must specify percentage of puzzles to solve (0-100).\n");
            const char* value = argv[++i];
            const int percent = leadingInteger(value);
            if (value[0] < '0' || value[0] > '9' || percent < 0 || percent > 100)
                return fail("Error: percentage must be in range 0-100.\n");
            options.solvePercent = percent;
        } else if (argument == "-unav") {
            if (i + 1 >= argc)
                return fail("Error: must specify name of file containing external unavoidables.\n");
            options.externalFileName = argv[++i];
        } else if (argument == "-firstclues") {
            if (i + 1 >= argc) return fail("Error: must specify number of clues to fix.\n");
            options.firstClues = leadingInteger(argv[++i]);
        } else if (argument == "-x" || argument == "-dg") {
            if (!RunSettings::chooseRules(argument == "-x" ? RuleSet::X : RuleSet::DG))
                return fail("Error: cannot use both -x and -dg simultaneously.\n");
        } else if (argument == "-random") {
            options.random = true;
        } else if (argument == "-pseudos") {
            RunSettings::setPseudos(true);
        } else if (argument == "-uquick") {
            RunSettings::setFullUnavoidables(false);
        } else if (argument == "-stats") {
            RunSettings::setStats(true);
        } else if (argument == "-threads") {
            if (i + 1 >= argc) return fail("Error: must specify number of threads.\n");
            const char* value = argv[++i];
            if (value[0] < '0' || value[0] > '9') return fail("Error: number of threads must be 0 or more.\n");
            options.threads = leadingInteger(value);
        } else if (argument == "-branches") {
            if (i + 1 >= argc) return fail("Error: must specify number of clues of the branches.\n");
            options.branchDepth = leadingInteger(argv[++i]);
        } else if (argument == "-learn") {
            options.learn = true;
        } else if (argument == "-classic") {
            options.classic = true;
        } else {
            std::printf("Ignoring unknown command-line argument %s.\n", argv[i]);
            std::fflush(stdout);
        }
    }
    return std::nullopt;
}
