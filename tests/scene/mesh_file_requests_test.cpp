// Mesh files loaded at run time: a render object whose type needs one more ".x" file waits in
// the game state's mesh queue while the renderable loads the file in its four steps, and is then
// drawn like a mesh of the renderable's folders. Read back through the scene harness.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scene/bone_renderable.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/dynamic_mesh_renderable.h"
#include "scene/mesh_atlas_group.h"
#include "scene/mesh_scene.h"
#include "support/fifo_gate.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using scenetest::kSceneRows;
using scenetest::MeshScene;
using scenetest::SceneSettings;

const std::string kDynamicFolder = "Data/graphics/3d/meshes/dynamic/";
const std::string kBoneFolder = "Data/graphics/3d/bones/";

class MeshFileRequests : public MeshScene {
protected:
    // A scene whose mesh classes list only the test's empty folder: every mesh comes on request.
    void startEmpty(const std::vector<std::string>& classes) { start({}, writeRenderPaths(classes)); }
    // The update side asks for an object whose type needs one more file of the class: it knows
    // the type's parameters, and the object waits in the mesh queue instead of being added.
    RenderInterface::RenderableObject* request(const std::string& className, const std::string& type,
                                               const std::string& folder, const std::string& file,
                                               const gfx::Matrix& placed) {
        if (className == BoneRenderable::kClassName) registerBoneDescription(registry(), nullptr, type);
        else registerDynamicMeshDescription(registry(), nullptr, type);
        RenderInterface::RenderableObject* object = mesh(type, placed);
        if (!object) return nullptr;
        renderInterface().objectsToAdd().remove(object);
        object->renderableClassName = className;
        object->folder = folder;
        object->fileName = file;
        renderInterface().meshObjectsToLoad().push_back(object);
        return object;
    }
    void waitForRequests() {
        ASSERT_TRUE(framesUntil([this] { return renderInterface().meshObjectsToLoad().empty(); }))
            << "the mesh requests never finished";
    }
    void lightAndCamera() {
        addDirectionalLight();
        setCamera({2.2f, 2.6f, -3.0f}, {0.0f, 0.0f, 0.0f}, gfx::normalize(gfx::Vector3{-0.25f, -1.0f, 0.6f}));
    }
};

// One by one and from the instance stream alike.
TEST_F(MeshFileRequests, AFileLoadedOnRequestIsDrawnAsTheSameMeshFromItsFolder) {
    for (bool instancing : {false, true}) {
        SCOPED_TRACE(instancing ? "instanced" : "one by one");
        // The crate of the shipped folder, loaded with the scene.
        start(SceneSettings{.instancing = instancing});
        ASSERT_FALSE(HasFatalFailure());
        lightAndCamera();
        mesh("Mesh_crate", gfx::identityMatrix());
        settle();
        const std::vector<std::uint32_t> fromFolder = readPixels();
        close();

        // The same file asked for at run time, under a name with two dots: cut at the first one.
        start(SceneSettings{.instancing = instancing}, writeRenderPaths({DynamicMeshRenderable::kClassName}));
        ASSERT_FALSE(HasFatalFailure());
        lightAndCamera();
        settle();
        const std::uint32_t clear = pixel(0, 0);
        RenderInterface::RenderableObject* crate = request(DynamicMeshRenderable::kClassName, "Mesh_crate",
                                                           kDynamicFolder, "crate.spare.x", gfx::identityMatrix());
        ASSERT_NE(crate, nullptr);
        frame();
        EXPECT_EQ(manager().instanceCount(), 0u) << "the object waits for its file";
        waitForRequests();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(manager().instanceCount(), 1u);
        auto* asset = dynamic_cast<DynamicMeshRenderableAsset*>(manager().findAsset("Mesh_crate"));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->file().path, kDynamicFolder + "crate.x");
        auto* dynamics = renderable<DynamicMeshRenderable>(DynamicMeshRenderable::kClassName);
        ASSERT_EQ(dynamics->groups().size(), 2u) << "the folder's group, then the file's";
        EXPECT_EQ(dynamics->groups()[1]->folder(), kDynamicFolder);
        EXPECT_TRUE(dynamics->loadables.empty()) << "the file's atlases are finished and handed back";

        settle();
        const std::vector<std::uint32_t> onRequest = readPixels();
        saveFrame(instancing ? "crate_on_request_instanced" : "crate_on_request");
        std::size_t drawn = 0, differing = 0;
        for (std::size_t i = 0; i < onRequest.size(); ++i) {
            drawn += onRequest[i] != clear;
            bool near = true;
            for (int shift = 0; shift < 24; shift += 8)
                near = near && std::abs(int((onRequest[i] >> shift) & 255) - int((fromFolder[i] >> shift) & 255)) <= 3;
            differing += !near;
        }
        EXPECT_GT(drawn, 300u) << "the crate is on screen";
        EXPECT_LE(differing, drawn / 100) << differing << " of " << drawn << " pixels differ from the folder's crate";
        close();
    }
}

