// Mesh files asked for at run time beside the frames of a still scene: two plain grid ".x" files,
// of 4.5 MB (62,500 vertices) and of 20 MB (65,025), written in a folder of the run's own beside a copy of
// the shipped dynamic folder's atlases, both requested at once. Their objects stand out of view, so
// every frame draws the same lit crate while the files load on the loader worker and reach the
// device. One run: the still frame's cost (median wall, and CPU per frame over all threads and on
// the render thread alone, of 200 frames taken first, and the largest of those as the machine's
// own spread), then every frame of the loads as ratios to it (wall, all threads' CPU: the worker's
// parsing beside the frame is in the latter) and the largest of each. Goal: no frame over 1.5
// times a still frame and none over 16 ms. Then the floor, in the same run: the bare program
// parse_beside_frames, whose still frame is made to cost the program's, takes its frames beside a
// plain thread reading and tokenising the large file, at the default policy (the loader worker's)
// and under SCHED_IDLE; its median, 99th percentile and largest are printed beside the program's,
// and whether the program's are within the bare program's under the same policy. SCHED_IDLE shows
// what a worker that gave up its core to any thread woken beside it would buy on llvmpipe, whose
// rasteriser threads a frame waits for; the worker does not use it, since a machine busy on every
// core would then leave it no time at all, and a device loss waits for it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_cost.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_vector.h"
#include "platform/paths.h"
#include "render/base_render_state.h"
#include "render/render_interface.h"
#include "render/render_state_game.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/dynamic_mesh_renderable.h"
#include "support/grid_x_file.h"
#include "support/scene_harness.h"

extern "C" void zoderud_link_scene_renderables();

namespace {

const std::string kDynamicFolder = "Data/graphics/3d/meshes/dynamic/";

double threadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1000.0 + double(time.tv_nsec) / 1.0e6;
}

struct FrameSample {
    double wallMs = 0.0;
    double cpuMs = 0.0;
    double renderThreadCpuMs = 0.0;
    // The two requests' steps after the frame (RenderableObject::meshLoadStage).
    std::uint32_t steps[2] = {0, 0};
};

// The scene harness's real render task, driven from the benchmark's thread as the tests drive it.
class MeshRequestScene : public scenetest::SceneHarness {
public:
    using SceneHarness::folder;
    using SceneHarness::frame;
    void TestBody() override {}

    bool start() {
        open(scenetest::SceneSettings{.width = 320, .height = 240, .postProcessing = false});
        if (HasFatalFailure()) return false;
        loadScene(folder().write("render_paths.xml", std::string("<RenderPaths><") + DynamicMeshRenderable::kClassName +
                                                         "><Path path=\"" + kDynamicFolder + "\"/></" +
                                                         DynamicMeshRenderable::kClassName + "></RenderPaths>\n"));
        if (HasFatalFailure()) return false;
        enterScene();
        if (HasFatalFailure()) return false;
        setGameStateStatus(BaseState::Running);
        addDirectionalLight();
        setCamera({2.2f, 2.6f, -3.0f}, {0.0f, 0.0f, 0.0f}, gfx::normalize(gfx::Vector3{-0.25f, -1.0f, 0.6f}));
        renderInterface().createRenderObject("Mesh_crate", gfx::identityMatrix().data());
        return !HasFatalFailure();
    }
    // The update side asks for an object of a type of its own whose mesh is the file: it waits in
    // the mesh queue, far behind the camera.
    RenderInterface::RenderableObject* request(const std::string& folder, const std::string& baseName) {
        const std::string type = "Mesh_" + baseName;
        registerDynamicMeshDescription(registry(), nullptr, type);
        const gfx::Matrix behind = gfx::translationMatrix(0.0f, 0.0f, -900.0f);
        RenderInterface::RenderableObject* object = renderInterface().createRenderObject(type, behind.data());
        renderInterface().objectsToAdd().remove(object);
        object->renderableClassName = DynamicMeshRenderable::kClassName;
        object->folder = folder;
        object->fileName = baseName + ".x";
        renderInterface().meshObjectsToLoad().push_back(object);
        return object;
    }
    bool requestsLeft() { return !renderInterface().meshObjectsToLoad().empty() || gameState().loadInFlight(); }
    FrameSample timedFrame() {
        const double cpu = processCpuMs();
        const double threadCpu = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        frame();
        return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                processCpuMs() - cpu, threadCpuMs() - threadCpu};
    }
};

