#pragma once
// What device objects share with the device that made them: whether its GL context still
// exists (so objects outliving the device never touch GL), the default-pool census that
// decides whether a reset may go ahead, the drawing thread, the context that lets a worker fill
// buffer and texture stores, and the GL objects released on other threads, which the device
// deletes on the drawing thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gfx {

class Device;
class UploadContext;
struct LinkedProgram;

enum class GlObject { Buffer, Texture, Renderbuffer, Program };

// What the device did, counted for tests and benchmarks.
struct DeviceStatistics {
    uint64_t bufferBytesUploaded = 0;
    uint64_t textureBytesUploaded = 0;
    uint64_t textureUploads = 0;
    uint64_t textureBytesReadBack = 0;
    uint64_t renderStateApplications = 0; // depth, blend and raster groups
    uint64_t viewportApplications = 0;
    uint64_t scissorApplications = 0;
    uint64_t pixelCentreUploads = 0;
    uint64_t programsLinked = 0; // effect programs; one made from sources linked before is shared
};

struct ContextState {
    std::atomic<bool> alive{true};
    std::atomic<int> defaultPoolObjects{0};
    // Bytes of the vertex and index buffers that have a GL store.
    std::atomic<int64_t> bufferStoreBytes{0};
    // Buffer and texture bytes sent to GL by workers through the upload context (the statistics
    // count the drawing thread's).
    std::atomic<uint64_t> bufferBytesUploadedOffThread{0};
    std::atomic<uint64_t> textureBytesUploadedOffThread{0};
    // The device's upload context, once made (null when there is none).
    std::atomic<UploadContext*> upload{nullptr};
    bool hasS3tc = false;
    // glTexStorage2D (GL 4.2 or ARB_texture_storage).
    bool hasTextureStorage = false;
    bool hasAnisotropy = false;
    float maxAnisotropy = 1.0f;
    int maxTextureSize = 1024;
    int maxRenderbufferSize = 1024;
    Device* device = nullptr;
    std::thread::id drawingThread = std::this_thread::get_id();
    DeviceStatistics statistics;
    // The viewport size each program's pixel-centre shift was last uploaded for.
    std::unordered_map<unsigned, std::pair<uint32_t, uint32_t>> pixelCentreSizes;
    // The effects' programs by the sources they were linked from (drawing thread).
    std::unordered_map<std::string, std::weak_ptr<LinkedProgram>> linkedPrograms;

    bool onDrawingThread() const { return std::this_thread::get_id() == drawingThread; }
    // The drawing thread, or a worker holding the upload context: buffer and texture stores may
    // be made and filled there.
    bool mayFillStores() const;

    // Deletes now on the drawing thread, or queues the deletion for it.
    void deleteObject(GlObject kind, unsigned name);
    // Deletes the objects other threads released (drawing thread).
    void deleteQueued();
    // Deletes a GL object right away (drawing thread).
    void deleteNow(GlObject kind, unsigned name);

private:
    std::mutex queueMutex;
    std::vector<std::pair<GlObject, unsigned>> queued;
};

using ContextLink = std::shared_ptr<ContextState>;

inline void ContextState::deleteObject(GlObject kind, unsigned name) {
    if (!name || !alive) return;
    if (onDrawingThread()) {
        deleteNow(kind, name);
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex);
    queued.emplace_back(kind, name);
}

} // namespace gfx
