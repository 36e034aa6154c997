#include "soak/soak_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "render/text_markup.h"
#include "rules/character_class.h"
#include "rules/character_class_level.h"
#include "rules/character_sheet.h"
#include "rules/equipment.h"
#include "rules/rules_catalogues.h"
#include "soak/soak_player.h"
#include "tracker/bravui_dice_roller_window.h"
#include "tracker/sheet/bravui_confirm_sale_price_window.h"
#include "tracker/sheet/bravui_core_stats_tab.h"
#include "tracker/sheet/bravui_packing_window.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "tracker/sheet/purse_boxes.h"
#include "tracker/ui_attribute_entry_line.h"
#include "tracker/wizard/brav_sub_state_character_creation.h"
#include "tracker/wizard/bravui_create_bio_information.h"
#include "ui/game_ui_base_list_item.h"
#include "ui/game_ui_base_window.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_layout_rectangle.h"
#include "ui/game_ui_tool_tip_interface.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/window_manager.h"

#include <sys/stat.h>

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

// The places of the sheet's text boxes that write what they show straight into the record.
const std::pair<const char*, const char*> sheetTextBoxes[] = {
    {"characterNameTextBox", "name"}, {"beliefTextBox", "belief"},     {"instinctTextBox", "instinct"},
    {"opinionTextBox", "opinion"},    {"bioTextBox", "biography"},     {"notesTextBox", "notes"}};

std::optional<std::string> boxText(const GameUIBaseElement* element) {
    if (auto* line = dynamic_cast<const GameUIEditableTextLineBox*>(element)) return line->text;
    if (auto* box = dynamic_cast<const GameUIScrollableTextBox*>(element)) return box->text.str();
    return std::nullopt;
}

// Where each item lies (its container's id, or none), sorted: what packing changes and a
// reordering does not.
void packingOf(const EquipmentList& items, const std::string& in, std::vector<std::string>& out) {
    for (const auto& item : items) {
        out.push_back(in + ">" + item->id);
        packingOf(item->contents, item->id, out);
    }
}

// Notes where each item of list lies (held by holder, depth holders down) and returns how many
// levels lie below the list's items: the soak's own walk of the tree, not the rules' reckoning.
int placeAll(const EquipmentList& list, const void* holder, int depth,
             std::map<const void*, SoakChecks::Placed>& out) {
    int height = 0;
    for (const auto& item : list) {
        const int below = item->contents.empty() ? 0 : 1 + placeAll(item->contents, item.get(), depth + 1, out);
        out[item.get()] = SoakChecks::Placed{holder, depth, below};
        height = std::max(height, below);
    }
    return height;
}

// The holder of the item that lies in list, or of which list is the contents; whether found.
bool holderOf(const EquipmentList& list, const void* holder, const void* item, const void*& found) {
    for (const auto& entry : list) {
        if (entry.get() == item) {
            found = holder;
            return true;
        }
        if (holderOf(entry->contents, entry.get(), item, found)) return true;
    }
    return false;
}

std::string packingOf(const CharacterSheet& character) {
    std::vector<std::string> places;
    packingOf(character.inventory.items, "", places);
    std::sort(places.begin(), places.end());
    std::string out;
    for (const std::string& place : places) out += place + "\n";
    return out;
}

std::optional<std::string> fileBytes(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A text as a failure shows it: a long one by its length and start.
std::string shortened(const std::string& text) {
    return text.size() <= 200 ? "\"" + text + "\""
                              : std::to_string(text.size()) + " characters \"" + text.substr(0, 80) + "...\"";
}

std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
}

} // namespace

std::string SoakChecks::Coverage::text() const {
    std::string faults;
    for (const auto& [fault, count] : fileFaultsMet) faults += (faults.empty() ? "" : ", ") + fault + " " + std::to_string(count);
    std::string overlaps;
    for (const char* kind : overlapKinds) {
        const auto found = overlapped.find(kind);
        overlaps += std::string(overlaps.empty() ? "" : ", ") + kind + " " +
                    std::to_string(found == overlapped.end() ? 0 : found->second);
    }
    return "screens " + std::to_string(screens.size()) + " [" + joined(screens) + "]; tabs " +
           std::to_string(tabs.size()) + " [" + joined(tabs) + "]; wizard steps " + std::to_string(wizardSteps.size()) +
           " [" + joined(wizardSteps) + "]; New " + std::to_string(newCharacters) + ", created " +
           std::to_string(charactersCreated) + ", saves " + std::to_string(saves) + ", loads " + std::to_string(loads) +
           ", Save & Quit " + std::to_string(saveAndQuits) + " (with spell picks pending: " +
           std::to_string(spellPicksSavedInWizard) + " in the wizard, " + std::to_string(spellPicksSavedOnSheet) +
           " on the sheet), Just Quit " + std::to_string(justQuits) +
           ", quits unasked " + std::to_string(quitsUnasked) + ", level-ups " + std::to_string(levelUps) + ", buys " +
           std::to_string(buys) + ", sales " + std::to_string(sales) + ", packings " + std::to_string(packings) +
           " (" + std::to_string(packedToTheBound) + " to the deepest level, " + std::to_string(packsRefusedTooDeep) +
           " refused as too deep)" +
           ", payments " + std::to_string(payments) + ", files compared " + std::to_string(filesCompared) +
           ", saves overlapped by " + overlaps + ", failed writes " + std::to_string(failedWrites) + " (" + faults +
           "); windows left " + std::to_string(windowsLeft.size()) + " [" + joined(windowsLeft) + "]" +
           ", longest notes saved " + std::to_string(longestNotesSaved) + ", longest biography saved " +
           std::to_string(longestBiographySaved);
}

