/*
 * Keeps a line of text and a cursor index into it. Mouse and key events change the text or cursor
 * and set changed, and update() then calls rebuildShown, which puts the cursor back in place and
 * shows either the whole text or an ellipsis window from buildWindow. displayCursorPosition is the
 * cursor's index in the string that is actually shown. The edit focus comes from the window
 * manager; onActivated and onDeactivated turn the edit cursor on and off. eventSignal reports
 * "keyPressed", "enterPressed" and "lostEditFocus".
 */
#include "ui/game_ui_editable_text_line_box.h"

#include <algorithm>
#include <optional>

#include "render/text_markup.h"
#include "ui/text_measure.h"
#include "ui/theme.h"
#include "ui/ui_object_params.h"
#include "ui/window_manager.h"

namespace {

const char* const ellipsis = "...";
constexpr float unboundedWidth = 20000.0f;

// Clamps to the range 0 to length: -2 becomes 0, and 7 with a length of 5 becomes 5.
std::int32_t clampIndex(std::int64_t index, std::size_t length) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(length)));
}

// Reversing the text lets the front-first fitting count measure how many characters from the end
// will fit.
std::string reversed(std::string s) {
    std::reverse(s.begin(), s.end());
    return s;
}

} // namespace

GameUIEditableTextLineBox::GameUIEditableTextLineBox(UIContext* owner, const Theme* theme, const std::string& name,
                                                     const std::string& text, const std::string& fontName,
                                                     const std::string& toolTip, const float topLeft[2],
                                                     const float bottomRight[2], GameUIBaseElement* parent,
                                                     bool numericOnly)
    : GameUIBaseElement(owner, topLeft, bottomRight, theme, name, parent),
      toolTip(toolTip),
      text(textentry::heldText(text)),
      fontName(fontName),
      numericOnly(numericOnly ? 1 : 0) {
    // The frame takes the layer a child of parent gets (0 without a parent), and the text sits one
    // layer above it.
    const std::uint32_t frameLayer = parent ? childDepth(parent) : 0;
    const std::uint32_t textLayer = frameLayer + 1;
    depth = topDepth = textLayer;

    RenderInterface* ri = renderInterface();
    const float left = absTopLeft[0] + textInset;
    const float right = absBottomRight[0] - textInset;
    textTopLeft[0] = left;
    textTopLeft[1] = absTopLeft[1];
    // The usable width between the two insets; every fitting and window measurement below is made
    // against it.
    innerWidth = std::abs(right - left);
    textObject = uiobject::create(ri, "TextBox", textLayer);
    uiobject::setVector2(textObject, TextBoxParameters::topLeft, left, absTopLeft[1]);
    uiobject::setVector2(textObject, TextBoxParameters::bottomRight, right, absBottomRight[1]);
    uiobject::setString(textObject, TextBoxParameters::string, literalText(this->text));
    uiobject::setInt(textObject, TextBoxParameters::horizAlignment, -1);
    uiobject::setInt(textObject, TextBoxParameters::vertAlignment, 0);
    uiobject::setString(textObject, TextBoxParameters::font, fontName);

    frameObject = uiobject::create(ri, "ui_outlined_rectangle", frameLayer);
    uiobject::setCorners<OutlinedRectangleParameters>(frameObject, absTopLeft, absBottomRight);
    uiobject::setBorders(frameObject, 1, 1, 1, 1);
    // Applies the enabled colours and builds the first shown string.
    onEnabled();
    rebuildShown();
}

GameUIEditableTextLineBox::~GameUIEditableTextLineBox() {
    uiobject::destroy(renderInterface(), textObject);
    uiobject::destroy(renderInterface(), frameObject);
}

void GameUIEditableTextLineBox::setText(const std::string& newText) {
    text = textentry::heldText(newText);
    // Keys can arrive before the next update places the cursor: keep it inside the new text.
    cursorPosition = clampIndex(cursorPosition, text.size());
    changed = 1;
    // While editing, the next rebuild places the cursor again: at the stored click if one is
    // pending, otherwise at the end.
    if (editable && active) placeCursorPending = 1;
}

std::uint32_t GameUIEditableTextLineBox::countFitting(const std::string& s, float width) const {
    // A zero or negative width fits nothing and is not measured. On a narrow box, innerWidth minus
    // one or two ellipsis widths can drop below zero.
    if (width <= 0.0f) return 0;
    return measureUIText(renderInterface(), fontName, literalText(s), true, width).fitCount;
}

