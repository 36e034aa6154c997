// One skinned mesh asset with the swap owner the renderable manager keeps: the two load halves,
// the swap that gives it its animation, the files that never queue, bones without a frame and the
// box centred on the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/thread_resource_pool.h"
#include "platform/gfx_fixture.h"
#include "platform/mesh/animation_controller.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/x_file.h"
#include "render/device_global.h"
#include "render/skinned_swap_owner.h"
#include "scene/skeletal_animation_asset.h"
#include "scene/skinned_mesh_asset.h"
#include "support/log_capture.h"
#include "support/scene_test_assets.h"
#include "support/temp_folder.h"

namespace {

const std::string kSkinned = std::string(ZODERUD_SOURCE_DIR) + "/Data/graphics/3d/meshes/skinned/";

// A frame tree with no mesh at all.
const char* kNoMesh = R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
 Frame Arm {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,1.0,0.0,1.0;; }
 }
}
)";

// A triangle skinned to Arm, which a frame carries, and to Ghost, which none does.
const char* kGhostBone = R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
 Frame Arm {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,1.0,0.0,1.0;; }
 }
 Mesh Tri {
  3;
  0.0;0.0;0.0;,
  0.0;1.0;0.0;,
  1.0;0.0;0.0;;
  1;
  3;0,1,2;;
  XSkinMeshHeader { 1; 1; 2; }
  SkinWeights {
   "Arm";
   2;
   0,1;
   1.0,1.0;
   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;;
  }
  SkinWeights {
   "Ghost";
   1;
   2;
   1.0;
   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;;
  }
 }
}
)";

// kGhostBone's triangle with its first vertex weighted 3.4e38 by Arm and by Ghost: the two sum
// past the largest float.
std::string heavyWeights() {
    std::string text = kGhostBone;
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    replace("   2;\n   0,1;\n   1.0,1.0;", "   2;\n   0,1;\n   3.4e38,1.0;");
    replace("   1;\n   2;\n   1.0;", "   1;\n   0;\n   3.4e38;");
    return text;
}

// A frame whose child holds a triangle, and its sibling that holds a quad.
const char* kTwoMeshes = R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
 Frame A {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
  Frame A1 {
   FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
   Mesh Tri {
    3;
    0.0;0.0;0.0;,
    0.0;1.0;0.0;,
    1.0;0.0;0.0;;
    1;
    3;0,1,2;;
   }
  }
 }
 Frame B {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
  Mesh Quad {
   4;
   0.0;0.0;0.0;,
   0.0;1.0;0.0;,
   1.0;0.0;0.0;,
   1.0;1.0;0.0;;
   2;
   3;0,1,2;,
   3;2,1,3;;
  }
 }
}
)";

// The fixture publishes the GfxTest device through deviceGlobal and creates the vertex
// declarations before any asset is built. TearDown undoes this in reverse, so the assets are
// destroyed while the device global and the declarations still exist.
class SkinnedMeshAssetTest : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        deviceGlobal = device_;
        createVertexDeclarations();
    }
    // The assets go first, then the swap owner's lists, and only then the declarations and the
    // device global that the assets were built against.
    void TearDown() override {
        assets_.clear();
        owner_.clear();
        releaseVertexDeclarations();
        deviceGlobal = nullptr;
        GfxTest::TearDown();
    }
    // Only constructs the asset; nothing loads. The "SkinnedMesh_" prefix is the name the tests
    // later expect on the asset and on its animation. The fixture owns the asset in assets_, so
    // the returned pointer stays valid until TearDown.
    SkinnedMeshRenderableAsset* asset(const std::string& folder, const std::string& baseName) {
        assets_.push_back(std::make_unique<SkinnedMeshRenderableAsset>("SkinnedMesh_" + baseName, &pool_, &renderable_,
                                                                         folder, baseName, &owner_));
        return assets_.back().get();
    }
    // Both halves as the manager runs them: the file on a worker, the rest here.
    SkinnedMeshRenderableAsset* loaded(const std::string& folder, const std::string& baseName) {
        SkinnedMeshRenderableAsset* made = asset(folder, baseName);
        // The worker is joined before stage 2, so the file half finishes off the test thread and
        // the device half runs on the thread that set the device up.
        std::thread worker([made] { made->loadStage1(); });
        worker.join();
        made->loadStage2();
        return made;
    }
    // Finds the asset by pointer identity in the owner's waiting list.
    bool queued(const SkinnedMeshRenderableAsset* which) const {
        return std::find(owner_.waiting().begin(), owner_.waiting().end(), which) != owner_.waiting().end();
    }

    // The same pool, renderable and swap owner are passed by address to every asset the fixture
    // makes.
    ThreadResourcePool pool_{"renderPool"};
    scenetest::TestRenderable renderable_{"SkinnedMeshRenderable"};
    SkinnedSwapOwner owner_{true};
    std::vector<std::unique_ptr<SkinnedMeshRenderableAsset>> assets_;
    TempFolder folder_;
};

