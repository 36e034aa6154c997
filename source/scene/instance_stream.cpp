/*
 * Keeps one vertex buffer of per-instance records for hardware instancing. upload refills it and
 * grows it only when needed. bind points streams 0 and 1 at the mesh and the records. unbind
 * resets the stream frequencies after the draws.
 */
#include "scene/instance_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "render/device_global.h"

bool InstanceStream::upload(const void* records, std::uint32_t count, std::uint32_t stride) {
    if (count > capacity_) {
        release();
        // Growth doubles the need, with a floor of 64. For example, 10 records give room for 128,
        // and 100 records give room for 200.
        const std::uint32_t capacity = std::max<std::uint32_t>(count, 64) * 2;
        // A default-pool buffer would have to be released before every device reset, or the
        // reset is refused.
        if (gfx::failed(deviceGlobal->createVertexBuffer(capacity * stride, gfx::Usage::WriteOnly, gfx::Pool::Managed,
                                                         &buffer_)))
            return false;
        capacity_ = capacity;
    }
    void* data = nullptr;
    // Only the bytes of this upload are locked.
    if (gfx::failed(buffer_->lock(0, count * stride, &data, gfx::Lock::Discard))) return false;
    std::memcpy(data, records, std::size_t(count) * stride);
    buffer_->unlock();
    count_ = count;
    stride_ = stride;
    return true;
}

void InstanceStream::bind(gfx::Device& device, gfx::VertexDeclaration* declaration, gfx::VertexBuffer* vertices,
                          std::uint32_t vertexStride, gfx::IndexBuffer* indices) const {
    device.setVertexDeclaration(declaration);
    device.setStreamSource(0, vertices, 0, vertexStride);
    // Stream 0, the mesh, is repeated for count_ instances.
    device.setStreamSourceFreq(0, gfx::StreamSource::IndexedData | count_);
    device.setStreamSource(1, buffer_, 0, stride_);
    // Stream 1 advances one record per instance.
    device.setStreamSourceFreq(1, gfx::StreamSource::InstanceData | 1u);
    device.setIndices(indices);
}

void InstanceStream::unbind(gfx::Device& device) {
    // Frequency 1 on both streams returns the device to ordinary, non-instanced drawing.
    device.setStreamSourceFreq(0, 1);
    device.setStreamSourceFreq(1, 1);
    device.setStreamSource(1, nullptr, 0, 0);
}

void InstanceStream::release() {
    gfx::safeRelease(buffer_);
    capacity_ = count_ = stride_ = 0;
}
