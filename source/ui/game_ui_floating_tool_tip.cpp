#include "ui/game_ui_floating_tool_tip.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/input_manager.h"
#include "render/text_markup.h"
#include "render/ui_pixel_snap.h"
#include "ui/text_measure.h"
#include "ui/ui_object_params.h"

namespace {

const float frameColour[4] = {0.0f, 0.0f, 0.0f, 0.8f};
const float frameBorderColour[4] = {0.4f, 0.4f, 0.4f, 0.8f};
constexpr std::uint32_t frameLayer = 25;
constexpr std::uint32_t textLayer = 26;
// Pixels between the frame and the text on every side.
constexpr float framePadding = 8.0f;
// More of a text than a window of lines could ever show is not laid out.
constexpr std::size_t laidOutLimit = 16384;

} // namespace

GameUIFloatingToolTip::GameUIFloatingToolTip(UIContext* owner, const Theme* theme, const std::string& name,
                                             const float topLeft[2], const float bottomRight[2],
                                             GameUIBaseElement* parent)
    : GameUIBaseElement(owner, topLeft, bottomRight, theme, name, parent),
      inputManager(owner ? owner->inputManager : nullptr) {
    frame = uiobject::create(renderInterface(), "ui_outlined_rectangle", frameLayer);
    textBox = uiobject::create(renderInterface(), "TextBox", textLayer);
    // Drawn in the font it is measured in, or the box would be sized for another font's lines.
    uiobject::setString(textBox, TextBoxParameters::font, fontKey);
    measure();
    uiobject::setColour(frame, OutlinedRectangleParameters::colour, frameColour);
    uiobject::setColour(frame, OutlinedRectangleParameters::borderColour, frameBorderColour);
    uiobject::setColour(frame, OutlinedRectangleParameters::borderColour2, frameBorderColour);
    uiobject::setBorders(frame, 1, 1, 1, 1);
    uiobject::setBool(frame, OutlinedRectangleParameters::roundedCorners, true);
    uiobject::setUnsignedInt(frame, OutlinedRectangleParameters::borderInset, 1);
    park();
}

GameUIFloatingToolTip::~GameUIFloatingToolTip() {
    uiobject::destroy(renderInterface(), frame);
    uiobject::destroy(renderInterface(), textBox);
}

std::string GameUIFloatingToolTip::breakLongWords(std::string_view source) const {
    const RenderInterface* ri = renderInterface();
    if (!ri) return std::string(source);
    // Wrapping breaks lines only at spaces: a line wider than the tip holds one word too long for
    // it, which is broken into pieces of as many characters as fit. Each piece starts a line; the
    // words after the last may join it, which the measuring of the whole (measure) wraps as drawn.
    TextMeasure size;
    std::vector<std::uint32_t> lineStarts;
    ri->measureWrappedLines(size, lineStarts, fontKey, source, maxTextWidth);
    std::string broken;
    broken.reserve(source.size());
    for (std::size_t line = 0; line < lineStarts.size(); ++line) {
        const std::size_t begin = lineStarts[line];
        const std::size_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] : source.size();
        std::string_view words(source.data() + begin, end - begin);
        // The space a line wraps at stands past its end.
        std::size_t inked = words.size();
        while (inked > 0 && words[inked - 1] == ' ') --inked;
        while (inked > 0) {
            // Measured from a bounded start of the rest: a word as long as a whole pasted text
            // would otherwise be walked once for every piece cut from it.
            const std::string ahead(words.substr(0, std::min<std::size_t>(inked, 1024)));
            const TextMeasure fits = measureUIText(ri, fontKey, ahead, true, maxTextWidth);
            const bool allFit = fits.fitCount >= countDrawnCharacters(ahead);
            if (allFit && ahead.size() == inked) break;
            // At least one character a piece, however narrow the tip.
            const std::size_t cut =
                allFit ? ahead.size() : endOfDrawnCharacters(ahead, std::max<std::size_t>(fits.fitCount, 1));
            if (cut == 0 || cut >= inked) break;
            broken.append(words.substr(0, cut));
            broken += '\n';
            words.remove_prefix(cut);
            inked -= cut;
        }
        broken.append(words);
    }
    return broken;
}