TEST_F(SkinnedMeshAssetTest, TheStripLoadsInTwoHalvesWaitsForItsSwapAndThenGetsItsAnimation) {
    SkinnedMeshRenderableAsset* strip = asset(kSkinned, "strip");
    std::thread worker([strip] { strip->loadStage1(); });
    worker.join();
    // After stage 1 the asset holds the file's bytes, counted against a direct read of strip.x,
    // but no mesh and no queue entry.
    EXPECT_EQ(strip->fileByteCount(), readFile(kSkinned + "strip.x").size()) << "the worker reads the whole file";
    EXPECT_TRUE(strip->absent()) << "no mesh before the render thread's half";
    EXPECT_TRUE(owner_.waiting().empty());

    // Stage 2 builds the frames and mesh and frees the bytes. It then queues the asset on the
    // owner, and the asset stays loading until the swap.
    strip->loadStage2();
    ASSERT_FALSE(strip->absent());
    EXPECT_EQ(strip->fileByteCount(), 0u) << "the bytes go once the frames are built";
    EXPECT_EQ(strip->boneCount(), 2u);
    EXPECT_EQ(strip->maxVertexInfluences(), 2u);
    EXPECT_TRUE(strip->isLoading());
    EXPECT_EQ(owner_.waiting(), std::vector<ThreadSwappingLoader*>{strip});
    EXPECT_TRUE(owner_.swappedIn().empty());
    EXPECT_EQ(strip->animation(), nullptr);

    // The swap empties the waiting list into swappedIn and gives the owner's animation target one
    // asset. That asset is named as the mesh and has the strip's two bones and one animation set.
    owner_.swapInWaiting();
    EXPECT_FALSE(strip->isLoading());
    EXPECT_TRUE(strip->swappedIn());
    EXPECT_TRUE(owner_.waiting().empty());
    EXPECT_EQ(owner_.swappedIn(), std::vector<ThreadSwappingLoader*>{strip});
    const auto& animations = owner_.animationTarget()->assets();
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0].get(), strip->animation());
    EXPECT_EQ(animations[0]->name(), "SkinnedMesh_strip");
    EXPECT_EQ(strip->animation()->boneCount(), 2u);
    EXPECT_EQ(strip->animation()->controller()->numAnimationSets(), 1u);

    // Unloading takes the mesh off the owner's swappedIn list and drops the animation that plays
    // from its frames.
    strip->unload();
    EXPECT_TRUE(owner_.swappedIn().empty()) << "an unloaded mesh leaves the owner";
    EXPECT_TRUE(owner_.animationTarget()->assets().empty()) << "and its animation, which plays from its frames, goes";
}

TEST_F(SkinnedMeshAssetTest, AFileWithoutAMeshOrThatCannotBeReadIsLoggedOnceAndNeverQueued) {
    folder_.write("frames_only.x", kNoMesh);
    folder_.write("garbled.x", "not a mesh at all");
    // The first half of kGhostBone's text, by character count, which breaks off inside the
    // structure.
    folder_.write("cut.x", std::string(kGhostBone).substr(0, std::strlen(kGhostBone) / 2));
    const struct {
        std::string folder, baseName;
    } cases[] = {{folder_.path(), "frames_only"},
                 {folder_.path(), "garbled"},
                 {folder_.path(), "cut"},
                 {folder_.path(), "no_such_file"}};
    for (const auto& c : cases) {
        LogCapture log;
        SkinnedMeshRenderableAsset* made = loaded(c.folder, c.baseName);
        // loaded() already ran stage 2, so this is a second call. The single matching log line
        // below shows that repeating it neither logs the file again nor queues it.
        made->loadStage2();
        EXPECT_TRUE(made->absent()) << c.baseName;
        EXPECT_FALSE(made->isLoading()) << c.baseName;
        EXPECT_FALSE(queued(made)) << c.baseName;
        // Counts every captured line that contains the file's name, baseName plus ".x".
        const auto naming = [&](const std::string& line) { return line.find(c.baseName + ".x") != std::string::npos; };
        EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), naming), 1)
            << c.baseName;
    }
    // No asset from the four cases is waiting, so the swap finds nothing to take in.
    owner_.swapInWaiting();
    EXPECT_TRUE(owner_.swappedIn().empty());
    EXPECT_TRUE(owner_.animationTarget()->assets().empty());
}

