// The Inventory tab's item and money windows as the user drives them: selling (prices, stacks,
// items without a record, worn items, containers), renaming (what Done, an emptied box and the
// close button do, and what is saved), spending and earning, the history, and packing (which
// places are listed, where Pick puts the item, what stays worn, what is saved).
#include "tracker/sheet/inventory_fixture.h"

#include <optional>
#include <string>
#include <vector>

#include "render/text_markup.h"
#include "tracker/equipment_shown_name.h"
#include "tracker/rows/bravui_container_list_item.h"
#include "tracker/rows/bravui_transacton_history_list_item.h"
#include "tracker/sheet/bravui_confirm_sale_price_window.h"
#include "tracker/sheet/bravui_equipment_custom_name_window.h"
#include "tracker/sheet/bravui_packing_window.h"
#include "tracker/sheet/bravui_payment_window.h"
#include "tracker/sheet/bravui_transaction_history_window.h"
#include "ui/game_ui_floating_tool_tip.h"
#include "ui/game_ui_layout_rectangle.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_push_button.h"

namespace {

// Adds to the inventory fixture helpers that fill a window's five coin boxes and read the tab's
// five purse boxes, plus three equipment records shared by the selling cases.
class InventoryWindowsTest : public InventoryTest {
protected:
    // Writes texts[i] into boxes[i] for all five boxes, in the platinum, gold, electrum, silver,
    // copper order the payment window's tool tips confirm, and then settles once so later checks
    // see the window's response to the whole entry.
    void setBoxes(const coinentry::CoinBoxes& boxes, const std::array<std::string, 5>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) boxes[i]->setText(texts[i]);
        settle();
    }
    // Reads the purse boxes in the same platinum-to-copper order as the coin boxes, so index 1 is
    // gold and index 3 is silver, which the selling test relies on.
    std::array<std::string, 5> purseBoxes() const {
        return {tab()->platinumBox->text, tab()->goldBox->text, tab()->electrumBox->text, tab()->silverBox->text,
                tab()->copperBox->text};
    }

    // The arguments to coins run from platinum to copper, so the cloak lists at 5 sp, and that is
    // what the first selling case earns.
    Equipment cloak = fixtureEquipment("cloak", "Cloak", coins(0, 0, 0, 5, 0));
    Equipment arrows = fixtureEquipment("arrows", "Arrows", coins(0, 1, 0, 0, 0), true);
    // Bought 20 to the price.
    Equipment bundledArrows = [] {
        // The same arrow record but bought twenty at a time, so the test expects one arrow to sell
        // for its share: 1 gp is 100 cp, and 100 / 20 gives 5 cp.
        Equipment record = fixtureEquipment("arrows", "Arrows", coins(0, 1, 0, 0, 0), true);
        record.purchaseQuantity = 20;
        return record;
    }();
};

// --- Selling -----------------------------------------------------------------------------------

