// Push buttons and labels as the user meets them: clicks, abandoned presses, repeats, colours,
// the click sound, and the geometry of their UI objects.
#include <gtest/gtest.h>

#include "app/fake_sound_engine.h"
#include "support/ui_harness.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_push_button.h"
#include "ui/theme.h"

namespace {

// Copies the first four floats of a colour into an array so that theme slots and recorded colours
// compare whole with EXPECT_EQ; the pointer must reach at least four floats.
std::array<float, 4> toArray(const float* colour) { return {colour[0], colour[1], colour[2], colour[3]}; }

class PushButtonTest : public ::testing::Test {
protected:
    // Every test starts from this button, with signals on and both its click and repeat signals
    // recorded, so its clicks and repeats show up in ui.events(). Its rectangle runs from x -0.5
    // to 0.5 and y 0.1 to -0.1, so the pointer at (0, 0) is over its middle and (0.8, 0.5) or
    // (0.9, 0.9) is outside it.
    PushButtonTest() {
        const float tl[2] = {-0.5f, 0.1f}, br[2] = {0.5f, -0.1f};
        // ui.addWindow returns the button it is given, and the fixture keeps that raw pointer as
        // `button`.
        button = ui.addWindow(new GameUIPushButton(&ui.context(), ui.theme(), "okButton", "OK", "Confirm", tl, br, nullptr));
        button->signalsEnabled = 1;
        ui.record(button->clickSignal);
        ui.record(button->repeatSignal);
    }
    std::array<float, 4> frameColour() const { return UIHarness::colourOf(button->frame); }
    // Looks up a theme slot in the same array form as frameColour, so expected and drawn colours
    // compare directly.
    std::array<float, 4> themed(Theme::Slot slot) { return toArray((*ui.theme())[slot]); }

    UIHarness ui;
    GameUIPushButton* button = nullptr;
};

// Only a press and a release both over the button make a click. Leaving after the press abandons
// it, even if the pointer comes back before the release, and a press that begins outside never
// arms the button.
TEST_F(PushButtonTest, ClickSequences) {
    struct Case {
        const char* what;
        // With two points the release happens at the second; with three the pointer leaves and
        // comes back before the release.
        std::vector<std::pair<float, float>> pressAt;  // pointer positions: press at the first, release at the last
        std::size_t clicks;
    };
    const Case cases[] = {
        {"press and release inside", {{0.0f, 0.0f}, {0.2f, 0.05f}}, 1},
        {"press, leave, release outside", {{0.0f, 0.0f}, {0.8f, 0.5f}}, 0},
        {"press, leave, come back, release inside", {{0.0f, 0.0f}, {0.8f, 0.5f}, {0.0f, 0.0f}}, 0},
        {"press outside, release inside", {{0.8f, 0.5f}, {0.0f, 0.0f}}, 0},
    };
    for (const Case& c : cases) {
        // Clearing the record between cases keeps each count to its own sequence.
        ui.clearEvents();
        ui.movePointer(c.pressAt.front().first, c.pressAt.front().second);
        // Each move and each button change is followed by a step, so the button has taken in the
        // pointer's position before the press or release arrives.
        ui.step();
        ui.pressButton();
        ui.step();
        for (std::size_t i = 1; i < c.pressAt.size(); ++i) {
            ui.movePointer(c.pressAt[i].first, c.pressAt[i].second);
            ui.step();
        }
        ui.releaseButton();
        ui.step();
        EXPECT_EQ(ui.countEvents(UIEvent::Click, "okButton"), c.clicks) << c.what;
        // Whether or not a click fired, the button is no longer active once the button is up.
        EXPECT_EQ(button->active, 0) << c.what;
    }
}

// A button added straight to the window manager reports an empty parentName in its click record.
TEST_F(PushButtonTest, ClickRecordNamesTheButtonAndItsParent) {
    ui.clickElement(*button);
    ASSERT_EQ(ui.events().size(), 1u);
    EXPECT_EQ(ui.events()[0].type, UIEvent::Click);
    EXPECT_EQ(ui.events()[0].name, "okButton");
    EXPECT_EQ(ui.events()[0].parentName, "");
}

// Three polls while held inside give exactly three Repeat records. After the pointer leaves, a
// poll adds none, and the release outside gives no click.
TEST_F(PushButtonTest, HeldGivesARepeatOnEachPollUntilThePointerLeaves) {
    ui.movePointer(0.0f, 0.0f);
    ui.pressButton();
    ui.step();
    for (int i = 0; i < 3; ++i) {
        ui.poll();  // still down: a held record
        ui.step();
    }
    EXPECT_EQ(ui.countEvents(UIEvent::Repeat, "okButton"), 3u);
    ui.movePointer(0.9f, 0.9f);
    ui.step();
    ui.poll();
    EXPECT_EQ(ui.countEvents(UIEvent::Repeat, "okButton"), 3u) << "held outside repeats nothing";
    ui.releaseButton();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "okButton"), 0u);
}

