// Fuzz target of gridcat's command line: the input, split at NUL bytes, is
// the argument vector after the program name.
//
// What must hold: the run ends with status 255 (an error) or 0 (help,
// version), or goes on with a command whose numbers are in range: threads
// 1..1024, index bands inside 0..415, a range only where one was given.
#include <cstdint>

#include "FuzzSupport.h"
#include "apps/gridcat/CommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ArgumentVector arguments("gridcat", data, size);
    GridcatOptions options;
    const auto status = parseGridcatCommandLine(arguments.argc(), arguments.argv(), options);
    if (status) {
        fuzzCheck(*status == 255 || *status == 0);
        return 0;
    }
    fuzzCheck(arguments.argc() >= 2);
    fuzzCheck(options.threads >= 1 && options.threads <= 1024);
    fuzzCheck(options.firstBand >= 0 && options.bandCount >= 0 &&
              options.firstBand + options.bandCount <= 416);
    if (options.command != GridcatCommand::Count) fuzzCheck(!options.rangeGiven);
    if (options.command != GridcatCommand::Canon) fuzzCheck(!options.printIndex);
    if (options.command != GridcatCommand::Random) fuzzCheck(!options.seedGiven);
    return 0;
}
