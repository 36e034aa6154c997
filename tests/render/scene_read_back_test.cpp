// What the game render state draws, read back through the scene harness: the scene view over
// the top 80.4 % of the screen with the UI over it, the fade-in, the frame after a lost device,
// and the passes a renderable is given.
#include <gtest/gtest.h>

#include "platform/gfx/surface.h"
#include "platform/message_box.h"
#include "platform/gfx/texture.h"
#include "render/device_global.h"
#include "render/render_state_game.h"
#include "render/render_target.h"
#include "support/scene_harness.h"

namespace {

using scenetest::SceneHarness;
using scenetest::SceneSettings;

// Colours as 32-bit ARGB values, all with full alpha.
constexpr std::uint32_t kBoxColour = 0xFF3080C0;
constexpr std::uint32_t kGrey = 0xFF808080;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;

class SceneReadBack : public SceneHarness {
protected:
    // A box filling the camera's view, the sun, and the camera looking at the box.
    void wallInView(std::uint32_t colour) {
        // The box sits straight ahead of the camera on the z axis, with the sun lighting it.
        addBox({0.0f, 0.0f, 40.0f}, 30.0f, colour);
        addDirectionalLight();
        setCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    }
    // The scale of a channel value by a fade.
    static std::uint32_t faded(std::uint32_t argb, float fade) {
        // Alpha stays 0xFF, and each of the three colour bytes is scaled and rounded to nearest.
        // For kGrey, 0x80 = 128 at 0.25 gives 32.5, truncated to 32 = 0x20, so faded(kGrey, 0.25f)
        // is 0xFF202020. At 0.5 it is 0xFF404040.
        std::uint32_t out = 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8)
            out |= std::uint32_t(float((argb >> shift) & 255) * fade + 0.5f) << shift;
        return out;
    }
};

// The scene view ends at row 95, and the rows below stay black except where the UI draws. The 7 s
// step in frames(2, 7.0f) is longer than the six-second fade, so the picture is already at full
// strength.
TEST_F(SceneReadBack, TheSceneCoversTheTopRowsOnlyAndTheUIShowsOverIt) {
    openScene();
    ASSERT_FALSE(HasFatalFailure());
    wallInView(kBoxColour);
    addUIRectangle(100, 20, 120, 40, kGreen);
    addUIRectangle(10, 100, 30, 110, kRed);
    setGameStateStatus(BaseState::Running);
    frames(2, 7.0f);
    readPixels();
    EXPECT_TRUE(pixelNear(80, 0, kBoxColour));
    EXPECT_TRUE(pixelNear(5, 95, kBoxColour)) << "row H' - 1 = 95 is the scene's last";
    EXPECT_TRUE(pixelNear(80, 96, kBlack)) << "row 96 is below the scene view";
    EXPECT_TRUE(pixelNear(80, 119, kBlack));
    EXPECT_TRUE(pixelNear(110, 30, kGreen)) << "the UI over the scene";
    EXPECT_TRUE(pixelNear(20, 105, kRed)) << "the UI below it";
}

// While the game waits for scene content, ten 0.1 s frames stay black. Once it is running, 15
// frames = 1.5 s give the scene 1.5 / 6 = 0.25 and the UI 1.5 / 3 = 0.5. At 3 s the scene is at
// 0.5 and the UI is full. Sixty more frames take the fade past 1 while the pixels stay at full
// grey.
TEST_F(SceneReadBack, AtStatusSevenTheSceneFadesInOverSixSecondsAndTheUIOverThree) {
    openScene();
    ASSERT_FALSE(HasFatalFailure());
    wallInView(kGrey);
    addUIRectangle(10, 100, 30, 110, kGrey);
    setGameStateStatus(BaseState::WaitingForSceneContent);
    frames(10, 0.1f);
    readPixels();
    EXPECT_TRUE(pixelNear(80, 40, kBlack)) << "no fade before the update side's game state runs";
    setGameStateStatus(BaseState::Running);
    frames(15, 0.1f);
    readPixels();
    EXPECT_TRUE(pixelNear(80, 40, faded(kGrey, 0.25f), 4)) << "a quarter after 1.5 s";
    EXPECT_TRUE(pixelNear(20, 105, faded(kGrey, 0.5f), 4)) << "the UI is half in after 1.5 s";
    frames(15, 0.1f);
    readPixels();
    EXPECT_TRUE(pixelNear(80, 40, faded(kGrey, 0.5f), 4));
    EXPECT_TRUE(pixelNear(20, 105, kGrey, 2)) << "the UI is in after 3 s";
    frames(60, 0.1f);
    EXPECT_GT(gameState().sceneFade(), 1.0f) << "the last step takes the fade past 1";
    readPixels();
    EXPECT_TRUE(pixelNear(80, 40, kGrey, 1)) << "the scene never passes full strength";
    EXPECT_TRUE(pixelNear(20, 105, kGrey, 1)) << "nor does the UI";
}

