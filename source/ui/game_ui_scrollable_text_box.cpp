#include "ui/game_ui_scrollable_text_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "render/text_markup.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/theme.h"
#include "ui/ui_object_params.h"
#include "ui/window_manager.h"

namespace {

constexpr float marginPixels = 8.0f;
constexpr float scrollBarPixels = 16.0f;

// How many characters two strings share at their start, and then at their end (the two never
// overlap); compared a block at a time, since long texts differ in a few characters.
CommonEnds commonEnds(std::string_view a, std::string_view b) {
    constexpr std::size_t block = 256;
    const std::size_t common = std::min(a.size(), b.size());
    CommonEnds ends;
    while (ends.start + block <= common && std::memcmp(a.data() + ends.start, b.data() + ends.start, block) == 0) {
        ends.start += block;
    }
    while (ends.start < common && a[ends.start] == b[ends.start]) ++ends.start;
    const std::size_t room = common - ends.start;
    while (ends.end + block <= room &&
           std::memcmp(a.data() + a.size() - ends.end - block, b.data() + b.size() - ends.end - block, block) == 0) {
        ends.end += block;
    }
    while (ends.end < room && a[a.size() - 1 - ends.end] == b[b.size() - 1 - ends.end]) ++ends.end;
    return ends;
}

} // namespace

GameUIScrollableTextBox::GameUIScrollableTextBox(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                                 const std::string& name, const std::string& text,
                                                 const std::string& toolTip, const float topLeft[2],
                                                 const float bottomRight[2], GameUIBaseElement* parent, std::uint32_t,
                                                 std::uint32_t, std::uint32_t)
    : GameUIStandardElement(tag, owner, topLeft, bottomRight, theme, name, toolTip, parent),
      text(textentry::heldText(text)), toolTip(toolTip) {
    RenderInterface* ri = renderInterface();
    if (ri) fontName = ri->mainFontName();
    const float marginX = pixelWidth() * marginPixels;
    const float marginY = pixelHeight() * marginPixels;
    const float barWidth = pixelWidth() * scrollBarPixels;
    const float boxWidth = absBottomRight[0] - absTopLeft[0];
    scrollBarWidth = boxWidth != 0.0f ? barWidth * 2.0f / boxWidth : 0.0f;
    rightInset = barWidth + marginX;
    scrollStep = 0.2f * (absTopLeft[1] - absBottomRight[1]) * 0.5f;
    clipTopLeft[0] = absTopLeft[0] + marginX;
    clipTopLeft[1] = absTopLeft[1] - marginY;
    clipBottomRight[0] = absBottomRight[0] - rightInset;
    clipBottomRight[1] = absBottomRight[1] + marginY;
    clipWidth = clipBottomRight[0] - clipTopLeft[0];
    clipHeight = clipTopLeft[1] - clipBottomRight[1];
    measure();
    textTopLeft[0] = clipTopLeft[0];
    textTopLeft[1] = clipTopLeft[1];
    textBottomRight[0] = clipBottomRight[0];
    textBottomRight[1] = clipTopLeft[1] - textHeight - scrollStep;
    scrollValue = clipTopLeft[1];
    textTop = clipTopLeft[1];
    textBottom = textTop + textHeight + scrollStep;

    const std::uint32_t layer = childDepth(parent);
    frameObject = uiobject::create(ri, "ui_outlined_rectangle", layer);
    uiobject::setCorners<OutlinedRectangleParameters>(frameObject, absTopLeft, absBottomRight);
    textObject = uiobject::create(ri, "TextBox", layer + 1);
    showHeldLines();
    uiobject::setInt(textObject, TextBoxParameters::horizAlignment, -1);
    uiobject::setInt(textObject, TextBoxParameters::vertAlignment, -1);
    uiobject::setVector2(textObject, TextBoxParameters::clipTopLeft, clipTopLeft[0], clipTopLeft[1]);
    uiobject::setVector2(textObject, TextBoxParameters::clipBottomRight, clipBottomRight[0], clipBottomRight[1]);
    uiobject::setBool(textObject, TextBoxParameters::shouldClipToRectangle, true);
    depth = layer + 1;
    onEnabled();
    makeScrollBar();
}

