/*
 * Rasterises each glyph-set character of every list font into one square 8-bit coverage image and
 * records where each glyph sits. build tries 1024 texels a side, then doubles up to the cap. Each
 * try clears everything and packs the fonts in list order with one Pen, filling rows from row 0
 * upward. A try that runs out of room is thrown away for the next size; when none fits, the last
 * try's partial packing stays. Records are indexed by font key, and a build may also keep each
 * font's unrendered metrics for FontStore.
 */
#include "render/glyph_atlas.h"

#include <algorithm>
#include <cstdlib>

#include "app/log.h"
#include "render/font_face.h"

namespace {

// Narrows the glyph's ink rectangle to the cell's texels with coverage (x, y: the cell's
// bottom-left texel); false when there are none.
bool findInk(const std::vector<std::uint8_t>& pixels, std::uint32_t atlasSize, std::uint32_t x, std::uint32_t y,
             GlyphRecord& glyph) {
    // The bounds start inverted and each covered texel widens them, so right stays 0 only when
    // there is no coverage. Coverage in columns 2 to 4 and rows 1 to 3 gives left 2, width 3,
    // bottom 1, height 3.
    std::uint32_t left = glyph.cellWidth, right = 0, bottom = glyph.cellHeight, top = 0;
    for (std::uint32_t r = 0; r < glyph.cellHeight; ++r) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y + r) * atlasSize + x;
        for (std::uint32_t c = 0; c < glyph.cellWidth; ++c) {
            if (row[c] == 0) continue;
            left = std::min(left, c);
            right = std::max(right, c + 1);
            bottom = std::min(bottom, r);
            top = std::max(top, r + 1);
        }
    }
    if (right == 0) return false;
    glyph.inkLeft = left;
    glyph.inkBottom = bottom;
    glyph.inkWidth = right - left;
    glyph.inkHeight = top - bottom;
    return true;
}

} // namespace

GlyphAtlas::GlyphAtlas(std::uint32_t maxSize)
    : maxSize_(std::max(maxSize, baseSize)), faces_("Unable to start FreeType; no glyphs can be drawn") {}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::releaseFonts() {
    index_.clear();
    records_.clear();
    faces_.closeAll();
}

void GlyphAtlas::clear() {
    releaseFonts();
    // Swapping with an empty vector frees the memory, which clear alone would keep.
    std::vector<std::uint8_t>().swap(pixels_);
    loadedGlyphs_.clear();
    size_ = 0;
    rows_ = 0;
    inkTop_ = 0;
    overflowed_ = false;
}

void GlyphAtlas::build(const std::string& folder, const std::vector<FontListEntry>& entries,
                       const std::string& glyphSet, std::uint32_t screenWidth, std::uint32_t screenHeight,
                       LoadedGlyphs loaded) {
    folder_ = folder;
    entries_ = entries;
    glyphSet_ = glyphSet;
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    for (std::uint32_t size = baseSize; size <= maxSize_; size *= 2) {
        if (tryBuild(size, loaded)) {
            keepInkedRows();
            return;
        }
    }
    // Every size overflowed, so the last try's glyphs stay. The loaded metrics are dropped, so
    // nothing partial reaches FontStore.
    keepInkedRows();
    loadedGlyphs_.clear();
    LOG_MESSAGE("Glyph atlas full at %u x %u: glyphs left out for a %u pixel wide screen", size_, size_, screenWidth);
}

bool GlyphAtlas::tryBuild(std::uint32_t size, LoadedGlyphs loaded) {
    clear();
    size_ = size;
    // Room for the whole atlas, written only as far as the pen goes: glyph rows fill it from row 0
    // up, so a small font list leaves most of it untouched.
    pixels_.reserve(static_cast<std::size_t>(size) * size);
    // With a zero screen dimension the empty atlas counts as fitting.
    if (screenWidth_ == 0 || screenHeight_ == 0) return true;
    Pen pen;
    for (const FontListEntry& entry : entries_) buildFont(entry, pen, loaded);
    return !overflowed_;
}

void GlyphAtlas::reachRows(std::uint32_t rows) {
    const std::size_t bytes = static_cast<std::size_t>(rows) * size_;
    // resize zero-fills the new bytes, and the earlier reserve means this does not reallocate.
    if (bytes > pixels_.size()) pixels_.resize(bytes);
}

void GlyphAtlas::keepInkedRows() {
    rows_ = inkTop_;
    pixels_.resize(static_cast<std::size_t>(rows_) * size_);
}

