/*
 * Brings up a hidden SDL window, a graphics device sized to the UI harness, and the UI manager and
 * front end over the harness's render interface, then installs a renderSide callback that the
 * harness calls at each hand-off. stop tears these down in reverse and also runs from the
 * destructor, so a start cut short by a failed assertion is still undone.
 */
#include "support/offscreen_ui_render_side.h"

#include <gtest/gtest.h>

#include "platform/gfx/graphics_system.h"
#include "render/device_global.h"
#include "ui_render/ui_renderable.h"

OffscreenUIRenderSide::OffscreenUIRenderSide(UIHarness& ui) : ui_(ui) {}

OffscreenUIRenderSide::~OffscreenUIRenderSide() { stop(); }

void OffscreenUIRenderSide::start(const std::string& renderPathsFile, Frames frames) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Set as soon as SDL is up, so stop also undoes a start that a later ASSERT cut short.
    started_ = true;
    window_ = SDL_CreateWindow("offscreen UI", 0, 0, int(ui_.width()), int(ui_.height()),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    system_ = gfx::GraphicsSystem::create();
    ASSERT_NE(system_, nullptr);
    gfx::PresentParameters parameters{};
    parameters.backBufferWidth = ui_.width();
    parameters.backBufferHeight = ui_.height();
    parameters.deviceWindow = window_;
    parameters.presentationInterval = gfx::PresentInterval::Immediate;
    // The device lands in deviceGlobal, which backBuffer and drawUIManagerFrame read.
    ASSERT_EQ(system_->createDevice(0, gfx::DeviceType::Hal, window_, gfx::CreateFlags::HardwareVertexProcessing,
                                    parameters, &deviceGlobal),
              gfx::Result::Ok);
    createVertexDeclarations();
    RenderInterface& ri = ui_.renderInterface();
    ri.renderSettings().width = ui_.width();
    ri.renderSettings().height = ui_.height();
    manager_ = std::make_unique<UIManager>(&pool_, &ri);
    manager_->loadRenderPaths(&ui_.registry(), renderPathsFile);
    frontEnd_ = std::make_unique<RenderStateFrontEnd>(&pool_, "frontEndState", nullptr, &ui_.registry(), &ri,
                                                      manager_.get(), ui_.width(), ui_.height());
    // renderState frames run the front end's update; uiManagerOnly clears and draws the manager's
    // renderables directly at each hand-off.
    if (frames == Frames::renderState) {
        ui_.renderSide = [this] {
            frontEnd_->processPendingObjects();
            frontEnd_->update(UIHarness::frameTime);
        };
    } else {
        ui_.renderSide = [this] { drawUIManagerFrame(); };
    }
}

void OffscreenUIRenderSide::stop() {
    if (!started_) return;
    started_ = false;
    // Unhooked first, so the harness never calls a lambda that uses the parts freed below.
    ui_.renderSide = nullptr;
    // The front end goes before the manager it was given.
    frontEnd_.reset();
    if (manager_) manager_->destroyRenderables();
    manager_.reset();
    releaseVertexDeclarations();
    gfx::safeRelease(deviceGlobal);
    gfx::safeRelease(system_);
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<std::uint32_t> OffscreenUIRenderSide::backBuffer() const {
    std::vector<std::uint32_t> pixels;
    gfx::Surface* back = nullptr;
    deviceGlobal->getBackBuffer(&back);
    deviceGlobal->readSurface(back, pixels);
    back->release();
    return pixels;
}

void OffscreenUIRenderSide::drawUIManagerFrame() {
    frontEnd_->processPendingObjects();
    gfx::Device* device = deviceGlobal;
    device->clear(gfx::Clear::Target, 0xFF000000, 1.0f, 0);
    device->beginScene();
    manager_->draw();
    device->endScene();
    for (UIRenderable* renderable : manager_->renderables()) renderable->updateInstances();
}
