// The whole sheet as a user drives it, on the shipped rules: a mage made from New, raised a level,
// money spent and earned, hit points, biography and notes set, saved on quitting, and reopened
// at the next start showing on every tab what it showed before.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "rules/class_lookups.h"
#include "rules/saved_tree.h"
#include "rules/spell_record.h"
#include "tracker/sheet/bravui_add_experience_window.h"
#include "tracker/sheet/bravui_bio_tab.h"
#include "tracker/sheet/bravui_confirm_acquire_equipment_details_window.h"
#include "tracker/sheet/bravui_confirm_equipment_purchase_price_and_name_window.h"
#include "tracker/sheet/bravui_equipment_buy_window.h"
#include "tracker/sheet/bravui_packing_window.h"
#include "tracker/rows/bravui_container_list_item.h"
#include "rules/equipment_catalogue.h"
#include "tracker/sheet/bravui_confirm_sale_price_window.h"
#include "tracker/sheet/bravui_core_stats_tab.h"
#include "tracker/sheet/bravui_equipment_custom_name_window.h"
#include "tracker/sheet/bravui_equipment_tab.h"
#include "tracker/sheet/bravui_level_up_change_report_window.h"
#include "tracker/sheet/bravui_notes_tab.h"
#include "tracker/sheet/bravui_payment_window.h"
#include "tracker/sheet/bravui_set_hit_points_window.h"
#include "tracker/sheet/bravui_spells_tab.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "tracker/sheet/bravui_transaction_history_window.h"
#include "tracker/wizard/wizard_walk_fixture.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_scrollable_text_box.h"

namespace {

using Tab = BRAVUITabbedFullCharacterSheet::Tab;

// Drives the sheet only through presses, typing and frames on the elements the menu exposes. The
// helpers that open a window assert, before returning, that it has closed again, so each step of
// the test starts from the sheet alone.
class SheetE2E : public WizardWalkTest {
protected:
    // Dereferences the menu's sheet without a check, so it is only valid while a sheet is open:
    // after the wizard has finished, or after a start has reopened a character.
    BRAVUITabbedFullCharacterSheet& sheet() { return *menu->characterSheet; }

    template <class T>
    T* tab(Tab which) {
        // The cast yields null when the tab at that index is not a T, and most callers dereference
        // the result directly, so the Tab and the type must match.
        return dynamic_cast<T*>(sheet().tabs[which].get());
    }

    template <class T>
    T* openWindow() {
        // Searches linearly through the window manager's windows and returns the first one of type
        // T, or null. The same search serves both to find a window just opened and to assert that
        // it has gone.
        for (GameUIBaseElement* window : menu->windowManager->windows) {
            if (auto* found = dynamic_cast<T*>(window)) return found;
        }
        return nullptr;
    }

    void showTab(Tab which) {
        press(*sheet().tabButtons[which]);
        // A fatal assertion in a helper only leaves the helper, so a tab that fails to switch lets
        // the calling test carry on, with a failure already recorded.
        ASSERT_EQ(sheet().shownTab, which);
    }

    // Every text the element shows: labels, boxes and list rows, in tree order.
    static void collect(const GameUIBaseElement* element, std::vector<std::string>& texts) {
        // Null children end the recursion quietly.
        if (!element) return;
        // Each text is prefixed with its element's name, as "name=text", so two elements showing
        // the same text still compare as different entries.
        if (auto* label = dynamic_cast<const GameUILabel*>(element)) texts.push_back(label->name + "=" + label->text);
        if (auto* box = dynamic_cast<const GameUIEditableTextLineBox*>(element))
            texts.push_back(box->name + "=" + box->text);
        if (auto* box = dynamic_cast<const GameUIScrollableTextBox*>(element))
            texts.push_back(box->name + "=" + box->text.str());
        if (auto* list = dynamic_cast<const GameUIStandardElementList*>(element)) {
            // List rows are recorded by their sort keys in list order, so a row that is reordered,
            // dropped or renamed changes the snapshot.
            for (auto* item : list->items) texts.push_back(list->name + " row " + item->getSortKey());
        }
        // Attached children are walked before standard children, in a fixed order, so two
        // snapshots of the same screen compare entry by entry.
        for (const GameUIBaseElement* child : element->attachedChildren) collect(child, texts);
        if (auto* container = dynamic_cast<const GameUIStandardElement*>(element)) {
            for (const GameUIBaseElement* child : container->children) collect(child, texts);
        }
    }

