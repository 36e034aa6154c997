// The player's character files are named exactly: on Linux "hero.xml" and "HERO.xml" are two
// characters, and neither is ever read or written for the other.
#include "tracker/main_menu_fixture.h"

#include <cstdio>

#include "platform/paths.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/game_ui_push_button.h"

namespace {

class MainMenuExactNamesTest : public MainMenuTest {
protected:
    // Load, the folder and file name typed into the dialog, Open.
    void load(const std::string& folder, const std::string& name) {
        click(*menu->loadButton);
        frame();
        frame();
        ASSERT_NE(menu->loadDialog, nullptr);
        menu->loadDialog->setCurrentPath(folder);
        menu->loadDialog->currentFileTextBox->setText(name);
        click(*menu->loadDialog->okButton);
        frame();
        frame();
    }
};

TEST_F(MainMenuExactNamesTest, ASaveWhoseFileWasMovedAwayWritesItAgainAndNeverTheFileOfAnotherCase) {
    const std::string folder = files.makeFolder("characters");
    ASSERT_NO_FATAL_FAILURE(saveCharacterNamed(folder + "hero.xml", "Hero"));
    ASSERT_NO_FATAL_FAILURE(saveCharacterNamed(folder + "HERO.xml", "Another Character"));
    const std::string another = readFile(folder + "HERO.xml");
    writeSettings("");
    start();
    load(folder, "hero.xml");
    ASSERT_NE(menu->character, nullptr);
    ASSERT_EQ(menu->character->name, "Hero");

    // The player moves the file away while the program runs, then edits and saves.
    ASSERT_EQ(std::rename((folder + "hero.xml").c_str(), (files.path() + "moved.xml").c_str()), 0);
    menu->character->name = "Hero Edited";
    menu->character->saved = false;
    click(*menu->saveButton);
    frame();
    frame();
    EXPECT_EQ(menu->errorPopup, nullptr);
    EXPECT_TRUE(menu->character->saved);
    EXPECT_EQ(readFile(folder + "HERO.xml"), another) << "the other character is untouched";
    ASSERT_TRUE(platform::isRegularFile(folder + "hero.xml")) << "written again under its own name";
    EXPECT_NE(readFile(folder + "hero.xml").find("Hero Edited"), std::string::npos);
    EXPECT_EQ(menu->config.LastSavedFilePath, folder + "hero.xml");
}

TEST_F(MainMenuExactNamesTest, ALastSavedFileThatIsGoneIsALoadErrorThoughANameOfAnotherCaseIsThere) {
    const std::string folder = files.makeFolder("characters");
    ASSERT_NO_FATAL_FAILURE(saveCharacterNamed(folder + "HERO.xml", "Another Character"));
    const std::string another = readFile(folder + "HERO.xml");
    const std::string gone = folder + "hero.xml";
    writeSettings(gone);
    start();
    EXPECT_EQ(menu->character, nullptr) << "the other character is not opened for it";
    ASSERT_NE(menu->errorPopup, nullptr);
    EXPECT_EQ(menu->errorPopup->title, GameStateMainMenu::loadErrorTitle);
    EXPECT_NE(harness.objectWithString(GameStateMainMenu::reopenErrorMessage(gone)), nullptr);
    EXPECT_EQ(menu->config.LastSavedFilePath, gone);
    closeErrorPopup();
    menu->requestQuit();
    frame();
    EXPECT_EQ(menu->status(), static_cast<std::uint32_t>(BaseState::Quit));
    EXPECT_EQ(readFile(folder + "HERO.xml"), another);
    EXPECT_FALSE(platform::pathExists(gone));
}

TEST_F(MainMenuExactNamesTest, TheLoadDialogOpensAFileByItsOwnNameOnly) {
    const std::string folder = files.makeFolder("characters");
    ASSERT_NO_FATAL_FAILURE(saveCharacterNamed(folder + "Hero.xml", "Hero"));
    writeSettings("");
    start();
    // Another case is no file of that name: the dialog says so and nothing is loaded.
    load(folder, "hero.xml");
    EXPECT_EQ(menu->character, nullptr);
    ASSERT_NE(menu->loadDialog, nullptr);
    ASSERT_NE(menu->loadDialog->errorPopup, nullptr);
    EXPECT_EQ(menu->loadDialog->errorPopup->title, GameUILoadFileDialog::errorTitle);
    click(*menu->loadDialog->errorPopup->okButton);
    frame();
    frame();
    // The name as the dialog shows it opens it.
    menu->loadDialog->currentFileTextBox->setText("Hero.xml");
    click(*menu->loadDialog->okButton);
    frame();
    frame();
    ASSERT_NE(menu->character, nullptr);
    EXPECT_EQ(menu->character->name, "Hero");
    EXPECT_EQ(menu->config.LastSavedFilePath, folder + "Hero.xml");
}

} // namespace
