// Reading the first clues of a branch search at the prompts.
#include "apps/sweeper/CluePrompt.h"

#include <string>
#include <vector>

namespace {

void say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

enum class AnswerKind { Number, EndOfInput, NotANumber };

struct Answer {
    AnswerKind kind = AnswerKind::EndOfInput;
    long long value = 0; // the number, when kind is Number
    bool inRange = true; // false when the digits exceed what value can hold
    std::string text;    // the word as typed, shortened to 64 characters
};

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// One white-space separated word of the input, read as a decimal integer with
// an optional sign. A word with anything else in it is not a number.
Answer readAnswer(std::FILE* input) {
    Answer answer;
    int c = std::fgetc(input);
    while (c != EOF && isBlank(c))
        c = std::fgetc(input);
    if (c == EOF) return answer;
    bool negative = false, digitsOnly = true;
    int digits = 0, length = 0;
    for (; c != EOF && !isBlank(c); c = std::fgetc(input), ++length) {
        // The word is echoed in messages: control and non-ASCII bytes show as '?'.
        if (answer.text.size() < 64)
            answer.text.push_back(c > 32 && c < 127 ? static_cast<char>(c) : '?');
        if (length == 0 && (c == '+' || c == '-')) {
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            ++digits;
            if (answer.value > 99999999999999999LL)
                answer.inRange = false;
            else
                answer.value = 10 * answer.value + (c - '0');
        } else {
            digitsOnly = false;
        }
    }
    if (negative) answer.value = -answer.value;
    answer.kind = digitsOnly && digits > 0 ? AnswerKind::Number : AnswerKind::NotANumber;
    return answer;
}

std::string setText(const SearchSet& set) {
    std::string text = "   {";
    for (int i = 0; i < set.size; ++i) {
        if (i > 0) text += ",";
        text += std::to_string(set.cells[i]);
    }
    return text + "}\n";
}

} // namespace

int searchWithPromptedClues(SearchDrivers& drivers, int firstClues, std::FILE* input) {
    // The driver refuses a second run before anything is asked.
    if (!drivers.readyToRun()) return drivers.runSearch({});
    int fixedCount = firstClues < 1 ? 0 : firstClues;
    std::vector<int> fixedCells;
    if (fixedCount > 0) {
        say("\nYou have indicated that you wish to specify the first " +
            std::to_string(fixedCount) + " clues by hand.\n");
        if (fixedCount > drivers.mcn()) {
            say("Note: the maximum number of clues you can specify is " +
                std::to_string(drivers.mcn()) + " for this grid\n");
            say("(=the MCN of this grid).\n");
            fixedCount = drivers.mcn();
        }
        while (static_cast<int>(fixedCells.size()) < fixedCount) {
            const int clueNumber = static_cast<int>(fixedCells.size()) + 1;
            const SearchSet& set = drivers.set(clueNumber - 1);
            say("Please choose a clue from the following set:\n");
            say(setText(set));
            say("\n");
            int position = -1;
            while (position < 0) {
                say("Enter clue: ");
                const Answer answer = readAnswer(input);
                if (answer.kind == AnswerKind::EndOfInput) {
                    say("\nError: standard input ended before clue no. " +
                        std::to_string(clueNumber) + " was given.  Nothing was searched.\n");
                    return 1;
                }
                if (answer.kind == AnswerKind::NotANumber) {
                    say("\nError: \"" + answer.text + "\" is not a number; clue no. " +
                        std::to_string(clueNumber) +
                        " must be given as a cell code.  Nothing was searched.\n");
                    return 1;
                }
                for (int i = 0; i < set.size && answer.inRange; ++i)
                    if (set.cells[i] == answer.value) position = i;
                if (position < 0)
                    say((answer.inRange ? std::to_string(answer.value) : answer.text) +
                        " is not a valid clue.  Please choose from the above only.\n");
            }
            say("\nUsing " + std::to_string(set.cells[position]) + " as clue no. " +
                std::to_string(clueNumber) + ".\n\n");
            fixedCells.push_back(set.cells[position]);
        }
    }
    return drivers.runSearch(fixedCells);
}
