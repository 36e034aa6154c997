/*
 * Offers the classes that filterPlayableClasses allows for the character's current scores, then
 * the templates of the chosen class. The combo handlers turn a reported choice into an option
 * position, where 0 is the placeholder. The template choice takes effect at once, while a class
 * choice or clearing is left as a pending flag. update applies those flags: a class choice refills
 * the template box and clears the template, and a return to the placeholder empties and disables
 * that box. Next Step needs a class, a template and no earlier apply. When pressed, it gives the
 * class, then the template, to the character once and reports "nextStep".
 */
#include "tracker/wizard/bravui_pick_new_character_class.h"

#include "rules/character_class_catalogue.h"
#include "rules/character_sheet.h"
#include "rules/class_lookups.h"
#include "rules/class_template_catalogue.h"
#include "tracker/wizard/window_parts.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/game_ui_toggle_group.h"

namespace {

// A missing character or a negative score gives 0; for example, a current score of -2 is passed as
// 0.
std::uint32_t scoreOf(const CharacterSheet* character, int attribute) {
    const std::int32_t score = character ? character->attributes[attribute].current : 0;
    return score < 0 ? 0u : static_cast<std::uint32_t>(score);
}

// Events with either of these names are skipped by both combo handlers.
bool isComboWord(const std::string& name) { return name == "closingComboBox" || name == "openingComboBox"; }

} // namespace

BRAVUIPickNewCharacterClass::BRAVUIPickNewCharacterClass(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                                         const float topLeft[2], const float bottomRight[2],
                                                         const CharacterClassCatalogue* classCatalogue,
                                                         const ClassTemplateCatalogue* templateCatalogue,
                                                         CharacterSheet* character)
    : GameUIBaseWindow(tag, owner, theme, "createAttributesWindow", "Step 2: Pick Class & Template", topLeft,
                       bottomRight, 7, nullptr, false),
      templateCatalogue(templateCatalogue),
      classCatalogue(classCatalogue),
      character(character) {
    const float classTopLeft[2] = {-0.75f, 0.95f}, classBottomRight[2] = {0.75f, 0.8f};
    // The placeholder is option 0, so classOptions[i] is shown at option position i + 1.
    classCombo = new GameUIComboBox(tag, owner, theme, theme, "classCombo", classPlaceholderText, "", classTopLeft,
                                    classBottomRight, this, "", "");
    classCombo->eventSignal.connect(this, &BRAVUIPickNewCharacterClass::onClassComboEvent);
    classCombo->addOption(classPlaceholderText);
    // A class without a template could never be finished: it is not offered.
    if (classCatalogue && templateCatalogue) {
        using A = CharacterSheet::Attribute;
        // classOptions is filled only when both catalogues exist; otherwise the box holds the
        // placeholder alone.
        filterPlayableClasses(*classCatalogue, *templateCatalogue, classOptions, scoreOf(character, A::Strength),
                              scoreOf(character, A::Intelligence), scoreOf(character, A::Wisdom),
                              scoreOf(character, A::Dexterity), scoreOf(character, A::Constitution),
                              scoreOf(character, A::Charisma));
    }
    for (const CharacterClass* option : classOptions) classCombo->addOption(option->displayName);
    addChild(classCombo);

    const float templateTopLeft[2] = {-0.75f, 0.65f}, templateBottomRight[2] = {0.75f, 0.5f};
    // The template box stays disabled, showing "Pick Class First", until a class is chosen.
    templateCombo = new GameUIComboBox(tag, owner, theme, theme, "templateCombo", noClassPlaceholderText, "",
                                       templateTopLeft, templateBottomRight, this, "", "");
    templateCombo->eventSignal.connect(this, &BRAVUIPickNewCharacterClass::onTemplateComboEvent);
    templateCombo->addOption(noClassPlaceholderText);
    addChild(templateCombo);
    templateCombo->disable();

    nextStepButton = windowparts::addNextStepButton(*this, noClassToolTip, 0.5f, -0.75f, 0.9f, -0.95f,
                                                    &BRAVUIPickNewCharacterClass::onNextStepButton);
    topDepth = getMaxChildDepth();
}

