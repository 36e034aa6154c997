// Mesh files asked for at run time beside the frames of a still scene, each in a folder of the
// run's own beside a copy of the shipped dynamic folder's atlas index: two plain grid ".x" files of
// 4.5 MB (62,500 vertices) and of 20 MB (65,025) with the shipped 128 by 128 atlas pages; a small
// grid in a folder whose two atlas pages are 2048 texels a side (16 MB each), another with pages of
// 4096 (64 MB each); and a small grid asked for as "GRID_SPELLED.x" where the disk has
// "grid_spelled.x", among 60,000 other files. Each is requested once the one before has ended; the
// objects stand out of view, so every frame draws the same lit crate while the files load on the
// loader worker and reach the device. One run: the still frame's cost (median wall, and CPU per
// frame over all threads and on the render thread alone, of 200 frames taken first), then every
// frame of each request as ratios to it (wall, all threads' CPU: the worker's parsing beside the
// frame is in the latter, render thread's CPU) and the largest of each. After each request as many
// still frames are taken as it had frames, so the largest still frame, the machine's own spread, is
// taken from as many frames as the requests', beside the same assets and over the same minutes.
// Goal: no frame of any request takes more render-thread CPU than the largest still frame, and none
// more than 16 ms of wall time (render-thread CPU rather than wall: on a shared machine a still
// frame's wall time alone varies several times, and llvmpipe's threads share the cores). Then the
// floor, in the same run: the bare program parse_beside_frames, whose still frame is made to cost
// the program's, takes as many still frames as the requests had frames, then as many beside a plain
// thread reading and tokenising the large file, at the default policy (the loader worker's) and
// under SCHED_IDLE; its median, 99th percentile and largest, and its largest frame's CPU on the
// drawing thread against its largest still frame's, are printed beside the program's, and whether
// the program's are within the bare program's under the same policy. SCHED_IDLE shows what a worker
// that gave up its core to any thread woken beside it would buy on llvmpipe, whose rasteriser
// threads a frame waits for; the worker does not use it, since a machine busy on every core would
// then leave it no time at all.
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
#include "platform/image/dds_writer.h"
#include "platform/image/image.h"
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
    // The request the frame worked on.
    int request = 0;
    // Its step after the frame (RenderableObject::meshLoadStage).
    std::uint32_t step = 0;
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
    RenderInterface::RenderableObject* request(const std::string& folder, const std::string& baseName,
                                               const std::string& fileName) {
        const std::string type = "Mesh_" + baseName;
        registerDynamicMeshDescription(registry(), nullptr, type);
        const gfx::Matrix behind = gfx::translationMatrix(0.0f, 0.0f, -900.0f);
        RenderInterface::RenderableObject* object = renderInterface().createRenderObject(type, behind.data());
        renderInterface().objectsToAdd().remove(object);
        object->renderableClassName = DynamicMeshRenderable::kClassName;
        object->folder = folder;
        object->fileName = fileName;
        renderInterface().meshObjectsToLoad().push_back(object);
        return object;
    }
    bool requestsLeft() { return !renderInterface().meshObjectsToLoad().empty() || gameState().loadInFlight(); }
    FrameSample timedFrame() {
        const double cpu = processCpuMs();
        const double threadCpu = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        frame();
        FrameSample sample;
        sample.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        sample.cpuMs = processCpuMs() - cpu;
        sample.renderThreadCpuMs = threadCpuMs() - threadCpu;
        return sample;
    }
};

// Frames' wall times as ratios to a still frame's, and the largest render-thread CPU as a ratio to
// the largest still frame's.
struct FrameRatios {
    double median = 0.0, p99 = 0.0, largest = 0.0, largestCpu = 0.0;
};

// The bare program's frames beside a thread reading the file, at the default policy and under
// SCHED_IDLE; false when it could not run.
struct BareFloor {
    FrameRatios byPolicy[2];
    double stillMs = 0.0;
    int passes = 0;
    bool ran = false;
};

