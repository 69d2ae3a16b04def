// The programs under faults: a search stopped by a signal leaves only
// complete, valid puzzle lines behind, with a summary that says so when the
// signal can be caught; a second run of the same search refuses at once;
// puzzle output on a full device, over a file size limit or on a full disk
// ends the run at once with the failure message, whole lines and status 1; a cache write killed
// half-way leaves the earlier cache file exactly as it was; a line without end (a binary file, a
// device) does not fill the memory of the readers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/ExactCoverModel.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"
#include "unavoidables/SetFile.h"

namespace {

using namespace std::chrono_literals;

// Starts the program (arguments[0] is its path) in `directory` with standard
// input and output on /dev/null; returns its process id.
pid_t startProgram(const std::string& directory, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (chdir(directory.c_str()) != 0 || null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Sends `signal`; a process still running two minutes later gets SIGKILL.
// Returns the wait status. A clean stop takes the programs a few
// milliseconds of processor time, but they run at idle priority: on a
// machine whose cores are all taken those milliseconds can take many
// seconds to come (eight, with seven busy processes on its core).
int stopProgram(pid_t pid, int signal) {
    kill(pid, signal);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}

// Runs the program with `bytes` on its standard input (a pipe) and the
// output on /dev/null; returns its peak resident size in KiB, or -1 when it
// did not end with status 0.
long peakResidentKiB(const std::vector<std::string>& arguments, const std::string& directory,
                     std::size_t byteCount, char byte, int expectedStatus = 0) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (chdir(directory.c_str()) != 0 || null < 0 || dup2(pipeEnds[0], 0) < 0 ||
            dup2(null, 1) < 0)
            _exit(127);
        close(pipeEnds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[0]);
    const std::string block(1 << 16, byte);
    for (std::size_t sent = 0; sent < byteCount; sent += block.size())
        if (write(pipeEnds[1], block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            break;
    close(pipeEnds[1]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) return -1;
    return usage.ru_maxrss;
}

std::size_t lineCount(const std::string& path) {
    const std::string text = readTextFile(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs the program in `directory` as `ulimit -f` would, with files limited
// to `limitBytes`; its output goes to a pipe, which the limit does not bound.
ProgramResult runWithFileSizeLimit(const std::string& directory,
                                   const std::vector<std::string>& arguments, rlim_t limitBytes) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ProgramResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{limitBytes, limitBytes};
        const int null = open("/dev/null", O_RDONLY);
        if (chdir(directory.c_str()) != 0 || null < 0 || dup2(null, 0) < 0 ||
            dup2(pipeEnds[1], 1) < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(127);
        close(pipeEnds[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Waits (at most ten minutes) until the file holds `count` lines.
void waitForLines(const std::string& path, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 600s;
    while (lineCount(path) < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
}

using Reliability = FreshDirectoryTest;

} // namespace

TEST_F(Reliability, ASearchStoppedBySignalLeavesOnlyCompletePuzzleLines) {
    // Thirty clues of the sample grid: unique puzzles and pseudo-puzzles are
    // found and written many times a second, so the stop lands among writes.
    // SIGINT and SIGTERM stop the search cleanly: status 1 and a summary that
    // says it is not complete. SIGKILL cannot be caught: no summary. Either
    // way the lines stay in the partial files and no file gets its final name.
    const std::string grid = kExampleGrid;
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string directory = directory_ + "/" + std::to_string(signal);
        std::filesystem::create_directory(directory);
        writeTextFile(directory + "/grid.txt", grid + "\n");
        const std::string uniques = directory + "/grid-30-puzzles.txt";
        const std::string pseudos = directory + "/grid-pseudo-29-puzzles.txt";
        const std::string summary = directory + "/grid-30-summary.json";

        const pid_t pid = startProgram(
            directory, {binaryPath("sweeper64"), "grid.txt", "30", "-uquick", "-pseudos"});
        ASSERT_GT(pid, 0);
        waitForLines(uniques + ".partial", 20);
        const int status = stopProgram(pid, signal);
        if (signal == SIGKILL) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
            EXPECT_FALSE(fileExists(summary));
        } else {
            // Stopped while searching, not ended on its own.
            ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 1);
            const std::string text = readTextFile(summary);
            EXPECT_NE(text.find(std::string("  \"stopReason\": \"stopped by ") +
                                (signal == SIGINT ? "SIGINT" : "SIGTERM") + "\",\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("  \"complete\": false\n"), std::string::npos);
            EXPECT_NE(text.find("  \"uniques\": " +
                                std::to_string(lineCount(uniques + ".partial")) + ",\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("  \"pseudos\": " +
                                std::to_string(lineCount(pseudos + ".partial")) + ",\n"),
                      std::string::npos);
        }
        for (const auto& [path, clues, completions] :
             {std::tuple{uniques, 30, 1}, std::tuple{pseudos, 29, 2}}) {
            EXPECT_FALSE(fileExists(path));
            const std::string text = readTextFile(path + ".partial");
            EXPECT_TRUE(text.empty() || text.back() == '\n') << path;
            expectPuzzleLines(linesOf(text), grid, clues, completions);
        }
        EXPECT_GE(lineCount(uniques + ".partial"), 20u);
    }
}

TEST_F(Reliability, ASecondRunOnTheSameFilesRefusesAtOnce) {
    // Two runs of one search: the second finds the first's lock and ends
    // without touching its file; the first goes on writing.
    writeTextFile(directory_ + "/grid.txt", std::string(kExampleGrid) + "\n");
    const std::string partial = directory_ + "/grid-30-puzzles.txt.partial";
    const pid_t first =
        startProgram(directory_, {binaryPath("sweeper64"), "grid.txt", "30", "-uquick"});
    ASSERT_GT(first, 0);
    waitForLines(partial, 5);
    const ProgramResult second =
        runProgram(binaryPath("sweeper64") + " grid.txt 30 -uquick", "", directory_);
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_NE(second.output.find("Error: another run is writing grid-30-puzzles.txt.partial (the "
                                 "same grid file, n and options); this run stops.\n"),
              std::string::npos)
        << second.output;
    const std::size_t before = lineCount(partial);
    waitForLines(partial, before + 5);
    stopProgram(first, SIGTERM);
    const std::string text = readTextFile(partial);
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    expectPuzzleLines(linesOf(text), kExampleGrid, 30, 1);
    EXPECT_GE(lineCount(partial), before);
}

TEST_F(Reliability, PuzzleOutputOnAFullDeviceEndsWithTheFailure) {
    if (!fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The branch of the 17-clue puzzle's grid that holds the puzzle: its
    // first clues are found one prompt at a time, answering each offered set
    // with the puzzle's clue in it.
    const std::string grid = solvePuzzle(kPublic17);
    writeTextFile(directory_ + "/grid17.txt", grid + "\n");
    const std::string command = binaryPath("sweeper64") + " grid17.txt 17 -uquick -firstclues 99";
    std::string answers, suffix;
    ProgramResult run;
    for (int round = 0; round < 40; ++round) {
        run = runProgram(command, answers, directory_);
        if (run.output.find("Enter clue: \nError: standard input ended") == std::string::npos)
            break;
        int answer = 0;
        for (int code : lastOfferedSet(run.output))
            if (answer == 0 && kPublic17[codeToPosition(code)] != '0') answer = code;
        ASSERT_NE(answer, 0) << "an offered set holds no clue of the puzzle:\n" << run.output;
        answers += std::to_string(answer);
        answers += '\n';
        suffix += '-';
        suffix += std::to_string(answer);
    }
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::string name = "grid17-17-puzzles" + suffix + ".txt";
    ASSERT_EQ(readTextFile(directory_ + "/" + name), std::string(kPublic17) + "\n");
    const std::string summary = "grid17-17-summary" + suffix + ".json";
    EXPECT_NE(readTextFile(directory_ + "/" + summary).find("  \"complete\": true\n"),
              std::string::npos);

    // The same branch again with its partial file on a full device: the
    // finished file of the run before stays as it was.
    std::filesystem::create_symlink("/dev/full", directory_ + "/" + name + ".partial");
    const ProgramResult full = runProgram(command, answers, directory_);
    EXPECT_EQ(full.exitStatus, 1);
    const std::string failure =
        "Error: could not write to " + name + ".partial (No space left on device).\n";
    std::string tail = "The search is incomplete (a puzzle file could not be written); the "
                       "puzzles found so far are in\n" +
                       name + ".partial.\nTotals so far: ";
    const std::string totals =
        " candidates, 0 unique puzzles; summary in " + summary + " (not complete).\n";
    EXPECT_NE(full.output.find(failure), std::string::npos) << full.output;
    ASSERT_GE(full.output.size(), totals.size()) << full.output;
    EXPECT_NE(full.output.find(tail), std::string::npos) << full.output;
    EXPECT_EQ(full.output.substr(full.output.size() - totals.size()), totals);
    EXPECT_EQ(readTextFile(directory_ + "/" + name), std::string(kPublic17) + "\n");
    EXPECT_NE(readTextFile(directory_ + "/" + summary).find("  \"complete\": false\n"),
              std::string::npos);
}

TEST_F(Reliability, AFileSizeLimitOrAFullDiskLeavesNoTornLine) {
    // The 30-clue search writes lines many times a second. Under a file
    // size limit (ulimit -f) of 4096 bytes, which no line ends at, and on
    // a small tmpfs that fills, the write that fails stops the run at once
    // with status 1 and its file keeps whole lines only.
    writeTextFile(directory_ + "/grid.txt", std::string(kExampleGrid) + "\n");
    const std::string sweeper = binaryPath("sweeper64") + " grid.txt 30 -uquick -pseudos";
    const auto expectStoppedWhole = [](const ProgramResult& run, const std::string& directory,
                                       const std::string& reason) {
        EXPECT_EQ(run.exitStatus, 1) << run.output;
        EXPECT_NE(run.output.find("Error: could not write to grid-"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(".partial (" + reason + ").\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("The search is incomplete (a puzzle file could not be written)"),
                  std::string::npos);
        EXPECT_EQ(run.output.find("Finished."), std::string::npos);
        for (const auto& [name, clues, completions] :
             {std::tuple{"grid-30-puzzles.txt", 30, 1},
              std::tuple{"grid-pseudo-29-puzzles.txt", 29, 2}}) {
            const std::string path = directory + "/" + name;
            EXPECT_FALSE(fileExists(path));
            const std::string text = readTextFile(path + ".partial");
            EXPECT_EQ(text.size() % 82, 0u) << path;
            expectPuzzleLines(linesOf(text), kExampleGrid, clues, completions);
        }
    };
    const ProgramResult limited = runWithFileSizeLimit(
        directory_, {binaryPath("sweeper64"), "grid.txt", "30", "-uquick", "-pseudos"}, 4096);
    expectStoppedWhole(limited, directory_, "File too large");

    // A tmpfs of 64 KiB in a mount namespace of its own, where the system allows one.
    const std::string small = directory_ + "/small";
    std::filesystem::create_directory(small);
    const ProgramResult mounted = runProgram(
        "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs small 2>/dev/null || exit 77; cd small "
        "&& cp ../grid.txt . && " +
            sweeper + "; status=$?; cp grid-* .. ; exit $status'",
        "", directory_);
    if (mounted.exitStatus == 77 || mounted.output.empty())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    expectStoppedWhole(mounted, directory_, "No space left on device");
}

TEST_F(Reliability, AKilledCacheWriteLeavesTheEarlierCache) {
    // A cache large enough that writing it, a flushed line at a time, takes
    // long enough to be killed in the middle.
    const std::string path = directory_ + "/grid.unav.txt";
    const UnavoidableSetList earlier{makeUnavoidableSet({12, 13, 72, 73}),
                                     makeUnavoidableSet({11, 17, 21, 25, 35, 38, 97, 98})};
    ASSERT_TRUE(writeSetFile(path, earlier));
    const std::string earlierText = readTextFile(path);
    UnavoidableSet everyCell;
    for (int position = 0; position < 81; ++position)
        everyCell.cells[everyCell.size++] = positionToCode(position);
    const UnavoidableSetList large(100000, everyCell);

    // Kill the writer as soon as its temporary file has content. A writer
    // that got to the end first (a busy machine may hold this process back
    // that long) leaves nothing to check, so the earlier cache is put back
    // and the write tried again.
    std::string temporary;
    bool killedMidWay = false;
    for (int attempt = 0; attempt < 5 && !killedMidWay; ++attempt) {
        ASSERT_TRUE(writeSetFile(path, earlier));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) _exit(writeSetFile(path, large) ? 0 : 1);
        temporary.clear();
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (temporary.empty() && std::chrono::steady_clock::now() < deadline) {
            std::error_code gone; // the file may be renamed while it is looked at
            for (const auto& entry : std::filesystem::directory_iterator(directory_, gone)) {
                const auto size = std::filesystem::file_size(entry.path(), gone);
                if (entry.path().string() != path && !gone && size > 0)
                    temporary = entry.path().string();
            }
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        killedMidWay = WIFSIGNALED(status);
    }
    ASSERT_TRUE(killedMidWay) << "the writer always ended before it could be killed";

    // The half-written lines stay in the temporary file; the cache is intact.
    ASSERT_FALSE(temporary.empty());
    EXPECT_LT(readTextFile(temporary).size(), 100000u * 244u);
    EXPECT_EQ(readTextFile(path), earlierText);
    UnavoidableSetList readBack;
    EXPECT_EQ(readSetFile(path, readBack).value(), 2);
    EXPECT_EQ(readBack, earlier);

    // The next run that gets to the end replaces the cache whole.
    const UnavoidableSetList later{makeUnavoidableSet({24, 25, 64, 65})};
    ASSERT_TRUE(writeSetFile(path, later));
    readBack.clear();
    EXPECT_EQ(readSetFile(path, readBack).value(), 1);
    EXPECT_EQ(readBack, later);
}

TEST_F(Reliability, ALineWithoutEndDoesNotFillTheMemory) {
    // 256 MiB without a line feed, as the grid file and as the external set
    // file. Both readers look at no more than the start of a line.
    writeTextFile(directory_ + "/grid.txt", std::string(kExampleGrid) + "\n");
    const std::size_t lineBytes = std::size_t{256} << 20;
    const std::string setprobe = binaryPath("setprobe");
    const long usual =
        peakResidentKiB({setprobe, "grid.txt", "-uquick", "-mcn"}, directory_, 0, '1');
    ASSERT_GT(usual, 0);
    // The line of 1s is no grid: the set tool read no valid grid (status 1).
    for (const auto& [arguments, status] :
         {std::pair{std::vector<std::string>{setprobe, "/dev/stdin", "-uquick"}, 1},
          std::pair{
              std::vector<std::string>{setprobe, "grid.txt", "-uquick", "-unav", "/dev/stdin"},
              0}}) {
        SCOPED_TRACE(arguments[1]);
        const long peak = peakResidentKiB(arguments, directory_, lineBytes, '1', status);
        ASSERT_GT(peak, 0);
        EXPECT_LT(peak, usual + 32 * 1024) << "usual peak " << usual << " KiB";
    }
}

TEST_F(Reliability, SetLinesBeyondTheLengthLimitGiveNoSet) {
    // A count line padded with blanks to the limit is still read; one
    // character more and the line gives no set, but the lines after it do.
    const std::string set = "4 0 1 9 10";
    const std::string atLimit = set + std::string(4096 - set.size(), ' ');
    const std::string path = directory_ + "/sets.txt";
    writeTextFile(path, atLimit + "\n" + atLimit + " \n{13,14}\n");
    UnavoidableSetList list;
    EXPECT_EQ(readSetFile(path, list).value(), 3);
    EXPECT_EQ(list, (UnavoidableSetList{makeUnavoidableSet({11, 12, 21, 22}),
                                        makeUnavoidableSet({13, 14})}));
}
