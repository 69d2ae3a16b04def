// HittingSearch: the clue search as a library object. For one completed grid
// and its unavoidable sets it generates every cell set of clueTarget clues
// that hits all the sets, each exactly once, tests each with the completion
// counter and reports what it finds through SearchEvents. It prints nothing
// and touches no file; the sweeper's drivers turn the events into progress
// lines, puzzle files and reports, and a caller can just as well keep the
// puzzles in memory.
//
// Using it:
//   HittingSearch search;
//   HittingSearchOptions options;            // clueTarget, solvePercent, pseudos, threads, seed
//   options.clueTarget = 17;
//   if (!search.prepare(unavoidables, options)) ...;   // error() says why
//   MyEvents events;                         // a SearchEvents
//   const SearchOutcome outcome = search.run({}, events);   // the full search
// run(firstPositions, ...) searches the branch whose first clues are the
// cells at those positions of the disjoint sets 0, 1, ... (the cells before
// each of them in its set are not clues), as the first-clue prompts choose
// them; searchBranch() does the same on the calling thread alone and adds to
// the totals, for the random driver's tuples. Events are delivered one at a
// time (never two at once, whatever the thread count), puzzles as 81
// characters '0'..'9' with a terminating NUL. A HittingSearch may run any
// number of times; its learned sets carry over from one run to the next.
//
// How it searches. A node holds the clues and the live cells (those that may
// still become clues below it; the others are dead). It branches on the unhit
// set with the fewest live cells: each live cell in turn becomes a clue and is
// then dead for the later siblings, so every hitting set is made exactly once
// with no record of what was visited. Each node first applies NodeBound
// (search/HittingBound.h): disjoint unhit sets and degree sets that need more
// clues than are left cut it, and a tight bound kills the cells it cannot
// use. One clue left takes the live cells common to all unhit sets. A
// candidate with a second completion gives a new unavoidable set (the cells
// where the two differ), which joins the collection and cuts the rest of the
// search. Nodes with at most options.tailClues clues left search their
// subtree over part masks, the tail (a bit per unhit set of the node, its
// live counts bit-sliced), with the same bound at a fraction of the cost per
// node; sets learned there join the tail too (a full tail gives up the
// oldest part learned in it), and regions of one or two members of its
// family whose nearby unhit sets no fewer clues can hit need a clue more
// (search/TailDegrees.h). A candidate first meets the last 1,024 learned
// sets: one that misses a set is rejected without the counter, and the set
// joins the collection, the lists and the tail again. The tail branches on
// the set, of those with the three lowest live counts, whose cells lie in
// the most narrow unhit sets for each of its own, and takes those cells
// first, so that their deaths cut the later siblings. Above the progress depth
// (min(mcn - 1, 6) clues) the search takes one clue from each of the first
// disjoint sets in turn, so the branches at that depth are those of the
// classic search: progress, threads, tuples of
// the random driver and first-clue branches all count and split them the
// same way. Before run() hands out a branch, the nodes above that depth are
// tried with the same bound (search/EmptyBranches.h): the branches below a
// node it cuts are counted done without being built. With several threads the branches go to
// workers from a shared queue; once it is empty, a waiting worker is handed, at a busy worker's
// next step, the unsearched children of its shallowest open node with at
// least four clues to place, in the lists or in the tail (the next open
// node down while workers still wait), with the sets its giver learned that
// hold there, and takes the queued piece with the fewest clues first. The
// outcome records per worker where its time went (SearchOutcome::activity).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/CellSet.h"
#include "core/RuleSet.h"
#include "search/DegreeHolders.h"
#include "search/EmptyBranches.h"
#include "search/FoundPuzzle.h"
#include "unavoidables/GridUnavoidables.h"

enum class PuzzleKind { Unique, Pseudo };

// What a search has done so far.
struct SearchTotals {
    std::int64_t candidates = 0;   // cell sets of clueTarget clues hitting every set (G)
    std::int64_t uniques = 0;      // unique puzzles found (U)
    std::int64_t pseudos = 0;      // pseudo-puzzles found, each once (S)
    std::int64_t nodes = 0;        // search nodes entered
    std::int64_t counterCalls = 0; // candidates handed to the counter
    std::int64_t filtered = 0;     // candidates a set learned lately rejected before the counter
    std::int64_t learnedSets = 0;  // unavoidable sets learned from second completions
    long double solverSeconds = 0; // time inside the counter for those calls, all workers

    SearchTotals& operator+=(const SearchTotals& other);
};

// A progress report: sent each time a branch at the progress depth is done.
struct SearchProgress {
    std::int64_t branchesDone = 0;  // branches finished, in any order
    std::int64_t branchesTotal = 0; // branches of this run
    int workers = 1;                // threads searching
    SearchTotals totals;            // as of the branches finished
};

