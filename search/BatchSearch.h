// The batch search: every grid of a file searched in turn, one GridResult
// per line appended to a ResultsFile as soon as its grid is done. Lines
// already in the results file are not searched again, so a stopped batch
// resumes where it stopped. The grid's sets are computed in memory (no cache
// file) and the search of one grid is a GridSearch, so nothing here prints
// or writes any file but the results file; the caller hears of each line
// through BatchEvents.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "search/GridResult.h"
#include "search/ResultsFile.h"
#include "unavoidables/UnavoidablePipeline.h"

// What the search of one grid gives back.
struct GridSearchOutcome {
    bool complete = true;                   // false: the search failed, see failure
    bool stopped = false;                   // asked to stop before its end: the rest is partial
    std::string failure;                    // the reason, when not complete
    std::int64_t candidates = 0;            // n-clue candidates generated
    int setCount = 0;                       // sets the search used (0: those it was given)
    std::vector<std::string> puzzles;       // unique puzzles, 81 characters each, any order
    std::vector<std::string> pseudoPuzzles; // pseudo-puzzles, when sought
};

// The exhaustive search of one grid, in memory: no output, no file.
class GridSearch {
  public:
    virtual ~GridSearch() = default;
    // gridText: 81 digits of a valid grid under the rules in force; sets: its
    // normalised sets with a maximum disjoint collection, whose size is at
    // most clueTarget.
    virtual GridSearchOutcome search(const char* gridText, const ComputedSets& sets,
                                     int clueTarget) = 0;
};

struct BatchSettings {
    SearchKey key;                // n, rules, -solve and -pseudos of every grid's search
    bool fullUnavoidables = true; // the template search too (off: -uquick)
    UnavoidableSetList extraSets; // sets of an external file, tried on every grid
};

// Where the batch stands after a line.
struct BatchProgress {
    std::int64_t gridsDone = 0;    // grids with a record, of this run and earlier ones
    std::int64_t gridsTotal = 0;   // grids of the file
    std::int64_t uniquesSoFar = 0; // unique puzzles of those records
    std::int64_t pseudosSoFar = 0; // pseudo-puzzles of those records
    std::int64_t gridsThisRun = 0; // grids searched by this run
    double secondsThisRun = 0;     // wall time of this run so far
    double secondsToFinish = -1;   // estimate from this run's rate; -1 before the first grid
};

class BatchEvents {
  public:
    virtual ~BatchEvents() = default;
    // Before the first line: the grids of the file and those already done.
    virtual void started(const BatchProgress&) {}
    // A line that is not a grid, with the messages that reject it.
    virtual void lineSkipped(std::int64_t /*line*/, const std::vector<std::string>& /*problems*/) {}
    // A grid searched and its record written.
    virtual void gridDone(const GridResult&, const BatchProgress&) {}
};

struct BatchOutcome {
    int status = 0;    // 0 when every grid of the file has its record, else 1
    std::string error; // why the batch stopped, when status is 1 and it did
    std::int64_t linesRead = 0;
    std::int64_t gridsTotal = 0;
    std::int64_t gridsSearched = 0; // by this run
    std::int64_t gridsAlreadyDone = 0;
    std::int64_t uniques = 0; // over all records of the file
    std::int64_t pseudos = 0;
};

// Runs the batch over `gridFile` (open, at its start, seekable: it is read
// twice, first to count the grids). `stop`, when given, and a signal's stop
// request (StopRequest) are polled between grids; a grid whose search stops
// part-way gets no record and is searched again by the next run. Lines are
// read and checked as the set tool reads them.
BatchOutcome runBatch(std::FILE* gridFile, ResultsFile& results, const BatchSettings& settings,
                      GridSearch& search, BatchEvents& events,
                      const std::atomic<bool>* stop = nullptr);
