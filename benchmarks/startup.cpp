// Start-up to the first frame, on the offscreen driver, in turns with a bare program: from exec of
// the real program (every rules catalogue of the shipped Data/ loaded) to the first present of the
// main menu's strip (its UI dump's ".shown" file), against exec of a bare SDL2 and OpenGL 3.3
// program (first_frame) to its one cleared frame presented. Wall time and the CPU time of the
// started process over all its threads (its nanosecond CPU clock, read within half a millisecond
// of the frame being seen), each up to that frame; the medians of 5 starts of each (1 in CI's
// smoke run) and their ratio. Beside them, what of the gap any drawing program pays: the bare
// program again with one shader pair compiled, linked and drawn in its frame (the GL compiler's
// start and the software driver's first shader code, which the menu's four programs need too).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fresh_folder.h"
#include "median.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

// The CPU time a running process has taken so far over all its threads (those ended among them),
// in milliseconds, from its nanosecond CPU clock.
double processCpuMsOf(pid_t pid) {
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0) return 0.0;
    return double(time.tv_sec) * 1000.0 + double(time.tv_nsec) / 1.0e6;
}

struct StartCost {
    double wallMs = 0.0;
    double cpuMs = 0.0;
    bool ok = false;
};

// Starts program and waits until shown() says its first frame is there; then ends it.
template <class Shown>
StartCost timeStart(const std::string& program, const std::vector<std::string>& arguments, Shown shown) {
    platform::Process process;
    StartCost cost;
    const auto start = std::chrono::steady_clock::now();
    if (!process.start(program, arguments)) return cost;
    int exitCode = 0;
    bool ended = false;
    while (!shown() && !(ended = process.poll(exitCode))) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ended) return cost;
    cost.cpuMs = processCpuMsOf(process.processId());
    cost.ok = true;
    // Ending it is not part of the measure; SIGTERM reaches the program as a close request.
    process.terminate();
    while (!process.poll(exitCode)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return cost;
}

// The program's UI dump of the first present after the hand-off holds every caption of the strip
// once the menu is on screen.
bool stripShown(const std::string& dumpPath) {
    std::string text;
    if (!platform::readWholeFile(dumpPath, text)) return false;
    for (const char* caption : {"\tLoad\n", "\tSave\n", "\tNew\n", "\tRoll Dice\n"}) {
        if (text.find(caption) == std::string::npos) return false;
    }
    return true;
}

void BM_ExecToFirstFrame(benchmark::State& state) {
    // Both sit beside the benchmarks' folder in the build tree.
    const std::string program = platform::executableDirectory() + "/../zoderud";
    const std::string bare = platform::executableDirectory() + "/first_frame";
    if (!platform::isRegularFile(program) || !platform::isRegularFile(bare)) {
        state.SkipWithError("the program or first_frame has not been built beside the benchmarks");
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::setCurrentDirectory(ZODERUD_SOURCE_DIR);
    const int starts = std::getenv("ZODERUD_BENCH_SMOKE") ? 1 : 5;
    for (auto _ : state) {
        std::vector<double> bareWall, bareCpu, drawWall, drawCpu, programWall, programCpu;
        for (int turn = 0; turn < starts; ++turn) {
            FreshFolder folder("startup");
            const std::string presented = folder.path() + "/presented";
            const StartCost floor = timeStart(bare, {presented}, [&] { return platform::pathExists(presented); });
            const std::string drawn = folder.path() + "/drawn";
            const StartCost drawing = timeStart(bare, {drawn, "draw"}, [&] { return platform::pathExists(drawn); });
            setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
            const std::string dumpPath = folder.path() + "/ui.tsv";
            setenv("ZODERUD_UI_DUMP", dumpPath.c_str(), 1);
            const StartCost menu = timeStart(program, {}, [&] { return stripShown(dumpPath + ".shown"); });
            unsetenv("ZODERUD_UI_DUMP");
            if (!floor.ok || !drawing.ok || !menu.ok) {
                state.SkipWithError(menu.ok ? "first_frame ended before presenting"
                                            : "the program ended before showing the main menu");
                return;
            }
            bareWall.push_back(floor.wallMs);
            bareCpu.push_back(floor.cpuMs);
            drawWall.push_back(drawing.wallMs);
            drawCpu.push_back(drawing.cpuMs);
            programWall.push_back(menu.wallMs);
            programCpu.push_back(menu.cpuMs);
        }
        const double wall = median(programWall), cpu = median(programCpu);
        const double floorWall = median(bareWall), floorCpu = median(bareCpu);
        const double drawingWall = median(drawWall), drawingCpu = median(drawCpu);
        state.counters["program_ms"] = wall;
        state.counters["program_cpu_ms"] = cpu;
        state.counters["bare_ms"] = floorWall;
        state.counters["bare_cpu_ms"] = floorCpu;
        state.counters["bare_drawing_ms"] = drawingWall;
        state.counters["bare_drawing_cpu_ms"] = drawingCpu;
        std::printf("exec to the main menu's first presented frame: %.0f ms wall, %.0f ms CPU; bare SDL2 and OpenGL 3.3 "
                    "program to its first cleared frame: %.0f ms wall, %.0f ms CPU; ratio %.2f CPU, %.2f wall "
                    "(medians of %d starts each, in turns; CPU: the started process's over all threads)\n",
                    wall, cpu, floorWall, floorCpu, cpu / floorCpu, wall / floorWall, starts);
        std::printf("of the gap, what drawing at all costs: the bare program with one shader pair compiled, linked and "
                    "drawn in its frame: %.0f ms wall, %.0f ms CPU (%+.0f ms, %+.0f ms CPU on the bare one); the "
                    "program against it: ratio %.2f CPU, %.2f wall\n",
                    drawingWall, drawingCpu, drawingWall - floorWall, drawingCpu - floorCpu, cpu / drawingCpu,
                    wall / drawingWall);
    }
}

} // namespace

BENCHMARK(BM_ExecToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
