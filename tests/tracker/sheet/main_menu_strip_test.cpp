// The main menu's strip (Load, Save, New, Roll Dice) as the player sees it: drawn off, with a tool
// tip that says why, whenever its buttons cannot act (under each window of the sheet that takes
// every click, under the menu's own windows, while the wizard runs, and Save with no character),
// doing nothing when clicked then, and on again with its own tool tips once they can act.
#include <array>
#include <string>

#include "platform/paths.h"
#include "rules/class_lookups.h"
#include "tracker/bravui_dice_roller_window.h"
#include "tracker/sheet/bravui_add_experience_window.h"
#include "tracker/sheet/bravui_core_stats_tab.h"
#include "tracker/sheet/bravui_level_up_change_report_window.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "tracker/wizard/wizard_walk_fixture.h"
#include "ui/game_ui_floating_tool_tip.h"
#include "ui/theme.h"

namespace {

enum Strip { Load, Save, New, RollDice };

// What each button's tool tip reads: on, off under a window, off in the wizard, off with no character.
struct Tips {
    const char* on;
    const char* underWindow;
    const char* inWizard;
};
const Tips tips[] = {
    {"Load an existing character", "Load an existing character. Close the open window first.",
     "Load an existing character. Finish the new character first."},
    {"Save the currently loaded character", "Save the currently loaded character. Close the open window first.",
     "Save the currently loaded character. Finish the new character first."},
    {"Create a new character", "Create a new character. Close the open window first.",
     "Create a new character. Finish the new character first."},
    {"Roll different types of dice.", "Roll different types of dice. Close the open window first.",
     "Roll different types of dice. Finish the new character first."},
};
const char* const saveWithoutCharacter = "Save the currently loaded character. No character is open.";

class MainMenuStripTest : public WizardWalkTest {
protected:
    // A mage at level 3 with the experience of level 4, reopened at start: Level Up brings the
    // report, then a general proficiency picker, then a level 2 spell picker.
    void startWithMage() {
        auto rules = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
        CharacterSheet mage(nullptr, rules->classes, rules->proficiencies, rules->equipment, rules->spells);
        mage.name = "Brenna Hale";
        mage.characterClass = findClassById(rules->classes, "mage");
        ASSERT_NE(mage.characterClass, nullptr);
        mage.level = 3;
        mage.experience = 10000;
        mage.currentHitPoints = mage.maximumHitPoints = 9;
        path = files.path() + "/mage.xml";
        ASSERT_TRUE(mage.save(path));
        writeSettings(path);
        start();
        frame();
        ASSERT_NE(menu->characterSheet, nullptr);
        menu->character->random = RandomSource(20261211);
    }

    BRAVUICoreStatsTab& core() const {
        return dynamic_cast<BRAVUICoreStatsTab&>(*menu->characterSheet->tabs[BRAVUITabbedFullCharacterSheet::CoreTab]);
    }

    std::array<GameUIPushButton*, 4> strip() const {
        return {menu->loadButton, menu->saveButton, menu->newButton, menu->rollDiceButton};
    }

    // What the player reads resting the pointer on the button for a second (empty: no tool tip).
    std::string toolTipOver(const GameUIBaseElement& element) {
        harness.hoverElement(element);
        frames(60);
        auto* tip = dynamic_cast<GameUIFloatingToolTip*>(menu->windowManager->toolTip);
        const std::string shown = tip && tip->visible && tip->stringShown ? UIHarness::stringOf(tip->textBox) : "";
        // Off the strip again, so the next hover starts its own delay.
        harness.movePointer(0.0f, 0.5f);
        frames(2);
        return shown;
    }

    // Each button drawn as the expected tool tips say: off (its frame in the disabled colour) with
    // the reason, or on with its own tip.
    void expectStrip(const std::array<const char*, 4>& expected, const std::string& when) {
        const Theme& theme = *menu->windowManager->getTheme("default_theme");
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(when + ", " + strip()[i]->caption);
            const bool on = std::string(expected[i]) == tips[i].on;
            EXPECT_EQ(strip()[i]->disabled, on ? 0 : 1);
            const auto fill = UIHarness::colourOf(strip()[i]->frame);
            const float* disabledFill = theme[Theme::WidgetDisabled];
            EXPECT_EQ(fill == (std::array<float, 4>{disabledFill[0], disabledFill[1], disabledFill[2], disabledFill[3]}),
                      !on);
            EXPECT_EQ(toolTipOver(*strip()[i]), expected[i]);
        }
    }
    void expectStripUnderAWindow(const std::string& when) {
        expectStrip({tips[Load].underWindow, tips[Save].underWindow, tips[New].underWindow,
                     tips[RollDice].underWindow},
                    when);
    }
    void expectStripOn(const std::string& when) {
        expectStrip({tips[Load].on, tips[Save].on, tips[New].on, tips[RollDice].on}, when);
    }

