// The grid base name: the grid file name with its last path component
// lower-cased and a final ".txt" or ".dat" (in any case) removed. It is the
// prefix of the puzzle files and of the cache file. The directory part is kept
// as typed, because file names are case-sensitive here.
#pragma once

#include <string>

// Turns 'A'..'Z' of the text into 'a'..'z' in place and returns the same text.
std::string& lowerCase(std::string& text);

std::string gridBaseName(const std::string& gridFileName);