GameUIScrollableTextBox::~GameUIScrollableTextBox() {
    uiobject::destroy(renderInterface(), frameObject);
    uiobject::destroy(renderInterface(), textObject);
}

std::string GameUIScrollableTextBox::shownText() const {
    // An editable box holds what the player typed: shown as it is, only its line breaks kept.
    return editable ? literalLines(text) : text;
}

std::uint32_t GameUIScrollableTextBox::shownIndex(std::int32_t index) const {
    const auto i = static_cast<std::size_t>(std::max(index, 0));
    // Typed text without markup characters is drawn as it is: the indices are the same.
    if (!editable || (plainText && text.size() == plainTextSize)) return static_cast<std::uint32_t>(i);
    return static_cast<std::uint32_t>(literalIndex(text, i, true));
}

std::int32_t GameUIScrollableTextBox::indexOfShown(const std::string& drawn, std::uint32_t index) const {
    if (!editable || drawn.size() == text.size()) return static_cast<std::int32_t>(index);
    return static_cast<std::int32_t>(indexInText(drawn, index));
}

void GameUIScrollableTextBox::measure() {
    const bool wasEditable = shownEditable;
    shownEditable = editable;
    held = false;
    std::string drawn;
    std::optional<CommonEnds> edit;
    if (measured && wasEditable && editable && plainText && shown.size() == plainTextSize) {
        // Drawn as it was spelt before the edit, the text still is when what the edit brought in
        // needs no mark: only that part is looked at.
        edit = commonEnds(shown, text);
        const std::string_view brought(text.data() + edit->start, text.size() - edit->end - edit->start);
        if (literalLines(brought).size() == brought.size()) drawn = text;
        else edit.reset();
    }
    if (!edit) drawn = shownText();
    plainText = drawn.size() == text.size();
    plainTextSize = text.size();
    // Switched to editing, a text without markup characters is drawn as it was: measured already.
    if (measured && drawn == shown) return;
    if (measured && wasEditable && editable && rewrapEdit(drawn, edit ? *edit : commonEnds(shown, drawn))) {
        shown = std::move(drawn);
        return;
    }
    measured = true;
    shown = std::move(drawn);
    TextMeasure size;
    lineStarts.assign(1, 0);
    if (const RenderInterface* ri = renderInterface()) ri->measureWrappedLines(size, lineStarts, fontName, shown, clipWidth);
    textHeight = size.height;
    lineHeight = textHeight / static_cast<float>(lineStarts.size());
}

bool GameUIScrollableTextBox::rewrapEdit(const std::string& next, const CommonEnds& edit) {
    const RenderInterface* ri = renderInterface();
    if (!ri || lineHeight <= 0.0f) return false;
    const std::size_t same = edit.start;
    const std::size_t sameAtEnd = edit.end;
    const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(next.size()) - static_cast<std::ptrdiff_t>(shown.size());
    // From the line before the edit's (where a line wraps depends on the next line's first word)...
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<std::uint32_t>(same));
    const std::size_t first = static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - lineStarts.begin() - 2, 0));
    const std::size_t from = lineStarts[first];
    // ...to the line break that ends the edited paragraph, after which the lines are as they were.
    const std::size_t editEnd = next.size() - sameAtEnd;
    std::size_t to = std::min(next.find('\n', editEnd), next.find(lineBreak, editEnd));
    if (to != std::string::npos) {
        to += next[to] == '\n' ? 1 : 2;
        while (to < next.size() && next[to] == ' ') ++to;
    } else {
        to = next.size();
    }
    std::vector<std::uint32_t> rewrapped;
    TextMeasure size;
    ri->measureWrappedLines(size, rewrapped, fontName, std::string_view(next).substr(from, to - from), clipWidth);
    for (std::uint32_t& start : rewrapped) start += static_cast<std::uint32_t>(from);
    auto kept = lineStarts.end();
    if (to < next.size()) {
        // The paragraph must end with its break, and the old lines must have had one there too.
        if (rewrapped.back() != to) return false;
        rewrapped.pop_back();
        const auto oldTo = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(to) - grown);
        kept = std::lower_bound(lineStarts.begin() + static_cast<std::ptrdiff_t>(first), lineStarts.end(), oldTo);
        if (kept == lineStarts.end() || *kept != oldTo) return false;
    }
    std::vector<std::uint32_t> lines(lineStarts.begin(), lineStarts.begin() + static_cast<std::ptrdiff_t>(first));
    lines.reserve(first + rewrapped.size() + static_cast<std::size_t>(lineStarts.end() - kept));
    lines.insert(lines.end(), rewrapped.begin(), rewrapped.end());
    for (auto start = kept; start != lineStarts.end(); ++start) {
        lines.push_back(static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(*start) + grown));
    }
    lineStarts = std::move(lines);
    textHeight = static_cast<float>(lineStarts.size()) * lineHeight;
    return true;
}

