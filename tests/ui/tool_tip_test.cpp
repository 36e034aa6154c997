// The floating tool tip: its delay, where it stands beside the pointer, and when it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/ui_dump.h"
#include "render/ui_pixel_snap.h"
#include "support/temp_folder.h"
#include "support/ui_dump_reader.h"
#include "support/ui_harness.h"
#include "ui/game_ui_base_window.h"
#include "ui/game_ui_floating_tool_tip.h"
#include "ui/game_ui_layout_rectangle.h"
#include "ui/game_ui_push_button.h"
#include "ui/text_measure.h"

namespace {

// Every test shares the harness's single floating tool tip, fetched once when the fixture is
// built; the tests read its frame and text box positions to tell whether and where it is shown.
class ToolTipTest : public ::testing::Test {
protected:
    ToolTipTest() { tip = ui.toolTip(); }
    // Adds a push button as a top-level window, with corners in window coordinates where y grows
    // upward, so top is greater than bottom.
    GameUIPushButton* button(const std::string& name, const std::string& toolTip, float left, float top, float right,
                             float bottom) {
        const float tl[2] = {left, top}, br[2] = {right, bottom};
        return ui.addWindow(new GameUIPushButton(&ui.context(), ui.theme(), name, name, toolTip, tl, br, nullptr));
    }
    // A hidden tip is parked at the offScreen coordinate, so any other left edge of the frame
    // counts as shown.
    bool shown() const { return UIHarness::vector2Of(tip->frame, "topLeft")[0] != GameUIFloatingToolTip::offScreen; }

    UIHarness ui;
    GameUIFloatingToolTip* tip = nullptr;
};

// 0.7 s of hover leaves the tip hidden and 0.1 s more shows it, pinning the delay between the two;
// the text box must sit one layer above the frame, 26 over 25.
TEST_F(ToolTipTest, HiddenBeforeTheDelayShownAfter) {
    button("rollButton", "Roll the dice", -0.4f, 0.2f, 0.0f, 0.0f);
    ui.movePointer(-0.2f, 0.1f);
    ui.step();  // the hover begins
    ui.stepSeconds(0.7f);
    EXPECT_FALSE(shown()) << "before 0.75 s";
    // Before the delay no object anywhere holds the tip's text.
    EXPECT_EQ(ui.objectWithString("Roll the dice"), nullptr);
    ui.stepSeconds(0.1f);
    EXPECT_TRUE(shown()) << "after 0.75 s";
    EXPECT_EQ(UIHarness::stringOf(tip->textBox), "Roll the dice");
    EXPECT_EQ(UIHarness::layerOf(tip->frame), 25u);
    EXPECT_EQ(UIHarness::layerOf(tip->textBox), 26u);
    EXPECT_GT(tip->textWidth, 0.0f);
    EXPECT_GT(tip->textHeight, 0.0f) << "measured with a positive line height";
}

// Measures the tip's text again in the text box's own font at the box's own width, and checks the
// wrapped height fits the box's height, top y minus bottom y, within 1e-4.
TEST_F(ToolTipTest, TheTextFitsTheBoxItIsMeasuredFor) {
    // Long enough to wrap in the measuring font but not in the text boxes' default font.
    const std::string text = "Load an existing character from a saved file";
    button("loadButton", text, -0.4f, 0.2f, 0.0f, 0.0f);
    ui.movePointer(-0.2f, 0.1f);
    ui.stepSeconds(1.0f);
    ASSERT_TRUE(shown());
    const std::string font = UIHarness::stringOf(tip->textBox, "font");
    EXPECT_EQ(font, GameUIFloatingToolTip::fontKey);
    const auto topLeft = UIHarness::vector2Of(tip->textBox, "topLeft");
    const auto bottomRight = UIHarness::vector2Of(tip->textBox, "bottomRight");
    const TextMeasure drawn = measureUIText(&ui.renderInterface(), font, text, false, bottomRight[0] - topLeft[0]);
    EXPECT_LE(drawn.height, topLeft[1] - bottomRight[1] + 1e-4f) << "the drawn lines stay inside the box";
}

// What the drawing does with the tip's text box: its left edge snapped to a pixel, the text
// wrapped at the width from there to the box's right.
struct DrawnTip {
    std::string shown;
    float width, height;
};
// One pixel is 2 / width window units, 2 / 1280 = 0.0015625 here; the left edge is snapped to that
// grid and the text wrapped at the width from there to the box's right edge, as the drawing does.
DrawnTip drawnTip(UIHarness& ui, const GameUIFloatingToolTip& tip) {
    const std::string shown = UIHarness::stringOf(tip.textBox);
    const float px = 2.0f / static_cast<float>(ui.width());
    const float left = snapToPixel(UIHarness::vector2Of(tip.textBox, "topLeft")[0], px);
    const float wrapWidth = std::fabs(UIHarness::vector2Of(tip.textBox, "bottomRight")[0] - left);
    TextMeasure size;
    std::vector<std::uint32_t> lineStarts;
    ui.renderInterface().measureWrappedLines(size, lineStarts, GameUIFloatingToolTip::fontKey, shown, wrapWidth);
    // The measured width stops at the wrap width; a word too long for it runs on past that.
    float widest = 0.0f;
    // Each wrapped line is measured again with a width of 20000, so it cannot wrap, after its
    // trailing spaces and line breaks are dropped; the widest such line is what the drawing needs.
    for (std::size_t line = 0; line < lineStarts.size(); ++line) {
        // A line ends where the next one starts; the last runs to the end of the string.
        const std::size_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] : shown.size();
        std::string words = shown.substr(lineStarts[line], end - lineStarts[line]);
        while (!words.empty() && (words.back() == ' ' || words.back() == '\n')) words.pop_back();
        widest = std::max(
            widest, measureUIText(&ui.renderInterface(), GameUIFloatingToolTip::fontKey, words, true, 20000.0f).width);
    }
    // The height comes from the wrapped measure alone, the width from the larger of it and the
    // widest line.
    return {shown, std::max(size.width, widest), size.height};
}

