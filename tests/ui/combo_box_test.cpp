// The combo box: opening as the active window, choosing and closing back to the previous window,
// drop-downs empty or cut at the parent's edge, removing options, and the box's window removed
// while the drop-down is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_harness.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_standard_element.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/game_ui_toggle_group.h"
#include "ui/theme.h"

namespace {

const float panelTL[2] = {-0.5f, 0.5f};
const float panelBR[2] = {0.5f, -0.5f};
// In the panel's space, which spans the panel's half unit from 0.5 down to -0.5, so this box lands
// from 0.4 down to 0.3: 0.3 is the closed bottom edge the tests check, and each drop-down row of
// 0.1 lowers it further.
const float comboTL[2] = {-0.8f, 0.8f};
const float comboBR[2] = {0.0f, 0.6f};
// Rows of 0.2 in the panel's space.
constexpr float lineHeight = 0.1f;

// Each test builds one panel window holding one combo box and records what the box reports, so
// counts and orders of events can be checked.
class ComboBoxTest : public ::testing::Test {
protected:
    // Registered before any element is built, so every row of the box and its drop-down is
    // lineHeight (0.1) tall.
    void SetUp() override { ui.renderInterface().registerFontName(ui.renderInterface().mainFontName(), lineHeight); }
    // Adds the panel as a window, gives it the combo as a child, adds the options in order and
    // steps once so the tests start from an updated frame; the text chooses which option is shown.
    GameUIComboBox* makeCombo(const std::vector<std::string>& options, const std::string& text,
                              std::uint32_t panelDepth = 0) {
        panel = ui.addWindow(new GameUIStandardElement(0, &ui.context(), panelTL, panelBR, ui.theme(), "filterPanel",
                                                       "", nullptr),
                             true);
        // Zero keeps the panel's default depth; the layering test raises both depth and topDepth
        // to 3 and 20 to put the box high among the layers.
        if (panelDepth) panel->depth = panel->topDepth = panelDepth;
        combo = new GameUIComboBox(0, &ui.context(), ui.theme(), ui.theme(), "filerCombo", text, "", comboTL, comboBR,
                                   panel, "", "");
        panel->addChild(combo);
        for (const std::string& option : options) combo->addOption(option);
        // Without this the harness sees none of the box's events, and countEvents and events()
        // stay empty.
        ui.record(combo->eventSignal);
        ui.step();
        return combo;
    }
    void openIt() {
        ui.clickElement(*combo->showToggle);
        ui.step();
        ASSERT_TRUE(combo->isOpen());
    }
    // at() throws on a position past the end instead of reading beyond the buttons.
    GameUIToggleButton* option(std::size_t i) const { return combo->optionsGroup->buttons.at(i); }

    UIHarness ui;
    GameUIStandardElement* panel = nullptr;
    GameUIComboBox* combo = nullptr;
};

TEST_F(ComboBoxTest, OpensAsTheActiveWindowAndAChoiceReportsClosesAndRestoresThePreviousWindow) {
    makeCombo({"Xml Files", "*"}, "Xml Files");
    EXPECT_FALSE(combo->isOpen());
    openIt();
    EXPECT_EQ(ui.windowManager().activeWindow, combo);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "openingComboBox"), 1u);
    ASSERT_EQ(combo->optionsGroup->buttons.size(), 2u);
    EXPECT_EQ(combo->optionsGroup->selected, option(0)) << "the shown option starts selected";
    EXPECT_TRUE(option(0)->active);
    EXPECT_FALSE(option(1)->active);
    // Opened, the rectangle grows down by one row per option: 0.3 - 2 * 0.1 = 0.1.
    EXPECT_FLOAT_EQ(combo->absBottomRight[1], 0.3f - 2 * 0.1f) << "two rows of 0.1 under the closed box";

    // Cleared so that events()[0] is the choice and not the opening click.
    ui.clearEvents();
    ui.clickElement(*option(1));
    ASSERT_GE(ui.events().size(), 1u);
    EXPECT_EQ(ui.events()[0].type, UIEvent::OptionChosen);
    EXPECT_EQ(ui.events()[0].name, "*");
    EXPECT_EQ(ui.events()[0].parentName, "filerCombo");
    // The text and the report change on the click itself; the close waits for the step below.
    EXPECT_EQ(ui.events()[0].source, combo);
    EXPECT_EQ(combo->text, "*");
    EXPECT_EQ(UIHarness::stringOf(combo->textObject), "*");
    ui.step();
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "closingComboBox"), 1u);
    EXPECT_EQ(ui.windowManager().activeWindow, panel);
    EXPECT_FLOAT_EQ(combo->absBottomRight[1], 0.3f) << "the closed rectangle comes back";
    EXPECT_EQ(combo->dropDownFrameObject, nullptr);
}

