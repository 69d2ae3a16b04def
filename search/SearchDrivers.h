// SearchDrivers: the two drivers of a clue search over one grid, the same for
// every mask width. The exhaustive driver searches below the first clues it
// is given (the whole search, or one branch); the random driver searches a
// random quarter of the tuples of first clues and estimates the time of the
// full search. Both write the puzzle files and the summary and report
// through DriverEvents; they print and read nothing themselves.
//
// The search below the first clues is that of a BranchSearch (the classic
// enumeration, on the calling thread or spread over workers), or of the
// hitting-set engine (HittingSearch), which finds the same puzzles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/RunConfig.h"
#include "search/BranchSearch.h"
#include "search/DriverEvents.h"
#include "search/HittingSearch.h"
#include "search/PuzzleSink.h"
#include "search/SearchSummary.h"
#include "search/SearchTimer.h"
#include "unavoidables/GridUnavoidables.h"

// The engine behind the drivers: the classic enumeration, or the hitting-set
// search (HittingSearch), which finds the same puzzles.
enum class SearchEngine { Classic, Hitting };

class SearchDrivers : private ProgressHook {
  public:
    // `enumeration` is the classic search the drivers run; it must outlive them.
    explicit SearchDrivers(BranchSearch& enumeration) : enumeration_(enumeration) {}
    SearchDrivers(const SearchDrivers&) = delete;
    SearchDrivers& operator=(const SearchDrivers&) = delete;

    // Where the drivers report; the default reports to nobody. Not owned.
    void setEvents(DriverEvents* events) { events_ = events != nullptr ? events : &silent_; }
    DriverEvents& events() { return *events_; }

    // Sets up a search for clueTarget clues. False when clueTarget is below
    // the MCN, or when the sets or clueTarget (0..81) cannot be searched: it
    // has been reported, no search can run, and prepareFailureStatus() is
    // the exit status to end with (0 below the MCN, 1 otherwise). `config`
    // gives the rules of the counter and of the file names, whether
    // pseudo-puzzles are sought, whether the progress snapshots carry the
    // solver statistics, and what the summary records of the sets.
    bool prepare(const GridUnavoidables& unavoidables, const std::string& baseName, int clueTarget,
                 int solvePercent, const RunConfig& config = RunConfig{});
    int prepareFailureStatus() const { return prepareFailureStatus_; }
    // True when prepared and no driver has run yet.
    bool readyToRun() const { return ready_ && !alreadyRun_; }

    // The exhaustive driver below `firstCells`, one cell code from each of
    // the first disjoint sets in order (at most the MCN of them). Returns the
    // exit status: 0, or 1 when a first cell is not in its set, a puzzle file
    // cannot be created or written, another run holds it, the search found
    // an inconsistency or was stopped (StopRequest), or the object has
    // already run. A search that ends complete renames its partial puzzle
    // files to their names and writes a complete summary beside them; one
    // that ends early leaves the partial files and writes a summary that says
    // it is not complete.
    int runSearch(const std::vector<int>& firstCells);
    // The random driver. Same statuses.
    int runRandomSearch();
    // The puzzle files the last search wrote (unique, then pseudo or ""),
    // both "" before any search opened them and after one that stopped early.
    const std::string& uniqueFileName() const { return uniqueFileName_; }
    const std::string& pseudoFileName() const { return pseudoFileName_; }

    // Worker threads of the exhaustive driver (1, the default, searches on
    // the calling thread); the random driver always uses one. With
    // reportWorkers the exhaustive report says how many threads ran.
    void setThreadCount(int threadCount, bool reportWorkers = false) {
        threadCount_ = threadCount < 1 ? 1 : threadCount;
        reportWorkers_ = reportWorkers;
    }
    // Worker threads that ran the last exhaustive search (1 on the calling thread).
    int workersRan() const { return workersRan_; }
    // -random <seconds>: the random driver ends its estimate after this time
    // (0: only when a quarter of the tuples has been searched).
    void setRandomSeconds(int seconds) { randomSeconds_ = seconds < 0 ? 0 : seconds; }
    // Classic (the default) or the hitting-set search; the drivers, files
    // and reports are the same for both.
    void setEngine(SearchEngine engine) { engine_ = engine; }
    SearchEngine engine() const { return engine_; }
    // The hitting-set engine after a run on it (nodes, candidates, counter
    // calls), else null.
    const HittingSearch* hittingSearch() const { return hitting_.get(); }
    // Replaces the clock seed of prepare, for runs that must repeat.
    void seedRandom(unsigned seed) { enumeration_.random().seed(seed); }
    // The -unav file, recorded in the summary.
    void setExternalSetFileName(std::optional<std::string> name) {
        externalSetFileName_ = std::move(name);
    }

