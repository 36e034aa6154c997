#pragma once
// The program's UI manager and front end on an offscreen device, drawing in the UI harness's
// hand-off: for tests that judge widgets by the pixels a player would see.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/thread_resource_pool.h"
#include "render/render_state_front_end.h"
#include "support/ui_harness.h"
#include "ui_render/ui_manager.h"

namespace gfx {
class GraphicsSystem;
}

class OffscreenUIRenderSide {
public:
    // What the hand-off draws: the render state's frame as the program runs it (only frames that
    // show something new), or the UI manager's renderables alone, at every hand-off.
    enum class Frames { renderState, uiManagerOnly };

    explicit OffscreenUIRenderSide(UIHarness& ui);
    ~OffscreenUIRenderSide();
    OffscreenUIRenderSide(const OffscreenUIRenderSide&) = delete;
    OffscreenUIRenderSide& operator=(const OffscreenUIRenderSide&) = delete;

    // The window, the device and the renderables of the render paths file; its checks are fatal
    // failures, so call it through ASSERT_NO_FATAL_FAILURE.
    void start(const std::string& renderPathsFile, Frames frames);
    // Everything start made, in reverse; nothing when it made nothing.
    void stop();

    RenderStateFrontEnd& frontEnd() { return *frontEnd_; }
    // The back buffer as last drawn, row by row from the top.
    std::vector<std::uint32_t> backBuffer() const;

private:
    void drawUIManagerFrame();

    UIHarness& ui_;
    bool started_ = false;
    ThreadResourcePool pool_{"renderPool"};
    SDL_Window* window_ = nullptr;
    gfx::GraphicsSystem* system_ = nullptr;
    std::unique_ptr<UIManager> manager_;
    std::unique_ptr<RenderStateFrontEnd> frontEnd_;
};
