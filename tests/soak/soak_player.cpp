#include "soak/soak_player.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/input/key_codes.h"
#include "rules/character_sheet.h"
#include "tracker/bravui_create_attributes.h"
#include "tracker/rows/bravui_container_list_item.h"
#include "tracker/sheet/bravui_equipment_buy_window.h"
#include "tracker/sheet/bravui_packing_window.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "tracker/ui_attribute_entry_line.h"
#include "tracker/wizard/brav_sub_state_character_creation.h"
#include "tracker/wizard/bravui_arcane_spell_picker.h"
#include "tracker/wizard/bravui_create_bio_information.h"
#include "tracker/wizard/bravui_pick_new_character_class.h"
#include "tracker/wizard/bravui_pick_proficiencies.h"
#include "tracker/wizard/bravui_pick_proficiency_list_item.h"
#include "tracker/wizard/bravui_proficiency_domain_picker.h"
#include "ui/game_ui_base_list_item.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/game_ui_toggle_group.h"
#include "ui/window_manager.h"

namespace {

namespace key = platform::key;

// What a careless typist puts in: markup starters, escapes, accents, quotes, long runs.
const char* const texts[] = {
    "\\ | | pipe| hash# \xC2\xA3 quote\" \xC3\xA9",
    "\\",
    "\\n",
    "<r",
    "<id='x'",
    "[*bold",
    "]",
    "{g",
    "Bob",
    "Sir Bob 2",
    "caf\xC3\xA9 cr\xC3\xA8me",
    "   ",
    "a very long line of text that goes well past the end of any box on the screen and on",
    "%s %d %n",
    "&amp; <tag/>",
    "12",
    "-3",
};

// The words of the long texts (notes and biographies of many lines), the careless typist's
// starters among them.
const char* const words[] = {"the",   "campaign", "of",     "Aldra", "crossed", "river",  "\\", "<r", "[*",
                             "gold:", "12",     "-3",    "&amp;",   "%s",     "notes", "and",
                             "bookkeeper", "Mississippi", "zz", "\"quoted\"", "]", "{g", "1100"};

const char* const numbers[] = {"0", "1", "7", "18", "3", "250", "99999", "-5", "2147483647", "2147483648",
                               "4294967295", "99999999999", "1e3", "", "12abc", " 5"};

const char* const names[] = {"Aldra Venn", "Sir Bob 2", "\\Back\\slash", "<r>Red", "[*Bold]", "Zo\xC3\xAB",
                             "", "Default Character", "a"};

const char* const fileNames[] = {"hero.xml", "mage.xml", "lost.xml", "settings.xml", "broken.xml", "notes.txt",
                                 "nothere.xml", "..", "sir_bob__.xml", "aldra_venn.xml", "default_character.xml"};

struct NamedKey {
    const char* name;
    std::uint8_t code;
};

const NamedKey keys[] = {{"Return", key::Return}, {"Escape", key::Escape}, {"Tab", key::Tab},
                         {"Up", key::Up},         {"Down", key::Down},     {"Left", key::Left},
                         {"Right", key::Right},   {"Back", key::Back},     {"Delete", key::Delete},
                         {"Home", key::Home},     {"End", key::End},       {"NumpadEnter", key::NumpadEnter}};

bool isButton(GameUIBaseElement* e) {
    return dynamic_cast<GameUIPushButton*>(e) || dynamic_cast<GameUIToggleButton*>(e);
}
bool isRow(GameUIBaseElement* e) { return dynamic_cast<GameUIBaseListItem*>(e) != nullptr; }
bool isBox(GameUIBaseElement* e) {
    return dynamic_cast<GameUIEditableTextLineBox*>(e) || dynamic_cast<GameUIScrollableTextBox*>(e);
}

std::string describe(const GameUIBaseElement& element) {
    const GameUIBaseElement* window = SoakSession::windowOf(const_cast<GameUIBaseElement*>(&element));
    return "'" + element.name + "'" + (window && window != &element ? " in '" + window->name + "'" : "");
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace

// "finishsButton" is the dice roller's Finish, which closes it whatever it holds.
const char* const closingControls[] = {"closeButton", "cancelButton", "cencelButton", "closeDialogButton", "finishsButton"};
// "rerollStatsButton" is the "Next Step" of the level-up's steps.
const char* const confirmingControls[] = {"okButton", "doneButton", "finishButton", "nextStepButton",
                                          "rerollStatsButton"};

bool SoakPlayer::isClosingControl(const std::string& name) {
    return std::find(std::begin(closingControls), std::end(closingControls), name) != std::end(closingControls);
}

bool SoakPlayer::isLeavingControl(const std::string& name) {
    return isClosingControl(name) ||
           std::find(std::begin(confirmingControls), std::end(confirmingControls), name) != std::end(confirmingControls);
}

std::string SoakPlayer::step() {
    GameStateMainMenu& menu = session_.menu();
    left_ = Left{};
    entered_ = Entered{};
    filled_ = Filled{};
    packed_ = Packed{};
    handedOff_ = HandedOff{};
    struct Action {
        double weight;
        std::string (SoakPlayer::*play)();
    };
    const bool question = menu.saveQuitDialog || menu.errorPopup;
    const Action actions[] = {
        {30, &SoakPlayer::clickSomething},
        {4, &SoakPlayer::clickAnywhere},
        {9, &SoakPlayer::pressKey},
        {2, &SoakPlayer::holdKey},
        {menu.characterSheet ? 3.0 : 0.0, &SoakPlayer::saveThenTypeBlind},
        {7, &SoakPlayer::typeText},
        {5, &SoakPlayer::pasteText},
        // Oftener with spells picked and not yet committed, whose save a close's question tests.
        {session_.spellPicksPending() ? 40.0 : 0.6, &SoakPlayer::closeWindow},
        {7, &SoakPlayer::stripButton},
        {8, &SoakPlayer::numberIntoBox},
        {menu.creation ? 40.0 : 0.0, &SoakPlayer::moveWizard},
        {menu.loadDialog ? 12.0 : 0.0, &SoakPlayer::moveLoadDialog},
        {menu.characterSheet ? 40.0 : 0.0, &SoakPlayer::moveSheet},
        {question ? (session_.spellPicksPending() ? 30.0 : 8.0) : 0.0, &SoakPlayer::answerQuestion},
        {menu.windowManager->activeWindow && !menu.creation ? 5.0 : 0.0, &SoakPlayer::leaveWindow},
        // A write is held for some twenty steps on the average, the player acting meanwhile.
        {session_.writing() ? 6.0 : 0.0, &SoakPlayer::endWrite},
        // Short spells of a file fault and an unwritable folder; the fault's long enough for a
        // held write to end in it on every fixed seed.
        {session_.fileFault() != SoakSession::FileFault::none ? 4.0 : 0.7, &SoakPlayer::startOrEndFileFault},
        {!session_.lockedFolder().empty() ? 8.0 : 0.7, &SoakPlayer::lockOrUnlockFolder},
    };
    std::vector<double> weights;
    for (const Action& action : actions) weights.push_back(action.weight);
    std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
    const std::string done = (this->*actions[choose(random_)].play)();
    session_.frames(2);
    return done;
}

std::string SoakPlayer::click(GameUIBaseElement& element) {
    const std::string what = describe(element);
    // A leaving control pressed while enabled must close its window.
    // (The creation wizard's steps lead on by their own rules.)
    if (dynamic_cast<GameUIPushButton*>(&element) && isLeavingControl(element.name) && !element.disabled &&
        !session_.menu().creation) {
        GameUIBaseElement* window = SoakSession::windowOf(&element);
        std::vector<GameUIBaseElement*> inside;
        SoakSession::collect(window, inside);
        const bool otherWay = std::any_of(inside.begin(), inside.end(), [](GameUIBaseElement* e) {
            return dynamic_cast<GameUIPushButton*>(e) && isClosingControl(e->name);
        });
        // Only where the window takes the click: an open combo box over it takes it instead.
        const GameUIBaseElement* active = session_.menu().windowManager->activeWindow;
        if (window != &element && (!active || active == window) && (isClosingControl(element.name) || !otherWay)) {
            left_ = Left{window, window->name, SoakSession::kindOf(*window), element.name};
        }
    }
    // A place's Pick in the packing window: the checks judge the pack against the depth bound.
    const GameUIBaseElement* packingWindow = nullptr;
    if (auto* row = dynamic_cast<BRAVUIContainerListItem*>(element.parent); row && row->pickButton == &element) {
        if (auto* window = dynamic_cast<BRAVUIPackingWindow*>(SoakSession::windowOf(&element))) {
            packed_ = Packed{window, window->item, row->item};
            packingWindow = window;
        }
    }
    UIHarness& harness = session_.harness();
    harness.hoverElement(element);
    session_.frame();
    harness.pressButton();
    session_.frame();
    harness.releaseButton();
    session_.frame();
    // A pick that moves the item closes the packing window over the next frames (the window acts
    // on it, reports its close, and is removed): the player waits for the window to answer, so
    // that no next move meets a window about to go.
    for (int i = 0; packingWindow && i < 4 && session_.menu().windowManager->activeWindow == packingWindow; ++i) {
        session_.frame();
    }
    return "click " + what;
}

std::string SoakPlayer::clickNamed(const std::string& name) {
    std::vector<GameUIBaseElement*> found;
    for (GameUIBaseElement* element : session_.elements()) {
        if (element->name == name) found.push_back(element);
    }
    if (found.empty()) return "look for '" + name + "' (none)";
    return click(*found[below(found.size())]);
}

std::string SoakPlayer::clickSomething() {
    // Mostly what the open modal window holds, as a player does; sometimes whatever lies beneath.
    const GameUIBaseElement* active = session_.menu().windowManager->activeWindow;
    const bool inActive = active && chance(0.85);
    std::vector<GameUIBaseElement*> buttons, rows, boxes;
    for (GameUIBaseElement* element : session_.elements()) {
        if (inActive && SoakSession::windowOf(element) != active) continue;
        if (isButton(element)) buttons.push_back(element);
        if (isRow(element)) rows.push_back(element);
        if (isBox(element)) boxes.push_back(element);
    }
    std::vector<GameUIBaseElement*>* lists[] = {&buttons, &buttons, &buttons, &rows, &boxes};
    std::vector<GameUIBaseElement*>& from = *lists[below(5)];
    if (from.empty()) return clickAnywhere();
    return click(*from[below(from.size())]);
}

std::string SoakPlayer::clickAnywhere() {
    const float x = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_);
    const float y = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_);
    UIHarness& harness = session_.harness();
    const bool twice = chance(0.2);
    harness.movePointer(x, y);
    session_.frame();
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        harness.pressButton();
        session_.frame();
        harness.releaseButton();
        session_.frame();
    }
    return std::string(twice ? "double-click" : "click") + " at (" + std::to_string(x) + ", " + std::to_string(y) +
           ")";
}

