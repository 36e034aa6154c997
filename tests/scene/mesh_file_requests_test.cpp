// Mesh files loaded at run time: a render object whose type needs one more ".x" file waits in
// the game state's mesh queue while the renderable loads the file in its four steps, and is then
// drawn like a mesh of the renderable's folders. Read back through the scene harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/graphics_system.h"
#include "platform/image/dds_writer.h"
#include "platform/image/image.h"
#include "platform/mesh/mesh.h"
#include "platform/paths.h"
#include "render/dds_texture_loader.h"
#include "render/loader_worker.h"
#include "render/device_global.h"
#include "render/render_state_manager.h"
#include "scene/bone_renderable.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/dynamic_mesh_renderable.h"
#include "scene/mesh_atlas_group.h"
#include "scene/mesh_scene.h"
#include "scene/mesh_upload.h"
#include "support/fifo_gate.h"
#include "support/grid_x_file.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using scenetest::kSceneRows;
using scenetest::MeshScene;
using scenetest::SceneSettings;

const std::string kDynamicFolder = "Data/graphics/3d/meshes/dynamic/";
const std::string kBoneFolder = "Data/graphics/3d/bones/";

// A copy of the shipped dynamic folder (meshes and every detail's atlases) at target.
void copyDynamicFolder(const std::string& target) {
    std::filesystem::copy(kDynamicFolder, target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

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
    // The scene of the render paths file entered again after an unload to the front end, lit.
    void enterSceneAgain(const std::string& paths) {
        loadScene(paths);
        ASSERT_FALSE(HasFatalFailure());
        enterScene();
        ASSERT_FALSE(HasFatalFailure());
        setGameStateStatus(BaseState::Running);
        lightAndCamera();
    }
    // The dynamic mesh class alone, lit and settled, with a copy of the shipped dynamic folder at
    // held: a test holds the copy's files while a worker reads them.
    void startBesideCopyAt(const std::string& held) {
        copyDynamicFolder(held);
        startEmpty({DynamicMeshRenderable::kClassName});
        ASSERT_FALSE(HasFatalFailure());
        lightAndCamera();
        settle();
    }
    RenderInterface::RenderableObject* requestDynamic(const std::string& baseName, const std::string& folder,
                                                      const gfx::Matrix& placed) {
        return request(DynamicMeshRenderable::kClassName, "Mesh_" + baseName, folder, baseName + ".x", placed);
    }
    DynamicMeshRenderable* dynamics() { return renderable<DynamicMeshRenderable>(DynamicMeshRenderable::kClassName); }
    // The dynamic renderable's assets of that name.
    std::size_t assetsNamed(const std::string& name) {
        const std::list<RenderableAsset*>& assets = dynamics()->assets;
        return std::size_t(std::count_if(assets.begin(), assets.end(),
                                         [&name](const RenderableAsset* asset) { return asset->name() == name; }));
    }
    // Lets the workers started so far end, so that the next frame's step depends on the frame only.
    void letWorkersEnd() {
        while (gameState().workerRunning()) std::this_thread::yield();
    }
    // Every mesh load over, and every job of a load given up ended, so that what the requests
    // left can be counted.
    void waitForLoads() {
        ASSERT_TRUE(framesUntil([this] { return !gameState().loadInFlight() && LoaderWorker::jobsRunning() == 0; }))
            << "a mesh load never ended";
    }
    // Nothing of the file's load is left between its steps: no file waits for its set-up and no
    // loader of one is in the renderable's loadables.
    void expectNoLoadLeft() {
        EXPECT_EQ(dynamics()->pendingFiles(), 0u) << "files left between their load and their set-up";
        EXPECT_TRUE(dynamics()->loadables.empty()) << "a given-up file's loaders stayed in the renderable's loadables";
    }
    // A grid of kGridSide x kGridSide vertices written beside a copy of the shipped folder (for its
    // atlases) at folderPath, asked for with its object laid over the ground from (-1, -1) to (1, 1).
    static constexpr int kGridSide = 120;
    // Its bytes on the device: 44 per vertex, 16-bit indices.
    static constexpr std::size_t kGridBytes =
        std::size_t(kGridSide) * kGridSide * 44 + std::size_t(kGridSide - 1) * (kGridSide - 1) * 2 * 3 * 2;
    RenderInterface::RenderableObject* requestGrid(const std::string& folderPath, const std::string& baseName = "grid") {
        copyDynamicFolder(folderPath);
        writeGridFile(folderPath + baseName + ".x", kGridSide, 3, false);
        const float scale = 2.0f / float(kGridSide - 1);
        return requestDynamic(baseName, folderPath,
                              gfx::scalingMatrix(scale, 1.0f, scale) * gfx::translationMatrix(-1.0f, 0.0f, -1.0f));
    }
    // A device loss and reset, then every request loaded and nothing of the loads left behind.
    void loseTheDeviceAndLoadAgain() {
        deviceGlobal->simulateDeviceLoss();
        ASSERT_TRUE(framesUntil([] { return deviceGlobal->testCooperativeLevel() == gfx::Result::Ok; }, 600))
            << "the device was never reset";
        waitForRequests();
        ASSERT_FALSE(HasFatalFailure());
        waitForLoads();
        ASSERT_FALSE(HasFatalFailure());
        expectNoLoadLeft();
    }
    void sendLargeMesh(bool onWorker);
    void sendLargePages(bool onWorker);
    // Whether something is drawn at a world point (the background is the clear colour).
    ::testing::AssertionResult drawnAt(const gfx::Vector3& point, std::uint32_t clear) {
        const auto [x, y] = project(point);
        return pixelApart(x, y, clear, 10);
    }
};

// Holds the first mesh a worker sends to the device after its first slice, until the worker is
// asked to stop or the test lets it go; later sends go straight through.
class UploadHold : public MeshUploadGate {
public:
    UploadHold() { setMeshUploadGate(this); }
    ~UploadHold() {
        release();
        setMeshUploadGate(nullptr);
    }
    void betweenSlices() override {
        if (arrived_.exchange(true)) return;
        while (!released_ && !LoaderWorker::cancelRequested()) std::this_thread::yield();
    }
    bool arrived() const { return arrived_; }
    void release() { released_ = true; }

private:
    std::atomic<bool> arrived_{false};
    std::atomic<bool> released_{false};
};

// Devices made while it lives have no upload context: meshes reach GL on the render thread.
class NoUploadContext {
public:
    NoUploadContext() { gfx::setSharedUploadAllowed(false); }
    ~NoUploadContext() { gfx::setSharedUploadAllowed(true); }
};

// Releases the gates after a while when the test has not: the gates' worker must never be left
// waiting, even by a frame that waits for it (then the test fails on what the worker did).
class GateWatchdog {
public:
    explicit GateWatchdog(std::vector<FifoGate*> gates)
        : thread_([this, gates] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (done_.wait_for(lock, std::chrono::seconds(20), [this] { return ended_; })) return;
              fired_ = true;
              for (FifoGate* gate : gates) gate->release();
          }) {}
    ~GateWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

    // Whether it released the gates: what the test waited for came only once the worker had
    // its file.
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool ended_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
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
    EXPECT_TRUE(pixelApart(project({1.2f, 0.0f, 0.0f}).first, project({1.2f, 0.0f, 0.0f}).second, clear, 10))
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

// One file asked for in three spellings of its name (the files of Data/ are found case-blind) is
// loaded once, as the asset of its name on disk, and every object of the three is drawn with it.
TEST_F(MeshFileRequests, OneFileAskedForInThreeSpellingsIsOneAssetDrawnForEachObject) {
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    const std::vector<std::pair<std::string, float>> spellings = {{"crate", -1.2f}, {"Crate", 0.0f}, {"CRATE", 1.2f}};
    for (const auto& [spelling, x] : spellings)
        ASSERT_NE(requestDynamic(spelling, kDynamicFolder, gfx::translationMatrix(x, 0.0f, 0.0f)), nullptr);
    waitForRequests();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(dynamics()->assets.size(), 1u) << "one asset for the one file";
    auto* asset = dynamic_cast<DynamicMeshRenderableAsset*>(manager().findAsset("Mesh_crate"));
    ASSERT_NE(asset, nullptr) << "the asset takes the file's name on disk";
    EXPECT_EQ(asset->instances.size(), 3u);
    EXPECT_EQ(manager().instanceCount(), 3u);
    settle();
    for (const auto& [spelling, x] : spellings) EXPECT_TRUE(drawnAt({x, 0.0f, 0.0f}, clear)) << spelling;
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
    EXPECT_TRUE(pixelApart(project({0.0f, 1.0f, 0.0f}).first, project({0.0f, 1.0f, 0.0f}).second, clear, 10));
}

// The render thread draws the renderable while its mesh worker runs: the worker builds the file's
// asset on its own, and the asset joins the manager's registry and the renderable's lists on the
// render thread once the worker has ended. A worker held at the folder's atlas index shows it.
TEST_F(MeshFileRequests, AFileBeingLoadedJoinsNoListBeforeItsWorkerHasEnded) {
    const std::string held = folder().path() + "held/";
    ASSERT_NO_FATAL_FAILURE(startBesideCopyAt(held));
    const std::uint32_t clear = pixel(0, 0);
    auto* dynamics = renderable<DynamicMeshRenderable>(DynamicMeshRenderable::kClassName);
    ASSERT_NE(dynamics, nullptr);
    const std::size_t assets = dynamics->assets.size();
    const std::string index = held + "large_tex/atlas_texture.tai";
    FifoGate gate(index, readFile(index));
    ASSERT_NE(request(DynamicMeshRenderable::kClassName, "Mesh_crate", held, "crate.x", gfx::identityMatrix()), nullptr);
    ASSERT_TRUE(framesUntil([&gate] { return gate.readerArrived(); })) << "the worker never read the index";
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
    EXPECT_TRUE(pixelApart(project({0.0f, 0.0f, 0.0f}).first, project({0.0f, 0.0f, 0.0f}).second, clear, 10))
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
    ASSERT_TRUE(framesUntil([&gate] { return gate.readerArrived(); })) << "the reload never read the atlas";
    detail("Low", false);
    frames(3);
    gate.release();
    ASSERT_TRUE(framesUntil([this] { return manager().qualityReloadDone(); }));
    EXPECT_EQ(group.colourLoader()->path(), page);
    EXPECT_EQ(group.atlasIndex().lastPath(), folder().path() + "medium_tex/atlas_texture.tai");
}

// Objects deleted while their file loads, 24 times over two files: first each while its first
// worker runs, then at every point of the load (before it starts, while its first worker runs,
// between the workers, while the second runs, before the instance is added and after). Each
// given-up load leaves nothing behind, and each file ends as one asset that later requests and
// plain objects of its type join.
TEST_F(MeshFileRequests, RequestsDeletedAtEveryStepLeaveNothingBehindAndOneAssetPerFile) {
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    ASSERT_NE(dynamics(), nullptr);
    // The frames before the deletion, by cycle; whether the workers end before each next frame.
    using Lead = std::pair<int, bool>;
    const std::vector<std::pair<const char*, std::function<Lead(int)>>> rounds{
        {"while the first worker runs", [](int) { return Lead{1, false}; }},
        {"at every step", [](int cycle) { return Lead{(cycle / 2) % 6, cycle % 4 >= 2}; }},
    };
    for (const auto& [roundName, lead] : rounds) {
        SCOPED_TRACE(roundName);
        std::set<std::uint32_t> stagesDeleted;
        for (int cycle = 0; cycle < 24; ++cycle) {
            RenderInterface::RenderableObject* object =
                requestDynamic(cycle % 2 == 0 ? "plinth" : "crate", kDynamicFolder, gfx::identityMatrix());
            ASSERT_NE(object, nullptr);
            const auto [frameCount, workersEnd] = lead(cycle);
            for (int i = 0; i < frameCount; ++i) {
                frame();
                if (workersEnd) letWorkersEnd();
            }
            stagesDeleted.insert(object->meshLoadStage);
            renderInterface().destroyRenderObject(object);
            frame();
        }
        waitForLoads();
        ASSERT_FALSE(HasFatalFailure());
        std::string stages;
        for (std::uint32_t stage : stagesDeleted) stages += " " + std::to_string(stage);
        std::printf("24 requests deleted %s (at steps%s): %zu files pending, %zu assets Mesh_plinth, %zu Mesh_crate\n",
                    roundName, stages.c_str(), dynamics()->pendingFiles(), assetsNamed("Mesh_plinth"),
                    assetsNamed("Mesh_crate"));
        expectNoLoadLeft();
        EXPECT_LE(assetsNamed("Mesh_plinth"), 1u);
        EXPECT_LE(assetsNamed("Mesh_crate"), 1u);
        EXPECT_EQ(manager().instanceCount(), 0u);
    }

    // Both files once more, kept: each object is drawn, from one asset per file.
    ASSERT_NE(requestDynamic("plinth", kDynamicFolder, gfx::translationMatrix(-1.2f, 0.0f, 0.0f)), nullptr);
    ASSERT_NE(requestDynamic("crate", kDynamicFolder, gfx::translationMatrix(1.2f, 0.0f, 0.0f)), nullptr);
    waitForRequests();
    ASSERT_FALSE(HasFatalFailure());
    waitForLoads();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(assetsNamed("Mesh_plinth"), 1u);
    EXPECT_EQ(assetsNamed("Mesh_crate"), 1u);
    expectNoLoadLeft();
    // A plain object of a loaded file's type joins its asset.
    mesh("Mesh_crate", gfx::translationMatrix(1.2f, 0.0f, 1.5f));
    settle();
    EXPECT_EQ(manager().instanceCount(), 3u);
    EXPECT_EQ(manager().findAsset("Mesh_crate")->instances.size(), 2u);
    saveFrame("after_deleted_requests");
    EXPECT_TRUE(drawnAt({-1.2f, 0.0f, 0.0f}, clear)) << "the plinth";
    EXPECT_TRUE(drawnAt({1.2f, 0.0f, 0.0f}, clear)) << "the crate";
    EXPECT_TRUE(drawnAt({1.2f, 0.0f, 1.5f}, clear)) << "the plain crate";
}

// The frame that deletes an object whose file is loading does not wait for the load: its worker,
// held in the middle of its first step (reading the atlas index), is asked to stop and reads no
// further file once it goes on.
TEST_F(MeshFileRequests, DeletingAnObjectWhoseFileLoadsWaitsForNoWorkerAndTheLoadStopsAfterItsStep) {
    const std::string held = folder().path() + "held/";
    ASSERT_NO_FATAL_FAILURE(startBesideCopyAt(held));
    const std::uint32_t clear = pixel(0, 0);
    const std::string index = held + "large_tex/atlas_texture.tai";
    FifoGate indexGate(index, readFile(index));
    // The step after the index: the colour atlas (the copy has no atlas pages: an empty file).
    FifoGate atlasGate(held + "large_tex/atlas_texture0.dds", "");
    GateWatchdog watchdog({&indexGate, &atlasGate});
    RenderInterface::RenderableObject* crate = requestDynamic("crate", held, gfx::identityMatrix());
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(framesUntil([&indexGate] { return indexGate.readerArrived(); })) << "the worker never read the index";
    renderInterface().destroyRenderObject(crate);
    const auto start = std::chrono::steady_clock::now();
    frame();
    const double waitedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("the deleting frame took %.1f ms while the worker was held\n", waitedMs);
    EXPECT_GT(LoaderWorker::jobsRunning(), 0) << "the deleting frame waited for the held worker";
    indexGate.release();
    waitForLoads();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(atlasGate.readerArrived()) << "the load went on to the next file after it was given up";
    expectNoLoadLeft();
    EXPECT_EQ(manager().findAsset("Mesh_crate"), nullptr);
    // The same file asked for again loads and is drawn.
    ASSERT_NE(requestDynamic("crate", kDynamicFolder, gfx::identityMatrix()), nullptr);
    waitForRequests();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(assetsNamed("Mesh_crate"), 1u);
    settle();
    EXPECT_TRUE(drawnAt({0.0f, 0.0f, 0.0f}, clear));
}

// The mesh file itself is read by the request's worker, beside the frames: a file that blocks
// (a named pipe nobody writes) holds only the worker. Frames go on while it sits in the read,
// the deleting frame gives the request up without waiting, and once the file arrives the worker
// stops before it clones and keeps nothing.
TEST_F(MeshFileRequests, AMeshFileThatBlocksNeverStopsAFrameAndDeletingItsObjectGivesTheRequestUp) {
    const std::string held = folder().path() + "held/";
    ASSERT_NO_FATAL_FAILURE(startBesideCopyAt(held));
    const std::uint32_t clear = pixel(0, 0);
    FifoGate meshGate(held + "crate.x", readFile(kDynamicFolder + "crate.x"));
    GateWatchdog watchdog({&meshGate});
    RenderInterface::RenderableObject* crate = requestDynamic("crate", held, gfx::identityMatrix());
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(framesUntil([&meshGate] { return meshGate.readerArrived(); })) << "the worker never read the mesh";
    const std::uint32_t stage = crate->meshLoadStage;
    // Each of these frames would have stopped in the read were the file read on this thread.
    frames(5);
    EXPECT_TRUE(gameState().workerRunning()) << "the worker left the blocked read";
    EXPECT_EQ(crate->meshLoadStage, stage) << "the request went past its file while the file was held";
    renderInterface().destroyRenderObject(crate);
    frame();
    EXPECT_GT(LoaderWorker::jobsRunning(), 0) << "the deleting frame waited for the held worker";
    frames(3);
    meshGate.release();
    waitForLoads();
    ASSERT_FALSE(HasFatalFailure());
    expectNoLoadLeft();
    EXPECT_EQ(manager().findAsset("Mesh_crate"), nullptr) << "the given-up file became an asset";
    EXPECT_EQ(manager().instanceCount(), 0u);
    // The same file asked for again, from the shipped folder, loads and is drawn.
    ASSERT_NE(requestDynamic("crate", kDynamicFolder, gfx::identityMatrix()), nullptr);
    waitForRequests();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(assetsNamed("Mesh_crate"), 1u);
    settle();
    EXPECT_TRUE(drawnAt({0.0f, 0.0f, 0.0f}, clear));
}

// A device loss while a file loads: the load is thrown away after the step in progress and the
// request starts again once the device is back, ending as one drawn asset.
TEST_F(MeshFileRequests, ARequestLoadingAtADeviceLossStartsAgainAndIsDrawn) {
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    for (int lead = 1; lead <= 3; ++lead) {
        SCOPED_TRACE(lead);
        RenderInterface::RenderableObject* crate =
            requestDynamic("crate", kDynamicFolder, gfx::translationMatrix(0.0f, 0.0f, 1.5f * float(lead - 2)));
        ASSERT_NE(crate, nullptr);
        frames(lead);
        std::printf("device lost with the request at stage %u\n", crate->meshLoadStage);
        ASSERT_NO_FATAL_FAILURE(loseTheDeviceAndLoadAgain());
        EXPECT_EQ(assetsNamed("Mesh_crate"), 1u);
        EXPECT_EQ(manager().instanceCount(), std::size_t(lead));
    }
    settle();
    for (int lead = 1; lead <= 3; ++lead) EXPECT_TRUE(drawnAt({0.0f, 0.0f, 1.5f * float(lead - 2)}, clear)) << lead;
}

// A request still loading when its scene unloads, at each of its steps (its first worker ran,
// its second worker ran, its file set up but no instance yet), loads again in the next scene and
// its object is drawn there: nothing waits on a worker of the scene that is gone.
TEST_F(MeshFileRequests, ARequestInFlightWhenTheSceneUnloadsCompletesInTheNextScene) {
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    const std::string paths = writeRenderPaths({DynamicMeshRenderable::kClassName});
    for (std::uint32_t stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        RenderInterface::RenderableObject* crate = requestDynamic("crate", kDynamicFolder, gfx::identityMatrix());
        ASSERT_NE(crate, nullptr);
        // Each frame advances it a step once the workers have ended; so does the frame that takes
        // the scene change, and none after it.
        for (std::uint32_t i = 1; i < stage; ++i) {
            frame();
            letWorkersEnd();
        }
        // Back to the front end: the scene unloads with the request in its queue.
        renderInterface().setUpdateSideReady(false);
        renderInterface().requestSceneChange("frontEnd");
        renderInterface().setHandOverAllowed(true);
        std::uint32_t atUnload = 0;
        ASSERT_TRUE(framesUntil([&] {
            const std::uint32_t status = gameState().status();
            if (status == BaseState::Running || status == BaseState::RunningWhileNextLoads)
                atUnload = crate->meshLoadStage;
            return renderStates().current()->name() == "frontEndState" &&
                   renderStates().current()->status() == BaseState::Running;
        }));
        ASSERT_EQ(atUnload, stage) << "the scene unloaded at another step than the one meant";
        renderInterface().setHandOverAllowed(false);
        ASSERT_NO_FATAL_FAILURE(enterSceneAgain(paths));
        settle();
        const std::uint32_t clear = pixel(0, 0);
        ASSERT_TRUE(framesUntil([this] { return renderInterface().meshObjectsToLoad().empty(); }))
            << "the request waits on a worker of the scene that is gone (step " << crate->meshLoadStage << ")";
        EXPECT_EQ(manager().instanceCount(), 1u) << "the request was dropped";
        waitForLoads();
        ASSERT_FALSE(HasFatalFailure());
        expectNoLoadLeft();
        settle();
        EXPECT_TRUE(drawnAt({0.0f, 0.0f, 0.0f}, clear));
        renderInterface().destroyRenderObject(crate);
        frame();
    }
}

// A large mesh reaches the device while the scene is drawn, a bounded slice a frame or, through
// the upload context, all on its worker, and is drawn only once it is whole.
void MeshFileRequests::sendLargeMesh(bool onWorker) {
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    const auto uploaded = [] { return deviceGlobal->statistics().bufferBytesUploaded; };
    // What a frame of the scene sends to the device by itself.
    std::uint64_t stillBytes = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t before = uploaded();
        frame();
        stillBytes = std::max(stillBytes, uploaded() - before);
    }
    const std::uint64_t offThread = deviceGlobal->bufferBytesUploadedOffThread();
    RenderInterface::RenderableObject* grid = requestGrid(folder().path() + "grids/");
    ASSERT_NE(grid, nullptr);
    std::size_t slicedFrames = 0, largest = 0;
    for (int i = 0; i < 2000 && grid->meshLoadStage < 4; ++i) {
        const std::uint64_t before = uploaded();
        frame();
        const std::size_t sent = std::size_t(uploaded() - before);
        largest = std::max(largest, sent);
        EXPECT_LE(sent, stillBytes + (onWorker ? 0 : kMeshSliceBytes))
            << "frame " << i << " at step " << grid->meshLoadStage;
        slicedFrames += sent > stillBytes;
        if (grid->meshLoadStage < 4) {
            readPixels();
            EXPECT_TRUE(pixelNear(project({0.0f, 0.0f, 0.0f}).first, project({0.0f, 0.0f, 0.0f}).second, clear, 10))
                << "drawn at step " << grid->meshLoadStage << " before the mesh was whole";
        }
        // The workers' steps take what they take: the next frame finds them ended.
        letWorkersEnd();
    }
    ASSERT_EQ(grid->meshLoadStage, 4u) << "the request never finished";
    std::printf("%zu bytes went to the device in %zu frames, at most %zu in one (a still frame sends %llu)\n",
                kGridBytes, slicedFrames, largest, static_cast<unsigned long long>(stillBytes));
    if (onWorker)
        EXPECT_EQ(deviceGlobal->bufferBytesUploadedOffThread() - offThread, kGridBytes) << "not all on the worker";
    else
        EXPECT_GE(slicedFrames, kGridBytes / kMeshSliceBytes) << "the mesh went up in fewer, larger pieces";
    settle();
    saveFrame(onWorker ? "grid_whole_from_worker" : "grid_whole");
    EXPECT_TRUE(drawnAt({0.0f, 0.0f, 0.0f}, clear)) << "the whole mesh is drawn";
    EXPECT_TRUE(drawnAt({0.8f, 0.0f, 0.8f}, clear)) << "the whole mesh is drawn";
}

