// A search split into one job per branch, run with GNU parallel and merged:
// the same puzzles and report as the full run, also after a run stopped
// half-way with a failed job and resumed with --resume-failed; the merge
// refuses, naming the branch, every branch that is missing, doubled,
// foreign, rerun with another n, rules or -solve, stopped, or whose puzzle
// or pseudo-puzzle file is torn, and a damaged or empty branch list, while
// the untouched split still merges to the full totals; bad arguments of the
// split are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

// Drives split-search, the jobs it writes, sweeper64 and merge-search as real programs in
// temporary directories. The main test compares a split, stopped, resumed and merged run with one
// full search, then damages copies of the finished run and expects the merge to refuse them.
// Puzzle files are compared as sorted lines, because the merge may list the same puzzles in
// another order. The other tests cover refused arguments, names that start with a dash, the
// command in the README, and the -branches and -firstclues options that list the branches and run
// one of them.
std::vector<std::string> sortedLines(const std::string& path) {
    std::vector<std::string> lines = linesOf(readTextFile(path));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// From the scope line to the end: what a full search and the merge both print,
// but for the candidate count of the totals line. The search learns sets on
// the way and cuts with them, so branches searched apart generate other
// candidates than one search does; the puzzles are the same.
std::string fullReport(const std::string& output) {
    // Program output ahead of this line is dropped, and an output without it gives an empty
    // string.
    const std::size_t start = output.find("A full search was done");
    if (start == std::string::npos) return "";
    std::string report = output.substr(start);
    const std::size_t totals = report.find("\nTotals: ");
    if (totals != std::string::npos) {
        // The searched text has 9 characters, counting the line end in front, so digits is the
        // index of the number's first digit. "Totals: 1234 " becomes "Totals: <count> ", and the
        // rest of the line is still compared.
        const std::size_t digits = totals + 9;
        report.replace(digits, report.find(' ', digits) - digits, "<count>");
    }
    return report;
}

bool haveParallel() {
    // The shell's own lookup has status 0 when the command is found, so the test that needs it can
    // be skipped elsewhere.
    return runProgram("command -v parallel >/dev/null").exitStatus == 0;
}

// Replaces the first `from` in the file by `to`; false when it is not there.
bool editFile(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = readTextFile(path);
    // Callers assert the result, so a fault whose text has changed its form shows up as a failed
    // edit and not as an undamaged copy.
    const std::size_t at = text.find(from);
    if (at == std::string::npos) return false;
    writeTextFile(path, text.replace(at, from.size(), to));
    return true;
}

ProgramResult merge(const std::string& directory, const std::string& run) {
    // The braces send the messages on standard error into the same output as the report, so one
    // string can be searched for both. The run is named relative to the directory.
    return runProgram("{ " + sourcePath("tools/merge-search") + " " + run + " 2>&1; }", "",
                      directory);
}

} // namespace

