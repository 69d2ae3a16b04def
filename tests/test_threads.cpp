// The exhaustive search on several threads against the same search on one:
// the same candidates (each exactly once), counts, puzzle lines and report,
// progress lines for the branches finished in their usual form, the shared
// puzzle output writing whole lines and each pseudo-puzzle once, and a
// worker's inconsistency ending the run with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/ExactCoverModel.h"
#include "search/ClueSweeper.h"
#include "search/PuzzleSink.h"
#include "support/PrintingSweeper.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

struct ThreadedRun {
    int status = -1;
    std::string output;
    std::int64_t generated = 0, uniques = 0, pseudos = 0, progressDone = 0;
    std::multiset<std::vector<int>> candidates;        // sorted cell codes of each candidate
    std::vector<std::string> uniqueLines, pseudoLines; // sorted
};

ThreadedRun runThreaded(const GridUnavoidables& unavoidables, const std::string& directory,
                        int clueTarget, int solvePercent, int threads,
                        const std::string& answers = "", int firstClues = 0,
                        const RunConfig& config = searchConfig()) {
    ThreadedRun run;
    std::FILE* input = std::tmpfile();
    std::fputs(answers.c_str(), input);
    std::rewind(input);
    const std::string base = directory + "/t" + std::to_string(threads);
    std::mutex candidatesMutex;
    PrintingSweeper<1> sweeper;
    run.output = capturedOutput([&] {
        if (!sweeper.prepare(unavoidables, base, clueTarget, solvePercent, config)) return;
        sweeper.seedRandom(3);
        sweeper.setThreadCount(threads);
        sweeper.setCandidateObserver([&](const ChosenClue* chosen, int count) {
            std::vector<int> cells;
            for (int i = 0; i < count; ++i)
                cells.push_back(chosen[i].cell);
            std::sort(cells.begin(), cells.end());
            const std::lock_guard<std::mutex> lock(candidatesMutex);
            run.candidates.insert(cells);
        });
        run.status = sweeper.runSearch(firstClues, input);
    });
    std::fclose(input);
    run.generated = sweeper.puzzlesGenerated();
    run.uniques = sweeper.uniquesFound();
    run.pseudos = sweeper.pseudosFound();
    run.progressDone = sweeper.progressDone();
    std::string prefix = "t";
    prefix += std::to_string(threads);
    prefix += '-';
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
        auto& lines =
            name.find("-pseudo-") != std::string::npos ? run.pseudoLines : run.uniqueLines;
        for (const std::string& line : linesOf(readTextFile(entry.path().string())))
            lines.push_back(line);
    }
    std::sort(run.uniqueLines.begin(), run.uniqueLines.end());
    std::sort(run.pseudoLines.begin(), run.pseudoLines.end());
    return run;
}

// The report from "Finished." on, without the time and the file names
// (which carry the thread count of the run).
std::string reportOf(const std::string& output) {
    const std::size_t start = output.find("\nFinished.");
    if (start == std::string::npos) return "";
    std::string report = output.substr(start);
    report = std::regex_replace(report, std::regex("was [0-9]+d [0-9]+h [0-9]+m"), "was T");
    return report.substr(0, report.find("\nAny puzzles"));
}

std::vector<std::string> progressLinesOf(const std::string& output) {
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(output))
        if (line.find(" puzzles gen'd; ") != std::string::npos) lines.push_back(line);
    return lines;
}

// The grid of the public 17-clue puzzle, with six disjoint sets of two cells
// (a clue and a cell before it) and the other eleven clues as one-cell sets:
// 64 branches at the progress depth, each with unique puzzles of 18 clues and
// pseudo-puzzles of 17.
void fillPairFixture(GridUnavoidables& unavoidables) {
    const std::string grid = solvePuzzle(kPublic17);
    const CellList clues = cluesOf(kPublic17);
    std::vector<CellList> disjoint;
    std::set<int> used(clues.begin(), clues.end());
    for (int i = 0; i < 6; ++i) {
        int other = clues[i] - 1;
        while (used.count(other) || other % 10 == 0)
            --other;
        used.insert(other);
        disjoint.push_back({other, clues[i]});
    }
    for (std::size_t i = 6; i < clues.size(); ++i)
        disjoint.push_back({clues[i]});
    fillUnavoidables(unavoidables, grid, disjoint, {});
}

class Threads : public testing::Test {
  protected:
    void SetUp() override { directory_ = makeTempDirectory(); }
    void TearDown() override { std::filesystem::remove_all(directory_); }
    // Runs the search on 1, 2, 4 and 8 threads and compares each with one.
    void expectSameAsOneThread(const GridUnavoidables& unavoidables, int clueTarget,
                               int solvePercent, const std::string& answers = "",
                               int firstClues = 0) {
        const ThreadedRun one = runThreaded(unavoidables, directory_, clueTarget, solvePercent, 1,
                                            answers, firstClues, config_);
        ASSERT_EQ(one.status, 0) << one.output;
        ASSERT_GT(one.generated, 0);
        for (int threads : {2, 4, 8}) {
            const ThreadedRun many = runThreaded(unavoidables, directory_, clueTarget, solvePercent,
                                                 threads, answers, firstClues, config_);
            EXPECT_EQ(many.status, 0) << threads;
            EXPECT_EQ(many.generated, one.generated) << threads;
            EXPECT_EQ(many.uniques, one.uniques) << threads;
            EXPECT_EQ(many.pseudos, one.pseudos) << threads;
            EXPECT_EQ(many.progressDone, one.progressDone) << threads;
            EXPECT_TRUE(many.candidates == one.candidates) << threads;
            EXPECT_EQ(many.uniqueLines, one.uniqueLines) << threads;
            EXPECT_EQ(many.pseudoLines, one.pseudoLines) << threads;
            EXPECT_EQ(reportOf(many.output), reportOf(one.output)) << threads;
            EXPECT_EQ(progressLinesOf(many.output).size(), progressLinesOf(one.output).size());
        }
        EXPECT_EQ(static_cast<std::int64_t>(one.candidates.size()), one.generated);
        EXPECT_EQ(std::set<std::vector<int>>(one.candidates.begin(), one.candidates.end()).size(),
                  one.candidates.size());
    }
    std::string directory_;
    RunConfig config_ = searchConfig(); // of the searches expectSameAsOneThread runs
};

} // namespace

