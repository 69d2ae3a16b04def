// Cache file and sidecar: reading only what the sidecar vouches for, writing
// the cache first and the sidecar after it.
#include "unavoidables/CacheFile.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "unavoidables/SetFile.h"

namespace {

// Stores a grid's unavoidable sets as text and hands them back only if the sidecar agrees on grid,
// rules, checksum and set count. The reader loads both files whole and tests them in that order,
// so the first mismatch decides which CacheState the caller gets. Reader and writer share the rule
// names, the hex form and the checksum below. Changing any of them makes caches written earlier
// unreadable.
const char* rulesName(RuleSet rules) {
    return rules == RuleSet::X ? "x" : rules == RuleSet::DG ? "dg" : "standard";
}

// The whole file, or nothing when it cannot be opened (or is a directory).
bool readBytes(const std::string& fileName, std::string& bytes) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    // An empty file sets a failure flag on content, not on in, so it counts as read, with empty
    // bytes; readCacheFile tests for that itself.
    if (in.bad()) return false;
    bytes = content.str();
    return true;
}

struct Sidecar {
    std::string grid;
    std::string rules;
    // Starts at -1 so that a sidecar without a sets line is told from one that records 0 sets.
    long long sets = -1;
    std::string checksum;
};

// Takes key and value pairs in any order, a repeated key overwriting the earlier value. An unknown
// key, a missing value or a non-number after "sets" rejects the whole text.
bool parseSidecar(const std::string& text, Sidecar& sidecar) {
    std::istringstream in(text);
    std::string key;
    while (in >> key) {
        if (key == "grid")
            in >> sidecar.grid;
        else if (key == "rules")
            in >> sidecar.rules;
        else if (key == "sets")
            in >> sidecar.sets;
        else if (key == "checksum")
            in >> sidecar.checksum;
        else
            return false;
        if (!in) return false;
    }
    // The exact length matters later: readCacheFile compares 81 characters of this grid.
    return sidecar.grid.size() == 81 && !sidecar.rules.empty() && sidecar.sets >= 0 &&
           !sidecar.checksum.empty();
}

// Zero-padded to 16 digits plus the terminator, so 0xabc becomes 0000000000000abc and checksums
// can be compared as text.
std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Through a temporary file of this process in the same directory, renamed
// over the final name once complete.
bool writeAtomically(const std::string& fileName, const std::string& text) {
    const std::string temporaryName = fileName + ".tmp" + std::to_string(getpid());
    std::FILE* stream = std::fopen(temporaryName.c_str(), "w");
    if (stream == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // fclose comes first so that the stream is closed even after a short write, and because
    // buffered data may fail only there. The rename runs only if both succeeded, so a failure
    // leaves the old file in place.
    if (std::fclose(stream) != 0 || !written ||
        std::rename(temporaryName.c_str(), fileName.c_str()) != 0) {
        std::remove(temporaryName.c_str());
        return false;
    }
    return true;
}

} // namespace

std::uint64_t cacheChecksum(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    // Unsigned, so that a byte such as 0xE9 enters as 0xE9 and is not sign-extended over the upper
    // bits of the hash.
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string cacheSidecarName(const std::string& cacheFileName) {
    return cacheFileName + ".grid";
}

Result<UnavoidableSetList, CacheError> readCacheFile(const std::string& cacheFileName,
                                                     const char* gridText, RuleSet rules) {
    std::string bytes;
    if (!readBytes(cacheFileName, bytes) || bytes.empty())
        return fail(CacheState::Missing, "no cache file " + cacheFileName);

    std::string sidecarText;
    Sidecar sidecar;
    if (!readBytes(cacheSidecarName(cacheFileName), sidecarText) ||
        !parseSidecar(sidecarText, sidecar))
        return fail(CacheState::NoSidecar,
                    cacheFileName + " has no record of the grid it belongs to");
    if (sidecar.grid.compare(0, 81, gridText, 81) != 0)
        return fail(CacheState::OtherGrid, cacheFileName + " holds the sets of another grid");
    if (sidecar.rules != rulesName(rules))
        return fail(CacheState::OtherRules, cacheFileName + " was written under other rules");
    const CacheError changed{CacheState::Changed,
                             cacheFileName + " has been cut or changed since it was written"};
    if (sidecar.checksum != hex(cacheChecksum(bytes))) return changed;
    UnavoidableSetList sets;
    // Both the count returned by the parser and the length of the list must equal the recorded
    // number.
    if (readSetText(bytes, sets) != sidecar.sets ||
        static_cast<long long>(sets.size()) != sidecar.sets)
        return changed;
    return sets;
}

Result<void> writeCacheFile(const std::string& cacheFileName, const char* gridText, RuleSet rules,
                            const UnavoidableSetList& sets) {
    // If the sidecar write below fails, an older sidecar may remain; its checksum then rejects the
    // new lines as Changed, unless they are identical.
    if (Result<void> written = writeSetFile(cacheFileName, sets); !written) return written;
    // The checksum of the lines just written, formed the way they were written.
    std::string bytes;
    // Must match the file byte for byte, or the next read reports Changed.
    for (const UnavoidableSet& set : sets)
        bytes += setLineText(set);
    const std::string sidecar = "grid " + std::string(gridText, 81) + "\nrules " +
                                rulesName(rules) + "\nsets " + std::to_string(sets.size()) +
                                "\nchecksum " + hex(cacheChecksum(bytes)) + "\n";
    if (!writeAtomically(cacheSidecarName(cacheFileName), sidecar))
        return fail("cannot write " + cacheSidecarName(cacheFileName));
    return Result<void>::success();
}