SoakChecks::~SoakChecks() {
    // From the signal's side, in the order every connection takes its locks (signal, then these
    // slots); the slots' own end would take them the other way round.
    if (!session_.running()) return;
    GameStateMainMenu& menu = session_.menu();
    if (menu.saveButton) menu.saveButton->clickSignal.disconnect(this);
    if (menu.saveQuitDialog) menu.saveQuitDialog->eventSignal.disconnect(this);
}

void SoakChecks::onAnswer(UIEvent::Data& event) { answer_ = event.name; }

void SoakChecks::onSaveClicked(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) ++saveClicks_;
}

std::optional<RecordText> SoakChecks::fileText(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    const RulesCatalogues& rules = *session_.menu().catalogues;
    CharacterSheet reread(nullptr, rules.classes, rules.proficiencies, rules.equipment, rules.spells);
    if (!reread.load(path)) return std::nullopt;
    return RecordText::of(reread);
}

void SoakChecks::beforeStep() {
    GameStateMainMenu& menu = session_.menu();
    const CharacterSheet* character = menu.character;
    before_ = Before{};
    answer_.clear();
    before_.character = character != nullptr;
    before_.generation = menu.characterGeneration;
    before_.asked = menu.saveQuitDialog != nullptr;
    before_.creating = menu.creation != nullptr;
    before_.loading = menu.loadDialog != nullptr;
    before_.spellPicks = session_.spellPicksPending();
    // The question's answer as its own signal gives it (connected anew: a dialog may take the
    // address of one gone).
    if (menu.saveQuitDialog) {
        menu.saveQuitDialog->eventSignal.disconnect(this);
        menu.saveQuitDialog->eventSignal.connect(this, &SoakChecks::onAnswer);
    }
    // The Saves clicked, however the click came (a click anywhere may land on the button).
    saveClicks_ = 0;
    if (menu.saveButton) {
        menu.saveButton->clickSignal.disconnect(this);
        menu.saveButton->clickSignal.connect(this, &SoakChecks::onSaveClicked);
    }
    before_.writing = session_.writing();
    before_.writesEnded = session_.writesEnded();
    before_.fileFault = session_.fileFault();
    before_.failedCalls = session_.failedCalls();
    before_.lockedFolder = session_.lockedFolder();
    before_.errorShown = menu.errorPopup != nullptr;
    if (!filesSeen_) {
        // The start: the files as they lie, and the character the settings name.
        std::vector<std::string> ignored;
        checkFilesWritten(ignored);
        savedOrLoaded_.insert(menu.config.LastSavedFilePath);
    }
    if (!character) return;
    before_.path = character->filePath;
    before_.unsaved = !character->saved;
    // The record as the last check wrote it out, when nothing has run since.
    if (after_ && afterGeneration_ == before_.generation && afterRecord_ == character) {
        before_.record = std::move(*after_);
    } else {
        before_.record = RecordText::of(*character);
    }
    before_.level = character->level;
    before_.maximumHitPoints = character->maximumHitPoints;
    before_.items = itemsHeld(character->inventory.items);
    before_.payments = character->wealth.history.size();
    before_.packing = packingOf(*character);
    before_.placed.clear();
    if (dynamic_cast<const BRAVUIPackingWindow*>(menu.windowManager->activeWindow)) {
        placeAll(character->inventory.items, nullptr, 0, before_.placed);
    }
    // Only what an answer may change needs the file's bytes.
    if (before_.asked || before_.fileFault != SoakSession::FileFault::none || !before_.lockedFolder.empty()) {
        before_.fileBytes = fileBytes(before_.path);
    }
    // What the wizard's open biography step shows is what a save at that step writes.
    if (menu.creation && menu.creation->bioWindow && !menu.creation->bioWindow->copied) {
        const BRAVUICreateBioInformation& step = *menu.creation->bioWindow;
        if (step.nameBox->text.find_first_not_of(" \t") != std::string::npos) before_.shown["name"] = step.nameBox->text;
        before_.shown["age"] = std::to_string(BRAVUICreateBioInformation::readNumberBox(step.ageBox->text));
        before_.shown["weight"] = std::to_string(BRAVUICreateBioInformation::readNumberBox(step.weightBox->text));
        before_.shown["alignment"] = step.alignmentCombo->text;
        before_.shown["belief"] = step.beliefBox->text;
        before_.shown["instinct"] = step.instinctBox->text;
        before_.shown["opinion"] = step.opinionBox->text;
        before_.shown["biography"] = step.bioBox->text.str();
    }
    // A text box of the sheet being typed in.
    const GameUIBaseElement* focus = menu.windowManager ? menu.windowManager->focusElement : nullptr;
    if (focus && menu.characterSheet && SoakSession::windowOf(const_cast<GameUIBaseElement*>(focus)) == menu.characterSheet) {
        for (const auto& [box, place] : sheetTextBoxes) {
            if (focus->name == box && boxText(focus)) before_.shown[place] = *boxText(focus);
        }
        // A score too low to be one (a 1 or a 2 may be the first digit of one still typed) waits
        // for its edit to end, as a click on New or Load does: it becomes the lowest score. A quit
        // ends no edit.
        const auto* core =
            dynamic_cast<const BRAVUICoreStatsTab*>(menu.characterSheet->tabs[BRAVUITabbedFullCharacterSheet::CoreTab].get());
        const auto* line = dynamic_cast<const UIAttributeEntryLine*>(focus->parent);
        if (core && line && focus == line->valueBox && line->hasNumericValue() &&
            line->value() < UIAttributeEntryLine::lowestTypedScore) {
            // The tab's lines stand in the order of the character's attributes.
            const auto at = std::find(core->attributeLines.begin(), core->attributeLines.end(), line);
            if (at != core->attributeLines.end()) {
                const std::string& name = character->attributes[static_cast<std::size_t>(at - core->attributeLines.begin())].name;
                const std::string lowest = std::to_string(UIAttributeEntryLine::lowestTypedScore);
                before_.scoreOnLeaving["ability " + name] = lowest;
                before_.scoreOnLeaving["ability " + name + " natural"] = lowest;
            }
        }
        // A count box left empty is a count of 0: New or Load leaving it commits that.
        for (const auto& [box, place] : {std::pair{"ageTextBox", "age"}, std::pair{"weightTextBox", "weight"}}) {
            if (focus->name == box && boxText(focus) && boxText(focus)->empty()) before_.leftEmpty.push_back(place);
        }
    }
}

