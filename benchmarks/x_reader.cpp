// Reading ".x" text files. The plain mesh file at three sizes against the floor of its work, a
// plain tokeniser converting every number of the same text, each beside the same at a quarter of
// the size: MB/s of each, their ratio and each one's growth; goal: 4 times the file within 4.4
// times the time. Then each shape that once grew faster than its file (material references
// by name, many animation sets beside a skeleton of many animated frames, many small meshes,
// meshes in frames) at three sizes, each read turn about with a plain mesh file of the same size in the
// same run. Every case prints its wall and CPU time, both as ratios to the plain file, the
// peak heap the load took per byte of its file, and at the largest size how much longer it took
// than the same shape at a quarter of the size. Goals: at 5 MB within 2 times the plain file;
// 4 times the size within 5 times the time (by wall time, each printed held or not met). Every
// read starts from a heap given back to the system, so that each pays for the pages it touches. The animation shape also times one advance beside
// one of the same frames without the sets that animate nothing. Many small meshes in one frame
// (an exporter's merged prop) are read up to the largest file taken.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>

#include "frame_cost.h"
#include "platform/mesh/animation_controller.h"
#include "platform/mesh/frame_hierarchy.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/x_file.h"

// The heap in use and its peak, for the memory a load takes.
namespace {
std::atomic<int64_t> heapInUse{0};
std::atomic<int64_t> heapPeak{0};

void noteAllocation(void* block) {
    if (!block) return;
    const int64_t now = heapInUse += int64_t(malloc_usable_size(block));
    int64_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}
} // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    noteAllocation(block);
    return block;
}
void operator delete(void* block) noexcept {
    if (!block) return;
    heapInUse -= int64_t(malloc_usable_size(block));
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
// The standard library takes temporary buffers (stable_sort) through the nothrow form, and frees
// them through the plain delete above: both forms must come from the same heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* block = std::malloc(size ? size : 1);
    noteAllocation(block);
    return block;
}
void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }

namespace {

constexpr const char* kHeader = "xof 0303txt 0032\n";

// Numbers as a modelling tool writes them: six decimals.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// A quad with normals and texture coordinates, as an exporter writes one.
std::string quad(int index, const std::string& name) {
    const double x = index % 1000, y = index / 1000;
    std::string text = " Mesh " + name + " {\n  4;\n";
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c)
        text += "  " + number(x + corners[c][0]) + ";" + number(y + corners[c][1]) + ";" + number(0.25) +
                (c < 3 ? ";,\n" : ";;\n");
    text += "  2;\n  3;0,1,2;,\n  3;0,2,3;;\n";
    text += "  MeshNormals {\n   1;\n   " + number(0) + ";" + number(0) + ";" + number(1) +
            ";;\n   2;\n   3;0,0,0;,\n   3;0,0,0;;\n  }\n";
    text += "  MeshTextureCoords {\n   4;\n";
    for (int c = 0; c < 4; ++c)
        text += "   " + number(corners[c][0]) + ";" + number(corners[c][1]) + (c < 3 ? ";,\n" : ";;\n");
    return text + "  }\n }\n";
}