std::string SoakPlayer::pressKey() {
    const NamedKey& chosen = pick(keys);
    UIHarness& harness = session_.harness();
    harness.pressKey(chosen.code);
    session_.frame();
    harness.releaseKey(chosen.code);
    session_.frame();
    return std::string("key ") + chosen.name;
}

std::string SoakPlayer::saveThenTypeBlind() {
    // Save, then typing on as if a box still had the keys, Return and a paste.
    std::string done = clickNamed("saveButton");
    const std::string text = pick(texts);
    session_.harness().typeQuickly(text);
    session_.frame();
    UIHarness& harness = session_.harness();
    harness.pressKey(key::Return);
    session_.frame();
    harness.releaseKey(key::Return);
    session_.frame();
    const std::string pasted = pick(texts);
    paste(pasted);
    session_.frame();
    return done + ", type " + quoted(text) + ", Return, paste " + quoted(pasted);
}

std::string SoakPlayer::holdKey() {
    const NamedKey& chosen = pick(keys);
    const int frames = 5 + static_cast<int>(below(60));
    UIHarness& harness = session_.harness();
    harness.pressKey(chosen.code);
    session_.frames(frames);
    harness.releaseKey(chosen.code);
    session_.frame();
    return std::string("hold ") + chosen.name + " for " + std::to_string(frames) + " frames";
}