TEST_F(SceneReadBack, WithoutPostProcessingTheFadedInPictureShowsAtOnce) {
    // With postProcessing off, no status is set and the default frame step is used, yet the grey
    // is full after two frames and the UI still draws below the scene.
    openScene({scenetest::kFlatBoxClass}, SceneSettings{.postProcessing = false});
    ASSERT_FALSE(HasFatalFailure());
    wallInView(kGrey);
    addUIRectangle(10, 100, 30, 110, kRed);
    frames(2);
    readPixels();
    EXPECT_TRUE(pixelNear(80, 40, kGrey, 1));
    EXPECT_TRUE(pixelNear(80, 100, kBlack));
    EXPECT_TRUE(pixelNear(20, 105, kRed));
}

// The loss is simulated between frames. The frame after it plus two more give the device time to
// reset, and the whole read-back must then match the one taken before.
TEST_F(SceneReadBack, ASimulatedLossAndResetDrawsTheSameFrame) {
    openScene({scenetest::kFlatBoxClass}, SceneSettings{.shadows = true, .ssao = true});
    ASSERT_FALSE(HasFatalFailure());
    wallInView(kBoxColour);
    addUIRectangle(10, 100, 30, 110, kRed);
    setGameStateStatus(BaseState::Running);
    frames(2, 7.0f);
    const std::vector<std::uint32_t> before = readPixels();
    ASSERT_TRUE(pixelNear(80, 40, kBoxColour));
    deviceGlobal->simulateDeviceLoss();
    frame();
    frames(2);
    EXPECT_EQ(deviceGlobal->testCooperativeLevel(), gfx::Result::Ok);
    const std::vector<std::uint32_t> after = readPixels();
    EXPECT_TRUE(pixelNear(80, 40, kBoxColour));
    EXPECT_TRUE(pixelNear(20, 105, kRed));
    EXPECT_EQ(before, after);
}