std::string plainMeshOf(int vertices) {
    std::string text = std::string(kHeader) + "Mesh {\n" + std::to_string(vertices) + ";\n";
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

// A vertex and a face a line each, as near the size asked as a second guess of the count gets.
std::string plainMesh(std::size_t bytes) {
    const int guess = int(bytes / 40);
    const std::size_t guessed = plainMeshOf(guess).size();
    return plainMeshOf(int(double(guess) * double(bytes) / double(guessed)));
}

// One mesh whose faces each name their own material by reference, among as many materials.
std::string materialReferences(std::size_t bytes) {
    // About 137 bytes per material, its face, its index and its reference.
    const int materials = int(bytes / 137);
    std::string text = kHeader;
    char line[200];
    for (int m = 0; m < materials; ++m) {
        std::snprintf(line, sizeof line, "Material Mat%07d { %s;%s;%s;1.000000;; 8.000000; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n",
                      m, number((m % 7) / 7.0).c_str(), number((m % 11) / 11.0).c_str(),
                      number((m % 13) / 13.0).c_str());
        text += line;
    }
    text += "Mesh {\n 4; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;;\n " + std::to_string(materials) + ";\n";
    for (int f = 0; f < materials; ++f) {
        text += f % 2 ? " 3;0,2,3;" : " 3;0,1,2;";
        text += f + 1 < materials ? ",\n" : ";\n";
    }
    text += " MeshMaterialList {\n  " + std::to_string(materials) + ";\n  " + std::to_string(materials) + ";\n";
    for (int f = 0; f < materials; ++f) text += "  " + std::to_string(f) + (f + 1 < materials ? ",\n" : ";\n");
    for (int m = 0; m < materials; ++m) {
        std::snprintf(line, sizeof line, "  { Mat%07d }\n", m);
        text += line;
    }
    return text + " }\n}\n";
}

// A skeleton of animated frames (a tenth of the file) beside sets that animate nothing.
std::string animationSets(std::size_t bytes, bool withEmptySets = true) {
    const int frames = int(bytes / 10 / 200);
    std::string text = std::string(kHeader) + "AnimTicksPerSecond { 4800; }\nFrame Root {\n";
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
    text += "}\n";
    for (int s = 0; withEmptySets && text.size() < bytes; ++s) {
        std::snprintf(line, sizeof line, "AnimationSet Idle%07d {}\n", s);
        text += line;
    }
    return text;
}

std::string smallMeshes(std::size_t bytes) {
    std::string text = kHeader;
    for (int m = 0; text.size() < bytes; ++m) text += quad(m, "");
    return text;
}

// Many small meshes in one frame, as an exporter writes a merged prop: a triangle each, all
// merged into the frame's one mesh.
std::string smallMeshesInOneFrame(std::size_t bytes) {
    std::string text = std::string(kHeader) + "Frame Prop {\n";
    for (int m = 0; text.size() + 200 < bytes; ++m) {
        const double x = m % 1000, y = m / 1000;
        text += " Mesh {\n  3;\n  " + number(x) + ";" + number(y) + ";0.000000;,\n  " + number(x + 1) + ";" +
                number(y) + ";0.000000;,\n  " + number(x) + ";" + number(y + 1) + ";0.000000;;\n  1;\n  3;0,1,2;;\n }\n";
    }
    return text + "}\n";
}

std::string meshesInFrames(std::size_t bytes) {
    std::string text = kHeader;
    char name[32];
    for (int m = 0; text.size() < bytes; ++m) {
        std::snprintf(name, sizeof name, "Piece%07d", m);
        text += std::string("Frame ") + name + " {\n FrameTransformMatrix { 1.000000,0.000000,0.000000,0.000000, "
                "0.000000,1.000000,0.000000,0.000000, 0.000000,0.000000,1.000000,0.000000, " +
                number(m % 100) + ",0.000000,0.000000,1.000000;; }\n" + quad(m, "") + "}\n";
    }
    return text;
}

struct Loaded {
    std::unique_ptr<mesh::XFrame> root;
    mesh::AnimationController controller;
};

// One read as the skinned meshes read theirs, with one advance; false when refused.
bool read(const std::string& text, Loaded& out) {
    std::string error;
    if (gfx::failed(mesh::loadFrameHierarchyFromXInMemory(text.data(), text.size(), "bench.x",
                                                          mesh::Options::SystemMemory | mesh::Options::Use32BitIndices,
                                                          nullptr, out.root, &error, &out.controller))) {
        std::fprintf(stderr, "refused: %s\n", error.c_str());
        return false;
    }
    out.controller.advanceTime(0.5, nullptr);
    mesh::updateCombinedMatrices(*out.root, gfx::Matrix{});
    return true;
}

// The size asked for, a hundredth of it when ZODERUD_BENCH_SMOKE is set (CI runs every benchmark
// once in the sanitised build to see that it runs; its figures are not read).
int64_t kilobytesOf(const benchmark::State& state) {
    static const int64_t divisor = std::getenv("ZODERUD_BENCH_SMOKE") ? 100 : 1;
    return state.range(0) / divisor;
}

struct ReadCost {
    FrameCost cost;
    double peakPerFileByte = 0.0;
};

// Every read starts from the same heap: what earlier reads freed is given back to the system
// first. Else a read whose heap stays under the allocator's trim threshold (a small file's) would
// find its pages already there on every round after the first, while a larger one's are given
// back at its end and taken again, page by page, on each round: growth that is the allocator's.
void startFromAnEmptyHeap() { malloc_trim(0); }

// Reads each file in turn, the shape first on even rounds, and gives each one's median wall
// and mean CPU time per read.
bool readTurnAbout(const std::string& shape, const std::string& plain, ReadCost& shapeCost, ReadCost& plainCost) {
    const int rounds = std::getenv("ZODERUD_BENCH_SMOKE") ? 1 : 5;
    std::vector<double> wall[2];
    double cpu[2] = {0.0, 0.0};
    double peak[2] = {0.0, 0.0};
    const std::string* files[2] = {&shape, &plain};
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (round + turn) % 2;
            startFromAnEmptyHeap();
            const int64_t before = heapInUse.load();
            heapPeak = before;
            const double cpuStart = processCpuMs();
            const auto start = std::chrono::steady_clock::now();
            {
                Loaded loaded;
                if (!read(*files[which], loaded)) return false;
                benchmark::DoNotOptimize(loaded.root.get());
            }
            wall[which].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpu[which] += processCpuMs() - cpuStart;
            peak[which] = double(heapPeak.load() - before) / double(files[which]->size());
        }
    }
    ReadCost* out[2] = {&shapeCost, &plainCost};
    for (int which = 0; which < 2; ++which) {
        out[which]->cost.wallMs = median(std::move(wall[which]));
        out[which]->cost.cpuMs = cpu[which] / rounds;
        out[which]->peakPerFileByte = peak[which];
    }
    return true;
}

