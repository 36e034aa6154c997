// The UI dump the running program writes for outside acceptance tests.
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "render/ui_dump.h"
#include "support/offscreen_ui_render_side.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_push_button.h"

namespace {

// Each test writes its dump into its own temporary folder; the destructor clears the path so
// nothing after the test writes there.
class UIDumpTest : public ::testing::Test {
protected:
    UIDumpTest() : path(folder.path() + "ui.txt") { uidump::setDumpPath(path); }
    ~UIDumpTest() override { uidump::setDumpPath(""); }

    TempFolder folder;
    // Declared after folder, so folder exists when the constructor builds path from it.
    std::string path;
};

TEST_F(UIDumpTest, EachHandOffThatChangedTheUIRewritesTheFile) {
    UIHarness ui;
    const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, 0.0f};
    auto* label =
        ui.addWindow(new GameUILabel(&ui.context(), ui.theme(), "note", "First line\nsecond", "", tl, br, nullptr,
                                     labelflag::notRightAligned, labelflag::notCentred, labelflag::atTop));
    ui.step();
    // The first step after adding the label writes the dump.
    const std::string first = readFile(path);
    // Pixels from the top-left corner of the 1280 x 720 screen.
    EXPECT_NE(first.find("TextBox\t0\t320\t180\t960\t360\tFirst line\\nsecond\n"), std::string::npos) << first;
    // The file begins with the column header.
    EXPECT_EQ(first.rfind("type\tlayer\tleft\ttop\tright\tbottom\tstring\n", 0), 0u);
    EXPECT_FALSE(platform::pathExists(path + ".shown")) << "nothing was presented";

    // With the file deleted, a step with no change must not write it again.
    ASSERT_TRUE(platform::removeFile(path));
    ui.step();
    EXPECT_FALSE(platform::pathExists(path)) << "nothing changed, nothing written";

    label->setText("Changed");
    ui.step();
    EXPECT_NE(readFile(path).find("\tChanged\n"), std::string::npos);

    // Two steps are given before the label's text must be gone from the file.
    ui.windowManager().removeWindow(label);
    ui.step();
    ui.step();
    EXPECT_EQ(readFile(path).find("Changed"), std::string::npos) << "destroyed objects leave the dump";
}

TEST_F(UIDumpTest, TheFirstPresentAfterAChangeWritesTheShownFile) {
    UIHarness ui;
    OffscreenUIRenderSide renderSide(ui);
    // ASSERT_NO_FATAL_FAILURE stops this test if starting the render side hit a fatal assertion.
    ASSERT_NO_FATAL_FAILURE(
        renderSide.start("Data/graphics/ui/render_paths.xml", OffscreenUIRenderSide::Frames::renderState));
    const std::string shown = path + ".shown";
    const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, 0.0f};
    auto* label = ui.addWindow(new GameUILabel(&ui.context(), ui.theme(), "note", "First", "", tl, br, nullptr,
                                               labelflag::notRightAligned, labelflag::notCentred, labelflag::atTop));
    ui.step();
    ASSERT_TRUE(platform::pathExists(shown));
    EXPECT_NE(readFile(shown).find("\tFirst\n"), std::string::npos) << readFile(shown);
    // The presented copy matches the plain dump exactly.
    EXPECT_EQ(readFile(shown), readFile(path));

    ASSERT_TRUE(platform::removeFile(shown));
    ui.step();
    EXPECT_FALSE(platform::pathExists(shown)) << "nothing changed, nothing written";

    label->setText("Changed");
    ui.step();
    EXPECT_NE(readFile(shown).find("\tChanged\n"), std::string::npos) << readFile(shown);
    renderSide.stop();
}

TEST_F(UIDumpTest, ThePointerIsDumpedAtItsPixel) {
    UIHarness::Options options;
    options.mousePointer = true;
    UIHarness ui(options);
    ui.movePointer(0.5f, 0.5f);
    ui.step();
    // The pointer at (0.5, 0.5) lands at pixel (960, 180) as a zero-size rectangle on layer 31
    // with an empty string.
    EXPECT_NE(readFile(path).find("mousePointer\t31\t960\t180\t960\t180\t\n"), std::string::npos) << readFile(path);
}

TEST_F(UIDumpTest, OffWritesNothing) {
    // Clearing the path before the harness exists means no step writes a file.
    uidump::setDumpPath("");
    UIHarness ui;
    const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, 0.0f};
    ui.addWindow(new GameUIPushButton(&ui.context(), ui.theme(), "b", "B", "", tl, br, nullptr));
    ui.step();
    EXPECT_FALSE(platform::pathExists(path));
}

} // namespace
