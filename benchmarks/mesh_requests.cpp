// Mesh files asked for at run time beside the frames of a still scene: two plain grid ".x" files,
// of 4.5 MB (62,500 vertices) and of 20 MB (65,025), written in a folder of the run's own beside a copy of
// the shipped dynamic folder's atlases, both requested at once. Their objects stand out of view, so
// every frame draws the same lit crate while the files load on the loader worker and reach the
// device. One run: the still frame's cost (median wall, and CPU per frame over all threads and on
// the render thread alone, of 200 frames taken first), then every frame of the loads as ratios to
// it (wall, all threads' CPU: the worker's parsing beside the frame is in the latter) and the
// largest of each. Goal: no frame over 1.5 times a still frame and none over 16 ms.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame_cost.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_vector.h"
#include "platform/paths.h"
#include "render/base_render_state.h"
#include "render/render_state_game.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/dynamic_mesh_renderable.h"
#include "support/scene_harness.h"

extern "C" void zoderud_link_scene_renderables();

namespace {

const std::string kDynamicFolder = "Data/graphics/3d/meshes/dynamic/";

double threadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1000.0 + double(time.tv_nsec) / 1.0e6;
}

// A flat square grid of side by side vertices, two triangles per cell: positions and faces, and
// with detail also a normal and texture coordinates per vertex; numbers with that many decimals.
std::size_t writeGrid(const std::string& path, int side, int decimals, bool detail) {
    const int vertices = side * side, faces = 2 * (side - 1) * (side - 1);
    std::string text = "xof 0303txt 0032\nMesh {\n";
    char line[256];
    const auto vectors = [&](int count, int size, auto value) {
        text += std::to_string(count) + ";\n";
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < size; ++c) {
                std::snprintf(line, sizeof line, "%.*f;", decimals, value(i, c));
                text += line;
            }
            text += i + 1 < count ? ",\n" : ";\n";
        }
    };
    const auto faceList = [&] {
        text += std::to_string(faces) + ";\n";
        int written = 0;
        for (int row = 0; row + 1 < side; ++row) {
            for (int column = 0; column + 1 < side; ++column) {
                const int corner = row * side + column;
                const int corners[2][3] = {{corner, corner + side, corner + 1},
                                           {corner + 1, corner + side, corner + side + 1}};
                for (const auto& face : corners) {
                    ++written;
                    std::snprintf(line, sizeof line, "3;%d,%d,%d;%s\n", face[0], face[1], face[2],
                                  written < faces ? "," : ";");
                    text += line;
                }
            }
        }
    };
    vectors(vertices, 3, [side](int v, int c) { return c == 0 ? double(v % side) : c == 2 ? double(v / side) : 0.0; });
    faceList();
    if (detail) {
        text += "MeshNormals {\n";
        vectors(vertices, 3, [](int, int c) { return c == 1 ? 1.0 : 0.0; });
        faceList();
        text += "}\nMeshTextureCoords {\n";
        vectors(vertices, 2, [side](int v, int c) { return double(c == 0 ? v % side : v / side) / double(side); });
        text += "}\n";
    }
    text += "}\n";
    std::ofstream(path, std::ios::binary) << text;
    return text.size();
}

struct FrameSample {
    double wallMs = 0.0;
    double cpuMs = 0.0;
    double renderThreadCpuMs = 0.0;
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
    void request(const std::string& folder, const std::string& baseName) {
        const std::string type = "Mesh_" + baseName;
        registerDynamicMeshDescription(registry(), nullptr, type);
        const gfx::Matrix behind = gfx::translationMatrix(0.0f, 0.0f, -900.0f);
        RenderInterface::RenderableObject* object = renderInterface().createRenderObject(type, behind.data());
        renderInterface().objectsToAdd().remove(object);
        object->renderableClassName = DynamicMeshRenderable::kClassName;
        object->folder = folder;
        object->fileName = baseName + ".x";
        renderInterface().meshObjectsToLoad().push_back(object);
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
        const std::size_t smallBytes = writeGrid(grids + "grid_small.x", smoke ? 25 : 250, 6, false);
        const std::size_t largeBytes = writeGrid(grids + "grid_large.x", smoke ? 25 : 255, 22, true);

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

        scene.request(grids, "grid_small");
        scene.request(grids, "grid_large");
        std::vector<FrameSample> loading;
        const auto began = std::chrono::steady_clock::now();
        while (scene.requestsLeft() && std::chrono::steady_clock::now() - began < std::chrono::minutes(5))
            loading.push_back(scene.timedFrame());
        const bool finished = !scene.requestsLeft();
        // A few frames after the last step: what the new assets leave behind.
        for (int i = 0; i < 10; ++i) loading.push_back(scene.timedFrame());

        std::printf("files: %.2f MB and %.2f MB; still frame: %.3f ms wall, %.3f ms CPU over all threads, %.3f ms "
                    "on the render thread\n",
                    double(smallBytes) / 1e6, double(largeBytes) / 1e6, still.wallMs, still.cpuMs,
                    still.renderThreadCpuMs);
        std::printf("each frame of the loads, wall / all threads' CPU / render thread's CPU as ratios to the still "
                    "frame:\n");
        FrameSample largest;
        std::size_t overWall = 0, overThread = 0, over16 = 0;
        for (std::size_t i = 0; i < loading.size(); ++i) {
            const FrameSample& f = loading[i];
            std::printf("%5zu: %.2f/%.2f/%.2f%s", i, f.wallMs / still.wallMs, f.cpuMs / still.cpuMs,
                        f.renderThreadCpuMs / still.renderThreadCpuMs, i % 6 == 5 ? "\n" : "   ");
            largest.wallMs = std::max(largest.wallMs, f.wallMs);
            largest.cpuMs = std::max(largest.cpuMs, f.cpuMs);
            largest.renderThreadCpuMs = std::max(largest.renderThreadCpuMs, f.renderThreadCpuMs);
            overWall += f.wallMs > 1.5 * still.wallMs;
            overThread += f.renderThreadCpuMs > 1.5 * still.renderThreadCpuMs;
            over16 += f.wallMs > 16.0;
        }
        std::printf("\n%zu frames%s; largest: %.3f ms wall (%.2f times), %.3f ms CPU over all threads (%.2f times), "
                    "%.3f ms on the render thread (%.2f times); over 1.5 times: %zu by wall, %zu by render-thread "
                    "CPU; over 16 ms: %zu. Goal: none over 1.5 times, none over 16 ms\n",
                    loading.size(), finished ? "" : " (the loads never finished)", largest.wallMs,
                    largest.wallMs / still.wallMs, largest.cpuMs, largest.cpuMs / still.cpuMs,
                    largest.renderThreadCpuMs, largest.renderThreadCpuMs / still.renderThreadCpuMs, overWall,
                    overThread, over16);
        if (!finished) state.SkipWithError("the mesh requests never finished");
        countFrameCost(state, "still", FrameCost{still.wallMs, still.cpuMs});
        state.counters["largest_ratio_wall"] = largest.wallMs / still.wallMs;
        state.counters["largest_ratio_cpu"] = largest.cpuMs / still.cpuMs;
        state.counters["largest_ratio_render_thread"] = largest.renderThreadCpuMs / still.renderThreadCpuMs;
        state.counters["largest_ms"] = largest.wallMs;
        state.counters["frames"] = double(loading.size());
    }
}
BENCHMARK(BM_MeshRequestsBesideAStillScene)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