TEST_F(InventoryWindowsTest, SellingEarnsThePriceRecordsItAndUsesUpOne) {
    // One sale per case: record null gives an item with no record, customValue is what it was
    // bought at, boxes replaces the proposed price only when set, and purseAfter is both the
    // expected purse and the logged amount, because each case starts with an empty purse.
    struct Case {
        const char* what;
        const Equipment* record;
        int quantity;
        Money customValue;
        std::optional<std::array<std::string, 5>> boxes;
        Money purseAfter;
        std::vector<std::string> rowsAfter;
        std::string description;
    };
    // Each sale earns exactly what the window shows when Sell is pressed.
    const Case cases[] = {
        {"catalogue price", &cloak, 1, {}, std::nullopt, coins(0, 0, 0, 5, 0), {}, "Sold equipment: Cloak"},
        {"catalogue price of one bought at 3 gp", &cloak, 1, coins(0, 3, 0, 0, 0), std::nullopt,
         coins(0, 0, 0, 5, 0), {}, "Sold equipment: Cloak"},
        {"one of a stack", &arrows, 12, {}, std::array<std::string, 5>{"0", "2", "0", "0", "0"}, coins(0, 2, 0, 0, 0),
         {"11x Arrows"}, "Sold equipment: Arrows"},
        {"one arrow of a bundle of 20 at its share", &bundledArrows, 12, {}, std::nullopt, coins(0, 0, 0, 0, 5),
         {"11x Arrows"}, "Sold equipment: Arrows"},
        {"all zero", &cloak, 1, coins(0, 3, 0, 0, 0), std::array<std::string, 5>{"0", "0", "0", "0", "0"},
         coins(0, 0, 0, 0, 0), {}, "Sold equipment: Cloak"},
        {"no record", nullptr, 1, {}, std::nullopt, coins(0, 0, 0, 0, 0), {}, "Sold equipment: INVALID_ITEM ID: foo"},
    };
    // Each case empties the inventory and the wealth, opens a new sheet and removes it at the end,
    // so no case sees another's rows, history or window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        character->inventory.clear();
        character->wealth = Wealth{};
        BRAVCharacterEquipment* item = give(c.record, c.quantity);
        // An item without a record keeps only its id, which the history shows after "INVALID_ITEM
        // ID: ".
        if (!c.record) item->id = "foo";
        // Set in every case: the bought-at-3-gp case still earns the 5 sp catalogue price, so a
        // bought price does not change the proposed one.
        item->customValue = c.customValue;
        openInventory();
        select(0);
        click(tab()->sellButton);
        auto* window = ui.find<BRAVUIConfirmSalePriceWindow>("confirmEquipmentPriceAndNameWindow");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->title, "Confirm sale price for: " + equipmentShownName(*item));
        // When boxes is unset, the proposed price is what sells. The all-zero case still sells and
        // still logs an entry, with an amount of zero.
        if (c.boxes) setBoxes(window->coinBoxes, *c.boxes);
        // clickOnce followed by a single step checks the update in which the sale happens; the
        // window itself is only gone after the later settle.
        clickOnce(window->confirmButton);
        ui.step();
        // The purse boxes and the rows follow in the update that sells.
        EXPECT_EQ(character->wealth.current, c.purseAfter);
        EXPECT_EQ(purseBoxes()[1], std::to_string(c.purseAfter.gold));
        EXPECT_EQ(purseBoxes()[3], std::to_string(c.purseAfter.silver));
        EXPECT_EQ(rowTexts(), c.rowsAfter);
        // Exactly one entry, even for a zero sale or an item with no record.
        ASSERT_EQ(character->wealth.history.size(), 1u);
        EXPECT_EQ(character->wealth.history[0].description, c.description);
        EXPECT_EQ(character->wealth.history[0].amount, c.purseAfter);
        // Only when part of a stack remains (12 arrows become 11) is there an item left whose
        // bought-at value can be checked.
        if (!c.rowsAfter.empty()) {
            EXPECT_EQ(character->inventory.items[0]->customValue, c.customValue) << "the sale keeps what it was bought at";
        }
        // A sale leaves the character unsaved.
        EXPECT_FALSE(character->saved);
        settle();
        EXPECT_EQ(ui.find<BRAVUIConfirmSalePriceWindow>("confirmEquipmentPriceAndNameWindow"), nullptr);
        // Removing the sheet and clearing the pointer lets the next case's openInventory build a
        // new tab from the reset character.
        ui.windowManager().removeWindow(sheet);
        ui.windowManager().applyRemovals();
        sheet = nullptr;
    }
}

// Both ways out of the sale window are tried on one sheet. Row 0 is selected again each time,
// because each pass must open a new window.
TEST_F(InventoryWindowsTest, CancelAndTheCloseButtonSellNothing) {
    give(&cloak);
    openInventory();
    for (bool useClose : {false, true}) {
        select(0);
        click(tab()->sellButton);
        auto* window = ui.find<BRAVUIConfirmSalePriceWindow>("confirmEquipmentPriceAndNameWindow");
        ASSERT_NE(window, nullptr);
        // A 9 gp price is entered first, so the test shows that a dismissed price is thrown away
        // rather than kept.
        setBoxes(window->coinBoxes, {"0", "9", "0", "0", "0"});
        // Neither path may remove the cloak, change the purse, log an entry or clear saved.
        click(useClose ? window->closeButton : window->cancelButton);
        EXPECT_EQ(ui.find<BRAVUIConfirmSalePriceWindow>("confirmEquipmentPriceAndNameWindow"), nullptr);
        EXPECT_EQ(rowTexts(), std::vector<std::string>{"Cloak"});
        EXPECT_TRUE(character->wealth.current.isZero());
        EXPECT_TRUE(character->wealth.history.empty());
        EXPECT_TRUE(character->saved);
    }
}

TEST_F(InventoryWindowsTest, SellingWornArmourOrAContainerClearsTheBoxesAndKeepsTheContents) {
    // The armour and three torches sit inside the backpack, which is the only top-level item, so
    // it is row 0 and is the item sold first.
    BRAVCharacterEquipment* backpack = give("backpack");
    BRAVCharacterEquipment* armour = give("leather_armour", 1, backpack);
    give("torch", 3, backpack);
    // Worn inside a container only until the next save: the rules allow the slot anywhere.
    character->inventory.equippedArmour = armour;
    openInventory();
    ASSERT_EQ(tab()->armourBox->text, "Leather Armour");
    // Row 0 is the backpack, so this sells the container and not the armour.
    select(0);
    click(tab()->sellButton);
    auto* window = ui.find<BRAVUIConfirmSalePriceWindow>("confirmEquipmentPriceAndNameWindow");
    ASSERT_NE(window, nullptr);
    clickOnce(window->confirmButton);
    ui.step();
    // The contents move out to the backpack's place; being packed no more, the armour stays worn.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Leather Armour", "3x Torch"}));
    ASSERT_EQ(character->inventory.items.size(), 2u);
    // After the contents move out, the worn slot points at the armour now at the top level.
    EXPECT_EQ(character->inventory.equippedArmour, character->inventory.items[0].get());
    EXPECT_EQ(tab()->armourBox->text, "Leather Armour");
    // Settling closes the first sale window before the second Sell opens a new one.
    settle();
    // Selling the worn armour itself empties the box in the same update.
    select(0);
    click(tab()->sellButton);
    window = ui.find<BRAVUIConfirmSalePriceWindow>("confirmEquipmentPriceAndNameWindow");
    ASSERT_NE(window, nullptr);
    clickOnce(window->confirmButton);
    ui.step();
    EXPECT_EQ(character->inventory.equippedArmour, nullptr);
    EXPECT_EQ(tab()->armourBox->text, "None");
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"3x Torch"});
}

