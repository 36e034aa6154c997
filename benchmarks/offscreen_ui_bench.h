/*
 * Builds the real UI drawing stack on a hidden 1024 x 768 OpenGL window so frame benchmarks can
 * drive it. The constructor creates the device, then the registry and pool, then the render
 * interface, then the UI manager, which loads its render paths, then the front-end state, each
 * receiving pointers to the ones made before it. If the window, graphics system or device cannot
 * be made, the constructor stops there and ready() stays false. uiFrame hands pending objects
 * across with swapFrame and processPendingObjects, then draws the manager's scene and presents it.
 */
#pragma once
// The real UI drawing stack on a hidden offscreen window, for the frame benchmarks: the device,
// the render interface, the UI manager and the front-end render state, torn down in order.
#include <SDL2/SDL.h>

#include <memory>

#include "app/parameter_description.h"
#include "app/thread_resource_pool.h"
#include "frame_cost.h"
#include "platform/gfx/graphics_system.h"
#include "platform/paths.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/render_state_front_end.h"
#include "ui_render/ui_manager.h"
#include "ui_render/ui_renderable.h"

class OffscreenUIBench {
public:
    static constexpr std::uint32_t width = 1024;
    static constexpr std::uint32_t height = 768;

    OffscreenUIBench() {
        // Makes the relative "Data/graphics/ui/render_paths.xml" below resolve against the source
        // tree.
        platform::setCurrentDirectory(ZODERUD_SOURCE_DIR);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("bench", 0, 0, int(width), int(height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        system_ = gfx::GraphicsSystem::create();
        gfx::PresentParameters parameters;
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        parameters.presentationInterval = gfx::PresentInterval::Immediate;
        // On failure ready_ stays false; clearAndPresent and uiFrame use deviceGlobal and the
        // members unchecked, so callers must check ready() first.
        if (!window_ || !system_ ||
            failed(system_->createDevice(0, gfx::DeviceType::Hal, window_, 0, parameters, &deviceGlobal))) {
            return;
        }
        createVertexDeclarations();
        registry = std::make_unique<ParameterDescriptionRegistry>();
        pool = std::make_unique<ThreadResourcePool>("renderPool");
        renderInterface = std::make_unique<RenderInterface>(registry.get(), pool.get(), width, height, ZODERUD_SOURCE_DIR);
        renderInterface->setOwnerThreadId(platform::currentThreadId());
        renderInterface->parameterManager()->setOwnerThreadId(platform::currentThreadId());
        renderInterface->setRenderSettings(width, height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "High", "Low",
                                           "EBGaramond-Regular_48", "original-garamond-bold-bt_48", 0, 0);
        renderInterface->swapFrame();
        manager = std::make_unique<UIManager>(pool.get(), renderInterface.get());
        manager->loadRenderPaths(registry.get(), "Data/graphics/ui/render_paths.xml");
        frontEnd = std::make_unique<RenderStateFrontEnd>(pool.get(), "frontEnd", nullptr, registry.get(),
                                                         renderInterface.get(), manager.get(), width, height);
        ready_ = true;
    }
    OffscreenUIBench(const OffscreenUIBench&) = delete;
    OffscreenUIBench& operator=(const OffscreenUIBench&) = delete;
    // Pending objects are flushed before any reset so that the manager and front end can still
    // release what they hold.
    ~OffscreenUIBench() {
        if (ready_) {
            // Objects destroyed by the caller's widgets leave at one more hand-off.
            renderInterface->swapFrame();
            frontEnd->processPendingObjects();
            manager->destroyRenderables();
        }
        // Reverse order of creation: each object is reset before the objects whose pointers it was
        // given.
        frontEnd.reset();
        manager.reset();
        renderInterface.reset();
        pool.reset();
        registry.reset();
        // Vertex declarations exist only on the success path, which is also the only path that
        // sets ready_.
        if (ready_) releaseVertexDeclarations();
        // Runs even when not ready, since createDevice may have failed after other steps had
        // already run.
        gfx::safeRelease(deviceGlobal);
        if (system_) system_->release();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool ready() const { return ready_; }

    // A frame with no UI drawn: a clear to opaque black, an empty scene and a present.
    void clearAndPresent() {
        gfx::Device* device = deviceGlobal;
        device->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        device->endScene();
        device->present();
    }
    // One hand-off of the UI objects, then a full UI frame.
    void uiFrame() {
        renderInterface->swapFrame();
        frontEnd->processPendingObjects();
        gfx::Device* device = deviceGlobal;
        device->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        manager->draw();
        device->endScene();
        device->present();
        for (UIRenderable* renderable : manager->renderables()) renderable->updateInstances();
    }
    std::unique_ptr<ParameterDescriptionRegistry> registry;
    std::unique_ptr<ThreadResourcePool> pool;
    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<UIManager> manager;
    std::unique_ptr<RenderStateFrontEnd> frontEnd;

private:
    SDL_Window* window_ = nullptr;
    gfx::GraphicsSystem* system_ = nullptr;
    // Set only as the constructor's last step.
    bool ready_ = false;
};
