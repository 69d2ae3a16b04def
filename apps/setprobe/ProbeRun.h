// The set tool's run: its command line and its loop over the grid lines of a
// file. Kept apart from main so that tests and fuzz targets can drive them.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "core/RunConfig.h"

struct ProbeOptions {
    RunConfig config; // rules and -uquick
    std::string gridFileName;
    bool printAll = false; // -p: every set
    bool mcnOnly = false;  // -mcn: a comma-separated list of MCNs only
    bool json = false;     // -json: one JSON record per grid on standard output
    std::optional<std::string> externalFileName;
    std::optional<std::string> svgFileName; // -svg: the pictures of the grids go there
    bool useCacheFile = true;               // false when the grids come through a pipe or device
};

// Reads the arguments into `options`, printing every message.
// Returns the exit status when the run ends here, or nothing when it goes on.
std::optional<int> parseProbeCommandLine(int argc, const char* const* argv, ProbeOptions& options);

// Reports every well-formed grid line of `gridFile` (already open) and
// returns the exit status: 0, or 1 when the file held no line at all or no
// valid grid ("No valid grid in <file>."), or the pictures of -svg could not
// be written.
int runGridLoop(std::FILE* gridFile, const ProbeOptions& options);