RecordText SoakChecks::expectedFile() const {
    RecordText expected = before_.record;
    for (const auto& [place, text] : before_.shown) expected.set(place, text);
    return expected;
}

std::vector<std::string> SoakChecks::afterStep(const std::string& done) {
    std::vector<std::string> failures;
    if (session_.quit()) {
        // A close that waited for a write is carried out when it ends: after a New or a Load
        // of the same step, for the character they opened.
        if (before_.character && session_.menu().characterGeneration != before_.generation) {
            checkGivenUp(failures);
            checkQuitOfOpened(failures);
        } else {
            checkQuit(failures);
        }
        countOverlaps(done);
        owe(done);
        checkFilesWritten(failures);
        return failures;
    }
    checkGivenUp(failures);
    const GameStateMainMenu& menu = session_.menu();
    after_.reset();
    if (menu.character) {
        after_ = RecordText::of(*menu.character);
        afterGeneration_ = menu.characterGeneration;
        afterRecord_ = menu.character;
    }
    count();
    countOverlaps(done);
    owe(done);
    if (menu.character && menu.characterGeneration != before_.generation && !menu.creation) {
        savedOrLoaded_.insert(menu.character->filePath);
    }
    checkFailedWrite(failures);
    checkDigits(failures);
    checkHitPointsGained(failures);
    checkSalePrice(failures);
    checkPacking(failures);
    checkSheet(failures);
    checkShown(failures);
    checkSaved(failures);
    checkWindows(failures);
    checkLeftWindow(failures);
    checkEntered(failures);
    checkHandedOff(failures);
    checkFilesWritten(failures);
    checkLastSaved(failures);
    checkLastSavedOnDisk(failures);
    if (!session_.writing() || menu.characterGeneration != before_.generation) editedDuringWrite_ = false;
    return failures;
}

void SoakChecks::countOverlaps(const std::string& done) {
    if (!before_.writing) return;
    std::map<std::string, int>& overlapped = coverage_.overlapped;
    const GameStateMainMenu& menu = session_.menu();
    if (!session_.quit() && after_ && menu.characterGeneration == before_.generation &&
        !(after_->withoutViewState() == before_.record.withoutViewState())) {
        ++overlapped["edit"];
        editedDuringWrite_ = true;
    }
    auto did = [&](const char* what) { return done.find(what) != std::string::npos; };
    if (saveClicks_ > 0) ++overlapped["Save"];
    if (did("'newButton'")) ++overlapped["New"];
    if (did("'loadButton'") || did("'okButton' in 'loadFileDialog'")) ++overlapped["Load"];
    if (did("close the window")) ++overlapped["close"];
}

void SoakChecks::owe(const std::string& done) {
    const GameStateMainMenu& menu = session_.menu();
    const bool same = menu.character && menu.characterGeneration == before_.generation;
    // A character still being created gets its file at its first save.
    const std::string now = same ? menu.character->filePath : std::string();
    auto add = [&](const std::string& path) {
        if (!path.empty()) ++owed_[path];
    };
    auto did = [&](const char* what) { return done.find(what) != std::string::npos; };
    // Save and Save & Quit are for the open character; New and Load (by any of the dialog's ways
    // to open a file) give it up into its file.
    const bool givenUp = before_.character && menu.characterGeneration != before_.generation;
    if (before_.character && (saveClicks_ > 0 || answer_ == "okButton" || did("'newButton'") ||
                              did("'okButton' in 'loadFileDialog'") || givenUp)) {
        add(before_.path);
        if (now != before_.path) add(now);
    }
    // A Save clicked while a write runs (or a second in one step) waits for it, and then writes
    // its character where that character's file is by then (the wizard's end names it anew).
    if (before_.character) savesWaiting_[before_.generation] += saveClicks_;
    // The wizard's end saves the new character.
    if (before_.creating && !menu.creation) add(now);
}

