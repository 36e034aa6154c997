// Saves whose write is held open while the player goes on: a second Save, an edit, New, Load, a
// close and its answers, all while the first write runs. A Save is carried out only for the
// character it was clicked for; judged by the files on disk, the settings, the saved flag and
// what the menu shows.
#include "tracker/wizard/wizard_walk_fixture.h"

#include <filesystem>
#include <set>

#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "tracker/sheet/bravui_notes_tab.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_scrollable_text_box.h"

namespace {

// What the player does; each followed by the frames a player's next action comes after.
enum class Act {
    Save,
    Edit,        // types "+" into the open character's notes
    New,
    Load,        // loads other.xml through the Load dialog
    OpenLoad,    // the Load dialog opened,
    ChooseOther, // and other.xml chosen in it
    Close,       // the window's close
    SaveAndQuit, // the answers to the question the close asks
    JustQuit,
    SaveAndQuitFails, // Save & Quit, its write failing as on a full disk
    Release,     // the write held ends
    Fail,        // the write held fails, as on a full disk
};

const char* actName(Act act) {
    static const char* names[] = {"Save",     "Edit",     "New",     "Load",    "OpenLoad",
                                  "ChooseOther", "Close", "SaveAndQuit", "JustQuit", "SaveAndQuitFails",
                                  "Release",  "Fail"};
    return names[static_cast<int>(act)];
}

class MainMenuHeldSaveTest : public WizardWalkTest {
protected:
    // A character named name in the test's folder, with an XML comment of the player's.
    std::string writeCharacter(const std::string& fileName, const std::string& name) {
        auto rules = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
        CharacterSheet hero(nullptr, rules->classes, rules->proficiencies, rules->equipment, rules->spells);
        hero.name = name;
        hero.characterClass = rules->classes.classes().front().get();
        const std::string path = files.path() + fileName;
        EXPECT_TRUE(hero.save(path));
        std::string text = readFile(path);
        const std::string::size_type rootEnd = text.find("?>");
        text.insert(rootEnd == std::string::npos ? 0 : rootEnd + 2, "\n<!-- the player's own: ask the GM -->");
        return files.write(fileName, text);
    }

    // The notes of the character the file holds.
    std::string notesIn(const std::string& path) const {
        const RulesCatalogues& c = *menu->catalogues;
        CharacterSheet sheet(nullptr, c.classes, c.proficiencies, c.equipment, c.spells);
        EXPECT_TRUE(sheet.load(path)) << path;
        return sheet.notes.str();
    }

    GameUIScrollableTextBox* notesBox() const {
        if (!menu->characterSheet) return nullptr;
        auto* tab = static_cast<BRAVUINotesTab*>(
            menu->characterSheet->tabs[BRAVUITabbedFullCharacterSheet::NotesTab].get());
        return tab ? tab->notesBox : nullptr;
    }

    void act(Act what) {
        switch (what) {
        case Act::Save:
            click(*menu->saveButton);
            break;
        case Act::Edit: {
            ASSERT_NE(menu->characterSheet, nullptr) << "no sheet to edit";
            if (!notesBox()) {
                click(*menu->characterSheet->tabButtons[BRAVUITabbedFullCharacterSheet::NotesTab]);
                frames(2);
            }
            ASSERT_NE(notesBox(), nullptr);
            click(*notesBox());
            frames(2);
            ASSERT_TRUE(notesBox()->active);
            harness.typeQuickly("+");
            break;
        }
        case Act::New:
            click(*menu->newButton);
            break;
        case Act::Load:
            loadFromDialog(files.path(), "other.xml");
            break;
        case Act::OpenLoad:
            ASSERT_NE(openLoadDialog(), nullptr);
            break;
        case Act::ChooseOther:
            chooseInLoadDialog(files.path(), "other.xml");
            break;
        case Act::Close:
            menu->requestQuit();
            break;
        case Act::SaveAndQuit:
        case Act::JustQuit:
            ASSERT_NE(menu->saveQuitDialog, nullptr) << "no question to answer";
            click(what == Act::SaveAndQuit ? *menu->saveQuitDialog->okButton : *menu->saveQuitDialog->cancelButton);
            break;
        case Act::SaveAndQuitFails:
            ASSERT_NE(menu->saveQuitDialog, nullptr) << "no question to answer";
            // Every write waited for in the frames after the click fails, as the disk is still full.
            saveGate->setFailing(true);
            click(*menu->saveQuitDialog->okButton);
            frames(2);
            saveGate->setFailing(false);
            break;
        case Act::Release:
        case Act::Fail:
            ASSERT_TRUE(menu->saveJob.pending()) << "no write held";
            saveGate->setFailing(what == Act::Fail);
            saveGate->release();
            saveGate->setFailing(false);
            menu->saveJob.wait();
            break;
        }
        frames(2);
    }

