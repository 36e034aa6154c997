// The dynamic and static mesh renderables in the running scene, read back through the scene
// harness: lit faces, highlight, shadows on a static slab, point-lit pillars lightmapped and
// vertex-lit, instanced drawing, and static batches as instances come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "scene/asset_texture_sharing_group.h"
#include "scene/dynamic_mesh_renderable.h"
#include "scene/mesh_scene.h"
#include "scene/static_mesh_renderable.h"
#include "scene/static_renderable_batch.h"
#include "support/log_capture.h"

namespace {

using scenetest::kSceneRows;
using scenetest::MeshScene;
using scenetest::SceneSettings;

TEST_F(MeshScene, ALitCrateRanksItsFacesByTheLightAndAHighlightTintsIt) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    addDirectionalLight();
    // Seen from above, the front (-z) and the right (+x); the light falls mostly from above, then
    // from the front, least from the right.
    const gfx::Vector3 toLight = gfx::normalize(gfx::Vector3{0.25f, 1.0f, -0.6f});
    // The negated toLight points from the light into the scene.
    setCamera({2.2f, 2.6f, -3.0f}, {0.0f, 0.0f, 0.0f}, toLight * -1.0f);
    settle();
    // Sampled before any mesh exists, so this is the background every later corner check compares
    // against.
    const std::uint32_t clear = pixel(0, 0);
    RenderInterface::RenderableObject* crate = mesh("Mesh_crate", gfx::identityMatrix());
    settle();
    // Centres of the crate's top, front and right faces, which sit 0.5 from its origin; the
    // margins of 20 keep small shading noise from passing as the expected ranking.
    const int top = lightAt({0.0f, 0.5f, 0.0f});
    const int front = lightAt({0.0f, 0.0f, -0.5f});
    const int right = lightAt({0.5f, 0.0f, 0.0f});
    EXPECT_GT(top, front + 20) << "top " << top << ", front " << front;
    EXPECT_GT(front, right + 20) << "front " << front << ", right " << right;
    // The four corners of the 160-wide, kSceneRows-high frame must still match the background
    // within 1, so the crate stays inside the frame.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{159, 0}, std::pair{0, kSceneRows - 1}, std::pair{159, kSceneRows - 1}})
        EXPECT_TRUE(pixelNear(x, y, clear, 1)) << "corner " << x << ", " << y;
    saveFrame("lit_crate");

    // The front face is sampled before and after the highlight so that only the tint separates the
    // two values.
    const std::uint32_t plain = pixelAt({0.0f, 0.0f, -0.5f});
    setHighlight(crate, {0.5f, 0.0f, 0.0f, 1.0f});
    settle();
    const std::uint32_t tinted = pixelAt({0.0f, 0.0f, -0.5f});
    // The highlight sets only its first component, so the channel in bits 16 to 23 must rise by
    // more than 60 while the two lower channels stay within 3.
    EXPECT_GT(int((tinted >> 16) & 255), int((plain >> 16) & 255) + 60) << std::hex << plain << " -> " << tinted;
    EXPECT_NEAR(int((tinted >> 8) & 255), int((plain >> 8) & 255), 3);
    EXPECT_NEAR(int(tinted & 255), int(plain & 255), 3);
}

TEST_F(MeshScene, WithShadowsOnACrateAboveTheStaticSlabDarkensTheSlabUnderIt) {
    start(SceneSettings{.shadows = true});
    ASSERT_FALSE(HasFatalFailure());
    addDirectionalLight();
    // The 0.01 offset in z keeps the view from looking exactly straight down.
    setCamera({0.0f, 9.0f, -0.01f}, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    mesh("Mesh_ground_slab", gfx::identityMatrix());
    RenderInterface::RenderableObject* crate = mesh("Mesh_crate", gfx::translationMatrix(0.0f, 1.5f, 0.0f));
    settle();
    // The shadow map looks along (1, -1, 1): the crate's shadow lies 1.5 along x and z from it.
    const gfx::Vector3 shadowed{1.5f, 0.0f, 1.5f}, open{-1.5f, 0.0f, 1.5f};
    const int underCrate = lightAt(shadowed);
    const int elsewhere = lightAt(open);
    EXPECT_LT(underCrate + 30, elsewhere) << "under the crate " << underCrate << ", elsewhere " << elsewhere;
    saveFrame("shadowed_slab");
    // Hiding the crate must bring the shadowed point back to within 12 of the open one, which
    // rules out the slab's own shading as the cause of the gap.
    setShown(crate, false);
    settle();
    EXPECT_NEAR(lightAt(shadowed), elsewhere, 12) << "the darkening is the crate's";
}

// Lightmapped, then vertex-lit: the pillar's front face is brighter on the side of its light.
TEST_F(MeshScene, APillarLitByOnePointLightIsBrighterOnTheNearSideLightmappedAndVertexLit) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    addDirectionalLight();
    setCamera({0.0f, 1.0f, -3.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 1.0f});
    // The light stands on the +x side in front of the pillar, so nearSide (x = 0.2) faces it and
    // farSide (x = -0.2) faces away.
    addPointLight({1.2f, 1.0f, -0.8f}, 2.0f);
    mesh("Mesh_pillar", gfx::identityMatrix());
    settle(6);
    auto* statics = renderable<StaticMeshRenderable>(StaticMeshRenderable::kClassName);
    ASSERT_NE(statics, nullptr);
    // The class starts lightmapped; the switch to vertex lighting below has to come from the
    // request.
    ASSERT_FALSE(statics->vertexLit());
    const gfx::Vector3 nearSide{0.2f, 1.0f, -0.25f}, farSide{-0.2f, 1.0f, -0.25f};
    const int nearLightmapped = lightAt(nearSide), farLightmapped = lightAt(farSide);
    EXPECT_GT(nearLightmapped, farLightmapped + 20) << "lightmapped: " << nearLightmapped << " against " << farLightmapped;
    saveFrame("pillar_lightmapped");

    // Only a request is set here; the scene acts on it during the following frames, so vertexLit
    // is checked after settling.
    renderInterface().lightmapToggleRequest = 1;
    settle(6);
    EXPECT_TRUE(statics->vertexLit());
    const int nearVertexLit = lightAt(nearSide), farVertexLit = lightAt(farSide);
    EXPECT_GT(nearVertexLit, farVertexLit + 20) << "vertex-lit: " << nearVertexLit << " against " << farVertexLit;
    saveFrame("pillar_vertex_lit");
}

