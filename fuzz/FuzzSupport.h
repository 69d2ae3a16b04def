// Helpers shared by the fuzz targets: a scratch directory of the process,
// input bytes written to a file there, standard output silenced, and the
// command-line split of an input.
//
// Every target checks its invariants with fuzzCheck, which aborts with the
// reason so that libFuzzer records the input as a crash.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define fuzzCheck(condition)                                                                       \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// A directory of this process under the temporary folder, made on first use
// and removed at exit. Files the readers open or write live here.
inline const std::string& scratchDirectory() {
    // Never destroyed: the exit handler that removes the folder needs its name.
    static const std::string* const directory = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sweeper-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchDirectory(), ignored);
        });
        return new std::string(pattern);
    }();
    return *directory;
}

inline std::string scratchPath(const std::string& name) {
    return scratchDirectory() + "/" + name;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    if (std::fclose(file) != 0) std::abort();
}

// The readers print their messages on standard output; the fuzzer reports on
// standard error, so standard output goes nowhere.
inline void silenceStandardOutput() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

// Splits the bytes at NUL characters into arguments and puts `program` in
// front: the argument vector of one run. The strings own the characters.
struct ArgumentVector {
    std::vector<std::string> arguments;
    std::vector<const char*> pointers;

    ArgumentVector(const std::string& program, const std::uint8_t* data, std::size_t size) {
        arguments.push_back(program);
        if (size > 0) {
            std::string current;
            for (std::size_t i = 0; i < size; ++i) {
                if (data[i] == 0) {
                    arguments.push_back(current);
                    current.clear();
                } else {
                    current.push_back(static_cast<char>(data[i]));
                }
            }
            arguments.push_back(current);
        }
        for (const std::string& argument : arguments)
            pointers.push_back(argument.c_str());
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(arguments.size()); }
    const char* const* argv() const { return pointers.data(); }
};
