/*
 * Runs the font list read, the glyph atlas build and the measuring fonts' setup as one background
 * job started in the constructor. Once the job is joined, each result goes only to a caller whose
 * source, and for the atlas also whose entries, match the ones it was built from.
 */
#include "render/font_preload.h"

#include <utility>

FontPreload::FontPreload(FontSource source) : source_(std::move(source)) {
    job_.start([this] {
        // The job reads only source_, which is const, and writes the three members that the take
        // methods read after waiting.
        const FontSource& from = source_;
        entries_ = readFontList(from.folder + fontListFileName);
        glyphAtlas_ = std::make_unique<GlyphAtlas>();
        glyphAtlas_->build(from.folder, entries_, from.glyphSet, from.screenWidth, from.screenHeight,
                           GlyphAtlas::LoadedGlyphs::Keep);
        // The measuring fonts' glyphs are the atlas's as FreeType loaded them: loading them again
        // would cost as much as rasterising them did.
        measuringFonts_ = std::make_unique<FontStore>();
        // The measuring fonts take over the glyphs the atlas kept; when they cannot be adopted,
        // the fonts are loaded again from the files.
        if (!measuringFonts_->adoptLoadedGlyphs(from.folder, from.glyphSet, entries_, from.screenWidth,
                                                from.screenHeight, glyphAtlas_->takeLoadedGlyphs())) {
            measuringFonts_->load(from.folder, entries_, from.glyphSet, from.screenWidth, from.screenHeight);
        }
        return true;
    });
}

std::unique_ptr<FontStore> FontPreload::takeMeasuringFonts(const FontSource& source) {
    job_.wait();
    // The pointer is moved out, so a second take gets null whatever the source.
    return source == source_ ? std::move(measuringFonts_) : nullptr;
}

std::unique_ptr<GlyphAtlas> FontPreload::takeGlyphAtlas(const FontSource& source,
                                                        const std::vector<FontListEntry>& entries) {
    job_.wait();
    return source == source_ && entries == entries_ ? std::move(glyphAtlas_) : nullptr;
}
