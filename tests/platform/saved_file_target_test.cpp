// Which file a save writes and how: the name exactly as given (never one of another case), the
// file a symbolic link leads to (the link kept), the permission bits kept, a file that may not be
// written left alone, and names up to the longest Linux allows, whose temporary file still fits
// and is known again by the sweeps.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_time.h"
#include "platform/paths.h"
#include "support/child_run.h"
#include "support/killed_save.h"
#include "support/temp_folder.h"

namespace {

bool isLink(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string linkText(const std::string& path) {
    char text[4096];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    return length < 0 ? std::string() : std::string(text, std::size_t(length));
}

mode_t permissionsOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The umask set for a test's life, restored after.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

TEST(ExactNames, OnlyResolvePathMatchesANameOfAnotherCase) {
    TempFolder folder;
    const std::string other = folder.write("HERO.xml", "another character");
    folder.makeFolder("Chars");
    const std::string hero = folder.path() + "hero.xml";
    std::string read = "untouched";
    std::uint64_t time = 0;
    EXPECT_FALSE(platform::pathExists(hero));
    EXPECT_FALSE(platform::isRegularFile(hero));
    EXPECT_FALSE(platform::isDirectory(folder.path() + "chars/"));
    EXPECT_FALSE(platform::isSameFile(hero, other));
    EXPECT_FALSE(platform::readWholeFile(hero, read));
    EXPECT_EQ(read, "untouched");
    EXPECT_FALSE(platform::lastWriteTime(hero, time));
    std::vector<platform::DirectoryEntry> entries;
    EXPECT_FALSE(platform::listDirectory(folder.path() + "chars", entries));
    EXPECT_FALSE(platform::setCurrentDirectory(folder.path() + "chars"));
    EXPECT_FALSE(platform::removeFile(hero));
    EXPECT_FALSE(platform::renameWithoutReplacing(hero, folder.path() + "moved.xml"));
    // The Data tree's own lookup alone finds it.
    EXPECT_EQ(platform::resolvePath(hero), other);

    // A save writes the name given, beside the other file.
    ASSERT_TRUE(platform::writeFileAtomically(hero, "hero"));
    EXPECT_EQ(readFile(hero), "hero");
    EXPECT_EQ(readFile(other), "another character");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Chars", "HERO.xml", "hero.xml"}));
}

TEST(SaveThroughALink, WritesTheFileTheLinkLeadsToAndKeepsTheLink) {
    struct Case {
        const char* how;
        std::string linkTo; // relative to the characters folder when not absolute
    };
    TempFolder folder;
    const Case cases[] = {{"absolute", folder.path() + "synced/hero.xml"},
                          {"relative", "../synced/hero.xml"},
                          {"a link to a link", "../synced/alias.xml"}};
    folder.makeFolder("characters");
    folder.makeFolder("synced");
    ASSERT_EQ(::symlink("hero.xml", (folder.path() + "synced/alias.xml").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string target = folder.write("synced/hero.xml", "old text");
        const std::string link = folder.path() + "characters/hero.xml";
        ::unlink(link.c_str());
        ASSERT_EQ(::symlink(c.linkTo.c_str(), link.c_str()), 0);

        // A save killed midway leaves its temporary beside the file it writes, not the link.
        const std::vector<std::string> before = namesIn(folder.path() + "synced");
        ASSERT_TRUE(killSaveMidway([&] { platform::writeFileAtomically(link, std::string(4096, 'k')); }));
        const std::vector<std::string> added = namesAdded(folder.path() + "synced", before);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_TRUE(platform::isTemporaryFileNameOf(added[0], "hero.xml")) << added[0];
        EXPECT_EQ(namesIn(folder.path() + "characters"), std::vector<std::string>{"hero.xml"});

        std::string error;
        ASSERT_TRUE(platform::writeFileAtomically(link, "new text", &error)) << error;
        EXPECT_EQ(readFile(target), "new text");
        EXPECT_TRUE(isLink(link)) << "the link stays a link";
        EXPECT_EQ(linkText(link), c.linkTo);
        EXPECT_EQ(readFile(link), "new text");
        EXPECT_EQ(namesIn(folder.path() + "synced"), (std::vector<std::string>{"alias.xml", "hero.xml"}))
            << "the killed save's temporary was swept beside the file, and no new one is left";
        EXPECT_TRUE(isLink(folder.path() + "synced/alias.xml"));
    }
}

TEST(SaveThroughALink, ALinkThatPointsNowhereMakesItsFileOnlyWhereItsFolderExists) {
    TempFolder folder;
    folder.makeFolder("characters");
    folder.makeFolder("synced");
    const std::string link = folder.path() + "characters/hero.xml";

    // Its folder exists: the file it names is made, and the link then leads to it.
    ASSERT_EQ(::symlink("../synced/hero.xml", link.c_str()), 0);
    std::string error;
    ASSERT_TRUE(platform::writeFileAtomically(link, "made", &error)) << error;
    EXPECT_EQ(readFile(folder.path() + "synced/hero.xml"), "made");
    EXPECT_TRUE(isLink(link));

    // Its folder is gone: nothing is made anywhere, the link is kept, and the error names both.
    const std::string lost = folder.path() + "characters/lost.xml";
    ASSERT_EQ(::symlink((folder.path() + "unplugged/lost.xml").c_str(), lost.c_str()), 0);
    EXPECT_FALSE(platform::writeFileAtomically(lost, "nowhere", &error));
    EXPECT_NE(error.find("cannot create a temporary file in " + folder.path() + "unplugged"), std::string::npos)
        << error;
    EXPECT_NE(error.find("where the link " + lost + " leads"), std::string::npos) << error;
    EXPECT_TRUE(isLink(lost));
    EXPECT_EQ(linkText(lost), folder.path() + "unplugged/lost.xml");
    EXPECT_FALSE(platform::pathExists(folder.path() + "unplugged"));
    EXPECT_EQ(namesIn(folder.path() + "characters"), (std::vector<std::string>{"hero.xml", "lost.xml"}));

    // Links that lead round in a circle are refused, and kept.
    const std::string loop = folder.path() + "characters/loop.xml";
    ASSERT_EQ(::symlink("loop.xml", loop.c_str()), 0);
    EXPECT_FALSE(platform::writeFileAtomically(loop, "round", &error));
    EXPECT_NE(error.find("cannot follow the links of " + loop), std::string::npos) << error;
    EXPECT_EQ(linkText(loop), "loop.xml");
}

TEST(SavedFileMode, AFileKeepsItsPermissionsAndANewOneGetsWhatTheUmaskLeaves) {
    struct Case {
        mode_t mask;
        mode_t existing; // 0: no file there yet
        mode_t expected;
    };
    const Case cases[] = {{022, 0600, 0600}, {022, 0640, 0640}, {077, 0664, 0664}, {022, 0644, 0644},
                          {022, 0, 0644},    {077, 0, 0600},    {002, 0, 0664}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.mask << ", file " << c.existing);
        const Umask mask(c.mask);
        TempFolder folder;
        const std::string path = folder.path() + "hero.xml";
        if (c.existing) {
            folder.write("hero.xml", "old");
            ASSERT_EQ(::chmod(path.c_str(), c.existing), 0);
        }
        ASSERT_TRUE(platform::writeFileAtomically(path, "new"));
        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(permissionsOf(path), c.expected);
    }
}

// Runs write in a child process under an unprivileged user (when this test runs as root, which
// may write any file) and returns what it returned; false when the child could not be made.
bool writesAsAnotherUser(const std::function<bool()>& write) {
    const int status = waitStatusOfChild([&] {
        constexpr uid_t nobody = 65534;
        const bool dropped = ::getuid() != 0 || (::setgid(nobody) == 0 && ::setuid(nobody) == 0);
        return dropped && write() ? 0 : 1;
    });
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The save's rename needs only the folder's permission: a file made read-only, or one this user
// may not write, would be replaced through it. It is left as it was, and the save says why.
TEST(SavedFileMode, AFileThatMayNotBeWrittenIsLeftAsItWas) {
    const Umask mask(022);
    for (const mode_t readOnly : {mode_t(0444), mode_t(0400), mode_t(0555)}) {
        SCOPED_TRACE(testing::Message() << std::oct << "file " << readOnly);
        TempFolder folder;
        const std::string path = folder.write("hero.xml", "old");
        ASSERT_EQ(::symlink("hero.xml", (folder.path() + "alias.xml").c_str()), 0);
        ASSERT_EQ(::chmod(path.c_str(), readOnly), 0);
        for (const std::string& named : {path, folder.path() + "alias.xml"}) {
            std::string error;
            EXPECT_FALSE(platform::writeFileAtomically(named, "new", &error));
            EXPECT_NE(error.find("hero.xml is read-only"), std::string::npos) << error;
            EXPECT_EQ(readFile(path), "old");
            EXPECT_EQ(permissionsOf(path), readOnly);
            EXPECT_TRUE(isLink(folder.path() + "alias.xml"));
            EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"alias.xml", "hero.xml"}))
                << "no temporary is left";
        }
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        EXPECT_TRUE(platform::writeFileAtomically(path, "new")) << "made writable again, it saves";
        EXPECT_EQ(readFile(path), "new");
    }

