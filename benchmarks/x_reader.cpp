// Reading ".x" text files: a skeleton of many animated frames (its frames found per animation
// and per bone) and a large plain mesh, at several sizes, to show the time grows with the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/mesh/animation_controller.h"
#include "platform/mesh/frame_hierarchy.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/x_file.h"

namespace {

std::string animatedFrames(int frames) {
    std::string text = "xof 0303txt 0032\nAnimTicksPerSecond { 4800; }\nFrame Root {\n";
    char line[200];
    for (int f = 0; f < frames; ++f) {
        std::snprintf(line, sizeof line,
                      " Frame Bone%06d { FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, "
                      "0.0,0.0,0.0,1.0;; } }\n",
                      f);
        text += line;
    }
    text += " Frame Holder { Mesh { 3; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;; 1; 3;0,1,2;; } }\n}\n"
            "AnimationSet Wave {\n";
    for (int f = 0; f < frames; ++f) {
        std::snprintf(line, sizeof line,
                      " Animation { {Bone%06d} AnimationKey { 0; 2; 0;4;1.0,0.0,0.0,0.0;;, "
                      "4800;4;0.7071,0.0,0.0,0.7071;;; } }\n",
                      f);
        text += line;
    }
    return text + "}\n";
}

std::string plainMesh(int vertices) {
    std::string text = "xof 0303txt 0032\nMesh {\n" + std::to_string(vertices) + ";\n";
    char line[80];
    for (int v = 0; v < vertices; ++v) {
        std::snprintf(line, sizeof line, "%d.0;%d.5;0.25;%s\n", v % 1000, v / 1000, v + 1 < vertices ? "," : ";");
        text += line;
    }
    text += std::to_string(vertices) + ";\n";
    for (int f = 0; f < vertices; ++f) {
        std::snprintf(line, sizeof line, "3;%d,%d,%d;%s\n", f, (f + 1) % vertices, (f + 2) % vertices,
                      f + 1 < vertices ? "," : ";");
        text += line;
    }
    return text + "}\n";
}

void read(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        std::unique_ptr<mesh::XFrame> root;
        mesh::AnimationController controller;
        if (gfx::failed(mesh::loadFrameHierarchyFromXInMemory(text.data(), text.size(), "bench.x",
                                                              mesh::Options::SystemMemory | mesh::Options::Use32BitIndices,
                                                              nullptr, root, nullptr, &controller)))
            state.SkipWithError("the file is refused");
        controller.advanceTime(0.5, nullptr);
        mesh::updateCombinedMatrices(*root, gfx::Matrix{});
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["MB"] = double(text.size()) / 1e6;
}

void BM_AnimatedFrames(benchmark::State& state) { read(state, animatedFrames(int(state.range(0)))); }
BENCHMARK(BM_AnimatedFrames)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PlainMesh(benchmark::State& state) { read(state, plainMesh(int(state.range(0)))); }
BENCHMARK(BM_PlainMesh)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
