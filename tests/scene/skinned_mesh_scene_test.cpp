// The skinned mesh renderable in the running scene, read back through the scene harness: the
// strip swapped in by the manager, bent by its animation to the side its key says, placed without
// the instance matrix when its bones are premultiplied, skinned by bones far down a long bone
// list, and nothing drawn when its effects failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_quaternion.h"
#include "platform/gfx/math_vector.h"
#include "platform/image/dds_writer.h"
#include "platform/image/image.h"
#include "platform/message_box.h"
#include "render/render_state_game.h"
#include "render/renderable_manager.h"
#include "render/view_frustum.h"
#include "scene/mesh_effect_set.h"
#include "scene/skeletal_animation_asset.h"
#include "scene/skinned_mesh_asset.h"
#include "scene/skinned_mesh_parameters.h"
#include "scene/skinned_mesh_renderable.h"
#include "support/log_capture.h"
#include "support/scene_harness.h"
#include "support/temp_folder.h"

namespace {

using scenetest::SceneHarness;
using scenetest::SceneSettings;

const std::string kSkinned = "Data/graphics/3d/meshes/skinned/";
// The scene view covers the top 96 of the harness's 120 rows.
constexpr int kSceneRows = 96;

int brightness(std::uint32_t argb) { return int((argb >> 16) & 255) + int((argb >> 8) & 255) + int(argb & 255); }

// A quad of half a unit around (0, 0.5, 0), every vertex on bone `bound` of `bones` siblings under
// the root; only the bound bone's frame moves, 1.5 along x. Every other bone weighs a trace on
// the first vertex (the reader drops bones of no weight), which the bound bone outweighs.
std::string boneListFile(int bones, int bound) {
    std::ostringstream x;
    x << "xof 0303txt 0032\n"
         "Material Skin {\n 1.0;1.0;1.0;1.0;;\n 10.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n"
         " TextureFilename { \"strip.dds\"; }\n}\n"
         "Frame Root {\n FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }\n";
    for (int b = 0; b < bones; ++b)
        x << " Frame B" << b << " {\n  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, "
          << (b == bound ? "1.5" : "0.0") << ",0.0,0.0,1.0;; }\n }\n";
    x << " Mesh Quad {\n  4;\n  -0.25;0.25;0.0;,\n  0.25;0.25;0.0;,\n  -0.25;0.75;0.0;,\n  0.25;0.75;0.0;;\n"
         "  2;\n  3;0,2,1;,\n  3;1,2,3;;\n"
         "  MeshNormals {\n   1;\n   0.0;0.0;-1.0;;\n   2;\n   3;0,0,0;,\n   3;0,0,0;;\n  }\n"
         "  MeshTextureCoords {\n   4;\n   0.0;1.0;,\n   1.0;1.0;,\n   0.0;0.0;,\n   1.0;0.0;;\n  }\n"
         "  MeshMaterialList {\n   1;\n   2;\n   0,0;\n   {Skin}\n  }\n"
         "  XSkinMeshHeader {\n   1;\n   1;\n   "
      << bones << ";\n  }\n";
    for (int b = 0; b < bones; ++b) {
        x << "  SkinWeights {\n   \"B" << b << "\";\n";
        x << (b == bound ? "   4;\n   0,1,2,3;\n   1.0,1.0,1.0,1.0;\n" : "   1;\n   0;\n   0.001;\n");
        x << "   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;;\n  }\n";
    }
    x << " }\n}\n";
    return x.str();
}

// A strip of three bands, bottom to top: a material without a texture, one with "blue.dds", one
// with "strip.dds". No bones: every vertex stays where the file puts it.
const char* kBands = R"(xof 0303txt 0032
Material Bare {
 1.0;1.0;1.0;1.0;;
 10.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
}
Material Blue {
 1.0;1.0;1.0;1.0;;
 10.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
 TextureFilename { "blue.dds"; }
}
Material Cloth {
 1.0;1.0;1.0;1.0;;
 10.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
 TextureFilename { "strip.dds"; }
}
Frame Root {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
 Mesh Bands {
  8;
  -0.25;0.0;0.0;, 0.25;0.0;0.0;, -0.25;0.6;0.0;, 0.25;0.6;0.0;,
  -0.25;1.2;0.0;, 0.25;1.2;0.0;, -0.25;1.8;0.0;, 0.25;1.8;0.0;;
  6;
  3;0,2,1;, 3;1,2,3;, 3;2,4,3;, 3;3,4,5;, 3;4,6,5;, 3;5,6,7;;
  MeshNormals { 1; 0.0;0.0;-1.0;; 6; 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;; }
  MeshTextureCoords { 8; 0.0;1.0;, 1.0;1.0;, 0.0;0.5;, 1.0;0.5;, 0.0;0.5;, 1.0;0.5;, 0.0;0.0;, 1.0;0.0;; }
  MeshMaterialList { 3; 6; 0,0,1,1,2,2; {Bare} {Blue} {Cloth} }
 }
}
)";

