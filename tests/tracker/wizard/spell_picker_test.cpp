// The arcane spell step with a seeded generator on a small catalogue: the open-slot headers,
// Pick and Drop against the slots, Roll Random, collapsing and expanding levels, row events whose
// row has gone, the Next Step gate (also when no open level has a spell left) and the commit.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "rules/character_class_catalogue.h"
#include "rules/character_sheet.h"
#include "rules/equipment_catalogue.h"
#include "rules/proficiency_catalogue.h"
#include "rules/spell_catalogue.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"
#include "tracker/rows/bravui_spell_list_item.h"
#include "tracker/wizard/bravui_arcane_spell_picker.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/theme.h"

namespace {

// Fixed seed for the picker's generator; the Roll Random test seeds a twin generator with the same
// value so it can predict every draw the picker makes.
constexpr std::uint32_t seed = 20261210;
// Registered as the main font's line height in the constructor; the layout check converts it to a
// horizontal distance to find the indent of spell rows.
constexpr float lineHeight = 0.04f;

// Level 1: alarm (known already), blink, charm, dazzle; level 2: echo, fog.
TempFolder* writeCatalogue() {
    // Allocated here and owned by the fixture, whose destructor deletes it; the catalogue is read
    // from its path.
    auto* folder = new TempFolder;
    // Writes one XML file per spell at Data/spells/arcane/level_N/<id>.xml, with the level both in
    // the folder name and in the level attribute.
    const auto spell = [&](int level, const std::string& id, const std::string& name) {
        const std::string number = std::to_string(level);
        folder->write("Data/spells/arcane/level_" + number + "/" + id + ".xml",
                      "<Spell id=\"" + id + "\" displayName=\"" + name + "\" level=\"" + number +
                          "\" range=\"1 ft\" duration=\"1 turn\"><Description text=\"About " + name +
                          ".\"/></Spell>");
    };
    // Alarm is made known in the fixture constructor, so it never appears among the spells to
    // pick; that leaves three pickable level 1 spells and two at level 2.
    spell(1, "alarm", "Alarm");
    spell(1, "blink", "Blink");
    spell(1, "charm", "Charm");
    spell(1, "dazzle", "Dazzle");
    spell(2, "echo", "Echo");
    spell(2, "fog", "Fog");
    return folder;
}

class SpellPickerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the folder exists before the spell catalogue
    // reads its path, and every catalogue exists before the character sheet takes them.
    SpellPickerTest()
        : folder(writeCatalogue()), classes("", nullptr, nullptr), proficiencies(""), equipment(""),
          spells(folder->path()), character(nullptr, classes, proficiencies, equipment, spells) {
        // Has to run before the alarm lookup below, which searches the loaded catalogue.
        spells.loadArcaneSpells("Data/spells/arcane/");
        ui.renderInterface().registerFontName(ui.renderInterface().mainFontName(), lineHeight);
        // Known before the window opens, so it is listed under Known Spells and left out of the
        // pick list.
        character.addArcaneSpell(spell("alarm"));
    }
    ~SpellPickerTest() override { delete folder; }

    const SpellRecord* spell(const std::string& id) const { return spells.findArcaneSpell(id); }

    // The index is the spell level; tests call this before open(), because the window builds its
    // headers from these counts when it opens.
    void setSlots(std::int32_t level1, std::int32_t level2) {
        character.unallocatedArcaneSpellSlots[1] = level1;
        character.unallocatedArcaneSpellSlots[2] = level2;
    }

    // Corners span most of the screen; after adding the window the generator is reseeded, its
    // signal is recorded so countEvents can see what it reports, and one frame is stepped before
    // the lists are checked.
    void open() {
        const float tl[2] = {-0.9f, 0.9f}, br[2] = {0.9f, -0.9f};
        picker = ui.addWindow(new BRAVUIArcaneSpellPicker(0, &ui.context(), ui.theme(), tl, br, 1,
                                                          "Step 4: Pick, or roll for, new arcane spells", &spells,
                                                          &character),
                              true);
        // Reseeded after construction, so every Roll Random draw comes from the fixed seed.
        picker->random = RandomSource(seed);
        ui.record(picker->windowSignal);
        ui.step();
    }

