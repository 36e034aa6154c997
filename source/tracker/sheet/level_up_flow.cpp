/*
 * Runs the windows of a level-up, one at a time, in a fixed order: the change report, then the
 * general proficiency picker, the class proficiency picker and the arcane spell picker. A picker
 * is opened only when the character has slots of its kind. The same chain without the report
 * offers "open picks": here a picker that offers nothing is skipped unshown. Event slots only set
 * flags. update, called each frame, closes the finished window and opens the next, possibly
 * several steps in one call. update returns true once the sequence ends having changed the
 * character.
 */
#include "tracker/sheet/level_up_flow.h"

#include "app/ui_context.h"
#include "rules/character_class.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "tracker/sheet/bravui_level_up_change_report_window.h"
#include "tracker/sheet/bravui_sheet_tab.h"
#include "tracker/wizard/bravui_arcane_spell_picker.h"
#include "tracker/wizard/bravui_pick_proficiencies.h"
#include "ui/window_manager.h"

namespace {

// All four windows share these corners, so each opens where the last one was.
const float reportTopLeft[2] = {-0.95f, 0.9f};
const float reportBottomRight[2] = {0.95f, -0.7f};

} // namespace

LevelUpFlow::LevelUpFlow(std::uint32_t tag, UIContext* owner, const Theme* theme, const RulesCatalogues* catalogues,
                         CharacterSheet* character)
    : tag(tag), owner(owner), theme(theme), catalogues(catalogues), character(character) {}

// Closes every window still open so none keeps a slot pointing at this object.
LevelUpFlow::~LevelUpFlow() {
    close(reportWindow);
    close(generalPicker);
    close(classPicker);
    close(spellPicker);
}

// True while any window of the sequence is open; a new level-up or open picks request is ignored
// meanwhile.
bool LevelUpFlow::inProgress() const { return reportWindow || generalPicker || classPicker || spellPicker; }

void LevelUpFlow::onReportEvent(UIEvent::Data& event) {
    if (event.name == "nextStep") reportClosed = 1;
}

void LevelUpFlow::onGeneralPickerEvent(UIEvent::Data& event) {
    if (event.name == "nextStep") generalPickerClosed = 1;
}

void LevelUpFlow::onClassPickerEvent(UIEvent::Data& event) {
    if (event.name == "nextStep") classPickerClosed = 1;
}

void LevelUpFlow::onSpellPickerEvent(UIEvent::Data& event) {
    if (event.name == "nextStep") spellPickerClosed = 1;
}

// Disconnects before removing and clears the pointer, so a closed window sends nothing here and
// inProgress sees it gone.
template <class Window>
void LevelUpFlow::close(Window*& window) {
    if (!window) return;
    window->windowSignal.disconnect(this);
    if (owner && owner->windowManager) owner->windowManager->removeWindow(window);
    window = nullptr;
}

template <class Picker>
bool LevelUpFlow::show(Picker*& picker, void (LevelUpFlow::*slot)(UIEvent::Data&)) {
    if (offeringOpenPicks && !picker->offersPicks()) {
        delete picker;
        picker = nullptr;
        return false;
    }
    BRAVUISheetTab::showTabWindow(owner, picker);
    picker->windowSignal.connect(this, slot);
    // Within a sequence offeringOpenPicks does not change, so this becomes true once any
    // open-picks window has been shown.
    openPickShown = offeringOpenPicks;
    return true;
}

// For example, with no general slots, two class slots and no spell slots: when the report closes,
// the general step falls through to the class picker and the call returns false. When that picker
// closes, the spell step finds nothing, the sequence ends, and a level-up makes the call return
// true.
bool LevelUpFlow::update(std::uint32_t depth) {
    // Windows can be shown only through a window manager.
    if (!owner || !owner->windowManager) return false;
    // A closed window opens the next one in the same frame, so these hold only within one step.
    bool generalPickerDue = false, classPickerDue = false, spellPickerDue = false, finished = false;
    if (levelUpClicked) {
        levelUpClicked = 0;
        // One sequence at a time; and without a next level record nothing changed to report.
        if (!inProgress() && character->levelUp()) {
            reportWindow = new BRAVUILevelUpChangeReportWindow(tag, owner, theme, "Level Up Report", reportTopLeft,
                                                               reportBottomRight, depth, character);
            BRAVUISheetTab::showTabWindow(owner, reportWindow);
            reportWindow->windowSignal.connect(this, &LevelUpFlow::onReportEvent);
        }
    }
    if (openPicksPending) {
        openPicksPending = 0;
        // Open picks start at the general step, with no report before them.
        if (!inProgress()) {
            offeringOpenPicks = 1;
            generalPickerDue = true;
        }
    }
    if (reportClosed) {
        reportClosed = 0;
        close(reportWindow);
        generalPickerDue = true;
    }
    if (generalPickerDue) {
        // Zero or a negative count means no picker. Only a positive count is cast to unsigned.
        const std::int32_t slots = character->unallocatedGeneralProficiencySlots;
        if (slots <= 0) {
            classPickerDue = true;
        } else {
            generalPicker = new BRAVUIPickProficiencies(tag, owner, theme, reportTopLeft, reportBottomRight,
                                                        depth, "general", static_cast<std::uint32_t>(slots),
                                                        "Pick or upgrade proficiencies from general list",
                                                        &catalogues->proficiencies, character);
            classPickerDue = !show(generalPicker, &LevelUpFlow::onGeneralPickerEvent);
        }
    }
    if (generalPickerClosed) {
        generalPickerClosed = 0;
        close(generalPicker);
        classPickerDue = true;
    }
    if (classPickerDue) {
        const std::int32_t slots = character->unallocatedClassProficiencySlots;
        // Without a class there is no class list to pick from, so this step is skipped.
        if (slots <= 0 || !character->characterClass) {
            spellPickerDue = true;
        } else {
            classPicker = new BRAVUIPickProficiencies(tag, owner, theme, reportTopLeft, reportBottomRight,
                                                      depth, character->characterClass->proficiencyList,
                                                      static_cast<std::uint32_t>(slots),
                                                      "Pick or upgrade proficiencies from class list",
                                                      &catalogues->proficiencies, character);
            spellPickerDue = !show(classPicker, &LevelUpFlow::onClassPickerEvent);
        }
    }
    if (classPickerClosed) {
        classPickerClosed = 0;
        close(classPicker);
        spellPickerDue = true;
    }
    if (spellPickerDue) {
        // No arcane slots ends the sequence here in the same call.
        if (character->countUnallocatedArcaneSpellSlots() <= 0) {
            finished = true;
        } else {
            spellPicker = new BRAVUIArcaneSpellPicker(tag, owner, theme, reportTopLeft, reportBottomRight,
                                                      depth, "Pick, or roll for, new arcane spells",
                                                      &catalogues->spells, character);
            finished = !show(spellPicker, &LevelUpFlow::onSpellPickerEvent);
        }
    }
    if (spellPickerClosed) {
        spellPickerClosed = 0;
        close(spellPicker);
        finished = true;
    }
    if (!finished) return false;
    // Open picks that asked nothing changed nothing: the tab stays as it is.
    const bool changed = !offeringOpenPicks || openPickShown;
    // Reset so the next sequence starts as a level-up unless open picks are asked for again.
    offeringOpenPicks = openPickShown = 0;
    return changed;
}
