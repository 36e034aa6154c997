/*
 * Checks small platform helpers against fixed inputs: conversion between UTF-8 and Windows-1252,
 * decoding a file's text as a whole, starting, polling and terminating a child process, the system
 * random source, and recording message boxes instead of showing them. The encoding pairs are
 * parameterized so each is tried in both directions. The process tests poll in a loop with a time
 * limit rather than blocking. The message box test turns recording on and back off around a single
 * call, so later tests see boxes shown as usual.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/system_random.h"
#include "platform/text_encoding.h"

namespace {

struct EncodingCase {
    const char* utf8;
    const char* windows1252;
};

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

// Each pair must convert both ways, so only characters that Windows-1252 holds exactly belong in
// the case list.
TEST_P(Encoding, RoundTrips) {
    const auto& c = GetParam();
    EXPECT_EQ(platform::utf8ToWindows1252Dropping(c.utf8), c.windows1252);
    EXPECT_EQ(platform::windows1252ToUtf8(c.windows1252), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Text, Encoding,
                         ::testing::Values(EncodingCase{"\xC2\xA3", "\xA3"},          // pound sign
                                           EncodingCase{"caf\xC3\xA9", "caf\xE9"},    // e acute
                                           EncodingCase{"\xE2\x82\xAC", "\x80"},      // euro sign
                                           EncodingCase{"\xE2\x80\x94", "\x97"},      // em dash
                                           EncodingCase{"plain", "plain"}));

TEST(Encoding, UnmappableAndMalformedAreLeftOut) {
    // The multi-byte character before '?' has no Windows-1252 byte and is dropped whole; in the
    // next line the final lead byte has no continuation, so only "a" survives.
    EXPECT_EQ(platform::utf8ToWindows1252Dropping("\xE4\xB8\xAD?"), "?");
    EXPECT_EQ(platform::utf8ToWindows1252Dropping("a\xC3"), "a");
    EXPECT_FALSE(platform::isValidUtf8("\xE9t\xE9"));
}

// A text from a file is UTF-8 when it is valid UTF-8, else Windows-1252, as a whole.
TEST(Encoding, FileTextIsDecodedAsAWhole) {
    EXPECT_EQ(platform::fileTextToCharacters("caf\xC3\xA9 \xE2\x82\xAC"), U"caf\u00E9 \u20AC");
    // One invalid byte makes the whole text fail as UTF-8, so even the valid pair before it is
    // read as two Windows-1252 characters.
    EXPECT_EQ(platform::fileTextToCharacters("\xC3\xA9t\xE9"), U"\u00C3\u00A9t\u00E9") << "one stray byte";
    EXPECT_EQ(platform::fileTextToCharacters("\x80\x81"), U"\u20AC\u0081");
    EXPECT_EQ(platform::windows1252ByteOf(U'\u20AC'), 0x80);
    EXPECT_EQ(platform::windows1252ByteOf(U'\u00E9'), 0xE9);
    EXPECT_EQ(platform::windows1252ByteOf(U'\u4E2D'), -1);
}

TEST(Process, ExitCodeIsPolledWithoutBlocking) {
    platform::Process process;
    ASSERT_TRUE(process.start("/bin/sh", {"-c", "sleep 0.2; exit 2"}));
    int code = -1;
    // The child sleeps for 0.2 seconds, so a poll made at once must return false rather than wait
    // for it.
    EXPECT_FALSE(process.poll(code)) << "still running";
    const auto start = platform::millisecondsSinceStart();
    while (!process.poll(code) && platform::millisecondsSinceStart() - start < 5000) platform::sleepMilliseconds(10);
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(process.isRunning());
}

TEST(Process, TerminateEndsARunningChild) {
    platform::Process process;
    ASSERT_TRUE(process.start("/bin/sh", {"-c", "exec sleep 30"}));
    process.terminate();
    int code = -1;
    const auto start = platform::millisecondsSinceStart();
    while (!process.poll(code) && platform::millisecondsSinceStart() - start < 10000) platform::sleepMilliseconds(10);
    // A shell reports death by a signal as 128 plus the signal number, and SIGTERM is 15.
    EXPECT_EQ(code, 128 + 15) << "ended by SIGTERM";
    // Once ended there is nothing left to signal.
    process.terminate();
    EXPECT_FALSE(process.isRunning());
}

TEST(Process, MissingProgramFailsToStart) {
    platform::Process process;
    EXPECT_FALSE(process.start("/no/such/program", {}));
    int code;
    // A program that never started has no exit code to report.
    EXPECT_FALSE(process.poll(code));
}

TEST(SystemRandom, FillsTheBuffer) {
    unsigned char bytes[64] = {};
    ASSERT_TRUE(platform::systemRandomBytes(bytes, sizeof bytes));
    int nonZero = 0;
    for (unsigned char b : bytes) nonZero += b != 0;
    // Requiring more than half of the 64 bytes to be non-zero allows a few zero bytes by chance,
    // but fails a buffer left at its zero start.
    EXPECT_GT(nonZero, 32);
}

TEST(MessageBox, RecordedInsteadOfShown) {
    platform::recordMessageBoxes(true);
    platform::showMessageBox("Error", "RegisterClass FAILED");
    const auto shown = platform::takeRecordedMessageBoxes();
    // Recording is switched off before the assertions, so a failed assertion cannot leave it on
    // for other tests.
    platform::recordMessageBoxes(false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Error");
    EXPECT_EQ(shown[0].second, "RegisterClass FAILED");
}

} // namespace