    // The names of the files in folder (none when it does not exist).
    static std::set<std::string> namesIn(const std::string& folder) {
        std::set<std::string> names;
        if (!std::filesystem::is_directory(folder)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(MainMenuHeldSaveTest, EachSaveWritesOnlyTheCharacterItWasClickedFor) {
    struct Case {
        std::vector<Act> acts;
        // The notes campaign.xml holds at the end; null: its bytes were never rewritten.
        const char* campaignNotes;
        // Writes the gate let through (each Save's, a New's, a Save & Quit's).
        int writes;
        // "Campaign", "Other", "wizard" or "quit".
        const char* shown;
        // The open character's saved flag (for a sheet shown).
        bool saved;
        // The last saved file in the settings.
        const char* lastSaved;
        bool saveError;
    };
    using enum Act;
    const Case cases[] = {
        // The second Save is the first's character's; New and Load give it up, saved, so it is dropped.
        {{Save, Save, New}, "", 1, "wizard", false, "campaign.xml", false},
        {{Save, Save, Load}, "", 1, "Other", true, "other.xml", false},
        // Edits during a write: the write is of the record as it was; the one after writes the edit.
        {{Save, Edit, Release}, "", 1, "Campaign", false, "campaign.xml", false},
        {{Save, Edit, Save, Release, Release}, "+", 2, "Campaign", true, "campaign.xml", false},
        {{Save, Save, Edit, Release, Release}, "+", 2, "Campaign", true, "campaign.xml", false},
        {{Save, Save, Edit, New}, "+", 2, "wizard", false, "campaign.xml", false},
        {{Save, Save, Edit, Load}, "+", 1, "Other", true, "other.xml", false},
        {{Save, Edit, New}, "+", 2, "wizard", false, "campaign.xml", false},
        {{Save, Edit, Load}, "+", 1, "Other", true, "other.xml", false},
        // A close waits for the writes asked for, then asks only for what they left unsaved.
        {{Save, Save, Close, Release, Release}, "", 2, "quit", true, "campaign.xml", false},
        {{Save, Edit, Save, Close, Release, Release}, "+", 2, "quit", true, "campaign.xml", false},
        {{Save, Edit, Close, Release, SaveAndQuit}, "+", 2, "quit", true, "campaign.xml", false},
        {{Save, Edit, Close, Release, JustQuit}, "", 1, "quit", false, "campaign.xml", false},
        {{Save, Save, Edit, Close, Release, Release}, "+", 2, "quit", true, "campaign.xml", false},
        // The question holds the clicks: a Save under it is not taken, and Save & Quit writes once.
        {{Edit, Close, Save, SaveAndQuit}, "+", 1, "quit", true, "campaign.xml", false},
        // A New or Load clicked after a close waiting for a write waits for the close's answer:
        // the question is asked of the character open when the window was closed.
        {{Save, Edit, Close, New, Release, JustQuit}, "", 1, "quit", false, "campaign.xml", false},
        {{Save, Edit, Close, New, Release, SaveAndQuit}, "+", 2, "quit", true, "campaign.xml", false},
        {{Save, Edit, OpenLoad, Close, ChooseOther, Release, JustQuit}, "", 1, "quit", false, "campaign.xml", false},
        {{Save, Edit, OpenLoad, Close, ChooseOther, Release, SaveAndQuit}, "+", 2, "quit", true, "campaign.xml",
         false},
        // A close that did not end the program (its save failed) lets them go on: the New saves the
        // character first, which fails again, so it keeps the character and starts nothing.
        {{Save, Edit, Close, New, Release, SaveAndQuitFails}, "", 3, "Campaign", false, "campaign.xml", true},
        // The Load goes on: the character is saved (beside the gate) before other.xml replaces it.
        {{Save, Edit, OpenLoad, Close, ChooseOther, Release, SaveAndQuitFails}, "+", 2, "Other", true, "other.xml",
         true},
        // A write that fails keeps the old file and the character unsaved; a Save after it still goes.
        {{Edit, Save, Fail}, nullptr, 1, "Campaign", false, "campaign.xml", true},
        {{Edit, Save, Save, Fail, Release}, "+", 2, "Campaign", true, "campaign.xml", true},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (Act a : c.acts) trace += std::string(trace.empty() ? "" : ", ") + actName(a);
        SCOPED_TRACE(trace);
        saveGate.reset();
        manager.clearStates();
        const std::string campaign = writeCharacter("campaign.xml", "Campaign");
        const std::string other = writeCharacter("other.xml", "Other");
        const std::string campaignBytes = readFile(campaign);
        const std::string otherBytes = readFile(other);
        writeSettings(campaign);
        start();
        frame();
        ASSERT_NE(menu->characterSheet, nullptr);
        ASSERT_TRUE(menu->character->saved);
        // What the case before wrote there is not this one's.
        std::filesystem::remove_all(menu->config.getSettingsFolder() + "/characters/");
        holdWrites();
        for (Act a : c.acts) {
            act(a);
            if (HasFatalFailure()) return;
        }
        EXPECT_FALSE(menu->saveJob.pending()) << "a write no one asked for waits to be written";
        const int writes = saveGate->jobsLetThrough();
        // Whatever is still held is written now, as it would be.
        saveGate.reset();
        frames(2);

        EXPECT_EQ(readFile(other), otherBytes) << "a file loaded, never saved, was rewritten";
        if (c.campaignNotes) {
            EXPECT_EQ(notesIn(campaign), c.campaignNotes);
        } else {
            EXPECT_EQ(readFile(campaign), campaignBytes);
        }
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(namesIn(files.path()), (std::set<std::string>{"campaign.xml", "other.xml"}));
        EXPECT_EQ(namesIn(menu->config.getSettingsFolder() + "/characters/"), std::set<std::string>{})
            << "a file was written for a character no one saved";
        EXPECT_EQ(savedLastPath(), files.path() + c.lastSaved);
        EXPECT_EQ(menu->errorPopup != nullptr, c.saveError);
        if (menu->errorPopup) {
            EXPECT_EQ(menu->errorPopup->title, GameStateMainMenu::saveErrorTitle);
        }

        const std::string shown = c.shown;
        EXPECT_EQ(menu->status() == BaseState::Quit, shown == "quit");
        EXPECT_EQ(menu->creation != nullptr, shown == "wizard");
        if (shown == "Campaign" || shown == "Other") {
            ASSERT_NE(menu->characterSheet, nullptr);
            EXPECT_EQ(menu->characterSheet->character, menu->character);
            EXPECT_EQ(menu->character->name, shown);
            EXPECT_EQ(menu->character->saved, c.saved);
            EXPECT_EQ(menu->saveQuitDialog, nullptr);
        }
        if (shown == "quit") {
            EXPECT_EQ(menu->character->saved, c.saved);
        }
    }
}

// The close waits, frames going on, for the write and for the Save clicked after it; it asks
// nothing once they have written everything.
TEST_F(MainMenuHeldSaveTest, AClosedWindowWaitsForEverySaveAskedFor) {
    const std::string campaign = writeCharacter("campaign.xml", "Campaign");
    writeSettings(campaign);
    start();
    frame();
    holdWrites();
    act(Act::Save);
    act(Act::Edit);
    act(Act::Save);
    act(Act::Close);
    frames(5);
    EXPECT_NE(menu->status(), static_cast<std::uint32_t>(BaseState::Quit));
    EXPECT_EQ(menu->saveQuitDialog, nullptr);
    act(Act::Release);
    EXPECT_TRUE(menu->saveJob.pending()) << "the second Save starts once the first write ends";
    EXPECT_NE(menu->status(), static_cast<std::uint32_t>(BaseState::Quit)) << "quit before the second Save";
    EXPECT_EQ(menu->saveQuitDialog, nullptr);
    act(Act::Release);
    EXPECT_EQ(menu->status(), static_cast<std::uint32_t>(BaseState::Quit));
    EXPECT_EQ(menu->saveQuitDialog, nullptr);
    EXPECT_EQ(notesIn(campaign), "+");
}

} // namespace
