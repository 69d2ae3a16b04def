// Fuzz target of the set-file reader (cache and external files): any bytes,
// brace and count lines mixed, binary junk.
//
// What must hold for every input:
// - every set that reaches the list has 0..81 cells, each a cell code whose
//   two digits are 1..9, in ascending order;
// - the count returned is the number of lines of the file;
// - writing the list and reading it back gives the same list (but for sets
//   of no cells, which have no brace form and never reach the writer, since
//   normalisation drops them);
// - a valid file keeps giving exactly its sets with junk lines around it:
//   reading junk + valid + junk gives the sets of each part in turn.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/UnavoidableSet.h"

namespace {

// Both line forms, leading blanks, CR LF, any separator, a set of all 81 cells.
std::string validFile() {
    std::string text = "{11,12,21,22}\n"
                       "4 0 1 9 10\r\n"
                       "  {99;98;89;88}\r\n"
                       "\t3 80 40 0\n"
                       "{45}\n"
                       "0\n"
                       "81";
    for (int position = 0; position < 81; ++position)
        text += " " + std::to_string(position);
    return text + "\n";
}

UnavoidableSetList validSets() {
    UnavoidableSet everyCell;
    for (int position = 0; position < 81; ++position)
        everyCell.cells[everyCell.size++] = positionToCode(position);
    return {makeUnavoidableSet({11, 12, 21, 22}),
            makeUnavoidableSet({11, 12, 21, 22}),
            makeUnavoidableSet({88, 89, 98, 99}),
            makeUnavoidableSet({11, 55, 99}),
            makeUnavoidableSet({45}),
            UnavoidableSet{},
            everyCell};
}

int lineCount(const std::string& bytes) {
    int lines = 0;
    for (char ch : bytes)
        lines += ch == '\n';
    return lines + (!bytes.empty() && bytes.back() != '\n');
}

int readBytes(const std::string& bytes, UnavoidableSetList& list) {
    const std::string path = scratchPath("sets.txt");
    writeBytes(path, bytes);
    const Result<int> lines = readSetFile(path, list);
    return lines ? lines.value() : -1;
}

void checkSets(const UnavoidableSetList& list) {
    for (const UnavoidableSet& set : list) {
        fuzzCheck(set.size >= 0 && set.size <= 81);
        for (int k = 0; k < set.size; ++k) {
            fuzzCheck(isCellCode(set.cells[k]));
            fuzzCheck(k == 0 || set.cells[k - 1] <= set.cells[k]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    UnavoidableSetList whole;
    fuzzCheck(readBytes(input, whole) == lineCount(input));
    checkSets(whole);

    UnavoidableSetList written;
    for (const UnavoidableSet& set : whole)
        if (set.size > 0) written.push_back(set);
    const std::string copyPath = scratchPath("copy.unav.txt");
    fuzzCheck(writeSetFile(copyPath, written).ok());
    UnavoidableSetList readBack;
    const Result<int> linesBack = readSetFile(copyPath, readBack);
    fuzzCheck(linesBack && linesBack.value() == static_cast<int>(written.size()));
    fuzzCheck(readBack == written);

    // The first byte says where the input splits into the junk before the
    // valid lines and the junk after them.
    if (size == 0) return 0;
    const std::size_t split = 1 + static_cast<std::size_t>(data[0]) * (size - 1) / 256;
    const std::string before = input.substr(1, split - 1) + "\n";
    const std::string after = input.substr(split);
    UnavoidableSetList expected;
    const int beforeLines = readBytes(before, expected);
    const UnavoidableSetList valid = validSets();
    expected.insert(expected.end(), valid.begin(), valid.end());
    const int afterLines = readBytes(after, expected);

    UnavoidableSetList mixed;
    const int mixedLines = readBytes(before + validFile() + after, mixed);
    fuzzCheck(mixedLines == beforeLines + lineCount(validFile()) + afterLines);
    fuzzCheck(mixed == expected);
    return 0;
}
