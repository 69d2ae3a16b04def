// The batch search's library: result records as JSON lines, the results file
// read back and resumed (torn last line, foreign records, the lock), and the
// grid loop over a file with a stand-in search that finds made-up puzzles.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "search/BatchSearch.h"
#include "support/TestSupport.h"

namespace {

// Finds, for each grid, as many "puzzles" as its first digit: the grid with
// all but k cells emptied; a search of the grid `failOn` fails.
class StandInSearch : public GridSearch {
  public:
    // Answers from the grid text alone, so a test can work out the expected record. The failing
    // and stopping cases return before any candidates are counted.
    GridSearchOutcome search(const char* gridText, const ComputedSets& sets,
                             int clueTarget) override {
        GridSearchOutcome outcome;
        // Noted before the failing and stopping cases, so the list holds attempts, not just
        // finished searches. It grows over several runs when a test reuses the object.
        searched.push_back(gridText);
        if (gridText == failOn) {
            outcome.complete = false;
            outcome.failure = "made to fail";
            return outcome;
        }
        if (gridText == stopDuring) {
            // Part of an answer, as a search stopped half-way has.
            outcome.stopped = true;
            outcome.puzzles.push_back(std::string(81, '0'));
            return outcome;
        }
        // Carries the number of sets into the result, so that a test can compare it with the
        // record's own set count.
        outcome.candidates = 1000 + static_cast<std::int64_t>(sets.sets.size());
        const int count = gridText[0] - '0';
        // Puzzle k keeps the cells (7p + k) % 81, which are distinct because 7 and 81 share no
        // factor. With 20 clues, k = 4 reaches cell 0 (4 + 7 * 11 = 81) and k = 3 does not, so
        // puzzle 4 comes out before puzzle 3 but sorts after it. A grid that starts with 4 or more
        // thus gives an unsorted list.
        for (int k = count; k > 0; --k) {
            std::string puzzle(81, '0');
            for (int p = 0; p < clueTarget; ++p)
                puzzle[(p * 7 + k) % 81] = gridText[(p * 7 + k) % 81];
            outcome.puzzles.push_back(puzzle);
        }
        if (withPseudos) outcome.pseudoPuzzles.push_back(std::string(81, '0'));
        // Raised only after a full answer: this grid's record is to be kept and the batch is to
        // end before the next grid.
        if (stopAfterThis != nullptr) stopAfterThis->store(true);
        return outcome;
    }
    std::vector<std::string> searched;
    std::string failOn;
    std::string stopDuring;
    bool withPseudos = false;
    // Not owned; the flag has to outlive the searches that set it.
    std::atomic<bool>* stopAfterThis = nullptr;
};

// Keeps the latest start report, the latest progress and the skipped lines. Reused over several
// runs, it holds the reports of the last run but the skipped lines of them all.
class RecordingEvents : public BatchEvents {
  public:
    void started(const BatchProgress& progress) override { first = progress; }
    void lineSkipped(std::int64_t line, const std::vector<std::string>& problems) override {
        // Reads the first problem without a check, so a skipped line must come with at least one.
        skipped.push_back(std::to_string(line) + ": " + problems[0]);
    }
    void gridDone(const GridResult&, const BatchProgress& progress) override { last = progress; }
    BatchProgress first, last;
    std::vector<std::string> skipped;
};

SearchKey keyOf(int n) {
    SearchKey key;
    key.clueTarget = n;
    return key;
}

struct Batch {
    // Members are initialised in the order they are declared, so the directory has to stay above
    // the two names built from it.
    std::string directory = makeTempDirectory();
    std::string gridName = directory + "/grids.txt";
    std::string resultsName = directory + "/grids-20-results.jsonl";
};

// Plays one whole run of the batch program: opens the results, goes over the grid file and lets go
// of both. Calling it again on the same Batch is therefore a resume. The grid file must have been
// written before.
BatchOutcome runOver(const Batch& batch, GridSearch& search, BatchEvents& events,
                     const std::atomic<bool>* stop = nullptr, int n = 20) {
    ResultsFile results;
    BatchOutcome outcome;
    // A refused results file ends the run here with status 1, before the grid file is opened.
    if (const Result<void> opened = results.open(batch.resultsName, keyOf(n)); !opened) {
        outcome.status = 1;
        outcome.error = opened.message();
        return outcome;
    }
    std::FILE* file = std::fopen(batch.gridName.c_str(), "rb");
    BatchSettings settings;
    // The same key as the results file was opened with, so the new records match those already
    // there.
    settings.key = keyOf(n);
    settings.fullUnavoidables = false;
    outcome = runBatch(file, results, settings, search, events, stop);
    std::fclose(file);
    return outcome;
}

// The records of a results file without their times, sorted.
std::vector<std::string> recordsWithoutTimes(const std::string& name) {
    std::vector<std::string> records;
    std::istringstream lines(readTextFile(name));
    for (std::string line; std::getline(lines, line);) {
        Result<GridResult> record = parseResultLine(line);
        EXPECT_TRUE(record.ok()) << line;
        // EXPECT_TRUE does not leave the function, so a line that failed to parse has to be passed
        // over before it is dereferenced.
        if (!record) continue;
        // Times differ from run to run; with both at zero, records of equal content become equal
        // text.
        record->seconds = record->cpuSeconds = 0;
        records.push_back(resultLine(*record));
    }
    std::sort(records.begin(), records.end());
    return records;
}

// Six lines, four of them grids: 1 is plain, 2 is too short, 3 has text after the grid, 4 has the
// right length but is no valid grid, 5 ends in a carriage return and 6 has no line end. Tests rely
// on these line numbers.
std::string gridsWithBadLines() {
    return randomGrid(1) + "\n" + "12345\n" + randomGrid(2) + " trailing text\n" +
           std::string(81, '1') + "\n" + randomGrid(3) + "\r\n" + randomGrid(4);
}

class BatchTest : public testing::Test {
  protected:
};

} // namespace