TEST_F(SkinnedMeshAssetTest, AFileOverTheSizeCapIsNotReadAndTheLogSaysWhy) {
    // Sparse: the size is there without the bytes.
    const std::string path = folder_.write("huge.x", "xof 0303txt 0032\n");
    // One byte past mesh::kMaxXFileBytes. The extension reads as zeros, which is enough for the
    // size check.
    std::filesystem::resize_file(path, mesh::kMaxXFileBytes + 1);
    LogCapture log;
    SkinnedMeshRenderableAsset* made = asset(folder_.path(), "huge");
    // Stage 1 runs directly on the test thread here. The cap is expected to stop the read there,
    // so stage 2 finds no bytes and no mesh.
    made->loadStage1();
    EXPECT_EQ(made->fileByteCount(), 0u) << "nothing is kept of a file over the cap";
    made->loadStage2();
    EXPECT_TRUE(made->absent());
    const auto why = [](const std::string& line) {
        return line.find("huge.x") != std::string::npos && line.find("larger than") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), why), 1);
}

TEST_F(SkinnedMeshAssetTest, TheMeshIsFoundAfterTensOfThousandsOfSiblingFrames) {
    std::string text = "xof 0303txt 0032\nFrame Root {\n";
    // Root gets 32000 siblings, each with one empty child. The only mesh sits in Holder, the child
    // of a 32001st sibling, Last.
    for (int f = 0; f < 32000; ++f) text += "Frame S" + std::to_string(f) + " { Frame C {} }\n";
    text += "Frame Last { Frame Holder { Mesh { 3; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;; 1; 3;0,1,2;; } } }\n}\n";
    folder_.write("wide.x", text);
    SkinnedMeshRenderableAsset* made = loaded(folder_.path(), "wide");
    ASSERT_FALSE(made->absent());
    EXPECT_EQ(made->blendedMesh()->numFaces(), 1u);
}

TEST_F(SkinnedMeshAssetTest, ABoneNoFrameCarriesKeepsANullMatrixAndTheOtherItsFramesCombinedMatrix) {
    folder_.write("ghost_bone.x", kGhostBone);
    SkinnedMeshRenderableAsset* tri = loaded(folder_.path(), "ghost_bone");
    ASSERT_FALSE(tri->absent());
    ASSERT_EQ(tri->boneCount(), 2u);
    // One pointer per SkinWeights block, in file order: Arm at 0 and Ghost at 1.
    const std::vector<const gfx::Matrix*>& bones = tri->boneMatrixPointers();
    ASSERT_EQ(bones.size(), 2u);
    ASSERT_NE(bones[0], nullptr);
    EXPECT_EQ(bones[1], nullptr) << "no frame is called Ghost";

    owner_.swapInWaiting();
    ASSERT_NE(tri->animation(), nullptr);
    AnimationState state;
    tri->animation()->update(state, 0.0f);
    // Row 3 holds the translation. Arm's FrameTransformMatrix puts 1.0 at its second entry under
    // an identity Root, so the combined y offset is 1.
    EXPECT_FLOAT_EQ(bones[0]->m[3][1], 1.0f) << "Arm's combined matrix, placed by its frame";
    ASSERT_EQ(state.finalBones.size(), 2u);
    EXPECT_EQ(state.finalBones[1], gfx::Matrix{}) << "the frameless bone stays still";
}