void GameUIFloatingToolTip::measure() {
    shownText = text;
    if (text.empty()) return;
    const RenderInterface* ri = renderInterface();
    // No more than a window of lines can show: a tip of a whole pasted text is laid out from its
    // start only, and what the window has no room for is a last line "...".
    const bool longer = text.size() > laidOutLimit;
    shownText = breakLongWords(std::string_view(text).substr(0, laidOutLimit));
    TextMeasure size;
    std::vector<std::uint32_t> lineStarts;
    if (ri) ri->measureWrappedLines(size, lineStarts, fontKey, shownText, maxTextWidth);
    const float lineHeight = lineStarts.empty() ? 0.0f : size.height / static_cast<float>(lineStarts.size());
    const float roomHeight = 2.0f - 2.0f * framePadding * pixelHeight();
    const std::size_t room =
        lineHeight > 0.0f ? std::max<std::size_t>(1, static_cast<std::size_t>(roomHeight / lineHeight)) : 1;
    std::size_t kept = lineStarts.size();
    if (kept > room || (longer && kept == room)) kept = room - 1;
    if (kept < lineStarts.size() || longer) {
        if (kept < lineStarts.size()) shownText.resize(lineStarts[kept]);
        while (!shownText.empty() && (shownText.back() == ' ' || shownText.back() == '\n')) shownText.pop_back();
        shownText += shownText.empty() ? "..." : "\n...";
        size = measureUIText(ri, fontKey, shownText, false, maxTextWidth);
    }
    textWidth = size.width;
    textHeight = size.height;
}

void GameUIFloatingToolTip::setText(const std::string& newText) {
    if (newText == text) return;
    text = newText;
    measure();
    if (stringShown) {
        uiobject::setString(textBox, TextBoxParameters::string, shownText);
        layOut(lastX, lastY);
    }
}

void GameUIFloatingToolTip::show(bool value) {
    if (value) showRequested = 1;
    else hideRequested = 1;
}

void GameUIFloatingToolTip::update(float dt) {
    if (showRequested) {
        if (!(visible && !text.empty())) {
            visible = text.empty() ? 0 : 1;
            if (!visible) hidePending = 1;
            timer = 0.0f;
        }
        showRequested = 0;
        hideRequested = 0;
    } else if (hideRequested) {
        hideRequested = 0;
        if (visible) {
            visible = 0;
            hidePending = 1;
            timer = 0.0f;
        }
    }
    if (visible) {
        if (timer < delay) {
            timer += dt;
            return;
        }
        if (!stringShown) {
            uiobject::setString(textBox, TextBoxParameters::string, shownText);
            stringShown = 1;
        }
        const float x = inputManager ? inputManager->pointerX() : 0.0f;
        const float y = inputManager ? inputManager->pointerY() : 0.0f;
        if (x != lastX || y != lastY) {
            lastX = x;
            lastY = y;
            layOut(x, y);
        }
        return;
    }
    if (hidePending) {
        hidePending = 0;
        stringShown = 0;
        park();
    }
}

void GameUIFloatingToolTip::layOut(float x, float y) {
    const float w = textWidth, h = textHeight;
    const float a = 24.0f * pixelWidth();
    const float pw = framePadding * pixelWidth();
    const float ph = framePadding * pixelHeight();
    float left = x + a;
    float bottom = y + a;
    if (y + a + h + 2.0f * ph > 1.0f) bottom = y - (h + 2.0f * ph + a);
    if (x + a + w + 2.0f * pw > 1.0f) left = x - (w + 2.0f * pw + a);
    // Flipped or not, the box stays inside the window.
    left = std::max(-1.0f, std::min(left, 1.0f - (w + 2.0f * pw)));
    bottom = std::max(-1.0f, std::min(bottom, 1.0f - (h + 2.0f * ph)));
    // The drawing wraps at the width from the text's left edge snapped to a pixel to the box's
    // right: a box the text's own width wide lost up to half a pixel to the snap and wrapped the
    // widest line once more, below the frame. It wraps at maxTextWidth, as measured, instead (a
    // quarter pixel over, so rounding never takes it under); the lines drawn are no wider.
    const float textLeft = left + pw;
    const float textRight = snapToPixel(textLeft, pixelWidth()) + maxTextWidth + 0.25f * pixelWidth();
    uiobject::setCorners<TextBoxParameters>(textBox, textLeft, bottom + h + ph, textRight, bottom + ph);
    uiobject::setCorners<OutlinedRectangleParameters>(frame, left, bottom + h + 2.0f * ph, left + w + 2.0f * pw,
                                                      bottom);
}

void GameUIFloatingToolTip::park() {
    // Shown again, the tip is laid out at the pointer even where the pointer has not moved since.
    lastX = lastY = unplaced;
    uiobject::setCorners<TextBoxParameters>(textBox, offScreen, offScreen, offScreen, offScreen);
    uiobject::setCorners<OutlinedRectangleParameters>(frame, offScreen, offScreen, offScreen, offScreen);
}
