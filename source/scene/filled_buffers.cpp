/*
 * Creates a managed vertex or 16-bit index buffer, locks it, copies the CPU data in and unlocks
 * it. Either function returns false at the first failed create or lock, and the out pointer keeps
 * whatever the create call wrote.
 */
#include "scene/filled_buffers.h"

#include <cstring>

#include "platform/gfx/buffers.h"

bool makeFilledVertexBuffer(gfx::Device& device, const void* data, std::uint32_t bytes, gfx::VertexBuffer** out,
                            std::uint32_t usage) {
    void* target = nullptr;
    if (gfx::failed(device.createVertexBuffer(bytes, usage, gfx::Pool::Managed, out)) ||
        gfx::failed((*out)->lock(0, 0, &target, 0)))
        return false;
    std::memcpy(target, data, bytes);
    (*out)->unlock();
    return true;
}

bool makeFilledIndexBuffer(gfx::Device& device, const std::vector<std::uint16_t>& indices, gfx::IndexBuffer** out) {
    // The size in bytes is two per index, so 6 indices make a 12-byte buffer.
    const auto bytes = std::uint32_t(indices.size() * sizeof(std::uint16_t));
    void* target = nullptr;
    if (gfx::failed(device.createIndexBuffer(bytes, gfx::Usage::WriteOnly, gfx::Format::Index16, gfx::Pool::Managed, out)) ||
        gfx::failed((*out)->lock(0, 0, &target, 0)))
        return false;
    std::memcpy(target, indices.data(), bytes);
    (*out)->unlock();
    return true;
}
