// Grid file reader. The first line ends at a line feed (a carriage return
// right before it is part of the line end); at most 81 characters are taken.
#include "core/GridFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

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

bool isRegularFile(const std::string& fileName) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) return false;
    const std::string path = std::filesystem::absolute(fileName, error).lexically_normal().string();
    if (error) return false;
    for (const char* folder : {"/dev/", "/proc/", "/sys/"})
        if (path.rfind(folder, 0) == 0) return false;
    return true;
}
