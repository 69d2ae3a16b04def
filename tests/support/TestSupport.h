// Helpers shared by the tests: paths of the built programs and data, running
// a program with captured output, temporary directories, and small grid
// utilities.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
    std::string output; // standard output, byte for byte
    int exitStatus = 0; // 0..255 as the shell sees it
};

// Runs `command` through /bin/sh in `workingDirectory` (empty: current) with
// standard input taken from `input`.
ProgramResult runProgram(const std::string& command, const std::string& input = "",
                         const std::string& workingDirectory = "");

std::string binaryPath(const std::string& program);  // a program of the build
std::string sourcePath(const std::string& relative); // a file of the repository
// A file of the test data: tests/data, the compressed files unpacked by the
// build under their names without ".gz". A missing file fails the calling
// test, since a test without its data would check nothing.
std::string testDataPath(const std::string& name);

// A fresh empty directory. All of them lie in one folder of this test
// program under the system's temporary folder ($TMPDIR or /tmp), which is
// removed with everything in it when the program ends.
std::string makeTempDirectory();
void writeTextFile(const std::string& path, const std::string& content);
std::string readTextFile(const std::string& path);
bool fileExists(const std::string& path);

// The worked example grid 683295417...
extern const char* const kExampleGrid;

// A random completed grid under standard rules (deterministic per seed); the
// same grid as randomGridFor(RuleSet::Standard, seed).
std::string randomGrid(unsigned seed);
