// Loading a character from the main menu: the dialog it opens, what a good file replaces, and that
// a file that is not a character, or an open character that cannot be saved, changes nothing.
#include "tracker/main_menu_fixture.h"

#include <algorithm>

#include "platform/paths.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_layout_rectangle.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_selectable_item_list.h"
#include "ui/game_ui_text_list_item.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/window_manager.h"

namespace {

class MainMenuLoadTest : public MainMenuTest {
protected:
    // Writes a character file named name into folder: a named one, which opens on its sheet (a
    // default record is a creation stopped before its class, which goes on in the wizard).
    std::string writeCharacter(const std::string& folder, const std::string& name) {
        std::unique_ptr<CharacterSheet> sheet(makeSheet());
        sheet->name = "Aldra Venn";
        const std::string path = folder + name;
        EXPECT_TRUE(sheet->save(path));
        return path;
    }
    // Save too only with a character to save.
    bool stripEnabled() const {
        return !menu->loadButton->disabled && menu->saveButton->disabled == !menu->character &&
               !menu->newButton->disabled && !menu->rollDiceButton->disabled;
    }
};

TEST_F(MainMenuLoadTest, OpensOnTheCharactersFolderWithTheStripDisabled) {
    writeSettings("");
    start();
    GameUILoadFileDialog* dialog = openLoadDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title, "Choose a file to load...");
    EXPECT_EQ(dialog->currentFilter, "Xml Files");
    EXPECT_TRUE(platform::isDirectory(dialog->currentPath));
    EXPECT_NE(dialog->currentPath.find("/characters/"), std::string::npos) << dialog->currentPath;
    EXPECT_TRUE(menu->loadButton->disabled && menu->saveButton->disabled && menu->newButton->disabled &&
                menu->rollDiceButton->disabled);
}

TEST_F(MainMenuLoadTest, CancelAndCloseLoadNothing) {
    for (const char* how : {"cancel", "close"}) {
        SCOPED_TRACE(how);
        manager.clearStates();
        writeSettings("");
        start();
        GameUILoadFileDialog* dialog = openLoadDialog();
        ASSERT_NE(dialog, nullptr);
        click(std::string(how) == "cancel" ? static_cast<GameUIBaseElement&>(*dialog->cancelButton)
                                           : static_cast<GameUIBaseElement&>(*dialog->closeButton));
        frame();
        frame();
        EXPECT_EQ(menu->loadDialog, nullptr);
        EXPECT_EQ(windowsNamed("loadFileDialog"), 0u);
        EXPECT_EQ(menu->character, nullptr);
        EXPECT_TRUE(stripEnabled());
    }
}

TEST_F(MainMenuLoadTest, AGoodFileReplacesTheUnsavedCharacterAfterSavingIt) {
    writeSettings("");
    start();
    const std::string chosen = writeCharacter(files.path(), "Hero.XML");
    const std::string oldPath = files.path() + "old.xml";
    giveCharacter(oldPath, false);
    loadFromDialog(files.path(), "Hero.XML");
    ASSERT_NE(menu->character, nullptr);
    EXPECT_TRUE(platform::isRegularFile(oldPath)) << "the open character was saved first";
    EXPECT_EQ(menu->loadDialog, nullptr);
    EXPECT_TRUE(stripEnabled());
    EXPECT_EQ(menu->config.LastSavedFilePath, chosen);
    EXPECT_EQ(savedLastPath(), chosen) << "the settings were saved";
    // Save rewrites the file as it is named on disk, with no second file.
    menu->character->saved = false;
    click(*menu->saveButton);
    frame();
    frame();
    std::vector<platform::DirectoryEntry> listing;
    ASSERT_TRUE(platform::listDirectory(files.path(), listing));
    std::vector<std::string> names;
    for (const auto& entry : listing)
        if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Hero.XML", "old.xml"}));
}

