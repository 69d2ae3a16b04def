// Batch searches and JSON records through the built program: -each over a
// file of grids (records, skipped lines, the resume after a kill or a torn
// line, option errors), the -json run of one grid, and a batch split into
// ranges run with GNU parallel, stopped, resumed and merged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/GridSymmetry.h"
#include "search/GridResult.h"
#include "support/TestSupport.h"

namespace {

// The Sudoku-DG grid of the test data: MCN 8, 49 sets; at n = 11 a search
// takes a fraction of a second, at 12 about a second, at 13 it finds 38
// puzzles in about 20 seconds.
std::string dgGrid() {
    return readTextFile(sourcePath("tests/data/dg-grid.txt")).substr(0, 81);
}

ProgramResult sweeper(const std::string& arguments, const std::string& directory) {
    return runProgram(binaryPath("sweeper64") + " " + arguments, "", directory);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The records of a results file, each without its time, sorted.
std::vector<std::string> recordsWithoutTimes(const std::string& name) {
    std::vector<std::string> records;
    for (const std::string& line : linesOf(readTextFile(name))) {
        Result<GridResult> record = parseResultLine(line);
        EXPECT_TRUE(record.ok()) << line;
        if (!record) continue;
        record->seconds = record->cpuSeconds = 0;
        records.push_back(resultLine(*record));
    }
    std::sort(records.begin(), records.end());
    return records;
}

bool haveParallel() {
    return runProgram("command -v parallel >/dev/null && command -v jq >/dev/null").exitStatus == 0;
}

} // namespace

TEST(EachRun, EveryLineGetsItsRecordAndARerunHasNothingLeft) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/Grids.txt", dgGrid() + "\n12345\n" + dgGrid() + " tail\n");
    const ProgramResult first = sweeper("Grids.txt 11 -each -dg -pseudos", directory);
    EXPECT_EQ(first.exitStatus, 0) << first.output;
    const std::vector<std::string> lines = linesOf(first.output);
    ASSERT_GE(lines.size(), 5u) << first.output;
    EXPECT_EQ(lines[0], "Searching every grid of Grids.txt for 11-clue puzzles; results go to "
                        "grids-11-results.jsonl.");
    EXPECT_EQ(lines[1], "2 grids to search.");
    EXPECT_NE(first.output.find("Line 2: Erroneous line encountered (length < 81 ), skipping "
                                "line.\n"),
              std::string::npos);
    EXPECT_EQ(lines.back(), "Finished.  All 2 grids are done (2 searched by this run): 0 "
                            "11-puzzles and 0 pseudo-10-puzzles in grids-11-results.jsonl.");

    const std::vector<std::string> records =
        linesOf(readTextFile(directory + "/grids-11-results.jsonl"));
    ASSERT_EQ(records.size(), 3u);
    const GridResult grid1 = parseResultLine(records[0]).value();
    const GridResult skipped = parseResultLine(records[1]).value();
    const GridResult grid3 = parseResultLine(records[2]).value();
    EXPECT_EQ(grid1.line, 1);
    EXPECT_EQ(grid1.grid, dgGrid());
    EXPECT_EQ(grid1.key, (SearchKey{11, RuleSet::DG, 100, true}));
    EXPECT_EQ(grid1.mcn, 8);
    EXPECT_GT(grid1.candidates, 0);
    EXPECT_TRUE(skipped.wasSkipped());
    EXPECT_EQ(skipped.line, 2);
    EXPECT_EQ(grid3.line, 3);
    EXPECT_EQ(grid3.candidates, grid1.candidates);

    // The -json run of the same grid writes the same record on standard
    // output, and nothing else.
    writeTextFile(directory + "/one.txt", dgGrid() + "\n");
    const ProgramResult json = sweeper("one.txt 11 -json -dg -pseudos 2>/dev/null", directory);
    EXPECT_EQ(json.exitStatus, 0);
    ASSERT_EQ(linesOf(json.output).size(), 1u) << json.output;
    GridResult single = parseResultLine(linesOf(json.output)[0]).value();
    GridResult fromBatch = grid1;
    single.seconds = fromBatch.seconds = single.cpuSeconds = fromBatch.cpuSeconds = 0;
    EXPECT_EQ(resultLine(single), resultLine(fromBatch));

