// PuzzleSink: the puzzle output of one search, shared by every search state
// that works on it (one, or one per worker thread): the unique-puzzle file,
// the pseudo-puzzle file, the pseudo-puzzles already written, and the end of
// the output: the summary file and the renaming of the partial files.
//
// Invariants: each record goes out as one whole line, written under the
// lock, so lines of different threads never mix; a pseudo-puzzle is written
// at most once, however many unique puzzles (in whichever threads) lose a
// clue to it; once a write has failed, failed() is true and nothing more is
// written. The files are opened, committed and closed only while no worker
// runs. A summary that says "complete": true is never left beside puzzle
// files it does not describe: commit() removes the old summary before it
// renames the partial files, and puts the new one in place last.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_set>

#include "search/FoundPuzzle.h"
#include "search/PuzzleFile.h"

class PuzzleSink {
  public:
    enum class Written { New, Repeated, Failed };

    // Opens the partial files of the unique file and, when pseudoName is not
    // empty, of the pseudo file, and forgets the pseudo-puzzles of an earlier
    // search. False (both closed) when one cannot be created or another run
    // holds it; openFailure() is the message to print.
    bool open(const std::string& uniqueName, const std::string& pseudoName);
    void close();

    // False when the line could not be written: the sink has failed.
    bool writeUnique(const FoundPuzzle& record, const char* gridText);
    // New when the pseudo-puzzle was written now, Repeated when it had been
    // written before, Failed when the write failed.
    Written writePseudo(const FoundPuzzle& record, const char* gridText);

    // Cheap enough for every node of the search.
    bool failed() const { return failed_.load(std::memory_order_relaxed); }
    // "Error: could not write to <partial file> (<reason>)." after a failed write.
    std::string writeFailure() const;

    // The end of a complete search: the summary synced to a temporary file,
    // the old summary removed, the partial files synced and renamed to their
    // names, the summary renamed into place. False with `error` set when a
    // step failed; the search's lines then stay in the partial files.
    bool commit(const std::string& summaryName, const std::string& summaryText, std::string& error);
    // The end of an incomplete search: the summary written whole, the partial
    // files left as they are. False with `error` set when it cannot be written.
    bool recordIncomplete(const std::string& summaryName, const std::string& summaryText,
                          std::string& error);

    const PuzzleFile& uniqueFile() const { return unique_; }
    const PuzzleFile& pseudoFile() const { return pseudo_; }
    const std::string& openFailure() const { return openFailure_; }

  private:
    std::mutex mutex_;                // guards the files and the set while workers run
    PuzzleFile unique_;               // unique puzzles
    PuzzleFile pseudo_;               // pseudo-puzzles, when sought
    std::atomic<bool> failed_{false}; // a write failed
    std::string openFailure_;         // why open() failed
    std::unordered_set<FoundPuzzle, FoundPuzzleHash> pseudoPuzzles_; // pseudo-puzzles written
};