TEST_F(MeshScene, InstancedAndPerInstanceDrawingGiveTheSamePicture) {
    // Indexed by the bool, so the per-instance picture lands at 0 and the instanced one at 1.
    std::vector<std::uint32_t> pictures[2];
    for (bool instancing : {false, true}) {
        // Each pass starts a fresh scene and closes it at the end, so the second run inherits
        // nothing from the first.
        start(SceneSettings{.instancing = instancing});
        ASSERT_FALSE(HasFatalFailure());
        addDirectionalLight();
        setCamera({0.0f, 3.0f, -5.0f}, {0.0f, 0.0f, 0.0f}, {0.3f, -1.0f, 0.5f});
        addPointLight({-1.5f, 1.0f, -1.0f}, 3.0f);
        for (int i = 0; i < 3; ++i) {
            RenderInterface::RenderableObject* crate =
                mesh("Mesh_crate", gfx::rotationYMatrix(0.4f * float(i)) * gfx::translationMatrix(-1.6f + 1.6f * float(i), 0, 0));
            // The middle crate is highlighted so both drawing paths must also agree on the tint.
            if (i == 1) setHighlight(crate, {0.3f, 0.0f, 0.0f, 1.0f});
        }
        mesh("Mesh_plinth", gfx::translationMatrix(0.0f, 0.0f, 2.0f));
        settle(6);
        pictures[instancing] = readPixels();
        saveFrame(instancing ? "instanced" : "one_by_one");
        close();
    }
    std::size_t drawn = 0, differing = 0;
    // The top-left pixel of the per-instance run serves as the background for counting drawn
    // pixels.
    const std::uint32_t clear = pictures[0][0];
    for (std::size_t i = 0; i < pictures[0].size(); ++i) {
        drawn += pictures[0][i] != clear;
        const std::uint32_t a = pictures[0][i], b = pictures[1][i];
        bool near = true;
        // Each of the three low bytes may differ by at most 3; the top byte is never compared.
        for (int shift = 0; shift < 24; shift += 8) near = near && std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) <= 3;
        differing += !near;
    }
    EXPECT_GT(drawn, 500u) << "the meshes are on screen";
    // This allows up to 1% of the drawn pixels to differ, e.g. 20 for 2000 drawn; with integer
    // division, fewer than 100 drawn pixels allow no difference at all.
    EXPECT_LE(differing, drawn / 100) << differing << " of " << drawn << " pixels differ";
}

