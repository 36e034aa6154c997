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
// How much of a typed text is measured at a time beyond what has been shown: a few pages' worth
// of paragraphs, some milliseconds of layout.
constexpr std::size_t measuredChunk = 64 * 1024;
// The text object holds the view's lines and half a page more either way: every edit lays out
// again what it holds, and scrolling cuts a new string about every half page.
constexpr float heldPagesEachWay = 0.5f;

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

std::string_view GameUIScrollableTextBox::drawnView(std::size_t from, std::size_t to) const {
    return shownIsText ? text.view(from, to) : std::string_view(shown).substr(from, to - from);
}

std::size_t GameUIScrollableTextBox::paragraphEnd(std::size_t index) const {
    // The text from index on, in one run: an edit's paragraph starts about the gap, so the run
    // costs no move of the text after it.
    const std::string_view rest = drawnView(index, drawnSize());
    // The newline is looked for only up to the first stored pair, which a long note holds often.
    const std::size_t pair = std::min(rest.find(lineBreak), rest.size());
    std::size_t end = std::min(rest.substr(0, pair).find('\n'), pair);
    if (end >= rest.size()) return index + rest.size();
    end += rest[end] == '\n' ? 1 : 2;
    while (end < rest.size() && rest[end] == ' ') ++end;
    return index + end;
}

