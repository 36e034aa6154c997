// Save & Quit while a picker is open, on the shipped rules: the level-up proficiency picker and
// spell picker of a mage, and the creation wizard's spell and biography steps. Read back, the file
// is whole: every used slot holds its spell or proficiency, every other slot is still free, and
// the biography is what its boxes showed.
#include <algorithm>
#include <string>
#include <vector>

#include "rules/class_lookups.h"
#include "tracker/sheet/bravui_core_stats_tab.h"
#include "tracker/sheet/bravui_level_up_change_report_window.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "tracker/wizard/wizard_walk_fixture.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_layout_rectangle.h"
#include "ui/game_ui_scrollable_text_box.h"

namespace {

// Adds up the lengths of every level's list, so an empty map gives 0. The wizard test compares the
// count from before the roll with the count read back from the file.
std::size_t spellCount(const std::map<std::int32_t, SpellList>& spells) {
    std::size_t count = 0;
    for (const auto& [level, list] : spells) count += list.size();
    return count;
}

// startWithMage fills path and proficienciesBefore. The tests read both back after saveAndQuit,
// through reread, to check the written file against the state from before the level-up.
class SaveDuringPickersTest : public WizardWalkTest {
protected:
    // A mage at level 3 with the experience of level 4, which brings a general proficiency
    // slot and a level 2 arcane slot (or of the level and experience given); the menu reopens it
    // at start.
    void startWithMage(std::uint32_t level = 3, std::uint32_t experience = 10000, std::int32_t intelligence = 3) {
        // The shipped rules are loaded here only to build and save the starting file. reread later
        // resolves the saved file against the menu's own catalogues, not these.
        auto rules = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
        CharacterSheet mage(nullptr, rules->classes, rules->proficiencies, rules->equipment, rules->spells);
        mage.name = "Brenna Hale";
        mage.characterClass = findClassById(rules->classes, "mage");
        ASSERT_NE(mage.characterClass, nullptr);
        mage.level = level;
        mage.experience = experience;
        // Current and natural are both set to the same value. The default of 3 is used by most
        // tests, and the reopen test passes 18, which by its case comment gives four level 2 slots
        // at level 3.
        mage.attributes[CharacterSheet::Intelligence].current = intelligence;
        mage.attributes[CharacterSheet::Intelligence].natural = intelligence;
        mage.currentHitPoints = mage.maximumHitPoints = 9;
        path = files.path() + "/mage.xml";
        ASSERT_TRUE(mage.save(path));
        // Counted from the sheet as saved, before any level-up. A kept pick must leave exactly one
        // more proficiency in the file, and a dumped one none.
        proficienciesBefore = mage.proficiencies.size();
        // The settings name this file as the last saved one, so start() reopens it. The assert
        // after one frame checks that the sheet really opened.
        writeSettings(path);
        start();
        frame();
        ASSERT_NE(menu->characterSheet, nullptr);
        // A fixed seed on the character's random source, so any roll made during the level-up
        // gives the same result on every run.
        menu->character->random = RandomSource(20261211);
    }

    // The level-up flow lives on the core stats tab, reached by its index in the sheet's tabs.
    // Callers use this only after startWithMage has asserted that the sheet exists.
    LevelUpFlow& flow() {
        return dynamic_cast<BRAVUICoreStatsTab*>(
                   menu->characterSheet->tabs[BRAVUITabbedFullCharacterSheet::CoreTab].get())
            ->levelUpFlow;
    }

    // Level Up, then the report's Next Step: the general picker is open.
    void levelUpToTheGeneralPicker() {
        auto* core = dynamic_cast<BRAVUICoreStatsTab*>(
            menu->characterSheet->tabs[BRAVUITabbedFullCharacterSheet::CoreTab].get());
        ASSERT_NE(core, nullptr);
        ASSERT_NE(core->levelUpButton, nullptr);
        // Level Up first brings the change report. Its Next Step opens the general proficiency
        // picker, which exists only because the default experience reaches level 4.
        press(*core->levelUpButton);
        ASSERT_NE(flow().reportWindow, nullptr);
        press(*flow().reportWindow->nextStepButton);
        ASSERT_NE(flow().generalPicker, nullptr);
    }

