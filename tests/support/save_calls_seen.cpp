/*
 * Wraps the platform's save system calls: each override takes the one mutex, logs a line, and
 * either hands the call to the base SaveSystemCalls or fails it with errno set when the current
 * fault covers the file. Descriptors are mapped to the paths they were opened with, so later
 * writes, flushes and their failures are logged and matched by path. The constructor installs the
 * object through useSaveSystemCalls, and the destructor puts back whatever was installed before.
 */
#include "support/save_calls_seen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

SaveCallsSeen::SaveCallsSeen() { before_ = platform::useSaveSystemCalls(this); }

SaveCallsSeen::~SaveCallsSeen() { platform::useSaveSystemCalls(before_); }

void SaveCallsSeen::setFault(Fault fault, const std::vector<std::string>& folders) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultFolders_ = folders;
}

int SaveCallsSeen::failedCalls() const {
    std::lock_guard lock(mutex_);
    return failedCalls_;
}

// Called with mutex_ held. A named folder matches only a path that starts with it and is longer:
// folder "saves/" covers "saves/slot1.sav" but not "saves/" itself.
bool SaveCallsSeen::fails(Fault fault, const std::string& path) const {
    if (fault_ != fault) return false;
    if (faultFolders_.empty()) return true;
    for (const std::string& folder : faultFolders_) {
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) return true;
    }
    return false;
}

SaveCallsSeen::Fault SaveCallsSeen::fault() const {
    std::lock_guard lock(mutex_);
    return fault_;
}

std::vector<std::string> SaveCallsSeen::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void SaveCallsSeen::nameTemporaries(const std::vector<std::string>& suffixes) {
    std::lock_guard lock(mutex_);
    suffixes_.assign(suffixes.begin(), suffixes.end());
}

void SaveCallsSeen::makeBeforeOpen(const std::string& path, const std::string& contents) {
    std::lock_guard lock(mutex_);
    toMake_[path] = contents;
}

// Callers hold mutex_.
void SaveCallsSeen::log(const std::string& line) { calls_.push_back(line); }

std::string SaveCallsSeen::pathOf(int fd) const {
    const auto found = opened_.find(fd);
    // A descriptor not opened through this object is logged as, for example, "(descriptor 7)".
    return found == opened_.end() ? "(descriptor " + std::to_string(fd) + ")" : found->second;
}

int SaveCallsSeen::open(const char* path, int flags, mode_t mode) {
    std::lock_guard lock(mutex_);
    // The file is made with the real ::open and ::write, which bypass this object, so making it
    // adds no log line; each registered path is made once.
    if (const auto made = toMake_.find(path); made != toMake_.end()) {
        const int other = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (other >= 0) {
            const ssize_t written = ::write(other, made->second.data(), made->second.size());
            (void)written;
            ::close(other);
        }
        toMake_.erase(made);
    }
    const int fd = SaveSystemCalls::open(path, flags, mode);
    log(std::string("open ") + path + (fd < 0 ? " failed" : ""));
    if (fd >= 0) {
        opened_[fd] = path;
        // A reused descriptor number starts a fresh file, so the partway write can happen again.
        partlyWritten_.erase(fd);
    }
    return fd;
}

ssize_t SaveCallsSeen::write(int fd, const void* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    // For example, a 100-byte write gets 50 bytes through and returns 50; the writer's next write
    // to that descriptor fails with ENOSPC. A one-byte write fails at once.
    if (fails(Fault::diskFullPartway, pathOf(fd))) {
        // The first write into a file takes half of what it is given; the next finds the disk full.
        if (!partlyWritten_[fd] && size > 1) {
            partlyWritten_[fd] = true;
            log("write " + pathOf(fd));
            return SaveSystemCalls::write(fd, data, size / 2);
        }
        log("write " + pathOf(fd) + " failed");
        ++failedCalls_;
        errno = ENOSPC;
        return -1;
    }
    log("write " + pathOf(fd));
    return SaveSystemCalls::write(fd, data, size);
}

int SaveCallsSeen::fchmod(int fd, mode_t mode) {
    std::lock_guard lock(mutex_);
    log("fchmod " + pathOf(fd));
    return SaveSystemCalls::fchmod(fd, mode);
}

int SaveCallsSeen::fsync(int fd) {
    std::lock_guard lock(mutex_);
    // Only a flush of a file fails, not of its folder: the file's flush is what stands before the rename.
    struct stat info {};
    const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    if (!folder && fails(Fault::flushFails, pathOf(fd))) {
        log("fsync " + pathOf(fd) + " failed");
        ++failedCalls_;
        errno = EIO;
        return -1;
    }
    log("fsync " + pathOf(fd));
    return SaveSystemCalls::fsync(fd);
}

int SaveCallsSeen::rename(const char* from, const char* to) {
    std::lock_guard lock(mutex_);
    // Matched against the source path only.
    if (fails(Fault::renameFails, from)) {
        log(std::string("rename ") + from + " " + to + " failed");
        ++failedCalls_;
        errno = EIO;
        return -1;
    }
    log(std::string("rename ") + from + " " + to);
    return SaveSystemCalls::rename(from, to);
}

bool SaveCallsSeen::temporarySuffix(std::string& out) {
    std::lock_guard lock(mutex_);
    // Once the chosen suffixes run out, the base class picks them again.
    if (suffixes_.empty()) return SaveSystemCalls::temporarySuffix(out);
    out = suffixes_.front();
    suffixes_.pop_front();
    return true;
}
