// Deleting many scene objects in one hand-off: a renderable manager holding 16,000 props spread
// over the map, a camera over the middle of it (so the deleted instances are in the visible lists
// too), from which 1,600 and then all 16,000 are destroyed through the render interface and
// deleted at once, as the game state's hand-off deletes them. Rounds of each kind in turns, each
// on a scene built anew (not timed); prints the median wall and mean CPU milliseconds over all
// threads per deletion batch, and the ratio of the two batches, whose size differs tenfold: one
// that grows with the square of the number would be about 100.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <list>
#include <memory>
#include <random>
#include <vector>

#include "app/parameter_description.h"
#include "app/parameter_manager.h"
#include "app/thread_resource_pool.h"
#include "app/typed_parameters.h"
#include "bench_renderable.h"
#include "frame_cost.h"
#include "platform/gfx/math_matrix.h"
#include "platform/paths.h"
#include "platform/thread.h"
#include "render/base_renderable.h"
#include "render/render_interface.h"
#include "render/renderable_asset.h"
#include "render/renderable_manager.h"
#include "support/scene_test_assets.h"

namespace {

constexpr int kObjects = 16000;
constexpr int kFewer = 1600;
constexpr float kMapHalf = 1024.0f;

// The manager's tree over the map with one two-unit prop asset, its render objects made on this
// thread (the update side and the render side in one) and culled once from above the middle.
class Scene {
public:
    Scene() : pool_("renderPool"), registry_(&pool_), renderInterface_(&registry_, &pool_, 1024, 768, "."),
              manager_(-kMapHalf, -kMapHalf, kMapHalf, kMapHalf, &pool_) {
        renderInterface_.setOwnerThreadId(platform::currentThreadId());
        renderInterface_.parameterManager()->setOwnerThreadId(platform::currentThreadId());
        auto* description = new ParameterDescription("prop", &pool_, true);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        MatrixValue origin;
        std::copy(identity, identity + 16, origin.begin());
        description->addParameter(new MatrixParameter("matrix", origin, false, &pool_, nullptr),
                                  static_cast<std::uint32_t>(ParameterKind::Matrix));
        registerParameterDescription(registry_, description);
        // No render paths file: the manager has its tree and frustum and no renderables.
        manager_.init(&renderInterface_, "no_render_paths.xml");
        asset_ = new scenetest::TestAsset("prop", &renderable_, {-1, -1, -1}, {1, 1, 1});
        renderable_.assets.push_back(asset_);
        manager_.registerAsset(asset_);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-kMapHalf + 2.0f, kMapHalf - 2.0f);
        for (int i = 0; i < kObjects; ++i) {
            const gfx::Matrix placed = gfx::translationMatrix(spread(random), 0.0f, spread(random) / 8.0f);
            objects_.push_back(renderInterface_.createRenderObject("prop", placed.data()));
        }
        renderInterface_.parameterManager()->sync();
        for (RenderInterface::RenderableObject* object : objects_) manager_.addInstance(object, asset_);
        std::shuffle(objects_.begin(), objects_.end(), random);
        RenderInterface::CameraBlock& camera = renderInterface_.cameraBlock();
        const gfx::Matrix view = gfx::lookAtLH({0, 30, -40}, {0, 0, 20}, {0, 1, 0});
        std::copy(view.data(), view.data() + 16, camera.view);
        camera.eyePosition[1] = 30, camera.eyePosition[2] = -40, camera.target[2] = 20;
        camera.perspective = 1;
        manager_.setAspect(1024.0f / 768.0f);
        manager_.onResetDevice();
        manager_.setCameraFrame(camera);
        manager_.update();
    }
    ~Scene() { manager_.shutdown(); }

    std::size_t visible() const { return asset_->visibleInstances.size(); }
    // The update side destroys the first count objects (in a shuffled order, all of one type),
    // and the hand-off takes them out of the scene in one batch.
    void remove(int count) {
        for (auto object = objects_.begin(); object != objects_.begin() + count; ++object)
            renderInterface_.destroyRenderObject(*object);
        const std::list<RenderInterface::RenderableObject*>& doomed = renderInterface_.objectsToDelete();
        manager_.removeInstances({doomed.begin(), doomed.end()});
    }

private:
    ThreadResourcePool pool_;
    ParameterDescriptionRegistry registry_;
    RenderInterface renderInterface_;
    RenderableManager manager_;
    BenchRenderable renderable_;
    scenetest::TestAsset* asset_ = nullptr;
    std::vector<RenderInterface::RenderableObject*> objects_;
};

// Wall and CPU milliseconds of deleting count objects, on a scene of its own.
FrameCost deletionCost(int count, std::size_t& visible) {
    Scene scene;
    visible = scene.visible();
    const double cpuStart = processCpuMs();
    const auto start = std::chrono::steady_clock::now();
    scene.remove(count);
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {wall, processCpuMs() - cpuStart};
}

void BM_DeleteManyInOneHandOff(benchmark::State& state) {
    platform::setCurrentDirectory(ZODERUD_SOURCE_DIR);
    const int rounds = std::getenv("ZODERUD_BENCH_SMOKE") ? 1 : 9;
    FrameCost fewer, all;
    std::size_t visible = 0;
    for (auto _ : state) {
        // In turns, so that a change in the machine's load falls on both alike.
        std::vector<FrameCost> fewerRuns, allRuns;
        for (int turn = 0; turn < rounds; ++turn) {
            fewerRuns.push_back(deletionCost(kFewer, visible));
            allRuns.push_back(deletionCost(kObjects, visible));
        }
        const auto median = [](std::vector<FrameCost> runs) {
            std::sort(runs.begin(), runs.end(), [](const FrameCost& a, const FrameCost& b) { return a.wallMs < b.wallMs; });
            FrameCost cost = runs[runs.size() / 2];
            cost.cpuMs = 0.0;
            for (const FrameCost& run : runs) cost.cpuMs += run.cpuMs / double(runs.size());
            return cost;
        };
        fewer = median(fewerRuns);
        all = median(allRuns);
    }
    countFrameCost(state, "delete_1600", fewer);
    countFrameCost(state, "delete_16000", all);
    state.counters["ratio_wall"] = all.wallMs / fewer.wallMs;
    state.counters["ratio_cpu"] = all.cpuMs / fewer.cpuMs;
    state.counters["visible"] = double(visible);
    std::printf("of %d objects (%zu visible): deleting %d took %.3f ms wall, %.3f ms CPU; all %d took %.3f ms wall, "
                "%.3f ms CPU: %.2f times (wall), %.2f times (CPU); goal: at most 12\n",
                kObjects, visible, kFewer, fewer.wallMs, fewer.cpuMs, kObjects, all.wallMs, all.cpuMs,
                all.wallMs / fewer.wallMs, all.cpuMs / fewer.cpuMs);
}
BENCHMARK(BM_DeleteManyInOneHandOff)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