void GameUIScrollableTextBox::showHeldLines() {
    const std::size_t lines = lineStarts.size();
    std::size_t viewFirst = 0, viewEnd = lines;
    if (lineHeight > 0.0f) {
        const float scrolled = std::max(textTopLeft[1] - clipTopLeft[1], 0.0f);
        viewFirst = std::min(static_cast<std::size_t>(scrolled / lineHeight), lines);
        viewEnd = std::min(static_cast<std::size_t>(std::ceil((scrolled + clipHeight) / lineHeight)) + 1, lines);
    }
    if (!held || viewFirst < heldFirst || viewEnd > heldEnd) {
        // Two pages above and two below the view: scrolling cuts a new string every other page.
        const std::size_t page = std::max<std::size_t>(viewEnd - viewFirst, 1);
        heldFirst = viewFirst > 2 * page ? viewFirst - 2 * page : 0;
        heldEnd = std::min(viewEnd + 2 * page, lines);
        heldStart = lineStarts[heldFirst];
        const std::size_t end = heldEnd < lines ? lineStarts[heldEnd] : shown.size();
        std::string string = heldFirst > 0 && !shownEditable ? openSpansAt(shown, heldStart) : std::string();
        prefixLength = string.size();
        string.append(shown, heldStart, end - heldStart);
        uiobject::setString(textObject, TextBoxParameters::string, string);
        held = true;
    }
    // The held lines stand where they stand in the whole text.
    const float top = textTopLeft[1] - static_cast<float>(heldFirst) * lineHeight;
    const float bottom = textBottomRight[1] + static_cast<float>(lines - heldEnd) * lineHeight;
    uiobject::setCorners<TextBoxParameters>(textObject, textTopLeft[0], top, textBottomRight[0], bottom);
    placeCursor();
}

void GameUIScrollableTextBox::placeCursor() {
    if (!editable || !held) return;
    const std::size_t at = shownIndex(cursorPosition);
    // The cursor at the very end of the text stands on the last line.
    const std::size_t end = heldEnd < lineStarts.size() ? lineStarts[heldEnd] : shown.size() + 1;
    const bool inHeld = heldStart <= at && at < end;
    uiobject::setUnsignedInt(textObject, TextBoxParameters::cursorLetterPosition,
                             static_cast<std::uint32_t>(inHeld ? prefixLength + at - heldStart : 0));
    // Scrolled away from the lines held, the cursor is not drawn at all.
    if (active) uiobject::setBool(textObject, TextBoxParameters::hasEditCursor, inHeld);
}

void GameUIScrollableTextBox::makeScrollBar() {
    if (scrollBar) removeChild(scrollBar);
    const float tl[2] = {1.0f - scrollBarWidth, 1.0f}, br[2] = {1.0f, -1.0f};
    scrollBar = new GameUIScrollBar(tag, owner, theme, "textScrollBar", textTop, textBottom, scrollValue, clipHeight, "",
                                    tl, br, this);
    scrollBar->eventSignal.connect(this, &GameUIScrollableTextBox::onScrollBar);
    addChild(scrollBar);
    topDepth = std::max(depth, getMaxChildDepth());
}

