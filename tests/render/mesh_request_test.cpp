// A render object that waits for a mesh file: the game state advances it one stage a frame
// through the named renderable's mesh steps, each worker on its own, and then adds its instance.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "render/base_renderable.h"
#include "render/bounding_record.h"
#include "render/loadable_asset.h"
#include "render/render_state_game.h"
#include "render/renderable_asset.h"
#include "render/renderable_factory.h"
#include "render/renderable_manager.h"
#include "support/idle_renderable.h"
#include "support/scene_harness.h"
#include "support/scene_test_assets.h"

namespace {

// Guards meshJournal, since the load and fill jobs write to it from worker threads while the test
// thread reads it.
std::mutex journalMutex;
// Shared by every test in this file; each test clears it after opening its scene, so lines written
// while the scene was set up are not compared.
std::vector<std::string> meshJournal;

// Appends under the lock, so lines from a worker and from the render thread land in a single
// order.
void note(const std::string& line) {
    std::lock_guard<std::mutex> lock(journalMutex);
    meshJournal.push_back(line);
}

// Returns a copy taken under the lock, so a comparison never reads the vector while a worker
// appends to it.
std::vector<std::string> journal() {
    std::lock_guard<std::mutex> lock(journalMutex);
    return meshJournal;
}

// The asset a finished request adopts, with a box from -1 to 1 on each axis; its "instance" line
// is the last entry of a request that has run through.
class TreeAsset : public scenetest::TestAsset {
public:
    explicit TreeAsset(BaseRenderable* owner) : TestAsset("tree_mesh", owner, {-1, -1, -1}, {1, 1, 1}) {}
    void onInstanceAdded(RenderableInstance*) override { note("instance"); }
};

// Only the mesh steps write to the journal and most other overrides do nothing, so the journal
// shows the request's path and little else.
class TreeRenderable : public BaseRenderable {
public:
    TreeRenderable(ThreadResourcePool* pool, RenderInterface*, RenderableManager* manager)
        : BaseRenderable(pool, "TreeRenderable", manager) {}
    ~TreeRenderable() override { deleteAssets(); }
    void loadAssets() override {}
    void fillLoadedTextures() override {}
    void unloadInstances() override {}
    void createEffects() override {}
    void setFrameParameters() override {}
    void releaseAssets() override { deleteAssets(); }
    // Registers "tree_mesh", the object type requestTree creates; removeParamDescriptions takes
    // the same name out again.
    void setUpParamDescriptions(ParameterDescriptionRegistry& registry) override {
        registerParameterDescription(registry, new ParameterDescription("tree_mesh", renderContext(), true));
    }
    void removeParamDescriptions(ParameterDescriptionRegistry& registry) override { registry.remove("tree_mesh"); }
    // The job builds the asset in a slot of its own, which the render thread adopts once the
    // worker has ended; the instance waits for the last stage.
    std::function<void()> meshLoadJob(const std::string& folder, const std::string& file) override {
        // The slot is shared by the job and loaded_, so the asset the worker builds is reachable
        // from the render thread once the job has ended.
        auto slot = std::make_shared<std::unique_ptr<TreeAsset>>();
        loaded_ = slot;
        // path is folder plus file, so "meshes/" and "oak.x" give the "loadMeshAsset meshes/oak.x"
        // line the tests expect.
        return [slot, owner = this, path = folder + file] {
            note("loadMeshAsset " + path);
            *slot = std::make_unique<TreeAsset>(owner);
        };
    }
    void adoptMeshAsset(const std::string&, const std::string&) override {
        // Does nothing when no job was made or its job has not yet filled the slot.
        if (!loaded_ || !*loaded_) return;
        // release takes the asset out of the unique_ptr so the slot no longer deletes it; from
        // here the raw pointer is registered with the manager and held in assets.
        TreeAsset* asset = loaded_->release();
        // Dropping loaded_ makes a later adopt return at the check above.
        loaded_.reset();
        manager()->registerAsset(asset);
        assets.push_back(asset);
    }
    // Drops only the render thread's share of the slot; a job still running keeps its own copy of
    // the slot until it ends.
    void cancelMeshAsset(const std::string&, const std::string&) override { loaded_.reset(); }
    void loadMeshOnDevice(const std::string&, const std::string&) override { note("loadMeshOnDevice"); }
    // A mesh whose device work takes slicesLeft more frames.
    bool uploadMeshSlice(const std::string&, const std::string&) override {
        // False means no slice is left: with slicesLeft 3, three calls note "slice" and return
        // true, and the fourth returns false.
        if (slicesLeft == 0) return false;
        --slicesLeft;
        note("slice");
        return true;
    }
    // Zero unless a test sets it, so the first test sees no slice at all.
    int slicesLeft = 0;
    std::function<void()> meshFillJob(const std::string&, const std::string&) override {
        return [] { note("fillMeshTextures"); };
    }
    void setUpMeshEffect(const std::string&, const std::string&) override { note("setUpMeshEffect"); }

private:
    std::shared_ptr<std::unique_ptr<TreeAsset>> loaded_;
};

// Registers the class under the name given to openScene and written into renderableClassName.
RenderableFactory<TreeRenderable> treeFactory("TreeRenderable");

using scenetest::SceneSettings;

class MeshRequests : public scenetest::SceneHarness {
protected:
    // Lets every started worker end, so the next frame's step depends on nothing but the frame.
    void settle() {
        while (gameState().workerRunning()) std::this_thread::yield();
    }
    // An object held back for its mesh file "meshes/oak.x", as the update side queues such objects.
    RenderInterface::RenderableObject* requestTree() {
        // The "tree_mesh" type exists only because TreeRenderable registered it; a null result is
        // passed on to the caller.
        RenderInterface::RenderableObject* tree = renderInterface().createRenderObject("tree_mesh", nullptr);
        if (!tree) return nullptr;
        // Taken out of the objects to add, so that it reaches the scene only through the mesh
        // requests.
        renderInterface().objectsToAdd().remove(tree);
        tree->renderableClassName = "TreeRenderable";
        tree->folder = "meshes/";
        tree->fileName = "oak.x";
        renderInterface().meshObjectsToLoad().push_back(tree);
        return tree;
    }
};

TEST_F(MeshRequests, AMeshRequestAdvancesOneStagePerFrameAndEndsAsAnInstance) {
    openScene({"TreeRenderable"});
    ASSERT_FALSE(HasFatalFailure());
    // Cleared after openScene so that only this request's steps are compared.
    meshJournal.clear();
    RenderInterface::RenderableObject* tree = requestTree();
    ASSERT_NE(tree, nullptr);

    // Frame 1 runs the load job, frame 2 both the device load and the fill job, frame 3 the effect
    // set-up, and frame 4 adds the instance; meshLoadStage after frame n is n.
    const std::vector<std::vector<std::string>> afterFrame{
        {"loadMeshAsset meshes/oak.x"},
        {"loadMeshAsset meshes/oak.x", "loadMeshOnDevice", "fillMeshTextures"},
        {"loadMeshAsset meshes/oak.x", "loadMeshOnDevice", "fillMeshTextures", "setUpMeshEffect"},
        {"loadMeshAsset meshes/oak.x", "loadMeshOnDevice", "fillMeshTextures", "setUpMeshEffect", "instance"}};
    for (std::size_t i = 0; i < afterFrame.size(); ++i) {
        frame();
        // Letting the workers end first makes the journal hold every line that the frame's jobs
        // write.
        settle();
        EXPECT_EQ(tree->meshLoadStage, i + 1) << "frame " << i + 1;
        EXPECT_EQ(journal(), afterFrame[i]) << "frame " << i + 1;
    }
    EXPECT_TRUE(renderInterface().meshObjectsToLoad().empty());
    EXPECT_EQ(gameState().renderableManager()->instanceCount(), 1u);
    EXPECT_EQ(tree->waiting, 0);
    // One frame after the request ended: the journal must still hold exactly its 5 lines.
    frame();
    EXPECT_EQ(journal().size(), 5u) << "nothing more happens to it";
}

// A mesh that goes to the device over several frames holds its request at that step, one slice a
// frame, and the file is set up in the frame after the last slice.
TEST_F(MeshRequests, AMeshSentInSlicesTakesOneAFrameAndIsSetUpOnlyAfterTheLast) {
    openScene({"TreeRenderable"});
    ASSERT_FALSE(HasFatalFailure());
    // The scene opens only TreeRenderable, so front() is the one this test sets up.
    auto* trees = static_cast<TreeRenderable*>(gameState().renderableManager()->renderables().front());
    trees->slicesLeft = 3;
    meshJournal.clear();
    RenderInterface::RenderableObject* tree = requestTree();
    ASSERT_NE(tree, nullptr);

    // The full journal; each frame's expected journal is the first n of these lines.
    const std::vector<std::string> steps{"loadMeshAsset meshes/oak.x", "loadMeshOnDevice", "fillMeshTextures",
                                         "slice", "slice", "slice", "setUpMeshEffect", "instance"};
    // The journal's length and the request's step after each frame.
    const std::vector<std::pair<std::size_t, std::uint32_t>> afterFrame{{1, 1}, {3, 2}, {4, 2}, {5, 2},
                                                                         {6, 2}, {7, 3}, {8, 4}};
    // Traced: frame 1 gives 1 line at stage 1, frame 2 gives 3 lines at stage 2, frames 3 to 5 add
    // one slice each while the stage stays 2, frame 6 finds no slice left and sets the effect up
    // (7 lines, stage 3), and frame 7 adds the instance (8 lines, stage 4).
    for (std::size_t i = 0; i < afterFrame.size(); ++i) {
        frame();
        settle();
        EXPECT_EQ(tree->meshLoadStage, afterFrame[i].second) << "frame " << i + 1;
        EXPECT_EQ(journal(), std::vector<std::string>(steps.begin(), steps.begin() + long(afterFrame[i].first)))
            << "frame " << i + 1;
    }
    EXPECT_EQ(gameState().renderableManager()->instanceCount(), 1u);
}

TEST_F(MeshRequests, AnObjectDeletedWhileItsMeshLoadsLeavesTheRequestsAndIsNeverAdded) {
    openScene({"TreeRenderable"});
    ASSERT_FALSE(HasFatalFailure());
    meshJournal.clear();
    RenderInterface::RenderableObject* tree = requestTree();
    ASSERT_NE(tree, nullptr);
    // After one frame the request's load job has started.
    frame();
    // Destroyed while its mesh is still loading.
    renderInterface().destroyRenderObject(tree);
    frame();
    settle();
    EXPECT_TRUE(renderInterface().meshObjectsToLoad().empty());
    // Enough frames for the remaining stages to have run, had the object stayed a request.
    frames(3);
    EXPECT_EQ(gameState().renderableManager()->instanceCount(), 0u);
}

} // namespace

