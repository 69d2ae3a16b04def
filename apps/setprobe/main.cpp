// Entry point of the unavoidable-set tool: for every well-formed grid line of
// a file, find the grid's unavoidable sets and report their count, the MCN and
// one maximum disjoint collection (or every set, or only the MCN).
#include <cstdio>
#include <new>

#include "apps/setprobe/ProbeRun.h"
#include "core/GridFile.h"
#include "core/Platform.h"

int main(int argc, char** argv) {
    ensureStandardDescriptors();
    ProbeOptions options;
    if (const auto status = parseProbeCommandLine(argc, argv, options)) return *status;

    // "-" is standard input; like any pipe or device it gets no cache file.
    const bool fromStandardInput = options.gridFileName == "-";
    std::FILE* gridFile =
        fromStandardInput ? stdin : std::fopen(options.gridFileName.c_str(), "rb");
    options.useCacheFile = !fromStandardInput && isRegularFile(options.gridFileName);
    if (gridFile == nullptr) {
        std::printf("Unable to open file %s.\n", options.gridFileName.c_str());
        std::fflush(stdout);
        return -1;
    }
    lowerProcessPriority();
    int status = 1;
    try {
        status = runGridLoop(gridFile, options);
    } catch (const std::bad_alloc&) {
        // A set file of a great many sets can ask for more memory than there is.
        std::printf("\nError: out of memory (too many unavoidable sets?).\n");
        std::fflush(stdout);
    }
    if (!fromStandardInput) std::fclose(gridFile);
    // Everything the tool finds goes to standard output: losing it is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("Error: standard output could not be written.\n", stderr);
        return 1;
    }
    return status;
}
