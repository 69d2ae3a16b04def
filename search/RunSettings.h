// RunSettings: the clue search's process-wide word of flags, filled once
// from the program's RunConfig before the search is set up. The layers below
// the search never read it: they take the rules and options as arguments.
// Bit positions are fixed (xRules 1, dgRules 2, fullUnavoidables 16,
// pseudos 32, stats 64); no other bit is ever set, and xRules and dgRules are
// never both on.
#pragma once

#include <cstdint>

#include "core/RuleSet.h"
#include "core/RunConfig.h"

class RunSettings {
  public:
    static bool xRules() { return (word_ & kXRules) != 0; }
    static bool dgRules() { return (word_ & kDgRules) != 0; }
    static bool fullUnavoidables() { return (word_ & kFullUnavoidables) != 0; }
    static bool pseudos() { return (word_ & kPseudos) != 0; }
    static bool stats() { return (word_ & kStats) != 0; }

    static void setXRules(bool on) { set(kXRules, on); }
    static void setDgRules(bool on) { set(kDgRules, on); }
    static void setFullUnavoidables(bool on) { set(kFullUnavoidables, on); }
    static void setPseudos(bool on) { set(kPseudos, on); }
    static void setStats(bool on) { set(kStats, on); }

    // Turns on Sudoku-X or Sudoku-DG rules as "-x" and "-dg" ask; false, with
    // nothing changed, when the other of the two is already on.
    static bool chooseRules(RuleSet rules) {
        if (rules == RuleSet::X ? dgRules() : xRules()) return false;
        if (rules == RuleSet::X) setXRules(true);
        if (rules == RuleSet::DG) setDgRules(true);
        return true;
    }

    // Standard when both rule flags are off; X wins if both were ever on.
    static RuleSet ruleSet() {
        return xRules() ? RuleSet::X : dgRules() ? RuleSet::DG : RuleSet::Standard;
    }

    // The whole word from the run's configuration.
    static void use(const RunConfig& config) {
        reset();
        setXRules(config.rules == RuleSet::X);
        setDgRules(config.rules == RuleSet::DG);
        setFullUnavoidables(config.fullUnavoidables);
        setPseudos(config.pseudos);
        setStats(config.stats);
    }

    static std::uint32_t word() { return word_; }
    // Back to the all-zero state of program start (tests run many programs' worth).
    static void reset() { word_ = 0; }

  private:
    static constexpr std::uint32_t kXRules = 1u << 0;
    static constexpr std::uint32_t kDgRules = 1u << 1;
    static constexpr std::uint32_t kFullUnavoidables = 1u << 4;
    static constexpr std::uint32_t kPseudos = 1u << 5;
    static constexpr std::uint32_t kStats = 1u << 6;

    static void set(std::uint32_t bit, bool on) { word_ = on ? (word_ | bit) : (word_ & ~bit); }

    static inline std::uint32_t word_ = 0;
};
