// gridsweeper.search: the hitting-set engine on a thread of its own, its
// events queued for the iterator.
#include "python/SearchRun.h"

#include <pybind11/stl.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Platform.h"
#include "python/ModuleSupport.h"
#include "search/HittingSearch.h"
#include "search/SearchTimer.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/GridUnavoidables.h"
#include "unavoidables/UnavoidablePipeline.h"

namespace py = pybind11;

namespace {

// The clue counts the programs accept.
constexpr int kFewestClues = 7;
constexpr int kMostClues = 30;
constexpr auto kSignalCheckInterval = std::chrono::milliseconds(100);

// What the engine's thread hands to the iterator, under `mutex`.
struct Mailbox : SearchEvents {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> puzzles;      // found and not yet taken
    std::optional<SearchProgress> latest; // the latest progress not yet reported
    bool finished = false;                // the engine's run has returned
    SearchOutcome outcome;                // its outcome, once finished
    std::string failure;                  // what ended the thread abnormally, or ""

    void puzzleFound(PuzzleKind, const char* puzzle) override {
        const std::lock_guard<std::mutex> lock(mutex);
        puzzles.emplace_back(puzzle, 81);
        changed.notify_all();
    }
    void progress(const SearchProgress& snapshot) override {
        const std::lock_guard<std::mutex> lock(mutex);
        latest = snapshot;
        changed.notify_all();
    }
};

class SearchRun;

// Runs still searching, so that the interpreter's exit stops them before
// the process ends under their threads.
std::mutex liveRunsMutex;
std::set<SearchRun*> liveRuns;

class SearchRun {
  public:
    SearchRun(const PyGrid& grid, int clueTarget, int threads, bool pseudos,
              const py::object& firstClues, py::object progressCallback, bool full,
              const py::object& external)
        : grid_(grid), clueTarget_(clueTarget), callback_(std::move(progressCallback)) {
        if (clueTarget < kFewestClues || clueTarget > kMostClues)
            throw py::value_error("the number of clues must be " + std::to_string(kFewestClues) +
                                  " to " + std::to_string(kMostClues));
        if (threads < 0) throw py::value_error("threads must be 0 (every core) or more");
        const UnavoidableSetList extra = externalSets(external);
        std::vector<int> firstCodes;
        if (!firstClues.is_none())
            for (const py::handle& code : py::iter(firstClues))
                firstCodes.push_back(code.cast<int>());

        {
            py::gil_scoped_release released;
            ComputedSets computed =
                computeUnavoidableSets(grid.text.c_str(), grid.rules, full, extra);
            // A search record holds at most 24 cells; larger sets (only
            // external ones) leave before the collection is chosen, as in
            // the program.
            const std::size_t before = computed.sets.size();
            std::erase_if(computed.sets, [](const UnavoidableSet& set) {
                return set.size > SearchSet::kMaxCells;
            });
            if (computed.sets.size() != before)
                computed.chosen = chooseDisjointCollection(computed.sets);
            if (!unavoidables_.assign(grid.text.c_str(), computed.sets, computed.chosen,
                                      INT_MAX / 2))
                throw std::runtime_error("the grid's sets could not be put in search form");
        }
        if (static_cast<int>(firstCodes.size()) > unavoidables_.mcn)
            throw py::value_error("at most " + std::to_string(unavoidables_.mcn) +
                                  " first clues (the MCN of this grid) can be given");
        for (std::size_t i = 0; i < firstCodes.size(); ++i) {
            const SearchSet& set = unavoidables_.sets[i];
            int position = -1;
            for (int k = 0; k < set.size; ++k)
                if (set.cells[k] == firstCodes[i]) position = k;
            if (position < 0) {
                std::string cells;
                for (int k = 0; k < set.size; ++k) {
                    if (k > 0) cells += ',';
                    cells += std::to_string(set.cells[k]);
                }
                throw py::value_error(std::to_string(firstCodes[i]) + " is not a valid clue no. " +
                                      std::to_string(i + 1) + ": choose from {" + cells + "}");
            }
            firstPositions_.push_back(position);
        }
        firstClues_ = firstCodes;

        if (clueTarget < unavoidables_.mcn) {
            // Every puzzle needs a clue in each disjoint set: none exists.
            mailbox_.finished = true;
            joined_ = true;
            return;
        }
        HittingSearchOptions options;
        options.clueTarget = clueTarget;
        options.pseudos = pseudos;
        options.threads = threads == 0 ? availableCores() : threads;
        options.rules = grid.rules;
        if (!engine_.prepare(unavoidables_, options)) throw std::runtime_error(engine_.error());

        timer_.start();
        {
            const std::lock_guard<std::mutex> lock(liveRunsMutex);
            liveRuns.insert(this);
        }
        thread_ = std::thread([this] {
            SearchOutcome outcome;
            std::string failure;
            try {
                outcome = engine_.run(firstPositions_, mailbox_);
            } catch (const std::exception& error) {
                failure = error.what();
            }
            const std::lock_guard<std::mutex> lock(mailbox_.mutex);
            mailbox_.outcome = outcome;
            mailbox_.failure = failure;
            mailbox_.finished = true;
            mailbox_.changed.notify_all();
        });
    }