// A second press soon after a release arrives as a double press but counts as an ordinary press:
// the button turns active, and its release gives the second click.
TEST_F(PushButtonTest, DoublePressPressesLikeAPress) {
    ui.movePointer(0.0f, 0.0f);
    ui.pressButton();
    ui.step();
    ui.releaseButton();
    ui.step();
    ui.pressButton();  // within the double-click time: a double press
    ui.step();
    EXPECT_EQ(button->active, 1);
    ui.releaseButton();
    ui.step();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "okButton"), 2u);
}

// With signals off, the frame and caption still go hovered, then activated, then back to hovered
// on a release over the button. The record stays empty, yet the click sound is started once and
// its file is loaded exactly once.
TEST_F(PushButtonTest, WithoutSignalsNothingIsEmittedButColoursAndSoundFollow) {
    button->signalsEnabled = 0;
    ui.hoverElement(*button);
    EXPECT_EQ(frameColour(), themed(Theme::WidgetHovered));
    EXPECT_EQ(UIHarness::colourOf(button->captionBox), themed(Theme::TextHovered));
    ui.pressButton();
    ui.step();
    EXPECT_EQ(frameColour(), themed(Theme::WidgetActivated));
    ui.poll();
    ui.releaseButton();
    ui.step();
    EXPECT_TRUE(ui.events().empty());
    EXPECT_EQ(frameColour(), themed(Theme::WidgetHovered)) << "released over the button";
    EXPECT_EQ(ui.soundEngine().started.size(), 1u);
    EXPECT_EQ(ui.soundEngine().loads.count(GameUIPushButton::clickSoundFile), 1u);
}

// The frame is a bevel worked out from its fill. When raised, borderColour is bright(fill) and
// borderColour2 is dark(fill); when sunken (pressed) the two swap. Disabling a pressed button
// draws it raised again in WidgetDisabled, and enabling returns it to WidgetNormal.
TEST_F(PushButtonTest, ColourStates) {
    float light[4], shade[4];
    auto expectFrame = [&](Theme::Slot fill, bool sunken, const char* what) {
        button->bright((*ui.theme())[fill], light);
        button->dark((*ui.theme())[fill], shade);
        EXPECT_EQ(frameColour(), themed(fill)) << what;
        EXPECT_EQ(UIHarness::colourOf(button->frame, "borderColour"), toArray(sunken ? shade : light)) << what;
        EXPECT_EQ(UIHarness::colourOf(button->frame, "borderColour2"), toArray(sunken ? light : shade)) << what;
    };
    expectFrame(Theme::WidgetNormal, false, "normal");
    button->onActivated();
    expectFrame(Theme::WidgetActivated, true, "pressed");
    button->disabled = 1;
    button->onDisabled();
    expectFrame(Theme::WidgetDisabled, false, "disabled");
    EXPECT_EQ(UIHarness::colourOf(button->captionBox, "colour2"), themed(Theme::TextDisabled2));
    button->disabled = 0;
    button->onEnabled();
    expectFrame(Theme::WidgetNormal, false, "enabled");
    EXPECT_EQ(UIHarness::colourOf(button->captionBox), themed(Theme::TextNormal));
    // A disabled button ignores presses.
    button->disabled = 1;
    // sendMouseButton returning false shows the disabled button did not take the press.
    EXPECT_FALSE(ui.sendMouseButton(ui.mouseRecord(MouseEvent::Press, 0.0f, 0.0f)));
}

