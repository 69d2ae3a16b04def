// The texts the clue search prints: the progress lines of both drivers, the
// solver statistics line and the result messages and totals of the final
// report. Pure functions of their arguments, so the console only prints what
// these return. Counts are 64-bit; they print as plain decimals.
#pragma once

#include <cstdint>
#include <string>

#include "search/SearchReport.h"

// "done/total (... puzzles gen'd; ...); ETTF <duration>\n" of the exhaustive search.
std::string progressLine(std::int64_t done, std::int64_t total, const SearchCounts& counts,
                         bool withPseudos, long long secondsToFinish);

// The two-line progress report of the random driver, ending with its estimate.
std::string randomProgressLine(double sharePercent, const SearchCounts& counts, bool withPseudos,
                               long long secondsForFullSearch);

// The "   Time spent in solver: ..." line; its n/a form while nothing was solved.
std::string solverStatisticsLine(std::int64_t puzzlesSolved, long double solverSeconds,
                                 long double searchSeconds);

// The line both drivers add to their final report under -learn: whether
// learned sets pruned the search, and so lowered the candidate count.
std::string learnedPruningLine(bool pruned);

// The result messages of the exhaustive driver's report, by scope (a branch
// of fixed first clues or the full search), solve percentage and counts.
std::string resultMessages(bool branch, int solvePercent, int clueTarget,
                           const SearchCounts& counts);

// The last line of a finished search's report: the run's totals (the
// pseudo-puzzles only when they were sought) and where its summary is.
std::string totalsLine(const SearchCounts& counts, bool withPseudos,
                       const std::string& summaryName);

// The report of a search that stopped before its end: the time, why it is
// incomplete, the partial files that hold what was found, and the totals so
// far with the summary's name ("" when no summary could be written).
std::string incompleteReport(long long seconds, const std::string& reason,
                             const std::string& uniquePartial, const std::string& pseudoPartial,
                             const SearchCounts& counts, bool withPseudos,
                             const std::string& summaryName);
