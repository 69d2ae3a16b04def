// The hitting-set engine against the classic one, its reference: on random
// grids from the MCN up, branches under public 17-clue puzzles, Sudoku-X and
// Sudoku-DG grids, the quick and the external sets, first-clue branches and
// several threads, both must write the same unique and pseudo-puzzles (the
// files compared sorted, since the order of finding differs) and the same
// report from "Finished." on. Each engine reads the sets it would read in
// sweeper64: the classic one at most 64 additional sets, the new one all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ExactCoverModel.h"
#include "search/ClueSweeper.h"
#include "support/BruteForce.h"
#include "support/PrintingSweeper.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

struct AgreementCase {
    std::string name;
    RuleSet rules = RuleSet::Standard;
    std::string grid;      // 81 digits
    int clueTarget = 0;    // n, or MCN + clueTarget when relative
    bool relative = false; // clueTarget counts from the MCN
    bool quick = false;    // -uquick
    bool pseudos = true;   // -pseudos
    std::string external;  // -unav file contents, if any
    int firstClues = 0;    // -firstclues m
    std::string puzzle;    // a puzzle the search must find; its clues answer the prompts
    std::string branchOf;  // a puzzle whose clues answer the prompts (else the first cells)
    int threads = 1;       // threads of the new engine
};

struct EngineRun {
    int status = -1;
    std::string output;
    std::vector<std::string> uniques, pseudos; // sorted lines
    int mcn = 0;
};

// The answers at the prompts: per offered set, the puzzle's first clue in it
// (the branch that holds the puzzle), or the set's first cell.
std::string answersFor(const GridUnavoidables& unavoidables, const AgreementCase& c) {
    std::string answers;
    const int count = std::min(c.firstClues, unavoidables.mcn);
    for (int i = 0; i < count; ++i) {
        const SearchSet& set = unavoidables.sets[i];
        int answer = set.cells[0];
        const std::string& clues = c.puzzle.empty() ? c.branchOf : c.puzzle;
        if (!clues.empty())
            for (int k = set.size - 1; k >= 0; --k)
                if (clues[codeToPosition(set.cells[k])] != '0') answer = set.cells[k];
        answers += std::to_string(answer) + "\n";
    }
    return answers;
}

EngineRun runEngine(const AgreementCase& c, SearchEngine engine, const std::string& directory) {
    EngineRun run;
    RunConfig config;
    config.rules = c.rules;
    config.fullUnavoidables = !c.quick;
    config.pseudos = c.pseudos;
    writeTextFile(directory + "/g.txt", c.grid + "\n");
    std::optional<std::string> external;
    if (!c.external.empty()) {
        writeTextFile(directory + "/extra.txt", c.external);
        external = directory + "/extra.txt";
    }
    GridUnavoidables unavoidables;
    const int cap = engine == SearchEngine::Classic ? 64 : 1 << 30;
    bool loaded = false;
    QuietEvents quiet;
    capturedOutput(
        [&] { loaded = unavoidables.load(directory + "/g.txt", external, cap, config, quiet); });
    if (!loaded) return run;
    run.mcn = unavoidables.mcn;
    const int clueTarget = c.relative ? unavoidables.mcn + c.clueTarget : c.clueTarget;

    std::FILE* input = std::tmpfile();
    std::fputs(answersFor(unavoidables, c).c_str(), input);
    std::rewind(input);
    PrintingSweeper<1> sweeper;
    run.output = capturedOutput([&] {
        if (!sweeper.prepare(unavoidables, directory + "/g", clueTarget, 100, config)) return;
        sweeper.setEngine(engine);
        sweeper.setThreadCount(engine == SearchEngine::Hitting ? c.threads : 1);
        run.status = sweeper.runSearch(c.firstClues, input);
    });
    std::fclose(input);
    // The two runs write into directories of their own.
    for (std::size_t at; (at = run.output.find(directory)) != std::string::npos;)
        run.output.replace(at, directory.size(), "<dir>");
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.find("-puzzles") == std::string::npos) continue;
        auto& lines = name.find("-pseudo-") != std::string::npos ? run.pseudos : run.uniques;
        for (const std::string& line : linesOf(readTextFile(entry.path().string())))
            lines.push_back(line);
    }
    std::sort(run.uniques.begin(), run.uniques.end());
    std::sort(run.pseudos.begin(), run.pseudos.end());
    return run;
}