    // The window's close, then Save & Quit in the question it brings.
    void saveAndQuit() {
        // The same request a window close makes. One frame is needed for the Save & Quit question
        // to appear before its OK can be pressed.
        menu->requestQuit();
        frame();
        ASSERT_NE(menu->saveQuitDialog, nullptr);
        press(*menu->saveQuitDialog->okButton);
        // A Quit status after OK, with no error popup, shows the save went through before the menu
        // ended. A failed write would leave a popup here.
        ASSERT_EQ(menu->status(), static_cast<std::uint32_t>(BaseState::Quit));
        EXPECT_EQ(menu->errorPopup, nullptr);
    }

    // EXPECT rather than ASSERT, so a failed load is reported against the file name and the caller
    // still gets a sheet to check.
    std::unique_ptr<CharacterSheet> reread(const std::string& file) {
        const RulesCatalogues& c = *menu->catalogues;
        auto sheet = std::make_unique<CharacterSheet>(nullptr, c.classes, c.proficiencies, c.equipment, c.spells);
        EXPECT_TRUE(sheet->load(file)) << file;
        return sheet;
    }

    // The menu started again, as at the program's next start, over the settings the last one left.
    void restart() {
        // Drops the old menu state so the next start() builds a fresh menu. The two frames let it
        // read the settings the quit left and open the character.
        manager.clearStates();
        start();
        frames(2);
    }

    // The row of a list whose caption is caption, or null.
    static GameUIBaseListItem* rowCaptioned(const GameUIStandardElementList& list, const std::string& caption) {
        // The first row whose sort key equals the caption wins, and no match gives null. The spell
        // picker's slot rows are found this way by their text.
        for (GameUIBaseListItem* item : list.items) {
            if (item->getSortKey() == caption) return item;
        }
        return nullptr;
    }

    std::string path;
    std::size_t proficienciesBefore = 0;
};

TEST_F(SaveDuringPickersTest, TheLevelUpProficiencyPickerOpenSavesItsPickWithItsSlot) {
    // A pick kept uses its slot in the file; a pick dumped again before the save leaves it free.
    for (bool dumpedAgain : {false, true}) {
        SCOPED_TRACE(dumpedAgain ? "picked and dumped" : "picked");
        manager.clearStates();
        startWithMage();
        levelUpToTheGeneralPicker();
        BRAVUIPickProficiencies& picker = *flow().generalPicker;
        // One pick, for the single general slot that level 4 brings.
        ASSERT_EQ(picker.picksLeft, 1u);
        auto* row = dynamic_cast<BRAVUIPickProficiencyListItem*>(picker.availableList->items.front());
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->pickDumpButton, nullptr);
        // Name and domain are taken before the press, because after the reread they are the key
        // used to look the proficiency up in the saved sheet.
        const std::string picked = row->name, pickedDomain = row->domain;
        // Pick-dump on an available row takes the pick and uses the slot, so picksLeft drops to 0.
        press(*row->pickDumpButton);
        ASSERT_EQ(picker.picksLeft, 0u);
        if (dumpedAgain) {
            ASSERT_EQ(picker.pickedList->items.size(), 1u);
            auto* pickedRow = dynamic_cast<BRAVUIPickProficiencyListItem*>(picker.pickedList->items.front());
            ASSERT_NE(pickedRow, nullptr);
            ASSERT_NE(pickedRow->pickDumpButton, nullptr);
            // The same button on the picked row gives the pick back, and the slot counts as open
            // again.
            press(*pickedRow->pickDumpButton);
            ASSERT_EQ(picker.picksLeft, 1u);
        }
        saveAndQuit();
        const auto saved = reread(path);
        EXPECT_EQ(saved->level, 4u);
        // A kept pick leaves slot 0, one more proficiency and a match. A dumped pick leaves slot
        // 1, the old count and no match.
        EXPECT_EQ(saved->unallocatedGeneralProficiencySlots, dumpedAgain ? 1 : 0);
        EXPECT_EQ(saved->proficiencies.size(), proficienciesBefore + (dumpedAgain ? 0u : 1u));
        EXPECT_EQ(saved->findProficiency(picked, pickedDomain) != nullptr, !dumpedAgain) << picked;
    }
}

