// The clue-search program's command line: the options of one run, read into
// SweeperOptions and its RunConfig. Every option error is found here, before any
// file is opened; options and the two plain arguments (grid file, n) may come
// in any order.
#pragma once

#include <optional>
#include <string>

#include "core/RunConfig.h"

struct SweeperOptions {
    RunConfig config; // rules, -uquick, -pseudos, -stats
    std::string gridFileName;
    int clueTarget = 0;                          // n, 7..30
    int solvePercent = 100;                      // share of candidates solved, 0..100
    std::optional<std::string> externalFileName; // -unav
    int firstClues = 0;                          // -firstclues: clues entered by hand
    bool random = false;                         // -random
    std::optional<int> randomSeconds;            // -random <seconds>: time bound of the estimate
    int threads = 1;                             // -threads: workers, 0 = one per core
    std::optional<int> branchDepth;              // -branches: list the branches of this depth
    bool learn = false;                          // -learn: prune with learned sets
    std::optional<unsigned> seed;                // -seed: of the random draws, else from the clock
    bool classic = false;                        // -classic: the classic search engine
    bool each = false;                           // -each: every grid of the file, results file
    bool json = false;                           // -json: records on standard output
    bool svg = false;                            // -svg: pictures of the puzzles found
};

// Reads the arguments into `options`, printing every message.
// Returns the exit status when the run ends here (usage text, a clue count
// out of range, an option error), or nothing when the run goes on.
std::optional<int> parseSweeperCommandLine(int argc, const char* const* argv,
                                           const std::string& program, SweeperOptions& options);
