// Quitting and saving from the main menu: when the save question comes, what each answer does,
// and that a save that fails keeps the character, says so, and never quits.
#include "tracker/main_menu_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/paths.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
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
        if (std::string(how) == "load") ASSERT_TRUE(menu->character->save(path));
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
    const std::string path = files.path() + "hero.xml";
    giveCharacter(path, false);
    // What a save killed midway leaves beside the character, one a live save holds locked, and
    // names that only look alike.
    const std::string stale = files.write("hero.xml.k1LLed", "<CharacterSheet");
    const std::string live = files.write("hero.xml.Live01", "being written");
    const int liveFd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(liveFd, 0);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    const std::string others[] = {files.write("hero.xml.bak", "keep"), files.write("hero.xml.k1LLed2", "keep"),
                                  files.write("villain.xml.k1LLed", "keep")};
    click(*menu->saveButton);
    frame();
    ASSERT_TRUE(platform::isRegularFile(path));
    EXPECT_FALSE(platform::pathExists(stale));
    EXPECT_TRUE(platform::pathExists(live));
    for (const std::string& other : others) EXPECT_TRUE(platform::pathExists(other)) << other;
    ::close(liveFd);

    // The next start sweeps the last character's folder, the characters folder and the settings
    // folder; the live save's writer is gone by then.
    const std::string settingsFolder = menu->config.getSettingsFolder();
    ASSERT_TRUE(platform::createDirectories(settingsFolder + "/characters"));
    const std::string portraitTemp = files.write("hero.png.k1LLed", "png");
    manager.clearStates();
    const std::string settingsTemp = settingsFolder + "/settings.xml.k1LLed";
    const std::string characterTemp = settingsFolder + "/characters/sir_bob.xml.k1LLed";
    for (const std::string& temp : {settingsTemp, characterTemp}) {
        FILE* file = std::fopen(temp.c_str(), "w");
        ASSERT_NE(file, nullptr) << temp;
        std::fclose(file);
    }
    start();
    EXPECT_EQ(menu->config.LastSavedFilePath, path);
    EXPECT_FALSE(platform::pathExists(live));
    EXPECT_FALSE(platform::pathExists(portraitTemp));
    EXPECT_FALSE(platform::pathExists(settingsTemp));
    EXPECT_FALSE(platform::pathExists(characterTemp));
    // A sweep of a folder takes every character file's stale temporary file, and only those.
    EXPECT_FALSE(platform::pathExists(others[2]));
    EXPECT_TRUE(platform::pathExists(others[0]));
    EXPECT_TRUE(platform::pathExists(others[1]));
}

} // namespace
