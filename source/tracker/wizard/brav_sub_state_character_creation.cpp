/*
 * Steps a new character through attribute, class, proficiency, arcane spell and biography windows,
 * one at a time in the window manager. Each window is created, shown and connected to a slot. The
 * slots only set pending flags, and goToStep reads those flags in a fixed order, closing the
 * finished window and opening the next one in the same call. After the class step,
 * routeAfterProficiencies chooses among the class list, the general list, the spell step and the
 * biography from the character's unspent slots.
 */
#include "tracker/wizard/brav_sub_state_character_creation.h"

#include "rules/character_class.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "tracker/bravui_create_attributes.h"
#include "tracker/wizard/bravui_arcane_spell_picker.h"
#include "tracker/wizard/bravui_create_bio_information.h"
#include "tracker/wizard/bravui_pick_new_character_class.h"
#include "tracker/wizard/bravui_pick_proficiencies.h"
#include "ui/game_ui_base_element.h"
#include "ui/window_manager.h"

namespace {

// A window's other events, such as its close button, never advance the wizard.
bool isNextStep(const UIEvent::Data& event) { return event.name == "nextStep"; }

} // namespace

BRAVSubStateCharacterCreation::BRAVSubStateCharacterCreation(std::uint32_t tag, UIContext* owner,
                                                             WindowManager* windowManager,
                                                             RulesCatalogues* catalogues, CharacterSheet* character)
    : tag(tag), owner(owner), windowManager(windowManager), catalogues(catalogues), character(character) {
    const float topLeft[2] = {-0.5f, 0.9f}, bottomRight[2] = {0.5f, -0.7f};
    // Without catalogues the attributes window gets no template catalogue.
    attributesWindow = new BRAVUICreateAttributes(tag, owner, theme(), topLeft, bottomRight, character,
                                                  catalogues ? &catalogues->templates : nullptr);
    openWindow(attributesWindow, &BRAVSubStateCharacterCreation::onAttributesEvent);
}

BRAVSubStateCharacterCreation::~BRAVSubStateCharacterCreation() { signal.disconnect_all(); }

const Theme* BRAVSubStateCharacterCreation::theme() const {
    // Null without a window manager, and every window then gets a null theme.
    return windowManager ? windowManager->getTheme(themeName) : nullptr;
}

std::string BRAVSubStateCharacterCreation::stepTitle(const char* caption) const {
    // The caption carries its own separator: stepNumber 4 and ": Complete biographical
    // information" give "Step 4: Complete biographical information".
    return "Step " + std::to_string(stepNumber) + caption;
}

std::uint32_t BRAVSubStateCharacterCreation::depthAboveWindows() const {
    const std::uint32_t top = windowManager ? windowManager->getTopDepth() : 0;
    // A top depth of 3 gives 4, while a top depth already at maxDepth stays at maxDepth, so the
    // result never passes the deepest layer.
    return top >= GameUIBaseElement::maxDepth ? GameUIBaseElement::maxDepth : top + 1;
}

void BRAVSubStateCharacterCreation::openWindow(GameUIBaseWindow* window,
                                               void (BRAVSubStateCharacterCreation::*slot)(UIEvent::Data&)) {
    // Without a window manager the window is still connected to its slot but is never added or
    // made active.
    if (windowManager) {
        windowManager->addWindow(window);
        windowManager->setActiveWindow(window);
    }
    window->windowSignal.connect(this, slot);
}

template <class W>
void BRAVSubStateCharacterCreation::closeWindow(W*& window) {
    // Closing a step that is not open does nothing, which lets routeAfterProficiencies close the
    // proficiency window right after the class step, when none is open.
    if (!window) return;
    // The window is disconnected before removal so it can no longer set a flag. The pointer is
    // then cleared, and the spellWindow and bioWindow checks in goToStep rely on that.
    window->windowSignal.disconnect(this);
    if (windowManager) windowManager->removeWindow(window);
    window = nullptr;
}

void BRAVSubStateCharacterCreation::onAttributesEvent(UIEvent::Data& event) {
    if (!isNextStep(event)) return;
    // Both flags are set, so one goToStep closes the attributes window and opens the class window.
    attributesDonePending = 1;
    openClassStepPending = 1;
}

void BRAVSubStateCharacterCreation::onClassEvent(UIEvent::Data& event) {
    if (!isNextStep(event)) return;
    // The class step reaches routing through proficiencyStepPending, the same flag a finished
    // proficiency list raises.
    classDonePending = 1;
    proficiencyStepPending = 1;
}

void BRAVSubStateCharacterCreation::onProficiencyEvent(UIEvent::Data& event) {
    if (isNextStep(event)) proficiencyStepPending = 1;
}

void BRAVSubStateCharacterCreation::onBioEvent(UIEvent::Data& event) {
    if (isNextStep(event)) bioDonePending = 1;
}

void BRAVSubStateCharacterCreation::onSpellsEvent(UIEvent::Data& event) {
    if (isNextStep(event)) spellsDonePending = 1;
}