void SoakChecks::checkFailedWrite(std::vector<std::string>& failures) {
    const GameStateMainMenu& menu = session_.menu();
    if (session_.writesEnded() == before_.writesEnded || before_.path.empty() ||
        menu.characterGeneration != before_.generation) {
        return;
    }
    const std::string folder = before_.path.substr(0, before_.path.find_last_of('/') + 1);
    const bool locked = !before_.lockedFolder.empty() && folder == before_.lockedFolder;
    const std::vector<std::string> faulted = session_.characterFolders();
    const bool faulty = before_.fileFault != SoakSession::FileFault::none &&
                        std::any_of(faulted.begin(), faulted.end(), [&](const std::string& f) { return startsWith(folder, f); });
    if (!faulty && !locked) return;
    ++coverage_.failedWrites;
    using Fault = SoakSession::FileFault;
    const char* fault = before_.fileFault == Fault::diskFullPartway ? "the disk full partway"
                        : before_.fileFault == Fault::flushFails    ? "a failed flush"
                        : before_.fileFault == Fault::renameFails   ? "a failed rename"
                                                                    : "its folder is read-only";
    // The fault is met inside the file code, not before it.
    if (faulty && session_.failedCalls() > before_.failedCalls) ++coverage_.fileFaultsMet[fault];
    const std::string what = "a write of \"" + before_.path + "\" failed (" + fault + ")";
    if (!before_.errorShown && !(menu.errorPopup && menu.errorPopup->title == GameStateMainMenu::saveErrorTitle)) {
        failures.push_back(what + " but no \"" + GameStateMainMenu::saveErrorTitle + "\" shows");
    }
    if (fileBytes(before_.path) != before_.fileBytes) failures.push_back(what + " but its old file was not kept as it was");
    if (before_.unsaved && menu.character && menu.character->saved) {
        const std::optional<RecordText> written = fileText(before_.path);
        failures.push_back(what + " but the character is marked saved" +
                           (written ? ", though its file lacks: " +
                                          after_->withoutViewState().differences(written->withoutViewState(), "the file")
                                    : std::string()));
    }
}

void SoakChecks::checkFilesWritten(std::vector<std::string>& failures) {
    std::map<std::string, std::string> now;
    std::map<std::string, unsigned> modes;
    for (const std::string& folder : session_.characterFolders()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || name[0] == '.' || entry.path().extension() != ".xml") continue;
            struct stat status {};
            if (::stat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
            now[entry.path().string()] = std::to_string(status.st_ino) + ":" + std::to_string(status.st_ctim.tv_sec) +
                                         "." + std::to_string(status.st_ctim.tv_nsec) + ":" +
                                         std::to_string(status.st_size);
            modes[entry.path().string()] = status.st_mode & 07777;
        }
    }
    for (const auto& [path, written] : now) {
        const auto seen = files_.find(path);
        if (!filesSeen_ || (seen != files_.end() && seen->second == written)) continue;
        // Written for a Save, Save & Quit, give-up or wizard's end that was for it.
        const GameStateMainMenu& menu = session_.menu();
        int* owed = owed_.count(path) && owed_[path] > 0 ? &owed_[path] : nullptr;
        if (!owed && menu.character && menu.character->filePath == path && savesWaiting_[menu.characterGeneration] > 0) {
            owed = &savesWaiting_[menu.characterGeneration];
        }
        if (const auto mode = modes_.find(path); mode != modes_.end() && mode->second != modes[path]) {
            char bits[32];
            std::snprintf(bits, sizeof bits, "%04o to %04o", mode->second, modes[path]);
            failures.push_back("a save of \"" + session_.withoutFolders(path) + "\" changed its permissions from " + bits);
        }
        if (owed) {
            --*owed;
            savedOrLoaded_.insert(path);
            writtenInStep_.push_back(path);
            // A write held while the record changed on holds the record as it was when its turn
            // came, and the character stays unsaved: that file is what a restart reopens.
            if (path == menu.config.LastSavedFilePath) {
                if (std::optional<RecordText> record = fileText(path)) {
                    lastSavedPath_ = path;
                    lastSaved_ = std::move(record);
                }
            }
            continue;
        }
        const std::optional<RecordText> record = fileText(path);
        std::string name;
        for (const auto& [place, text] : record ? record->lines : RecordText{}.lines) {
            if (place == "name") name = text;
        }
        failures.push_back("the file \"" + session_.withoutFolders(path) + "\" was written (holding \"" + name +
                           "\") though no Save, Save & Quit, New, Load or the wizard's end was for it");
    }
    files_ = std::move(now);
    modes_ = std::move(modes);
    filesSeen_ = true;
    // Nothing asked for is left to write.
    if (!session_.writing() && !session_.menu().savePending) {
        owed_.clear();
        savesWaiting_.clear();
    }
}

void SoakChecks::checkLastSaved(std::vector<std::string>& failures) const {
    const std::string& last = session_.menu().config.LastSavedFilePath;
    if (!last.empty() && !savedOrLoaded_.count(last)) {
        failures.push_back("the settings name \"" + session_.withoutFolders(last) +
                           "\" as the last saved file, which the player never saved nor loaded");
    }
}

