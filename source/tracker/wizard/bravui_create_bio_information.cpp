/*
 * Builds the biography step's labelled boxes and then works frame by frame: the event handlers
 * only raise pending flags, and update consumes them. A name change rechecks whether the name box
 * shows a visible character. Leaving the age or weight box puts "0" back into either box that was
 * emptied. A Next Step press copies every field into the character once and reports "nextStep".
 * Next Step stays enabled only while the name is valid and nothing has been copied yet.
 * keepShownFields lets a save write what the boxes show without closing the step, but only until
 * that first copy.
 */
#include "tracker/wizard/bravui_create_bio_information.h"

#include "rules/character_sheet.h"
#include "tracker/typed_count.h"
#include "tracker/wizard/window_parts.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"

namespace {

// Each tool tip is shared by a field's label and its box, so hovering either one shows the same
// hint.
const char* const nameToolTip = "Enter a name for this character";
const char* const alignmentToolTip = "Choose this character's alignment";
const char* const ageToolTip = "Enter this character's age";
const char* const weightToolTip = "Enter this character's weight in lbs";
const char* const beliefToolTip = "Enter a belief for this character";
const char* const instinctToolTip = "Enter an instinct for this character";
const char* const opinionToolTip = "Enter an opinion for this character";
const char* const bioToolTip = "Enter any other biographical details for this character";

} // namespace

// Children are added top to bottom; topDepth is read only after the last of them exists.
BRAVUICreateBioInformation::BRAVUICreateBioInformation(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                                       const float topLeft[2], const float bottomRight[2],
                                                       const std::string& title, CharacterSheet* character)
    : GameUIBaseWindow(tag, owner, theme, "createAttributesWindow", title, topLeft, bottomRight, 7, nullptr, false),
      character(character) {
    // nameValid starts at 0, so Next Step stays shut until the first name event shows a visible
    // character.
    addLabel("characterNameLabel", "[*Character Name]", nameToolTip, -0.9f, 0.95f, -0.05f, 0.85f);
    nameBox = addLine("characterNameTextBox", "", nameToolTip, -0.9f, 0.85f, -0.05f, 0.75f, false);
    nameBox->eventSignal.connect(this, &BRAVUICreateBioInformation::onNameEvent);

    addLabel("alignmentNameLabel", "[*Alignment]", alignmentToolTip, 0.05f, 0.95f, 0.9f, 0.85f);
    const float alignmentTopLeft[2] = {0.05f, 0.85f}, alignmentBottomRight[2] = {0.9f, 0.75f};
    // The combo starts on "Lawful", and its current text goes into the biography as it stands.
    alignmentCombo = new GameUIComboBox(tag, owner, theme, theme, "alignmentComboBox", "Lawful", "", alignmentTopLeft,
                                        alignmentBottomRight, this, "", "");
    for (const char* option : {"Lawful", "Neutral", "Chaotic"}) alignmentCombo->addOption(option);
    addChild(alignmentCombo);

    addLabel("ageLabel", "[*Age]", ageToolTip, -0.9f, 0.7f, -0.05f, 0.6f);
    // Age and weight start at "0" and take numbers only; their lost-focus events refill either box
    // left empty.
    ageBox = addLine("ageTextBox", "0", ageToolTip, -0.9f, 0.6f, -0.05f, 0.5f, true);
    ageBox->eventSignal.connect(this, &BRAVUICreateBioInformation::onNumberBoxEvent);
    addLabel("weightLabel", "[*Weight]", weightToolTip, 0.05f, 0.7f, 0.9f, 0.6f);
    weightBox = addLine("weightTextBox", "0", weightToolTip, 0.05f, 0.6f, 0.9f, 0.5f, true);
    weightBox->eventSignal.connect(this, &BRAVUICreateBioInformation::onNumberBoxEvent);

    // Belief, instinct and opinion have no handlers, because they are read only when the fields
    // are copied.
    addLabel("beliefLabel", "[*Belief]", beliefToolTip, -0.9f, 0.45f, 0.9f, 0.35f);
    beliefBox = addLine("beliefTextBox", "", beliefToolTip, -0.9f, 0.35f, 0.9f, 0.25f, false);
    addLabel("instinctLabel", "[*Instinct]", instinctToolTip, -0.9f, 0.2f, 0.9f, 0.1f);
    instinctBox = addLine("instinctTextBox", "", instinctToolTip, -0.9f, 0.1f, 0.9f, 0.0f, false);
    addLabel("opinionLabel", "[*Opinion]", opinionToolTip, -0.9f, -0.05f, 0.9f, -0.15f);
    opinionBox = addLine("opinionTextBox", "", opinionToolTip, -0.9f, -0.15f, 0.9f, -0.25f, false);

    addLabel("bioLabel", "[*Biography]", bioToolTip, -0.9f, -0.3f, 0.9f, -0.4f);
    const float bioTopLeft[2] = {-0.9f, -0.4f}, bioBottomRight[2] = {0.9f, -0.8f};
    // The biography box is made editable after construction; copyIntoCharacter reads its text
    // through str().
    bioBox = new GameUIScrollableTextBox(tag, owner, theme, "bioTextBox", "", bioToolTip, bioTopLeft, bioBottomRight,
                                         this, 0, 0, 0);
    bioBox->editable = 1;
    addChild(bioBox);

    // The button starts with the no-name tool tip, and update sets its tool tip again on every
    // frame.
    nextStepButton = windowparts::addNextStepButton(*this, noNameToolTip, 0.75f, -0.85f, 0.95f, -0.95f,
                                                    &BRAVUICreateBioInformation::onNextStepButton);
    topDepth = getMaxChildDepth();
}