class SearchEvents {
  public:
    virtual ~SearchEvents() = default;
    // A unique puzzle of clueTarget clues, or a pseudo-puzzle of one clue
    // less with exactly two completions (sought only with options.pseudos).
    virtual void puzzleFound(PuzzleKind kind, const char* puzzle) = 0;
    virtual void progress(const SearchProgress&) {}
    virtual void finished(const SearchTotals&) {}
    // Asked by every worker once in 1024 nodes and after each unique puzzle
    // while the search runs, from any thread and without the event lock, so
    // it must be cheap and safe to call at once from several: true ends the
    // search early (outcome.stopped).
    virtual bool stopRequested() { return false; }
};

// A cell set that holds at least `degree` clues of every puzzle of the grid.
struct DegreeCells {
    CellSet cells;
    int degree = 0;
};

struct HittingSearchOptions {
    int clueTarget = 0;     // n, clues per candidate
    int solvePercent = 100; // share of candidates handed to the counter, 0..100
    bool pseudos = false;   // also test each unique puzzle less one clue
    int threads = 1;        // workers of run(); searchBranch() uses one
    unsigned seed = 0;      // for the solve-percentage draws
    RuleSet rules = RuleSet::Standard;
    int learnedCapacity = 64; // learned sets kept in the collection (oldest replaced)
    // A piece handed to another worker carries the learned sets its giver
    // held at the node it comes from (up to 128), so that the taker need
    // not learn them again; false hands out clues and live cells alone.
    bool carryLearned = true;
    // Each candidate is first tested against the last 1,024 sets learned
    // (search/LearnedSets.h): one that misses a set is no puzzle, and the set
    // goes back into the collection, the lists and the tail without a
    // counter call. false: every candidate goes to the counter.
    bool filterLearned = true;
    // The most sets learned inside a tail that it holds at once beyond its
    // root's parts; a full tail replaces the oldest of them. 0: as many as
    // its masks have room for.
    int tailLearnedParts = 0;
    // Find the grid's degree sets (unavoidables/DegreeSets.h) and let them
    // take the place of family members in the bound. Only for sets that are
    // unavoidable sets of the grid: the degrees are proven from them.
    bool degreeSets = false;
    // Nodes with at most this many clues left (up to 12) search their
    // subtree over part masks (bit i: the node's unhit set i) instead of
    // lists of live parts; 0 searches every node on lists (the reference of
    // the tests).
    int tailClues = 10;
    // A tail root with at most this many clues left takes no more parts
    // than three words of masks hold with room for 4 learned ones (its
    // narrowest 188), where one with more clues left (a tailClues above
    // ten) takes up to four words: a small subtree gains more from the
    // cheaper node than from the widest parts. 0: every root takes up to
    // four words.
    int narrowRootLeft = 10;
    // In the tail, a family member whose nearby unhit sets share no cell
    // needs two clues, two members whose nearby sets no two cells hit need
    // three (search/TailDegrees.h); false keeps one clue per member.
    bool tailRegions = true;
    // The tail's nodes run as a build for processors with AVX2, BMI and
    // popcnt where this one has them (chosen when the search starts); false
    // keeps the build for plain x86-64 that the rest of the program uses.
    // Both search the same nodes.
    bool vectorTail = true;
    // Random hitting sets of the grid's sets tried by the counter, whose
    // second completions give further minimal unavoidable sets
    // (unavoidables/SampledSets.h); they join the collection after the
    // grid's sets. 0: the grid's sets alone. Only for sets that are
    // unavoidable sets of the grid, or the enumeration no longer follows the
    // sets given. Measured: 300 make a Sudoku-DG search, whose finders give
    // few sets, 12 to 27 % faster, and standard 16- and 17-clue searches up
    // to 13 % slower.
    int sampledSets = 0;
    // The minimal unavoidable sets on four digits of the grid
    // (findDigitQuadSets: most of them 13 and 14 cells, which the
    // preparation leaves out) join the collection after the grid's sets.
    // Standard rules only; for sets that are unavoidable sets of the grid.
    // Finding them takes about 35 ms per grid. true takes them at any
    // number of clues; digitQuadSetsFrom below takes them from that many.
    bool digitQuadSets = false;
    // Searches for at least this many clues take the sets on four digits
    // (as digitQuadSets), 0 none: at 17 clues they cut 4 to 7 % of the
    // nodes and half the candidates, at 16 about 3 % of the nodes for the
    // time of finding them. Set it to 0 when the sets given are not the
    // grid's own unavoidable sets (a set system of a test).
    int digitQuadSetsFrom = 17;
};

