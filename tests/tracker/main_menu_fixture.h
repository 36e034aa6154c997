#pragma once
// The main-menu state driven by the real state manager over the UI harness: a fresh per-user
// folder, an updater folder of the test's own, and frames that run the state then the hand-off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_state_manager.h"
#include "app/user_folder_guard.h"
#include "platform/input/key_codes.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "support/job_gate.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"
#include "tracker/brav_config.h"
#include "tracker/catalogue_preload.h"
#include "tracker/game_state_main_menu.h"
#include "tracker/bravui_create_attributes.h"
#include "tracker/wizard/brav_sub_state_character_creation.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/game_ui_push_button.h"
#include "ui/window_manager.h"

class MainMenuTest : public ::testing::Test {
protected:
    static UIHarness::Options harnessOptions() {
        UIHarness::Options options;
        // The state makes its own tool tip.
        options.toolTip = false;
        return options;
    }

    ~MainMenuTest() override {
        saveGate.reset();
        manager.clearStates();
    }

    // Writes the settings file the state will load, naming lastSaved.
    void writeSettings(const std::string& lastSaved) {
        BRAVConfig settings(harness.context().updatePool, "BRAV Zoderud");
        settings.loadDefaults(3, 1280, 1024);
        settings.LastSavedFilePath = lastSaved;
        ASSERT_TRUE(settings.save());
    }

    std::string savedLastPath() {
        BRAVConfig settings(harness.context().updatePool, "BRAV Zoderud");
        settings.load();
        return settings.LastSavedFilePath;
    }

    // Walks the state through loading and entering, as the front end reports it loaded.
    void start() {
        manager.createStates();
        menu = static_cast<GameStateMainMenu*>(manager.findState("mainMenuState"));
        ASSERT_NE(menu, nullptr);
        menu->updaterFolder = updaterFolder.path();
        harness.renderInterface().publishRenderStateStatus(BaseState::Loaded);
        harness.renderInterface().swapFrame();
        for (int i = 0; i < 5 && menu->status() != BaseState::Running; ++i) frame();
        ASSERT_EQ(menu->status(), static_cast<std::uint32_t>(BaseState::Running));
    }

    // One update of the state, then the hand-off. A file the update began writing beside the
    // frames is written before the hand-off, as by a disk that keeps up with the frames, so its
    // result is taken by the next update whatever the machine's load; unless the test holds the
    // writes (holdWrites).
    void frame() {
        manager.update(UIHarness::frameTime);
        if (menu && !saveGate) menu->saveJob.wait();
        harness.step();
    }

    // From now on each write of a save waits until the test lets it go (saveGate->release()),
    // frames going on meanwhile.
    void holdWrites() { saveGate = std::make_unique<JobGate>(menu->saveJob); }

    // Press and release over the element, a frame between each, as a user clicks.
    void click(const GameUIBaseElement& element) {
        harness.hoverElement(element);
        frame();
        harness.pressButton();
        frame();
        harness.releaseButton();
    }

    // Ctrl+V with text on the clipboard, a frame after each key, as a user pastes.
    void pasteWithKeys(const std::string& text) {
        harness.osInterface().clipboard = text;
        harness.pressKey(platform::key::LeftControl);
        frame();
        harness.pressKey(platform::key::V);
        frame();
        harness.releaseKey(platform::key::V);
        harness.releaseKey(platform::key::LeftControl);
        frame();
    }

    // Load, as a user clicks it; the dialog it opens.
    GameUILoadFileDialog* openLoadDialog() {
        click(*menu->loadButton);
        frame();
        frame();
        EXPECT_NE(menu->loadDialog, nullptr);
        return menu->loadDialog;
    }

    // Load, then folder + name chosen in its dialog and Open pressed.
    void loadFromDialog(const std::string& folder, const std::string& name) {
        ASSERT_NE(openLoadDialog(), nullptr);
        chooseInLoadDialog(folder, name);
    }

    // folder + name chosen in the open Load dialog and Open pressed.
    void chooseInLoadDialog(const std::string& folder, const std::string& name) {
        GameUILoadFileDialog* dialog = menu->loadDialog;
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentPath(folder);
        dialog->currentFileTextBox->setText(name);
        click(*dialog->okButton);
        frame();
        frame();
    }

    // Presses OK on the error popup shown (at start, for a remembered file that is gone).
    void closeErrorPopup() {
        ASSERT_NE(menu->errorPopup, nullptr);
        click(*menu->errorPopup->okButton);
        frame();
        frame();
        ASSERT_EQ(menu->errorPopup, nullptr);
    }

    // A default character named name saved to path (over catalogues of its own), for the menu to
    // reopen at start.
    static void saveCharacterNamed(const std::string& path, const std::string& name) {
        auto catalogues = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
        CharacterSheet sheet(nullptr, catalogues->classes, catalogues->proficiencies, catalogues->equipment,
                             catalogues->spells);
        sheet.name = name;
        ASSERT_TRUE(sheet.save(path));
    }

    // A default character over the menu's catalogues, not yet the menu's.
    CharacterSheet* makeSheet() const {
        const RulesCatalogues& c = *menu->catalogues;
        return new CharacterSheet(nullptr, c.classes, c.proficiencies, c.equipment, c.spells);
    }

    // A character made the menu's open one, bound to path (unless empty), with its saved flag as given.
    CharacterSheet* giveCharacter(const std::string& path, bool saved) {
        menu->character = makeSheet();
        if (!path.empty()) menu->character->setFilePath(path);
        menu->character->saved = saved;
        return menu->character;
    }

    std::size_t windowsNamed(const std::string& name) const {
        std::size_t count = 0;
        for (GameUIBaseElement* window : menu->windowManager->windows) {
            if (window->name == name) ++count;
        }
        return count;
    }

    UserFolder userFolder;
    TempFolder updaterFolder;
    TempFolder files;
    UIHarness harness{harnessOptions()};
    // The catalogues' load the program starts before the menu exists (none: the menu loads them).
    std::shared_ptr<CataloguePreload> cataloguePreload;
    GameStateManager manager{harness.context().updatePool, &harness.context(),
                             [this](GameStateManager* owner, ThreadResourcePool* pool) -> BaseState* {
                                 return new GameStateMainMenu(owner, pool, "mainMenuState", cataloguePreload);
                             },
                             &harness.renderInterface()};
    GameStateMainMenu* menu = nullptr;
    std::unique_ptr<JobGate> saveGate;
};
