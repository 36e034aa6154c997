#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/paths.h"
#include "platform/system_random.h"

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
// The longest file name Linux file systems take, in bytes.
constexpr std::size_t longestFileName = NAME_MAX;
// What a temporary name adds to the part it takes from its file's name: ".", the mark, the suffix.
const std::size_t temporaryWrapping = 1 + std::strlen(temporaryFileMark) + temporarySuffixLength;

// At most size bytes from the start of text, never ending inside a UTF-8 character (a character
// is at most four bytes, so no more than three are given back).
std::string headOf(const std::string& text, std::size_t size) {
    if (size >= text.size()) return text;
    std::size_t cut = size;
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = size;
    return text.substr(0, cut);
}

// The part of a temporary name taken from its file's name: the whole name while the temporary's
// name fits; else the start of the name and its extension (so a folder sweep still tells the
// kind of file), cut to fit. It is one fixed text per name, so a sweep knows it again.
std::string temporaryStemOf(const std::string& targetName) {
    const std::size_t room = longestFileName - temporaryWrapping;
    if (targetName.size() <= room) return targetName;
    const std::size_t dot = targetName.rfind('.');
    const std::string extension =
        dot != std::string::npos && dot > 0 && targetName.size() - dot <= room / 2 ? targetName.substr(dot) : "";
    return headOf(targetName, room - extension.size()) + extension;
}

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

SaveSystemCalls systemCalls;
std::atomic<SaveSystemCalls*> callsInUse{&systemCalls};

// A temporary file made beside target with mode (less the umask) and locked. A sweep may have
// taken the file between its making and the lock: it is then unlinked, and another is made.
int makeLockedTemporaryFile(SaveSystemCalls& calls, const std::string& target, mode_t mode, std::string& temp) {
    const std::size_t slash = target.rfind('/');
    const std::string folderPart = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string namePart = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string stem = folderPart + "." + temporaryStemOf(namePart) + temporaryFileMark;
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string suffix;
        if (!calls.temporarySuffix(suffix)) return -1;
        temp = stem + suffix;
        const int fd = calls.open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        struct stat info;
        // Where the file system has no locks the write goes on unlocked, and no sweep removes anything.
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &info) != 0 || info.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The file a save of path writes: path itself, or the file its links lead to. A link that points
// nowhere names the file to make; the folder it names must exist for that.
bool followLinks(const std::string& path, std::string& target, std::string* error) {
    target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::string linked(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.c_str(), linked.data(), linked.size());
        if (length < 0) return fail(error, "cannot read the link " + target);
        linked.resize(static_cast<std::size_t>(length));
        target = !linked.empty() && linked[0] == '/' ? linked : parentFolder(target) + "/" + linked;
    }
    errno = ELOOP;
    return fail(error, "cannot follow the links of " + path);
}

} // namespace

int SaveSystemCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t SaveSystemCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int SaveSystemCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int SaveSystemCalls::fsync(int fd) { return ::fsync(fd); }
int SaveSystemCalls::rename(const char* from, const char* to) { return ::rename(from, to); }

bool SaveSystemCalls::temporarySuffix(std::string& out) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[temporarySuffixLength];
    if (!systemRandomBytes(bytes, sizeof bytes)) return false;
    out.clear();
    for (unsigned char byte : bytes) out += letters[byte % (sizeof letters - 1)];
    return true;
}

SaveSystemCalls* useSaveSystemCalls(SaveSystemCalls* calls) {
    SaveSystemCalls* before = callsInUse.exchange(calls ? calls : &systemCalls);
    return before == &systemCalls ? nullptr : before;
}

bool isTemporaryFileNameOf(const std::string& fileName, const std::string& targetName) {
    const std::string mark = temporaryFileMark;
    const std::string stem = temporaryStemOf(targetName);
    if (targetName.empty() || fileName.size() != 1 + stem.size() + mark.size() + temporarySuffixLength) return false;
    if (fileName[0] != '.' || fileName.compare(1, stem.size(), stem) != 0 ||
        fileName.compare(1 + stem.size(), mark.size(), mark) != 0)
        return false;
    for (std::size_t i = fileName.size() - temporarySuffixLength; i < fileName.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(fileName[i]))) return false;
    }
    return true;
}

std::size_t removeStaleTemporaryFiles(const std::string& path) {
    const std::string target = toForwardSlashes(path);
    const std::size_t slash = target.rfind('/');
    const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
    return sweepFolder(parentFolder(target),
                       [&](const std::string& name) { return isTemporaryFileNameOf(name, targetName); });
}