TEST(SplitMerge, ParallelRunResumedAndMergedGivesTheFullSearch) {
    if (!haveParallel()) GTEST_SKIP() << "GNU parallel is not installed";
    const std::string directory = makeTempDirectory();
    const std::string grid = readTextFile(sourcePath("tests/data/dg-grid.txt"));
    // The full search gets a directory of its own because it and the merge write files of the same
    // names, which are compared below.
    std::filesystem::create_directory(directory + "/full");
    writeTextFile(directory + "/full/dg-grid.txt", grid);
    writeTextFile(directory + "/dg-grid.txt", grid);
    const std::string sweeper = binaryPath("sweeper64");

    // The full search (on threads, which give the same puzzles as one).
    const ProgramResult full =
        runProgram(sweeper + " dg-grid.txt 13 -dg -pseudos -threads 8", "", directory + "/full");
    ASSERT_EQ(full.exitStatus, 0) << full.output;
    // Fixes the expected total, so that the comparisons below cannot pass on two equally empty
    // results.
    ASSERT_NE(full.output.find("There are 38 13-puzzles for this grid"), std::string::npos);

    // Arguments are the run directory, the grid, n = 13, the branch depth 2, and then the program
    // with the options to hand on to the jobs.
    const ProgramResult split = runProgram(
        sourcePath("tools/split-search") + " -d run dg-grid.txt 13 2 " + sweeper + " -dg -pseudos",
        "", directory);
    ASSERT_EQ(split.exitStatus, 0) << split.output;
    EXPECT_NE(split.output.find("--resume-failed"), std::string::npos);
    const std::string run = directory + "/run";
    const std::vector<std::string> branches = linesOf(readTextFile(run + "/branches.txt"));
    // Line i of branches.txt and line i of jobs.txt belong to the same branch; the branch numbers
    // in the merge's messages rely on this.
    ASSERT_EQ(branches.size(), linesOf(readTextFile(run + "/jobs.txt")).size());
    // More than 8, so that running only the first 8 jobs leaves branch 9 undone.
    ASSERT_GT(branches.size(), 8u);
    EXPECT_TRUE(fileExists(run + "/dg-grid.unav.dg.txt")); // computed once, before the jobs
    // Branch numbers count from 1 as in the merge's messages, hence the index - 1. A branch line
    // "3 17" becomes "3-17", the form used in the names of its files.
    const auto suffix = [&](std::size_t index) {
        std::string text = branches[index - 1];
        std::replace(text.begin(), text.end(), ' ', '-');
        return text;
    };
    const auto summaryName = [&](std::size_t index) {
        return "dg-grid-13-summary-" + suffix(index) + ".dg.json";
    };
    using Name = std::function<std::string(std::size_t)>;
    const auto uniqueName = [&](std::size_t index) {
        return "dg-grid-13-puzzles-" + suffix(index) + ".dg.txt";
    };
    // Pseudo-puzzle files carry 12, one less than n = 13.
    const auto pseudoName = [&](std::size_t index) {
        return "dg-grid-pseudo-12-puzzles-" + suffix(index) + ".dg.txt";
    };
    // The start of a message about one branch, with the clues as they stand in branches.txt. It
    // ends in a blank so that the fault can be added.
    const auto named = [&](std::size_t index) {
        return "Branch " + std::to_string(index) + " (" + branches[index - 1] + ") ";
    };

    // Stopped after the first half of the jobs, one of which failed (its
    // partial file cannot be created): the merge names what is missing.
    std::filesystem::create_directory(run + "/" + uniqueName(3) + ".partial");
    // The four colons make parallel read its jobs from the file named next. The joblog records
    // each job's exit status, which --resume-failed uses to run failed jobs again and go on with
    // those not yet started.
    const std::string parallel = "parallel -j 8 --joblog joblog --resume-failed :::: ";
    EXPECT_NE(
        runProgram("head -n 8 jobs.txt > half.txt && " + parallel + "half.txt", "", run).exitStatus,
        0);
    const ProgramResult partial = merge(directory, "run");
    EXPECT_EQ(partial.exitStatus, 1);
    EXPECT_NE(partial.output.find(named(3) + "has no summary (" + summaryName(3) + " is missing"),
              std::string::npos)
        << partial.output;
    EXPECT_NE(partial.output.find(named(9) + "has no summary"), std::string::npos);
    // Of the 8 jobs started, number 3 failed, so 7 branches are finished. With 20 branches the
    // message would read "13 of 20".
    EXPECT_NE(partial.output.find(std::to_string(branches.size() - 7) + " of " +
                                  std::to_string(branches.size()) +
                                  " branches are missing or unfinished: no totals.\n"),
              std::string::npos);
    // A refused merge must not leave a puzzle file that looks like a result.
    EXPECT_FALSE(fileExists(run + "/dg-grid-13-puzzles.dg.txt"));

    // Resumed as the README says: the failed job runs again, and the others.
    std::filesystem::remove(run + "/" + uniqueName(3) + ".partial");
    // The first 8 lines of jobs.txt are those of half.txt, so the entries already in the joblog
    // still fit their jobs.
    ASSERT_EQ(runProgram(parallel + "jobs.txt", "", run).exitStatus, 0);
    // One header line, one entry for each job and a second entry for job 3, which ran twice: 20
    // branches would give 22 lines. More would mean that finished jobs were run again.
    EXPECT_EQ(linesOf(readTextFile(run + "/joblog")).size(), branches.size() + 2);
    const ProgramResult merged = merge(directory, "run");
    ASSERT_EQ(merged.exitStatus, 0) << merged.output;
    // A search backwards from position 0 can only match at the start, so the output must begin
    // with this line.
    EXPECT_EQ(
        merged.output.rfind("All " + std::to_string(branches.size()) + " branches finished.\n", 0),
        0u);
    EXPECT_EQ(fullReport(merged.output), fullReport(full.output));
    EXPECT_EQ(sortedLines(run + "/dg-grid-13-puzzles.dg.txt"),
              sortedLines(directory + "/full/dg-grid-13-puzzles.dg.txt"));
    EXPECT_EQ(sortedLines(run + "/dg-grid-pseudo-12-puzzles.dg.txt"),
              sortedLines(directory + "/full/dg-grid-pseudo-12-puzzles.dg.txt"));
    const std::string mergedSummary = readTextFile(run + "/dg-grid-13-summary.dg.json");
    const std::string fullSummary = readTextFile(directory + "/full/dg-grid-13-summary.dg.json");
    // Only members that must be equal are compared; the candidate count may differ, for the reason
    // given at fullReport.
    for (const char* member : {"uniques", "pseudos", "grid", "rules", "n"}) {
        const std::string key = std::string("  \"") + member + "\": ";
        const std::size_t at = fullSummary.find(key);
        ASSERT_NE(at, std::string::npos) << member;
        // Takes the line with its line end, so the value must match in full and not just as the
        // beginning of a longer one.
        const std::string line = fullSummary.substr(at, fullSummary.find('\n', at) - at + 1);
        EXPECT_NE(mergedSummary.find(line), std::string::npos) << line << mergedSummary;
    }
    EXPECT_NE(mergedSummary.find("  \"complete\": true\n"), std::string::npos);

    // Which branches found puzzles, for the faults that need lines.
    std::size_t withPuzzles = 0;
    // Stops at the first branch whose puzzle file has content; 0 stands for none, as branch
    // numbers start at 1. The faults that cut a puzzle file need such a branch.
    for (std::size_t i = 1; i <= branches.size() && withPuzzles == 0; ++i)
        if (!readTextFile(run + "/" + uniqueName(i)).empty()) withPuzzles = i;
    ASSERT_GT(withPuzzles, 0u);
    const std::string firstPuzzle = linesOf(readTextFile(run + "/" + uniqueName(withPuzzles)))[0];

    // The merge prints the searched clues with commas, so "3 17" in the branch list is expected as
    // "3,17".
    std::string secondClues = branches[1];
    std::replace(secondClues.begin(), secondClues.end(), ' ', ',');

    // Each fault on a copy of the finished run: refused with status 1, the
    // branch named, and its line listed to run again.
    const std::string branchClues = "sh -c 'printf \"%s\\n\" \"$1\" | " + sweeper +
                                    " ./dg-grid.txt \"$2\" -dg -pseudos -firstclues 2 $3' sh ";
    const struct Fault {
        std::string what;
        // Gets the path of the copy and damages only that; the finished run stays whole for the
        // next fault.
        std::function<void(const std::string&)> make;
        // Searched for as a part of the output, so a text may stop short of the end of the real
        // message.
        std::string message;
        std::string rerun; // the lines of jobs.txt to run again, "" for none
    } faults[] = {
        {"missing branch",
         [&](const std::string& d) { std::filesystem::remove(d + "/" + summaryName(4)); },
         named(4) + "has no summary (" + summaryName(4) + " is missing", "4"},
        {"doubled branch",
         [&](const std::string& d) {
             ASSERT_TRUE(editFile(d + "/branches.txt", branches[4] + "\n", branches[3] + "\n"));
         },
         "branches.txt line 5 holds (" + branches[3] + "), not branch 5 (" + branches[4] + ").\n",
         ""},
        {"a line missing from the branch list",
         [&](const std::string& d) {
             ASSERT_TRUE(editFile(d + "/branches.txt", branches[6] + "\n", ""));
         },
         "branches.txt holds " + std::to_string(branches.size() - 1) + " lines, not the " +
             std::to_string(branches.size()) + " branches of the split.\n",
         ""},
        {"empty branch list", [&](const std::string& d) { writeTextFile(d + "/branches.txt", ""); },
         "branches.txt holds 0 lines, not the " + std::to_string(branches.size()) +
             " branches of the split.\n",
         ""},
        {"foreign branch",
         [&](const std::string& d) {
             // All three files of branch 2 take the names of branch 3. They agree with one
             // another, so it is the clues recorded in the summary that give them away.
             for (const Name& name : {Name(summaryName), Name(uniqueName), Name(pseudoName)})
                 std::filesystem::copy_file(d + "/" + name(2), d + "/" + name(3),
                                            std::filesystem::copy_options::overwrite_existing);
         },
         named(3) + "searched another branch ([" + secondClues + "])", "3"},
        {"rerun with -solve 30",
         [&](const std::string& d) {
             // The inner sh gets the clues as $1, n as $2 and the further options as $3. In the
             // script $3 has no quotes, so "-solve 30" splits into two words, and into none when
             // it is left out.
             ASSERT_EQ(
                 runProgram(branchClues + "'" + branches[5] + "' 13 '-solve 30'", "", d).exitStatus,
                 0);
             // The sample has names of its own: the branch's files are intact.
             ASSERT_EQ(merge(d, ".").exitStatus, 0);
             // The merge just above succeeded and wrote this file. It has to go, as the loop below
             // takes its absence as proof that the damaged copy was refused.
             std::filesystem::remove(d + "/dg-grid-13-puzzles.dg.txt");
             // Only now does the sample's summary replace that of branch 6, which makes the fault.
             std::filesystem::copy_file(d + "/dg-grid-13-summary-" + suffix(6) + "-sample.dg.json",
                                        d + "/" + summaryName(6),
                                        std::filesystem::copy_options::overwrite_existing);
         },
         named(6) + "was run with -solve 30, not 100", "6"},
        {"rerun with another n",
         [&](const std::string& d) {
             // This run writes its summary under a name with 12 in it, so it has to be copied over
             // the one for 13 before the merge will read it.
             ASSERT_EQ(runProgram(branchClues + "'" + branches[6] + "' 12", "", d).exitStatus, 0);
             std::filesystem::copy_file(d + "/dg-grid-12-summary-" + suffix(7) + ".dg.json",
                                        d + "/" + summaryName(7),
                                        std::filesystem::copy_options::overwrite_existing);
         },
         named(7) + "was run for n = 12, not 13", "7"},
        {"rerun under other rules",
         [&](const std::string& d) {
             // Only the recorded rules change; the file keeps its .dg name, so the merge has to
             // look inside.
             ASSERT_TRUE(editFile(d + "/" + summaryName(8), "\"rules\": \"dg\"",
                                  "\"rules\": \"standard\""));
         },
         named(8) + "was run under other rules (\"standard\", not \"dg\")", "8"},
        {"stopped branch",
         [&](const std::string& d) {
             ASSERT_TRUE(
                 editFile(d + "/" + summaryName(9), "\"complete\": true", "\"complete\": false"));
         },
         named(9) + "did not finish", "9"},
        {"torn puzzle file",
         [&](const std::string& d) {
             const std::string path = d + "/" + uniqueName(withPuzzles);
             const std::string text = readTextFile(path);
             // A line is 81 cells and a line end, 82 characters. Cutting 40 leaves 42 characters
             // of the last puzzle and no line end.
             writeTextFile(path, text.substr(0, text.size() - 40));
         },
         named(withPuzzles) + "has a torn or damaged unique puzzle file (" +
             uniqueName(withPuzzles),
         std::to_string(withPuzzles)},
        {"a line lost from a puzzle file",
         [&](const std::string& d) {
             const std::string path = d + "/" + uniqueName(withPuzzles);
             const std::string text = readTextFile(path);
             // Cutting 82 characters removes exactly one whole line. What remains is well formed,
             // so only the count in the branch's summary shows the loss.
             writeTextFile(path, text.substr(0, text.size() - 82));
         },
         named(withPuzzles) + "counts", std::to_string(withPuzzles)},
        {"torn pseudo-puzzle file",
         [&](const std::string& d) {
             // Writes 50 of the 81 cells. The summary's count is raised to 1 to go with it, so
             // that the torn line is the fault and not a line that was never counted. The edit
             // needs a branch that had no pseudo-puzzles.
             writeTextFile(d + "/" + pseudoName(10), firstPuzzle.substr(0, 50));
             ASSERT_TRUE(editFile(d + "/" + summaryName(10), "\"pseudos\": 0,", "\"pseudos\": 1,"));
         },
         named(10) + "has a torn or damaged pseudo-puzzle file (" + pseudoName(10), "10"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        const std::string copy = directory + "/fault";
        // Starts from a new copy each time, so that faults do not add up.
        std::filesystem::remove_all(copy);
        std::filesystem::copy(run, copy, std::filesystem::copy_options::recursive);
        // The finished run already holds a merged puzzle file. Without this the check at the end
        // of the loop would find the old one.
        std::filesystem::remove(copy + "/dg-grid-13-puzzles.dg.txt");
        // An ASSERT that fails inside the function leaves only that function, so the merge and the
        // checks below still run.
        fault.make(copy);
        const ProgramResult refused = merge(directory, "fault");
        EXPECT_EQ(refused.exitStatus, 1) << refused.output;
        EXPECT_NE(refused.output.find(fault.message), std::string::npos) << refused.output;
        // Faults in the branch list have no branch to run again, so their rerun text is empty and
        // no such line is looked for.
        if (!fault.rerun.empty()) {
            EXPECT_NE(refused.output.find("Their lines in jobs.txt (for sbatch --array=...): " +
                                          fault.rerun + "\n"),
                      std::string::npos)
                << refused.output;
        }
        // The report with the puzzle total must be absent, not just preceded by an error.
        EXPECT_EQ(refused.output.find("There are"), std::string::npos);
        EXPECT_FALSE(fileExists(copy + "/dg-grid-13-puzzles.dg.txt"));
    }

    // A pseudo-puzzle reached from two branches is merged once.
    std::string pseudo = firstPuzzle;
    // Takes away the first given clue of a 13-puzzle, which leaves 12 clues as in the
    // pseudo-puzzle files: "0030..." becomes "0000...".
    pseudo[pseudo.find_first_not_of('0')] = '0';
    // Both branches hold the same line and count it once each. This changes the run itself, so it
    // has to come after the faults, which copy it.
    for (const std::size_t i : {std::size_t{11}, std::size_t{12}}) {
        writeTextFile(run + "/" + pseudoName(i), pseudo + "\n");
        ASSERT_TRUE(editFile(run + "/" + summaryName(i), "\"pseudos\": 0,", "\"pseudos\": 1,"));
    }
    const ProgramResult once = merge(directory, "run");
    ASSERT_EQ(once.exitStatus, 0) << once.output;
    EXPECT_EQ(readTextFile(run + "/dg-grid-pseudo-12-puzzles.dg.txt"), pseudo + "\n");
    // The two counts of 1 come out as one pseudo-puzzle, and the 38 unique puzzles are unchanged.
    EXPECT_NE(once.output.find(", 38 unique puzzles, 1 pseudo-puzzles; summary in "
                               "dg-grid-13-summary.dg.json.\n"),
              std::string::npos)
        << once.output;
    std::filesystem::remove_all(directory);
}

TEST(SplitMerge, BadArgumentsAreRefused) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", readTextFile(sourcePath("tests/data/dg-grid.txt")));
    const std::string split = sourcePath("tools/split-search") + " ";
    const std::string sweeper = binaryPath("sweeper64");
    // Each message is a part of the expected output. In the case with n = 7 the grid's MCN under
    // these rules is 8, so seven clues cannot reach eight disjoint sets.
    const struct {
        std::string arguments, message;
    } cases[] = {
        {"g.txt 13", "usage: split-search"},
        {"g.txt 13 0 " + sweeper, "m must be at least 1"},
        {"g.txt x 2 " + sweeper, "n must be a number"},
        {"none.txt 13 2 " + sweeper, "grid file 'none.txt' not found"},
        {"g.txt 13 2 ./no-such-program", "not found or not executable"},
        {"g.txt 13 2 " + sweeper + " -dg -firstclues 3", "option -firstclues cannot be used"},
        {"g.txt 13 2 " + sweeper + " -unav none.txt", "unavoidables file 'none.txt' not found"},
        // Sudoku-X rules reject the grid: the program's message is passed on.
        {"g.txt 13 2 " + sweeper + " -x", "not a valid completed grid"},
        // Below the MCN there is nothing to search.
        {"-d low g.txt 7 2 " + sweeper + " -dg", "There does not exist a 7"},
        // The grid would be overwritten by the split's own files.
        {"named/branches.txt 13 2 " + sweeper + " -dg",
         "grid file 'branches.txt' has the name of one of the split's own files"},
        {"named/split.conf 13 2 " + sweeper + " -dg",
         "has the name of one of the split's own files"},
    };
    // The files in here are good grids, so their names are the only reason to refuse them. They
    // must exist before the loop runs.
    std::filesystem::create_directory(directory + "/named");
    writeTextFile(directory + "/named/branches.txt", readTextFile(directory + "/g.txt"));
    writeTextFile(directory + "/named/split.conf", readTextFile(directory + "/g.txt"));
    for (const auto& c : cases) {
        const ProgramResult result =
            runProgram("{ " + split + c.arguments + " 2>&1; }", "", directory);
        // Status 1 holds for the script's own checks and also where the message comes from the
        // program it calls.
        EXPECT_EQ(result.exitStatus, 1) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                    << result.output;
    }
    const ProgramResult notSplit =
        runProgram("{ " + sourcePath("tools/merge-search") + " . 2>&1; }", "", directory);
    EXPECT_EQ(notSplit.exitStatus, 1);
    // This directory holds grids but was not made by a split, and the merge has to say so.
    EXPECT_NE(notSplit.output.find("holds no split search"), std::string::npos);

    // Many branches: a warning that names a smaller depth, and the split goes on.
    const ProgramResult many =
        runProgram("{ " + split + "-d many g.txt 13 7 " + sweeper + " -dg 2>&1; }", "", directory);
    // Depth 7 is still below the MCN of 8, so it is allowed; the large number of jobs gives a
    // warning and not a failure.
    EXPECT_EQ(many.exitStatus, 0) << many.output;
    EXPECT_NE(many.output.find("split-search: warning: 110592 branches of depth 7, one job each; "
                               "a smaller m gives fewer, longer jobs\n"),
              std::string::npos)
        << many.output;
    std::filesystem::remove_all(directory);
}

