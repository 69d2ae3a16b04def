// DriverEvents: everything the drivers of a clue search have to tell the
// user, as values: the refusals of the set-up, the start of a search, its
// progress snapshots, the problems with its files, an inconsistency, and the
// report of a finished or a stopped search. The drivers print nothing; the
// program implements these events and decides the wording (the defaults
// say nothing, for callers that only want the results).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/SearchReport.h"

// Which search begins, as the first line of its report names it.
struct SearchStart {
    bool random = false; // the random driver (an estimate), else the exhaustive one
    int clueTarget = 0;  // n
    int solvePercent = 0;
};

// One progress report: after a branch of the progress depth (exhaustive) or
// after a tuple (random). `last` marks the last report of the search, which
// a program that paces its reports never leaves out.
struct ProgressSnapshot {
    bool random = false;            // a tuple of the random driver
    bool last = false;              // the last report of the search
    std::int64_t done = 0;          // branches (tuples) done
    std::int64_t total = 0;         // branches (tuples) in all
    double percentDone = 0;         // share done, 0..100
    long double elapsedSeconds = 0; // search time so far
    // Exhaustive: the time still needed; random: the time of the full search.
    long long secondsToFinish = 0;
    SearchCounts counts;            // G, U and S so far
    bool withPseudos = false;       // -pseudos: S is reported
    bool withStatistics = false;    // -stats: the solver's share is reported
    std::int64_t puzzlesSolved = 0; // candidates handed to the counter so far
    long double solverSeconds = 0;  // time inside the counter, summed over workers
    long double workerSeconds = 0;  // time all workers had (elapsed x workers)
};

// The report of a search that ran to its end.
struct SearchFinish {
    bool random = false;         // the random driver
    long long seconds = 0;       // the search's time
    bool reportWorkers = false;  // name the worker threads that ran
    int workersRan = 1;          //
    std::vector<int> fixedCells; // the branch: first clues given, in order
    bool timeUp = false;         // random: the time bound ended the estimate
    int randomSeconds = 0;       // random: that bound
    double sharePercent = 0;     // random: share of the tuples searched
    bool learn = false;          // -learn was given
    bool learnPruned = false;    // and learned sets pruned the search
    int clueTarget = 0;          // n
    int solvePercent = 0;        //
    SearchCounts counts;         // G, U and S
    bool withPseudos = false;    // -pseudos
    std::string uniqueFile;      // the puzzle files and the summary
    std::string pseudoFile;      //
    std::string summaryFile;     //
};

// The report of a search that stopped before its end.
struct SearchIncomplete {
    long long seconds = 0;     // the search's time
    std::string reason;        // why it is incomplete
    std::string uniquePartial; // the partial files holding what was found
    std::string pseudoPartial; //
    SearchCounts counts;       // found so far, as the files hold them
    bool withPseudos = false;  // -pseudos
    std::string summaryFile;   // "" when no summary could be written
};

class DriverEvents {
  public:
    virtual ~DriverEvents() = default;

    // The sets cannot be searched (bad cell codes, sizes or disjointness).
    virtual void setsUnsearchable() {}
    // n is below the MCN: no puzzle of n clues exists.
    virtual void belowMcn(int /*clueTarget*/, int /*mcn*/) {}
    // A driver was asked to run on an object that already ran or was never set up.
    virtual void alreadyRun() {}
    // A first clue given to the exhaustive driver is not in its set.
    virtual void firstClueRefused(int /*clueNumber*/, int /*cell*/) {}

    virtual void searchStarted(const SearchStart&) {}
    virtual void progress(const ProgressSnapshot&) {}
    // No progress report follows: what comes next starts on a line of its own.
    virtual void progressEnded() {}
    // A candidate with `completions` completions other than one.
    virtual void inconsistency(int /*completions*/, const std::string& /*puzzle*/) {}
    // The puzzle files: one could not be opened or written; `message` is
    // the whole text, line end included.
    virtual void puzzleFileProblem(const std::string& /*message*/) {}
    // The summary or the renaming of the files failed.
    virtual void summaryProblem(const std::string& /*error*/) {}

    virtual void finished(const SearchFinish&) {}
    virtual void stopped(const SearchIncomplete&) {}
};