    // Uses each item's sort key, which holds the header text ("Level 1: 2 slots left") or the
    // spell's name, wrapped in NewSpellText markup for a spell picked in this step.
    static std::vector<std::string> captions(const GameUIStandardElementList* list) {
        std::vector<std::string> out;
        for (GameUIBaseListItem* item : list->items) out.push_back(item->getSortKey());
        return out;
    }
    // Returns the first item whose sort key matches, or nullptr; clickThrough asserts on that
    // nullptr, so a missing row fails the test instead of crashing it.
    static BRAVUISpellListItem* row(const GameUIStandardElementList* list, const std::string& caption) {
        for (GameUIBaseListItem* item : list->items) {
            if (item->getSortKey() == caption) return static_cast<BRAVUISpellListItem*>(item);
        }
        return nullptr;
    }
    // A click, then the frame in which the window acts on what the list reported.
    void clickThrough(const GameUIBaseElement* element) {
        // A failed ASSERT here returns from this helper only; the caller goes on, but the test is
        // already marked failed.
        ASSERT_NE(element, nullptr);
        ui.clickElement(*element);
        ui.step();
    }
    // Two frames: one selects the row in the pick list, the next presses Pick on that selection.
    void pickByHand(const std::string& caption) {
        clickThrough(row(picker->toPickList, caption));
        clickThrough(picker->pickButton);
    }
    // Lists the pending picks of one level; after Next Step these move into arcaneSpells, and
    // knownSpells ends up empty.
    std::vector<std::string> pendingIds(int level) const {
        std::vector<std::string> ids;
        for (const SpellRecord* picked : character.getKnownSpellsOfLevel(level)) ids.push_back(picked->id);
        return ids;
    }

    // Declared first, so it is constructed before anything can log and destroyed last.
    LogCapture capture;
    UIHarness ui;
    TempFolder* folder;
    CharacterClassCatalogue classes;
    ProficiencyCatalogue proficiencies;
    EquipmentCatalogue equipment;
    SpellCatalogue spells;
    CharacterSheet character;
    // Non-owning; it points at the window added to the harness in open() and is replaced when a
    // case opens a new picker.
    BRAVUIArcaneSpellPicker* picker = nullptr;
};

using Captions = std::vector<std::string>;

TEST_F(SpellPickerTest, ListsTheOpenLevelsWithTheirSpellsAndTheKnownSpells) {
    setSlots(2, 1);
    open();
    EXPECT_EQ(picker->name, "spellsPickerWindow");
    EXPECT_EQ(picker->closeButton, nullptr);
    EXPECT_NE(ui.objectWithString("<id='TitleBarText'[*Pick new spells]>"), nullptr);
    EXPECT_NE(ui.objectWithString("<id='TitleBarText'[*Known Spells]>"), nullptr);
    EXPECT_EQ(picker->pickButton->caption, "Pick");
    EXPECT_EQ(picker->rollButton->name, "addButton");
    EXPECT_EQ(picker->rollButton->caption, "Roll Random");
    EXPECT_EQ(picker->dropButton->name, "dumpSpellButton");
    EXPECT_EQ(picker->dropButton->caption, "Drop");
    EXPECT_EQ(picker->nextStepButton->name, "rerollStatsButton");
    EXPECT_EQ(picker->nextStepButton->caption, "Next Step");

    // Level 1 shows two slots and the three spells other than Alarm; level 2 has one slot for its
    // two spells.
    EXPECT_EQ(captions(picker->toPickList),
              (Captions{"Level 1: 2 slots left", "Blink", "Charm", "Dazzle", "Level 2: 1 slots left", "Echo", "Fog"}));
    EXPECT_EQ(captions(picker->knownList), (Captions{"Level 1", "Alarm"}));
    EXPECT_EQ(picker->toPickList->items[0]->name, "expandableSpellLevel");
    EXPECT_EQ(picker->toPickList->items[1]->name, "blink");
    // Next Step stays off while open slots still have spells to fill them, and Drop stays off with
    // nothing selected.
    EXPECT_TRUE(picker->nextStepButton->disabled);
    EXPECT_TRUE(picker->dropButton->disabled);

    // Spell rows sit one line height to the right of their header.
    const BRAVUISpellListItem* header = row(picker->toPickList, "Level 1: 2 slots left");
    const BRAVUISpellListItem* blink = row(picker->toPickList, "Blink");
    ASSERT_TRUE(header->placed() && blink->placed());
    // Turns the vertical line height into horizontal units; for example, a harness 800 wide and
    // 600 high gives 0.04 × 600 / 800 = 0.03.
    const float across = lineHeight * static_cast<float>(ui.height()) / static_cast<float>(ui.width());
    EXPECT_NEAR(UIHarness::vector2Of(blink->textObject, "topLeft")[0] -
                    UIHarness::vector2Of(header->textObject, "topLeft")[0],
                across, 1e-6f);
}

