#include "platform/gfx/upload_context.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/gfx/buffers.h"
#include "platform/gfx/context.h"
#include "platform/gfx/texture.h"

namespace gfx {
namespace {

// The device state whose upload context the calling thread holds.
thread_local const ContextState* heldFor = nullptr;

// What a worker rests after each slice of a texture, as a multiple of what the slice took. Mesa
// holds its share group's texture lock through each slice, and the drawing thread takes that lock
// at its draws; the lock is not fair, so a worker that sends the next slice as soon as one ends
// takes it again before the drawing thread, woken by its release, runs: a frame that met the copy
// then waited for the whole texture and woke once a slice for nothing (a page of 4096 texels: 20
// to 40 ms, 2 to 7 ms of the drawing thread's CPU on llvmpipe). Resting lets the drawing thread
// in between, so a draw waits for one slice at most, and the worker holds the lock a fifth of the
// time at most.
constexpr int kRestPerSlice = 4;

} // namespace

std::unique_ptr<UploadContext> UploadContext::create(WindowHandle deviceWindow, void* deviceContext) {
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "OpenGL upload context: no window (%s); buffers and textures go to GL on the drawing thread\n",
                     SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!context) {
        std::fprintf(stderr, "OpenGL upload context: %s; buffers and textures go to GL on the drawing thread\n", SDL_GetError());
        SDL_GL_MakeCurrent(deviceWindow, static_cast<SDL_GLContext>(deviceContext));
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // The new context became current here: the device's comes back, and the new one waits for a
    // worker.
    SDL_GL_MakeCurrent(deviceWindow, static_cast<SDL_GLContext>(deviceContext));
    return std::unique_ptr<UploadContext>(new UploadContext(window, context));
}

UploadContext::~UploadContext() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
}

bool UploadContext::acquire(const ContextState* owner) {
    mutex_.lock();
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        std::fprintf(stderr, "OpenGL upload context: %s\n", SDL_GetError());
        mutex_.unlock();
        return false;
    }
    heldFor = owner;
    return true;
}

void UploadContext::release() {
    glFinish();
    SDL_GL_MakeCurrent(nullptr, nullptr);
    heldFor = nullptr;
    mutex_.unlock();
}

bool holdsUploadContext(const ContextState* owner) { return owner && heldFor == owner; }

bool ContextState::mayFillStores() const { return onDrawingThread() || holdsUploadContext(this); }

bool fillStoresOffThread(std::span<Buffer* const> buffers, uint32_t sliceBytes, const std::function<bool()>& stop) {
    if (buffers.empty()) return true;
    const ContextLink& link = buffers.front()->context();
    UploadContext* upload = link->upload.load(std::memory_order_acquire);
    if (!upload || !link->alive || link->onDrawingThread() || !upload->acquire(link.get())) return false;
    bool whole = true, sent = false;
    for (Buffer* buffer : buffers) {
        while (whole && buffer && !buffer->storeFilled()) {
            whole = !(sent && stop()) && succeeded(buffer->fillStore(sliceBytes));
            sent = true;
        }
    }
    upload->release();
    return whole;
}

Texture* copyTextureOffThread(const Texture& source, uint32_t sliceBytes, const std::function<bool()>& stop) {
    const ContextLink& link = source.context();
    UploadContext* upload = link->upload.load(std::memory_order_acquire);
    if (source.pool() != Pool::SystemMemory || !upload || !link->alive || link->onDrawingThread() ||
        !upload->acquire(link.get()))
        return nullptr;
    // Rows of any width arrive packed, as on the drawing thread's context.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Texture* copy = nullptr;
    if (succeeded(Texture::create(link, source.levelWidth(0), source.levelHeight(0), source.levelCount(), 0,
                                  source.format(), Pool::Default, &copy))) {
        TextureCopyCursor cursor;
        bool whole = false, refused = false;
        while (!whole && !refused && !stop()) {
            const auto began = std::chrono::steady_clock::now();
            whole = copyNextRows(source, *copy, cursor, sliceBytes, refused);
            if (!whole) std::this_thread::sleep_for((std::chrono::steady_clock::now() - began) * kRestPerSlice);
        }
        if (!whole) safeRelease(copy);
    }
    upload->release();
    return copy;
}

} // namespace gfx
