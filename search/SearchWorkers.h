// SearchWorkers: runs the branches of one exhaustive search at the progress
// depth on several threads. The branches below the fixed first clues are
// numbered in the order a single-threaded search visits them (mixed radix,
// the first free disjoint set most significant); worker threads take the
// next number from a shared counter, so each branch is searched exactly once.
//
// Each worker is BranchSearch::worker of the owner, taken after the fixed
// clues were pushed: its own clue stack, masks, counter, generator, counts
// and learned sets. The workers share, read-only, the sets of the grid, and
// the owner's puzzle output. A worker publishes its counts after each branch
// it finishes; the calling thread alone reports progress, from the counts of
// the finished branches, and at the end gives the sums of all workers to the
// owner.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "search/BranchSearch.h"
#include "unavoidables/GridUnavoidables.h"

class SearchWorkers {
  public:
    // Told, on the calling thread, that `done` branches are finished, with
    // the totals of the work done so far and the number of workers.
    using Progress =
        std::function<void(std::int64_t done, const EnumerationTotals& totals, int workers)>;

    // owner: set up over `unavoidables`, its fixed clues pushed, its puzzle
    // output open; branchCount: the branches at its progress depth.
    SearchWorkers(BranchSearch& owner, const GridUnavoidables& unavoidables,
                  std::int64_t branchCount, Progress progress)
        : owner_(owner), unavoidables_(unavoidables), branchCount_(branchCount),
          progress_(std::move(progress)) {}

    // Searches every branch with up to threadCount workers (never more than
    // there are branches). False when a worker met an inconsistency
    // (inconsistency() tells which); the others stop after their branch.
    bool run(int threadCount);
    // True when the search stopped early (SearchStopped in a worker): the
    // other workers stop too, and the counts are those of the work done.
    bool stopped() const { return stopped_; }
    // The first inconsistency a worker met.
    const SearchInconsistency& inconsistency() const { return *inconsistency_; }
    // Threads that ran (1 when none could be started and the calling thread
    // searched instead, with its own progress reports).
    int workersRan() const { return workersRan_; }
    bool onCallingThread() const { return onCallingThread_; }
    std::int64_t branchesFinished() const { return finished_; }

  private:
    // What a worker has done so far, as of the last branch it finished.
    struct alignas(64) Published {
        EnumerationTotals totals;
    };

    void work(BranchSearch& worker, Published& published);
    // Pushes the clues of branch number `branch` onto the worker's stack,
    // below the fixed clues.
    void pushBranch(BranchSearch& worker, std::int64_t branch) const;
    // Reports the branches finished since the last call.
    void reportFinished(std::int64_t& reported, std::int64_t finished,
                        const EnumerationTotals& sum);
    EnumerationTotals sumOfWorkers() const;

    BranchSearch& owner_;
    const GridUnavoidables& unavoidables_;    // the sets the branches choose from
    std::int64_t branchCount_ = 0;            // branches at the progress depth
    Progress progress_;                       // where progress goes
    std::vector<int> fixedPositions_;         // the owner's fixed clues
    int workerCount_ = 0;                     // threads running the branches
    std::atomic<std::int64_t> nextBranch_{0}; // the shared queue: next branch to take
    std::atomic<bool> stop_{false};           // a worker failed: take no more branches
    std::vector<Published> published_;        // one per worker, guarded by mutex_
    std::mutex mutex_;                        // guards published_, finished_, running_, failures
    std::condition_variable changed_;         // a branch finished or a worker ended
    std::int64_t finished_ = 0;               // branches finished
    int running_ = 0;                         // workers not yet ended
    std::optional<SearchInconsistency> inconsistency_; // the first a worker met
    bool stopped_ = false;                             // some worker was stopped
    int workersRan_ = 1;                               // threads that ran
    bool onCallingThread_ = false;                     // no thread could be started
};
