// ChosenClue: one entry of the clue stack of the search. Clues chosen through
// an unavoidable set carry the set and the clue's index in that set's cell
// list; clues added by the free completion carry only their cell.
#pragma once

struct ChosenClue {
    int setIndex = 0; // the SearchSet the clue was chosen from
    int position = 0; // 0-based index of the clue in that set's cells
    int cell = 0;     // cell code 10 * row + column
};
