#include "render/font_preload.h"

#include <utility>

FontPreload::FontPreload(FontSource source) : source_(std::move(source)) {
    job_.start([this] {
        const FontSource& s = source_;
        entries_ = readFontList(s.folder + fontListFileName);
        glyphAtlas_ = std::make_unique<GlyphAtlas>();
        glyphAtlas_->build(s.folder, entries_, s.glyphSet, s.screenWidth, s.screenHeight,
                           GlyphAtlas::LoadedGlyphs::Keep);
        // The measuring fonts' glyphs are the atlas's as FreeType loaded them: loading them again
        // would cost as much as rasterising them did.
        measuringFonts_ = std::make_unique<FontStore>();
        if (!measuringFonts_->adoptLoadedGlyphs(s.folder, s.glyphSet, entries_, s.screenWidth, s.screenHeight,
                                                glyphAtlas_->takeLoadedGlyphs())) {
            measuringFonts_->load(s.folder, entries_, s.glyphSet, s.screenWidth, s.screenHeight);
        }
        return true;
    });
}

std::unique_ptr<FontStore> FontPreload::takeMeasuringFonts(const FontSource& source) {
    job_.wait();
    return source == source_ ? std::move(measuringFonts_) : nullptr;
}

std::unique_ptr<GlyphAtlas> FontPreload::takeGlyphAtlas(const FontSource& source,
                                                        const std::vector<FontListEntry>& entries) {
    job_.wait();
    return source == source_ && entries == entries_ ? std::move(glyphAtlas_) : nullptr;
}
