// Entry point of the clue-search program. One source serves the five builds;
// SWEEPER_MASK_WORDS (1..5) is the number of 64-bit words of the hitting-set
// mask, and the program's name is "sweeper" followed by 64 times that.
#include <cstdio>
#include <string>

#include "apps/sweeper/CommandLine.h"
#include "core/BaseName.h"
#include "core/ExactCoverModel.h"
#include "core/Platform.h"
#include "search/ClueSweeper.h"
#include "unavoidables/GridUnavoidables.h"

#ifndef SWEEPER_MASK_WORDS
#error "SWEEPER_MASK_WORDS must be defined by the build (1..5)"
#endif

namespace {
constexpr int kMaskWords = SWEEPER_MASK_WORDS;
static_assert(kMaskWords >= 1 && kMaskWords <= 5, "mask width out of range");
} // namespace

int main(int argc, char** argv) {
    const std::string program = "sweeper" + std::to_string(64 * kMaskWords);
    SweeperOptions options;
    if (const auto status = parseSweeperCommandLine(argc, argv, program, options)) return *status;

    lowerProcessPriority();
    buildExactCoverModel();

    GridUnavoidables unavoidables;
    if (!unavoidables.load(options.gridFileName, options.externalFileName, 64 * kMaskWords))
        return 1;
    const std::string baseName = gridBaseName(options.gridFileName);

    ClueSweeper<kMaskWords> sweeper;
    if (!sweeper.prepare(unavoidables, baseName, options.clueTarget, options.solvePercent))
        return 0;
    sweeper.setLearn(options.learn);
    return options.random ? sweeper.runRandomSearch() : sweeper.runSearch(options.firstClues);
}