namespace {

// A loader and a renderable that write their reload steps into the journal.
class ReloadLoadable : public LoadableAsset {
public:
    // Writes each phase with its name and changes no state, so only the order of phases is
    // checked.
    explicit ReloadLoadable(std::string name) : name_(std::move(name)) {}
    void onLostDevice() override {}
    void onResetDevice() override {}
    void loadFile() override { note("loadFile " + name_); }
    void prepare() override { note("prepare " + name_); }
    void fillData() override { note("fillData " + name_); }
    void finishLoad() override { note("finishLoad " + name_); }
    void unload() override {}

private:
    std::string name_;
};

class ReloadRenderable : public IdleRenderable {
public:
    ReloadRenderable(ThreadResourcePool* pool, RenderInterface*, RenderableManager* manager)
        : IdleRenderable(pool, "ReloadRenderable", manager) {}
    // An effect reload queues a single loader, whose "loadFile effect" line must come before
    // "refreshFrameParameters".
    void queueLoadables() override { loadables.push_back(&effect_); }
    void refreshFrameParameters() override { note("refreshFrameParameters"); }
    // A quality reload queues two loaders; the expected journal runs each phase over both before
    // the next, with loadAtlasIndex after the file loads.
    void loadQualityTextures() override {
        loadables.push_back(&first_);
        loadables.push_back(&second_);
    }
    void loadAtlasIndex() override { note("loadAtlasIndex"); }
    // A mesh worker the test holds until it opens the gate.
    std::function<void()> meshLoadJob(const std::string&, const std::string&) override {
        // Writes its line first, so a test knows the worker has begun before it waits at the gate.
        return [] {
            note("loadMeshAsset");
            while (!meshGateOpen) std::this_thread::yield();
        };
    }
    // Open by default, so that mesh jobs in other tests never wait; it is atomic because the
    // worker reads it while the test thread sets it.
    static inline std::atomic<bool> meshGateOpen{true};

private:
    // Held as members, so the pointers put into loadables stay valid as long as the renderable
    // does.
    ReloadLoadable effect_{"effect"}, first_{"first"}, second_{"second"};
};

RenderableFactory<ReloadRenderable> reloadFactory("ReloadRenderable");

class Reloads : public MeshRequests {
protected:
    // Passes the scene's own settings back, with the other arguments zero or empty, so that only
    // the effect and quality flags choose what is asked for.
    void request(bool effect, bool quality) {
        const SceneSettings& s = settings();
        renderInterface().setRenderSettings(s.width, s.height, 0, s.shadows, s.ssao, effect, s.postProcessing,
                                            s.instancing, 0, s.multisampling, s.multisamplingType, 0,
                                            s.textureDetail, s.shadowDetail, "", "", 0, quality);
    }
};

TEST_F(Reloads, AnEffectReloadLoadsOnAWorkerThenRefreshesTheFrameParameters) {
    openScene({"ReloadRenderable"});
    ASSERT_FALSE(HasFatalFailure());
    meshJournal.clear();
    request(true, false);
    // The first two lines mark the reload's end; the two frames after it show that nothing more
    // follows.
    ASSERT_TRUE(framesUntil([] { return journal().size() >= 2; }));
    frames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"loadFile effect", "refreshFrameParameters"}));
    EXPECT_FALSE(gameState().renderableManager()->effectReloadQueued());
}

