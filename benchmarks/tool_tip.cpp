// The CPU time of laying out the tool tip's text (setText: words wider than the tip broken, the
// text wrapped, cut to the lines the window holds) against measuring the same text wrapped once,
// all the tip did before it kept its text inside its frame, taken in the same run, in turn:
// a one-line tip, a long file name of the Load dialog, one without spaces, and an Accounts
// description of 1,000,000 characters (the worst a pasted text gives). CPU is the process's over
// all threads, per layout; "ratio" is the tip's over the bare measuring's.
#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "support/ui_harness.h"
#include "ui/game_ui_floating_tool_tip.h"
#include "ui/text_measure.h"

namespace {

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void layOutTip(benchmark::State& state, const std::string& text) {
    std::filesystem::current_path(ZODERUD_SOURCE_DIR);
    UIHarness ui;
    GameUIFloatingToolTip* tip = ui.toolTip();
    const RenderInterface* ri = &ui.renderInterface();
    // Two texts in turn: the tip lays out only a text it does not already show.
    const std::string texts[2] = {text, text + "."};
    double tipCpu = 0.0, bareCpu = 0.0;
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::string& shown = texts[turn % 2];
        const auto timeTip = [&] {
            const double start = cpuSeconds();
            tip->setText(shown);
            tipCpu += cpuSeconds() - start;
        };
        const auto timeBare = [&] {
            const double start = cpuSeconds();
            const TextMeasure size =
                measureUIText(ri, GameUIFloatingToolTip::fontKey, shown, false, tip->maxTextWidth);
            benchmark::DoNotOptimize(size);
            bareCpu += cpuSeconds() - start;
        };
        // The order alternates, so neither always runs on a warmed cache.
        if (turn % 4 < 2) {
            timeTip();
            timeBare();
        } else {
            timeBare();
            timeTip();
        }
        ++turn;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tipCpuUs"] = tipCpu / n * 1e6;
    state.counters["bareCpuUs"] = bareCpu / n * 1e6;
    state.counters["ratio"] = bareCpu > 0.0 ? tipCpu / bareCpu : 0.0;
}

std::string repeated(const std::string& piece, std::size_t length) {
    std::string out;
    while (out.size() < length) out += piece;
    out.resize(length);
    return out;
}

void BM_OneLineTip(benchmark::State& state) { layOutTip(state, "Roll the dice"); }
void BM_LongFileName(benchmark::State& state) {
    layOutTip(state, "the chronicle of sister maelis and her companions on the long road north and back again.xml");
}
void BM_LongFileNameWithoutSpaces(benchmark::State& state) {
    layOutTip(state, "the_chronicle_of_sister_maelis_and_her_companions_on_the_long_road_north_and_back_again.xml");
}
void BM_MillionCharacterDescription(benchmark::State& state) {
    layOutTip(state, repeated("payment for the ferry across the grey water ", 1000000));
}

} // namespace

BENCHMARK(BM_OneLineTip)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LongFileName)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LongFileNameWithoutSpaces)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MillionCharacterDescription)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
