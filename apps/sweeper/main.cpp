// Entry point of the clue-search program. One source serves the five builds;
// SWEEPER_MASK_WORDS (1..5) is the number of 64-bit words of the hitting-set
// mask, and the program's name is "sweeper" followed by 64 times that.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "apps/common/GridPicture.h"
#include "apps/common/Messages.h"
#include "apps/sweeper/CluePrompt.h"
#include "apps/sweeper/CommandLine.h"
#include "apps/sweeper/EachRun.h"
#include "apps/sweeper/SearchConsole.h"
#include "core/BaseName.h"
#include "core/GridLines.h"
#include "core/Platform.h"
#include "search/BranchList.h"
#include "search/ClueSweeper.h"
#include "search/StopRequest.h"
#include "unavoidables/GridUnavoidables.h"

#ifndef SWEEPER_MASK_WORDS
#error "SWEEPER_MASK_WORDS must be defined by the build (1..5)"
#endif

namespace {
constexpr int kMaskWords = SWEEPER_MASK_WORDS;
static_assert(kMaskWords >= 1 && kMaskWords <= 5, "mask width out of range");
constexpr int kEverySet = 1 << 30; // no cap on the sets of the hitting-set search

// -threads 0: one worker per core this process may run on, so that taskset,
// a cgroup or a batch allocation of k cores gives k workers.
int resolveThreads(int requested) {
    return requested > 0 ? requested : availableCores();
}

// -branches: the list goes to standard output, after the set preparation's
// messages; its lines are the only ones made of cell codes alone.
int listBranches(const GridUnavoidables& unavoidables, int depth) {
    if (depth > unavoidables.mcn) {
        std::printf("Note: the maximum number of clues you can specify is %d for this grid\n"
                    "(=the MCN of this grid).\n",
                    unavoidables.mcn);
    }
    if (writeBranchList(unavoidables, depth, stdout)) return 0;
    // Standard output itself failed, so the message cannot go there.
    std::fputs("Error: the branch list could not be written to standard output.\n", stderr);
    return 1;
}

void requestStop(int signalNumber) {
    StopRequest::request(signalNumber);
}

// From here on SIGINT and SIGTERM stop the search cleanly: it ends as an
// incomplete search, with its summary, instead of dying half-way. Without
// SA_RESTART, so that a prompt waiting for input is interrupted too.
void stopSearchOnSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// -svg: the picture of every puzzle of a puzzle file over its grid, the
// clues in bold, to the file's name with ".svg" for ".txt" (no picture file
// for a file without puzzles). True when there is no such file to draw or
// its pictures were written.
bool drawPuzzleFile(const std::string& puzzleFileName, const char* gridText) {
    if (puzzleFileName.empty()) return true;
    std::FILE* puzzles = std::fopen(puzzleFileName.c_str(), "rb");
    if (puzzles == nullptr) return true; // nothing was searched
    std::vector<GridPicture> pictures;
    std::string line;
    while (readGridLine(puzzles, line)) {
        GridPicture picture;
        picture.grid.assign(gridText, 81);
        picture.puzzle = line.substr(0, 81);
        const int clues =
            81 - static_cast<int>(std::count(picture.puzzle.begin(), picture.puzzle.end(), '0'));
        picture.title = "Puzzle " + std::to_string(pictures.size() + 1) + ": " +
                        std::to_string(clues) + " clues";
        if (!gridPictureProblem(picture).empty()) continue;
        pictures.push_back(std::move(picture));
    }
    std::fclose(puzzles);
    std::string pictureFileName = puzzleFileName;
    if (pictureFileName.size() > 4 &&
        pictureFileName.compare(pictureFileName.size() - 4, 4, ".txt") == 0)
        pictureFileName.resize(pictureFileName.size() - 4);
    pictureFileName += ".svg";
    if (pictures.empty()) {
        // No picture, and none of an earlier run left to pass for this one's.
        std::remove(pictureFileName.c_str());
        std::printf("No puzzle in %s to draw.\n", puzzleFileName.c_str());
        std::fflush(stdout);
        return true;
    }
    if (!writeGridPictureFile(pictureFileName, pictures)) {
        std::printf("Error: the pictures could not be written to %s.\n", pictureFileName.c_str());
        std::fflush(stdout);
        return false;
    }
    std::printf("The pictures of the puzzles in %s were written to %s.\n", puzzleFileName.c_str(),
                pictureFileName.c_str());
    std::fflush(stdout);
    return true;
}
} // namespace