GameUIScrollableTextBox::GameUIScrollableTextBox(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                                 const std::string& name, const std::string& text,
                                                 const std::string& toolTip, const float topLeft[2],
                                                 const float bottomRight[2], GameUIBaseElement* parent, std::uint32_t,
                                                 std::uint32_t, std::uint32_t)
    : GameUIStandardElement(tag, owner, topLeft, bottomRight, theme, name, toolTip, parent),
      text(textentry::heldText(text)), toolTip(toolTip), takenSize(text.size()) {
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

std::uint32_t GameUIScrollableTextBox::shownIndex(std::int32_t index) const {
    const auto i = static_cast<std::size_t>(std::max(index, 0));
    // Text drawn as it is spelt: the indices are the same.
    if (shownIsText) return static_cast<std::uint32_t>(i);
    return static_cast<std::uint32_t>(literalIndex(text.view(), i, true));
}

std::int32_t GameUIScrollableTextBox::indexOfShown(std::uint32_t index) const {
    if (shownIsText) return static_cast<std::int32_t>(index);
    return static_cast<std::int32_t>(indexInText(shown, index));
}

void GameUIScrollableTextBox::measure() {
    const bool wasEditable = shownEditable;
    shownEditable = editable;
    held = false;
    if (measured && wasEditable == editable) {
        // Measured as it is shown now, the text is measured again only where it was edited.
        if (!unmeasuredEdit) return;
        const CommonEnds edit = *unmeasuredEdit;
        const std::size_t previousSize = measuredSize;
        unmeasuredEdit.reset();
        measuredSize = text.size();
        if (editable && shownIsText) {
            // Drawn as it was spelt before the edit, the text still is when what the edit brought in
            // needs no mark: only that part is looked at.
            const std::string_view brought = text.view(edit.start, text.size() - edit.end);
            const bool asSpelt = literalLines(brought).size() == brought.size();
            if (!asSpelt) {
                shown = literalLines(text.view());
                shownIsText = false;
            }
            // Marks stand before the characters they mark, so the parts before and after the edit
            // are drawn as they were, unless a stored line break's first half now stands alone.
            const bool pairSplit = !asSpelt && edit.start > 0 && text[edit.start - 1] == lineBreak[0];
            if (!pairSplit && rewrapEdit(previousSize, edit)) return;
        } else if (editable) {
            std::string next = literalLines(text.view());
            const CommonEnds ends = commonEnds(shown, next);
            const std::size_t shownSize = shown.size();
            shownIsText = next.size() == text.size();
            shown = shownIsText ? std::string() : std::move(next);
            if (rewrapEdit(shownSize, ends)) return;
        }
    }
    measureAnew();
}

void GameUIScrollableTextBox::measureAnew() {
    measured = true;
    unmeasuredEdit.reset();
    measuredSize = text.size();
    // An editable box holds what the player typed: shown as it is, only its line breaks kept.
    shownIsText = !editable || literalIndex(text.view(), text.size(), true) == text.size();
    shown = shownIsText ? std::string() : literalLines(text.view());
    lineStarts.clear();
    measuredEnd = 0;
    const RenderInterface* ri = renderInterface();
    if (!ri) {
        lineStarts.assign(1, 0);
        measuredEnd = drawnSize();
        textHeight = 0.0f;
        lineHeight = 0.0f;
        return;
    }
    if (!editable) {
        // Read-only text may open colour and bold spans anywhere: it is measured whole.
        TextMeasure size;
        ri->measureWrappedLines(size, lineStarts, fontName, drawnView(0, drawnSize()), clipWidth);
        measuredEnd = drawnSize();
        lineHeight = size.height / static_cast<float>(lineStarts.size());
        setTextHeight();
        return;
    }
    // Typed text opens no spans: its first paragraphs now, the rest as the view reaches them.
    measureMore();
}

bool GameUIScrollableTextBox::measureMore() {
    const RenderInterface* ri = renderInterface();
    const std::size_t all = drawnSize();
    if (!ri || (!lineStarts.empty() && measuredAll())) return false;
    const std::size_t from = measuredEnd;
    std::size_t to = paragraphEnd(std::min(from + measuredChunk, all));
    std::vector<std::uint32_t> starts;
    TextMeasure size;
    for (;;) {
        ri->measureWrappedLines(size, starts, fontName, drawnView(from, to), clipWidth);
        lineHeight = size.height / static_cast<float>(starts.size());
        if (to == all) break;
        // The next paragraph's first line starts where the part measured ends: it is measured with
        // the next part. Should the lines not end there, the rest is measured at once.
        if (starts.back() == to - from) {
            starts.pop_back();
            break;
        }
        to = all;
    }
    for (const std::uint32_t start : starts) lineStarts.push_back(start + static_cast<std::uint32_t>(from));
    measuredEnd = to;
    setTextHeight();
    return true;
}

void GameUIScrollableTextBox::measureThroughLine(std::size_t line) {
    while (lineStarts.size() <= line && measureMore()) {
    }
}

void GameUIScrollableTextBox::measureThroughIndex(std::size_t index) {
    while (measuredEnd <= index && measureMore()) {
    }
}

void GameUIScrollableTextBox::setTextHeight() {
    double lines = static_cast<double>(lineStarts.size());
    // The lines not yet measured, as many per character as those measured.
    if (!measuredAll() && measuredEnd > 0) {
        lines += std::ceil(static_cast<double>(drawnSize() - measuredEnd) * lines / static_cast<double>(measuredEnd));
    }
    textHeight = static_cast<float>(lines) * lineHeight;
}

std::size_t GameUIScrollableTextBox::lineEnd(std::size_t line) const {
    return line + 1 < lineStarts.size() ? lineStarts[line + 1] : measuredEnd;
}

std::size_t GameUIScrollableTextBox::lineOfIndex(std::size_t index) const {
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<std::uint32_t>(index));
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - lineStarts.begin() - 1, 0));
}

