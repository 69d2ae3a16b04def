// Test helpers: process runner, paths, files, grids.
#include "support/TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

const char* const kExampleGrid =
    "683295417421867359795341862572134986846579123319682574138426795964758231257913648";

ProgramResult runProgram(const std::string& command, const std::string& input,
                         const std::string& workingDirectory) {
    const std::string directory = makeTempDirectory();
    const std::string inputPath = directory + "/stdin.txt";
    const std::string outputPath = directory + "/stdout.txt";
    writeTextFile(inputPath, input);
    std::string full;
    if (!workingDirectory.empty()) full += "cd '" + workingDirectory + "' && ";
    full += command + " < '" + inputPath + "' > '" + outputPath + "'";
    const int status = std::system(full.c_str());
    ProgramResult result;
    result.output = readTextFile(outputPath);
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

std::string sharedDataPath(const std::string& name) {
    const char* overridden = std::getenv("SWEEPER_SHARED_DATA_DIR");
    const std::string directory = overridden ? overridden : SWEEPER_SHARED_DATA_DIR;
    const std::string path = directory + "/" + name;
    return fileExists(path) ? path : "";
}

std::string makeTempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sweeper-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

void writeTextFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

namespace {
// Fills the grid cell by cell with digits in random order, backtracking.
bool fillGrid(int position, int grid[81], std::mt19937& random) {
    if (position == 81) return true;
    int digits[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(digits, digits + 9, random);
    const int row = position / 9, column = position % 9;
    for (int digit : digits) {
        bool clash = false;
        for (int p = 0; p < position && !clash; ++p) {
            const int r = p / 9, c = p % 9;
            if (grid[p] == digit &&
                (r == row || c == column || (r / 3 == row / 3 && c / 3 == column / 3)))
                clash = true;
        }
        if (clash) continue;
        grid[position] = digit;
        if (fillGrid(position + 1, grid, random)) return true;
    }
    return false;
}
} // namespace

std::string randomGrid(unsigned seed) {
    std::mt19937 random(seed);
    int grid[81] = {};
    fillGrid(0, grid, random);
    std::string text(81, '0');
    for (int p = 0; p < 81; ++p)
        text[p] = static_cast<char>('0' + grid[p]);
    return text;
}
