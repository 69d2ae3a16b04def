// The messages both programs print about a grid file and the preparation of
// its unavoidable sets, in their fixed wording, and PrintedEvents, which
// prints them as the libraries report what happens. Every text here is part
// of the programs' output that scripts and tests read byte for byte.
#pragma once

#include <cstdio>
#include <string>

#include "core/GridFile.h"
#include "unavoidables/CacheFile.h"
#include "unavoidables/GridUnavoidables.h"

// The line (with its line end) that says why a grid file gave no grid.
std::string gridFileMessage(const GridFileError& error, const std::string& fileName);

// Where the two programs differ in what they print of the preparation.
struct MessageStyle {
    // The clue search announces the finders before the first of them, in a
    // full or a quick wording; the set tool announces only the template
    // search, just before it.
    bool announceBeforeFinders = true;
    // The set tool says how many lines the external file gave.
    bool reportExternalFile = false;
    // The template search's progress characters (not where the stream is
    // shared with machine-read records).
    bool templateProgress = true;
};

// Prints every event, flushed, to one stream.
class PrintedEvents final : public GridLoadEvents {
  public:
    PrintedEvents(std::FILE* stream, MessageStyle style) : stream_(stream), style_(style) {}

    void cacheRefused(const std::string& cacheFileName, CacheState state) override;
    void cacheRead(const std::string& cacheFileName, int setCount) override;
    void findersStarted(bool fullUnavoidables) override;
    void templateSearchStarted() override;
    void templateProgress(char symbol) override;
    void templateSearchFinished() override;
    void externalFileRead(const std::string& fileName, int lines) override;
    void externalFileUnreadable(const std::string& fileName) override;

    void gridFileRefused(const std::string& fileName, const GridFileError& error) override;
    void gridInvalid(const std::string& fileName) override;
    void largeSetsIgnored(int count, int maxCells) override;
    void setsFound(int setCount, int sizeFourOrSix) override;
    void collectionChosen(int mcn) override;
    void additionalSetsCut(int cap) override;
    void recordsInconsistent() override;

  private:
    void print(const std::string& text);

    std::FILE* stream_;
    MessageStyle style_;
};
