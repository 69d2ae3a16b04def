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

Result<GridLine, GridFileError> readGridFile(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr)
        return GridFileError{GridFileProblem::CannotOpen, '\0', "cannot open " + fileName};
    // An empty file gives no character at all; an empty first line does
    // (its line feed), so it is reported as a short line instead.
    const int first = std::fgetc(file);
    bool failed = first == EOF;
    if (!failed) std::ungetc(first, file);

    GridLine line;
    int length = 0;
    while (!failed && length < 81) {
        const int ch = nextLineCharacter(file);
        if (ch == EOF) break;
        line.text[length++] = static_cast<char>(ch);
    }
    if (!failed && length == 81 && nextLineCharacter(file) != EOF) failed = true;
    std::fclose(file);

    if (failed)
        return GridFileError{GridFileProblem::CannotRead, '\0',
                             "cannot read a first line of at most 81 characters from " + fileName};
    if (length < 81)
        return GridFileError{GridFileProblem::ShortLine, '\0',
                             "the first line of " + fileName + " has fewer than 81 characters"};
    for (int i = 0; i < 81; ++i)
        if (line.text[i] < '1' || line.text[i] > '9')
            return GridFileError{GridFileProblem::IllegalCharacter, line.text[i],
                                 std::string("illegal character '") + line.text[i] +
                                     "' in the first line of " + fileName};
    return line;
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
