/*
 * Holds a frame's UI quads. Each write appends its batch after the vertices already in one dynamic
 * vertex buffer and gives the batch's first vertex, which a draw takes as its base vertex over one
 * shared index buffer that bind sets with it. write makes both buffers when they are missing, so
 * after release, as before a device reset, the next write makes them again.
 */
#include "ui_render/text_quad_buffer.h"

#include <cstring>

#include "app/log.h"

namespace {

// A vertex buffer's first size, and the size from which a full one is written again from its
// start instead of being replaced by a larger one; in quads.
constexpr std::uint32_t initialQuads = 256;
constexpr std::uint32_t fullQuads = 4096;

} // namespace

void TextQuadBuffer::release() {
    gfx::safeRelease(vertices_);
    gfx::safeRelease(indices_);
    vertexCapacity_ = 0;
    used_ = 0;
}

bool TextQuadBuffer::replaceVertices(gfx::Device* device, std::uint32_t vertexCount) {
    // vertexCapacity_ counts vertices, so half of it is twice its quads: 1024 vertices (256 quads)
    // gives 512 quads, and a batch of 3000 vertices doubles that once more, to 1024 quads (4096
    // vertices).
    std::uint32_t quads = vertexCapacity_ ? vertexCapacity_ / 2 : initialQuads;
    while (quads * 4 < vertexCount) quads *= 2;
    gfx::safeRelease(vertices_);
    vertexCapacity_ = 0;
    used_ = 0;
    if (device->createVertexBuffer(quads * 4 * vertexSize_, gfx::Usage::Dynamic | gfx::Usage::WriteOnly,
                                   gfx::Pool::Default, &vertices_) != gfx::Result::Ok) {
        LOG_MESSAGE("Unable to create the UI vertex buffer for %u quads", quads);
        vertices_ = nullptr;
        return false;
    }
    vertexCapacity_ = quads * 4;
    return true;
}

bool TextQuadBuffer::makeIndices(gfx::Device* device) {
    if (device->createIndexBuffer(quadsPerDraw_ * 6 * 2, gfx::Usage::WriteOnly, gfx::Format::Index16,
                                  gfx::Pool::Managed, &indices_) != gfx::Result::Ok) {
        LOG_MESSAGE("Unable to create the UI index buffer for %u quads", quadsPerDraw_);
        indices_ = nullptr;
        return false;
    }
    void* data = nullptr;
    if (indices_->lock(0, 0, &data, 0) != gfx::Result::Ok) {
        gfx::safeRelease(indices_);
        return false;
    }
    auto* index = static_cast<std::uint16_t*>(data);
    for (std::uint32_t q = 0; q < quadsPerDraw_; ++q) {
        const auto first = static_cast<std::uint16_t>(q * 4);
        // Each quad is two triangles, corners 0-1-2 and 2-3-0. first is 16-bit, so with
        // quadsPerDraw above 16384 the indices would wrap back to vertex 0.
        for (std::uint16_t corner : {0, 1, 2, 2, 3, 0}) *index++ = static_cast<std::uint16_t>(first + corner);
    }
    indices_->unlock();
    return true;
}

bool TextQuadBuffer::write(gfx::Device* device, const void* vertices, std::uint32_t count,
                           std::uint32_t& firstVertex) {
    if (!device || count == 0) return false;
    if (!indices_ && !makeIndices(device)) return false;
    // No-overwrite: the new vertices go past every vertex written earlier, which draws may still
    // read.
    std::uint32_t flags = gfx::Lock::NoOverwrite;
    if (!vertices_ || used_ + count > vertexCapacity_) {
        // From 4096 quads (16384 vertices) on, a batch that fits in a whole buffer restarts it at
        // vertex 0 with a discard lock instead of growing it.
        if (vertices_ && vertexCapacity_ >= fullQuads * 4 && count <= vertexCapacity_) {
            used_ = 0;
            flags = gfx::Lock::Discard;
        } else if (!replaceVertices(device, count)) {
            return false;
        }
    }
    void* data = nullptr;
    if (vertices_->lock(used_ * vertexSize_, count * vertexSize_, &data, flags) != gfx::Result::Ok) return false;
    std::memcpy(data, vertices, static_cast<std::size_t>(count) * vertexSize_);
    vertices_->unlock();
    firstVertex = used_;
    used_ += count;
    return true;
}

void TextQuadBuffer::bind(gfx::Device* device) const {
    device->setStreamSource(0, vertices_, 0, vertexSize_);
    device->setIndices(indices_);
}
