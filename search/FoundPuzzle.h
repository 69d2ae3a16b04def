// FoundPuzzle: a recorded puzzle as its clue cells, the unit written to the
// puzzle files. Invariant: the first clueCount cells are cell codes 11..99 in
// ascending order, so two records of the same clue cells are equal whatever
// order the clues were chosen in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "search/ChosenClue.h"

struct FoundPuzzle {
    int completions = 0;         // 1 for a unique puzzle, 2 for a pseudo-puzzle
    int clueCount = 0;           // clues in `cells`
    std::uint8_t cells[81] = {}; // cell codes, ascending; only clueCount are used

    // The first clueCount entries of the clue stack, sorted.
    static FoundPuzzle fromClues(const ChosenClue* chosen, int clueCount, int completions);
    // The non-'0' positions of an 81-character puzzle text, in row-major order.
    static FoundPuzzle fromPuzzleText(const char* puzzleText, int completions);

    bool operator==(const FoundPuzzle& other) const;
};

struct FoundPuzzleHash {
    std::size_t operator()(const FoundPuzzle& record) const;
};

// The 81-character puzzle line of the record (the grid's digit at each clue,
// '0' elsewhere) without its line end.
void puzzleLineOf(const FoundPuzzle& record, const char* gridText, char line[82]);

// Writes the puzzle line and a newline and flushes. False when the stream is
// absent or the write or the flush failed.
bool writePuzzleLine(const FoundPuzzle& record, std::FILE* stream, const char* gridText);
