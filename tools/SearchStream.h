// Recording of the candidate puzzles that a real clue search hands to its
// leaf test, for the counter's agreement tool and benchmark. The search runs
// with no candidate solved; every stride-th candidate becomes a puzzle text
// (the grid's digits at its clue cells, '0' elsewhere) until maxCandidates
// are kept or the search ends. The search prints and writes files as it
// always does: its output goes to /dev/null, its files (puzzle files, set
// cache) to a temporary folder removed afterwards.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/BaseName.h"
#include "search/ClueSweeper.h"
#include "search/RunSettings.h"
#include "unavoidables/GridUnavoidables.h"

namespace search_stream {

struct StreamFull {};

// Runs the search for clueCount clues over grid (81 digits, standard rules,
// the quick sets) and appends the kept candidates to out. Returns the
// number of candidates the search generated up to the point it stopped, or
// -1 when the grid could not be prepared or the search refused clueCount.
// searchSeconds, when given, receives the time of the enumeration alone
// (without the preparation of the grid's sets).
inline long long recordCandidates(const std::string& grid, int clueCount, std::size_t stride,
                                  std::size_t maxCandidates, std::vector<std::string>& out,
                                  double* searchSeconds = nullptr) {
    char folderTemplate[] = "/tmp/counter-stream-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr) return -1;
    const std::string folder = folderTemplate;
    const std::string gridFile = folder + "/grid.txt";
    std::ofstream(gridFile) << grid << "\n";

    std::fflush(stdout);
    const int savedOutput = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    close(devNull);

    long long generated = -1;
    {
        RunConfig config;
        config.fullUnavoidables = false;
        RunSettings::use(config);
        GridUnavoidables unavoidables;
        QuietEvents quiet;
        ClueSweeper<1> sweeper;
        if (unavoidables.load(gridFile, std::nullopt, 64, config, quiet) &&
            sweeper.prepare(unavoidables, gridBaseName(gridFile), clueCount, 0)) {
            std::size_t seen = 0;
            const std::size_t kept = out.size();
            sweeper.setCandidateObserver([&](const ChosenClue* chosen, int count) {
                if (seen++ % stride != 0) return;
                std::string puzzle(81, '0');
                for (int i = 0; i < count; ++i) {
                    const int position = 9 * (chosen[i].cell / 10 - 1) + chosen[i].cell % 10 - 1;
                    puzzle[position] = grid[position];
                }
                out.push_back(puzzle);
                if (out.size() - kept >= maxCandidates) throw StreamFull{};
            });
            const auto start = std::chrono::steady_clock::now();
            try {
                sweeper.runSearch(0, stdin);
            } catch (const StreamFull&) {
            }
            if (searchSeconds != nullptr)
                *searchSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            generated = static_cast<long long>(seen);
        }
    }

    std::fflush(stdout);
    dup2(savedOutput, 1);
    close(savedOutput);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return generated;
}

} // namespace search_stream