void GlyphAtlas::newRow(Pen& pen, std::uint32_t pixelSize) const {
    // x restarts at the pixel size, not 0. The next row starts at least pixelSize + 2 higher, or
    // one texel past the tallest cell. With pixel size 20, a 30-texel cell moves y by 31 and a
    // 10-texel cell moves it by 22.
    pen.x = pixelSize;
    pen.y += std::max(pixelSize + 2, pen.rowHeight + 1);
    pen.rowHeight = 0;
}

void GlyphAtlas::buildFont(const FontListEntry& entry, Pen& pen, LoadedGlyphs loaded) {
    const std::uint32_t pixelSize = fontEntryPixelSize(entry, screenWidth_);
    const std::string key = fontEntryKey(entry);
    FT_Face face = faces_.open(folder_, entry.name, key, pixelSize);
    if (!face) return;
    // Only a font larger than the previous one starts a new row. The Pen's initial previous size
    // of 200 keeps a first font of up to 200 pixels on row 0.
    if (pixelSize > pen.previousPixelSize) newRow(pen, pixelSize);
    pen.previousPixelSize = pixelSize;
    FontRecord* loadedFont = nullptr;
    if (loaded == LoadedGlyphs::Keep) {
        loadedFont = &loadedGlyphs_.emplace_back();
        loadedFont->key = key;
    }

    FontRecord record;
    record.key = key;
    record.useFace(face);
    const float texel = 1.0f / static_cast<float>(size_);
    for (char byte : glyphSet_) {
        if (overflowed_) break;
        const unsigned char character = static_cast<unsigned char>(byte);
        const FT_UInt index = FT_Get_Char_Index(face, character);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        if (loadedFont) {
            // Taken before FT_Render_Glyph changes the slot, and kept even when rendering then
            // fails.
            loadedFont->add(glyphRecordFromSlot(face->glyph, character, index, screenWidth_, screenHeight_),
                            static_cast<float>(screenHeight_));
        }
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        GlyphRecord glyph = glyphRecordFromSlot(face->glyph, character, index, screenWidth_, screenHeight_);
        // A cell that would pass the right edge after a one-texel gap wraps to a new row. If it
        // still does not fit, or would pass the top, the try overflows, and later fonts still get
        // a record but no glyphs.
        if (pen.x + 1 + glyph.cellWidth > size_) newRow(pen, pixelSize);
        if (pen.x + 1 + glyph.cellWidth > size_ || pen.y + glyph.cellHeight > size_) {
            overflowed_ = true;
            break;
        }
        // Texel positions divided by the atlas size: pen.x 512 in a 1024 atlas gives uMin 0.5.
        glyph.uMin = static_cast<float>(pen.x) * texel;
        glyph.vMin = static_cast<float>(pen.y) * texel;
        glyph.uMax = static_cast<float>(pen.x + glyph.cellWidth) * texel;
        glyph.vMax = static_cast<float>(pen.y + glyph.cellHeight) * texel;
        reachRows(pen.y + glyph.cellHeight);
        blit(face->glyph->bitmap, pen.x + static_cast<std::uint32_t>(std::abs(face->glyph->bitmap_left)), pen.y);
        glyph.inked = findInk(pixels_, size_, pen.x, pen.y, glyph);
        if (glyph.inked) inkTop_ = std::max(inkTop_, pen.y + glyph.inkBottom + glyph.inkHeight);
        pen.x += glyph.cellWidth + 1;
        pen.y += static_cast<std::uint32_t>(std::max(0, glyph.advanceY));
        pen.rowHeight = std::max(pen.rowHeight, glyph.cellHeight);
        record.add(glyph, static_cast<float>(screenHeight_));
    }
    records_.push_back(std::move(record));
    index_.emplace(records_.back().key, &records_.back());
}

void GlyphAtlas::blit(const FT_Bitmap& bitmap, std::uint32_t x, std::uint32_t y) {
    // Rows go in bottom-up: the quad's bottom edge takes the low texture coordinate.
    const std::uint32_t rows = bitmap.rows;
    const std::uint32_t width = bitmap.width;
    for (std::uint32_t r = 0; r < rows; ++r) {
        // FreeType's bitmap row 0 is the top, so the last source row lands on destination row y +
        // 1.
        const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(rows - 1 - r) * bitmap.pitch;
        std::uint8_t* destination = pixels_.data() + static_cast<std::size_t>(y + 1 + r) * size_ + x;
        for (std::uint32_t c = 0; c < width; ++c) {
            // Coverage adds and saturates at 255, so overlapping ink combines instead of being
            // overwritten.
            destination[c] = static_cast<std::uint8_t>(std::min(255, destination[c] + source[c]));
        }
    }
}

const FontRecord* GlyphAtlas::find(const std::string& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : found->second;
}
