// Frames while a long campaign saves: the real program's frame loop (the update thread beside the
// benchmark's main thread, on the offscreen driver) with a character of 100,000 payments open on
// its sheet. "Save" is clicked through the window's input; the figure is the longest time between
// two hand-offs (no frame can be drawn in between) from the click until the file is written,
// against the longest gap of as many idle frames just before, in the same run, with the CPU time of
// the process over all its threads beside each.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/thread_resource_pool.h"
#include "frame_cost.h"
#include "fresh_folder.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/window/app_window.h"
#include "render/ui_dump.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "shell/game_app.h"
#include "tracker/brav_config.h"
#include "tracker/game_state_main_menu.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int width = 1024, height = 768;

class CountingGameApp : public GameApp {
public:
    CountingGameApp()
        : GameApp(
              width, height, "", "BRAV Zoderud",
              [](GameStateManager* owner, ThreadResourcePool* pool) -> BaseState* {
                  return new GameStateMainMenu(owner, pool, "mainMenuState");
              },
              [](ThreadResourcePool* pool) -> std::unique_ptr<GameConfigExt> {
                  return std::make_unique<BRAVConfig>(pool, "BRAV Zoderud");
              }) {}
    void update(float dt) override {
        ++handOffs;
        GameApp::update(dt);
    }
    int handOffs = 0;
};

// The character the menu reopens at start: 100,000 payments (a file of about 33 MB); 1,000 in
// CI's smoke run.
int payments() { return std::getenv("ZODERUD_BENCH_SMOKE") ? 1000 : 100000; }

std::string writeLongCampaign(const std::string& userFolder) {
    const auto rules = loadRulesCatalogues(std::string(ZODERUD_SOURCE_DIR) + "/");
    CharacterSheet sheet(nullptr, rules->classes, rules->proficiencies, rules->equipment, rules->spells);
    sheet.name = "Long Campaign";
    const char* what[] = {"Ale and a bed at the Drowned Rat", "Sold a goblin's rusty sword", "Paid the ferryman",
                          "Reward from the reeve of Kell for the wolves", "Arrows, rope and three torches"};
    for (int i = 0; i < payments(); ++i) {
        Money amount;
        amount.gold = i % 37;
        amount.silver = i % 11;
        amount.copper = i % 7;
        sheet.wealth.history.push_back(
            {std::string(what[i % 5]) + " (" + std::to_string(i) + ")", i % 3 == 0 ? amount : amount.negated()});
    }
    const std::string folder = userFolder + "/BRAV Zoderud/characters";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/long_campaign.xml";
    if (!sheet.save(path)) return "";
    ThreadResourcePool pool("benchPool");
    BRAVConfig settings(&pool, "BRAV Zoderud");
    settings.loadDefaults(3, width, height);
    settings.LastSavedFilePath = path;
    if (!settings.save()) return "";
    return path;
}

void pushMouse(CountingGameApp& app, Uint32 type) {
    SDL_Event event{};
    event.type = type;
    // "Save" on the strip along the bottom.
    const int x = 220, y = 730;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = app.window()->windowId();
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = 1;
        event.motion.yrel = 1;
    } else {
        event.button.windowID = app.window()->windowId();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
    // As the program's message loop hands them on.
    platform::WindowMessage message;
    while (app.window()->peekMessage(message)) {
        app.windowProc(message);
        if (message.kind != platform::WindowMessageKind::MouseMove) continue;
        const short position[2] = {static_cast<short>(message.x), static_cast<short>(message.y)};
        app.onMouseMove(position);
    }
}

// Frames until done() or the time runs out; the longest wall time between two hand-offs, and the
// CPU time of the process, in milliseconds.
template <class Done>
FrameCost longestGap(CountingGameApp& app, Done done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    const double cpuStart = processCpuMs();
    auto lastHandOff = Clock::now();
    double longest = 0.0;
    while (!done() && Clock::now() < end) {
        const int before = app.handOffs;
        app.frame(0.016f, 0.016f);
        if (app.handOffs == before) continue;
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - lastHandOff).count());
        lastHandOff = now;
    }
    return {longest, processCpuMs() - cpuStart};
}

std::string contentsOf(const std::string& path) {
    std::string text;
    platform::readWholeFile(path, text);
    return text;
}

void BM_FramesWhileALongCampaignSaves(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    FreshFolder folder("save");
    setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    platform::setCurrentDirectory(ZODERUD_SOURCE_DIR);
    const std::string path = writeLongCampaign(folder.path());
    if (path.empty()) {
        state.SkipWithError("the long campaign could not be written");
        return;
    }
    for (auto _ : state) {
        CountingGameApp app;
        if (!app.setUpSucceeded()) {
            state.SkipWithError("the application could not be set up");
            break;
        }
        // Until the sheet shows the character; then the dump is turned off again.
        const std::string dump = folder.path() + "/ui.tsv";
        uidump::setDumpPath(dump);
        longestGap(app, [&] { return contentsOf(dump).find("Long Campaign") != std::string::npos; }, 120.0);
        uidump::setDumpPath("");
        pushMouse(app, SDL_MOUSEMOTION);
        longestGap(app, [] { return false; }, 0.5);

        const FrameCost idle = longestGap(app, [] { return false; }, 2.0);
        struct stat before{};
        ::stat(path.c_str(), &before);
        const auto replaced = [&] {
            struct stat now{};
            return ::stat(path.c_str(), &now) == 0 && now.st_ino != before.st_ino;
        };
        pushMouse(app, SDL_MOUSEBUTTONDOWN);
        longestGap(app, [] { return false; }, 0.1);
        pushMouse(app, SDL_MOUSEBUTTONUP);
        const auto clicked = Clock::now();
        FrameCost saving = longestGap(app, replaced, 60.0);
        const double saveMs = std::chrono::duration<double, std::milli>(Clock::now() - clicked).count();
        // The frames just after the rename, while the menu takes the result and remembers the file.
        const FrameCost after = longestGap(app, [] { return false; }, 0.5);
        saving.wallMs = std::max(saving.wallMs, after.wallMs);
        saving.cpuMs += after.cpuMs;
        if (!replaced()) {
            state.SkipWithError("the file was not written");
            break;
        }
        state.counters["idle_longest_gap_ms"] = idle.wallMs;
        state.counters["saving_longest_gap_ms"] = saving.wallMs;
        state.counters["save_ms"] = saveMs;
        std::printf("idle 2 s: longest gap between frames %.1f ms, %.0f CPU-ms; saving %d payments (%.0f ms to the "
                    "file, then 0.5 s): longest gap %.1f ms, %.0f CPU-ms; ratio of longest gaps %.2f\n",
                    idle.wallMs, idle.cpuMs, payments(), saveMs, saving.wallMs, saving.cpuMs,
                    saving.wallMs / idle.wallMs);
    }
}

BENCHMARK(BM_FramesWhileALongCampaignSaves)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
