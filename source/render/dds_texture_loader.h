#pragma once
// A ".dds" texture loaded in stages: the file read on a worker thread, a system-memory copy of
// every level kept for device resets, and a default-pool texture made from it, off the frame when
// it can be: on the worker that fills the copy, through the device's upload context, or else in
// bounded slices on the render thread, so that no frame pays for the whole of a large page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/dds_file.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture.h"
#include "render/loadable_asset.h"

class DDSTextureLoader : public LoadableAsset {
public:
    DDSTextureLoader(const std::string& path, void* owner);
    ~DDSTextureLoader() override;
    DDSTextureLoader(const DDSTextureLoader&) = delete;
    DDSTextureLoader& operator=(const DDSTextureLoader&) = delete;

    // What the render thread sends of a texture a frame (sendSlice), when no worker could: a 4096
    // by 4096 page of 32-bit texels is 256 slices, about four seconds at 60 frames a second.
    static constexpr std::size_t kSliceBytes = 256 * 1024;
    // What a worker sends per call of GL: a stop asked for waits at most for one, and so does a
    // draw of the render thread's (the driver locks the textures a call changes).
    static constexpr std::size_t kWorkerSliceBytes = 256 * 1024;

    // Worker: reads and checks the file. The state becomes FileLoaded whatever the result; a file
    // that cannot be read or is corrupt is logged, and the later stages then make nothing.
    void loadFile() override;
    // Render thread (or the worker that read the file): takes the file's size and format; the old
    // file's copy goes. Nothing of the size of the texture is made here.
    void prepare() override;
    // Worker or render thread: the system-memory copy made and filled from the file, whose bytes
    // then go. On a worker whose device has an upload context the default-pool texture is made
    // and filled there as well, in parts of kWorkerSliceBytes, giving up between them once the
    // worker is asked to stop (LoaderWorker::cancelRequested).
    void fillData() override;
    // Render thread, after fillData: makes the default-pool texture (a step of its own), then
    // fills it kSliceBytes a call; nothing once the worker did it. False once nothing is left.
    bool sendSlice() override;
    // Render thread: sends what is left (nothing after the last slice) and draws with the new
    // texture from now on.
    void finishLoad() override;
    // Render thread, with no fill running: the default-pool textures go, the one being sent too
    // (its slices start again after the reset).
    void onLostDevice() override;
    // Makes the default-pool texture again from the staging copy, without reading the file.
    void onResetDevice() override;
    void unload() override;

    // Null until finishLoad succeeded (and between a loss and the reset after it).
    gfx::Texture* texture() const { return texture_; }
    void* owner() const { return owner_; }
    const std::string& path() const { return path_; }
    // Points the loader at another file (a texture-detail change) before it is queued again; the
    // texture it holds stays until the new file is loaded.
    void setPath(const std::string& path) { path_ = path; }

    // Reads a whole file that starts with "DDS "; header points after the magic, data at byte 128.
    static bool readFile(const std::string& path, std::string& bytes, const uint8_t*& header,
                         const uint8_t*& data, std::size_t& dataSize);
    static gfx::Format formatFromPixelFormat(uint32_t size, uint32_t flags, uint32_t fourCC, uint32_t bitCount,
                                             uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                                             uint32_t alphaMask);
    // Bits per pixel of a format by its number (4 for DXT1); 0, logged, for formats it does not know.
    static uint32_t bitsPerPixel(uint32_t format);

private:
    gfx::Result createDefaultTexture();
    // The next at most budget bytes of the new texture (its making first); false once whole.
    bool sendRows(std::size_t budget);

    void* owner_;
    std::string path_;
    std::string bytes_;
    gfx::DdsImage image_;
    // Drawn from (render thread); the copy of the file it was made from, for resets.
    gfx::Texture* texture_ = nullptr;
    gfx::Texture* staging_ = nullptr;
    // The load in progress: staging_ filled (by fillData), and the texture that replaces texture_
    // at finishLoad, as far as it is sent.
    bool filled_ = false;
    gfx::Texture* next_ = nullptr;
    gfx::TextureCopyCursor sent_;
    bool sendDone_ = false;
    uint32_t width_ = 0, height_ = 0, levels_ = 0;
    gfx::Format format_ = gfx::Format::Unknown;
};
