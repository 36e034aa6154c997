/*
 * Tests the platform's file helpers against a real TempFolder each. writeFileAtomically replaces a
 * file through a temporary sibling, and a later save or a folder sweep removes the temporaries
 * that killed saves left behind. readWholeFileInto enforces a byte limit, resolvePath and
 * listDirectory handle case and ordering, the user folder is chosen from XDG_DATA_HOME and HOME,
 * and the data root is located. The file-size limit and the environment variables that tests
 * change are put back before those tests end. Entry counts include "." and "..", which
 * listDirectory reports.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/data_root.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/user_folder.h"
#include "support/killed_save.h"
#include "support/temp_folder.h"

namespace {

TEST(AtomicWrite, ReplacesTheFileWholeFlushedOrNot) {
    // The same checks run for both flush modes, since each takes its own path to the final
    // replace.
    for (const platform::FileFlush flush : {platform::FileFlush::ToDisk, platform::FileFlush::None}) {
        SCOPED_TRACE(flush == platform::FileFlush::ToDisk ? "flushed to disk" : "not flushed");
        TempFolder folder;
        const std::string path = folder.write("save.xml", "old");
        // An explicit mode lets the later check tell whether the replacement kept it or took the
        // mode of a freshly made file.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        std::string error;
        ASSERT_TRUE(platform::writeFileAtomically(path, "new contents", &error, flush)) << error;
        EXPECT_EQ(readFile(path), "new contents");
        struct stat written {};
        ASSERT_EQ(::stat(path.c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 0777, 0600u) << "the file keeps its permissions";
        std::vector<platform::DirectoryEntry> entries;
        ASSERT_TRUE(platform::listDirectory(folder.path(), entries));
        EXPECT_EQ(entries.size(), 3u) << "no temporary file is left behind (., .. and save.xml)";
    }
}

TEST(AtomicWrite, FailedReplaceKeepsTheOldContentsAndNoTemporaryFile) {
    TempFolder folder;
    // A folder in the way makes the final rename fail, even for root.
    folder.write("save.xml/inside.txt", "old");
    std::string error;
    EXPECT_FALSE(platform::writeFileAtomically(folder.path() + "save.xml", "new", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_EQ(readFile(folder.path() + "save.xml/inside.txt"), "old");
    std::vector<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::listDirectory(folder.path(), entries));
    EXPECT_EQ(entries.size(), 3u);
}

TEST(AtomicWrite, FailedWriteKeepsTheOldFileAndNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.write("save.xml", "old");
    // A person's files beside, named like a temporary of this file: the failed write removes only
    // the temporary it made itself.
    const char* persons[] = {"save.xml.backup", ".save.xml.backup", "save.xml.bak", "save.xml.abc123"};
    // Each file holds its own name, so the final check shows it was neither removed nor
    // overwritten.
    for (const char* name : persons) folder.write(name, name);
    // A file-size limit makes the write itself fail part way, even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // At 16 bytes the 4096-byte write fails part way. The limit is put back straight after the
    // call, before any assertion can return early and leave it in place.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = platform::writeFileAtomically(path, std::string(4096, 'n'), &error);
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(readFile(path), "old");
    std::vector<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::listDirectory(folder.path(), entries));
    EXPECT_EQ(entries.size(), 3u + std::size(persons)) << "the temporary file is removed (., .., save.xml and the person's)";
    for (const char* name : persons) EXPECT_EQ(readFile(folder.path() + name), name);
}

TEST(AtomicWrite, MissingFolderIsReported) {
    TempFolder folder;
    const std::string path = folder.write("missing-parent-test.xml", "old");
    std::string error;
    EXPECT_FALSE(platform::writeFileAtomically(folder.path() + "no/such/folder/file.xml", "new", &error));
    // The failure comes before any temporary file exists, and the existing file elsewhere in the
    // folder is untouched.
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos);
    EXPECT_EQ(readFile(path), "old");
}

// A save of path killed midway, with its temporary file beside the target.
void killASaveMidway(const std::string& path) {
    // An ASSERT inside a void helper returns only from the helper, so the calling test carries on
    // after a failure here.
    ASSERT_TRUE(killSaveMidway([&] { platform::writeFileAtomically(path, std::string(4096, 'k')); }))
        << "the save was killed";
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(AtomicWrite, TheNextSaveRemovesOnlyTheStaleTemporaryFilesOfItsOwnFile) {
    TempFolder folder;
    const std::string path = folder.write("save.xml", "old");
    killASaveMidway(path);
    std::vector<std::string> left = namesIn(folder.path());
    ASSERT_EQ(left.size(), 2u) << "the killed save left its temporary file";
    // Exactly two names remain, the file and the killed save's temporary, in whatever order
    // namesIn gives them.
    const std::string killed = left[0] == "save.xml" ? left[1] : left[0];
    ASSERT_TRUE(platform::isTemporaryFileNameOf(killed, "save.xml")) << killed;
    // rfind with position 0 is a prefix test: the temporary starts with a dot, the file's own name
    // and the tag.
    EXPECT_EQ(killed.rfind(".save.xml.zoderud-save-", 0), 0u) << killed;
    EXPECT_EQ(readFile(path), "old") << "the file itself is whole";

    // A live save of another process holds its temporary file locked while it writes.
    const std::string live = folder.write(".save.xml.zoderud-save-Live01", "being written");
    const int liveFd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(liveFd, 0);
    // The exclusive lock is held until liveFd is closed; only that lock makes this temporary live
    // rather than stale to the save below.
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    // A person's own files beside it, the older temporary naming among them, and names that
    // only come near the temporary one.
    const char* others[] = {"save.xml.abc123", "save.xml.backup", "save.xml.bak", ".save.xml.backup",
                            "save.xml.zoderud-save-abc123", ".save.xml.zoderud-save-abc12",
                            ".save.xml.zoderud-save-abc1234", ".save.xml.zoderud-save-ab-123",
                            ".save.xml.zoderud-saveXabc123", ".other.xml.zoderud-save-abc123",
                            ".Save.xml.zoderud-save-abc123", "..save.xml.zoderud-save-abc123"};
    // Each name comes near a temporary of save.xml: no leading dot, a five- or seven-character
    // suffix, a dash inside the suffix, no dash before the suffix, another file, another case, or
    // a doubled dot. Every one must keep its "keep".
    for (const char* name : others) folder.write(name, "keep");
    // A folder and a symlink that carry a temporary's name must stay, and the link's target must
    // stay unchanged as well.
    folder.write(".save.xml.zoderud-save-Dir123/inside.txt", "keep");
    const std::string target = folder.write("elsewhere.txt", "keep");
    ASSERT_EQ(::symlink(target.c_str(), (folder.path() + ".save.xml.zoderud-save-Lnk123").c_str()), 0);

    ASSERT_TRUE(platform::writeFileAtomically(path, "new"));
    EXPECT_EQ(readFile(path), "new");
    left = namesIn(folder.path());
    EXPECT_FALSE(has(left, killed)) << "the killed save's file is stale";
    EXPECT_TRUE(has(left, ".save.xml.zoderud-save-Live01")) << "a live save's file stays";
    for (const char* name : others) EXPECT_EQ(readFile(folder.path() + name), "keep") << name;
    EXPECT_TRUE(has(left, ".save.xml.zoderud-save-Dir123"));
    EXPECT_TRUE(has(left, ".save.xml.zoderud-save-Lnk123"));
    EXPECT_EQ(readFile(target), "keep");
    ::close(liveFd);

    // Its writer gone, the same file is stale at the next save.
    ASSERT_TRUE(platform::writeFileAtomically(path, "newer"));
    // With the lock released by close, nothing marks Live01 as being written, so the next save
    // removes it.
    EXPECT_FALSE(has(namesIn(folder.path()), ".save.xml.zoderud-save-Live01"));
}

TEST(AtomicWrite, AFolderSweepTakesTheStaleTemporaryFilesOfTheNamedKindsOnly) {
    TempFolder folder;
    // Each killed save leaves one temporary, one for hero.xml and one for hero.png.
    killASaveMidway(folder.write("hero.xml", "old"));
    killASaveMidway(folder.write("hero.png", "old"));
    const char* kept[] = {"hero.xml", "hero.png", ".notes.txt.zoderud-save-abc123", "..xml.zoderud-save-abc123",
                          ".hero.xml.zoderud-save-abc1234", "hero.xml.a1B2c3", "hero.png.edited", ".hero.xml.backup"};
    for (const char* name : kept) {
        // hero.xml and hero.png already exist from the killed saves; only missing names are
        // written, so "old" is not replaced.
        if (!platform::pathExists(folder.path() + name)) folder.write(name, "keep");
    }
    // The return value counts the files removed: just the two temporaries of the named kinds, not
    // the notes file's one, whose kind is not listed.
    EXPECT_EQ(platform::removeStaleTemporaryFilesIn(folder.path(), {".xml", ".png"}), 2u);
    const std::vector<std::string> left = namesIn(folder.path());
    // kept holds eight names and all of them stay, so the only names removed are the two
    // temporaries.
    EXPECT_EQ(left.size(), std::size(kept));
    for (const char* name : kept) EXPECT_TRUE(has(left, name)) << name;
}

// A Data file named in another case, as the Data tree's files name one another, is found by
// resolvePath; the other helpers name exactly and take it as found.
// A whole read into a buffer used again holds exactly the file read, whatever the buffer held
// before; one past the limit keeps nothing; a file of the system's, which tells no size, reads
// whole.
TEST(WholeFileRead, ABufferUsedAgainHoldsExactlyTheFileRead) {
    TempFolder folder;
    const std::string longer = folder.write("longer.txt", std::string(10000, 'a') + "end");
    const std::string shorter = folder.write("shorter.txt", "short");
    const std::string empty = folder.write("empty.txt", "");
    std::string buffer;
    ASSERT_TRUE(platform::readWholeFileInto(longer, buffer));
    EXPECT_EQ(buffer, std::string(10000, 'a') + "end");
    ASSERT_TRUE(platform::readWholeFileInto(shorter, buffer));
    EXPECT_EQ(buffer, "short");
    ASSERT_TRUE(platform::readWholeFileInto(empty, buffer));
    EXPECT_EQ(buffer, "");

    // A limit equal to the file size, 5 for "short", is accepted; one byte less fails.
    ASSERT_TRUE(platform::readWholeFileInto(shorter, buffer, 5));
    EXPECT_EQ(buffer, "short");
    // errno is cleared first so that EFBIG can only come from this call.
    errno = 0;
    EXPECT_FALSE(platform::readWholeFileInto(shorter, buffer, 4));
    EXPECT_EQ(errno, EFBIG);
    // A refused read leaves the buffer empty, not holding the earlier "short".
    EXPECT_EQ(buffer, "");
    EXPECT_FALSE(platform::readWholeFileInto(folder.path() + "missing.txt", buffer));
    EXPECT_EQ(buffer, "");

    // /proc tells a size of 0; what it holds is many pages long.
    std::string maps;
    ASSERT_TRUE(platform::readWholeFileInto("/proc/self/maps", maps));
    EXPECT_GT(maps.size(), 4096u);
    // The trailing newline shows that the read went on to the end rather than stopping at the
    // reported size of 0.
    EXPECT_EQ(maps.back(), '\n');
    errno = 0;
    // The limit applies to bytes actually read, so a file that reports size 0 still fails once it
    // passes 100 bytes.
    EXPECT_FALSE(platform::readWholeFileInto("/proc/self/maps", maps, 100));
    EXPECT_EQ(errno, EFBIG);
}

TEST(Paths, ResolvesCaseAndBackslashes) {
    TempFolder folder;
    folder.write("Data/Classes/Fighter.XML", "x");
    // Both the backslashes and the case of every component are matched against what is on disk.
    EXPECT_EQ(platform::resolvePath(folder.path() + "data\\classes\\fighter.xml"),
              folder.path() + "Data/Classes/Fighter.XML");
    // When nothing matches, the path comes back exactly as given, with no component partly
    // resolved.
    EXPECT_EQ(platform::resolvePath(folder.path() + "data/missing.xml"), folder.path() + "data/missing.xml");
    EXPECT_TRUE(platform::isDirectory(platform::resolvePath(folder.path() + "DATA/classes/")));
    EXPECT_TRUE(platform::isRegularFile(platform::resolvePath(folder.path() + "data/CLASSES/fighter.xml")));
    // isRegularFile takes backslashes directly when the case is exact.
    EXPECT_TRUE(platform::isRegularFile(folder.path() + "Data\\Classes\\Fighter.XML"));
}

TEST(Paths, ListingPutsFoldersFirstThenFilesByCaseInsensitiveName) {
    TempFolder folder;
    folder.write("b.txt", "");
    folder.write("A.txt", "");
    folder.makeFolder("Zed");
    folder.makeFolder("alpha");
    std::vector<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::listDirectory(folder.path(), entries));
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    // "." and ".." come first, then folders by name without regard to case (alpha before Zed),
    // then files (A before b).
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "alpha", "Zed", "A.txt", "b.txt"}));
}

TEST(Paths, ABrokenLinkDoesNotSpoilTheListing) {
    TempFolder folder;
    folder.write("a.xml", "");
    ASSERT_EQ(::symlink((folder.path() + "gone").c_str(), (folder.path() + "broken").c_str()), 0);
    folder.write("z.xml", "");
    std::vector<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::listDirectory(folder.path(), entries));
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    // A link whose target is gone is still listed, in name order among the files, and the listing
    // succeeds.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.xml", "broken", "z.xml"}));
}

TEST(UserFolder, FollowsXdgAndNeverTheRoot) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings because later setenv calls may overwrite the storage that getenv
    // returned.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(platform::userApplicationFolder("BRAV Zoderud"), "/tmp/xdg/BRAV Zoderud/");
    ::setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
    ::setenv("HOME", "/home/player", 1);
    // A relative XDG_DATA_HOME is ignored and the folder falls back to HOME's .local/share, with a
    // trailing slash.
    EXPECT_EQ(platform::userApplicationFolder("BRAV Zoderud"), "/home/player/.local/share/BRAV Zoderud/");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/", 1);
    // With HOME at "/", the folder must not sit at the root: it is either empty or some other
    // .local/share path.
    const std::string fallback = platform::userApplicationFolder("BRAV Zoderud");
    EXPECT_NE(fallback, "/BRAV Zoderud/");
    EXPECT_TRUE(fallback.empty() || fallback.find("/.local/share/BRAV Zoderud/") != std::string::npos) << fallback;

    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}

TEST(DataRoot, TheSourceTreeHoldsData) {
    const std::string root = platform::findDataRoot();
    ASSERT_FALSE(root.empty());
    EXPECT_TRUE(platform::isDirectory(root + "Data"));
    // The root ends in '/', so "Data" is appended directly.
    EXPECT_EQ(root.back(), '/');
}

} // namespace
