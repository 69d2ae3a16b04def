// Slow, obviously correct twins used only by tests: a completion counter that
// tries digits cell by cell (fewest candidates first) under any rule set, and
// a random grid filler for the three rule sets.
#pragma once

#include <string>

#include "core/RuleSet.h"

// -1 when two clues break a rule; otherwise the number of completions,
// counted up to `limit` (the result equals the limit when it is reached).
int bruteForceCount(const std::string& puzzle, RuleSet rules, int limit);

// A random completed grid valid under the rules (deterministic per seed).
std::string randomGridFor(RuleSet rules, unsigned seed);