void SoakChecks::checkDigits(std::vector<std::string>& failures) const {
    const SoakPlayer::Filled& filled = player_.filled();
    if (filled.box.empty()) return;
    // The count boxes (a purse's on the sheet only shows it): nine digits, the longest count every
    // 32-bit field holds; hit points a minus besides.
    const char* const countBoxes[] = {"platinumEditBox", "goldEditBox", "electrumEditBox", "silverEditBox",
                                      "copperEditBox", "currentHPEdit", "ageTextBox", "weightTextBox", "quantityEditBox"};
    constexpr std::size_t digitLimit = 9;
    const bool coin = filled.box.find("EditBox") != std::string::npos && filled.box != "quantityEditBox";
    if (std::find(std::begin(countBoxes), std::end(countBoxes), filled.box) == std::end(countBoxes) ||
        (coin && startsWith(filled.windowKind, "characterSheetUI "))) {
        return;
    }
    const auto digits = static_cast<std::size_t>(
        std::count_if(filled.held.begin(), filled.held.end(), [](char c) { return c >= '0' && c <= '9'; }));
    if (digits > digitLimit) {
        failures.push_back("typing \"" + filled.typed + "\" into '" + filled.box + "' of " + filled.windowKind +
                           " left it holding \"" + filled.held + "\": " + std::to_string(digits) + " digits, more than " +
                           std::to_string(digitLimit));
    }
}

void SoakChecks::checkHitPointsGained(std::vector<std::string>& failures) const {
    const GameStateMainMenu& menu = session_.menu();
    const CharacterSheet* character = menu.character;
    if (!character || menu.creation || menu.characterGeneration != before_.generation ||
        character->level != before_.level + 1 || !character->characterClass) {
        return;
    }
    const CharacterClassLevel* row = character->characterClass->getLevel(character->level);
    if (!row) return;
    // The class table's die ("d8": 1 to 8 on each), its count and bonus, and the constitution's;
    // a level never gives fewer than one.
    int die = 0;
    if (row->hitDiceType.size() > 1 && row->hitDiceType[0] == 'd') die = std::atoi(row->hitDiceType.c_str() + 1);
    if (die <= 0) return;
    const std::int64_t bonus = std::int64_t{row->hitPointBonus} + (row->receiveConBonus ? character->getConstitutionModifier() : 0);
    const std::int64_t least = std::max<std::int64_t>(1, std::int64_t{row->additionalHitDice} + bonus);
    const std::int64_t most = std::max<std::int64_t>(1, std::int64_t{row->additionalHitDice} * die + bonus);
    const std::int64_t gained = std::int64_t{character->maximumHitPoints} - before_.maximumHitPoints;
    if (gained < least || gained > most) {
        failures.push_back("the level-up to " + std::to_string(character->level) + " gave " + std::to_string(gained) +
                           " hit points, outside " + std::to_string(least) + " to " + std::to_string(most) + " (" +
                           std::to_string(row->additionalHitDice) + row->hitDiceType + " " +
                           (bonus < 0 ? "" : "+") + std::to_string(bonus) + ")");
    }
}

void SoakChecks::checkSalePrice(std::vector<std::string>& failures) {
    const GameStateMainMenu& menu = session_.menu();
    const BRAVUIConfirmSalePriceWindow* window = nullptr;
    for (GameUIBaseElement* open : menu.windowManager->windows) {
        if (auto* sale = dynamic_cast<BRAVUIConfirmSalePriceWindow*>(open)) window = sale;
    }
    if (!window) saleWindowJudged_ = nullptr;
    if (!window || window == saleWindowJudged_ || !window->item) return;
    saleWindowJudged_ = window;
    const Equipment* record = menu.catalogues->equipment.findEquipment(window->item->id);
    // The catalogue's price is of a bundle (arrows come twenty to it): one piece goes for its
    // share, in whole copper.
    std::int64_t expected[5] = {0, 0, 0, 0, 0};
    if (record) {
        const Money& price = record->value;
        if (record->purchaseQuantity <= 1) {
            const std::int64_t coins[5] = {price.platinum, price.gold, price.electrum, price.silver, price.copper};
            std::copy(std::begin(coins), std::end(coins), expected);
        } else {
            const std::int64_t copper = std::int64_t{price.platinum} * 500 + std::int64_t{price.gold} * 100 +
                                        std::int64_t{price.electrum} * 50 + std::int64_t{price.silver} * 10 + price.copper;
            expected[4] = std::max<std::int64_t>(0, copper / record->purchaseQuantity);
        }
    }
    std::string shown, wanted;
    for (std::size_t i = 0; i < 5; ++i) {
        shown += (i ? " " : "") + (window->coinBoxes[i] ? window->coinBoxes[i]->text : std::string("?"));
        wanted += (i ? " " : "") + std::to_string(expected[i]);
    }
    if (shown != wanted) {
        failures.push_back("the sale of one \"" + window->item->id + "\" offers " + shown + " (pp gp ep sp cp), not " +
                           wanted + ", the catalogue's price of one piece");
    }
}

void SoakChecks::checkLastSavedOnDisk(std::vector<std::string>& failures) {
    const GameStateMainMenu& menu = session_.menu();
    // A character loaded in the step (from the load dialog) comes after the writes that gave up
    // the one before, whether it opens on its sheet or, its creation stopped before its class, in
    // the wizard; else the step's last write is the last save (the wizard's end among them: its
    // character is the last saved once its file is written).
    const bool opened = menu.character && menu.characterGeneration != before_.generation && before_.loading &&
                        !menu.character->filePath.empty();
    if (opened) lastSavedReckoned_ = menu.character->filePath;
    else if (!writtenInStep_.empty()) lastSavedReckoned_ = writtenInStep_.back();
    // The file is read after each save or load, once no write is left to end.
    if (opened || !writtenInStep_.empty()) lastSavedUnchecked_ = true;
    writtenInStep_.clear();
    if (!lastSavedUnchecked_ || lastSavedReckoned_.empty() || session_.writing() || menu.savePending) return;
    lastSavedUnchecked_ = false;
    const std::string onDisk = session_.lastSavedOnDisk();
    if (onDisk != lastSavedReckoned_) {
        failures.push_back("the settings file names \"" + session_.withoutFolders(onDisk) +
                           "\" as the last saved character, but the last saved or loaded was \"" +
                           session_.withoutFolders(lastSavedReckoned_) + "\"");
    }
}

