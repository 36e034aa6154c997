// What the scene's renderables keep from one frame to the next, against the lights and batches
// that go away meanwhile: instanced dynamic meshes over a replaced directional light, lightmap
// rebuilds after a point light left, and the tree's cells after the static batches are freed.
// The faults these guard against are reads of freed memory, which AddressSanitizer reports.
#include <gtest/gtest.h>

#include "render/quad_tree_node.h"
#include "render/renderable_instance_tree.h"
#include "scene/mesh_scene.h"
#include "scene/static_mesh_renderable.h"
#include "scene/static_renderable_batch.h"

namespace {

using scenetest::brightness;
using scenetest::MeshScene;
using scenetest::SceneSettings;

std::size_t batchesInCells(const QuadTreeNode& cell) {
    std::size_t count = cell.batches().size();
    for (std::size_t i = 0; i < 4; ++i)
        if (const QuadTreeNode* child = cell.child(i)) count += batchesInCells(*child);
    return count;
}

TEST_F(MeshScene, InstancedCratesDrawWithTheLightThatReplacedTheOneTheyWereCulledUnder) {
    start(SceneSettings{.instancing = true});
    ASSERT_FALSE(HasFatalFailure());
    RenderInterface::RenderableObject* light = addDirectionalLight();
    setCamera({0.0f, 3.0f, -4.0f}, {0.0f, 0.0f, 0.0f}, {0.3f, -1.0f, 0.5f});
    mesh("Mesh_crate", gfx::identityMatrix());
    mesh("Mesh_crate", gfx::translationMatrix(1.6f, 0.0f, 0.0f));
    settle();
    const int clear = brightness(pixel(0, 0));
    ASSERT_GT(lightAt({0.0f, 0.5f, 0.0f}), clear + 30) << "the crate is drawn";

    // One update frame deletes the light and makes another: the instance stream drawn next was
    // prepared under the deleted one, and draws with the new one.
    renderInterface().destroyLight(light);
    addDirectionalLight();
    frame(7.0f);
    readPixels();
    EXPECT_GT(lightAt({0.0f, 0.5f, 0.0f}), clear + 30) << "the crate is drawn in the frame after";
    EXPECT_GT(lightAt({1.6f, 0.5f, 0.0f}), clear + 30);
}

// The pillar's front face after the rebuild is as it is in a scene that never had the light.
TEST_F(MeshScene, ALightmapRebuiltAfterItsPointLightLeftIsLitWithoutIt) {
    const gfx::Vector3 nearSide{0.2f, 1.0f, -0.25f}, farSide{-0.2f, 1.0f, -0.25f};
    auto pillarScene = [&](bool withLight) -> RenderInterface::RenderableObject* {
        start(SceneSettings{.instancing = true});
        addDirectionalLight();
        setCamera({0.0f, 1.0f, -3.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 1.0f});
        RenderInterface::RenderableObject* point = withLight ? addPointLight({1.2f, 1.0f, -0.8f}, 2.0f) : nullptr;
        mesh("Mesh_pillar", gfx::identityMatrix());
        settle(6);
        return point;
    };
    pillarScene(false);
    ASSERT_FALSE(HasFatalFailure());
    const int unlitNear = lightAt(nearSide), unlitFar = lightAt(farSide);
    close();

    RenderInterface::RenderableObject* point = pillarScene(true);
    ASSERT_FALSE(HasFatalFailure());
    auto* statics = renderable<StaticMeshRenderable>(StaticMeshRenderable::kClassName);
    ASSERT_NE(statics, nullptr);
    ASSERT_FALSE(statics->batches().empty());
    ASSERT_GT(lightAt(nearSide), unlitNear + 20) << "the point light is baked in";

    renderInterface().destroyLight(point);
    settle();
    for (StaticRenderableBatch* batch : statics->batches())
        for (const LightmapChart& chart : batch->lightmapData().charts()) EXPECT_TRUE(chart.lights.empty());
    renderInterface().lightmapRebuildRequest = 1;
    settle(6);
    EXPECT_NEAR(lightAt(nearSide), unlitNear, 3);
    EXPECT_NEAR(lightAt(farSide), unlitFar, 3);
    saveFrame("pillar_rebuilt_without_its_light");
}

TEST_F(MeshScene, NoCellKeepsAStaticBatchOnceItsRenderableFreedIt) {
    start(SceneSettings{.instancing = true});
    ASSERT_FALSE(HasFatalFailure());
    addDirectionalLight();
    setCamera({0.0f, 6.0f, -6.0f}, {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) mesh("Mesh_pillar", gfx::translationMatrix(-3.0f + 3.0f * float(i), 0, 0));
    mesh("Mesh_ground_slab", gfx::translationMatrix(0.0f, 0.0f, 6.0f));
    settle();
    auto* statics = renderable<StaticMeshRenderable>(StaticMeshRenderable::kClassName);
    ASSERT_NE(statics, nullptr);
    ASSERT_FALSE(statics->batches().empty());
    const QuadTreeNode& root = *manager().tree()->root();
    ASSERT_EQ(batchesInCells(root), statics->batches().size());

    // As the scene's unload does it: every instance out, then the assets and batches freed.
    manager().removeAllInstances();
    statics->releaseAssets();
    EXPECT_TRUE(statics->batches().empty());
    EXPECT_EQ(batchesInCells(root), 0u);
}

} // namespace
