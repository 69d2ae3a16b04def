// SearchWorkers: runs the branches of one exhaustive search at the progress
// depth on several threads. The branches below the fixed first clues are
// numbered in the order a single-threaded search visits them (mixed radix,
// the first free disjoint set most significant); worker threads take the
// next number from a shared counter, so each branch is searched exactly once.
//
// Each worker is a copy of the owner's search state taken after the fixed
// clues were pushed: its own clue stack, masks, counter, generator, timers,
// counts and learned sets. The copies share, read-only, the sets of the grid,
// and, through the owner's PuzzleSink, the puzzle files. A worker publishes
// its counts after each branch it finishes; the calling thread alone prints
// the progress lines, from the counts of the finished branches, and at the
// end puts the sums of all workers into the owner.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "search/ClueSweeper.h"

template <int W> class SearchWorkers {
  public:
    // owner: prepared, its fixed clues pushed, its puzzle files open, its
    // search timer running, and its progressTotal set.
    explicit SearchWorkers(ClueSweeper<W>& owner) : owner_(owner) {}

    // Searches every branch with up to threadCount workers (never more than
    // there are branches). False when a worker met an inconsistency; its
    // message has been printed and the others stop after their branch.
    bool run(int threadCount);
    // True when the search stopped early (SearchStopped in a worker): the
    // other workers stop too, and the counts are those of the work done.
    bool stopped() const { return stopped_; }

  private:
    // What a worker has done so far, as of the last branch it finished.
    struct alignas(64) Published {
        SearchCounts counts;            // G, U and S
        std::int64_t puzzlesSolved = 0; // candidates handed to the counter
        long double solverSeconds = 0;  // time inside the counter
    };

    void work(ClueSweeper<W>& worker, Published& published);
    // Pushes the clues of branch number `branch` onto the worker's stack.
    void pushBranch(ClueSweeper<W>& worker, std::int64_t branch) const;
    // Prints the progress lines of the branches finished since the last call.
    void reportFinished(std::int64_t& reported, std::int64_t finished, const Published& sum);
    Published sumOfWorkers() const;

    ClueSweeper<W>& owner_;
    int firstSet_ = 0;                        // first disjoint set a branch chooses from
    int workerCount_ = 0;                     // threads running the branches
    std::int64_t branchCount_ = 0;            // branches at the progress depth
    std::atomic<std::int64_t> nextBranch_{0}; // the shared queue: next branch to take
    std::atomic<bool> stop_{false};           // a worker failed: take no more branches
    std::vector<Published> published_;        // one per worker, guarded by mutex_
    std::mutex mutex_;                        // guards published_, finished_, running_, failed_
    std::condition_variable changed_;         // a branch finished or a worker ended
    std::int64_t finished_ = 0;               // branches finished
    int running_ = 0;                         // workers not yet ended
    bool failed_ = false;                     // some worker met an inconsistency
    bool stopped_ = false;                    // some worker was stopped
};

extern template class SearchWorkers<1>;
extern template class SearchWorkers<2>;
extern template class SearchWorkers<3>;
extern template class SearchWorkers<4>;
extern template class SearchWorkers<5>;
