/*
 * Fits a string into a width. cutWithEllipsis trims the text and appends "...", and fontsThatFit
 * steps down through smaller sizes of the main and bold fonts; both measure through measureUIText.
 */
#include "ui/one_line_text.h"

#include "render/render_interface.h"
#include "render/text_markup.h"
#include "ui/text_measure.h"

namespace {

const char* const ellipsis = "...";
constexpr float unboundedWidth = 20000.0f;

float widthOf(const RenderInterface* renderInterface, const std::string& fontKey, const std::string& text) {
    return measureUIText(renderInterface, fontKey, text, true, unboundedWidth).width;
}

} // namespace

std::string cutWithEllipsis(const RenderInterface* renderInterface, const std::string& fontKey,
                            const std::string& text, float width) {
    if (!renderInterface || widthOf(renderInterface, fontKey, text) <= width) return text;
    // Room left for characters once the ellipsis is reserved. For example, width 100 with a
    // 12-wide ellipsis leaves 88, and no room at all cuts to the ellipsis alone.
    const float room = width - widthOf(renderInterface, fontKey, ellipsis);
    std::size_t count = room > 0.0f ? measureUIText(renderInterface, fontKey, text, true, room).fitCount : 0;
    // Kerning across the cut can make the result a little wider than its parts: one fewer until it fits.
    for (;; --count) {
        std::string cut = text.substr(0, endOfDrawnCharacters(text, count)) + ellipsis;
        // Count 0 ends the loop with "..." alone, even when that is still wider than width.
        if (count == 0 || widthOf(renderInterface, fontKey, cut) <= width) return cut;
    }
}

FittingFonts fontsThatFit(const RenderInterface* renderInterface, const std::string& text, float width) {
    FittingFonts fonts{renderInterface ? renderInterface->mainFontName() : std::string(),
                       renderInterface ? renderInterface->boldFontName() : std::string()};
    if (!renderInterface || widthOf(renderInterface, fonts.regular, text) <= width) return fonts;
    const std::vector<std::string> regular = renderInterface->smallerSizesOfFont(fonts.regular);
    // With no smaller sizes, the default fonts are returned even though the text overflows.
    if (regular.empty()) return fonts;
    const std::vector<std::string> bold = renderInterface->smallerSizesOfFont(fonts.bold);
    // If no smaller size fits, the last one in the list is used.
    std::size_t chosen = regular.size() - 1;
    for (std::size_t i = 0; i < regular.size(); ++i) {
        if (widthOf(renderInterface, regular[i], text) > width) continue;
        chosen = i;
        break;
    }
    fonts.regular = regular[chosen];
    // The bold font takes the same index, or is empty when its list is shorter.
    fonts.bold = chosen < bold.size() ? bold[chosen] : std::string();
    return fonts;
}