TEST(GridResultRecord, RoundTripsAndRefusesWhatIsNotARecord) {
    GridResult result;
    result.line = 7;
    result.grid = randomGrid(5);
    result.key = {17, RuleSet::DG, 50, true};
    result.mcn = 11;
    result.setCount = 345;
    // Too large for 32 bits, so a narrowing on the way out or back would show.
    result.candidates = 123456789012LL;
    result.uniques = 1;
    // 64 zeros and 17 ones make 81 cells with 17 clues, in keeping with the n of the key and the
    // one unique counted above.
    result.puzzles = {std::string(64, '0') + std::string(17, '1')};
    result.seconds = 1.23456;
    result.cpuSeconds = 4.5;
    const std::string line = resultLine(result);
    // The results file is read line by line, so a record must not contain a line end itself.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const Result<GridResult> back = parseResultLine(line);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->key, result.key);
    EXPECT_EQ(back->candidates, result.candidates);
    EXPECT_EQ(back->puzzles, result.puzzles);
    // Seconds are written with three decimals: 1.23456 comes back as 1.235.
    EXPECT_DOUBLE_EQ(back->seconds, 1.235);
    EXPECT_DOUBLE_EQ(back->cpuSeconds, 4.5);
    // The first writing may round; from then on, reading and writing again must give the same
    // text.
    EXPECT_EQ(resultLine(*back), resultLine(parseResultLine(resultLine(*back)).value()));

    GridResult skipped;
    skipped.line = 2;
    // Five characters are accepted as a grid here because the record states why the line was
    // skipped.
    skipped.grid = "12345";
    skipped.skipped = {"Erroneous line encountered (length < 81 ), skipping line."};
    ASSERT_TRUE(parseResultLine(resultLine(skipped)).ok());
    EXPECT_TRUE(parseResultLine(resultLine(skipped))->wasSkipped());

    // Takes one good record and spoils one thing at a time: the closing brace, a count that
    // disagrees with the puzzles, an unknown rule name, a fraction, a number beyond 64 bits, a
    // negative, a string for a number. If a pattern no longer matched, the line would stay good
    // and the check would fail, so a renamed field is noticed.
    for (const std::string& bad :
         {line.substr(0, line.size() - 1), std::string(""), std::string("[1,2]"),
          std::string("{\"line\":1}"),
          std::regex_replace(line, std::regex("\"uniques\":1"), "\"uniques\":2"),
          std::regex_replace(line, std::regex("\"rules\":\"dg\""), "\"rules\":\"hex\""),
          std::regex_replace(line, std::regex("\"line\":7"), "\"line\":7.5"),
          std::regex_replace(line, std::regex("\"candidates\":[0-9]+"), "\"candidates\":1e30"),
          std::regex_replace(line, std::regex("\"mcn\":11"), "\"mcn\":-1"),
          std::regex_replace(line, std::regex("\"n\":17"), "\"n\":\"17\"")})
        EXPECT_FALSE(parseResultLine(bad).ok()) << bad;
}

