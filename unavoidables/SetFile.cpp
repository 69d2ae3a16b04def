// Set-file reader and writer; the line rules are in SetFile.h.
#include "unavoidables/SetFile.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/BaseName.h"

namespace {

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}
bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Large enough to tell any out-of-range number from a valid one, small enough
// that accumulating digits never overflows.
constexpr long long kNumberCeiling = 1000000000LL;

// Reads the decimal number at `at` (optional sign, then digits; 0 when no
// digit follows the sign) and moves past the digits found at `at` and then
// past white space. A sign is not passed, so a stray character stops the
// reading there and every later number reads the same; numbers missing at the
// end of the line read as 0. Values are clamped to +-kNumberCeiling.
long long readNumber(const std::string& line, std::size_t& at) {
    std::size_t digit = at;
    bool negative = false;
    if (digit < line.size() && (line[digit] == '+' || line[digit] == '-')) {
        negative = line[digit] == '-';
        ++digit;
    }
    long long value = 0;
    for (; digit < line.size() && isDigit(line[digit]); ++digit)
        if (value < kNumberCeiling) value = 10 * value + (line[digit] - '0');
    if (value > kNumberCeiling) value = kNumberCeiling;
    while (at < line.size() && isDigit(line[at]))
        ++at;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    return negative ? -value : value;
}

// {c1c2 s c1c2 s ... c1c2 }: each code two characters 1..9, any single
// character as separator, '}' closing the list before the line ends.
bool parseBraceLine(const std::string& line, std::size_t at, UnavoidableSet& set) {
    do {
        if (at + 3 >= line.size()) return false; // code and the character after it
        const char tens = line[at + 1], units = line[at + 2];
        if (tens < '1' || tens > '9' || units < '1' || units > '9') return false;
        if (set.size == 81) return false;
        set.cells[set.size++] = 10 * (tens - '0') + (units - '0');
        at += 3;
    } while (line[at] != '}');
    return true;
}

bool parseCountLine(const std::string& line, std::size_t at, UnavoidableSet& set) {
    const long long count = readNumber(line, at);
    if (count < 0 || count > 81) return false;
    for (long long k = 0; k < count; ++k) {
        const long long position = readNumber(line, at);
        if (position < 0 || position > 80) return false;
        set.cells[set.size++] = positionToCode(static_cast<int>(position));
    }
    return true;
}

// The longest line a set can take, with room to spare: 81 codes of the brace
// form are 244 characters. Longer lines are no sets.
constexpr std::size_t kMaxLineLength = 4096;

// Reads the next line without its line feed into `line`, keeping at most
// kMaxLineLength + 1 characters, so that a line without end (a binary file, a
// device) cannot fill the memory. False at the end of the file when no
// character is left.
bool readBoundedLine(std::streambuf& in, std::string& line) {
    using Traits = std::streambuf::traits_type;
    line.clear();
    Traits::int_type ch = in.sbumpc();
    if (Traits::eq_int_type(ch, Traits::eof())) return false;
    for (; !Traits::eq_int_type(ch, Traits::eof()) && Traits::to_char_type(ch) != '\n';
         ch = in.sbumpc())
        if (line.size() <= kMaxLineLength) line.push_back(Traits::to_char_type(ch));
    return true;
}

} // namespace

std::string deriveCacheFileName(const std::string& gridFileName, RuleSet rules) {
    std::string name = gridBaseName(gridFileName) + ".unav";
    if (rules == RuleSet::X)
        name += ".x";
    else if (rules == RuleSet::DG)
        name += ".dg";
    return name + ".txt";
}

namespace {

int readSetLines(std::streambuf& in, UnavoidableSetList& list) {
    int linesRead = 0;
    std::string line;
    while (readBoundedLine(in, line)) {
        ++linesRead;
        if (line.size() > kMaxLineLength) continue;
        std::size_t at = 0;
        while (at < line.size() && isBlank(line[at]))
            ++at;
        UnavoidableSet set;
        const bool wellFormed = at < line.size() && line[at] == '{' ? parseBraceLine(line, at, set)
                                                                    : parseCountLine(line, at, set);
        if (!wellFormed) continue;
        sortCells(set);
        list.push_back(set);
    }
    return linesRead;
}

} // namespace

Result<int> readSetFile(const std::string& fileName, UnavoidableSetList& list) {
    // A directory opens for reading here but yields nothing; it is no set file.
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
        return fail(fileName + " is a directory, not a set file");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return fail("cannot open " + fileName);
    return readSetLines(*in.rdbuf(), list);
}

int readSetText(const std::string& text, UnavoidableSetList& list) {
    std::stringbuf in(text, std::ios::in);
    return readSetLines(in, list);
}

std::string setLineText(const UnavoidableSet& set) {
    std::string line = "{";
    for (int k = 0; k < set.size; ++k) {
        if (k > 0) line.push_back(',');
        line.append(std::to_string(set.cells[k]));
    }
    line.append("}\n");
    return line;
}

void writeSetLine(const UnavoidableSet& set, std::FILE* stream) {
    std::fputs(setLineText(set).c_str(), stream);
    std::fflush(stream);
}

Result<void> writeSetFile(const std::string& fileName, const UnavoidableSetList& list) {
    // The process id keeps two programs writing the same cache apart.
    const std::string temporaryName = fileName + ".tmp" + std::to_string(getpid());
    std::FILE* stream = std::fopen(temporaryName.c_str(), "w");
    if (stream == nullptr)
        return fail("cannot write " + temporaryName + " (" + std::strerror(errno) + ")");
    for (const UnavoidableSet& set : list) {
        // A record the reader would drop must never reach the cache.
        assert(isWellFormed(set));
        writeSetLine(set, stream);
    }
    // The cause of the first step that failed: a write, the close, the rename.
    bool written = !std::ferror(stream);
    int cause = written ? 0 : errno;
    if (std::fclose(stream) != 0 && written) {
        written = false;
        cause = errno;
    }
    if (written && std::rename(temporaryName.c_str(), fileName.c_str()) != 0) {
        written = false;
        cause = errno;
    }
    if (!written) {
        std::remove(temporaryName.c_str());
        return fail("cannot write " + fileName + " (" + std::strerror(cause) + ")");
    }
    return Result<void>::success();
}
