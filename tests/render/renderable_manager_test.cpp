// The renderable manager: renderables from the render paths file in draw order, the two loading
// passes one item per poll, the reloads, the mesh steps, objects and lights, and drawing.
#include <gtest/gtest.h>

#include "app/parameter_description.h"
#include "app/thread_resource_pool.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx_fixture.h"
#include "render/device_global.h"
#include "render/light_parameters.h"
#include "render/render_interface.h"
#include "render/renderable_instance_tree.h"
#include "render/renderable_light.h"
#include "render/renderable_manager.h"
#include "render/tree_records.h"
#include "render/view_frustum.h"
#include "recording_renderable.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using recording::journal;
using recording::Numbered;
using Lines = std::vector<std::string>;

// Factories for the four recording classes, created at namespace scope before any test runs. A
// group whose name has no factory, like NoSuchRenderable below, gets no renderable.
RenderableFactory<Numbered<0>> factory0(Numbered<0>::kName);
RenderableFactory<Numbered<1>> factory1(Numbered<1>::kName);
RenderableFactory<Numbered<2>> factory2(Numbered<2>::kName);
RenderableFactory<Numbered<3>> factory3(Numbered<3>::kName);

// Gives the name the tests write into the render paths file and look for in the journal; for
// example, name(2) gives "RecordingRenderable2".
std::string name(int n) { return "RecordingRenderable" + std::to_string(n); }