void GameUIScrollableTextBox::setText(const std::string& newText) {
    text = textentry::heldText(newText);
    measure();
    scrollValue = clipTopLeft[1];
    textTop = clipTopLeft[1];
    textBottom = textTop + textHeight + scrollStep;
    cursorPosition = std::clamp<std::int32_t>(cursorPosition, 0, static_cast<std::int32_t>(text.size()));
    placeText();
    rebuildScrollBar = 1;
}

void GameUIScrollableTextBox::onScrollBar(UIEvent::Data&) {
    scrollValue = scrollBar->value;
    scrollChanged = 1;
}

void GameUIScrollableTextBox::placeText() {
    const float h = textHeight + scrollStep;
    const float travel = std::max(h - clipHeight, 0.0f);
    const float fraction = h > 0.0f ? std::fabs(scrollValue - clipTopLeft[1]) / h : 0.0f;
    const float top = fraction * travel + clipTopLeft[1];
    textTopLeft[0] = clipTopLeft[0];
    textTopLeft[1] = top;
    textBottomRight[0] = clipBottomRight[0];
    textBottomRight[1] = top - h;
    showHeldLines();
}

void GameUIScrollableTextBox::scrollToCursor() {
    const RenderInterface* ri = renderInterface();
    if (!ri) return;
    // The cursor's line from the line starts, and the pen at the start of an empty line placed
    // where that line stands: only the height matters here.
    const std::size_t at = shownIndex(cursorPosition);
    const std::size_t line =
        static_cast<std::size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), at) - lineStarts.begin()) - 1;
    const float lineTopLeft[2] = {textTopLeft[0], textTopLeft[1] - static_cast<float>(line) * lineHeight};
    float pen[2];
    ri->layoutWrappedText(pen, std::string(), fontName, lineTopLeft, clipWidth, 0);
    // The pen stands on the bottom of its line.
    const float lineTop = pen[1] + lineHeight;
    float top = textTopLeft[1];
    if (lineTop > clipTopLeft[1]) top -= lineTop - clipTopLeft[1];
    else if (pen[1] < clipBottomRight[1]) top += clipBottomRight[1] - pen[1];
    else return;
    const float h = textHeight + scrollStep;
    const float travel = h - clipHeight;
    const float fraction = travel > 0.0f ? std::clamp((top - clipTopLeft[1]) / travel, 0.0f, 1.0f) : 0.0f;
    scrollValue = clipTopLeft[1] + fraction * h;
    placeText();
}

void GameUIScrollableTextBox::applyTextChange() {
    measure();
    const RenderInterface* ri = renderInterface();
    if (placeCursorPending) {
        placeCursorPending = 0;
        if (clickPending && ri) {
            clickPending = 0;
            cursorPosition =
                indexOfShown(shown, ri->letterIndexAtPoint(shown, fontName, textTopLeft, clipWidth, clickX, clickY));
        } else {
            cursorPosition = static_cast<std::int32_t>(text.size());
        }
    }
    cursorPosition = std::clamp<std::int32_t>(cursorPosition, 0, static_cast<std::int32_t>(text.size()));
    // A click between the two characters of a line break puts the cursor before it.
    if (pairAt(cursorPosition - 1)) --cursorPosition;
    textTop = clipTopLeft[1];
    textBottom = textTop + textHeight + scrollStep;
    // A shorter text must not leave the view scrolled past its end.
    scrollValue = std::clamp(scrollValue, textTop, textBottom);
    placeText();
    scrollToCursor();
    makeScrollBar();
}

void GameUIScrollableTextBox::update(float dt) {
    if (rebuildScrollBar) {
        rebuildScrollBar = 0;
        makeScrollBar();
        scrollChanged = 1;
    }
    if (scrollChanged) {
        scrollChanged = 0;
        placeText();
    }
    // An owner that switched editing on after construction: the text is shown anew as typed text.
    if (shownEditable != editable) textChanged = 1;
    if (textChanged) {
        textChanged = 0;
        applyTextChange();
    }
    if (editable) repeat.update(dt);
    GameUIStandardElement::update(dt);
}