class SkinnedScene : public SceneHarness {
protected:
    // The skinned renderable over the shipped strip's folder and this test's folder.
    void start(SceneSettings settings = {}) {
        settings.postProcessing = false;
        open(settings);
        ASSERT_FALSE(HasFatalFailure());
        folder().write("strip.dds", ::readFile(kSkinned + "strip.dds"));
        const std::string paths = folder().write(
            "skinned_render_paths.xml", "<RenderPaths><SkinnedMeshRenderable><Path path=\"" + kSkinned +
                                            "\"/><Path path=\"" + folder().path() +
                                            "\"/></SkinnedMeshRenderable></RenderPaths>\n");
        loadScene(paths);
        ASSERT_FALSE(HasFatalFailure());
        enterScene();
        ASSERT_FALSE(HasFatalFailure());
        setGameStateStatus(BaseState::Running);
        addDirectionalLight();
        setCamera({0.0f, 1.0f, -4.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.5f});
        // The scene fades in first; the animation only moves once an instance exists.
        frames(4, 7.0f);
        readPixels();
        clear_ = pixel(0, 0);
    }
    RenderInterface::RenderableObject* skinned(const std::string& type, const gfx::Matrix& placed) {
        RenderInterface::RenderableObject* object = renderInterface().createRenderObject(type, placed.data());
        EXPECT_NE(object, nullptr) << type;
        return object;
    }
    RenderableManager& manager() { return *gameState().renderableManager(); }
    SkinnedMeshRenderable* renderable() {
        for (BaseRenderable* each : manager().renderables())
            if (each->className() == SkinnedMeshRenderable::kClassName)
                return static_cast<SkinnedMeshRenderable*>(each);
        return nullptr;
    }
    SkinnedMeshRenderableAsset* asset(const std::string& name) {
        return dynamic_cast<SkinnedMeshRenderableAsset*>(manager().findAsset(name));
    }
    // Where a world point shows in the scene view.
    std::pair<int, int> project(const gfx::Vector3& point) {
        const gfx::Vector3 clip = gfx::transformCoord(point, manager().frustum()->viewProjection());
        return {int((clip.x + 1.0f) * 0.5f * float(settings().width)), int((1.0f - clip.y) * 0.5f * float(kSceneRows))};
    }
    // Whether the pixel at a world point shows something other than the cleared background.
    bool covered(const gfx::Vector3& point) {
        const auto [x, y] = project(point);
        return std::abs(brightness(pixel(x, y)) - brightness(clear_)) > 30;
    }
    // Frames that draw what the animation showed after the frames before them: time stands still.
    void still(int count = 3) {
        frames(count, 0.0f);
        readPixels();
    }

    std::uint32_t clear_ = 0;
};

TEST_F(SkinnedScene, TheStripIsSwappedInByTheManagerWithItsAnimationAndAFileWithoutAMeshNeverIs) {
    folder().write("frames_only.x", "xof 0303txt 0032\nFrame Root {\n FrameTransformMatrix { 1.0,0.0,0.0,0.0, "
                                    "0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }\n}\n");
    start();
    ASSERT_FALSE(HasFatalFailure());
    SkinnedMeshRenderableAsset* strip = asset("SkinnedMesh_strip");
    SkinnedMeshRenderableAsset* framesOnly = asset("SkinnedMesh_frames_only");
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(framesOnly, nullptr);
    SkinnedSwapOwner& owner = manager().swapOwner();
    EXPECT_TRUE(owner.waiting().empty());
    EXPECT_EQ(owner.swappedIn(), std::vector<ThreadSwappingLoader*>{strip});
    EXPECT_FALSE(strip->isLoading());
    ASSERT_NE(owner.animationTarget(), nullptr);
    ASSERT_EQ(owner.animationTarget()->assets().size(), 1u);
    EXPECT_EQ(owner.animationTarget()->assets()[0].get(), strip->animation());
    EXPECT_EQ(strip->animation()->name(), "SkinnedMesh_strip");
    EXPECT_TRUE(framesOnly->absent());
    EXPECT_EQ(renderable()->swapOwner(), &owner) << "the renderable's extra value is the manager's owner";
}