TEST_F(SpellPickerTest, PickShowsTheSpellAsNewAndUsesTheSlotUntilTheLevelVanishes) {
    setSlots(2, 1);
    open();
    clickThrough(row(picker->toPickList, "Blink"));
    EXPECT_EQ(picker->descriptionBox->text, spell("blink")->text);
    clickThrough(picker->pickButton);
    EXPECT_EQ(pendingIds(1), (std::vector<std::string>{"blink"}));
    // Picking one level 1 spell takes the free slots from 2 to 1.
    EXPECT_EQ(character.getUnallocatedArcaneSpellSlots(1), 1);
    EXPECT_EQ(captions(picker->knownList), (Captions{"Level 1", "Alarm", "<id='NewSpellText'Blink>"}));
    EXPECT_EQ(captions(picker->toPickList),
              (Captions{"Level 1: 1 slots left", "Charm", "Dazzle", "Level 2: 1 slots left", "Echo", "Fog"}));
    // The new spell is selected, described, and can be dropped.
    EXPECT_EQ(picker->knownList->selectedIndex, 2);
    EXPECT_EQ(picker->descriptionBox->text, spell("blink")->text);
    EXPECT_FALSE(picker->dropButton->disabled);
    EXPECT_TRUE(picker->nextStepButton->disabled);

    // Pick with nothing chosen anew does nothing: the rebuilt list has no selection.
    clickThrough(picker->pickButton);
    // Still 1, because Pick found no selection in the rebuilt list.
    EXPECT_EQ(character.getUnallocatedArcaneSpellSlots(1), 1);

    pickByHand("Dazzle");
    // With the second level 1 slot used, the level 1 header and Charm leave the pick list
    // entirely.
    EXPECT_EQ(captions(picker->toPickList), (Captions{"Level 2: 1 slots left", "Echo", "Fog"}));
    EXPECT_TRUE(picker->nextStepButton->disabled);
    pickByHand("Fog");
    // Fog fills the only level 2 slot, so no level with an open slot is left to show.
    EXPECT_TRUE(picker->toPickList->items.empty());
    // A level 2 header appears in the known list once a level 2 spell is picked.
    EXPECT_EQ(captions(picker->knownList), (Captions{"Level 1", "Alarm", "<id='NewSpellText'Blink>",
                                                     "<id='NewSpellText'Dazzle>", "Level 2", "<id='NewSpellText'Fog>"}));
    EXPECT_FALSE(picker->nextStepButton->disabled);
}

TEST_F(SpellPickerTest, DropGivesThePickedSlotBackButNeverDropsAKnownSpell) {
    // No level 2 slots, so only the level 1 block is offered.
    setSlots(1, 0);
    open();
    pickByHand("Charm");
    ASSERT_FALSE(picker->nextStepButton->disabled);
    ASSERT_FALSE(picker->dropButton->disabled);
    // Dropping returns the slot and puts Charm back in its sorted place between Blink and Dazzle.
    clickThrough(picker->dropButton);
    EXPECT_TRUE(pendingIds(1).empty());
    EXPECT_EQ(character.getUnallocatedArcaneSpellSlots(1), 1);
    EXPECT_EQ(captions(picker->toPickList), (Captions{"Level 1: 1 slots left", "Blink", "Charm", "Dazzle"}));
    EXPECT_EQ(captions(picker->knownList), (Captions{"Level 1", "Alarm"}));
    EXPECT_TRUE(picker->nextStepButton->disabled);
    EXPECT_TRUE(picker->dropButton->disabled);
    // The theme's disabled colour; the frame must show it even though the pointer still rests on
    // the button that was just pressed.
    const float* off = (*ui.theme())[Theme::WidgetDisabled];
    EXPECT_EQ(UIHarness::colourOf(picker->dropButton->frame), (std::array<float, 4>{off[0], off[1], off[2], off[3]}))
        << "drawn off under the pointer that dropped";

    // Alarm was known before this step, so selecting it describes it but leaves Drop disabled.
    clickThrough(row(picker->knownList, "Alarm"));
    EXPECT_EQ(picker->descriptionBox->text, spell("alarm")->text);
    EXPECT_TRUE(picker->dropButton->disabled);
    // Drop stays disabled for a spell the character knew: pressing it changes nothing.
    clickThrough(picker->dropButton);
    EXPECT_EQ(captions(picker->knownList), (Captions{"Level 1", "Alarm"}));
    EXPECT_EQ(character.getUnallocatedArcaneSpellSlots(1), 1);
    // arcaneSpells[1] holds the level 1 spells already known; Alarm is still the only one.
    EXPECT_EQ(character.arcaneSpells[1].size(), 1u);

    // Selecting a header clears the description and leaves Drop disabled.
    clickThrough(row(picker->knownList, "Level 1"));
    EXPECT_EQ(picker->descriptionBox->text, "");
    EXPECT_TRUE(picker->dropButton->disabled);
}

