#pragma once
// What a drawn frame costs: the median wall time and the process's CPU time over all its threads
// (the software rasteriser's among them) per frame, in milliseconds. The wall time depends on how
// many cores are free; the CPU time does not.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

struct FrameCost {
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

inline double processCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1000.0 + double(time.tv_nsec) / 1.0e6;
}

// Frames measured per figure: 200, or 3 when ZODERUD_BENCH_SMOKE is set (CI runs every benchmark
// once to see that it builds and runs; its figures are not read).
inline int framesMeasured() {
    static const int frames = std::getenv("ZODERUD_BENCH_SMOKE") ? 3 : 200;
    return frames;
}

// After ten frames of warm-up.
template <typename Frame>
FrameCost measureFrames(Frame&& drawFrame) {
    for (int i = 0; i < 10; ++i) drawFrame();
    const int frames = framesMeasured();
    std::vector<double> samples;
    const double cpuStart = processCpuMs();
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        drawFrame();
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    FrameCost cost;
    cost.cpuMs = (processCpuMs() - cpuStart) / frames;
    std::sort(samples.begin(), samples.end());
    cost.wallMs = samples[samples.size() / 2];
    return cost;
}

// A figure's two counters: name_ms (wall) and name_cpu_ms.
inline void countFrameCost(benchmark::State& state, const std::string& name, const FrameCost& cost) {
    state.counters[name + "_ms"] = cost.wallMs;
    state.counters[name + "_cpu_ms"] = cost.cpuMs;
}