    ~SearchRun() { stop(); }
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // Asks the engine to stop, unless its run has already returned, and
    // waits for its thread. A run asked to stop is never called complete.
    void stop() {
        if (joined_) return;
        {
            const std::lock_guard<std::mutex> lock(mailbox_.mutex);
            if (!mailbox_.finished) {
                stopped_ = true;
                engine_.requestStop();
            }
        }
        joinThread();
    }

    // Stops the run without the interpreter: at its exit.
    void stopQuietly() {
        const std::lock_guard<std::mutex> lock(joinMutex_);
        if (!thread_.joinable()) return;
        stopped_ = true;
        engine_.requestStop();
        thread_.join();
    }

    py::str next() {
        for (;;) {
            std::optional<std::string> puzzle;
            std::optional<SearchProgress> progress;
            bool finished = false;
            {
                py::gil_scoped_release released;
                std::unique_lock<std::mutex> lock(mailbox_.mutex);
                mailbox_.changed.wait_for(lock, kSignalCheckInterval, [this] {
                    return !mailbox_.puzzles.empty() || mailbox_.latest || mailbox_.finished;
                });
                if (mailbox_.latest) {
                    progress = mailbox_.latest;
                    mailbox_.latest.reset();
                }
                if (!mailbox_.puzzles.empty()) {
                    puzzle = std::move(mailbox_.puzzles.front());
                    mailbox_.puzzles.pop_front();
                }
                finished = mailbox_.finished && mailbox_.puzzles.empty();
            }
            try {
                if (progress && !callback_.is_none()) callback_(progressDict(*progress));
                if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            } catch (...) {
                // Ctrl-C or the callback's exception: the search ends with it.
                // A puzzle taken on this wake-up goes back to the front of
                // the queue, where the next call finds it.
                if (puzzle) {
                    const std::lock_guard<std::mutex> lock(mailbox_.mutex);
                    mailbox_.puzzles.push_front(std::move(*puzzle));
                }
                stop();
                throw;
            }
            if (puzzle) return py::str(*puzzle);
            if (finished) {
                joinThread();
                if (!mailbox_.failure.empty()) throw std::runtime_error(mailbox_.failure);
                if (!mailbox_.outcome.consistent)
                    throw std::runtime_error(
                        "a candidate had " + std::to_string(mailbox_.outcome.faultyCount) +
                        " completions (a fault of this program): " + mailbox_.outcome.faultyPuzzle);
                PyErr_SetObject(PyExc_StopIteration, summary().ptr());
                throw py::error_already_set();
            }
        }
    }

    // The run's counts; complete is true once the whole search (or branch)
    // was searched, false while it runs or after a stop.
    py::dict summary() {
        py::dict summary;
        const std::lock_guard<std::mutex> lock(mailbox_.mutex);
        const SearchTotals& totals = mailbox_.outcome.totals;
        summary["grid"] = grid_.text;
        summary["rules"] = ruleName(grid_.rules);
        summary["clues"] = clueTarget_;
        summary["mcn"] = unavoidables_.mcn;
        summary["sets"] = unavoidables_.setCount;
        summary["first_clues"] = firstClues_;
        summary["candidates"] = totals.candidates;
        summary["uniques"] = totals.uniques;
        summary["pseudos"] = totals.pseudos;
        summary["nodes"] = totals.nodes;
        summary["counter_calls"] = totals.counterCalls;
        summary["learned_sets"] = totals.learnedSets;
        summary["workers"] = mailbox_.outcome.workersRan;
        summary["seconds"] = static_cast<double>(timer_.seconds());
        summary["complete"] = mailbox_.finished && !stopped_ && mailbox_.failure.empty() &&
                              mailbox_.outcome.consistent;
        return summary;
    }

