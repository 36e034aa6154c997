/*
 * A window that sets a character's current hit points, with a number-only entry prefilled with the
 * current value and a Done button. Losing focus and pressing Done only raise flags, and update
 * acts on them. It validates the text, putting the maximum in place of anything unreadable or
 * above it. On Done it also stores the value and reports closeWindow.
 */
#include "tracker/sheet/bravui_set_hit_points_window.h"

#include <charconv>

#include "rules/character_sheet.h"
#include "tracker/typed_count.h"
#include "tracker/wizard/window_parts.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_push_button.h"

BRAVUISetHitPointsWindow::BRAVUISetHitPointsWindow(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                                   const std::string& title, const float topLeft[2],
                                                   const float bottomRight[2], std::uint32_t depth,
                                                   CharacterSheet* character)
    : GameUIBaseWindow(tag, owner, theme, "setHitPointsWindow", title, topLeft, bottomRight, depth, nullptr, true),
      character(character) {
    const float entryTopLeft[2] = {-0.8f, 0.55f}, entryBottomRight[2] = {0.8f, 0.05f};
    entryBox = new GameUIEditableTextLineBox(owner, theme, "currentHPEdit",
                                             character ? std::to_string(character->currentHitPoints) : "0",
                                             windowparts::mainFont(*this), "Set the current amount of hit points",
                                             entryTopLeft, entryBottomRight, this, true);
    // Hit points fall below 0 when a character is dying: a minus in front is taken, a point is
    // not, and nine digits keep every value inside the signed field.
    entryBox->takeNumbersOnly({.maxDigits = typedcount::maxDigits, .negativeAllowed = true});
    entryBox->eventSignal.connect(this, &BRAVUISetHitPointsWindow::onEntryEvent);
    addChild(entryBox);
    doneButton = windowparts::addReportingButton(*this, "doneButton", "Done", "Finish setting current hit points", -0.4f,
                                                 -0.3f, 0.4f, -0.8f, &BRAVUISetHitPointsWindow::onDoneButton);
    // Read after all children are added, so it is the highest depth among them.
    topDepth = getMaxChildDepth();
}

// Both signals are disconnected so that neither can call into the destroyed window.
BRAVUISetHitPointsWindow::~BRAVUISetHitPointsWindow() {
    entryBox->eventSignal.disconnect(this);
    doneButton->clickSignal.disconnect(this);
}

// Takes one optional sign and decimal digits only: "+12" gives 12 and "-3" gives -3, while "",
// "+-3", "12a" and values beyond int32 give nullopt.
std::optional<std::int32_t> BRAVUISetHitPointsWindow::parseHitPoints(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a minus but not a plus.
    if (*first == '+') ++first;
    if (first == last || (*first != '-' && (*first < '0' || *first > '9'))) return std::nullopt;
    // A minus is accepted only as the very first character, so a minus after a skipped plus is
    // refused.
    if (*first == '-' && first != text.data()) return std::nullopt;
    std::int32_t value = 0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    // Both out-of-range values and trailing characters are refused here.
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

void BRAVUISetHitPointsWindow::onEntryEvent(UIEvent::Data& event) {
    // Only the loss of focus counts; other entry events are ignored.
    if (event.name == "lostEditFocus") lostFocusPending = 1;
}

void BRAVUISetHitPointsWindow::onDoneButton(UIEvent::Data& event) {
    // Only clicks count.
    if (event.type == UIEvent::Click) donePending = 1;
}

// Only the maximum bounds the value. With a maximum of 20, "25" and "abc" both become 20 in the
// box and in the result, while "-5" is kept.
std::int32_t BRAVUISetHitPointsWindow::validateEntry() {
    const std::int32_t maximum = character ? character->maximumHitPoints : 0;
    const std::optional<std::int32_t> value = parseHitPoints(entryBox->text);
    if (value && *value <= maximum) return *value;
    entryBox->setText(std::to_string(maximum));
    return maximum;
}

void BRAVUISetHitPointsWindow::update(float dt) {
    if (lostFocusPending) {
        lostFocusPending = 0;
        validateEntry();
    }
    if (donePending) {
        donePending = 0;
        // Done may come before the box has lost the focus: it checks the text the same way.
        const std::int32_t value = validateEntry();
        // Without a character nothing is stored, but the window still reports closing.
        if (character) character->setCurrentHitPoints(value);
        reportEvent("closeWindow");
    }
    GameUIStandardElement::update(dt);
}