TEST_F(SaveDuringPickersTest, TheLevelUpSpellPickerOpenSavesEveryRolledSpellWithItsSlot) {
    startWithMage();
    levelUpToTheGeneralPicker();
    // The general slot is filled and committed first. Two frames let the flow move on to the
    // arcane spell picker.
    pickProficiencies(*flow().generalPicker);
    frames(2);
    ASSERT_NE(flow().spellPicker, nullptr);
    BRAVUIArcaneSpellPicker& picker = *flow().spellPicker;
    // Exactly one open level 2 slot before the roll. The roll must use it and leave one known
    // level 2 spell.
    ASSERT_EQ(menu->character->getUnallocatedArcaneSpellSlots(2), 1);
    // The picker has its own random source, seeded so the rolled spell is the same each run.
    picker.random = RandomSource(20261211);
    press(*picker.rollButton);
    ASSERT_EQ(menu->character->getUnallocatedArcaneSpellSlots(2), 0);
    ASSERT_EQ(menu->character->getKnownSpellsOfLevel(2).size(), 1u);
    const std::string rolled = menu->character->getKnownSpellsOfLevel(2).front()->id;
    saveAndQuit();
    const auto saved = reread(path);
    EXPECT_EQ(saved->getUnallocatedArcaneSpellSlots(2), 0);
    // arcaneSpells is indexed by spell level. The one spell there must be the rolled one, by id.
    ASSERT_EQ(saved->arcaneSpells[2].size(), 1u) << "the used slot holds its spell";
    EXPECT_EQ(saved->arcaneSpells[2].front()->id, rolled);
    // The general pick made before was committed by its Next Step.
    EXPECT_EQ(saved->unallocatedGeneralProficiencySlots, 0);
    EXPECT_EQ(saved->proficiencies.size(), proficienciesBefore + 1);
}

TEST_F(SaveDuringPickersTest, TheWizardsSpellStepOpenSavesTheNewCharacterWhole) {
    // An empty last path, so the menu starts with no character and New opens the creation wizard.
    writeSettings("");
    start();
    const CharacterClass* mage = findClassById(menu->catalogues->classes, "mage");
    ASSERT_NE(mage, nullptr);
    press(*menu->newButton);
    ASSERT_NE(menu->creation, nullptr);
    BRAVSubStateCharacterCreation& wizard = *menu->creation;
    createAttributes(wizard);
    pickClass(wizard, *mage, 0);
    // At most ten rounds of two frames each. Any proficiency window met on the way is filled. The
    // assert after the loop catches a wizard that never reached its spell step.
    for (int guard = 0; guard < 10 && !wizard.spellWindow; ++guard) {
        if (wizard.proficiencyWindow) pickProficiencies(*wizard.proficiencyWindow);
        frames(2);
    }
    ASSERT_NE(wizard.spellWindow, nullptr);
    // Open slots over all levels, and spells already known, both taken before the roll. The file
    // must hold known plus slots spells, and no open slot.
    const std::int32_t slots = menu->character->countUnallocatedArcaneSpellSlots();
    ASSERT_GT(slots, 0);
    const std::size_t known = spellCount(menu->character->arcaneSpells);
    wizard.spellWindow->random = RandomSource(20261212);
    press(*wizard.spellWindow->rollButton);
    ASSERT_EQ(menu->character->countUnallocatedArcaneSpellSlots(), 0);
    saveAndQuit();
    // Where the wizard's end would have put it, and the one to reopen.
    const std::string file = menu->config.getSettingsFolder() + "/characters/default_character.xml";
    EXPECT_EQ(savedLastPath(), file);
    const auto saved = reread(file);
    ASSERT_NE(saved->characterClass, nullptr);
    EXPECT_EQ(saved->characterClass->id, "mage");
    EXPECT_EQ(saved->countUnallocatedArcaneSpellSlots(), 0);
    EXPECT_EQ(spellCount(saved->arcaneSpells), known + static_cast<std::size_t>(slots));
}