void SoakChecks::count() {
    const GameStateMainMenu& menu = session_.menu();
    for (const GameUIBaseElement* window : menu.windowManager->windows) coverage_.screens.insert(SoakSession::kindOf(*window));
    if (const GameUIBaseElement* active = menu.windowManager->activeWindow) {
        coverage_.screens.insert(SoakSession::kindOf(*active));
    }
    if (const SoakPlayer::Left& left = player_.left(); left.window) {
        coverage_.windowsLeft.insert(left.windowKind + " " + left.control);
    }
    if (menu.characterSheet && !menu.creation) {
        coverage_.tabs.insert(BRAVUITabbedFullCharacterSheet::tabCaptions[menu.characterSheet->shownTab]);
    }
    if (const BRAVSubStateCharacterCreation* wizard = menu.creation) {
        if (wizard->attributesWindow) coverage_.wizardSteps.insert("attributes");
        if (wizard->classWindow) coverage_.wizardSteps.insert("class");
        if (wizard->proficiencyWindow) coverage_.wizardSteps.insert("proficiencies");
        if (wizard->spellWindow) coverage_.wizardSteps.insert("spells");
        if (wizard->bioWindow) coverage_.wizardSteps.insert("biography");
    }
    if (!before_.creating && menu.creation) ++coverage_.newCharacters;
    if (before_.creating && !menu.creation) ++coverage_.charactersCreated;
    if (before_.loading && !menu.loadDialog && menu.characterGeneration != before_.generation) ++coverage_.loads;
    const CharacterSheet* character = menu.character;
    if (!character || menu.characterGeneration != before_.generation || menu.creation) return;
    if (before_.unsaved && character->saved) ++coverage_.saves;
    if (character->level > before_.level) ++coverage_.levelUps;
    const std::size_t items = itemsHeld(character->inventory.items);
    const std::size_t payments = character->wealth.history.size();
    if (items > before_.items) ++coverage_.buys;
    else if (items < before_.items && payments > before_.payments) ++coverage_.sales;
    else if (items == before_.items && payments > before_.payments) ++coverage_.payments;
    if (items == before_.items && packingOf(*character) != before_.packing) ++coverage_.packings;
}

void SoakChecks::checkQuit(std::vector<std::string>& failures) {
    if (!before_.character) return;
    const GameStateMainMenu& menu = session_.menu();
    if (answer_ == "okButton") {
        ++coverage_.saveAndQuits;
        if (before_.spellPicks > 0) {
            ++(before_.creating ? coverage_.spellPicksSavedInWizard : coverage_.spellPicksSavedOnSheet);
        }
        // A character still being created gets its file at this save.
        const std::string path = menu.character ? menu.character->filePath : before_.path;
        const RecordText expected = expectedFile();
        const std::optional<RecordText> written = fileText(path);
        if (path.empty()) {
            failures.push_back("\"Save & Quit\" ended the program but the character was never saved: it has no file");
        } else if (!written) {
            failures.push_back("\"Save & Quit\" ended the program but the file \"" + path + "\" does not load");
        } else if (!(expected == *written)) {
            failures.push_back("\"Save & Quit\" ended the program but the file lacks what the screens showed: " +
                               expected.differences(*written, "the file"));
        } else {
            lastSavedPath_ = path;
            lastSaved_ = expected;
        }
        return;
    }
    if (answer_ == "cancelButton") {
        ++coverage_.justQuits;
        if (fileBytes(before_.path) != before_.fileBytes) {
            failures.push_back("\"Just Quit\" changed the file \"" + before_.path + "\"");
        }
        return;
    }
    ++coverage_.quitsUnasked;
    // Unasked: nothing may be lost, not even text typed into a box. The wizard's end in the same
    // step (a quit waits for a write the wizard's end lets go) gives the character its own file.
    const RecordText expected = expectedFile();
    const std::string path = menu.character ? menu.character->filePath : before_.path;
    if (path.empty()) {
        if (before_.unsaved) failures.push_back("the program quit unasked with a character that was never saved");
        return;
    }
    const std::optional<RecordText> written = fileText(path);
    if (!written) {
        failures.push_back("the program quit unasked and the character's file \"" + path + "\" does not load");
    } else if (!(expected.withoutViewState() == written->withoutViewState())) {
        failures.push_back("the program quit unasked, losing edits the file lacks: " +
                           expected.withoutViewState().differences(written->withoutViewState(), "the file"));
    }
}

void SoakChecks::checkQuitOfOpened(std::vector<std::string>& failures) {
    const GameStateMainMenu& menu = session_.menu();
    if (answer_ == "okButton" || answer_ == "cancelButton") {
        failures.push_back("the save question was answered for a character that was given up in the same step");
        return;
    }
    ++coverage_.quitsUnasked;
    if (menu.character && !menu.character->saved) {
        failures.push_back("the program quit unasked with unsaved edits of the character opened in the same step");
    }
}

