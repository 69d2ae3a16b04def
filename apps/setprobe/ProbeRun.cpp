// The set tool's command line and grid loop. Each grid line is checked, then
// its sets are prepared by the shared pipeline (cache file for the first
// accepted grid only, the search message just before the template search, the
// external file reported per grid) and reported in one of three forms.
#include "apps/setprobe/ProbeRun.h"

#include <vector>

#include "apps/common/OptionTable.h"
#include "core/GridFile.h"
#include "core/RunSettings.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

ProgramCommandLine probeCommandLine() {
    ProgramCommandLine commandLine;
    commandLine.programName = "setprobe";
    commandLine.plainArguments = 1;
    commandLine.usageHead =
        "setprobe <gridfile> [-p] [-mcn] [-uquick] [-unav <file w/ unavoidables>]\n"
        "   [-x] [-dg]\n"
        "\n"
        "Finds unavoidable sets and computes the MCN for the given Sudoku grid.\n"
        "\n"
        "<gridfile> -- text file containing a completed 9x9 Sudoku grid\n";
    commandLine.options = {
        {"-p", ArgumentKind::None, 0, 0, "", "", "-p -- print all unavoidable sets\n", true},
        {"-mcn", ArgumentKind::None, 0, 0, "", "",
         "-mcn -- print MCN only (MCN = max clique number, the maximum number of\n"
         "  disjoint unavoidable sets), cannot be used in conjunction with -p\n"},
        {"-uquick", ArgumentKind::None, 0, 0, "", "",
         "-uquick -- find only a small collection of unavoidable sets (but is quicker)\n", true},
        {"-unav", ArgumentKind::Text, 0, 0,
         "Error: must specify name of file containing external unavoidables.\n", "",
         "-unav <file w/ unavoidables> -- file containing further unavoidable sets of\n"
         "  the grid (see readme.txt for details)\n"},
        {"-x", ArgumentKind::None, 0, 0, "", "",
         "-x -- use Sudoku-X rules (Sudoku-X = diagonal Sudoku)\n", true},
        {"-dg", ArgumentKind::None, 0, 0, "", "",
         "-dg -- use Sudoku-DG rules (DG = disjoint groups)\n"},
    };
    return commandLine;
}

std::optional<int> applyOption(const GivenOption& given, ProbeOptions& options) {
    const std::string name = given.spec->name;
    if (name == "-unav") {
        options.externalFileName = given.text;
    } else if (name == "-mcn") {
        if (options.printAll) return failWith("Error: cannot use both -p and -mcn simultaneously.\n");
        options.mcnOnly = true;
    } else if (name == "-p") {
        if (options.mcnOnly) return failWith("Error: cannot use both -p and -mcn simultaneously.\n");
        options.printAll = true;
    } else if (name == "-x" || name == "-dg") {
        if (!RunSettings::chooseRules(name == "-x" ? RuleSet::X : RuleSet::DG))
            return failWith("Error: cannot use both -x and -dg simultaneously.\n");
    } else if (name == "-uquick") {
        RunSettings::setFullUnavoidables(false);
    }
    return std::nullopt;
}

void endLine() {
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Characters of a grid line kept: only the first 81 are looked at, and a
// line without end (a binary file, a device) must not fill the memory.
constexpr std::size_t kKeptCharacters = 128;

// Reads one line of any length, without its line end (LF or CR LF), keeping
// at most kKeptCharacters of it. False at the end of the file when no
// character is left.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    int ch;
    bool any = false;
    std::size_t length = 0;
    while ((ch = std::fgetc(file)) != EOF) {
        any = true;
        if (ch == '\n') break;
        if (line.size() < kKeptCharacters) line.push_back(static_cast<char>(ch));
        ++length;
    }
    // A cut line keeps more than 81 characters, so its end does not matter.
    if (length == line.size() && !line.empty() && line.back() == '\r' && ch == '\n')
        line.pop_back();
    return any;
}

// Checks the first 81 characters of a line; prints the skip messages.
bool acceptGridLine(const std::string& line) {
    if (line.size() < 81) {
        std::printf("Erroneous line encountered (length < 81 ), skipping line.");
        endLine();
        return false;
    }
    bool good = true;
    for (int i = 0; i < 81; ++i) {
        if (line[i] >= '1' && line[i] <= '9') continue;
        std::printf(
            "Illegal character encountered: '%c' (only digits 1-9 are allowed). Skipping line.",
            line[i]);
        endLine();
        good = false;
    }
    if (good && !isValidCompletedGrid(line.c_str(), RunSettings::ruleSet())) {
        std::printf("Invalid grid encountered (not a valid completed grid under the chosen rules), "
                    "skipping line.");
        endLine();
        good = false;
    }
    return good;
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
    const ProgramCommandLine commandLine = probeCommandLine();
    if (argc < 2) {
        std::fputs(usageText(commandLine).c_str(), stdout);
        std::fflush(stdout);
        return -1;
    }
    RunSettings::setFullUnavoidables(true);
    std::vector<std::string> plain;
    const auto handler = [&](const GivenOption& given) { return applyOption(given, options); };
    if (const std::optional<int> status = readCommandLine(argc, argv, commandLine, handler, plain))
        return status;
    if (plain.empty()) return failWithUsage("Error: no grid file given.", commandLine);
    if (plain.size() > 1)
        return failWithUsage("Error: unexpected argument " + plain[1] + ".", commandLine);
    options.gridFileName = plain[0];
    return std::nullopt;
}

int runGridLoop(std::FILE* gridFile, const ProbeOptions& options) {
    bool firstGrid = true;
    bool noLineRead = true;
    std::string line;
    while (readLine(gridFile, line)) {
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