TEST_F(Reloads, AQualityReloadRunsItsPhasesInOrder) {
    openScene({"ReloadRenderable"});
    ASSERT_FALSE(HasFatalFailure());
    meshJournal.clear();
    request(false, true);
    // Nine lines make the whole reload; the three frames after it show that no phase runs again.
    ASSERT_TRUE(framesUntil([] { return journal().size() >= 9; }));
    frames(3);
    EXPECT_EQ(journal(), (std::vector<std::string>{"loadFile first", "loadFile second", "loadAtlasIndex",
                                                   "prepare first", "prepare second", "fillData first",
                                                   "fillData second", "finishLoad first", "finishLoad second"}));
    EXPECT_TRUE(gameState().renderableManager()->qualityReloadDone());
    EXPECT_FALSE(gameState().renderableManager()->qualityReloadQueued());
}

// A request crosses the hand-off once. Asked for while a mesh request's worker runs, a reload
// waits for that load to end and then runs, instead of being lost.
class ReloadsBehindAMesh : public Reloads {
protected:
    // Reopens the gate when the helper returns, even after a failed ASSERT, so that the held mesh
    // worker can end before teardown.
    struct OpenGateAtEnd {
        ~OpenGateAtEnd() { ReloadRenderable::meshGateOpen = true; }
    };

