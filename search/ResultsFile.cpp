// Results file on POSIX descriptors: flock for the one-writer rule,
// ftruncate to drop a torn last line, one write per record so that a kill
// can only ever leave a cut last line behind.
#include "search/ResultsFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

std::string reason() {
    return std::strerror(errno);
}

// Reads the whole file from its start; false when a read fails.
bool readAll(int descriptor, std::string& content) {
    content.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool writeAll(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(descriptor, text.data() + written, text.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// Closes the descriptor of a failed open and hands back the failure; the
// message is formed before the call, so errno still tells the cause.
Error closeFailing(int descriptor, std::string message) {
    ::close(descriptor);
    return fail(std::move(message));
}

} // namespace

Result<void> ResultsFile::open(const std::string& name, const SearchKey& key) {
    close();
    name_ = name;
    key_ = key;
    done_.clear();
    gridsRead_ = uniquesRead_ = pseudosRead_ = 0;
    tornLineCut_ = false;

    const int descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return fail("Unable to open file " + name + " for writing (" + reason() + ").");
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        return closeFailing(descriptor,
                            errno == EWOULDBLOCK
                                ? "Error: " + name + " is in use by another run of this batch."
                                : "Error: " + name + " cannot be locked (" + reason() + ").");
    }
    std::string content;
    if (!readAll(descriptor, content)) {
        return closeFailing(descriptor, "Error: " + name + " cannot be read (" + reason() + ").");
    }

    std::size_t start = 0;
    std::int64_t lineNumber = 0;
    while (start < content.size()) {
        ++lineNumber;
        const std::size_t end = content.find('\n', start);
        const bool ended = end != std::string::npos;
        const std::string text = content.substr(start, ended ? end - start : std::string::npos);
        const std::size_t next = ended ? end + 1 : content.size();
        const Result<GridResult> record = parseResultLine(text);
        if (!record || !ended) {
            if (next < content.size()) {
                return closeFailing(descriptor,
                                    "Error: line " + std::to_string(lineNumber) + " of " + name +
                                        " is not a result record; the file was changed by hand or "
                                        "by another program (remove that line, or the file, to go "
                                        "on).");
            }
            tornLineCut_ = true; // the last write was cut short
            break;
        }
        if (!(record->key == key)) {
            return closeFailing(descriptor,
                                "Error: " + name +
                                    " holds the results of another search (other n, rules, -solve "
                                    "or -pseudos); remove it or search with those settings.");
        }
        done_[record->line] = record->wasSkipped() ? "" : record->grid;
        if (!record->wasSkipped()) {
            ++gridsRead_;
            uniquesRead_ += record->uniques;
            pseudosRead_ += record->pseudos;
        }
        start = next;
    }
    size_ = static_cast<std::int64_t>(start);
    if (tornLineCut_ && ::ftruncate(descriptor, static_cast<off_t>(size_)) != 0) {
        return closeFailing(descriptor, "Error: " + name +
                                            " cannot be cut back to its last whole record (" +
                                            reason() + ").");
    }
    if (::lseek(descriptor, static_cast<off_t>(size_), SEEK_SET) < 0) {
        return closeFailing(descriptor,
                            "Error: " + name + " cannot be appended to (" + reason() + ").");
    }
    descriptor_ = descriptor;
    return Result<void>::success();
}

void ResultsFile::close() {
    if (descriptor_ >= 0) ::close(descriptor_); // closing also releases the lock
    descriptor_ = -1;
}

Result<void> ResultsFile::append(const GridResult& result) {
    if (descriptor_ < 0) {
        return fail("Error: the results file is not open.");
    }
    const std::string line = resultLine(result) + "\n";
    if (!writeAll(descriptor_, line) || ::fsync(descriptor_) != 0) {
        Error failure = fail("Error: writing to " + name_ + " failed (" + reason() + ").");
        // A part of the record may have reached the file: cut it off so that
        // the file ends with a whole record again.
        if (::ftruncate(descriptor_, static_cast<off_t>(size_)) == 0)
            ::lseek(descriptor_, static_cast<off_t>(size_), SEEK_SET);
        return failure;
    }
    size_ += static_cast<std::int64_t>(line.size());
    done_[result.line] = result.wasSkipped() ? "" : result.grid;
    return Result<void>::success();
}