// The report from the line after "Finished." on: the result messages and the
// file names, the same for both engines (the time may differ, and so may the
// candidate count of the totals line: the engines cut different branches).
std::string reportOf(const std::string& output) {
    const std::size_t finished = output.find("\nFinished.");
    if (finished == std::string::npos) return "(no report)\n" + output;
    std::string report = output.substr(output.find('\n', finished + 1) + 1);
    const std::size_t totals = report.find("\nTotals: ");
    if (totals != std::string::npos) {
        const std::size_t digits = totals + 9;
        report.replace(digits, report.find(' ', digits) - digits, "<count>");
    }
    return report;
}

std::string puzzleOfList(int index, std::string& solution) {
    const std::vector<std::string> puzzles = linesOf(readTextFile(testDataPath("puzzles17.txt")));
    const std::vector<std::string> grids =
        linesOf(readTextFile(testDataPath("puzzles17-solutions.txt")));
    solution = grids.at(static_cast<std::size_t>(index)).substr(0, 81);
    return puzzles.at(static_cast<std::size_t>(index)).substr(0, 81);
}

void expectAgreement(const AgreementCase& c) {
    SCOPED_TRACE(c.name);
    const std::string classicDirectory = makeTempDirectory();
    const std::string hittingDirectory = makeTempDirectory();
    const auto start = std::chrono::steady_clock::now();
    const EngineRun classic = runEngine(c, SearchEngine::Classic, classicDirectory);
    const auto middle = std::chrono::steady_clock::now();
    const EngineRun hitting = runEngine(c, SearchEngine::Hitting, hittingDirectory);
    const auto end = std::chrono::steady_clock::now();
    using Milliseconds = std::chrono::milliseconds;
    std::printf(
        "  %-48s %4zu uniques %4zu pseudos; classic %6lld ms, hitting %6lld ms\n", c.name.c_str(),
        hitting.uniques.size(), hitting.pseudos.size(),
        static_cast<long long>(std::chrono::duration_cast<Milliseconds>(middle - start).count()),
        static_cast<long long>(std::chrono::duration_cast<Milliseconds>(end - middle).count()));
    ASSERT_EQ(classic.status, 0) << classic.output;
    ASSERT_EQ(hitting.status, 0) << hitting.output;
    EXPECT_EQ(hitting.uniques, classic.uniques);
    EXPECT_EQ(hitting.pseudos, classic.pseudos);
    EXPECT_EQ(reportOf(hitting.output), reportOf(classic.output));
    if (!c.puzzle.empty()) {
        EXPECT_TRUE(std::binary_search(hitting.uniques.begin(), hitting.uniques.end(), c.puzzle))
            << "the public puzzle is missing";
    }
}

AgreementCase makeCase(const std::string& name, RuleSet rules, const std::string& grid,
                       int clueTarget, bool relative = false) {
    AgreementCase c;
    c.name = name;
    c.rules = rules;
    c.grid = grid;
    c.clueTarget = clueTarget;
    c.relative = relative;
    return c;
}

class EngineAgreement : public testing::Test {};

// Sets of the example grid made of two of its disjoint quick sets and one
// set of its own, for -unav.
std::string externalSets() {
    return "{11,12,21,22}\n{13,14,15,23,24,25}\n{46,47,56,57}\n";
}

} // namespace

TEST_F(EngineAgreement, RandomGridsFromTheMcnUp) {
    // The full search at the MCN; above it, branches of first clues, deeper
    // as n grows, the quick sets for every other grid.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const std::string grid = randomGrid(100 + seed);
        const std::string name = "random grid " + std::to_string(seed) + ", n = MCN";
        expectAgreement(makeCase(name, RuleSet::Standard, grid, 0, true));
        for (int above = 1; above <= 3; ++above) {
            AgreementCase c = makeCase(name + " + " + std::to_string(above), RuleSet::Standard,
                                       grid, above, true);
            c.firstClues = 1 + 2 * above;
            c.quick = (seed + above) % 2 == 0;
            c.threads = above == 2 ? 8 : 1;
            expectAgreement(c);
        }
    }
}

