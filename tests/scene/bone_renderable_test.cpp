// The bone renderable in the running scene: a model's cubic bounds and its types' parameters,
// drawn lit and tinted in the colour pass and in no other (it casts no shadow where a crate
// does), and nothing at all when its effects failed. Read back through the scene harness.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/message_box.h"
#include "scene/bone_renderable.h"
#include "scene/mesh_scene.h"

namespace {

using scenetest::brightness;
using scenetest::kSceneRows;
using scenetest::MeshScene;
using scenetest::SceneSettings;

const std::string kBoneRenderPaths = std::string(ZODERUD_TEST_DATA_DIR) + "/bone_render_paths.xml";

// A box model from min to max in ".x" text.
std::string boxModel(const gfx::Vector3& min, const gfx::Vector3& max) {
    std::string text = "xof 0303txt 0032\nMesh box {\n 8;\n";
    char line[96];
    for (int corner = 0; corner < 8; ++corner) {
        std::snprintf(line, sizeof line, " %.4f;%.4f;%.4f;%s\n", corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                      corner & 4 ? max.z : min.z, corner == 7 ? ";" : ",");
        text += line;
    }
    return text + " 12;\n 3;0,2,3;, 3;0,3,1;, 3;4,5,7;, 3;4,7,6;, 3;0,1,5;, 3;0,5,4;,\n"
                  " 3;2,6,7;, 3;2,7,3;, 3;0,4,6;, 3;0,6,2;, 3;1,3,7;, 3;1,7,5;;\n}\n";
}

class BoneScene : public MeshScene {};

TEST_F(BoneScene, AModelsBoundsAreTheCubeAroundItAndItsTypeCarriesOnlyTheHighlight) {
    folder().write("span.x", boxModel({-1.0f, 0.0f, -2.0f}, {3.0f, 5.0f, 1.0f}));
    start({}, writeRenderPaths({BoneRenderable::kClassName}));
    ASSERT_FALSE(HasFatalFailure());
    RenderableAsset* span = manager().findAsset("Bone_span");
    ASSERT_NE(span, nullptr);
    const BoundingRecord& bounds = *span->getBoundingBox();
    const gfx::Vector3& min = bounds.local.min;
    const gfx::Vector3& max = bounds.local.max;
    EXPECT_EQ((std::array<float, 3>{min.x, min.y, min.z}), (std::array<float, 3>{-2.0f, -2.0f, -2.0f}));
    EXPECT_EQ((std::array<float, 3>{max.x, max.y, max.z}), (std::array<float, 3>{5.0f, 5.0f, 5.0f}));
    auto* bones = renderable<BoneRenderable>(BoneRenderable::kClassName);
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->drawOrder, 0);

    for (const char* type : {"Bone_span", BoneRenderable::kClassName}) {
        RenderInterface::RenderableObject* object = mesh(type, gfx::identityMatrix());
        ASSERT_NE(object, nullptr) << type;
        const ParameterGroupInterface* group = object->pair()->updateGroup();
        const Vector4Parameter* highlight = declared::find(group, BoneParameters::highlightColour);
        ASSERT_NE(highlight, nullptr) << type;
        EXPECT_EQ(highlight->value, (Vector4Value{0.0f, 0.0f, 0.0f, 1.0f})) << type;
        EXPECT_EQ(declared::find(group, DynamicMeshParameters::shouldRender), nullptr) << type;
    }
}

TEST_F(BoneScene, ABoneIsDrawnLitAndTintedInTheColourPassAndCastsNoShadowWhereACrateDoes) {
    start(SceneSettings{.shadows = true}, kBoneRenderPaths);
    ASSERT_FALSE(HasFatalFailure());
    addDirectionalLight();
    setCamera({0.0f, 9.0f, -0.01f}, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    mesh("Mesh_ground_slab", gfx::identityMatrix());
    // A flat block 1.44 wide, from 1 to 2 above the slab.
    RenderInterface::RenderableObject* bone =
        mesh("Bone_bone", gfx::scalingMatrix(6.0f, 1.0f, 6.0f) * gfx::translationMatrix(0.0f, 1.0f, 0.0f));
    settle();
    saveFrame("bone_above_slab");
    // The shadow map looks along (1, -1, 1): a shadow of the block would lie 1.5 along x and z.
    const gfx::Vector3 shadowed{1.5f, 0.0f, 1.5f}, open{-1.5f, 0.0f, 1.5f};
    const int elsewhere = lightAt(open);
    EXPECT_NEAR(lightAt(shadowed), elsewhere, 12) << "no shadow: the bone is not in the shadow map";
    const std::uint32_t top = pixelAt({0.0f, 2.0f, 0.0f});
    const int red = int((top >> 16) & 255), blue = int(top & 255);
    EXPECT_GT(brightness(top), elsewhere + 60) << std::hex << top << ": the lit top of the bone";

    setHighlight(bone, {0.0f, 0.0f, 0.6f, 1.0f});
    settle();
    const std::uint32_t tinted = pixelAt({0.0f, 2.0f, 0.0f});
    EXPECT_GT(int(tinted & 255), blue + 60) << std::hex << top << " -> " << tinted;
    EXPECT_NEAR(int((tinted >> 16) & 255), red, 3);

    // A crate in the same place darkens the slab there: the scene shows shadows.
    renderInterface().destroyRenderObject(bone);
    mesh("Mesh_crate", gfx::scalingMatrix(1.44f, 1.0f, 1.44f) * gfx::translationMatrix(0.0f, 1.5f, 0.0f));
    settle();
    EXPECT_LT(lightAt(shadowed) + 30, elsewhere) << "the crate's shadow";
}

TEST_F(BoneScene, BonesWhoseEffectsFailedDrawNothing) {
    platform::recordMessageBoxes(true);
    MeshEffectSet::setEffectFolder(folder().path() + "missing/");
    start({}, kBoneRenderPaths);
    MeshEffectSet::setEffectFolder(MeshEffectSet::kEffectFolder);
    ASSERT_FALSE(HasFatalFailure());
    platform::takeRecordedMessageBoxes();
    platform::recordMessageBoxes(false);
    auto* bones = renderable<BoneRenderable>(BoneRenderable::kClassName);
    ASSERT_NE(bones, nullptr);
    EXPECT_FALSE(bones->effects().ready());
    addDirectionalLight();
    setCamera({0.0f, 1.0f, -3.0f}, {0.0f, 1.0f, 0.0f});
    settle();
    const std::uint32_t clear = pixel(0, 0);
    mesh("Bone_bone", gfx::scalingMatrix(3.0f, 2.0f, 3.0f));
    settle();
    for (int y = 0; y < kSceneRows; y += 6)
        for (int x = 0; x < 160; x += 6) ASSERT_TRUE(pixelNear(x, y, clear, 1));
}

} // namespace
