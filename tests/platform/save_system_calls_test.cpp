// What a save asks of the system, seen through the platform's seam: the order that makes it
// survive a crash of the machine, a temporary name that someone else took, and each call failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "support/save_calls_seen.h"
#include "support/temp_folder.h"

namespace {

// Returns calls.size() when the call is absent, since std::find then yields end(). For example, a
// missing call in a list of five gives 5, so a comparison against calls.size() also checks that
// the call was recorded.
std::size_t indexOf(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// Builds the failure message with each recorded call on its own indented line, so a broken order
// shows the whole sequence.
std::string listed(const std::vector<std::string>& calls) {
    std::string out;
    for (const std::string& call : calls) out += "\n  " + call;
    return out;
}

TEST(SaveSystemCalls, TheTemporaryIsOnDiskBeforeItsRenameAndTheFolderAfterIt) {
    TempFolder folder;
    const std::string path = folder.write("hero.xml", "old");
    SaveCallsSeen seen;
    // The seam hands out these names in order for the save's temporaries, so the temporary's full
    // path can be predicted below.
    seen.nameTemporaries({"Pick01"});
    std::string error;
    ASSERT_TRUE(platform::writeFileAtomically(path, std::string(10000, 'n'), &error)) << error;
    const std::string temp = folder.path() + ".hero.xml.zoderud-save-Pick01";
    // folder.path() ends in a separator, as the concatenation just above shows; dropping the last
    // character gives the folder's own path, which is how its open and fsync are recorded.
    const std::string folderPath = folder.path().substr(0, folder.path().size() - 1);
    const std::vector<std::string> calls = seen.calls();
    const std::size_t opened = indexOf(calls, "open " + temp);
    const std::size_t flushed = indexOf(calls, "fsync " + temp);
    const std::size_t renamed = indexOf(calls, "rename " + temp + " " + path);
    const std::size_t folderOpened = indexOf(calls, "open " + folderPath);
    const std::size_t folderFlushed = indexOf(calls, "fsync " + folderPath);
    ASSERT_LT(renamed, calls.size()) << "the calls:" << listed(calls);
    EXPECT_LT(opened, flushed) << listed(calls);
    EXPECT_LT(flushed, renamed) << "the temporary is flushed to disk before it replaces the file:" << listed(calls);
    EXPECT_LT(renamed, folderOpened) << listed(calls);
    EXPECT_LT(folderOpened, folderFlushed) << "the folder is flushed after the rename:" << listed(calls);
    EXPECT_LT(folderFlushed, calls.size()) << listed(calls);
    // Every byte is written before the flush.
    for (std::size_t i = flushed; i < calls.size(); ++i) EXPECT_NE(calls[i].rfind("write ", 0), 0u) << listed(calls);
    EXPECT_EQ(readFile(path), std::string(10000, 'n'));
}

TEST(SaveSystemCalls, AFileMadeAtTheTemporarysNameJustBeforeItsOpenIsLeftAsItWas) {
    TempFolder folder;
    const std::string path = folder.write("hero.xml", "old");
    const std::string taken = folder.path() + ".hero.xml.zoderud-save-Taken1";
    SaveCallsSeen seen;
    // The first name is taken by another writer before the open. The save must leave that file
    // alone and go on to "Fresh1", which its rename then carries onto hero.xml.
    seen.nameTemporaries({"Taken1", "Fresh1"});
    // Another writer's, made between the pick of the name and the save's open of it.
    seen.makeBeforeOpen(taken, "another writer's");
    std::string error;
    ASSERT_TRUE(platform::writeFileAtomically(path, "new", &error)) << error;
    EXPECT_EQ(readFile(taken), "another writer's");
    EXPECT_EQ(readFile(path), "new");
    // Exactly these two names: the other writer's file is kept, and the save's own temporary is
    // gone because it became hero.xml.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{".hero.xml.zoderud-save-Taken1", "hero.xml"}))
        << "the save wrote a temporary of its own name" << listed(seen.calls());
}

TEST(SaveSystemCalls, ACallFailingKeepsTheOldFileWholeAndNoTemporary) {
    struct Case {
        const char* what;
        SaveCallsSeen::Fault fault;
        const char* error;
    };
    // Each case pairs an injected fault with a substring that the returned error must contain.
    const Case cases[] = {
        {"the disk full partway through the write", SaveCallsSeen::Fault::diskFullPartway, "cannot write"},
        {"the temporary's flush failing", SaveCallsSeen::Fault::flushFails, "cannot flush"},
        {"the rename failing", SaveCallsSeen::Fault::renameFails, "cannot replace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.write("hero.xml", "the old file");
        SaveCallsSeen seen;
        seen.setFault(c.fault);
        std::string error;
        EXPECT_FALSE(platform::writeFileAtomically(path, std::string(100000, 'n'), &error)) << listed(seen.calls());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(readFile(path), "the old file");
        // Whatever stage fails, the folder must hold only the original file, so every path out
        // must remove the temporary.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"hero.xml"});
        const std::vector<std::string> calls = seen.calls();
        // Requires a recorded call containing " failed", so a passing case proves the fault
        // actually struck rather than the save never reaching it.
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [](const std::string& call) { return call.find(" failed") != std::string::npos; }))
            << "the fault was met:" << listed(calls);
    }
}

} // namespace
