// PuzzleFile: one output file of puzzle lines that remembers whether any
// write to it failed, so that a full disk is reported instead of being lost.
// Invariant: stream() is null exactly when no file is open.
#pragma once

#include <cstdio>
#include <string>

#include "search/FoundPuzzle.h"

class PuzzleFile {
  public:
    PuzzleFile() = default;
    PuzzleFile(const PuzzleFile&) = delete;
    PuzzleFile& operator=(const PuzzleFile&) = delete;
    ~PuzzleFile() { close(); }

    // Creates or empties the file. False when it cannot be opened for writing.
    bool open(const std::string& name);
    // Writes one puzzle line and flushes; a failure is remembered.
    void write(const FoundPuzzle& record, const char* gridText);
    // Closes the file (a failed close counts as a failed write).
    void close();

    bool isOpen() const { return stream_ != nullptr; }
    bool failed() const { return failed_; } // some write or the close failed
    const std::string& name() const { return name_; }

  private:
    std::FILE* stream_ = nullptr; // open file, or null
    std::string name_;            // name given to open()
    bool failed_ = false;
};
