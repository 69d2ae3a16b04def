// The set tool's command line and grid loop. Each grid line is checked, then
// its sets are prepared by the shared pipeline (cache file for the first
// accepted grid only, the search message just before the template search, the
// external file reported per grid) and reported in one of three forms.
#include "apps/setprobe/ProbeRun.h"

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/common/GridPicture.h"
#include "apps/common/Messages.h"
#include "apps/common/OptionTable.h"
#include "core/GridFile.h"
#include "core/GridLines.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace {

// One option table serves both the usage text and the argument reader, which hands each option it
// finds to applyOption to be stored in ProbeOptions. The grid loop then passes each line through
// acceptGridLine and on to reportGrid, which prepares the sets, picks a disjoint collection and
// prints it. The firstGrid flag travels from the loop into reportGrid, where it governs the cache
// file and the separators of the MCN list. Pictures are gathered over all grids and written once
// after the last.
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
    // applyOption matches these names again as strings, so a new row needs a branch there too;
    // without one the option would be accepted and have no effect.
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
        {"-json", ArgumentKind::None, 0, 0, "", "",
         "-json -- print one JSON record per grid instead of the report (messages go to\n"
         "  standard error)\n"},
        {"-svg", ArgumentKind::Text, 0, 0,
         "Error: must specify name of file for the pictures of the grids.\n", "",
         "-svg <file> -- write a picture of each grid with its maximum collection of\n"
         "  disjoint sets to <file> (SVG)\n"},
    };
    return commandLine;
}

// Returns a status only for a conflict with an option stored earlier, otherwise nothing, so the
// reading goes on.
std::optional<int> applyOption(const GivenOption& given, ProbeOptions& options) {
    const std::string name = given.spec->name;
    if (name == "-unav") {
        options.externalFileName = given.text;
    } else if (name == "-mcn") {
        // The conflict is tested here and again under -p, because either option may come first.
        if (options.printAll)
            return failWith("Error: cannot use both -p and -mcn simultaneously.\n");
        options.mcnOnly = true;
    } else if (name == "-p") {
        if (options.mcnOnly)
            return failWith("Error: cannot use both -p and -mcn simultaneously.\n");
        options.printAll = true;
    } else if (name == "-x" || name == "-dg") {
        const RuleSet chosen = name == "-x" ? RuleSet::X : RuleSet::DG;
        // Standard means no variant has been chosen yet. Giving -x twice is accepted, while -x
        // followed by -dg finds X stored and DG chosen and fails.
        if (options.config.rules != RuleSet::Standard && options.config.rules != chosen)
            return failWith("Error: cannot use both -x and -dg simultaneously.\n");
        options.config.rules = chosen;
    } else if (name == "-uquick") {
        options.config.fullUnavoidables = false;
    } else if (name == "-json") {
        options.json = true;
    } else if (name == "-svg") {
        options.svgFileName = given.text;
    }
    return std::nullopt;
}

// Flushes at each line end, so output shows up during long searches even when it goes to a pipe or
// a file.
void endLine(std::FILE* stream = stdout) {
    std::fputc('\n', stream);
    std::fflush(stream);
}

// With -json standard output carries the records alone, and every message
// goes to standard error.
std::FILE* messageStream(const ProbeOptions& options) {
    return options.json ? stderr : stdout;
}

// Checks the first 81 characters of a line; prints the skip messages.
bool acceptGridLine(const std::string& line, RuleSet rules, std::FILE* messages) {
    // Each problem found is printed, not just the first, and the line is accepted only if there
    // are none.
    const std::vector<std::string> problems = gridLineProblems(line, rules);
    for (const std::string& problem : problems) {
        // A NUL among the first 81 characters is echoed like any other.
        std::fwrite(problem.data(), 1, problem.size(), messages);
        endLine(messages);
    }
    return problems.empty();
}

// Only the first size entries of cells belong to the set, so the copy stops there.
nlohmann::ordered_json cellCodes(const UnavoidableSet& set) {
    return std::vector<int>(set.cells, set.cells + set.size);
}

