// Quitting and saving from the main menu: when the save question comes, what each answer does,
// and that a save that fails keeps the character, says so, and never quits.
#include "tracker/main_menu_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/image/image_file.h"
#include "platform/paths.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "support/killed_save.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/game_ui_push_button.h"
#include "ui/window_manager.h"

namespace {

class MainMenuSaveQuitTest : public MainMenuTest {
protected:
    std::uint32_t status() const { return menu->status(); }
};

constexpr std::uint32_t quit = BaseState::Quit;
constexpr std::uint32_t running = BaseState::Running;

TEST_F(MainMenuSaveQuitTest, QuitsAtOnceWithNothingUnsaved) {
    for (bool withCharacter : {false, true}) {
        SCOPED_TRACE(withCharacter ? "saved character" : "no character");
        manager.clearStates();
        start();
        if (withCharacter) giveCharacter(files.path() + "/kept.xml", true);
        menu->requestQuit();
        frame();
        EXPECT_EQ(status(), quit);
        EXPECT_EQ(menu->saveQuitDialog, nullptr);
        EXPECT_FALSE(platform::pathExists(files.path() + "/kept.xml"));
    }
}

TEST_F(MainMenuSaveQuitTest, UnsavedChangesAskOnceAndEachAnswerDoesItsOwnThing) {
    struct Case {
        const char* answer;
        std::uint32_t status;
        bool written;
    };
    const Case cases[] = {{"okButton", quit, true}, {"cancelButton", quit, false}, {"closeDialog", running, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        manager.clearStates();
        writeSettings("");
        start();
        const std::string path = files.path() + "/" + c.answer + ".xml";
        giveCharacter(path, false);
        menu->requestQuit();
        frame();
        ASSERT_NE(menu->saveQuitDialog, nullptr);
        EXPECT_EQ(status(), running);
        EXPECT_EQ(menu->windowManager->activeWindow, menu->saveQuitDialog);
        EXPECT_EQ(menu->saveQuitDialog->okButton->caption, "Save & Quit");
        EXPECT_EQ(menu->saveQuitDialog->cancelButton->caption, "Just Quit");
        // Closing the window again while asked opens no second question.
        menu->requestQuit();
        frame();
        EXPECT_EQ(windowsNamed("saveBeforeQuitConfirmation"), 1u);

        if (c.answer == std::string("okButton")) {
            click(*menu->saveQuitDialog->okButton);
        } else if (c.answer == std::string("cancelButton")) {
            click(*menu->saveQuitDialog->cancelButton);
        } else {
            UIEvent::Data other;
            other.name = c.answer;
            menu->onSaveBeforeQuitEvent(other);
        }
        frame();
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(platform::pathExists(path), c.written);
        EXPECT_EQ(savedLastPath(), c.written ? path : "");
        EXPECT_EQ(menu->config.LastSavedFilePath, c.written ? path : "");
    }
}

TEST_F(MainMenuSaveQuitTest, AFailedSaveKeepsTheCharacterShowsTheErrorAndDoesNotQuit) {
    // A folder that cannot be written to, and a character that has no file at all.
    const std::string blocked = files.write("not_a_folder", "x") + "/hero.xml";
    for (const std::string& path : {blocked, std::string()}) {
        SCOPED_TRACE(path.empty() ? "no file path" : path);
        manager.clearStates();
        writeSettings("/earlier/character.xml");
        start();
        // The remembered character is gone: the start says so first.
        closeErrorPopup();
        CharacterSheet* character = giveCharacter(path, false);
        menu->requestQuit();
        frame();
        ASSERT_NE(menu->saveQuitDialog, nullptr);
        click(*menu->saveQuitDialog->okButton);
        frame();
        EXPECT_EQ(status(), running);
        EXPECT_EQ(menu->character, character);
        EXPECT_FALSE(character->saved);
        ASSERT_NE(menu->errorPopup, nullptr);
        EXPECT_EQ(menu->errorPopup->title, GameStateMainMenu::saveErrorTitle);
        EXPECT_EQ(menu->errorPopup->message, GameStateMainMenu::saveErrorMessage);
        EXPECT_EQ(menu->config.LastSavedFilePath, "/earlier/character.xml");
        EXPECT_EQ(savedLastPath(), "/earlier/character.xml");

        // The popup's OK closes it; the Save button then fails the same way, once more told.
        click(*menu->errorPopup->okButton);
        frame();
        frame();
        EXPECT_EQ(menu->errorPopup, nullptr);
        EXPECT_EQ(windowsNamed("saveErrorPopup"), 0u);
        click(*menu->saveButton);
        frame();
        frame();
        EXPECT_NE(menu->errorPopup, nullptr);
        EXPECT_EQ(status(), running);
    }
}

TEST_F(MainMenuSaveQuitTest, SaveWritesTheCharacterThenTheSettings) {
    start();
    const std::string path = files.path() + "/hero.xml";
    giveCharacter(path, false);
    click(*menu->saveButton);
    frame();
    // The update that took the click only read the record: the file is written beside the
    // frames, and the next update takes the result.
    EXPECT_FALSE(menu->character->saved);
    EXPECT_EQ(savedLastPath(), "");
    frame();
    EXPECT_TRUE(platform::isRegularFile(path));
    EXPECT_TRUE(menu->character->saved);
    EXPECT_EQ(savedLastPath(), path);
    EXPECT_EQ(menu->errorPopup, nullptr);
    // Saved now, so closing the window needs no question.
    menu->requestQuit();
    frame();
    EXPECT_EQ(status(), quit);
}

TEST_F(MainMenuSaveQuitTest, SettingsThatCannotBeWrittenAfterASaveOrALoadAreShown) {
    for (const char* how : {"save", "load"}) {
        SCOPED_TRACE(how);
        manager.clearStates();
        writeSettings("");
        start();
        const std::string path = files.path() + "/" + how + ".xml";
        giveCharacter(path, false);
        // The load opens the character's own file with nothing unsaved: nothing is written but the settings.
        if (std::string(how) == "load") {
            ASSERT_TRUE(menu->character->save(path));
        }
        // A folder where the settings file goes: nothing can be renamed over it.
        const std::string settingsFile = menu->config.getSettingsFile();
        ASSERT_TRUE(platform::removeFile(settingsFile));
        ASSERT_TRUE(platform::createDirectories(settingsFile));
        if (std::string(how) == "save") {
            click(*menu->saveButton);
        } else {
            click(*menu->loadButton);
            frame();
            frame();
            ASSERT_NE(menu->loadDialog, nullptr);
            menu->loadDialog->setCurrentPath(files.path() + "/");
            menu->loadDialog->currentFileTextBox->setText(std::string(how) + ".xml");
            click(*menu->loadDialog->okButton);
        }
        frame();
        frame();
        EXPECT_TRUE(platform::isRegularFile(path));
        ASSERT_NE(menu->errorPopup, nullptr);
        EXPECT_EQ(menu->errorPopup->title, GameStateMainMenu::saveErrorTitle);
        // Each says what happened to the character: a load saved nothing.
        const bool saved = std::string(how) == "save";
        EXPECT_EQ(menu->errorPopup->message, saved ? GameStateMainMenu::settingsSaveErrorMessage
                                                   : GameStateMainMenu::settingsAfterLoadErrorMessage);
        EXPECT_NE(harness.objectWithString(menu->errorPopup->message), nullptr);
        EXPECT_EQ(harness.objectWithString(saved ? GameStateMainMenu::settingsAfterLoadErrorMessage
                                                 : GameStateMainMenu::settingsSaveErrorMessage),
                  nullptr);
        click(*menu->errorPopup->okButton);
        frame();
        frame();
        EXPECT_EQ(menu->errorPopup, nullptr);
        ASSERT_TRUE(std::filesystem::remove(settingsFile));
    }
}

TEST_F(MainMenuSaveQuitTest, SaveAndStartRemoveTheTemporaryFilesOfKilledSavesOnly) {
    writeSettings("");
    start();
    const std::string settingsFolder = menu->config.getSettingsFolder() + "/";
    const std::string charactersFolder = settingsFolder + "characters/";
    ASSERT_TRUE(platform::createDirectories(charactersFolder));
    const std::string path = files.path() + "hero.xml";
    giveCharacter(path, false);
    click(*menu->saveButton);
    frame();
    frame();
    ASSERT_TRUE(menu->character->saved);
    const std::string savedCharacter = readFile(path);

    // The player's own files, in the per-user folder and beside the character: none is the
    // program's, whatever its name looks like.
    const char* playersNames[] = {"hero.xml.backup",     "hero.xml.before",     "hero.xml.2024v1",
                                  "campaign.xml.oldone", "portrait.png.edited", "settings.xml.backup",
                                  "settings.xml.mine01", "hero.xml.a1B2c3",     ".hero.xml.backup",
                                  "settings.xml.k1LLed", ".settings.xml.zoderud-save-abc12"};
    std::vector<std::string> playersFiles;
    for (const std::string& folder : {settingsFolder, files.path(), charactersFolder}) {
        for (const char* name : playersNames) {
            playersFiles.push_back(folder + name);
            std::ofstream(playersFiles.back()) << "the player's own " << folder << name;
        }
    }
    const auto playersFilesAreWhole = [&] {
        for (const std::string& file : playersFiles)
            EXPECT_EQ(readFile(file), "the player's own " + file) << file;
    };

    // Saves killed midway in each folder the program writes: the character, the settings, the
    // portrait beside the character, another character in the characters folder, and one whose
    // file name is the longest Linux allows, in UTF-8 (its temporary's name takes the start of
    // it and its extension). Each leaves its one temporary file and the file it was writing whole.
    std::string longName = "x";
    while (longName.size() + 2 + 4 <= 255) longName += "\xC3\xA9";
    longName += ".xml";
    ASSERT_EQ(longName.size(), 255u);
    menu->character->saved = false;
    struct Killed {
        std::string folder;
        std::function<void()> save;
        std::string name;
    };
    std::vector<Killed> killed = {
        {files.path(), [&] { menu->character->save(path); }, ""},
        {settingsFolder, [&] { menu->config.save(); }, ""},
        {files.path(), [&] { image::savePngFile(files.path() + "hero.png", image::Image{64, 64}); }, ""},
        {charactersFolder, [&] { menu->character->save(charactersFolder + "sir_bob.xml"); }, ""},
        {charactersFolder, [&] { menu->character->save(charactersFolder + longName); }, ""},
    };
    const std::string settingsBefore = readFile(menu->config.getSettingsFile());
    for (Killed& k : killed) {
        const std::vector<std::string> before = namesIn(k.folder);
        ASSERT_TRUE(killSaveMidway(k.save));
        const std::vector<std::string> added = namesAdded(k.folder, before);
        ASSERT_EQ(added.size(), 1u) << k.folder;
        k.name = added[0];
        EXPECT_EQ(k.name.find(".zoderud-save-"), k.name.size() - 20) << k.name;
    }
    EXPECT_EQ(readFile(path), savedCharacter);
    EXPECT_EQ(readFile(menu->config.getSettingsFile()), settingsBefore);
    // Names that come near the long one's temporary are the player's.
    const std::string longTemp = killed.back().name;
    ASSERT_LE(longTemp.size(), 255u);
    const std::string stem = longTemp.substr(1, longTemp.size() - 21);
    std::vector<std::string> nearLong = {"." + stem + ".zoderud-save-abc12", stem + ".zoderud-save-abc123",
                                         "." + longName.substr(0, stem.size()) + ".zoderud-save-abc123"};
    for (const std::string& name : nearLong) {
        playersFiles.push_back(charactersFolder + name);
        std::ofstream(playersFiles.back()) << "the player's own " << playersFiles.back();
    }
    // One a live save holds locked while it writes.
    const std::string live = files.write(".hero.xml.zoderud-save-Live01", "being written");
    const int liveFd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(liveFd, 0);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);

    // The next save of the character and of the settings take their own leftovers.
    click(*menu->saveButton);
    frame();
    frame();
    ASSERT_TRUE(menu->character->saved);
    EXPECT_FALSE(platform::pathExists(files.path() + killed[0].name));
    EXPECT_FALSE(platform::pathExists(settingsFolder + killed[1].name));
    EXPECT_TRUE(platform::pathExists(files.path() + killed[2].name)) << "not the character's";
    EXPECT_TRUE(platform::pathExists(live)) << "a live save's file stays";
    playersFilesAreWhole();
    ::close(liveFd);

    // The next start sweeps the last character's folder, the characters folder and the settings
    // folder: the rest of the leftovers go, the live save's with its writer gone, and nothing else.
    manager.clearStates();
    start();
    EXPECT_EQ(menu->config.LastSavedFilePath, path);
    playersFilesAreWhole();
    std::vector<std::string> expected;
    for (const char* name : playersNames) expected.push_back(name);
    std::vector<std::string> expectedCharacters = expected;
    expectedCharacters.insert(expectedCharacters.end(), nearLong.begin(), nearLong.end());
    std::vector<std::string> expectedBeside = expected;
    expectedBeside.push_back("hero.xml");
    std::vector<std::string> expectedSettings = expected;
    expectedSettings.insert(expectedSettings.end(), {"campaign_saves", "characters", "settings.xml"});
    for (auto* names : {&expected, &expectedCharacters, &expectedBeside, &expectedSettings})
        std::sort(names->begin(), names->end());
    EXPECT_EQ(namesIn(files.path()), expectedBeside);
    EXPECT_EQ(namesIn(charactersFolder), expectedCharacters);
    EXPECT_EQ(namesIn(settingsFolder), expectedSettings);
}

} // namespace