TEST(SplitMerge, FileNamesThatLookLikeOptionsAreSafe) {
    // A grid file and a run directory whose names start with "-": every
    // command of the scripts and the jobs takes them as names.
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/-g.txt", readTextFile(sourcePath("tests/data/dg-grid.txt")));
    const std::string sweeper = binaryPath("sweeper64");
    // The word after -d is taken as the directory even though it looks like an option, and the
    // next one as the grid.
    const ProgramResult split = runProgram("{ " + sourcePath("tools/split-search") +
                                               " -d -run -g.txt 11 1 " + sweeper + " -dg 2>&1; }",
                                           "", directory);
    ASSERT_EQ(split.exitStatus, 0) << split.output;
    // Each line of jobs.txt is a whole command, so sh can run the file one job after the other. It
    // starts outside the run directory, unlike the parallel run above, so the lines have to find
    // that directory themselves. The "./" keeps sh from reading the name as an option.
    ASSERT_EQ(runProgram("sh ./-run/jobs.txt", "", directory).exitStatus, 0);
    const ProgramResult merged =
        runProgram("{ " + sourcePath("tools/merge-search") + " -run 2>&1; }", "", directory);
    ASSERT_EQ(merged.exitStatus, 0) << merged.output;
    // A search that finds nothing is still a finished result, with status 0, a puzzle file and a
    // summary marked complete.
    EXPECT_NE(merged.output.find("No 11-puzzle exists for this grid (all puzzles were solved).\n"),
              std::string::npos)
        << merged.output;
    EXPECT_TRUE(fileExists(directory + "/-run/-g-11-puzzles.dg.txt"));
    EXPECT_NE(readTextFile(directory + "/-run/-g-11-summary.dg.json").find("\"complete\": true"),
              std::string::npos);
    std::filesystem::remove_all(directory);
}

