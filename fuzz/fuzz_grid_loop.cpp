// Fuzz target of the set tool's grid loop: the grid file, the cache file and
// the external set file all come from the input, under options it chooses.
//
// Input layout (FuzzedDataProvider): the last byte holds the options; from
// the front come the cache file's bytes and the external file's bytes (each
// of random length, ended by a backslash and one more character), then the
// grid file. Options: bit 0 -mcn, bit 1 -p, bits 2-3 the rules (1 -x,
// 2 -dg), bit 4 the full collection (template search and cache write; slow,
// so off unless asked), bit 5 a cache file present, bit 6 an external file.
//
// What must hold: no crash, overrun or hang; the status is 1 exactly for a
// grid file with no line at all, 0 otherwise.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "apps/setprobe/ProbeRun.h"
#include "core/ExactCoverModel.h"
#include "core/RunSettings.h"
#include "unavoidables/SetFile.h"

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

    RunSettings::reset();
    ProbeOptions options;
    options.gridFileName = scratchPath("grids.txt");
    options.mcnOnly = (flags & 1) != 0;
    options.printAll = !options.mcnOnly && (flags & 2) != 0;
    const int rules = (flags >> 2) & 3;
    RunSettings::setXRules(rules == 1);
    RunSettings::setDgRules(rules == 2);
    RunSettings::setFullUnavoidables((flags & 16) != 0);
    buildExactCoverModel();

    const std::string cacheName = deriveCacheFileName(options.gridFileName);
    std::error_code ignored;
    std::filesystem::remove(cacheName, ignored);
    if (flags & 32) writeBytes(cacheName, cacheBytes);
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
    fuzzCheck(status == (gridBytes.empty() ? 1 : 0));
    std::filesystem::remove(cacheName, ignored);
    return 0;
}