// An option is chosen as the button goes down and the drop-down closes at once: the button's
// release, which ends the same click, must not reach the box that lay under the option.
TEST_F(ComboBoxTest, TheReleaseOfAChoosingClickReachesNothingUnderTheDropDown) {
    makeCombo({"Lawful", "Neutral", "Chaotic"}, "Neutral");
    // Wide and tall enough to cover the panel's area under the drop-down.
    const float boxTL[2] = {-0.9f, 0.5f}, boxBR[2] = {0.9f, -0.9f};
    auto* box = new GameUIEditableTextLineBox(&ui.context(), ui.theme(), "weightTextBox", "153",
                                              ui.renderInterface().mainFontName(), "", boxTL, boxBR, panel, true);
    panel->addChild(box);
    ui.step();
    openIt();
    // A point just inside the third option's lower left corner, which the box also contains, so
    // the choosing click lands on both.
    ASSERT_TRUE(box->containsPoint(option(2)->absTopLeft[0] + 0.01f, option(2)->absBottomRight[1] + 0.01f))
        << "the box lies under the option";

    ui.clickElement(*option(2));
    ui.step();
    EXPECT_EQ(combo->text, "Chaotic");
    EXPECT_FALSE(combo->isOpen());
    EXPECT_FALSE(box->active) << "the box took the edit focus from the click that chose";
    EXPECT_NE(ui.windowManager().focusElement, box);
    // Typed after the choice, the 7 must reach no box.
    ui.typeString("7");
    EXPECT_EQ(box->text, "153");

    // The next click of its own still reaches it.
    ui.clickElement(*box);
    ui.step();
    EXPECT_TRUE(box->active);
    ui.typeString("7");
    EXPECT_EQ(box->text, "1537");
}

TEST_F(ComboBoxTest, ChoosingTheShownOptionReportsItAgain) {
    makeCombo({"Xml Files", "*"}, "Xml Files");
    openIt();
    ui.clearEvents();
    ui.clickElement(*option(0));
    ui.step();
    EXPECT_EQ(ui.countEvents(UIEvent::OptionChosen, "Xml Files"), 1u);
    EXPECT_FALSE(combo->isOpen());
}

TEST_F(ComboBoxTest, ASecondToggleClickClosesButClicksOutsideDoNot) {
    makeCombo({"a", "b"}, "a");
    openIt();
    // A point outside the panel and the drop-down; the drop-down stays open and stays the active
    // window.
    ui.click(0.9f, -0.9f);
    ui.step();
    EXPECT_TRUE(combo->isOpen());
    EXPECT_EQ(ui.windowManager().activeWindow, combo);
    ui.clickElement(*combo->showToggle);
    ui.step();
    EXPECT_FALSE(combo->isOpen());
    // Closing by the toggle chooses nothing, not even the shown option.
    EXPECT_EQ(ui.countEvents(UIEvent::OptionChosen, "a"), 0u);
    EXPECT_EQ(ui.windowManager().activeWindow, panel);
}

TEST_F(ComboBoxTest, NoOptionsOpensAnEmptyDropDown) {
    makeCombo({}, "");
    openIt();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "openingComboBox"), 1u);
    EXPECT_TRUE(combo->optionsGroup->buttons.empty());
    // With no rows the open rectangle keeps the closed bottom of 0.3.
    EXPECT_FLOAT_EQ(combo->absBottomRight[1], 0.3f);
}