bool GameUIScrollableTextBox::onMouseButton(MouseEvent::Data& event) {
    if (disabled || !containsPoint(event.x, event.y)) return false;
    const bool inClip = clipTopLeft[0] <= event.x && event.x <= clipBottomRight[0] && clipBottomRight[1] <= event.y &&
                        event.y <= clipTopLeft[1];
    if (!inClip) return GameUIStandardElement::onMouseButton(event);
    if (event.type == MouseEvent::Press || event.type == MouseEvent::DoublePress) return event.button == 0;
    if (event.type != MouseEvent::Release || event.button != 0) return false;
    if (editable) {
        clickX = event.x;
        clickY = event.y;
        clickPending = 1;
        // A click into the box being edited keeps the focus and moves the cursor there.
        if (active) {
            placeCursorPending = 1;
            textChanged = 1;
        }
        // Asked at once: the keys typed right after the click wait for the focus to move here.
        if (WindowManager* wm = windowManager()) wm->requestFocus(this);
    }
    return true;
}

bool GameUIScrollableTextBox::pairAt(std::int64_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) + 1 < text.size() &&
           text.compare(static_cast<std::size_t>(index), 2, lineBreak) == 0;
}

void GameUIScrollableTextBox::insertAtCursor(const std::string& inserted) {
    text.insert(static_cast<std::size_t>(cursorPosition), inserted);
    cursorPosition += static_cast<std::int32_t>(inserted.size());
    textChanged = 1;
}

std::int32_t GameUIScrollableTextBox::cursorOnNextLine(std::int32_t lineDelta) const {
    const RenderInterface* ri = renderInterface();
    if (plainText && lineHeight > 0.0f && shown == text) {
        // The lines were measured for this very text: only the cursor's line and the two about
        // it are laid out.
        const auto at = static_cast<std::uint32_t>(std::max(cursorPosition, 0));
        const std::size_t line =
            static_cast<std::size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), at) - lineStarts.begin()) - 1;
        const std::size_t first = line > 0 ? line - 1 : 0;
        const std::size_t end = std::min(line + 2, lineStarts.size());
        const std::size_t from = lineStarts[first];
        const std::size_t to = end < lineStarts.size() ? lineStarts[end] : shown.size();
        const float topLeft[2] = {textTopLeft[0], textTopLeft[1] - static_cast<float>(first) * lineHeight};
        const std::uint32_t moved = ri->letterIndexAtPointWrapped(shown.substr(from, to - from), fontName, topLeft,
                                                                  clipWidth, at - static_cast<std::uint32_t>(from),
                                                                  lineDelta);
        return static_cast<std::int32_t>(moved + from);
    }
    const std::string drawn = shownText();
    const std::uint32_t moved =
        ri->letterIndexAtPointWrapped(drawn, fontName, textTopLeft, clipWidth, shownIndex(cursorPosition), lineDelta);
    return indexOfShown(drawn, moved);
}

bool GameUIScrollableTextBox::applyKey(const KeyEvent::Data& event) {
    const std::int32_t length = static_cast<std::int32_t>(text.size());
    const RenderInterface* ri = renderInterface();
    switch (event.scanCode) {
    case textentry::keyRight:
        cursorPosition = std::min(cursorPosition + (pairAt(cursorPosition) ? 2 : 1), length);
        break;
    case textentry::keyLeft:
        cursorPosition = std::max(cursorPosition - (pairAt(cursorPosition - 2) ? 2 : 1), 0);
        break;
    case textentry::keyUp:
    case textentry::keyDown:
        if (ri) cursorPosition = std::min(cursorOnNextLine(event.scanCode == textentry::keyUp ? 1 : -1), length);
        break;
    case textentry::keyBack:
        if (pairAt(cursorPosition - 2)) {
            text.erase(static_cast<std::size_t>(cursorPosition - 2), 2);
            cursorPosition -= 2;
        } else if (cursorPosition >= 1) {
            text.erase(static_cast<std::size_t>(cursorPosition - 1), 1);
            --cursorPosition;
        }
        break;
    case textentry::keyDelete:
        if (cursorPosition < length) text.erase(static_cast<std::size_t>(cursorPosition), pairAt(cursorPosition) ? 2 : 1);
        break;
    default: {
        const std::optional<char> typed = textentry::typedCharacter(ri, event.character, accepted());
        if (!typed) return false;
        insertAtCursor(std::string(1, *typed));
        return true;
    }
    }
    textChanged = 1;
    return true;
}

