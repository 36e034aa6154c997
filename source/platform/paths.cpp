/*
 * Implements the path helpers over POSIX calls and std::filesystem. Each public function first
 * turns "\" into "/", then stats, lists, creates or renames the path exactly as spelled. Only
 * resolvePath looks past the spelling: it lists folders to match components regardless of case.
 * Both its listings and listDirectory's add to a per-thread count of folders listed. Listings come
 * out folders first, each group ordered by caseLess, so their order does not depend on the order
 * readdir returns entries in.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool statPath(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

// This is thread_local, so a test reads only the listings made by its own thread.
thread_local std::uint64_t foldersListed = 0;

bool caseLess(const std::string& a, const std::string& b) {
    const int folded = ::strcasecmp(a.c_str(), b.c_str());
    // Names that are equal ignoring case fall back to byte order, which keeps the sort strict and
    // fixed: "Abc" sorts before "abc".
    return folded != 0 ? folded < 0 : a < b;
}

// The name in folder that equals wanted ignoring case (the first in sorted order), or "".
std::string findCaseInsensitive(const std::string& folder, const std::string& wanted) {
    ++foldersListed;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, wanted.c_str()) == 0) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty()) return {};
    // Several entries can match on a case-sensitive file system. The smallest in byte order is
    // taken, so the choice does not depend on readdir's order: of "DATA" and "data", "DATA" is
    // taken.
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

std::string toForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string resolvePath(const std::string& spelled) {
    const std::string path = toForwardSlashes(spelled);
    struct stat info;
    // A path that exists as spelled is returned without listing any folder.
    if (path.empty() || statPath(path, info)) return path;

    std::string resolved;
    std::size_t start = 0;
    if (path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    // start may equal path.size(), so the empty part after a trailing "/" is still visited and
    // ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(start, end - start);
        const bool last = end == path.size();
        if (!component.empty()) {
            std::string candidate = resolved + component;
            // A component that exists as spelled, and any "." or "..", is kept as written without
            // a listing.
            if (component != "." && component != ".." && !statPath(candidate, info)) {
                const std::string found = findCaseInsensitive(resolved.empty() ? "." : resolved, component);
                // A single unmatched component gives up on the whole path, which is returned as
                // spelled (with "/"), not as far as it was resolved.
                if (found.empty()) return path;
                candidate = resolved + found;
            }
            resolved = candidate;
            if (!last) resolved += '/';
        } else if (!last && !resolved.empty() && resolved.back() != '/') {
            resolved += '/';
        }
        if (last) break;
        start = end + 1;
    }
    // A trailing "/" in the spelling is kept in the result.
    if (!path.empty() && path.back() == '/' && (resolved.empty() || resolved.back() != '/')) resolved += '/';
    return resolved;
}

bool pathExists(const std::string& path) {
    struct stat info;
    return statPath(toForwardSlashes(path), info);
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return statPath(toForwardSlashes(path), info) && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return statPath(toForwardSlashes(path), info) && S_ISREG(info.st_mode);
}

bool isSameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return statPath(toForwardSlashes(a), first) && statPath(toForwardSlashes(b), second) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool fileIdentity(const std::string& path, FileIdentity& out) {
    struct stat info;
    if (!statPath(toForwardSlashes(path), info)) return false;
    out = FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
    return true;
}

std::uint64_t foldersListedOnThisThread() { return foldersListed; }

bool isRelativePath(const std::string& path) {
    const std::string p = toForwardSlashes(path);
    // An empty path counts as relative, and only a leading "/" makes a path absolute, so "C:\x" is
    // relative.
    return p.empty() || p[0] != '/';
}

namespace {

// Whether a "/"-separated path has nothing to fold: no "." or ".." part and no doubled separator.
bool isFolded(const std::string& path) {
    // An empty path is not folded, so lexicallyNormal turns it into ".".
    if (path.empty()) return false;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        // An empty part is allowed only first (a leading "/") or last (a trailing "/"): "/a/b/" is
        // folded and "a//b" is not.
        if (part == "." || part == ".." || (part.empty() && start > 0 && end < path.size())) return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::string lexicallyNormal(const std::string& path) {
    std::string normal = toForwardSlashes(path);
    // Most paths are already folded: building a filesystem path of parts for them is the cost of
    // every catalogue folder listed.
    if (isFolded(normal)) return normal;
    // For example, "a/./b/../c" becomes "a/c". An empty input stays empty here and is returned as
    // ".".
    normal = std::filesystem::path(normal).lexically_normal().generic_string();
    return normal.empty() ? "." : normal;
}

bool listDirectory(const std::string& folder, std::vector<DirectoryEntry>& out) {
    const std::string resolved = toForwardSlashes(folder);
    ++foldersListed;
    DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
    if (!dir) return false;
    std::vector<DirectoryEntry> folders, files;
    // errno is cleared before each read: the stat of a broken link below sets it, and only
    // readdir's own failure may end the listing as an error.
    while (true) {
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (!entry) break;
        DirectoryEntry item{entry->d_name, false, false};
        if (entry->d_type == DT_DIR) {
            item.isDirectory = true;
        } else if (entry->d_type == DT_REG) {
            item.isRegularFile = true;
        } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            std::string full = resolved;
            if (!full.empty() && full.back() != '/') full += '/';
            if (statPath(full + item.name, info)) {
                item.isDirectory = S_ISDIR(info.st_mode);
                item.isRegularFile = S_ISREG(info.st_mode);
            }
        }
        (item.isDirectory ? folders : files).push_back(std::move(item));
    }
    const bool failed = errno != 0;
    ::closedir(dir);
    if (failed) return false;
    auto byName = [](const DirectoryEntry& a, const DirectoryEntry& b) { return caseLess(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // Entries are appended after whatever out already holds; a failed listing returns before this,
    // leaving out untouched.
    out.insert(out.end(), folders.begin(), folders.end());
    out.insert(out.end(), files.begin(), files.end());
    return true;
}

std::string currentDirectory() {
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    // An empty string means the current folder could not be read.
    return error ? std::string() : path.generic_string();
}

bool setCurrentDirectory(const std::string& path) { return ::chdir(toForwardSlashes(path).c_str()) == 0; }

std::string executableDirectory() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // When /proc/self/exe cannot be read, the current folder is returned instead.
    if (error) return currentDirectory() + "/";
    return exe.parent_path().generic_string() + "/";
}

bool createDirectory(const std::string& path) {
    const std::string named = toForwardSlashes(path);
    // mkdir fails when the path already exists; that still counts as success when the path is a
    // folder, and an existing file of that name gives false.
    if (::mkdir(named.c_str(), 0755) == 0) return true;
    return isDirectory(named);
}

bool createDirectories(const std::string& path) {
    std::error_code error;
    // The error is ignored: the result is whether a folder exists afterwards, so a folder that is
    // already present gives true.
    std::filesystem::create_directories(toForwardSlashes(path), error);
    return isDirectory(path);
}

bool removeFile(const std::string& path) { return ::unlink(toForwardSlashes(path).c_str()) == 0; }

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, toForwardSlashes(from).c_str(), AT_FDCWD, toForwardSlashes(to).c_str(),
                       RENAME_NOREPLACE) == 0;
}

} // namespace platform
