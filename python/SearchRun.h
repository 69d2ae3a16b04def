// The clue search of the Python module: gridsweeper.search(...) returns a
// SearchRun, an iterator over the puzzles found while the search goes on.
//
// The search runs on a thread of its own from the moment search() returns;
// what it finds waits in a queue until the iterator takes it. The thread
// touches no Python object. The iterating thread waits with the interpreter
// lock released, wakes at least every 100 ms to run Python's signal handlers
// (so Ctrl-C raises KeyboardInterrupt in the loop) and calls the progress
// callback, with the lock held, for the latest progress snapshot. A run that
// is stopped (stop(), an exception in the loop or the callback, the end of a
// with block, the object's destruction) asks the engine to stop and waits
// for its thread, so no search outlives its iterator.
#pragma once

#include <pybind11/pybind11.h>

void bindSearch(pybind11::module_& module);
