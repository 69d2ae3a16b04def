// Agreement of the fast counter with the reference counter on about a
// million puzzles: candidates recorded from real clue searches (several grids
// and clue counts) with their one-clue-less variants, random puzzles of
// random grids under each rule set with clashing and changed clues, and the
// 17-clue puzzles of the shared data with their one-clue-less variants. Every
// puzzle is counted by both counters under limits 2 and 3, and by the leaf
// test when its clues come from a known grid; a leaf test that reports
// another completion must name an unavoidable set the clues miss.
//
// Usage: counter_agreement [shared data folder]   (default ../shared/data)
// Prints one line per stream and a total; exit status 1 on any disagreement.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/ExactCoverModel.h"
#include "core/FastCounter.h"
#include "core/SolutionCounter.h"
#include "tools/SearchStream.h"

namespace {

const char* nameOf(RuleSet rules) {
    return rules == RuleSet::X ? "X" : rules == RuleSet::DG ? "DG" : "standard";
}

int referenceCount(SolutionCounter& reference, const std::string& puzzle, int limit) {
    reference.setLimit(limit);
    return reference.countSolutions(puzzle.c_str());
}

// A puzzle and, when its clues come from it, the grid it was made from.
struct Case {
    std::string puzzle;
    std::string grid; // empty when no grid is known
};

struct Tally {
    long long puzzles = 0;
    long long comparisons = 0;
    long long mismatches = 0;
    long long results[5] = {}; // reference results -1..3 over both limits
};

void printFirstMismatches(const char* what, const Case& c, int limit, int expected, int actual,
                          long long& printed) {
    if (printed++ >= 10) return;
    std::printf("MISMATCH %s limit %d: reference %d, fast %d\n  puzzle %s\n  grid   %s\n", what,
                limit, expected, actual, c.puzzle.c_str(), c.grid.empty() ? "-" : c.grid.c_str());
}

Tally check(FastCounter& counter, SolutionCounter& reference, const std::vector<Case>& cases,
            long long& printed) {
    Tally tally;
    for (const Case& c : cases) {
        ++tally.puzzles;
        for (int limit : {2, 3}) {
            const int expected = referenceCount(reference, c.puzzle, limit);
            ++tally.results[expected + 1];
            const int plain = counter.countSolutions(c.puzzle.c_str(), limit);
            ++tally.comparisons;
            if (plain != expected) {
                ++tally.mismatches;
                printFirstMismatches("count", c, limit, expected, plain, printed);
            }
            if (c.grid.empty()) continue;
            std::uint32_t difference[3];
            const int leaf =
                counter.countWithKnownSolution(c.puzzle.c_str(), c.grid.c_str(), limit, difference);
            ++tally.comparisons;
            bool setOk = true;
            if (leaf >= 2) {
                std::string blanked = c.grid;
                for (int p = 0; p < 81; ++p)
                    if ((difference[p / 32] >> (p % 32)) & 1u) {
                        setOk = setOk && c.puzzle[p] == '0';
                        blanked[p] = '0';
                    }
                setOk = setOk && blanked != c.grid && referenceCount(reference, blanked, 2) == 2;
            }
            if (leaf != expected || !setOk) {
                ++tally.mismatches;
                printFirstMismatches(setOk ? "leaf test" : "leaf test cell set", c, limit, expected,
                                     leaf, printed);
            }
        }
    }
    return tally;
}

// A random grid valid under the rules: twenty random clues placed one by one
// while the puzzle keeps a completion, then the counter's first completion.
std::string randomGrid(FastCounter& counter, std::mt19937& random) {
    for (;;) {
        std::string puzzle(81, '0');
        int placed = 0;
        for (int attempt = 0; attempt < 400 && placed < 20; ++attempt) {
            const int p = static_cast<int>(random() % 81);
            if (puzzle[p] != '0') continue;
            puzzle[p] = static_cast<char>('1' + random() % 9);
            if (counter.countSolutions(puzzle.c_str(), 1) == 1)
                ++placed;
            else
                puzzle[p] = '0';
        }
        char grid[81];
        if (counter.findCompletion(puzzle.c_str(), grid)) return std::string(grid, 81);
    }
}

// Random clue sets of one grid, each with one clue less, a clashing clue and
// one clue changed freely (mostly no completion then).
void addRandomPuzzles(const std::string& grid, RuleSet rules, int sets, std::mt19937& random,
                      std::vector<Case>& cases) {
    const int fewest = rules == RuleSet::Standard ? 17 : 12;
    for (int s = 0; s < sets; ++s) {
        std::vector<int> order(81);
        for (int p = 0; p < 81; ++p)
            order[p] = p;
        std::shuffle(order.begin(), order.end(), random);
        const int clues = fewest + static_cast<int>(random() % 16);
        std::string puzzle(81, '0');
        for (int i = 0; i < clues; ++i)
            puzzle[order[i]] = grid[order[i]];
        cases.push_back({puzzle, grid});
        std::string fewer = puzzle;
        fewer[order[random() % clues]] = '0';
        cases.push_back({fewer, grid});
        std::string clash = puzzle;
        const int first = order[0];
        clash[9 * (first / 9) + (first % 9 + 1 + random() % 8) % 9] = clash[first];
        cases.push_back({clash, ""});
        std::string changed = puzzle;
        changed[order[1]] = static_cast<char>('1' + random() % 9);
        cases.push_back({changed, changed == puzzle ? grid : ""});
    }
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.size() >= 81) lines.push_back(line.substr(0, 81));
    return lines;
}

