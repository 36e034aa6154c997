#pragma once
// The fonts' work that needs no GPU, begun at the program's start on a thread of its own so that
// it runs beside the window's and the drawing device's creation: the render side's glyph atlas
// and, from the glyphs it loads, the update side's measuring fonts, for the screen the window
// opens at. The render interface hands the atlas to the text asset as that loads and takes the
// measuring fonts once the device is made; each is taken only when asked for with what it was
// built from, so a taker that would build something else builds its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/background_job.h"
#include "render/font_list.h"
#include "render/font_store.h"
#include "render/glyph_atlas.h"

// What a font build depends on besides the list: the fonts' folder, the characters each font
// holds and the screen size that gives the fonts their pixel heights.
struct FontSource {
    std::string folder;
    std::string glyphSet;
    std::uint32_t screenWidth = 0;
    std::uint32_t screenHeight = 0;

    bool operator==(const FontSource&) const = default;
};

class FontPreload {
public:
    // Starts building both from the list in the source's folder.
    explicit FontPreload(FontSource source);
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

    // Each waits for the build to end and hands over what it built when that was built from the
    // same source (and list); null otherwise, and once taken.
    std::unique_ptr<FontStore> takeMeasuringFonts(const FontSource& source);
    std::unique_ptr<GlyphAtlas> takeGlyphAtlas(const FontSource& source, const std::vector<FontListEntry>& entries);

private:
    const FontSource source_;
    // Written by the job before it ends, read once it is joined; declared before the job, so a
    // build still running is waited for before they go.
    std::vector<FontListEntry> entries_;
    std::unique_ptr<GlyphAtlas> glyphAtlas_;
    std::unique_ptr<FontStore> measuringFonts_;
    BackgroundJob job_;
};