TEST_F(MeshFileRequests, AMissingFileLoadsSafelyDrawsNothingAndTheNextRequestStillLoads) {
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    LogCapture log;
    request(DynamicMeshRenderable::kClassName, "Mesh_nothing", kDynamicFolder, "nothing.x",
            gfx::translationMatrix(-1.2f, 0.0f, 0.0f));
    request(DynamicMeshRenderable::kClassName, "Mesh_crate", kDynamicFolder, "crate.x",
            gfx::translationMatrix(1.2f, 0.0f, 0.0f));
    waitForRequests();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(manager().instanceCount(), 2u) << "both objects join the scene";
    auto* missing = dynamic_cast<DynamicMeshRenderableAsset*>(manager().findAsset("Mesh_nothing"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->absent());
    settle();
    saveFrame("missing_and_crate");
    EXPECT_TRUE(pixelNear(project({-1.2f, 0.0f, 0.0f}).first, project({-1.2f, 0.0f, 0.0f}).second, clear, 1))
        << "the missing mesh draws nothing";
    EXPECT_FALSE(pixelNear(project({1.2f, 0.0f, 0.0f}).first, project({1.2f, 0.0f, 0.0f}).second, clear, 10))
        << "the crate asked for next is drawn";
    const auto reports = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
        return line.find("nothing.x") != std::string::npos;
    });
    EXPECT_EQ(reports, 1) << "the failure is logged once";
}

TEST_F(MeshFileRequests, AFileTheClassAlreadyHasAddsNoAssetAndItsObjectJoinsTheLoadedOne) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    auto* dynamics = renderable<DynamicMeshRenderable>(DynamicMeshRenderable::kClassName);
    ASSERT_NE(dynamics, nullptr);
    const std::size_t assets = dynamics->assets.size();
    RenderInterface::RenderableObject* crate =
        request(DynamicMeshRenderable::kClassName, "Mesh_crate", kDynamicFolder, "crate.x", gfx::identityMatrix());
    ASSERT_NE(crate, nullptr);
    waitForRequests();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(dynamics->assets.size(), assets);
    EXPECT_EQ(dynamics->groups().size(), 1u);
    EXPECT_EQ(manager().findAsset("Mesh_crate")->instances.size(), 1u);
}