// Wherever the pointer stands, to the sub-pixel, the lines drawn are those measured: none falls
// below the frame, none runs past it, and the frame stays inside the window. A word longer than
// the tip's width (a file name without spaces) is broken where it reaches it.
TEST_F(ToolTipTest, TheTextStaysInsideItsFrameAndTheFrameInsideTheWindow) {
    // Spaced and unbroken forms of the same long text, a text wider than half the window, one
    // short line, and a text with its own line breaks.
    const std::string texts[] = {
        "the chronicle of sister maelis and her companions on the long road north and back again to the shrine.xml",
        "the_chronicle_of_sister_maelis_and_her_companions_on_the_long_road_north_and_back_again_to_the_shrine.xml",
        "A tool tip long enough to run past half the screen width, so that it has to wrap at its spaces",
        // One line, and a widest line that ends at a line break: no space after it to spare.
        "Roll the dice and see what comes",
        "Choose a file:\nthe chronicle of sister maelis and her companions\non the road",
    };
    for (const std::string& text : texts) {
        // The button fills the whole window, so the pointer is over it at every position tried
        // below.
        auto* target = button("target", text, -1.0f, 1.0f, 1.0f, -1.0f);
        for (int step = 0; step < 24; ++step) {
            // Tenths of a pixel apart, over two pixels, then at the window's edges.
            const float x = step < 20 ? -0.6f + static_cast<float>(step) * 0.1f * 2.0f / 1280.0f
                                      : (step % 2 == 0 ? 0.999f : -0.999f);
            // Steps 0 to 19 move x a tenth of a pixel at a time from -0.6 at y 0; steps 20 and 21
            // put it at the right and left edges at y 0, and 22 and 23 at the top-right and
            // top-left corners.
            const float y = step < 22 ? 0.0f : 0.999f;
            SCOPED_TRACE(text + " at " + std::to_string(x) + ", " + std::to_string(y));
            ui.movePointer(x, y);
            ui.stepSeconds(1.0f);
            ASSERT_TRUE(shown());
            const DrawnTip drawn = drawnTip(ui, *tip);
            // Breaks are removed from both sides because wrapping may only insert '\n', and the
            // last text already holds its own.
            const auto withoutBreaks = [](std::string lines) {
                lines.erase(std::remove(lines.begin(), lines.end(), '\n'), lines.end());
                return lines;
            };
            EXPECT_EQ(withoutBreaks(drawn.shown), withoutBreaks(text)) << "every character shown, only breaks added";
            // textWidth and textHeight are the inner size the frame is built around, so the drawn
            // text may not exceed them.
            EXPECT_LE(drawn.height, tip->textHeight + 1e-4f) << "no line below the frame";
            EXPECT_LE(drawn.width, tip->textWidth + 1e-4f) << "no line past the frame";
            const auto topLeft = UIHarness::vector2Of(tip->frame, "topLeft");
            const auto bottomRight = UIHarness::vector2Of(tip->frame, "bottomRight");
            // The frame must stay within the window's -1 to 1 on both axes.
            EXPECT_GE(topLeft[0], -1.0f);
            EXPECT_LE(bottomRight[0], 1.0f);
            EXPECT_LE(topLeft[1], 1.0f);
            EXPECT_GE(bottomRight[1], -1.0f);
        }
        // Removal waits for applyRemovals, so each text's full-window button is gone before the
        // next one is added over the same area.
        ui.windowManager().removeWindow(target);
        ui.windowManager().applyRemovals();
    }
}