    // Another user's file, in a folder anyone may write.
    TempFolder folder;
    const std::string path = folder.write("hero.xml", "old");
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    if (::getuid() == 0) {
        EXPECT_FALSE(writesAsAnotherUser([&] { return platform::writeFileAtomically(path, "new"); }));
        EXPECT_EQ(readFile(path), "old");
        EXPECT_TRUE(writesAsAnotherUser([&] { return platform::writeFileAtomically(folder.path() + "b.xml", "new"); }))
            << "the other user may still save its own files there";
    }
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
}

TEST(SavedFileMode, APrivateFileStaysPrivateThroughALinkAndWhileItIsWritten) {
    const Umask mask(022);
    TempFolder folder;
    const std::string target = folder.write("synced/hero.xml", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const std::string link = folder.makeFolder("characters") + "hero.xml";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::vector<std::string> before = namesIn(folder.path() + "synced");
    ASSERT_TRUE(killSaveMidway([&] { platform::writeFileAtomically(link, std::string(4096, 'k')); }));
    const std::vector<std::string> added = namesAdded(folder.path() + "synced", before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(permissionsOf(folder.path() + "synced/" + added[0]), 0600u) << "the half-written copy is private";
    ASSERT_TRUE(platform::writeFileAtomically(link, "new"));
    EXPECT_EQ(permissionsOf(target), 0600u);
    EXPECT_TRUE(isLink(link));
}

// The longest names: ASCII, and UTF-8 whose characters of two, three and four bytes would be
// cut in half by a cut at a fixed byte count; with and without an extension.
struct LongName {
    const char* what;
    std::string name;
};

std::string repeatedTo(const std::string& start, const std::string& unit, const std::string& end, std::size_t size) {
    std::string name = start;
    while (name.size() + unit.size() + end.size() <= size) name += unit;
    return name + end;
}

std::vector<LongName> longNames() {
    return {
        {"ASCII, 255 bytes", repeatedTo("", "a", ".xml", 255)},
        {"ASCII, 235 bytes (the first that failed)", repeatedTo("", "b", ".xml", 235)},
        {"ASCII, 234 bytes (the longest kept whole)", repeatedTo("", "c", ".xml", 234)},
        {"two-byte characters, 255 bytes", repeatedTo("x", "\xC3\xA9", ".xml", 255)},
        {"three-byte characters, 255 bytes", repeatedTo("x", "\xE2\x82\xAC", "y.xml", 255)},
        {"four-byte characters, 255 bytes", repeatedTo("xyz", "\xF0\x9F\x90\x89", ".xml", 255)},
        {"no extension, 255 bytes", repeatedTo("", "d", "", 255)},
    };
}

// Whether text is whole UTF-8: no character cut short or begun in the middle.
bool isWholeUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

TEST(LongNames, EveryNameLinuxAllowsSavesAndItsTemporaryFitsAndIsSweptAlone) {
    for (const LongName& c : longNames()) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.path() + c.name;
        std::string error;
        ASSERT_TRUE(platform::writeFileAtomically(path, "first", &error)) << error;
        ASSERT_TRUE(platform::writeFileAtomically(path, "second", &error)) << error;
        EXPECT_EQ(readFile(path), "second");
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{c.name});

        ASSERT_TRUE(killSaveMidway([&] { platform::writeFileAtomically(path, std::string(4096, 'k')); }));
        const std::vector<std::string> added = namesAdded(folder.path(), {c.name});
        ASSERT_EQ(added.size(), 1u);
        const std::string temp = added[0];
        EXPECT_LE(temp.size(), 255u);
        EXPECT_TRUE(isWholeUtf8(temp)) << temp;
        EXPECT_TRUE(platform::isTemporaryFileNameOf(temp, c.name)) << temp;
        EXPECT_EQ(temp.rfind(c.name.substr(0, 100), 1), 1u) << "it starts with the file's own name";
        const bool kept = c.name.size() + 21 <= 255;
        EXPECT_EQ(temp == "." + c.name + temp.substr(temp.size() - 20), kept);
        const bool hasExtension = c.name.size() > 4 && c.name.compare(c.name.size() - 4, 4, ".xml") == 0;
        if (hasExtension) {
            EXPECT_NE(temp.find(".xml.zoderud-save-"), std::string::npos) << temp;
        }

        // Names that only come near it are a person's: neither sweep takes them.
        const std::string stem = temp.substr(1, temp.size() - 21);
        const std::string suffix = temp.substr(temp.size() - 6);
        std::vector<std::string> nearMisses = {
            stem + ".zoderud-save-" + suffix,              // no leading "."
            "." + stem + ".zoderud-save-" + suffix.substr(1), // five letters
            "." + stem + ".zoderud-save-" + suffix.substr(1) + "-", // a sign for the last letter
            "." + stem + ".zoderud-sAve-" + suffix,
        };
        // Cut at the end, the extension lost.
        const std::string cutAtTheEnd = "." + c.name.substr(0, stem.size()) + ".zoderud-save-" + suffix;
        if (cutAtTheEnd != temp) nearMisses.push_back(cutAtTheEnd);
        // The save's own sweep takes only the one cut it makes.
        EXPECT_FALSE(platform::isTemporaryFileNameOf("." + stem.substr(1) + ".zoderud-save-" + suffix, c.name));
        for (const std::string& name : nearMisses) folder.write(name, "a person's");
        std::vector<std::string> expected = nearMisses;
        expected.push_back(c.name);
        std::sort(expected.begin(), expected.end());

        // A start's sweep of the folder takes the temporary of an .xml file; the next save of
        // the file takes it too.
        if (hasExtension) {
            EXPECT_EQ(platform::removeStaleTemporaryFilesIn(folder.path(), {".xml"}), 1u);
            EXPECT_EQ(namesIn(folder.path()), expected);
            ASSERT_TRUE(killSaveMidway([&] { platform::writeFileAtomically(path, std::string(4096, 'k')); }));
        }
        ASSERT_TRUE(platform::writeFileAtomically(path, "third", &error)) << error;
        EXPECT_EQ(readFile(path), "third");
        EXPECT_EQ(namesIn(folder.path()), expected);
        for (const std::string& name : nearMisses) EXPECT_EQ(readFile(folder.path() + name), "a person's") << name;
    }
}

} // namespace
