#pragma once
// The UI's drawing buffers for one vertex layout: one dynamic vertex buffer that every frame's
// quads are written into, back to back, and a static index buffer of the quads one draw call
// takes, each call starting at its first vertex (a base vertex), so a frame may hold any number
// of quads.
#include <cstdint>

#include "platform/gfx/device.h"

class TextQuadBuffer {
public:
    // vertexSize: the bytes of one vertex; quadsPerDraw: the most quads one draw call takes.
    TextQuadBuffer(std::uint32_t vertexSize, std::uint32_t quadsPerDraw)
        : vertexSize_(vertexSize), quadsPerDraw_(quadsPerDraw) {}
    ~TextQuadBuffer() { release(); }
    TextQuadBuffer(const TextQuadBuffer&) = delete;
    TextQuadBuffer& operator=(const TextQuadBuffer&) = delete;

    // Writes the vertices (four per quad) after the ones written before. When they don't fit, a
    // buffer below its full size is replaced by an empty one twice as large (or larger, for
    // more vertices), and one at its full size is written again from its start, afresh
    // (orphaned): the buffer takes the memory the frames so far needed, not the full size at
    // the first frame. Gives the first vertex's index. False when the device refuses.
    bool write(gfx::Device* device, const void* vertices, std::uint32_t count, std::uint32_t& firstVertex);
    // Binds both buffers to the device.
    void bind(gfx::Device* device) const;
    // The vertex buffer lives in the default pool: gone before a reset, made again when next needed.
    void release();

private:
    // An empty vertex buffer in place of the current one, twice its size (the initial size at
    // first), or larger to hold vertexCount vertices.
    bool replaceVertices(gfx::Device* device, std::uint32_t vertexCount);
    bool makeIndices(gfx::Device* device);

    std::uint32_t vertexSize_;
    std::uint32_t quadsPerDraw_;
    gfx::VertexBuffer* vertices_ = nullptr;
    gfx::IndexBuffer* indices_ = nullptr;
    std::uint32_t vertexCapacity_ = 0;
    std::uint32_t used_ = 0;
};
