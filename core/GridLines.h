// Files of many grids, one a line: the reading of a line and the checks that
// accept it as a grid. The set tool and the batch search read their grid
// files alike, so they skip the same lines with the same messages.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/RuleSet.h"

// Characters of a line kept: only the first 81 are looked at, and a line
// without end (a binary file, a device) must not fill the memory.
constexpr std::size_t kKeptGridLineCharacters = 128;

// Reads one line of any length without its line end (LF or CR LF), keeping
// at most kKeptGridLineCharacters of it. False at the end of the file when
// no character is left.
bool readGridLine(std::FILE* file, std::string& line);

// The messages that reject a line as a grid, each without its line end: a
// short line, every character other than '1'..'9' among the first 81, or a
// grid that breaks the rules. Empty when the line's first 81 characters are
// a valid completed grid; characters after the 81st are ignored.
std::vector<std::string> gridLineProblems(const std::string& line, RuleSet rules);