// The scene loading behind the running front end holds device objects of its own (the reflection
// texture, its renderables' loaders): a loss then reaches it as well, the device is reset and the
// front end goes on presenting, and the scene entered later draws.
TEST_F(SceneReadBack, ALossWhileTheSceneLoadsBehindTheFrontEndReachesItAndFramesGoOn) {
    open(SceneSettings{.shadows = true, .ssao = true});
    ASSERT_FALSE(HasFatalFailure());
    loadScene(writeRenderPaths({scenetest::kFlatBoxClass}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(gameState().reflectionTexture(), nullptr);
    // The present count taken before the loss shows that the front end went on presenting frames
    // after it.
    const std::uint64_t presents = deviceGlobal->presentCount();
    deviceGlobal->simulateDeviceLoss();
    frames(3);
    EXPECT_EQ(deviceGlobal->testCooperativeLevel(), gfx::Result::Ok) << "the reset was refused";
    EXPECT_GT(deviceGlobal->presentCount(), presents) << "no frame was presented after the loss";
    wallInView(kBoxColour);
    enterScene();
    ASSERT_FALSE(HasFatalFailure());
    setGameStateStatus(BaseState::Running);
    frames(2, 7.0f);
    readPixels();
    EXPECT_TRUE(pixelNear(80, 40, kBoxColour));
}

// Returns level 0 of the target's sampled texture, only for pointer comparison. The reference that
// getSurfaceLevel added is released at once, so the reference count is left as it was.
gfx::Surface* levelOf(RenderTarget* target) {
    gfx::Surface* surface = nullptr;
    target->sampledTexture()->getSurfaceLevel(0, &surface);
    surface->release();
    return surface;
}

// The first frame is left out. On the second, one frame gives the box three passes in order:
// shadow, depth, colour. Each pass gets the game's target table and sees one box. The depth pass
// writes positions and normals to two targets, and the colour pass has nothing in slot 1.
TEST_F(SceneReadBack, LevelThreeWithShadowsAndSsaoDrawsShadowDepthThenColourWithThePassContext) {
    openScene({scenetest::kFlatBoxClass}, SceneSettings{.shadows = true, .ssao = true});
    ASSERT_FALSE(HasFatalFailure());
    wallInView(kBoxColour);
    frame();
    scenetest::flatBoxPasses().clear();
    frame();
    const std::vector<scenetest::PassRecord>& passes = scenetest::flatBoxPasses();
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].pass, DrawPass::Shadow);
    EXPECT_EQ(passes[1].pass, DrawPass::Depth);
    EXPECT_EQ(passes[2].pass, DrawPass::Colour);
    RenderStateGame& game = gameState();
    for (const scenetest::PassRecord& record : passes) {
        EXPECT_EQ(record.context.targets, game.targetTable().targets);
        EXPECT_EQ(record.visibleBoxes, 1u);
    }
    EXPECT_EQ(passes[0].context.targets[PassContext::BlurredShadowMap], game.shadowBlurTarget());
    EXPECT_EQ(passes[0].context.targets[PassContext::Normals], game.normalTarget());
    EXPECT_EQ(passes[0].context.targets[PassContext::Ssao], game.ssaoTarget());
    EXPECT_EQ(passes[0].target0, levelOf(game.shadowTarget()));
    EXPECT_EQ(passes[1].target0, levelOf(game.positionTarget())) << "positions to target 0";
    EXPECT_EQ(passes[1].target1, levelOf(game.normalTarget())) << "normals to target 1";
    EXPECT_EQ(passes[2].target1, nullptr);
}

// At shader level 2, even with shadows and SSAO asked for, each frame gives one colour pass, so
// two frames record two passes.
TEST_F(SceneReadBack, LevelTwoDrawsTheColourPassOnly) {
    openScene({scenetest::kFlatBoxClass}, SceneSettings{.shaderLevel = 2, .shadows = true, .ssao = true});
    ASSERT_FALSE(HasFatalFailure());
    wallInView(kBoxColour);
    frame();
    scenetest::flatBoxPasses().clear();
    frames(2);
    const std::vector<scenetest::PassRecord>& passes = scenetest::flatBoxPasses();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].pass, DrawPass::Colour);
    EXPECT_EQ(passes[1].pass, DrawPass::Colour);
}

} // namespace

namespace {

TEST_F(SceneReadBack, WithoutThePostEffectTheFrameIsDrawnWithoutPostProcessingAndTheErrorShown) {
    // Message boxes are recorded rather than shown, so the failed-effect dialog does not block the
    // test. The path is restored right after openScene so that later tests load the real effect.
    platform::recordMessageBoxes(true);
    RenderStateGame::setPostEffectPath(folder().path() + "missing/post.fx");
    openScene();
    RenderStateGame::setPostEffectPath(RenderStateGame::kPostEffectPath);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(gameState().postEffect(), nullptr);
    EXPECT_FALSE(platform::takeRecordedMessageBoxes().empty()) << "the player is told the effect failed";
    platform::recordMessageBoxes(false);
    wallInView(kBoxColour);
    addUIRectangle(10, 100, 30, 110, kRed);
    // Without the effect, the frame is drawn as it is with post processing off: the box, black
    // below the scene, and the UI.
    frames(2);
    readPixels();
    EXPECT_TRUE(pixelNear(80, 40, kBoxColour));
    EXPECT_TRUE(pixelNear(80, 100, kBlack));
    EXPECT_TRUE(pixelNear(20, 105, kRed));
}

} // namespace