std::string SoakPlayer::typeText() {
    const std::string text = pick(texts);
    session_.harness().typeQuickly(text);
    session_.frame();
    return "type " + quoted(text);
}

std::string SoakPlayer::pasteText() {
    const std::string text = chance(0.3) ? std::string(pick(names)) : std::string(pick(texts));
    paste(text);
    session_.frame();
    return "paste " + quoted(text);
}

std::string SoakPlayer::longText(bool lines) {
    // Up to some thousands of characters, on many lines when pasted (a typist's Return between
    // lines is a key of its own).
    const std::size_t count = 20 + below(lines ? 80 : 30);
    std::string text;
    for (std::size_t line = 0; line < count; ++line) {
        const std::size_t length = 3 + below(20);
        for (std::size_t word = 0; word < length; ++word) text += std::string(word ? " " : "") + pick(words);
        if (lines && line + 1 < count) text += '\n';
        else if (line + 1 < count) text += ' ';
    }
    return text;
}

void SoakPlayer::paste(const std::string& text) {
    const GameUIBaseElement* focus = session_.menu().windowManager->focusElement;
    const bool anyText = (dynamic_cast<const GameUIEditableTextLineBox*>(focus) &&
                          !static_cast<const GameUIEditableTextLineBox*>(focus)->numericOnly) ||
                         (dynamic_cast<const GameUIScrollableTextBox*>(focus) &&
                          !static_cast<const GameUIScrollableTextBox*>(focus)->numericOnly);
    // Text of one byte per character, which every box keeps as it came.
    const bool plain =
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\n'; });
    // The keys go to the active window: a question opened over the box takes them instead.
    const GameUIBaseElement* active = session_.menu().windowManager->activeWindow;
    const bool reached = focus && (!active || active == SoakSession::windowOf(const_cast<GameUIBaseElement*>(focus)));
    if (anyText && plain && reached && !text.empty()) entered_ = Entered{focus, text, true};
    session_.harness().paste(text);
    ++pastes_;
}