void BRAVSubStateCharacterCreation::openProficiencyStep(const std::string& listId, std::int32_t picks,
                                                        const char* caption) {
    ++stepNumber;
    const float topLeft[2] = {-0.95f, 0.9f}, bottomRight[2] = {0.95f, -0.7f};
    // picks is always positive here, because routeAfterProficiencies opens a list only for a count
    // above zero, so the unsigned cast keeps its value.
    proficiencyWindow = new BRAVUIPickProficiencies(tag, owner, theme(), topLeft, bottomRight, depthAboveWindows(),
                                                    listId, static_cast<std::uint32_t>(picks), stepTitle(caption),
                                                    catalogues ? &catalogues->proficiencies : nullptr, character);
    openWindow(proficiencyWindow, &BRAVSubStateCharacterCreation::onProficiencyEvent);
}

void BRAVSubStateCharacterCreation::routeAfterProficiencies() {
    closeWindow(proficiencyWindow);
    if (!character) return;
    // With 2 class and 1 general picks unspent, the first call opens the class list. The next call
    // finds classListOffered set and opens the general list. The third goes on to spells or the
    // biography, whatever the lists left unspent.
    const std::int32_t classPicks = character->unallocatedClassProficiencySlots;
    const std::int32_t generalPicks = character->unallocatedGeneralProficiencySlots;
    // The class list is named by the character's class, so without a class the class picks are
    // passed over.
    if (classPicks > 0 && !classListOffered && character->characterClass) {
        classListOffered = 1;
        openProficiencyStep(character->characterClass->proficiencyList, classPicks,
                            ": Pick or upgrade proficiencies from class list");
    } else if (generalPicks > 0 && !generalListOffered) {
        generalListOffered = 1;
        openProficiencyStep("general", generalPicks, ": Pick or upgrade proficiencies from general list");
    } else if (character->countUnallocatedArcaneSpellSlots() != 0) {
        openSpellStepPending = 1;
    } else {
        openBioStepPending = 1;
    }
}

void BRAVSubStateCharacterCreation::keepShownEntries() {
    // Only the biography step holds entries that are not written into the character as they are
    // made.
    if (bioWindow) bioWindow->keepShownFields();
}

void BRAVSubStateCharacterCreation::goToStep() {
    // The blocks run in step order, so a step that ends sets a flag read by a later block of the
    // same call. For example, routing after a finished proficiency list can open the spell or
    // biography window before this call returns.
    if (attributesDonePending) {
        attributesDonePending = 0;
        closeWindow(attributesWindow);
    }
    // Without a character this flag stays set and the class window is not opened.
    if (openClassStepPending && character) {
        openClassStepPending = 0;
        ++stepNumber;
        const float topLeft[2] = {-0.5f, 0.9f}, bottomRight[2] = {0.5f, -0.7f};
        classWindow = new BRAVUIPickNewCharacterClass(tag, owner, theme(), topLeft, bottomRight,
                                                      catalogues ? &catalogues->classes : nullptr,
                                                      catalogues ? &catalogues->templates : nullptr, character);
        openWindow(classWindow, &BRAVSubStateCharacterCreation::onClassEvent);
    }
    if (classDonePending) {
        classDonePending = 0;
        closeWindow(classWindow);
    }
    if (proficiencyStepPending) {
        proficiencyStepPending = 0;
        routeAfterProficiencies();
    }
    if (openSpellStepPending) {
        openSpellStepPending = 0;
        ++stepNumber;
        const float topLeft[2] = {-0.95f, 0.9f}, bottomRight[2] = {0.95f, -0.7f};
        spellWindow = new BRAVUIArcaneSpellPicker(tag, owner, theme(), topLeft, bottomRight, depthAboveWindows(),
                                                  stepTitle(": Pick, or roll for, new arcane spells"),
                                                  catalogues ? &catalogues->spells : nullptr, character);
        openWindow(spellWindow, &BRAVSubStateCharacterCreation::onSpellsEvent);
    }
    // The flag is consumed only while a spell window is open; a flag raised without one stays set.
    if (spellsDonePending && spellWindow) {
        spellsDonePending = 0;
        closeWindow(spellWindow);
        openBioStepPending = 1;
    }
    if (openBioStepPending) {
        openBioStepPending = 0;
        ++stepNumber;
        const float topLeft[2] = {-0.75f, 0.9f}, bottomRight[2] = {0.75f, -0.7f};
        bioWindow = new BRAVUICreateBioInformation(tag, owner, theme(), topLeft, bottomRight,
                                                   stepTitle(": Complete biographical information"), character);
        openWindow(bioWindow, &BRAVSubStateCharacterCreation::onBioEvent);
    }
    if (bioDonePending && bioWindow) {
        bioDonePending = 0;
        closeWindow(bioWindow);
        finishedPending = 1;
    }
    // Only eventData.name is set here; its other fields keep whatever they held before.
    if (finishedPending) {
        finishedPending = 0;
        eventData.name = finishedEvent;
        signal.emit(eventData);
    }
}
