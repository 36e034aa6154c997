// The Notes tab with a long note: every poll's keys, however many and wherever typed, reach the
// character's notes in the next frame, mark it unsaved only when the notes changed, and reach the
// saved file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rules/character_class_catalogue.h"
#include "rules/character_sheet.h"
#include "rules/equipment_catalogue.h"
#include "rules/proficiency_catalogue.h"
#include "rules/spell_catalogue.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"
#include "tracker/sheet/bravui_notes_tab.h"
#include "ui/game_ui_element_group.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/text_entry.h"

namespace {

// Any key that is no editing key types its character.
constexpr std::uint8_t letterKey = 0x10;

// Paragraphs with stored line breaks, more than the box measures at once.
std::string longNote() {
    std::string note;
    for (int i = 0; note.size() < 90000; ++i) {
        note += "Day " + std::to_string(i) + ". Crossed the fen at dawn and paid the ferryman in copper.\\n";
    }
    return note;
}

class NotesTabTest : public ::testing::Test {
protected:
    NotesTabTest()
        : classes("", nullptr, nullptr), proficiencies(""), equipment(""), spells(""),
          character(nullptr, classes, proficiencies, equipment, spells), notes(0, &ui.context(), ui.theme(), &character) {
        character.notes = longNote();
        const float topLeft[2] = {-0.95f, 0.95f}, bottomRight[2] = {0.95f, -0.95f};
        panel = ui.addWindow(new GameUIElementGroup(0, 0, &ui.context(), ui.theme(), "innerPanelGroup", "", topLeft,
                                                    bottomRight, nullptr));
        notes.attach(panel);
        step();
        character.saved = true;
    }

    // One update cycle as the sheet runs it: the tab's per-frame step, then the widgets'.
    void step() {
        notes.update();
        ui.step();
    }

    // The keys pressed in one poll, in this order, let go at the next.
    void keysInOnePoll(const std::vector<std::pair<std::uint8_t, char>>& keys) {
        for (const auto& [code, c] : keys) {
            ui.devices().keys[code] = 0x80;
            ui.devices().characters[code] = c;
            ui.devices().strokes.push_back({code, c, false, false, false});
        }
        ui.poll();
        step();
        for (const auto& [code, c] : keys) ui.devices().keys[code] = 0;
        ui.poll();
        step();
    }

    UIHarness ui;
    TempFolder folder;
    CharacterClassCatalogue classes;
    ProficiencyCatalogue proficiencies;
    EquipmentCatalogue equipment;
    SpellCatalogue spells;
    CharacterSheet character;
    BRAVUINotesTab notes;
    GameUIElementGroup* panel = nullptr;
};

TEST_F(NotesTabTest, EveryPollsKeysInALongNoteReachTheCharacterAndItsFile) {
    GameUIScrollableTextBox* box = notes.notesBox;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->text == character.notes);
    ui.clickElement(*box);
    step();
    ASSERT_TRUE(box->active);
    const std::pair<std::uint8_t, char> back{textentry::keyBack, 0}, del{textentry::keyDelete, 0},
        ret{textentry::keyReturn, '\r'}, left{textentry::keyLeft, 0}, right{textentry::keyRight, 0};
    const auto letter = [](char c) { return std::pair<std::uint8_t, char>{letterKey, c}; };
    struct Poll {
        const char* what;
        std::vector<std::pair<std::uint8_t, char>> keys;
        // Whether the poll leaves the notes as they were.
        bool unchanged;
    };
    const std::vector<Poll> polls = {
        {"a letter", {letter('q')}, false},
        {"that letter erased and typed again", {back, letter('q')}, true},
        {"letters, one erased", {letter('u'), letter('i'), back, letter('a')}, false},
        {"a letter typed and erased", {letter('z'), back}, true},
        {"a line break and the letter after the cursor erased", {ret, del}, false},
        {"a letter, the cursor moved back over it and forward again", {letter('x'), left, left, right}, false},
        {"the letter after the cursor erased, then one typed before it", {del, left, letter('w')}, false},
        {"letters erased back over a line break", {back, back, back}, false},
    };
    for (const Poll& poll : polls) {
        SCOPED_TRACE(poll.what);
        character.saved = true;
        const std::string before = box->text;
        keysInOnePoll(poll.keys);
        ASSERT_EQ(character.notes.size(), box->text.size());
        EXPECT_TRUE(character.notes == box->text);
        EXPECT_EQ(box->text == before, poll.unchanged);
        EXPECT_EQ(static_cast<bool>(character.saved), poll.unchanged);
    }
    // A paste far down the note, after the slider took the view there.
    GameUIScrollBar* bar = box->scrollBar;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->slider, nullptr);
    const float x = (bar->sliderRect[0] + bar->sliderRect[2]) * 0.5f;
    ui.stepSeconds(1.0f);
    ui.movePointer(x, (bar->sliderRect[1] + bar->sliderRect[3]) * 0.5f);
    step();
    ui.pressButton();
    step();
    ui.movePointer(x, bar->incrementButton->absTopLeft[1] - 0.02f);
    step();
    ui.releaseButton();
    step();
    ui.stepSeconds(1.0f);
    ui.clickElement(*box);
    step();
    ASSERT_TRUE(box->active);
    const auto pastedAt = static_cast<std::size_t>(box->cursorPosition);
    ASSERT_GT(pastedAt, character.notes.size() / 2);
    ui.paste("Owes the miller\na silver.");
    step();
    const std::string stored = "Owes the miller\\na silver.";
    EXPECT_EQ(character.notes.compare(pastedAt, stored.size(), stored), 0);
    EXPECT_TRUE(character.notes == box->text);

    const std::string path = folder.path() + "notes.xml";
    ASSERT_TRUE(character.save(path));
    CharacterSheet reopened(nullptr, classes, proficiencies, equipment, spells);
    ASSERT_TRUE(reopened.load(path));
    EXPECT_TRUE(reopened.notes == box->text);
}

} // namespace
