// Building, comparing, hashing and writing puzzle records.
#include "search/FoundPuzzle.h"

#include <algorithm>
#include <cstring>

#include "unavoidables/UnavoidableSet.h"

// Builds puzzle records from a clue stack or a puzzle text, compares and hashes them, and writes
// them back as text. A record holds only cells, so the digits come from the grid text when a line
// is made. Both builders leave the cells in ascending order, which the bytewise comparison depends
// on.
FoundPuzzle FoundPuzzle::fromClues(const ChosenClue* chosen, int clueCount, int completions) {
    FoundPuzzle record;
    record.completions = completions;
    record.clueCount = clueCount;
    for (int i = 0; i < clueCount; ++i)
        record.cells[i] = static_cast<std::uint8_t>(chosen[i].cell);
    // Clues chosen as 45, 12 and as 12, 45 both become 12, 45 and compare equal.
    std::sort(record.cells, record.cells + clueCount);
    return record;
}

FoundPuzzle FoundPuzzle::fromPuzzleText(const char* puzzleText, int completions) {
    FoundPuzzle record;
    record.completions = completions;
    // Ascending positions give ascending codes, so no sort is needed here.
    for (int position = 0; position < 81; ++position)
        if (puzzleText[position] != '0')
            record.cells[record.clueCount++] = static_cast<std::uint8_t>(positionToCode(position));
    return record;
}

bool FoundPuzzle::operator==(const FoundPuzzle& other) const {
    return completions == other.completions && clueCount == other.clueCount &&
           std::memcmp(cells, other.cells, static_cast<std::size_t>(clueCount)) == 0;
}

// Uses just the fields that equality compares, so equal records hash alike. Position 70, for
// example, sets bit 6 of high.
std::size_t FoundPuzzleHash::operator()(const FoundPuzzle& record) const {
    // The clue cells as an 81-bit set, folded into one word.
    std::uint64_t low = 0, high = 0;
    for (int i = 0; i < record.clueCount; ++i) {
        const int position = codeToPosition(record.cells[i]);
        if (position < 64)
            low |= std::uint64_t{1} << position;
        else
            high |= std::uint64_t{1} << (position - 64);
    }
    // Multiplying high first keeps the halves apart: with a plain xor, a lone clue at position 0
    // and one at position 64 would both give 1.
    const std::uint64_t mixed = (low ^ (high * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(mixed ^ (mixed >> 31) ^
                                    static_cast<std::uint64_t>(record.completions));
}

void puzzleLineOf(const FoundPuzzle& record, const char* gridText, char line[82]) {
    std::memset(line, '0', 81);
    line[81] = '\0';
    for (int i = 0; i < record.clueCount; ++i) {
        const int position = codeToPosition(record.cells[i]);
        line[position] = gridText[position];
    }
}

bool writePuzzleLine(const FoundPuzzle& record, std::FILE* stream, const char* gridText) {
    if (stream == nullptr) return false;
    // Room for 81 cells, the newline that replaces puzzleLineOf's terminator, and a new
    // terminator.
    char line[83];
    puzzleLineOf(record, gridText, line);
    line[81] = '\n';
    line[82] = '\0';
    const bool written = std::fputs(line, stream) >= 0;
    // The flush stands first so that it runs even when the write failed.
    return std::fflush(stream) == 0 && written;
}