    const ProgramResult again = sweeper("Grids.txt 11 -each -dg -pseudos", directory);
    EXPECT_EQ(again.exitStatus, 0);
    EXPECT_NE(again.output.find("Resuming: 2 of 2 grids are already done (0 puzzles).\n"),
              std::string::npos)
        << again.output;
    EXPECT_NE(again.output.find("(0 searched by this run)"), std::string::npos);
    EXPECT_EQ(linesOf(readTextFile(directory + "/grids-11-results.jsonl")), records);

    // Other settings than those of the records are refused, the file kept.
    const ProgramResult other = sweeper("Grids.txt 11 -each -dg", directory);
    EXPECT_EQ(other.exitStatus, 1);
    EXPECT_NE(other.output.find("holds the results of another search"), std::string::npos);
    EXPECT_EQ(linesOf(readTextFile(directory + "/grids-11-results.jsonl")), records);

    // -each -json: the records on standard output as well.
    writeTextFile(directory + "/two.txt", dgGrid() + "\n");
    const ProgramResult both = sweeper("two.txt 11 -each -json -dg 2>/dev/null", directory);
    EXPECT_EQ(both.exitStatus, 0);
    EXPECT_EQ(both.output, readTextFile(directory + "/two-11-results.jsonl"));
}

TEST(EachRun, TornLastLineIsCutAndItsGridSearchedAgain) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", dgGrid() + "\n" + dgGrid() + "\n");
    ASSERT_EQ(sweeper("g.txt 11 -each -dg", directory).exitStatus, 0);
    const std::string results = directory + "/g-11-results.jsonl";
    const std::vector<std::string> whole = recordsWithoutTimes(results);
    const std::string text = readTextFile(results);
    writeTextFile(results, text.substr(0, text.size() - 40));

    const ProgramResult rerun = sweeper("g.txt 11 -each -dg", directory);
    EXPECT_EQ(rerun.exitStatus, 0);
    EXPECT_NE(rerun.output.find("Note: the last line of g-11-results.jsonl was cut short"),
              std::string::npos)
        << rerun.output;
    EXPECT_NE(rerun.output.find("Resuming: 1 of 2 grids are already done"), std::string::npos);
    EXPECT_EQ(recordsWithoutTimes(results), whole);
}

// Killed while it searches, then run again: the file ends up as an unbroken
// run's, apart from the times. SIGKILL leaves the records written so far;
// SIGINT and SIGTERM end the batch on its "stopped" path, with status 1, the
// grid being searched without a record.
TEST(EachRun, KilledBatchResumesToTheFileOfAnUnbrokenRun) {
    const std::string directory = makeTempDirectory();
    std::string grids;
    for (int i = 0; i < 4; ++i)
        grids += dgGrid() + "\n";
    writeTextFile(directory + "/whole.txt", grids);
    ASSERT_EQ(sweeper("whole.txt 12 -each -dg", directory).exitStatus, 0);

    struct Case {
        const char* signal;
        const char* status;
    };
    for (const Case c : {Case{"KILL", "137\n"}, Case{"TERM", "1\n"}, Case{"INT", "1\n"}}) {
        SCOPED_TRACE(c.signal);
        // Lower case: the results file's name takes the grid file's in lower case.
        std::string cut = std::string("cut-") + c.signal;
        std::transform(cut.begin(), cut.end(), cut.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        writeTextFile(directory + "/" + cut + ".txt", grids);
        const std::string results = directory + "/" + cut + "-12-results.jsonl";
        // Signalled once the first record is in the file (or after two
        // minutes without one).
        const ProgramResult killed = runProgram(
            "{ " + binaryPath("sweeper64") + " " + cut + ".txt 12 -each -dg > " + cut +
                ".log & pid=$!; t=0; while [ ! -s " + cut +
                "-12-results.jsonl ] && [ $t -lt 2400 ]; do sleep 0.05; t=$((t+1)); done; " +
                "kill -" + c.signal + " $pid; wait $pid; echo $?; }",
            "", directory);
        EXPECT_EQ(killed.output, c.status);
        const std::string log = readTextFile(directory + "/" + cut + ".log");
        if (std::string(c.signal) != "KILL") {
            EXPECT_TRUE(log.find("run again with the same arguments to go on.\n") !=
                        std::string::npos)
                << log;
            EXPECT_EQ(log.find("Finished."), std::string::npos) << log;
        }
        const std::size_t kept = linesOf(readTextFile(results)).size();
        EXPECT_GE(kept, 1u);
        EXPECT_LT(kept, 4u);

        const ProgramResult resumed = sweeper(cut + ".txt 12 -each -dg", directory);
        EXPECT_EQ(resumed.exitStatus, 0) << resumed.output;
        EXPECT_NE(resumed.output.find("Resuming: " + std::to_string(kept) + " of 4 grids"),
                  std::string::npos)
            << resumed.output;
        EXPECT_EQ(recordsWithoutTimes(results),
                  recordsWithoutTimes(directory + "/whole-12-results.jsonl"));
    }
}

TEST(EachRun, OptionsAndFilesItCannotWorkWith) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", dgGrid() + "\n");
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"g.txt 11 -each -firstclues 2", 255, "Error: -each and -json cannot be used with"},
        {"g.txt 11 -json -random", 255, "Error: -each and -json cannot be used with"},
        {"g.txt 11 -each -branches 2", 255, "Error: -each and -json cannot be used with"},
        {"g.txt 11 -json -classic", 255, "-branches or -classic."},
        {"missing.txt 11 -each", 1, "is not a file that can be read"},
        {". 11 -each", 1, "is not a file that can be read"},
        {"missing.txt 11 -json", 1, "Unable to open file missing.txt."},
    };
    for (const Case& c : cases) {
        const ProgramResult result = runProgram(
            "{ " + binaryPath("sweeper64") + " " + c.arguments + " 2>&1; }", "", directory);
        EXPECT_EQ(result.exitStatus, c.status) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                    << result.output;
    }
    // Below the MCN the record says there is nothing, and the run succeeds.
    const ProgramResult below = sweeper("g.txt 7 -json -dg 2>/dev/null", directory);
    EXPECT_EQ(below.exitStatus, 0);
    const GridResult record = parseResultLine(linesOf(below.output).at(0)).value();
    EXPECT_EQ(record.mcn, 8);
    EXPECT_EQ(record.candidates, 0);
    EXPECT_TRUE(record.puzzles.empty());
}