// A tip of a whole pasted text (an Accounts row's description, say) shows from its start as many
// lines as the window holds, the last "...", and its frame stays inside the window.
TEST_F(ToolTipTest, ATextTallerThanTheWindowEndsInAnEllipsisInsideIt) {
    // Builds at least 1,000,000 characters of repeated words; the second text is 1,000,000 x's
    // with no space to wrap at.
    std::string words;
    while (words.size() < 1000000) words += "payment for the ferry across the grey water ";
    const std::string texts[] = {words, std::string(1000000, 'x')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 10));
        auto* target = button("target", text, -1.0f, 1.0f, 1.0f, -1.0f);
        ui.movePointer(0.0f, 0.0f);
        ui.stepSeconds(1.0f);
        ASSERT_TRUE(shown());
        const DrawnTip drawn = drawnTip(ui, *tip);
        ASSERT_GT(drawn.shown.size(), 4u);
        // The last four characters must be a line break and "...", so the ellipsis stands on a
        // last line of its own.
        EXPECT_EQ(drawn.shown.substr(drawn.shown.size() - 4), "\n...");
        std::string start = drawn.shown.substr(0, drawn.shown.size() - 4);
        start.erase(std::remove(start.begin(), start.end(), '\n'), start.end());
        // rfind at position 0 matches only at the start, so this checks that the shown lines, with
        // breaks removed, are a prefix of the text.
        EXPECT_EQ(text.rfind(start, 0), 0u) << "the text from its start";
        EXPECT_LE(drawn.height, tip->textHeight + 1e-4f);
        EXPECT_LE(drawn.width, tip->textWidth + 1e-4f);
        const auto topLeft = UIHarness::vector2Of(tip->frame, "topLeft");
        const auto bottomRight = UIHarness::vector2Of(tip->frame, "bottomRight");
        EXPECT_GE(topLeft[0], -1.0f);
        EXPECT_LE(bottomRight[0], 1.0f);
        EXPECT_LE(topLeft[1], 1.0f);
        EXPECT_GE(bottomRight[1], -1.0f);
        ui.windowManager().removeWindow(target);
        ui.windowManager().applyRemovals();
    }
}

TEST_F(ToolTipTest, FollowsThePointerAndFlipsAtTheEdges) {
    button("wide", "Tip", -1.0f, 1.0f, 1.0f, -1.0f);
    // a is the 48-pixel gap between pointer and frame, pw and ph the 16-pixel padding across and
    // down, in window units of a 1280 x 720 window; a is used for the vertical gap as well.
    const float a = 48.0f / 1280.0f, pw = 16.0f / 1280.0f, ph = 16.0f / 720.0f;
    struct Case {
        const char* where;
        float x, y;
        bool left, below;
    };
    // At x or y 0.97 a frame placed right of or above the pointer would pass the window's edge, so
    // those cases expect it flipped to the left or below.
    const Case cases[] = {
        {"middle", 0.0f, 0.0f, false, false},
        {"moved", -0.3f, -0.4f, false, false},
        {"right edge", 0.97f, 0.0f, true, false},
        {"top edge", 0.0f, 0.97f, false, true},
        {"top-right corner", 0.97f, 0.97f, true, true},
    };
    ui.movePointer(0.0f, 0.0f);
    ui.stepSeconds(1.0f);
    ASSERT_TRUE(shown());
    // The text "Tip" never changes, so the size measured once in the middle holds for every case.
    const float w = tip->textWidth, h = tip->textHeight;
    for (const Case& c : cases) {
        ui.movePointer(c.x, c.y);
        // Once shown, the tip follows the pointer within one step, with no new delay.
        ui.step();
        // Flipped, the whole frame (w + 2pw) plus the gap sits left of the pointer; otherwise the
        // frame starts a to its right. In the middle case its left edge is 0 + 48/1280 = 0.0375.
        const float left = c.left ? c.x - (w + 2 * pw + a) : c.x + a;
        const float bottom = c.below ? c.y - (h + 2 * ph + a) : c.y + a;
        const auto frameTopLeft = UIHarness::vector2Of(tip->frame, "topLeft");
        const auto frameBottomRight = UIHarness::vector2Of(tip->frame, "bottomRight");
        EXPECT_NEAR(frameTopLeft[0], left, 1e-4) << c.where;
        EXPECT_NEAR(frameBottomRight[1], bottom, 1e-4) << c.where;
        EXPECT_NEAR(frameBottomRight[0], left + w + 2 * pw, 1e-4) << c.where;
        EXPECT_NEAR(frameTopLeft[1], bottom + h + 2 * ph, 1e-4) << c.where;
        const auto textTopLeft = UIHarness::vector2Of(tip->textBox, "topLeft");
        // The text box is inset from the frame by one padding on the left and one from the top.
        EXPECT_NEAR(textTopLeft[0], left + pw, 1e-4) << c.where;
        EXPECT_NEAR(textTopLeft[1], bottom + h + ph, 1e-4) << c.where;
    }
}