std::string SoakPlayer::closeWindow() {
    session_.menu().requestQuit();
    session_.frame();
    return "close the window";
}

std::string SoakPlayer::stripButton() {
    const char* const strip[] = {"saveButton", "saveButton", "saveButton", "loadButton", "loadButton",
                                 "loadButton", "newButton",  "newButton",  "rollDiceButton"};
    return clickNamed(pick(strip));
}

std::string SoakPlayer::fillBox(GameUIBaseElement& box, const std::string& text) {
    std::string done = click(box);
    UIHarness& harness = session_.harness();
    // Emptied as a user does, key by key (Back at the end after End).
    harness.pressKey(key::End);
    harness.releaseKey(key::End);
    const std::size_t length = std::max(dynamic_cast<GameUIEditableTextLineBox*>(&box)
                                            ? dynamic_cast<GameUIEditableTextLineBox*>(&box)->text.size()
                                            : std::size_t{0},
                                        std::size_t{1});
    for (std::size_t i = 0; i < length && i < 40; ++i) {
        harness.pressKey(key::Back);
        session_.frame();
        harness.releaseKey(key::Back);
    }
    session_.frame();
    harness.typeQuickly(text);
    session_.frame();
    if (const auto* line = dynamic_cast<const GameUIEditableTextLineBox*>(&box)) {
        filled_ = Filled{box.name, SoakSession::kindOf(*SoakSession::windowOf(&box)), text, line->text};
    }
    const NamedKey ends[] = {{"Return", key::Return}, {"Tab", key::Tab}, {"nothing", 0}};
    const NamedKey& end = pick(ends);
    if (end.code) {
        harness.pressKey(end.code);
        session_.frame();
        harness.releaseKey(end.code);
    }
    session_.frame();
    return done + ", empty it, type " + quoted(text) + ", " + end.name;
}

std::string SoakPlayer::numberIntoBox() {
    const GameUIBaseElement* active = session_.menu().windowManager->activeWindow;
    std::vector<GameUIBaseElement*> boxes;
    for (GameUIBaseElement* element : session_.elements()) {
        if (active && SoakSession::windowOf(element) != active) continue;
        if (dynamic_cast<GameUIEditableTextLineBox*>(element)) boxes.push_back(element);
    }
    if (boxes.empty()) return pressKey();
    return fillBox(*boxes[below(boxes.size())], chance(0.85) ? pick(numbers) : pick(texts));
}