TEST_F(MainMenuLoadTest, AFileThatIsNotACharacterChangesNothing) {
    struct Case {
        const char* name;
        const char* contents;
    };
    const Case cases[] = {{"garbage.xml", "\x01\x02 not xml at all <<"},
                          {"theme.xml", "<?xml version=\"1.0\"?><theme><colour/></theme>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.clearStates();
        writeSettings("");
        start();
        const std::string path = files.write(c.name, c.contents);
        const std::string oldPath = files.path() + "old.xml";
        CharacterSheet* old = giveCharacter(oldPath, true);
        loadFromDialog(files.path(), c.name);
        EXPECT_EQ(menu->character, old);
        EXPECT_EQ(menu->character->filePath, oldPath);
        EXPECT_EQ(readFile(path), c.contents);
        EXPECT_EQ(savedLastPath(), "");
        ASSERT_NE(menu->errorPopup, nullptr);
        EXPECT_NE(harness.objectWithString(GameStateMainMenu::loadErrorMessage), nullptr);
        EXPECT_NE(menu->loadDialog, nullptr);
        click(*menu->errorPopup->okButton);
        frame();
        frame();
        EXPECT_EQ(menu->errorPopup, nullptr);
        EXPECT_EQ(menu->windowManager->activeWindow, menu->loadDialog) << "the dialog takes clicks again";
    }
}

TEST_F(MainMenuLoadTest, ASaveErrorOverTheDialogsOwnErrorHandsTheClicksBackToThatError) {
    writeSettings("");
    start();
    giveCharacter(files.path() + "hero.xml", false);
    holdWrites();
    click(*menu->saveButton);
    frame();
    GameUILoadFileDialog* dialog = openLoadDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentPath(files.path());
    dialog->currentFileTextBox->setText("missing.xml");
    click(*dialog->okButton);
    frame();
    frame();
    ASSERT_EQ(windowsNamed("errorPopupDialog"), 1u);
    // The held write ends on a full disk while the dialog's error is up: the save's error comes over it.
    saveGate->setFailing(true);
    saveGate->release();
    menu->saveJob.wait();
    frame();
    ASSERT_NE(menu->errorPopup, nullptr);
    click(*menu->errorPopup->okButton);
    frame();
    frame();
    EXPECT_EQ(menu->errorPopup, nullptr);
    // The dialog's error still holds the clicks: Cancel under it closes nothing, its OK closes it.
    click(*dialog->cancelButton);
    frame();
    frame();
    ASSERT_EQ(menu->loadDialog, dialog);
    ASSERT_NE(dialog->errorPopup, nullptr);
    click(*dialog->errorPopup->okButton);
    frame();
    frame();
    EXPECT_EQ(windowsNamed("errorPopupDialog"), 0u);
    EXPECT_EQ(menu->windowManager->activeWindow, dialog);
}

TEST_F(MainMenuLoadTest, TheDialogAndItsErrorOverTheSheetHideTheSheetsText) {
    writeSettings("");
    start();
    writeCharacter(files.path(), "hero.xml");
    loadFromDialog(files.path(), "hero.xml");
    ASSERT_NE(menu->characterSheet, nullptr);
    files.write("garbage.xml", "not a character");
    // Frame and title bar opaque: no caption of the sheet shows through them.
    auto hidesWhatLiesBelow = [](const GameUIBaseWindow& window) {
        return UIHarness::colourOf(window.frameRectangle->rectangle)[3] == 1.0f &&
               UIHarness::colourOf(window.titleBarRectangle->rectangle)[3] == 1.0f;
    };
    loadFromDialog(files.path(), "garbage.xml");
    ASSERT_NE(menu->loadDialog, nullptr);
    EXPECT_TRUE(hidesWhatLiesBelow(*menu->loadDialog));
    ASSERT_NE(menu->errorPopup, nullptr);
    EXPECT_TRUE(hidesWhatLiesBelow(*menu->errorPopup));
}

TEST_F(MainMenuLoadTest, AnOpenCharacterThatCannotBeSavedKeepsItsPlace) {
    writeSettings("");
    start();
    const std::string chosen = writeCharacter(files.path(), "chosen.xml");
    // A folder that is a file: no one, not even root, can save below it.
    const std::string blocker = files.write("blocker", "not a folder");
    CharacterSheet* old = giveCharacter(blocker + "/old.xml", false);
    loadFromDialog(files.path(), "chosen.xml");
    EXPECT_EQ(menu->character, old);
    EXPECT_FALSE(menu->character->saved);
    EXPECT_EQ(savedLastPath(), "");
    ASSERT_NE(menu->errorPopup, nullptr);
    EXPECT_NE(harness.objectWithString(GameStateMainMenu::loadSaveErrorMessage), nullptr);
    EXPECT_NE(menu->loadDialog, nullptr);
}

TEST_F(MainMenuLoadTest, TheSettingsFileIsNotACharacter) {
    writeSettings("");
    start();
    const std::string settingsFile = menu->config.getSettingsFile();
    const std::string before = readFile(settingsFile);
    const std::string::size_type slash = settingsFile.find_last_of('/');
    loadFromDialog(settingsFile.substr(0, slash + 1), settingsFile.substr(slash + 1));
    EXPECT_EQ(menu->character, nullptr);
    ASSERT_NE(menu->errorPopup, nullptr);
    EXPECT_EQ(readFile(settingsFile), before);
}

// A folder named like a character file is listed once, as the folder it is: Open on its row
// enters it, and a character inside it loads.
TEST_F(MainMenuLoadTest, AFolderNamedLikeACharacterIsListedOnceAsAFolder) {
    // The rows are laid out, and can be clicked, by the height of the font.
    harness.renderInterface().registerFontName(harness.renderInterface().mainFontName(), 0.03f);
    writeSettings("");
    start();
    const std::string characters = menu->config.getSettingsFolder() + "/characters/";
    ASSERT_TRUE(platform::createDirectories(characters + "x.xml"));
    writeCharacter(characters + "x.xml/", "inner.xml");
    writeCharacter(characters, "hero.xml");
    GameUILoadFileDialog* dialog = openLoadDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(platform::resolvePath(dialog->currentPath), platform::resolvePath(characters));
    const auto rowTexts = [&] {
        std::vector<std::string> texts;
        for (auto* row : dialog->fileNameList->rows) texts.push_back(row->getText());
        return texts;
    };
    const auto clickRow = [&](std::size_t index) {
        click(*static_cast<GameUITextListItem*>(dialog->fileNameList->rows.at(index))->toggle);
        frame();
    };
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"x.xml", "hero.xml"}));
    EXPECT_EQ(static_cast<GameUITextListItem*>(dialog->fileNameList->rows[0])->captionColour[0], 1.0f)
        << "shown as a folder";

    clickRow(0);
    click(*dialog->okButton);
    frame();
    frame();
    EXPECT_EQ(dialog->currentPath, dialog->currentPathTextBox->text);
    EXPECT_EQ(platform::resolvePath(dialog->currentPath), platform::resolvePath(characters + "x.xml/"));
    ASSERT_EQ(rowTexts(), std::vector<std::string>{"inner.xml"});
    clickRow(0);
    click(*dialog->okButton);
    frame();
    frame();
    EXPECT_EQ(menu->loadDialog, nullptr);
    ASSERT_NE(menu->character, nullptr);
    EXPECT_EQ(platform::resolvePath(menu->character->filePath), platform::resolvePath(characters + "x.xml/inner.xml"));
}

} // namespace
