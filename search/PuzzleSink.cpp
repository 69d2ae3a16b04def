// Shared puzzle output of one search.
#include "search/PuzzleSink.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "search/SearchSummary.h"
#include "search/StopRequest.h"

namespace {

// The message for a file that open() could not take.
std::string openMessage(const PuzzleFile& file, PuzzleFile::Opened opened) {
    // For Locked, file.error() is empty, since PuzzleFile::open() clears it and sets no reason, so
    // this case needs its own text.
    if (opened == PuzzleFile::Opened::Locked)
        return "Error: another run is writing " + file.partialName() +
               " (the same grid file, n and options); this run stops.\n";
    return "Unable to open file " + file.partialName() + " for writing (" + file.error() + ").\n";
}

} // namespace

bool PuzzleSink::open(const std::string& uniqueName, const std::string& pseudoName) {
    const std::lock_guard<std::mutex> lock(mutex_);
    pseudoPuzzles_.clear();
    openFailure_.clear();
    failed_.store(false, std::memory_order_relaxed);
    StopRequest::resetWriteFailure();
    const PuzzleFile::Opened unique = unique_.open(uniqueName);
    if (unique != PuzzleFile::Opened::Yes) {
        openFailure_ = openMessage(unique_, unique);
        unique_.close();
        return false;
    }
    // With an empty pseudoName no pseudo file is opened here, and commit() passes over a file that
    // is not open.
    if (!pseudoName.empty()) {
        const PuzzleFile::Opened pseudo = pseudo_.open(pseudoName);
        if (pseudo != PuzzleFile::Opened::Yes) {
            openFailure_ = openMessage(pseudo_, pseudo);
            pseudo_.close();
            // The unique file is already locked at this point; closing it gives up the lock, so a
            // failed open() does not block another run. Its emptied partial file stays on disk.
            unique_.close();
            return false;
        }
    }
    return true;
}

void PuzzleSink::close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    unique_.close();
    pseudo_.close();
}

bool PuzzleSink::writeUnique(const FoundPuzzle& record, const char* gridText) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // failed_ is shared by both files: once a write to either fails, neither takes another line.
    if (failed()) return false;
    if (unique_.write(record, gridText)) return true;
    failed_.store(true, std::memory_order_relaxed);
    StopRequest::noteWriteFailure();
    return false;
}

PuzzleSink::Written PuzzleSink::writePseudo(const FoundPuzzle& record, const char* gridText) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failed()) return Written::Failed;
    if (pseudoPuzzles_.count(record) > 0) return Written::Repeated;
    if (!pseudo_.write(record, gridText)) {
        failed_.store(true, std::memory_order_relaxed);
        StopRequest::noteWriteFailure();
        return Written::Failed;
    }
    // Remembered only after the line is written whole, so Repeated always means that the line was
    // written before.
    pseudoPuzzles_.insert(record);
    return Written::New;
}

// Covers failures that mark a file as failed. A rename that fails in finish() does not, so it is
// reported only through the error of commit().
std::string PuzzleSink::writeFailure() const {
    for (const PuzzleFile* file : {&unique_, &pseudo_})
        if (file->failed())
            return "Error: could not write to " + file->partialName() + " (" + file->error() +
                   ").\n";
    return "";
}

// The order of steps matters. The new summary is first written whole under a temporary name, so a
// failure there leaves the old results untouched. The old summary goes before the puzzle files are
// renamed, so it never stands beside files it does not describe. The new one gets its name last,
// so its presence means that the puzzle files are in place.
bool PuzzleSink::commit(const std::string& summaryName, const std::string& summaryText,
                        std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failed()) {
        error = "a puzzle file could not be written";
        return false;
    }
    const Result<std::string> written = writeTemporaryFile(summaryName, summaryText);
    if (!written) {
        error = "cannot write " + summaryName + ".tmp: " + written.message();
        return false;
    }
    const std::string& temporary = written.value();
    // ENOENT only means that there was no earlier summary to remove.
    if (::unlink(summaryName.c_str()) != 0 && errno != ENOENT) {
        error = "cannot remove the old " + summaryName + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    for (PuzzleFile* file : {&unique_, &pseudo_}) {
        if (!file->isOpen()) continue;
        if (!file->finish()) {
            error = "cannot put " + file->partialName() + " in place as " + file->name() + ": " +
                    file->error();
            // A failed sync marks the file as failed and so the whole sink; a failed rename does
            // not, as its lines are still whole in the partial file. If the pseudo file fails
            // here, the unique file already has its final name.
            if (file->failed()) failed_.store(true, std::memory_order_relaxed);
            ::unlink(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), summaryName.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + summaryName + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Does not test failed(), so a summary can be recorded after a failed write too. The puzzle files
// are not renamed and keep their partial names.
bool PuzzleSink::recordIncomplete(const std::string& summaryName, const std::string& summaryText,
                                  std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Result<void> written = writeFileAtomically(summaryName, summaryText);
    if (written) return true;
    error = "cannot write " + summaryName + ": " + written.message();
    return false;
}
