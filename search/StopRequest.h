// StopRequest: the process-wide request to stop a running search early, set
// from a signal handler (SIGINT, SIGTERM) or when a puzzle line could not be
// written, and read by the search at its nodes. The search then ends as an
// incomplete one: its puzzle files stay partial and its summary says
// "complete": false.
// Invariants: signalNumber() is 0 (no request) or the number of the signal
// that asked; pending() is true whenever a signal asked or a write failed
// since the last resetWriteFailure(), so the search's nodes test one flag.
// Setting either is async-signal-safe (lock-free atomic stores).
#pragma once

#include <atomic>

class StopRequest {
  public:
    static void request(int signalNumber) noexcept {
        signal_.store(signalNumber, std::memory_order_relaxed);
        pending_.store(true, std::memory_order_relaxed);
    }
    static bool requested() noexcept { return signal_.load(std::memory_order_relaxed) != 0; }
    static int signalNumber() noexcept { return signal_.load(std::memory_order_relaxed); }
    static void clear() noexcept {
        signal_.store(0, std::memory_order_relaxed);
        pending_.store(false, std::memory_order_relaxed);
    }

    // A puzzle file of the running search could not be written.
    static void noteWriteFailure() noexcept { pending_.store(true, std::memory_order_relaxed); }
    // A new search starts: a failed write of an earlier one is not its own.
    static void resetWriteFailure() noexcept {
        pending_.store(requested(), std::memory_order_relaxed);
    }
    // The cheap test of the hot steps; the search then asks what it was.
    static bool pending() noexcept { return pending_.load(std::memory_order_relaxed); }

  private:
    static_assert(std::atomic<int>::is_always_lock_free, "a signal handler must be able to set it");
    static_assert(std::atomic<bool>::is_always_lock_free,
                  "a signal handler must be able to set it");
    static inline std::atomic<int> signal_{0};
    static inline std::atomic<bool> pending_{false};
};
