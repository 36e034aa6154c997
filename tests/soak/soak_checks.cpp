#include "soak/soak_checks.h"

#include <algorithm>
#include <memory>

#include "render/text_markup.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "tracker/bravui_dice_roller_window.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "tracker/sheet/purse_boxes.h"
#include "tracker/wizard/brav_sub_state_character_creation.h"
#include "ui/game_ui_base_window.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_layout_rectangle.h"
#include "ui/game_ui_tool_tip_interface.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/window_manager.h"

namespace {

std::size_t rowsShown(const EquipmentList& items) {
    std::size_t rows = 0;
    for (const auto& item : items) {
        if (item->id.empty()) continue;
        ++rows;
        if (item->areContentsExpanded) rows += rowsShown(item->contents);
    }
    return rows;
}

std::size_t itemsHeld(const EquipmentList& items) {
    std::size_t count = 0;
    for (const auto& item : items) count += 1 + itemsHeld(item->contents);
    return count;
}

GameUIBaseElement* findIn(GameUIBaseElement* root, const std::string& name) {
    std::vector<GameUIBaseElement*> all;
    SoakSession::collect(root, all);
    for (GameUIBaseElement* element : all) {
        if (element->name == name) return element;
    }
    return nullptr;
}

template <class T>
T* findIn(GameUIBaseElement* root, const std::string& name) {
    return dynamic_cast<T*>(findIn(root, name));
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

} // namespace

CharacterFacts CharacterFacts::of(const CharacterSheet& character) {
    CharacterFacts facts;
    facts.name = character.name;
    facts.experience = character.experience;
    facts.level = character.level;
    facts.currentHitPoints = character.currentHitPoints;
    facts.maximumHitPoints = character.maximumHitPoints;
    const Money& purse = character.wealth.current;
    const std::int32_t coins[5] = {purse.platinum, purse.gold, purse.electrum, purse.silver, purse.copper};
    std::copy(std::begin(coins), std::end(coins), facts.coins);
    facts.items = itemsHeld(character.inventory.items);
    facts.proficiencies = character.proficiencies.size();
    facts.transactions = character.wealth.history.size();
    facts.notes = character.notes;
    facts.biography = character.biography;
    return facts;
}

bool CharacterFacts::operator==(const CharacterFacts& other) const { return differences(other).empty(); }

std::string CharacterFacts::differences(const CharacterFacts& other) const {
    std::string out;
    auto field = [&](const char* what, const std::string& a, const std::string& b) {
        if (a != b) out += std::string(what) + ": \"" + a + "\" | \"" + b + "\"; ";
    };
    field("name", name, other.name);
    field("experience", std::to_string(experience), std::to_string(other.experience));
    field("level", std::to_string(level), std::to_string(other.level));
    field("hit points", std::to_string(currentHitPoints) + "/" + std::to_string(maximumHitPoints),
          std::to_string(other.currentHitPoints) + "/" + std::to_string(other.maximumHitPoints));
    for (int i = 0; i < 5; ++i) field("coins", std::to_string(coins[i]), std::to_string(other.coins[i]));
    field("items", std::to_string(items), std::to_string(other.items));
    field("proficiencies", std::to_string(proficiencies), std::to_string(other.proficiencies));
    field("transactions", std::to_string(transactions), std::to_string(other.transactions));
    field("notes", notes, other.notes);
    field("biography", biography, other.biography);
    return out;
}

std::optional<CharacterFacts> SoakChecks::readFacts(const std::string& path) const {
    const RulesCatalogues& rules = *session_.menu().catalogues;
    CharacterSheet reread(nullptr, rules.classes, rules.proficiencies, rules.equipment, rules.spells);
    if (!reread.load(path)) return std::nullopt;
    return CharacterFacts::of(reread);
}

void SoakChecks::beforeStep() {
    const GameStateMainMenu& menu = session_.menu();
    character_ = menu.character;
    unsaved_ = menu.character && !menu.character->saved;
    path_ = menu.character ? menu.character->filePath : std::string();
    if (menu.character) facts_ = CharacterFacts::of(*menu.character);
    const GameUIBaseElement* focus = menu.windowManager ? menu.windowManager->focusElement : nullptr;
    typing_ = focus != nullptr;
    asked_ = menu.saveQuitDialog != nullptr;
    creating_ = menu.creation != nullptr;
    level_ = menu.character ? menu.character->level : 0;
}

std::vector<std::string> SoakChecks::afterStep() {
    std::vector<std::string> failures;
    checkGivenUp(failures);
    if (session_.quit()) return failures;
    const GameStateMainMenu& menu = session_.menu();
    if (menu.character && menu.character != character_) ++counts_.charactersOpened;
    if (creating_ && !menu.creation) ++counts_.charactersCreated;
    if (menu.character && menu.character == character_ && menu.character->level > level_) ++counts_.levelsGained;
    checkSheet(failures);
    checkShown(failures);
    checkSavedLoadsBack(failures);
    checkWindows(failures);
    return failures;
}

void SoakChecks::checkSheet(std::vector<std::string>& failures) const {
    const GameStateMainMenu& menu = session_.menu();
    if (!menu.character || menu.creation) return;
    BRAVUITabbedFullCharacterSheet* sheet = menu.characterSheet;
    if (!sheet) {
        failures.push_back("a character is open (\"" + menu.character->name + "\") but no sheet shows it");
        return;
    }
    const auto& windows = menu.windowManager->windows;
    const auto sheets = std::count_if(windows.begin(), windows.end(),
                                      [](GameUIBaseElement* w) { return w->name == "characterSheetUI"; });
    if (std::find(windows.begin(), windows.end(), sheet) == windows.end() || sheets != 1) {
        failures.push_back("the sheet is not the one window named characterSheetUI (" + std::to_string(sheets) +
                           " such windows)");
    }
    if (sheet->character != menu.character) failures.push_back("the sheet shows another record than the open one");
}

void SoakChecks::checkShown(std::vector<std::string>& failures) const {
    const GameStateMainMenu& menu = session_.menu();
    BRAVUITabbedFullCharacterSheet* sheet = menu.characterSheet;
    if (!menu.character || menu.creation || !sheet || sheet->character != menu.character) return;
    // A window over the sheet (a level-up's report, a purchase) may change the record before the
    // sheet is built again at its end: the sheet is judged whenever it is the one in use.
    if (menu.windowManager->activeWindow) return;
    const CharacterSheet& character = *menu.character;
    const GameUIBaseElement* focus = menu.windowManager->focusElement;
    auto expect = [&](const char* what, const std::string& shown, const std::string& held) {
        if (shown != held) failures.push_back(std::string(what) + " shown \"" + shown + "\" but held \"" + held + "\"");
    };
    // Judged by the UI objects alive for drawing, not the widgets' fields: what the screen shows.
    const UIHarness& harness = session_.harness();
    auto showsStart = [&](const std::string& start) {
        for (RenderInterface::UIObject* object : harness.objects("TextBox")) {
            if (UIHarness::hasParameter(object, "string") && startsWith(UIHarness::stringOf(object), start)) return true;
        }
        return false;
    };
    // Whole, or (a label kept to one line) cut with "..." where the box ends.
    auto showsCut = [&](const std::string& text) {
        for (RenderInterface::UIObject* object : harness.objects("TextBox")) {
            if (!UIHarness::hasParameter(object, "string")) continue;
            const std::string shown = UIHarness::stringOf(object);
            if (shown == text) return true;
            if (shown.size() > 3 && shown.compare(shown.size() - 3, 3, "...") == 0 &&
                startsWith(text, shown.substr(0, shown.size() - 3)) && shown.size() > 12) {
                return true;
            }
        }
        return false;
    };
    auto expectShown = [&](const char* what, const std::string& text) {
        if (!showsCut(text)) failures.push_back(std::string(what) + " \"" + text + "\" is not on the screen");
    };
    for (const char* caption : BRAVUITabbedFullCharacterSheet::tabCaptions) expectShown("the tab", caption);
    switch (sheet->shownTab) {
    case BRAVUITabbedFullCharacterSheet::CoreTab: {
        expectShown("the name", "[*Name: ]" + literalText(character.name));
        expectShown("the level", "[*Level: ]" + std::to_string(character.level));
        expectShown("the hit points",
                    std::to_string(character.currentHitPoints) + "/" + std::to_string(character.maximumHitPoints));
        const std::string experience = "[*Experience: ]" + std::to_string(character.experience) + "/";
        if (!showsStart(experience)) failures.push_back("the experience \"" + experience + "...\" is not on the screen");
        break;
    }
    case BRAVUITabbedFullCharacterSheet::InventoryTab: {
        const Money& purse = character.wealth.current;
        for (const auto& [name, count] : purseBoxes(purse)) {
            auto* box = findIn<GameUIEditableTextLineBox>(sheet, name);
            if (box && box != focus) expect(name, box->text, std::to_string(count));
        }
        if (auto* list = findIn<GameUIStandardElementList>(sheet, "equipmentList")) {
            expect("inventory rows", std::to_string(list->items.size()),
                   std::to_string(rowsShown(character.inventory.items)));
        }
        break;
    }
    case BRAVUITabbedFullCharacterSheet::BioTab:
        if (auto* box = findIn<GameUIEditableTextLineBox>(sheet, "characterNameTextBox"); box && box != focus)
            expect("name box", box->text, character.name);
        break;
    case BRAVUITabbedFullCharacterSheet::NotesTab:
        if (auto* box = findIn<GameUIScrollableTextBox>(sheet, "notesTextBox"); box && box != focus)
            expect("notes", box->text, character.notes);
        break;
    default:
        break;
    }
}

void SoakChecks::checkGivenUp(std::vector<std::string>& failures) const {
    const GameStateMainMenu& menu = session_.menu();
    const bool replaced = menu.character != character_ || session_.quit();
    if (!character_ || !unsaved_ || !replaced) return;
    // Quitting after the question was answered "Just Quit" gives the edits up as asked.
    if (session_.quit() && asked_) return;
    std::optional<CharacterFacts> written = path_.empty() ? std::nullopt : readFacts(path_);
    if (!written) {
        failures.push_back("a character with unsaved edits was given up unasked and not saved (" +
                           std::string(session_.quit() ? "quit" : "replaced") + ", file \"" + path_ + "\")");
        return;
    }
    // Text being typed when the step began may have been committed by the step itself.
    CharacterFacts expected = facts_;
    if (typing_) {
        expected.name = written->name;
        expected.notes = written->notes;
        expected.biography = written->biography;
        for (int i = 0; i < 5; ++i) expected.coins[i] = written->coins[i];
        expected.experience = written->experience;
        expected.currentHitPoints = written->currentHitPoints;
    }
    if (!(expected == *written)) {
        failures.push_back("a character with unsaved edits was given up and its file lacks them: " +
                           expected.differences(*written));
    }
}

void SoakChecks::checkSavedLoadsBack(std::vector<std::string>& failures) {
    const GameStateMainMenu& menu = session_.menu();
    if (!menu.character || menu.creation || !menu.character->saved || menu.character->filePath.empty()) return;
    const CharacterFacts held = CharacterFacts::of(*menu.character);
    // Read again only when the record or its file may have changed.
    const std::string key = menu.character->filePath + "\n" + held.differences(CharacterFacts{});
    if (key == lastCompared_ && menu.character == character_ && !unsaved_) return;
    lastCompared_ = key;
    ++counts_.filesCompared;
    const std::optional<CharacterFacts> written = readFacts(menu.character->filePath);
    if (!written) {
        failures.push_back("the open character is marked saved but its file \"" + menu.character->filePath +
                           "\" does not load");
        return;
    }
    if (!(held == *written)) {
        failures.push_back("the open character is marked saved but its file loads back different: " +
                           held.differences(*written));
    }
    if (menu.config.LastSavedFilePath == menu.character->filePath) {
        lastSavedPath_ = menu.character->filePath;
        lastSaved_ = *written;
    }
}

std::vector<std::string> SoakChecks::afterRestart() {
    std::vector<std::string> failures;
    const GameStateMainMenu& menu = session_.menu();
    if (!lastSaved_ || menu.config.LastSavedFilePath != lastSavedPath_) return failures;
    if (!menu.character) {
        if (!menu.errorPopup) failures.push_back("the last saved character was not reopened and nothing said why");
        return failures;
    }
    const std::optional<CharacterFacts> written = readFacts(lastSavedPath_);
    if (written && !(CharacterFacts::of(*menu.character) == *written)) {
        failures.push_back("the character reopened differs from its file: " +
                           CharacterFacts::of(*menu.character).differences(*written));
    }
    return failures;
}

void SoakChecks::checkWindows(std::vector<std::string>& failures) const {
    const GameStateMainMenu& menu = session_.menu();
    const WindowManager& manager = *menu.windowManager;
    for (const char* caption : {"Load", "Save", "New", "Roll Dice"}) {
        if (!session_.harness().objectWithString(caption)) {
            failures.push_back(std::string("the strip's \"") + caption + "\" is not on the screen");
        }
    }
    // The active window may be a part of a listed one (an open combo box takes the input).
    if (GameUIBaseElement* active = manager.activeWindow;
        active && std::find(manager.windows.begin(), manager.windows.end(), SoakSession::windowOf(active)) ==
                      manager.windows.end()) {
        failures.push_back("the active window \"" + active->name + "\" is not listed");
    }
    const GameUIBaseElement* menuOwn[] = {menu.buttonsPanel, menu.loadButton,   menu.saveButton,
                                          menu.newButton,    menu.rollDiceButton, menu.saveQuitDialog,
                                          menu.errorPopup,   menu.loadDialog,   menu.characterSheet,
                                          menu.updateDialog, menu.diceRoller,   dynamic_cast<GameUIBaseElement*>(manager.toolTip)};
    for (GameUIBaseElement* window : manager.windows) {
        if (std::find(std::begin(menuOwn), std::end(menuOwn), window) != std::end(menuOwn)) continue;
        // The creation wizard's steps lead on by their Next Step buttons.
        if (menu.creation && window->name == "createAttributesWindow") continue;
        if (menu.creation && window->name == "spellsPickerWindow") continue;
        if (menu.creation && window->name == "domainPickerPanel") continue;
        if (!menu.characterSheet) {
            failures.push_back("the window \"" + window->name + "\" is left open without the sheet that opened it");
            continue;
        }
        std::vector<GameUIBaseElement*> inside;
        SoakSession::collect(window, inside);
        // A button to press, or a box whose text enables one (a domain's Done).
        const bool closable = std::any_of(inside.begin(), inside.end(), [](GameUIBaseElement* e) {
            return !e->disabled && (dynamic_cast<GameUIPushButton*>(e) || dynamic_cast<GameUIEditableTextLineBox*>(e));
        });
        if (!closable) {
            failures.push_back("the window \"" + window->name + "\" has no button to press and no box to type in");
        }
    }
}
