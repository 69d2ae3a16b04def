// RunConfig: the choices of one run that the libraries act on, as a value.
// Each program fills one from its command line, once, and hands it down;
// no library keeps a copy of its own.
#pragma once

#include "core/RuleSet.h"

struct RunConfig {
    RuleSet rules = RuleSet::Standard; // -x, -dg
    bool fullUnavoidables = true;      // the template search runs (off with -uquick)
    bool pseudos = false;              // -pseudos: also pseudo-puzzles (two completions)
    bool stats = false;                // -stats: the solver's time in the report
};