    // What each tab shows, and the rows of the accounts history.
    std::map<std::string, std::vector<std::string>> everyTab() {
        std::map<std::string, std::vector<std::string>> shown;
        // Each tab is shown in index order and given two frames. The whole sheet, not just the
        // tab, is collected under that tab's id, so everything the sheet holds at that moment
        // lands in the tab's vector.
        for (std::uint32_t t = 0; t < BRAVUITabbedFullCharacterSheet::TabCount; ++t) {
            showTab(static_cast<Tab>(t));
            frames(2);
            collect(menu->characterSheet, shown[BRAVUITabbedFullCharacterSheet::tabIds[t]]);
        }
        showTab(Tab::InventoryTab);
        // The transactions history can only be reached through the Inventory tab's button. Its
        // rows go under "history", and Finish closes it again.
        press(*tab<BRAVUIEquipmentTab>(Tab::InventoryTab)->transactionsButton);
        auto* history = openWindow<BRAVUITransactionHistoryWindow>();
        EXPECT_NE(history, nullptr);
        // If the window is missing, the expectation fails and the map simply has no "history" key.
        // The comparison loop at the end walks this earlier map, so it never looks the key up in
        // the later one.
        if (history) {
            EXPECT_EQ(history->title, "Accounts - Transactions History");
            collect(history->list, shown["history"]);
            press(*history->finishButton);
        }
        // Ends on Core, the tab the reopened sheet shows first, so the step that follows each
        // snapshot starts from the same tab.
        showTab(Tab::CoreTab);
        return shown;
    }

    void addExperience(const std::string& amount) {
        press(*tab<BRAVUICoreStatsTab>(Tab::CoreTab)->addXPButton);
        auto* window = openWindow<BRAVUIAddExperienceWindow>();
        ASSERT_NE(window, nullptr);
        // Belief is toggled before the amount is typed. The test only checks that experience is at
        // least the amount, since the toggle may add to it.
        press(*window->toggles[BRAVUIAddExperienceWindow::Belief]);
        typeInto(*window->baseBox, amount);
        press(*window->finishButton);
        frames(2);
        ASSERT_EQ(openWindow<BRAVUIAddExperienceWindow>(), nullptr);
    }

    // The report, then each picker the level opens: its first rows picked, or spells rolled.
    void levelUp() {
        // A reference to the tab's flow, polled after every press to see which of its windows is
        // open now.
        LevelUpFlow& flow = tab<BRAVUICoreStatsTab>(Tab::CoreTab)->levelUpFlow;
        press(*tab<BRAVUICoreStatsTab>(Tab::CoreTab)->levelUpButton);
        // The guard caps the loop at 20 rounds, so a flow that stays in progress without opening a
        // window ends the loop, and the assertion below then fails.
        for (int guard = 0; guard < 20 && flow.inProgress(); ++guard) {
            if (flow.reportWindow) {
                press(*flow.reportWindow->nextStepButton);
            } else if (flow.generalPicker) {
                pickProficiencies(*flow.generalPicker);
            } else if (flow.classPicker) {
                pickProficiencies(*flow.classPicker);
            } else if (flow.spellPicker) {
                // Counted so that the test can check how many spell pickers the level opened.
                ++spellSteps;
                // A fixed seed before the roll makes the rolled spells the same on every run.
                flow.spellPicker->random = RandomSource(20261211);
                press(*flow.spellPicker->rollButton);
                press(*flow.spellPicker->nextStepButton);
            } else {
                // No window is open yet: one more frame lets the flow open its next step.
                frame();
            }
            frames(2);
        }
        ASSERT_FALSE(flow.inProgress());
    }

