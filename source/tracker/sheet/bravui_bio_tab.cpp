/*
 * Builds and keeps the Bio tab's edit boxes for a character's name, age, weight, belief, instinct,
 * opinion and biography. attach() creates the labels and boxes inside a panel and connects their
 * signals. Each handler only raises an edited flag, plus a left flag when age or weight loses
 * focus. update() writes flagged boxes into the character sheet and puts the stored count back
 * into a count box that was left. detach() does the same work one last time before disconnecting
 * and clearing the box pointers, so it must run while the boxes still exist.
 */
#include "tracker/sheet/bravui_bio_tab.h"

#include <optional>
#include <string_view>

#include "app/ui_context.h"
#include "render/render_interface.h"
#include "rules/character_sheet.h"
#include "tracker/typed_count.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_element_group.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_scrollable_text_box.h"

namespace {

// A label and its box, in panel units with top above bottom. Each label's bottom edge is its box's
// top edge, so the label sits right above its box.
struct Row {
    const char* labelName;
    const char* labelText;
    const char* boxName;
    const char* toolTip;
    float labelTopLeft[2];
    float labelBottomRight[2];
    float boxTopLeft[2];
    float boxBottomRight[2];
};

const Row nameRow = {"characterNameLabel", "[*Character Name]", "characterNameTextBox",
                     "This character's name. Click in the box to edit.", {-0.9f, 0.95f}, {0.0f, 0.85f},
                     {-0.9f, 0.85f}, {0.0f, 0.75f}};
// Age and weight share one line, age on the left half and weight on the right.
const Row ageRow = {"ageLabel", "[*Age]", "ageTextBox", "This character's age. Click in the box to edit.",
                    {-0.9f, 0.7f}, {-0.05f, 0.6f}, {-0.9f, 0.6f}, {-0.05f, 0.5f}};
const Row weightRow = {"weightLabel", "[*Weight]", "weightTextBox",
                       "This character's weight in lbs. Click in the box to edit.", {0.05f, 0.7f}, {0.9f, 0.6f},
                       {0.05f, 0.6f}, {0.9f, 0.5f}};
const Row beliefRow = {"beliefLabel", "[*Belief]", "beliefTextBox",
                       "This character's current belief. Used to determine a roleplaying XP bonus at the end of an "
                       "adventure.",
                       {-0.9f, 0.45f}, {0.9f, 0.35f}, {-0.9f, 0.35f}, {0.9f, 0.25f}};
const Row instinctRow = {"instinctLabel", "[*Instinct]", "instinctTextBox",
                         "This character's current instinct. Used to determine a roleplaying XP bonus at the end of "
                         "an adventure.",
                         {-0.9f, 0.2f}, {0.9f, 0.1f}, {-0.9f, 0.1f}, {0.9f, 0.0f}};
const Row opinionRow = {"opinionLabel", "[*Opinion]", "opinionTextBox",
                        "This character's current opinion. Used to determine a roleplaying XP bonus at the end of an "
                        "adventure.",
                        {-0.9f, -0.05f}, {0.9f, -0.15f}, {-0.9f, -0.15f}, {0.9f, -0.25f}};
// The biography box is 0.4 units tall, four times a line box, since it is the only multi-line
// field.
const Row biographyRow = {"bioLabel", "[*Biography]", "bioTextBox",
                          "Any other biographical details for this character. Click in the box to edit.",
                          {-0.9f, -0.3f}, {0.9f, -0.4f}, {-0.9f, -0.4f}, {0.9f, -0.8f}};

// Labels are placed flush left and at the top of their space.
void addLabel(UIContext* owner, const Theme* theme, GameUIElementGroup* panel, const Row& row) {
    panel->addElement(new GameUILabel(owner, theme, row.labelName, row.labelText, row.toolTip, row.labelTopLeft,
                                      row.labelBottomRight, panel, labelflag::notRightAligned, labelflag::notCentred,
                                      labelflag::atTop));
}

// Adds the row's label, then its one-line box; without a render interface the box gets an empty
// font name.
GameUIEditableTextLineBox* addLineBox(UIContext* owner, const Theme* theme, GameUIElementGroup* panel, const Row& row,
                                      const std::string& text, bool numbersOnly) {
    addLabel(owner, theme, panel, row);
    RenderInterface* ri = owner ? owner->renderInterface : nullptr;
    auto* box = new GameUIEditableTextLineBox(owner, theme, row.boxName, text, ri ? ri->mainFontName() : std::string(),
                                              row.toolTip, row.boxTopLeft, row.boxBottomRight, panel, numbersOnly);
    // Age and weight are counts: the box takes no sign, point or digit more than the record keeps.
    if (numbersOnly) box->takeNumbersOnly({.maxDigits = typedcount::maxDigits});
    panel->addElement(box);
    return box;
}

// Disconnects the tab from the box's signal when there is a box, and always nulls the pointer,
// taken by reference, so later writes skip that box.
template <class Box>
void disconnect(Box*& box, sigslot::has_slots<>* tab) {
    if (box) box->eventSignal.disconnect(tab);
    box = nullptr;
}

// What a box shown on the tab holds; nothing for a box not shown.
std::optional<std::string_view> shownText(const GameUIEditableTextLineBox* box) {
    return box ? std::optional<std::string_view>(box->text) : std::nullopt;
}
std::optional<std::string_view> shownText(const GameUIScrollableTextBox* box) {
    return box ? std::optional<std::string_view>(box->text.view()) : std::nullopt;
}

} // namespace

