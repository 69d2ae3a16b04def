// The clue search over many grids (-each) and the machine-readable single
// run (-json): both search in memory on the hitting-set engine and write
// GridResult records, the batch to its results file, -json to standard
// output. Kept apart from main so that tests can drive them.
#pragma once

#include "apps/sweeper/CommandLine.h"

// -each: every grid of the grid file, one record a line appended to
// "<base>-<n>-results.jsonl"; a rerun goes on after the grids already there.
// Progress lines on standard output (with -json too: the records on standard
// output, everything else on standard error). Returns the exit status: 0
// when every grid of the file has its record, 1 otherwise.
int runEach(const SweeperOptions& options, int threads);

// -json: the first grid of the file searched, its record on standard output
// and every message on standard error. Returns the exit status.
int runJsonSearch(const SweeperOptions& options, int threads);
