#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace platform {

// Reads the whole file, named exactly as given, into out. False, out unchanged, when it can't be
// read, or when it holds more than sizeLimit bytes (errno is then EFBIG; no more than the limit is
// ever read).
bool readWholeFile(const std::string& path, std::string& out,
                   std::size_t sizeLimit = std::numeric_limits<std::size_t>::max());
// What a whole read does with a path that names something other than a plain file (a folder is
// never read): reads it, as a pipe is read to its end, or refuses it without waiting for a
// writer (it is opened without blocking first, so only for files of the program's own data).
enum class OtherFiles { read, refuse };
// The same into buffer, whose room is used again (a reader that keeps one between files touches
// no fresh memory for a file no larger than the last). On failure buffer holds no file.
bool readWholeFileInto(const std::string& path, std::string& buffer,
                       std::size_t sizeLimit = std::numeric_limits<std::size_t>::max(),
                       OtherFiles others = OtherFiles::read);
// Writes data to a temporary file beside path, flushes it to disk and renames it over path,
// so path holds either the old contents or the new ones. Path is named exactly; when it is a
// symbolic link, the file it leads to is written (the temporary beside that file) and the link
// stays; a link that points nowhere makes the file it names, in a folder that must exist. A file
// there keeps its permission bits; a new one gets 0666 less the umask. A file there that this
// user may not write, or that no one may (no write bit), is not replaced. On failure the old file is
// kept and error (when given) says what went wrong. The temporary file (".name.zoderud-save-XXXXXX":
// hidden, and marked as the program's own, so no file of a person's is taken for one; for a name
// too long for that, its start and extension cut so the whole fits in 255 bytes) stays locked from
// its making to its rename, so a sweep never takes one a live write holds; the write first sweeps
// the stale ones that killed writes of the file left. FileFlush::None leaves out the flushes to
// disk: a reader still sees the old contents or the new ones whole, but a crash of the machine may
// lose either; for files that only live processes read.
enum class FileFlush { ToDisk, None };
bool writeFileAtomically(const std::string& path, const std::string& data, std::string* error = nullptr,
                         FileFlush flush = FileFlush::ToDisk);

// What follows the name in a temporary file's name, before its six random letters or digits.
inline constexpr const char* temporaryFileMark = ".zoderud-save-";
// Whether fileName is a temporary name of writeFileAtomically for targetName: ".", the name (cut
// as the write cuts a long one), the mark, then six letters or digits. Nothing else is: names of
// any older naming cannot be told from a person's own files.
bool isTemporaryFileNameOf(const std::string& fileName, const std::string& targetName);
// Removes the stale temporary files of writes of path beside it: plain files of this user, of
// its temporary naming, that no live write holds locked (a killed write's lock went with it).
// Returns how many were removed.
std::size_t removeStaleTemporaryFiles(const std::string& path);
// The same in folder for every file written there whose name ends in one of extensions
// (".xml"): what a start sweeps. Returns how many were removed.
std::size_t removeStaleTemporaryFilesIn(const std::string& folder, const std::vector<std::string>& extensions);

// The system calls a save makes, and the pick of its temporary's six letters: the defaults are the
// system's own and a random pick. Only tests replace them, to see what a save does and in what
// order, to choose the name its temporary takes, or to make a call fail as the system would.
class SaveSystemCalls {
public:
    virtual ~SaveSystemCalls() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
    // Six letters or digits; false when none could be had.
    virtual bool temporarySuffix(std::string& out);
};
// Makes every save from now (on any thread) go through calls, or through the defaults again for
// nullptr; returns the ones in use before. A save already under way keeps the ones it began with.
SaveSystemCalls* useSaveSystemCalls(SaveSystemCalls* calls);

} // namespace platform
