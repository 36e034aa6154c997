// A creation saved before its class was taken (Save & Quit in the wizard's first steps) goes on in
// the wizard when it opens again, at the next start or through Load, with the scores it had: never
// a sheet of classless figures. It can be finished from there, under the name the player gives,
// and the files already on disk stay as they were. A classless file holding anything more opens
// on its sheet as before; one saved after its class opens on its sheet, its open picks offered.
#include <array>
#include <string>

#include "rules/character_class.h"
#include "rules/character_sheet.h"
#include "rules/class_lookups.h"
#include "support/temp_folder.h"
#include "tracker/bravui_create_attributes.h"
#include "tracker/sheet/bravui_core_stats_tab.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "tracker/ui_attribute_entry_line.h"
#include "tracker/wizard/wizard_walk_fixture.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_push_button.h"

namespace {

class StoppedCreationTest : public WizardWalkTest {
protected:
    std::string charactersFolder() const { return menu->config.getSettingsFolder() + "/characters/"; }

    bool stripDisabled() const {
        return menu->loadButton->disabled && menu->saveButton->disabled && menu->newButton->disabled &&
               menu->rollDiceButton->disabled;
    }

    // A finished fighter the menu reopens at start; its path.
    std::string writeFinishedHero() {
        auto rules = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
        CharacterSheet hero(nullptr, rules->classes, rules->proficiencies, rules->equipment, rules->spells);
        hero.name = "Aldra Venn";
        hero.characterClass = findClassById(rules->classes, "fighter");
        hero.currentHitPoints = hero.maximumHitPoints = 8;
        const std::string path = files.path() + "hero.xml";
        EXPECT_TRUE(hero.save(path));
        return path;
    }

    // The scores the open attributes step shows in its boxes.
    std::array<std::string, 6> shownScores() const {
        std::array<std::string, 6> shown;
        const BRAVUICreateAttributes* step = menu->creation ? menu->creation->attributesWindow : nullptr;
        for (std::size_t i = 0; step && i < shown.size(); ++i) shown[i] = step->rows[i]->valueBox->text;
        return shown;
    }

    // The menu started again, as at the program's next start, over the settings the last one left.
    void restart() {
        manager.clearStates();
        start();
        frames(2);
    }

