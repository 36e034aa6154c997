// Typing from the window's SDL events to a focused text box: the keyboard device, the input
// manager and the window manager in between, with the Windows-1252 characters the box filters.
#include <gtest/gtest.h>

#include <SDL.h>

#include "support/sdl_key_steps.h"
#include "support/ui_harness.h"
#include "ui/game_ui_editable_text_line_box.h"

namespace {

// Each test starts with one single-line editable text box that already holds the edit focus, so
// the rows below exercise only the path from SDL events to its text.
class TextPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Window coordinates run from -1 to 1 with y upward, so the box spans the middle 0.8 of
        // the width and a thin band around y = 0.
        const float tl[2] = {-0.4f, 0.05f}, br[2] = {0.4f, -0.05f};
        box = ui.addWindow(new GameUIEditableTextLineBox(&ui.context(), ui.theme(), "pathBox", "", "EBGaramond-Regular_48",
                                                         "", tl, br, nullptr, false));
        // The click alone is not enough: the box reports active only after the following step, and
        // the assertion stops the test there if focus never arrived.
        ui.clickElement(*box);
        ui.step();
        ASSERT_TRUE(box->active);
    }

    UIHarness ui;
    GameUIEditableTextLineBox* box = nullptr;
};

TEST_F(TextPathTest, TypedTextReachesTheFocusedBox) {
    struct Row {
        const char* what;
        std::vector<Step> steps;
        std::string clipboard;
        std::string typed;
    };
    // The pound sign arrives as two UTF-8 bytes and must land as the one Windows-1252 byte, while
    // e acute and the euro sign must be refused. Tab must type a space, and the CR LF of a
    // two-line paste must become one space: "Data/one\r\ntwo" gives "Data/one two".
    const Row rows[] = {
        {"pound sign", {down(SDL_SCANCODE_3), text("\xC2\xA3"), up(SDL_SCANCODE_3)}, "", "\xA3"},
        {"e acute refused", {down(SDL_SCANCODE_E), text("\xC3\xA9"), up(SDL_SCANCODE_E)}, "", ""},
        {"euro sign refused", {down(SDL_SCANCODE_4), text("\xE2\x82\xAC"), up(SDL_SCANCODE_4)}, "", ""},
        {"b then a in one poll",
         {down(SDL_SCANCODE_B), text("b"), up(SDL_SCANCODE_B), down(SDL_SCANCODE_A), text("a"), up(SDL_SCANCODE_A)}, "", "ba"},
        {"double tap in one poll",
         {down(SDL_SCANCODE_L), text("l"), up(SDL_SCANCODE_L), down(SDL_SCANCODE_L), text("l"), up(SDL_SCANCODE_L)}, "", "ll"},
        {"Ctrl+V", {down(SDL_SCANCODE_LCTRL), down(SDL_SCANCODE_V), up(SDL_SCANCODE_V), up(SDL_SCANCODE_LCTRL)}, "Tam", "Tam"},
        {"tab typed", {down(SDL_SCANCODE_A), text("a"), up(SDL_SCANCODE_A), down(SDL_SCANCODE_TAB), up(SDL_SCANCODE_TAB)},
         "", "a "},
        {"doubled letters of a typing tool", typedByATool("bookkeeper 1100"), "", "bookkeeper 1100"},
        {"two-line paste",
         {down(SDL_SCANCODE_RCTRL), down(SDL_SCANCODE_V), up(SDL_SCANCODE_V), up(SDL_SCANCODE_RCTRL)}, "Data/one\r\ntwo",
         "Data/one two"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clearing and stepping first keeps each row independent of the text left by the one
        // before.
        box->setText("");
        ui.step();
        // Set before the events, so a Ctrl+V row reads this row's clipboard and rows without a
        // paste see an empty one.
        ui.osInterface().clipboard = row.clipboard;
        ui.pollSdl(row.steps);
        ui.step();
        // An empty poll and one more step follow, so the expectation is checked after a further
        // cycle with no input, not only right after the events.
        ui.pollSdl({});
        ui.step();
        EXPECT_EQ(box->text, row.typed);
        // No row, Tab and the paste included, may take the focus away from the box.
        EXPECT_TRUE(box->active);
    }
}

} // namespace
