/*
 * Owns the drawing device's life on the render side. initialise makes the UI drawer and the render
 * state manager, then creates the device and checks its capabilities. It goes on to set the shader
 * level and build the display mode lists, the states and the UI render paths, and returns false
 * when the program cannot draw. Device loss and reset are passed to the UI drawer and to every
 * state holding device objects. shutdown, also run by the destructor, unloads the current state
 * within a time limit and frees the manager and UI drawer before the system and device.
 */
#include "render/game_render_task.h"

#include "app/log.h"
#include "platform/clock.h"
#include "render/base_render_state.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/render_state_manager.h"
#include "render/ui_draw_interface.h"
#include "render/ui_draw_maker.h"

GameRenderTask::~GameRenderTask() { shutdown(); }

// Adapter 0 must offer shader model 2.0 for both vertex and pixel shaders. With either the desktop
// format or X8R8G8B8 as the adapter format, it must also support X8R8G8B8 render-target textures
// and a D24X8 depth buffer.
bool GameRenderTask::checkDeviceCaps() {
    if (!system_) return false;
    gfx::Caps caps;
    if (gfx::failed(system_->getDeviceCaps(0, deviceType_, caps))) return false;
    if (caps.vertexShaderVersion < gfx::shaderVersion(2, 0) || caps.pixelShaderVersion < gfx::shaderVersion(2, 0)) {
        return false;
    }
    gfx::DisplayMode mode;
    system_->getAdapterDisplayMode(0, mode);
    for (gfx::Format adapterFormat : {mode.format, gfx::Format::X8R8G8B8}) {
        if (gfx::failed(system_->checkDeviceFormat(0, deviceType_, adapterFormat, gfx::Usage::RenderTarget,
                                                   gfx::ResourceType::Texture, gfx::Format::X8R8G8B8))) {
            return false;
        }
        if (gfx::failed(system_->checkDepthStencilMatch(0, deviceType_, adapterFormat, gfx::Format::X8R8G8B8,
                                                        gfx::Format::D24X8))) {
            return false;
        }
    }
    return true;
}

namespace {

// The states that hold device objects: loading, loaded, running or unloading, current or linked.
// A reset needs every default-pool object released, so all of them hear a loss and a reset.
template <class Call>
void eachLoadedState(RenderStateManager* manager, Call call) {
    if (!manager) return;
    for (BaseState* state : manager->states()) {
        // Relies on the order of the status values: LoadRequested is skipped, as is Unloaded and
        // any status after it.
        if (state->status() == BaseState::LoadRequested || state->status() >= BaseState::Unloaded) continue;
        call(*static_cast<BaseRenderState*>(state));
    }
}

} // namespace

void GameRenderTask::onLostDevice() {
    if (uiManager_) uiManager_->onLostDevice();
    eachLoadedState(renderStateManager_, [](BaseRenderState& state) { state.onLostDevice(); });
}

void GameRenderTask::onResetDevice() {
    if (uiManager_) uiManager_->onResetDevice();
    eachLoadedState(renderStateManager_, [](BaseRenderState& state) { state.onResetDevice(); });
}

bool GameRenderTask::initialise() {
    uiManager_ = makeUIDraw(renderPool_, renderInterface);
    // The manager is made before the device exists and is handed the UI drawer.
    renderStateManager_ =
        new RenderStateManager(renderPool_, registry, renderInterface, uiManager_, backBufferWidth, backBufferHeight);
    resizePending = false;
    displayChangeRequested = false;
    fullScreenWanted = false;
    // Without a device or the capabilities the engine draws with, nothing could be drawn: the
    // application reports it and ends instead of running blind.
    if (gfx::failed(createDevice()) || !deviceGlobal) {
        LOG_MESSAGE("The drawing device could not be created");
        return false;
    }
    if (!checkDeviceCaps()) {
        LOG_MESSAGE("The drawing device lacks the capabilities the program needs");
        return false;
    }
    createVertexDeclarations();
    enumerateDisplayModes();
    gfx::Caps caps;
    deviceGlobal->getDeviceCaps(caps);
    bool levelThree = caps.vertexShaderVersion >= gfx::shaderVersion(3, 0) &&
                      caps.pixelShaderVersion >= gfx::shaderVersion(3, 0);
    // Level 3 is set only when both vertex and pixel shaders reach 3.0. It is set before
    // createStates, so the states made next see it.
    if (renderInterface) renderInterface->setShaderLevel(levelThree ? 3 : 2);
    renderStateManager_->createStates();
    if (uiManager_) uiManager_->loadRenderPaths(registry, "Data/graphics/ui/render_paths.xml");
    return true;
}

void GameRenderTask::enumerateDisplayModes() {
    if (!system_ || !renderInterface) return;
    std::vector<DisplayMode>& modes = renderInterface->displayModes();
    std::vector<DisplayMode>& resolutions = renderInterface->distinctResolutions();
    std::uint32_t count = system_->getAdapterModeCount(0, gfx::Format::X8R8G8B8);
    for (std::uint32_t i = 0; i < count; ++i) {
        gfx::DisplayMode found;
        if (gfx::failed(system_->enumAdapterModes(0, gfx::Format::X8R8G8B8, i, found))) continue;
        DisplayMode mode{found.width, found.height, found.refreshRate, static_cast<std::uint32_t>(found.format)};
        bool seen = false;
        for (const DisplayMode& earlier : modes) {
            // Every mode goes into the full list; only the first of each width and height pair
            // goes into the resolution list. For 1920x1080 at 60 Hz and then 144 Hz, both are
            // modes, but only the 60 Hz one is a resolution.
            if (earlier.width == mode.width && earlier.height == mode.height) seen = true;
        }
        modes.push_back(mode);
        if (!seen) resolutions.push_back(mode);
    }
}

void GameRenderTask::shutdown() {
    if (renderStateManager_) {
        if (BaseState* current = renderStateManager_->current()) {
            current->unloadData();
            // A state that never finishes unloading must not hang the exit.
            std::uint64_t giveUpAt = platform::millisecondsSinceStart() + 10000;
            while (current->status() != BaseState::Unloaded && platform::millisecondsSinceStart() < giveUpAt) {
                // Updating the manager with no elapsed time lets the unload progress; the loop
                // does not sleep between updates.
                renderStateManager_->update(0.0f);
            }
        }
        renderStateManager_->clearStates();
        delete renderStateManager_;
        renderStateManager_ = nullptr;
    }
    if (uiManager_) {
        // Renderables are destroyed only while a device still exists.
        if (deviceGlobal) uiManager_->destroyRenderables();
        delete uiManager_;
        uiManager_ = nullptr;
    }
    releaseVertexDeclarations();
    // The system and device go last, after everything that holds device objects has been freed.
    if (system_) {
        system_->release();
        system_ = nullptr;
    }
    if (deviceGlobal) {
        deviceGlobal->release();
        deviceGlobal = nullptr;
    }
}
