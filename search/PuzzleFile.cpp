// Puzzle output file: partial file, lock, checked writes, final rename.
#include "search/PuzzleFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kLineBytes = 82; // 81 characters and the line feed

} // namespace

PuzzleFile::Opened PuzzleFile::open(const std::string& name) {
    close();
    name_ = name;
    failed_ = false;
    error_.clear();
    lines_ = 0;
    const std::string partial = partialName();
    // The file is emptied only once the lock is held, so a second run never
    // cuts the lines of the first. The lock is on the file, not the name: a
    // run that finished renamed its file away, so a name that now names
    // another file than the one locked is opened afresh.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            error_ = std::strerror(errno);
            return Opened::CannotCreate;
        }
        int locked = -1;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int lockError = errno;
            ::close(fd);
            if (lockError == EWOULDBLOCK) return Opened::Locked;
            error_ = std::string("cannot lock it: ") + std::strerror(lockError);
            return Opened::CannotCreate;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0) {
            error_ = std::strerror(errno);
            ::close(fd);
            return Opened::CannotCreate;
        }
        if (::stat(partial.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
            named.st_ino != opened.st_ino) {
            ::close(fd);
            continue;
        }
        regular_ = S_ISREG(opened.st_mode);
        if (regular_ && ::ftruncate(fd, 0) != 0) {
            error_ = std::strerror(errno);
            ::close(fd);
            return Opened::CannotCreate;
        }
        fd_ = fd;
        return Opened::Yes;
    }
    error_ = "it keeps being replaced by another run";
    return Opened::CannotCreate;
}

void PuzzleFile::fail(int errorNumber) {
    failed_ = true;
    error_ = std::strerror(errorNumber);
    // A torn line must not survive: back to the last whole line.
    if (regular_) {
        const off_t whole = static_cast<off_t>(lines_) * kLineBytes;
        if (::ftruncate(fd_, whole) == 0) ::lseek(fd_, whole, SEEK_SET);
    }
}

bool PuzzleFile::write(const FoundPuzzle& record, const char* gridText) {
    if (fd_ < 0 || failed_) return false;
    char line[kLineBytes + 1];
    puzzleLineOf(record, gridText, line);
    line[81] = '\n';
    int done = 0;
    while (done < kLineBytes) {
        const ssize_t count =
            ::write(fd_, line + done, static_cast<std::size_t>(kLineBytes - done));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            fail(count < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<int>(count);
    }
    ++lines_;
    return true;
}

bool PuzzleFile::finish() {
    if (fd_ < 0 || failed_) return false;
    if (regular_ && ::fsync(fd_) != 0) {
        fail(errno);
        return false;
    }
    // A failed rename loses no line: they stay in the partial file.
    if (std::rename(partialName().c_str(), name_.c_str()) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}

void PuzzleFile::close() {
    if (fd_ < 0) return;
    if (::close(fd_) != 0 && !failed_) {
        failed_ = true;
        error_ = std::strerror(errno);
    }
    fd_ = -1;
}