void SoakChecks::checkGivenUp(std::vector<std::string>& failures) {
    const GameStateMainMenu& menu = session_.menu();
    if (!before_.character || menu.characterGeneration == before_.generation) return;
    // New and Load save the open character first: its file holds everything it showed.
    RecordText expected = expectedFile();
    for (const std::string& place : before_.leftEmpty) expected.set(place, "0");
    for (const auto& [place, score] : before_.scoreOnLeaving) expected.set(place, score);
    if (before_.path.empty()) {
        if (before_.unsaved) failures.push_back("a character that was never saved was given up");
        return;
    }
    const std::optional<RecordText> written = fileText(before_.path);
    if (!written) {
        failures.push_back("a character was given up and its file \"" + before_.path + "\" does not load");
    } else if (!(expected.withoutViewState() == written->withoutViewState())) {
        failures.push_back("a character was given up and its file lacks: " +
                           expected.withoutViewState().differences(written->withoutViewState(), "the file"));
    }
    if (written && menu.config.LastSavedFilePath == before_.path) {
        lastSavedPath_ = before_.path;
        lastSaved_ = *written;
    }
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
            expect("notes", box->text.str(), character.notes.str());
        break;
    default:
        break;
    }
}

void SoakChecks::checkSaved(std::vector<std::string>& failures) {
    const GameStateMainMenu& menu = session_.menu();
    if (!menu.character || menu.creation || !menu.character->saved || menu.character->filePath.empty()) return;
    const RecordText& held = *after_;
    // Read again only when the record, its file or the record's identity may have changed.
    if (lastCompared_ && lastCompared_->generation == menu.characterGeneration &&
        lastCompared_->path == menu.character->filePath && lastCompared_->record == held && !before_.unsaved) {
        return;
    }
    lastCompared_ = Compared{menu.characterGeneration, menu.character->filePath, held};
    ++coverage_.filesCompared;
    const std::optional<RecordText> written = fileText(menu.character->filePath);
    if (!written) {
        failures.push_back("the open character is marked saved but its file \"" + menu.character->filePath +
                           "\" does not load");
        return;
    }
    for (const auto& [place, text] : written->lines) {
        if (place == "notes") coverage_.longestNotesSaved = std::max(coverage_.longestNotesSaved, text.size());
        if (place == "biography") coverage_.longestBiographySaved = std::max(coverage_.longestBiographySaved, text.size());
    }
    // The view state only a save brings to the file is compared when this step saved, with a
    // write that began in the step: one held across steps wrote the folds as they stood when it
    // began, and a fold since does not mark the record unsaved.
    const bool savedNow = before_.unsaved && !before_.writing && menu.characterGeneration == before_.generation;
    const RecordText compared = savedNow ? held : held.withoutViewState();
    const RecordText file = savedNow ? *written : written->withoutViewState();
    if (!(compared == file)) {
        failures.push_back(std::string(editedDuringWrite_ ? "after an edit made while its write ran, " : "") +
                           "the open character is marked saved but its file differs: " +
                           compared.differences(file, "the file"));
    }
    if (menu.config.LastSavedFilePath == menu.character->filePath) {
        lastSavedPath_ = menu.character->filePath;
        lastSaved_ = held;
    }
}

std::vector<std::string> SoakChecks::afterRestart() {
    std::vector<std::string> failures;
    after_.reset();
    const GameStateMainMenu& menu = session_.menu();
    // A write still held at the quit ended with the state: what it wrote is what reopens.
    checkFilesWritten(failures);
    if (menu.character) savedOrLoaded_.insert(menu.character->filePath);
    if (!lastSaved_ || menu.config.LastSavedFilePath != lastSavedPath_) return failures;
    const std::optional<RecordText> written = fileText(lastSavedPath_);
    if (!menu.character) {
        // Only a file that really cannot be read may stay closed, and then with a word why.
        if (written) failures.push_back("the last saved character was not reopened though its file loads");
        else if (!menu.errorPopup) failures.push_back("the last saved character was not reopened and nothing said why");
        return failures;
    }
    const RecordText reopened = RecordText::of(*menu.character);
    if (!written) {
        failures.push_back("a character was reopened from \"" + lastSavedPath_ + "\", which does not load");
    } else if (!(reopened == *written)) {
        failures.push_back("the character reopened differs from its file: " +
                           written->differences(reopened, "the reopened one"));
    }
    if (!(lastSaved_->withoutViewState() == reopened.withoutViewState())) {
        failures.push_back("the character reopened is not the one last saved: " +
                           lastSaved_->withoutViewState().differences(reopened.withoutViewState(),
                                                                      "the reopened one"));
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
        // Its own close, cancel or confirm control, enabled, or waiting for a box's text (a
        // domain's Done) or a pick; that pressing it closes the window is judged when the player does.
        bool control = false, enabled = false, box = false;
        for (GameUIBaseElement* e : inside) {
            if (dynamic_cast<GameUIEditableTextLineBox*>(e) && !e->disabled) box = true;
            // A list to pick from (a picker's Next Step waits for its picks).
            if (dynamic_cast<GameUIBaseListItem*>(e)) box = true;
            if (!dynamic_cast<GameUIPushButton*>(e) || !SoakPlayer::isLeavingControl(e->name)) continue;
            control = true;
            if (!e->disabled) enabled = true;
        }
        if (!control || (!enabled && !box)) {
            std::string buttons;
            for (GameUIBaseElement* e : inside) {
                if (dynamic_cast<GameUIPushButton*>(e)) buttons += " " + e->name + (e->disabled ? " (disabled)" : "");
            }
            failures.push_back("the window \"" + window->name +
                               "\" has no close, cancel or confirm control to press; its buttons:" + buttons);
        }
    }
}

