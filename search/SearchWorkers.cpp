// The branches of an exhaustive search spread over worker threads.
#include "search/SearchWorkers.h"

#include <cstdio>
#include <system_error>
#include <thread>

template <int W> bool SearchWorkers<W>::run(int threadCount) {
    ClueSweeper<W>& owner = owner_;
    firstSet_ = owner.chosenCount_;
    branchCount_ = owner.progressTotal_;
    // Each worker costs a copy of the search state (about 100 KiB), so an
    // absurd thread count must not become an absurd allocation.
    constexpr int kMostWorkers = 1024;
    workerCount_ = threadCount < kMostWorkers ? threadCount : kMostWorkers;
    if (workerCount_ > branchCount_) workerCount_ = static_cast<int>(branchCount_);
    if (workerCount_ < 1) workerCount_ = 1;

    // Copies taken before any thread starts; each gets its own draws.
    std::vector<std::unique_ptr<ClueSweeper<W>>> workers;
    for (int i = 0; i < workerCount_; ++i) {
        auto worker = std::make_unique<ClueSweeper<W>>(owner);
        worker->printsProgress_ = false;
        worker->counts_ = SearchCounts{};
        worker->puzzlesSolved_ = 0;
        worker->solverTimer_.reset();
        worker->random_.seed(static_cast<unsigned>(owner.random_()));
        workers.push_back(std::move(worker));
    }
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
        owner.workersRan_ = 1;
        try {
            owner.runUnderFixedClues();
        } catch (const SearchInconsistency&) {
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
        const Published sum = sumOfWorkers();
        lock.unlock();
        reportFinished(reported, finished, sum);
        if (ended) break;
        lock.lock();
    }
    for (std::thread& thread : threads)
        thread.join();
    owner.workersRan_ = static_cast<int>(threads.size());

    const Published sum = sumOfWorkers();
    owner.counts_ = sum.counts;
    owner.puzzlesSolved_ = sum.puzzlesSolved;
    owner.workerSolverSeconds_ = sum.solverSeconds;
    owner.progressDone_ = finished_;
    return !failed_;
}

template <int W> void SearchWorkers<W>::work(ClueSweeper<W>& worker, Published& published) {
    const int baseCount = worker.chosenCount_;
    const typename ClueSweeper<W>::Mask baseHit = worker.hitMask_;
    const CellWords baseExcluded = worker.excludedCells_;
    bool consistent = true;
    bool stopped = false;
    try {
        while (!stop_.load(std::memory_order_relaxed)) {
            const std::int64_t branch = nextBranch_.fetch_add(1, std::memory_order_relaxed);
            if (branch >= branchCount_) break;
            pushBranch(worker, branch);
            // Below the progress depth there is always a disjoint set left:
            // progressDepth < mcn.
            worker.searchDisjoint();
            worker.chosenCount_ = baseCount;
            worker.hitMask_ = baseHit;
            worker.excludedCells_ = baseExcluded;

            const std::lock_guard<std::mutex> lock(mutex_);
            published.counts = worker.counts_;
            published.puzzlesSolved = worker.puzzlesSolved_;
            published.solverSeconds = worker.solverTimer_.seconds();
            ++finished_;
            changed_.notify_one();
        }
    } catch (const SearchInconsistency&) {
        consistent = false;
        stop_.store(true, std::memory_order_relaxed);
    } catch (const SearchStopped&) {
        stopped = true;
        stop_.store(true, std::memory_order_relaxed);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    // A branch left half-way still counts what it found, so the totals of a
    // stopped search match the lines in its files.
    published.counts = worker.counts_;
    published.puzzlesSolved = worker.puzzlesSolved_;
    published.solverSeconds = worker.solverTimer_.seconds();
    if (!consistent) failed_ = true;
    if (stopped) stopped_ = true;
    --running_;
    changed_.notify_one();
}

template <int W>
void SearchWorkers<W>::pushBranch(ClueSweeper<W>& worker, std::int64_t branch) const {
    const int depth = worker.progressDepth_;
    int positions[7] = {};
    for (int set = depth - 1; set >= firstSet_; --set) {
        const int size = worker.sets_[set].size;
        positions[set] = static_cast<int>(branch % size);
        branch /= size;
    }
    for (int set = firstSet_; set < depth; ++set)
        worker.pushClue(set, positions[set]);
}

template <int W>
void SearchWorkers<W>::reportFinished(std::int64_t& reported, std::int64_t finished,
                                      const Published& sum) {
    // As in a single-threaded search, a line for each of branches 1 to
    // total - 1 finished; with several finished at once they share the counts.
    for (; reported < finished; ++reported) {
        const std::int64_t done = reported + 1;
        if (done >= branchCount_ || !owner_.progress_.due(done == branchCount_ - 1)) continue;
        const long double elapsed = owner_.searchTimer_.seconds();
        const float toFinish =
            static_cast<float>(elapsed * static_cast<long double>(branchCount_ - done) /
                               static_cast<long double>(done));
        ProgressStatus status;
        status.percentDone = 100.0 * static_cast<double>(done) / static_cast<double>(branchCount_);
        status.elapsedSeconds = elapsed;
        status.generated = sum.counts.generated;
        status.secondsToFinish = static_cast<long long>(toFinish);
        // The solver's share of the time all workers had.
        std::string statistics;
        if (owner_.config().stats) {
            statistics =
                solverStatisticsLine(sum.puzzlesSolved, sum.solverSeconds, elapsed * workerCount_);
            if (owner_.progress_.mode() == ProgressMode::InPlace)
                statistics = inPlaceStatistics(statistics);
        }
        owner_.progress_.print(progressLine(done, branchCount_, sum.counts, owner_.config().pseudos,
                                            status.secondsToFinish),
                               status, statistics);
    }
}

template <int W> typename SearchWorkers<W>::Published SearchWorkers<W>::sumOfWorkers() const {
    Published sum;
    for (const Published& one : published_) {
        sum.counts.generated += one.counts.generated;
        sum.counts.uniques += one.counts.uniques;
        sum.counts.pseudos += one.counts.pseudos;
        sum.puzzlesSolved += one.puzzlesSolved;
        sum.solverSeconds += one.solverSeconds;
    }
    return sum;
}

template class SearchWorkers<1>;
template class SearchWorkers<2>;
template class SearchWorkers<3>;
template class SearchWorkers<4>;
template class SearchWorkers<5>;