    void pay(GameUIPushButton* button, const std::array<std::string, 5>& coins) {
        press(*button);
        auto* window = openWindow<BRAVUIPaymentWindow>();
        ASSERT_NE(window, nullptr);
        // One string per coin box, in box order. By the checks on earn and spend, index 2 is the
        // electrum box, worth 50 copper per coin.
        for (std::size_t i = 0; i < coins.size(); ++i) typeInto(*window->coinBoxes[i], coins[i]);
        press(*window->confirmButton);
        frames(3);
        ASSERT_EQ(openWindow<BRAVUIPaymentWindow>(), nullptr);
    }

    // Selects the Inventory row whose text starts with text.
    void selectRow(const std::string& text) {
        auto& rows = tab<BRAVUIEquipmentTab>(Tab::InventoryTab)->inventoryList->items;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Matches on the row's prefix and takes the first match, so "Leather" selects the row
            // for the leather armour and "40x Arrows" selects the two arrow buys, which show as
            // one row.
            if (rows[i]->getSortKey().rfind(text, 0) == 0) {
                tab<BRAVUIEquipmentTab>(Tab::InventoryTab)->inventoryList->selectItem(static_cast<std::int32_t>(i));
                frames(2);
                return;
            }
        }
        // Reached only when no row starts with the text.
        FAIL() << "no row " << text;
    }

    // Add, the category and the record's row, then Buy and Pay, or Acquire and its confirmation.
    void obtain(const std::string& category, const std::string& id, bool buy) {
        auto* inventory = tab<BRAVUIEquipmentTab>(Tab::InventoryTab);
        press(*inventory->addButton);
        BRAVUIEquipmentBuyWindow* window = inventory->buyWindow;
        ASSERT_NE(window, nullptr);
        // The combo is opened only when it shows another category. If several options share the
        // caption, the loop keeps the last one.
        if (window->categoryCombo->text != category) {
            press(*window->categoryCombo->showToggle);
            ASSERT_TRUE(window->categoryCombo->isOpen());
            GameUIToggleButton* option = nullptr;
            for (GameUIToggleButton* button : window->categoryCombo->optionsGroup->buttons) {
                if (button->caption == category) option = button;
            }
            ASSERT_NE(option, nullptr) << category;
            press(*option);
        }
        const Equipment* record = menu->catalogues->equipment.findEquipment(id);
        ASSERT_NE(record, nullptr) << id;
        auto& rows = window->equipmentList->items;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A row is matched on the exact text the buy window builds for the record, and the
            // last matching row is selected. The assertion below confirms that the window's
            // selection is that record.
            if (rows[i]->getSortKey() == BRAVUIEquipmentBuyWindow::rowText(*record))
                window->equipmentList->selectItem(static_cast<std::int32_t>(i));
        }
        frames(2);
        ASSERT_EQ(window->selectedRecord(), record);
        // Buy goes through the confirmation of price and name. Acquire goes through its own
        // details confirmation, and the money checks later never count it.
        if (buy) {
            press(*window->buyButton);
            auto* purchase = openWindow<BRAVUIConfirmEquipmentPurchasePriceAndNameWindow>();
            ASSERT_NE(purchase, nullptr);
            press(*purchase->confirmButton);
        } else {
            press(*window->acquireButton);
            auto* acquire = openWindow<BRAVUIConfirmAcquireEquipmentDetailsWindow>();
            ASSERT_NE(acquire, nullptr);
            press(*acquire->confirmButton);
        }
        frames(2);
        // Finish closes the buy window, which has stayed open through the purchase.
        press(*window->finishButton);
        frames(2);
        ASSERT_EQ(openWindow<BRAVUIEquipmentBuyWindow>(), nullptr);
    }

    void setHitPoints(const std::string& value) {
        press(*tab<BRAVUICoreStatsTab>(Tab::CoreTab)->setHPButton);
        auto* window = openWindow<BRAVUISetHitPointsWindow>();
        ASSERT_NE(window, nullptr);
        typeInto(*window->entryBox, value);
        press(*window->doneButton);
        frames(3);
        ASSERT_EQ(openWindow<BRAVUISetHitPointsWindow>(), nullptr);
    }

    void typeText(GameUIScrollableTextBox& box, const std::string& text) {
        press(box);
        // The press gives the box the focus, and the harness then types the text into whichever
        // box holds it.
        harness.typeQuickly(text);
        frames(2);
    }

    // Every edit clears the saved flag, which is what makes closing ask: each step is checked,
    // then the flag is set again for the next one.
    void expectEdited(const char* step) {
        EXPECT_FALSE(menu->character->saved) << step;
        // Setting the flag back means the next check sees only the next step's edit.
        menu->character->saved = true;
    }

    static std::size_t spellCount(const std::map<std::int32_t, SpellList>& spells) {
        std::size_t count = 0;
        // Sums the spells over every level, so an empty level adds nothing.
        for (const auto& [level, list] : spells) count += list.size();
        return count;
    }

    static std::vector<std::string> rowsOf(const GameUIStandardElementList& list) {
        std::vector<std::string> rows;
        for (GameUIBaseListItem* row : list.items) rows.push_back(row->getSortKey());
        return rows;
    }
};

