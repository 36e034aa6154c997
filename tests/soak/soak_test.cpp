// A long random session of a careless player over the real main menu, with the invariants of
// soak_checks.h judged after every step. Everything random in it (the player and every dice or
// hit-point generator of the program) comes from the seed, so a run replays exactly:
//
//   ZODERUD_SOAK_SEEDS=1234 ZODERUD_SOAK_STEPS=800 build/asan/tests/test_soak
//
// runs seed 1234 for 800 steps (several seeds: a comma-separated list; ZODERUD_SOAK_PRINT=1 prints
// the steps of a run that passed too). Without them the fixed seeds of CI run, each for the
// default steps, and each must show every screen, tab and wizard step and do at least its share
// of each action counted. Each seed prints what it went through. A failure, and a sanitizer's report, print the seed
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
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "ui/window_manager.h"

#ifdef ZODERUD_SANITIZER_RUNTIME
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

constexpr std::uint64_t ciSeeds[] = {2, 1, 77, 4242};
// About two minutes in all under the sanitizers.
constexpr int ciSteps = 16000;
// Each fixed seed is played twice for these steps, to see it replay.
constexpr int replaySteps = 1500;

// Every kind of window each fixed seed shows, by name and class (several kinds share a name): the
// sheet and each of its windows (experience, hit points, the shop and the packing window, the
// buy's confirmations, the purchase's and the sale's price, custom names, expending, payments,
// the history, the level-up's report and spell picker), the dice roller, the load dialog and its
// filter and error, the wizard's steps and combo boxes and domain picker, the save question, the
// "Save Error" popup.
const char* const requiredScreens[] = {
    "characterSheetUI BRAVUITabbedFullCharacterSheet",
    "addExperienceWindow BRAVUIAddExperienceWindow",
    "setHitPointsWindow BRAVUISetHitPointsWindow",
    "equipmentBuyWindow BRAVUIEquipmentBuyWindow",
    "equipmentBuyWindow BRAVUIPackingWindow",
    "confirmAcquireEquipmentDetailsWindow BRAVUIConfirmAcquireEquipmentDetailsWindow",
    "confirmEquipmentPriceAndNameWindow BRAVUIConfirmEquipmentPurchasePriceAndNameWindow",
    "confirmEquipmentPriceAndNameWindow BRAVUIConfirmSalePriceWindow",
    "equipmentCustomNameWindow BRAVUIEquipmentCustomNameWindow",
    "expendConfirmation GameUIConfirmationDialog",
    "paymentWindow BRAVUIPaymentWindow",
    "transactionHistoryWindow BRAVUITransactionHistoryWindow",
    "levelUpReportWindow BRAVUILevelUpChangeReportWindow",
    "spellsPickerWindow BRAVUIArcaneSpellPicker",
    "spellsPickerWindow BRAVUIDiceRollerWindow",
    "createAttributesWindow BRAVUICreateAttributes",
    "createAttributesWindow BRAVUIPickNewCharacterClass",
    "createAttributesWindow BRAVUIPickProficiencies",
    "createAttributesWindow BRAVUICreateBioInformation",
    "domainPickerPanel BRAVUIProficiencyDomainPicker",
    "classCombo GameUIComboBox",
    "templateCombo GameUIComboBox",
    "alignmentComboBox GameUIComboBox",
    "loadFileDialog GameUILoadFileDialog",
    "filerCombo GameUIComboBox",
    "errorPopupDialog GameUIInfoPopupDialog",
    "saveBeforeQuitConfirmation GameUIConfirmationDialog",
    "saveErrorPopup GameUIInfoPopupDialog"};

// The windows each fixed seed leaves by a control of their own that no other step presses: the
// dice roller's Finish.
const char* const requiredWaysOut[] = {"spellsPickerWindow BRAVUIDiceRollerWindow finishsButton"};

// The fixed seeds of CI, each for the default steps: the runs whose coverage is held.
bool ciRun() {
    const char* seeds = std::getenv("ZODERUD_SOAK_SEEDS");
    const char* steps = std::getenv("ZODERUD_SOAK_STEPS");
    return (!seeds || !*seeds) && (!steps || !*steps);
}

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

#ifdef ZODERUD_SANITIZER_RUNTIME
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
    int pastes = 0;
    int handOffs = 0;
    SoakChecks::Coverage coverage;
};

