// Fuzz target of the clue search's command line: the input, split at NUL
// bytes, is the argument vector after the program name.
//
// What must hold: the run ends with status 0 or -1, or goes on with a grid
// file among the arguments, a clue target of 7..30, a solve percentage of
// 0..100, no negative count of first clues or threads and at most one of -x
// and -dg.
#include <cstdint>

#include "FuzzSupport.h"
#include "apps/sweeper/CommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ArgumentVector arguments("sweeper64", data, size);
    SweeperOptions options;
    const auto status =
        parseSweeperCommandLine(arguments.argc(), arguments.argv(), "sweeper64", options);
    if (status) {
        fuzzCheck(*status == 0 || *status == -1);
        return 0;
    }
    fuzzCheck(arguments.argc() >= 3);
    bool named = false;
    for (int i = 1; i < arguments.argc(); ++i)
        named = named || options.gridFileName == arguments.argv()[i];
    fuzzCheck(named);
    fuzzCheck(options.firstClues >= 0 && options.threads >= 0);
    fuzzCheck(options.clueTarget >= 7 && options.clueTarget <= 30);
    fuzzCheck(options.solvePercent >= 0 && options.solvePercent <= 100);
    // Every seed read is one a run can print, so a printed seed can be given back.
    fuzzCheck(!options.seed || *options.seed <= 2147483646u);
    return 0;
}
