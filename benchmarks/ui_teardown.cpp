// Closing long lists: the "Accounts" window on 1,000, 10,000 and 100,000 transactions (one row
// each), and leaving an Inventory tab of 1,000 and 10,000 items for the Core tab. Only the closing
// is timed: the removal and the update cycle that deletes the window, or the cycle that switches
// the tab. Closing should grow linearly with the rows: 100,000 at most 12 times 10,000. Removing
// half of the rows of an open list is timed the same way.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "support/ui_harness.h"
#include "tracker/brav_config.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "tracker/sheet/bravui_transaction_history_window.h"
#include "ui/game_ui_standard_element_list.h"

namespace {

RulesCatalogues& rules() {
    static std::unique_ptr<RulesCatalogues> loaded = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
    return *loaded;
}

std::unique_ptr<CharacterSheet> makeCharacter() {
    RulesCatalogues& r = rules();
    return std::make_unique<CharacterSheet>(nullptr, r.classes, r.proficiencies, r.equipment, r.spells);
}

// A character with that many payments, and the "Accounts" window over them opened in the harness.
struct AccountsBench {
    explicit AccountsBench(int transactions) {
        std::filesystem::current_path(ZODERUD_SOURCE_DIR);
        // The line height the render thread registers for the main font at 1280x720.
        ui.renderInterface().registerFontName(ui.renderInterface().mainFontName(), 0.05f);
        Money amount;
        amount.silver = 3;
        for (int i = 0; i < transactions; ++i) character->wealth.earnMoney("Payment " + std::to_string(i), amount);
    }
    BRAVUITransactionHistoryWindow* open() {
        const float topLeft[2] = {-0.5f, 0.95f}, bottomRight[2] = {0.5f, -0.75f};
        auto* window = ui.addWindow(new BRAVUITransactionHistoryWindow(0, &ui.context(), ui.theme(), topLeft,
                                                                        bottomRight, "Accounts - Transactions History",
                                                                        1, character.get()),
                                    true);
        ui.step();
        return window;
    }

    UIHarness ui;
    std::unique_ptr<CharacterSheet> character = makeCharacter();
};

void BM_CloseAccounts(benchmark::State& state) {
    const int transactions = static_cast<int>(state.range(0));
    AccountsBench bench(transactions);
    for (auto _ : state) {
        state.PauseTiming();
        auto* window = bench.open();
        if (window->list->itemCount() != transactions) state.SkipWithError("the window does not list every transaction");
        state.ResumeTiming();
        bench.ui.windowManager().removeWindow(window);
        bench.ui.step();
    }
    state.counters["rows"] = transactions;
}
BENCHMARK(BM_CloseAccounts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Removing the older half of the "Accounts" rows from an open window at once: the queue and the
// update that applies it should stay linear in the rows removed, like closing.
void BM_RemoveHalfOfAccounts(benchmark::State& state) {
    const int transactions = static_cast<int>(state.range(0));
    AccountsBench bench(transactions);
    for (auto _ : state) {
        state.PauseTiming();
        auto* window = bench.open();
        state.ResumeTiming();
        window->list->removeItems(0, transactions / 2 - 1);
        bench.ui.step();
        state.PauseTiming();
        if (window->list->itemCount() != transactions - transactions / 2) state.SkipWithError("rows left over");
        bench.ui.windowManager().removeWindow(window);
        bench.ui.step();
        state.ResumeTiming();
    }
    state.counters["removed"] = transactions / 2;
}
BENCHMARK(BM_RemoveHalfOfAccounts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 1,000 or 10,000 torches, one row each.
void BM_LeaveInventoryTab(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    std::filesystem::current_path(ZODERUD_SOURCE_DIR);
    UIHarness ui;
    ui.renderInterface().registerFontName(ui.renderInterface().mainFontName(), 0.05f);
    RulesCatalogues& r = rules();
    BRAVConfig config(ui.context().updatePool, "BRAV Zoderud");
    auto character = makeCharacter();
    const Equipment* torch = r.equipment.findEquipment("torch");
    for (int i = 0; i < items; ++i) {
        character->inventory.attachEquipment(std::make_unique<BRAVCharacterEquipment>(nullptr, torch), nullptr);
    }
    using Sheet = BRAVUITabbedFullCharacterSheet;
    auto* sheet = ui.addWindow(new Sheet(ui.theme(), &ui.context(), 0, character.get(), &config, &r, "characterSheetUI"));
    ui.step();
    for (auto _ : state) {
        state.PauseTiming();
        sheet->show(Sheet::InventoryTab);
        ui.step();
        state.ResumeTiming();
        sheet->show(Sheet::CoreTab);
        ui.step();
    }
    state.counters["rows"] = items;
    ui.windowManager().removeWindow(sheet);
    ui.windowManager().applyRemovals();
}
BENCHMARK(BM_LeaveInventoryTab)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