// Each shape's cost per size, for the growth printed at the largest.
std::map<std::string, std::map<int64_t, FrameCost>> costBySize;

void readShape(benchmark::State& state, const char* name, std::string (*make)(std::size_t)) {
    const int64_t kilobytes = kilobytesOf(state);
    const std::string shape = make(std::size_t(kilobytes) * 1000);
    const std::string plain = plainMesh(shape.size());
    ReadCost shapeCost, plainCost;
    for (auto _ : state)
        if (!readTurnAbout(shape, plain, shapeCost, plainCost)) {
            state.SkipWithError("the file is refused");
            return;
        }
    countFrameCost(state, "read", shapeCost.cost);
    countFrameCost(state, "plain", plainCost.cost);
    const double ratio = shapeCost.cost.wallMs / plainCost.cost.wallMs;
    const double cpuRatio = shapeCost.cost.cpuMs / plainCost.cost.cpuMs;
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = cpuRatio;
    state.counters["MB"] = double(shape.size()) / 1e6;
    state.counters["heap_x_file"] = shapeCost.peakPerFileByte;
    std::printf("%s %.2f MB: %.1f ms (CPU %.1f), plain file %.1f ms (CPU %.1f): ratio %.2f (CPU %.2f); peak heap "
                "%.1f x the file (plain %.1f)",
                name, double(shape.size()) / 1e6, shapeCost.cost.wallMs, shapeCost.cost.cpuMs, plainCost.cost.wallMs,
                plainCost.cost.cpuMs, ratio, cpuRatio, shapeCost.peakPerFileByte, plainCost.peakPerFileByte);
    auto& sizes = costBySize[name];
    sizes[kilobytes] = shapeCost.cost;
    const auto verdict = [](bool held) { return held ? "held" : "not met"; };
    if (kilobytes == 5000)
        std::printf("; goal (at 5 MB within 2 times the plain file, wall / CPU): %s / %s", verdict(ratio <= 2.0),
                    verdict(cpuRatio <= 2.0));
    if (const auto quarter = sizes.find(kilobytes / 4); quarter != sizes.end()) {
        const double growth = shapeCost.cost.wallMs / quarter->second.wallMs;
        const double cpuGrowth = shapeCost.cost.cpuMs / quarter->second.cpuMs;
        state.counters["x_quarter_size"] = growth;
        state.counters["cpu_x_quarter_size"] = cpuGrowth;
        std::printf("; %.2f x the time at a quarter of the size (CPU %.2f); goal (within 5 times, wall / CPU): %s / "
                    "%s",
                    growth, cpuGrowth, verdict(growth <= 5.0), verdict(cpuGrowth <= 5.0));
    }
    std::printf("\n");
}