TEST_F(EngineAgreement, RandomGridsFromTheMcnUpInFull) {
    // Full searches where the classic one takes seconds to half a minute.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        AgreementCase c = makeCase("random grid " + std::to_string(seed) + ", n = MCN + 1, full",
                                   RuleSet::Standard, randomGrid(100 + seed), 1, true);
        c.threads = seed % 2 == 0 ? 8 : 1;
        expectAgreement(c);
    }
}

TEST_F(EngineAgreement, BranchesUnderPublic17CluePuzzles) {
    // Every disjoint set's clue given: the branch that holds the puzzle.
    // Then branches of fewer first clues, which hold more candidates.
    const int indices[] = {0, 1, 777, 4321, 12345, 20000, 33333, 49157};
    for (int index : indices) {
        AgreementCase c;
        c.name = "17-clue puzzle " + std::to_string(index);
        c.puzzle = puzzleOfList(index, c.grid);
        c.clueTarget = 17;
        c.firstClues = 99;
        c.threads = index % 2 == 0 ? 1 : 8;
        expectAgreement(c);
    }
    // Above 17 clues the branch of the puzzle holds many puzzles: the 17
    // clues and any other cell are one.
    for (int index : {5, 999}) {
        for (int clueTarget : {18, 19}) {
            AgreementCase c;
            c.name =
                "17-clue puzzle " + std::to_string(index) + ", n = " + std::to_string(clueTarget);
            const std::string puzzle = puzzleOfList(index, c.grid);
            c.clueTarget = clueTarget;
            c.firstClues = 99;
            c.threads = clueTarget == 19 ? 8 : 1;
            // The branch of the puzzle's clues.
            c.branchOf = puzzle;
            expectAgreement(c);
        }
    }
    for (int index : {2, 4321, 49157}) {
        AgreementCase c;
        c.name = "17-clue puzzle " + std::to_string(index) + ", 8 first clues";
        c.puzzle = puzzleOfList(index, c.grid);
        c.clueTarget = 17;
        c.firstClues = 8;
        c.threads = index % 2 == 0 ? 8 : 1;
        expectAgreement(c);
    }
}

TEST_F(EngineAgreement, SudokuXAndDgGrids) {
    std::vector<AgreementCase> cases;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        AgreementCase x = makeCase("Sudoku-X seed " + std::to_string(seed), RuleSet::X,
                                   randomGridFor(RuleSet::X, seed), 1, true);
        cases.push_back(x);
        AgreementCase xBranch = makeCase("Sudoku-X seed " + std::to_string(seed) + " branch",
                                         RuleSet::X, randomGridFor(RuleSet::X, seed), 3, true);
        xBranch.firstClues = 4;
        xBranch.threads = 8;
        cases.push_back(xBranch);
    }
    const std::string dg = linesOf(readTextFile(sourcePath("tests/data/dg-grid.txt")))[0];
    for (int firstClues : {3, 4}) {
        AgreementCase c = makeCase("Sudoku-DG, " + std::to_string(firstClues) + " first clues",
                                   RuleSet::DG, dg, 13);
        c.firstClues = firstClues;
        c.threads = firstClues == 3 ? 8 : 1;
        cases.push_back(c);
    }
    for (unsigned seed = 1; seed <= 2; ++seed) {
        AgreementCase c = makeCase("Sudoku-DG seed " + std::to_string(seed), RuleSet::DG,
                                   randomGridFor(RuleSet::DG, seed), 1, true);
        c.firstClues = 1;
        cases.push_back(c);
    }
    for (const AgreementCase& c : cases)
        expectAgreement(c);
}

TEST_F(EngineAgreement, QuickAndExternalSets) {
    AgreementCase quick =
        makeCase("example grid, quick sets, n = 14", RuleSet::Standard, kExampleGrid, 14);
    quick.quick = true;
    quick.firstClues = 4;
    expectAgreement(quick);
    AgreementCase external =
        makeCase("example grid, external sets, n = 14", RuleSet::Standard, kExampleGrid, 14);
    external.external = externalSets();
    external.firstClues = 4;
    external.threads = 8;
    expectAgreement(external);
    AgreementCase both = makeCase("example grid, quick and external sets, n = 15",
                                  RuleSet::Standard, kExampleGrid, 15);
    both.quick = true;
    both.external = externalSets();
    both.firstClues = 4;
    expectAgreement(both);
}