std::string SoakPlayer::moveWizard() {
    BRAVSubStateCharacterCreation* wizard = session_.menu().creation;
    if (!wizard) return pressKey();
    if (BRAVUICreateAttributes* step = wizard->attributesWindow) {
        if (chance(0.8)) {
            const char* const scores[] = {"18", "17", "16", "15", "14", "13", "12", "9", "3", "20", "x"};
            UIAttributeEntryLine* row = step->rows[below(step->rows.size())];
            if (row && row->valueBox) return fillBox(*row->valueBox, pick(scores));
        }
        return click(*step->nextStepButton);
    }
    // Opens the combo box and mostly chooses in the same move, as a player does (left open, the
    // next move elsewhere closes it): an option at random, or as often the one named preferred.
    auto choose = [&](GameUIComboBox* combo, const std::string& preferred) -> std::string {
        if (!combo) return pressKey();
        std::string opened;
        if (!combo->isOpen()) {
            opened = click(*combo->showToggle);
            if (!combo->isOpen() || chance(0.3)) return opened;
            opened += ", then ";
        }
        auto& options = combo->optionsGroup->buttons;
        if (options.empty()) return opened + click(*combo->showToggle);
        const auto named = std::find_if(options.begin(), options.end(),
                                        [&](GameUIBaseElement* option) { return option->name == preferred; });
        if (named != options.end() && chance(0.75)) return opened + click(**named);
        return opened + click(*options[below(options.size())]);
    };
    if (BRAVUIPickNewCharacterClass* step = wizard->classWindow) {
        // Mostly on once a class and a template show; else a class (the template box waits for
        // one) or, with one shown, mostly a template. The careless moves around the step undo
        // the choices often enough that, chosen at random, it took a third of a run. Most of the
        // classes chosen are the mage, the one with arcane spells, so that the wizard's spell
        // step and the level-ups' spell pickers come often.
        if (!step->nextStepButton->disabled && chance(0.6)) return click(*step->nextStepButton);
        const std::size_t which = below(10);
        if (which == 0) return click(*step->nextStepButton);
        if (step->templateCombo->disabled || which < 3) return choose(step->classCombo, "Mage");
        return choose(step->templateCombo, "");
    }
    if (BRAVUIPickProficiencies* step = wizard->proficiencyWindow) {
        if (BRAVUIProficiencyDomainPicker* domain = step->domainPicker) {
            if (chance(0.6)) return fillBox(*domain->domainLine, "Field " + std::to_string(below(50)));
            return click(*domain->doneButton);
        }
        if (step->picksLeft > 0 && step->availableList && !step->availableList->items.empty() && chance(0.85)) {
            auto& items = step->availableList->items;
            auto* row = dynamic_cast<BRAVUIPickProficiencyListItem*>(items[below(items.size())]);
            if (row && row->pickDumpButton) return click(*row->pickDumpButton);
        }
        return click(*step->nextStepButton);
    }
    if (BRAVUIArcaneSpellPicker* step = wizard->spellWindow) return moveSpellPicker(*step);
    if (BRAVUICreateBioInformation* step = wizard->bioWindow) {
        const std::size_t which = below(7);
        if (which < 3) return fillBox(*step->nameBox, pick(names));
        if (which == 3) return fillBox(*step->ageBox, pick(numbers));
        if (which == 4) return fillBox(*step->beliefBox, pick(texts));
        if (which == 5) return writeLongText(*step->bioBox);
        return click(*step->nextStepButton);
    }
    session_.frame();
    return "wait for the wizard";
}

std::string SoakPlayer::moveSpellPicker(BRAVUIArcaneSpellPicker& picker) {
    auto rowOf = [&](GameUIStandardElementList* list) -> GameUIBaseElement* {
        return list && !list->items.empty() ? list->items[below(list->items.size())] : nullptr;
    };
    const std::size_t which = below(10);
    if (which < 3) {
        if (GameUIBaseElement* row = rowOf(picker.toPickList)) return click(*row);
    }
    if (which < 5) return click(*picker.pickButton);
    if (which == 5) {
        if (GameUIBaseElement* row = rowOf(picker.knownList)) return click(*row);
    }
    if (which < 7) return click(*picker.dropButton);
    if (which < 9) return click(*picker.rollButton);
    return click(*picker.nextStepButton);
}

std::string SoakPlayer::moveLoadDialog() {
    GameUILoadFileDialog* dialog = session_.menu().loadDialog;
    if (!dialog) return pressKey();
    const std::size_t which = below(10);
    if (which < 4 && dialog->fileNameList) {
        std::vector<GameUIBaseElement*> rows;
        for (GameUIBaseElement* element : session_.elements()) {
            if (isRow(element) && SoakSession::windowOf(element) == dialog) rows.push_back(element);
        }
        if (!rows.empty()) return click(*rows[below(rows.size())]);
    }
    if (which < 6 && dialog->currentFileTextBox) return fillBox(*dialog->currentFileTextBox, pick(fileNames));
    if (which == 6 && dialog->currentPathTextBox) {
        // Described without the folder's name, which differs from run to run.
        const std::string done = fillBox(*dialog->currentPathTextBox, session_.shelf());
        return done.substr(0, done.find(", type ")) + ", type the shelf's folder";
    }
    if (which == 7 && dialog->cancelButton) return click(*dialog->cancelButton);
    return dialog->okButton ? click(*dialog->okButton) : pressKey();
}