TEST_F(MeshFileRequests, ALargeMeshGoesToTheDeviceOnItsWorkerAndNoFrameSendsAnyOfIt) { sendLargeMesh(true); }

TEST_F(MeshFileRequests, ALargeMeshGoesToTheDeviceABoundedSliceAFrameWithoutAnUploadContext) {
    NoUploadContext sliced;
    sendLargeMesh(false);
}

// A folder's two atlas pages of 4096 texels a side (64 MB each) reach the device while the scene
// is drawn: whole on the fill's worker through the upload context, or else a bounded slice a
// frame once that worker has filled their copies; the file is set up only once both are whole.
void MeshFileRequests::sendLargePages(bool onWorker) {
    constexpr int kPageSide = 4096;
    constexpr std::uint64_t kPagesBytes = 2ull * kPageSide * kPageSide * 4;
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    const auto uploaded = [] { return deviceGlobal->statistics().textureBytesUploaded; };
    // What a frame of the scene sends to the device by itself.
    std::uint64_t stillBytes = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t before = uploaded();
        frame();
        stillBytes = std::max(stillBytes, uploaded() - before);
    }
    const std::uint64_t offThread = deviceGlobal->textureBytesUploadedOffThread();
    const std::string pages = folder().path() + "pages/";
    RenderInterface::RenderableObject* grid = requestGrid(pages);
    ASSERT_NE(grid, nullptr);
    // The detail in use ("High") reads large_tex/.
    const image::Image page(kPageSide, kPageSide, 0xFF3070C0u);
    for (const char* name : {"atlas_texture0.dds", "atlas_normal_texture0.dds"})
        ASSERT_TRUE(image::saveDdsFile(pages + "large_tex/" + name, {page}));
    std::size_t slicedFrames = 0, largest = 0;
    std::uint64_t sentOnFrames = 0;
    for (int i = 0; i < 4000 && grid->meshLoadStage < 4; ++i) {
        const std::uint64_t before = uploaded();
        frame();
        const std::size_t sent = std::size_t(uploaded() - before);
        largest = std::max(largest, sent);
        EXPECT_LE(sent, stillBytes + (onWorker ? 0 : DDSTextureLoader::kSliceBytes))
            << "frame " << i << " at step " << grid->meshLoadStage;
        slicedFrames += sent > stillBytes;
        sentOnFrames += sent;
        // The workers' steps take what they take: the next frame finds them ended.
        letWorkersEnd();
    }
    ASSERT_EQ(grid->meshLoadStage, 4u) << "the request never finished";
    std::printf("%llu bytes of pages went to the device in %zu frames, at most %zu in one (a still frame sends "
                "%llu)\n",
                static_cast<unsigned long long>(kPagesBytes), slicedFrames, largest,
                static_cast<unsigned long long>(stillBytes));
    if (onWorker)
        EXPECT_EQ(deviceGlobal->textureBytesUploadedOffThread() - offThread, kPagesBytes) << "not all on the worker";
    else
        EXPECT_GE(slicedFrames, kPagesBytes / DDSTextureLoader::kSliceBytes)
            << "the pages went up in fewer, larger pieces";
    const DynamicMeshRenderable& renderable = *dynamics();
    ASSERT_EQ(renderable.groups().size(), 2u) << "the folder's group, then the file's";
    for (DDSTextureLoader* loader : {renderable.groups()[1]->colourLoader(), renderable.groups()[1]->normalLoader()}) {
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(loader->texture(), nullptr);
        EXPECT_EQ(loader->texture()->levelWidth(0), std::uint32_t(kPageSide));
    }
    settle();
    EXPECT_TRUE(drawnAt({0.0f, 0.0f, 0.0f}, clear)) << "the grid is drawn with its pages";
}

