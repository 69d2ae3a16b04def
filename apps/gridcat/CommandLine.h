// gridcat's command line: the four commands and their options, read into
// GridcatOptions. Kept apart from main so that tests and fuzz targets can
// drive it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class GridcatCommand { Canon, Random, List, Count, Index };

struct GridcatOptions {
    GridcatCommand command = GridcatCommand::Canon;
    bool printIndex = false;  // canon -index: the catalogue index of each grid
    std::string gridFileName; // canon: the grid file, empty for standard input
    std::uint64_t count = 0;  // random: grids to draw; list, count: grids of the range
    std::uint64_t seed = 0;   // random -seed, else drawn from the system
    bool seedGiven = false;
    std::uint64_t from = 0;  // list, count: first catalogue index of the range
    bool rangeGiven = false; // count: a range was given (else the whole catalogue)
    int threads = 1;         // count, index -threads
    int firstBand = 0;       // index: first top band
    int bandCount = 0;       // index: number of top bands
};

// The usage text, also printed by -h and --help.
const char* gridcatUsage();

// Reads the arguments into options. Returns the exit status when the run
// ends here (usage: 0; an error, reported on standard error: 255), or
// nothing when the command is to run.
std::optional<int> parseGridcatCommandLine(int argc, const char* const* argv,
                                           GridcatOptions& options);
