// Helpers shared by the timing harnesses: silencing standard output around a
// step that prints (the classic search, the set finders' progress), and the
// process's processor time. Nothing here is on a timed path.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace bench {

// Runs `action` with standard output sent to /dev/null, then restores it.
template <class Action> void quietly(Action action) {
    std::fflush(stdout);
    const int saved = dup(1);
    std::FILE* null = std::fopen("/dev/null", "w");
    dup2(fileno(null), 1);
    action();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(null);
}

// Processor time of the whole process (all threads), in seconds: on a
// loaded machine the fair measure of work, where wall time counts waiting.
inline double processorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace bench
