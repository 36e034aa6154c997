#pragma once
// The system calls of saves (platform::writeFileAtomically) seen and steered by a test, through
// the platform's seam, from its making to its end: each call is logged in order, the temporaries'
// names can be chosen, a file can be made at a temporary's name just before the save opens it (as
// another writer would), and one kind of call can be made to fail as the system fails it. Safe
// to use while saves run on other threads.
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_io.h"

class SaveCallsSeen : public platform::SaveSystemCalls {
public:
    SaveCallsSeen();
    ~SaveCallsSeen() override;
    SaveCallsSeen(const SaveCallsSeen&) = delete;
    SaveCallsSeen& operator=(const SaveCallsSeen&) = delete;

    // How the calls of the saves from now fail: a write that stops partway, the disk full (ENOSPC);
    // the flush of the temporary (EIO); the rename over the file (EIO).
    // Only the saves of files in one of folders fail (any file's, when none is named).
    enum class Fault { none, diskFullPartway, flushFails, renameFails };
    void setFault(Fault fault, const std::vector<std::string>& folders = {});
    Fault fault() const;
    // The calls made to fail so far.
    int failedCalls() const;
    // The calls so far, one line each: "open PATH", "write PATH", "fchmod PATH", "fsync PATH",
    // "rename FROM TO" (a path of a descriptor is the one it was opened with); "failed" ends the
    // line of a call made to fail.
    std::vector<std::string> calls() const;
    // The six letters the next temporaries take, in order (then random ones again).
    void nameTemporaries(const std::vector<std::string>& suffixes);
    // Makes path hold contents just before a save opens it.
    void makeBeforeOpen(const std::string& path, const std::string& contents);

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t write(int fd, const void* data, std::size_t size) override;
    int fchmod(int fd, mode_t mode) override;
    int fsync(int fd) override;
    int rename(const char* from, const char* to) override;
    bool temporarySuffix(std::string& out) override;

private:
    void log(const std::string& line);
    std::string pathOf(int fd) const;
    // Whether a call on the file at path is made to fail by fault.
    bool fails(Fault fault, const std::string& path) const;

    mutable std::mutex mutex_;
    platform::SaveSystemCalls* before_ = nullptr;
    Fault fault_ = Fault::none;
    std::vector<std::string> faultFolders_;
    int failedCalls_ = 0;
    std::vector<std::string> calls_;
    std::deque<std::string> suffixes_;
    std::map<std::string, std::string> toMake_;
    std::map<int, std::string> opened_;
    // The descriptors a write has gone partway into.
    std::map<int, bool> partlyWritten_;
};
