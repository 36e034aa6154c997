// The scroll bar: slider sizes and the nothing-to-scroll state, stepping in both modes, held-arrow
// repeat by the frame clock, and dragging the slider past the ends of its track.
#include <gtest/gtest.h>

#include <cmath>

#include "support/ui_harness.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/theme.h"

namespace {

// The bar is a tall, thin strip, 1.6 high and 0.1 wide, on the right of the screen.
const float barTL[2] = {0.8f, 0.8f};
const float barBR[2] = {0.9f, -0.8f};

class ScrollBarTest : public ::testing::Test {
protected:
    // This helper takes (total, visible, position), but the constructor wants total, position,
    // visible in that order. The bar's name becomes the parentName of its arrows' events.
    GameUIScrollBar* rows(std::uint32_t total, std::uint32_t visible, std::uint32_t position = 0) {
        return watch(new GameUIScrollBar(0, &ui.context(), ui.theme(), "listItemScrollBar", "", total, position, visible,
                                         "", barTL, barBR, nullptr));
    }
    GameUIScrollBar* range(float min, float max, float value, float extent) {
        return watch(new GameUIScrollBar(0, &ui.context(), ui.theme(), "textScrollBar", min, max, value, extent, "",
                                         barTL, barBR, nullptr));
    }
    // The step after adding lets the bar lay itself out, so that sliderRect, trackLength and the
    // arrows' states are set before any test reads them.
    GameUIScrollBar* watch(GameUIScrollBar* made) {
        bar = ui.addWindow(made);
        ui.record(bar->eventSignal);
        ui.step();
        return bar;
    }
    // Three signs of nothing to scroll: no slider object, both arrows disabled, and the track
    // drawn in WidgetDisabled.
    bool nothingToScroll() const {
        return !bar->slider && bar->incrementButton->disabled && bar->decrementButton->disabled &&
               UIHarness::colourOf(bar->trackObject) == colour(Theme::WidgetDisabled);
    }
    std::array<float, 4> colour(Theme::Slot slot) const {
        const float* c = (*ui.theme())[slot];
        return {c[0], c[1], c[2], c[3]};
    }
    // buttonLength is measured on a scale where the bar's height counts as 2. With this bar's
    // height of 1.6 and a buttonLength of 0.2, the track bottom is -0.8 + 0.16 = -0.64 and the
    // track top is -0.8 + 1.8 × 0.8 = 0.64.
    float trackTop() const { return bar->absBottomRight[1] + (2.0f - bar->buttonLength) * 0.5f * height(); }
    float trackBottom() const { return bar->absBottomRight[1] + bar->buttonLength * 0.5f * height(); }
    float height() const { return bar->absTopLeft[1] - bar->absBottomRight[1]; }
    void clickArrow(GameUIBaseElement* arrow, int times = 1) {
        for (int i = 0; i < times; ++i) {
            ui.clickElement(*arrow);
            // Clear of the double-click time, so every click is a fresh one.
            ui.stepSeconds(0.3f);
        }
    }

