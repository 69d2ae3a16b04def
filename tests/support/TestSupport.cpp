// Test helpers: process runner, paths, files, grids.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/BruteForce.h"

// Runs commands through the shell for the tests and hands them paths, text files and scratch
// directories. runProgram ties the helpers together: it takes a fresh directory, writes the input
// there, lets the shell redirect both streams to files, reads the output back and removes the
// directory. The directories lie under one root folder, a static object that lives from the first
// request to the end of the program.
const char* const kExampleGrid =
    "683295417421867359795341862572134986846579123319682574138426795964758231257913648";

ProgramResult runProgram(const std::string& command, const std::string& input,
                         const std::string& workingDirectory) {
    const std::string directory = makeTempDirectory();
    const std::string inputPath = directory + "/stdin.txt";
    const std::string outputPath = directory + "/stdout.txt";
    writeTextFile(inputPath, input);
    std::string full;
    // The cd is joined with &&, so if it fails the command does not run: the status is then that
    // of cd, and the output reads as empty because its file was not created.
    if (!workingDirectory.empty()) full += "cd '" + workingDirectory + "' && ";
    full += command + " < '" + inputPath + "' > '" + outputPath + "'";
    const int status = std::system(full.c_str());
    ProgramResult result;
    result.output = readTextFile(outputPath);
    // A shell killed by a signal gives 128 plus the signal number, the shell's own convention:
    // signal 9 becomes 137.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::filesystem::remove_all(directory);
    return result;
}

std::string binaryPath(const std::string& program) {
    return std::string(SWEEPER_BIN_DIR) + "/" + program;
}

std::string sourcePath(const std::string& relative) {
    return std::string(SWEEPER_SOURCE_DIR) + "/" + relative;
}

std::string testDataPath(const std::string& name) {
    const std::string path = std::string(SWEEPER_TEST_DATA_DIR) + "/" + name;
    // ADD_FAILURE marks the test as failed but does not leave it, so the caller still gets the
    // path and runs on.
    if (!fileExists(path)) ADD_FAILURE() << "test data file missing: " << path;
    return path;
}

namespace {

// The folder that holds every temporary directory of this test program. It
// is made on first use and removed when the program ends, by the process
// that made it only: a forked child that ends leaves it to its parent.
class TemporaryRoot {
  public:
    TemporaryRoot() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sweeper-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // length of the string stays right.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("sweeper tests: cannot make a temporary folder");
            std::abort();
        }
        path_ = pattern;
    }
    ~TemporaryRoot() {
        if (getpid() != owner_) return;
        std::error_code ignored; // nothing more can be done about a failure at exit
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    // Taken when the object is built; a forked child inherits this value while its own getpid()
    // differs.
    pid_t owner_ = getpid();
};

} // namespace

std::string makeTempDirectory() {
    static TemporaryRoot root;
    static std::atomic<unsigned> made{0};
    // The atomic counter gives callers on different threads different names: 0, 1, 2 and so on.
    const std::string path = root.path() + "/" + std::to_string(made++);
    std::filesystem::create_directory(path);
    return path;
}

void writeTextFile(const std::string& path, const std::string& content) {
    // Replaces what the file held. The stream is closed on return, so a program started next reads
    // the full content.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened gives an empty string, just as an empty file does; fileExists
    // tells the two apart.
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string randomGrid(unsigned seed) {
    return randomGridFor(RuleSet::Standard, seed);
}
