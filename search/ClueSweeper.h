// ClueSweeper: the whole state of one clue search over one grid, for masks of
// W words (W = 1..5, one per build), with its set-up, the enumeration of every
// clueTarget-cell set hitting all unavoidable sets, the puzzle test at its
// leaves and the two drivers (exhaustive or one branch, and random).
//
// Invariants during the search: hitMask is the OR of the cell masks of the
// clues pushed through pushClue; excludedCells is the union, over the same
// clues, of the prefix mask of the clue's set up to and including the clue;
// chosenCount entries of the clue stack are in use. Each step that adds a clue
// saves hitMask and excludedCells by copy and restores them on return.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/FastCounter.h"
#include "core/RunConfig.h"
#include "search/CellWords.h"
#include "search/ChosenClue.h"
#include "search/ClueMask.h"
#include "search/FoundPuzzle.h"
#include "search/HittingSearch.h"
#include "search/LearnedSets.h"
#include "search/ProgressPrinter.h"
#include "search/PuzzleSink.h"
#include "search/SearchReport.h"
#include "search/SearchSummary.h"
#include "search/SearchTimer.h"
#include "search/StopRequest.h"
#include "unavoidables/GridUnavoidables.h"

// Thrown from the leaf test when a candidate taken from a valid grid has no
// completion: the program itself is wrong. The message has been printed; the
// drivers catch it and end the run with status 1.
class SearchInconsistency : public std::runtime_error {
  public:
    SearchInconsistency() : std::runtime_error("search inconsistency") {}
};

// Thrown from the search when it must end before its end: a stop was
// requested (StopRequest) or a puzzle line could not be written. The drivers
// catch it and end the run as an incomplete search with status 1.
class SearchStopped : public std::runtime_error {
  public:
    SearchStopped() : std::runtime_error("search stopped") {}
};

// The first unhit additional set; setIndex is meaningful only when !allHit.
struct UnhitSet {
    bool allHit = true;
    int setIndex = 0;
};

template <int W> class SearchWorkers;
template <int W> struct HittingBridge;

// The engine behind the drivers: the classic enumeration of this object, or
// the hitting-set search (HittingSearch), which finds the same puzzles.
enum class SearchEngine { Classic, Hitting };