// The strip stands upright at time 0; at the end of its two seconds its upper half lies over to
// the side its last key turns it, worked out here from the file's key with the engine's maths.
TEST_F(SkinnedScene, TheStripStandsAtTimeZeroAndLiesOverToTheSideOfItsKeyAtTheEnd) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    skinned("SkinnedMesh_strip", gfx::identityMatrix());
    still();
    const gfx::Vector3 aboveMiddle{0.0f, 1.5f, 0.0f};
    EXPECT_TRUE(covered(aboveMiddle)) << "upright at time 0";
    EXPECT_TRUE(covered({0.0f, 0.5f, 0.0f}));
    saveFrame("strip_upright");

    // The file's last key: w 0.707107, x 0, y 0, z 0.707107; Upper's frame sits 1 up.
    const gfx::Quaternion lastKey{0.0f, 0.0f, 0.707107f, 0.707107f};
    const gfx::Vector3 pivot{0.0f, 1.0f, 0.0f};
    const gfx::Vector3 tip =
        gfx::transformCoord({0.0f, 1.0f, 0.0f}, gfx::rotationMatrix(lastKey) * gfx::translationMatrix(pivot));
    ASSERT_GT(std::abs(tip.x), 0.9f) << "the key turns the tip to one side";
    const gfx::Vector3 bentSide = (pivot + tip) * 0.5f;
    const gfx::Vector3 otherSide{-bentSide.x, bentSide.y, bentSide.z};
    EXPECT_FALSE(covered(bentSide)) << "nothing on that side while upright";

    // Eight quarter seconds reach the end of the cycle exactly; the frame after them draws it.
    frames(8, 0.25f);
    still(1);
    EXPECT_FALSE(covered(aboveMiddle)) << "the upper half has left the middle";
    EXPECT_TRUE(covered(bentSide)) << "it lies toward x " << tip.x;
    EXPECT_FALSE(covered(otherSide));
    EXPECT_TRUE(covered({0.0f, 0.5f, 0.0f})) << "the lower half stays";
    saveFrame("strip_bent");
}

TEST_F(SkinnedScene, PremultipliedBonesIgnoreTheInstanceMatrix) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    RenderInterface::RenderableObject* strip = skinned("SkinnedMesh_strip", gfx::translationMatrix(1.5f, 0.0f, 0.0f));
    still();
    const gfx::Vector3 placed{1.5f, 0.5f, 0.0f}, origin{0.0f, 0.5f, 0.0f};
    EXPECT_TRUE(covered(placed));
    EXPECT_FALSE(covered(origin));
    declared::set(strip->pair()->updateGroup(), SkinnedMeshParameters::usingPremultipliedAnims, true);
    still();
    EXPECT_FALSE(covered(placed)) << "the instance matrix is not applied again";
    EXPECT_TRUE(covered(origin));
}

// The update side switches to bones from outside and writes a pose (the strip's upright pose,
// moved 1.5 along -x): the strip shows there, not where its matrix or its animation would put it.
TEST_F(SkinnedScene, PremultipliedBonesTakeThePoseTheUpdateSideWrites) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    RenderInterface::RenderableObject* strip = skinned("SkinnedMesh_strip", gfx::translationMatrix(1.5f, 0.0f, 0.0f));
    still();
    SkinnedMeshRenderableAsset* mesh = asset("SkinnedMesh_strip");
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->boneCount(), 1u);
    MatrixVectorValue pose;
    for (const gfx::Matrix* upright : mesh->boneMatrixPointers()) {
        ASSERT_NE(upright, nullptr);
        const gfx::Matrix moved = *upright * gfx::translationMatrix(-1.5f, 0.0f, 0.0f);
        MatrixValue value;
        std::copy(moved.data(), moved.data() + 16, value.begin());
        pose.push_back(value);
    }
    SimpleParameterGroup* update = strip->pair()->updateGroup();
    declared::set(update, SkinnedMeshParameters::usingPremultipliedAnims, true);
    declared::set(update, SkinnedMeshParameters::skeleton, pose);
    still();
    const gfx::Vector3 lower{-1.5f, 0.5f, 0.0f}, upper{-1.5f, 1.5f, 0.0f};
    EXPECT_TRUE(covered(lower));
    EXPECT_TRUE(covered(upper));
    EXPECT_FALSE(covered({1.5f, 0.5f, 0.0f})) << "not where the instance matrix places it";
    EXPECT_FALSE(covered({0.0f, 0.5f, 0.0f})) << "not where the played bones alone put it";
    saveFrame("strip_posed_from_outside");

    // The whole cycle, which bends the played strip over: the pose from outside stays.
    frames(8, 0.25f);
    still(1);
    EXPECT_TRUE(covered(lower));
    EXPECT_TRUE(covered(upper)) << "still upright";
}

