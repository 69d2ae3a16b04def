// Grid file reader. The first line ends at a line feed (a carriage return
// right before it is part of the line end); at most 81 characters are taken.
#include "core/GridFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/ExactCoverModel.h"

namespace {

// Next character of the line, or EOF at its end (LF, CR LF or end of file).
int nextLineCharacter(std::FILE* file) {
    const int ch = std::fgetc(file);
    if (ch == '\n') return EOF;
    if (ch == '\r') {
        const int after = std::fgetc(file);
        if (after == '\n' || after == EOF) return EOF;
        std::ungetc(after, file);
    }
    return ch;
}

} // namespace

GridFileProblem readGridFile(const std::string& fileName, char gridText[82]) {
    gridText[0] = '\0';
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) return GridFileProblem::CannotOpen;
    // An empty file gives no character at all; an empty first line does
    // (its line feed), so it is reported as a short line instead.
    const int first = std::fgetc(file);
    bool failed = first == EOF;
    if (!failed) std::ungetc(first, file);

    int length = 0;
    while (!failed && length < 81) {
        const int ch = nextLineCharacter(file);
        if (ch == EOF) break;
        gridText[length++] = static_cast<char>(ch);
    }
    if (!failed && length == 81 && nextLineCharacter(file) != EOF) failed = true;
    std::fclose(file);

    gridText[length] = '\0';
    if (failed) return GridFileProblem::CannotRead;
    if (length < 81) return GridFileProblem::ShortLine;
    for (int i = 0; i < 81; ++i)
        if (gridText[i] < '1' || gridText[i] > '9') return GridFileProblem::IllegalCharacter;
    return GridFileProblem::None;
}

bool isValidCompletedGrid(const char* gridText, RuleSet rules) {
    // One bit per unit and digit: rows 0..8, columns 9..17, boxes 18..26,
    // diagonals 27..28 or groups 27..35.
    unsigned seen[36] = {};
    for (int p = 0; p < 81; ++p) {
        const int digit = gridText[p] - '0';
        if (digit < 1 || digit > 9) return false;
        const unsigned bit = 1u << digit;
        const int row = p / 9;
        const int column = p % 9;
        int units[5];
        int unitCount = 0;
        units[unitCount++] = row;
        units[unitCount++] = 9 + column;
        units[unitCount++] = 18 + boxOf(row, column);
        if (rules == RuleSet::X) {
            if (row == column) units[unitCount++] = 27;
            if (row + column == 8) units[unitCount++] = 28;
        } else if (rules == RuleSet::DG) {
            units[unitCount++] = 27 + groupOf(row, column);
        }
        for (int u = 0; u < unitCount; ++u) {
            if (seen[units[u]] & bit) return false;
            seen[units[u]] |= bit;
        }
    }
    return true;
}

bool isRegularFile(const std::string& fileName) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) return false;
    const std::string path = std::filesystem::absolute(fileName, error).lexically_normal().string();
    if (error) return false;
    for (const char* folder : {"/dev/", "/proc/", "/sys/"})
        if (path.rfind(folder, 0) == 0) return false;
    return true;
}