// --- Renaming ----------------------------------------------------------------------------------

TEST_F(InventoryWindowsTest, OnlyDoneRenamesAndTheNameIsSaved) {
    give("backpack");
    openInventory();
    select(0);
    // Opens the rename window for row 0 and checks that its title and box start from the current
    // shown name and custom name. It calls setCustomName("x") and then overwrites the box, so the
    // result shows that only the box's text at the press is applied.
    const auto rename = [&](const std::string& name, bool useClose) {
        click(tab()->renameButton);
        auto* window = ui.find<BRAVUIEquipmentCustomNameWindow>("equipmentCustomNameWindow");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->title, "Set Custom Name for: " + equipmentShownName(*character->inventory.items[0]));
        EXPECT_EQ(window->nameBox->text, character->inventory.items[0]->customName);
        window->setCustomName("x");
        window->nameBox->setText(name);
        click(useClose ? window->closeButton : window->doneButton);
        EXPECT_EQ(ui.find<BRAVUIEquipmentCustomNameWindow>("equipmentCustomNameWindow"), nullptr);
    };
    rename("Black pack", false);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"Black pack"});
    EXPECT_FALSE(character->saved);
    // A custom name is written to the save as a CustomName element carrying the name as its value.
    EXPECT_NE(saveText().find("<CustomName value=\"Black pack\"/>"), std::string::npos);

    // The close button discards the typed "Grey pack", and the row keeps the last name Done
    // applied.
    rename("Grey pack", true);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"Black pack"});

    // A name equal to "closeDialog" is still taken as an ordinary name.
    rename("closeDialog", false);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"closeDialog"});

    // An emptied box clears the custom name: the row falls back to the catalogue name, and the
    // save has no CustomName element at all.
    rename("", false);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"Backpack"});
    EXPECT_EQ(saveText().find("CustomName"), std::string::npos);
}

TEST_F(InventoryWindowsTest, RenamingTheWornArmourRenamesItsBox) {
    // The worn armour's box is expected to follow a rename in the single step after Done.
    BRAVCharacterEquipment* armour = give("leather_armour");
    character->inventory.equippedArmour = armour;
    openInventory();
    select(0);
    click(tab()->renameButton);
    auto* window = ui.find<BRAVUIEquipmentCustomNameWindow>("equipmentCustomNameWindow");
    ASSERT_NE(window, nullptr);
    window->setCustomName("Lucky jerkin");
    clickOnce(window->doneButton);
    ui.step();
    EXPECT_EQ(tab()->armourBox->text, "Lucky jerkin");
}

// The worn boxes show the end of a name too long for them: their tool tip has the whole name
// over the item's description, an item without a record its name alone.
TEST_F(InventoryWindowsTest, AWornItemsBoxReadsWholeInItsToolTip) {
    BRAVCharacterEquipment* armour = give("leather_armour");
    // The name is long and contains brackets, so the tip's expected text is built with literalText
    // rather than from the raw string.
    armour->customName = "Jerkin of the lamplighters' guild, patched [twice] at the elbows";
    // Given with no record, the shield has only an id, and its tip expects the shown name alone
    // with no description line.
    BRAVCharacterEquipment* shield = give(nullptr);
    shield->id = "tower_shield_of_the_old_watch";
    character->inventory.equippedArmour = armour;
    character->inventory.equippedShield = shield;
    openInventory();
    const std::pair<GameUIEditableTextLineBox*, std::string> cases[] = {
        {tab()->armourBox, literalText(armour->customName) + "\n" + armour->record->description},
        {tab()->shieldBox, literalText(equipmentShownName(*shield))},
    };
    for (const auto& [box, tip] : cases) {
        SCOPED_TRACE(tip);
        ui.hoverElement(*box);
        // The pointer stays on the box for a second of updates before the tip's text is read.
        ui.stepSeconds(1.0f);
        EXPECT_EQ(UIHarness::stringOf(ui.toolTip()->textBox), tip);
    }
}