BareFloor runBareFloor(const std::string& file, double stillMs, std::size_t frames) {
    BareFloor floor;
    const std::string bare = platform::executableDirectory() + "/parse_beside_frames";
    if (!platform::isRegularFile(bare)) return floor;
    char target[32];
    std::snprintf(target, sizeof target, "%.3f", stillMs);
    std::FILE* output = popen(("'" + bare + "' '" + file + "' " + target + " " + std::to_string(frames)).c_str(), "r");
    if (!output) return floor;
    char line[256];
    int kinds = 0;
    while (std::fgets(line, sizeof line, output)) {
        char kind[16] = {};
        FrameRatios ratios;
        if (std::sscanf(line, "still %lf %d", &floor.stillMs, &floor.passes) == 2) continue;
        if (std::sscanf(line, "%15s %lf %lf %lf %lf", kind, &ratios.median, &ratios.p99, &ratios.largest,
                        &ratios.largestCpu) != 5)
            continue;
        const int policy = std::strcmp(kind, "idle") == 0 ? 1 : 0;
        floor.byPolicy[policy] = ratios;
        ++kinds;
    }
    floor.ran = pclose(output) == 0 && kinds == 2 && floor.passes > 0;
    return floor;
}

// A folder of the run's own for requests: the shipped dynamic folder's atlas index and pages, the
// pages of the detail in use ("large_tex/") made side by side texels when side is not 0.
std::string requestFolder(const std::string& path, int side) {
    std::filesystem::copy(kDynamicFolder, path, std::filesystem::copy_options::recursive);
    if (side == 0) return path;
    image::Image page(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) page.at(x, y) = 0xFF000000u | uint32_t(x * 255 / side) << 16 | uint32_t(y * 255 / side);
    for (const char* name : {"atlas_texture0.dds", "atlas_normal_texture0.dds"})
        if (!image::saveDdsFile(path + "large_tex/" + name, {page})) return "";
    return path;
}