    UIHarness ui;
    GameUIScrollBar* bar = nullptr;
};

// A list shorter than its view, an empty list, a zero-width range and an extent wider than its
// range all give a slider as long as the track. They show nothing to scroll, send no events from
// either arrow, stay at position 0, and keep a value that is a number.
TEST_F(ScrollBarTest, ShortListsEmptyListsAndEmptyRangesHaveNothingToScroll) {
    struct Case {
        const char* what;
        bool integer;
        std::uint32_t total, visible;
        float min, max, extent;
    };
    const Case cases[] = {
        {"3 of 10 rows", true, 3, 10, 0, 0, 0},
        {"0 rows", true, 0, 10, 0, 0, 0},
        {"0 rows, 0 visible", true, 0, 0, 0, 0, 0},
        {"empty float range", false, 0, 0, 0.5f, 0.5f, 0.3f},
        {"extent larger than the range", false, 0, 0, 0.0f, 1.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.integer) rows(c.total, c.visible);
        else range(c.min, c.max, c.min, c.extent);
        EXPECT_FLOAT_EQ(bar->sliderSize, bar->trackLength);
        EXPECT_TRUE(nothingToScroll());
        clickArrow(bar->incrementButton);
        clickArrow(bar->decrementButton);
        EXPECT_TRUE(ui.events().empty());
        EXPECT_EQ(bar->position, 0u);
        EXPECT_FALSE(std::isnan(bar->value));
        // Removing the bar and stepping before the next case leaves that case's bar the only one
        // on screen.
        ui.windowManager().removeWindow(bar);
        ui.step();
        ui.clearEvents();
    }
}

// A view of 1/1000 of a range and 10 of 1000 rows would both give tiny sliders; each is held at a
// tenth of the track. The drawn slider rectangle matches that size.
TEST_F(ScrollBarTest, LongListsAndLongRangesGetATenthOfTheTrack) {
    range(0.0f, 1000.0f, 0.0f, 1.0f);
    EXPECT_NEAR(bar->sliderSize, 0.1f * bar->trackLength, 1e-6f);
    EXPECT_NEAR(bar->sliderRect[1] - bar->sliderRect[3], 0.1f * (trackTop() - trackBottom()), 1e-5f);
    ui.windowManager().removeWindow(bar);
    ui.step();
    rows(1000, 10);
    EXPECT_NEAR(bar->sliderSize, 0.1f * bar->trackLength, 1e-6f);
    bar->setRange(1000, 1000, 0, 10, 0, 10);
    EXPECT_NEAR(bar->sliderSize, 0.1f * bar->trackLength, 1e-6f);
    ASSERT_NE(bar->slider, nullptr);
    // The last position the top row can take is 1000 - 10 = 990.
    EXPECT_EQ(bar->maxPosition, 990u);
    // Half way down the list puts the slider half way down the free track.
    bar->setRange(505, 1000, 495, 10, 0, 10);
    // The free track is the part the slider's top can travel: the track less the slider's tenth.
    const float free = (trackTop() - trackBottom()) * (1.0f - 0.1f);
    EXPECT_NEAR(trackTop() - bar->sliderRect[1], free * 0.5f, 1e-4f);
}

// 12 rows with 10 visible allow positions 0 to 2. Of four increment clicks only two step the bar
// and send events, and clicks at an end send nothing. Every event names the bar as parent and
// source.
TEST_F(ScrollBarTest, ArrowsStepRowsAndStopAtTheEnds) {
    rows(12, 10);
    clickArrow(bar->incrementButton, 4);
    EXPECT_EQ(bar->position, 2u);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "incrementButton"), 2u);
    EXPECT_NEAR(bar->sliderRect[3], trackBottom(), 1e-5f) << "at the end the slider sits on the track's bottom";
    clickArrow(bar->decrementButton, 3);
    EXPECT_EQ(bar->position, 0u);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "decrementButton"), 2u);
    EXPECT_NEAR(bar->sliderRect[1], trackTop(), 1e-5f);
    for (const RecordedUIEvent& event : ui.events()) {
        EXPECT_EQ(event.parentName, "listItemScrollBar");
        EXPECT_EQ(event.source, bar);
    }
}

// Steps never go back and are at most 0.1. The last one is cut short so that the value lands
// exactly on 1.0, which is why 10 or 11 steps are allowed. Fourteen decrements bring it back to
// exactly 0.
TEST_F(ScrollBarTest, FloatStepsOfATenthStopExactlyAtTheMaximum) {
    range(0.0f, 1.0f, 0.0f, 0.2f);
    float last = bar->value;
    for (int i = 0; i < 14; ++i) {
        clickArrow(bar->incrementButton);
        EXPECT_GE(bar->value, last);
        EXPECT_LE(bar->value - last, 0.1f + 1e-6f);
        last = bar->value;
    }
    EXPECT_EQ(bar->value, 1.0f);
    const std::size_t steps = ui.countEvents(UIEvent::Click, "incrementButton");
    EXPECT_GE(steps, 10u);
    EXPECT_LE(steps, 11u);
    EXPECT_NEAR(bar->sliderRect[3], trackBottom(), 1e-5f);
    clickArrow(bar->decrementButton, 14);
    EXPECT_EQ(bar->value, 0.0f);
}