// The journal lines that begin with prefix, in order.
Lines linesStartingWith(const std::string& prefix) {
    Lines found;
    // rfind with a start of 0 can only match at position 0, so this is a starts-with test that
    // keeps the journal's order.
    for (const std::string& line : journal())
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

class RenderableManagerTest : public ::testing::Test {
protected:
    // The journal and the class setups are shared by all tests, so both are cleared here. The
    // render interface's owner thread is set to the thread running the test.
    RenderableManagerTest()
        : pool_("renderPool"), renderInterface_(&registry_, &pool_, 640, 480, ""),
          manager_(-1024.0f, -1024.0f, 1024.0f, 1024.0f, &pool_) {
        renderInterface_.setOwnerThreadId(platform::currentThreadId());
        journal().clear();
        recording::setups().clear();
    }
    ~RenderableManagerTest() override { manager_.removeDescriptions(registry_); }

    // Each test stores its class setups by name before it calls start().
    void setUp(int n, recording::ClassSetup setup) { recording::setups()[name(n)] = setup; }

    // A render paths file of the given groups (class names), each with one path.
    void start(const Lines& groups) {
        // For example, start({"A"}) writes <RenderPaths><A><Path
        // path="Data/graphics/3d/"/></A></RenderPaths>. init reads that file from the temp folder,
        // then the descriptions are registered, which the fixture's destructor undoes.
        std::string text = "<RenderPaths>";
        for (const std::string& group : groups) text += "<" + group + "><Path path=\"Data/graphics/3d/\"/></" + group + ">";
        text += "</RenderPaths>";
        manager_.init(&renderInterface_, folder_.write("render_paths.xml", text + "\n"));
        manager_.registerDescriptions(registry_);
    }

    // Lists the class name of each renderable in the manager's order, which the first test checks
    // against draw order.
    Lines classOrder() const {
        Lines order;
        for (BaseRenderable* renderable : manager_.renderables()) order.push_back(renderable->className());
        return order;
    }

    // Runs both loading passes to the end: it queues the load and polls loadRenderAssets until it
    // returns true, then does the same for finishing. A pass that never reports done would hang
    // here.
    void loadEverything() {
        manager_.queueRenderAssetLoading();
        int percent = 0;
        while (!manager_.loadRenderAssets(percent)) {}
        manager_.queueAssetFinishing();
        while (!manager_.finishRenderAssets(percent)) {}
    }

    // A hand-off, as the frame loop runs it: the pairs made on the update side reach the render side.
    void handOff() { renderInterface_.swapFrame(); }

    // A camera at (0, 0, -10) looking at the origin.
    void lookAtOrigin() {
        // The 16 floats of the view matrix are copied row by row into the camera block. The
        // manager is given the aspect and onResetDevice before it is handed the frame.
        RenderInterface::CameraBlock& frame = renderInterface_.cameraBlock();
        const gfx::Matrix view = gfx::lookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
        std::copy(&view.m[0][0], &view.m[0][0] + 16, frame.view);
        frame.eyePosition[0] = 0, frame.eyePosition[1] = 0, frame.eyePosition[2] = -10;
        frame.target[0] = frame.target[1] = frame.target[2] = 0;
        frame.lightDirection[0] = 0, frame.lightDirection[1] = -1, frame.lightDirection[2] = 0;
        frame.perspective = 1;
        manager_.setAspect(640.0f / 385.0f);
        manager_.onResetDevice();
        manager_.setCameraFrame(frame);
    }

    // registry_ and pool_ are declared before renderInterface_ and manager_ because members are
    // built in declaration order, and the constructor passes their addresses to those two.
    ParameterDescriptionRegistry registry_;
    ThreadResourcePool pool_;
    RenderInterface renderInterface_;
    RenderableManager manager_;
    TempFolder folder_;
};

// Draw order sorts stably. The two classes at order 0 come first in file order (1 then 3), then
// the two at order 2 (0 then 2). The unknown group adds nothing, so only four renderables set up
// descriptions.
TEST_F(RenderableManagerTest, EqualDrawOrdersKeepFileOrderAndGroupsWithoutAFactoryAreSkipped) {
    setUp(0, {.drawOrder = 2});
    setUp(1, {.drawOrder = 0});
    setUp(2, {.drawOrder = 2});
    setUp(3, {.drawOrder = 0});
    start({name(0), name(1), "NoSuchRenderable", name(2), name(3)});
    EXPECT_EQ(classOrder(), (Lines{name(1), name(3), name(0), name(2)}));
    EXPECT_EQ(manager_.renderables()[0]->groupName, name(1));
    EXPECT_EQ(manager_.renderables()[0]->assetFolders, (Lines{"Data/graphics/3d/"}));
    EXPECT_EQ(linesStartingWith("setUpParamDescriptions").size(), 4u);
    // The light types are registered along with the renderables' own descriptions.
    EXPECT_NE(registry_.find(kPointLightType), nullptr) << "the light types are registered with the renderables'";
    EXPECT_NE(registry_.find(kDirectionalLightType), nullptr);
}

// queueRenderAssetLoading already calls loadAssets on each of the three renderables. The pass then
// has 3 renderables + 4 loadables (3 + 1) + 2 assets = 9 items, one per poll. Percent is done ×
// 100 / 9, truncated: 1 gives 11, 8 gives 88, 9 gives 100.
TEST_F(RenderableManagerTest, FirstPassDoesOneItemPerPollRenderablesThenLoadablesThenAssets) {
    setUp(0, {.assets = 2, .loadables = 3});
    setUp(1, {.loadables = 1});
    setUp(2, {});
    start({name(0), name(1), name(2)});
    manager_.queueRenderAssetLoading();
    EXPECT_EQ(linesStartingWith("loadAssets").size(), 3u);
    journal().clear();

    std::vector<int> percents;
    int percent = -1;
    bool done = false;
    // The cap of 20 polls stops a pass that never finishes from hanging the test.
    while (!done && percents.size() < 20) {
        done = manager_.loadRenderAssets(percent);
        percents.push_back(percent);
    }
    EXPECT_EQ(percents.front(), 11) << "1 of 9, truncated";
    EXPECT_EQ(percents, (std::vector<int>{11, 22, 33, 44, 55, 66, 77, 88, 100}));
    // Effects are created for every renderable first, then the loaders are prepared in renderable
    // order, then each asset's second stage runs.
    EXPECT_EQ(journal(), (Lines{"createEffects " + name(0), "createEffects " + name(1), "createEffects " + name(2),
                                "prepare " + name(0) + "_loader0", "prepare " + name(0) + "_loader1",
                                "prepare " + name(0) + "_loader2", "prepare " + name(1) + "_loader0",
                                "loadStage2 " + name(0) + "_asset0", "loadStage2 " + name(0) + "_asset1"}));
}

// The queued reflection loadable joins the renderable's own loader. Queueing the finish fills the
// extra loadable's data before the renderables' textures. The pass then has 1 renderable + 2
// loadables + 1 asset = 4 items, 25 % each, and it finishes the extra loadable before the
// renderable's own loader.
TEST_F(RenderableManagerTest, FinishingPassDividesByTheFirstPassTotalsAndFinishesTheExtraLoadable) {
    setUp(0, {.assets = 1, .loadables = 1});
    start({name(0)});
    recording::RecordingLoadable reflection("reflection");
    manager_.queueLoadable(&reflection);
    manager_.queueRenderAssetLoading();
    int percent = 0;
    while (!manager_.loadRenderAssets(percent)) {}
    EXPECT_EQ(percent, 100);
    journal().clear();
    manager_.queueAssetFinishing();
    EXPECT_EQ(journal(), (Lines{"fillData reflection", "fillLoadedTextures " + name(0)}));
    journal().clear();
    std::vector<int> percents;
    bool done = false;
    while (!done && percents.size() < 10) {
        done = manager_.finishRenderAssets(percent);
        percents.push_back(percent);
    }
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100})) << "renderable, two loadables and an asset of 4";
    EXPECT_EQ(journal(), (Lines{"setFrameParameters " + name(0), "finishLoad reflection",
                                "finishLoad " + name(0) + "_loader0", "refreshEffectHandles " + name(0) + "_asset0"}));
}

