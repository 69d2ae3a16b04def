// StopRequest: the process-wide request to stop a running search early, set
// from a signal handler (SIGINT, SIGTERM) and read by the search at every
// node. The search then ends as an incomplete one: its puzzle files stay
// partial and its summary says "complete": false.
// Invariant: the value is 0 (no request) or the number of the signal that
// asked; setting it is async-signal-safe (a lock-free atomic store).
#pragma once

#include <atomic>

class StopRequest {
  public:
    static void request(int signalNumber) noexcept {
        signal_.store(signalNumber, std::memory_order_relaxed);
    }
    static bool requested() noexcept { return signal_.load(std::memory_order_relaxed) != 0; }
    static int signalNumber() noexcept { return signal_.load(std::memory_order_relaxed); }
    static void clear() noexcept { signal_.store(0, std::memory_order_relaxed); }

  private:
    static_assert(std::atomic<int>::is_always_lock_free, "a signal handler must be able to set it");
    static inline std::atomic<int> signal_{0};
};