// Where one worker's time went during a run(), and how work moved between
// the workers. Time spent waiting while others still search is work the
// split failed to share; busy time with less processor time than wall time
// is a core the machine gave to someone else.
struct WorkerActivity {
    double busySeconds = 0;          // wall time searching pieces
    double waitSeconds = 0;          // wall time waiting for a piece, the run's end included
    double processorSeconds = 0;     // processor time of its thread during the run
    double firstPieceAt = 0;         // seconds from the run's start to its first piece
    double lastPieceEndAt = 0;       // seconds from the run's start to the end of its last
    std::int64_t pieces = 0;         // pieces searched: branches and pieces handed over
    std::int64_t piecesTaken = 0;    // of those, pieces another worker gave up
    std::int64_t nodesTaken = 0;     // nodes searched in the pieces taken
    std::int64_t handOuts = 0;       // times it gave up the rest of an open node
    std::int64_t piecesGiven = 0;    // pieces it gave up
    std::int64_t cluesLeftGiven = 0; // clues still to place, summed over the pieces given

    // Field by field: the sums over several workers.
    WorkerActivity& operator+=(const WorkerActivity& other);
};

struct SearchOutcome {
    bool consistent = true;   // false: a candidate had no completion (a fault of the program)
    std::string faultyPuzzle; // that candidate, when !consistent
    int faultyCount = 0;      // the count the counter gave for it
    bool stopped = false;     // the events asked the search to stop before its end
    // Not empty: the first positions name no cell of their sets (why), and
    // nothing was searched.
    std::string refused;
    int workersRan = 1;                   // threads that searched
    SearchTotals totals;                  // of this run
    std::vector<WorkerActivity> activity; // of run(): one per worker that searched
};

class HittingSearch {
  public:
    HittingSearch();
    ~HittingSearch();
    HittingSearch(const HittingSearch&) = delete;
    HittingSearch& operator=(const HittingSearch&) = delete;

    // Takes the grid and every set of `unavoidables` (records 0..mcn-1 are
    // the disjoint collection), then adds the sets options.sampledSets and
    // options.digitQuadSets find. False, with error() set, when the sets or
    // the options cannot be searched (a set without cells or with a bad cell
    // code, overlapping disjoint sets, clueTarget outside 0..81).
    bool prepare(const GridUnavoidables& unavoidables, const HittingSearchOptions& options);
    // Degree sets cut nodes where they need more clues than are left.
    void setDegreeSets(std::vector<DegreeCells> degreeSets);
    const std::string& error() const { return error_; }

    int mcn() const { return mcn_; }
    int progressDepth() const { return progressDepth_; }
    // Branches at the progress depth below `fixedCount` first clues.
    std::int64_t branchCount(int fixedCount) const;

    // The exhaustive search of the branch below the first clues (positions
    // in disjoint sets 0, 1, ...; empty for the full search), on
    // options.threads workers: progress after each branch, then finished.
    // Positions outside their sets, or more of them than disjoint sets, are
    // refused (outcome.refused) before anything is searched.
    SearchOutcome run(const std::vector<int>& firstPositions, SearchEvents& events);
    // The same branch on the calling thread, no progress events; the
    // totals() grow. False when a candidate had no completion, or when the
    // positions are refused (outcome()).
    bool searchBranch(const std::vector<int>& firstPositions, SearchEvents& events);
    // Every hitting set holding all of `clues` whose other cells are in
    // `live`, on the calling thread; for tests of the enumeration.
    bool searchFrom(CellSet clues, CellSet live, SearchEvents& events);
    const SearchTotals& totals() const { return totals_; }
    const SearchOutcome& outcome() const { return outcome_; }

    // From any thread: ends the run() in progress, or the next one when none
    // is, early. Its workers take no further piece of work, the pieces they
    // are searching finish, and run() returns the outcome so far.
    void requestStop() { stopRequested_.store(true, std::memory_order_relaxed); }

    // Sees every candidate (its clue cells) before the counter; for tests.
    // With several threads it is called from all of them, one at a time.
    void setCandidateObserver(std::function<void(const CellSet&)> observer) {
        observer_ = std::move(observer);
    }

  private:
    class Worker;
    struct WorkItem {
        static constexpr int kMostCarried = 128;
        CellSet clues;           // the clues of the subtree
        CellSet live;            // its live cells
        std::int64_t branch = 0; // the branch at the progress depth it belongs to
        // The learned sets a giver held at the node the piece comes from, as
        // live parts there; the piece's list takes those its clues miss.
        int carried = 0;
        CellSet learned[kMostCarried];
    };
    // One piece of a hand-out: a child's clues and live cells.
    struct PieceCells {
        CellSet clues;
        CellSet live;
    };

