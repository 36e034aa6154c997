// A device reset while a textured, shadowed scene shows: after a loss and after a change of
// resolution the reset succeeds and the scene is drawn again, with the effects given the render
// targets made anew and the new size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "render/device_global.h"
#include "scene/dynamic_mesh_renderable.h"
#include "scene/mesh_scene.h"
#include "scene/skinned_mesh_renderable.h"
#include "scene/static_mesh_renderable.h"

namespace {

using scenetest::brightness;
using scenetest::MeshScene;
using scenetest::SceneSettings;

// Every mesh class of the program over the shipped folders, post-processed, shadowed and with
// ambient occlusion, the textured meshes in view.
class DeviceResetReadBack : public MeshScene {
protected:
    void startTextured() {
        open(settings_);
        ASSERT_FALSE(HasFatalFailure());
        loadScene("Data/graphics/render_paths.xml");
        ASSERT_FALSE(HasFatalFailure());
        enterScene();
        ASSERT_FALSE(HasFatalFailure());
        setGameStateStatus(BaseState::Running);
        addDirectionalLight();
        setCamera({0.0f, 4.0f, -5.0f}, {0.0f, 0.5f, 0.0f}, {0.4f, -1.0f, 0.6f});
        addPointLight({-1.0f, 1.5f, -1.0f}, 4.0f);
        mesh("Mesh_ground_slab", gfx::identityMatrix());
        mesh("Mesh_crate", gfx::translationMatrix(-0.8f, 0.5f, 0.0f));
        mesh("Mesh_pillar", gfx::translationMatrix(1.2f, 0.0f, 0.5f));
        mesh("SkinnedMesh_strip", gfx::translationMatrix(0.0f, 0.0f, -1.0f));
        settle();
    }
    // Frames until the loss has been met and the device reset, then a settled picture.
    void recover() {
        frames(3, 7.0f);
        settle();
    }
    // Pixels of the last read-back more than 2 off the picture's in some channel.
    std::size_t pixelsDifferingFrom(const std::vector<std::uint32_t>& picture) {
        const std::vector<std::uint32_t>& now = readPixels();
        std::size_t differing = 0;
        for (std::size_t i = 0; i < picture.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int((picture[i] >> shift) & 255) - int((now[i] >> shift) & 255)) > 2) {
                    ++differing;
                    break;
                }
        return differing;
    }
    std::vector<float> invRenderDim(gfx::Effect* effect) {
        return effect->parameterValues(effect->getParameterByName("gInvRenderDim"));
    }

    SceneSettings settings_{.shadows = true, .ssao = true, .postProcessing = true, .instancing = true};
};

TEST_F(DeviceResetReadBack, ALostDeviceResetsWhileATexturedShadowedSceneShowsAndDrawsTheSamePicture) {
    startTextured();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::uint32_t> before = readPixels();
    std::size_t drawn = 0;
    for (std::uint32_t each : before) drawn += brightness(each) > brightness(before[0]) + 30;
    ASSERT_GT(drawn, 1000u) << "the meshes are on screen";
    saveFrame("before_loss");

    deviceGlobal->simulateDeviceLoss();
    recover();
    EXPECT_EQ(deviceGlobal->testCooperativeLevel(), gfx::Result::Ok) << "the reset succeeded";
    EXPECT_LE(pixelsDifferingFrom(before), before.size() / 200) << "the same picture comes back";
    saveFrame("after_reset");

    // And a second time: nothing the first reset made stands in the way.
    deviceGlobal->simulateDeviceLoss();
    recover();
    EXPECT_EQ(deviceGlobal->testCooperativeLevel(), gfx::Result::Ok);
    EXPECT_LE(pixelsDifferingFrom(before), before.size() / 200);
}

TEST_F(DeviceResetReadBack, ANewResolutionResetsTheDeviceAndTheMeshEffectsTakeTheNewSize) {
    startTextured();
    ASSERT_FALSE(HasFatalFailure());
    auto* statics = renderable<StaticMeshRenderable>(StaticMeshRenderable::kClassName);
    auto* dynamics = renderable<DynamicMeshRenderable>(DynamicMeshRenderable::kClassName);
    auto* skinned = renderable<SkinnedMeshRenderable>(SkinnedMeshRenderable::kClassName);
    ASSERT_TRUE(statics && dynamics && skinned);
    ASSERT_TRUE(statics->effects().ready() && dynamics->effects().ready() && skinned->effects().ready());
    const std::vector<float> first = invRenderDim(dynamics->effects().colour());
    ASSERT_GE(first.size(), 2u);
    EXPECT_FLOAT_EQ(first[0], 1.0f / 160.0f);

    SceneSettings larger = settings_;
    larger.width = 240;
    larger.height = 180;
    changeSettings(larger);
    recover();
    EXPECT_EQ(deviceGlobal->testCooperativeLevel(), gfx::Result::Ok) << "the reset succeeded";
    EXPECT_EQ(deviceGlobal->presentParameters().backBufferWidth, 240u);
    const float sceneRows = float(std::uint32_t(180.0f * 0.002f * 402.0f));
    for (gfx::Effect* effect : {statics->effects().colour(), dynamics->effects().colour(), skinned->effects().colour()}) {
        const std::vector<float> inverse = invRenderDim(effect);
        ASSERT_GE(inverse.size(), 2u);
        EXPECT_FLOAT_EQ(inverse[0], 1.0f / 240.0f);
        EXPECT_FLOAT_EQ(inverse[1], 1.0f / sceneRows);
    }
    const std::vector<std::uint32_t>& picture = readPixels();
    ASSERT_EQ(picture.size(), 240u * 180u);
    std::size_t drawn = 0;
    for (std::uint32_t each : picture) drawn += brightness(each) > brightness(picture[0]) + 30;
    EXPECT_GT(drawn, 2000u) << "the scene is drawn at the new size";
    saveFrame("after_resize");
}

} // namespace
