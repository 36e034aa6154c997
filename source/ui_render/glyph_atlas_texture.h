#pragma once
// The GPU copy of a glyph atlas: its coverage in all four channels of an A8R8G8B8 texture
// (software GL draws text through its fast span path only from that layout). The texture is in
// the default pool and keeps no copy of its own: its owner releases it when the device is lost
// and makes it again from the atlas after the reset.
#include "platform/gfx/device.h"
#include "platform/gfx/texture.h"
#include "render/glyph_atlas.h"

// The atlas's texture, or null when the device can't make it.
gfx::Texture* createGlyphAtlasTexture(gfx::Device* device, const GlyphAtlas& atlas);
