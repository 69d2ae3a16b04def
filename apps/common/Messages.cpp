// The wording of the grid-file and set-preparation messages. Each message is
// written and flushed at once, so that a run that is stopped has shown
// everything up to the step it was in.
#include "apps/common/Messages.h"

namespace {

// Turns the events of loading a grid and preparing its unavoidable sets into fixed texts on one
// stream. Each PrintedEvents method builds its complete text and passes it to print, the one place
// that touches the stream. The MessageStyle given at construction decides which optional lines
// appear and at which of two events the long search is announced. gridFileMessage stands outside
// the class so that the same wording can be had without an event. The stream is borrowed: nothing
// here closes it, so it must stay open as long as the object is used.
constexpr const char* kFullSearchNotice =
    "Finding unavoidable sets (this takes about two minutes on a 2 GHz computer).\n";

// Why a cache file in that state is not used.
const char* cacheRefusalReason(CacheState state) {
    // There is no default label, so a compiler that checks switches over enums can point out a
    // state added later. Missing has no reason text and gives an empty string.
    switch (state) {
    case CacheState::NoSidecar:
        return "it has no record of the grid it belongs to";
    case CacheState::OtherGrid:
        return "it holds the sets of another grid";
    case CacheState::OtherRules:
        return "it was written under other rules";
    case CacheState::Changed:
        return "it has been cut or changed since it was written";
    case CacheState::Missing:
        break;
    }
    return "";
}

} // namespace

// The returned text ends with its own line end, so callers add none. error.illegalCharacter is
// read only for IllegalCharacter, and only the two file errors name the file.
std::string gridFileMessage(const GridFileError& error, const std::string& fileName) {
    switch (error.problem) {
    case GridFileProblem::CannotOpen:
        return "Unable to open file " + fileName + ".\n";
    case GridFileProblem::CannotRead:
        return "Error reading from " + fileName + ".\n";
    case GridFileProblem::ShortLine:
        return "Erroneous line encountered (length < 81 ).\n";
    case GridFileProblem::IllegalCharacter:
        return std::string("Illegal character encountered: '") + error.illegalCharacter +
               "' (only digits 1-9 are allowed).\n";
    }
    return "";
}

void PrintedEvents::print(const std::string& text) {
    // A NUL read from a file is echoed like any other character.
    std::fwrite(text.data(), 1, text.size(), stream_);
    // The flush also brings out single progress characters, which would otherwise wait in the
    // buffer until a line end or longer.
    std::fflush(stream_);
}

void PrintedEvents::cacheRefused(const std::string& cacheFileName, CacheState state) {
    print("Not using the cache file " + cacheFileName + ": " + cacheRefusalReason(state) + ".\n");
}

// The line ends fall in the middle of the sentence and are part of the fixed output, so the
// literals must not be rewrapped. The final empty line sets the notice apart from what follows.
void PrintedEvents::cacheRead(const std::string& cacheFileName, int setCount) {
    print("Read " + std::to_string(setCount) + " unavoidable sets from " + cacheFileName +
          " (will not compute\n"
          "unavoidable sets again, please delete the file " +
          cacheFileName +
          " to\n"
          "compute the unavoidable sets for this grid from scratch).\n\n");
}

// Works as a pair with templateSearchStarted: the same flag silences one and enables the other, so
// the long-search notice is not printed twice. With the flag set, this one speaks and picks the
// wording for a full or a quick run.
void PrintedEvents::findersStarted(bool fullUnavoidables) {
    if (!style_.announceBeforeFinders) return;
    print(fullUnavoidables
              ? kFullSearchNotice
              : "Finding only a smaller collection of unavoidable sets (which is quicker).\n");
}

// Prints only under the style in which findersStarted stayed silent. A run that never reports a
// template search then shows no notice at all.
void PrintedEvents::templateSearchStarted() {
    if (!style_.announceBeforeFinders) print(kFullSearchNotice);
}

void PrintedEvents::templateProgress(char symbol) {
    if (style_.templateProgress) print(std::string(1, symbol));
}

// Ends the line of progress characters and leaves an empty line. It does not depend on the style,
// so both line ends are written even when the characters themselves are switched off.
void PrintedEvents::templateSearchFinished() {
    print("\n\n");
}

// A file that gave no lines is passed over in silence, even under the style that reports external
// files.
void PrintedEvents::externalFileRead(const std::string& fileName, int lines) {
    if (style_.reportExternalFile && lines > 0)
        print("Read " + std::to_string(lines) + " additional unavoidable sets from " + fileName +
              "\n");
}

void PrintedEvents::externalFileUnreadable(const std::string& fileName) {
    // Sets the user handed in that cannot be read are always worth a line.
    print("Unable to read external unavoidables from file " + fileName + ".\n");
}

// The text already carries its line end, so it goes to print unchanged.
void PrintedEvents::gridFileRefused(const std::string& fileName, const GridFileError& error) {
    print(gridFileMessage(error, fileName));
}

void PrintedEvents::gridInvalid(const std::string& fileName) {
    print("The grid in " + fileName + " is not a valid completed grid under the chosen rules.\n");
}

void PrintedEvents::largeSetsIgnored(int count, int maxCells) {
    print("Ignoring " + std::to_string(count) + " unavoidable sets of more than " +
          std::to_string(maxCells) + " cells.\n");
}

void PrintedEvents::setsFound(int setCount, int sizeFourOrSix) {
    print("Found " + std::to_string(setCount) + " unavoidable sets (" +
          std::to_string(sizeFourOrSix) + " of size 4 or 6).\n");
}

void PrintedEvents::collectionChosen(int mcn) {
    print("The maximum # of disjoint unavoidable sets (max clique number -- MCN) is " +
          std::to_string(mcn) + ".\n");
}

void PrintedEvents::additionalSetsCut(int cap) {
    print("NOTE: using only " + std::to_string(cap) +
          " additional unavoidable sets (not counting those\n"
          "unavoidable sets that belong to the max collection of pairwise\n"
          "disjoint unavoidables).  Please use another version of sweeper\n"
          "if this is not sufficient.\n");
}

// The space before the line end belongs to the fixed text.
void PrintedEvents::recordsInconsistent() {
    print("There's something wrong ... \n");
}