    const RunConfig& config() const { return config_; }
    int mcn() const { return unavoidables_ != nullptr ? unavoidables_->mcn : 0; }
    // Set i of the grid (the first mcn are the disjoint sets the first clues
    // are chosen from).
    const SearchSet& set(int i) const { return unavoidables_->sets[static_cast<std::size_t>(i)]; }
    std::int64_t progressTotal() const { return progressTotal_; }
    std::int64_t progressDone() const { return progressDone_; }

  private:
    // How a driver's search ended.
    enum class SearchEnd { Complete, Stopped, Inconsistent };
    // The names of one run's output files.
    struct OutputNames {
        std::string unique, pseudo, summary;
        bool withPseudos = false; // the pseudo file is written (-pseudos)
    };

    // The classic search at the progress depth: reports the branches done.
    void branchEntered() override;
    // The snapshot after `done` of `total` branches, the time to finish
    // extrapolated from the branches done; `workers` threads shared the time.
    ProgressSnapshot branchSnapshot(std::int64_t done, std::int64_t total,
                                    const EnumerationTotals& totals, int workers) const;
    // The search below the stack on the chosen engine and threads.
    SearchEnd searchBelowFixedClues();
    // The hitting-set engine, set up on first use (when it cannot search the
    // sets, that is reported and its searches fail).
    HittingSearch& hittingEngine();
    // The positions of the clues on the stack, as the engine takes them.
    std::vector<int> stackPositions() const;
    void reportInconsistency(const SearchInconsistency& fault);

    OutputNames outputNames(const std::vector<int>& fixedCells, bool random) const;
    // Opens the puzzle files; false (after the report) when one cannot be
    // created or another run holds it.
    bool openPuzzleFiles(const OutputNames& names);
    // The summary of this run; the counts of found puzzles are the files' lines.
    SearchSummary summaryOf(const OutputNames& names, const std::vector<int>& fixedCells,
                            bool random, bool complete, const std::string& stopReason) const;
    // Puts a complete search's files in place; false after reporting why not.
    bool commitOutput(const OutputNames& names, const std::vector<int>& fixedCells, bool random);
    // Ends a search that stopped early: the summary that says so, the partial
    // files closed, the report of an incomplete search. Returns the status, 1.
    int endIncomplete(SearchEnd end, const OutputNames& names, const std::vector<int>& fixedCells,
                      bool random);
    // The report of a finished search: its time, counts, learning and files;
    // each driver adds what only it reports.
    SearchFinish finishReport(const OutputNames& names) const;
    // Refuses a second run, or one on an object that was never set up.
    bool startRun();

    BranchSearch& enumeration_;                      // the classic search; not owned
    DriverEvents silent_;                            // the events of nobody
    DriverEvents* events_ = &silent_;                // where the drivers report
    const GridUnavoidables* unavoidables_ = nullptr; // grid and sets; not owned
    RunConfig config_;                               // rules, pseudos, stats, kind of sets
    std::string baseName_;                           // prefix of the puzzle file names
    std::shared_ptr<PuzzleSink> sink_ = std::make_shared<PuzzleSink>(); // shared with the workers
    std::string uniqueFileName_;                                        // named by openPuzzleFiles
    std::string pseudoFileName_;                                        //
    int clueTarget_ = 0;                                                // n, clues per candidate
    int solvePercent_ = 100;                         // share of candidates solved, 0..100
    std::int64_t progressTotal_ = 1;                 // branches at the progress depth
    std::int64_t progressDone_ = 0;                  // of these, entered so far
    SearchTimer searchTimer_;                        // time of the whole search
    bool alreadyRun_ = false;                        // a driver has run on this object
    bool ready_ = false;                             // prepare succeeded
    int prepareFailureStatus_ = 0;                   // exit status after a failed prepare
    int threadCount_ = 1;                            // workers of the exhaustive driver
    int workersRan_ = 1;                             // threads that ran the exhaustive search
    bool reportWorkers_ = false;                     // the report names workersRan
    int randomSeconds_ = 0;                          // time bound of the random driver, 0 = none
    std::optional<std::string> externalSetFileName_; // -unav, for the summary
    SearchEngine engine_ = SearchEngine::Classic;    // which engine the drivers run
    std::shared_ptr<HittingSearch> hitting_;         // the hitting-set engine, set up on first use
};
