// gridcat's command line. Numbers are plain decimal digits, no sign, at
// most 2^64 - 1; every error names the argument.
#include "apps/gridcat/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/common/OptionTable.h"

namespace {

// Argument reading goes in three passes: a scan of the whole list for help and version, the
// command word in argv[1], then the remaining arguments in order. Positional numbers are only
// gathered in the third pass, and how many a command needs is checked once all are read. An error
// returns at once through fail, so options may then be partly filled and must not be used. A
// returned status means the run is over, and an empty optional means the command can start.
constexpr int kMaxThreads = 1024;

// Returns the status as an optional so that the parser can report and leave in one statement,
// return fail(...).
std::optional<int> fail(const std::string& message) {
    std::fprintf(stderr, "gridcat: %s\n(gridcat -h for help)\n", message.c_str());
    return 255;
}

// The result is built up in value digit by digit, so value is overwritten even when the text turns
// out to be bad: "12x" returns false and leaves 12 behind. Callers must look at the return value
// first.
bool readNumber(const char* text, std::uint64_t& value) {
    // Without this test an empty argument would skip the loop and pass as 0.
    if (*text == '\0') return false;
    value = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(*at - '0');
        // The test comes before the multiplication because the unsigned product would wrap
        // silently. With value 1844674407370955161, digit 5 gives a bound of 1844674407370955161
        // and passes, making 2^64 - 1; digit 6 lowers the bound by one and is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = 10 * value + digit;
    }
    return true;
}

} // namespace

const char* gridcatUsage() {
    return "gridcat canon [-index] [<gridfile>]\n"
           "gridcat random <k> [-seed <s>]\n"
           "gridcat list <from> <count>\n"
           "gridcat count [-threads <k>] [<from> <count>]\n"
           "gridcat index [-threads <k>] <band> <bands>\n"
           "\n"
           "The catalogue of the 5,472,730,538 essentially different Sudoku grids\n"
           "(grids up to transposition, band, row, stack and column permutations and\n"
           "relabelling), each named by its canonical form: the smallest text, read\n"
           "row by row, of the grid's images with their digits numbered in order of\n"
           "first appearance. Catalogue indices count from 0 in ascending order of\n"
           "the canonical forms.\n"
           "\n"
           "canon -- for each grid line (81 digits; more characters are ignored) of\n"
           "  the file or of standard input: its canonical form and its number of\n"
           "  automorphisms (symmetries that fix it, the identity included)\n"
           "-index -- also the catalogue index of the grid\n"
           "\n"
           "random -- k grids drawn uniformly from all 6,670,903,752,021,072,936,960\n"
           "  grids (not from the classes)\n"
           "-seed <s> -- the seed of the draw (default: drawn from the system)\n"
           "\n"
           "list -- the canonical grids with catalogue indices from .. from+count-1\n"
           "\n"
           "count -- the number of catalogue grids by automorphism count, of the\n"
           "  whole catalogue or of the range from .. from+count-1\n"
           "-threads <k> -- walk with k threads (default 1)\n"
           "\n"
           "index -- the lines of the catalogue index (grids per unit) for the top\n"
           "  bands band .. band+bands-1 of the 416\n"
           "\n"
           "-h, --help -- print this text\n"
           "-version, --version -- print the version\n";
}

std::optional<int> parseGridcatCommandLine(int argc, const char* const* argv,
                                           GridcatOptions& options) {
    // Help and version win over everything else on the line, so "gridcat list 5 -h" prints the
    // usage and returns 0 although list lacks a number.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(gridcatUsage(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "-version") == 0 || std::strcmp(argv[i], "--version") == 0) {
            std::puts(versionLine("gridcat").c_str());
            return 0;
        }
    }
    // Usage shown for want of a command counts as an error, unlike the same text asked for with
    // -h.
    if (argc < 2) {
        std::fputs(gridcatUsage(), stdout);
        return 255;
    }
    const std::string command = argv[1];
    if (command == "canon")
        options.command = GridcatCommand::Canon;
    else if (command == "random")
        options.command = GridcatCommand::Random;
    else if (command == "list")
        options.command = GridcatCommand::List;
    else if (command == "count")
        options.command = GridcatCommand::Count;
    else if (command == "index")
        options.command = GridcatCommand::Index;
    else
        return fail("unknown command '" + command + "'");

    // Kept aside until the loop ends, so options may stand between the numbers: "count 5 -threads
    // 4 10" gathers 5 and 10.
    std::vector<std::uint64_t> numbers; // the positional numbers, in order
    std::vector<std::string> numberNames;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // Each option is tied to its commands here; given to another command it falls through to
        // the unknown option error.
        if (argument == "-index" && options.command == GridcatCommand::Canon) {
            options.printIndex = true;
        } else if (argument == "-seed" && options.command == GridcatCommand::Random) {
            // The bounds test must stay first, since it keeps argv[i + 1] inside the argument
            // list.
            if (i + 1 >= argc || !readNumber(argv[i + 1], options.seed))
                return fail("-seed needs a number from 0 to 18446744073709551615");
            // Seed 0 is a valid choice and also the default value, so only this flag tells the two
            // apart.
            options.seedGiven = true;
            // Steps over the value, which would otherwise be read again as a positional argument.
            ++i;
        } else if (argument == "-threads" && (options.command == GridcatCommand::Count ||
                                              options.command == GridcatCommand::Index)) {
            std::uint64_t threads = 0;
            if (i + 1 >= argc || !readNumber(argv[i + 1], threads) || threads < 1 ||
                threads > kMaxThreads)
                return fail("-threads needs a number from 1 to 1024");
            // The cast cannot lose anything, as the value has just been limited to 1 ..
            // kMaxThreads.
            options.threads = static_cast<int>(threads);
            ++i;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A negative number such as -5 ends here as an unknown option. A lone "-" is too short
            // for this branch and is taken as a file name by canon or refused as a number by the
            // others.
            return fail("unknown option '" + argument + "' for " + command);
        } else if (options.command == GridcatCommand::Canon) {
            if (!options.gridFileName.empty()) return fail("canon reads one grid file");
            options.gridFileName = argument;
        } else {
            std::uint64_t value = 0;
            if (!readNumber(argv[i], value))
                return fail("'" + argument + "' is not a number from 0 to 18446744073709551615");
            numbers.push_back(value);
        }
    }

    switch (options.command) {
    case GridcatCommand::Canon:
        break;
    case GridcatCommand::Random:
        if (numbers.size() != 1) return fail("random needs the number of grids");
        options.count = numbers[0];
        break;
    case GridcatCommand::List:
        if (numbers.size() != 2) return fail("list needs <from> and <count>");
        options.from = numbers[0];
        options.count = numbers[1];
        break;
    case GridcatCommand::Count:
        if (numbers.size() != 0 && numbers.size() != 2)
            return fail("count takes no range or <from> and <count>");
        if (numbers.size() == 2) {
            options.rangeGiven = true;
            options.from = numbers[0];
            options.count = numbers[1];
        }
        break;
    case GridcatCommand::Index:
        if (numbers.size() != 2) return fail("index needs <band> and <bands>");
        // Testing the first band beforehand keeps 416 - numbers[0] from wrapping, and subtracting
        // avoids a sum that could overflow. Band 415 with 1 band passes, 415 with 2 is refused.
        // The 416 also stands in the usage text.
        if (numbers[0] >= 416 || numbers[1] > 416 - numbers[0])
            return fail("index: the top bands are 0 .. 415");
        options.firstBand = static_cast<int>(numbers[0]);
        options.bandCount = static_cast<int>(numbers[1]);
        break;
    }
    return std::nullopt;
}