TEST_F(MeshFileRequests, AtlasPagesOf4096TexelsGoToTheDeviceOnTheFillWorkerAndNoFrameSendsAnyOfThem) {
    sendLargePages(true);
}

TEST_F(MeshFileRequests, AtlasPagesOf4096TexelsGoToTheDeviceABoundedSliceAFrameWithoutAnUploadContext) {
    NoUploadContext sliced;
    sendLargePages(false);
}

// A mesh given up while it goes to the device, by deleting its object or at a device loss, lets
// go of the buffers it made; after the loss the request starts again and ends as one drawn mesh.
// Half sent by the render thread's slices:
TEST_F(MeshFileRequests, AMeshGivenUpHalfSentLetsGoOfItsBuffers) {
    NoUploadContext sliced;
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    const std::int64_t stores = deviceGlobal->liveBufferStoreBytes();
    for (const bool deviceLost : {false, true}) {
        SCOPED_TRACE(deviceLost ? "device lost" : "object deleted");
        RenderInterface::RenderableObject* grid = requestGrid(folder().path() + (deviceLost ? "lost/" : "deleted/"));
        ASSERT_NE(grid, nullptr);
        // Some slices sent and more to come.
        int sliced = 0;
        ASSERT_TRUE(framesUntil([&] {
            sliced += grid->meshLoadStage == 2 && deviceGlobal->liveBufferStoreBytes() > stores;
            return sliced == 4;
        })) << "the mesh never went to the device";
        ASSERT_EQ(grid->meshLoadStage, 2u) << "the mesh was whole already";
        if (!deviceLost) {
            renderInterface().destroyRenderObject(grid);
            frame();
            waitForLoads();
            ASSERT_FALSE(HasFatalFailure());
            expectNoLoadLeft();
            EXPECT_EQ(manager().findAsset("Mesh_grid"), nullptr);
            EXPECT_EQ(deviceGlobal->liveBufferStoreBytes(), stores) << "the half-sent mesh kept its buffers";
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(loseTheDeviceAndLoadAgain());
        EXPECT_EQ(assetsNamed("Mesh_grid"), 1u);
        settle();
        EXPECT_EQ(deviceGlobal->liveBufferStoreBytes(), stores + std::int64_t(kGridBytes))
            << "the load thrown away at the loss kept its buffers";
        EXPECT_TRUE(drawnAt({0.0f, 0.0f, 0.0f}, clear));
    }
}

// And half sent by its worker, held after its first slice until the load is given up, also by
// the scene's unload: the worker sends no more, and the request that starts again (after the
// loss, and in the next scene) ends as one drawn mesh.
TEST_F(MeshFileRequests, AMeshGivenUpWhileItsWorkerSendsItLetsGoOfItsBuffers) {
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    const std::string paths = writeRenderPaths({DynamicMeshRenderable::kClassName});
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    const std::int64_t stores = deviceGlobal->liveBufferStoreBytes();
    enum class GivenUp { ObjectDeleted, DeviceLost, SceneUnloaded };
    for (const GivenUp how : {GivenUp::ObjectDeleted, GivenUp::DeviceLost, GivenUp::SceneUnloaded}) {
        const char* name = how == GivenUp::ObjectDeleted ? "deleted" : how == GivenUp::DeviceLost ? "lost" : "unloaded";
        SCOPED_TRACE(name);
        // Each case's file is one of its own: a loaded file's asset stays.
        const std::string baseName = std::string("grid_") + name;
        // What the scene holds without this file; the unload lets go of the files loaded before.
        const std::int64_t without = how == GivenUp::SceneUnloaded ? stores : deviceGlobal->liveBufferStoreBytes();
        const std::uint64_t sentBefore = deviceGlobal->bufferBytesUploadedOffThread();
        UploadHold hold;
        RenderInterface::RenderableObject* grid = requestGrid(folder().path() + name + "/", baseName);
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(framesUntil([&hold] { return hold.arrived(); })) << "the worker never sent the mesh";
        EXPECT_GT(deviceGlobal->liveBufferStoreBytes(), without) << "the worker made no store";
        ASSERT_EQ(grid->meshLoadStage, 1u) << "the worker's load ended while it was held";
        if (how == GivenUp::ObjectDeleted) {
            renderInterface().destroyRenderObject(grid);
            frame();
            waitForLoads();
            ASSERT_FALSE(HasFatalFailure());
            expectNoLoadLeft();
            EXPECT_EQ(manager().findAsset("Mesh_" + baseName), nullptr);
            EXPECT_EQ(deviceGlobal->liveBufferStoreBytes(), without) << "the half-sent mesh kept its buffers";
            EXPECT_LT(deviceGlobal->bufferBytesUploadedOffThread() - sentBefore, kGridBytes)
                << "the worker sent the rest after its load was given up";
            continue;
        }
        if (how == GivenUp::DeviceLost) {
            ASSERT_NO_FATAL_FAILURE(loseTheDeviceAndLoadAgain());
        } else {
            renderInterface().setUpdateSideReady(false);
            renderInterface().requestSceneChange("frontEnd");
            renderInterface().setHandOverAllowed(true);
            ASSERT_TRUE(framesUntil([this] {
                return renderStates().current()->name() == "frontEndState" &&
                       renderStates().current()->status() == BaseState::Running;
            }));
            renderInterface().setHandOverAllowed(false);
            ASSERT_NO_FATAL_FAILURE(enterSceneAgain(paths));
            waitForRequests();
            ASSERT_FALSE(HasFatalFailure());
            waitForLoads();
            ASSERT_FALSE(HasFatalFailure());
            expectNoLoadLeft();
        }
        EXPECT_EQ(assetsNamed("Mesh_" + baseName), 1u);
        EXPECT_LT(deviceGlobal->bufferBytesUploadedOffThread() - sentBefore, 2 * kGridBytes)
            << "the worker sent the rest after its load was given up";
        settle();
        EXPECT_EQ(deviceGlobal->liveBufferStoreBytes(), without + std::int64_t(kGridBytes))
            << "the load given up kept its buffers";
        EXPECT_TRUE(drawnAt({0.0f, 0.0f, 0.0f}, clear));
        renderInterface().destroyRenderObject(grid);
        frame();
        waitForLoads();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// A request given up while its worker sits in a read that never returns (a named pipe nobody
// writes) holds up nothing after it: a request for another file, a device loss, the scene's
// unload and its end each go ahead while the pipe still withholds its bytes. The worker ends
// alone once they arrive, touching nothing of what went meanwhile.
TEST_F(MeshFileRequests, AGivenUpFileThatNeverArrivesHoldsUpNoLaterRequestDeviceLossOrUnload) {
    enum class Then { LaterRequest, DeviceLoss, Unload, SceneEnd };
    const std::vector<std::pair<Then, const char*>> cases{{Then::LaterRequest, "a later request"},
                                                          {Then::DeviceLoss, "a device loss"},
                                                          {Then::Unload, "the scene's unload"},
                                                          {Then::SceneEnd, "the scene's end"}};
    for (const auto& [then, name] : cases) {
        SCOPED_TRACE(name);
        const std::string held = folder().path() + "held_" + std::to_string(int(then)) + "/";
        ASSERT_NO_FATAL_FAILURE(startBesideCopyAt(held));
        const std::string paths = writeRenderPaths({DynamicMeshRenderable::kClassName});
        FifoGate meshGate(held + "crate.x", readFile(kDynamicFolder + "crate.x"));
        GateWatchdog watchdog({&meshGate});
        RenderInterface::RenderableObject* crate = requestDynamic("crate", held, gfx::identityMatrix());
        ASSERT_NE(crate, nullptr);
        ASSERT_TRUE(framesUntil([&meshGate] { return meshGate.readerArrived(); })) << "the worker never read the mesh";
        renderInterface().destroyRenderObject(crate);
        frame();
        ASSERT_GT(LoaderWorker::jobsRunning(), 0) << "the worker left the read";
        switch (then) {
        case Then::LaterRequest:
            break;
        case Then::DeviceLoss:
            deviceGlobal->simulateDeviceLoss();
            ASSERT_TRUE(framesUntil([] { return deviceGlobal->testCooperativeLevel() == gfx::Result::Ok; }, 600))
                << "the device was never reset";
            break;
        case Then::Unload:
            renderInterface().setUpdateSideReady(false);
            renderInterface().requestSceneChange("frontEnd");
            renderInterface().setHandOverAllowed(true);
            ASSERT_TRUE(framesUntil([this] {
                return renderStates().current()->name() == "frontEndState" &&
                       renderStates().current()->status() == BaseState::Running;
            }));
            renderInterface().setHandOverAllowed(false);
            ASSERT_NO_FATAL_FAILURE(enterSceneAgain(paths));
            break;
        case Then::SceneEnd:
            close();
            break;
        }
        if (then != Then::SceneEnd) {
            // Another file of another folder loads and is drawn while the pipe still holds.
            settle();
            const std::uint32_t clear = pixel(0, 0);
            ASSERT_NE(requestDynamic("plinth", kDynamicFolder, gfx::identityMatrix()), nullptr);
            waitForRequests();
            ASSERT_FALSE(HasFatalFailure());
            settle();
            EXPECT_TRUE(drawnAt({0.0f, 0.0f, 0.0f}, clear)) << "the later request is not drawn";
        }
        EXPECT_FALSE(watchdog.fired()) << name << " waited for the given-up worker's file";
        EXPECT_GT(LoaderWorker::jobsRunning(), 0) << "the worker left the read before its bytes came";
        meshGate.release();
        if (then != Then::SceneEnd) {
            waitForLoads();
            ASSERT_FALSE(HasFatalFailure());
            expectNoLoadLeft();
            EXPECT_EQ(manager().findAsset("Mesh_crate"), nullptr) << "the given-up file became an asset";
        }
        for (int i = 0; i < 20000 && LoaderWorker::jobsRunning() > 0; ++i) std::this_thread::yield();
        EXPECT_EQ(LoaderWorker::jobsRunning(), 0) << "the given-up worker never ended";
        close();
    }
}

// Two files of one name in two folders are two assets, each drawn with its own mesh, while
// every spelling of one file (letter case, a ".." on the way) stays one asset.
TEST_F(MeshFileRequests, TwoFilesOfOneNameInTwoFoldersAreTwoAssetsAndTwoSpellingsOfOneFileAreOne) {
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    const std::string small = folder().path() + "small/", large = folder().path() + "large/";
    copyDynamicFolder(small);
    copyDynamicFolder(large);
    // The crate's 24 vertices in one, a flat grid of 3 x 3 in the other, a unit square once
    // halved and moved to stand around its object's point.
    std::filesystem::copy_file(kDynamicFolder + "crate.x", small + "grid.x");
    writeGridFile(large + "grid.x", 3, 3, false);
    const auto gridAt = [](float x) { return gfx::scalingMatrix(0.5f, 1.0f, 0.5f) * gfx::translationMatrix(x - 0.5f, 0.0f, -0.5f); };
    const std::vector<std::tuple<std::string, std::string, gfx::Matrix>> asked{
        {small, "grid.x", gfx::translationMatrix(-1.2f, 0.0f, 0.0f)},
        {large, "grid.x", gridAt(1.2f)},
        {large, "GRID.x", gridAt(1.2f)},
        {small + "../large/", "grid.x", gridAt(0.0f)}};
    for (const auto& [where, file, placed] : asked)
        ASSERT_NE(request(DynamicMeshRenderable::kClassName, "Mesh_grid", where, file, placed), nullptr);
    waitForRequests();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(assetsNamed("Mesh_grid"), 2u) << "one asset per file";
    EXPECT_EQ(manager().instanceCount(), asked.size());
    std::map<std::string, std::size_t> instancesByPath;
    for (RenderableAsset* asset : dynamics()->assets) {
        auto* mesh = dynamic_cast<DynamicMeshRenderableAsset*>(asset);
        ASSERT_NE(mesh, nullptr);
        instancesByPath[mesh->file().path] += mesh->instances.size();
    }
    EXPECT_EQ(instancesByPath[small + "grid.x"], 1u) << "the small folder's file";
    EXPECT_EQ(instancesByPath[large + "grid.x"], 3u) << "the large folder's file, by three spellings";
    // Each file's mesh is its own.
    std::map<std::string, std::uint32_t> vertices;
    for (RenderableAsset* asset : dynamics()->assets) {
        const MeshFile& file = dynamic_cast<DynamicMeshRenderableAsset*>(asset)->file();
        ASSERT_NE(file.mesh, nullptr) << file.path;
        vertices[file.path] = file.mesh->numVertices();
    }
    EXPECT_EQ(vertices[small + "grid.x"], 24u) << "the crate";
    EXPECT_EQ(vertices[large + "grid.x"], 9u) << "the grid";
    settle();
    EXPECT_TRUE(drawnAt({-1.2f, 0.0f, 0.0f}, clear)) << "the small folder's grid";
    EXPECT_TRUE(drawnAt({1.2f, 0.0f, 0.0f}, clear)) << "the large folder's grid";
}

// The render thread lists no folder for a request spelled otherwise than its file on disk: the
// load's worker settles the name once, and the steps on the render thread (the frames, run on
// this thread) find the request's file and asset by the name asked for.
TEST_F(MeshFileRequests, ARequestSpelledOtherwiseThanOnDiskListsNoFolderOnTheRenderThread) {
    startEmpty({DynamicMeshRenderable::kClassName});
    ASSERT_FALSE(HasFatalFailure());
    lightAndCamera();
    settle();
    const std::uint32_t clear = pixel(0, 0);
    const std::string grids = folder().path() + "grids/";
    copyDynamicFolder(grids);
    std::filesystem::copy_file(kDynamicFolder + "crate.x", grids + "grid.x");
    const std::uint64_t listedBefore = platform::foldersListedOnThisThread();
    for (const auto& [spelling, x] : std::vector<std::pair<std::string, float>>{{"GRID.x", -1.2f}, {"Grid.x", 1.2f}}) {
        SCOPED_TRACE(spelling);
        ASSERT_NE(request(DynamicMeshRenderable::kClassName, "Mesh_grid", grids, spelling,
                          gfx::translationMatrix(x, 0.0f, 0.0f)),
                  nullptr);
        waitForRequests();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(platform::foldersListedOnThisThread() - listedBefore, 0u) << "the render thread listed the folder";
    EXPECT_EQ(assetsNamed("Mesh_grid"), 1u) << "the file's asset, named as the file on disk";
    ASSERT_NE(manager().findAsset("Mesh_grid"), nullptr);
    EXPECT_EQ(manager().findAsset("Mesh_grid")->instances.size(), 2u);
    settle();
    EXPECT_TRUE(drawnAt({-1.2f, 0.0f, 0.0f}, clear));
    EXPECT_TRUE(drawnAt({1.2f, 0.0f, 0.0f}, clear));
}

} // namespace
