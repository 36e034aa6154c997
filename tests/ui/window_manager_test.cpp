// Which element receives each event, the edit focus and pointer capture hand-overs, the modal
// window and its history, deferred removal, hover and the tool tip.
#include <gtest/gtest.h>

#include "support/ui_harness.h"
#include "ui/game_ui_floating_tool_tip.h"
#include "ui/game_ui_push_button.h"
#include "probe_element.h"

namespace {

// Tests build top-level ProbeElement windows and read back what each recorded (button calls, key
// and move counts, activate and deactivate calls) to see where the window manager sent each event.
class WindowManagerTest : public ::testing::Test {
protected:
    ProbeElement* window(const std::string& name, float left, float top, float right, float bottom) {
        return ui.addWindow(new ProbeElement(&ui.context(), name, left, top, right, bottom));
    }
    WindowManager& wm() { return ui.windowManager(); }

    UIHarness ui;
};

TEST_F(WindowManagerTest, ButtonDispatchTable) {
    // a spans x -1 to 0.2 and b -0.2 to 1, so at x 0 both are under the pointer and at x 0.5 only
    // b.
    ProbeElement* a = window("a", -1.0f, 1.0f, 0.2f, -1.0f);
    ProbeElement* b = window("b", -0.2f, 1.0f, 1.0f, -1.0f);
    struct Case {
        const char* what;
        bool aHandles, bHandles;
        ProbeElement* active;
        float x;
        std::size_t aCalls, bCalls;
        bool handled;
    };
    // aCalls and bCalls count button calls reaching each window, and handled is what
    // sendMouseButton returns. With an active window set, it alone gets the press wherever it
    // falls, and the result is true even when it declines.
    const Case cases[] = {
        {"overlap: the first added takes it", true, true, nullptr, 0.0f, 1, 0, true},
        {"overlap: first declines, next tried", false, true, nullptr, 0.0f, 1, 1, true},
        {"nobody handles it", false, false, nullptr, 0.0f, 1, 1, false},
        {"only b under the pointer", true, true, nullptr, 0.5f, 0, 1, true},
        {"active window takes a click outside it", false, true, a, 0.5f, 1, 0, true},
        {"active window declines: still handled, b never sees it", false, true, a, 0.0f, 1, 0, true},
    };
    for (const Case& c : cases) {
        // Recorded calls and the active window are reset per case, so no case depends on the one
        // before.
        a->buttons.clear();
        b->buttons.clear();
        a->handlesButtons = c.aHandles;
        b->handlesButtons = c.bHandles;
        wm().activeWindow = c.active;
        EXPECT_EQ(ui.sendMouseButton(ui.mouseRecord(MouseEvent::Press, c.x, 0.0f)), c.handled) << c.what;
        EXPECT_EQ(a->buttons.size(), c.aCalls) << c.what;
        EXPECT_EQ(b->buttons.size(), c.bCalls) << c.what;
    }
}

TEST_F(WindowManagerTest, KeysReachEveryWindowWithoutAnActiveOne) {
    ProbeElement* a = window("a", -1, 1, 0, 0);
    ProbeElement* b = window("b", 0, 0, 1, -1);
    a->handlesKeys = true;
    // Without an active window every window gets the key, and the result is true when any of them
    // handled it.
    EXPECT_TRUE(ui.sendKey(KeyEvent::Data{}));
    EXPECT_EQ(a->keys, 1);
    EXPECT_EQ(b->keys, 1) << "a handled it, b still gets it";
    a->handlesKeys = false;
    // a now declines too, so nobody handles it: the result is false and both counts reach 2.
    EXPECT_FALSE(ui.sendKey(KeyEvent::Data{}));
    wm().setActiveWindow(b);
    // With b active only b gets the key: a stays at 2 while b goes to 3.
    EXPECT_TRUE(ui.sendKey(KeyEvent::Data{})) << "the active window's result does not matter";
    EXPECT_EQ(a->keys, 2);
    EXPECT_EQ(b->keys, 3);
}

TEST_F(WindowManagerTest, CaptureHoldsDuringADragUntilTheRelease) {
    ProbeElement* panel = window("panel", -0.5f, 0.5f, 0.5f, -0.5f);
    // The slider is a child of the panel, not a window of its own.
    ProbeElement* slider = new ProbeElement(&ui.context(), "slider", -0.1f, 0.1f, 0.1f, -0.1f, panel);
    ui.movePointer(0.0f, 0.0f);
    ui.pressButton();
    // Requested after the press, as a pressed slider does; the capture is taken at the next step.
    wm().requestCapture(slider); // what a slider does when pressed
    ui.step();
    EXPECT_EQ(wm().activeElement, slider);
    EXPECT_EQ(slider->calls, "activated ");
    const int panelMoves = panel->moves;
    // (0.9, 0.9) is outside the panel, the only window.
    ui.movePointer(0.9f, 0.9f);  // off every window
    ui.step();
    EXPECT_EQ(slider->moves, 1) << "the drag keeps reaching the slider";
    EXPECT_EQ(panel->moves, panelMoves) << "no window sees the captured moves";
    ui.releaseButton();
    // The release alone does not end the capture; the next step does, and the slider then records
    // its deactivation.
    EXPECT_EQ(wm().activeElement, slider) << "the release ends the capture at the next update";
    ui.step();
    EXPECT_EQ(wm().activeElement, nullptr);
    EXPECT_EQ(slider->calls, "activated deactivated ");
    delete slider;
}

TEST_F(WindowManagerTest, PressAndReleaseInOneCycleStillReleaseTheCapture) {
    ProbeElement* slider = window("slider", -0.1f, 0.1f, 0.1f, -0.1f);
    // Press, capture request and release all come before any step; the single step must still
    // activate and then release the slider, leaving no release request pending.
    ui.sendMouseButton(ui.mouseRecord(MouseEvent::Press, 0.0f, 0.0f));
    wm().requestCapture(slider);
    ui.sendMouseButton(ui.mouseRecord(MouseEvent::Release, 0.0f, 0.0f));
    ui.step();
    EXPECT_EQ(wm().activeElement, nullptr);
    EXPECT_EQ(slider->calls, "activated deactivated ");
    EXPECT_EQ(wm().releaseActiveRequested, 0);
}

TEST_F(WindowManagerTest, FocusHandsOverFromOneTextBoxToTheNextInOneUpdate) {
    ProbeElement* first = window("first", -1, 1, 0, 0);
    ProbeElement* second = window("second", 0, 0, 1, -1);
    // Focus requests take effect at the next step.
    wm().requestFocus(first);
    ui.step();
    EXPECT_EQ(wm().focusElement, first);
    // A click on the second: its release, and the second asking for the focus in its update.
    ui.sendMouseButton(ui.mouseRecord(MouseEvent::Release, 0.5f, -0.5f));
    wm().requestFocus(second);
    ui.step();
    EXPECT_EQ(wm().focusElement, second);
    EXPECT_EQ(first->calls, "activated deactivated ");
    EXPECT_EQ(second->calls, "activated ");
    // A release with no new request ends the focus.
    ui.sendMouseButton(ui.mouseRecord(MouseEvent::Release, 0.9f, 0.9f));
    ui.step();
    EXPECT_EQ(wm().focusElement, nullptr);
    EXPECT_EQ(second->calls, "activated deactivated ");
}

TEST_F(WindowManagerTest, RemovingTheActiveWindowRestoresThePreviousOne) {
    ProbeElement* base = window("base", -1, 1, 1, -1);
    ProbeElement* middle = window("middle", -0.5f, 0.5f, 0.5f, -0.5f);
    ProbeElement* top = window("top", -0.2f, 0.2f, 0.2f, -0.2f);
    // After three calls the history holds the two windows made active before top, base and middle.
    wm().setActiveWindow(base);
    wm().setActiveWindow(middle);
    wm().setActiveWindow(top);
    ASSERT_EQ(wm().history.size(), 2u);
    wm().removeWindow(top);
    EXPECT_EQ(wm().activeWindow, top) << "removal waits for the update";
    ui.step();
    EXPECT_EQ(wm().activeWindow, middle);
    EXPECT_EQ(std::count(wm().windows.begin(), wm().windows.end(), top), 0);
    // A window deeper in the history leaves it without changing the active window.
    wm().removeWindow(base);
    ui.step();
    EXPECT_EQ(wm().activeWindow, middle);
    EXPECT_TRUE(wm().history.empty());
    wm().restorePreviousWindow();
    EXPECT_EQ(wm().activeWindow, nullptr) << "an empty history leaves no active window";
    // Removing null and stepping must be harmless.
    wm().removeWindow(nullptr);
    ui.step();
}

// A dialog that takes the events back from its own popup, as the Load dialog does from its error,
// is active and no longer waits in the history: when it closes, the popup opened before it (a
// failed save's) takes the events again, and its button can be clicked.
TEST_F(WindowManagerTest, AWindowActiveAgainClosesBackToTheOneBeforeItNotToNone) {
    ProbeElement* rename = window("rename", -1, 1, 1, -1);
    ProbeElement* saveError = window("saveError", -0.2f, 0.2f, 0.2f, -0.2f);
    ProbeElement* load = window("load", -0.8f, 0.8f, 0.8f, -0.8f);
    ProbeElement* loadError = window("loadError", -0.1f, 0.1f, 0.1f, -0.1f);
    // load was made active before loadError and is made active again here; the checks below show
    // it no longer waits in the history, as closing it returns to saveError.
    for (ProbeElement* each : {rename, saveError, load, loadError}) wm().setActiveWindow(each);
    wm().setActiveWindow(load);
    wm().removeWindow(loadError);
    ui.step();
    EXPECT_EQ(wm().activeWindow, load);
    wm().removeWindow(load);
    ui.step();
    EXPECT_EQ(wm().activeWindow, saveError);
    // The centre is over both rename and saveError; saveError, as the active window, takes both
    // the press and the release, and rename none.
    ui.click(0.0f, 0.0f);
    EXPECT_EQ(saveError->buttons.size(), 2u) << "the press and the release reach the popup";
    EXPECT_TRUE(rename->buttons.empty());
    wm().removeWindow(saveError);
    ui.step();
    EXPECT_EQ(wm().activeWindow, rename);
    EXPECT_TRUE(wm().history.empty());
}

TEST_F(WindowManagerTest, DestroyingAnActiveOrRememberedElementLeavesNoDanglingReference) {
    ProbeElement* base = window("base", -1, 1, 1, -1);
    ProbeElement* remembered = window("remembered", -1, 1, 0, 0);
    ProbeElement* modal = window("modal", 0, 0, 1, -1);
    wm().setActiveWindow(base);
    wm().setActiveWindow(remembered);
    wm().setActiveWindow(modal);
    ASSERT_EQ(wm().history.size(), 2u);
    // Focus and hover are pointed at the modal directly, so deleting it must clear them.
    wm().focusElement = modal;
    wm().underPointer = modal;
    // Deleting a window, with no removeWindow and no step, must drop it from the history and the
    // window list at once.
    delete remembered;
    EXPECT_EQ(std::count(wm().history.begin(), wm().history.end(), remembered), 0);
    EXPECT_EQ(wm().activeWindow, modal);
    EXPECT_EQ(std::count(wm().windows.begin(), wm().windows.end(), remembered), 0);
    delete modal;
    EXPECT_EQ(wm().activeWindow, base) << "the one before it is active again";
    EXPECT_EQ(wm().focusElement, nullptr);
    EXPECT_EQ(wm().underPointer, nullptr);
    // With modal gone the press falls in base alone; it is handled there.
    EXPECT_TRUE(ui.sendMouseButton(ui.mouseRecord(MouseEvent::Press, 0.5f, -0.5f)));
    EXPECT_EQ(base->buttons.size(), 1u);
}

TEST_F(WindowManagerTest, LeavingTheHoveredElementHidesTheToolTip) {
    ProbeElement* tipped = window("tipped", -0.5f, 0.5f, 0.0f, 0.0f);
    tipped->tip = "Something useful";
    ui.movePointer(-0.25f, 0.25f);
    // A full second of hover passes the delay, so the tip's text exists on some object.
    ui.stepSeconds(1.0f);
    EXPECT_EQ(wm().underPointer, tipped);
    EXPECT_EQ(tipped->calls, "enter ");
    ASSERT_NE(ui.objectWithString("Something useful"), nullptr);
    ui.movePointer(0.6f, -0.6f);
    // Two steps after leaving, the element has recorded its leave and the tip is hidden: visible 0
    // and the frame parked off screen.
    ui.step();
    ui.step();
    EXPECT_EQ(wm().underPointer, nullptr);
    EXPECT_EQ(tipped->calls, "enter leave ");
    EXPECT_EQ(ui.toolTip()->visible, 0);
    EXPECT_EQ(UIHarness::vector2Of(ui.toolTip()->frame, "topLeft")[0], GameUIFloatingToolTip::offScreen);
}

// A button drawn off outside the window that takes every event still says, in its tool tip, why it
// is off; a live one there shows nothing, as it could not be used. Neither takes the click.
TEST_F(WindowManagerTest, OffTheActiveWindowOnlyAWindowDrawnOffShowsItsToolTip) {
    // The modal covers the top half of the window; both buttons sit in the bottom half, outside
    // it.
    ProbeElement* modal = window("modal", -1.0f, 1.0f, 1.0f, 0.0f);
    modal->tip = "The modal window";
    auto button = [&](const std::string& name, float left, float right) {
        const float topLeft[2] = {left, -0.5f}, bottomRight[2] = {right, -0.9f};
        auto* made = ui.addWindow(new GameUIPushButton(&ui.context(), ui.theme(), name, name, name + " tip", topLeft,
                                                       bottomRight, nullptr));
        // Signals are enabled and recorded, so a click that reached either button would show in
        // ui.events().
        made->signalsEnabled = 1;
        ui.record(made->clickSignal);
        return made;
    };
    GameUIPushButton* off = button("off", -0.9f, -0.5f);
    GameUIPushButton* live = button("live", 0.5f, 0.9f);
    off->disable();
    wm().setActiveWindow(modal);
    struct Case {
        GameUIPushButton* button;
        bool tipShown;
    };
    for (const Case& c : {Case{off, true}, Case{live, false}}) {
        SCOPED_TRACE(c.button->name);
        // Each case starts over the modal, whose tip must show, so the button's hover begins
        // fresh.
        ui.movePointer(0.0f, 0.5f);
        ui.stepSeconds(1.0f);
        ASSERT_EQ(UIHarness::stringOf(ui.toolTip()->textBox), "The modal window");
        ui.hoverElement(*c.button);
        ui.stepSeconds(1.0f);
        // Only the disabled button becomes the element under the pointer and shows its tip; over
        // the live one nothing is hovered.
        EXPECT_EQ(wm().underPointer, c.tipShown ? c.button : nullptr);
        EXPECT_EQ(ui.toolTip()->visible, c.tipShown ? 1 : 0);
        if (c.tipShown) EXPECT_EQ(UIHarness::stringOf(ui.toolTip()->textBox), c.button->name + " tip");
        const std::size_t pressesBefore = modal->buttons.size();
        ui.clickElement(*c.button);
        // Both clicks go to the modal as a press and a release, and neither button emits its click
        // signal.
        EXPECT_EQ(modal->buttons.size(), pressesBefore + 2) << "the press and release went to the modal window";
        EXPECT_TRUE(ui.events().empty());
    }
}

TEST_F(WindowManagerTest, ThemesByNameFallBackToTheDefault) {
    ASSERT_NE(wm().defaultTheme, nullptr);
    // An unknown name and the default's own name both give the default theme; tab_theme is a
    // separate one.
    EXPECT_EQ(wm().getTheme("no_such_theme"), wm().defaultTheme);
    EXPECT_EQ(wm().getTheme("default_theme"), wm().defaultTheme);
    ASSERT_NE(wm().getTheme("tab_theme"), nullptr);
    EXPECT_NE(wm().getTheme("tab_theme"), wm().defaultTheme);
}

TEST_F(WindowManagerTest, TopDepthIsTheDeepestWindow) {
    // With no windows added the depth is 1, the tool tip's own.
    EXPECT_EQ(wm().getTopDepth(), 1u) << "the tool tip's";
    window("a", -1, 1, 0, 0)->topDepth = 7;
    window("b", 0, 0, 1, -1)->topDepth = 3;
    // The result is the largest topDepth, 7, not the last one set.
    EXPECT_EQ(wm().getTopDepth(), 7u);
}

} // namespace
