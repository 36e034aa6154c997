// Loading a file of one "ParameterDataGroup" element (an entity's saved data) of 4,000, 16,000 and
// 64,000 parameters into an empty group the way the program loads it (loadXmlFile, then the
// group's loadXml), beside tinyxml2 alone loading the same file in the same run, in turns: the
// ratio of the two (CPU time) at each count, and how the load's CPU time per parameter grows from
// the smallest count to the largest (1 when the load grows linearly). Goals: the ratio within 2,
// the growth within 1.2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <tinyxml2.h>

#include "app/simple_parameter_group.h"
#include "app/xml_file.h"
#include "frame_cost.h"
#include "fresh_folder.h"

namespace {

constexpr int counts[] = {4000, 16000, 64000};
// The goals: the load's CPU time within twice tinyxml2's at each count, and its time per
// parameter at the largest count within 1.2 times that at the smallest.
constexpr double ratioGoal = 2.0;
constexpr double growthGoal = 1.2;
constexpr int sizes = sizeof counts / sizeof counts[0];

// Parameters of the kinds an entity saves, in turn, each under its own name.
std::string groupText(int count) {
    std::string text = "<ParameterDataGroup>\n";
    char line[200];
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0: std::snprintf(line, sizeof line, "<FloatParameter name=\"speed%d\" value=\"%d.5\"/>\n", i, i); break;
        case 1: std::snprintf(line, sizeof line, "<IntParameter name=\"health%d\" value=\"%d\"/>\n", i, i); break;
        case 2:
            std::snprintf(line, sizeof line, "<Vector3Parameter name=\"position%d\" x=\"%d\" y=\"1.5\" z=\"-2\"/>\n", i,
                          i);
            break;
        default:
            std::snprintf(line, sizeof line, "<StringParameter name=\"label%d\" value=\"entity %d\"/>\n", i, i);
            break;
        }
        text += line;
    }
    return text + "</ParameterDataGroup>\n";
}

// Wall and process CPU time (all threads) of one run of work, in milliseconds.
template <class Work>
FrameCost timed(Work&& work) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count(),
            processCpuMs() - cpuStart};
}

void BM_ParameterGroupLoad(benchmark::State& state) {
    const FreshFolder folder("parameters");
    std::string files[sizes];
    for (int i = 0; i < sizes; ++i) {
        files[i] = folder.path() + "/group" + std::to_string(counts[i]) + ".xml";
        std::ofstream(files[i], std::ios::binary) << groupText(counts[i]);
    }
    FrameCost parsed[sizes];
    FrameCost loaded[sizes];
    for (auto _ : state) {
        for (int i = 0; i < sizes; ++i) {
            const FrameCost parse = timed([&] {
                tinyxml2::XMLDocument document;
                document.LoadFile(files[i].c_str());
                benchmark::DoNotOptimize(document.RootElement());
            });
            std::size_t parameters = 0;
            const FrameCost load = timed([&] {
                tinyxml2::XMLDocument document;
                if (!loadXmlFile(document, files[i])) return;
                SimpleParameterGroup group("entitySaveData", nullptr, true);
                group.loadXml(document.RootElement());
                parameters = group.parameters().size();
            });
            if (parameters != static_cast<std::size_t>(counts[i])) state.SkipWithError("the load lost parameters");
            parsed[i].wallMs += parse.wallMs;
            parsed[i].cpuMs += parse.cpuMs;
            loaded[i].wallMs += load.wallMs;
            loaded[i].cpuMs += load.cpuMs;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    for (int i = 0; i < sizes; ++i) {
        const std::string at = "n" + std::to_string(counts[i]) + "_";
        state.counters[at + "load_ms"] = loaded[i].wallMs / runs;
        state.counters[at + "load_cpu_ms"] = loaded[i].cpuMs / runs;
        state.counters[at + "tinyxml2_ms"] = parsed[i].wallMs / runs;
        state.counters[at + "tinyxml2_cpu_ms"] = parsed[i].cpuMs / runs;
        // CPU time, which other work on a busy machine does not inflate as it does the wall time.
        state.counters[at + "ratio"] = loaded[i].cpuMs / parsed[i].cpuMs;
        std::printf("%6d parameters: load %8.2f ms wall, %8.2f ms CPU; tinyxml2 alone %7.2f ms wall, %7.2f ms CPU; "
                    "CPU ratio %.2f; goal within %.1f: %s\n",
                    counts[i], loaded[i].wallMs / runs, loaded[i].cpuMs / runs, parsed[i].wallMs / runs,
                    parsed[i].cpuMs / runs, loaded[i].cpuMs / parsed[i].cpuMs, ratioGoal,
                    loaded[i].cpuMs / parsed[i].cpuMs <= ratioGoal ? "met" : "NOT met");
    }
    // The load's CPU time per parameter at the largest count over that at the smallest.
    const double growth = (loaded[sizes - 1].cpuMs / counts[sizes - 1]) / (loaded[0].cpuMs / counts[0]);
    state.counters["growth_per_parameter"] = growth;
    std::printf("time per parameter at %d over that at %d: %.2f (1 is linear); goal within %.1f: %s\n",
                counts[sizes - 1], counts[0], growth, growthGoal, growth <= growthGoal ? "met" : "NOT met");
}
BENCHMARK(BM_ParameterGroupLoad)->Unit(benchmark::kMillisecond);

} // namespace
