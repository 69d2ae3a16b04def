// PuzzleSink: the puzzle output of one search, shared by every search state
// that works on it (one, or one per worker thread): the unique-puzzle file,
// the pseudo-puzzle file and the pseudo-puzzles already written.
//
// Invariants: each record goes out as one whole line, written and flushed
// under the lock, so lines of different threads never mix; a pseudo-puzzle
// is written at most once, however many unique puzzles (in whichever
// threads) lose a clue to it. The files are opened and closed only while no
// worker runs.
#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

#include "search/FoundPuzzle.h"
#include "search/PuzzleFile.h"

class PuzzleSink {
  public:
    // Opens the unique file and, when pseudoName is not empty, the pseudo
    // file, and forgets the pseudo-puzzles of an earlier search. False (both
    // closed) when one cannot be created; failedName() names it.
    bool open(const std::string& uniqueName, const std::string& pseudoName);
    void close();

    void writeUnique(const FoundPuzzle& record, const char* gridText);
    // Writes the pseudo-puzzle unless it was written before; true when it is new.
    bool writePseudo(const FoundPuzzle& record, const char* gridText);

    const PuzzleFile& uniqueFile() const { return unique_; }
    const PuzzleFile& pseudoFile() const { return pseudo_; }
    const std::string& failedName() const { return failedName_; }

  private:
    std::mutex mutex_;       // guards the files and the set while workers run
    PuzzleFile unique_;      // unique puzzles
    PuzzleFile pseudo_;      // pseudo-puzzles, when sought
    std::string failedName_; // the file open() could not create
    std::unordered_set<FoundPuzzle, FoundPuzzleHash> pseudoPuzzles_; // pseudo-puzzles written
};