// Twelve rows of 0.1 from 0.3 would reach -0.9, below the panel's bottom at -0.5.
TEST_F(ComboBoxTest, ALongDropDownIsCutAtTheParentsBottomEdge) {
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) many.push_back("option " + std::to_string(i));
    makeCombo(many, "option 3");
    openIt();
    EXPECT_FLOAT_EQ(combo->absBottomRight[1], panel->absBottomRight[1]);
    ASSERT_EQ(combo->optionsGroup->buttons.size(), 12u);
    EXPECT_NEAR(option(0)->absTopLeft[1], 0.3f, 1e-5f) << "the options start under the closed box";
    // The twelve options fit between 0.3 and -0.5 instead of running past the panel.
    EXPECT_NEAR(option(11)->absBottomRight[1], panel->absBottomRight[1], 1e-5f);
    // The selected option follows the text, here the fourth.
    EXPECT_EQ(combo->optionsGroup->selected, option(3));
}

TEST_F(ComboBoxTest, RemovingTheShownOptionClearsTheTextAndAnotherKeepsIt) {
    struct Case {
        const char* removed;
        const char* textAfter;
        std::size_t optionsAfter;
    };
    // Removing the shown b clears the text; removing a keeps b; a name not offered leaves all
    // three options.
    const Case cases[] = {{"b", "", 2}, {"a", "b", 2}, {"missing", "b", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        // Each case starts from a new panel, so the previous one is removed first; on the first
        // pass there is none.
        if (panel) ui.windowManager().removeWindow(panel);
        ui.step();
        makeCombo({"a", "b", "c"}, "b");
        combo->removeOption(c.removed);
        EXPECT_EQ(combo->text, c.textAfter);
        EXPECT_EQ(UIHarness::stringOf(combo->textObject), c.textAfter);
        EXPECT_EQ(combo->options.size(), c.optionsAfter);
    }
    // Runs on the last case's box, which still has three options and shows b.
    combo->clearOptions();
    EXPECT_TRUE(combo->options.empty());
    EXPECT_EQ(combo->text, "");
}

TEST_F(ComboBoxTest, RemovingTheWindowOfAnOpenComboLeavesNothingDangling) {
    makeCombo({"a", "b"}, "a");
    openIt();
    // Removed while the combo is both open and the active window.
    ui.windowManager().removeWindow(panel);
    ui.step();
    // The pointer is cleared because the panel no longer exists.
    panel = nullptr;
    EXPECT_EQ(ui.windowManager().activeWindow, nullptr);
    EXPECT_EQ(ui.findElement("filerCombo"), nullptr);
    // Input and updates after the removal reach no freed element (the sanitizer build catches it).
    ui.click(-0.3f, 0.2f);
    ui.tapKey(28);
    ui.movePointer(0.0f, 0.0f);
    ui.step();
    EXPECT_EQ(ui.windowManager().activeWindow, nullptr);
}

TEST_F(ComboBoxTest, DisablingGreysTheBoxAndItsToggle) {
    makeCombo({"a"}, "a");
    combo->disable();
    EXPECT_TRUE(combo->showToggle->disabled);
    // The theme gives four floats for a slot, compared here as one array.
    const float* grey = (*ui.theme())[Theme::WidgetDisabled];
    EXPECT_EQ(UIHarness::colourOf(combo->frameObject), (std::array<float, 4>{grey[0], grey[1], grey[2], grey[3]}));
    ui.clickElement(*combo->showToggle);
    ui.step();
    // A click on the disabled toggle leaves the drop-down closed.
    EXPECT_FALSE(combo->isOpen());
}

// The drop-down's frame is drawn translucent over what lies below, so the options must never lie
// under it, whether the box sits low or high among the layers.
TEST_F(ComboBoxTest, OptionsLieAboveTheDropDownFrameAndTheFrameAboveTheBox) {
    // Zero keeps the default depth; 3 and 20 put the box higher among the layers.
    for (std::uint32_t panelDepth : {0u, 3u, 20u}) {
        SCOPED_TRACE(panelDepth);
        makeCombo({"Misc", "Weapons"}, "Misc", panelDepth);
        openIt();
        const std::uint32_t frame = UIHarness::layerOf(combo->dropDownFrameObject);
        // The drop-down's frame may share the box's layer but not lie below it.
        EXPECT_GE(frame, UIHarness::layerOf(combo->frameObject));
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_GT(UIHarness::layerOf(option(i)->fill), frame);
            EXPECT_GT(UIHarness::layerOf(option(i)->captionBox), frame);
        }
        // Removed so the next pass builds a new panel with the next depth.
        ui.windowManager().removeWindow(panel);
        ui.step();
    }
}

} // namespace
