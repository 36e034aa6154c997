#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/paths.h"

namespace platform {
namespace {

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

std::string parentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

constexpr std::size_t temporarySuffixLength = 6;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes path when it is a plain file of this user that nobody holds locked. The lock is taken
// on the file opened, and the name must still be that file when it goes: a write that renamed its
// file over the target meanwhile keeps it.
bool removeIfStale(const std::string& path) {
    struct stat named;
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    struct stat opened, still;
    if (::fstat(fd, &opened) == 0 && sameFile(opened, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &still) == 0 && sameFile(still, opened)) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

template <class Wanted>
std::size_t sweepFolder(const std::string& folder, Wanted wanted) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        if (wanted(std::string(entry->d_name))) names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    std::size_t removed = 0;
    for (const std::string& name : names) {
        if (removeIfStale(folder + "/" + name)) ++removed;
    }
    return removed;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A temporary file made beside target and locked. A sweep may have taken the file between its
// making and the lock: it is then unlinked, and another is made.
int makeLockedTemporaryFile(const std::string& target, std::string& temp) {
    const std::size_t slash = target.rfind('/');
    const std::string folderPart = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string namePart = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = folderPart + "." + namePart + temporaryFileMark + "XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat info;
        // Where the file system has no locks the write goes on unlocked, and no sweep removes anything.
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &info) != 0 || info.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool isTemporaryFileNameOf(const std::string& fileName, const std::string& targetName) {
    const std::string mark = temporaryFileMark;
    if (targetName.empty() || fileName.size() != 1 + targetName.size() + mark.size() + temporarySuffixLength)
        return false;
    if (fileName[0] != '.' || fileName.compare(1, targetName.size(), targetName) != 0 ||
        fileName.compare(1 + targetName.size(), mark.size(), mark) != 0)
        return false;
    for (std::size_t i = fileName.size() - temporarySuffixLength; i < fileName.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(fileName[i]))) return false;
    }
    return true;
}

std::size_t removeStaleTemporaryFiles(const std::string& path) {
    const std::string target = resolvePath(path);
    const std::size_t slash = target.rfind('/');
    const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
    return sweepFolder(parentFolder(target),
                       [&](const std::string& name) { return isTemporaryFileNameOf(name, targetName); });
}

std::size_t removeStaleTemporaryFilesIn(const std::string& folder, const std::vector<std::string>& extensions) {
    const std::size_t wrapping = 1 + std::strlen(temporaryFileMark) + temporarySuffixLength;
    return sweepFolder(resolvePath(folder), [&](const std::string& name) {
        if (name.size() <= wrapping) return false;
        const std::string targetName = name.substr(1, name.size() - wrapping);
        if (!isTemporaryFileNameOf(name, targetName)) return false;
        for (const std::string& extension : extensions) {
            if (targetName.size() > extension.size() && endsWith(targetName, extension)) return true;
        }
        return false;
    });
}

bool readWholeFile(const std::string& path, std::string& out, std::size_t sizeLimit) {
    const std::string resolved = resolvePath(path);
    struct stat info;
    if (::stat(resolved.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > sizeLimit) {
        errno = EFBIG;
        return false;
    }
    FILE* file = std::fopen(resolved.c_str(), "rb");
    if (!file) return false;
    std::string data;
    // Read into its final place, not grown by copies.
    if (S_ISREG(info.st_mode)) data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    std::size_t count;
    bool tooLarge = false;
    // The file may have grown since it was measured.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (count > sizeLimit - data.size()) {
            tooLarge = true;
            break;
        }
        data.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        errno = EFBIG;
        return false;
    }
    if (failed) return false;
    out = std::move(data);
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& data, std::string* error) {
    const std::string target = resolvePath(path);
    const std::string folder = parentFolder(target);
    removeStaleTemporaryFiles(target);
    std::string temp;
    const int fd = makeLockedTemporaryFile(target, temp);
    if (fd < 0) return fail(error, "cannot create a temporary file in " + folder);
    ::fchmod(fd, 0644);

    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const bool reported = fail(error, "cannot write " + temp);
            ::unlink(temp.c_str());
            ::close(fd);
            return reported;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const bool reported = fail(error, "cannot flush " + temp);
        ::unlink(temp.c_str());
        ::close(fd);
        return reported;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const bool reported = fail(error, "cannot replace " + target);
        ::unlink(temp.c_str());
        ::close(fd);
        return reported;
    }
    // Closed only now, so the lock lasts until the name is gone; the data is on disk since the
    // flush, so nothing of the file rests on the close.
    ::close(fd);
    // The rename is only durable once the folder itself is on disk.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd < 0) return fail(error, "cannot open " + folder);
    const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;
    const bool reported = synced || fail(error, "cannot flush " + folder);
    ::close(dirFd);
    return reported;
}

} // namespace platform
