// Output file names of the clue search.
#include "search/SearchReport.h"

namespace {

// The clue, sample and rule parts that end every output file name.
std::string nameEnding(const std::vector<int>& fixedCells, RuleSet rules, bool sample,
                       const char* extension) {
    // The parts come in a fixed order: clues, sample mark, rules, extension. Clues 12 and 40 of a
    // sample under X give "-12-40-sample.x.txt"; a full Standard search without fixed clues gives
    // just ".txt".
    std::string ending;
    for (int cell : fixedCells) {
        // A dash before each code keeps clue lists apart: 1, 23 gives "-1-23" but 12, 3 gives
        // "-12-3".
        ending.push_back('-');
        ending.append(std::to_string(cell));
    }
    if (sample) ending.append("-sample");
    if (rules == RuleSet::X) ending.append(".x");
    if (rules == RuleSet::DG) ending.append(".dg");
    return ending + extension;
}

} // namespace

std::string puzzleFileName(const std::string& baseName, int clueTarget, bool pseudo,
                           const std::vector<int>& fixedCells, RuleSet rules, bool sample) {
    std::string name = baseName;
    name.append(pseudo ? "-pseudo-" : "-");
    // Pseudo names carry one clue less: clueTarget 17 gives "-pseudo-16-puzzles" beside
    // "-17-puzzles".
    name.append(std::to_string(pseudo ? clueTarget - 1 : clueTarget));
    name.append("-puzzles");
    return name + nameEnding(fixedCells, rules, sample, ".txt");
}

std::string summaryFileName(const std::string& baseName, int clueTarget,
                            const std::vector<int>& fixedCells, RuleSet rules, bool sample) {
    return baseName + "-" + std::to_string(clueTarget) + "-summary" +
           nameEnding(fixedCells, rules, sample, ".json");
}
