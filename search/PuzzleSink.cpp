// Shared puzzle output of one search.
#include "search/PuzzleSink.h"

bool PuzzleSink::open(const std::string& uniqueName, const std::string& pseudoName) {
    const std::lock_guard<std::mutex> lock(mutex_);
    pseudoPuzzles_.clear();
    failedName_.clear();
    if (!unique_.open(uniqueName)) {
        failedName_ = uniqueName;
        return false;
    }
    if (!pseudoName.empty() && !pseudo_.open(pseudoName)) {
        unique_.close();
        failedName_ = pseudoName;
        return false;
    }
    return true;
}

void PuzzleSink::close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    unique_.close();
    pseudo_.close();
}

void PuzzleSink::writeUnique(const FoundPuzzle& record, const char* gridText) {
    const std::lock_guard<std::mutex> lock(mutex_);
    unique_.write(record, gridText);
}

bool PuzzleSink::writePseudo(const FoundPuzzle& record, const char* gridText) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!pseudoPuzzles_.insert(record).second) return false;
    pseudo_.write(record, gridText);
    return true;
}
