// Fuzz target of the set tool's grid loop: the grid file, the cache file and
// the external set file all come from the input, under options it chooses.
//
// Input layout (FuzzedDataProvider): the last byte holds the options; from
// the front come the cache file's bytes and the external file's bytes (each
// of random length, ended by a backslash and one more character), then the
// grid file. Options: bit 0 -mcn, bit 1 -p, bits 2-3 the rules (1 -x,
// 2 -dg), bit 4 the full collection (template search and cache write; slow,
// so off unless asked), bit 5 a cache file present, bit 6 an external file,
// bit 7 a sidecar that vouches for the cache as the first line's (so that the
// cache's bytes are read).
//
// What must hold: no crash, overrun or hang; the status is 0 exactly when
// some line of the grid file holds a valid grid, 1 otherwise.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "apps/setprobe/ProbeRun.h"
#include "core/GridFile.h"
#include "unavoidables/CacheFile.h"
#include "unavoidables/SetFile.h"

namespace {

// Whether a line of the grid file begins with a valid completed grid.
bool holdsValidGrid(const std::string& gridBytes, RuleSet rules) {
    std::size_t start = 0;
    while (start < gridBytes.size()) {
        std::size_t end = gridBytes.find('\n', start);
        if (end == std::string::npos) end = gridBytes.size();
        if (end - start >= 81 && isValidCompletedGrid(gridBytes.substr(start, 81).c_str(), rules))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::uint8_t flags = provider.ConsumeIntegral<std::uint8_t>();
    const std::string cacheBytes = provider.ConsumeRandomLengthString(4096);
    const std::string externalBytes = provider.ConsumeRandomLengthString(4096);
    const std::string gridBytes = provider.ConsumeRemainingBytesAsString();

    ProbeOptions options;
    options.gridFileName = scratchPath("grids.txt");
    options.mcnOnly = (flags & 1) != 0;
    options.printAll = !options.mcnOnly && (flags & 2) != 0;
    const int rules = (flags >> 2) & 3;
    options.config.rules = rules == 1 ? RuleSet::X : rules == 2 ? RuleSet::DG : RuleSet::Standard;
    options.config.fullUnavoidables = (flags & 16) != 0;

    const std::string cacheName = deriveCacheFileName(options.gridFileName, options.config.rules);
    std::error_code ignored;
    std::filesystem::remove(cacheName, ignored);
    std::filesystem::remove(cacheSidecarName(cacheName), ignored);
    if (flags & 32) writeBytes(cacheName, cacheBytes);
    if ((flags & 128) && gridBytes.size() >= 81) {
        UnavoidableSetList sets;
        const int lines = readSetText(cacheBytes, sets);
        char checksum[17];
        std::snprintf(checksum, sizeof checksum, "%016llx",
                      static_cast<unsigned long long>(cacheChecksum(cacheBytes)));
        const char* rulesName = rules == 1 ? "x" : rules == 2 ? "dg" : "standard";
        writeBytes(cacheSidecarName(cacheName), "grid " + gridBytes.substr(0, 81) + "\nrules " +
                                                    rulesName + "\nsets " + std::to_string(lines) +
                                                    "\nchecksum " + checksum + "\n");
    }
    if (flags & 64) {
        options.externalFileName = scratchPath("external.txt");
        writeBytes(*options.externalFileName, externalBytes);
    }

    std::FILE* gridFile = fmemopen(const_cast<char*>(gridBytes.data()), gridBytes.size(), "rb");
    // fmemopen refuses a buffer of size 0; an empty grid file is /dev/null.
    if (gridFile == nullptr) gridFile = std::fopen("/dev/null", "rb");
    fuzzCheck(gridFile != nullptr);
    const int status = runGridLoop(gridFile, options);
    std::fclose(gridFile);
    fuzzCheck(status == (holdsValidGrid(gridBytes, options.config.rules) ? 0 : 1));
    std::filesystem::remove(cacheName, ignored);
    std::filesystem::remove(cacheSidecarName(cacheName), ignored);
    return 0;
}
