// Fuzz target of the set tool's command line: the input, split at NUL bytes,
// is the argument vector after the program name.
//
// What must hold: the run ends with status -1 (usage text or an option
// error) or 0 (help, version), or goes on with a grid file among the
// arguments, at most one of -p and -mcn and at most one of -x and -dg.
#include <cstdint>

#include "FuzzSupport.h"
#include "apps/setprobe/ProbeRun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ArgumentVector arguments("setprobe", data, size);
    ProbeOptions options;
    const auto status = parseProbeCommandLine(arguments.argc(), arguments.argv(), options);
    fuzzCheck(!options.config.pseudos && !options.config.stats);
    if (status) {
        fuzzCheck(*status == -1 || *status == 0);
        return 0;
    }
    fuzzCheck(arguments.argc() >= 2);
    bool named = false;
    for (int i = 1; i < arguments.argc(); ++i)
        named = named || options.gridFileName == arguments.argv()[i];
    fuzzCheck(named);
    fuzzCheck(!(options.printAll && options.mcnOnly));
    return 0;
}