// With the click sound file missing, a click is still reported but no sound is started. With no
// sound manager at all, the button has a null clickSound, and onActivated must still return.
TEST(PushButtonSound, SilenceIsFine) {
    UIHarness ui;
    ui.soundEngine().missing.insert(GameUIPushButton::clickSoundFile);
    const float tl[2] = {-0.5f, 0.9f}, br[2] = {0.5f, 0.7f};
    auto* quiet = ui.addWindow(new GameUIPushButton(&ui.context(), ui.theme(), "quiet", "Hush", "", tl, br, nullptr));
    quiet->signalsEnabled = 1;
    ui.record(quiet->clickSignal);
    ui.clickElement(*quiet);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "quiet"), 1u);
    EXPECT_TRUE(ui.soundEngine().started.empty());
    // And a context without a sound manager at all.
    UIContext noSound = ui.context();
    noSound.soundManager = nullptr;
    GameUIPushButton mute(&noSound, ui.theme(), "mute", "Mute", "", tl, br, nullptr);
    EXPECT_EQ(mute.clickSound, nullptr);
    mute.onActivated();
}

// A button whose click turns it off (Drop, once nothing is left to drop) is drawn off once the
// click ends, though the pointer is still over it: its release must not draw it hovered again.
TEST_F(PushButtonTest, AButtonItsOwnClickDisablesIsDrawnDisabled) {
    // Disconnecting a has_slots object from the signal is left to sigslot, so this disabler can
    // live on the test's stack.
    struct Disabler : sigslot::has_slots<> {
        GameUIPushButton* button = nullptr;
        void onClick(UIEvent::Data&) { button->disable(); }
    } disabler;
    disabler.button = button;
    button->clickSignal.connect(&disabler, &Disabler::onClick);
    ui.clickElement(*button);
    // One more step so that the state drawn after the click's release is the one checked.
    ui.step();
    ASSERT_TRUE(button->disabled);
    EXPECT_EQ(frameColour(), themed(Theme::WidgetDisabled));
    EXPECT_EQ(UIHarness::colourOf(button->captionBox), themed(Theme::TextDisabled));
    EXPECT_EQ(UIHarness::colourOf(button->captionBox, "colour2"), themed(Theme::TextDisabled2));
    // The pointer leaving a disabled button must not draw it in the normal colours.
    ui.movePointer(0.9f, 0.9f);
    ui.step();
    EXPECT_EQ(frameColour(), themed(Theme::WidgetDisabled)) << "and stays so when the pointer leaves";
}

// At 1280x720 the frame is inset 2 pixels on each side. Across, 2 px is 2 × 2/1280 = 0.003125, so
// the frame runs from -0.496875 to 0.496875. Down, 2 px is 4/720, taken off 0.1 at the top and
// added to -0.1 at the bottom. The backdrop keeps the full rectangle.
TEST_F(PushButtonTest, GeometryAndLayersAt1280x720) {
    const auto frameTopLeft = UIHarness::vector2Of(button->frame, "topLeft");
    const auto frameBottomRight = UIHarness::vector2Of(button->frame, "bottomRight");
    EXPECT_FLOAT_EQ(frameTopLeft[0], -0.496875f);
    EXPECT_NEAR(frameTopLeft[1], 0.1f - 4.0f / 720.0f, 1e-6);
    EXPECT_FLOAT_EQ(frameBottomRight[0], 0.496875f);
    EXPECT_NEAR(frameBottomRight[1], -0.1f + 4.0f / 720.0f, 1e-6);
    EXPECT_EQ(UIHarness::vector2Of(button->backdrop, "topLeft"), (std::array<float, 2>{-0.5f, 0.1f}));
    EXPECT_EQ(UIHarness::unsignedOf(button->frame, "border2Height"), 4u);
    // Backdrop, frame and caption sit on layers 0, 1 and 2; depth and topDepth follow the frame
    // and caption layers.
    EXPECT_EQ(UIHarness::layerOf(button->backdrop), 0u);
    EXPECT_EQ(UIHarness::layerOf(button->frame), 1u);
    EXPECT_EQ(UIHarness::layerOf(button->captionBox), 2u);
    EXPECT_EQ(button->depth, 1u);
    EXPECT_EQ(button->topDepth, 2u);
    EXPECT_EQ(UIHarness::stringOf(button->captionBox), "OK");
    // Alignment 0 is the value a centred label gets in the Label test below.
    EXPECT_EQ(UIHarness::intOf(button->captionBox, "horizAlignment"), 0);
}