// A copy of a prepared ClueSweeper is a worker of the same search: it has its
// own search state and counts and shares the puzzle output (PuzzleSink).
template <int W> class ClueSweeper {
  public:
    using Mask = ClueMask<W>;
    // Sees every candidate that reaches the leaf test: the clue stack and its
    // clueTarget entries. Used to check the enumeration against its twin.
    using CandidateObserver = std::function<void(const ChosenClue* chosen, int clueCount)>;
    // Sees every set the leaf test learns, with the clues of the candidate
    // whose second completion gave it.
    using LearnedSetObserver =
        std::function<void(const CellWords& learned, const ChosenClue* chosen, int clueCount)>;

    // Sets up a search for clueTarget clues. False when clueTarget is below
    // the MCN, or when the sets or clueTarget (0..81) cannot be searched: the
    // message has been printed, no search can run, and prepareFailureStatus()
    // is the exit status to end with (0 below the MCN, 1 otherwise).
    // `config` gives the rules of the leaf counter and the puzzle file names,
    // whether pseudo-puzzles are sought, whether the progress reports carry
    // the solver statistics, and what the summary records of the sets.
    bool prepare(const GridUnavoidables& unavoidables, const std::string& baseName, int clueTarget,
                 int solvePercent, const RunConfig& config = RunConfig{});
    int prepareFailureStatus() const { return prepareFailureStatus_; }

    // The exhaustive driver; firstClues > 0 asks for that many first clues on
    // `input`. Returns the exit status: 0, or 1 when a puzzle file cannot be
    // created or written, another run holds it, the clue answers end or are
    // not numbers, the search found an inconsistency or was stopped
    // (StopRequest), or the object has already run. A search that ends
    // complete renames its partial puzzle files to their names and writes a
    // complete summary beside them; one that ends early leaves the partial
    // files and writes a summary that says it is not complete.
    int runSearch(int firstClues, std::FILE* input = stdin);
    // The random driver: searches a random quarter of the tuples of first
    // clues and estimates the time of the full search. Same statuses.
    int runRandomSearch();
    // The puzzle files the last search wrote (unique, then pseudo or ""),
    // both "" before any search opened them.
    const std::string& uniqueFileName() const { return uniqueFileName_; }
    const std::string& pseudoFileName() const { return pseudoFileName_; }

    // Search steps; the drivers push their fixed clues and start with
    // searchDisjoint (below the MCN) or searchUnhit.
    void pushClue(int setIndex, int position);
    UnhitSet firstUnhitSet() const;
    void searchDisjoint();
    void searchUnhit();
    void completeFree(int start);
    void testCandidate();
    void reportProgress();
    // Clears the clue stack and both masks: the state a search starts from.
    void resetBranch();

    // With several threads the observers are called from all of them at once.
    void setCandidateObserver(CandidateObserver observer) { observer_ = std::move(observer); }
    // Worker threads of the exhaustive driver (1, the default, searches on
    // the calling thread); the random driver always uses one. With
    // reportWorkers the exhaustive report says how many threads ran.
    void setThreadCount(int threadCount, bool reportWorkers = false) {
        threadCount_ = threadCount < 1 ? 1 : threadCount;
        reportWorkers_ = reportWorkers;
    }
    // Worker threads that ran the last exhaustive search (1 on the calling thread).
    int workersRan() const { return workersRan_; }
    // How progress is printed: every line (default), paced or in place.
    void setProgressMode(ProgressMode mode) { progress_.setMode(mode); }
    // -random <seconds>: the random driver ends its estimate after this time
    // (0: only when a quarter of the tuples has been searched).
    void setRandomSeconds(int seconds) { randomSeconds_ = seconds < 0 ? 0 : seconds; }
    // Classic (the default of this object) or the hitting-set search; the
    // drivers, prompts, files and reports are the same for both.
    void setEngine(SearchEngine engine) { engine_ = engine; }
    SearchEngine engine() const { return engine_; }
    // The hitting-set engine after a run on it (nodes, candidates, counter
    // calls), else null.
    const HittingSearch* hittingSearch() const { return hitting_.get(); }
    // Replaces the clock seed of prepare, for runs that must repeat.
    void seedRandom(unsigned seed) { random_.seed(seed); }
    // The leaf filter (on by default): a candidate that misses a learned set
    // is not unique and skips the counter. Off gives the plain leaf test.
    void setLeafFilter(bool on) { leafFilter_ = on; }
    // -learn: learned sets also cut branches that can only give candidates
    // missing them. Takes effect only when every candidate is solved, since
    // a sampled search draws once per generated candidate.
    void setLearn(bool on) { learn_ = on; }
    bool learnPrunes() const { return learn_ && solvePercent_ == 100; }
    // The -unav file, recorded in the summary.
    void setExternalSetFileName(std::optional<std::string> name) {
        externalSetFileName_ = std::move(name);
    }
    void setLearnedSetObserver(LearnedSetObserver observer) {
        learnedObserver_ = std::move(observer);
    }
    const LearnedSets& learnedSets() const { return learned_; }

    int clueTarget() const { return clueTarget_; }
    const RunConfig& config() const { return config_; }
    int chosenCount() const { return chosenCount_; }
    const ChosenClue* chosen() const { return chosen_; }
    int progressDepth() const { return progressDepth_; }
    std::int64_t progressTotal() const { return progressTotal_; }
    std::int64_t progressDone() const { return progressDone_; }
    std::int64_t puzzlesGenerated() const { return counts_.generated; }
    std::int64_t puzzlesSolved() const { return puzzlesSolved_; }
    // Summed over the workers after a threaded search.
    long double solverSeconds() const { return solverTimer_.seconds() + workerSolverSeconds_; }
    std::int64_t uniquesFound() const { return counts_.uniques; }
    std::int64_t pseudosFound() const { return counts_.pseudos; }
    const Mask& hitMask() const { return hitMask_; }
    const Mask& cellMask(int cellCode) const { return cellMasks_[cellCode]; }
    const CellWords& excludedCells() const { return excludedCells_; }
    int lowestZeroBit(int value) const { return lowestZeroBit_[value]; }

  private:
    friend class SearchWorkers<W>;
    friend struct HittingBridge<W>;

    // True when every set has 1..24 cells, all valid cell codes, and the
    // first mcn sets are pairwise disjoint.
    bool searchable() const;
    // Fills cellMasks, usedBits and reachableFrom from the additional sets.
    void buildCellMasks();
    // True when every additional set is hit or meets a disjoint set from setIndex on.
    bool allHitFrom(int setIndex) const;
    // The one call of the completion counter: completions of the puzzle up
    // to `limit` (2, or 3 for the pseudo-puzzle tests), -1 for clashing clues.
    // With `difference`, the cells where a second completion differs from the grid.
    int countCompletions(const char* puzzle, int limit, std::uint32_t* difference = nullptr);
    // The cells of the first chosenCount stack entries.
    CellWords stackCells() const;
    // -learn: true when the clues on the stack together with `choosable`
    // miss a learned set, so no candidate below can be unique.
    bool learnedSetCuts(const CellWords& choosable);
    void testPseudoPuzzles(const FoundPuzzle& unique);
    void runUnderFixedClues();
    // Ends the search early when a stop was requested or a write failed.
    void stopIfAsked() const {
        if (StopRequest::requested() || sink_->failed()) throw SearchStopped();
    }
    // The same for the hot steps, which test one flag first.
    void pollStop() const {
        if (StopRequest::pending()) stopIfAsked();
    }

    // How a driver's search ended.
    enum class SearchEnd { Complete, Stopped, Inconsistent };
    // The names of one run's output files.
    struct OutputNames {
        std::string unique, pseudo, summary;
        bool withPseudos = false; // the pseudo file is written (-pseudos)
    };
    OutputNames outputNames(const std::vector<int>& fixedCells, bool random) const;
    // Opens the puzzle files; false (after the message) when one cannot be
    // created or another run holds it.
    bool openPuzzleFiles(const OutputNames& names);
    void closePuzzleFiles();
    // The summary of this run; the counts of found puzzles are the files' lines.
    SearchSummary summaryOf(const OutputNames& names, const std::vector<int>& fixedCells,
                            bool random, bool complete, const std::string& stopReason) const;
    // Puts a complete search's files in place; false after printing why not.
    bool commitOutput(const OutputNames& names, const std::vector<int>& fixedCells, bool random);
    // Ends a search that stopped early: the summary that says so, the partial
    // files closed, the report of an incomplete search. Returns the status, 1.
    int endIncomplete(SearchEnd end, const OutputNames& names, const std::vector<int>& fixedCells,
                      bool random);
    // The solver statistics that follow a progress report under -stats
    // (empty without it), in the form of the progress mode.
    std::string statisticsText() const;

    const GridUnavoidables* unavoidables_ = nullptr; // grid and sets; not owned
    FastCounter counter_{RuleSet::Standard};         // leaf counter; rules set in prepare
    const SearchSet* sets_ = nullptr;                // unavoidables_->sets
    int setCount_ = 0;                               // records of sets_ the search uses
    int mcn_ = 0;                                    // sets 0..mcn-1 are pairwise disjoint
    RunConfig config_;                               // rules, pseudos, stats, kind of sets
    std::string baseName_;                           // prefix of the puzzle file names
    std::shared_ptr<PuzzleSink> sink_ = std::make_shared<PuzzleSink>(); // shared with the workers
    std::string uniqueFileName_;                                        // named by openPuzzleFiles
    std::string pseudoFileName_;                                        //
    int clueTarget_ = 0;                                                // n, clues per candidate
    int solvePercent_ = 100;                         // share of candidates solved, 0..100
    ChosenClue chosen_[81] = {};                     // the clue stack
    int chosenCount_ = 0;                            // entries in use (the depth)
    int progressDepth_ = 0;                          // min(mcn - 1, 6)
    std::int64_t progressTotal_ = 1;                 // branches at progressDepth
    std::int64_t progressDone_ = 0;                  // of these, entered so far
    SearchCounts counts_;                            // G, U and S
    std::int64_t puzzlesSolved_ = 0;                 // candidates handed to the counter
    char puzzleText_[82] = {};                       // the candidate being tested
    int freeCells_[81] = {};                         // cell codes open to the free completion
    int freeCount_ = 0;                              // entries of freeCells_
    Mask hitMask_;                                   // additional sets hit by the stack
    Mask usedBits_;                                  // one bit per additional set
    std::vector<Mask> reachableFrom_;                // mcn + 1 masks, see buildCellMasks
    Mask cellMasks_[100];                            // by cell code: additional sets holding it
    SearchTimer solverTimer_;                        // time inside the counter
    SearchTimer searchTimer_;                        // time of the whole search
    bool alreadyRun_ = false;                        // a driver has run on this object
    bool ready_ = false;                             // prepare succeeded
    int prepareFailureStatus_ = 0;                   // exit status after a failed prepare
    CellWords excludedCells_;                        // cells no longer selectable in this branch
    std::vector<std::uint8_t> lowestZeroBit_;        // 65536 entries: lowest zero bit of v
    std::mt19937 random_;                            // solve-percentage and tuple draws
    CandidateObserver observer_;                     // sees each candidate, when set
    int threadCount_ = 1;                            // workers of the exhaustive driver
    bool printsProgress_ = true;                     // false in a worker: the driver reports
    long double workerSolverSeconds_ = 0;            // counter time of the workers, when threaded
    int workersRan_ = 1;                             // threads that ran the exhaustive search
    bool reportWorkers_ = false;                     // the report names workersRan
    ProgressPrinter progress_;                       // pace and form of the progress reports
    int randomSeconds_ = 0;                          // time bound of the random driver, 0 = none
    std::optional<std::string> externalSetFileName_; // -unav, for the summary

    LearnedSets learned_;                // sets the leaf test found on the way
    bool leafFilter_ = true;             // candidates missing a learned set skip the counter
    bool learn_ = false;                 // -learn: learned sets cut branches too
    CellWords freeSuffix_[82];           // -learn: cells of freeCells[i..] for each i
    LearnedSetObserver learnedObserver_; // sees each learned set, when set

    SearchEngine engine_ = SearchEngine::Classic; // which engine the drivers run
    std::shared_ptr<HittingSearch> hitting_;      // the hitting-set engine, set up on first use
};

extern template class ClueSweeper<1>;
extern template class ClueSweeper<2>;
extern template class ClueSweeper<3>;
extern template class ClueSweeper<4>;
extern template class ClueSweeper<5>;