// Names and texts as the program has always shown them, typos included.
TEST_F(InventoryWindowsTest, RenamePackAndPaymentKeepTheirTextsAsWritten) {
    give("backpack");
    openInventory();
    select(0);
    // Each expected string below, misspellings included, is compared exactly, so changing the
    // wording fails this test.
    EXPECT_EQ(tab()->packButton->getToolTipText(), "Pack or unpack a item from a container");
    click(tab()->renameButton);
    auto* rename = ui.find<BRAVUIEquipmentCustomNameWindow>("equipmentCustomNameWindow");
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->nameBox->name, "domainDisplay");
    EXPECT_EQ(rename->doneButton->getToolTipText(), "Finish editing this profciency's domain");
    click(rename->closeButton);

    click(tab()->spendButton);
    auto* payment = ui.find<BRAVUIPaymentWindow>("paymentWindow");
    ASSERT_NE(payment, nullptr);
    // The order of the coin names must match the order of the payment window's boxes.
    const char* coins[] = {"platinum", "gold", "electrum", "silver", "copper"};
    for (std::size_t i = 0; i < payment->coinBoxes.size(); ++i) {
        EXPECT_EQ(payment->coinBoxes[i]->getToolTipText(),
                  std::string("the part of the items cost in ") + coins[i] + " pieces");
    }
    EXPECT_EQ(payment->confirmButton->name, "doneButton");
    EXPECT_EQ(payment->cancelButton->name, "cencelButton");
    click(payment->cancelButton);
    EXPECT_EQ(ui.find<BRAVUIPaymentWindow>("paymentWindow"), nullptr);
}

// --- Money -------------------------------------------------------------------------------------

TEST_F(InventoryWindowsTest, SpendAndEarnOpenTheirWindowsAndThePurseFollows) {
    // Spending 15 cp from 2 sp: 2 sp is 20 cp, and 20 − 15 leaves 5 cp, which the purse shows
    // entirely in the copper box.
    character->wealth.current = coins(0, 0, 0, 2, 0);
    openInventory();
    click(tab()->spendButton);
    auto* spend = ui.find<BRAVUIPaymentWindow>("paymentWindow");
    ASSERT_NE(spend, nullptr);
    EXPECT_EQ(spend->title, "Spend Money");
    EXPECT_EQ(ui.windowManager().activeWindow, spend);
    setBoxes(spend->coinBoxes, {"0", "0", "0", "0", "15"});
    clickOnce(spend->confirmButton);
    // The purse boxes are checked after two updates, while the spend window is still present, and
    // the window is gone only after settle.
    ui.step();
    ui.step();
    EXPECT_EQ(purseBoxes(), (std::array<std::string, 5>{"0", "0", "0", "0", "5"}));
    settle();
    EXPECT_EQ(ui.find<BRAVUIPaymentWindow>("paymentWindow"), nullptr);

    click(tab()->earnButton);
    auto* earn = ui.find<BRAVUIPaymentWindow>("paymentWindow");
    ASSERT_NE(earn, nullptr);
    EXPECT_EQ(earn->title, "Earn Money");
    setBoxes(earn->coinBoxes, {"1", "0", "0", "0", "0"});
    // Closing the earn window with 1 pp typed earns nothing, so the purse and the single spend
    // entry stay as they were.
    click(earn->closeButton);
    EXPECT_EQ(ui.find<BRAVUIPaymentWindow>("paymentWindow"), nullptr);
    EXPECT_EQ(purseBoxes(), (std::array<std::string, 5>{"0", "0", "0", "0", "5"}));
    ASSERT_EQ(character->wealth.history.size(), 1u);

    click(tab()->transactionsButton);
    auto* history = ui.find<BRAVUITransactionHistoryWindow>("transactionHistoryWindow");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->title, "Accounts - Transactions History");
    ASSERT_EQ(history->list->itemCount(), 1);
    // The one history row, the spend, is sorted under the description "Spent money".
    EXPECT_EQ(history->list->items[0]->getSortKey(), "Spent money");
    click(history->finishButton);
    EXPECT_EQ(ui.find<BRAVUITransactionHistoryWindow>("transactionHistoryWindow"), nullptr);
}

