// Entry point of the clue-search program. One source serves the five builds;
// SWEEPER_MASK_WORDS (1..5) is the number of 64-bit words of the hitting-set
// mask, and the program's name is "sweeper" followed by 64 times that.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/BaseName.h"
#include "core/ExactCoverModel.h"
#include "core/Platform.h"
#include "core/RunSettings.h"
#include "unavoidables/GridUnavoidables.h"

#ifndef SWEEPER_MASK_WORDS
#error "SWEEPER_MASK_WORDS must be defined by the build (1..5)"
#endif

namespace {

constexpr int kMaskWords = SWEEPER_MASK_WORDS;
static_assert(kMaskWords >= 1 && kMaskWords <= 5, "mask width out of range");

void printUsage(const std::string& program) {
    std::printf(
        "%s <gridfile> <n> [-pseudos] [-solve <percentage>]\n"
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
        "-stats -- print some statistics (currently only one item: time spent in solver)",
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

struct SweeperOptions {
    std::string gridFileName;
    int clueTarget = 0;
    int solvePercent = 100;
    std::optional<std::string> externalFileName;
    int firstClues = 0;
    bool random = false;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string program = "sweeper" + std::to_string(64 * kMaskWords);
    if (argc < 3) {
        printUsage(program);
        return 0;
    }
    SweeperOptions options;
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
            if (i + 1 >= argc) return fail("Error: must specify percentage of puzzles to solve (0-100).\n");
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
        } else if (argument == "-x") {
            if (RunSettings::dgRules()) return fail("Error: cannot use both -x and -dg simultaneously.\n");
            RunSettings::setXRules(true);
        } else if (argument == "-dg") {
            if (RunSettings::xRules()) return fail("Error: cannot use both -x and -dg simultaneously.\n");
            RunSettings::setDgRules(true);
        } else if (argument == "-random") {
            options.random = true;
        } else if (argument == "-pseudos") {
            RunSettings::setPseudos(true);
        } else if (argument == "-uquick") {
            RunSettings::setFullUnavoidables(false);
        } else if (argument == "-stats") {
            RunSettings::setStats(true);
        } else {
            std::printf("Ignoring unknown command-line argument %s.\n", argv[i]);
            std::fflush(stdout);
        }
    }

    lowerProcessPriority();
    buildExactCoverModel();

    GridUnavoidables unavoidables;
    if (!unavoidables.load(options.gridFileName, options.externalFileName, 64 * kMaskWords))
        return 1;
    const std::string baseName = gridBaseName(options.gridFileName);
    (void)baseName;
    return 0;
}