    // Clicks on every strip button change nothing: no dialog, no roller, no wizard, no file.
    void expectStripClicksDoNothing(const std::string& when) {
        SCOPED_TRACE(when);
        CharacterSheet* open = menu->character;
        for (GameUIPushButton* button : strip()) {
            click(*button);
            frames(3);
        }
        EXPECT_EQ(menu->loadDialog, nullptr);
        EXPECT_EQ(menu->diceRoller, nullptr);
        EXPECT_EQ(menu->creation, nullptr);
        EXPECT_EQ(menu->character, open);
        EXPECT_EQ(menu->errorPopup, nullptr);
        EXPECT_FALSE(platform::pathExists(path)) << "no Save was made";
    }

    std::string path;
};

TEST_F(MainMenuStripTest, EveryWindowOfTheSheetTurnsTheStripOffSayingWhyUntilItCloses) {
    startWithMage();
    // Gone, so a Save that happened would show as the file back.
    ASSERT_TRUE(platform::removeFile(path));
    expectStripOn("the sheet alone");

    press(*core().addXPButton);
    ASSERT_NE(core().addExperienceWindow, nullptr);
    expectStripUnderAWindow("Add Experience");
    expectStripClicksDoNothing("Add Experience");
    press(*core().addExperienceWindow->cancelButton);
    frames(2);
    ASSERT_EQ(core().addExperienceWindow, nullptr);
    expectStripOn("Add Experience closed");

    LevelUpFlow& flow = core().levelUpFlow;
    press(*core().levelUpButton);
    ASSERT_NE(flow.reportWindow, nullptr);
    expectStripUnderAWindow("the level-up report");
    expectStripClicksDoNothing("the level-up report");
    press(*flow.reportWindow->nextStepButton);
    ASSERT_NE(flow.generalPicker, nullptr);
    expectStripUnderAWindow("the general proficiency picker");
    expectStripClicksDoNothing("the general proficiency picker");
    pickProficiencies(*flow.generalPicker);
    frames(2);
    ASSERT_NE(flow.spellPicker, nullptr);
    expectStripUnderAWindow("the spell picker");
    expectStripClicksDoNothing("the spell picker");
    flow.spellPicker->random = RandomSource(20261211);
    press(*flow.spellPicker->rollButton);
    press(*flow.spellPicker->nextStepButton);
    frames(2);
    ASSERT_EQ(flow.spellPicker, nullptr);
    expectStripOn("the level-up done");
    // And the strip acts again.
    click(*menu->saveButton);
    frames(3);
    EXPECT_TRUE(platform::isRegularFile(path));
}

TEST_F(MainMenuStripTest, WithoutACharacterOnlySaveIsOffAndTheMenusOwnWindowsTurnItAllOff) {
    writeSettings("");
    start();
    frame();
    ASSERT_EQ(menu->character, nullptr);
    expectStrip({tips[Load].on, saveWithoutCharacter, tips[New].on, tips[RollDice].on}, "no character");
    click(*menu->saveButton);
    frames(3);
    EXPECT_EQ(menu->errorPopup, nullptr) << "an off Save is not tried";

    click(*menu->rollDiceButton);
    frames(2);
    ASSERT_NE(menu->diceRoller, nullptr);
    expectStripUnderAWindow("the dice roller");
    click(*menu->diceRoller->finishButton);
    frames(3);
    ASSERT_EQ(menu->diceRoller, nullptr);

    ASSERT_NE(openLoadDialog(), nullptr);
    expectStripUnderAWindow("the Load dialog");
    click(*menu->loadDialog->cancelButton);
    frames(3);
    ASSERT_EQ(menu->loadDialog, nullptr);
    expectStrip({tips[Load].on, saveWithoutCharacter, tips[New].on, tips[RollDice].on}, "the Load dialog closed");

    click(*menu->newButton);
    frames(3);
    ASSERT_NE(menu->creation, nullptr);
    expectStrip({tips[Load].inWizard, tips[Save].inWizard, tips[New].inWizard, tips[RollDice].inWizard},
                "the wizard");
}

} // namespace