PlayedRun play(RunLog& run, int count) {
    PlayedRun played;
    currentRun = &run;
#ifdef ZODERUD_SANITIZER_RUNTIME
    __sanitizer_set_death_callback(printRunOnDeath);
#endif
    RandomSource::replayEntropyFrom(run.seed);
    {
        SoakSession session;
        EXPECT_TRUE(session.start());
        SoakPlayer player(session, run.seed);
        SoakChecks checks(session, player);
        for (int i = 0; i < count && session.running(); ++i) {
            checks.beforeStep();
            run.steps.push_back(player.step());
            std::vector<std::string> failures = checks.afterStep(run.steps.back());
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
        played.coverage = checks.coverage();
        played.pastes = player.pastes();
        played.handOffs = player.handOffs();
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
    const SoakChecks::Coverage& coverage = played.coverage;
    std::printf("soak seed %llu: %zu steps, %d restarts, %d pastes, %d texts typed as a tab is clicked; %s; digest %016llx\n",
                static_cast<unsigned long long>(run.seed), run.steps.size(), played.restarts, played.pastes, played.handOffs,
                coverage.text().c_str(), static_cast<unsigned long long>(played.digest));
    if (!ciRun()) return;
    // The fixed seeds hold their coverage: a change that keeps the player from a screen, a step
    // or an action fails here, not silently.
    for (const char* screen : requiredScreens) {
        EXPECT_TRUE(coverage.screens.count(screen)) << "seed " << run.seed << " never showed the screen " << screen;
    }
    for (const char* wayOut : requiredWaysOut) {
        EXPECT_TRUE(coverage.windowsLeft.count(wayOut)) << "seed " << run.seed << " never left a window by " << wayOut;
    }
    for (const char* tab : BRAVUITabbedFullCharacterSheet::tabCaptions) {
        EXPECT_TRUE(coverage.tabs.count(tab)) << "seed " << run.seed << " never showed the tab " << tab;
    }
    for (const char* step : {"attributes", "class", "proficiencies", "spells", "biography"}) {
        EXPECT_TRUE(coverage.wizardSteps.count(step)) << "seed " << run.seed << " never reached the wizard's " << step << " step";
    }
    // The least each fixed seed does of each thing, about half of the least any of them did when
    // these were set; one of the rarest (a Save & Quit with spell picks pending, in the wizard and
    // on the sheet).
    auto overlapped = [&](const char* kind) {
        const auto found = coverage.overlapped.find(kind);
        return found == coverage.overlapped.end() ? 0 : found->second;
    };
    auto faultsMet = [&](const char* fault) {
        const auto found = coverage.fileFaultsMet.find(fault);
        return found == coverage.fileFaultsMet.end() ? 0 : found->second;
    };
    struct Floor {
        const char* what;
        int done;
        int floor;
    };
    const Floor floors[] = {
        {"restarts", played.restarts, 40},          {"pastes", played.pastes, 500},
        {"New", coverage.newCharacters, 30},        {"characters created", coverage.charactersCreated, 8},
        {"saves", coverage.saves, 30},              {"loads", coverage.loads, 6},
        {"Save & Quit", coverage.saveAndQuits, 12}, {"Just Quit", coverage.justQuits, 12},
        {"Save & Quit with spell picks pending in the wizard", coverage.spellPicksSavedInWizard, 1},
        {"Save & Quit with spell picks pending on the sheet", coverage.spellPicksSavedOnSheet, 1},
        {"quits unasked", coverage.quitsUnasked, 12}, {"level-ups", coverage.levelUps, 4},
        {"buys", coverage.buys, 1},                 {"sales", coverage.sales, 3},
        {"packings", coverage.packings, 1},         {"payments", coverage.payments, 8},
        {"files compared", coverage.filesCompared, 80},
        {"texts typed as a tab is clicked", played.handOffs, 4},
        {"saves overlapped by an edit", overlapped("edit"), 40},
        {"saves overlapped by a Save", overlapped("Save"), 35},
        {"saves overlapped by New", overlapped("New"), 15},
        {"saves overlapped by Load", overlapped("Load"), 40},
        {"saves overlapped by a close", overlapped("close"), 4},
        {"failed writes", coverage.failedWrites, 8},
        // Each fault met inside the file code, each judged: the old file whole, "Save Error" shown.
        {"writes failed with the disk full partway", faultsMet("the disk full partway"), 2},
        {"writes failed in a flush", faultsMet("a failed flush"), 2},
        {"writes failed in a rename", faultsMet("a failed rename"), 2},
        // Far past the 100 characters a save that cut them would keep.
        {"longest notes saved", static_cast<int>(coverage.longestNotesSaved), 1000},
        {"longest biography saved", static_cast<int>(coverage.longestBiographySaved), 2000},
    };
    for (const auto& [what, done, floor] : floors) {
        EXPECT_GE(done, floor) << "seed " << run.seed << ": " << what << " " << done << ", fewer than " << floor;
    }
}

// Each fixed seed replays exactly: the same steps, and the same texts on the screen after each,
// dice and hit-point rolls included, though each run's folders have other names.
class TrackerSoakReplay : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(TrackerSoakReplay, ASeedPlaysTheSameRunTwice) {
    RunLog first, second;
    first.seed = second.seed = GetParam();
    const PlayedRun once = play(first, replaySteps);
    const PlayedRun again = play(second, replaySteps);
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(once.digest, again.digest);
}

// What a path box shows of a session's folder cut short after any number of its letters, with
// text typed after it, reads the same in two sessions, whose folders have other names.
TEST(TrackerSoakFolders, AFolderCutShortReadsTheSameInEverySession) {
    SoakSession one, other;
    ASSERT_EQ(one.shelf().size(), other.shelf().size());
    ASSERT_NE(one.shelf(), other.shelf());
    for (std::size_t kept = 0; kept <= one.shelf().size(); ++kept) {
        for (const char* typed : {"", "250", "Sir Bob 2", "/hero.xml"}) {
            EXPECT_EQ(one.withoutFolders(one.shelf().substr(0, kept) + typed),
                      other.withoutFolders(other.shelf().substr(0, kept) + typed))
                << "the shelf's folder cut after " << kept << " characters, then \"" << typed << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CiSeeds, TrackerSoakReplay, ::testing::ValuesIn(ciSeeds),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "seed_" + std::to_string(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Seeds, TrackerSoak, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "seed_" + std::to_string(info.param);
                         });

} // namespace
