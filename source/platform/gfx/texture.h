#pragma once
// Textures with mip levels in the three pools, locked and unlocked as the engine fills them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/context.h"
#include "platform/gfx/ref_counted.h"
#include "platform/gfx/types.h"

namespace gfx {

class Surface;
struct FormatInfo;

class BaseTexture : public RefCounted {
public:
    ResourceType type() const { return type_; }
    uint32_t levelCount() const { return levels_; }
    Format format() const { return format_; }
    Pool pool() const { return pool_; }
    uint32_t usage() const { return usage_; }
    const ContextLink& context() const { return context_; }
    uint32_t levelWidth(uint32_t level) const;
    uint32_t levelHeight(uint32_t level) const;

    // Device-internal.
    unsigned glName() const { return glName_; }
    unsigned glTarget() const;
    uint32_t faceCount() const { return type_ == ResourceType::CubeTexture ? 6 : 1; }
    const FormatInfo& info() const { return *info_; }
    // The CPU copy of a level of a managed or system-memory texture; null in the default pool.
    const std::vector<uint8_t>* cpuLevel(uint32_t face, uint32_t level) const;
    // Replaces a whole level (tightly packed) and uploads it.
    Result writeLevel(uint32_t face, uint32_t level, const uint8_t* data);
    // Sends rows [firstRow, firstRow + rows) of a tightly packed level (rows of blocks for a
    // compressed format, gfx::rowCount of them in a level) to the GL store of a texture without
    // a CPU copy, so that a large level reaches GL in bounded parts. On the drawing thread, or on
    // a worker holding the device's upload context.
    Result writeRows(uint32_t face, uint32_t level, const uint8_t* levelData, uint32_t firstRow, uint32_t rows);
    // A system-memory texture is dirty after unlocks that could write and after addDirtyRect;
    // updateTexture copies only a dirty source, then marks it clean.
    Result addDirtyRect(const Rect* rect);
    bool isDirty() const { return dirty_; }
    void markClean() { dirty_ = false; }
    // Unlocked rectangles of textures with a CPU copy wait here, gathered per level, until the
    // device draws with the texture (or it is read back): many small locks, one upload.
    bool hasPendingUploads() const { return pendingUploads_; }
    void flushUploads();
    // Level contents as top-down ARGB (GL read-back for the default pool).
    Result readLevelArgb(uint32_t face, uint32_t level, std::vector<uint32_t>& argb) const;
    // System memory the levels hold now: the CPU copy of a managed or system-memory texture; in
    // the default pool only what a lock in progress holds.
    std::size_t cpuBytes() const;

protected:
    BaseTexture(const ContextLink& context, ResourceType type, uint32_t width, uint32_t height, uint32_t levels,
                uint32_t usage, Format format, Pool pool);
    ~BaseTexture() override;
    Result createStorage();
    Result lockLevel(uint32_t face, uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags);
    Result unlockLevel(uint32_t face, uint32_t level);
    Surface* surfaceOf(uint32_t face, uint32_t level);
    bool validLevel(uint32_t face, uint32_t level) const { return face < faceCount() && level < levels_; }

private:
    friend class Surface;
    struct Level {
        // Kept for managed and system memory; otherwise only while locked, and then only the
        // locked rectangle of an uncompressed level (rows packed tightly).
        std::vector<uint8_t> cpu;
        bool rectOnly = false;
        bool locked = false;
        uint32_t lockFlags = 0;
        Rect lockRect{};
        Rect pending{}; // empty when nothing waits
    };
    Level& levelOf(uint32_t face, uint32_t level) { return levelData_[face * levels_ + level]; }
    void upload(uint32_t face, uint32_t level, const uint8_t* data);
    // Uploads one rectangle of a tightly packed level.
    void uploadRect(uint32_t face, uint32_t level, const uint8_t* levelData, const Rect& rect);
    // Uploads one rectangle of an uncompressed level from its first texel, rows rowLength texels apart.
    void uploadSubImage(uint32_t face, uint32_t level, const uint8_t* first, uint32_t rowLength, const Rect& rect);
    // The drawing thread's uploads go to its statistics, a worker's to the off-thread count.
    void countUpload(std::size_t bytes);
    bool keepsCpuCopy() const { return pool_ != Pool::Default; }

    ContextLink context_;
    ResourceType type_;
    uint32_t width_, height_, levels_, usage_;
    Format format_;
    Pool pool_;
    const FormatInfo* info_ = nullptr;
    unsigned glName_ = 0;
    std::vector<Level> levelData_;
    std::vector<Surface*> surfaces_;
    bool dirty_ = true;
    bool counted_ = false;
    bool pendingUploads_ = false;
};

class Texture : public BaseTexture {
public:
    // levels 0 means the full chain down to 1x1.
    static Result create(const ContextLink& context, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         Format format, Pool pool, Texture** out);

    Result getLevelDesc(uint32_t level, SurfaceDesc& desc) const;
    // The surface comes with a reference the caller releases.
    Result getSurfaceLevel(uint32_t level, Surface** out);
    Result lockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) {
        return lockLevel(0, level, locked, rect, flags);
    }
    Result unlockRect(uint32_t level) { return unlockLevel(0, level); }

private:
    using BaseTexture::BaseTexture;
};

class CubeTexture : public BaseTexture {
public:
    static Result create(const ContextLink& context, uint32_t edge, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, CubeTexture** out);

    Result getLevelDesc(uint32_t level, SurfaceDesc& desc) const;
    Result getCubeMapSurface(CubeFace face, uint32_t level, Surface** out);
    Result lockRect(CubeFace face, uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) {
        return lockLevel(uint32_t(face), level, locked, rect, flags);
    }
    Result unlockRect(CubeFace face, uint32_t level) { return unlockLevel(uint32_t(face), level); }

private:
    using BaseTexture::BaseTexture;
};

// How far the copy of a system-memory texture's levels into a default-pool one has come.
struct TextureCopyCursor {
    uint32_t level = 0;
    uint32_t row = 0; // in gfx::rowCount units of the level
};

// Sends the next at most budget bytes (a row at least) of source's levels, from the cursor on, to
// the GL store of destination (same size, format and levels, no CPU copy) and moves the cursor on.
// Whether every level is sent; false with refused set when either texture cannot take part.
bool copyNextRows(const Texture& source, Texture& destination, TextureCopyCursor& cursor, std::size_t budget,
                  bool& refused);

} // namespace gfx