struct Request {
    const char* label;
    std::string folder, baseName, fileName;
    std::size_t bytes = 0;
    RenderInterface::RenderableObject* object = nullptr;
};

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
        const std::string root = scene.folder().path();
        const std::string grids = requestFolder(root + "grids/", 0);
        // A tenth of the sides for the smoke run.
        const std::string pages2048 = requestFolder(root + "pages2048/", smoke ? 256 : 2048);
        const std::string pages4096 = requestFolder(root + "pages4096/", smoke ? 512 : 4096);
        const std::string spelled = requestFolder(root + "spelled/", 0);
        if (pages2048.empty() || pages4096.empty()) {
            state.SkipWithError("the atlas pages could not be written");
            return;
        }
        for (int i = 0, files = smoke ? 600 : 60000; i < files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "other%05d.txt", i);
            std::FILE* file = std::fopen((spelled + name).c_str(), "w");
            if (file) std::fclose(file);
        }
        // 250 x 250 vertices of positions is 4.5 MB of text. The reader takes at most 65,535
        // vertices (16-bit indices): 255 x 255 with normals and coordinates, at 22 decimals, is
        // 20 MB.
        Request requests[] = {
            {"4.5 MB grid", grids, "grid_small", "grid_small.x"},
            {"20 MB grid", grids, "grid_large", "grid_large.x"},
            {"pages of 2048", pages2048, "grid_pages2048", "grid_pages2048.x"},
            {"pages of 4096", pages4096, "grid_pages4096", "grid_pages4096.x"},
            {"spelled otherwise", spelled, "grid_spelled", "GRID_SPELLED.x"},
        };
        requests[0].bytes = writeGridFile(grids + "grid_small.x", smoke ? 25 : 250, 6, false);
        requests[1].bytes = writeGridFile(grids + "grid_large.x", smoke ? 25 : 255, 22, true);
        for (int r : {2, 3}) requests[r].bytes = writeGridFile(requests[r].folder + requests[r].fileName, 25, 6, true);
        requests[4].bytes = writeGridFile(spelled + "grid_spelled.x", 25, 6, true);
        constexpr int kRequests = int(std::size(requests));

        for (int i = 0; i < 30; ++i) scene.frame();
        // Still frames: the first ones, then after each request as many as its own frames, before
        // the next is made. The largest of all is the bound: taken from as many frames as the
        // requests', beside the same assets and spread over the same minutes of the machine's load.
        std::vector<double> stillWall, stillThread;
        double stillCpu = 0.0;
        const int stillFrames = framesMeasured();
        const auto stillFrame = [&] {
            const FrameSample sample = scene.timedFrame();
            stillWall.push_back(sample.wallMs);
            stillThread.push_back(sample.renderThreadCpuMs);
            return sample;
        };
        for (int i = 0; i < stillFrames; ++i) stillCpu += stillFrame().cpuMs / stillFrames;
        FrameSample still;
        still.wallMs = median(stillWall);
        still.cpuMs = stillCpu;
        still.renderThreadCpuMs = median(stillThread);
        const double firstThreadLargest = *std::max_element(stillThread.begin(), stillThread.end());

        // Each request made once the one before has ended and its still frames are taken.
        std::vector<FrameSample> loading;
        const auto began = std::chrono::steady_clock::now();
        bool finished = true;
        for (int r = 0; r < kRequests && finished; ++r) {
            Request& request = requests[r];
            request.object = scene.request(request.folder, request.baseName, request.fileName);
            std::size_t frames = 0;
            while (scene.requestsLeft() && std::chrono::steady_clock::now() - began < std::chrono::minutes(5)) {
                FrameSample sample = scene.timedFrame();
                sample.request = r;
                sample.step = request.object->meshLoadStage;
                loading.push_back(sample);
                ++frames;
            }
            finished = !scene.requestsLeft();
            for (std::size_t i = 0; i < frames; ++i) stillFrame();
        }
        // What the machine does to frames that do the same work: the still frames' own largest.
        const double stillWallLargest = *std::max_element(stillWall.begin(), stillWall.end());
        const double stillThreadLargest = *std::max_element(stillThread.begin(), stillThread.end());

        std::printf("still frame (median of the first %d): %.3f ms wall, %.3f ms CPU over all threads, %.3f ms CPU on "
                    "the render thread; the largest of those: %.3f ms render-thread CPU; of all %zu still frames: "
                    "%.3f ms wall, %.3f ms render-thread CPU\n",
                    stillFrames, still.wallMs, still.cpuMs, still.renderThreadCpuMs, firstThreadLargest,
                    stillThread.size(), stillWallLargest, stillThreadLargest);
        // Each request's frames: their count, median and largest cost, and those over the goal.
        std::printf("each request's frames (wall / all threads' CPU / render thread's CPU, ms; median and largest):\n");
        std::size_t overThread = 0, over16 = 0;
        FrameSample largest;
        std::vector<double> walls;
        for (int r = 0; r < kRequests; ++r) {
            std::vector<double> wall, cpu, thread;
            for (const FrameSample& f : loading) {
                if (f.request != r) continue;
                wall.push_back(f.wallMs);
                cpu.push_back(f.cpuMs);
                thread.push_back(f.renderThreadCpuMs);
            }
            if (wall.empty()) continue;
            const auto most = [](const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); };
            std::printf("  %-18s %8.2f MB %5zu frames: median %.3f / %.3f / %.3f, largest %.3f / %.3f / %.3f\n",
                        requests[r].label, double(requests[r].bytes) / 1e6,
                        wall.size(), median(wall), median(cpu), median(thread), most(wall), most(cpu), most(thread));
        }
        std::vector<std::size_t> over;
        for (std::size_t i = 0; i < loading.size(); ++i) {
            const FrameSample& f = loading[i];
            walls.push_back(f.wallMs);
            largest.wallMs = std::max(largest.wallMs, f.wallMs);
            largest.cpuMs = std::max(largest.cpuMs, f.cpuMs);
            largest.renderThreadCpuMs = std::max(largest.renderThreadCpuMs, f.renderThreadCpuMs);
            const bool slowThread = f.renderThreadCpuMs > stillThreadLargest, slowWall = f.wallMs > 16.0;
            overThread += slowThread;
            over16 += slowWall;
            if (slowThread || slowWall) over.push_back(i);
        }
        // The frames over the goal, the costliest on the render thread first (at most 20), with the
        // request's step after each (0 waiting, 1 first worker, 2 on the device and second worker,
        // 3 set up, 4 drawn).
        std::sort(over.begin(), over.end(), [&loading](std::size_t a, std::size_t b) {
            return loading[a].renderThreadCpuMs > loading[b].renderThreadCpuMs;
        });
        for (std::size_t n = 0; n < over.size() && n < 20; ++n) {
            const FrameSample& f = loading[over[n]];
            std::printf("  frame %5zu (%s, step %u after it): wall %.3f ms, CPU over all threads %.3f ms, render "
                        "thread %.3f ms (%.2f times the largest still frame's)\n",
                        over[n], requests[f.request].label, f.step, f.wallMs,
                        f.cpuMs, f.renderThreadCpuMs, f.renderThreadCpuMs / stillThreadLargest);
        }
        std::sort(walls.begin(), walls.end());
        const double p99 = walls[walls.size() * 99 / 100];
        const bool held = finished && overThread == 0 && over16 == 0;
        std::printf("%zu frames%s: median wall %.2f times the still frame, 99th percentile %.2f times; largest: %.3f ms "
                    "wall, %.3f ms CPU over all threads (the worker's reading is in it), %.3f ms CPU on the render "
                    "thread (%.2f times the largest still frame's %.3f ms); over it: %zu; over 16 ms wall: %zu.\n"
                    "Goal (no frame of a request over the largest still frame's render-thread CPU, none over 16 ms "
                    "wall): %s\n",
                    loading.size(), finished ? "" : " (the loads never finished)", walls[walls.size() / 2] / still.wallMs,
                    p99 / still.wallMs, largest.wallMs, largest.cpuMs, largest.renderThreadCpuMs,
                    largest.renderThreadCpuMs / stillThreadLargest, stillThreadLargest, overThread, over16,
                    held ? "held" : "not met");
        const FrameRatios program{walls[walls.size() / 2] / still.wallMs, p99 / still.wallMs, largest.wallMs / still.wallMs,
                                  largest.renderThreadCpuMs / stillThreadLargest};
        const BareFloor floor = smoke ? BareFloor{} : runBareFloor(grids + "grid_large.x", still.wallMs, loading.size());
        if (floor.ran) {
            std::printf("the floor, parse_beside_frames (a bare SDL2 and OpenGL 3.3 program, still frame %.3f ms of %d "
                        "full-window passes) beside a plain thread reading and tokenising grid_large.x; wall as ratios "
                        "to its own still frame, median / 99th percentile / largest, and the largest frame's "
                        "render-thread CPU as a ratio to the largest still frame's:\n",
                        floor.stillMs, floor.passes);
            const char* policies[2] = {"at the default policy, as the loader worker", "under SCHED_IDLE"};
            for (int policy = 0; policy < 2; ++policy)
                std::printf("  bare, the thread %-45s %.2f / %.2f / %.2f, CPU %.2f\n", policies[policy],
                            floor.byPolicy[policy].median, floor.byPolicy[policy].p99, floor.byPolicy[policy].largest,
                            floor.byPolicy[policy].largestCpu);
            std::printf("  the program's mesh requests%35s %.2f / %.2f / %.2f, CPU %.2f\n", "", program.median,
                        program.p99, program.largest, program.largestCpu);
            const FrameRatios& same = floor.byPolicy[0];
            const auto within = [](double programs, double bares) { return programs <= bares ? "within" : "over"; };
            std::printf("the program's frames against the bare program's under the same policy: median %s, 99th "
                        "percentile %s, largest %s, largest render-thread CPU %s\n",
                        within(program.median, same.median), within(program.p99, same.p99),
                        within(program.largest, same.largest), within(program.largestCpu, same.largestCpu));
            state.counters["bare_largest_ratio_render_thread"] = same.largestCpu;
            state.counters["bare_p99_ratio_wall"] = same.p99;
            state.counters["bare_largest_ratio_wall"] = same.largest;
        } else if (!smoke) {
            std::printf("the floor: parse_beside_frames did not run beside the benchmark\n");
        }
        if (!finished) state.SkipWithError("the mesh requests never finished");
        countFrameCost(state, "still", FrameCost{still.wallMs, still.cpuMs});
        state.counters["largest_ms"] = largest.wallMs;
        state.counters["largest_render_thread_ms"] = largest.renderThreadCpuMs;
        state.counters["still_largest_render_thread_ms"] = stillThreadLargest;
        state.counters["frames_over_still_largest"] = double(overThread);
        state.counters["frames_over_16ms"] = double(over16);
        state.counters["frames"] = double(loading.size());
    }
}
BENCHMARK(BM_MeshRequestsBesideAStillScene)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