void report(const char* stream, RuleSet rules, const Tally& tally, Tally& total) {
    std::printf("%-34s %-8s %9lld puzzles %9lld comparisons %5lld mismatches   results "
                "-1:%lld 0:%lld 1:%lld 2:%lld 3:%lld\n",
                stream, nameOf(rules), tally.puzzles, tally.comparisons, tally.mismatches,
                tally.results[0], tally.results[1], tally.results[2], tally.results[3],
                tally.results[4]);
    std::fflush(stdout);
    total.puzzles += tally.puzzles;
    total.comparisons += tally.comparisons;
    total.mismatches += tally.mismatches;
    for (int i = 0; i < 5; ++i)
        total.results[i] += tally.results[i];
}

} // namespace

int main(int argc, char** argv) {
    const std::string dataFolder = argc > 1 ? argv[1] : "../shared/data";
    std::mt19937 random(20261222);
    Tally total;
    long long printed = 0;

    const std::vector<std::string> solutions17 = readLines(dataFolder + "/puzzles17-solutions.txt");
    const std::vector<std::string> puzzles17 = readLines(dataFolder + "/puzzles17.txt");
    if (puzzles17.empty() || puzzles17.size() != solutions17.size())
        std::printf("No 17-clue puzzles with solutions in %s: those streams are skipped\n",
                    dataFolder.c_str());

    for (RuleSet rules : {RuleSet::Standard, RuleSet::X, RuleSet::DG}) {
        FastCounter counter(rules);
        SolutionCounter reference(rules);

        // Real searches: candidates spread over the first part of each
        // search, each with a random clue removed as well.
        std::vector<std::string> grids;
        if (rules == RuleSet::Standard) {
            grids.push_back("6832954174218673597953418625721349868465791233196825741384267959647582"
                            "31257913648");
            for (std::size_t i = 0; i < 3 && i < solutions17.size(); ++i)
                grids.push_back(solutions17[i * 1000]);
        } else {
            for (int i = 0; i < 2; ++i)
                grids.push_back(randomGrid(counter, random));
        }
        const std::vector<int> clueCounts =
            rules == RuleSet::Standard ? std::vector<int>{16, 18, 20} : std::vector<int>{14, 17};
        std::vector<Case> searchCases;
        for (const std::string& grid : grids)
            for (int clueCount : clueCounts) {
                std::vector<std::string> candidates;
                if (search_stream::recordCandidates(grid, clueCount, 7, 30000, candidates, nullptr,
                                                    rules) < 0)
                    continue;
                for (const std::string& candidate : candidates) {
                    searchCases.push_back({candidate, grid});
                    std::string fewer = candidate;
                    std::vector<int> clues;
                    for (int p = 0; p < 81; ++p)
                        if (candidate[p] != '0') clues.push_back(p);
                    fewer[clues[random() % clues.size()]] = '0';
                    searchCases.push_back({fewer, grid});
                }
            }
        if (searchCases.empty())
            std::printf("%-34s %-8s no search could be prepared\n", "search candidates",
                        nameOf(rules));
        else
            report("search candidates and one less", rules,
                   check(counter, reference, searchCases, printed), total);

        std::vector<Case> randomCases;
        for (int g = 0; g < 40; ++g)
            addRandomPuzzles(randomGrid(counter, random), rules, 1000, random, randomCases);
        report("random, clashing, changed clues", rules,
               check(counter, reference, randomCases, printed), total);

        if (rules == RuleSet::Standard && !puzzles17.empty() &&
            puzzles17.size() == solutions17.size()) {
            std::vector<Case> cases17;
            for (std::size_t i = 0; i < puzzles17.size(); ++i) {
                cases17.push_back({puzzles17[i], solutions17[i]});
                std::string fewer = puzzles17[i];
                std::vector<int> clues;
                for (int p = 0; p < 81; ++p)
                    if (fewer[p] != '0') clues.push_back(p);
                fewer[clues[random() % clues.size()]] = '0';
                cases17.push_back({fewer, solutions17[i]});
            }
            report("17-clue puzzles and one less", rules,
                   check(counter, reference, cases17, printed), total);
        }
    }
    std::printf("%-34s %-8s %9lld puzzles %9lld comparisons %5lld mismatches\n", "total", "",
                total.puzzles, total.comparisons, total.mismatches);
    return total.mismatches == 0 ? 0 : 1;
}