// Pressed and held in 0.01 s frames, the arrow first steps between 0.5 and 0.52 s after the press,
// then once every 0.03 s. The release adds no step, and once 0.2 s have passed after it, a click
// steps again.
TEST_F(ScrollBarTest, HeldArrowRepeatsAfterADelayAndReArmsAfterTheRelease) {
    rows(1000, 10);
    float centre[2];
    UIHarness::centreOf(*bar->incrementButton, centre);
    ui.movePointer(centre[0], centre[1]);
    ui.step(0.01f);
    const float pressedAt = ui.clock();
    ui.pressButton();
    std::vector<float> steps;
    for (int i = 0; i < 80; ++i) {
        // A step is counted in each frame where the record grew, at that frame's clock time.
        const std::size_t before = ui.events().size();
        ui.step(0.01f);
        if (ui.events().size() != before) steps.push_back(ui.clock());
        ui.poll();
    }
    ui.releaseButton();
    ui.step(0.01f);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_GE(steps[0] - pressedAt, 0.5f - 1e-3f);
    EXPECT_LE(steps[0] - pressedAt, 0.52f + 1e-3f);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] - steps[i - 1], 0.03f, 1e-3f) << i;
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "incrementButton"), steps.size()) << "the release after repeats steps not";
    EXPECT_EQ(bar->position, steps.size());
    ui.stepSeconds(0.25f, 0.01f);
    clickArrow(bar->incrementButton);
    EXPECT_EQ(bar->position, steps.size() + 1) << "re-armed 0.2 s after the release";
}

// Each bar's slider is grabbed at its middle and dragged past the top, to the middle of its
// travel, then past the bottom, with x moved off the bar. In each place it stays pinned inside the
// track, keeps its size and gives the end value, the middle value or the other end value. The
// release sends exactly one sliderMoved.
TEST_F(ScrollBarTest, DraggingPastTheEndsPinsTheSlider) {
    struct Case {
        const char* what;
        bool integer;
        std::uint32_t total;
        float extent;
    };
    // The last two show so little of the whole that their sliders stand at a tenth of the track.
    const Case cases[] = {
        {"rows", true, 100, 0},
        {"range", false, 0, 0.5f},
        {"many rows", true, 100000, 0},
        {"long range", false, 0, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool integer = c.integer;
        if (integer) rows(c.total, 10);
        else range(-1.0f, 3.0f, 1.0f, c.extent);
        ASSERT_NE(bar->slider, nullptr);
        const float x = (bar->sliderRect[0] + bar->sliderRect[2]) * 0.5f;
        ui.movePointer(x, (bar->sliderRect[1] + bar->sliderRect[3]) * 0.5f);
        ui.step();
        ui.pressButton();
        ui.step();
        const float size = bar->sliderRect[1] - bar->sliderRect[3];
        ui.movePointer(x, 0.99f);
        ui.step();
        EXPECT_NEAR(bar->sliderRect[1], trackTop(), 1e-5f);
        EXPECT_NEAR(bar->sliderRect[1] - bar->sliderRect[3], size, 1e-5f);
        EXPECT_GE(size, 0.1f * (trackTop() - trackBottom()) - 1e-5f);
        if (integer) EXPECT_EQ(bar->position, 0u);
        else EXPECT_FLOAT_EQ(bar->value, -1.0f);
        // Half way down the free track (the track less the slider) is half way down the whole.
        const float free = trackTop() - trackBottom() - size;
        // Since the slider is held at its middle, this pointer height puts its top half way down
        // the free track. For 100 rows that is position 45; for the range -1 to 3 it is value 1.
        ui.movePointer(x, trackTop() - 0.5f * free - 0.5f * size);
        ui.step();
        // The tolerance grows with the list: for 100000 rows it is 11 rows.
        if (integer) EXPECT_NEAR(bar->position, (c.total - 10) / 2.0, c.total * 1e-4 + 1.0);
        else EXPECT_NEAR(bar->value, 1.0f, 1e-3f);
        ui.movePointer(x - 0.5f, -0.99f);
        ui.step();
        EXPECT_NEAR(bar->sliderRect[3], trackBottom(), 1e-5f);
        if (integer) EXPECT_EQ(bar->position, c.total - 10);
        else EXPECT_FLOAT_EQ(bar->value, 3.0f);
        // Clearing just before the release makes the single sliderMoved record the release's own.
        ui.clearEvents();
        ui.releaseButton();
        ui.step();
        EXPECT_FALSE(bar->dragging);
        EXPECT_EQ(ui.countEvents(UIEvent::Click, "sliderMoved"), 1u);
        ui.windowManager().removeWindow(bar);
        // Clear of the double-click time, so the next press is a fresh one.
        ui.stepSeconds(0.5f);
    }
}

} // namespace
