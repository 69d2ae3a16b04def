// Entry point of the unavoidable-set tool: for every well-formed grid line of
// a file, find the grid's unavoidable sets and report their count, the MCN and
// one maximum disjoint collection (or every set, or only the MCN).
#include <cstdio>

#include "apps/setprobe/ProbeRun.h"
#include "core/ExactCoverModel.h"
#include "core/Platform.h"

int main(int argc, char** argv) {
    ProbeOptions options;
    if (const auto status = parseProbeCommandLine(argc, argv, options)) return *status;

    std::FILE* gridFile = std::fopen(options.gridFileName.c_str(), "rb");
    if (gridFile == nullptr) {
        std::printf("Unable to open file %s.\n", options.gridFileName.c_str());
        std::fflush(stdout);
        return -1;
    }
    lowerProcessPriority();
    buildExactCoverModel();
    const int status = runGridLoop(gridFile, options);
    std::fclose(gridFile);
    return status;
}