// Frames' wall times as ratios to a still frame's.
struct FrameRatios {
    double median = 0.0, p99 = 0.0, largest = 0.0;
};

// The bare program's frames beside a thread reading the file, at the default policy and under
// SCHED_IDLE; false when it could not run.
struct BareFloor {
    FrameRatios byPolicy[2];
    double stillMs = 0.0;
    int passes = 0;
    bool ran = false;
};

BareFloor runBareFloor(const std::string& file, double stillMs) {
    BareFloor floor;
    const std::string bare = platform::executableDirectory() + "/parse_beside_frames";
    if (!platform::isRegularFile(bare)) return floor;
    char target[32];
    std::snprintf(target, sizeof target, "%.3f", stillMs);
    std::FILE* output = popen(("'" + bare + "' '" + file + "' " + target).c_str(), "r");
    if (!output) return floor;
    char line[256];
    int kinds = 0;
    while (std::fgets(line, sizeof line, output)) {
        char kind[16] = {};
        FrameRatios ratios;
        if (std::sscanf(line, "still %lf %d", &floor.stillMs, &floor.passes) == 2) continue;
        if (std::sscanf(line, "%15s %lf %lf %lf", kind, &ratios.median, &ratios.p99, &ratios.largest) != 4) continue;
        const int policy = std::strcmp(kind, "idle") == 0 ? 1 : 0;
        floor.byPolicy[policy] = ratios;
        ++kinds;
    }
    floor.ran = pclose(output) == 0 && kinds == 2 && floor.passes > 0;
    return floor;
}