TEST_F(SaveDuringPickersTest, TheWizardsBiographyStepSavesWhatItsBoxesShow) {
    struct Case {
        std::string typedName;
        std::string fileName;
        std::string savedName;
    };
    // A name of only spaces is still no name: the default one stays, and so does its file name.
    const Case cases[] = {{"Sir Bob 2", "sir_bob__.xml", "Sir Bob 2"},
                          {"   ", "default_character.xml", "Default Character"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        manager.clearStates();
        writeSettings("");
        start();
        BRAVUICreateBioInformation* bio = newCharacterToBiography();
        ASSERT_NE(bio, nullptr);
        typeInto(*bio->nameBox, c.typedName);
        typeInto(*bio->ageBox, "31");
        typeInto(*bio->beliefBox, "Gold first");
        // The press focuses the biography box before typing. The assert checks the box holds the
        // text, so a failure points at input rather than at the save.
        press(*bio->bioBox);
        harness.typeQuickly("Born in a mill");
        frames(2);
        ASSERT_EQ(bio->bioBox->text, "Born in a mill");
        saveAndQuit();

        const std::string file = menu->config.getSettingsFolder() + "/characters/" + c.fileName;
        EXPECT_EQ(savedLastPath(), file);
        const auto saved = reread(file);
        EXPECT_EQ(saved->name, c.savedName);
        EXPECT_EQ(saved->age, 31);
        EXPECT_EQ(saved->belief, "Gold first");
        EXPECT_EQ(saved->biography, "Born in a mill");
    }
}

TEST_F(SaveDuringPickersTest, TheSaveQuestionOverTheBiographyStepLiesAboveEveryPartOfIt) {
    writeSettings("");
    start();
    // Objects that exist before the wizard are left out. Everything added after them belongs to
    // the wizard's steps, and bioTop takes the highest layer among those.
    const std::vector<RenderInterface::UIObject*> beforeWizard = harness.objects();
    BRAVUICreateBioInformation* bio = newCharacterToBiography();
    ASSERT_NE(bio, nullptr);
    typeInto(*bio->nameBox, "Brenna Hale");
    typeInto(*bio->beliefBox, "Gold before glory");
    press(*bio->bioBox);
    harness.typeQuickly("Raised by a miller on the river road.");
    frames(2);
    std::uint32_t bioTop = 0;
    const std::vector<RenderInterface::UIObject*> beforeQuestion = harness.objects();
    for (RenderInterface::UIObject* object : beforeQuestion) {
        if (std::find(beforeWizard.begin(), beforeWizard.end(), object) != beforeWizard.end()) continue;
        bioTop = std::max(bioTop, UIHarness::layerOf(object));
    }
    ASSERT_NE(harness.objectWithString("Gold before glory"), nullptr);
    // The typed belief's text object must lie at or above the biography window's depth, so the
    // question is measured against everything it shows.
    EXPECT_GE(UIHarness::layerOf(harness.objectWithString("Gold before glory")), bio->depth);

    menu->requestQuit();
    frames(2);
    ASSERT_NE(menu->saveQuitDialog, nullptr);
    // Every object added since beforeQuestion belongs to the question, and each must sit on a
    // layer above bioTop.
    std::size_t questionObjects = 0;
    for (RenderInterface::UIObject* object : harness.objects()) {
        if (std::find(beforeQuestion.begin(), beforeQuestion.end(), object) != beforeQuestion.end()) continue;
        ++questionObjects;
        EXPECT_GT(UIHarness::layerOf(object), bioTop) << UIHarness::stringOf(object) << " " << object->name();
    }
    EXPECT_GE(questionObjects, 5u) << "frame, title, message and the two buttons";
    // Nor does the boxes' text show through the question's frame.
    EXPECT_EQ(UIHarness::colourOf(menu->saveQuitDialog->frameRectangle->rectangle)[3], 1.0f);
}

TEST_F(SaveDuringPickersTest, PicksALevelUpLeftOpenAreOfferedAgainWhenTheCharacterOpens) {
    struct Case {
        const char* what;
        std::uint32_t level;
        std::uint32_t experience;
        // Level 3 brings four level 2 slots (Intelligence 18) and nothing else; level 4 also a
        // general proficiency slot, whose picker comes first.
        bool quitInSpellPicker;
    };
    // Level 2 with 5000 experience rises to 3, and level 3 with 10000 rises to 4. Both runs use
    // Intelligence 18.
    const Case cases[] = {{"one spell of four picked, then quit", 2, 5000, true},
                          {"quit in the general proficiency picker", 3, 10000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.clearStates();
        startWithMage(c.level, c.experience, 18);
        auto* core = dynamic_cast<BRAVUICoreStatsTab*>(
            menu->characterSheet->tabs[BRAVUITabbedFullCharacterSheet::CoreTab].get());
        ASSERT_NE(core, nullptr);
        press(*core->levelUpButton);
        ASSERT_NE(flow().reportWindow, nullptr);
        press(*flow().reportWindow->nextStepButton);
        std::size_t spellsBefore = 0;
        if (c.quitInSpellPicker) {
            ASSERT_EQ(flow().generalPicker, nullptr);
            ASSERT_NE(flow().spellPicker, nullptr);
            BRAVUIArcaneSpellPicker& picker = *flow().spellPicker;
            ASSERT_NE(rowCaptioned(*picker.toPickList, "Level 2: 4 slots left"), nullptr);
            ASSERT_GE(picker.toPickList->items.size(), 2u);
            // The row at index 1 is pressed and then Pick. The caption dropping from 4 to 3 slots
            // left shows that one slot was used.
            press(*picker.toPickList->items[1]);
            press(*picker.pickButton);
            ASSERT_NE(rowCaptioned(*picker.toPickList, "Level 2: 3 slots left"), nullptr);
            spellsBefore = 1;
        } else {
            ASSERT_NE(flow().generalPicker, nullptr);
            ASSERT_EQ(flow().generalPicker->picksLeft, 1u);
        }
        saveAndQuit();
        {
            const auto saved = reread(path);
            EXPECT_EQ(saved->level, c.level + 1);
            EXPECT_EQ(saved->getUnallocatedArcaneSpellSlots(2), c.quitInSpellPicker ? 3 : 4);
        }

        // The next start offers what is open through the same pickers, without a second report.
        restart();
        ASSERT_NE(menu->characterSheet, nullptr);
        // On restart the flow offers the open picks again without a second change report. The
        // general picker, if one was left open, comes first and is the active window.
        EXPECT_EQ(flow().reportWindow, nullptr);
        if (!c.quitInSpellPicker) {
            ASSERT_NE(flow().generalPicker, nullptr);
            EXPECT_EQ(menu->windowManager->activeWindow, flow().generalPicker);
            EXPECT_EQ(flow().generalPicker->picksLeft, 1u);
            pickProficiencies(*flow().generalPicker);
            frames(2);
        }
        ASSERT_NE(flow().spellPicker, nullptr);
        BRAVUIArcaneSpellPicker& picker = *flow().spellPicker;
        EXPECT_EQ(menu->windowManager->activeWindow, &picker);
        EXPECT_NE(rowCaptioned(*picker.toPickList, c.quitInSpellPicker ? "Level 2: 3 slots left"
                                                                        : "Level 2: 4 slots left"),
                  nullptr);
        // A seeded roll fills the remaining level 2 slots, and Next Step ends the flow. After that
        // the save holds four level 2 spells and no open slot.
        picker.random = RandomSource(20261214);
        press(*picker.rollButton);
        press(*picker.nextStepButton);
        EXPECT_FALSE(flow().inProgress());
        // The strip turns on again at the end of the frame that closed the last picker.
        frames(2);
        // Saved with the menu's Save button this time, not by quitting. The two frames before it
        // let the strip turn on again.
        press(*menu->saveButton);
        frames(2);
        const auto saved = reread(path);
        EXPECT_EQ(saved->level, c.level + 1);
        EXPECT_EQ(saved->countUnallocatedArcaneSpellSlots(), 0);
        EXPECT_EQ(saved->arcaneSpells[2].size(), 4u) << spellsBefore << " picked before the quit";
        EXPECT_EQ(saved->unallocatedGeneralProficiencySlots, 0);
    }
}

TEST_F(SaveDuringPickersTest, OpenSlotsThatNothingCanFillAreNotAskedAboutWhenTheCharacterOpens) {
    // A mage who knows every level 1 spell there is, with two level 1 slots still open.
    auto rules = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
    CharacterSheet mage(nullptr, rules->classes, rules->proficiencies, rules->equipment, rules->spells);
    mage.name = "Brenna Hale";
    mage.characterClass = findClassById(rules->classes, "mage");
    ASSERT_NE(mage.characterClass, nullptr);
    mage.currentHitPoints = mage.maximumHitPoints = 4;
    const SpellGroup* levelOne = rules->spells.arcaneSpellsOfLevel(1);
    ASSERT_NE(levelOne, nullptr);
    // Adds every level 1 arcane spell in the catalogue. The two open level 1 slots that follow are
    // left with no spell that could fill them.
    for (const SpellRecord* spell : *levelOne) mage.addArcaneSpell(spell);
    mage.unallocatedArcaneSpellSlots[1] = 2;
    path = files.path() + "/mage.xml";
    ASSERT_TRUE(mage.save(path));
    writeSettings(path);
    start();
    // Three frames give the reopened sheet time to start any picker. None may appear, and no
    // window may be a spell picker.
    frames(3);
    ASSERT_NE(menu->characterSheet, nullptr);
    EXPECT_FALSE(flow().inProgress());
    for (GameUIBaseElement* window : menu->windowManager->windows) {
        EXPECT_EQ(dynamic_cast<BRAVUIArcaneSpellPicker*>(window), nullptr) << window->name;
    }
    // The two unfillable slots stay open on the character rather than being cleared.
    EXPECT_EQ(menu->character->getUnallocatedArcaneSpellSlots(1), 2);
}

} // namespace