float GameUIEditableTextLineBox::measureWidth(const std::string& s) const {
    return measureUIText(renderInterface(), fontName, literalText(s), true, unboundedWidth).width;
}

void GameUIEditableTextLineBox::rebuildShown() {
    fittingCount = countFitting(text, innerWidth);
    if (placeCursorPending) {
        placeCursorPending = 0;
        // Turns the click point into a letter index of the literal text and maps that back to an
        // index in text. Without a renderer the cursor goes to 0.
        if (clickPending) {
            clickPending = 0;
            const RenderInterface* ri = renderInterface();
            const std::string shown = literalText(text);
            cursorPosition = ri ? static_cast<std::int32_t>(indexInText(
                                      shown, ri->letterIndexAtPoint(shown, fontName, textTopLeft, innerWidth, clickX,
                                                                    clickY)))
                                : 0;
        } else {
            cursorPosition = static_cast<std::int32_t>(text.size());
        }
    }
    cursorPosition = clampIndex(cursorPosition, text.size());
    // When the whole text fits, it is shown as it is and the shown cursor equals the real one.
    if (text.size() <= fittingCount) {
        displayCursorPosition = cursorPosition;
        showString(text, displayCursorPosition);
        return;
    }
    buildWindow();
    // The window may be shorter than the last cursor value, so the shown cursor is kept within it.
    displayCursorPosition = clampIndex(displayCursorPosition, displayText.size());
    showString(displayText, displayCursorPosition);
}

void GameUIEditableTextLineBox::showString(const std::string& shown, std::int32_t cursor) {
    // What the player typed or a file held is shown as it is, never read as markup.
    uiobject::setString(textObject, TextBoxParameters::string, literalText(shown));
    if (!editable) return;
    // The cursor index counts characters of shown; it is turned into a letter index of the literal
    // form the text box draws.
    uiobject::setUnsignedInt(textObject, TextBoxParameters::cursorLetterPosition,
                             static_cast<std::uint32_t>(literalIndex(shown, static_cast<std::size_t>(cursor), false)));
}

void GameUIEditableTextLineBox::buildWindow() {
    // Each window adds "..." of 3 characters, so a shown cursor is the real cursor minus the
    // window's start plus 3.
    const std::size_t length = text.size();
    const float e = measureWidth(ellipsis);
    // Kerning across the joins can make a window measure a little wider than its parts; one
    // character fewer at a time until it fits.
    auto tail = [&](std::int64_t n) {
        for (;; --n) {
            // n counts characters kept from the end. For "abcdefghij" with n = 4, start is 6 and
            // the window is "...ghij".
            const std::int32_t start = clampIndex(static_cast<std::int64_t>(length) - n, length);
            displayText = ellipsis + text.substr(static_cast<std::size_t>(start));
            displayCursorPosition = cursorPosition - start + 3;
            // n reaching 0 leaves just "..." and always ends the loop.
            if (n <= 0 || measureWidth(displayText) <= innerWidth) return;
        }
    };
    // k counts characters kept from the front, and a trailing "..." is added; cursorShown is the
    // cursor's fixed index in that window.
    auto head = [&](std::int64_t k, std::int32_t cursorShown) {
        for (;; --k) {
            displayText = text.substr(0, static_cast<std::size_t>(clampIndex(k, length))) + ellipsis;
            displayCursorPosition = cursorShown;
            if (k <= 0 || measureWidth(displayText) <= innerWidth) return;
        }
    };
    // An idle box shows the end of its text. The count includes the leading "..." itself, so 3 is
    // taken off to get the number of text characters.
    if (!active) {
        const std::int64_t n = countFitting(ellipsis + reversed(text), innerWidth);
        tail(n - 3);
        return;
    }
    // A cursor at the start shows the front, leaving room for one trailing "...".
    if (cursorPosition == 0) {
        head(countFitting(text, innerWidth - e), 0);
        return;
    }
    // A cursor at the end shows the tail, leaving room for one leading "...".
    if (static_cast<std::size_t>(cursorPosition) == length) {
        tail(countFitting(reversed(text), innerWidth - e));
        return;
    }
    const std::string before = text.substr(0, static_cast<std::size_t>(cursorPosition));
    // If the text up to the cursor fits beside two ellipses, a front window still holds the cursor
    // at its own index.
    if (measureWidth(before) <= innerWidth - 2.0f * e) {
        head(countFitting(text, innerWidth - e), cursorPosition);
        return;
    }
    // Otherwise the window ends at the cursor, with "..." on both sides. With the cursor at 8 and
    // n = 3, start is 5, the window is "...fgh...", and the shown cursor is 8 - 5 + 3 = 6, just
    // before the trailing dots.
    for (std::int64_t n = countFitting(reversed(before), innerWidth - 2.0f * e);; --n) {
        const std::int32_t start = clampIndex(cursorPosition - n, static_cast<std::size_t>(cursorPosition));
        displayText = ellipsis + before.substr(static_cast<std::size_t>(start)) + ellipsis;
        displayCursorPosition = cursorPosition - start + 3;
        if (n <= 0 || measureWidth(displayText) <= innerWidth) return;
    }
}