void BM_MeshRequestsBesideAStillScene(benchmark::State& state) {
    platform::setCurrentDirectory(ZODERUD_SOURCE_DIR);
    zoderud_link_scene_renderables();
    const bool smoke = std::getenv("ZODERUD_BENCH_SMOKE") != nullptr;
    for (auto _ : state) {
        MeshRequestScene scene;
        if (!scene.start()) {
            state.SkipWithError("the scene did not start");
            return;
        }
        const std::string grids = scene.folder().path() + "grids/";
        std::filesystem::copy(kDynamicFolder, grids, std::filesystem::copy_options::recursive);
        // 250 x 250 vertices of positions is 4.5 MB of text. The reader takes at most 65,535
        // vertices (16-bit indices): 255 x 255 with normals and coordinates, at 22 decimals, is
        // 20 MB. A tenth of the side for the smoke run.
        const std::size_t smallBytes = writeGridFile(grids + "grid_small.x", smoke ? 25 : 250, 6, false);
        const std::size_t largeBytes = writeGridFile(grids + "grid_large.x", smoke ? 25 : 255, 22, true);

        for (int i = 0; i < 30; ++i) scene.frame();
        std::vector<double> stillWall, stillThread;
        double stillCpu = 0.0;
        const int stillFrames = framesMeasured();
        for (int i = 0; i < stillFrames; ++i) {
            const FrameSample sample = scene.timedFrame();
            stillWall.push_back(sample.wallMs);
            stillThread.push_back(sample.renderThreadCpuMs);
            stillCpu += sample.cpuMs / stillFrames;
        }
        const FrameSample still{median(stillWall), stillCpu, median(stillThread)};
        // What the machine does to frames that do the same work: the still frames' own largest.
        const double stillWallSpread = *std::max_element(stillWall.begin(), stillWall.end()) / still.wallMs;
        const double stillThreadSpread = *std::max_element(stillThread.begin(), stillThread.end()) / still.renderThreadCpuMs;

        RenderInterface::RenderableObject* requests[2] = {scene.request(grids, "grid_small"),
                                                          scene.request(grids, "grid_large")};
        std::vector<FrameSample> loading;
        const auto timedFrame = [&] {
            FrameSample sample = scene.timedFrame();
            for (int r = 0; r < 2; ++r) sample.steps[r] = requests[r]->meshLoadStage;
            loading.push_back(sample);
        };
        const auto began = std::chrono::steady_clock::now();
        while (scene.requestsLeft() && std::chrono::steady_clock::now() - began < std::chrono::minutes(5)) timedFrame();
        const bool finished = !scene.requestsLeft();
        // A few frames after the last step: what the new assets leave behind.
        for (int i = 0; i < 10; ++i) timedFrame();

        std::printf("files: %.2f MB and %.2f MB; still frame (median of %d): %.3f ms wall, %.3f ms CPU over all "
                    "threads, %.3f ms CPU on the render thread\n",
                    double(smallBytes) / 1e6, double(largeBytes) / 1e6, stillFrames, still.wallMs, still.cpuMs,
                    still.renderThreadCpuMs);
        std::printf("the largest still frame: %.2f times the median by wall, %.2f times by render-thread CPU\n",
                    stillWallSpread, stillThreadSpread);
        // The frames over the goal, with the requests' steps after each (0 waiting, 1 first worker,
        // 2 on the device and second worker, 3 set up, 4 drawn).
        FrameSample largest;
        std::vector<double> walls;
        std::size_t overWall = 0, overThread = 0, over16 = 0;
        for (std::size_t i = 0; i < loading.size(); ++i) {
            const FrameSample& f = loading[i];
            walls.push_back(f.wallMs);
            largest.wallMs = std::max(largest.wallMs, f.wallMs);
            largest.cpuMs = std::max(largest.cpuMs, f.cpuMs);
            largest.renderThreadCpuMs = std::max(largest.renderThreadCpuMs, f.renderThreadCpuMs);
            const bool slowWall = f.wallMs > 1.5 * still.wallMs, slowThread = f.renderThreadCpuMs > 1.5 * still.renderThreadCpuMs;
            overWall += slowWall;
            overThread += slowThread;
            over16 += f.wallMs > 16.0;
            if (slowWall || slowThread)
                std::printf("  frame %5zu: wall %.3f ms (%.2f times), CPU over all threads %.3f ms (%.2f times), "
                            "render thread %.3f ms (%.2f times); steps %u and %u\n",
                            i, f.wallMs, f.wallMs / still.wallMs, f.cpuMs, f.cpuMs / still.cpuMs, f.renderThreadCpuMs,
                            f.renderThreadCpuMs / still.renderThreadCpuMs, f.steps[0], f.steps[1]);
        }
        // Each stretch of frames with the same steps: its frames' median and largest cost.
        std::printf("by the requests' steps (frames, then wall / all threads' CPU / render thread's CPU as ratios to "
                    "the still frame, median and largest):\n");
        for (std::size_t first = 0; first < loading.size();) {
            std::size_t end = first;
            std::vector<double> wall, cpu, thread;
            while (end < loading.size() && loading[end].steps[0] == loading[first].steps[0] &&
                   loading[end].steps[1] == loading[first].steps[1]) {
                wall.push_back(loading[end].wallMs / still.wallMs);
                cpu.push_back(loading[end].cpuMs / still.cpuMs);
                thread.push_back(loading[end].renderThreadCpuMs / still.renderThreadCpuMs);
                ++end;
            }
            const auto most = [](const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); };
            std::printf("  steps %u and %u: %4zu frames, median %.2f / %.2f / %.2f, largest %.2f / %.2f / %.2f\n",
                        loading[first].steps[0], loading[first].steps[1], end - first, median(wall), median(cpu),
                        median(thread), most(wall), most(cpu), most(thread));
            first = end;
        }
        std::sort(walls.begin(), walls.end());
        const double p99 = walls[walls.size() * 99 / 100];
        const bool held = finished && overWall == 0 && overThread == 0 && over16 == 0;
        std::printf("%zu frames%s: median wall %.2f times the still frame, 99th percentile %.2f times; largest: %.3f ms "
                    "wall (%.2f times), %.3f ms CPU over all threads (%.2f times; the worker's reading is in it), "
                    "%.3f ms CPU on the render thread (%.2f times); over 1.5 times: %zu by wall, %zu by render-thread "
                    "CPU; over 16 ms: %zu.\nGoal (none over 1.5 times by wall or render-thread CPU, none over 16 ms): "
                    "%s\n",
                    loading.size(), finished ? "" : " (the loads never finished)", walls[walls.size() / 2] / still.wallMs,
                    p99 / still.wallMs, largest.wallMs, largest.wallMs / still.wallMs, largest.cpuMs,
                    largest.cpuMs / still.cpuMs, largest.renderThreadCpuMs,
                    largest.renderThreadCpuMs / still.renderThreadCpuMs, overWall, overThread, over16,
                    held ? "held" : "not met");
        const FrameRatios program{walls[walls.size() / 2] / still.wallMs, p99 / still.wallMs, largest.wallMs / still.wallMs};
        const BareFloor floor = smoke ? BareFloor{} : runBareFloor(grids + "grid_large.x", still.wallMs);
        if (floor.ran) {
            std::printf("the floor, parse_beside_frames (a bare SDL2 and OpenGL 3.3 program, still frame %.3f ms of %d "
                        "full-window passes) beside a plain thread reading and tokenising grid_large.x; wall as ratios "
                        "to its own still frame, median / 99th percentile / largest:\n",
                        floor.stillMs, floor.passes);
            const char* policies[2] = {"at the default policy, as the loader worker", "under SCHED_IDLE"};
            for (int policy = 0; policy < 2; ++policy)
                std::printf("  bare, the thread %-45s %.2f / %.2f / %.2f\n", policies[policy],
                            floor.byPolicy[policy].median, floor.byPolicy[policy].p99, floor.byPolicy[policy].largest);
            std::printf("  the program's mesh requests%35s %.2f / %.2f / %.2f\n", "", program.median, program.p99,
                        program.largest);
            const FrameRatios& same = floor.byPolicy[0];
            const auto within = [](double programs, double bares) { return programs <= bares ? "within" : "over"; };
            std::printf("the program's frames against the bare program's under the same policy: median %s, 99th "
                        "percentile %s, largest %s\n",
                        within(program.median, same.median), within(program.p99, same.p99),
                        within(program.largest, same.largest));
            state.counters["bare_p99_ratio_wall"] = same.p99;
            state.counters["bare_largest_ratio_wall"] = same.largest;
        } else if (!smoke) {
            std::printf("the floor: parse_beside_frames did not run beside the benchmark\n");
        }
        if (!finished) state.SkipWithError("the mesh requests never finished");
        countFrameCost(state, "still", FrameCost{still.wallMs, still.cpuMs});
        state.counters["largest_ratio_wall"] = largest.wallMs / still.wallMs;
        state.counters["largest_ratio_cpu"] = largest.cpuMs / still.cpuMs;
        state.counters["largest_ratio_render_thread"] = largest.renderThreadCpuMs / still.renderThreadCpuMs;
        state.counters["largest_ms"] = largest.wallMs;
        state.counters["still_largest_ratio_wall"] = stillWallSpread;
        state.counters["still_largest_ratio_render_thread"] = stillThreadSpread;
        state.counters["frames"] = double(loading.size());
    }
}
BENCHMARK(BM_MeshRequestsBesideAStillScene)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