    void requestWhileAMeshLoads(bool effect, bool quality, const std::string& lastStep) {
        openScene({"TreeRenderable", "ReloadRenderable"});
        ASSERT_FALSE(HasFatalFailure());
        meshJournal.clear();
        OpenGateAtEnd openAtEnd;
        ReloadRenderable::meshGateOpen = false;
        // Made with the "tree_mesh" type but handed to ReloadRenderable, so its mesh job is the
        // gated one; no folder or file is set.
        RenderInterface::RenderableObject* object = renderInterface().createRenderObject("tree_mesh", nullptr);
        ASSERT_NE(object, nullptr);
        renderInterface().objectsToAdd().remove(object);
        object->renderableClassName = "ReloadRenderable";
        renderInterface().meshObjectsToLoad().push_back(object);
        // Waits until the gated worker has written its line and is holding.
        ASSERT_TRUE(framesUntil([] { return !journal().empty(); }));
        request(effect, quality);
        // Three frames while the worker is held: the reload must stay pending and nothing may be
        // written beside the mesh line.
        frames(3);
        EXPECT_EQ(journal(), std::vector<std::string>{"loadMeshAsset"}) << "nothing starts beside the mesh worker";
        EXPECT_TRUE(gameState().effectReloadPending() == effect && gameState().qualityReloadPending() == quality);
        ReloadRenderable::meshGateOpen = true;
        // Each reload has its own last step, which shows that the reload ran after the gate
        // opened.
        EXPECT_TRUE(framesUntil([&] { return !journal().empty() && journal().back() == lastStep; }))
            << "the reload never ran; the last step was " << journal().back();
        EXPECT_FALSE(gameState().effectReloadPending() || gameState().qualityReloadPending());
        // Removes the object and runs frames so that it is gone before the scene is torn down.
        renderInterface().destroyRenderObject(object);
        frames(2);
    }
};

TEST_F(ReloadsBehindAMesh, AnEffectReloadWaitsForTheMeshWorker) {
    requestWhileAMeshLoads(true, false, "refreshFrameParameters");
}

TEST_F(ReloadsBehindAMesh, AQualityReloadWaitsForTheMeshWorker) {
    requestWhileAMeshLoads(false, true, "finishLoad second");
}

} // namespace