TEST_F(SkinnedMeshAssetTest, WeightsThatSumPastTheLargestFloatAreLoggedAndTheVertexStillFollowsItsBones) {
    folder_.write("heavy.x", heavyWeights());
    LogCapture log;
    SkinnedMeshRenderableAsset* tri = loaded(folder_.path(), "heavy");
    ASSERT_FALSE(tri->absent());
    // Vertex 0 is now weighted by both Arm and Ghost, so it still counts two influences even
    // though their sum overflows.
    EXPECT_EQ(tri->maxVertexInfluences(), 2u);
    // The one log line must name the asset and vertex 0 and print the weight. Default stream
    // formatting of 3.4e38 gives "3.4e+38".
    const auto naming = [](const std::string& line) {
        return line.find("SkinnedMesh_heavy") != std::string::npos &&
               line.find("sum past the largest float") != std::string::npos &&
               line.find("vertex 0") != std::string::npos && line.find("3.4e+38") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), naming), 1);
}

TEST_F(SkinnedMeshAssetTest, AFileWithoutAnimationIsSwappedInWithAnEmptyControllerThatStillPosesItsBones) {
    // still_skin.x: one bone, whose frame sits half a unit up, and no animation set.
    const std::string meshData = std::string(ZODERUD_SOURCE_DIR) + "/tests/platform/data/mesh/";
    SkinnedMeshRenderableAsset* still = loaded(meshData, "still_skin");
    ASSERT_FALSE(still->absent());
    owner_.swapInWaiting();
    ASSERT_NE(still->animation(), nullptr);
    EXPECT_EQ(still->animation()->controller()->numAnimationSets(), 0u);
    AnimationState state;
    // Half a second is advanced with no animation set at all. The controller still has to pose the
    // single bone.
    still->animation()->update(state, 0.5f);
    ASSERT_EQ(state.finalBones.size(), 1u);
    // Offset (half down) times the frame (half up): the bind pose.
    EXPECT_EQ(state.finalBones[0], gfx::Matrix{});
}

TEST_F(SkinnedMeshAssetTest, TheBoxIsTheCubeCentredOnTheOriginThatHoldsTheMeshHoweverItTurns) {
    // The strip spans x -0.25..0.25 and y 0..2: m = -0.25, M = 2, r = sqrt(2 (M - m)^2) / 2.
    SkinnedMeshRenderableAsset* strip = loaded(kSkinned, "strip");
    // M - m = 2 - (-0.25) = 2.25, so r = sqrt(2 * 2.25 * 2.25) / 2 = 2.25 * sqrt(2) / 2, about
    // 1.591.
    const float r = std::sqrt(2.0f * 2.25f * 2.25f) / 2.0f;
    const BoundingRecord& box = *strip->getBoundingBox();
    // The asset is not placed in any world here, so the local and world boxes are expected to be
    // the same cube.
    for (const BoundingBox& each : {box.local, box.world}) {
        EXPECT_NEAR(each.min.x, -r, 1e-5f);
        EXPECT_NEAR(each.min.y, -r, 1e-5f);
        EXPECT_NEAR(each.min.z, -r, 1e-5f);
        EXPECT_NEAR(each.max.x, r, 1e-5f);
        EXPECT_NEAR(each.max.y, r, 1e-5f);
        EXPECT_NEAR(each.max.z, r, 1e-5f);
    }
    SkinnedMeshRenderableAsset* missing = asset(kSkinned, "no_such_strip");
    // Both halves run on a file that is not there. They leave the bounding record as constructed.
    missing->loadStage1();
    missing->loadStage2();
    EXPECT_NEAR(missing->getBoundingBox()->local.max.x, 0.7071f, 1e-6f) << "a mesh that never loaded keeps the default";
}

TEST_F(SkinnedMeshAssetTest, OfSeveralFramesWithMeshesTheFirstFrameThenItsSiblingsThenItsChildrenAreTried) {
    // A's child holds a triangle, A's sibling B a quad: B comes first, before A's children.
    folder_.write("two_meshes.x", kTwoMeshes);
    SkinnedMeshRenderableAsset* made = loaded(folder_.path(), "two_meshes");
    ASSERT_FALSE(made->absent());
    // The triangle has one face and the quad two, so the face count shows which frame's mesh was
    // taken.
    EXPECT_EQ(made->blendedMesh()->numFaces(), 2u) << "B's quad";
}

} // namespace