  private:
    // Waits for the engine's thread (once, whichever Python thread asks
    // first) and takes the run off the list of live runs.
    void joinThread() {
        {
            py::gil_scoped_release released;
            const std::lock_guard<std::mutex> lock(joinMutex_);
            if (thread_.joinable()) thread_.join();
        }
        if (joined_) return;
        joined_ = true;
        timer_.stop();
        const std::lock_guard<std::mutex> lock(liveRunsMutex);
        liveRuns.erase(this);
    }

    py::dict progressDict(const SearchProgress& progress) const {
        py::dict snapshot;
        snapshot["branches_done"] = progress.branchesDone;
        snapshot["branches_total"] = progress.branchesTotal;
        snapshot["candidates"] = progress.totals.candidates;
        snapshot["uniques"] = progress.totals.uniques;
        snapshot["pseudos"] = progress.totals.pseudos;
        snapshot["workers"] = progress.workers;
        return snapshot;
    }

    PyGrid grid_;
    int clueTarget_ = 0;
    py::object callback_;
    GridUnavoidables unavoidables_;
    std::vector<int> firstClues_;     // cell codes
    std::vector<int> firstPositions_; // their places in disjoint sets 0, 1, ...
    HittingSearch engine_;
    Mailbox mailbox_;
    SearchTimer timer_;
    std::thread thread_;
    std::mutex joinMutex_; // one join of thread_
    bool joined_ = false;  // no thread runs (never started, or joined)
    bool stopped_ = false; // stopped before its end
};

} // namespace

void bindSearch(py::module_& module) {
    py::class_<SearchRun>(module, "SearchRun",
                          "The puzzles of a running search, as they are found; at the end "
                          "StopIteration carries the summary, also kept in .summary.")
        .def("__iter__", [](SearchRun& run) -> SearchRun& { return run; })
        .def("__next__", &SearchRun::next)
        .def("stop", &SearchRun::stop, "Stops the search and waits for it to end.")
        .def_property_readonly("summary", &SearchRun::summary)
        .def("__enter__", [](SearchRun& run) -> SearchRun& { return run; })
        .def("__exit__", [](SearchRun& run, py::args) {
            run.stop();
            return false;
        });

    module.def(
        "search",
        [](const py::object& grid, int clues, int threads, bool pseudos,
           const py::object& firstClues, py::object progress, bool full,
           const py::object& external) {
            return std::make_unique<SearchRun>(gridArgument(grid), clues, threads, pseudos,
                                               firstClues, std::move(progress), full, external);
        },
        py::arg("grid"), py::arg("n"), py::arg("threads") = 0, py::arg("pseudos") = false,
        py::arg("first_clues") = py::none(), py::arg("progress") = py::none(),
        py::arg("full") = true, py::arg("external") = py::none(),
        "Every n-clue puzzle of the grid (with pseudos, also the (n-1)-clue puzzles with two "
        "completions), as sweeper finds them: an iterator of 81-character puzzles. first_clues "
        "(cell codes, one from each of the first disjoint sets of mcn(grid)) limits the search "
        "to that branch; progress, a callable, receives a dict after each branch; threads=0 "
        "uses every core the process may run on. Ctrl-C stops the search.");

    // At the interpreter's exit every search still running is stopped, so
    // that no thread outlives the module.
    py::module_::import("atexit").attr("register")(py::cpp_function([] {
        std::vector<SearchRun*> runs;
        {
            const std::lock_guard<std::mutex> lock(liveRunsMutex);
            runs.assign(liveRuns.begin(), liveRuns.end());
            liveRuns.clear();
        }
        py::gil_scoped_release released;
        for (SearchRun* run : runs)
            run->stopQuietly();
    }));
}