// Just below the largest file read (mesh::kMaxXFileBytes), in thousands of bytes.
constexpr int64_t kCapKilobytes = int64_t(mesh::kMaxXFileBytes) / 1000 - 100;

#define X_SHAPE(function, make)                                                                                    \
    void function(benchmark::State& state) { readShape(state, #function, make); }                                 \
    BENCHMARK(function)->Arg(1250)->Arg(5000)->Arg(20000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond)

X_SHAPE(BM_MaterialReferences, materialReferences);
X_SHAPE(BM_AnimationSets, [](std::size_t bytes) { return animationSets(bytes); });
X_SHAPE(BM_SmallMeshes, smallMeshes);
X_SHAPE(BM_MeshesInFrames, meshesInFrames);
X_SHAPE(BM_SmallMeshesInOneFrame, smallMeshesInOneFrame)->Arg(kCapKilobytes);

// The floor of a read: the text cut into its words and separators, each number converted, as a
// plain tokeniser (tinyxml2's kind of work) would, with nothing kept.
double tokenise(const std::string& text) {
    double sum = 0.0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char c = *at;
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == ',' || c == ';' || c == '{' || c == '}') {
            ++at;
            continue;
        }
        const char* start = at;
        while (at < end && *at != ' ' && *at != '\n' && *at != '\t' && *at != '\r' && *at != ',' && *at != ';' &&
               *at != '{' && *at != '}')
            ++at;
        float value = 0.0f;
        if (std::from_chars(start, at, value).ec == std::errc()) sum += value;
    }
    return sum;
}

// One kind of work timed in each round: per run, the wall and CPU time.
struct Timed {
    explicit Timed(std::function<void()> work) : run(std::move(work)) {}
    std::function<void()> run;
    std::vector<double> wallMs, cpuMs;
};

// Rounds of one run of each kind in turn.
void timeInRounds(std::vector<Timed>& kinds, int rounds) {
    for (int round = 0; round < rounds; ++round)
        for (Timed& kind : kinds) {
            startFromAnEmptyHeap();
            const double cpuStart = processCpuMs();
            const auto start = std::chrono::steady_clock::now();
            kind.run();
            kind.wallMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            kind.cpuMs.push_back(processCpuMs() - cpuStart);
        }
}

// The median wall and mean CPU time of a kind's runs.
FrameCost costOf(const Timed& kind) {
    FrameCost cost;
    cost.wallMs = median(kind.wallMs);
    for (double cpu : kind.cpuMs) cost.cpuMs += cpu / double(kind.cpuMs.size());
    return cost;
}

// How much longer one kind took than another, as the median of the ratios of their runs in the
// same rounds: a round slowed by the machine's load slows both alike.
FrameCost growthOf(const Timed& larger, const Timed& smaller) {
    std::vector<double> wall, cpu;
    for (std::size_t r = 0; r < larger.wallMs.size(); ++r) {
        wall.push_back(larger.wallMs[r] / smaller.wallMs[r]);
        cpu.push_back(larger.cpuMs[r] / smaller.cpuMs[r]);
    }
    return {median(std::move(wall)), median(std::move(cpu))};
}