TEST_F(MeshScene, WithInstancingOffStaticBatchesDrawAndNothingGrowsOverAThousandFrames) {
    start(SceneSettings{.instancing = false});
    ASSERT_FALSE(HasFatalFailure());
    addDirectionalLight();
    setCamera({0.0f, 6.0f, -6.0f}, {0.0f, 0.0f, 0.0f});
    settle();
    // Sampled before the pillars exist, at x = 3, where the fourth pillar will stand.
    const std::uint32_t clear = pixelAt({3.0f, 0.0f, 0.0f});
    std::vector<RenderInterface::RenderableObject*> pillars;
    // The pillars stand at x = -3, -1, 1 and 3.
    for (int i = 0; i < 4; ++i) pillars.push_back(mesh("Mesh_pillar", gfx::translationMatrix(-3.0f + 2.0f * float(i), 0, 0)));
    mesh("Mesh_ground_slab", gfx::translationMatrix(0.0f, 0.0f, 6.0f));
    settle();
    auto* statics = renderable<StaticMeshRenderable>(StaticMeshRenderable::kClassName);
    ASSERT_NE(statics, nullptr);
    ASSERT_FALSE(statics->batches().empty());
    EXPECT_GT(statics->lastColourPassDraws(), 0u);
    // The tree files static instances only in its cells' batches, so batches are the one way
    // they are drawn: no asset of the class ever has a visible instance of its own.
    for (RenderableAsset* asset : statics->assets) EXPECT_TRUE(asset->visibleInstances.empty()) << asset->name();
    EXPECT_TRUE(pixelApart(project({3.0f, 1.0f, 0.0f}).first, project({3.0f, 1.0f, 0.0f}).second, clear, 10))
        << "the last pillar is drawn";

    // Both values are taken before the 1000 frames, so any growth or rebuild during them shows up.
    const std::size_t batches = statics->batches().size();
    const std::uint32_t builds = statics->batchBuildCount();
    frames(1000);
    EXPECT_EQ(statics->batches().size(), batches);
    EXPECT_EQ(statics->batchBuildCount(), builds) << "nothing is built again while nothing changes";
    for (AssetTextureSharingGroup* group : statics->groups()) {
        // What the last culling queued for the next frame; every colour pass empties it.
        EXPECT_LE(group->visibleBatches.size(), batches);
        EXPECT_TRUE(group->pendingBatches.empty());
    }

    // Two toggles rebuild every batch twice, lightmapped again in the end.
    std::size_t withInstances = 0;
    // Only batches that hold instances are expected to be rebuilt, so the expected count below
    // uses these.
    for (StaticRenderableBatch* batch : statics->batches()) withInstances += batch->count() > 0;
    // The toggle returns the new state: vertex-lit after the first call, lightmapped again after
    // the second.
    EXPECT_TRUE(statics->toggleVertexLit());
    frames(2);
    EXPECT_FALSE(statics->toggleVertexLit());
    frames(2);
    // For example, three batches with instances give six more builds.
    EXPECT_EQ(statics->batchBuildCount(), builds + 2 * withInstances);

    // A removed pillar leaves its batch and the picture.
    renderInterface().destroyRenderObject(pillars.back());
    settle();
    std::uint32_t held = 0;
    for (StaticRenderableBatch* batch : statics->batches()) held += batch->count();
    // The sum is four, so each remaining instance is counted in exactly one batch.
    EXPECT_EQ(held, 4u) << "three pillars and the slab";
    EXPECT_TRUE(pixelNear(project({3.0f, 1.0f, 0.0f}).first, project({3.0f, 1.0f, 0.0f}).second, clear, 3));
}

TEST_F(MeshScene, ClassesWhoseEffectsFailedDrawNothing) {
    // Recording is switched on so the message box raised while the effects load can be read back
    // below.
    platform::recordMessageBoxes(true);
    // The effect folder is static; it points to a folder that does not exist, so loading fails
    // during start.
    MeshEffectSet::setEffectFolder(folder().path() + "missing/");
    start();
    // The folder is restored before any assertion, so a failed assert cannot leave it broken for
    // later tests.
    MeshEffectSet::setEffectFolder(MeshEffectSet::kEffectFolder);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(platform::takeRecordedMessageBoxes().empty()) << "the player is told the effects failed";
    platform::recordMessageBoxes(false);
    auto* statics = renderable<StaticMeshRenderable>(StaticMeshRenderable::kClassName);
    auto* dynamics = renderable<DynamicMeshRenderable>(DynamicMeshRenderable::kClassName);
    ASSERT_NE(statics, nullptr);
    ASSERT_NE(dynamics, nullptr);
    EXPECT_FALSE(statics->effects().ready());
    EXPECT_FALSE(dynamics->effects().ready());
    addDirectionalLight();
    setCamera({0.0f, 4.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    settle();
    const std::uint32_t clear = pixel(0, 0);
    mesh("Mesh_ground_slab", gfx::identityMatrix());
    mesh("Mesh_crate", gfx::translationMatrix(0.0f, 0.5f, 0.0f));
    settle();
    // A grid sampled every 8 pixels must all match the background, so neither class draws
    // anything.
    for (int y = 0; y < kSceneRows; y += 8)
        for (int x = 0; x < 160; x += 8) ASSERT_TRUE(pixelNear(x, y, clear, 1));
    EXPECT_EQ(statics->lastColourPassDraws(), 0u);
}

TEST_F(MeshScene, TheStaticMeshEffectsAreReleasedOnceWhenTheSceneCloses) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    // The capture begins after start, so only lines logged while the scene closes are counted.
    LogCapture log;
    close();
    const auto released = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
        return line.find("Ref Count is: ") != std::string::npos;
    });
    // Three counted lines match one release each of three effects.
    EXPECT_EQ(released, 3) << "one release of each effect";
    EXPECT_TRUE(log.contains("Ref Count is: 0")) << "the last reference goes";
}

} // namespace