bool GameUIScrollableTextBox::rewrapEdit(std::size_t previousSize, const CommonEnds& edit) {
    const RenderInterface* ri = renderInterface();
    if (!ri || lineHeight <= 0.0f || lineStarts.empty()) return false;
    const std::size_t next = drawnSize();
    const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(next) - static_cast<std::ptrdiff_t>(previousSize);
    const std::size_t wasMeasured = measuredEnd;
    // An edit past the lines measured so far changes none of them.
    if (edit.start > wasMeasured) {
        setTextHeight();
        return true;
    }
    // From the line before the edit's (where a line wraps depends on the next line's first word)...
    const std::size_t line = lineOfIndex(edit.start);
    const std::size_t first = line > 0 ? line - 1 : 0;
    const std::size_t from = lineStarts[first];
    // ...to the line break that ends the edited paragraph, after which the lines are as they were.
    const std::size_t to = paragraphEnd(next - edit.end);
    std::vector<std::uint32_t> rewrapped;
    TextMeasure size;
    ri->measureWrappedLines(size, rewrapped, fontName, drawnView(from, to), clipWidth);
    for (std::uint32_t& start : rewrapped) start += static_cast<std::uint32_t>(from);
    auto kept = lineStarts.end();
    if (to < next) {
        // The paragraph must end with its break, and the old lines must have had one there too
        // (unless the edited paragraph reached past the lines measured: those are measured now).
        if (rewrapped.back() != to) return false;
        rewrapped.pop_back();
        const auto oldTo = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(to) - grown);
        if (oldTo < wasMeasured) {
            kept = std::lower_bound(lineStarts.begin() + static_cast<std::ptrdiff_t>(first), lineStarts.end(),
                                    static_cast<std::uint32_t>(oldTo));
            if (kept == lineStarts.end() || *kept != oldTo) return false;
        }
    }
    measuredEnd = kept != lineStarts.end() ? static_cast<std::size_t>(static_cast<std::ptrdiff_t>(wasMeasured) + grown) : to;
    // The lines after the paragraph move by what it grew; its own lines are put in place of the
    // old ones, the vector changed in place.
    for (auto start = kept; start != lineStarts.end(); ++start) {
        *start = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(*start) + grown);
    }
    const auto at = lineStarts.begin() + static_cast<std::ptrdiff_t>(first);
    const auto replaced = static_cast<std::size_t>(kept - at);
    const std::size_t common = std::min(replaced, rewrapped.size());
    std::copy_n(rewrapped.begin(), common, at);
    if (rewrapped.size() > replaced) {
        lineStarts.insert(at + static_cast<std::ptrdiff_t>(common), rewrapped.begin() + static_cast<std::ptrdiff_t>(common),
                          rewrapped.end());
    } else {
        lineStarts.erase(at + static_cast<std::ptrdiff_t>(common), kept);
    }
    setTextHeight();
    return true;
}

void GameUIScrollableTextBox::noteEdit(std::size_t index, std::size_t inserted) {
    const std::size_t untouched = text.size() - inserted - index;
    for (std::optional<CommonEnds>* edit : {&unmeasuredEdit, &untakenEdit}) {
        *edit = *edit ? CommonEnds{std::min((*edit)->start, index), std::min((*edit)->end, untouched)}
                      : CommonEnds{index, untouched};
    }
}

std::optional<TextChange> GameUIScrollableTextBox::takeChange() {
    if (!untakenEdit) return std::nullopt;
    const CommonEnds edit = *untakenEdit;
    untakenEdit.reset();
    const TextChange change{edit.start, takenSize - edit.start - edit.end, text.size() - edit.start - edit.end};
    takenSize = text.size();
    if (change.erased == 0 && change.inserted == 0) return std::nullopt;
    return change;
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
        const auto margin = static_cast<std::size_t>(
            std::ceil(static_cast<float>(std::max<std::size_t>(viewEnd - viewFirst, 1)) * heldPagesEachWay));
        heldFirst = viewFirst > margin ? viewFirst - margin : 0;
        heldEnd = std::min(viewEnd + margin, lines);
        heldStart = lineStarts[heldFirst];
        const std::size_t end = heldEnd < lines ? lineStarts[heldEnd] : measuredEnd;
        std::string string =
            heldFirst > 0 && !shownEditable ? openSpansAt(drawnView(0, drawnSize()), heldStart) : std::string();
        prefixLength = string.size();
        string.append(drawnView(heldStart, end));
        uiobject::setString(textObject, TextBoxParameters::string, string);
        held = true;
    }
    // The held lines stand where they stand in the whole text.
    const float top = textTopLeft[1] - static_cast<float>(heldFirst) * lineHeight;
    const float below = std::max(textHeight - static_cast<float>(heldEnd) * lineHeight, 0.0f);
    uiobject::setCorners<TextBoxParameters>(textObject, textTopLeft[0], top, textBottomRight[0],
                                            textBottomRight[1] + below);
    placeCursor();
}

