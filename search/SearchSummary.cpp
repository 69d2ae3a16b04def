// Summary files of search runs.
#include "search/SearchSummary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A JSON string: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up (UTF-8 in a file name) do not turn negative where
        // char is signed and pass for control characters; they are copied as they are.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string numbers(const std::vector<int>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(values[i]);
    }
    return out + "]";
}

const char* boolean(bool value) {
    return value ? "true" : "false";
}

std::string member(const char* name, const std::string& value, bool last = false) {
    return std::string("  \"") + name + "\": " + value + (last ? "\n" : ",\n");
}

} // namespace

std::string summaryJson(const SearchSummary& summary) {
    std::string options = "{\"solve\": " + std::to_string(summary.solvePercent);
    options += std::string(", \"pseudos\": ") + boolean(summary.pseudos);
    options += std::string(", \"random\": ") + boolean(summary.random);
    options += std::string(", \"uquick\": ") + boolean(summary.quickSets);
    // An absent name is the bare JSON null, which a reader can tell from a file called "null",
    // since that one is quoted.
    options += ", \"unav\": " + (summary.externalSets ? quoted(*summary.externalSets) : "null");
    options += std::string(", \"learn\": ") + boolean(summary.learn);
    options += ", \"threads\": " + std::to_string(summary.threads) + "}";

    std::string sets = "[";
    for (std::size_t i = 0; i < summary.branchSets.size(); ++i) {
        if (i > 0) sets += ',';
        sets += numbers(summary.branchSets[i]);
    }
    sets += "]";

    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", summary.seconds);

    std::string text = "{\n";
    text += member("grid", quoted(summary.gridText));
    text += member("rules", quoted(ruleName(summary.rules)));
    text += member("n", std::to_string(summary.clueTarget));
    text += member("options", options);
    text += member("branch", numbers(summary.branch));
    text += member("branchSets", sets);
    text += member("candidates", std::to_string(static_cast<long long>(summary.counts.generated)));
    text += member("uniques", std::to_string(static_cast<long long>(summary.counts.uniques)));
    text += member("pseudos", std::to_string(static_cast<long long>(summary.counts.pseudos)));
    text += member("seconds", seconds);
    text += member("uniqueFile", quoted(summary.uniqueFile));
    text += member("pseudoFile", summary.pseudoFile.empty() ? "null" : quoted(summary.pseudoFile));
    text += member("stopReason", summary.stopReason.empty() ? "null" : quoted(summary.stopReason));
    // The last member drops its comma, which JSON does not allow before the closing brace; a
    // member added later must go above this one.
    text += member("complete", boolean(summary.complete), true);
    return text + "}\n";
}

Result<std::string> writeTemporaryFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    // O_TRUNC empties a temporary file left by an earlier run, so no old tail can follow a shorter
    // text.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail(std::strerror(errno));
    std::string error;
    std::size_t done = 0;
    bool written = true;
    // One write may take only part of the text, so `done` marks where the next begins: if 600 of
    // 1000 bytes are taken, the next call offers the 400 from offset 600.
    while (written && done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        // A signal came before any byte was written: the same range is tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // A count of zero sets no errno, so a full disk is reported in its place.
            error = std::strerror(count < 0 ? errno : ENOSPC);
            written = false;
        } else {
            done += static_cast<std::size_t>(count);
        }
    }
    // Synced before the name is returned, so a caller that renames the file does not put the final
    // name on data still only in memory.
    if (written && ::fsync(fd) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    // Close stands first in the condition so that the descriptor is released after a failed write
    // too; `written` then keeps the earlier error from being replaced.
    if (::close(fd) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (written) return temporary;
    ::unlink(temporary.c_str());
    return fail(error);
}

// The temporary file lies in the same directory as `path`, so the rename stays within one file
// system and replaces the old file in a single step.
Result<void> writeFileAtomically(const std::string& path, const std::string& text) {
    const Result<std::string> temporary = writeTemporaryFile(path, text);
    if (!temporary) return temporary.error();
    if (std::rename(temporary.value().c_str(), path.c_str()) == 0) return Result<void>::success();
    // The reason is taken before unlink, which may change errno.
    Error failure = fail(std::strerror(errno));
    ::unlink(temporary.value().c_str());
    return failure;
}