std::string SoakPlayer::packDeepest(BRAVUIPackingWindow& window) {
    BRAVUIContainerListItem* deepest = nullptr;
    for (GameUIBaseListItem* item : window.list->items) {
        auto* row = dynamic_cast<BRAVUIContainerListItem*>(item);
        if (row && (!deepest || row->nestingDepth > deepest->nestingDepth)) deepest = row;
    }
    if (!deepest) return pressKey();
    // Sometimes the place on the level above the deepest, the lowest that takes an item.
    const auto& rows = window.list->items;
    const auto at = std::find(rows.begin(), rows.end(), deepest);
    if (at != rows.begin() && chance(0.4)) {
        auto* above = dynamic_cast<BRAVUIContainerListItem*>(*(at - 1));
        if (above && above->nestingDepth + 1 == deepest->nestingDepth) deepest = above;
    }
    // A row out of view has no buttons: the list's down arrow brings it into view, a row a click.
    // A pick of the step before may close the window during any of those clicks' frames, rows and
    // all.
    const std::string done = "scroll the places";
    const auto open = [&] { return session_.menu().windowManager->activeWindow == &window; };
    GameUIScrollBar* bar = window.list->scrollBar;
    for (std::size_t i = 0; open() && i < window.list->items.size() && !deepest->pickButton && bar && bar->incrementButton;
         ++i) {
        click(*bar->incrementButton);
    }
    if (!open()) return done + " (the window closed)";
    if (!deepest->pickButton) return done + " (the deepest place never came into view)";
    // The pick may close the window, rows and all.
    const std::string where = " to a place " + std::to_string(deepest->nestingDepth) + " rows in, and ";
    return done + where + click(*deepest->pickButton);
}

std::string SoakPlayer::moveSheet() {
    GameStateMainMenu& menu = session_.menu();
    BRAVUITabbedFullCharacterSheet* sheet = menu.characterSheet;
    if (!sheet) return pressKey();
    // A window of the sheet is open: pick in its lists, press its buttons, fill its boxes as it
    // asks, or press what ends it.
    if (GameUIBaseElement* active = menu.windowManager->activeWindow) {
        if (auto* packing = dynamic_cast<BRAVUIPackingWindow*>(active); packing && chance(0.5)) {
            return packDeepest(*packing);
        }
        // A level-up's spell picker, mostly by its own moves.
        if (auto* picker = dynamic_cast<BRAVUIArcaneSpellPicker*>(active); picker && chance(0.8)) {
            return moveSpellPicker(*picker);
        }
        std::vector<GameUIBaseElement*> inside, boxes, rows, buttons;
        SoakSession::collect(SoakSession::windowOf(active), inside);
        for (GameUIBaseElement* element : inside) {
            if (dynamic_cast<GameUIEditableTextLineBox*>(element)) boxes.push_back(element);
            if (isRow(element)) rows.push_back(element);
            if (dynamic_cast<GameUIPushButton*>(element) && !isLeavingControl(element->name)) buttons.push_back(element);
        }
        const char* const amounts[] = {"3000", "20000", "150000", "5", "12", "1", "40", "999999999"};
        const char* const experience[] = {"3000", "20000", "150000", "999999999"};
        const std::size_t which = below(10);
        // Experience earned, enough for a level or more, and mostly kept.
        if (active->name == "addExperienceWindow" && !boxes.empty() && which < 8) {
            if (which < 4) return fillBox(*boxes.front(), pick(experience));
            return clickNamed("finishButton");
        }
        if (which < 3 && !rows.empty()) return click(*rows[below(rows.size())]);
        // In the shop mostly Acquire or Buy for the row chosen, and the price or details mostly
        // confirmed, so that characters gain items over a run.
        if (auto* shop = dynamic_cast<BRAVUIEquipmentBuyWindow*>(active); shop && which < 6) {
            // An item picked first, as a player does: with no row chosen Acquire and Buy do nothing.
            std::vector<GameUIBaseElement*> items;
            if (shop->equipmentList) SoakSession::collect(shop->equipmentList, items);
            items.erase(std::remove_if(items.begin(), items.end(), [](GameUIBaseElement* e) { return !isRow(e); }),
                        items.end());
            if (!shop->selectedRecord() && !items.empty()) return click(*items[below(items.size())]);
            return clickNamed(chance(0.5) ? "acquireButton" : "buyButton");
        }
        if ((active->name == "confirmEquipmentPriceAndNameWindow" || active->name == "confirmAcquireEquipmentDetailsWindow") &&
            which < 6) {
            return clickNamed("doneButton");
        }
        if (which < 5 && !buttons.empty()) return click(*buttons[below(buttons.size())]);
        if (which < 7 && !boxes.empty()) return fillBox(*boxes[below(boxes.size())], pick(amounts));
        return leaveWindow();
    }
    const std::size_t which = below(26);
    if (which < 3) return click(*sheet->tabButtons[below(sheet->tabButtons.size())]);
    if (which >= 20) {
        // A long note or biography, pasted or typed into its box, often saved at once; or typed
        // in the hand-off that clicks another tab.
        const bool handOff = which >= 24;
        const bool notes = handOff ? chance(0.3) : which % 2 == 0;
        const auto tab = notes ? BRAVUITabbedFullCharacterSheet::NotesTab : BRAVUITabbedFullCharacterSheet::BioTab;
        if (sheet->shownTab != tab) return click(*sheet->tabButtons[tab]);
        GameUIBaseElement* box = nullptr;
        for (GameUIBaseElement* element : session_.elements()) {
            if (SoakSession::windowOf(element) == sheet && element->name == (notes ? "notesTextBox" : "bioTextBox")) {
                box = element;
            }
        }
        if (!box) return "look for the " + std::string(notes ? "notes" : "biography") + " box (none)";
        if (handOff) return typeThenClickTab(*box, notes ? "notes" : "biography");
        std::string done = writeLongText(*box);
        if (chance(0.6)) done += ", then " + clickNamed("saveButton");
        return done;
    }
    if (which < 7) {
        // A row of the tab shown: what the inventory's buttons act on; on the inventory now and
        // then packed at once, so that packing meets the containers a character holds.
        const bool pack = sheet->shownTab == BRAVUITabbedFullCharacterSheet::InventoryTab && chance(0.3);
        std::vector<GameUIBaseElement*> rows;
        for (GameUIBaseElement* element : session_.elements()) {
            if (isRow(element) && SoakSession::windowOf(element) == sheet) rows.push_back(element);
        }
        if (!rows.empty()) {
            const std::string done = click(*rows[below(rows.size())]);
            return pack ? done + ", then " + clickNamed("packButton") : done;
        }
    }
    // The sheet's own actions, each on its tab: level-ups, experience, hit points, buys, sales,
    // packing, payments. One whose tab is not shown shows that tab.
    using Sheet = BRAVUITabbedFullCharacterSheet;
    struct Action {
        const char* button;
        Sheet::Tab tab;
    };
    // Mostly the Core tab's experience and level-ups, so that characters grow over a run.
    const Action core[] = {{"levelUpButton", Sheet::CoreTab}, {"levelUpButton", Sheet::CoreTab},
                           {"addXPButton", Sheet::CoreTab},   {"addXPButton", Sheet::CoreTab},
                           {"editHPButton", Sheet::CoreTab}};
    const Action inventory[] = {
        {"addButton", Sheet::InventoryTab},       {"addButton", Sheet::InventoryTab},
        {"addButton", Sheet::InventoryTab},       {"sellButton", Sheet::InventoryTab},
        {"sellButton", Sheet::InventoryTab},      {"packButton", Sheet::InventoryTab},
        {"packButton", Sheet::InventoryTab},      {"packButton", Sheet::InventoryTab},
        {"expendButton", Sheet::InventoryTab},    {"equipButton", Sheet::InventoryTab},
        {"renameButton", Sheet::InventoryTab},    {"spendButton", Sheet::InventoryTab},
        {"earnButton", Sheet::InventoryTab},      {"transactionsButton", Sheet::InventoryTab},
        {"expandContentsButton", Sheet::InventoryTab}, {"shuffleUpButton", Sheet::InventoryTab},
        {"shuffleDownButton", Sheet::InventoryTab},
    };
    const Action& action = chance(0.45) ? pick(core) : pick(inventory);
    if (sheet->shownTab != action.tab) return click(*sheet->tabButtons[action.tab]);
    return clickNamed(action.button);
}

