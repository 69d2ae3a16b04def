// Set files: the per-grid cache of unavoidable sets and the external file
// handed in by the user share one line format, one set per line.
//   brace form  {11,12,21,22}   two-digit cell codes, one separator each, '}'
//   count form  4 0 1 9 10      a count, then that many cell positions 0..80
// A line whose first non-blank character is not '{' is read in the count
// form. The writer produces the brace form only, codes ascending.
#pragma once

#include <cstdio>
#include <string>

#include "core/Result.h"
#include "core/RuleSet.h"
#include "unavoidables/UnavoidableSet.h"

// The cache file of a grid file: its base name (directory part as typed),
// then ".unav", then ".x" or ".dg" for the rule set, then ".txt".
std::string deriveCacheFileName(const std::string& gridFileName, RuleSet rules);

// Appends one set per well-formed line to the list, cells sorted, and returns
// the number of lines read (0 for an empty file), or an error when the file
// cannot be opened (or is a directory). Lines may end in CR LF. A line that breaks
// the format (a brace line without its closing brace or with a code digit
// outside 1..9, more than 81 cells, a count outside 0..81, a position outside
// 0..80, more than 4096 characters) gives no set but still counts as read. The sets are not
// checked against any grid; the caller normalises the list.
Result<int> readSetFile(const std::string& fileName, UnavoidableSetList& list);

// The same reading of set lines held in memory (the cache check reads the
// bytes it has checked).
int readSetText(const std::string& text, UnavoidableSetList& list);

// One set in brace form with its line feed, as writeSetLine writes it.
std::string setLineText(const UnavoidableSet& set);

// Replaces the file with the list's sets in list order, one brace line each.
// The lines go to a temporary file in the same directory that is renamed
// over the final name once complete, so the file is never seen half-written.
// Fails when the file could not be written (the old content, if any, stays).
Result<void> writeSetFile(const std::string& fileName, const UnavoidableSetList& list);

// Writes the set in brace form, ends the line and flushes the stream.
void writeSetLine(const UnavoidableSet& set, std::FILE* stream);