// The purse never drops money the history keeps: an earning or a sale that would take a coin
// past what the file keeps (2147483647) is refused whole, Confirm (Sell) off with the message
// saying so, and the purse, the history and the saved file agree.
TEST_F(InventoryWindowsTest, AnEarningOrSaleThePurseCannotHoldIsRefusedWhole) {
    BRAVCharacterEquipment* item = give(&cloak);
    openInventory();
    // The first two earnings of 999,999,999 pp reach 1,999,999,998. A third would make
    // 2,999,999,997, which is past 2,147,483,647, so only the third is refused.
    const std::array<std::string, 5> fortune = {"999999999", "0", "0", "0", "0"};
    for (int earning = 1; earning <= 3; ++earning) {
        SCOPED_TRACE(earning);
        click(tab()->earnButton);
        auto* earn = ui.find<BRAVUIPaymentWindow>("paymentWindow");
        ASSERT_NE(earn, nullptr);
        setBoxes(earn->coinBoxes, fortune);
        const bool holds = earning < 3;
        // The refusal is shown as soon as the boxes are filled: Confirm is disabled and the
        // message is set before any press.
        EXPECT_EQ(earn->confirmButton->disabled, !holds);
        EXPECT_EQ(earn->messageLabel->text, holds ? "" : Wealth::unholdableMessage);
        click(earn->confirmButton);
        if (!holds) {
            // Pressing the disabled Confirm leaves the same window open, so it has to be closed
            // with the close button.
            ASSERT_EQ(ui.find<BRAVUIPaymentWindow>("paymentWindow"), earn) << "a refused Confirm closes nothing";
            click(earn->closeButton);
        }
        EXPECT_EQ(ui.find<BRAVUIPaymentWindow>("paymentWindow"), nullptr);
    }
    EXPECT_EQ(character->wealth.current, coins(1999999998, 0, 0, 0, 0));
    EXPECT_EQ(purseBoxes()[0], "1999999998");
    EXPECT_EQ(character->wealth.history.size(), 2u);

    select(0);
    click(tab()->sellButton);
    auto* sale = ui.find<BRAVUIConfirmSalePriceWindow>("confirmEquipmentPriceAndNameWindow");
    ASSERT_NE(sale, nullptr);
    // 1,999,999,998 plus 200,000,000 pp is 2,199,999,998, which is over the limit, so Sell is
    // disabled.
    setBoxes(sale->coinBoxes, {"200000000", "0", "0", "5", "0"});
    EXPECT_TRUE(sale->confirmButton->disabled);
    EXPECT_EQ(sale->messageLabel->text, Wealth::unholdableMessage);
    click(sale->confirmButton);
    ASSERT_EQ(ui.find<BRAVUIConfirmSalePriceWindow>("confirmEquipmentPriceAndNameWindow"), sale);
    // A price it can hold sells as ever.
    setBoxes(sale->coinBoxes, {"147483649", "0", "0", "5", "0"});
    EXPECT_FALSE(sale->confirmButton->disabled);
    EXPECT_EQ(sale->messageLabel->text, "");
    // Cancelling after all leaves the cloak held and the purse and history unchanged.
    click(sale->cancelButton);
    EXPECT_TRUE(character->inventory.holds(item));
    EXPECT_EQ(character->wealth.current, coins(1999999998, 0, 0, 0, 0));
    EXPECT_EQ(character->wealth.history.size(), 2u);

    // What the file keeps is what the history adds up to.
    const std::unique_ptr<CharacterSheet> loaded = saveAndLoad();
    EXPECT_EQ(loaded->wealth.current, coins(1999999998, 0, 0, 0, 0));
    ASSERT_EQ(loaded->wealth.history.size(), 2u);
    // Adding up every loaded entry must give the loaded purse; any refused amount that slipped
    // into either one would break this equality.
    Money total;
    for (const Transaction& payment : loaded->wealth.history) total.addMoney(payment.amount);
    EXPECT_EQ(total, loaded->wealth.current);
}

// A purse box too narrow for its count shows its end; the pointer's tool tip has the whole figure.
TEST_F(InventoryWindowsTest, APurseBoxReadsWholeInItsToolTip) {
    // These counts are too wide to read in the boxes, so the tips are checked for the whole
    // figures, including the largest platinum value a file keeps.
    character->wealth.current = coins(2147483647, 1000000000, 0, 12, 0);
    openInventory();
    const std::pair<GameUIEditableTextLineBox*, std::string> cases[] = {
        {tab()->platinumBox, "This character's total platinum pieces: 2147483647"},
        {tab()->goldBox, "This character's total gold pieces: 1000000000"},
        {tab()->silverBox, "This character's total silver pieces: 12"},
    };
    for (const auto& [box, tip] : cases) {
        SCOPED_TRACE(tip);
        ui.hoverElement(*box);
        ui.stepSeconds(1.0f);
        EXPECT_EQ(UIHarness::stringOf(ui.toolTip()->textBox), tip);
    }
    // The tip follows the purse.
    click(tab()->earnButton);
    auto* earn = ui.find<BRAVUIPaymentWindow>("paymentWindow");
    ASSERT_NE(earn, nullptr);
    // Earning 999,999,999 sp on top of 12 gives 1,000,000,011, and the silver tip must show the
    // new total, not the 12 it showed before.
    setBoxes(earn->coinBoxes, {"0", "0", "0", "999999999", "0"});
    click(earn->confirmButton);
    ui.hoverElement(*tab()->silverBox);
    ui.stepSeconds(1.0f);
    EXPECT_EQ(UIHarness::stringOf(ui.toolTip()->textBox), "This character's total silver pieces: 1000000011");
}