std::string SoakPlayer::writeLongText(GameUIBaseElement& box) {
    std::string done = click(box);
    // The box takes the keys from the frame after the click's.
    session_.frame();
    const bool pasted = chance(0.6);
    const std::string text = longText(pasted);
    if (pasted) {
        paste(text);
    } else {
        typeAtFullSpeed(text);
    }
    session_.frame();
    return done + (pasted ? ", paste " : ", type ") + std::to_string(text.size()) + " characters in " +
           std::to_string(std::count(text.begin(), text.end(), '\n') + 1) + " lines";
}

std::string SoakPlayer::typeThenClickTab(GameUIBaseElement& box, const std::string& place) {
    BRAVUITabbedFullCharacterSheet& sheet = *session_.menu().characterSheet;
    std::string done = click(box);
    session_.frame();
    const GameUIBaseElement* focus = session_.menu().windowManager->focusElement;
    GameUIBaseElement& tab = *sheet.tabButtons[below(BRAVUITabbedFullCharacterSheet::BioTab)];
    const std::string text = longText(false);
    UIHarness& harness = session_.harness();
    harness.hoverElement(tab);
    // Every key of the text, then the press on the tab, in one poll: before any frame has taken
    // the keys, the box goes with its tab.
    harness.typeQuicklyThenClick(text);
    if (focus == &box) {
        handedOff_ = HandedOff{place, text, tab.name};
        ++handOffs_;
    }
    session_.frame();
    return done + ", type " + std::to_string(text.size()) + " characters and click '" + tab.name +
           "' in one hand-off";
}

