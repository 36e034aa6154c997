// Closing a large screen: the hand-off time to take 2,000 and 10,000 destroyed UI objects off the
// render side (the front end's deletions, then the parameter pairs retired at the next swap), the
// main thread's work after those hand-offs (freeing the retired pairs while the update thread runs
// again), and the update side's destroy calls, in turns with the same screen fading (a value set on
// every object, one hand-off) as the baseline of each. All should grow linearly; 10,000 must fit
// in one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame_cost.h"

#include "app/parameter_description.h"
#include "app/simple_parameter_group.h"
#include "app/thread_resource_pool.h"
#include "app/typed_parameters.h"
#include "render/render_interface.h"
#include "render/render_state_front_end.h"
#include "ui_render/ui_manager.h"

namespace {

// The render interface, the front end and the UI manager as the hand-off drives them, with a
// rectangle type of a few parameters; the benchmark thread is the update thread and the main one.
struct Screen {
    Screen() {
        auto* description = new ParameterDescription("bench_rectangle", &pool, true);
        for (const char* name : {"x", "y", "width", "height", "alpha", "depth"}) {
            description->addParameter(new FloatParameter(name, 0.0f, false, &pool, nullptr),
                                      static_cast<std::uint32_t>(ParameterKind::Float));
        }
        registerParameterDescription(registry, description);
        renderInterface.setOwnerThreadId(platform::currentThreadId());
    }

    void handOff() {
        renderInterface.swapFrame();
        frontEnd.processPendingObjects();
    }
    // What the main thread does once the update thread is released: the front end's frame.
    void afterHandOff() { frontEnd.update(0.0f); }
    // Objects made, given a value and taken over by the render side.
    std::vector<RenderInterface::UIObject*> open(int count) {
        std::vector<RenderInterface::UIObject*> objects;
        objects.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) objects.push_back(renderInterface.createUIObject("bench_rectangle"));
        handOff();
        return objects;
    }
    // A closing screen fades out: every object has a changed value when it goes.
    void fade(const std::vector<RenderInterface::UIObject*>& objects) {
        for (RenderInterface::UIObject* object : objects) {
            static_cast<FloatParameter*>(object->pair()->updateGroup()->getParameter("alpha"))->setValue(0.5f);
        }
    }

    ThreadResourcePool pool{"renderPool"};
    ParameterDescriptionRegistry registry;
    RenderInterface renderInterface{&registry, &pool, 1280, 720, ""};
    UIManager uiManager{&pool, &renderInterface};
    RenderStateFrontEnd frontEnd{&pool, "frontEndState", nullptr, &registry, &renderInterface, &uiManager, 1280, 720};
};

// Wall and CPU milliseconds of the spans of one screen's frames, summed over rounds.
struct Spans {
    FrameCost updateSide;
    FrameCost handOff;
    FrameCost afterHandOff;
};

class SpanTimer {
public:
    SpanTimer() : wall_(std::chrono::steady_clock::now()), cpu_(processCpuMs()) {}
    // Adds the time since the last mark to cost.
    void mark(FrameCost& cost) {
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = processCpuMs();
        cost.wallMs += std::chrono::duration<double, std::milli>(wall - wall_).count();
        cost.cpuMs += cpu - cpu_;
        wall_ = wall;
        cpu_ = cpu;
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// The baseline: a screen whose every object changes a value and stays, as a fading one does each
// frame: the calls that set the values, the hand-off that takes them, the main thread's frame.
void fadeScreen(Screen& screen, int count, Spans& spans) {
    std::vector<RenderInterface::UIObject*> objects = screen.open(count);
    SpanTimer timer;
    screen.fade(objects);
    timer.mark(spans.updateSide);
    screen.handOff();
    timer.mark(spans.handOff);
    screen.afterHandOff();
    timer.mark(spans.afterHandOff);
    for (RenderInterface::UIObject* object : objects) screen.renderInterface.destroyUIObject(object);
    for (int frame = 0; frame < 2; ++frame) {
        screen.handOff();
        screen.afterHandOff();
    }
}

// The same screen closing: it fades, then every object is destroyed (in creation order, as a
// window's elements are): the destroy calls, the hand-off that takes the deletions and the next
// one, which retires the pairs, each followed by the main thread's frame, which frees what was
// retired.
void closeScreen(Screen& screen, int count, Spans& spans) {
    std::vector<RenderInterface::UIObject*> objects = screen.open(count);
    screen.fade(objects);
    SpanTimer timer;
    for (RenderInterface::UIObject* object : objects) screen.renderInterface.destroyUIObject(object);
    timer.mark(spans.updateSide);
    for (int frame = 0; frame < 2; ++frame) {
        screen.handOff();
        timer.mark(spans.handOff);
        screen.afterHandOff();
        timer.mark(spans.afterHandOff);
    }
}

// Rounds of closings in turns with fadings of the same count: 10, or 1 in CI's smoke run.
int rounds() { return std::getenv("ZODERUD_BENCH_SMOKE") ? 1 : 10; }

void report(const char* what, const FrameCost& closing, const FrameCost& fading, int rounds) {
    std::printf("  %s: closing %.3f ms wall, %.3f ms CPU; fading %.3f ms wall, %.3f ms CPU; ratio %.2f CPU, %.2f "
                "wall\n",
                what, closing.wallMs / rounds, closing.cpuMs / rounds, fading.wallMs / rounds, fading.cpuMs / rounds,
                closing.cpuMs / fading.cpuMs, closing.wallMs / fading.wallMs);
}

void BM_ClosingAScreen(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Screen screen;
    // The rest of the program's UI stays open meanwhile.
    screen.open(1000);
    for (auto _ : state) {
        Spans closing, fading;
        for (int round = 0; round < rounds(); ++round) {
            fadeScreen(screen, count, fading);
            closeScreen(screen, count, closing);
        }
        const auto perRound = [](FrameCost cost) {
            cost.wallMs /= rounds();
            cost.cpuMs /= rounds();
            return cost;
        };
        countFrameCost(state, "closing_hand_offs", perRound(closing.handOff));
        countFrameCost(state, "fading_hand_off", perRound(fading.handOff));
        std::printf("%d UI objects, per round of %d (CPU: the process's over all threads):\n", count, rounds());
        report("the update side's destroy calls (fading: setting a value on each)", closing.updateSide,
               fading.updateSide, rounds());
        report("the hand-offs", closing.handOff, fading.handOff, rounds());
        report("the main thread's frames after them", closing.afterHandOff, fading.afterHandOff, rounds());
    }
    state.counters["objects"] = count;
}
BENCHMARK(BM_ClosingAScreen)->Arg(2000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