// Only these four elements were connected to this window; the other boxes have nothing to
// disconnect.
BRAVUICreateBioInformation::~BRAVUICreateBioInformation() {
    nameBox->eventSignal.disconnect(this);
    ageBox->eventSignal.disconnect(this);
    weightBox->eventSignal.disconnect(this);
    nextStepButton->clickSignal.disconnect(this);
}

void BRAVUICreateBioInformation::addLabel(const std::string& name, const std::string& text,
                                          const std::string& toolTip, float left, float top, float right,
                                          float bottom) {
    const float topLeft[2] = {left, top}, bottomRight[2] = {right, bottom};
    addChild(new GameUILabel(owner, theme, name, text, toolTip, topLeft, bottomRight, this, labelflag::notRightAligned,
                             labelflag::notCentred, labelflag::atTop));
}

GameUIEditableTextLineBox* BRAVUICreateBioInformation::addLine(const std::string& name, const std::string& text,
                                                               const std::string& toolTip, float left, float top,
                                                               float right, float bottom, bool numericOnly) {
    const float topLeft[2] = {left, top}, bottomRight[2] = {right, bottom};
    auto* box = new GameUIEditableTextLineBox(owner, theme, name, text, windowparts::mainFont(*this), toolTip, topLeft,
                                              bottomRight, this, numericOnly);
    // Age and weight are counts: the box takes no sign, point or digit more than the record keeps.
    if (numericOnly) box->takeNumbersOnly({.maxDigits = typedcount::maxDigits});
    addChild(box);
    return box;
}

// Any event from the name box marks it changed; whether the name is visible is decided in update.
void BRAVUICreateBioInformation::onNameEvent(UIEvent::Data&) { nameChangedPending = 1; }

void BRAVUICreateBioInformation::onNumberBoxEvent(UIEvent::Data& event) {
    // Only losing edit focus matters here; typing into the box raises no flag.
    if (event.name == "lostEditFocus") focusLostPending = 1;
}

void BRAVUICreateBioInformation::onNextStepButton(UIEvent::Data& event) {
    // Only clicks count; any other event from the button is ignored.
    if (event.type == UIEvent::Click) nextStepPending = 1;
}

// Text that typedcount::parse yields no value for reads as 0.
std::int32_t BRAVUICreateBioInformation::readNumberBox(const std::string& text) {
    // At most nine digits: every count fits the signed field.
    return static_cast<std::int32_t>(typedcount::parse(text).value_or(0));
}

// "  \t" finds no visible character and gives false; " x" finds the x and gives true.
bool BRAVUICreateBioInformation::hasVisibleName() const {
    return nameBox->text.find_first_not_of(" \t") != std::string::npos;
}

void BRAVUICreateBioInformation::keepShownFields() {
    // This does nothing without a character, or once Next Step has copied the fields, so a later
    // save cannot overwrite that copy.
    if (character && !copied) copyIntoCharacter();
}

void BRAVUICreateBioInformation::copyIntoCharacter() {
    CharacterSheet::Biography biography;
    // A blank name keeps the character's current name instead of writing blanks over it.
    biography.name = hasVisibleName() ? nameBox->text : character->name;
    // An empty box that has not yet lost focus still reads as 0, because readNumberBox falls back
    // to 0.
    biography.age = readNumberBox(ageBox->text);
    biography.weight = readNumberBox(weightBox->text);
    biography.alignment = alignmentCombo->text;
    biography.belief = beliefBox->text;
    biography.instinct = instinctBox->text;
    biography.opinion = opinionBox->text;
    biography.biography = bioBox->text.str();
    // All fields reach the character in one setBiography call.
    character->setBiography(biography);
}

void BRAVUICreateBioInformation::update(float dt) {
    if (nameChangedPending) {
        nameChangedPending = 0;
        // Validity is recomputed only when a name event has arrived this frame.
        nameValid = hasVisibleName() ? 1 : 0;
    }
    // After the copy the button stays disabled, even though the name is still valid.
    nextStepButton->setEnabled(nameValid && !copied);
    nextStepButton->toolTipText = nameValid ? readyToolTip : noNameToolTip;
    if (focusLostPending) {
        focusLostPending = 0;
        // Either box's focus loss checks both boxes, so an age and a weight emptied in the same
        // frame are both refilled.
        if (ageBox->text.empty()) ageBox->setText("0");
        if (weightBox->text.empty()) weightBox->setText("0");
    }
    if (nextStepPending) {
        nextStepPending = 0;
        // The name is checked again here: a press and an erase can arrive in the same frame.
        if (!copied && character && hasVisibleName()) {
            // copied is set before the copy, so any later press and keepShownFields both skip.
            copied = 1;
            nextStepButton->disable();
            copyIntoCharacter();
            reportEvent("nextStep");
        }
    }
    // Children update after this frame's pending work has been applied.
    GameUIStandardElement::update(dt);
}