void GameUIEditableTextLineBox::insertAtCursor(const std::string& inserted) {
    text.insert(static_cast<std::size_t>(cursorPosition), inserted);
    // Moves the cursor past what was inserted, so typing goes on after it.
    cursorPosition += static_cast<std::int32_t>(inserted.size());
    changed = 1;
}

bool GameUIEditableTextLineBox::applyKey(const KeyEvent::Data& event) {
    const std::int32_t length = static_cast<std::int32_t>(text.size());
    switch (event.scanCode) {
    case textentry::keyRight:
        if (cursorPosition < length) ++cursorPosition;
        break;
    case textentry::keyLeft:
        if (cursorPosition > 0) --cursorPosition;
        break;
    case textentry::keyBack:
        // Backspace removes the character before the cursor; Delete removes the one at the cursor
        // and leaves the cursor where it is.
        if (cursorPosition >= 1) {
            text.erase(static_cast<std::size_t>(cursorPosition - 1), 1);
            --cursorPosition;
        }
        break;
    case textentry::keyDelete:
        if (cursorPosition < length) text.erase(static_cast<std::size_t>(cursorPosition), 1);
        break;
    default: {
        const std::optional<char> typed = textentry::typedCharacter(renderInterface(), event.character, accepted());
        // A key that types nothing, or a character the number shape refuses, changes nothing and
        // returns false.
        if (!typed || fitting(std::string(1, *typed)).empty()) return false;
        insertAtCursor(std::string(1, *typed));
        // Refreshed at once, because further keys can arrive before the next update.
        fittingCount = countFitting(text, innerWidth);
        return true;
    }
    }
    changed = 1;
    return true;
}

bool GameUIEditableTextLineBox::onKey(KeyEvent::Data& event) {
    // Keys count only while the box can be edited, is enabled, holds the focus and has its text
    // object.
    if (!editable || disabled || !active || !textObject) return false;
    eventData.name = "keyPressed";
    if (textentry::isPaste(event)) {
        const std::string clipboard = textentry::clipboardText(owner);
        if (clipboard.empty()) return false;
        // Line breaks in the clipboard become spaces, and the result is filtered as typed
        // characters are.
        const std::string pasted = fitting(
            textentry::pastedText(renderInterface(), clipboard, accepted(), textentry::PastedLineBreaks::asSpaces));
        insertAtCursor(pasted);
        // The owner hears of a paste as of typing, also when the box took none of it.
        emit();
        return !pasted.empty();
    }
    // Other control combinations are left to other handlers.
    if (event.ctrl) return false;
    fittingCount = countFitting(text, innerWidth);
    bool acted = false;
    const std::uint32_t code = event.scanCode;
    if (code == textentry::keyLeftShift || code == textentry::keyRightShift) {
        // Shift only changes what the next key types.
    } else if (code == textentry::keyReturn && event.action == KeyEvent::Pressed) {
        eventData.name = "enterPressed";
        // Return asks the window manager to take the focus away, which ends editing through
        // onDeactivated.
        if (WindowManager* wm = windowManager()) wm->releaseFocusRequested = 1;
        acted = true;
    } else if (event.action == KeyEvent::Pressed) {
        acted = applyKey(event);
    } else if (event.action == KeyEvent::Held && repeat.ready) {
        repeat.ready = 0;
        acted = applyKey(event);
    }
    // A key that acted when pressed starts the repeat timing again.
    if (acted && event.action == KeyEvent::Pressed) repeat.pressed();
    if (event.action == KeyEvent::Pressed || (event.action == KeyEvent::Held && repeat.ready)) emit();
    return acted;
}

void GameUIEditableTextLineBox::takeNumbersOnly(textentry::NumberShape shape) { numberShape_ = shape; }

textentry::Accepted GameUIEditableTextLineBox::accepted() const {
    // Number input applies whenever either the constructor flag or a number shape is set.
    return numericOnly || numberShape_ ? textentry::Accepted::numbers : textentry::Accepted::glyphs;
}

