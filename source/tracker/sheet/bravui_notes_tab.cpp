#include "tracker/sheet/bravui_notes_tab.h"

#include <optional>
#include <string>
#include <string_view>

#include "rules/character_sheet.h"
#include "ui/game_ui_element_group.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_scrollable_text_box.h"

BRAVUINotesTab::BRAVUINotesTab(std::uint32_t tag, UIContext* owner, const Theme* theme, CharacterSheet* sheet)
    : tag(tag), owner(owner), theme(theme), sheet(sheet) {}

BRAVUINotesTab::~BRAVUINotesTab() { detach(); }

void BRAVUINotesTab::attach(GameUIElementGroup* panel) {
    if (!panel || !sheet) return;
    const float labelTopLeft[2] = {-0.9f, 0.95f}, labelBottomRight[2] = {0.9f, 0.85f};
    panel->addElement(new GameUILabel(
        owner, theme, "notesLabel", "[*Notes]",
        "Miscellaneous notes about this character that don't fit elsewhere. Click in the box to edit.", labelTopLeft,
        labelBottomRight, panel, labelflag::notRightAligned, labelflag::notCentred, labelflag::atTop));
    const float boxTopLeft[2] = {-0.9f, 0.85f}, boxBottomRight[2] = {0.9f, -0.85f};
    notesBox = new GameUIScrollableTextBox(tag, owner, theme, "notesTextBox", std::string(),
                                           "Miscellaneous notes about this character that don't fit elsewhere.",
                                           boxTopLeft, boxBottomRight, panel, 0, 0, 0);
    // A scrollable text box is read-only until its owner switches editing on. Switched on before
    // the notes are given, they are measured once, as typed text, and only as far as they show.
    notesBox->editable = 1;
    notesBox->setText(sheet->notes.str());
    notesShownOtherwise = !(notesBox->text == sheet->notes);
    notesBox->eventSignal.connect(this, &BRAVUINotesTab::onNotesBox);
    panel->addElement(notesBox);
}

void BRAVUINotesTab::detach() {
    // A key typed in the same poll as the tab switch is not lost with the box.
    update();
    if (notesBox) notesBox->eventSignal.disconnect(this);
    notesBox = nullptr;
}

void BRAVUINotesTab::onNotesBox(UIEvent::Data&) { notesEdited = 1; }

void BRAVUINotesTab::update() {
    if (!notesEdited) return;
    notesEdited = 0;
    if (!notesBox || !sheet) return;
    const std::optional<TextChange> change = notesBox->takeChange();
    if (!change) return;
    if (notesShownOtherwise) {
        notesShownOtherwise = 0;
        sheet->setText(&CharacterSheet::notes, notesBox->text.view());
        return;
    }
    // Only the span the player edited is written, so a key in a long note does not copy it whole.
    const std::string_view inserted = notesBox->text.view(change->start, change->start + change->inserted);
    if (!sheet->replaceText(&CharacterSheet::notes, change->start, change->erased, inserted, notesBox->text.size())) {
        sheet->setText(&CharacterSheet::notes, notesBox->text.view());
    }
}
