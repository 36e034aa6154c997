// Loading a file of one "ParameterDataGroup" element (an entity's saved data) of 4,000, 16,000 and
// 64,000 parameters into an empty group the way the program loads it (loadXmlFile, then the
// group's loadXml), beside tinyxml2 alone loading the same file in the same run, in turns: the
// ratio of the two (CPU time) at each count, and how the load's CPU time per parameter grows from
// the smallest count to the largest (1 when the load grows linearly). Goals: the ratio within 2,
// the growth within 1.2. Beside them, the same figures of the work done bare (the floor under the
// load), of tinyxml2's own growth, and the page faults of each: pages touched fresh, which both
// kinds pay for their trees. All of it twice: every page touched fresh by every kind, then with
// freed memory kept in the process as the running program keeps it.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>
#include <string>

#include <tinyxml2.h>

#include "app/parameter_kind.h"
#include "app/simple_parameter_group.h"
#include "app/typed_parameters.h"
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

// The process's minor page faults so far: each is a page of memory touched for the first time
// since the allocator had it from the system, which both kinds of work pay for their trees.
long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Wall and process CPU time (all threads) of runs of work, in milliseconds, and their page faults.
struct LoadCost {
    FrameCost time;
    long faults = 0;
};

// With fresh set, each kind of work starts from an allocator that holds no free memory (it is
// given back to the system first), so that every page each uses is touched fresh, the same for
// all: otherwise a kind run after a larger one reuses pages it left warm, and its cost depends on
// the order of the runs and on where the allocator last trimmed its heap.
template <class Work>
void timed(LoadCost& cost, bool fresh, Work&& work) {
    if (fresh) malloc_trim(0);
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    const long faultsStart = pageFaults();
    work();
    cost.time.wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    cost.time.cpuMs += processCpuMs() - cpuStart;
    cost.faults += pageFaults() - faultsStart;
}

// The floor under the load, the same work done bare: tinyxml2 loading the file, each child's kind
// and attributes read by the parameters' own readers, and each name looked up, then filed, in one
// reserved flat table beside a reserved list of plain records (no parameter objects, no group).
class BareLoad {
public:
    // Reads the file; the number of records kept.
    std::size_t load(const std::string& file) {
        tinyxml2::XMLDocument document;
        document.LoadFile(file.c_str());
        const tinyxml2::XMLElement* root = document.RootElement();
        if (!root) return 0;
        std::size_t children = 0;
        for (const tinyxml2::XMLElement* c = root->FirstChildElement(); c; c = c->NextSiblingElement()) ++children;
        records_.reserve(children);
        std::size_t capacity = 16;
        while (capacity < 2 * children) capacity *= 2;
        table_.assign(capacity, 0);
        for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
            ParameterKind kind;
            if (!parameterKindFromElementName(child->Name(), kind)) continue;
            Record record;
            record.kind = kind;
            switch (kind) {
            case ParameterKind::Float: FloatParameter::readXml(*child, record.name, record.numbers[0]); break;
            case ParameterKind::Int: IntParameter::readXml(*child, record.name, record.number); break;
            case ParameterKind::Vector3: Vector3Parameter::readXml(*child, record.name, record.numbers); break;
            case ParameterKind::String: StringParameter::readXml(*child, record.name, record.text); break;
            default: continue;
            }
            keep(std::move(record));
        }
        return records_.size();
    }

private:
    struct Record {
        std::string name;
        ParameterKind kind;
        std::int32_t number = 0;
        Vector3Value numbers{};
        std::string text;
    };
    // Keeps record unless its name is kept already; a slot holds a record's place plus one.
    void keep(Record&& record) {
        const std::size_t mask = table_.size() - 1;
        for (std::size_t at = std::hash<std::string_view>{}(record.name) & mask;; at = (at + 1) & mask) {
            if (table_[at] == 0) {
                records_.push_back(std::move(record));
                table_[at] = static_cast<std::uint32_t>(records_.size());
                return;
            }
            if (records_[table_[at] - 1].name == record.name) return;
        }
    }
    std::vector<Record> records_;
    std::vector<std::uint32_t> table_;
};

