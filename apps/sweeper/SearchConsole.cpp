// The clue search's messages.
#include "apps/sweeper/SearchConsole.h"

#include <cstdarg>
#include <cstdio>

#include "apps/sweeper/SearchMessages.h"
#include "search/SearchTimer.h"

namespace {

// Turns the events of a clue search into text on standard output. Short wording is written here,
// through say for finished strings and sayf for patterns with values, while longer reports come
// ready-made from the SearchMessages functions. Progress takes a path of its own: the printer
// decides whether a report is due, the texts are then built, and the printer shows them in the
// form its mode asks for. That printer is the one piece of state, so progressEnded must come
// between the last progress report and the next message.
void say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// The attribute has the compiler check the arguments against the pattern. It stands on a separate
// declaration because GCC does not accept it in this place on a definition.
void sayf(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

void sayf(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::vprintf(pattern, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

// Shared ending of the random and the exhaustive report. The pseudo-puzzle file is named in either
// case; withPseudos affects the totals line alone.
void sayClosing(const SearchFinish& report) {
    sayf("\nAny puzzles or pseudo-puzzles found were saved to\n%s respectively %s.\n",
         report.uniqueFile.c_str(), report.pseudoFile.c_str());
    say(totalsLine(report.counts, report.withPseudos, report.summaryFile));
}

} // namespace

void SearchConsole::setsUnsearchable() {
    say("\nThere's something wrong ... \n");
}

// Disjoint sets share no cell, so each needs a clue of its own: with 17 of them, no puzzle of 16
// clues can exist.
void SearchConsole::belowMcn(int clueTarget, int mcn) {
    sayf("\nThere does not exist a %d as we have found %d disjoint unavoidable sets.\n", clueTarget,
         mcn);
}

void SearchConsole::alreadyRun() {
    say("Error: must re-initalise certain member variables (requires \n");
    say("modifications to ClueSweeper).");
}

// The message names the cell before the clue number, so the arguments are passed in the reverse of
// the parameter order.
void SearchConsole::firstClueRefused(int clueNumber, int cell) {
    sayf("\nError: %d cannot be clue no. %d: it is not in that clue's set.  Nothing was "
         "searched.\n",
         cell, clueNumber);
}

void SearchConsole::searchStarted(const SearchStart& start) {
    if (start.random) {
        if (start.solvePercent < 1)
            sayf("Estimating number of puzzles to solve when searching for a %d by searching "
                 "randomly ...\n",
                 start.clueTarget);
        else
            sayf("Beginning a random search for a %d now, solving %d%% of puzzles ...\n",
                 start.clueTarget, start.solvePercent);
    } else if (start.solvePercent <= 0) {
        sayf("Counting number of puzzles to solve when searching for a %d ...\n", start.clueTarget);
    } else {
        sayf("Beginning search for a %d now, solving %d%% of puzzles ...\n", start.clueTarget,
             start.solvePercent);
    }
}

void SearchConsole::progress(const ProgressSnapshot& snapshot) {
    // Ask once per report and before building text: a skipped report then costs no formatting, and
    // a yes already counts as printed, so print has to follow it.
    if (!printer_.due(snapshot.last)) return;
    ProgressStatus status;
    status.percentDone = snapshot.percentDone;
    status.elapsedSeconds = snapshot.elapsedSeconds;
    status.generated = snapshot.counts.generated;
    status.secondsToFinish = snapshot.secondsToFinish;
    if (snapshot.random) status.estimateLabel = "ET for full search";
    std::string statistics;
    if (snapshot.withStatistics) {
        statistics = solverStatisticsLine(snapshot.puzzlesSolved, snapshot.solverSeconds,
                                          snapshot.workerSeconds);
        // In place, the statistics must share the status line; a line feed inside it would leave
        // the old text behind on the next redraw.
        if (printer_.mode() == ProgressMode::InPlace) statistics = inPlaceStatistics(statistics);
    }
    const std::string lines =
        snapshot.random ? randomProgressLine(snapshot.percentDone, snapshot.counts,
                                             snapshot.withPseudos, snapshot.secondsToFinish)
                        : progressLine(snapshot.done, snapshot.total, snapshot.counts,
                                       snapshot.withPseudos, snapshot.secondsToFinish);
    printer_.print(lines, status, statistics);
}

void SearchConsole::progressEnded() {
    printer_.finish();
}

void SearchConsole::inconsistency(int completions, const std::string& puzzle) {
    sayf("cCompletions = %d\n", completions);
    sayf("\nSomething's wrong -- found a puzzle with no solutions or an inavlid puzzle (this\n"
         "means there is a mistake in this program -- please let us know):\n%s\n",
         puzzle.c_str());
}

void SearchConsole::puzzleFileProblem(const std::string& message) {
    // Printed exactly as given, so the message must bring its own line end, and a percent sign in
    // it is harmless. The summary error below is instead a bare phrase that gets its full stop and
    // line end here.
    say(message);
}

void SearchConsole::summaryProblem(const std::string& error) {
    say("Error: " + error + ".\n");
}

void SearchConsole::finished(const SearchFinish& report) {
    const std::string duration = formatDuration(report.seconds);
    if (report.random) {
        // The 25% of the other case is fixed text; sharePercent is shown only when time ran out.
        if (report.timeUp)
            sayf("\nStopped after the time limit of %d seconds, having searched %.3f%% of tuples "
                 "randomly.\nTotal computation time was %s.\n",
                 report.randomSeconds, report.sharePercent, duration.c_str());
        else
            say("\nFinished searching 25% of tuples randomly.\nTotal computation time was " +
                duration + ".\n");
        if (report.learn) say(learnedPruningLine(report.learnPruned));
        sayClosing(report);
        return;
    }
    if (report.reportWorkers)
        sayf("The search ran on %d worker thread%s.\n", report.workersRan,
             report.workersRan == 1 ? "" : "s");
    say("\nFinished.  Total computation time was " + duration + ".\n");
    const bool branch = !report.fixedCells.empty();
    if (branch) {
        std::string line =
            "Only a partial search was done -- searched the branch whose first clues are ";
        // The separator goes before each cell but the first: cells 3, 17 and 40 give "3, 17, 40".
        for (std::size_t i = 0; i < report.fixedCells.size(); ++i)
            line += (i > 0 ? ", " : "") + std::to_string(report.fixedCells[i]);
        say(line + "\n");
    } else {
        say("A full search was done (all puzzles were enumerated).\n");
    }
    if (report.learn) say(learnedPruningLine(report.learnPruned));
    say("\n");
    say(resultMessages(branch, report.solvePercent, report.clueTarget, report.counts));
    sayClosing(report);
}

void SearchConsole::stopped(const SearchIncomplete& report) {
    say(incompleteReport(report.seconds, report.reason, report.uniquePartial, report.pseudoPartial,
                         report.counts, report.withPseudos, report.summaryFile));
}