// The plain mesh file read turn about with the floor, and both again for a file of a quarter of
// the size: MB/s of each, their ratio, and each one's growth over the quarter (goal: the read
// within 4.4 times the quarter's time; the floor's own growth is what the bytes alone cost, the
// file's pages and caches).
void BM_PlainMesh(benchmark::State& state) {
    const std::size_t bytes = std::size_t(kilobytesOf(state)) * 1000;
    const std::string plain = plainMesh(bytes), quarter = plainMesh(bytes / 4);
    const int rounds = std::getenv("ZODERUD_BENCH_SMOKE") ? 1 : 9;
    bool refused = false;
    const auto reading = [&refused](const std::string& text) {
        return [&text, &refused] {
            Loaded loaded;
            refused = refused || !read(text, loaded);
        };
    };
    const auto tokenising = [](const std::string& text) {
        return [&text] { benchmark::DoNotOptimize(tokenise(text)); };
    };
    std::vector<Timed> kinds{Timed(reading(plain)), Timed(tokenising(plain)), Timed(reading(quarter)),
                             Timed(tokenising(quarter))};
    for (auto _ : state) timeInRounds(kinds, rounds);
    if (refused) {
        state.SkipWithError("the file is refused");
        return;
    }
    const FrameCost readCost = costOf(kinds[0]), floorCost = costOf(kinds[1]);
    const FrameCost growth = growthOf(kinds[0], kinds[2]), floorGrowth = growthOf(kinds[1], kinds[3]);
    const double megabytes = double(plain.size()) / 1e6;
    countFrameCost(state, "read", readCost);
    countFrameCost(state, "floor", floorCost);
    state.counters["MB_per_s_cpu"] = megabytes / readCost.cpuMs * 1000.0;
    state.counters["floor_cpu_ratio"] = readCost.cpuMs / floorCost.cpuMs;
    state.counters["x_quarter_size"] = growth.wallMs;
    state.counters["floor_x_quarter_size"] = floorGrowth.wallMs;
    std::printf("BM_PlainMesh %.2f MB: %.1f ms (CPU %.1f), %.1f MB/s (CPU %.1f); tokenising alone %.1f ms (CPU %.1f), "
                "%.1f MB/s (CPU %.1f): ratio %.2f (CPU %.2f); over %.2f MB: read %.2f x the time (CPU %.2f), "
                "tokenising %.2f (CPU %.2f); goal (the read within 4.4 times, wall / CPU): %s / %s\n",
                megabytes, readCost.wallMs, readCost.cpuMs, megabytes / readCost.wallMs * 1000.0,
                megabytes / readCost.cpuMs * 1000.0, floorCost.wallMs, floorCost.cpuMs,
                megabytes / floorCost.wallMs * 1000.0, megabytes / floorCost.cpuMs * 1000.0,
                readCost.wallMs / floorCost.wallMs, readCost.cpuMs / floorCost.cpuMs, double(quarter.size()) / 1e6,
                growth.wallMs, growth.cpuMs, floorGrowth.wallMs, floorGrowth.cpuMs, growth.wallMs <= 4.4 ? "held" : "not met",
                growth.cpuMs <= 4.4 ? "held" : "not met");
}
BENCHMARK(BM_PlainMesh)->Arg(1250)->Arg(5000)->Arg(20000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One advance of the animated frames, with the sets that animate nothing beside them and without
// them, turn about.
void BM_AnimationAdvance(benchmark::State& state) {
    const std::size_t bytes = std::size_t(kilobytesOf(state)) * 1000;
    Loaded with, without;
    const std::string withText = animationSets(bytes), withoutText = animationSets(bytes, /*withEmptySets=*/false);
    if (!read(withText, with) || !read(withoutText, without)) {
        state.SkipWithError("the file is refused");
        return;
    }
    FrameCost cost[2];
    for (auto _ : state)
        for (int which : {0, 1}) {
            mesh::AnimationController& controller = which ? without.controller : with.controller;
            cost[which] = measureFrames([&] { controller.advanceTime(0.01, nullptr); });
        }
    countFrameCost(state, "advance", cost[0]);
    countFrameCost(state, "frames_only", cost[1]);
    state.counters["ratio"] = cost[0].wallMs / cost[1].wallMs;
    state.counters["sets"] = double(with.controller.numAnimationSets());
    std::printf("BM_AnimationAdvance %.2f MB, %u sets: %.3f ms (CPU %.3f), the frames alone %.3f ms (CPU %.3f): "
                "ratio %.2f\n",
                double(withText.size()) / 1e6, with.controller.numAnimationSets(), cost[0].wallMs, cost[0].cpuMs,
                cost[1].wallMs, cost[1].cpuMs, cost[0].wallMs / cost[1].wallMs);
}
BENCHMARK(BM_AnimationAdvance)->Arg(5000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
