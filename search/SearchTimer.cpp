// Stopwatch and duration format.
#include "search/SearchTimer.h"

#include <cstdio>

#include "core/Platform.h"

void SearchTimer::start() {
    running_ = true;
    // Start subtracts the counter and stop adds it: 1000 then 1600 leaves 600. Starts and stops
    // must alternate, as neither checks running_.
    accumulated_ -= monotonicTicks();
}

void SearchTimer::stop() {
    accumulated_ += monotonicTicks();
    running_ = false;
}

long double SearchTimer::seconds() const {
    std::int64_t ticks = accumulated_;
    // Added to a copy, so reading a running watch does not disturb it.
    if (running_) ticks += monotonicTicks();
    return static_cast<long double>(ticks) / static_cast<long double>(monotonicFrequency());
}

std::string formatDuration(long long seconds) {
    char text[64];
    // 93784 seconds give "1d 02h 03m"; the remaining 4 are dropped.
    std::snprintf(text, sizeof text, "%lldd %02lldh %02lldm", seconds / 86400,
                  (seconds % 86400) / 3600, (seconds % 86400 % 3600) / 60);
    return text;
}

std::string formatDurationWithSeconds(long long seconds) {
    char text[16];
    std::snprintf(text, sizeof text, " %02llds", seconds % 60);
    return formatDuration(seconds) + text;
}