// Three ways to have nothing to load: an empty root, a file that does not exist, and a root of the
// wrong name. Each gives no renderables, and with nothing to do each pass returns true with 100 on
// its first poll.
TEST_F(RenderableManagerTest, AnEmptyOrMissingFileReportsEveryPassDoneAtOnce) {
    for (const std::string& file : {folder_.write("empty.xml", "<RenderPaths></RenderPaths>\n"),
                                    folder_.path() + "/missing.xml",
                                    folder_.write("wrong.xml", "<Other><BasicCube/></Other>\n")}) {
        // Only init runs here, without registerDescriptions, so this manager leaves nothing in the
        // registry to remove.
        RenderableManager manager(-1024.0f, -1024.0f, 1024.0f, 1024.0f, &pool_);
        manager.init(&renderInterface_, file);
        EXPECT_TRUE(manager.renderables().empty()) << file;
        manager.queueRenderAssetLoading();
        int percent = -1;
        EXPECT_TRUE(manager.loadRenderAssets(percent)) << file;
        EXPECT_EQ(percent, 100);
        manager.queueAssetFinishing();
        percent = -1;
        EXPECT_TRUE(manager.finishRenderAssets(percent));
        EXPECT_EQ(percent, 100);
    }
}

// Every poll logs three lines: the step time, the banner, then the item it loads. Two polls give
// six lines, with the renderable on the first poll and its one asset on the second. The banner is
// matched as written, newline included.
TEST_F(RenderableManagerTest, EachPollLogsTheStepTimeAndTheBannerBeforeWhatItLoads) {
    setUp(0, {.assets = 1});
    start({name(0)});
    manager_.queueRenderAssetLoading();
    LogCapture log;
    int percent = 0;
    manager_.loadRenderAssets(percent);
    manager_.loadRenderAssets(percent);
    ASSERT_EQ(log.lines().size(), 6u);
    EXPECT_NE(log.lines()[0].find("Render Asset Load Time: "), std::string::npos);
    EXPECT_NE(log.lines()[1].find("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX  --- STARTED NEW RENDER ASSET LOADING ----- "
                                  "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\nXXXX"),
              std::string::npos);
    EXPECT_NE(log.lines()[2].find("Renderable Name: " + name(0)), std::string::npos);
    EXPECT_NE(log.lines()[3].find("Render Asset Load Time: "), std::string::npos);
    EXPECT_NE(log.lines()[5].find("Asset Name: " + name(0) + "_asset0"), std::string::npos);
}

// Queueing only sets the flags. loadReloadQueue then loads each renderable's effect loader in file
// order and marks the reload done.
TEST_F(RenderableManagerTest, EffectReloadQueuesEveryRenderablesLoadersAndLoadsThemOnTheWorkerStep) {
    setUp(0, {});
    setUp(1, {});
    start({name(0), name(1)});
    loadEverything();
    journal().clear();
    manager_.queueEffectReload();
    EXPECT_TRUE(manager_.effectReloadQueued());
    EXPECT_FALSE(manager_.effectReloadDone());
    EXPECT_TRUE(journal().empty()) << "nothing loads before the worker step";
    manager_.loadReloadQueue();
    EXPECT_TRUE(manager_.effectReloadDone());
    EXPECT_EQ(journal(), (Lines{"loadFile " + name(0) + "_effect", "loadFile " + name(1) + "_effect"}));
}

