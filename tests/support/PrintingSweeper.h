// PrintingSweeper: a ClueSweeper that reports on standard output as the
// program does (every progress line, none paced) and reads its first clues
// at the program's prompts, for the tests that read what a search prints.
#pragma once

#include <cstdio>
#include <vector>

#include "apps/sweeper/CluePrompt.h"
#include "apps/sweeper/SearchConsole.h"
#include "search/ClueSweeper.h"

template <int W> class PrintingSweeper : public ClueSweeper<W> {
  public:
    PrintingSweeper() { this->setEvents(&console_); }

    // The exhaustive driver after `firstClues` prompts answered from `input`.
    int runSearch(int firstClues, std::FILE* input = stdin) {
        return searchWithPromptedClues(*this, firstClues, input);
    }
    int runSearch(const std::vector<int>& firstCells) {
        return ClueSweeper<W>::runSearch(firstCells);
    }

  private:
    SearchConsole console_;
};