BRAVUIPickNewCharacterClass::~BRAVUIPickNewCharacterClass() {
    classCombo->eventSignal.disconnect(this);
    templateCombo->eventSignal.disconnect(this);
    nextStepButton->clickSignal.disconnect(this);
}

std::size_t BRAVUIPickNewCharacterClass::chosenPosition(const GameUIComboBox& combo) {
    const GameUIToggleGroup* group = combo.optionsGroup;
    // No options group, or a selected index past the buttons, reads as position 0, the
    // placeholder.
    if (!group || group->selectedIndex >= group->buttons.size()) return 0;
    return group->selectedIndex;
}

void BRAVUIPickNewCharacterClass::onClassComboEvent(UIEvent::Data& event) {
    if (isComboWord(event.name)) return;
    // The box still holds its drop-down while it reports the choice.
    pendingClassPosition = chosenPosition(*classCombo);
    // Position 0, or one past the recorded classes, clears the class. With three classes, position
    // 2 picks classOptions[1].
    if (pendingClassPosition != 0 && pendingClassPosition <= classOptions.size()) {
        classChosenPending = 1;
    } else {
        classClearedPending = 1;
    }
}

void BRAVUIPickNewCharacterClass::onTemplateComboEvent(UIEvent::Data& event) {
    if (isComboWord(event.name)) return;
    const std::size_t position = chosenPosition(*templateCombo);
    if (position != 0 && position <= templateOptions.size()) {
        // A template choice is applied at once, not deferred; position 1 maps to
        // templateOptions[0].
        chosenTemplate = templateOptions[position - 1];
    } else {
        chosenTemplate = nullptr;
    }
}

void BRAVUIPickNewCharacterClass::onNextStepButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) nextStepPending = 1;
}

void BRAVUIPickNewCharacterClass::refillTemplates() {
    // The placeholder goes in first so that each template lands at its index + 1. The box is
    // enabled even when the class has no templates.
    templateCombo->clearOptions();
    templateCombo->addOption(templatePlaceholderText);
    templateCombo->setCurrentText(templatePlaceholderText);
    templateOptions.clear();
    if (templateCatalogue && chosenClass) {
        for (const auto& option : templateCatalogue->templatesOf(chosenClass->id)) {
            templateOptions.push_back(option.get());
            templateCombo->addOption(option->displayName);
        }
    }
    templateCombo->enable();
}

void BRAVUIPickNewCharacterClass::clearTemplates() {
    templateCombo->clearOptions();
    templateCombo->addOption(noClassPlaceholderText);
    templateCombo->setCurrentText(noClassPlaceholderText);
    templateOptions.clear();
    templateCombo->disable();
}

void BRAVUIPickNewCharacterClass::update(float dt) {
    if (classChosenPending) {
        classChosenPending = 0;
        // pendingClassPosition was checked to lie between 1 and classOptions.size() when the flag
        // was set, so the index is in range.
        chosenClass = classOptions[pendingClassPosition - 1];
        refillTemplates();
        // After a class change Next Step waits for a template of the new class.
        chosenTemplate = nullptr;
    } else if (classClearedPending) {
        classClearedPending = 0;
        chosenClass = nullptr;
        chosenTemplate = nullptr;
        clearTemplates();
    }
    // This is recomputed every frame from the current choices and the applied flag.
    nextStepButton->setEnabled(chosenClass && chosenTemplate && !applied);
    // The tool tip names the first thing still missing: the class, then the template.
    nextStepButton->toolTipText = !chosenClass ? noClassToolTip : !chosenTemplate ? noTemplateToolTip : readyToolTip;
    if (nextStepPending) {
        nextStepPending = 0;
        // A second press before the wizard closes the window gives nothing twice.
        if (!applied && character && chosenClass && chosenTemplate) {
            applied = 1;
            nextStepButton->disable();
            // The class is applied before the template.
            character->applyCharacterClass(*chosenClass);
            character->applyClassTemplate(*chosenTemplate);
            reportEvent("nextStep");
        }
    }
    // Children update after this frame's choices have been applied.
    GameUIStandardElement::update(dt);
}
