#include "ui_render/text_run_atlas.h"

#include <algorithm>
#include <cstring>

#include "app/log.h"
#include "render/glyph_atlas.h"

namespace {

// The side a new atlas starts at: the main menu's captions take a few of its shelves.
constexpr std::uint32_t firstSide = 256;

// A default-pool texture the run atlas writes by rectangles.
gfx::Texture* makeAtlasTexture(gfx::Device* device, std::uint32_t side) {
    gfx::Texture* texture = nullptr;
    // Texels outside the runs are never written: each run's quad samples only its own rectangle,
    // point-sampled.
    if (device->createTexture(side, side, 1, gfx::Usage::WriteOnly, gfx::Format::A8R8G8B8, gfx::Pool::Default,
                              &texture) != gfx::Result::Ok) {
        return nullptr;
    }
    return texture;
}

} // namespace

std::uint32_t TextRunAtlas::sizeForScreen(std::uint32_t screenWidth, std::uint32_t screenHeight) {
    // A power of two at least the screen's width and height, up to a size software GL still
    // handles cheaply; beyond it, texts that find no room draw glyph by glyph.
    std::uint32_t size = 256;
    while (size < 4096 && (size < screenWidth || size < screenHeight)) size *= 2;
    return size;
}

bool TextRunAtlas::create(gfx::Device* device, std::uint32_t size) {
    release();
    if (!device || size == 0) return false;
    const std::uint32_t side = std::min(size, firstSide);
    texture_ = makeAtlasTexture(device, side);
    if (!texture_) {
        LOG_MESSAGE("Unable to create the %u x %u text run atlas; text is drawn glyph by glyph", side, side);
        return false;
    }
    device_ = device;
    fullSize_ = size;
    packer_.reset(side);
    return true;
}

bool TextRunAtlas::grow() {
    const std::uint32_t side = packer_.size();
    if (side >= fullSize_) return false;
    const std::uint32_t larger = std::min(side * 2, fullSize_);
    // The larger texture is made before the old one is read back: a device that refuses it costs
    // no copy. One that refuses it, or the copy, would refuse it again: the atlas then stays at
    // its size and gives up unheld runs instead.
    gfx::Texture* texture = makeAtlasTexture(device_, larger);
    std::vector<std::uint32_t> texels;
    const auto copied = static_cast<std::int32_t>(side);
    const gfx::Rect area{0, 0, copied, copied};
    gfx::LockedRect locked;
    if (!texture || texture_->readLevelArgb(0, 0, texels) != gfx::Result::Ok ||
        texels.size() != std::size_t(side) * side || texture->lockRect(0, locked, &area, 0) != gfx::Result::Ok) {
        gfx::safeRelease(texture);
        LOG_MESSAGE("Unable to grow the text run atlas to %u x %u; it stays at %u x %u", larger, larger, side, side);
        fullSize_ = side;
        return false;
    }
    for (std::uint32_t row = 0; row < side; ++row) {
        std::memcpy(static_cast<std::uint8_t*>(locked.bits) + static_cast<std::size_t>(row) * locked.pitch,
                    texels.data() + static_cast<std::size_t>(row) * side, side * sizeof(std::uint32_t));
    }
    texture->unlockRect(0);
    gfx::safeRelease(texture_);
    texture_ = texture;
    packer_.grow(larger);
    return true;
}

void TextRunAtlas::release() {
    gfx::safeRelease(texture_);
    device_ = nullptr;
    fullSize_ = 0;
    packer_.reset(0);
    entries_.clear();
    freeIds_.clear();
    byKey_.clear();
    idle_.clear();
}

bool TextRunAtlas::evictIdle() {
    if (idle_.empty()) return false;
    const std::uint32_t id = idle_.front();
    idle_.pop_front();
    Entry& entry = entries_[id];
    packer_.release(entry.rect);
    byKey_.erase(*entry.key);
    entry = Entry{};
    freeIds_.push_back(id);
    return true;
}

bool TextRunAtlas::allocate(const TextRunShape& shape, PackedRect& rect) {
    const auto width = static_cast<std::uint32_t>(shape.width), height = static_cast<std::uint32_t>(shape.height);
    if (width > fullSize_ || height > fullSize_) return false;
    // Runs no text holds keep their room while the atlas can still grow.
    while (!packer_.allocate(width, height, rect)) {
        if (!grow() && !evictIdle()) return false;
    }
    return true;
}

bool TextRunAtlas::acquire(const TextRunShape& shape, const GlyphAtlas& glyphs, std::uint32_t& id, PackedRect& rect) {
    if (!texture_) return false;
    std::string key = textRunKey(shape);
    if (auto found = byKey_.find(key); found != byKey_.end()) {
        id = found->second;
        Entry& entry = entries_[id];
        if (entry.holders++ == 0) idle_.erase(entry.idlePlace);
        rect = entry.rect;
        return true;
    }
    if (!allocate(shape, rect)) return false;
    const auto x = static_cast<std::int32_t>(rect.x), y = static_cast<std::int32_t>(rect.y);
    const gfx::Rect area{x, y, x + shape.width, y + shape.height};
    gfx::LockedRect locked;
    if (texture_->lockRect(0, locked, &area, 0) != gfx::Result::Ok) {
        packer_.release(rect);
        return false;
    }
    composeTextRun(shape, glyphs.pixels().data(), glyphs.size(), static_cast<std::uint32_t*>(locked.bits),
                   static_cast<std::size_t>(locked.pitch) / sizeof(std::uint32_t));
    texture_->unlockRect(0);

    if (freeIds_.empty()) {
        id = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    } else {
        id = freeIds_.back();
        freeIds_.pop_back();
    }
    const auto inserted = byKey_.emplace(std::move(key), id).first;
    Entry& entry = entries_[id];
    entry.key = &inserted->first;
    entry.rect = rect;
    entry.holders = 1;
    return true;
}

void TextRunAtlas::releaseRun(std::uint32_t id) {
    if (id >= entries_.size() || entries_[id].holders == 0) return;
    Entry& entry = entries_[id];
    if (--entry.holders == 0) entry.idlePlace = idle_.insert(idle_.end(), id);
}