std::size_t removeStaleTemporaryFilesIn(const std::string& folder, const std::vector<std::string>& extensions) {
    // A shortened temporary name keeps its file's extension, so it is told by it as any other.
    return sweepFolder(toForwardSlashes(folder), [&](const std::string& name) {
        if (name.size() <= temporaryWrapping) return false;
        const std::string targetName = name.substr(1, name.size() - temporaryWrapping);
        if (!isTemporaryFileNameOf(name, targetName)) return false;
        for (const std::string& extension : extensions) {
            if (targetName.size() > extension.size() && endsWith(targetName, extension)) return true;
        }
        return false;
    });
}

bool readWholeFileInto(const std::string& path, std::string& buffer, std::size_t sizeLimit, OtherFiles others) {
    buffer.clear();
    const std::string resolved = toForwardSlashes(path);
    // Opened first and measured through the descriptor: a name is looked up once, and what is
    // measured is what is read.
    const bool refuseOthers = others == OtherFiles::refuse;
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | (refuseOthers ? O_NONBLOCK : 0));
    if (fd < 0) return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || (refuseOthers && !S_ISREG(info.st_mode))) {
        ::close(fd);
        return false;
    }
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > sizeLimit) {
        ::close(fd);
        errno = EFBIG;
        return false;
    }
    // Read through a small buffer into room made once for the measured size: sizing the whole
    // room first would write every byte of it twice (zeros, then the file). The file may have
    // grown since it was measured.
    if (S_ISREG(info.st_mode)) buffer.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    bool tooLarge = false;
    bool failed = false;
    while (true) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            failed = count < 0;
            break;
        }
        if (static_cast<std::size_t>(count) > sizeLimit - buffer.size()) {
            tooLarge = true;
            break;
        }
        buffer.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (tooLarge || failed) {
        buffer.clear();
        if (tooLarge) errno = EFBIG;
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& out, std::size_t sizeLimit) {
    std::string data;
    if (!readWholeFileInto(path, data, sizeLimit)) return false;
    out = std::move(data);
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& data, std::string* error, FileFlush flush) {
    const std::string named = toForwardSlashes(path);
    std::string target;
    if (!followLinks(named, target, error)) return false;
    const std::string folder = parentFolder(target);
    const std::string leading = target == named ? "" : " (where the link " + named + " leads)";
    // A file there keeps its permissions; a new one gets what the umask leaves of 0666.
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? (old.st_mode & 0777) : 0666;
    // The rename needs only the folder's permission; a file its permissions keep from this user,
    // or from everyone, is left as it is, as a write into it would be refused.
    if (replacing && ((mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)) {
        errno = EACCES;
        return fail(error, target + " is read-only" + leading);
    }
    SaveSystemCalls& calls = *callsInUse.load();
    removeStaleTemporaryFiles(target);
    std::string temp;
    const int fd = makeLockedTemporaryFile(calls, target, mode, temp);
    if (fd < 0) return fail(error, "cannot create a temporary file in " + folder + leading);
    const auto abandon = [&](const std::string& what) {
        const bool reported = fail(error, what);
        ::unlink(temp.c_str());
        ::close(fd);
        return reported;
    };
    // Set before any byte is written, so a private file's contents are never readable by others.
    if (replacing && calls.fchmod(fd, mode) != 0) return abandon("cannot give " + temp + " the permissions of " + target);

    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = calls.write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write " + temp);
        }
        written += static_cast<std::size_t>(n);
    }
    const bool toDisk = flush == FileFlush::ToDisk;
    if (toDisk && calls.fsync(fd) != 0) return abandon("cannot flush " + temp);
    if (calls.rename(temp.c_str(), target.c_str()) != 0) return abandon("cannot replace " + target);
    // Closed only now, so the lock lasts until the name is gone; the data is on disk since the
    // flush, so nothing of the file rests on the close.
    ::close(fd);
    if (!toDisk) return true;
    // The rename is only durable once the folder itself is on disk.
    const int dirFd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (dirFd < 0) return fail(error, "cannot open " + folder);
    const bool synced = calls.fsync(dirFd) == 0 || errno == EINVAL;
    const bool reported = synced || fail(error, "cannot flush " + folder);
    ::close(dirFd);
    return reported;
}

} // namespace platform