// The puzzles of a batch are those the same search writes to its puzzle
// files (about a minute in all).
TEST(EachRun, FindsThePuzzlesOfTheSearchOfOneGrid) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", dgGrid() + "\n");
    ASSERT_EQ(sweeper("g.txt 13 -dg -pseudos -threads 4 > log.txt", directory).exitStatus, 0);
    // The puzzle file of a name, with or without the rules in it.
    const auto sortedLines = [&](const std::string& name) {
        std::vector<std::string> lines;
        for (const std::string suffix : {".dg.txt", ".txt"})
            if (fileExists(directory + "/" + name + suffix))
                lines = linesOf(readTextFile(directory + "/" + name + suffix));
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::vector<std::string> uniques = sortedLines("g-13-puzzles");
    const std::vector<std::string> pseudos = sortedLines("g-pseudo-12-puzzles");
    EXPECT_EQ(uniques.size(), 38u);

    ASSERT_EQ(sweeper("g.txt 13 -each -dg -pseudos -threads 4", directory).exitStatus, 0);
    const GridResult record =
        parseResultLine(linesOf(readTextFile(directory + "/g-13-results.jsonl")).at(0)).value();
    EXPECT_EQ(record.puzzles, uniques);
    EXPECT_EQ(record.pseudoPuzzles, pseudos);
    EXPECT_EQ(record.uniques, 38);
}

