// The reference solution counter: an exact-cover search over the process-wide
// ExactCoverModel that works on counters in fixed arrays. It counts the
// completions of a puzzle up to the process-wide solution limit (2, or 3 while
// pseudo-puzzles are tested). Its working arrays are process-wide, so calls
// must not overlap; the fast counter is the one to use from several threads.
#pragma once

// puzzle: at least 81 characters '0' (empty) or '1'..'9', row-major.
// Result: -1 when two clues share a constraint; otherwise the number of
// completions, exact below the limit and equal to the limit when reached.
int countSolutions(const char* puzzle);

void setSolutionLimitThree();
void setSolutionLimitTwo();
int solutionLimit();