TEST_F(ToolTipTest, HiddenAtOnceWhenThePointerLeaves) {
    button("rollButton", "Roll the dice", -0.4f, 0.2f, 0.0f, 0.0f);
    ui.movePointer(-0.2f, 0.1f);
    ui.stepSeconds(1.0f);
    ASSERT_TRUE(shown());
    // Two steps after leaving suffice to hide it, with the text box parked off screen as well as
    // the frame.
    ui.movePointer(0.5f, -0.5f);
    ui.step();
    ui.step();
    EXPECT_FALSE(shown());
    EXPECT_EQ(UIHarness::vector2Of(tip->textBox, "bottomRight")[1], GameUIFloatingToolTip::offScreen);
    // Coming back starts the delay again.
    ui.movePointer(-0.2f, 0.1f);
    // 0.5 s is under the delay, so coming back must wait the whole delay again.
    ui.stepSeconds(0.5f);
    EXPECT_FALSE(shown());
}

TEST_F(ToolTipTest, AWindowThatTakesEveryEventEndsTheHoverBeneathIt) {
    // The button lies below the panel, whose bottom is at -0.7, and the pointer starts on it at y
    // -0.9.
    button("loadButton", "Load an existing character", -0.4f, -0.8f, 0.0f, -1.0f);
    // A panel over which moves reach no element that could take the hover over.
    const float tl[2] = {-0.9f, 0.9f}, br[2] = {0.9f, -0.7f}, fill[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    auto* modal = ui.addWindow(new GameUILayoutRectangle(0, &ui.context(), ui.theme(), "dialog", tl, br, 5, nullptr,
                                                         fill, false, 0, false, fill));
    ui.movePointer(-0.2f, -0.9f);
    ui.stepSeconds(1.0f);
    ASSERT_TRUE(shown());
    // Making the panel the active window and moving into it must end the hover over the button,
    // though the panel holds no element to take the hover.
    ui.windowManager().setActiveWindow(modal);
    ui.movePointer(0.0f, 0.0f);
    ui.step();
    ui.step();
    EXPECT_FALSE(shown()) << "the tip of the element under the new window stays up";
}

TEST_F(ToolTipTest, AWindowThatClosesTakesItsTipAndTheOneOpenedInItsPlaceShowsItsOwn) {
    // A step of a wizard: its window closes and the next opens in its place, each with a button
    // under the resting pointer.
    const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, -0.5f};
    // The second window opens at the same rectangle with its button in the same place, so the
    // resting pointer is over each in turn.
    const float buttonTopLeft[2] = {0.2f, -0.6f}, buttonBottomRight[2] = {0.9f, -0.9f};
    auto open = [&](const std::string& name, const std::string& toolTip) {
        auto* window = ui.addWindow(new GameUIBaseWindow(0, &ui.context(), ui.theme(), name, name, tl, br, 5, nullptr,
                                                         false),
                                    true);
        auto* next = new GameUIPushButton(&ui.context(), ui.theme(), "next", "Next", toolTip, buttonTopLeft,
                                          buttonBottomRight, window);
        window->addChild(next);
        return std::make_pair(window, next);
    };
    const auto [first, firstButton] = open("first", "First step's tip");
    float centre[2];
    UIHarness::centreOf(*firstButton, centre);
    ui.movePointer(centre[0], centre[1]);
    ui.stepSeconds(1.0f);
    ASSERT_TRUE(shown());
    // Kept to check that the second tip appears at the same place.
    const auto shownAt = UIHarness::vector2Of(tip->frame, "topLeft");

    // Only removal is requested here; it takes effect at a later step, inside the frames below.
    ui.windowManager().removeWindow(first);
    open("second", "Second step's tip");
    // The program polls the input, and so raises a move, at every hand-off; the pointer rests.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ui.poll();
            ui.step();
        }
    };
    TempFolder dumpFolder;
    const std::string dump = dumpFolder.path() + "ui.txt";
    // The dump is switched on only for the two frames after the hand-off, then off, so every
    // dumped state comes from them.
    uidump::setDumpPath(dump);
    frames(2);
    uidump::setDumpPath("");
    EXPECT_FALSE(shown()) << "the first window's tip went with it";
    const std::vector<DumpedUIObject> objects = readUIDump(dump);
    ASSERT_FALSE(objects.empty());
    // Any dumped object whose text names the first step must be off screen, so the old tip is not
    // drawn for even one of those frames.
    for (const DumpedUIObject& object : objects) {
        const bool firstTip = object.string.find("First step") != std::string::npos;
        EXPECT_FALSE(firstTip && object.onScreen(ui.width(), ui.height())) << object.type << " on screen";
    }
    // 60 polled frames, with no pointer move made by the test, must be enough for the second
    // button's tip to appear.
    frames(60);
    ASSERT_TRUE(shown()) << "the pointer rests on the second window's button";
    EXPECT_EQ(UIHarness::stringOf(tip->textBox), "Second step's tip");
    EXPECT_EQ(UIHarness::vector2Of(tip->frame, "topLeft"), shownAt) << "beside the pointer, which has not moved";
}