TEST(SplitGrids, ParallelRunStoppedResumedAndMergedGivesTheTotalsOfOneRun) {
    if (!haveParallel()) GTEST_SKIP() << "GNU parallel or jq is not installed";
    const std::string directory = makeTempDirectory();
    // Sudoku-DG grids: the test grid three times with a bad line and two
    // grids that break the DG rules.
    const std::string grids = dgGrid() + "\n" + "not a grid\n" + dgGrid() + "\n" + randomGrid(1) +
                              "\n" + dgGrid() + "\n" + randomGrid(2) + "\n";
    writeTextFile(directory + "/grids.txt", grids);
    ASSERT_EQ(sweeper("grids.txt 11 -each -dg -pseudos > one.log", directory).exitStatus, 0);

    const ProgramResult split =
        runProgram(sourcePath("tools/split-grids") + " -d run grids.txt 11 2 " +
                       binaryPath("sweeper64") + " -dg -pseudos",
                   "", directory);
    ASSERT_EQ(split.exitStatus, 0) << split.output;
    EXPECT_NE(split.output.find("3 jobs of up to 2 grids (lines 1 to 6)"), std::string::npos)
        << split.output;
    const std::string run = directory + "/run";
    EXPECT_EQ(linesOf(readTextFile(run + "/jobs.txt")).size(), 3u);
    EXPECT_NE(readTextFile(run + "/slurm.sbatch").find("#SBATCH --array=1-3"), std::string::npos);

    // Stopped after the first job: the merge names the two missing ranges.
    const std::string parallel = "parallel -j 2 --joblog joblog --resume-failed :::: ";
    ASSERT_EQ(
        runProgram("head -n 1 jobs.txt > half.txt && " + parallel + "half.txt", "", run).exitStatus,
        0);
    const ProgramResult partial =
        runProgram(sourcePath("tools/merge-grids") + " run", "", directory);
    EXPECT_EQ(partial.exitStatus, 1);
    EXPECT_NE(partial.output.find("Range 2 (lines 3 to 4) has no results"), std::string::npos)
        << partial.output;
    EXPECT_NE(partial.output.find("Their lines in jobs.txt (for sbatch --array=...): 2,3"),
              std::string::npos);

    ASSERT_EQ(runProgram(parallel + "jobs.txt", "", run).exitStatus, 0);
    const ProgramResult merged =
        runProgram(sourcePath("tools/merge-grids") + " run", "", directory);
    EXPECT_EQ(merged.exitStatus, 0) << merged.output;
    EXPECT_NE(merged.output.find("All 6 lines are done: 3 grids searched, 3 lines skipped.\n"),
              std::string::npos)
        << merged.output;
    EXPECT_NE(merged.output.find("0 unique 11-puzzles, 0 pseudo-10-puzzles"), std::string::npos);
    EXPECT_NE(merged.output.find("Grids by number of 11-puzzles:\n  0: 3\n"), std::string::npos);
    // The merged records are those of the run over the whole file.
    EXPECT_EQ(recordsWithoutTimes(run + "/results.jsonl"),
              recordsWithoutTimes(directory + "/grids-11-results.jsonl"));

    // A record cut short, a record of another search, a line twice: each named.
    const std::string job2 = run + "/jobs/lines-3-4-11-results.jsonl";
    const std::string kept = readTextFile(job2);
    const std::vector<std::string> keptLines = linesOf(kept);
    struct Broken {
        std::string content;
        const char* message;
    };
    const Broken broken[] = {
        {kept.substr(0, kept.size() - 5), "was stopped while writing a record"},
        {keptLines[0] + "\n", "is incomplete: 1 of 2 lines done"},
        {kept + keptLines[1] + "\n", "holds a line twice"},
        {std::regex_replace(kept, std::regex("\"n\":11"), "\"n\":12"),
         "holds records of another search"},
        {std::regex_replace(kept, std::regex("\"line\":1,"), "\"line\":0,"),
         "holds lines outside its range"},
    };
    for (const Broken& b : broken) {
        writeTextFile(job2, b.content);
        const ProgramResult result =
            runProgram(sourcePath("tools/merge-grids") + " run", "", directory);
        EXPECT_EQ(result.exitStatus, 1) << b.message;
        EXPECT_NE(result.output.find(std::string("Range 2 (lines 3 to 4) ") + b.message),
                  std::string::npos)
            << result.output;
    }
}