TEST_F(SheetE2E, AMageMadeRaisedEditedSavedOnQuitAndReopenedShowsTheSame) {
    writeSettings("");
    start();
    const CharacterClass* mage = findClassById(menu->catalogues->classes, "mage");
    ASSERT_NE(mage, nullptr);

    // 1. The wizard from New.
    press(*menu->newButton);
    ASSERT_NE(menu->creation, nullptr);
    // The seed is set before the attributes are rolled, so each run creates the same character.
    menu->character->random = RandomSource(20261210);
    BRAVSubStateCharacterCreation& wizard = *menu->creation;
    createAttributes(wizard);
    pickClass(wizard, *mage, 0);
    walkPickers(wizard);
    writeBiography(wizard, "Brenna Hale");
    frames(3);
    ASSERT_EQ(menu->creation, nullptr);
    ASSERT_NE(menu->characterSheet, nullptr);
    CharacterSheet* character = menu->character;
    // The wizard's spell total, which the level must raise.
    const std::size_t wizardSpells = spellCount(character->arcaneSpells);
    ASSERT_GT(wizardSpells, 0u);
    // Marked saved so that the first check of the flag measures only Add XP.
    character->saved = true;

    // 2. Experience with belief, then the next level; Core shows it, and Spells lists the spells
    // of the wizard and of the level.
    addExperience("2500");
    EXPECT_GE(character->experience, 2500u);
    expectEdited("Add XP");
    spellSteps = 0;
    levelUp();
    EXPECT_EQ(character->level, 2u);
    expectEdited("Level Up");
    EXPECT_EQ(tab<BRAVUICoreStatsTab>(Tab::CoreTab)->levelLabel->text, "[*Level: ]2");
    // The mage's second level brings a casting, so a spell is picked.
    EXPECT_EQ(spellSteps, 1);
    EXPECT_GT(spellCount(character->arcaneSpells), wizardSpells);
    showTab(Tab::SpellsTab);
    frames(2);
    {
        auto* spellsTab = tab<BRAVUISpellsTab>(Tab::SpellsTab);
        ASSERT_NE(spellsTab->arcane.list, nullptr);
        const std::vector<std::string> rows = rowsOf(*spellsTab->arcane.list);
        std::size_t listed = 0, levels = 0;
        for (const auto& [level, spells] : character->arcaneSpells) {
            levels += spells.empty() ? 0 : 1;
            for (const SpellRecord* spell : spells) {
                SCOPED_TRACE(spell->id);
                EXPECT_NE(std::find(rows.begin(), rows.end(), spell->displayName), rows.end());
                ++listed;
            }
        }
        // Rows hold each spell plus one header for each non-empty level. Three first-level spells
        // and one second-level spell give 4 + 2 = 6 rows.
        EXPECT_EQ(rows.size(), listed + levels) << "one header per level";
    }

    // 3. Buying, acquiring and wearing, packing, money spent and earned, renaming and selling.
    showTab(Tab::InventoryTab);
    auto* inventory = tab<BRAVUIEquipmentTab>(Tab::InventoryTab);
    ASSERT_NE(inventory, nullptr);
    obtain("Misc", "backpack", true);
    expectEdited("buy a Backpack");
    obtain("Weapons", "arrows", true);
    // A second buy of the same arrows. The two buys show as one "40x Arrows" row, and the pack
    // later holds a quantity of 40.
    obtain("Weapons", "arrows", true);
    expectEdited("buy Arrows");
    obtain("Armour", "leather_armour", false);
    expectEdited("acquire armour");
    selectRow("40x Arrows");
    selectRow("Leather");
    // Equip acts on the last selection, the leather armour, which must then show in the armour
    // box.
    press(*inventory->equipButton);
    frames(2);
    expectEdited("Equip");
    ASSERT_NE(character->inventory.equippedArmour, nullptr);
    EXPECT_EQ(character->inventory.equippedArmour->id, "leather_armour");
    EXPECT_EQ(inventory->armourBox->text, "Leather Armour");
    selectRow("40x Arrows");
    press(*inventory->packButton);
    ASSERT_NE(inventory->packingWindow, nullptr);
    {
        BRAVUIPackingWindow* packing = inventory->packingWindow;
        BRAVUIContainerListItem* backpack = nullptr;
        for (auto* row : packing->list->items) {
            // Finds the backpack's row by its prefix in the packing list, and picks it as the
            // container for the arrows selected just before.
            if (row->getSortKey().rfind("Backpack", 0) == 0) backpack = dynamic_cast<BRAVUIContainerListItem*>(row);
        }
        ASSERT_NE(backpack, nullptr);
        press(*backpack->pickButton);
        frames(3);
    }
    ASSERT_EQ(openWindow<BRAVUIPackingWindow>(), nullptr);
    expectEdited("Pack");
    {
        const std::int64_t purse = character->wealth.current.totalInCopper();
        pay(inventory->earnButton, {"0", "0", "3", "0", "0"});
        expectEdited("Earn");
        pay(inventory->spendButton, {"0", "0", "1", "0", "0"});
        expectEdited("Spend");
        // Earning 3 electrum adds 150 copper and spending 1 takes 50, so the purse ends 100 copper
        // up.
        EXPECT_EQ(character->wealth.current.totalInCopper(), purse + 3 * 50 - 50);
        const std::size_t count = character->wealth.history.size();
        ASSERT_GE(count, 2u);
        // The two newest history entries are the earning and then the spending, and the spending
        // is stored as a negative amount.
        EXPECT_EQ(character->wealth.history[count - 2].description, "Earned money");
        EXPECT_EQ(character->wealth.history[count - 2].amount.electrum, 3);
        EXPECT_EQ(character->wealth.history[count - 1].description, "Spent money");
        EXPECT_EQ(character->wealth.history[count - 1].amount.electrum, -1);
    }
    selectRow("Backpack");
    press(*inventory->renameButton);
    auto* rename = openWindow<BRAVUIEquipmentCustomNameWindow>();
    ASSERT_NE(rename, nullptr);
    typeInto(*rename->nameBox, "Old pack");
    press(*rename->doneButton);
    frames(2);
    expectEdited("rename");
    selectRow("Old pack");
    {
        const BRAVCharacterEquipment* pack = nullptr;
        for (const auto& item : character->inventory.items) {
            if (item->id == "backpack") pack = item.get();
        }
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->customName, "Old pack");
        ASSERT_EQ(pack->contents.size(), 1u);
        EXPECT_EQ(pack->contents[0]->id, "arrows");
        EXPECT_EQ(pack->contents[0]->quantity, 40);
    }
    selectRow("Dagger");
    press(*inventory->sellButton);
    auto* sale = openWindow<BRAVUIConfirmSalePriceWindow>();
    ASSERT_NE(sale, nullptr);
    // 7 gp typed in the GP box.
    for (std::size_t i = 0; i < sale->coinBoxes.size(); ++i) typeInto(*sale->coinBoxes[i], i == 1 ? "7" : "0");
    const std::int64_t beforeSale = character->wealth.current.totalInCopper();
    press(*sale->confirmButton);
    frames(3);
    expectEdited("Sell");
    ASSERT_GE(character->wealth.history.size(), 3u);
    EXPECT_EQ(character->wealth.history.back().description, "Sold equipment: Dagger");
    EXPECT_EQ(character->wealth.history.back().amount.gold, 7);
    EXPECT_EQ(character->wealth.current.totalInCopper(), beforeSale + 700);

    // 4. Hit points below the maximum, a biography line and a note.
    showTab(Tab::CoreTab);
    // One below the maximum: a valid number that differs from the maximum the window falls back to
    // for text it rejects.
    setHitPoints(std::to_string(character->maximumHitPoints - 1));
    EXPECT_EQ(character->currentHitPoints, character->maximumHitPoints - 1);
    expectEdited("Set HP");
    showTab(Tab::BioTab);
    typeText(*tab<BRAVUIBioTab>(Tab::BioTab)->biographyBox, "Raised by the river folk.");
    showTab(Tab::NotesTab);
    // Checked only after the tab switch, so the check also covers whatever leaving the Bio tab
    // commits.
    expectEdited("Bio");
    typeText(*tab<BRAVUINotesTab>(Tab::NotesTab)->notesBox, "Owes the ferryman a silver.");
    showTab(Tab::CoreTab);
    expectEdited("Notes");
    // The flag is clear from here on, as the last edit left it.
    character->saved = false;
    // The snapshot taken before quitting, which the reopened sheet must match.
    const auto before = everyTab();
    EXPECT_EQ(character->biography, "Raised by the river folk.");
    EXPECT_EQ(character->notes, "Owes the ferryman a silver.");
    EXPECT_FALSE(character->saved);
    const std::string path = character->filePath;

    // 5. Closing asks, and Save & Quit quits.
    menu->requestQuit();
    frame();
    ASSERT_NE(menu->saveQuitDialog, nullptr);
    EXPECT_EQ(menu->saveQuitDialog->title, "Save Confirmation");
    click(*menu->saveQuitDialog->okButton);
    frame();
    ASSERT_EQ(menu->status(), static_cast<std::uint32_t>(BaseState::Quit));
    ASSERT_EQ(menu->status(), 11u);
    // The tree written by Save & Quit, kept to compare against a second save.
    const std::string firstSave = savedTreeOf(path);

    // 6. The next start reopens it on Core.
    manager.clearStates();
    start();
    frame();
    ASSERT_NE(menu->characterSheet, nullptr);
    EXPECT_EQ(sheet().shownTab, Tab::CoreTab);
    EXPECT_EQ(menu->character->filePath, path);

    // 7. Every tab shows what it showed, and saving again writes the same tree.
    const auto after = everyTab();
    for (const auto& [name, texts] : before) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(texts.empty());
        // at() throws if the reopened sheet lacks a key that the first snapshot had.
        EXPECT_EQ(after.at(name), texts);
    }
    // Saving the reopened character again must write the same tree, so nothing was lost or changed
    // in the load.
    ASSERT_TRUE(menu->character->save(path));
    EXPECT_EQ(savedTreeOf(path), firstSave);
}

} // namespace
