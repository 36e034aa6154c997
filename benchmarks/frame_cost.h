#pragma once
// What a drawn frame costs: the median wall time and the process's CPU time over all its threads
// (the software rasteriser's among them) per frame, in milliseconds. The wall time depends on how
// many cores are free; the CPU time does not.
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "median.h"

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
    cost.wallMs = median(std::move(samples));
    return cost;
}

// Several kinds of work measured in turns: rounds of perTurn runs of each kind one after the
// other, samples runs of each in all, so that a change in the machine's load falls on every kind
// alike. Per run: the median wall time, and the median over the turns of the process's CPU time
// (over all threads) per run, so that one turn that waited on a busy disk in the kernel does not
// move the figure more than it moves the wall time.
template <std::size_t N>
std::array<FrameCost, N> measureInTurns(const std::array<std::function<void()>, N>& kinds, int samples, int perTurn) {
    std::array<std::vector<double>, N> walls;
    std::array<std::vector<double>, N> cpu;
    for (int done = 0; done < samples; done += perTurn) {
        const int runs = std::min(perTurn, samples - done);
        for (std::size_t k = 0; k < N; ++k) {
            const double cpuStart = processCpuMs();
            for (int i = 0; i < runs; ++i) {
                const auto start = std::chrono::steady_clock::now();
                kinds[k]();
                walls[k].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            cpu[k].push_back((processCpuMs() - cpuStart) / runs);
        }
    }
    std::array<FrameCost, N> costs;
    for (std::size_t k = 0; k < N; ++k) {
        costs[k].wallMs = median(std::move(walls[k]));
        costs[k].cpuMs = median(std::move(cpu[k]));
    }
    return costs;
}

// Frames of several kinds in turns of 20 (ten frames of warm-up each first), framesMeasured()
// of each.
template <std::size_t N>
std::array<FrameCost, N> measureFramesInTurns(const std::array<std::function<void()>, N>& kinds) {
    for (const auto& kind : kinds) {
        for (int i = 0; i < 10; ++i) kind();
    }
    return measureInTurns(kinds, framesMeasured(), 20);
}

// A figure's two counters: name_ms (wall) and name_cpu_ms.
inline void countFrameCost(benchmark::State& state, const std::string& name, const FrameCost& cost) {
    state.counters[name + "_ms"] = cost.wallMs;
    state.counters[name + "_cpu_ms"] = cost.cpuMs;
}