// Any event closes the history and the packing window, the close button's too; while either is
// open it keeps the tab's buttons out of reach, so nothing changes the history its rows point into.
TEST_F(InventoryWindowsTest, TheCloseButtonClosesTheHistoryAndPackingWindowsWhichAreModal) {
    give("backpack");
    give("torch");
    // One earning gives the history a row to point into, and setting saved afterwards makes any
    // later change visible.
    character->wealth.earnMoney("Alms", coins(0, 0, 0, 10, 0));
    character->saved = true;
    openInventory();
    // Row 1 is the torch, so Pack has an item that can move.
    select(1);
    // Pointers to members let one loop open either window from its tab button and find it by its
    // window name; the packing window is named "equipmentBuyWindow".
    const std::pair<GameUIPushButton* BRAVUIEquipmentTab::*, const char*> cases[] = {
        {&BRAVUIEquipmentTab::transactionsButton, "transactionHistoryWindow"},
        {&BRAVUIEquipmentTab::packButton, "equipmentBuyWindow"},
    };
    for (const auto& [button, name] : cases) {
        SCOPED_TRACE(name);
        click(tab()->*button);
        auto* window = ui.find<GameUIBaseWindow>(name);
        ASSERT_NE(window, nullptr);
        // Opaque over the sheet: its tab captions never show through the title bar or the frame.
        EXPECT_EQ(UIHarness::colourOf(window->titleBarRectangle->rectangle)[3], 1.0f);
        EXPECT_EQ(UIHarness::colourOf(window->frameRectangle->rectangle)[3], 1.0f);
        // While the window is open, pressing Earn on the tab must not open a payment window.
        click(tab()->earnButton);
        EXPECT_EQ(ui.find<BRAVUIPaymentWindow>("paymentWindow"), nullptr);
        click(window->closeButton);
        EXPECT_EQ(ui.find<GameUIBaseWindow>(name), nullptr);
    }
    // After both windows close, the rows, the one history entry and the saved flag are all
    // unchanged.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Torch"}));
    EXPECT_EQ(character->wealth.history.size(), 1u);
    EXPECT_TRUE(character->saved);
}

// --- Packing -----------------------------------------------------------------------------------

class PackingTest : public InventoryWindowsTest {
protected:
    // Opens the sheet only when none is open, selects the row and presses Pack. It uses EXPECT
    // rather than ASSERT so it can still return a possibly null window, which each caller then
    // asserts on.
    BRAVUIPackingWindow* openPacking(std::int32_t row) {
        if (!sheet) openInventory();
        select(row);
        click(tab()->packButton);
        auto* window = ui.find<BRAVUIPackingWindow>("equipmentBuyWindow");
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Each place row is identified by its sort key, which is the text the tests compare.
    std::vector<std::string> placeTexts(const BRAVUIPackingWindow* window) const {
        std::vector<std::string> texts;
        for (auto* item : window->list->items) texts.push_back(item->getSortKey());
        return texts;
    }
    // Returns null if the row is not a container row, and items.at throws on an index past the
    // end.
    BRAVUIContainerListItem* place(const BRAVUIPackingWindow* window, std::size_t index) const {
        return dynamic_cast<BRAVUIContainerListItem*>(window->list->items.at(index));
    }
    // Presses the row's Pick and settles, then expects the window to be gone, so this helper suits
    // only picks that are accepted.
    void pick(BRAVUIPackingWindow* window, std::size_t index) {
        BRAVUIContainerListItem* row = place(window, index);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->pickButton, nullptr);
        click(row->pickButton);
        // The window moves the item, then closes a frame later.
        settle();
        EXPECT_EQ(ui.find<BRAVUIPackingWindow>("equipmentBuyWindow"), nullptr);
    }
    // Presses the row's expand button. The window stays open, so the list can be read again right
    // after.
    void toggle(BRAVUIPackingWindow* window, std::size_t index) {
        BRAVUIContainerListItem* row = place(window, index);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->expandButton, nullptr);
        click(row->expandButton);
    }
};

TEST_F(PackingTest, WithoutContainersOnlyTheHandsAreListedAndPickMovesToTheEnd) {
    // The torch is given first, so it is row 0, and the armour comes after it.
    give("torch", 3);
    give("leather_armour");
    BRAVUIPackingWindow* window = openPacking(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, "Pack or unpack");
    // The window's label spells the count "3 x Torch", while the tab row reads "3x Torch".
    EXPECT_EQ(window->titleLabel->text, "3 x Torch");
    EXPECT_EQ(placeTexts(window), std::vector<std::string>{"Held, or upacked"});
    EXPECT_EQ(window->finishButton->toolTipText, "Finish buying and acquiring new items");
    // Picking the hands moves the torch to the end of the top level, which puts the armour first.
    pick(window, 0);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Leather Armour", "3x Torch"}));
    EXPECT_FALSE(character->saved);
}

