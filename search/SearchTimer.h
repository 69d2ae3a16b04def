// SearchTimer: an accumulating stopwatch on the monotonic tick counter, and
// formatDuration, the "%dd %02dh %02dm" form every printed time uses.
// While stopped `accumulated` is the total of all timed intervals; while
// running it is that total minus the counter value at the last start.
#pragma once

#include <cstdint>
#include <string>

class SearchTimer {
  public:
    void start();
    void stop();
    void reset() { accumulated_ = 0, running_ = false; }
    // Seconds timed so far, the current interval included while running.
    long double seconds() const;
    bool running() const { return running_; }

  private:
    std::int64_t accumulated_ = 0; // counter ticks
    bool running_ = false;
};

// Days, hours and minutes of a whole number of seconds; the seconds below a
// whole minute are dropped.
std::string formatDuration(long long seconds);

// The same with the seconds: "%dd %02dh %02dm %02ds".
std::string formatDurationWithSeconds(long long seconds);
