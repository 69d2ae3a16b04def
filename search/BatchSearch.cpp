// The batch loop. A line's record, once written, is never written again: a
// rerun checks that the line still holds the grid of its record and goes on.
#include "search/BatchSearch.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "core/GridLines.h"
#include "search/StopRequest.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of the whole process, every thread: a grid's cost in
// core-seconds whatever else runs on the machine.
double processorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

BatchOutcome runBatch(std::FILE* gridFile, ResultsFile& results, const BatchSettings& settings,
                      GridSearch& search, BatchEvents& events, const std::atomic<bool>* stop) {
    BatchOutcome outcome;
    const RuleSet rules = settings.key.rules;
    std::string line;

    // First pass: the number of grids, for the progress and its estimate.
    while (readGridLine(gridFile, line))
        if (gridLineProblems(line, rules).empty()) ++outcome.gridsTotal;
    if (std::fseek(gridFile, 0, SEEK_SET) != 0) {
        outcome.status = 1;
        outcome.error = "Error: the grid file cannot be read a second time (it must be a file).";
        return outcome;
    }

    BatchProgress progress;
    progress.gridsTotal = outcome.gridsTotal;
    progress.uniquesSoFar = results.uniquesRead();
    progress.pseudosSoFar = results.pseudosRead();
    progress.gridsDone = results.gridsRead();
    events.started(progress);

    const Clock::time_point start = Clock::now();
    std::int64_t lineNumber = 0;
    while (readGridLine(gridFile, line)) {
        ++lineNumber;
        ++outcome.linesRead;
        const auto done = results.doneLines().find(lineNumber);
        const std::vector<std::string> problems = gridLineProblems(line, rules);
        const std::string grid = line.substr(0, 81);
        if (done != results.doneLines().end()) {
            // A grid's record must still find its grid there, a skipped
            // line's a line that is no grid: else the file changed under
            // the batch. (A skipped line's text is not compared: its bytes
            // need not survive JSON.)
            if (problems.empty() ? done->second != grid : !done->second.empty()) {
                outcome.status = 1;
                outcome.error = "Error: line " + std::to_string(lineNumber) +
                                " of the grid file is not the line that " + results.name() +
                                " holds the result of; the grid file has changed since (use a "
                                "new file name, or remove the results file).";
                return outcome;
            }
            if (problems.empty()) ++outcome.gridsAlreadyDone;
            continue;
        }
        if ((stop != nullptr && stop->load()) || StopRequest::requested()) {
            outcome.status = 1;
            outcome.error = "Stopped before line " + std::to_string(lineNumber) +
                            "; run again with the same arguments to go on.";
            return outcome;
        }

        GridResult result;
        result.line = lineNumber;
        result.grid = grid;
        result.key = settings.key;
        if (!problems.empty()) {
            events.lineSkipped(lineNumber, problems);
            result.skipped = problems;
            if (const Result<void> appended = results.append(result); !appended) {
                outcome.status = 1;
                outcome.error = appended.message();
                return outcome;
            }
            continue;
        }

        const Clock::time_point gridStart = Clock::now();
        const double processorStart = processorSeconds();
        const ComputedSets sets = computeUnavoidableSets(
            grid.c_str(), rules, settings.fullUnavoidables, settings.extraSets);
        result.mcn = static_cast<int>(sets.chosen.size());
        result.setCount = static_cast<int>(sets.sets.size());
        // Below the MCN no puzzle exists and there is nothing to search.
        if (settings.key.clueTarget >= result.mcn) {
            GridSearchOutcome found = search.search(grid.c_str(), sets, settings.key.clueTarget);
            if (found.stopped) {
                // What it found so far is not the grid's answer: no record.
                outcome.status = 1;
                outcome.error = "Stopped during line " + std::to_string(lineNumber) +
                                ", which is searched again; run again with the same arguments "
                                "to go on.";
                return outcome;
            }
            if (!found.complete) {
                outcome.status = 1;
                outcome.error = "Error: the search of line " + std::to_string(lineNumber) +
                                " failed: " + found.failure;
                return outcome;
            }
            if (found.setCount > 0) result.setCount = found.setCount;
            result.candidates = found.candidates;
            std::sort(found.puzzles.begin(), found.puzzles.end());
            std::sort(found.pseudoPuzzles.begin(), found.pseudoPuzzles.end());
            result.puzzles = std::move(found.puzzles);
            result.pseudoPuzzles = std::move(found.pseudoPuzzles);
            result.uniques = static_cast<std::int64_t>(result.puzzles.size());
            result.pseudos = static_cast<std::int64_t>(result.pseudoPuzzles.size());
        }
        result.seconds = secondsSince(gridStart);
        result.cpuSeconds = processorSeconds() - processorStart;

        if (const Result<void> appended = results.append(result); !appended) {
            outcome.status = 1;
            outcome.error = appended.message();
            return outcome;
        }
        ++outcome.gridsSearched;
        ++progress.gridsDone;
        ++progress.gridsThisRun;
        progress.uniquesSoFar += result.uniques;
        progress.pseudosSoFar += result.pseudos;
        progress.secondsThisRun = secondsSince(start);
        const std::int64_t left = progress.gridsTotal - progress.gridsDone;
        progress.secondsToFinish = left <= 0 ? 0
                                             : progress.secondsThisRun * static_cast<double>(left) /
                                                   static_cast<double>(progress.gridsThisRun);
        events.gridDone(result, progress);
    }
    outcome.uniques = progress.uniquesSoFar;
    outcome.pseudos = progress.pseudosSoFar;
    return outcome;
}
