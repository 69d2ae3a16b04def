// The branches of an exhaustive search spread over worker threads.
#include "search/SearchWorkers.h"

#include <system_error>
#include <thread>

bool SearchWorkers::run(int threadCount) {
    BranchSearch& owner = owner_;
    for (int i = 0; i < owner.chosenCount(); ++i)
        fixedPositions_.push_back(owner.chosen()[i].position);
    // Each worker costs a copy of the search state (about 100 KiB), so an
    // absurd thread count must not become an absurd allocation.
    constexpr int kMostWorkers = 1024;
    workerCount_ = threadCount < kMostWorkers ? threadCount : kMostWorkers;
    if (workerCount_ > branchCount_) workerCount_ = static_cast<int>(branchCount_);
    if (workerCount_ < 1) workerCount_ = 1;

    // Copies taken before any thread starts; each gets its own draws.
    std::vector<std::unique_ptr<BranchSearch>> workers;
    for (int i = 0; i < workerCount_; ++i)
        workers.push_back(owner.worker(static_cast<unsigned>(owner.random()())));
    published_.assign(static_cast<std::size_t>(workerCount_), Published{});

    std::vector<std::thread> threads;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < workerCount_; ++i) {
            try {
                threads.emplace_back(&SearchWorkers::work, this, std::ref(*workers[i]),
                                     std::ref(published_[i]));
            } catch (const std::system_error&) {
                break; // the system gives no more threads: go on with those running
            }
            ++running_;
        }
    }
    if (threads.empty()) {
        // Not even one thread: the calling thread searches as a single one would.
        workersRan_ = 1;
        onCallingThread_ = true;
        try {
            owner.searchBelowStack();
        } catch (const SearchInconsistency& fault) {
            inconsistency_ = fault;
            return false;
        } catch (const SearchStopped&) {
            stopped_ = true;
        }
        return true;
    }

    std::int64_t reported = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return finished_ > reported || running_ == 0; });
        const std::int64_t finished = finished_;
        const bool ended = running_ == 0;
        const EnumerationTotals sum = sumOfWorkers();
        lock.unlock();
        reportFinished(reported, finished, sum);
        if (ended) break;
        lock.lock();
    }
    for (std::thread& thread : threads)
        thread.join();
    workersRan_ = static_cast<int>(threads.size());
    owner.adoptTotals(sumOfWorkers());
    return !inconsistency_;
}

void SearchWorkers::work(BranchSearch& worker, Published& published) {
    bool stopped = false;
    std::optional<SearchInconsistency> fault;
    try {
        while (!stop_.load(std::memory_order_relaxed)) {
            const std::int64_t branch = nextBranch_.fetch_add(1, std::memory_order_relaxed);
            if (branch >= branchCount_) break;
            pushBranch(worker, branch);
            // Below the progress depth there is always a disjoint set left:
            // progressDepth < mcn.
            worker.searchBelowStack();

            const std::lock_guard<std::mutex> lock(mutex_);
            published.totals = worker.totals();
            ++finished_;
            changed_.notify_one();
        }
    } catch (const SearchInconsistency& met) {
        fault = met;
        stop_.store(true, std::memory_order_relaxed);
    } catch (const SearchStopped&) {
        stopped = true;
        stop_.store(true, std::memory_order_relaxed);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    // A branch left half-way still counts what it found, so the totals of a
    // stopped search match the lines in its files.
    published.totals = worker.totals();
    if (fault && !inconsistency_) inconsistency_ = fault;
    if (stopped) stopped_ = true;
    --running_;
    changed_.notify_one();
}

void SearchWorkers::pushBranch(BranchSearch& worker, std::int64_t branch) const {
    // From the fixed clues again: pushing a few clues costs nothing beside
    // the branch below them.
    worker.resetBranch();
    const int firstSet = static_cast<int>(fixedPositions_.size());
    for (int set = 0; set < firstSet; ++set)
        worker.pushClue(set, fixedPositions_[static_cast<std::size_t>(set)]);
    const int depth = worker.progressDepth();
    int positions[7] = {};
    for (int set = depth - 1; set >= firstSet; --set) {
        const int size = unavoidables_.sets[static_cast<std::size_t>(set)].size;
        positions[set] = static_cast<int>(branch % size);
        branch /= size;
    }
    for (int set = firstSet; set < depth; ++set)
        worker.pushClue(set, positions[set]);
}

void SearchWorkers::reportFinished(std::int64_t& reported, std::int64_t finished,
                                   const EnumerationTotals& sum) {
    // As in a single-threaded search, a report for each of branches 1 to
    // total - 1 finished; with several finished at once they share the counts.
    for (; reported < finished; ++reported) {
        const std::int64_t done = reported + 1;
        if (done >= branchCount_) continue;
        progress_(done, sum, workerCount_);
    }
}

EnumerationTotals SearchWorkers::sumOfWorkers() const {
    EnumerationTotals sum;
    for (const Published& one : published_) {
        sum.counts.generated += one.totals.counts.generated;
        sum.counts.uniques += one.totals.counts.uniques;
        sum.counts.pseudos += one.totals.counts.pseudos;
        sum.puzzlesSolved += one.totals.puzzlesSolved;
        sum.solverSeconds += one.totals.solverSeconds;
    }
    return sum;
}