TEST_F(SpellPickerTest, RollRandomPicksDistinctSpellsAsTheSeedDrawsThem) {
    setSlots(2, 1);
    open();
    clickThrough(picker->rollButton);

    RandomSource twin(seed);
    // The model skips one draw before the level 1 picks, matching the draws the picker makes.
    twin.draw();
    std::vector<std::string> level1{"blink", "charm", "dazzle"}, expected1;
    // Each pick takes draw % remaining and removes that spell; for instance, a first draw of 1 mod
    // 3 takes charm, leaving blink and dazzle for the next draw mod 2.
    for (int n = 0; n < 2; ++n) {
        const std::size_t r = twin.draw() % level1.size();
        expected1.push_back(level1[r]);
        level1.erase(level1.begin() + static_cast<std::ptrdiff_t>(r));
    }
    const std::vector<std::string> level2{"echo", "fog"};
    // Level 2 is rolled after level 1, with one slot filled by a single draw mod 2 between echo
    // and fog.
    const std::vector<std::string> expected2{level2[twin.draw() % 2]};
    EXPECT_EQ(pendingIds(1), expected1);
    EXPECT_EQ(pendingIds(2), expected2);
    EXPECT_NE(expected1[0], expected1[1]);
    EXPECT_EQ(character.countUnallocatedArcaneSpellSlots(), 0);
    EXPECT_TRUE(picker->toPickList->items.empty());
    EXPECT_FALSE(picker->nextStepButton->disabled);
    // The last spell rolled is selected and described.
    ASSERT_GE(picker->knownList->selectedIndex, 0);
    // The selected known row is named by the id of the last spell rolled, the level 2 one.
    EXPECT_EQ(picker->knownList->items[picker->knownList->selectedIndex]->name, expected2[0]);
    EXPECT_EQ(picker->descriptionBox->text, spell(expected2[0])->text);
}