// The reload runs in phases: load every texture loader, then every atlas index; prepare one
// loadable per call; fill them all at once; finish one per call. With two loadables, the prepared
// and done flags each turn true only on the third call, and done clears both queued and prepared.
TEST_F(RenderableManagerTest, QualityReloadRunsItsPhasesInOrderOneLoadablePerPoll) {
    setUp(0, {});
    setUp(1, {});
    start({name(0), name(1)});
    loadEverything();
    journal().clear();
    manager_.queueQualityReload();
    EXPECT_TRUE(manager_.qualityReloadQueued());
    manager_.loadQualityReloadQueue();
    EXPECT_EQ(journal(), (Lines{"loadFile " + name(0) + "_texture", "loadFile " + name(1) + "_texture",
                                "loadAtlasIndex " + name(0), "loadAtlasIndex " + name(1)}));
    journal().clear();
    manager_.prepareNextQualityLoadable();
    EXPECT_EQ(journal(), (Lines{"prepare " + name(0) + "_texture"}));
    manager_.prepareNextQualityLoadable();
    EXPECT_FALSE(manager_.qualityReloadPrepared());
    manager_.prepareNextQualityLoadable();
    EXPECT_TRUE(manager_.qualityReloadPrepared());
    EXPECT_EQ(manager_.qualityFinishingList().size(), 2u);
    journal().clear();
    manager_.fillQualityLoadables();
    EXPECT_EQ(journal(), (Lines{"fillData " + name(0) + "_texture", "fillData " + name(1) + "_texture"}));
    journal().clear();
    manager_.finishNextQualityLoadable();
    manager_.finishNextQualityLoadable();
    EXPECT_FALSE(manager_.qualityReloadDone());
    manager_.finishNextQualityLoadable();
    EXPECT_TRUE(manager_.qualityReloadDone());
    EXPECT_FALSE(manager_.qualityReloadQueued());
    EXPECT_FALSE(manager_.qualityReloadPrepared());
    EXPECT_EQ(journal(), (Lines{"finishLoad " + name(0) + "_texture", "finishLoad " + name(1) + "_texture"}));
}

// meshLoadJob hands back the named class's job without running it, and leaves assetsLoaded true
// again after the test switched it off. The steps then run in the journal order below, and each
// one reaches only name(1).
TEST_F(RenderableManagerTest, MeshStepsReachOnlyTheNamedClassAndItsLoadersInTheRightState) {
    setUp(0, {});
    setUp(1, {});
    start({name(0), name(1)});
    loadEverything();
    journal().clear();
    manager_.setAssetsLoaded(false);
    const std::function<void()> load = manager_.meshLoadJob(name(1), "meshes/", "tree.x");
    EXPECT_TRUE(manager_.assetsLoaded());
    ASSERT_TRUE(load) << "the named class has a job";
    EXPECT_TRUE(journal().empty()) << "making the job ran it";
    load();
    EXPECT_TRUE(manager_.prepareMeshByName(name(1), "meshes/", "tree.x"));
    const std::function<void()> fill = manager_.meshFillJob(name(1), "meshes/", "tree.x");
    ASSERT_TRUE(fill);
    fill();
    EXPECT_TRUE(manager_.finishMeshByName(name(1), "meshes/", "tree.x"));
    const std::string mesh = name(1) + "_mesh";
    EXPECT_EQ(journal(), (Lines{"loadMeshAsset " + name(1) + " meshes/tree.x", "loadFile " + mesh,
                                "adoptMeshAsset " + name(1) + " meshes/tree.x", "prepare " + mesh,
                                "loadMeshOnDevice " + name(1) + " meshes/tree.x",
                                "fillMeshTextures " + name(1) + " meshes/tree.x", "finishLoad " + mesh,
                                "setUpMeshEffect " + name(1) + " meshes/tree.x"}));
    // A second prepare and finish of the same mesh skip the loader, because it is already loaded.
    journal().clear();
    manager_.prepareMeshByName(name(1), "meshes/", "tree.x");
    manager_.finishMeshByName(name(1), "meshes/", "tree.x");
    EXPECT_EQ(linesStartingWith("prepare").size() + linesStartingWith("finishLoad").size(), 0u)
        << "a loaded loader is neither prepared nor finished again";
}

