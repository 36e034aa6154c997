// Frames of 2,000 UI objects through the real UI manager: 1,500 rectangles (simple, outlined
// and shadowed) and 500 text boxes of about 20 characters on 8 layers, against frames that only
// clear and present, in the same run. Wall time (median of 200 frames) and the process's CPU
// time over all threads per frame, in milliseconds.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "offscreen_ui_bench.h"
#include "support/ui_frames_scene.h"

namespace {

void BM_UIFrames(benchmark::State& state) {
    OffscreenUIBench bench;
    if (!bench.ready()) {
        state.SkipWithError("no device");
        return;
    }
    makeUIFramesScene(*bench.renderInterface);
    UIManager& manager = *bench.manager;
    for (auto _ : state) {
        const FrameCost baseline = measureFrames([&] { bench.clearAndPresent(); });
        manager.batchWriter().resetDrawCalls();
        const FrameCost ui = measureFrames([&] { bench.uiFrame(); });
        countFrameCost(state, "clear_present", baseline);
        countFrameCost(state, "ui_frame", ui);
        state.counters["difference_ms"] = ui.wallMs - baseline.wallMs;
        state.counters["batched_draws_per_frame"] =
            double(manager.batchWriter().drawCalls()) / (framesMeasured() + 10);
        state.counters["gl_calls_per_frame"] = double(manager.batchWriter().glCalls()) / (framesMeasured() + 10);
        std::printf("clear and present: %.3f ms wall, %.3f ms CPU; UI frame of 2,000 objects: %.3f ms wall, %.3f ms "
                    "CPU; difference: %.3f ms wall, %.3f ms CPU (wall: median of %d frames; CPU: the process's "
                    "over all threads, per frame)\n",
                    baseline.wallMs, baseline.cpuMs, ui.wallMs, ui.cpuMs, ui.wallMs - baseline.wallMs,
                    ui.cpuMs - baseline.cpuMs, framesMeasured());
    }
}

BENCHMARK(BM_UIFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