TEST_F(SpellPickerTest, TooFewSpellsForTheSlotsFillWhatTheyCanAndLetTheStepEnd) {
    struct Case {
        const char* what;
        std::int32_t level1;
        std::int32_t level2;
        bool rolled;
        std::size_t picked1;
        std::size_t picked2;
        std::int32_t leftOpen;
    };
    // Totals: 3 slots with 2 spells leaves 1 open; 5 slots with 3 spells plus level 2's single
    // slot filled leaves 2; the third case leaves both of its level 1 slots open.
    const Case cases[] = {
        {"level 2 has 3 slots for 2 spells", 0, 3, true, 0, 2, 1},
        {"level 1 has 5 slots for 3 spells", 5, 1, true, 3, 1, 2},
        {"every spell of the open level is known already", 0, 0, false, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's pending picks; spells added through addArcaneSpell stay,
        // which is why the all-known case comes last.
        character.knownSpells.clear();
        setSlots(c.level1, c.level2);
        // Both counts at zero mark the all-known case; its two level 1 slots are set after the
        // spells are added.
        if (c.level1 == 0 && c.level2 == 0) {
            // Slots at a level whose only spell the character has.
            for (const char* id : {"blink", "charm", "dazzle"}) character.addArcaneSpell(spell(id));
            character.unallocatedArcaneSpellSlots[1] = 2;
        }
        // The old window is removed and a frame stepped before the next one opens, so only one
        // picker is live.
        if (picker) ui.windowManager().removeWindow(picker);
        ui.step();
        open();
        // Before rolling, Next Step is enabled only when no open level has a spell left to pick.
        EXPECT_EQ(picker->nextStepButton->disabled != 0, c.rolled) << "before rolling";
        if (c.rolled) clickThrough(picker->rollButton);
        EXPECT_EQ(pendingIds(1).size(), c.picked1);
        EXPECT_EQ(pendingIds(2).size(), c.picked2);
        EXPECT_EQ(character.countUnallocatedArcaneSpellSlots(), c.leftOpen);
        EXPECT_FALSE(picker->nextStepButton->disabled);
    }
}

TEST_F(SpellPickerTest, HeadersCollapseAndExpandTheirLevelInBothLists) {
    setSlots(2, 1);
    open();
    BRAVUISpellListItem* header = row(picker->toPickList, "Level 1: 2 slots left");
    ASSERT_NE(header->expandButton, nullptr);
    EXPECT_EQ(header->expandButton->caption, "-");
    // After the click a further frame is stepped before the rows are checked.
    clickThrough(header->expandButton);
    ui.step();
    EXPECT_EQ(captions(picker->toPickList), (Captions{"Level 1: 2 slots left", "Level 2: 1 slots left", "Echo", "Fog"}));
    // Collapsing clears the expanded flag and sets the button caption to "+"; only the level 1
    // rows vanish.
    EXPECT_EQ(header->expanded, 0);
    ASSERT_NE(header->expandButton, nullptr);
    EXPECT_EQ(header->expandButton->caption, "+");
    clickThrough(header->expandButton);
    ui.step();
    EXPECT_EQ(captions(picker->toPickList),
              (Captions{"Level 1: 2 slots left", "Blink", "Charm", "Dazzle", "Level 2: 1 slots left", "Echo", "Fog"}));
    EXPECT_EQ(header->expandButton->caption, "-");

    pickByHand("Blink");
    // Known-list headers carry no slot count, only the level.
    BRAVUISpellListItem* known = row(picker->knownList, "Level 1");
    clickThrough(known->expandButton);
    ui.step();
    EXPECT_EQ(captions(picker->knownList), (Captions{"Level 1"}));
    EXPECT_EQ(known->expandButton->caption, "+");
    clickThrough(known->expandButton);
    ui.step();
    EXPECT_EQ(captions(picker->knownList), (Captions{"Level 1", "Alarm", "<id='NewSpellText'Blink>"}));
}

TEST_F(SpellPickerTest, RowEventsWhoseRowNoLongerFitsDoNothing) {
    setSlots(2, 1);
    open();
    const Captions before = captions(picker->toPickList);
    struct Case {
        const char* what;
        std::uint32_t row;
        bool contract;
    };
    // Row 1 is Blink and row 2 is Charm, both spell rows; row 40 is past every list's end; row 0
    // is a header that is already expanded; in the two-row known list, rows 2 and 40 are past its
    // end.
    const Case cases[] = {
        {"contract on a spell row", 1, true},
        {"expand on a spell row", 2, false},
        {"contract past the end", 40, true},
        {"expand on a header that is expanded", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* word = c.contract ? "contractContents" : "expandContents";
        UIHarness::reportListRow(*picker->toPickList, c.row, word);
        UIHarness::reportListRow(*picker->knownList, c.row, word);
        // Two frames: one for the list to report the event, one for the window to act on it.
        ui.step();
        ui.step();
        EXPECT_EQ(captions(picker->toPickList), before);
        EXPECT_EQ(captions(picker->knownList), (Captions{"Level 1", "Alarm"}));
    }
    // A collapsed header asked to collapse again keeps the next level's rows.
    UIHarness::reportListRow(*picker->toPickList, 0, "contractContents");
    ui.step();
    ui.step();
    // The second collapse of the same header must not remove the level 2 rows that now follow it.
    UIHarness::reportListRow(*picker->toPickList, 0, "contractContents");
    ui.step();
    ui.step();
    EXPECT_EQ(captions(picker->toPickList), (Captions{"Level 1: 2 slots left", "Level 2: 1 slots left", "Echo", "Fog"}));
}

TEST_F(SpellPickerTest, NextStepCommitsThePicksAndReportsNextStep) {
    setSlots(1, 1);
    open();
    pickByHand("Dazzle");
    pickByHand("Echo");
    ASSERT_FALSE(picker->nextStepButton->disabled);
    // Clears earlier events, so the count below sees only this click.
    ui.clearEvents();
    clickThrough(picker->nextStepButton);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "nextStep"), 1u);
    // Committing moves every pending pick out of knownSpells.
    EXPECT_TRUE(character.knownSpells.empty());
    ASSERT_EQ(character.arcaneSpells[1].size(), 2u);
    // Index 0 is still Alarm; the committed Dazzle follows it.
    EXPECT_EQ(character.arcaneSpells[1][1]->id, "dazzle");
    ASSERT_EQ(character.arcaneSpells[2].size(), 1u);
    EXPECT_EQ(character.arcaneSpells[2][0]->id, "echo");
    // Committing the picks does not mark the sheet as saved.
    EXPECT_FALSE(character.saved);
}

} // namespace
