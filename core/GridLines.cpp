// Grid lines: reading and the acceptance checks, in the order the messages
// are printed.
#include "core/GridLines.h"

#include "core/GridFile.h"

bool readGridLine(std::FILE* file, std::string& line) {
    line.clear();
    int ch;
    bool any = false;
    std::size_t length = 0;
    while ((ch = std::fgetc(file)) != EOF) {
        any = true;
        if (ch == '\n') break;
        if (line.size() < kKeptGridLineCharacters) line.push_back(static_cast<char>(ch));
        ++length;
    }
    // A cut line keeps more than 81 characters, so its end does not matter.
    if (length == line.size() && !line.empty() && line.back() == '\r' && ch == '\n')
        line.pop_back();
    return any;
}

std::vector<std::string> gridLineProblems(const std::string& line, RuleSet rules) {
    if (line.size() < 81) return {"Erroneous line encountered (length < 81 ), skipping line."};
    std::vector<std::string> problems;
    for (int i = 0; i < 81; ++i) {
        if (line[i] >= '1' && line[i] <= '9') continue;
        problems.push_back(std::string("Illegal character encountered: '") + line[i] +
                           "' (only digits 1-9 are allowed). Skipping line.");
    }
    if (problems.empty() && !isValidCompletedGrid(line.c_str(), rules))
        problems.push_back("Invalid grid encountered (not a valid completed grid under the chosen "
                           "rules), skipping line.");
    return problems;
}
