// Grid base name: lower-case the file part, then drop ".txt" or ".dat".
#include "core/BaseName.h"

std::string& lowerCase(std::string& text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

std::string gridBaseName(const std::string& gridFileName) {
    const std::size_t slash = gridFileName.find_last_of('/');
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    std::string directory = gridFileName.substr(0, fileStart);
    std::string file = gridFileName.substr(fileStart);
    lowerCase(file);
    // The length test is on the whole name: a bare ".txt" stays as it is.
    std::string name = directory + file;
    if (name.size() > 4) {
        const std::string ending = name.substr(name.size() - 4);
        if (ending == ".txt" || ending == ".dat") name.erase(name.size() - 4);
    }
    return name;
}
