// ProgressPrinter: how the progress of a search reaches the user on standard
// output. Every line (the default, which tests read line by line); paced, for output
// that is not a terminal (a log file, a pipe): at most one line a second,
// plus the last line of the search whatever the pace; or in place, on a
// terminal: one status line (share done, elapsed time with seconds, rate and
// the estimated time to finish) redrawn over itself, at most ten times a
// second and always for the last one. The legacy progress lines keep their
// wording; only the in-place status line has a form of its own.
#pragma once

#include <cstdint>
#include <string>

enum class ProgressMode { EveryLine, Paced, InPlace };

// What the status line of the in-place mode shows.
struct ProgressStatus {
    double percentDone = 0;             // share of the search done, 0..100
    long double elapsedSeconds = 0;     // search time so far
    std::int64_t generated = 0;         // candidates generated so far
    long long secondsToFinish = 0;      // estimate of the time still needed
    const char* estimateLabel = "ETTF"; // what the estimate is of
};

class ProgressPrinter {
  public:
    void setMode(ProgressMode mode) { mode_ = mode; }
    ProgressMode mode() const { return mode_; }

    // Whether a progress report made now is printed; `last` marks the last
    // report of the search, always printed. A true answer counts as printed.
    bool due(bool last);
    // Prints the legacy lines (every-line and paced modes; they end with a
    // line feed) or, in place, the status line over the previous one.
    void print(const std::string& lines, const ProgressStatus& status, const std::string& extra);
    // Ends an open status line, so that what follows starts on a line of its own.
    void finish();

  private:
    ProgressMode mode_ = ProgressMode::EveryLine;
    bool printedAny_ = false;    // a report has been printed
    std::int64_t lastTicks_ = 0; // monotonic ticks of the last printed report
    bool lineOpen_ = false;      // an in-place status line awaits its line end
};

// The in-place status line, without the carriage return that redraws it:
// "12.5% done, elapsed 0d 00h 01m 05s, 1234 puzzles gen'd/s, ETTF 0d 00h 07m 35s".
std::string progressStatusLine(const ProgressStatus& status);

// A solver statistics line ("   Time spent in solver: ...\n") as the tail of
// the status line: ", time spent in solver: ...", without its line end.
std::string inPlaceStatistics(const std::string& line);
