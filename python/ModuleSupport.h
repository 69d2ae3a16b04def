// What the functions of the Python module share: the Grid value, the rules
// named as in the programs' JSON records, and the lock around the
// process-wide rule set that the set finders and their counter read.
//
// The libraries still take the rule set of a set computation from the
// process-wide settings and exact-cover model. Every call of the module that
// relies on them holds RulesInForce for its whole computation, so calls from
// several Python threads (each releasing the interpreter lock while it
// computes) never see each other's rules. Counting and canonical forms use
// objects of their own and need no lock.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/RunSettings.h"

// A completed grid checked once: 81 digits '1'..'9', valid under its rules.
struct PyGrid {
    std::string text; // 81 digits, row-major
    RuleSet rules = RuleSet::Standard;
};

// "standard", "x" or "dg"; anything else raises ValueError.
RuleSet rulesNamed(const std::string& name);

// The text with every space, tab and line end removed, so that a grid or a
// puzzle can be given as nine lines.
std::string withoutBlanks(const std::string& text);

// Raises ValueError with the reason when the text is no completed grid under
// the rules.
PyGrid makeGrid(const std::string& text, RuleSet rules);

// Holds the lock of the process-wide settings and sets them for one
// computation: the rule set (the exact-cover model rebuilt when it changes),
// the full or quick finders, the solution limit of two.
class RulesInForce {
  public:
    RulesInForce(RuleSet rules, bool fullUnavoidables);

  private:
    std::lock_guard<std::mutex> lock_;
};
