/*
 * Implements GL-backed 2D and cube textures. createStorage checks the request and sets up
 * per-face, per-level bookkeeping, an optional CPU copy and, except for system-memory textures,
 * the GL store. levelData_ and surfaces_ are both indexed face * levels_ + level. Data reaches GL
 * by writeLevel, by writeRows, or by lock and unlock. Textures with a CPU copy gather unlocked
 * rectangles into pending, which flushUploads sends later. Other textures read back on lock when
 * needed and upload on unlock. Compressed formats are decoded to BGRA on the CPU when the context
 * lacks S3TC. Each upload is counted either in the context statistics or in its off-thread byte
 * total.
 */
#include "platform/gfx/texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/format_info.h"
#include "platform/gfx/gl_units.h"
#include "platform/gfx/surface.h"

namespace gfx {

namespace {

// Eight-bit colour with alpha given as B, G, R, A bytes goes in as the unsized GL_RGBA, which
// lets GL keep that byte order: uploads are plain copies, and software GL (llvmpipe) samples
// only such textures on its fast span path.
GLint storageFormat(const FormatInfo& info) {
    // For example, internal GL_RGBA8 with GL_BGRA and GL_UNSIGNED_BYTE gives GL_RGBA. Every other
    // format keeps its own internal format.
    if (info.glInternal == GL_RGBA8 && info.glFormat == GL_BGRA && info.glType == GL_UNSIGNED_BYTE) return GL_RGBA;
    return GLint(info.glInternal);
}

// Counts levels down to 1 along the larger side. For 256x64, halving 256 to 1 takes eight steps,
// giving 9 levels. A 1x1 texture has 1 level.
uint32_t fullChain(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

GLenum faceTarget(ResourceType type, uint32_t face) {
    // Cube faces map by index onto the consecutive GL face targets starting at POSITIVE_X. 2D
    // textures ignore face.
    return type == ResourceType::CubeTexture ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GLenum(GL_TEXTURE_2D);
}

bool storesDecoded(const FormatInfo& info, const ContextState& context) {
    // True when a compressed format has to be kept in GL as decoded 8-bit BGRA because the context
    // has no S3TC.
    return info.isCompressed() && !context.hasS3tc;
}

bool emptyRect(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

Rect unite(const Rect& a, const Rect& b) {
    // An empty rectangle so far is simply replaced, so a cleared pending takes the first lock
    // rectangle as it is. b comes from lockRect, which lockLevel only ever sets non-empty.
    if (emptyRect(a)) return b;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

// The constructor only records the request; the texture is usable only after createStorage
// succeeds. info_ is null for a format formatInfo does not know, and createStorage rejects that.
BaseTexture::BaseTexture(const ContextLink& context, ResourceType type, uint32_t width, uint32_t height,
                         uint32_t levels, uint32_t usage, Format format, Pool pool)
    : context_(context), type_(type), width_(width), height_(height), levels_(levels), usage_(usage),
      format_(format), pool_(pool), info_(formatInfo(format)) {}

// This texture owns the surfaces made by surfaceOf. defaultPoolObjects goes down only if
// createStorage counted this texture.
BaseTexture::~BaseTexture() {
    for (Surface* surface : surfaces_) delete surface;
    if (glName_) context_->deleteObject(GlObject::Texture, glName_);
    if (counted_) --context_->defaultPoolObjects;
}

// The shift is capped at 31 so a large level index cannot shift too far. Each side stops at 1; for
// example, 100x30 at level 5 is 3x1.
uint32_t BaseTexture::levelWidth(uint32_t level) const { return std::max(1u, width_ >> std::min(level, 31u)); }
uint32_t BaseTexture::levelHeight(uint32_t level) const { return std::max(1u, height_ >> std::min(level, 31u)); }

unsigned BaseTexture::glTarget() const {
    return type_ == ResourceType::CubeTexture ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

Result BaseTexture::createStorage() {
    // Unknown formats, depth formats and zero sizes are refused before anything is allocated.
    if (!info_ || info_->depth || width_ == 0 || height_ == 0) return Result::InvalidCall;
    // A level count of 0 asks for the full chain, and larger counts are cut down to it. For
    // example, 64x64 with 10 levels requested keeps 7.
    if (levels_ == 0) levels_ = fullChain(width_, height_);
    levels_ = std::min(levels_, fullChain(width_, height_));
    if (type_ == ResourceType::CubeTexture && width_ != height_) return Result::InvalidCall;
    // Render targets must be in the default pool and uncompressed.
    if ((usage_ & Usage::RenderTarget) && (pool_ != Pool::Default || info_->isCompressed())) return Result::InvalidCall;
    if (pool_ != Pool::SystemMemory) {
        // Any store other than system memory needs a live context that currently allows filling
        // stores, and must fit within maxTextureSize.
        if (!context_->alive || !context_->mayFillStores()) return Result::InvalidCall;
        if (width_ > uint32_t(context_->maxTextureSize) || height_ > uint32_t(context_->maxTextureSize))
            return Result::OutOfVideoMemory;
    }
    // Each face and level gets one Level entry and one Surface slot, which stays null until it is
    // first asked for.
    levelData_.resize(std::size_t(faceCount()) * levels_);
    surfaces_.assign(levelData_.size(), nullptr);
    // Default-pool textures stay counted on the context until they are destroyed.
    if (pool_ == Pool::Default) {
        counted_ = true;
        ++context_->defaultPoolObjects;
    }
    // Textures with a CPU copy start with every level zero-filled. That copy also serves as the
    // initial data for the GL store below.
    if (keepsCpuCopy()) {
        for (uint32_t face = 0; face < faceCount(); ++face)
            for (uint32_t level = 0; level < levels_; ++level)
                levelOf(face, level).cpu.assign(levelBytes(*info_, levelWidth(level), levelHeight(level)), 0);
    }
    // System-memory textures never get a GL name, so every upload path returns early for them.
    if (pool_ == Pool::SystemMemory) return Result::Ok;

    const bool decoded = storesDecoded(*info_, *context_);
    // Binding on the scratch unit leaves the textures bound on every other unit unchanged.
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glGenTextures(1, &glName_);
    glBindTexture(glTarget(), glName_);
    glTexParameteri(glTarget(), GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(glTarget(), GL_TEXTURE_MAX_LEVEL, GLint(levels_ - 1));
    // Each format's swizzle is set on the texture object, so sampling applies it without the
    // shader knowing the format.
    glTexParameteriv(glTarget(), GL_TEXTURE_SWIZZLE_RGBA, info_->swizzle);
    // Clears any earlier error, so the checks below see only errors from this allocation.
    glGetError();
    // A worker's store is immutable: Mesa makes a glTexImage2D store while it holds the share
    // group's texture lock, which the drawing thread's next draw waits for (a page of 4096 by
    // 4096 texels: 160 to 300 ms on llvmpipe, beside a bare drawing thread too), and makes a
    // glTexStorage2D one without holding it.
    if (pool_ == Pool::Default && !context_->onDrawingThread() && context_->hasTextureStorage) {
        // Decoded compressed formats are stored as GL_RGBA8. The immutable store covers every
        // level and face in one call and gets no initial data.
        glTexStorage2D(glTarget(), GLsizei(levels_), decoded ? GLenum(GL_RGBA8) : info_->glInternal, GLsizei(width_),
                       GLsizei(height_));
        return glGetError() == GL_NO_ERROR ? Result::Ok : Result::OutOfVideoMemory;
    }
    for (uint32_t face = 0; face < faceCount(); ++face) {
        for (uint32_t level = 0; level < levels_; ++level) {
            const GLsizei w = GLsizei(levelWidth(level)), h = GLsizei(levelHeight(level));
            const GLenum target = faceTarget(type_, face);
            const uint8_t* zeros = keepsCpuCopy() ? levelOf(face, level).cpu.data() : nullptr;
            // Compressed levels always get data: the CPU copy when there is one, otherwise a
            // zeroed buffer of the level's block bytes.
            if (info_->isCompressed() && !decoded) {
                std::vector<uint8_t> blank;
                if (!zeros) {
                    blank.assign(levelBytes(*info_, w, h), 0);
                    zeros = blank.data();
                }
                glCompressedTexImage2D(target, GLint(level), info_->glInternal, w, h, 0,
                                       GLsizei(levelBytes(*info_, w, h)), zeros);
            } else if (decoded) {
                // Decoded storage starts with undefined contents; the first upload fills it.
                glTexImage2D(target, GLint(level), GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            } else {
                glTexImage2D(target, GLint(level), storageFormat(*info_), w, h, 0, info_->glFormat, info_->glType,
                             zeros);
            }
        }
    }
    // A single check after all levels turns any allocation error among them into OutOfVideoMemory.
    if (glGetError() != GL_NO_ERROR) return Result::OutOfVideoMemory;
    return Result::Ok;
}

const std::vector<uint8_t>* BaseTexture::cpuLevel(uint32_t face, uint32_t level) const {
    // Returns null unless a CPU copy exists and face and level are in range. copyNextRows treats
    // null as a refusal.
    if (!keepsCpuCopy() || !validLevel(face, level)) return nullptr;
    return &levelData_[face * levels_ + level].cpu;
}

void BaseTexture::upload(uint32_t face, uint32_t level, const uint8_t* data) {
    // Does nothing for textures without a GL name or when the context is dead.
    if (!glName_ || !context_->alive) return;
    const GLsizei w = GLsizei(levelWidth(level)), h = GLsizei(levelHeight(level));
    const GLenum target = faceTarget(type_, face);
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(glTarget(), glName_);
    // Sends a whole level from data in the texture's own format, decoding it to BGRA first when
    // storesDecoded is true.
    if (storesDecoded(*info_, *context_)) {
        std::vector<uint32_t> argb;
        if (convertToArgb(*info_, data, uint32_t(w), uint32_t(h), argb))
            glTexSubImage2D(target, GLint(level), 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    } else if (info_->isCompressed()) {
        glCompressedTexSubImage2D(target, GLint(level), 0, 0, w, h, info_->glInternal,
                                  GLsizei(levelBytes(*info_, w, h)), data);
    } else {
        glTexSubImage2D(target, GLint(level), 0, 0, w, h, info_->glFormat, info_->glType, data);
    }
    // The bytes counted are the source level's size in its own format, not the size of the decoded
    // BGRA copy.
    countUpload(levelBytes(*info_, uint32_t(w), uint32_t(h)));
}

void BaseTexture::countUpload(std::size_t bytes) {
    // Uploads from other threads only add to an off-thread byte total. The statistics counters are
    // changed only on the drawing thread.
    if (!context_->onDrawingThread()) {
        context_->textureBytesUploadedOffThread += bytes;
        return;
    }
    ++context_->statistics.textureUploads;
    context_->statistics.textureBytesUploaded += bytes;
}

Result BaseTexture::writeRows(uint32_t face, uint32_t level, const uint8_t* levelData, uint32_t firstRow,
                              uint32_t rows) {
    // Works only for textures without a CPU copy that have a GL store, and only while the context
    // allows filling stores.
    if (!validLevel(face, level) || !levelData || keepsCpuCopy() || !glName_) return Result::InvalidCall;
    if (!context_->alive || !context_->mayFillStores()) return Result::InvalidCall;
    const uint32_t w = levelWidth(level), h = levelHeight(level);
    const uint32_t total = rowCount(*info_, h);
    if (firstRow >= total || rows == 0) return Result::InvalidCall;
    // Counts are in rows of the format, which are block rows for compressed formats. The range is
    // clamped: with total 16, firstRow 12 and rows 10, only 4 rows are sent.
    rows = std::min(rows, total - firstRow);
    // Texel rows: a row of blocks covers four, the last one what is left of the level.
    const uint32_t texelsPerRow = info_->isCompressed() ? 4 : 1;
    // For example, for a compressed level 10 texels high with firstRow 2 and rows 1, top is 8 and
    // height is min(10 - 8, 4) = 2.
    const uint32_t top = firstRow * texelsPerRow, height = std::min(h - top, rows * texelsPerRow);
    const std::size_t pitch = rowPitch(*info_, w);
    // levelData points at the whole level; the rows written start firstRow pitches into it.
    const uint8_t* first = levelData + std::size_t(firstRow) * pitch;
    const GLenum target = faceTarget(type_, face);
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(glTarget(), glName_);
    if (storesDecoded(*info_, *context_)) {
        std::vector<uint32_t> argb;
        if (convertToArgb(*info_, first, w, height, argb))
            glTexSubImage2D(target, GLint(level), 0, GLint(top), GLsizei(w), GLsizei(height), GL_BGRA,
                            GL_UNSIGNED_BYTE, argb.data());
    } else if (info_->isCompressed()) {
        glCompressedTexSubImage2D(target, GLint(level), 0, GLint(top), GLsizei(w), GLsizei(height),
                                  info_->glInternal, GLsizei(pitch * rows), first);
    } else {
        glTexSubImage2D(target, GLint(level), 0, GLint(top), GLsizei(w), GLsizei(height), info_->glFormat,
                        info_->glType, first);
    }
    // Counted as source bytes: pitch times rows.
    countUpload(pitch * rows);
    return Result::Ok;
}

void BaseTexture::uploadRect(uint32_t face, uint32_t level, const uint8_t* levelData, const Rect& rect) {
    const uint32_t w = levelWidth(level), h = levelHeight(level);
    if (!glName_ || !context_->alive) return;
    // Compressed levels, and rectangles that cover the whole level, go through upload. Any other
    // rectangle is sent alone, reading source rows at the full level width.
    if (info_->isCompressed() || (rect.left == 0 && rect.top == 0 && rect.right == int32_t(w) &&
                                  rect.bottom == int32_t(h))) {
        upload(face, level, levelData);
        return;
    }
    // For example, with four-byte texels and a rowPitch of 256, a rectangle at (8, 2) starts at 2
    // * 256 + 8 * 4 = 544.
    const std::size_t offset =
        std::size_t(rect.top) * rowPitch(*info_, w) + std::size_t(rect.left) * info_->bytesPerPixel;
    uploadSubImage(face, level, levelData + offset, w, rect);
}

void BaseTexture::uploadSubImage(uint32_t face, uint32_t level, const uint8_t* first, uint32_t rowLength,
                                 const Rect& rect) {
    if (!glName_ || !context_->alive) return;
    const uint32_t rw = uint32_t(rect.right - rect.left), rh = uint32_t(rect.bottom - rect.top);
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(glTarget(), glName_);
    // GL_UNPACK_ROW_LENGTH tells GL that source rows are rowLength texels apart. It is reset to 0
    // afterwards so later uploads read tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowLength));
    glTexSubImage2D(faceTarget(type_, face), GLint(level), rect.left, rect.top, GLsizei(rw), GLsizei(rh),
                    info_->glFormat, info_->glType, first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    countUpload(std::size_t(rw) * rh * info_->bytesPerPixel);
}

void BaseTexture::flushUploads() {
    // The flag lets a texture with nothing pending return at once. Only textures with a CPU copy
    // collect pending rectangles, so the whole-level cpu data is always the source.
    if (!pendingUploads_) return;
    pendingUploads_ = false;
    for (uint32_t face = 0; face < faceCount(); ++face) {
        for (uint32_t level = 0; level < levels_; ++level) {
            Level& entry = levelOf(face, level);
            if (emptyRect(entry.pending)) continue;
            uploadRect(face, level, entry.cpu.data(), entry.pending);
            entry.pending = Rect{};
        }
    }
}

Result BaseTexture::writeLevel(uint32_t face, uint32_t level, const uint8_t* data) {
    if (!validLevel(face, level) || !data) return Result::InvalidCall;
    Level& entry = levelOf(face, level);
    if (entry.locked) return Result::InvalidCall;
    // The CPU copy is replaced whole and any pending rectangle is dropped, because the upload
    // below sends the full level.
    if (keepsCpuCopy()) std::memcpy(entry.cpu.data(), data, entry.cpu.size());
    entry.pending = Rect{};
    upload(face, level, data);
    return Result::Ok;
}

Result BaseTexture::addDirtyRect(const Rect*) {
    // The rectangle is ignored; the whole texture is just marked dirty.
    dirty_ = true;
    return Result::Ok;
}

Result BaseTexture::lockLevel(uint32_t face, uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) {
    locked = LockedRect{};
    if (!validLevel(face, level)) return Result::InvalidCall;
    Level& entry = levelOf(face, level);
    if (entry.locked) return Result::InvalidCall;
    const uint32_t w = levelWidth(level), h = levelHeight(level);
    // A rectangle must lie inside the level and must not be empty.
    if (rect && (rect->left < 0 || rect->top < 0 || rect->right > int32_t(w) || rect->bottom > int32_t(h) ||
                 rect->left >= rect->right || rect->top >= rect->bottom))
        return Result::InvalidCall;
    // The default pool lives on the GPU: a lock holds the current contents (unless it is
    // write-only: a discard, or a texture made write-only) only while it lasts, and a rectangle
    // of an uncompressed level only that rectangle, so filling small parts of a large texture
    // never holds a copy of all of it.
    const bool rectOnly = !keepsCpuCopy() && rect && !info_->isCompressed();
    if (!keepsCpuCopy()) {
        const bool writeOnly = (flags & Lock::Discard) || (usage_ & Usage::WriteOnly);
        // There is no read-back for write-only locks, missing GL stores or decoded storage, so
        // those locks start from zeros.
        const bool readBack = !writeOnly && glName_ && context_->alive && !storesDecoded(*info_, *context_);
        std::vector<uint8_t> current;
        // A rectangle lock reads the whole level into a temporary and keeps only the rectangle. A
        // whole-level lock uses entry.cpu directly.
        std::vector<uint8_t>& levelCopy = rectOnly ? current : entry.cpu;
        // A rectangle lock without read-back allocates no level-sized buffer at all.
        if (readBack || !rectOnly) levelCopy.assign(levelBytes(*info_, w, h), 0);
        if (readBack) {
            context_->statistics.textureBytesReadBack += levelCopy.size();
            glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
            glBindTexture(glTarget(), glName_);
            if (info_->isCompressed())
                glGetCompressedTexImage(faceTarget(type_, face), GLint(level), levelCopy.data());
            else
                glGetTexImage(faceTarget(type_, face), GLint(level), info_->glFormat, info_->glType,
                              levelCopy.data());
        }
        if (rectOnly) {
            // For example, a four-byte format locked over x 8..24 and y 4..6 has rowBytes 64 and 2
            // rows. entry.cpu then holds 128 bytes, each row copied from (4 + row) * levelPitch +
            // 32.
            const std::size_t rowBytes = std::size_t(rect->right - rect->left) * info_->bytesPerPixel;
            const auto rows = std::size_t(rect->bottom - rect->top);
            entry.cpu.assign(rowBytes * rows, 0);
            if (readBack) {
                const std::size_t levelPitch = rowPitch(*info_, w);
                for (std::size_t row = 0; row < rows; ++row)
                    std::memcpy(entry.cpu.data() + row * rowBytes,
                                current.data() + (std::size_t(rect->top) + row) * levelPitch +
                                    std::size_t(rect->left) * info_->bytesPerPixel,
                                rowBytes);
            }
        }
    }
    entry.locked = true;
    entry.rectOnly = rectOnly;
    entry.lockFlags = flags;
    // With no rectangle given, the lock covers the whole level.
    entry.lockRect = rect ? *rect : Rect{0, 0, int32_t(w), int32_t(h)};
    const uint32_t pitch = rowPitch(*info_, w);
    // A rectangle lock returns its own tightly packed buffer, with pitch equal to the rectangle's
    // row bytes.
    if (rectOnly) {
        locked.pitch = int32_t(std::size_t(rect->right - rect->left) * info_->bytesPerPixel);
        locked.bits = entry.cpu.data();
        return Result::Ok;
    }
    std::size_t offset = 0;
    if (rect) {
        // Compressed offsets count 4x4 blocks. For example, a rectangle at (8, 12) skips three
        // block rows and two blocks.
        if (info_->isCompressed())
            offset = std::size_t(rect->top / 4) * pitch + std::size_t(rect->left / 4) * info_->blockBytes;
        else
            offset = std::size_t(rect->top) * pitch + std::size_t(rect->left) * info_->bytesPerPixel;
    }
    locked.pitch = int32_t(pitch);
    locked.bits = entry.cpu.data() + offset;
    return Result::Ok;
}

Result BaseTexture::unlockLevel(uint32_t face, uint32_t level) {
    if (!validLevel(face, level)) return Result::InvalidCall;
    Level& entry = levelOf(face, level);
    if (!entry.locked) return Result::InvalidCall;
    entry.locked = false;
    // Read-only locks upload nothing.
    if (!(entry.lockFlags & Lock::ReadOnly)) {
        dirty_ = true;
        // With a CPU copy, the rectangle is merged into pending and sent by flushUploads; for
        // example, (0,0,4,4) and (8,8,16,16) merge into (0,0,16,16). Levels without a CPU copy
        // upload at once.
        if (glName_ && keepsCpuCopy()) {
            entry.pending = unite(entry.pending, entry.lockRect);
            pendingUploads_ = true;
        } else if (entry.rectOnly) {
            uploadSubImage(face, level, entry.cpu.data(), uint32_t(entry.lockRect.right - entry.lockRect.left),
                           entry.lockRect);
        } else {
            uploadRect(face, level, entry.cpu.data(), entry.lockRect);
        }
    }
    entry.rectOnly = false;
    // Swapping with an empty vector frees the lock buffer's capacity, which cpuBytes would
    // otherwise still count.
    if (!keepsCpuCopy()) std::vector<uint8_t>().swap(entry.cpu);
    return Result::Ok;
}

std::size_t BaseTexture::cpuBytes() const {
    std::size_t bytes = 0;
    // Adds up capacity rather than size, so memory still held by buffers is included.
    for (const Level& level : levelData_) bytes += level.cpu.capacity();
    return bytes;
}

Result BaseTexture::readLevelArgb(uint32_t face, uint32_t level, std::vector<uint32_t>& argb) const {
    argb.clear();
    if (!validLevel(face, level)) return Result::InvalidCall;
    const uint32_t w = levelWidth(level), h = levelHeight(level);
    // With a CPU copy, that copy is converted. Otherwise the level is read from GL as RGBA floats
    // and converted through the format's swizzle, so decoded and compressed stores can be read as
    // well.
    if (keepsCpuCopy())
        return convertToArgb(*info_, levelData_[face * levels_ + level].cpu.data(), w, h, argb) ? Result::Ok
                                                                                              : Result::NotAvailable;
    if (!glName_ || !context_->alive) return Result::InvalidCall;
    std::vector<float> rgba(std::size_t(w) * h * 4);
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(glTarget(), glName_);
    glGetTexImage(faceTarget(type_, face), GLint(level), GL_RGBA, GL_FLOAT, rgba.data());
    argbFromRgbaFloats(rgba.data(), std::size_t(w) * h, info_->swizzle, argb);
    return Result::Ok;
}

Surface* BaseTexture::surfaceOf(uint32_t face, uint32_t level) {
    // Surfaces are made on first request and kept for the texture's life. Callers check face and
    // level before calling.
    Surface*& surface = surfaces_[face * levels_ + level];
    if (!surface) surface = Surface::makeLevel(this, face, level, levelWidth(level), levelHeight(level));
    return surface;
}

Result Texture::create(const ContextLink& context, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                       Format format, Pool pool, Texture** out) {
    // On failure, the partly built texture is released and *out stays null.
    if (!out) return Result::InvalidCall;
    *out = nullptr;
    auto* texture = new Texture(context, ResourceType::Texture, width, height, levels, usage, format, pool);
    Result result = texture->createStorage();
    if (failed(result)) {
        texture->release();
        return result;
    }
    *out = texture;
    return Result::Ok;
}

Result Texture::getLevelDesc(uint32_t level, SurfaceDesc& desc) const {
    if (!validLevel(0, level)) return Result::InvalidCall;
    desc = SurfaceDesc{format(), ResourceType::Surface, usage(), pool(), MultisampleType::None, levelWidth(level),
                       levelHeight(level)};
    return Result::Ok;
}

Result Texture::getSurfaceLevel(uint32_t level, Surface** out) {
    if (!out) return Result::InvalidCall;
    *out = nullptr;
    if (!validLevel(0, level)) return Result::InvalidCall;
    *out = surfaceOf(0, level);
    // The reference is taken on the texture, which owns the surface.
    addRef();
    return Result::Ok;
}

bool copyNextRows(const Texture& source, Texture& destination, TextureCopyCursor& cursor, std::size_t budget,
                  bool& refused) {
    // Copies one budget's worth of rows from the source's CPU copy into destination through
    // writeRows, then moves the cursor on, and returns true once every level is done. It sets
    // refused and returns false when the source has no CPU copy, when level count, format or
    // top-level size differ, or when the write is refused.
    refused = false;
    const uint32_t levels = source.levelCount();
    if (cursor.level >= levels) return true;
    const std::vector<uint8_t>* data = source.cpuLevel(0, cursor.level);
    if (!data || destination.levelCount() != levels || destination.format() != source.format() ||
        destination.levelWidth(0) != source.levelWidth(0) || destination.levelHeight(0) != source.levelHeight(0)) {
        refused = true;
        return false;
    }
    const FormatInfo& info = source.info();
    const std::size_t pitch = rowPitch(info, source.levelWidth(cursor.level));
    const uint32_t total = rowCount(info, source.levelHeight(cursor.level));
    // Each call moves at least one row. For example, with pitch 1024, a budget of 3000 gives 2
    // rows, and a budget of 500 still gives 1.
    const auto rows = uint32_t(std::min<std::size_t>(total - cursor.row, std::max<std::size_t>(1, budget / pitch)));
    if (failed(destination.writeRows(0, cursor.level, data->data(), cursor.row, rows))) {
        refused = true;
        return false;
    }
    cursor.row += rows;
    // Finishing a level moves the cursor to row 0 of the next level.
    if (cursor.row >= total) {
        ++cursor.level;
        cursor.row = 0;
    }
    return cursor.level >= levels;
}

Result CubeTexture::create(const ContextLink& context, uint32_t edge, uint32_t levels, uint32_t usage, Format format,
                           Pool pool, CubeTexture** out) {
    if (!out) return Result::InvalidCall;
    *out = nullptr;
    // A cube is square, so edge serves as both width and height.
    auto* texture = new CubeTexture(context, ResourceType::CubeTexture, edge, edge, levels, usage, format, pool);
    Result result = texture->createStorage();
    if (failed(result)) {
        texture->release();
        return result;
    }
    *out = texture;
    return Result::Ok;
}

Result CubeTexture::getLevelDesc(uint32_t level, SurfaceDesc& desc) const {
    if (!validLevel(0, level)) return Result::InvalidCall;
    desc = SurfaceDesc{format(), ResourceType::Surface, usage(), pool(), MultisampleType::None, levelWidth(level),
                       levelHeight(level)};
    return Result::Ok;
}

Result CubeTexture::getCubeMapSurface(CubeFace face, uint32_t level, Surface** out) {
    if (!out) return Result::InvalidCall;
    *out = nullptr;
    // The face is range-checked through validLevel using the face's numeric value.
    if (!validLevel(uint32_t(face), level)) return Result::InvalidCall;
    *out = surfaceOf(uint32_t(face), level);
    addRef();
    return Result::Ok;
}

} // namespace gfx