// The bones load their further files through the same steps, with their own prefix and textures.
TEST_F(MeshFileRequests, ABoneFileLoadedOnRequestIsDrawn) {
    startEmpty({BoneRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    addDirectionalLight();
    setCamera({0.0f, 1.0f, -3.0f}, {0.0f, 1.0f, 0.0f}, {0.3f, -1.0f, 0.5f});
    settle();
    const std::uint32_t clear = pixel(0, 0);
    request(BoneRenderable::kClassName, "Bone_bone", kBoneFolder, "bone.x", gfx::scalingMatrix(3.0f, 2.0f, 3.0f));
    waitForRequests();
    ASSERT_FALSE(HasFatalFailure());
    auto* bones = renderable<BoneRenderable>(BoneRenderable::kClassName);
    ASSERT_NE(bones, nullptr);
    ASSERT_EQ(bones->groups().size(), 2u);
    EXPECT_NE(bones->groups()[1]->colourLoader()->texture(), nullptr) << "the folder's own texture";
    settle();
    saveFrame("bone_on_request");
    EXPECT_FALSE(pixelNear(project({0.0f, 1.0f, 0.0f}).first, project({0.0f, 1.0f, 0.0f}).second, clear, 10));
}

// A copy of the shipped dynamic folder (meshes and every detail's atlases) at target.
void copyDynamicFolder(const std::string& target) {
    std::filesystem::copy(kDynamicFolder, target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// The render thread draws the renderable while its mesh worker runs: the worker builds the file's
// asset on its own, and the asset joins the manager's registry and the renderable's lists on the
// render thread once the worker has ended. A worker held at the folder's atlas index shows it.
TEST_F(MeshFileRequests, AFileBeingLoadedJoinsNoListBeforeItsWorkerHasEnded) {
    const std::string held = folder().path() + "held/";
    copyDynamicFolder(held);
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    auto* dynamics = renderable<DynamicMeshRenderable>(DynamicMeshRenderable::kClassName);
    ASSERT_NE(dynamics, nullptr);
    const std::size_t assets = dynamics->assets.size();
    const std::string index = held + "large_tex/atlas_texture.tai";
    FifoGate gate(index, readFile(index));
    ASSERT_NE(request(DynamicMeshRenderable::kClassName, "Mesh_crate", held, "crate.x", gfx::identityMatrix()), nullptr);
    ASSERT_TRUE(framesUntil([&gate] { return gate.readerArrived(); }, 2000)) << "the worker never read the index";
    frames(3);
    EXPECT_EQ(manager().findAsset("Mesh_crate"), nullptr) << "registered while its worker still builds it";
    EXPECT_EQ(dynamics->assets.size(), assets) << "in the renderable's assets while its worker still builds it";
    EXPECT_TRUE(dynamics->loadables.empty());
    gate.release();
    waitForRequests();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(manager().findAsset("Mesh_crate"), nullptr);
    EXPECT_EQ(dynamics->assets.size(), assets + 1);
    EXPECT_EQ(manager().instanceCount(), 1u);
    settle();
    EXPECT_FALSE(pixelNear(project({0.0f, 0.0f, 0.0f}).first, project({0.0f, 0.0f, 0.0f}).second, clear, 10))
        << "the crate is drawn";
}

// A worker reads the settings it started with: a texture detail changed while a quality reload's
// worker runs leaves the atlas index it reads in the folder of the textures it reloads.
TEST_F(MeshFileRequests, AQualityReloadWorkerReadsTheDetailItStartedWith) {
    copyDynamicFolder(folder().path());
    start({}, writeRenderPaths({DynamicMeshRenderable::kClassName}));
    ASSERT_FALSE(HasFatalFailure());
    auto* dynamics = renderable<DynamicMeshRenderable>(DynamicMeshRenderable::kClassName);
    ASSERT_NE(dynamics, nullptr);
    ASSERT_EQ(dynamics->groups().size(), 1u);
    const MeshAtlasGroup& group = *dynamics->groups()[0];
    EXPECT_EQ(group.atlasIndex().lastPath(), folder().path() + "large_tex/atlas_texture.tai");
    const auto detail = [this](const char* level, bool reload) {
        const SceneSettings& s = settings();
        renderInterface().setRenderSettings(s.width, s.height, 0, s.shadows, s.ssao, 0, s.postProcessing, s.instancing,
                                            0, s.multisampling, s.multisamplingType, 0, level, s.shadowDetail, "", "",
                                            0, reload);
    };
    const std::string page = folder().path() + "medium_tex/atlas_texture0.dds";
    FifoGate gate(page, readFile(page));
    detail("Medium", true);
    ASSERT_TRUE(framesUntil([&gate] { return gate.readerArrived(); }, 2000)) << "the reload never read the atlas";
    detail("Low", false);
    frames(3);
    gate.release();
    ASSERT_TRUE(framesUntil([this] { return manager().qualityReloadDone(); }, 2000));
    EXPECT_EQ(group.colourLoader()->path(), page);
    EXPECT_EQ(group.atlasIndex().lastPath(), folder().path() + "medium_tex/atlas_texture.tai");
}

} // namespace
