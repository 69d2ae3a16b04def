// Fuzz target of the answers read at the "Enter clue: " prompt of a branch
// search: the input is standard input but for its last two bytes, the number
// of first clues asked for (the last byte, read as -2..20; the grid's MCN is
// 17) and a byte of options (bit 0 pseudo-puzzles, bit 1 counting only).
//
// The grid is the completion of a 17-clue puzzle; its sets are two small
// disjoint sets holding a clue each among other cells, then one set per
// remaining clue, so a search is six candidates and every prompt offers a
// set of three, two or one cells.
//
// What must hold: the driver never prompts past the end of the input and
// agrees with a model of the answers: answers are white-space separated words;
// a word that is not an optionally signed decimal integer ends the run with
// status 1, as does the end of the input before every clue is given; an
// integer that is not a code of the offered set is refused and asked again;
// otherwise the code is the clue. When every clue is given the search runs and
// ends with status 0, its clue stack holding the codes answered.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "apps/sweeper/CluePrompt.h"
#include "core/FastCounter.h"
#include "search/ClueSweeper.h"
#include "unavoidables/GridUnavoidables.h"

namespace {

const char* const kPuzzle =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";

GridUnavoidables makeUnavoidables() {
    FastCounter counter(RuleSet::Standard);
    std::string grid = kPuzzle;
    for (int position = 0; position < 81; ++position) {
        if (grid[position] != '0') continue;
        for (char digit = '1'; digit <= '9'; ++digit) {
            grid[position] = digit;
            if (counter.countSolutions(grid.c_str()) >= 1) break;
        }
    }
    std::vector<int> clues;
    for (int position = 0; position < 81; ++position)
        if (kPuzzle[position] != '0') clues.push_back(positionToCode(position));

    GridUnavoidables unavoidables;
    grid.copy(unavoidables.gridText, 81);
    unavoidables.gridText[81] = '\0';
    auto add = [&](std::vector<int> cells) {
        std::sort(cells.begin(), cells.end());
        UnavoidableSet set;
        for (int code : cells)
            set.cells[set.size++] = code;
        unavoidables.sets.push_back(makeSearchSet(set));
    };
    add({clues[0], 11, 12});
    add({clues[1], 99});
    for (std::size_t i = 2; i < clues.size(); ++i)
        add({clues[i]});
    unavoidables.mcn = static_cast<int>(unavoidables.sets.size());
    unavoidables.setCount = unavoidables.mcn;
    return unavoidables;
}

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

enum class Outcome { Searched, Failed };

// The model of the prompt loop over the answers in `input`.
Outcome expectedClues(const std::string& input, const GridUnavoidables& unavoidables, int clueCount,
                      std::vector<int>& clues) {
    std::size_t at = 0;
    for (int i = 0; i < clueCount; ++i) {
        const SearchSet& set = unavoidables.sets[i];
        int chosen = 0;
        while (chosen == 0) {
            while (at < input.size() && isBlank(input[at]))
                ++at;
            if (at == input.size()) return Outcome::Failed;
            std::string word;
            while (at < input.size() && !isBlank(input[at]))
                word.push_back(input[at++]);
            std::size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
            const bool negative = word[0] == '-';
            if (digits == word.size()) return Outcome::Failed;
            for (std::size_t k = digits; k < word.size(); ++k)
                if (word[k] < '0' || word[k] > '9') return Outcome::Failed;
            while (digits + 1 < word.size() && word[digits] == '0')
                ++digits;
            if (negative || word.size() - digits > 2) continue;
            const int value = std::stoi(word.substr(digits));
            for (int k = 0; k < set.size; ++k)
                if (set.cells[k] == value) chosen = value;
        }
        clues.push_back(chosen);
    }
    return Outcome::Searched;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const GridUnavoidables unavoidables = makeUnavoidables();
    FuzzedDataProvider provider(data, size);
    const int firstClues = provider.ConsumeIntegralInRange<int>(-2, 20);
    const std::uint8_t flags = provider.ConsumeIntegral<std::uint8_t>();
    const std::string input = provider.ConsumeRemainingBytesAsString();

    RunConfig config;
    config.pseudos = (flags & 1) != 0;
    ClueSweeper<1> sweeper;
    fuzzCheck(
        sweeper.prepare(unavoidables, scratchPath("grid17"), 17, (flags & 2) ? 0 : 100, config));
    sweeper.seedRandom(1);

    std::FILE* stream = fmemopen(const_cast<char*>(input.data()), input.size(), "rb");
    if (stream == nullptr) stream = std::fopen("/dev/null", "rb");
    fuzzCheck(stream != nullptr);
    const int status = searchWithPromptedClues(sweeper, firstClues, stream);
    std::fclose(stream);

    const int clueCount = std::clamp(firstClues, 0, unavoidables.mcn);
    std::vector<int> clues;
    const Outcome outcome = expectedClues(input, unavoidables, clueCount, clues);
    fuzzCheck(status == (outcome == Outcome::Searched ? 0 : 1));
    if (outcome == Outcome::Searched) {
        // The search pops the clues it adds, so the stack holds the answers.
        fuzzCheck(sweeper.chosenCount() == clueCount);
        for (int i = 0; i < clueCount; ++i)
            fuzzCheck(sweeper.chosen()[i].cell == clues[i]);
    }
    return 0;
}