TEST_F(ToolTipTest, LeavingAWindowThatTakesEveryEventEndsTheHoverInIt) {
    const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, -0.5f};
    auto* modal = ui.addWindow(new GameUIBaseWindow(0, &ui.context(), ui.theme(), "modal", "Modal", tl, br, 5, nullptr,
                                                    false),
                               true);
    const float buttonTopLeft[2] = {-0.5f, 0.0f}, buttonBottomRight[2] = {0.5f, -0.5f};
    auto* button = new GameUIPushButton(&ui.context(), ui.theme(), "ok", "OK", "Inside tip", buttonTopLeft,
                                        buttonBottomRight, modal);
    modal->addChild(button);
    // hoverElement puts the pointer over the button inside the modal window.
    ui.hoverElement(*button);
    ui.stepSeconds(1.0f);
    ASSERT_TRUE(shown());
    ui.movePointer(0.8f, 0.8f);
    ui.step();
    ui.step();
    EXPECT_FALSE(shown()) << "the tip stays behind the pointer outside the window";
    // Outside the window nothing is under the pointer, yet the window stays active.
    EXPECT_EQ(ui.windowManager().underPointer, nullptr);
    EXPECT_EQ(ui.windowManager().activeWindow, modal) << "the window still takes every event";
}

TEST_F(ToolTipTest, MovingToAnotherElementOnlyChangesTheText) {
    button("first", "First tip", -0.4f, 0.2f, 0.0f, 0.0f);
    button("second", "Second tip, a good deal longer", 0.0f, 0.2f, 0.4f, 0.0f);
    ui.movePointer(-0.2f, 0.1f);
    ui.stepSeconds(1.0f);
    // Kept to show that the new text is measured again.
    const float firstWidth = tip->textWidth;
    ui.movePointer(0.2f, 0.1f);
    ui.step();
    ui.step();
    EXPECT_TRUE(shown());
    EXPECT_EQ(UIHarness::stringOf(tip->textBox), "Second tip, a good deal longer");
    EXPECT_GT(tip->textWidth, firstWidth);
    // The right edge is pointer x plus the gap, the text width and two paddings, 0.2 + 48/1280 +
    // textWidth + 32/1280, so the frame has moved with the pointer and grown with the text.
    EXPECT_NEAR(UIHarness::vector2Of(tip->frame, "bottomRight")[0], 0.2f + 48.0f / 1280 + tip->textWidth + 32.0f / 1280,
                1e-4);
}

TEST_F(ToolTipTest, EmptyTextShowsNothingAndLongTextWraps) {
    // An empty tool tip shows nothing even after 1.5 s, twice the delay.
    button("silent", "", -0.4f, 0.2f, 0.0f, 0.0f);
    ui.movePointer(-0.2f, 0.1f);
    ui.stepSeconds(1.5f);
    EXPECT_FALSE(shown());
    // setText measures directly, without any hover, giving a one-line height to compare against.
    tip->setText("Short");
    const float oneLine = tip->textHeight;
    tip->setText("A tool tip long enough to run past half the screen width, so that it has to wrap at its spaces "
                 "onto a second line and maybe a third");
    // The long text is wrapped at maxTextWidth, so its height must exceed one and a half lines,
    // that is at least two lines.
    EXPECT_LE(tip->textWidth, tip->maxTextWidth);
    EXPECT_GT(tip->textHeight, oneLine * 1.5f);
}

} // namespace