TEST_F(BatchTest, EveryLineGetsOneRecordAndBadLinesAreSkippedWithTheToolsMessages) {
    Batch batch;
    writeTextFile(batch.gridName, gridsWithBadLines());
    StandInSearch search;
    RecordingEvents events;
    const BatchOutcome outcome = runOver(batch, search, events);
    EXPECT_EQ(outcome.status, 0) << outcome.error;
    EXPECT_EQ(outcome.linesRead, 6);
    EXPECT_EQ(outcome.gridsTotal, 4);
    EXPECT_EQ(outcome.gridsSearched, 4);
    EXPECT_EQ(search.searched.size(), 4u);
    ASSERT_EQ(events.skipped.size(), 2u);
    // The number is the line's place in the file, counted from 1 with bad lines included.
    EXPECT_EQ(events.skipped[0], "2: Erroneous line encountered (length < 81 ), skipping line.");
    EXPECT_EQ(events.skipped[1], "4: Invalid grid encountered (not a valid completed grid under "
                                 "the chosen rules), skipping line.");
    EXPECT_EQ(events.last.gridsDone, 4);
    EXPECT_EQ(events.last.secondsToFinish, 0);

    const std::vector<std::string> records = recordsWithoutTimes(batch.resultsName);
    ASSERT_EQ(records.size(), 6u);
    std::int64_t uniques = 0;
    for (const std::string& text : records) {
        const GridResult record = *parseResultLine(text);
        if (record.wasSkipped()) continue;
        EXPECT_EQ(record.grid, randomGrid(static_cast<unsigned>(record.line == 1   ? 1
                                                                : record.line == 3 ? 2
                                                                : record.line == 5 ? 3
                                                                                   : 4)));
        EXPECT_EQ(record.uniques, record.grid[0] - '0');
        EXPECT_TRUE(std::is_sorted(record.puzzles.begin(), record.puzzles.end()));
        EXPECT_GE(record.mcn, 1);
        EXPECT_EQ(record.candidates, 1000 + record.setCount);
        uniques += record.uniques;
    }
    EXPECT_EQ(outcome.uniques, uniques);
}

TEST_F(BatchTest, StoppedBatchResumesToTheFileOfAnUnbrokenRun) {
    Batch unbroken, stopped;
    const std::string grids = gridsWithBadLines();
    writeTextFile(unbroken.gridName, grids);
    writeTextFile(stopped.gridName, grids);
    StandInSearch whole;
    RecordingEvents ignored;
    ASSERT_EQ(runOver(unbroken, whole, ignored).status, 0);

    // Stopped after its second grid, then run again twice: the second rerun
    // has nothing left to do.
    std::atomic<bool> stop{false};
    StandInSearch first;
    RecordingEvents firstEvents;
    first.stopAfterThis = &stop;
    int calls = 0;
    BatchOutcome outcome;
    // The bound of ten keeps a batch that makes no progress from looping for ever.
    for (; calls < 10; ++calls) {
        // The search raised the flag in the run before; left up, it would stop this run too.
        stop = false;
        outcome = runOver(stopped, first, firstEvents, &stop);
        if (outcome.status == 0) break;
        EXPECT_NE(outcome.error.find("run again with the same arguments"), std::string::npos);
    }
    EXPECT_EQ(calls, 3); // one grid per run, the fourth run finishes
    // Four searches over four runs: no grid was searched twice.
    EXPECT_EQ(first.searched.size(), 4u);
    EXPECT_EQ(recordsWithoutTimes(stopped.resultsName), recordsWithoutTimes(unbroken.resultsName));
    // From the start of the fourth run, since a later start report replaces the earlier one.
    EXPECT_EQ(firstEvents.first.gridsDone, 3);
    EXPECT_EQ(firstEvents.first.gridsTotal, 4);

    StandInSearch again;
    RecordingEvents againEvents;
    outcome = runOver(stopped, again, againEvents);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(again.searched.empty());
    EXPECT_EQ(outcome.gridsAlreadyDone, 4);
    // The unbroken batch is also complete, so this total comes from its stored records, not from
    // new searches.
    EXPECT_EQ(outcome.uniques, runOver(unbroken, again, againEvents).uniques);
}

