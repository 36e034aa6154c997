#pragma once
// Tests of what the player sees: the UI harness at 640 x 480 under the program's front end with
// the shipped UI renderables, drawing every frame on an offscreen device.
#include <gtest/gtest.h>

#include "render/render_state_front_end.h"
#include "support/offscreen_ui_render_side.h"
#include "support/ui_harness.h"

class OffscreenUIFrameTest : public ::testing::Test {
protected:
    static UIHarness::Options options() {
        UIHarness::Options o;
        o.width = 640;
        o.height = 480;
        return o;
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            renderSide.start("Data/graphics/ui/render_paths.xml", OffscreenUIRenderSide::Frames::renderState));
        RenderStateFrontEnd::setDrawEveryFrame(true);
    }

    // A step first, so that what the test took away is gone before the device.
    void TearDown() override {
        RenderStateFrontEnd::setDrawEveryFrame(false);
        ui.step();
        renderSide.stop();
    }

    UIHarness ui{options()};
    OffscreenUIRenderSide renderSide{ui};
};
