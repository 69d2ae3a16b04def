// Report texts of the clue search.
#include "apps/sweeper/SearchMessages.h"

#include <cstdarg>
#include <cstdio>

#include "search/SearchTimer.h"

namespace {

// Builds the report texts of the clue search and returns them as strings, printing nothing.
// Wording with numbers is filled in by format, whose buffer has a fixed size; durations, file
// names and reasons are joined on as strings and may have any length. The finished and the
// incomplete report both take their counts from totalsText, so the two agree in wording. No state
// is kept between calls, so the functions can be called in any order.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The buffer holds 511 characters and the terminator, and vsnprintf cuts off whatever goes beyond.
// Use it for fixed wording and numbers, not for names or messages of unknown length.
std::string format(const char* pattern, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

// std::int64_t is long on some platforms and long long on others, while %lld requires long long.
// The cast keeps the patterns valid on both without changing the value.
long long wide(std::int64_t value) {
    return static_cast<long long>(value);
}

} // namespace

std::string progressLine(std::int64_t done, std::int64_t total, const SearchCounts& counts,
                         bool withPseudos, long long secondsToFinish) {
    // Pseudo-puzzles are mentioned only when they were sought, so a zero there means none found.
    // Without them, 5 of 20 done with 1234 generated and 2 uniques gives "5/20 (1234 puzzles
    // gen'd; 2 uniques found); ETTF ".
    const std::string head =
        withPseudos
            ? format("%lld/%lld (%lld puzzles gen'd; %lld uniques, %lld pseudos found); ETTF ",
                     wide(done), wide(total), wide(counts.generated), wide(counts.uniques),
                     wide(counts.pseudos))
            : format("%lld/%lld (%lld puzzles gen'd; %lld uniques found); ETTF ", wide(done),
                     wide(total), wide(counts.generated), wide(counts.uniques));
    return head + formatDuration(secondsToFinish) + "\n";
}

std::string randomProgressLine(double sharePercent, const SearchCounts& counts, bool withPseudos,
                               long long secondsForFullSearch) {
    const std::string head =
        withPseudos
            ? format("%.3f%% of tuples checked randomly, %lld puzzles gen'd\n   %lld uniques, %lld "
                     "pseudos found; ET for full search: ",
                     sharePercent, wide(counts.generated), wide(counts.uniques),
                     wide(counts.pseudos))
            : format(
                  "%.3f%% of tuples checked randomly, %lld puzzles gen'd\n   %lld uniques found; "
                  "ET for full search: ",
                  sharePercent, wide(counts.generated), wide(counts.uniques));
    return head + formatDuration(secondsForFullSearch) + "\n";
}

std::string solverStatisticsLine(std::int64_t puzzlesSolved, long double solverSeconds,
                                 long double searchSeconds) {
    // With nothing solved, a share and a rate of 0 would look like measurements, so the line says
    // n/a instead.
    if (puzzlesSolved == 0)
        return "   Time spent in solver: n/a (no puzzles run through solver so far).\n";
    // A clock too coarse to see the time spent would divide by zero; the
    // share is then 0 and the rate is counted over one tick of a microsecond.
    const long double share = searchSeconds > 0 ? solverSeconds / searchSeconds * 100 : 0;
    const long double solverTime = solverSeconds > 0 ? solverSeconds : 1e-6L;
    // The added half makes the cast below round to the nearest whole number instead of cutting
    // off. For example, 3000 puzzles in 1.5 solver seconds out of 6 search seconds give 2000.5,
    // printed as 2000, and a share of 25.0%. With a solver time of 0 the rate would be about
    // 3000000000, too large for a 32-bit int.
    const long double rate = static_cast<long double>(puzzlesSolved) / solverTime + 0.5L;
    return format("   Time spent in solver: %.1f%% (%lld puzzles / second).\n",
                  static_cast<double>(share), static_cast<long long>(rate));
}

// The console prints this only when learning was asked for, so false means that learning was on
// but pruned nothing, not that it was off.
std::string learnedPruningLine(bool pruned) {
    return pruned
               ? "Learned unavoidable sets pruned the search (-learn): fewer puzzles were gen'd.\n"
               : "Learned unavoidable sets did not prune: -learn prunes only when all puzzles "
                 "are solved.\n";
}

// The choice goes by percentage first, then scope, then counts. Pseudo-puzzles get a sentence only
// when no unique puzzle was found: with 5 uniques and 8 pseudos the text speaks of the 5 alone,
// and the 8 are left to the totals line. Pseudo-puzzles are named by one clue less than the
// target, so a target of 17 speaks of pseudo-16-puzzles.
std::string resultMessages(bool branch, int solvePercent, int clueTarget,
                           const SearchCounts& counts) {
    const int n = clueTarget;
    const long long unique = wide(counts.uniques);
    const long long pseudo = wide(counts.pseudos);
    const long long generated = wide(counts.generated);
    const int percent = solvePercent;

    // Nothing was solved in this case, so the unique and pseudo counts say nothing and the number
    // generated is the whole result.
    if (percent <= 0)
        return branch
                   ? format("Total number of puzzles to be solved in this branch (puzzles were "
                            "only\ngenerated): %lld.\n",
                            generated)
                   : format("Total number of puzzles to be solved (puzzles were only generated): "
                            "%lld.\n",
                            generated);

    // Every candidate was solved, so a count of zero is a proof, and the wording may say that no
    // such puzzle exists. For a branch the claim has to stay limited to that branch.
    if (percent >= 100) {
        if (!branch) {
            if (unique > 0)
                return format(
                    "There are %lld %d-puzzles for this grid (all puzzles were solved).\n", unique,
                    n);
            const std::string none =
                format("No %d-puzzle exists for this grid (all puzzles were solved).\n", n);
            if (pseudo > 0)
                return none + format("There are %lld pseudo-%d-puzzles for this grid (all puzzles "
                                     "were solved).\n",
                                     pseudo, n - 1);
            return none +
                   format("No pseudo-%d-puzzle exists for this grid (all puzzles were solved).\n",
                          n - 1);
        }
        if (unique > 0)
            return format("There are %lld %d-puzzles in this branch (all puzzles were solved).\n",
                          unique, n);
        const std::string none = format(
            "No %d-puzzle exists for this grid in this branch (all puzzles were solved).\n", n);
        if (pseudo > 0)
            return none + format("There are %lld pseudo-%d-puzzles for this grid in this branch "
                                 "(all puzzles\nwere solved).\n",
                                 pseudo, n - 1);
        return none + format("No pseudo-%d-puzzle exists for this grid in this branch (all "
                             "puzzles were\nsolved).\n",
                             n - 1);
    }

    // Candidates were left unsolved, so a unique count is a lower bound: the text says "Found"
    // rather than "There are" and states the percentage solved.
    if (!branch) {
        if (unique > 0)
            return format(
                "Found %lld %d-puzzles for this grid (but only solved %d%% of puzzles).\n", unique,
                n, percent);
        const std::string none = format(
            "No %d-puzzle found for this grid (but only solved %d%% of puzzles).\n", n, percent);
        if (pseudo > 0)
            return none + format("Found %lld pseudo-%d-puzzles for this grid (but only "
                                 "solved\n%d%% of puzzles).\n",
                                 pseudo, n - 1, percent);
        return none + format("No pseudo-%d-puzzle exists for this grid (but only solved %d%% of "
                             "puzzles).\n",
                             n - 1, percent);
    }
    if (unique > 0)
        return format("Found %lld %d-puzzles for this grid in this branch (but only "
                      "solved\n%d%% of puzzles).\n",
                      unique, n, percent);
    const std::string none = format("No %d-puzzle found for this grid in this branch (but only "
                                    "solved %d%% of\npuzzles).\n",
                                    n, percent);
    // This message has no line end of its own: the closing message that
    // follows opens with one.
    if (pseudo > 0)
        return none + format("Found %lld pseudo-%d-puzzles for this grid in this branch (but "
                             "only\nsolved %d%% of puzzles).",
                             pseudo, n - 1, percent);
    return none + format("No pseudo-%d-puzzle exists for this grid in this branch (but only "
                         "solved %d%% of\npuzzles).\n",
                         n - 1, percent);
}

namespace {

// Returns a fragment without full stop or line end, because both callers go on with a semicolon
// and the summary. With 1234 generated, 2 uniques and 5 pseudos it reads "1234 candidates, 2
// unique puzzles, 5 pseudo-puzzles".
std::string totalsText(const SearchCounts& counts, bool withPseudos) {
    std::string text = std::to_string(wide(counts.generated)) + " candidates, " +
                       std::to_string(wide(counts.uniques)) + " unique puzzles";
    if (withPseudos) text += ", " + std::to_string(wide(counts.pseudos)) + " pseudo-puzzles";
    return text;
}

} // namespace

std::string totalsLine(const SearchCounts& counts, bool withPseudos,
                       const std::string& summaryName) {
    return "Totals: " + totalsText(counts, withPseudos) + "; summary in " + summaryName + ".\n";
}

std::string incompleteReport(long long seconds, const std::string& reason,
                             const std::string& uniquePartial, const std::string& pseudoPartial,
                             const SearchCounts& counts, bool withPseudos,
                             const std::string& summaryName) {
    std::string text = "\nStopped.  Total computation time was " + formatDuration(seconds) + ".\n";
    // The reason is set inside parentheses in mid-sentence, so it should be a phrase without a
    // full stop or line end.
    text += "The search is incomplete (" + reason + "); the puzzles found so far are in\n";
    text += uniquePartial;
    if (withPseudos) text += " respectively " + pseudoPartial;
    text += ".\nTotals so far: " + totalsText(counts, withPseudos);
    // An existing summary is marked as not complete, so that its totals are not taken for those of
    // a finished search.
    text += summaryName.empty() ? "; no summary was written.\n"
                                : "; summary in " + summaryName + " (not complete).\n";
    return text;
}
