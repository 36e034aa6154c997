// Frames of the mesh renderables at 320x240 on the offscreen driver (the shadow, depth and colour
// passes), each beside frames that only clear and present on the same device, in the same run:
// 2,000 static crates drawn from their batches (the counters give the batch build's wall and CPU
// milliseconds, the batches, the tree cells holding crates and the draws of a colour pass), and
// 1,000 dynamic crates drawn batched (one instanced draw per subset) and, for comparison, one draw
// per instance, with the draws of a colour pass each way and the ratio of their frames. llvmpipe
// runs every instance's vertex work either way, so batching saves draws more than time. Each case
// prints milliseconds per frame of wall time (median of 200 frames) and of CPU time over all the
// process's threads.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/parameter_description.h"
#include "app/thread_resource_pool.h"
#include "frame_cost.h"
#include "platform/gfx/graphics_system.h"
#include "platform/gfx/math_matrix.h"
#include "platform/paths.h"
#include "platform/thread.h"
#include "render/base_renderable.h"
#include "render/device_global.h"
#include "render/light_parameters.h"
#include "render/render_interface.h"
#include "render/renderable_manager.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/static_mesh_renderable.h"
#include "scene/static_renderable_batch.h"

extern "C" void zoderud_link_scene_renderables();

namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

// The offscreen device and, for a scene, the render interface and a renderable manager over a
// render paths file of one class with the crate's folder, loaded the way the game state loads it.
class MeshBench {
public:
    explicit MeshBench(const char* className, bool instancing) {
        platform::setCurrentDirectory(ZODERUD_SOURCE_DIR);
        zoderud_link_scene_renderables();
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("bench", 0, 0, int(kWidth), int(kHeight), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        system_ = gfx::GraphicsSystem::create();
        gfx::PresentParameters parameters;
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        parameters.enableAutoDepthStencil = true;
        parameters.autoDepthStencilFormat = gfx::Format::D24S8;
        parameters.presentationInterval = gfx::PresentInterval::Immediate;
        if (!window_ || !system_ ||
            failed(system_->createDevice(0, gfx::DeviceType::Hal, window_, 0, parameters, &deviceGlobal)))
            return;
        createVertexDeclarations();
        renderInterface_ = std::make_unique<RenderInterface>(&registry_, &pool_, kWidth, kHeight, ZODERUD_SOURCE_DIR);
        renderInterface_->setOwnerThreadId(platform::currentThreadId());
        renderInterface_->parameterManager()->setOwnerThreadId(platform::currentThreadId());
        renderInterface_->setRenderSettings(kWidth, kHeight, 0, 0, 0, 0, 0, instancing, 0, 0, 0, 0, "High", "Low", "", "",
                                            0, 0);
        renderInterface_->swapFrame();
        ready_ = true;
        if (!className) return;
        const std::string paths = "/tmp/zoderud_bench_meshes_" + std::to_string(::getpid()) + ".xml";
        std::ofstream(paths) << "<RenderPaths><" << className << "><Path path=\"Data/graphics/3d/meshes/dynamic/\"/></"
                             << className << "></RenderPaths>\n";
        manager_ = std::make_unique<RenderableManager>(-1024.0f, -1024.0f, 1024.0f, 1024.0f, &pool_);
        manager_->init(renderInterface_.get(), paths);
        std::remove(paths.c_str());
        manager_->registerDescriptions(registry_);
        manager_->queueRenderAssetLoading();
        int percent = 0;
        while (!manager_->loadRenderAssets(percent)) {}
        manager_->queueAssetFinishing();
        while (!manager_->finishRenderAssets(percent)) {}
        light_ = renderInterface_->createLight(kDirectionalLightType);
        lookDownAtTheCrates();
    }
    MeshBench(const MeshBench&) = delete;
    MeshBench& operator=(const MeshBench&) = delete;
    ~MeshBench() {
        if (manager_) {
            manager_->removeAllInstances();
            for (BaseRenderable* renderable : manager_->renderables()) renderable->releaseAssets();
            manager_->removeDescriptions(registry_);
            manager_->shutdown();
        }
        manager_.reset();
        renderInterface_.reset();
        if (ready_) releaseVertexDeclarations();
        gfx::safeRelease(deviceGlobal);
        if (system_) system_->release();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool ready() const { return ready_ && (!manager_ || !manager_->renderables().empty()); }

    // Crates on a square grid two units apart, centred on the origin.
    void addCrates(int count) {
        int side = 1;
        while (side * side < count) ++side;
        for (int i = 0; i < count; ++i) {
            const gfx::Matrix placed = gfx::rotationYMatrix(0.3f * float(i % 7)) *
                                       gfx::translationMatrix(2.0f * float(i % side - side / 2), 0.0f,
                                                              2.0f * float(i / side - side / 2));
            renderInterface_->createRenderObject("Mesh_crate", placed.data());
        }
        handOff();
    }
    // The hand-off: the queued objects and lights join the scene.
    void handOff() {
        renderInterface_->swapFrame();
        for (RenderInterface::RenderableObject* object : renderInterface_->objectsToAdd()) manager_->addInstanceByName(object);
        renderInterface_->objectsToAdd().clear();
        for (RenderInterface::RenderableObject* light : renderInterface_->lightsToAdd()) manager_->addLight(light);
        renderInterface_->lightsToAdd().clear();
    }

    void clearAndPresent() {
        gfx::Device* device = deviceGlobal;
        device->clear(gfx::Clear::Target | gfx::Clear::ZBuffer, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        device->endScene();
        device->present();
    }
    // The passes of a frame with shadows on (shadow, depth, colour), all into the back buffer,
    // then what the game state runs after them: instance updates, culling and the instanced
    // arrays. The settings leave shadows, ambient occlusion and post-processing off, so the effects
    // are compiled without them and no shadow map, blur or occlusion chain is drawn or sampled.
    void sceneFrame() {
        gfx::Device* device = deviceGlobal;
        device->clear(gfx::Clear::Target | gfx::Clear::ZBuffer, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        for (DrawPass pass : kFramePassOrder) {
            device->clear(gfx::Clear::ZBuffer, 0, 1.0f, 0);
            manager_->draw(&context_, pass, 1.0f / 60.0f);
        }
        device->endScene();
        device->present();
        manager_->setCameraFrame(renderInterface_->cameraBlock());
        manager_->applySettings(1.0f / 60.0f);
        manager_->update();
    }

    RenderableManager& manager() { return *manager_; }

private:
    void lookDownAtTheCrates() {
        RenderInterface::CameraBlock& frame = renderInterface_->cameraBlock();
        const gfx::Vector3 eye{0.0f, 80.0f, -60.0f};
        const gfx::Matrix view = gfx::lookAtLH(eye, {0, 0, 0}, {0, 1, 0});
        std::copy(&view.m[0][0], &view.m[0][0] + 16, frame.view);
        frame.eyePosition[0] = eye.x, frame.eyePosition[1] = eye.y, frame.eyePosition[2] = eye.z;
        frame.target[0] = frame.target[1] = frame.target[2] = 0.0f;
        frame.lightDirection[0] = 0.3f, frame.lightDirection[1] = -1.0f, frame.lightDirection[2] = 0.5f;
        frame.perspective = 1;
        manager_->setAspect(float(kWidth) / float(kHeight));
        manager_->onResetDevice();
        manager_->setCameraFrame(frame);
        handOff();
    }

    ParameterDescriptionRegistry registry_;
    ThreadResourcePool pool_{"renderPool"};
    std::unique_ptr<RenderInterface> renderInterface_;
    std::unique_ptr<RenderableManager> manager_;
    RenderInterface::RenderableObject* light_ = nullptr;
    PassContext context_;
    SDL_Window* window_ = nullptr;
    gfx::GraphicsSystem* system_ = nullptr;
    bool ready_ = false;
};

// The case's frame beside the clear-and-present frame measured before it on the same device.
void report(benchmark::State& state, const char* name, const FrameCost& baseline, const FrameCost& frame) {
    countFrameCost(state, "clear_present", baseline);
    countFrameCost(state, "frame", frame);
    std::printf("%s: %.3f ms wall, %.3f ms CPU; clear and present: %.3f ms wall, %.3f ms CPU (wall: median of %d "
                "frames; CPU: the process's over all threads, per frame)\n",
                name, frame.wallMs, frame.cpuMs, baseline.wallMs, baseline.cpuMs, framesMeasured());
}

void BM_StaticCrates2000(benchmark::State& state) {
    MeshBench bench(StaticMeshRenderable::kClassName, true);
    if (!bench.ready()) return state.SkipWithError("no offscreen device or no static mesh renderable");
    auto* statics = static_cast<StaticMeshRenderable*>(bench.manager().renderables().front());
    // The build: the crates join the tree and their batches, then the frames until every batch
    // with crates has been baked.
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    bench.addCrates(2000);
    std::set<const void*> cells;
    for (int i = 0; i < 10; ++i) {
        bench.sceneFrame();
        cells.clear();
        for (StaticRenderableBatch* batch : statics->batches())
            if (batch->count() > 0) cells.insert(batch->cell());
        if (statics->batchBuildCount() >= cells.size() && !cells.empty()) break;
    }
    const double buildWallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    const double buildCpuMs = processCpuMs() - cpuStart;
    for (auto _ : state) {
        const FrameCost baseline = measureFrames([&] { bench.clearAndPresent(); });
        report(state, "2,000 static crates", baseline, measureFrames([&] { bench.sceneFrame(); }));
    }
    state.counters["build_wall_ms"] = buildWallMs;
    state.counters["build_cpu_ms"] = buildCpuMs;
    state.counters["batches"] = double(statics->batches().size());
    state.counters["cells_with_crates"] = double(cells.size());
    state.counters["draws_per_pass"] = double(statics->lastColourPassDraws());
}

// The colour pass's draws of the last frame, over every dynamic mesh.
std::uint32_t colourPassDraws(RenderableManager& manager) {
    std::uint32_t draws = 0;
    for (BaseRenderable* renderable : manager.renderables()) {
        for (RenderableAsset* asset : renderable->assets) {
            if (const auto* mesh = dynamic_cast<const DynamicMeshRenderableAsset*>(asset)) draws += mesh->drawnSubsets();
        }
    }
    return draws;
}

struct DynamicCratesFrame {
    FrameCost cost;
    std::uint32_t draws = 0;
};
// The batched way's frame, kept for the comparison that follows it in the same run.
DynamicCratesFrame batchedCrates;

DynamicCratesFrame dynamicCrates(benchmark::State& state, bool batched) {
    DynamicCratesFrame result;
    MeshBench bench("DynamicMeshRenderable", batched);
    if (!bench.ready()) {
        state.SkipWithError("no offscreen device or no dynamic mesh renderable");
        return result;
    }
    bench.addCrates(1000);
    for (auto _ : state) {
        const FrameCost baseline = measureFrames([&] { bench.clearAndPresent(); });
        result.cost = measureFrames([&] { bench.sceneFrame(); });
        result.draws = colourPassDraws(bench.manager());
        report(state, batched ? "1,000 dynamic crates batched" : "1,000 dynamic crates one draw per instance", baseline,
               result.cost);
    }
    state.counters["crates"] = 1000;
    state.counters["colour_pass_draws"] = result.draws;
    return result;
}

void BM_DynamicCrates1000Batched(benchmark::State& state) { batchedCrates = dynamicCrates(state, true); }
// The comparison: the same crates with one draw per instance.
void BM_DynamicCrates1000OneDrawPerInstance(benchmark::State& state) {
    const DynamicCratesFrame perInstance = dynamicCrates(state, false);
    if (batchedCrates.cost.cpuMs <= 0.0 || perInstance.cost.cpuMs <= 0.0) return;
    std::printf("dynamic crates: %u draws a colour pass batched, %u one draw per instance; one draw per instance "
                "takes %.2f times the batched frame's CPU time (%.2f times its wall time)\n",
                batchedCrates.draws, perInstance.draws, perInstance.cost.cpuMs / batchedCrates.cost.cpuMs,
                perInstance.cost.wallMs / batchedCrates.cost.wallMs);
}

#define MESH_BENCHMARK(name) BENCHMARK(name)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond)

MESH_BENCHMARK(BM_StaticCrates2000);
MESH_BENCHMARK(BM_DynamicCrates1000Batched);
MESH_BENCHMARK(BM_DynamicCrates1000OneDrawPerInstance);

} // namespace
