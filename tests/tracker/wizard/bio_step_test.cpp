// The biography step: the name gate of Next Step, the age and weight boxes refilled with "0" and
// taking only the digits the character keeps, and Next Step copying every field into the character.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "support/ui_harness.h"
#include "tracker/wizard/bravui_create_bio_information.h"
#include "tracker/wizard/class_and_route_data.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/game_ui_toggle_group.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/text_entry.h"
#include "ui/window_manager.h"

namespace {

// Builds the biography step over a character made from the wizard rules and records the window's
// signals, so Next Step clicks can be counted by name.
class BioStepTest : public ::testing::Test {
protected:
    BioStepTest() {
        registerLineHeight(ui);
        const float tl[2] = {-0.75f, 0.9f}, br[2] = {0.75f, -0.7f};
        step = ui.addWindow(new BRAVUICreateBioInformation(0, &ui.context(), ui.theme(), tl, br,
                                                           "Step 3: Complete biographical information",
                                                           character.get()),
                            true);
        // Recording windowSignal makes each accepted Next Step visible as a Click event named
        // "nextStep". A locked button produces no such event.
        ui.record(step->windowSignal);
        ui.step();
    }
    // Focuses the box first, then empties it, so the typed text replaces the starting "0" in the
    // age and weight boxes instead of being added to it.
    void typeInto(GameUIEditableTextLineBox& box, const std::string& text) {
        ui.clickElement(box);
        ui.step();
        ASSERT_TRUE(box.active) << box.name;
        box.setText("");
        ui.step();
        ui.typeQuickly(text);
        ui.step();
        ui.step();
    }
    void pressNextStep() {
        ui.clickElement(*step->nextStepButton);
        ui.step();
    }

    // Members are initialised in declaration order, so rules exists before makeCharacter
    // dereferences it. Declaring character above rules would break this.
    std::unique_ptr<RulesCatalogues> rules = loadWizardRules();
    std::unique_ptr<CharacterSheet> character = makeCharacter(*rules, 12);
    UIHarness ui;
    BRAVUICreateBioInformation* step = nullptr;
};

TEST_F(BioStepTest, StartsWithTheSpecifiedFieldsAndNextStepLocked) {
    EXPECT_EQ(step->title, "Step 3: Complete biographical information");
    EXPECT_EQ(step->name, "createAttributesWindow");
    EXPECT_EQ(step->alignmentCombo->text, "Lawful");
    EXPECT_EQ(std::list<std::string>(step->alignmentCombo->options),
              (std::list<std::string>{"Lawful", "Neutral", "Chaotic"}));
    EXPECT_EQ(step->ageBox->text, "0");
    EXPECT_EQ(step->weightBox->text, "0");
    // Checks the rendered text object as well as the text field, so the "0" is actually shown and
    // not only stored.
    EXPECT_EQ(UIHarness::stringOf(step->ageBox->textObject), "0") << "shown in the box's font";
    EXPECT_EQ(UIHarness::stringOf(step->weightBox->textObject), "0");
    EXPECT_TRUE(step->ageBox->numericOnly);
    EXPECT_TRUE(step->weightBox->numericOnly);
    EXPECT_TRUE(step->nameBox->text.empty());
    EXPECT_TRUE(step->nextStepButton->disabled);
    for (const char* label : {"[*Character Name]", "[*Alignment]", "[*Age]", "[*Weight]", "[*Belief]", "[*Instinct]",
                              "[*Opinion]", "[*Biography]"}) {
        // Each label string must exist as some object in the harness, which shows the step built
        // every heading.
        EXPECT_NE(ui.objectWithString(label), nullptr) << label;
    }
}

TEST_F(BioStepTest, AnEmptyOrErasedNameLocksNextStep) {
    pressNextStep();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "nextStep"), 0u);
    typeInto(*step->nameBox, "Al");
    EXPECT_FALSE(step->nextStepButton->disabled);
    // Two Backspaces remove the two letters of "Al", leaving the name empty, which locks the
    // button again.
    ui.tapKey(textentry::keyBack);
    ui.tapKey(textentry::keyBack);
    ui.step();
    EXPECT_TRUE(step->nameBox->text.empty());
    EXPECT_TRUE(step->nextStepButton->disabled);
    pressNextStep();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "nextStep"), 0u);
    // Nothing was copied, so the character keeps its default name.
    EXPECT_EQ(character->name, "Default Character");
}

TEST_F(BioStepTest, ANameOfOnlySpacesIsNoName) {
    typeInto(*step->nameBox, "   ");
    EXPECT_EQ(step->nameBox->text, "   ");
    // A name made only of spaces stays in the box as typed but does not unlock Next Step.
    EXPECT_TRUE(step->nextStepButton->disabled);
    pressNextStep();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "nextStep"), 0u);
    EXPECT_EQ(character->name, "Default Character");
    typeInto(*step->nameBox, "  Al ");
    EXPECT_FALSE(step->nextStepButton->disabled);
    pressNextStep();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "nextStep"), 1u);
    // The name is copied exactly as typed, with its leading and trailing spaces, once it contains
    // any non-space character.
    EXPECT_EQ(character->name, "  Al ");
}