bool GameUIScrollableTextBox::onKey(KeyEvent::Data& event) {
    if (!editable || disabled || !active || !textObject) return false;
    eventData.name = "keyPressed";
    if (textentry::isPaste(event)) {
        const std::string clipboard = textentry::clipboardText(owner);
        if (clipboard.empty()) return false;
        const std::string pasted =
            textentry::pastedText(renderInterface(), clipboard, accepted(), textentry::PastedLineBreaks::stored);
        insertAtCursor(pasted);
        // The owner hears of a paste as of typing, also when the box took none of it.
        emit();
        return !pasted.empty();
    }
    if (event.ctrl) return false;
    bool acted = false;
    const std::uint32_t code = event.scanCode;
    if (code == textentry::keyLeftShift || code == textentry::keyRightShift) {
        // Shift only changes what the next key types.
    } else if (code == textentry::keyReturn) {
        if (event.action == KeyEvent::Pressed) {
            insertAtCursor(lineBreak);
            acted = true;
        }
    } else if (event.action == KeyEvent::Pressed) {
        acted = applyKey(event);
    } else if (event.action == KeyEvent::Held && repeat.ready) {
        repeat.ready = 0;
        acted = applyKey(event);
    }
    if (acted && event.action == KeyEvent::Pressed) repeat.pressed();
    if (event.action == KeyEvent::Pressed || (event.action == KeyEvent::Held && repeat.ready)) emit();
    return acted;
}

textentry::Accepted GameUIScrollableTextBox::accepted() const {
    return numericOnly ? textentry::Accepted::digits : textentry::Accepted::glyphs;
}

void GameUIScrollableTextBox::emit() {
    eventData.type = UIEvent::Click;
    eventData.parentName = name;
    eventData.source = this;
    eventSignal.emit(eventData);
}

void GameUIScrollableTextBox::onActivated() {
    uiobject::setBool(textObject, TextBoxParameters::hasEditCursor, true);
    placeCursorPending = 1;
    textChanged = 1;
}

void GameUIScrollableTextBox::onDeactivated() {
    uiobject::setBool(textObject, TextBoxParameters::hasEditCursor, false);
    uiobject::setVector2(textObject, TextBoxParameters::cursorMouseClickPosition, 0.0f, 0.0f);
    eventData.name = "lostEditFocus";
    eventData.parentName = name;
    eventData.source = this;
    eventSignal.emit(eventData);
}

void GameUIScrollableTextBox::onEnabled() {
    if (theme) {
        uiobject::setColour(frameObject, OutlinedRectangleParameters::colour, (*theme)[Theme::WidgetNormal]);
        uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour,
                            (*theme)[Theme::WidgetOutlineNormal]);
        uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour2,
                            (*theme)[Theme::WidgetOutlineNormal2]);
        uiobject::setColour(textObject, TextBoxParameters::colour, (*theme)[Theme::TextNormal]);
        uiobject::setColour(textObject, TextBoxParameters::colour2, (*theme)[Theme::TextNormal2]);
    }
    GameUIStandardElement::onEnabled();
}

void GameUIScrollableTextBox::onDisabled() {
    if (theme) {
        uiobject::setColour(textObject, TextBoxParameters::colour, (*theme)[Theme::TextDisabled]);
        uiobject::setColour(textObject, TextBoxParameters::colour2, (*theme)[Theme::TextDisabled2]);
        uiobject::setColour(frameObject, OutlinedRectangleParameters::colour, (*theme)[Theme::WidgetDisabled]);
        uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour,
                            (*theme)[Theme::WidgetOutlineDisabled]);
        uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour2,
                            (*theme)[Theme::WidgetOutlineDisabled]);
    }
    GameUIStandardElement::onDisabled();
}

const std::string& GameUIScrollableTextBox::getToolTipText() { return active ? emptyToolTip : toolTip; }
