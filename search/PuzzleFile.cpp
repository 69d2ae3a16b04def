// Puzzle output file with failure tracking.
#include "search/PuzzleFile.h"

bool PuzzleFile::open(const std::string& name) {
    close();
    name_ = name;
    failed_ = false;
    stream_ = std::fopen(name.c_str(), "w");
    return stream_ != nullptr;
}

void PuzzleFile::write(const FoundPuzzle& record, const char* gridText) {
    if (!writePuzzleLine(record, stream_, gridText)) failed_ = true;
}

void PuzzleFile::close() {
    if (stream_ == nullptr) return;
    if (std::fclose(stream_) != 0) failed_ = true;
    stream_ = nullptr;
}
