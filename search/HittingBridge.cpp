// The hitting-set engine behind the drivers of ClueSweeper.
#include "search/HittingBridge.h"

#include <cstdio>
#include <string>

#include "search/StopRequest.h"

namespace {

// Puzzles to the sweeper's files, progress to its progress printer.
template <int W> class SweeperEvents : public SearchEvents {
  public:
    SweeperEvents(PuzzleSink& sink, const char* gridText, const SearchTimer& searchTimer,
                  ProgressPrinter& printer, const RunConfig& config)
        : sink_(sink), gridText_(gridText), searchTimer_(searchTimer), printer_(printer),
          config_(config) {}

    // A signal's stop request, or a puzzle line that could not be written,
    // ends the search: the driver then reports it incomplete.
    bool stopRequested() override { return StopRequest::requested() || sink_.failed(); }

    void puzzleFound(PuzzleKind kind, const char* puzzle) override {
        if (kind == PuzzleKind::Unique)
            sink_.writeUnique(FoundPuzzle::fromPuzzleText(puzzle, 1), gridText_);
        else
            sink_.writePseudo(FoundPuzzle::fromPuzzleText(puzzle, 2), gridText_);
    }

    // As the classic search: a report for each of branches 1 to total - 1
    // done, with the time to finish extrapolated from the branches done.
    void progress(const SearchProgress& progress) override {
        const std::int64_t done = progress.branchesDone;
        const std::int64_t total = progress.branchesTotal;
        if (done >= total || !printer_.due(done == total - 1)) return;
        const long double elapsed = searchTimer_.seconds();
        const float toFinish = static_cast<float>(elapsed * static_cast<long double>(total - done) /
                                                  static_cast<long double>(done));
        SearchCounts counts;
        counts.generated = progress.totals.candidates;
        counts.uniques = progress.totals.uniques;
        counts.pseudos = progress.totals.pseudos;
        ProgressStatus status;
        status.percentDone = 100.0 * static_cast<double>(done) / static_cast<double>(total);
        status.elapsedSeconds = elapsed;
        status.generated = counts.generated;
        status.secondsToFinish = static_cast<long long>(toFinish);
        // The solver's share of the time all workers had.
        std::string statistics;
        if (config_.stats) {
            statistics =
                solverStatisticsLine(progress.totals.counterCalls, progress.totals.solverSeconds,
                                     elapsed * progress.workers);
            if (printer_.mode() == ProgressMode::InPlace)
                statistics = inPlaceStatistics(statistics);
        }
        printer_.print(progressLine(done, total, counts, config_.pseudos, status.secondsToFinish),
                       status, statistics);
    }

  private:
    PuzzleSink& sink_;
    const char* gridText_;
    const SearchTimer& searchTimer_;
    ProgressPrinter& printer_;
    const RunConfig& config_;
};

} // namespace

template <int W> HittingSearch& HittingBridge<W>::engineOf(ClueSweeper<W>& owner) {
    if (!owner.hitting_) {
        HittingSearchOptions options;
        options.clueTarget = owner.clueTarget_;
        options.solvePercent = owner.solvePercent_;
        options.pseudos = owner.config().pseudos;
        options.threads = owner.threadCount_;
        options.seed = static_cast<unsigned>(owner.random_());
        options.rules = owner.config().rules;
        owner.hitting_ = std::make_shared<HittingSearch>();
        // prepare() of the owner has checked the sets it searches; the engine
        // reads all of them, so it checks again.
        if (!owner.hitting_->prepare(*owner.unavoidables_, options)) {
            std::printf("\nThere's something wrong ... \n");
            std::fflush(stdout);
        }
    }
    return *owner.hitting_;
}

template <int W> std::vector<int> HittingBridge<W>::stackPositions(const ClueSweeper<W>& owner) {
    // The drivers push clue i from disjoint set i.
    std::vector<int> positions;
    for (int i = 0; i < owner.chosenCount_; ++i)
        positions.push_back(owner.chosen_[i].position);
    return positions;
}

template <int W>
void HittingBridge<W>::takeTotals(ClueSweeper<W>& owner, const SearchTotals& totals) {
    owner.counts_.generated = totals.candidates;
    owner.counts_.uniques = totals.uniques;
    owner.counts_.pseudos = totals.pseudos;
    owner.puzzlesSolved_ = totals.counterCalls;
    owner.workerSolverSeconds_ = totals.solverSeconds;
}

template <int W> void HittingBridge<W>::printInconsistency(const SearchOutcome& outcome) {
    std::printf("cCompletions = %d\n", outcome.faultyCount);
    std::printf("\nSomething's wrong -- found a puzzle with no solutions or an inavlid puzzle "
                "(this\nmeans there is a mistake in this program -- please let us know):\n%s\n",
                outcome.faultyPuzzle.c_str());
    std::fflush(stdout);
}

template <int W> bool HittingBridge<W>::runSearch(ClueSweeper<W>& owner) {
    HittingSearch& engine = engineOf(owner);
    SweeperEvents<W> events(*owner.sink_, owner.unavoidables_->gridText, owner.searchTimer_,
                            owner.progress_, owner.config());
    const SearchOutcome outcome = engine.run(stackPositions(owner), events);
    takeTotals(owner, outcome.totals);
    owner.workersRan_ = outcome.workersRan;
    owner.progressDone_ = engine.branchCount(owner.chosenCount_);
    if (!outcome.consistent) {
        if (!outcome.faultyPuzzle.empty()) printInconsistency(outcome);
        return false;
    }
    return true;
}

template <int W> bool HittingBridge<W>::searchBranch(ClueSweeper<W>& owner) {
    HittingSearch& engine = engineOf(owner);
    SweeperEvents<W> events(*owner.sink_, owner.unavoidables_->gridText, owner.searchTimer_,
                            owner.progress_, owner.config());
    const bool consistent = engine.searchBranch(stackPositions(owner), events);
    takeTotals(owner, engine.totals());
    if (!consistent) {
        if (!engine.outcome().faultyPuzzle.empty()) printInconsistency(engine.outcome());
        return false;
    }
    return true;
}

template struct HittingBridge<1>;
template struct HittingBridge<2>;
template struct HittingBridge<3>;
template struct HittingBridge<4>;
template struct HittingBridge<5>;
