// Fuzz target of the batch's results-file reader: any bytes as a results
// file, with whole records of the search before them.
//
// What must hold for every input:
// - opening either succeeds or fails with a message, and a failed open
//   leaves the file as it was;
// - after a successful open the file is a prefix of what it was, ending with
//   a line end (or empty), and each of its lines is a record of the key;
// - a record appended then is read back by the next open, with every line
//   done before still done;
// - every record that parses prints back to a line that parses to the same.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "search/ResultsFile.h"

namespace {

const SearchKey kKey{17, RuleSet::Standard, 100, false};

GridResult sampleRecord(std::int64_t line) {
    GridResult result;
    result.line = line;
    result.grid =
        "683295417421867359795341862572134986846579123319682574138426795964758231257913648";
    result.key = kKey;
    result.mcn = 12;
    result.setCount = 365;
    result.uniques = 1;
    result.puzzles = {std::string(64, '0') + std::string(17, '1')};
    return result;
}

std::string fileBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Lines of the input as records, one at a time.
    std::size_t start = 0;
    while (start < input.size()) {
        const std::size_t end = input.find('\n', start);
        const std::string line =
            input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (const Result<GridResult> record = parseResultLine(line)) {
            const Result<GridResult> again = parseResultLine(resultLine(*record));
            fuzzCheck(again.ok());
            fuzzCheck(resultLine(*again) == resultLine(*record));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }

    const std::string path = scratchPath("results.jsonl");
    const std::string before = resultLine(sampleRecord(1)) + "\n" + input;
    writeBytes(path, before);
    ResultsFile results;
    if (const Result<void> opened = results.open(path, kKey); !opened) {
        fuzzCheck(!opened.message().empty());
        fuzzCheck(fileBytes(path) == before);
        return 0;
    }
    const std::string kept = fileBytes(path);
    fuzzCheck(before.compare(0, kept.size(), kept) == 0);
    fuzzCheck(kept.empty() || kept.back() == '\n');
    fuzzCheck(results.doneLines().count(1) == 1);

    const std::int64_t last = results.doneLines().rbegin()->first;
    if (last == INT64_MAX) return 0; // no line after it
    const std::int64_t next = last + 1;
    fuzzCheck(results.append(sampleRecord(next)).ok());
    const auto done = results.doneLines();
    results.close();
    ResultsFile reopened;
    fuzzCheck(reopened.open(path, kKey).ok());
    fuzzCheck(!reopened.tornLineCut());
    fuzzCheck(reopened.doneLines() == done);
    return 0;
}
