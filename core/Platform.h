// The small platform layer: process priority and a monotonic tick counter.
// Ticks never go backwards; monotonicFrequency() is the number of ticks per
// second and never changes during a run.
#pragma once

#include <cstdint>

// Moves the calling process to the lowest scheduling class available (idle on
// Linux); failure is ignored, the run simply continues at its priority.
void lowerProcessPriority();

std::int64_t monotonicTicks();
std::int64_t monotonicFrequency();
