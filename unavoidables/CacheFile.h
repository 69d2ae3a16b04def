// The cache of a grid's unavoidable sets and its sidecar. The cache file
// keeps the set-file format (SetFile.h); beside it, "<cache>.grid" records
// whose sets they are and what was written:
//   grid 683295417...      the 81 digits of the grid
//   rules standard         standard, x or dg
//   sets 365               lines of the cache file
//   checksum 0123abcd...   FNV-1a (64 bits, hex) of the cache file's bytes
// The sidecar is written after the cache, each through a temporary file
// renamed into place, so a cache is only ever trusted whole and for its own
// grid: one that another grid's file wrote (a later grid in the same file, a
// base-name collision), a cut or edited one, or one without a sidecar is not
// read.
#pragma once

#include <cstdint>
#include <string>

#include "core/Result.h"
#include "core/RuleSet.h"
#include "unavoidables/UnavoidableSet.h"

// Why a cache gave no sets.
enum class CacheState {
    Missing,    // no cache file, or an empty one: nothing to say
    NoSidecar,  // a cache without its sidecar (or with an unreadable one)
    OtherGrid,  // written for another grid
    OtherRules, // written under other rules
    Changed,    // cut, edited or replaced since its sidecar was written
};

using CacheError = ReasonedError<CacheState>;

std::string cacheSidecarName(const std::string& cacheFileName);

// The cache's sets (not normalised), read only when its sidecar vouches for
// them (it matches the grid, the rules and the file); gridText: 81 digits.
Result<UnavoidableSetList, CacheError> readCacheFile(const std::string& cacheFileName,
                                                     const char* gridText, RuleSet rules);

// Writes the sets to the cache, then the sidecar. Fails when either could
// not be written (a cache without a valid sidecar is never read).
Result<void> writeCacheFile(const std::string& cacheFileName, const char* gridText, RuleSet rules,
                            const UnavoidableSetList& sets);

// FNV-1a, 64 bits, of the bytes.
std::uint64_t cacheChecksum(const std::string& bytes);
