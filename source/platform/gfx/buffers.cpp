/*
 * Implements vertex and index buffers on GL. The constructor decides between a CPU copy and a
 * GL-only store that is mapped, and createStorage makes the store at once for default-pool
 * buffers. fillStore sends the copy to a managed buffer's store in slices. lock and unlock hand
 * out either copy memory or a mapping and push the changed bytes to GL. storeFilled_ records how
 * much of the copy the store holds, which limits what unlock uploads and which threads may write.
 * The create functions wrap construction and release the object when its store cannot be made.
 */
#include "platform/gfx/buffers.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace gfx {

// mapped_ holds only for dynamic default-pool buffers, which get an empty copy; every other buffer
// gets a zeroed copy of length bytes.
Buffer::Buffer(const ContextLink& context, uint32_t length, uint32_t usage, Pool pool)
    : context_(context), length_(length), mapped_(pool == Pool::Default && (usage & Usage::Dynamic)),
      cpu_(mapped_ ? 0 : length, 0), usage_(usage), pool_(pool) {}

// The store bytes and the default-pool census are given back only when this buffer took them, so a
// buffer that never had a store leaves both counters as they were.
Buffer::~Buffer() {
    if (glName_) {
        context_->deleteObject(GlObject::Buffer, glName_);
        context_->bufferStoreBytes -= length_;
    }
    if (counted_) --context_->defaultPoolObjects;
}

Result Buffer::createStorage() {
    // A zero length is refused before anything is counted or made.
    if (length_ == 0) return Result::InvalidCall;
    // A managed buffer's store waits for fillStore or its first draw.
    if (pool_ == Pool::SystemMemory || pool_ == Pool::Managed) return Result::Ok;
    // A default-pool store can only be made while the context lives and on the drawing thread.
    if (!context_->alive || !context_->onDrawingThread()) return Result::InvalidCall;
    if (pool_ == Pool::Default) {
        // The count is taken before any GL call, so the destructor's decrement still matches when
        // the store fails and create releases the buffer.
        counted_ = true;
        ++context_->defaultPoolObjects;
    }
    // Clears any earlier error, so the check on return reflects only the calls made here.
    glGetError();
    glGenBuffers(1, &glName_);
    context_->bufferStoreBytes += length_;
    // The copy-write target: binding the element target would change the device's vertex state.
    glBindBuffer(GL_COPY_WRITE_BUFFER, glName_);
    // A mapped buffer gets an uninitialised store; every other buffer sends its whole zeroed copy
    // up now.
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(length_), mapped_ ? nullptr : cpu_.data(),
                 (usage_ & Usage::Dynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // The store now holds the whole copy, so fillStore returns Ok at once for these buffers.
    storeFilled_ = length_;
    return glGetError() == GL_NO_ERROR ? Result::Ok : Result::OutOfVideoMemory;
}

Result Buffer::fillStore(uint32_t maxBytes) {
    // A locked buffer is refused, because the bytes it would send are the ones the lock's pointer
    // is writing into.
    if (pool_ == Pool::SystemMemory || locked_) return Result::InvalidCall;
    if (storeFilled()) return Result::Ok;
    if (!context_->alive || !context_->mayFillStores()) return Result::InvalidCall;
    glGetError();
    // The first call makes an empty store of the full length; each call, this one included, then
    // sends one slice.
    if (!glName_) {
        glGenBuffers(1, &glName_);
        context_->bufferStoreBytes += length_;
        glBindBuffer(GL_COPY_WRITE_BUFFER, glName_);
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(length_), nullptr,
                     (usage_ & Usage::Dynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    } else {
        glBindBuffer(GL_COPY_WRITE_BUFFER, glName_);
    }
    // For example, with length 10000, storeFilled_ 8192 and maxBytes 4096, 1808 bytes go up at
    // offset 8192 and the store is then full; maxBytes 0 sends nothing and still returns Ok.
    const uint32_t size = std::min(maxBytes, length_ - storeFilled_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(storeFilled_), GLsizeiptr(size), cpu_.data() + storeFilled_);
    // storeFilled_ is left unchanged on failure, so the next call sends the same slice again.
    if (glGetError() != GL_NO_ERROR) return Result::OutOfVideoMemory;
    storeFilled_ += size;
    // Uploads on the drawing thread go to the plain statistics struct; a worker's uploads go to
    // the atomic counter instead.
    if (context_->onDrawingThread())
        context_->statistics.bufferBytesUploaded += size;
    else
        context_->bufferBytesUploadedOffThread += size;
    return Result::Ok;
}

const std::vector<uint8_t>& Buffer::contents() const {
    // For a GL-only buffer the mutable copy is refilled with zeros and then read back from GL. It
    // stays all zeros when there is no store, the context is gone, the call is off the drawing
    // thread or the buffer is locked.
    if (mapped_) {
        cpu_.assign(length_, 0);
        if (glName_ && context_->alive && context_->onDrawingThread() && !locked_) {
            glBindBuffer(GL_COPY_READ_BUFFER, glName_);
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(length_), cpu_.data());
        }
    }
    return cpu_;
}

Result Buffer::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (!data) return Result::InvalidCall;
    *data = nullptr;
    // Only one lock can be held at a time.
    if (locked_) return Result::InvalidCall;
    if (offset > length()) return Result::InvalidCall;
    // No size reaches to the end, so the unlock uploads everything the caller may have written.
    if (size == 0) size = length() - offset;
    // For example, with length 256 and offset 200, size 0 becomes 56 while size 100 is refused;
    // offset 256 with size 0 gives an empty lock.
    if (size > length() - offset) return Result::InvalidCall;
    // Only the drawing thread writes what the GL store already holds.
    if (!(flags & Lock::ReadOnly) && offset < storeFilled_ && !mapped_ && !context_->onDrawingThread())
        return Result::InvalidCall;
    if (mapped_) {
        // Mapping needs a live store on the drawing thread, and an empty range cannot be mapped.
        if (!glName_ || !context_->alive || !context_->onDrawingThread() || size == 0) return Result::InvalidCall;
        GLbitfield access = GL_MAP_WRITE_BIT;
        // ReadOnly maps for reading only and Discard invalidates the whole store. NoOverwrite maps
        // without waiting and drops the range's old bytes. A plain lock maps for reading and
        // writing, so the bytes already in the range stay visible.
        if (flags & Lock::ReadOnly)
            access = GL_MAP_READ_BIT;
        else if (flags & Lock::Discard)
            access |= GL_MAP_INVALIDATE_BUFFER_BIT;
        else if (flags & Lock::NoOverwrite)
            access |= GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
        else
            access |= GL_MAP_READ_BIT;
        glBindBuffer(GL_COPY_WRITE_BUFFER, glName_);
        *data = glMapBufferRange(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(size), access);
        // A failed mapping leaves the buffer unlocked and *data null.
        if (!*data) return Result::InvalidCall;
    } else {
        *data = cpu_.data() + offset;
    }
    // unlock needs the flags, offset and size recorded here to know what to upload.
    locked_ = true;
    lockFlags_ = flags;
    lockOffset_ = offset;
    lockSize_ = size;
    return Result::Ok;
}

