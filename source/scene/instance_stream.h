#pragma once
// A vertex stream of per-instance records rewritten whole for each upload: the buffer grows to
// twice what an upload needs and is kept while later uploads fit. It lives in the managed pool,
// so it needs nothing around a device reset.
#include <cstdint>

namespace gfx {
class VertexBuffer;
}

class InstanceStream {
public:
    // Copies count records of stride bytes into the stream (the old contents discarded, so draws
    // still reading them are not waited for); false when the buffer cannot be made or locked.
    bool upload(const void* records, std::uint32_t count, std::uint32_t stride);
    // Needs the drawing thread, like every GL object.
    void release();
    gfx::VertexBuffer* buffer() const { return buffer_; }

private:
    gfx::VertexBuffer* buffer_ = nullptr;
    std::uint32_t capacity_ = 0;
};
