/*
 * Checks the logging layer: logMessage writes "file(line): message" with exactly one trailing
 * newline and cuts long lines, and LOG_MESSAGE passes the caller's path trimmed below the source
 * folder. A LogCapture collects every line while it lives. The last test uses an environment guard
 * to check which lines also reach stderr.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/log_capture.h"

namespace {

TEST(Log, LineCarriesFileAndLineAndOneNewline) {
    LogCapture capture;
    logMessage("Unable to find XML File at path : %s", "external/tinyxml2.cpp", 46, "Data/x.xml");
    // A format that already ends in a newline gets no second one.
    logMessage("already ended\n", "a.cpp", 7);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], "external/tinyxml2.cpp(46): Unable to find XML File at path : Data/x.xml\n");
    EXPECT_EQ(capture.lines()[1], "a.cpp(7): already ended\n");
}

TEST(Log, LongLineIsCutAt511Characters) {
    LogCapture capture;
    const std::string longText(600, 'x');
    // The prefix "f.cpp(1): " is 10 characters, so the whole line would be 610; it is cut to 511
    // and, once cut, carries no newline.
    logMessage("%s", "f.cpp", 1, longText.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].size(), 511u);
    EXPECT_EQ(capture.lines()[0].rfind("f.cpp(1): xxx", 0), 0u);
    EXPECT_NE(capture.lines()[0].back(), '\n');
}

TEST(Log, MacroNamesTheSourceBelowTheSourceFolder) {
    // Only the part after the source folder is kept; a path with no such folder comes back whole.
    EXPECT_STREQ(sourceRelativePath("/home/u/zoderud/source/app/log.cpp"), "app/log.cpp");
    EXPECT_STREQ(sourceRelativePath("tests/app/log_test.cpp"), "tests/app/log_test.cpp");
    LogCapture capture;
    LOG_MESSAGE("value %d", 5);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("log_test.cpp("), std::string::npos);
    EXPECT_NE(capture.lines()[0].find("): value 5\n"), std::string::npos);
}

// Sets ZODERUD_DEBUG (or unsets it, for nullopt) for its lifetime, and puts back what was there.
class DebugSetting {
public:
    explicit DebugSetting(const std::optional<std::string>& value) {
        // Copied into before_ before setenv runs, since the string getenv returns may not survive
        // a change to the environment.
        if (const char* before = std::getenv("ZODERUD_DEBUG")) before_ = before;
        if (value) setenv("ZODERUD_DEBUG", value->c_str(), 1);
        else unsetenv("ZODERUD_DEBUG");
    }
    ~DebugSetting() {
        if (before_) setenv("ZODERUD_DEBUG", before_->c_str(), 1);
        else unsetenv("ZODERUD_DEBUG");
    }
    // Copying is deleted so that only one destructor puts the variable back.
    DebugSetting(const DebugSetting&) = delete;
    DebugSetting& operator=(const DebugSetting&) = delete;

private:
    std::optional<std::string> before_;
};

// A debug line reaches stderr only when asked for; an error always does; the signal gets both.
TEST(Log, DebugLinesReachStderrOnlyWhenTheEnvironmentAsks) {
    const struct {
        std::optional<std::string> setting;
        bool debugOnStderr;
    } cases[] = {{std::nullopt, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(unset)"));
        const DebugSetting setting(c.setting);
        LogCapture capture;
        testing::internal::CaptureStderr();
        LOG_DEBUG("Path Group Added");
        LOG_MESSAGE("Unable to find XML File at path : %s", "x.xml");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("Path Group Added") != std::string::npos, c.debugOnStderr) << err;
        EXPECT_NE(err.find("Unable to find XML File at path : x.xml\n"), std::string::npos) << err;
        // Whatever the setting, the capture receives both lines, with the debug line first.
        ASSERT_EQ(capture.lines().size(), 2u);
        EXPECT_NE(capture.lines()[0].find("log_test.cpp("), std::string::npos);
        EXPECT_NE(capture.lines()[0].find("): Path Group Added\n"), std::string::npos);
    }
}

} // namespace