// One grid's record: its line, the grid, the rules, the number of sets and
// of those of 4 or 6 cells, the MCN and the chosen collection (cell codes),
// and with -p every set; with -mcn only the line, the grid and the MCN.
void printRecord(std::int64_t line, const char* gridText, const PreparedSets& prepared,
                 const std::vector<int>& chosen, const ProbeOptions& options) {
    // The ordered type keeps the fields in the order they are assigned below; moving an assignment
    // changes the output.
    nlohmann::ordered_json record;
    record["line"] = line;
    // The length is given explicitly, so the text is taken by count and not up to a terminator.
    record["grid"] = std::string(gridText, 81);
    record["rules"] = ruleName(options.config.rules);
    if (!options.mcnOnly) {
        record["sets"] = prepared.sets.size();
        record["sizeFourOrSix"] = prepared.sizeFourOrSix;
    }
    record["mcn"] = chosen.size();
    if (!options.mcnOnly) {
        nlohmann::ordered_json collection = nlohmann::ordered_json::array();
        // The chosen values are positions in prepared.sets, so they are valid only together with
        // that same list.
        for (int index : chosen)
            collection.push_back(cellCodes(prepared.sets[index]));
        record["collection"] = collection;
    }
    // Needs no test of mcnOnly, as applyOption refuses -p together with -mcn.
    if (options.printAll) {
        nlohmann::ordered_json all = nlohmann::ordered_json::array();
        for (const UnavoidableSet& set : prepared.sets)
            all.push_back(cellCodes(set));
        record["allSets"] = all;
    }
    // dump without an indent gives a single line, and the newline is added before the write, so
    // each record goes out whole as one line.
    const std::string text = record.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The picture of a grid with its chosen collection, titled by its line.
GridPicture collectionPicture(std::int64_t line, const char* gridText,
                              const UnavoidableSetList& sets, const std::vector<int>& chosen) {
    GridPicture picture;
    picture.grid.assign(gridText, 81);
    // Copies the cells, because the picture is kept until all grids are done while the sets are
    // gone when reportGrid returns.
    for (int index : chosen)
        picture.sets.emplace_back(sets[index].cells, sets[index].cells + sets[index].size);
    picture.title = "Line " + std::to_string(line) + ": MCN " + std::to_string(chosen.size());
    return picture;
}

void reportGrid(std::int64_t line, const char* gridText, const ProbeOptions& options,
                bool firstGrid, std::vector<GridPicture>& pictures) {
    PipelineOptions pipeline;
    pipeline.useCacheFile = firstGrid && options.useCacheFile;
    MessageStyle style;
    style.announceBeforeFinders = false;
    style.reportExternalFile = true;
    style.templateProgress = !options.json;
    PrintedEvents messages(messageStream(options), style);
    // The JSON form branches off before anything is printed, which keeps the report text below out
    // of standard output.
    if (options.json) {
        const PreparedSets prepared =
            prepareUnavoidableSets(gridText, options.gridFileName, options.externalFileName,
                                   options.config, pipeline, messages);
        const std::vector<int> chosen = chooseDisjointCollection(prepared.sets);
        printRecord(line, gridText, prepared, chosen, options);
        if (options.svgFileName)
            pictures.push_back(collectionPicture(line, gridText, prepared.sets, chosen));
        return;
    }
    // The grid is printed and flushed before the sets are prepared, so it stands above any
    // messages of the search.
    if (!options.mcnOnly) {
        for (int row = 0; row < 9; ++row) {
            // The grid text has no line breaks, so row 2 for example is the 9 characters from
            // offset 18.
            std::fwrite(gridText + 9 * row, 1, 9, stdout);
            endLine();
        }
        endLine();
    }

    const PreparedSets prepared =
        prepareUnavoidableSets(gridText, options.gridFileName, options.externalFileName,
                               options.config, pipeline, messages);
    // A reference into prepared, and the indices in chosen point into it, so prepared must stay
    // unchanged to the end.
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
            // Without -p the number of sets of size 4 or 6 is given for the standard rules only;
            // with -p it is given for all rules.
            if (options.config.rules != RuleSet::Standard)
                std::printf(".");
            else
                std::printf(" (%d of size 4 or 6).", prepared.sizeFourOrSix);
            endLine();
            endLine();
        }
    }

    // Comes after the number of sets has been printed and flushed, so that line can be read while
    // the collection is still being chosen.
    const std::vector<int> chosen = chooseDisjointCollection(sets);
    // Placed before the return for -mcn, so that form collects its pictures too.
    if (options.svgFileName) pictures.push_back(collectionPicture(line, gridText, sets, chosen));
    if (options.mcnOnly) {
        // The separator goes before each number except the first, so three grids give "11, 12, 10"
        // with nothing trailing. The line stays open until runGridLoop ends it.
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

// Fills options while reading, so after a returned status they may be partly set. Only an empty
// result means they are complete, with gridFileName taken from the single plain argument.
std::optional<int> parseProbeCommandLine(int argc, const char* const* argv, ProbeOptions& options) {
    const ProgramCommandLine commandLine = probeCommandLine();
    if (argc < 2) {
        std::fputs(usageText(commandLine).c_str(), stdout);
        std::fflush(stdout);
        return -1;
    }
    std::vector<std::string> plain;
    const auto handler = [&](const GivenOption& given) { return applyOption(given, options); };
    // Comes before the checks on the plain arguments, so a bad option is reported ahead of a
    // missing grid file.
    if (const std::optional<int> status = readCommandLine(argc, argv, commandLine, handler, plain))
        return status;
    if (plain.empty()) return failWithUsage("Error: no grid file given.", commandLine);
    if (plain.size() > 1)
        return failWithUsage("Error: unexpected argument " + plain[1] + ".", commandLine);
    options.gridFileName = plain[0];
    return std::nullopt;
}

// Takes a file that is already open and leaves closing it to the caller. Rejected lines do not
// change the result as long as at least one grid is accepted.
int runGridLoop(std::FILE* gridFile, const ProbeOptions& options) {
    bool firstGrid = true;
    bool noLineRead = true;
    std::int64_t lineNumber = 0;
    std::string line;
    std::vector<GridPicture> pictures;
    while (readGridLine(gridFile, line)) {
        noLineRead = false;
        // Counts rejected lines as well, so the line numbers in records and picture titles match
        // the file.
        ++lineNumber;
        if (!acceptGridLine(line, options.config.rules, messageStream(options))) continue;
        // The temporary string lives until the call returns, so the pointer is good throughout
        // reportGrid, but anything kept longer has to be copied.
        reportGrid(lineNumber, line.substr(0, 81).c_str(), options, firstGrid, pictures);
        // Cleared only after an accepted grid, so bad lines at the top of the file do not use up
        // the first grid's role.
        firstGrid = false;
    }
    // Must be tested before firstGrid, which is also still true for an empty file and would give
    // the wrong message.
    if (noLineRead) {
        std::fprintf(messageStream(options), "Error: empty input file encountered.");
        endLine(messageStream(options));
        endLine(messageStream(options));
        return 1;
    }
    // Lines, but not one grid: skip messages alone must not pass for a result.
    if (firstGrid) {
        std::fprintf(messageStream(options), "No valid grid in %s.", options.gridFileName.c_str());
        endLine(messageStream(options));
        return 1;
    }
    // Ends the line of numbers that reportGrid left open.
    if (options.mcnOnly && !options.json) endLine();
    // The file is written once, with the pictures of all grids. A failure gives status 1 although
    // the reports are already out.
    if (options.svgFileName && !writeGridPictureFile(*options.svgFileName, pictures)) {
        std::fprintf(messageStream(options), "Error: the pictures could not be written to %s.",
                     options.svgFileName->c_str());
        endLine(messageStream(options));
        return 1;
    }
    return 0;
}
