#pragma once
// A GL context that shares the device's objects, made current on one worker thread at a time, so
// that a loader worker makes and fills large buffer and texture stores while the drawing thread
// draws: the drawing thread then only binds them. Vertex arrays, which contexts do not share,
// stay the drawing thread's. The game render state has the device make it when a scene starts
// loading.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include "platform/gfx/types.h"

namespace gfx {

class Buffer;
class Texture;
struct ContextState;

class UploadContext {
public:
    // Drawing thread, with the device's context current on deviceWindow: a hidden window of its
    // own (a window's surface is current on one thread at a time) and a context sharing the
    // device's objects. Null, reported on stderr, when the driver refuses either.
    static std::unique_ptr<UploadContext> create(WindowHandle deviceWindow, void* deviceContext);
    // Drawing thread, once no worker holds it.
    ~UploadContext();
    UploadContext(const UploadContext&) = delete;
    UploadContext& operator=(const UploadContext&) = delete;

    // Worker: makes the context current on the calling thread for owner's buffers, waiting while
    // another worker holds it; false (nothing held) when it cannot be made current.
    bool acquire(const ContextState* owner);
    // Worker, after acquire: waits for GL to finish what the thread sent, so that the drawing
    // thread's context sees whole stores, and lets the context go.
    void release();

private:
    UploadContext(WindowHandle window, void* context) : window_(window), context_(context) {}
    WindowHandle window_;
    void* context_;
    std::mutex mutex_;
};

// Whether the calling thread holds the upload context of the device whose state this is.
bool holdsUploadContext(const ContextState* owner);

// Worker thread: makes the managed buffers' GL stores and fills them whole through their
// device's upload context, at most sliceBytes per call of GL, asking stop() between those; then
// waits for GL to finish them. Whether every store is whole: false at once on the drawing thread
// or when the device has no upload context, and false once stop() said so or GL refused a store;
// the drawing thread's fillStore sends whatever is left.
bool fillStoresOffThread(std::span<Buffer* const> buffers, uint32_t sliceBytes, const std::function<bool()>& stop);

// Worker thread: a default-pool copy of every level of a system-memory texture, made and filled
// through its device's upload context, at most sliceBytes per call of GL, asking stop() between
// those and resting after each, so that a draw of the drawing thread waits for one at most; then
// waits for GL to finish it. Null (nothing left behind) on the drawing thread, with no
// upload context, once stop() said so, or when GL refused the texture; the drawing thread then
// makes the copy itself.
Texture* copyTextureOffThread(const Texture& source, uint32_t sliceBytes, const std::function<bool()>& stop);

} // namespace gfx
