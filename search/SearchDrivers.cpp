// The exhaustive and the random driver, their output files and reports.
#include "search/SearchDrivers.h"

#include <csignal>
#include <ctime>

#include "search/HittingBridge.h"
#include "search/SearchWorkers.h"
#include "search/StopRequest.h"
#include "search/VisitedTuples.h"

namespace {

// The last component of a path: summaries name the files beside them.
std::string fileNameOf(const std::string& path) {
    // The slash itself is skipped by the + 1: "out/a.txt" gives "a.txt". A path without a slash is
    // returned whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the two signals named here get their symbolic name; another number is written out, so 15 on
// a platform where that is SIGTERM gives "SIGTERM" and 99 gives "signal 99".
std::string signalName(int signalNumber) {
    if (signalNumber == SIGINT) return "SIGINT";
    if (signalNumber == SIGTERM) return "SIGTERM";
    return "signal " + std::to_string(signalNumber);
}

} // namespace

// Makes the drivers ready for one run. The unavoidable sets are kept by pointer, not copied, so
// the caller must keep them alive until the run and its reports are over. On false,
// prepareFailureStatus_ tells the two causes apart: 1 when the enumeration cannot be set up, 0
// when the clue target is below mcn.
bool SearchDrivers::prepare(const GridUnavoidables& unavoidables, const std::string& baseName,
                            int clueTarget, int solvePercent, const RunConfig& config) {
    unavoidables_ = &unavoidables;
    config_ = config;
    baseName_ = baseName;
    clueTarget_ = clueTarget;
    // Clamped to 0..100: -5 becomes 0 and 140 becomes 100. The clamped value is the one handed to
    // setUp() below and written to file names and summaries.
    solvePercent_ = solvePercent < 0 ? 0 : solvePercent > 100 ? 100 : solvePercent;
    searchTimer_.reset();
    // A fresh sink, so that the workers of an earlier search keep their own.
    sink_ = std::make_shared<PuzzleSink>();
    progressDone_ = 0;
    progressTotal_ = 1;
    alreadyRun_ = false;
    // Registers this object for branchEntered(), which turns the enumeration's branch entries into
    // progress reports.
    enumeration_.setProgressHook(this);

    ready_ = false;
    // Set before setUp() so that its failure return leaves 1 behind; it drops to 0 as soon as the
    // setup has succeeded.
    prepareFailureStatus_ = 1;
    if (!enumeration_.setUp(unavoidables, clueTarget, solvePercent_, config, sink_)) {
        events_->setsUnsearchable();
        return false;
    }
    prepareFailureStatus_ = 0;
    // The drivers take one clue from each of the first mcn sets, which are disjoint, so fewer
    // clues than that cannot hit them all. This is an answer about the grid rather than an error,
    // hence the status 0 already in place.
    if (clueTarget < unavoidables.mcn) {
        events_->belowMcn(clueTarget, unavoidables.mcn);
        return false;
    }
    // The seed has a resolution of one second. The same generator draws the random tuples and
    // supplies the hitting engine's seed.
    enumeration_.random().seed(static_cast<unsigned>(std::time(nullptr)));
    ready_ = true;
    return true;
}

// Gate of both drivers: one prepare() allows one run. The flag is set before any other work, so a
// run that ends early, for instance on a refused first clue, has used up its turn too.
bool SearchDrivers::startRun() {
    if (alreadyRun_ || !ready_) {
        events_->alreadyRun();
        return false;
    }
    alreadyRun_ = true;
    return true;
}

void SearchDrivers::branchEntered() {
    // Entering a branch means that the ones before it are finished, so the report comes before the
    // count goes up. With 3 branches the entries report nothing, then 1 of 3, then 2 of 3.
    // Skipping the first entry also keeps branchSnapshot() from dividing by zero.
    if (progressDone_ > 0)
        events_->progress(branchSnapshot(progressDone_, progressTotal_, enumeration_.totals(), 1));
    ++progressDone_;
}

// Builds the progress report of a search split into branches. The time left is extrapolated from
// the mean time per finished branch: 2 of 10 done in 30 seconds gives 30 * 8 / 2 = 120 seconds.
// done must be above 0.
ProgressSnapshot SearchDrivers::branchSnapshot(std::int64_t done, std::int64_t total,
                                               const EnumerationTotals& totals, int workers) const {
    const long double elapsed = searchTimer_.seconds();
    const float toFinish = static_cast<float>(elapsed * static_cast<long double>(total - done) /
                                              static_cast<long double>(done));
    ProgressSnapshot snapshot;
    // With reports made on entry to a branch, the last one comes when the final branch starts, at
    // total - 1 done: 9 of 10, not 10 of 10.
    snapshot.last = done == total - 1;
    snapshot.done = done;
    snapshot.total = total;
    snapshot.percentDone = 100.0 * static_cast<double>(done) / static_cast<double>(total);
    snapshot.elapsedSeconds = elapsed;
    snapshot.secondsToFinish = static_cast<long long>(toFinish);
    snapshot.counts = totals.counts;
    snapshot.withPseudos = config_.pseudos;
    snapshot.withStatistics = config_.stats;
    snapshot.puzzlesSolved = totals.puzzlesSolved;
    snapshot.solverSeconds = totals.solverSeconds;
    // The solver's share of the time all workers had.
    snapshot.workerSeconds = elapsed * workers;
    return snapshot;
}

// Builds the engine on first use and hands back the same one afterwards, so a random search sets
// it up once and not for each tuple. The options are read at that first call; later changes to the
// members do not reach the engine.
HittingSearch& SearchDrivers::hittingEngine() {
    if (!hitting_) {
        HittingSearchOptions options;
        options.clueTarget = clueTarget_;
        options.solvePercent = solvePercent_;
        options.pseudos = config_.pseudos;
        options.threads = threadCount_;
        // Drawing the seed here advances the enumeration's generator by one step, so in a random
        // search the tuples after the first follow from a different point of the sequence than
        // with the classic search.
        options.seed = static_cast<unsigned>(enumeration_.random()());
        options.rules = config_.rules;
        hitting_ = std::make_shared<HittingSearch>();
        // prepare() has checked the sets the classic search reads; the engine
        // reads all of them, so it checks again.
        if (!hitting_->prepare(*unavoidables_, options)) events_->setsUnsearchable();
    }
    return *hitting_;
}

std::vector<int> SearchDrivers::stackPositions() const {
    // The drivers push clue i from disjoint set i.
    std::vector<int> positions;
    // Entry i is an index into the cells of set i, not a cell number; this is the form in which
    // the hitting engine takes the fixed clues.
    for (int i = 0; i < enumeration_.chosenCount(); ++i)
        positions.push_back(enumeration_.chosen()[i].position);
    return positions;
}

void SearchDrivers::reportInconsistency(const SearchInconsistency& fault) {
    // An inconsistency that carries no puzzle text prints nothing here; the callers still end the
    // search as inconsistent.
    if (!fault.puzzle.empty()) events_->inconsistency(fault.completions, fault.puzzle);
}

// Runs the search below the clues already on the enumeration's stack by one of three routes: the
// hitting engine, worker threads, or the classic search on this thread. Whether a route reports
// its end by a return value or an exception, it is reduced to one SearchEnd, and totals, progress
// and workersRan_ are left where the summary and the reports read them.
SearchDrivers::SearchEnd SearchDrivers::searchBelowFixedClues() {
    workersRan_ = 1;
    if (engine_ == SearchEngine::Hitting) {
        HittingSearch& engine = hittingEngine();
        HittingBridge bridge(*sink_, unavoidables_->gridText,
                             [this](std::int64_t done, std::int64_t total,
                                    const EnumerationTotals& totals, int workers) {
                                 events_->progress(branchSnapshot(done, total, totals, workers));
                             });
        const SearchOutcome outcome = engine.run(stackPositions(), bridge);
        // summaryOf() and finishReport() read their counts from the enumeration, so the engine's
        // totals must be moved there before either is called.
        enumeration_.adoptTotals(totalsOf(outcome.totals));
        workersRan_ = outcome.workersRan;
        progressDone_ = engine.branchCount(enumeration_.chosenCount());
        if (!outcome.consistent) {
            // The fault is checked before the stop flag, so a search that was both inconsistent
            // and stopped ends as Inconsistent.
            reportInconsistency(SearchInconsistency(outcome.faultyCount, outcome.faultyPuzzle));
            return SearchEnd::Inconsistent;
        }
        return outcome.stopped ? SearchEnd::Stopped : SearchEnd::Complete;
    }
    // Threads share out the branches counted by runSearch(), so with a single branch there is
    // nothing to divide and the search stays on this thread.
    if (threadCount_ > 1 && progressTotal_ > 1) {
        SearchWorkers workers(
            enumeration_, *unavoidables_, progressTotal_,
            [this](std::int64_t done, const EnumerationTotals& totals, int workerCount) {
                events_->progress(branchSnapshot(done, progressTotal_, totals, workerCount));
            });
        const bool consistent = workers.run(threadCount_);
        workersRan_ = workers.workersRan();
        // Without threads the calling thread searched and counted its branches itself.
        if (!workers.onCallingThread()) progressDone_ = workers.branchesFinished();
        if (!consistent) {
            reportInconsistency(workers.inconsistency());
            return SearchEnd::Inconsistent;
        }
        return workers.stopped() ? SearchEnd::Stopped : SearchEnd::Complete;
    }
    // The classic search has no return value for an early end: it unwinds from any depth by
    // exception, and both kinds are caught here so that runSearch() still gets to close its files
    // and write a summary.
    try {
        enumeration_.searchBelowStack();
    } catch (const SearchInconsistency& fault) {
        reportInconsistency(fault);
        return SearchEnd::Inconsistent;
    } catch (const SearchStopped&) {
        return SearchEnd::Stopped;
    }
    return SearchEnd::Complete;
}

SearchDrivers::OutputNames SearchDrivers::outputNames(const std::vector<int>& fixedCells,
                                                      bool random) const {
    const RuleSet rules = config_.rules;
    // An exhaustive run that solves less than 100 percent counts as a sample too, so its files get
    // sample names and are not mixed up with those of a full search.
    const bool sample = random || solvePercent_ < 100;
    OutputNames names;
    names.unique = puzzleFileName(baseName_, clueTarget_, false, fixedCells, rules, sample);
    names.pseudo = puzzleFileName(baseName_, clueTarget_, true, fixedCells, rules, sample);
    names.withPseudos = config_.pseudos;
    names.summary = summaryFileName(baseName_, clueTarget_, fixedCells, rules, sample);
    return names;
}

bool SearchDrivers::openPuzzleFiles(const OutputNames& names) {
    uniqueFileName_ = names.unique;
    // An empty name tells the sink not to open a pseudo file; names.pseudo itself is filled in
    // even when pseudo-puzzles are not sought.
    pseudoFileName_ = names.withPseudos ? names.pseudo : "";
    if (sink_->open(names.unique, names.withPseudos ? names.pseudo : "")) return true;
    events_->puzzleFileProblem(sink_->openFailure());
    return false;
}

// Gathers the summary for both ends of a search. The flag complete decides more than the field of
// that name: it also decides whether the puzzle files are listed under their final names or with
// ".partial", so it must match what happens to the files next.
SearchSummary SearchDrivers::summaryOf(const OutputNames& names, const std::vector<int>& fixedCells,
                                       bool random, bool complete,
                                       const std::string& stopReason) const {
    const EnumerationTotals totals = enumeration_.totals();
    SearchSummary summary;
    // Takes exactly 81 characters, so the grid text needs no terminating zero but must be at least
    // that long.
    summary.gridText.assign(unavoidables_->gridText, 81);
    summary.rules = config_.rules;
    summary.clueTarget = clueTarget_;
    summary.solvePercent = solvePercent_;
    summary.pseudos = config_.pseudos;
    summary.random = random;
    summary.quickSets = !config_.fullUnavoidables;
    summary.externalSets = externalSetFileName_;
    summary.learn = enumeration_.learn();
    // The number of workers that really ran, which may differ from the number asked for.
    summary.threads = workersRan_;
    summary.branch = fixedCells;
    // Fixed clue i came from set i, so the same index finds the set it was chosen from. For a
    // random search fixedCells is empty and no sets are listed.
    for (std::size_t i = 0; i < fixedCells.size(); ++i) {
        const SearchSet& set = unavoidables_->sets[i];
        summary.branchSets.emplace_back(set.cells, set.cells + set.size);
    }
    summary.counts.generated = totals.counts.generated;
    // The puzzle counts are the lines written to the files, not the totals of the enumeration, so
    // the summary agrees with the files it describes.
    summary.counts.uniques = sink_->uniqueFile().lineCount();
    summary.counts.pseudos = names.withPseudos ? sink_->pseudoFile().lineCount() : 0;
    summary.seconds = static_cast<double>(searchTimer_.seconds());
    summary.uniqueFile = fileNameOf(complete ? names.unique : names.unique + ".partial");
    if (names.withPseudos)
        summary.pseudoFile = fileNameOf(complete ? names.pseudo : names.pseudo + ".partial");
    summary.complete = complete;
    summary.stopReason = stopReason;
    return summary;
}

bool SearchDrivers::commitOutput(const OutputNames& names, const std::vector<int>& fixedCells,
                                 bool random) {
    std::string error;
    // The text already says complete, before the files have their final names. That holds because
    // commit() renames the summary into place only after them.
    const std::string text = summaryJson(summaryOf(names, fixedCells, random, true, ""));
    if (sink_->commit(names.summary, text, error)) {
        sink_->close();
        return true;
    }
    // The sink is left open on this path: endIncomplete(), which the callers run next, still
    // records the incomplete summary through it and then closes it.
    events_->summaryProblem(error);
    return false;
}

// Common end of every run that opened its files but did not commit them: finds the reason, records
// it in a summary marked incomplete, closes the sink and returns exit status 1. The lines found so
// far stay in the partial files.
int SearchDrivers::endIncomplete(SearchEnd end, const OutputNames& names,
                                 const std::vector<int>& fixedCells, bool random) {
    const std::string writeFailure = sink_->writeFailure();
    std::string reason;
    // The order of these tests matters. A failed write also ends a search as Stopped, so it must
    // be looked for before a signal. The last case remains for a search that ran to its end, with
    // end still Complete, but whose commit failed.
    if (!writeFailure.empty()) {
        events_->puzzleFileProblem(writeFailure);
        reason = "a puzzle file could not be written";
    } else if (end == SearchEnd::Inconsistent) {
        reason = "the search found an inconsistency";
    } else if (StopRequest::requested()) {
        reason = "stopped by " + signalName(StopRequest::signalNumber());
    } else {
        reason = "its files could not be put in place";
    }
    // Nothing of an incomplete search is drawn (-svg): its lines are partial.
    uniqueFileName_.clear();
    pseudoFileName_.clear();
    std::string error;
    // Recorded before the sink is closed, and its result is kept so that the report below names a
    // summary file only if one was written.
    const bool recorded = sink_->recordIncomplete(
        names.summary, summaryJson(summaryOf(names, fixedCells, random, false, reason)), error);
    sink_->close();
    if (!recorded) events_->summaryProblem(error);
    SearchIncomplete report;
    report.seconds = static_cast<long long>(searchTimer_.seconds());
    report.reason = reason;
    report.uniquePartial = names.unique + ".partial";
    report.pseudoPartial = names.pseudo + ".partial";
    report.counts = {enumeration_.totals().counts.generated, sink_->uniqueFile().lineCount(),
                     sink_->pseudoFile().lineCount()};
    report.withPseudos = config_.pseudos;
    report.summaryFile = recorded ? names.summary : "";
    events_->stopped(report);
    return 1;
}

// The exhaustive driver: puts the given first clues on the stack, counts the branches below them,
// opens the files, searches, and commits the output or records it as incomplete. Returns the exit
// status, 0 only for a committed search.
int SearchDrivers::runSearch(const std::vector<int>& firstCells) {
    if (!startRun()) return 1;
    const int fixedCount = static_cast<int>(firstCells.size());
    enumeration_.resetBranch();
    for (int i = 0; i < fixedCount; ++i) {
        int position = -1;
        // Clue i must be a cell of disjoint set i, and there are mcn of those. A clue beyond them
        // leaves position at -1 and is refused like a cell that is not in its set.
        if (i < unavoidables_->mcn) {
            const SearchSet& set = unavoidables_->sets[static_cast<std::size_t>(i)];
            for (int k = 0; k < set.size; ++k)
                if (set.cells[k] == firstCells[static_cast<std::size_t>(i)]) position = k;
        }
        if (position < 0) {
            // Clues are numbered from 1 for the user. The clues accepted before this one are taken
            // off the stack again.
            events_->firstClueRefused(i + 1, firstCells[static_cast<std::size_t>(i)]);
            enumeration_.resetBranch();
            return 1;
        }
        enumeration_.pushClue(i, position);
    }

    events_->searchStarted({false, clueTarget_, solvePercent_});

    // Counts the branches progress is measured in: the product of the set sizes from the first
    // free level down to progressDepth(). With one fixed clue, depth 3 and sets 1 and 2 of 4 and 6
    // cells, that is 24. When the fixed clues already reach that depth it stays 1.
    progressTotal_ = 1;
    for (int i = fixedCount; i < enumeration_.progressDepth(); ++i)
        progressTotal_ *= unavoidables_->sets[static_cast<std::size_t>(i)].size;

    const OutputNames names = outputNames(firstCells, false);
    if (!openPuzzleFiles(names)) return 1;

    searchTimer_.start();
    const SearchEnd end = searchBelowFixedClues();
    // Stopped before the commit, so that syncing and renaming files does not count as search time.
    searchTimer_.stop();
    events_->progressEnded();
    // The commit is tried only after a complete search; the short circuit keeps the partial files
    // of any other end from being renamed.
    if (end != SearchEnd::Complete || !commitOutput(names, firstCells, false))
        return endIncomplete(end, names, firstCells, false);

    SearchFinish report = finishReport(names);
    report.reportWorkers = reportWorkers_;
    report.workersRan = workersRan_;
    report.fixedCells = firstCells;
    events_->finished(report);
    return 0;
}

// Fills the part of the final report that both drivers share; each adds its own fields afterwards.
// Seconds are cut to whole ones, so 59.9 is reported as 59.
SearchFinish SearchDrivers::finishReport(const OutputNames& names) const {
    SearchFinish report;
    report.seconds = static_cast<long long>(searchTimer_.seconds());
    report.learn = enumeration_.learn();
    report.learnPruned = enumeration_.learnPrunes();
    report.clueTarget = clueTarget_;
    report.solvePercent = solvePercent_;
    report.counts = enumeration_.totals().counts;
    report.withPseudos = config_.pseudos;
    report.uniqueFile = names.unique;
    report.pseudoFile = names.pseudo;
    report.summaryFile = names.summary;
    return report;
}

// The random driver: draws one position in each of the first tupleSets sets, searches below that
// tuple unless it was done before, and goes on until a quarter of all tuples is done, the time
// bound is reached or the search is stopped. It runs on the calling thread.
int SearchDrivers::runRandomSearch() {
    if (!startRun()) return 1;

    events_->searchStarted({true, clueTarget_, solvePercent_});

    // A tuple fixes one clue in each of the first tupleSets disjoint sets; at
    // most 7 sets of at most 24 cells, so the count fits 64 bits easily.
    const int tupleSets = enumeration_.progressDepth() + 1;
    std::int64_t tupleCount = 1;
    for (int i = 0; i < tupleSets; ++i)
        tupleCount *= unavoidables_->sets[static_cast<std::size_t>(i)].size;
    VisitedTuples visited(tupleCount);

    const OutputNames names = outputNames({}, true);
    if (!openPuzzleFiles(names)) return 1;

    searchTimer_.start();
    workersRan_ = 1;
    SearchEnd end = SearchEnd::Complete;
    bool timeUp = false; // -random <seconds>: the time bound was reached
    std::mt19937& random = enumeration_.random();
    // The tuple's positions, for the hitting-set engine: kept across tuples,
    // so that a tuple allocates nothing.
    std::vector<int> positions(static_cast<std::size_t>(tupleSets));
    try {
        // The quarter is rounded up: of 10 tuples, 3 are searched. Staying below a quarter also
        // keeps repeated draws rare, since at least three tuples in four are still new at each
        // draw.
        while (4 * visited.count() < tupleCount && !timeUp) {
            // Checked between tuples and thrown, so that a stop seen here ends in the same handler
            // as one raised inside a search.
            if (StopRequest::requested() || sink_->failed()) throw SearchStopped();
            enumeration_.resetBranch();
            // Mixed radix, set 0 the most significant digit.
            std::int64_t tuple = 0;
            // Gives each tuple its own number below tupleCount. Sizes 4, 6, 5 with positions 2, 3,
            // 1 give (2 * 6 + 3) * 5 + 1 = 76 of 120.
            for (int i = 0; i < tupleSets; ++i) {
                const int size = unavoidables_->sets[static_cast<std::size_t>(i)].size;
                const int position = static_cast<int>(random() % static_cast<unsigned>(size));
                tuple = tuple * size + position;
                positions[static_cast<std::size_t>(i)] = position;
                enumeration_.pushClue(i, position);
            }
            // The clues of a repeated tuple are already on the stack here; resetBranch() at the
            // top of the loop removes them before the next draw.
            if (visited.contains(tuple)) continue;
            if (engine_ == SearchEngine::Hitting) {
                HittingSearch& engine = hittingEngine();
                // The bridge gets no progress callback, because this loop reports after each tuple
                // itself.
                HittingBridge bridge(*sink_, unavoidables_->gridText, {});
                const bool consistent = engine.searchBranch(positions, bridge);
                enumeration_.adoptTotals(totalsOf(engine.totals()));
                // The engine reports a fault by return value; it is thrown here so that both
                // engines share the handlers below.
                if (!consistent)
                    throw SearchInconsistency(engine.outcome().faultyCount,
                                              engine.outcome().faultyPuzzle);
                // A tuple the engine left half-way is not done: the stop goes on here.
                if (engine.outcome().stopped) throw SearchStopped();
            } else {
                enumeration_.searchBelowStack();
            }
            // Reached only when the tuple was searched to its end, since every early end above
            // throws. The counts of done tuples and the final share therefore hold whole tuples
            // only.
            visited.mark(tuple);

            const std::int64_t done = visited.count();
            const long double elapsed = searchTimer_.seconds();
            // Looked at only after a finished tuple, so at least one is searched and the run may
            // go past the bound by the length of one tuple. A bound of 0 means no time limit.
            timeUp = randomSeconds_ > 0 && elapsed >= randomSeconds_;
            const float estimate = static_cast<float>(
                elapsed * static_cast<long double>(tupleCount) / static_cast<long double>(done));
            const EnumerationTotals totals = enumeration_.totals();
            ProgressSnapshot snapshot;
            snapshot.random = true;
            // The same condition that ends the loop, with the tuple just marked included, so the
            // final report is known as such when it is sent.
            snapshot.last = timeUp || 4 * done >= tupleCount;
            snapshot.done = done;
            snapshot.total = tupleCount;
            snapshot.percentDone =
                static_cast<double>(done) / static_cast<double>(tupleCount) * 100;
            snapshot.elapsedSeconds = elapsed;
            snapshot.secondsToFinish = static_cast<long long>(estimate);
            snapshot.counts = totals.counts;
            snapshot.withPseudos = config_.pseudos;
            snapshot.withStatistics = config_.stats;
            snapshot.puzzlesSolved = totals.puzzlesSolved;
            snapshot.solverSeconds = totals.solverSeconds;
            snapshot.workerSeconds = searchTimer_.seconds();
            events_->progress(snapshot);
        }
    } catch (const SearchInconsistency& fault) {
        reportInconsistency(fault);
        end = SearchEnd::Inconsistent;
    } catch (const SearchStopped&) {
        end = SearchEnd::Stopped;
    }
    events_->progressEnded();
    enumeration_.resetBranch();
    // Reaching the time bound leaves end at Complete, so such a sample is committed like one that
    // reached its quarter; timeUp tells them apart in the report.
    if (end != SearchEnd::Complete || !commitOutput(names, {}, true))
        return endIncomplete(end, names, {}, true);

    SearchFinish report = finishReport(names);
    report.random = true;
    report.timeUp = timeUp;
    report.randomSeconds = randomSeconds_;
    // The share really searched: 30 of 120 tuples give 25, and less when time ran out first.
    report.sharePercent =
        static_cast<double>(visited.count()) / static_cast<double>(tupleCount) * 100;
    events_->finished(report);
    return 0;
}