Result Buffer::unlock() {
    if (!locked_) return Result::InvalidCall;
    // The lock is cleared first, so each early return below still ends it.
    locked_ = false;
    // When there is no store (system memory, or a managed buffer not yet filled) or the context is
    // gone, the write stays in the copy alone.
    if (!glName_ || !context_->alive || lockSize_ == 0) return Result::Ok;
    if (mapped_) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, glName_);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
        // Read-only mappings are not counted as uploaded bytes.
        if (!(lockFlags_ & Lock::ReadOnly)) context_->statistics.bufferBytesUploaded += lockSize_;
        return Result::Ok;
    }
    // Off the drawing thread a lock reaches no filled part: the fill sends what was written.
    if ((lockFlags_ & Lock::ReadOnly) || !context_->onDrawingThread()) return Result::Ok;
    glBindBuffer(GL_COPY_WRITE_BUFFER, glName_);
    // Discard re-specifies the whole store from the copy with the dynamic hint, whatever the usage
    // says, and counts the whole copy as filled.
    if (lockFlags_ & Lock::Discard) {
        // A fresh store, so draws still using the old contents need not be waited for.
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(length_), cpu_.data(), GL_DYNAMIC_DRAW);
        storeFilled_ = length_;
        context_->statistics.bufferBytesUploaded += length_;
    } else if (lockOffset_ < storeFilled_) {
        // What lies past the filled part reaches the store with the fill.
        const uint32_t size = std::min(lockSize_, storeFilled_ - lockOffset_);
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(lockOffset_), GLsizeiptr(size), cpu_.data() + lockOffset_);
        context_->statistics.bufferBytesUploaded += size;
    }
    return Result::Ok;
}

Result VertexBuffer::create(const ContextLink& context, uint32_t length, uint32_t usage, Pool pool,
                            VertexBuffer** out) {
    if (!out) return Result::InvalidCall;
    *out = nullptr;
    // If the store cannot be made, the new object is released and out stays null.
    auto* buffer = new VertexBuffer(context, length, usage, pool);
    Result result = buffer->createStorage();
    if (failed(result)) {
        buffer->release();
        return result;
    }
    *out = buffer;
    return Result::Ok;
}

Result IndexBuffer::create(const ContextLink& context, uint32_t length, uint32_t usage, Format format, Pool pool,
                           IndexBuffer** out) {
    if (!out) return Result::InvalidCall;
    *out = nullptr;
    // The format is checked before anything is allocated.
    if (format != Format::Index16 && format != Format::Index32) return Result::InvalidCall;
    auto* buffer = new IndexBuffer(context, length, usage, format, pool);
    Result result = buffer->createStorage();
    if (failed(result)) {
        buffer->release();
        return result;
    }
    *out = buffer;
    return Result::Ok;
}

} // namespace gfx