// Measures the three kinds on the files, in memory touched fresh or kept warm, and prints and
// counts (their names after prefix) the figures.
void measureLoads(benchmark::State& state, const std::string (&files)[sizes], bool fresh, const std::string& prefix) {
    std::printf("%s\n", fresh ? "Every page touched fresh:"
                               : "Freed memory kept, as the running program keeps it (the graphics device's setting):");
    LoadCost parsed[sizes];
    LoadCost loaded[sizes];
    LoadCost bare[sizes];
    // Rounds of the three kinds at every count, in turns, so that a change in the machine's load
    // falls on all alike; one only when the benchmarks are smoke-run.
    const int rounds = std::getenv("ZODERUD_BENCH_SMOKE") ? 1 : 12;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < sizes; ++i) {
            timed(parsed[i], fresh, [&] {
                tinyxml2::XMLDocument document;
                document.LoadFile(files[i].c_str());
                benchmark::DoNotOptimize(document.RootElement());
            });
            std::size_t parameters = 0;
            timed(loaded[i], fresh, [&] {
                tinyxml2::XMLDocument document;
                if (!loadXmlFile(document, files[i])) return;
                SimpleParameterGroup group("entitySaveData", nullptr, true);
                group.loadXml(document.RootElement());
                parameters = group.parameters().size();
            });
            if (parameters != static_cast<std::size_t>(counts[i])) state.SkipWithError("the load lost parameters");
            std::size_t records = 0;
            timed(bare[i], fresh, [&] { records = BareLoad().load(files[i]); });
            if (records != static_cast<std::size_t>(counts[i])) {
                state.SkipWithError("the bare load lost parameters");
            }
        }
    }
    const double runs = rounds;
    for (int i = 0; i < sizes; ++i) {
        const std::string at = prefix + "n" + std::to_string(counts[i]) + "_";
        countFrameCost(state, at + "load", {loaded[i].time.wallMs / runs, loaded[i].time.cpuMs / runs});
        countFrameCost(state, at + "tinyxml2", {parsed[i].time.wallMs / runs, parsed[i].time.cpuMs / runs});
        countFrameCost(state, at + "bare", {bare[i].time.wallMs / runs, bare[i].time.cpuMs / runs});
        // CPU time, which other work on a busy machine does not inflate as it does the wall time.
        const double ratio = loaded[i].time.cpuMs / parsed[i].time.cpuMs;
        state.counters[at + "ratio"] = ratio;
        std::printf("%6d parameters: load %8.2f ms wall, %8.2f ms CPU, %6.0f page faults; tinyxml2 alone %7.2f ms "
                    "wall, %7.2f ms CPU, %6.0f page faults; CPU ratio %.2f; goal within %.1f: %s\n",
                    counts[i], loaded[i].time.wallMs / runs, loaded[i].time.cpuMs / runs, loaded[i].faults / runs,
                    parsed[i].time.wallMs / runs, parsed[i].time.cpuMs / runs, parsed[i].faults / runs, ratio,
                    ratioGoal, ratio <= ratioGoal ? "met" : "NOT met");
        const double bareRatio = bare[i].time.cpuMs / parsed[i].time.cpuMs;
        state.counters[at + "bare_ratio"] = bareRatio;
        std::printf("        the same work bare: %8.2f ms CPU, %6.0f page faults; CPU ratio %.2f\n",
                    bare[i].time.cpuMs / runs, bare[i].faults / runs, bareRatio);
    }
    // CPU time per parameter at the largest count over that at the smallest, of the load and, in
    // the same run, of tinyxml2 alone: the part of the load's growth that parsing brings.
    const auto growthOf = [](const LoadCost (&costs)[sizes]) {
        return (costs[sizes - 1].time.cpuMs / counts[sizes - 1]) / (costs[0].time.cpuMs / counts[0]);
    };
    const double growth = growthOf(loaded);
    const double parseGrowth = growthOf(parsed);
    const double bareGrowth = growthOf(bare);
    state.counters[prefix + "growth_per_parameter"] = growth;
    state.counters[prefix + "tinyxml2_growth_per_parameter"] = parseGrowth;
    state.counters[prefix + "bare_growth_per_parameter"] = bareGrowth;
    std::printf("time per parameter at %d over that at %d: %.2f (1 is linear; tinyxml2 alone %.2f, bare %.2f); goal "
                "within %.1f: %s\n",
                counts[sizes - 1], counts[0], growth, parseGrowth, bareGrowth, growthGoal,
                growth <= growthGoal ? "met" : "NOT met");
}

void BM_ParameterGroupLoad(benchmark::State& state) {
    const FreshFolder folder("parameters");
    std::string files[sizes];
    for (int i = 0; i < sizes; ++i) {
        files[i] = folder.path() + "/group" + std::to_string(counts[i]) + ".xml";
        std::ofstream(files[i], std::ios::binary) << groupText(counts[i]);
    }
    for (auto _ : state) {
        measureLoads(state, files, true, "");
        // As the graphics device sets the allocator for the rest of the process once it is made:
        // what a load costs the running program, its trees built in pages earlier loads left warm.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        measureLoads(state, files, false, "warm_");
    }
}

BENCHMARK(BM_ParameterGroupLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