void SoakPlayer::typeAtFullSpeed(const std::string& text) {
    const GameUIBaseElement* focus = session_.menu().windowManager->focusElement;
    const GameUIBaseElement* active = session_.menu().windowManager->activeWindow;
    const bool reached = focus && (!active || active == SoakSession::windowOf(const_cast<GameUIBaseElement*>(focus)));
    session_.harness().typeQuickly(text);
    if (reached && dynamic_cast<const GameUIScrollableTextBox*>(focus)) entered_ = Entered{focus, text, false};
}

namespace {

// What goes wrong in the saves of character files, as a step tells it.
std::string faultText(SoakSession::FileFault fault) {
    switch (fault) {
    case SoakSession::FileFault::diskFullPartway: return "the disk is full partway through a write";
    case SoakSession::FileFault::flushFails: return "a flush to disk fails";
    case SoakSession::FileFault::renameFails: return "a rename fails";
    case SoakSession::FileFault::none: break;
    }
    return "nothing fails";
}

} // namespace

std::string SoakPlayer::endWrite() {
    const SoakSession::FileFault fault = session_.fileFault();
    session_.endWrite();
    session_.frame();
    return fault != SoakSession::FileFault::none ? "the write ends (" + faultText(fault) + ")" : "the write ends";
}

std::string SoakPlayer::startOrEndFileFault() {
    using Fault = SoakSession::FileFault;
    if (session_.fileFault() != Fault::none) {
        session_.setFileFault(Fault::none);
        session_.frame();
        return "the file faults end";
    }
    const Fault faults[] = {Fault::diskFullPartway, Fault::flushFails, Fault::renameFails};
    const Fault fault = pick(faults);
    session_.setFileFault(fault);
    session_.frame();
    return "from now on " + faultText(fault);
}

std::string SoakPlayer::lockOrUnlockFolder() {
    if (!session_.lockedFolder().empty()) {
        const std::string folder = session_.withoutFolders(session_.lockedFolder());
        session_.unlockFolder();
        session_.frame();
        return "the folder " + folder + " is made writable again";
    }
    // Mostly the open character's own folder.
    const CharacterSheet* character = session_.menu().character;
    std::string folder;
    if (character && !character->filePath.empty() && chance(0.8)) {
        folder = character->filePath.substr(0, character->filePath.find_last_of('/') + 1);
    } else {
        const std::vector<std::string> folders = session_.characterFolders();
        folder = folders[below(folders.size())];
    }
    session_.lockFolder(folder);
    session_.frame();
    return "the folder " + session_.withoutFolders(folder) + " is made read-only" +
           (session_.lockedFolder().empty() ? " (not there, or written all the same by this user)" : "");
}

std::string SoakPlayer::leaveWindow() {
    GameUIBaseElement* active = session_.menu().windowManager->activeWindow;
    if (!active) return pressKey();
    std::vector<GameUIBaseElement*> inside, ways;
    SoakSession::collect(SoakSession::windowOf(active), inside);
    for (GameUIBaseElement* element : inside) {
        if (dynamic_cast<GameUIPushButton*>(element) && isLeavingControl(element->name)) ways.push_back(element);
    }
    if (ways.empty()) return pressKey();
    return click(*ways[below(ways.size())]);
}

std::string SoakPlayer::answerQuestion() {
    GameStateMainMenu& menu = session_.menu();
    GameUIBaseElement* dialog = menu.saveQuitDialog ? static_cast<GameUIBaseElement*>(menu.saveQuitDialog)
                                                    : static_cast<GameUIBaseElement*>(menu.errorPopup);
    if (!dialog) return pressKey();
    std::vector<GameUIBaseElement*> buttons;
    std::vector<GameUIBaseElement*> all;
    SoakSession::collect(dialog, all);
    for (GameUIBaseElement* element : all) {
        if (dynamic_cast<GameUIPushButton*>(element)) buttons.push_back(element);
    }
    if (buttons.empty()) return pressKey();
    // Spells picked and not yet committed are mostly kept: their save is what the question tests.
    if (session_.spellPicksPending() && menu.saveQuitDialog && chance(0.8)) {
        return click(*menu.saveQuitDialog->okButton);
    }
    return click(*buttons[below(buttons.size())]);
}
