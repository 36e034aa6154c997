// The slider of a very long text's scroll bar as the player sees it: the program's front end with
// the shipped UI renderables on an offscreen device, under a text box driven through the UI harness.
// The slider stands out of its track over at least a tenth of the track's height, at the top and,
// dragged there, at the bottom.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/failed_frame.h"
#include "support/offscreen_ui_frame_test.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/game_ui_scrollable_text_box.h"

namespace {

bool near(std::uint32_t actual, std::uint32_t expected, int tolerance = 6) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((actual >> shift) & 255) - int((expected >> shift) & 255)) > tolerance) return false;
    }
    return true;
}

class ScrollSliderFrame : public OffscreenUIFrameTest {
protected:
    void TearDown() override {
        saveFailedFrame(pixels_, ui.width(), ui.height());
        if (box) ui.windowManager().removeWindow(box);
        OffscreenUIFrameTest::TearDown();
    }

    // The frame last drawn, read back.
    void readBack() { pixels_ = renderSide.backBuffer(); }
    int column(float x) const { return int((x + 1.0f) * 0.5f * float(ui.width())); }
    int row(float y) const { return int((1.0f - y) * 0.5f * float(ui.height())); }
    std::uint32_t pixel(int x, int y) const { return pixels_.at(std::size_t(y) * ui.width() + std::size_t(x)); }

    // Down the middle of the track, between the arrow buttons: the first and last rows (from the
    // track's top) whose colour is not the track's, and the track's height in rows.
    struct Standing {
        int first = -1, last = -1, track = 0;
        int height() const { return last - first + 1; }
    };
    Standing sliderOnScreen(std::uint32_t trackColour) const {
        const GameUIScrollBar& bar = *box->scrollBar;
        const int x = column((bar.absTopLeft[0] + bar.absBottomRight[0]) * 0.5f);
        const int top = row(bar.decrementButton->absBottomRight[1]);
        const int bottom = row(bar.incrementButton->absTopLeft[1]);
        Standing s;
        s.track = bottom - top;
        // Clear of the arrow buttons' outlines at the track's two ends.
        for (int y = top + 2; y < bottom - 2; ++y) {
            if (near(pixel(x, y), trackColour)) continue;
            if (s.first < 0) s.first = y - top;
            s.last = y - top;
        }
        return s;
    }

    GameUIScrollableTextBox* box = nullptr;

private:
    std::vector<std::uint32_t> pixels_;
};

TEST_F(ScrollSliderFrame, AVeryLongTextsSliderIsDrawnATenthOfTheTrackHighAtEitherEnd) {
    const std::string paragraph =
        "The river ran high that spring, and the ferry at Dunmoor sat idle for a month while the reeve argued "
        "with the boatmen about the toll and the rope and whose fault the broken winch had been.";
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "Day " + std::to_string(i) + ". " + paragraph + "\\n";
    const float tl[2] = {-0.9f, 0.85f}, br[2] = {0.9f, -0.85f};
    box = ui.addWindow(new GameUIScrollableTextBox(0, &ui.context(), ui.theme(), "notesTextBox", text, "", tl, br,
                                                   nullptr, 0, 0, 0));
    box->editable = 1;
    ui.step();
    ui.step();
    ASSERT_NE(box->scrollBar->slider, nullptr);
    ASSERT_LT(box->clipHeight * 200.0f, box->textHeight) << "the view is under a two-hundredth of the text";
    readBack();
    // The track's own colour, just above the increment arrow, far below the slider at the top.
    const GameUIScrollBar* bar = box->scrollBar;
    const int x = column((bar->absTopLeft[0] + bar->absBottomRight[0]) * 0.5f);
    const std::uint32_t track = pixel(x, row(bar->incrementButton->absTopLeft[1]) - 4);
    Standing atTop = sliderOnScreen(track);
    ASSERT_GT(atTop.track, 100);
    // A pixel either way for where the slider's edges fall.
    EXPECT_LE(atTop.first, 3) << "the slider starts at the top of the track";
    EXPECT_GE(atTop.height(), atTop.track / 10 - 2) << "at least a tenth of the track's " << atTop.track << " rows";
    EXPECT_LT(atTop.last, atTop.track / 5) << "and not much more";

    // Dragged with the pointer past the bottom of the track.
    const float sliderX = (bar->sliderRect[0] + bar->sliderRect[2]) * 0.5f;
    ui.movePointer(sliderX, (bar->sliderRect[1] + bar->sliderRect[3]) * 0.5f);
    ui.step();
    ui.pressButton();
    ui.step();
    ui.movePointer(sliderX, -0.99f);
    ui.step();
    ui.releaseButton();
    ui.step();
    ui.step();
    readBack();
    const std::uint32_t trackUp = pixel(x, row(box->scrollBar->decrementButton->absBottomRight[1]) + 4);
    ASSERT_TRUE(near(trackUp, track)) << "the track's colour above the slider is the one below it before";
    const Standing atBottom = sliderOnScreen(track);
    EXPECT_GE(atBottom.last, atBottom.track - 4) << "the slider ends at the bottom of the track";
    EXPECT_GE(atBottom.height(), atBottom.track / 10 - 2);
    EXPECT_GT(atBottom.first, atBottom.track * 4 / 5);
}

} // namespace
