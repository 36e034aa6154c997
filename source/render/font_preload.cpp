#include "render/font_preload.h"

#include <utility>

FontPreload::FontPreload(FontSource source) : source_(std::move(source)) {
    // Two threads, so the render interface, made first, waits at most for its own fonts.
    measuringJob_.start([this] {
        measuringFonts_ = std::make_unique<FontStore>();
        measuringFonts_->loadFontList(source_.folder, source_.glyphSet, source_.screenWidth, source_.screenHeight);
        return true;
    });
    atlasJob_.start([this] {
        entries_ = readFontList(source_.folder + fontListFileName);
        glyphAtlas_ = std::make_unique<GlyphAtlas>();
        glyphAtlas_->build(source_.folder, entries_, source_.glyphSet, source_.screenWidth, source_.screenHeight);
        return true;
    });
}

std::unique_ptr<FontStore> FontPreload::takeMeasuringFonts(const FontSource& source) {
    measuringJob_.wait();
    return source == source_ ? std::move(measuringFonts_) : nullptr;
}

std::unique_ptr<GlyphAtlas> FontPreload::takeGlyphAtlas(const FontSource& source,
                                                        const std::vector<FontListEntry>& entries) {
    atlasJob_.wait();
    return source == source_ && entries == entries_ ? std::move(glyphAtlas_) : nullptr;
}
