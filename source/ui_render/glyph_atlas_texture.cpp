#include "ui_render/glyph_atlas_texture.h"

#include <algorithm>

namespace {

// Rows written per lock: a lock holds only its rectangle, so the upload never holds a whole
// four-byte copy of the atlas.
constexpr std::uint32_t bandRows = 64;

} // namespace

gfx::Texture* createGlyphAtlasTexture(gfx::Device* device, const GlyphAtlas& atlas) {
    gfx::Texture* texture = nullptr;
    if (!device || atlas.size() == 0 ||
        device->createTexture(atlas.size(), atlas.size(), 1, gfx::Usage::WriteOnly, gfx::Format::A8R8G8B8,
                              gfx::Pool::Default, &texture) != gfx::Result::Ok) {
        return nullptr;
    }
    const std::uint32_t size = atlas.size();
    // Every row is written, the empty ones above the coverage too: a new texture's texels are
    // undefined, and filtered text and the atlas view sample them.
    for (std::uint32_t top = 0; top < size; top += bandRows) {
        const std::uint32_t bottom = std::min(size, top + bandRows);
        const gfx::Rect band{0, static_cast<std::int32_t>(top), static_cast<std::int32_t>(size),
                             static_cast<std::int32_t>(bottom)};
        gfx::LockedRect locked;
        if (texture->lockRect(0, locked, &band, 0) != gfx::Result::Ok) {
            texture->release();
            return nullptr;
        }
        for (std::uint32_t row = top; row < bottom; ++row) {
            auto* texel = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) +
                                                           static_cast<std::size_t>(row - top) * locked.pitch);
            if (row >= atlas.rows()) {
                std::fill_n(texel, size, 0u);
                continue;
            }
            const std::uint8_t* coverage = atlas.pixels().data() + static_cast<std::size_t>(row) * size;
            for (std::uint32_t x = 0; x < size; ++x) texel[x] = coverage[x] * 0x01010101u;
        }
        texture->unlockRect(0);
    }
    return texture;
}