TEST(SplitMerge, TheReadmeResumesWithResumeFailed) {
    // GNU parallel's --resume skips the jobs that failed or were killed;
    // --resume-failed runs them again, as the run above shows.
    const std::string readme = readTextFile(sourcePath("README.md"));
    EXPECT_NE(readme.find("parallel --joblog run17/joblog --resume-failed < run17/jobs.txt"),
              std::string::npos);
    // Guards against the old command coming back. The command expected above does not match, since
    // "-failed" stands between "--resume" and the "<".
    EXPECT_EQ(readme.find("--resume <"), std::string::npos);
    EXPECT_EQ(readme.find("`--resume` skips"), std::string::npos);
}

TEST(SplitMerge, BranchListLinesRunOneBranchEach) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", readTextFile(sourcePath("tests/data/dg-grid.txt")));
    const std::string sweeper = binaryPath("sweeper64") + " g.txt 13 -dg -solve 0";
    // Keeps only the lines made of digits and blanks, which are the branches. "3 17" stays, while
    // a line with any other character is dropped.
    const auto branchLines = [](const std::string& output) {
        std::vector<std::string> lines;
        for (const std::string& line : linesOf(output))
            if (!line.empty() && line.find_first_not_of("0123456789 ") == std::string::npos)
                lines.push_back(line);
        return lines;
    };
    const ProgramResult one = runProgram(sweeper + " -branches 1", "", directory);
    const ProgramResult two = runProgram(sweeper + " -branches 2", "", directory);
    ASSERT_EQ(two.exitStatus, 0);
    const std::vector<std::string> first = branchLines(one.output), pairs = branchLines(two.output);
    // Two or more first clues are needed for the checks of the first and the last pair to mean
    // something.
    ASSERT_GE(first.size(), 2u);
    // Each first clue is joined with the same number of second clues: 4 first clues with 5 each
    // would give 20 pairs.
    ASSERT_EQ(pairs.size() % first.size(), 0u);
    // Set 0 outermost, in the order the search visits the branches.
    EXPECT_EQ(pairs.front().substr(0, first[0].size() + 1), first[0] + " ");
    // The added blank ends the clue, so "1 " does not match a line that starts with "12 5".
    EXPECT_EQ(pairs.back().substr(0, first.back().size() + 1), first.back() + " ");
    // Listing the branches must stop before the search.
    EXPECT_EQ(two.output.find("Beginning search"), std::string::npos);

    // The branch is read from standard input as one line of the list, with -firstclues giving the
    // number of clues in it.
    const ProgramResult branch = runProgram(sweeper + " -firstclues 2", pairs[1] + "\n", directory);
    EXPECT_EQ(branch.exitStatus, 0);
    std::string named = pairs[1];
    // The report separates the clues by a comma and a blank, so "3 17" is expected as "3, 17".
    // Replacing the first blank is enough for two clues.
    named.replace(named.find(' '), 1, ", ");
    EXPECT_NE(branch.output.find("searched the branch whose first clues are " + named + "\n"),
              std::string::npos)
        << branch.output;

    // Deeper than the MCN: the note, then one clue from every disjoint set.
    const ProgramResult deep =
        runProgram("{ " + sweeper + " -branches 99 | head -n 20; }", "", directory);
    EXPECT_NE(deep.output.find("Note: the maximum number of clues you can specify is 8 for this "
                               "grid\n(=the MCN of this grid).\n"),
              std::string::npos)
        << deep.output;
    // Checked before the first line is taken, as indexing an empty list is undefined.
    ASSERT_FALSE(branchLines(deep.output).empty());
    const std::string deepest = branchLines(deep.output)[0];
    // Seven blanks separate eight clues: the depth of 99 was cut to the MCN of 8.
    EXPECT_EQ(std::count(deepest.begin(), deepest.end(), ' '), 7) << deepest;
    // Not all systems have this device, so the check is left out where it does not exist.
    if (fileExists("/dev/full")) {
        // Both streams of the program go to the full device, but the echo after it writes to the
        // captured output. The result is therefore the exit status alone, and losing part of a
        // branch list has to count as a failure.
        const ProgramResult full =
            runProgram("{ " + sweeper + " -branches 2 > /dev/full 2>&1; echo $?; }", "", directory);
        EXPECT_EQ(full.output, "1\n");
    }
    std::filesystem::remove_all(directory);
}
