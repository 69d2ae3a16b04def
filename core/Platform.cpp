// Linux implementation of the platform layer: SCHED_IDLE (falling back to the
// weakest nice value) and CLOCK_MONOTONIC in nanoseconds.
#include "core/Platform.h"

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

void lowerProcessPriority() {
    sched_param param{};
    param.sched_priority = 0;
    if (sched_setscheduler(0, SCHED_IDLE, &param) != 0) setpriority(PRIO_PROCESS, 0, 19);
}

std::int64_t monotonicTicks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::int64_t monotonicFrequency() { return 1000000000LL; }
