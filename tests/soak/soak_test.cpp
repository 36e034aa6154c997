// A long random session of a careless player over the real main menu, with the invariants of
// soak_checks.h judged after every step. Everything random in it (the player and every dice or
// hit-point generator of the program) comes from the seed, so a run replays exactly:
//
//   ZODERUD_SOAK_SEEDS=1234 ZODERUD_SOAK_STEPS=800 build/asan/tests/test_soak
//
// runs seed 1234 for 800 steps (several seeds: a comma-separated list; ZODERUD_SOAK_PRINT=1 prints
// the steps of a run that passed too). Without them the fixed
// seeds of CI run, each for the default steps. A failure, and a sanitizer's report, print the seed
// and the numbered steps. `make soak SECONDS=N` runs fresh seeds until N seconds have passed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/random_source.h"
#include "render/render_interface.h"
#include "soak/soak_checks.h"
#include "soak/soak_player.h"
#include "soak/soak_session.h"
#include "support/ui_harness.h"
#include "ui/window_manager.h"

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define ZODERUD_SOAK_SANITIZER_CALLBACK 1
#endif
#endif

namespace {

constexpr std::uint64_t ciSeeds[] = {20261212, 1, 77, 4242};
// About two minutes in all under the sanitizers.
constexpr int ciSteps = 20000;

std::vector<std::uint64_t> seeds() {
    const char* given = std::getenv("ZODERUD_SOAK_SEEDS");
    if (!given || !*given) return {std::begin(ciSeeds), std::end(ciSeeds)};
    std::vector<std::uint64_t> out;
    std::stringstream list(given);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (!item.empty()) out.push_back(std::strtoull(item.c_str(), nullptr, 10));
    }
    return out;
}

int steps() {
    const char* given = std::getenv("ZODERUD_SOAK_STEPS");
    const int count = given ? std::atoi(given) : 0;
    return count > 0 ? count : ciSteps;
}

// What a sanitizer's report prints after its own: the run so far.
struct RunLog {
    std::uint64_t seed = 0;
    std::vector<std::string> steps;

    std::string text() const {
        std::string out = "soak seed " + std::to_string(seed) + ", steps so far:\n";
        for (std::size_t i = 0; i < steps.size(); ++i) out += "  " + std::to_string(i + 1) + ". " + steps[i] + "\n";
        out += "replay: ZODERUD_SOAK_SEEDS=" + std::to_string(seed) + " ZODERUD_SOAK_STEPS=" +
               std::to_string(steps.size()) + " build/asan/tests/test_soak\n";
        return out;
    }
};

RunLog* currentRun = nullptr;

#ifdef ZODERUD_SOAK_SANITIZER_CALLBACK
void printRunOnDeath() {
    if (currentRun) std::fputs(currentRun->text().c_str(), stderr);
}
#endif

// Folds text into a running FNV-1a digest.
void fold(std::uint64_t& digest, const std::string& text) {
    for (unsigned char c : text) digest = (digest ^ c) * 1099511628211ull;
    digest = (digest ^ 0xFFu) * 1099511628211ull;
}

// One seed played for count steps into run; the failures stop it and are reported. The digest
// takes the steps and every text on the screen after each, so two runs that showed anything
// different (a die, a hit-point roll) differ in it.
struct PlayedRun {
    std::uint64_t digest = 1469598103934665603ull;
    int restarts = 0;
    SoakChecks::Counts counts;
};

PlayedRun play(RunLog& run, int count) {
    PlayedRun played;
    currentRun = &run;
#ifdef ZODERUD_SOAK_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(printRunOnDeath);
#endif
    RandomSource::replayEntropyFrom(run.seed);
    {
        SoakSession session;
        EXPECT_TRUE(session.start());
        SoakPlayer player(session, run.seed);
        SoakChecks checks(session);
        for (int i = 0; i < count && session.running(); ++i) {
            checks.beforeStep();
            run.steps.push_back(player.step());
            std::vector<std::string> failures = checks.afterStep();
            if (failures.empty() && session.quit()) {
                run.steps.back() += " (the program quit; started again)";
                session.stop();
                ++played.restarts;
                if (!session.start()) failures.push_back("the program did not start again");
                if (failures.empty()) failures = checks.afterRestart();
            }
            fold(played.digest, run.steps.back());
            for (RenderInterface::UIObject* object : session.harness().objects("TextBox")) {
                if (UIHarness::hasParameter(object, "string")) fold(played.digest, session.withoutFolders(UIHarness::stringOf(object)));
            }
            if (!failures.empty()) {
                std::string report = "after step " + std::to_string(i + 1) + ":\n";
                for (const std::string& failure : failures) report += "  " + failure + "\n";
                if (session.running() && session.menu().windowManager) {
                    const WindowManager& windows = *session.menu().windowManager;
                    report += "windows open:";
                    for (const GameUIBaseElement* window : windows.windows) report += " " + window->name;
                    if (windows.activeWindow) report += " (active: " + windows.activeWindow->name + ")";
                    report += "\n";
                }
                ADD_FAILURE() << report << run.text();
                break;
            }
        }
        played.counts = checks.counts();
    }
    RandomSource::useSystemEntropy();
    currentRun = nullptr;
    return played;
}

class TrackerSoak : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(TrackerSoak, ACarelessPlayerBreaksNothing) {
    RunLog run;
    run.seed = GetParam();
    const PlayedRun played = play(run, steps());
    if (std::getenv("ZODERUD_SOAK_PRINT")) std::fputs(run.text().c_str(), stdout);
    const SoakChecks::Counts& counts = played.counts;
    std::printf("soak seed %llu: %zu steps, %d restarts, %d characters opened, %d created, %d levels gained, "
                "%d saved files compared; digest %016llx\n",
                static_cast<unsigned long long>(run.seed), run.steps.size(), played.restarts, counts.charactersOpened,
                counts.charactersCreated, counts.levelsGained, counts.filesCompared,
                static_cast<unsigned long long>(played.digest));
}

// A seed replays exactly: the same steps, and the same texts on the screen after each, dice and
// hit-point rolls included.
TEST(TrackerSoakReplay, ASeedPlaysTheSameRunTwice) {
    RunLog first, second;
    first.seed = second.seed = 20261212;
    const PlayedRun once = play(first, 1500);
    const PlayedRun again = play(second, 1500);
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(once.digest, again.digest);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TrackerSoak, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "seed_" + std::to_string(info.param);
                         });

} // namespace
