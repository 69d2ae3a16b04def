// The set tool's command line and grid loop. Each grid line is checked, then
// its sets are prepared by the shared pipeline (cache file for the first
// accepted grid only, the search message just before the template search, the
// external file reported per grid) and reported in one of three forms.
#include "apps/setprobe/ProbeRun.h"

#include <vector>

#include "core/GridFile.h"
#include "core/GridLines.h"
#include "core/RunSettings.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

void printUsage() {
    std::fputs("setprobe <gridfile> [-p] [-mcn] [-uquick] [-unav <file w/ unavoidables>]\n"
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
               "-dg -- use Sudoku-DG rules (DG = disjoint groups)\n",
               stdout);
    std::fflush(stdout);
}

int fail(const char* message) {
    std::printf("%s", message);
    std::fflush(stdout);
    return -1;
}

void endLine() {
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Checks the first 81 characters of a line; prints the skip messages.
bool acceptGridLine(const std::string& line) {
    const std::vector<std::string> problems = gridLineProblems(line, RunSettings::ruleSet());
    for (const std::string& problem : problems) {
        // A NUL among the first 81 characters is echoed like any other.
        std::fwrite(problem.data(), 1, problem.size(), stdout);
        endLine();
    }
    return problems.empty();
}

void reportGrid(const char* gridText, const ProbeOptions& options, bool firstGrid) {
    if (!options.mcnOnly) {
        for (int row = 0; row < 9; ++row) {
            std::fwrite(gridText + 9 * row, 1, 9, stdout);
            endLine();
        }
        endLine();
    }

    PipelineOptions pipeline;
    pipeline.useCacheFile = firstGrid;
    pipeline.announceBeforeFinders = false;
    pipeline.reportExternalFile = true;
    const PreparedSets prepared =
        prepareUnavoidableSets(gridText, options.gridFileName, options.externalFileName, pipeline);
    const UnavoidableSetList& sets = prepared.sets;

    if (!options.mcnOnly) {
        std::printf("Found %d unavoidable sets", static_cast<int>(sets.size()));
        if (options.printAll) {
            std::printf(" (%d of size 4 or 6):", prepared.sizeFourOrSix);
            endLine();
            for (const UnavoidableSet& set : sets)
                writeSetLine(set, stdout);
            endLine();
        } else {
            if (RunSettings::xRules() || RunSettings::dgRules())
                std::printf(".");
            else
                std::printf(" (%d of size 4 or 6).", prepared.sizeFourOrSix);
            endLine();
            endLine();
        }
    }

    const std::vector<int> chosen = chooseDisjointCollection(sets);
    if (options.mcnOnly) {
        if (!firstGrid) std::printf(", ");
        std::printf("%d", static_cast<int>(chosen.size()));
        std::fflush(stdout);
        return;
    }
    std::printf("The maximum # of disjoint unavoidable sets (max clique number -- MCN) is %d.",
                static_cast<int>(chosen.size()));
    endLine();
    std::printf("One such maximal collection is:");
    endLine();
    for (int index : chosen) {
        std::printf("   ");
        writeSetLine(sets[index], stdout);
    }
    endLine();
    endLine();
}

} // namespace

std::optional<int> parseProbeCommandLine(int argc, const char* const* argv, ProbeOptions& options) {
    if (argc < 2) {
        printUsage();
        return -1;
    }
    options.gridFileName = argv[1];
    RunSettings::setFullUnavoidables(true);
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-unav") {
            if (i + 1 >= argc)
                return fail("Error: must specify name of file containing external unavoidables.\n");
            options.externalFileName = argv[++i];
        } else if (argument == "-mcn") {
            if (options.printAll)
                return fail("Error: cannot use both -p and -mcn simultaneously.\n");
            options.mcnOnly = true;
        } else if (argument == "-p") {
            if (options.mcnOnly)
                return fail("Error: cannot use both -p and -mcn simultaneously.\n");
            options.printAll = true;
        } else if (argument == "-x" || argument == "-dg") {
            if (!RunSettings::chooseRules(argument == "-x" ? RuleSet::X : RuleSet::DG))
                return fail("Error: cannot use both -x and -dg simultaneously.\n");
        } else if (argument == "-uquick") {
            RunSettings::setFullUnavoidables(false);
        } else {
            std::printf("Ignoring unknown command-line argument %s.\n", argv[i]);
            std::fflush(stdout);
        }
    }
    return std::nullopt;
}

int runGridLoop(std::FILE* gridFile, const ProbeOptions& options) {
    bool firstGrid = true;
    bool noLineRead = true;
    std::string line;
    while (readGridLine(gridFile, line)) {
        noLineRead = false;
        if (!acceptGridLine(line)) continue;
        reportGrid(line.substr(0, 81).c_str(), options, firstGrid);
        firstGrid = false;
    }
    if (noLineRead) {
        std::printf("Error: empty input file encountered.");
        endLine();
        endLine();
    }
    if (options.mcnOnly) endLine();
    return noLineRead ? 1 : 0;
}
