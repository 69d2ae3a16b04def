// Batch and -json runs: the options become a SearchKey and engine options,
// the library does the searching, and this file does the talking.
#include "apps/sweeper/EachRun.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>

#include "apps/common/Messages.h"
#include "core/BaseName.h"
#include "core/GridFile.h"
#include "search/BatchSearch.h"
#include "search/EngineGridSearch.h"
#include "search/SearchTimer.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/SetFile.h"

namespace {

void say(std::FILE* stream, const std::string& text) {
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}

SearchKey keyOf(const SweeperOptions& options) {
    SearchKey key;
    key.clueTarget = options.clueTarget;
    key.rules = options.config.rules;
    key.solvePercent = options.solvePercent;
    key.withPseudos = options.config.pseudos;
    return key;
}

HittingSearchOptions engineOptions(const SweeperOptions& options, int threads) {
    HittingSearchOptions engine;
    engine.solvePercent = options.solvePercent;
    engine.pseudos = options.config.pseudos;
    engine.threads = threads;
    engine.seed = options.seed.value_or(static_cast<unsigned>(std::time(nullptr)));
    engine.rules = options.config.rules;
    return engine;
}

void writeRecord(const GridResult& result) {
    say(stdout, resultLine(result) + "\n");
}

// Prints the batch's progress: a line per grid and per skipped line.
class BatchReport : public BatchEvents {
  public:
    BatchReport(std::FILE* messages, bool records, int clueTarget)
        : messages_(messages), records_(records), clueTarget_(clueTarget),
          paced_(!::isatty(::fileno(messages))) {}

    void started(const BatchProgress& progress) override {
        if (progress.gridsDone > 0)
            say(messages_, "Resuming: " + std::to_string(progress.gridsDone) + " of " +
                               std::to_string(progress.gridsTotal) + " grids are already done (" +
                               std::to_string(progress.uniquesSoFar) + " puzzles).\n");
        else
            say(messages_, std::to_string(progress.gridsTotal) + " grids to search.\n");
    }
    void lineSkipped(std::int64_t line, const std::vector<std::string>& problems) override {
        for (const std::string& problem : problems) {
            say(messages_, "Line " + std::to_string(line) + ": ");
            // A NUL among the first 81 characters is echoed like any other.
            std::fwrite(problem.data(), 1, problem.size(), messages_);
            say(messages_, "\n");
        }
    }
    void gridDone(const GridResult& result, const BatchProgress& progress) override {
        if (records_) writeRecord(result);
        char line[256];
        std::snprintf(
            line, sizeof line,
            "Line %lld: %lld %d-puzzles (MCN %d, %lld candidates, %.2f s); "
            "%lld/%lld grids done, %lld puzzles so far, ETA %s\n",
            static_cast<long long>(result.line), static_cast<long long>(result.uniques),
            clueTarget_, result.mcn, static_cast<long long>(result.candidates), result.seconds,
            static_cast<long long>(progress.gridsDone), static_cast<long long>(progress.gridsTotal),
            static_cast<long long>(progress.uniquesSoFar),
            formatDurationWithSeconds(static_cast<long long>(progress.secondsToFinish)).c_str());
        // Off a terminal at most about a line a second, but always the
        // grids with puzzles and the last one.
        const auto now = std::chrono::steady_clock::now();
        if (paced_ && result.uniques == 0 && progress.gridsDone < progress.gridsTotal &&
            now - lastLine_ < std::chrono::seconds(1))
            return;
        lastLine_ = now;
        say(messages_, line);
    }

  private:
    std::FILE* messages_;
    bool records_;   // -json: each record on standard output as well
    int clueTarget_; // n
    bool paced_;     // the messages do not go to a terminal
    std::chrono::steady_clock::time_point lastLine_{};
};

// The sets of the external file, read once for every grid; sets the search
// form cannot hold are left out with a note.
void readExtraSets(const SweeperOptions& options, std::FILE* messages, UnavoidableSetList& sets) {
    if (!options.externalFileName) return;
    if (!readSetFile(*options.externalFileName, sets)) {
        say(messages,
            "Unable to read external unavoidables from file " + *options.externalFileName + ".\n");
        return;
    }
    const std::size_t before = sets.size();
    std::erase_if(sets, [](const UnavoidableSet& set) { return set.size > SearchSet::kMaxCells; });
    if (const std::size_t dropped = before - sets.size(); dropped > 0)
        say(messages, "Ignoring " + std::to_string(dropped) + " unavoidable sets of more than " +
                          std::to_string(SearchSet::kMaxCells) + " cells.\n");
}

} // namespace