// A search stopped part-way (a signal) leaves no record for its grid; the
// next run searches it and ends with the file of an unbroken run.
TEST_F(BatchTest, GridWhoseSearchStoppedHasNoRecordAndIsSearchedAgain) {
    Batch unbroken, stopped;
    const std::string grids = gridsWithBadLines();
    writeTextFile(unbroken.gridName, grids);
    writeTextFile(stopped.gridName, grids);
    StandInSearch whole;
    RecordingEvents ignored;
    ASSERT_EQ(runOver(unbroken, whole, ignored).status, 0);

    StandInSearch first;
    first.stopDuring = randomGrid(2);
    RecordingEvents firstEvents;
    // No stop flag is passed: the search's own report that it was stopped must be enough to end
    // the run.
    const BatchOutcome outcome = runOver(stopped, first, firstEvents);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.error, "Stopped during line 3, which is searched again; run again with "
                             "the same arguments to go on.");
    EXPECT_EQ(outcome.gridsSearched, 1);
    const std::string kept = readTextFile(stopped.resultsName);
    EXPECT_EQ(kept.find(randomGrid(2)), std::string::npos) << kept;

    StandInSearch again;
    RecordingEvents againEvents;
    ASSERT_EQ(runOver(stopped, again, againEvents).status, 0);
    ASSERT_FALSE(again.searched.empty());
    // The rerun takes up the very grid that was stopped, before the later lines.
    EXPECT_EQ(again.searched.front(), randomGrid(2));
    EXPECT_EQ(recordsWithoutTimes(stopped.resultsName), recordsWithoutTimes(unbroken.resultsName));
}

TEST_F(BatchTest, TornLastLineIsCutAndItsGridSearchedAgain) {
    Batch batch;
    writeTextFile(batch.gridName, randomGrid(1) + "\n" + randomGrid(2) + "\n");
    StandInSearch search;
    RecordingEvents events;
    ASSERT_EQ(runOver(batch, search, events).status, 0);
    const std::string whole = readTextFile(batch.resultsName);
    const std::vector<std::string> expected = recordsWithoutTimes(batch.resultsName);
    // The first record ends at the first line end, so the second starts one byte after it.
    const std::size_t secondStart = whole.find('\n') + 1;
    // Cut inside the second record, and cut just before its line end.
    for (const std::size_t keep : {secondStart + 30, whole.size() - 1}) {
        writeTextFile(batch.resultsName, whole.substr(0, keep));
        StandInSearch rerun;
        ResultsFile results;
        const Result<void> opened = results.open(batch.resultsName, keyOf(20));
        ASSERT_TRUE(opened) << opened.message();
        // The second cut leaves the full text of the record and takes only its line end; that
        // counts as torn too.
        EXPECT_TRUE(results.tornLineCut());
        EXPECT_EQ(results.doneLines().size(), 1u);
        // Lets go of the file, which runOver opens next and could not have while it is held here.
        results.close();
        ASSERT_EQ(runOver(batch, rerun, events).status, 0);
        ASSERT_EQ(rerun.searched.size(), 1u);
        EXPECT_EQ(rerun.searched[0], randomGrid(2));
        EXPECT_EQ(recordsWithoutTimes(batch.resultsName), expected);
    }
}