TEST_F(BioStepTest, AnEmptiedNumberBoxGetsZeroBackWhenItLosesTheFocus) {
    for (GameUIEditableTextLineBox* box : {step->ageBox, step->weightBox}) {
        SCOPED_TRACE(box->name);
        ui.clickElement(*box);
        ui.step();
        ASSERT_TRUE(box->active);
        // The box holds the single character "0". Backspace and Delete together remove it
        // whichever side of it the caret lands on after the click.
        ui.tapKey(textentry::keyBack);
        ui.tapKey(textentry::keyDelete);
        ui.step();
        ASSERT_EQ(box->text, "");
        // Moving the focus to the name box is what puts the "0" back into the emptied box.
        ui.clickElement(*step->nameBox);
        ui.step();
        EXPECT_EQ(box->text, "0");
    }
}

TEST_F(BioStepTest, AgeAndWeightKeepWhatTheyShow) {
    struct Case {
        GameUIEditableTextLineBox* box;
        const char* typed;
        const char* shown;
    };
    // The boxes take digits alone, nine at most: a sign, a point or a tenth digit is refused as it
    // is typed, so the box never shows what the record would not keep.
    const Case cases[] = {{step->weightBox, "180.5", "1805"},
                          {step->ageBox, "-5", "5"},
                          {step->weightBox, "12345678901", "123456789"},
                          {step->ageBox, "007", "007"}};
    // A name is entered first so that Next Step is unlocked when the cases have been typed.
    typeInto(*step->nameBox, "Sir Bob 2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(*c.box, c.typed);
        EXPECT_EQ(c.box->text, c.shown);
        EXPECT_EQ(UIHarness::stringOf(c.box->textObject), c.shown);
    }
    // A paste takes the digits that fit.
    typeInto(*step->weightBox, "");
    // The digits in the paste are 2, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0. The first nine are kept,
    // giving "251234567".
    ui.paste("-2.5 kg, 1234567890");
    EXPECT_EQ(step->weightBox->text, "251234567");
    pressNextStep();
    // "007" is stored as the number 7, and the weight is the pasted value.
    EXPECT_EQ(character->age, 7);
    EXPECT_EQ(character->weight, 251234567);
}

// The alignment's drop-down opens over the weight box: the click that chooses an option there
// leaves the weight box as it was, and the keys typed next go nowhere near it.
TEST_F(BioStepTest, ChoosingAnAlignmentOverTheWeightBoxLeavesTheBoxAlone) {
    GameUIComboBox& combo = *step->alignmentCombo;
    ui.clickElement(*combo.showToggle);
    ui.step();
    ASSERT_TRUE(combo.isOpen());
    // Option index 2 is "Chaotic", the third entry in the option list checked at start.
    const GameUIToggleButton& chaotic = *combo.optionsGroup->buttons.at(2);
    // The centre of the option's rectangle is used as the click point.
    const float x = (chaotic.absTopLeft[0] + chaotic.absBottomRight[0]) * 0.5f;
    const float y = (chaotic.absTopLeft[1] + chaotic.absBottomRight[1]) * 0.5f;
    // Checks the layout precondition, so the test fails here rather than passing trivially if the
    // option no longer overlaps the weight box.
    ASSERT_TRUE(step->weightBox->containsPoint(x, y)) << "the option lies over the weight box";
    ui.click(x, y);
    ui.step();
    EXPECT_EQ(combo.text, "Chaotic");
    EXPECT_FALSE(combo.isOpen());
    EXPECT_FALSE(step->weightBox->active);
    ui.typeString("9");
    ui.step();
    // The "9" did not reach the weight box, which still shows its starting "0".
    EXPECT_EQ(step->weightBox->text, "0");
}

TEST_F(BioStepTest, NextStepCopiesEveryFieldOnceAndReports) {
    typeInto(*step->nameBox, "Sir Bob 2");
    typeInto(*step->ageBox, "34");
    typeInto(*step->weightBox, "180");
    chooseOption(ui, *step->alignmentCombo, 2);
    typeInto(*step->beliefBox, "Oaths bind");
    typeInto(*step->instinctBox, "Draw first");
    typeInto(*step->opinionBox, "Mages lie");
    ui.clickElement(*step->bioBox);
    ui.step();
    ui.typeQuickly("Born at sea");
    ui.step();
    EXPECT_EQ(character->name, "Default Character") << "nothing is written before Next Step";
    // Sets saved to true so the check below shows that the copy clears it.
    character->saved = true;
    // Two presses before the wizard closes the window copy once.
    pressNextStep();
    pressNextStep();
    // The first accepted press locks the button, so the second press neither reports nor copies
    // again.
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "nextStep"), 1u);
    EXPECT_EQ(character->name, "Sir Bob 2");
    EXPECT_EQ(character->age, 34);
    EXPECT_EQ(character->weight, 180);
    EXPECT_EQ(character->alignment, "Chaotic");
    // The alignment code equals the chosen option's index, 2 for "Chaotic".
    EXPECT_EQ(character->alignmentCode, 2);
    EXPECT_EQ(character->belief, "Oaths bind");
    EXPECT_EQ(character->instinct, "Draw first");
    EXPECT_EQ(character->opinion, "Mages lie");
    EXPECT_EQ(character->biography, "Born at sea");
    EXPECT_FALSE(character->saved);
    EXPECT_TRUE(step->nextStepButton->disabled);
}

} // namespace