TEST_F(Threads, SameSearchOnOneAndOnSeveralThreads) {
    GridUnavoidables pairs;
    fillPairFixture(pairs);
    config_ = searchConfig(true);
    {
        SCOPED_TRACE("pairs, pseudos");
        expectSameAsOneThread(pairs, 18, 100);
    }
    {
        // Threads share out the branches below the clues fixed by hand.
        SCOPED_TRACE("pairs, two fixed clues");
        const CellList clues = cluesOf(kPublic17);
        expectSameAsOneThread(pairs, 18, 100,
                              std::to_string(clues[0]) + " " + std::to_string(clues[1]) + "\n", 2);
    }
    config_ = searchConfig();
    {
        SCOPED_TRACE("pairs, counting only");
        expectSameAsOneThread(pairs, 19, 0);
    }

    // The example grid's minimal sets: a real search, cut down by two fixed clues.
    std::string grid;
    std::vector<CellList> disjoint, additional;
    splitDisjoint(goldenSets(0, grid), 64, disjoint, additional);
    GridUnavoidables real;
    fillUnavoidables(real, grid, disjoint, additional);
    SCOPED_TRACE("example grid, minimal sets");
    expectSameAsOneThread(real, static_cast<int>(disjoint.size()) + 3, 0,
                          std::to_string(disjoint[0][0]) + " " + std::to_string(disjoint[1][0]), 2);
}

TEST_F(Threads, ProgressLinesCountTheFinishedBranches) {
    GridUnavoidables pairs;
    fillPairFixture(pairs);
    const ThreadedRun run =
        runThreaded(pairs, directory_, 18, 100, 4, "", 0, searchConfig(false, true));
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = linesOf(run.output);
    const std::regex progress(
        "([0-9]+)/64 \\([0-9]+ puzzles gen'd; [0-9]+ uniques found\\); ETTF 0d 00h 00m");
    const std::regex statistics(
        "   Time spent in solver: [0-9.]+% \\([0-9]+ puzzles / second\\)\\.");
    int expected = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        if (!std::regex_match(lines[i], match, progress)) continue;
        EXPECT_EQ(std::stoi(match[1]), expected++);
        ASSERT_LT(i + 1, lines.size());
        EXPECT_TRUE(std::regex_match(lines[i + 1], statistics)) << lines[i + 1];
    }
    EXPECT_EQ(expected, 64); // lines for 1..63 finished, none for the last
}

TEST_F(Threads, AnInconsistencyInAWorkerEndsTheRun) {
    // Cells 11 and 12 given the same digit: the candidate holding both has
    // no completion, in one of the four branches.
    std::string broken = kExampleGrid;
    broken[1] = broken[0];
    GridUnavoidables unavoidables;
    fillUnavoidables(unavoidables, broken, {{11, 13}, {12, 14}, {15}}, {});
    const ThreadedRun run = runThreaded(unavoidables, directory_, 3, 100, 4);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Something's wrong -- found a puzzle with no solutions"),
              std::string::npos);
    EXPECT_EQ(run.output.find("Finished."), std::string::npos);
}

TEST(PuzzleSink, ConcurrentWritersGiveWholeLinesAndEachPseudoOnce) {
    const std::string directory = makeTempDirectory();
    PuzzleSink sink;
    ASSERT_TRUE(sink.open(directory + "/u.txt", directory + "/p.txt"));
    // Eight threads write the same 200 pseudo-puzzles and 200 uniques each.
    std::vector<FoundPuzzle> records(200);
    for (int i = 0; i < 200; ++i) {
        records[i].completions = 2;
        records[i].clueCount = 2;
        records[i].cells[0] = static_cast<std::uint8_t>(11 + i % 9);
        records[i].cells[1] = static_cast<std::uint8_t>(21 + (i / 9) % 9 + 10 * (i / 81));
    }
    std::vector<std::thread> writers;
    int newPseudos[8] = {};
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&, t] {
            for (const FoundPuzzle& record : records) {
                sink.writeUnique(record, kExampleGrid);
                newPseudos[t] += sink.writePseudo(record, kExampleGrid) == PuzzleSink::Written::New;
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    // The lines are in the partial files until the search is committed.
    sink.close();
    int total = 0;
    for (int count : newPseudos)
        total += count;
    const std::vector<std::string> uniques = linesOf(readTextFile(directory + "/u.txt.partial"));
    const std::vector<std::string> pseudos = linesOf(readTextFile(directory + "/p.txt.partial"));
    std::set<std::string> distinct(pseudos.begin(), pseudos.end());
    EXPECT_EQ(uniques.size(), 1600u);
    for (const std::string& line : uniques)
        ASSERT_EQ(line.size(), 81u);
    EXPECT_EQ(static_cast<int>(distinct.size()), total);
    EXPECT_EQ(pseudos.size(), distinct.size());
    EXPECT_FALSE(sink.uniqueFile().failed());
    std::filesystem::remove_all(directory);
}