TEST_F(BatchTest, RefusesFilesItCannotTrust) {
    Batch batch;
    writeTextFile(batch.gridName, randomGrid(1) + "\n" + randomGrid(2) + "\n");
    StandInSearch search;
    RecordingEvents events;
    ASSERT_EQ(runOver(batch, search, events).status, 0);
    const std::string whole = readTextFile(batch.resultsName);

    // Another n: the records belong to another search.
    BatchOutcome outcome = runOver(batch, search, events, nullptr, 21);
    EXPECT_EQ(outcome.status, 1);
    // The file was written for n = 20, and this run asked for 21.
    EXPECT_NE(outcome.error.find("holds the results of another search"), std::string::npos);

    // A line that is not a record before the last one.
    writeTextFile(batch.resultsName, "garbage\n" + whole);
    outcome = runOver(batch, search, events);
    EXPECT_EQ(outcome.status, 1);
    // Only a torn last line may be cut away. Damage with records after it is refused, and the
    // message names the line.
    EXPECT_NE(outcome.error.find("line 1 of"), std::string::npos) << outcome.error;
    EXPECT_EQ(readTextFile(batch.resultsName), "garbage\n" + whole); // left as it was

    // The grid file changed under its records.
    writeTextFile(batch.resultsName, whole);
    // The two grids change places. Both are still valid, so only a comparison with the recorded
    // grids can tell.
    writeTextFile(batch.gridName, randomGrid(2) + "\n" + randomGrid(1) + "\n");
    outcome = runOver(batch, search, events);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.error.find("the grid file has changed"), std::string::npos);

    // A second run while the first holds the file.
    ResultsFile holder;
    ASSERT_TRUE(holder.open(batch.resultsName, keyOf(20)));
    ResultsFile second;
    // Both holders are in one process, so the lock must work between two openings of the file, not
    // just between two programs.
    const Result<void> opened = second.open(batch.resultsName, keyOf(20));
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.message().find("in use by another run"), std::string::npos);
}

TEST_F(BatchTest, FailedSearchStopsTheBatchWithTheRecordsSoFarKept) {
    Batch batch;
    writeTextFile(batch.gridName,
                  randomGrid(1) + "\n" + randomGrid(2) + "\n" + randomGrid(3) + "\n");
    StandInSearch search;
    // The middle one of three grids fails, so the test sees both what is kept before it and that
    // nothing follows.
    search.failOn = randomGrid(2);
    RecordingEvents events;
    const BatchOutcome outcome = runOver(batch, search, events);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.error.find("line 2"), std::string::npos);
    EXPECT_NE(outcome.error.find("made to fail"), std::string::npos);
    EXPECT_EQ(recordsWithoutTimes(batch.resultsName).size(), 1u);
}

TEST_F(BatchTest, BelowTheMcnNothingIsSearched) {
    Batch batch;
    writeTextFile(batch.gridName, std::string(kExampleGrid) + "\n");
    StandInSearch search;
    RecordingEvents events;
    // The example grid has 12 disjoint unavoidable sets, and each needs a clue of its own, so no
    // puzzle with 11 clues exists.
    const BatchOutcome outcome = runOver(batch, search, events, nullptr, 11);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(search.searched.empty());
    // The file holds one record, so its text without the final line end is the record itself.
    const GridResult record = *parseResultLine(
        readTextFile(batch.resultsName).substr(0, readTextFile(batch.resultsName).size() - 1));
    EXPECT_EQ(record.mcn, 12);
    EXPECT_EQ(record.uniques, 0);
    EXPECT_EQ(record.candidates, 0);
}

TEST_F(BatchTest, SkippedLinesResumeWhateverTheirBytes) {
    // A byte that is not UTF-8 does not survive the JSON of the record, so a
    // rerun must not take the line for a changed one; a grid put where a
    // skipped line was is a change.
    Batch batch;
    // 86 bytes, so the line is not too short; it is skipped because its content is no valid grid.
    writeTextFile(batch.gridName,
                  std::string("\xff", 1) + std::string(85, '1') + "\n" + randomGrid(1) + "\n");
    StandInSearch search;
    RecordingEvents events;
    ASSERT_EQ(runOver(batch, search, events).status, 0);
    const BatchOutcome again = runOver(batch, search, events);
    EXPECT_EQ(again.status, 0) << again.error;
    // One search over both runs: the second took the skipped line and the grid as done.
    EXPECT_EQ(search.searched.size(), 1u);

    writeTextFile(batch.gridName, randomGrid(2) + "\n" + randomGrid(1) + "\n");
    const BatchOutcome changed = runOver(batch, search, events);
    EXPECT_EQ(changed.status, 1);
    EXPECT_NE(changed.error.find("line 1 of the grid file"), std::string::npos) << changed.error;
}