// Bones past the old palette of 42 move their vertices by their own matrices; past 128 the list
// is cut, with a line in the log, and a bone beyond the cut leaves its vertices in the bind pose.
TEST_F(SkinnedScene, BonesFarDownTheListSkinAndMoreThan128AreCutWithALogLine) {
    const struct {
        const char* name;
        int bones, bound;
        bool moves;
    } cases[] = {{"bones50", 50, 49, true}, {"bones200", 200, 100, true}, {"bones200_past", 200, 150, false}};
    for (const auto& c : cases) folder().write(std::string(c.name) + ".x", boneListFile(c.bones, c.bound));
    LogCapture log;
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& c : cases) {
        SkinnedMeshRenderableAsset* mesh = asset(std::string("SkinnedMesh_") + c.name);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(mesh->boneCount(), std::uint32_t(c.bones)) << c.name;
        EXPECT_EQ(log.contains(std::string(c.name) + ".x has 200 bones: only the first 128 move it"), c.bones > 128)
            << c.name;
        RenderInterface::RenderableObject* object =
            skinned(std::string("SkinnedMesh_") + c.name, gfx::identityMatrix());
        still();
        const gfx::Vector3 moved{1.5f, 0.5f, 0.0f}, bindPose{0.0f, 0.5f, 0.0f};
        EXPECT_EQ(covered(moved), c.moves) << c.name;
        EXPECT_EQ(covered(bindPose), !c.moves) << c.name;
        if (HasFailure()) saveFrame(c.name);
        renderInterface().destroyRenderObject(object);
        still();
    }
}

// Each subset shows its own material's texture, and a material without one binds none (drawn
// as transparent black, so nothing shows).
TEST_F(SkinnedScene, EachBandShowsItsOwnMaterialsTextureAndAnUntexturedOneNone) {
    ASSERT_TRUE(image::saveDdsFile(folder().path() + "blue.dds", {image::Image(8, 8, 0xFF3050E0u)}));
    folder().write("bands.x", kBands);
    start();
    ASSERT_FALSE(HasFatalFailure());
    skinned("SkinnedMesh_bands", gfx::identityMatrix());
    still();
    const auto [bx, by] = project({0.0f, 0.9f, 0.0f});
    const auto [cx, cy] = project({0.0f, 1.5f, 0.0f});
    const std::uint32_t blue = pixel(bx, by), cloth = pixel(cx, cy);
    EXPECT_FALSE(covered({0.0f, 0.3f, 0.0f})) << "the bare band binds no texture";
    EXPECT_GT(int(blue & 255), int((blue >> 16) & 255) + 20) << std::hex << blue;
    EXPECT_GT(int((cloth >> 16) & 255), int(cloth & 255) + 20) << std::hex << cloth;
    if (HasFailure()) saveFrame("bands");
}

TEST_F(SkinnedScene, WhenItsEffectsFailedTheStripDrawsNothing) {
    platform::recordMessageBoxes(true);
    MeshEffectSet::setEffectFolder(folder().path() + "missing/");
    start();
    MeshEffectSet::setEffectFolder(MeshEffectSet::kEffectFolder);
    platform::takeRecordedMessageBoxes();
    platform::recordMessageBoxes(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(renderable(), nullptr);
    EXPECT_FALSE(renderable()->effects().ready());
    skinned("SkinnedMesh_strip", gfx::identityMatrix());
    still();
    ASSERT_NE(asset("SkinnedMesh_strip"), nullptr);
    EXPECT_TRUE(asset("SkinnedMesh_strip")->swappedIn()) << "the mesh itself loaded";
    for (int y = 0; y < kSceneRows; y += 6)
        for (int x = 0; x < 160; x += 6) ASSERT_TRUE(pixelNear(x, y, clear_, 1));
}

} // namespace