    // The clues and live cells of branch `branch` below `fixed` first positions.
    WorkItem branchItem(const std::vector<int>& fixed, std::int64_t branch) const;
    WorkItem fixedItem(const std::vector<int>& positions) const;
    WorkItem fixedItem(const int* positions, int count) const;
    // True when the bound proved every branch of the full search that the
    // first positions' branch lies in empty (the proof of the full search
    // is made at the first call after prepare).
    bool provenEmpty(const std::vector<int>& positions);
    // Empty when every first position lies in its disjoint set; else why not.
    std::string refusal(const std::vector<int>& positions) const;
    std::unique_ptr<Worker> makeWorker(int index);
    void ensureWorkers(int count);
    // The body of thread `index` of a run: makes its worker when there is
    // none yet, then searches.
    void workerThread(int index);
    bool searchItem(const WorkItem& item, SearchEvents& events);
    void workerLoop(Worker& worker, int index);
    // A busy worker gives up these pieces of `branch` to the idle ones, each
    // with the same learned sets.
    void acceptPieces(const PieceCells* pieces, int count, std::int64_t branch,
                      const CellSet* learned, int learnedCount);
    // The queued piece to search next: the one with the fewest clues (the
    // largest, as a rule), the first given among those; under queueMutex_.
    WorkItem takePiece();
    // A worker's piece of `branch` is done; reports a finished branch.
    void pieceDone(Worker& worker, int index, std::int64_t branch);
    // A branch is finished: the progress event; under queueMutex_.
    void branchDone();
    // Branches from nextBranch_ on that are known to be empty count as done
    // without a worker; under queueMutex_.
    void passEmptyBranches();
    // hungry_ from the queue; under queueMutex_.
    void updateHungry();
    // Delivered one at a time, under eventMutex_.
    void deliverPuzzle(PuzzleKind kind, const char* puzzle);
    void observe(const CellSet& clues);

    // Set up by prepare, read-only during a run.
    std::string gridText_;                   // 81 digits
    std::vector<CellSet> sets_;              // every set, the disjoint collection first
    std::vector<std::vector<int>> disjoint_; // cell positions of the disjoint sets, in set order
    std::vector<unsigned> disjointSizes_;    // their sizes
    // Per k = 0..progress depth: the branches of the full search below k
    // first positions, one cell of each of the disjoint sets 0..k-1.
    std::vector<std::int64_t> branchesBelow_;
    std::vector<DegreeCells> degreeSets_; // sets that need several clues
    DegreeHolders degreeHolders_;         // with options.degreeSets: under the sets they hold
    int mcn_ = 0;
    int progressDepth_ = 0;
    HittingSearchOptions options_;
    std::string error_;
    bool ready_ = false;

    // Worker 0 runs on the calling thread; the others are made by their own
    // threads (a slot stays empty when its worker could not be made).
    std::vector<std::unique_ptr<Worker>> workers_;
    SearchTotals totals_; // of searchBranch calls
    SearchOutcome outcome_;

    // One run: the queue of branches and of pieces handed out.
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::vector<int> runFixed_;              // first positions of the run
    std::int64_t nextBranch_ = 0;            // next branch not yet handed out
    std::int64_t branchTotal_ = 0;           // branches of the run
    std::int64_t branchesDone_ = 0;          // finished branches
    EmptyBranchFinder emptyFinder_;          // proves branches empty before a run
    std::vector<BranchRange> emptyBranches_; // branches of the run without hitting sets
    std::size_t nextEmpty_ = 0;              // the first range nextBranch_ has not passed
    // The empty branches of the full search, for searchBranch's branches.
    std::vector<BranchRange> emptyOfFullSearch_;
    bool fullSearchProven_ = false;                        // emptyOfFullSearch_ is made
    std::vector<WorkItem> handedOut_;                      // pieces given up, in the order given
    std::vector<std::pair<std::int64_t, int>> openPieces_; // split branches: pieces left
    std::vector<SearchTotals> published_;                  // per worker, as of its last piece
    int busy_ = 0;                                         // workers searching a piece
    int idle_ = 0;                                         // workers waiting for work
    // Read by every worker at every step: on a cache line apart from the
    // queue's state, which changes under the lock, and the event lock.
    alignas(64) std::atomic<int> hungry_{0}; // idle workers without a piece queued
    std::atomic<bool> stop_{false};          // a worker failed: stop
    std::atomic<bool> stopRequested_{false}; // requestStop(): stop; cleared when run() ends
    SearchEvents* events_ = nullptr;
    std::chrono::steady_clock::time_point runStart_; // when run() began

    alignas(64) std::mutex eventMutex_;                            // one event at a time
    std::unordered_set<FoundPuzzle, FoundPuzzleHash> pseudosSeen_; // each pseudo-puzzle once
    std::function<void(const CellSet&)> observer_;
};
