// What "Next Step" says under the pointer at every step of the wizard: what the step still needs
// while it is off, what pressing it does once it is on.
#include <string>

#include "tracker/wizard/wizard_walk_fixture.h"
#include "ui/game_ui_floating_tool_tip.h"
#include "tracker/wizard/window_parts.h"

namespace {

// Adds tipOver to the wizard walk fixture, so each step's Next Step tip can be read after
// hovering, before and after that step's need is met.
class NextStepTipsTest : public WizardWalkTest {
protected:
    // The tool tip's text once the pointer has rested on the element; "<hidden>" when none shows.
    std::string tipOver(const GameUIBaseElement& element) {
        // Hover, then sixty frames, so the tip has time to appear before it is read. It counts as
        // hidden when there is no floating tip, or when its frame's top-left x is the tip's
        // offScreen value.
        harness.hoverElement(element);
        frames(60);
        auto* tip = dynamic_cast<GameUIFloatingToolTip*>(menu->windowManager->toolTip);
        if (!tip || UIHarness::vector2Of(tip->frame, "topLeft")[0] == GameUIFloatingToolTip::offScreen) {
            return "<hidden>";
        }
        return UIHarness::stringOf(tip->textBox);
    }
};

TEST_F(NextStepTipsTest, EachStepsTipSaysWhatItStillNeedsThenWhatNextStepDoes) {
    writeSettings("");
    start();
    // The pointer starts off the strip, so pressing New is a fresh hover and click.
    harness.movePointer(0.0f, 0.0f);
    frame();
    press(*menu->newButton);
    ASSERT_NE(menu->creation, nullptr);
    BRAVSubStateCharacterCreation& wizard = *menu->creation;

    BRAVUICreateAttributes* attributes = wizard.attributesWindow;
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(tipOver(*attributes->nextStepButton), BRAVUICreateAttributes::noScoresToolTip);
    // Typing 18 into every attribute row gives each score a value, which switches the tip from
    // noScoresToolTip to the general next-step tip.
    for (UIAttributeEntryLine* row : attributes->rows) typeInto(*row->valueBox, "18");
    EXPECT_EQ(tipOver(*attributes->nextStepButton), windowparts::nextStepToolTip);
    press(*attributes->nextStepButton);
    frames(2);

    using ClassStep = BRAVUIPickNewCharacterClass;
    ClassStep* classStep = wizard.classWindow;
    ASSERT_NE(classStep, nullptr);
    // The position is stored one higher than the loop index, so 0 can only mean that no option has
    // the id "mage", and the first option still counts as found.
    std::size_t mage = 0;
    for (std::size_t i = 0; i < classStep->classOptions.size(); ++i) {
        if (classStep->classOptions[i]->id == "mage") mage = i + 1;
    }
    // A spell-casting class makes both the proficiency pickers and the arcane spell picker appear
    // in the walk below.
    ASSERT_NE(mage, 0u) << "a caster, so that every kind of step comes";
    EXPECT_EQ(tipOver(*classStep->nextStepButton), ClassStep::noClassToolTip);
    choose(*classStep->classCombo, mage);
    EXPECT_EQ(tipOver(*classStep->nextStepButton), ClassStep::noTemplateToolTip);
    choose(*classStep->templateCombo, 1);
    EXPECT_EQ(tipOver(*classStep->nextStepButton), ClassStep::readyToolTip);
    press(*classStep->nextStepButton);
    frames(2);

    int pickerSteps = 0;
    int spellSteps = 0;
    // Each round handles whichever window is open: proficiency pickers spend their picks, the
    // spell picker rolls, and anything else just advances a frame. The guard of 10 rounds stops
    // the walk if the bio window never comes.
    for (int guard = 0; guard < 10 && !wizard.bioWindow; ++guard) {
        if (BRAVUIPickProficiencies* step = wizard.proficiencyWindow) {
            ++pickerSteps;
            SCOPED_TRACE(step->title);
            ASSERT_GT(step->picksLeft, 0u);
            EXPECT_EQ(tipOver(*step->nextStepButton), BRAVUIPickProficiencies::picksLeftToolTip);
            spendPicks(*step);
            EXPECT_EQ(tipOver(*step->nextStepButton), BRAVUIPickProficiencies::readyToolTip);
            press(*step->nextStepButton);
        } else if (BRAVUIArcaneSpellPicker* spells = wizard.spellWindow) {
            ++spellSteps;
            EXPECT_EQ(tipOver(*spells->nextStepButton), BRAVUIArcaneSpellPicker::slotsLeftToolTip);
            // A fixed seed makes the roll's spell choice repeatable from run to run.
            spells->random = RandomSource(20261212);
            press(*spells->rollButton);
            EXPECT_EQ(tipOver(*spells->nextStepButton), BRAVUIArcaneSpellPicker::readyToolTip);
            press(*spells->nextStepButton);
        } else {
            frame();
        }
    }
    EXPECT_GT(pickerSteps, 0);
    // The mage walk must show exactly one spell step and at least one proficiency step.
    EXPECT_EQ(spellSteps, 1);

    BRAVUICreateBioInformation* bio = wizard.bioWindow;
    ASSERT_NE(bio, nullptr);
    // The bio step asks for a name until one is typed, then shows its ready tip.
    EXPECT_EQ(tipOver(*bio->nextStepButton), BRAVUICreateBioInformation::noNameToolTip);
    typeInto(*bio->nameBox, "Aldra Venn");
    EXPECT_EQ(tipOver(*bio->nextStepButton), BRAVUICreateBioInformation::readyToolTip);
}

} // namespace