void GameUIScrollableTextBox::placeCursor() {
    if (!editable || !held) return;
    const std::size_t at = shownIndex(cursorPosition);
    // The cursor at the very end of the text stands on the last line.
    const std::size_t end =
        heldEnd < lineStarts.size() ? lineStarts[heldEnd] : (measuredAll() ? drawnSize() + 1 : measuredEnd);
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

void GameUIScrollableTextBox::setText(std::string newText) {
    text = textentry::heldText(std::move(newText));
    // The owner gave this text: it holds no edit of the player's.
    untakenEdit.reset();
    takenSize = text.size();
    measured = false;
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

float GameUIScrollableTextBox::scrolledFraction() const {
    // Against the range the scroll bar was made with, which lags the height while lines are
    // measured under the player's hand.
    const float range = textBottom - textTop;
    return range > 0.0f ? std::clamp(std::fabs(scrollValue - clipTopLeft[1]) / range, 0.0f, 1.0f) : 0.0f;
}

std::size_t GameUIScrollableTextBox::linesAbout(float top) const {
    // The view and the lines held below it, with a line to spare.
    const float reach = top - clipTopLeft[1] + (1.0f + heldPagesEachWay) * clipHeight;
    return lineHeight > 0.0f ? static_cast<std::size_t>(std::ceil(reach / lineHeight)) + 3 : 0;
}

void GameUIScrollableTextBox::placeText() {
    const float fraction = scrolledFraction();
    float top = clipTopLeft[1];
    // Measuring the lines the view reaches refines the height estimated for the rest, and with it
    // where the view stands: measured until the view's lines are.
    do {
        const float travel = std::max(textHeight + scrollStep - clipHeight, 0.0f);
        top = fraction * travel + clipTopLeft[1];
    } while (lineStarts.size() <= linesAbout(top) && measureMore());
    textTopLeft[0] = clipTopLeft[0];
    textTopLeft[1] = top;
    textBottomRight[0] = clipBottomRight[0];
    textBottomRight[1] = top - textHeight - scrollStep;
    showHeldLines();
}

void GameUIScrollableTextBox::matchScrollRange() {
    const float bottom = textTop + textHeight + scrollStep;
    if (bottom == textBottom || !scrollBar || scrollBar->dragging || scrollBar->incrementHeld ||
        scrollBar->decrementHeld) {
        return;
    }
    const float fraction = scrolledFraction();
    textBottom = bottom;
    scrollValue = std::lerp(textTop, textBottom, fraction);
    rebuildScrollBar = 1;
}

void GameUIScrollableTextBox::scrollToCursor() {
    const RenderInterface* ri = renderInterface();
    if (!ri) return;
    // The cursor's line from the line starts, and the pen at the start of an empty line placed
    // where that line stands: only the height matters here.
    const std::size_t at = shownIndex(cursorPosition);
    measureThroughIndex(at);
    const std::size_t line = lineOfIndex(at);
    const float lineTopLeft[2] = {textTopLeft[0], textTopLeft[1] - static_cast<float>(line) * lineHeight};
    float pen[2];
    ri->layoutWrappedText(pen, std::string(), fontName, lineTopLeft, clipWidth, 0);
    // The pen stands on the bottom of its line.
    const float lineTop = pen[1] + lineHeight;
    float top = textTopLeft[1];
    if (lineTop > clipTopLeft[1]) top -= lineTop - clipTopLeft[1];
    else if (pen[1] < clipBottomRight[1]) top += clipBottomRight[1] - pen[1];
    else return;
    // The lines about the new view are measured first, so that placing the text keeps this top.
    measureThroughLine(linesAbout(top));
    const float h = textHeight + scrollStep;
    const float travel = h - clipHeight;
    const float fraction = travel > 0.0f ? std::clamp((top - clipTopLeft[1]) / travel, 0.0f, 1.0f) : 0.0f;
    scrollValue = std::lerp(textTop, textBottom, fraction);
    placeText();
}

std::int32_t GameUIScrollableTextBox::clickedIndex(float x, float y) {
    const RenderInterface* ri = renderInterface();
    if (lineHeight <= 0.0f) {
        const std::string all(drawnView(0, drawnSize()));
        return indexOfShown(ri->letterIndexAtPoint(all, fontName, textTopLeft, clipWidth, x, y));
    }
    // Only the clicked line, found by its height, is laid out, with a line about it either way.
    const float below = textTopLeft[1] - y;
    const std::size_t guess = below > 0.0f ? static_cast<std::size_t>(below / lineHeight) : 0;
    measureThroughLine(guess + 1);
    const std::size_t lines = lineStarts.size();
    const std::size_t first = std::min(guess > 0 ? guess - 1 : 0, lines - 1);
    const std::size_t last = std::min(guess + 1, lines - 1);
    const std::size_t from = lineStarts[first];
    const float topLeft[2] = {textTopLeft[0], textTopLeft[1] - static_cast<float>(first) * lineHeight};
    const std::uint32_t inLines =
        ri->letterIndexAtPoint(std::string(drawnView(from, lineEnd(last))), fontName, topLeft, clipWidth, x, y);
    return indexOfShown(static_cast<std::uint32_t>(from + inLines));
}

void GameUIScrollableTextBox::applyTextChange() {
    measure();
    const RenderInterface* ri = renderInterface();
    if (placeCursorPending) {
        placeCursorPending = 0;
        if (clickPending && ri) {
            clickPending = 0;
            cursorPosition = clickedIndex(clickX, clickY);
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
    matchScrollRange();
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
    return index >= 0 && text.holdsAt(static_cast<std::size_t>(index), lineBreak);
}

void GameUIScrollableTextBox::insertAtCursor(const std::string& inserted) {
    const auto at = static_cast<std::size_t>(cursorPosition);
    text.insert(at, inserted);
    if (!inserted.empty()) noteEdit(at, inserted.size());
    cursorPosition += static_cast<std::int32_t>(inserted.size());
    textChanged = 1;
}

void GameUIScrollableTextBox::eraseAt(std::size_t index, std::size_t count) {
    text.erase(index, count);
    noteEdit(index, 0);
}

std::int32_t GameUIScrollableTextBox::cursorOnNextLine(std::int32_t lineDelta) {
    const RenderInterface* ri = renderInterface();
    // Keys of the same poll may have edited the text since it was measured.
    if (unmeasuredEdit) measure();
    const std::uint32_t at = shownIndex(cursorPosition);
    if (lineHeight <= 0.0f) {
        const std::string all(drawnView(0, drawnSize()));
        return indexOfShown(ri->letterIndexAtPointWrapped(all, fontName, textTopLeft, clipWidth, at, lineDelta));
    }
    // Typed text opens no spans: only the cursor's line and the two about it are laid out.
    measureThroughIndex(at);
    const std::size_t line = lineOfIndex(at);
    measureThroughLine(line + 1);
    const std::size_t first = line > 0 ? line - 1 : 0;
    const std::size_t last = std::min(line + 1, lineStarts.size() - 1);
    const std::size_t from = lineStarts[first];
    const float topLeft[2] = {textTopLeft[0], textTopLeft[1] - static_cast<float>(first) * lineHeight};
    const std::uint32_t moved =
        ri->letterIndexAtPointWrapped(std::string(drawnView(from, lineEnd(last))), fontName, topLeft, clipWidth,
                                      at - static_cast<std::uint32_t>(from), lineDelta);
    return indexOfShown(static_cast<std::uint32_t>(moved + from));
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
            eraseAt(static_cast<std::size_t>(cursorPosition - 2), 2);
            cursorPosition -= 2;
        } else if (cursorPosition >= 1) {
            eraseAt(static_cast<std::size_t>(cursorPosition - 1), 1);
            --cursorPosition;
        }
        break;
    case textentry::keyDelete:
        if (cursorPosition < length) eraseAt(static_cast<std::size_t>(cursorPosition), pairAt(cursorPosition) ? 2 : 1);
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