// An unknown asset name leaves the query unanswered. With the right name the answer is ready at
// once. The hand-off then brings the asset's two points and three indices to the update side and
// clears the request; the 9, 9, 9 point set beforehand is not what arrives.
TEST_F(RenderableManagerTest, VertexQueryAnswersFromTheNamedAssetAndUnknownNamesStayUnanswered) {
    setUp(0, {.assets = 1});
    start({name(0)});
    loadEverything();
    renderInterface_.vertexQueryRequest = 1;
    renderInterface_.vertexQueryAssetName = "nothing";
    manager_.applySettings(0.0f);
    EXPECT_EQ(renderInterface_.vertexQueryReady, 0);
    renderInterface_.vertexQueryAssetName = name(0) + "_asset0";
    renderInterface_.vertexQueryPointsRender = {{9, 9, 9}};
    manager_.applySettings(0.0f);
    EXPECT_EQ(renderInterface_.vertexQueryReady, 1);
    handOff();
    EXPECT_EQ(renderInterface_.vertexQueryPoints, (std::vector<std::array<float, 3>>{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(renderInterface_.vertexQueryIndices, (std::vector<std::uint32_t>{0, 1, 1}));
    EXPECT_EQ(renderInterface_.vertexQueryRequest, 0);
}

TEST_F(RenderableManagerTest, LightmapToggleHandsTheScenesPointLightsToLightmappedClassesOnly) {
    setUp(0, {.usesLightmaps = true});
    setUp(1, {});
    start({name(0), name(1)});
    loadEverything();
    for (int i = 0; i < 2; ++i) renderInterface_.createLight(kPointLightType);
    handOff();
    // The added lights are cleared from lightsToAdd by hand after they are given to the manager.
    for (RenderInterface::RenderableObject* light : renderInterface_.lightsToAdd()) manager_.addLight(light);
    renderInterface_.lightsToAdd().clear();
    journal().clear();
    // Both requests cross in one hand-off. Of the two applySettings calls, the toggle reaches only
    // the lightmapped class, with its 2 point lights, and the rebuild runs once.
    renderInterface_.lightmapToggleRequest = 1;
    renderInterface_.lightmapRebuildRequest = 1;
    handOff();
    manager_.applySettings(0.0f);
    manager_.applySettings(0.0f);
    EXPECT_EQ(linesStartingWith("toggleLightmapTechnique"), (Lines{"toggleLightmapTechnique " + name(0) + " 2"}));
    EXPECT_EQ(linesStartingWith("rebuildLightmaps"), (Lines{"rebuildLightmaps " + name(0)}));
}

// Each light type lands in its own place: the point light in pointLights, the directional light as
// directionalLight, and the third type only as a record with no light. Removing a light a second
// time returns false, and once both lights are gone only the third type's record is left.
TEST_F(RenderableManagerTest, LightsByTypeNameEachGetARecordAndLeaveWithIt) {
    start({});
    RenderInterface::RenderableObject* point = renderInterface_.createLight(kPointLightType);
    RenderInterface::RenderableObject* directional = renderInterface_.createLight(kDirectionalLightType);
    ASSERT_NE(point, nullptr);
    ASSERT_NE(directional, nullptr);
    // lamp_post is registered by hand here, so the test removes it itself at the end.
    registerParameterDescription(registry_, new ParameterDescription("lamp_post", &pool_, true));
    RenderInterface::RenderableObject* other = renderInterface_.createRenderObject("lamp_post", nullptr);
    handOff();
    manager_.addLight(point);
    manager_.addLight(directional);
    manager_.addLight(other);
    EXPECT_EQ(manager_.pointLights().size(), 1u);
    EXPECT_NE(manager_.directionalLight(), nullptr);
    ASSERT_EQ(manager_.tree()->lightRecords().size(), 3u);
    EXPECT_EQ(manager_.tree()->lightRecords()[2]->light, nullptr) << "another type gets a record without a light";
    EXPECT_EQ(point->waiting, 0);
    EXPECT_TRUE(manager_.removeLight(directional));
    EXPECT_EQ(manager_.directionalLight(), nullptr);
    EXPECT_TRUE(manager_.removeLight(point));
    EXPECT_TRUE(manager_.pointLights().empty());
    EXPECT_FALSE(manager_.removeLight(point));
    EXPECT_EQ(manager_.tree()->lightRecords().size(), 1u);
    registry_.remove("lamp_post");
}

// The instance at the origin is in view, hidden sits 40 units behind the camera, and the light
// type has no asset, so it is left waiting.
TEST_F(RenderableManagerTest, InstancesAreCulledIntoTheirAssetAndRemovedFromEveryList) {
    setUp(0, {.assets = 2});
    start({name(0)});
    loadEverything();
    RenderInterface::RenderableObject* seen = renderInterface_.createRenderObject(name(0) + "_asset0", nullptr);
    // The matrix is row-major with the translation in the last row, as lookAtLH's matrices are. It
    // puts the instance at z = -50, behind an eye at z = -10 that looks towards +z.
    const float behind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -50, 1};
    RenderInterface::RenderableObject* hidden = renderInterface_.createRenderObject(name(0) + "_asset1", behind);
    RenderInterface::RenderableObject* unknown = renderInterface_.createRenderObject(kPointLightType, nullptr);
    handOff();
    journal().clear();
    for (RenderInterface::RenderableObject* object : {seen, hidden, unknown}) manager_.addInstanceByName(object);
    EXPECT_EQ(journal(), (Lines{"onInstanceAdded " + name(0) + "_asset0", "onInstanceAdded " + name(0) + "_asset1"}));
    EXPECT_EQ(manager_.instanceCount(), 2u);
    EXPECT_EQ(unknown->waiting, 1) << "a type with no asset is not added";
    lookAtOrigin();
    manager_.update();
    RenderableAsset* seenAsset = manager_.findAsset(name(0) + "_asset0");
    RenderableAsset* hiddenAsset = manager_.findAsset(name(0) + "_asset1");
    EXPECT_EQ(seenAsset->visibleInstances.size(), 1u);
    EXPECT_TRUE(hiddenAsset->visibleInstances.empty());

    // Removing takes the instance out of its asset's lists and out of the tree, and a second
    // removal returns false. removeAllInstances empties the rest, yet removing hidden afterwards
    // still returns true.
    EXPECT_TRUE(manager_.removeInstance(seen));
    EXPECT_TRUE(seenAsset->instances.empty());
    EXPECT_TRUE(seenAsset->visibleInstances.empty());
    EXPECT_EQ(manager_.tree()->records().size(), 1u);
    EXPECT_FALSE(manager_.removeInstance(seen));
    manager_.removeAllInstances();
    EXPECT_TRUE(manager_.tree()->records().empty());
    EXPECT_TRUE(hiddenAsset->instances.empty());
    EXPECT_TRUE(manager_.removeInstance(hidden)) << "still known after its instance went with the assets";
}

// The draw test runs on the gfxtest::GfxTest fixture and builds its own registry, pool, render
// interface and manager.
class RenderableManagerDrawTest : public gfxtest::GfxTest {};

TEST_F(RenderableManagerDrawTest, DrawWithoutADirectionalLightDrawsNothingButClosesItsEvent) {
    ParameterDescriptionRegistry registry;
    ThreadResourcePool pool("renderPool");
    RenderInterface renderInterface(&registry, &pool, 64, 48, "");
    renderInterface.setOwnerThreadId(platform::currentThreadId());
    recording::setups()[name(0)] = {.assets = 1};
    TempFolder folder;
    RenderableManager manager(-1024.0f, -1024.0f, 1024.0f, 1024.0f, &pool);
    // The group element here has no Path child.
    manager.init(&renderInterface,
                 folder.write("paths.xml", "<RenderPaths><" + name(0) + "/></RenderPaths>\n"));
    manager.registerDescriptions(registry);
    journal().clear();
    PassContext context;
    // The perf events already open before drawing are counted, so each draw can be checked to
    // close every event it opens.
    const int before = gfx::openPerfEvents();
    manager.draw(&context, DrawPass::Colour, 0.016f);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(gfx::openPerfEvents(), before);

    RenderInterface::RenderableObject* sun = renderInterface.createLight(kDirectionalLightType);
    renderInterface.swapFrame();
    manager.addLight(sun);
    manager.draw(nullptr, DrawPass::Colour, 0.016f);
    EXPECT_TRUE(journal().empty()) << "no pass context, no pass";
    // -1 is a marker that the recording renderable overwrites with the open event count while it
    // draws. That count must be one more than before, for the manager's own event.
    recording::RecordingRenderable::openEventsWhileDrawing = -1;
    manager.draw(&context, DrawPass::Shadow, 0.016f);
    EXPECT_EQ(journal(), (Lines{"drawPass " + name(0) + " 0"})) << "an asset with nothing visible is not begun";
    EXPECT_EQ(gfx::openPerfEvents(), before);
    EXPECT_EQ(recording::RecordingRenderable::openEventsWhileDrawing, before + 1)
        << "the renderables draw inside the manager's event";
    manager.removeDescriptions(registry);
}

} // namespace