// The image type must be registered before the button is built, or its image object is not there.
// The image uses point sampling on layer 2 and raises the button's depth to 2; clicks are reported
// but no sound plays.
TEST(ImagePushButton, ShowsItsImageAndReportsClicks) {
    UIHarness ui;
    ui.registerImageType("tex_rect_up_arrow");
    const float tl[2] = {0.8f, 0.9f}, br[2] = {0.9f, 0.8f};
    auto* arrow = ui.addWindow(
        new GameUIImagePushButton(&ui.context(), ui.theme(), "upButton", "tex_rect_up_arrow", "Up", tl, br, nullptr));
    arrow->signalsEnabled = 1;
    ui.record(arrow->clickSignal);
    ASSERT_NE(arrow->image, nullptr);
    EXPECT_TRUE(UIHarness::boolOf(arrow->image, "usePointSampler"));
    EXPECT_EQ(UIHarness::layerOf(arrow->image), 2u);
    EXPECT_EQ(arrow->depth, 2u);
    ui.clickElement(*arrow);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "upButton"), 1u);
    EXPECT_TRUE(ui.soundEngine().started.empty()) << "image buttons play no sound";
}

// Right alignment wins over centring: right and centred together give horiz 1. Centred alone gives
// 0, neither gives -1, and vertCentred picks vert 0 over -1.
TEST(Label, AlignmentColoursAndRecord) {
    UIHarness ui;
    const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, 0.0f};
    struct Case {
        bool right, centred, vertCentred;
        int horiz, vert;
    };
    for (const Case& c : {Case{true, true, false, 1, -1}, Case{false, true, true, 0, 0}, Case{false, false, false, -1, -1}}) {
        GameUILabel label(&ui.context(), ui.theme(), "label", "Text", "", tl, br, nullptr, c.right, c.centred,
                          c.vertCentred);
        EXPECT_EQ(UIHarness::intOf(label.textBox, "horizAlignment"), c.horiz);
        EXPECT_EQ(UIHarness::intOf(label.textBox, "vertAlignment"), c.vert);
    }
    GameUILabel label(&ui.context(), ui.theme(), "label", "Text", "", tl, br, nullptr, false, false, false);
    label.disable();
    const auto disabled = toArray((*ui.theme())[Theme::TextDisabled]);
    // Disabling a label sets both of its text colours to TextDisabled.
    EXPECT_EQ(UIHarness::colourOf(label.textBox), disabled);
    EXPECT_EQ(UIHarness::colourOf(label.textBox, "colour2"), disabled);
    label.setText("Other");
    EXPECT_EQ(UIHarness::stringOf(label.textBox), "Other");
    UIEvent::Data record;
    record.parentName = "kept";
    // fillEventData fills in type, name and source but leaves a parentName already there
    // untouched.
    label.fillEventData(record);
    EXPECT_EQ(record.type, 2u);
    EXPECT_EQ(record.name, "label");
    EXPECT_EQ(record.source, &label);
    EXPECT_EQ(record.parentName, "kept");
}

} // namespace