std::string GameUIEditableTextLineBox::fitting(const std::string& inserted) const {
    if (!numberShape_) return inserted;
    // With a number shape, the shape decides how much of inserted is kept, given the current text
    // and the cursor position.
    return textentry::numberPart(text, static_cast<std::size_t>(cursorPosition), inserted, *numberShape_);
}

void GameUIEditableTextLineBox::emit() {
    // parentName carries the box's own name, and every report is sent as a Click.
    eventData.parentName = name;
    eventData.type = UIEvent::Click;
    eventData.source = this;
    eventSignal.emit(eventData);
}

bool GameUIEditableTextLineBox::onMouseButton(MouseEvent::Data& event) {
    if (disabled || !containsPoint(event.x, event.y)) return false;
    // The left-button press is taken so it does not go through, but only the release acts.
    if (event.type == MouseEvent::Press || event.type == MouseEvent::DoublePress) return event.button == 0;
    if (event.type != MouseEvent::Release || event.button != 0) return false;
    if (!editable) return true;
    clickX = event.x;
    clickY = event.y;
    clickPending = 1;
    // A click into the box being edited keeps the focus and moves the cursor there.
    if (active) {
        placeCursorPending = 1;
        changed = 1;
    }
    // Asked at once: the keys typed right after the click wait for the focus to move here.
    if (WindowManager* wm = windowManager()) wm->requestFocus(this);
    return true;
}

bool GameUIEditableTextLineBox::onMouseMove(MouseEvent::Data& event) {
    if (disabled || !containsPoint(event.x, event.y)) return false;
    // The pointer record is filled only for Move, but the tool tip is reported for any event
    // inside the box.
    if (event.type == MouseEvent::Move) {
        eventData.type = UIEvent::PointerOver;
        eventData.name = name;
        eventData.parentName = parent ? parent->name : std::string();
    }
    reportUnderPointer();
    return true;
}

void GameUIEditableTextLineBox::update(float dt) {
    if (changed) {
        changed = 0;
        rebuildShown();
    }
    // activationRequested lets other code ask for the focus, and the request is made at the next
    // update.
    if (activationRequested) {
        activationRequested = 0;
        if (WindowManager* wm = windowManager()) wm->requestFocus(this);
    }
    repeat.update(dt);
}

void GameUIEditableTextLineBox::onActivated() {
    uiobject::setBool(textObject, TextBoxParameters::hasEditCursor, true);
    // The next rebuild places the cursor at a pending click, or at the end of the text.
    placeCursorPending = 1;
    changed = 1;
}

void GameUIEditableTextLineBox::onDeactivated() {
    uiobject::setBool(textObject, TextBoxParameters::hasEditCursor, false);
    // Clears the click point the text box last held.
    uiobject::setVector2(textObject, TextBoxParameters::cursorMouseClickPosition, 0.0f, 0.0f);
    // The window of an idle box shows the tail.
    changed = 1;
    eventData.name = "lostEditFocus";
    eventData.source = this;
    eventSignal.emit(eventData);
}

void GameUIEditableTextLineBox::onEnabled() {
    if (!theme) return;
    uiobject::setColour(frameObject, OutlinedRectangleParameters::colour, (*theme)[Theme::WidgetNormal]);
    uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour, (*theme)[Theme::WidgetOutlineNormal]);
    uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour2, (*theme)[Theme::WidgetOutlineNormal2]);
    uiobject::setColour(textObject, TextBoxParameters::colour, (*theme)[Theme::TextNormal]);
    uiobject::setColour(textObject, TextBoxParameters::colour2, (*theme)[Theme::TextNormal2]);
}

void GameUIEditableTextLineBox::onDisabled() {
    if (!theme) return;
    uiobject::setColour(textObject, TextBoxParameters::colour, (*theme)[Theme::TextDisabled]);
    uiobject::setColour(textObject, TextBoxParameters::colour2, (*theme)[Theme::TextDisabled2]);
    uiobject::setColour(frameObject, OutlinedRectangleParameters::colour, (*theme)[Theme::WidgetDisabled]);
    uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour, (*theme)[Theme::WidgetOutlineDisabled]);
    uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour2,
                        (*theme)[Theme::WidgetOutlineDisabled]);
}

// No tool tip is shown while the box is being edited.
const std::string& GameUIEditableTextLineBox::getToolTipText() { return active ? emptyToolTip : toolTip; }
