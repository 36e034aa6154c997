/*
 * Filters what typing and pasting put into text boxes. typedCharacter is the per-character rule,
 * heldText maps given text the same way without filtering, and pastedText runs clipboard text
 * through typedCharacter. numberPart then trims digits and sign further for number boxes.
 */
#include "ui/text_entry.h"

#include <algorithm>

#include "app/os_interface_manager.h"
#include "app/ui_context.h"
#include "render/render_interface.h"
#include "render/text_walk.h"

namespace textentry {

std::optional<char> typedCharacter(const RenderInterface* renderInterface, char character, Accepted accepted) {
    const unsigned char c = static_cast<unsigned char>(character);
    bool taken = false;
    switch (accepted) {
    case Accepted::digits:
        taken = c >= '0' && c <= '9';
        break;
    case Accepted::numbers:
        taken = (c >= '0' && c <= '9') || c == '-' || c == '.';
        break;
    case Accepted::glyphs:
        // A null renderer makes a glyph box refuse everything, and NUL is never taken.
        taken = c != 0 && renderInterface && renderInterface->glyphCharacterSet().find(character) != std::string::npos;
        break;
    }
    if (!taken) return std::nullopt;
    // A tab types the space it is laid out as, the same on screen and in the file.
    const char typed = laidOutCharacter(character);
    return typed == '\\' ? '/' : typed;
}

std::string heldText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), laidOutCharacter);
    return text;
}

bool isPaste(const KeyEvent::Data& event) {
    if (event.action != KeyEvent::Pressed) return false;
    // Only presses count: either the layout's Ctrl+V character, or Ctrl held with the V scan code.
    if (static_cast<unsigned char>(event.character) == ctrlVCharacter) return true;
    return event.ctrl && event.scanCode == keyV;
}

std::string clipboardText(const UIContext* owner) {
    if (!owner || !owner->osInterface) return {};
    return owner->osInterface->getClipboardText();
}

std::string pastedText(const RenderInterface* renderInterface, const std::string& text, Accepted accepted,
                       PastedLineBreaks lineBreaks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one break, so the LF is skipped.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (lineBreaks == PastedLineBreaks::stored) {
                // The backslash and n are appended directly, since typedCharacter would turn the
                // backslash into '/'.
                out += "\\n";
                continue;
            }
            // The space still goes through typedCharacter, so a digits or numbers box drops it.
            c = ' ';
        }
        if (const std::optional<char> typed = typedCharacter(renderInterface, c, accepted)) out += *typed;
    }
    return out;
}

std::string numberPart(const std::string& text, std::size_t at, const std::string& inserted, NumberShape shape) {
    // The sign and the digit count come from the whole existing text, not only the part before at.
    bool negative = !text.empty() && text.front() == '-';
    std::size_t digits = 0;
    for (const char c : text) digits += c >= '0' && c <= '9' ? 1 : 0;
    std::string out;
    for (const char c : inserted) {
        // Each taken character advances the position, as if inserted goes in one run at at.
        // Example: text empty, at 0, inserted "-5-3", maxDigits 2, negatives allowed. The first
        // '-' and the '5' are taken, the second '-' is refused, and '3' is taken, giving "-53".
        const std::size_t position = at + out.size();
        if (c == '-') {
            // One sign, and only in front.
            if (!shape.negativeAllowed || negative || position != 0) continue;
            negative = true;
            out += c;
            continue;
        }
        // '.' is dropped here, so a number box holds whole numbers only.
        if (c < '0' || c > '9') continue;
        // Nothing goes before the sign.
        if (negative && position == 0) continue;
        if (shape.maxDigits != NumberShape::anyLength && digits >= shape.maxDigits) continue;
        ++digits;
        out += c;
    }
    return out;
}

} // namespace textentry