void SoakChecks::checkEntered(std::vector<std::string>& failures) const {
    const SoakPlayer::Entered& entered = player_.entered();
    // Judged while the box still has the keys (a window it was in may have closed since).
    if (!entered.box || session_.menu().windowManager->focusElement != entered.box) return;
    const std::optional<std::string> text = boxText(entered.box);
    const bool lines = dynamic_cast<const GameUIScrollableTextBox*>(entered.box) != nullptr;
    const std::string kept = keptOf(entered.text, lines);
    if (text && !kept.empty() && text->find(kept) == std::string::npos) {
        failures.push_back(std::string(entered.pasted ? "pasting " : "typing at full speed ") + shortened(entered.text) +
                           " into '" + entered.box->name + "' left it holding " + shortened(*text) + ", not " +
                           shortened(kept));
    }
}

void SoakChecks::checkHandedOff(std::vector<std::string>& failures) const {
    const SoakPlayer::HandedOff& handedOff = player_.handedOff();
    const GameStateMainMenu& menu = session_.menu();
    if (handedOff.place.empty() || !menu.character || menu.characterGeneration != before_.generation) return;
    const std::string held = handedOff.place == "notes" ? menu.character->notes.str() : menu.character->biography;
    const std::string kept = keptOf(handedOff.text, true);
    if (!kept.empty() && held.find(kept) == std::string::npos) {
        failures.push_back("typing " + shortened(handedOff.text) + " into the " + handedOff.place +
                           " box in the poll that clicked '" + handedOff.tab + "' left the record's " + handedOff.place +
                           " without it: it holds " + shortened(held));
    }
}

std::string SoakChecks::keptOf(const std::string& entered, bool lines) const {
    // Taken as typed: a "\" as "/" (never the start of a line break), characters the font lacks
    // left out; a line break as the text boxes write one, and a line box's space.
    const std::string& glyphs = session_.harness().renderInterface().glyphCharacterSet();
    std::string kept;
    for (char c : entered) {
        if (c == '\\') kept += '/';
        else if (c == '\n') kept += lines ? "\\n" : " ";
        else if (glyphs.find(c) != std::string::npos) kept += c;
    }
    return kept;
}

void SoakChecks::checkLeftWindow(std::vector<std::string>& failures) const {
    const SoakPlayer::Left& left = player_.left();
    if (!left.window) return;
    const auto& windows = session_.menu().windowManager->windows;
    const bool open = std::any_of(windows.begin(), windows.end(), [&](const GameUIBaseElement* window) {
        return window == left.window && window->name == left.windowName;
    });
    if (open) {
        failures.push_back("pressing '" + left.control + "' of the window \"" + left.windowName + "\" left it open");
    }
}

void SoakChecks::checkPacking(std::vector<std::string>& failures) {
    const SoakPlayer::Packed& packed = player_.packed();
    const GameStateMainMenu& menu = session_.menu();
    if (!packed.window || !packed.item || !menu.character || menu.characterGeneration != before_.generation) return;
    const auto item = before_.placed.find(packed.item);
    const auto place = before_.placed.find(packed.place);
    if (item == before_.placed.end() || (packed.place && place == before_.placed.end())) return;
    // A place inside the item itself is refused for another reason; the window never lists one.
    for (const void* holder = packed.place; holder; holder = before_.placed.at(holder).holder) {
        if (holder == packed.item) return;
    }
    // Levels 0 (the top) to one less than the bound: what the file keeps.
    const int placeDepth = packed.place ? place->second.depth + 1 : 0;
    const int deepest = placeDepth + item->second.height;
    const bool fits = deepest < BRAVCharacterEquipment::maximumNestingDepth;
    const void* holder = nullptr;
    if (!holderOf(menu.character->inventory.items, nullptr, packed.item, holder)) return;
    const auto& windows = menu.windowManager->windows;
    const bool open = std::find(windows.begin(), windows.end(), packed.window) != windows.end();
    const std::string message =
        open ? static_cast<const BRAVUIPackingWindow*>(packed.window)->messageLabel->text : std::string();
    const std::string what = "packing an item with " + std::to_string(item->second.height) +
                             " levels of contents where it would lie " + std::to_string(placeDepth) +
                             " holders down (its deepest level " + std::to_string(deepest) +
                             "; the file keeps levels 0 to " +
                             std::to_string(BRAVCharacterEquipment::maximumNestingDepth - 1) + ")";
    if (fits) {
        // A Pick pressed as the window closed after an earlier one reaches nothing.
        if (holder != packed.place && open) {
            failures.push_back(what + " was refused: " + (message.empty() ? "no message" : "\"" + message + "\""));
        }
        if (holder == packed.place && deepest == BRAVCharacterEquipment::maximumNestingDepth - 1) {
            ++coverage_.packedToTheBound;
        }
        return;
    }
    if (holder != item->second.holder) {
        failures.push_back(what + " was allowed");
    } else if (message != BRAVUIPackingWindow::tooDeepMessage) {
        failures.push_back(what + " was refused, but the window shows \"" + message + "\"" + (open ? "" : " (it closed)"));
    } else {
        ++coverage_.packsRefusedTooDeep;
    }
}