// Grids of the 17-clue list, one per class of essentially equal grids, each
// in its canonical form: the batch at n = 17 finds exactly the list's
// puzzles of those grids. The list is complete, but a puzzle of a grid may be
// listed under another grid of its class, so both sides are compared in the
// canonical orientation, each puzzle reduced to the least of its images
// under the grid's automorphisms. SWEEPER_LIST17_GRIDS sets how many classes
// (default 2, spread evenly over the classes in the order of their forms),
// SWEEPER_LIST17_THREADS the threads of the search (default 4).
TEST(EachRun, GridsOfThe17ClueListGiveExactlyTheListsPuzzles) {
    const auto setting = [](const char* name, int fallback) {
        const char* value = std::getenv(name);
        return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
    };
    const int wanted = setting("SWEEPER_LIST17_GRIDS", 2);
    const int threads = setting("SWEEPER_LIST17_THREADS", 4);
    const std::vector<std::string> puzzles = linesOf(readTextFile(testDataPath("puzzles17.txt")));
    const std::vector<std::string> solutions =
        linesOf(readTextFile(testDataPath("puzzles17-solutions.txt")));
    ASSERT_EQ(puzzles.size(), solutions.size());

    std::map<std::string, std::vector<std::string>> byClass; // form -> puzzles in its orientation
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        const CanonicalGrid canonical = canonicalForm(solutions[i]);
        byClass[canonical.form].push_back(applySymmetry(canonical.toCanonical, puzzles[i]));
    }
    std::vector<std::string> forms;
    const std::size_t step = std::max<std::size_t>(1, byClass.size() / wanted);
    std::size_t k = 0;
    for (const auto& entry : byClass)
        if (k++ % step == 0 && static_cast<int>(forms.size()) < wanted)
            forms.push_back(entry.first);

    const auto reduced = [](const std::string& form, const std::vector<std::string>& list) {
        const std::vector<GridSymmetry> symmetries = automorphisms(form);
        std::set<std::string> out;
        for (const std::string& puzzle : list) {
            std::string least = puzzle;
            for (const GridSymmetry& symmetry : symmetries)
                least = std::min(least, applySymmetry(symmetry, puzzle));
            out.insert(least);
        }
        return out;
    };

    const std::string directory = makeTempDirectory();
    std::string gridLines;
    for (const std::string& form : forms)
        gridLines += form + "\n";
    writeTextFile(directory + "/list.txt", gridLines);
    const ProgramResult run =
        sweeper("list.txt 17 -each -threads " + std::to_string(threads), directory);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::vector<std::string> records =
        linesOf(readTextFile(directory + "/list-17-results.jsonl"));
    ASSERT_EQ(records.size(), forms.size());
    std::int64_t found = 0;
    for (const std::string& line : records) {
        const GridResult record = parseResultLine(line).value();
        const std::string& form = forms.at(static_cast<std::size_t>(record.line - 1));
        ASSERT_EQ(record.grid, form);
        EXPECT_EQ(reduced(form, record.puzzles), reduced(form, byClass[form]))
            << "line " << record.line << ", " << record.seconds << " s";
        found += record.uniques;
    }
    std::printf("%zu grids of the 17-clue list, %lld puzzles found\n", forms.size(),
                static_cast<long long>(found));
}

TEST(SplitGrids, CatalogueRangesAreListedByTheJobsAndMergedByIndex) {
    if (!haveParallel()) GTEST_SKIP() << "GNU parallel or jq is not installed";
    const std::string directory = makeTempDirectory();
    // Seven clues are below every MCN: the records come at once.
    const ProgramResult split =
        runProgram(sourcePath("tools/split-grids") + " -d run -catalogue 1000 5 " +
                       binaryPath("gridcat") + " 7 2 " + binaryPath("sweeper64") + " -uquick",
                   "", directory);
    ASSERT_EQ(split.exitStatus, 0) << split.output;
    EXPECT_NE(split.output.find("3 jobs of up to 2 grids (indices 1000 to 1004)"),
              std::string::npos)
        << split.output;
    const std::string run = directory + "/run";
    ASSERT_EQ(runProgram("parallel -j 2 --joblog joblog --resume-failed :::: jobs.txt", "", run)
                  .exitStatus,
              0);
    const ProgramResult merged =
        runProgram(sourcePath("tools/merge-grids") + " run", "", directory);
    EXPECT_EQ(merged.exitStatus, 0) << merged.output;
    EXPECT_NE(merged.output.find("All 5 catalogue indices are done: 5 grids searched, 0 lines "
                                 "skipped.\n"),
              std::string::npos)
        << merged.output;
    const std::vector<std::string> listed =
        linesOf(runProgram(binaryPath("gridcat") + " list 1000 5").output);
    const std::vector<std::string> records = linesOf(readTextFile(run + "/results.jsonl"));
    ASSERT_EQ(records.size(), 5u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const GridResult record = parseResultLine(records[i]).value();
        EXPECT_EQ(record.line, 1000 + static_cast<std::int64_t>(i));
        EXPECT_EQ(record.grid, listed.at(i));
    }
}
