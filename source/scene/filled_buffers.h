#pragma once
// Managed vertex and 16-bit index buffers made and filled in one step from geometry built on the
// CPU. On failure the out pointer may hold an unfilled buffer, which the caller releases.
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

bool makeFilledVertexBuffer(gfx::Device& device, const void* data, std::uint32_t bytes, gfx::VertexBuffer** out,
                            std::uint32_t usage = gfx::Usage::WriteOnly);
bool makeFilledIndexBuffer(gfx::Device& device, const std::vector<std::uint16_t>& indices, gfx::IndexBuffer** out);

template <class Vertex>
bool makeFilledVertexBuffer(gfx::Device& device, const std::vector<Vertex>& vertices, gfx::VertexBuffer** out,
                            std::uint32_t usage = gfx::Usage::WriteOnly) {
    return makeFilledVertexBuffer(device, vertices.data(), std::uint32_t(vertices.size() * sizeof(Vertex)), out, usage);
}