// Only stores its inputs; no box exists until attach().
BRAVUIBioTab::BRAVUIBioTab(std::uint32_t tag, UIContext* owner, const Theme* theme, CharacterSheet* sheet)
    : tag(tag), owner(owner), theme(theme), sheet(sheet) {}

BRAVUIBioTab::~BRAVUIBioTab() { detach(); }

void BRAVUIBioTab::attach(GameUIElementGroup* panel) {
    // With no panel or no sheet nothing is built, and every box pointer stays null, which the
    // write steps treat as a box not shown.
    if (!panel || !sheet) return;
    nameBox = addLineBox(owner, theme, panel, nameRow, sheet->name, false);
    ageBox = addLineBox(owner, theme, panel, ageRow, std::to_string(sheet->age), true);
    weightBox = addLineBox(owner, theme, panel, weightRow, std::to_string(sheet->weight), true);
    beliefBox = addLineBox(owner, theme, panel, beliefRow, sheet->belief, false);
    instinctBox = addLineBox(owner, theme, panel, instinctRow, sheet->instinct, false);
    opinionBox = addLineBox(owner, theme, panel, opinionRow, sheet->opinion, false);
    addLabel(owner, theme, panel, biographyRow);
    biographyBox = new GameUIScrollableTextBox(tag, owner, theme, biographyRow.boxName, sheet->biography,
                                               biographyRow.toolTip, biographyRow.boxTopLeft,
                                               biographyRow.boxBottomRight, panel, 0, 0, 0);
    // A scrollable text box is read-only until its owner switches editing on.
    biographyBox->editable = 1;
    panel->addElement(biographyBox);

    // Signals are connected only after every box exists, each box to its own handler.
    nameBox->eventSignal.connect(this, &BRAVUIBioTab::onNameBox);
    ageBox->eventSignal.connect(this, &BRAVUIBioTab::onAgeBox);
    weightBox->eventSignal.connect(this, &BRAVUIBioTab::onWeightBox);
    beliefBox->eventSignal.connect(this, &BRAVUIBioTab::onBeliefBox);
    instinctBox->eventSignal.connect(this, &BRAVUIBioTab::onInstinctBox);
    opinionBox->eventSignal.connect(this, &BRAVUIBioTab::onOpinionBox);
    biographyBox->eventSignal.connect(this, &BRAVUIBioTab::onBiographyBox);
}

