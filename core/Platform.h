// The small platform layer: standard descriptors, process priority, the
// cores the process may run on and a monotonic tick counter. Ticks never go
// backwards; monotonicFrequency() is the number of ticks per second and never
// changes during a run.
#pragma once

#include <cstdint>

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later can take the place of standard input,
// output or error. Called first thing in main.
void ensureStandardDescriptors();

// The number of cores this process may run on: its CPU affinity, which also
// reflects cgroup cpusets and batch-system allocations (at least 1).
int availableCores();

// Moves the calling process to the lowest scheduling class available (idle on
// Linux); failure is ignored, the run simply continues at its priority.
void lowerProcessPriority();

std::int64_t monotonicTicks();
std::int64_t monotonicFrequency();