TEST_F(PackingTest, AContainerAndWhatIsInsideItAreNeverListed) {
    BRAVCharacterEquipment* backpack = give("backpack");
    // The backpack being packed is not listed, and neither is the sack inside it; only the loose
    // sack is offered.
    give("sack", 1, backpack);
    give("sack");
    BRAVUIPackingWindow* window = openPacking(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(placeTexts(window), (std::vector<std::string>{"Held, or upacked", "Sack"}));
    // The listed Sack row points at the loose sack, the second top-level item.
    EXPECT_EQ(place(window, 1)->item, character->inventory.items[1].get());
}

TEST_F(PackingTest, PickAContainerAppendsTheItemAndTheSaveNestsIt) {
    BRAVCharacterEquipment* backpack = give("backpack");
    give("sack", 1, backpack);
    give("hempen_rope", 1, backpack);
    give("torch", 3);
    character->saved = true;
    // Row 3 is the torch, after Backpack, Sack and Hempen Rope. The places are the hands, the
    // backpack and the sack inside it.
    BRAVUIPackingWindow* window = openPacking(3);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(placeTexts(window), (std::vector<std::string>{"Held, or upacked", "Backpack", "Sack"}));
    pick(window, 1);
    // The torch is appended after the backpack's two contents, and its parent pointer is set to
    // the backpack.
    ASSERT_EQ(backpack->contents.size(), 3u);
    EXPECT_EQ(backpack->contents[2]->id, "torch");
    EXPECT_EQ(backpack->contents[2]->parent, backpack);
    EXPECT_FALSE(character->saved);
    // The rows were rebuilt with row 0 selected.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Sack", "Hempen Rope (50 feet)", "3x Torch"}));
    // After a round trip through the file, the torch comes back nested in the backpack as its
    // third item.
    const std::unique_ptr<CharacterSheet> loaded = saveAndLoad();
    ASSERT_EQ(loaded->inventory.items.size(), 1u);
    ASSERT_EQ(loaded->inventory.items[0]->contents.size(), 3u);
    EXPECT_EQ(loaded->inventory.items[0]->contents[2]->id, "torch");
}

TEST_F(PackingTest, APickRefusedForDepthSaysWhyAndKeepsTheWindowOpen) {
    give("backpack");
    // A sack holding sacks 63 deep: inside the backpack it would lie deeper than a file is read.
    BRAVCharacterEquipment* nest = give("sack");
    // Each pass nests a new sack inside the last one until the nest's subtree height reaches 63.
    for (BRAVCharacterEquipment* holder = nest; subtreeHeight(*nest) < 63;) holder = give("sack", 1, holder);
    // Row 1 is the top sack of the nest. Neither it nor any sack inside it is listed, which leaves
    // the hands and the backpack.
    BRAVUIPackingWindow* window = openPacking(1);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(placeTexts(window), (std::vector<std::string>{"Held, or upacked", "Backpack"}));
    EXPECT_EQ(window->messageLabel->text, "");
    // Pick is pressed directly rather than through the pick helper, because this pick is refused
    // and the window stays open.
    click(place(window, 1)->pickButton);
    settle();
    ASSERT_EQ(ui.find<BRAVUIPackingWindow>("equipmentBuyWindow"), window) << "the window stays open";
    EXPECT_EQ(window->messageLabel->text, BRAVUIPackingWindow::tooDeepMessage);
    // The message is checked on the label's text field and on what its text box renders.
    EXPECT_EQ(UIHarness::stringOf(window->messageLabel->textBox), BRAVUIPackingWindow::tooDeepMessage);
    EXPECT_TRUE(character->inventory.items[0]->contents.empty());
    EXPECT_EQ(character->inventory.items[1].get(), nest);
    // Another place is still taken.
    pick(window, 0);
    EXPECT_EQ(character->inventory.items.back().get(), nest);
}

// Under the hands' row the deepest container of a file lies 64 deep: its name still shows whole
// beside its Pick button.
TEST_F(PackingTest, EveryPlaceOfANestSixtyFourDeepShowsItsWholeName) {
    give("torch", 3);
    // The torch is item 0, and giveDeepestNest adds a chain whose levels the rows list from Level
    // 1 down to Level 64.
    giveDeepestNest();
    BRAVUIPackingWindow* window = openPacking(0);
    ASSERT_NE(window, nullptr);
    // 65 places: the hands at depth 0 and one row for each of the 64 levels, so index n is Level
    // n.
    ASSERT_EQ(window->list->itemCount(), 65);
    // Scrolling through the list reads every row as it is shown, including rows that start out of
    // view.
    const auto rows = scrollThrough<BRAVUIContainerListItem>(*window->list);
    ASSERT_EQ(rows.size(), 65u);
    EXPECT_EQ(rows.back().nestingDepth, 64u);
    EXPECT_EQ(rows.back().shown, "Level 64");
    expectNamesWhole(rows);
    // A deep place read is the one picked (the deepest has no room left: a file holds 64 levels).
    BRAVCharacterEquipment* torch = character->inventory.items[0].get();
    // Index 63 is Level 63. The torch lands there, one level above the deepest container, where
    // the file still has room for it.
    pick(window, 63);
    ASSERT_NE(torch->parent, nullptr);
    EXPECT_EQ(torch->parent->customName, "Level 63");
}

TEST_F(PackingTest, TheRootAndContainersCollapseAndExpandWithoutLosingOrDoublingRows) {
    BRAVCharacterEquipment* backpack = give("backpack");
    BRAVCharacterEquipment* sack = give("sack", 1, backpack);
    give("sack", 1, sack);
    BRAVCharacterEquipment* closed = give("backpack");
    give("sack", 1, closed);
    closed->areContentsExpanded = false;
    give("torch");
    // Row 4 is the torch. The places are the hands, the first backpack and its two sacks, and the
    // closed backpack.
    BRAVUIPackingWindow* window = openPacking(4);
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> all = {"Held, or upacked", "Backpack", "Sack", "Sack", "Backpack"};
    ASSERT_EQ(placeTexts(window), all);
    // Depth counts from the hands at 0: the backpack is at 1, its sack at 2 and the inner sack at
    // 3.
    EXPECT_EQ(place(window, 3)->nestingDepth, 3u);
    // Three rounds of collapsing and expanding show that repeated toggles never drop rows or add
    // them twice.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Collapsing the hands' row hides every container under it.
        toggle(window, 0);
        EXPECT_EQ(placeTexts(window), std::vector<std::string>{"Held, or upacked"});
        toggle(window, 0);
        EXPECT_EQ(placeTexts(window), all);
        // Collapsing the first backpack hides both its sacks, and the closed backpack after them
        // stays listed.
        toggle(window, 1);
        EXPECT_EQ(placeTexts(window), (std::vector<std::string>{"Held, or upacked", "Backpack", "Backpack"}));
        toggle(window, 1);
        EXPECT_EQ(placeTexts(window), all);
    }
    // The closed backpack's row starts expanded: its first press only clears the flag.
    toggle(window, 4);
    EXPECT_EQ(placeTexts(window), all);
    toggle(window, 4);
    EXPECT_EQ(placeTexts(window), (std::vector<std::string>{"Held, or upacked", "Backpack", "Sack", "Sack", "Backpack",
                                                            "Sack"}));
    // Both presses leave the closed backpack's flag false and the character still saved, so
    // toggling changes only the window's view.
    EXPECT_FALSE(closed->areContentsExpanded);
    EXPECT_TRUE(character->saved);
}