void BRAVUIBioTab::detach() {
    // A key typed in the same poll as the tab switch is not lost with the boxes, and a box
    // emptied before it is left as a box left empty is.
    writeEdits();
    // An age or weight box that is still empty here counts as left, so leaveCount stores 0 for it
    // before the box goes.
    if (ageBox && ageBox->text.empty()) ageLeft = 1;
    if (weightBox && weightBox->text.empty()) weightLeft = 1;
    leaveCount(ageLeft, ageBox, &CharacterSheet::age);
    leaveCount(weightLeft, weightBox, &CharacterSheet::weight);
    // Disconnecting comes last because it nulls each pointer, and the writes above skip a null
    // box.
    disconnect(nameBox, this);
    disconnect(ageBox, this);
    disconnect(weightBox, this);
    disconnect(beliefBox, this);
    disconnect(instinctBox, this);
    disconnect(opinionBox, this);
    disconnect(biographyBox, this);
}

void BRAVUIBioTab::onNameBox(UIEvent::Data&) { nameEdited = 1; }

// Any event marks age edited; only losing focus also marks it left, which later puts the stored
// count back into the box.
void BRAVUIBioTab::onAgeBox(UIEvent::Data& event) {
    ageEdited = 1;
    if (event.name == "lostEditFocus") ageLeft = 1;
}

void BRAVUIBioTab::onWeightBox(UIEvent::Data& event) {
    weightEdited = 1;
    if (event.name == "lostEditFocus") weightLeft = 1;
}

void BRAVUIBioTab::onBeliefBox(UIEvent::Data&) { beliefEdited = 1; }
void BRAVUIBioTab::onInstinctBox(UIEvent::Data&) { instinctEdited = 1; }
void BRAVUIBioTab::onOpinionBox(UIEvent::Data&) { opinionEdited = 1; }
void BRAVUIBioTab::onBiographyBox(UIEvent::Data&) { biographyEdited = 1; }

// Writes come first, so a count parsed this frame is stored before leaveCount rewrites the box
// from the sheet.
void BRAVUIBioTab::update() {
    writeEdits();
    leaveCount(ageLeft, ageBox, &CharacterSheet::age);
    leaveCount(weightLeft, weightBox, &CharacterSheet::weight);
}

void BRAVUIBioTab::writeEdits() {
    // Without a sheet the edited flags stay raised.
    if (!sheet) return;
    writeText(nameEdited, shownText(nameBox), &CharacterSheet::name);
    writeCount(ageEdited, ageBox, &CharacterSheet::age);
    writeCount(weightEdited, weightBox, &CharacterSheet::weight);
    writeText(beliefEdited, shownText(beliefBox), &CharacterSheet::belief);
    writeText(instinctEdited, shownText(instinctBox), &CharacterSheet::instinct);
    writeText(opinionEdited, shownText(opinionBox), &CharacterSheet::opinion);
    writeText(biographyEdited, shownText(biographyBox), &CharacterSheet::biography);
}

// Clears the flag whether or not the box is shown; only a shown box's text is written.
void BRAVUIBioTab::writeText(std::uint8_t& edited, std::optional<std::string_view> boxText,
                             std::string CharacterSheet::*field) {
    if (!edited) return;
    edited = 0;
    if (boxText) sheet->setText(field, *boxText);
}

// Like writeText but reads the text as a count. An empty box or text that is no count leaves the
// field as it was, so an emptied age box keeps the stored 30 until the box is left.
void BRAVUIBioTab::writeCount(std::uint8_t& edited, GameUIEditableTextLineBox* box,
                              std::int32_t CharacterSheet::*field) {
    if (!edited) return;
    edited = 0;
    if (!box) return;
    // Text that is no count changes nothing; an empty box waits until it is left.
    const std::optional<std::uint32_t> count = typedcount::parse(box->text);
    // At most nine digits: every count fits the signed field.
    if (count) sheet->setCount(field, static_cast<std::int32_t>(*count));
}

// Runs only for a box marked left. An empty box stores 0, then the box is rewritten from the field
// whenever its text differs: age 30 with an empty box left becomes 0, and the box shows "0".
void BRAVUIBioTab::leaveCount(std::uint8_t& left, GameUIEditableTextLineBox* box, std::int32_t CharacterSheet::*field) {
    if (!left) return;
    left = 0;
    if (!box || !sheet) return;
    if (box->text.empty()) sheet->setCount(field, 0);
    // Reads the field after any reset above, so the box always ends up showing the stored value.
    const std::string shown = std::to_string(sheet->*field);
    if (box->text != shown) box->setText(shown);
}