int runEach(const SweeperOptions& options, int threads) {
    std::FILE* const messages = options.json ? stderr : stdout;
    // Read twice (the first pass counts the grids), so it must be a file.
    if (!isRegularFile(options.gridFileName)) {
        say(messages, "Error: " + options.gridFileName +
                          " is not a file that can be read (-each reads it twice).\n");
        return 1;
    }
    std::FILE* gridFile = std::fopen(options.gridFileName.c_str(), "rb");
    if (gridFile == nullptr) {
        say(messages, "Unable to open file " + options.gridFileName + ".\n");
        return 1;
    }

    BatchSettings settings;
    settings.key = keyOf(options);
    settings.fullUnavoidables = options.config.fullUnavoidables;
    readExtraSets(options, messages, settings.extraSets);

    const std::string resultsName = gridBaseName(options.gridFileName) + "-" +
                                    std::to_string(options.clueTarget) + "-results.jsonl";
    ResultsFile results;
    if (const Result<void> opened = results.open(resultsName, settings.key); !opened) {
        std::fclose(gridFile);
        say(messages, opened.message() + "\n");
        return 1;
    }
    if (results.tornLineCut())
        say(messages, "Note: the last line of " + resultsName +
                          " was cut short (a run stopped while writing it); its grid is "
                          "searched again.\n");
    say(messages, "Searching every grid of " + options.gridFileName + " for " +
                      std::to_string(options.clueTarget) + "-clue puzzles; results go to " +
                      resultsName + ".\n");

    EngineGridSearch search(engineOptions(options, threads));
    BatchReport report(messages, options.json, options.clueTarget);
    const BatchOutcome outcome = runBatch(gridFile, results, settings, search, report);
    std::fclose(gridFile);
    results.close();

    if (outcome.status != 0) {
        say(messages, outcome.error + "\n");
        return 1;
    }
    if (outcome.linesRead == 0) {
        say(messages, "Error: empty input file encountered.\n");
        return 1;
    }
    // Every line has its record, so the batch is done even when no line was
    // a grid (a range of a split batch may hold bad lines only).
    if (outcome.gridsTotal == 0)
        say(messages, "No valid grid in " + options.gridFileName + ": every line was skipped.\n");
    std::string summary = "Finished.  All " + std::to_string(outcome.gridsTotal) +
                          " grids are done (" + std::to_string(outcome.gridsSearched) +
                          " searched by this run): " + std::to_string(outcome.uniques) + " " +
                          std::to_string(options.clueTarget) + "-puzzles";
    if (options.config.pseudos)
        summary += " and " + std::to_string(outcome.pseudos) + " pseudo-" +
                   std::to_string(options.clueTarget - 1) + "-puzzles";
    say(messages, summary + " in " + resultsName + ".\n");
    return 0;
}

int runJsonSearch(const SweeperOptions& options, int threads) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t processorStart = std::clock();
    GridUnavoidables unavoidables;
    // Standard output carries the record alone: the messages, without the
    // template search's progress characters, go to standard error.
    MessageStyle style;
    style.templateProgress = false;
    PrintedEvents messages(stderr, style);
    if (!unavoidables.load(options.gridFileName, options.externalFileName, INT_MAX / 2,
                           options.config, messages))
        return 1;

    GridResult result;
    result.line = 1;
    result.grid = std::string(unavoidables.gridText, 81);
    result.key = keyOf(options);
    result.mcn = unavoidables.mcn;
    result.setCount = unavoidables.setCount;
    if (options.clueTarget >= unavoidables.mcn) {
        EngineGridSearch search(engineOptions(options, threads));
        GridSearchOutcome found = search.searchPrepared(unavoidables, options.clueTarget);
        // A search stopped part-way has no record to give: its puzzles are
        // not the grid's answer.
        if (found.stopped) {
            say(stderr, "Error: the search was stopped before its end; no record is written.\n");
            return 1;
        }
        if (!found.complete) {
            say(stderr, "Error: the search failed: " + found.failure + "\n");
            return 1;
        }
        std::sort(found.puzzles.begin(), found.puzzles.end());
        std::sort(found.pseudoPuzzles.begin(), found.pseudoPuzzles.end());
        result.candidates = found.candidates;
        result.puzzles = std::move(found.puzzles);
        result.pseudoPuzzles = std::move(found.pseudoPuzzles);
        result.uniques = static_cast<std::int64_t>(result.puzzles.size());
        result.pseudos = static_cast<std::int64_t>(result.pseudoPuzzles.size());
    } else {
        say(stderr, "There does not exist a " + std::to_string(options.clueTarget) +
                        " as we have found " + std::to_string(unavoidables.mcn) +
                        " disjoint unavoidable sets.\n");
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    writeRecord(result);
    return 0;
}
