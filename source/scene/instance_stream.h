#pragma once
// A vertex stream of per-instance records rewritten whole for each upload: the buffer grows to
// twice what an upload needs and is kept while later uploads fit. It lives in the managed pool,
// so it needs nothing around a device reset.
#include <cstdint>

namespace gfx {
class Device;
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
} // namespace gfx

class InstanceStream {
public:
    // Copies count records of stride bytes into the stream (the old contents discarded, so draws
    // still reading them are not waited for); false when the buffer cannot be made or locked.
    bool upload(const void* records, std::uint32_t count, std::uint32_t stride);
    // Needs the drawing thread, like every GL object.
    void release();
    gfx::VertexBuffer* buffer() const { return buffer_; }

    // Sets up instanced drawing of the last upload: the mesh's vertices in stream 0, drawn once
    // for each uploaded record, the records in stream 1, and the mesh's indices.
    void bind(gfx::Device& device, gfx::VertexDeclaration* declaration, gfx::VertexBuffer* vertices,
              std::uint32_t vertexStride, gfx::IndexBuffer* indices) const;
    // Back to drawing one instance, with nothing left in stream 1.
    static void unbind(gfx::Device& device);

private:
    gfx::VertexBuffer* buffer_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t stride_ = 0;
};