TEST_F(PackingTest, PackingWornArmourTakesItOffForGoodAndTheTopLevelKeepsItWorn) {
    give("backpack");
    BRAVCharacterEquipment* armour = give("leather_armour");
    character->inventory.equippedArmour = armour;
    // The armour class while worn is recorded, so the drop when the armour comes off can be
    // checked.
    const std::int32_t wornClass = character->getArmourClass();
    // To the hands first: still worn.
    BRAVUIPackingWindow* window = openPacking(1);
    ASSERT_NE(window, nullptr);
    pick(window, 0);
    EXPECT_EQ(character->inventory.equippedArmour, armour);
    EXPECT_EQ(tab()->armourBox->text, "Leather Armour");
    // Into the backpack: taken off in the same update.
    window = openPacking(1);
    ASSERT_NE(window, nullptr);
    // Pick is pressed without settling, so the check below sees the armour taken off in the update
    // that packs it.
    click(place(window, 1)->pickButton);
    EXPECT_EQ(character->inventory.equippedArmour, nullptr);
    settle();
    EXPECT_EQ(tab()->armourBox->text, "None");
    // The class drops by exactly the armour's bonus.
    EXPECT_EQ(character->getArmourClass(), wornClass - armour->armourClassBonus());
    const std::unique_ptr<CharacterSheet> loaded = saveAndLoad();
    // The saved file keeps the armour unworn after it is loaded.
    EXPECT_EQ(loaded->inventory.equippedArmour, nullptr);
}

TEST_F(PackingTest, FinishChangesNothing) {
    BRAVCharacterEquipment* backpack = give("backpack");
    give("torch");
    character->saved = true;
    BRAVUIPackingWindow* window = openPacking(1);
    ASSERT_NE(window, nullptr);
    // Finish closes the window without moving the torch or clearing saved.
    click(window->finishButton);
    EXPECT_EQ(ui.find<BRAVUIPackingWindow>("equipmentBuyWindow"), nullptr);
    EXPECT_TRUE(backpack->contents.empty());
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Torch"}));
    EXPECT_TRUE(character->saved);
}

} // namespace
