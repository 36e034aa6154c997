#pragma once
// File-system paths as the engine uses them: "\" accepted, folder listings in a fixed order.
// Every helper here names a file exactly as spelled (on Linux "hero.xml" and "HERO.xml" are two
// files); only resolvePath matches names regardless of case, for the shipped Data tree.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

std::string toForwardSlashes(std::string path);
// The spelling on disk of a path in the shipped Data tree, whose files name one another in any
// case: as given when that exists, else matched case-insensitively component by component (the
// first match in sorted order); unchanged (but with "/") when nothing matches. Only for reading
// Data: never for the player's files, nor for any write.
std::string resolvePath(const std::string& path);

bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
// Whether both paths name one file on disk, however each is spelled (case, a "\" for "/", "..", links):
// told by device and inode. False when either names nothing.
bool isSameFile(const std::string& a, const std::string& b);
// The device and inode of the file a path names, links followed: one pair per file, however the
// path spells it. False, out untouched, when the path names nothing.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
bool fileIdentity(const std::string& path, FileIdentity& out);
// How many folders this thread has read in full (a case-blind lookup's listing, listDirectory):
// the count by which tests see that a thread lists no folder.
std::uint64_t foldersListedOnThisThread();
bool isRelativePath(const std::string& path);
// Folds "." and ".." and doubled separators without touching the disk.
std::string lexicallyNormal(const std::string& path);

struct DirectoryEntry {
    std::string name; // as found on disk
    bool isDirectory = false;
    bool isRegularFile = false; // neither a folder nor a pipe, socket or device (links followed)
};
// Every entry of one folder, "." and ".." included: folders first, then files, each sorted
// by case-insensitive name. False when the folder can't be read.
bool listDirectory(const std::string& folder, std::vector<DirectoryEntry>& out);

std::string currentDirectory();
bool setCurrentDirectory(const std::string& path);
// The folder that holds the running executable, with a trailing "/".
std::string executableDirectory();
// Creates one folder level; true when it exists afterwards.
bool createDirectory(const std::string& path);
bool createDirectories(const std::string& path);
bool removeFile(const std::string& path);
// Renames from to to only when nothing is at to (checked and renamed in one step, so no file
// that appears meanwhile is replaced). False, with nothing moved, otherwise.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace platform
