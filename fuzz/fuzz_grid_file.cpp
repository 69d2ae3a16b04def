// Fuzz target of the clue search's grid-file reader: any bytes as the grid
// file. The reader accepts exactly the files whose first line (up to a line
// feed, a carriage return before it not counted) is 81 digits 1..9, and then
// hands back those digits; the grid buffer is exactly 82 characters, so any
// write beyond it is caught by the address sanitizer.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "core/GridFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = scratchPath("grid.txt");
    writeBytes(path, input);

    std::string firstLine = input.substr(0, input.find('\n'));
    if (!firstLine.empty() && firstLine.back() == '\r') firstLine.pop_back();
    bool wellFormed = firstLine.size() == 81;
    for (char ch : firstLine)
        wellFormed = wellFormed && ch >= '1' && ch <= '9';

    const Result<GridLine, GridFileError> line = readGridFile(path);
    fuzzCheck(line.ok() == wellFormed);
    if (line) {
        fuzzCheck(line.value().text[81] == '\0');
        fuzzCheck(std::memcmp(line.value().text, firstLine.data(), 81) == 0);
    } else {
        fuzzCheck(!line.message().empty());
    }
    return 0;
}
