// ResultsFile: the JSON Lines file of a batch search, one GridResult a line,
// opened for appending after the records already in it have been read back,
// so that a stopped batch resumes where it stopped.
//
// Invariants while open: the file holds only whole records, each ended by a
// line feed, all of one SearchKey; the file is locked (flock, exclusive), so
// no second run appends to it at the same time; every record is written by
// one write call and synced before append() returns.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/Result.h"
#include "search/GridResult.h"

class ResultsFile {
  public:
    ResultsFile() = default;
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;
    ~ResultsFile() { close(); }

    // Creates the file or reads back its records. A last line that has no
    // line end, or that is not a whole record, is a write cut short: it is
    // cut off (and its grid searched again). Fails with the message to print
    // when the file cannot be opened or locked, or when it holds an earlier
    // line that is not a record or a record of another SearchKey.
    Result<void> open(const std::string& name, const SearchKey& key);
    void close();

    // Writes the record and its line end, and syncs. On failure the file is
    // cut back to its last whole record.
    Result<void> append(const GridResult& result);

    // Every line already done: the grid searched there, or "" for a line
    // that was skipped; the records read back and those appended since.
    const std::map<std::int64_t, std::string>& doneLines() const { return done_; }
    // Of the records read back by open: searched grids, their unique puzzles
    // and pseudo-puzzles, and whether a torn last line was cut off.
    std::int64_t gridsRead() const { return gridsRead_; }
    std::int64_t uniquesRead() const { return uniquesRead_; }
    std::int64_t pseudosRead() const { return pseudosRead_; }
    bool tornLineCut() const { return tornLineCut_; }
    const std::string& name() const { return name_; }

  private:
    int descriptor_ = -1;                      // open and locked file, or -1
    std::string name_;                         // name given to open()
    SearchKey key_;                            // the search every record belongs to
    std::int64_t size_ = 0;                    // bytes of whole records in the file
    std::map<std::int64_t, std::string> done_; // line -> grid, "" when skipped
    std::int64_t gridsRead_ = 0;
    std::int64_t uniquesRead_ = 0;
    std::int64_t pseudosRead_ = 0;
    bool tornLineCut_ = false;
};
