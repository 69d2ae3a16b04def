// PuzzleFile: one output file of puzzle lines. While the search runs, its
// lines go to "<name>.partial", each written whole with one system call as
// it is found; finish() renames that file to its name, which a search does
// only when it ends complete. So a file under its final name is always the
// whole output of a finished run, and a stopped run leaves the partial file.
//
// Invariants: from open() to close() the partial file is held under an
// exclusive lock (flock), so two runs never write the same file; it holds
// exactly lineCount() whole lines (a failed write is cut back to the last
// whole line); after a failure nothing more is written.
#pragma once

#include <cstdint>
#include <string>

#include "search/FoundPuzzle.h"

class PuzzleFile {
  public:
    enum class Opened { Yes, CannotCreate, Locked };

    PuzzleFile() = default;
    PuzzleFile(const PuzzleFile&) = delete;
    PuzzleFile& operator=(const PuzzleFile&) = delete;
    ~PuzzleFile() { close(); }

    // Opens, locks and empties the partial file of `name`. Locked when
    // another process holds it; error() gives the reason of CannotCreate.
    Opened open(const std::string& name);
    // Writes one puzzle line. False when it could not be written whole: the
    // file is cut back to its whole lines and the file has failed.
    bool write(const FoundPuzzle& record, const char* gridText);
    // Syncs the partial file and renames it to the name. False when either
    // step fails (a failed sync counts as a failed write); the file stays
    // open and locked until close().
    bool finish();
    void close();

    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; } // the reason of the failure
    const std::string& name() const { return name_; }   // the final name
    std::string partialName() const { return name_ + ".partial"; }
    std::int64_t lineCount() const { return lines_; }

  private:
    void fail(int errorNumber);

    int fd_ = -1;            // the open partial file, or -1
    bool regular_ = true;    // a regular file, which can be cut back and synced
    std::string name_;       // final name given to open()
    bool failed_ = false;    // a write or finish() failed
    std::string error_;      // system message of the failure
    std::int64_t lines_ = 0; // whole lines written
};