namespace {
// The run after the command line: sets, search set-up, one driver.
int runSweeper(const SweeperOptions& options) {
    lowerProcessPriority();
    if (options.each) {
        // Before the first grid, so that a stop at any point ends the batch
        // on its "stopped" path: the records written stay, the grid being
        // searched has none and the rerun searches it.
        stopSearchOnSignals();
        return runEach(options, resolveThreads(options.threads));
    }
    if (options.json) return runJsonSearch(options, resolveThreads(options.threads));

    GridUnavoidables unavoidables;
    // The classic search gives each additional set a bit of its mask; the
    // hitting-set search takes every set there is.
    const int additionalCap = options.classic ? 64 * kMaskWords : kEverySet;
    PrintedEvents messages(stdout, MessageStyle{});
    if (!unavoidables.load(options.gridFileName, options.externalFileName, additionalCap,
                           options.config, messages))
        return 1;
    const std::string baseName = gridBaseName(options.gridFileName);

    // A terminal gets one status line redrawn in place; a log or a pipe gets
    // the progress lines, at most one a second.
    SearchConsole console(isatty(STDOUT_FILENO) ? ProgressMode::InPlace : ProgressMode::Paced);
    ClueSweeper<kMaskWords> sweeper;
    sweeper.setEvents(&console);
    if (!sweeper.prepare(unavoidables, baseName, options.clueTarget, options.solvePercent,
                         options.config))
        return sweeper.prepareFailureStatus();
    sweeper.setEngine(options.classic ? SearchEngine::Classic : SearchEngine::Hitting);
    // The hitting-set search always learns; -learn changes only the classic one.
    sweeper.setLearn(options.learn && options.classic);
    if (options.branchDepth) return listBranches(unavoidables, *options.branchDepth);
    // The clock's seed lies in the range of -seed, so that every printed
    // seed can be given back.
    const unsigned seed =
        options.seed.value_or(static_cast<unsigned>(std::time(nullptr) % 2147483647));
    sweeper.seedRandom(seed);
    if (options.random || (options.solvePercent > 0 && options.solvePercent < 100)) {
        std::printf("Seed of the random draws: %u (-seed %u repeats them).\n", seed, seed);
        std::fflush(stdout);
    }
    if (options.random && options.threads != 1) {
        std::printf("Note: the random search runs on one thread; -threads applies to the "
                    "exhaustive search.\n");
        std::fflush(stdout);
    }
    // Asked for threads (-threads 0 included), the report says how many ran.
    sweeper.setThreadCount(resolveThreads(options.threads), options.threads != 1);
    if (options.randomSeconds) sweeper.setRandomSeconds(*options.randomSeconds);
    sweeper.setExternalSetFileName(options.externalFileName);
    stopSearchOnSignals();
    const int status = options.random ? sweeper.runRandomSearch()
                                      : searchWithPromptedClues(sweeper, options.firstClues);
    if (!options.svg) return status;
    const bool drawn = drawPuzzleFile(sweeper.uniqueFileName(), unavoidables.gridText) &&
                       drawPuzzleFile(sweeper.pseudoFileName(), unavoidables.gridText);
    return drawn ? status : 1;
}
} // namespace

int main(int argc, char** argv) {
    ensureStandardDescriptors();
    const std::string program = "sweeper" + std::to_string(64 * kMaskWords);
    SweeperOptions options;
    if (const auto status = parseSweeperCommandLine(argc, argv, program, options)) return *status;
    // A file size limit (ulimit -f) must fail the write that crosses it, so
    // that the run can say so and keep its file whole, not kill the process.
    std::signal(SIGXFSZ, SIG_IGN);

    int status = 1;
    try {
        status = runSweeper(options);
    } catch (const std::bad_alloc&) {
        // A set file of a great many sets can ask for more memory than there is.
        std::printf("\nError: out of memory (too many unavoidable sets?).\n");
    }
    // The reports go to standard output: losing them is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("Error: standard output could not be written.\n", stderr);
        return 1;
    }
    return status;
}