    // The window's close, then Save & Quit in the question it brings.
    void saveAndQuit() {
        menu->requestQuit();
        frame();
        ASSERT_NE(menu->saveQuitDialog, nullptr);
        press(*menu->saveQuitDialog->okButton);
        ASSERT_EQ(menu->status(), static_cast<std::uint32_t>(BaseState::Quit));
    }
};

TEST_F(StoppedCreationTest, ACreationSavedBeforeItsClassGoesOnAtTheNextStartAndCanBeFinished) {
    const std::string heroPath = writeFinishedHero();
    const std::string heroBytes = readFile(heroPath);
    writeSettings(heroPath);
    start();
    ASSERT_NE(menu->characterSheet, nullptr);
    // New, Reroll All, then the window closed and "Save & Quit".
    harness.movePointer(0.0f, 0.0f);
    frame();
    press(*menu->newButton);
    ASSERT_NE(menu->creation, nullptr);
    BRAVUICreateAttributes* step = menu->creation->attributesWindow;
    ASSERT_NE(step, nullptr);
    step->random = RandomSource(20261214);
    press(*step->rerollButton);
    ASSERT_FALSE(step->nextStepButton->disabled) << "the seed rolls scores some class admits";
    const std::array<std::string, 6> rolled = shownScores();
    saveAndQuit();
    const std::string stopped = charactersFolder() + "default_character.xml";
    ASSERT_EQ(savedLastPath(), stopped);
    const std::string stoppedBytes = readFile(stopped);
    ASSERT_FALSE(stoppedBytes.empty());

    // The next start goes on with the wizard's first step, the rolled scores in its boxes, and
    // no sheet of a class-less character.
    restart();
    EXPECT_EQ(menu->characterSheet, nullptr);
    ASSERT_NE(menu->creation, nullptr);
    ASSERT_NE(menu->creation->attributesWindow, nullptr);
    EXPECT_EQ(menu->windowManager->activeWindow, menu->creation->attributesWindow);
    EXPECT_EQ(menu->creation->attributesWindow->title, "Step 1: Create Attributes");
    EXPECT_EQ(shownScores(), rolled);
    EXPECT_TRUE(stripDisabled());
    ASSERT_FALSE(menu->creation->attributesWindow->nextStepButton->disabled) << "the scores need no new roll";
    EXPECT_EQ(menu->errorPopup, nullptr);

    // Finished from there: a character of the class taken, under the name typed, which opens next.
    press(*menu->creation->attributesWindow->nextStepButton);
    ASSERT_NE(menu->creation->classWindow, nullptr);
    ASSERT_FALSE(menu->creation->classWindow->classOptions.empty());
    const CharacterClass& taken = *menu->creation->classWindow->classOptions.front();
    pickClass(*menu->creation, taken, 0);
    walkPickers(*menu->creation);
    writeBiography(*menu->creation, "Brenna Hale");
    frames(3);
    ASSERT_EQ(menu->creation, nullptr);
    ASSERT_NE(menu->characterSheet, nullptr);
    EXPECT_FALSE(stripDisabled());
    const std::string finished = charactersFolder() + "brenna_hale.xml";
    EXPECT_EQ(savedLastPath(), finished);
    std::unique_ptr<CharacterSheet> saved(makeSheet());
    ASSERT_TRUE(saved->load(finished));
    ASSERT_NE(saved->characterClass, nullptr);
    EXPECT_EQ(saved->characterClass->id, taken.id);
    EXPECT_GT(saved->maximumHitPoints, 0);
    for (std::size_t i = 0; i < rolled.size(); ++i) {
        EXPECT_EQ(std::to_string(saved->attributes[i].current), rolled[i]) << saved->attributes[i].name;
    }
    // Files the finish did not write are as they were.
    EXPECT_EQ(readFile(heroPath), heroBytes);
    EXPECT_EQ(readFile(stopped), stoppedBytes);
}

TEST_F(StoppedCreationTest, ACreationSavedAfterItsClassOpensOnItsSheetWithItsOpenPicksOffered) {
    writeSettings("");
    start();
    harness.movePointer(0.0f, 0.0f);
    frame();
    press(*menu->newButton);
    ASSERT_NE(menu->creation, nullptr);
    createAttributes(*menu->creation);
    ASSERT_NE(menu->creation->classWindow, nullptr);
    ASSERT_FALSE(menu->creation->classWindow->classOptions.empty());
    pickClass(*menu->creation, *menu->creation->classWindow->classOptions.front(), 0);
    ASSERT_NE(menu->creation->proficiencyWindow, nullptr) << "the first class's template leaves picks";
    const std::string listId = menu->creation->proficiencyWindow->listId;
    const std::uint32_t picksLeft = menu->creation->proficiencyWindow->picksLeft;
    saveAndQuit();

    restart();
    ASSERT_EQ(menu->creation, nullptr);
    ASSERT_NE(menu->characterSheet, nullptr);
    ASSERT_NE(menu->character->characterClass, nullptr);
    auto* core = dynamic_cast<BRAVUICoreStatsTab*>(
        menu->characterSheet->tabs[BRAVUITabbedFullCharacterSheet::CoreTab].get());
    ASSERT_NE(core, nullptr);
    // General picks, when the class step left some too, are offered first, as after a level-up.
    if (listId != "general" && core->levelUpFlow.generalPicker) {
        pickProficiencies(*core->levelUpFlow.generalPicker);
        frames(2);
    }
    BRAVUIPickProficiencies* picker =
        listId == "general" ? core->levelUpFlow.generalPicker : core->levelUpFlow.classPicker;
    ASSERT_NE(picker, nullptr) << listId;
    EXPECT_EQ(menu->windowManager->activeWindow, picker);
    EXPECT_EQ(picker->listId, listId);
    EXPECT_EQ(picker->picksLeft, picksLeft);
}

TEST_F(StoppedCreationTest, LoadGoesOnWithAStoppedCreationAndOpensAnyOtherClasslessFileOnItsSheet) {
    struct Case {
        const char* what;
        void (*fill)(CharacterSheet&);
        bool goesOnInTheWizard;
    };
    const Case cases[] = {
        {"scores only", [](CharacterSheet&) {}, true},
        {"a name", [](CharacterSheet& sheet) { sheet.name = "Orin"; }, false},
        {"coins in the purse", [](CharacterSheet& sheet) { sheet.wealth.current.gold = 12; }, false},
        {"notes", [](CharacterSheet& sheet) { sheet.setText(&CharacterSheet::notes, "Owes the miller"); }, false},
        {"experience", [](CharacterSheet& sheet) { sheet.experience = 300; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.clearStates();
        const std::string heroPath = writeFinishedHero();
        writeSettings(heroPath);
        start();
        ASSERT_NE(menu->characterSheet, nullptr);
        std::unique_ptr<CharacterSheet> file(makeSheet());
        for (std::size_t i = 0; i < file->attributes.size(); ++i) {
            file->setCreationScore(static_cast<CharacterSheet::Attribute>(i), 13);
        }
        c.fill(*file);
        ASSERT_TRUE(file->save(files.path() + "classless.xml"));
        const std::string fileBytes = readFile(files.path() + "classless.xml");

        loadFromDialog(files.path(), "classless.xml");
        ASSERT_NE(menu->character, nullptr);
        EXPECT_EQ(menu->character->filePath, files.path() + "classless.xml");
        EXPECT_EQ(menu->creation != nullptr, c.goesOnInTheWizard);
        EXPECT_EQ(menu->characterSheet == nullptr, c.goesOnInTheWizard);
        EXPECT_EQ(stripDisabled(), c.goesOnInTheWizard);
        if (c.goesOnInTheWizard) {
            ASSERT_NE(menu->creation->attributesWindow, nullptr);
            EXPECT_EQ(shownScores(), (std::array<std::string, 6>{"13", "13", "13", "13", "13", "13"}));
        }
        // Opening it changed nothing on disk.
        EXPECT_EQ(readFile(files.path() + "classless.xml"), fileBytes);
    }
}

} // namespace
