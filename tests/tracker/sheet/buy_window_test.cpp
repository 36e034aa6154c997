// The buy window: categories and the sorted catalogue list, Finish and the close button, one
// confirmation at a time, and what a purchase or an acquisition does to the purse and the
// inventory; destroying it with a confirmation open.
#include "tracker/sheet/buy_fixture.h"

#include <array>
#include <optional>
#include <vector>

#include "ui/game_ui_label.h"
#include "ui/game_ui_layout_rectangle.h"
#include "ui/game_ui_scrollable_text_box.h"

namespace {

TEST_F(BuyTest, EachCategoryListsItsTypesSortedByDisplayName) {
    openWindow();
    EXPECT_EQ(window->title, "Buy or Aquire Equipment");
    EXPECT_EQ(window->categoryCombo->text, "Misc");
    // Each entry's rows are listed in the order the list must show them; entry 4 must stay Misc,
    // because the check just before the loop reads cases[4].
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"Weapons", {"20x Arrows", "Axe", "Bow", "Sword"}},
        {"Armour", {"Barding", "Chain Mail", "Helm", "Round Shield"}},
        {"Food", {"Rations"}},
        {"Horses & Transport", {"Cart"}},
        {"Misc", {"Backpack", "Cloak", "Club", "Spellbook"}},
    };
    // The window opens on Misc.
    EXPECT_EQ(rowTexts(), cases[4].second);
    // The loop ends by choosing Misc again, so choosing the category the window opened on is
    // covered too.
    for (const auto& [category, rows] : cases) {
        SCOPED_TRACE(category);
        chooseCategory(category);
        EXPECT_EQ(window->categoryCombo->text, category);
        EXPECT_EQ(rowTexts(), rows);
        for (GameUIBaseListItem* row : window->equipmentList->items) {
            auto* equipmentRow = dynamic_cast<BRAVUIEquipmentListItem*>(row);
            // ASSERT stops the test at the first row of another type, before the record is
            // dereferenced below.
            ASSERT_NE(equipmentRow, nullptr);
            EXPECT_EQ(equipmentRow->item, nullptr) << "catalogue rows own nothing";
            // The sort key must equal the row's shown text, so the list's order is the order a
            // reader sees.
            EXPECT_EQ(equipmentRow->getSortKey(), BRAVUIEquipmentBuyWindow::rowText(*equipmentRow->record));
        }
    }
}

// Names other code looks for and texts as the program has always shown them, typos included.
TEST_F(BuyTest, TheWindowsKeepTheirNamesAndTextsAsWritten) {
    openWindow();
    EXPECT_EQ(window->categoryCombo->name, "classCombo");
    EXPECT_EQ(window->listTitleLabel->name, "proficienciesListTitleLabel");
    const std::vector<std::string> coinLabels = {"PP: ", "GP: ", "EP: ", "SP: ", "CP: "};
    // labels is taken by value, so prepending "Rename: " below leaves the caller's vector
    // untouched for the next call.
    const auto check = [&](const BRAVUIConfirmWindow& confirmation, const char* confirmCaption,
                           std::vector<std::string> labels) {
        SCOPED_TRACE(confirmation.name);
        EXPECT_EQ(confirmation.confirmButton->name, "doneButton");
        EXPECT_EQ(confirmation.confirmButton->caption, confirmCaption);
        EXPECT_EQ(confirmation.cancelButton->name, "cencelButton");
        EXPECT_EQ(confirmation.nameBox->getToolTipText(), "Enter a custom name for this item'");
        labels.insert(labels.begin(), "Rename: ");
        EXPECT_EQ(labelTexts(confirmation, "attributeDescription"), labels);
        // Opaque over the buy window: its list's text never shows through.
        EXPECT_EQ(UIHarness::colourOf(confirmation.frameRectangle->rectangle)[3], 1.0f);
        EXPECT_EQ(UIHarness::colourOf(confirmation.titleBarRectangle->rectangle)[3], 1.0f);
    };
    pickRow("Misc", "Cloak");
    PurchaseWindow* purchase = pressBuy();
    ASSERT_NE(purchase, nullptr);
    check(*purchase, "Pay", coinLabels);
    // The purchase is cancelled first, because the buy window opens only one confirmation at a
    // time.
    press(purchase->cancelButton);
    AcquireWindow* acquire = pressAcquire();
    ASSERT_NE(acquire, nullptr);
    check(*acquire, "Acquire", {"Quantity: "});
    EXPECT_EQ(acquire->confirmButton->getToolTipText(), "Confirm aquiring of the item described above.");
    EXPECT_EQ(acquire->quantityBox->getToolTipText(), "Enter a quantity for this item'");
}

TEST_F(BuyTest, ASelectedRowShowsItsDescriptionUntilTheCategoryChanges) {
    openWindow();
    pickRow("Weapons", "Bow");
    // The description box follows the selected row; changing the category clears both the box and
    // the selection.
    EXPECT_EQ(window->descriptionBox->text, "A short bow.");
    chooseCategory("Food");
    EXPECT_EQ(window->descriptionBox->text, "");
    EXPECT_EQ(window->selectedRecord(), nullptr);
    // Nothing chosen: Buy and Acquire open nothing.
    EXPECT_EQ(pressBuy(), nullptr);
    EXPECT_EQ(pressAcquire(), nullptr);
}

TEST_F(BuyTest, FinishAndTheCloseButtonBothReportCloseWindow) {
    openWindow();
    // Events are not cleared between the two presses, so the counts are cumulative: 1 after
    // Finish, 2 after the close button.
    press(window->finishButton);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "closeWindow"), 1u);
    press(window->closeButton);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "closeWindow"), 2u);
    // Neither button may report closeDialog.
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "closeDialog"), 0u);
}

TEST_F(BuyTest, PayingChargesThePriceInTheBoxesOnlyWhenThePurseCoversIt) {
    // One row per purse and typing. coins takes the counts in PP, GP, EP, SP, CP order, the same
    // order as the boxes.
    struct Case {
        const char* what;
        Money purse;
        // PP, GP, EP, SP, CP as typed ("" is an emptied box).
        std::array<std::string, 5> boxes;
        bool payEnabled;
        std::string message;
        Money purseAfter;
        // The history's amount; none when nothing may be paid.
        std::optional<Money> stored;
        // What the boxes take of the typing, where it is not all of it.
        std::optional<std::array<std::string, 5>> taken = std::nullopt;
    };
    const std::string cannotPay = "The purse cannot pay this amount.";
    // Worked rates from the rows: 1 pp pays 5 gp, 1 ep pays 5 sp, and 3 gp less 1 sp leaves 2 gp 9
    // sp, so 1 gp is 10 sp. In the 2 gp row, 3 sp 5 cp is 35 cp, and the purse keeps 1 gp 65 cp.
    // stored is the price negated: money leaving the purse.
    const Case cases[] = {
        {"1 pp buys 5 gp", coins(1, 0, 0, 0, 0), {"0", "5", "0", "0", "0"}, true, "", Money{}, coins(0, -5, 0, 0, 0)},
        {"1 pp can't buy 6 gp", coins(1, 0, 0, 0, 0), {"0", "6", "0", "0", "0"}, false, cannotPay,
         coins(1, 0, 0, 0, 0), std::nullopt},
        {"1 ep buys 5 sp", coins(0, 0, 1, 0, 0), {"0", "0", "0", "5", "0"}, true, "", Money{}, coins(0, 0, 0, -5, 0)},
        {"1 ep can't buy 6 sp", coins(0, 0, 1, 0, 0), {"0", "0", "0", "6", "0"}, false, cannotPay,
         coins(0, 0, 1, 0, 0), std::nullopt},
        {"2 gp pay 3 sp 5 cp, empty boxes are 0", coins(0, 2, 0, 0, 0), {"", "", "", "3", "5"}, true, "",
         coins(0, 1, 0, 0, 65), coins(0, 0, 0, -3, -5)},
        {"3 gp pay 1 sp", coins(0, 3, 0, 0, 0), {"0", "0", "0", "1", "0"}, true, "", coins(0, 2, 0, 9, 0),
         coins(0, 0, 0, -1, 0)},
        {"all zero charges the 5 gp catalogue price", coins(0, 4, 0, 9, 0), {"0", "0", "0", "0", "0"}, false,
         cannotPay, coins(0, 4, 0, 9, 0), std::nullopt},
        {"all zero with enough for the catalogue price", coins(0, 5, 0, 0, 0), {"0", "", "0", "0", ""}, true, "",
         Money{}, coins(0, -5, 0, 0, 0)},
        // The boxes take counts alone, as typed: what they show is what is paid.
        {"a minus sign is not taken", coins(0, 5, 0, 0, 0), {"0", "-5", "0", "0", "0"}, true, "", Money{},
         coins(0, -5, 0, 0, 0), std::array<std::string, 5>{"0", "5", "0", "0", "0"}},
        {"a point is not taken", coins(0, 0, 15, 0, 0), {"0", "0", "1.5", "0", "0"}, true, "", Money{},
         coins(0, 0, -15, 0, 0), std::array<std::string, 5>{"0", "0", "15", "0", "0"}},
        {"a tenth digit is not taken", coins(10, 0, 0, 0, 0), {"0", "0", "0", "0", "1234567890"}, false, cannotPay,
         coins(10, 0, 0, 0, 0), std::nullopt, std::array<std::string, 5>{"0", "0", "0", "0", "123456789"}},
        {"nine digits are a count, too many for the purse", coins(10, 0, 0, 0, 0), {"999999999", "0", "0", "0", "0"},
         false, cannotPay, coins(10, 0, 0, 0, 0), std::nullopt},
    };
    // The window opens once; each case resets the purse, inventory, saved flag and events, so the
    // counts and the history size below reflect only that case.
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        character->wealth = Wealth{};
        character->wealth.current = c.purse;
        character->inventory.clear();
        character->saved = true;
        ui.clearEvents();
        pickRow("Misc", "Cloak");
        PurchaseWindow* purchase = pressBuy();
        ASSERT_NE(purchase, nullptr);
        EXPECT_EQ(purchase->title, "Confirm details for: Cloak");
        EXPECT_EQ(ui.windowManager().activeWindow, purchase);
        // The third argument to enter is the text the box must hold after typing: taken where set,
        // otherwise exactly what was typed.
        for (int i = 0; i < 5; ++i) enter(purchase->coinBoxes[i], c.boxes[i], c.taken ? (*c.taken)[i] : c.boxes[i]);
        ui.step();
        // disabled is compared with 0 because the test needs a bool that says whether Pay is on.
        EXPECT_EQ(purchase->confirmButton->disabled == 0, c.payEnabled);
        EXPECT_EQ(purchase->messageLabel->text, c.message);
        // Pay is pressed even when it is off; the else branch then checks that the press charged
        // nothing and left the window open.
        press(purchase->confirmButton);
        if (c.stored) {
            EXPECT_EQ(ui.find<PurchaseWindow>(PurchaseWindow::windowName), nullptr);
            EXPECT_EQ(ui.windowManager().activeWindow, window);
            ASSERT_EQ(character->wealth.history.size(), 1u);
            EXPECT_EQ(character->wealth.history[0].description, "Bought equipment: Cloak");
            EXPECT_EQ(character->wealth.history[0].amount, *c.stored);
            ASSERT_EQ(character->inventory.items.size(), 1u);
            EXPECT_EQ(character->inventory.items[0]->id, "cloak");
            // A price other than the catalogue's stays with the item (a later sale earns it).
            const Money paid = c.stored->negated();
            // The minus-sign row is taken as 5 gp, the catalogue price, so it leaves no custom
            // value. The decimal-point row pays 15 ep, which is kept as the item's custom value.
            EXPECT_EQ(character->inventory.items[0]->customValue, paid == coins(0, 5, 0, 0, 0) ? Money{} : paid);
            EXPECT_FALSE(character->saved);
            EXPECT_EQ(ui.countEvents(UIEvent::Click, "updatedInventory"), 1u);
        } else {
            // A purchase that went through freed the window: nothing more of it is touched.
            ASSERT_EQ(ui.find<PurchaseWindow>(PurchaseWindow::windowName), purchase) << "Pay is off";
            EXPECT_TRUE(character->wealth.history.empty());
            EXPECT_TRUE(character->inventory.items.empty());
            EXPECT_TRUE(character->saved);
            // With Pay off, the window stays open; Cancel closes it so the next case can open a
            // fresh one.
            press(purchase->cancelButton);
            EXPECT_EQ(ui.find<PurchaseWindow>(PurchaseWindow::windowName), nullptr);
        }
        // Checked in both branches: a refused payment must leave the purse exactly as it was set.
        EXPECT_EQ(character->wealth.current, c.purseAfter);
    }
}

// The purse holds 4 gp 9 sp, which is short of the Cloak's 5 gp catalogue price.
TEST_F(BuyTest, PayIsOffFromTheStartWhenTheCataloguePriceIsTooHigh) {
    character->wealth.current = coins(0, 4, 0, 9, 0);
    openWindow();
    pickRow("Misc", "Cloak");
    PurchaseWindow* purchase = pressBuy();
    ASSERT_NE(purchase, nullptr);
    // The boxes open filled with the catalogue price: 5 in the GP box and 0 in the others.
    EXPECT_EQ(purchase->coinBoxes[1]->text, "5");
    EXPECT_EQ(purchase->coinBoxes[0]->text, "0");
    EXPECT_TRUE(purchase->confirmButton->disabled);
    EXPECT_EQ(purchase->messageLabel->text, "The purse cannot pay this amount.");
    // Typing the price down to what the purse holds turns it on, and the line empties.
    enter(purchase->coinBoxes[1], "4");
    ui.step();
    EXPECT_FALSE(purchase->confirmButton->disabled);
    EXPECT_EQ(purchase->messageLabel->text, "");
}

TEST_F(BuyTest, ACustomNameIsKeptAndNamesTheTransactionAndAStackMerges) {
    // 10 pp covers the Cloak and both lots of arrows.
    character->wealth.current = coins(10, 0, 0, 0, 0);
    openWindow();
    pickRow("Misc", "Cloak");
    PurchaseWindow* purchase = pressBuy();
    ASSERT_NE(purchase, nullptr);
    enter(purchase->nameBox, "Black cloak");
    // The price boxes are left as filled, so the catalogue price is paid.
    press(purchase->confirmButton);
    ASSERT_EQ(character->wealth.history.size(), 1u);
    EXPECT_EQ(character->wealth.history[0].description, "Bought equipment: Black cloak");
    ASSERT_EQ(character->inventory.items.size(), 1u);
    EXPECT_EQ(character->inventory.items[0]->customName, "Black cloak");
    EXPECT_TRUE(character->inventory.items[0]->customValue.isZero()) << "the catalogue price is no custom value";

    // Arrows twice: one stack of 40, reported at the stack's row.
    for (int i = 0; i < 2; ++i) {
        pickRow("Weapons", "Arrows");
        ASSERT_NE(pressBuy(), nullptr);
        // The window is looked up by name; pressBuy's result is only checked for null here.
        press(ui.find<PurchaseWindow>(PurchaseWindow::windowName)->confirmButton);
    }
    ASSERT_EQ(character->inventory.items.size(), 2u);
    EXPECT_EQ(character->inventory.items[1]->quantity, 40);
    // Events are never cleared in this test, so the Cloak's report is included: row 0, then the
    // arrows' new row 1, then row 1 again when the second lot merges into that stack.
    const auto& events = ui.events();
    ASSERT_GE(events.size(), 3u);
    std::vector<std::uint32_t> rows;
    for (const RecordedUIEvent& event : events) {
        if (event.name == "updatedInventory") rows.push_back(event.value);
    }
    EXPECT_EQ(rows, (std::vector<std::uint32_t>{0, 1, 1}));
}

TEST_F(BuyTest, AStackInAClosedBagGrowsAndTheBagOpens) {
    character->wealth.current = coins(1, 0, 0, 0, 0);
    // A closed backpack holding arrows is put at the top of the inventory, so the only arrow stack
    // is nested inside it.
    auto bag = std::make_unique<BRAVCharacterEquipment>(nullptr, catalogue.findEquipment("backpack"));
    bag->attachEquipment(std::make_unique<BRAVCharacterEquipment>(nullptr, catalogue.findEquipment("arrows")));
    bag->areContentsExpanded = false;
    // The raw pointer is taken before the move. The object lives on the heap under its unique_ptr,
    // so the pointer stays valid once the inventory owns the bag.
    BRAVCharacterEquipment* arrows = bag->contents[0].get();
    character->inventory.attachEquipment(std::move(bag), nullptr);
    openWindow();
    pickRow("Weapons", "Arrows");
    ASSERT_NE(pressBuy(), nullptr);
    press(ui.find<PurchaseWindow>(PurchaseWindow::windowName)->confirmButton);
    ASSERT_EQ(character->inventory.items.size(), 1u);
    // One purchase adds 20 arrows (two made 40 in the previous test). So 21 means the nested stack
    // grew, and the single top-level item shows that no new stack was made.
    EXPECT_EQ(arrows->quantity, 21);
    EXPECT_TRUE(character->inventory.items[0]->areContentsExpanded);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "updatedInventory"), 1u);
}

TEST_F(BuyTest, CancelAndTheCloseButtonChangeNothingAndGiveTheFocusBack) {
    character->wealth.current = coins(1, 0, 0, 0, 0);
    openWindow();
    // All four pairings of a close route and a confirmation type run against the same window and
    // purse.
    for (bool viaCloseButton : {false, true}) {
        for (bool purchase : {true, false}) {
            SCOPED_TRACE(std::string(viaCloseButton ? "close button" : "Cancel") + (purchase ? " of Pay" : " of Acquire"));
            pickRow("Misc", "Cloak");
            // The conditional operator needs one type, so PurchaseWindow* is cast to the shared
            // base; AcquireWindow* converts to it on its own.
            BRAVUIConfirmWindow* confirmation = purchase ? static_cast<BRAVUIConfirmWindow*>(pressBuy()) : pressAcquire();
            ASSERT_NE(confirmation, nullptr);
            const std::string name = confirmation->name;
            // A name is typed before closing, to show that typed details are discarded too.
            enter(confirmation->nameBox, "Black cloak");
            press(viaCloseButton ? confirmation->closeButton : confirmation->cancelButton);
            EXPECT_EQ(ui.find<BRAVUIConfirmWindow>(name), nullptr);
            // Closing must also drop the item the window was holding for the confirmation.
            EXPECT_EQ(window->pendingItem, nullptr);
            EXPECT_EQ(ui.windowManager().activeWindow, window);
        }
    }
    EXPECT_EQ(character->wealth.current, coins(1, 0, 0, 0, 0));
    EXPECT_TRUE(character->wealth.history.empty());
    EXPECT_TRUE(character->inventory.items.empty());
    EXPECT_TRUE(character->saved);
    // No route may report an inventory change or close the buy window itself.
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "updatedInventory"), 0u);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "closeWindow"), 0u);
}

TEST_F(BuyTest, AcquiringReadsTheQuantityAsACountOfAtLeastOneAndMovesNoMoney) {
    struct Case {
        std::string typed;
        // What the box takes of it as it is typed: a count, nine digits at most.
        std::string taken;
        // Acquire pressed while the box still holds the focus.
        bool straightToAcquire;
        std::string shown;
        int quantity;
    };
    // Empty, zero and bare-point entries become 1. A minus sign and a decimal point are dropped as
    // typed, so "-4" gives 4 and "2.5" gives 25. Ten digits keep only the first nine.
    const Case cases[] = {
        {"", "", false, "1", 1},
        {"0", "0", false, "1", 1},
        {".", "", false, "1", 1},
        {"30", "30", false, "30", 30},
        {"", "", true, "1", 1},
        {"000", "000", true, "1", 1},
        {"-4", "4", true, "4", 4},
        {"2.5", "25", false, "25", 25},
        {"1234567890", "123456789", false, "123456789", 123456789},
        {"12", "12", true, "12", 12},
    };
    // 1 gp is set so the check after the loop can show that acquiring moved no money.
    character->wealth.current = coins(0, 1, 0, 0, 0);
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        character->inventory.clear();
        pickRow("Weapons", "Arrows");
        AcquireWindow* acquire = pressAcquire();
        ASSERT_NE(acquire, nullptr);
        EXPECT_EQ(acquire->title, "Confirm details for: Arrows");
        // Each new confirmation starts from the catalogue count of 20, whatever the previous case
        // left.
        EXPECT_EQ(acquire->quantityBox->text, "20");
        enter(acquire->quantityBox, c.typed, c.taken);
        if (!c.straightToAcquire) {
            // Taking the focus away is what turns the box's text into the shown count;
            // straight-to-Acquire cases skip this and are checked only through the stored
            // quantity.
            clickAway();
            EXPECT_EQ(acquire->quantityBox->text, c.shown);
        }
        // The catalogue's own name is no custom name.
        enter(acquire->nameBox, "Arrows");
        press(acquire->confirmButton);
        EXPECT_EQ(ui.find<AcquireWindow>(AcquireWindow::windowName), nullptr);
        ASSERT_EQ(character->inventory.items.size(), 1u);
        EXPECT_EQ(character->inventory.items[0]->quantity, c.quantity);
        // Typing the catalogue's own name stores no custom name.
        EXPECT_EQ(character->inventory.items[0]->customName, "");
    }
    EXPECT_EQ(character->wealth.current, coins(0, 1, 0, 0, 0));
    EXPECT_TRUE(character->wealth.history.empty());
}

TEST_F(BuyTest, AcquiringUnderAnotherNameStartsItsOwnStack) {
    openWindow();
    // The empty name first creates a plain stack; the named acquisition then must not merge into
    // it.
    for (const char* name : {"", "Black arrows"}) {
        pickRow("Weapons", "Arrows");
        AcquireWindow* acquire = pressAcquire();
        ASSERT_NE(acquire, nullptr);
        enter(acquire->nameBox, name);
        press(acquire->confirmButton);
    }
    ASSERT_EQ(character->inventory.items.size(), 2u);
    EXPECT_EQ(character->inventory.items[0]->customName, "");
    EXPECT_EQ(character->inventory.items[1]->customName, "Black arrows");
    // The named stack holds only its own default 20.
    EXPECT_EQ(character->inventory.items[1]->quantity, 20);
}

TEST_F(BuyTest, OnlyOneConfirmationIsOpenAtATimeAndItLiesAboveTheList) {
    character->wealth.current = coins(1, 0, 0, 0, 0);
    openWindow();
    pickRow("Misc", "Cloak");
    PurchaseWindow* purchase = pressBuy();
    ASSERT_NE(purchase, nullptr);
    // Straight to the slots: the modal confirmation keeps clicks off the buy window.
    UIEvent::Data click;
    click.type = UIEvent::Click;
    // Calling the handlers directly gets past the modal block that a real click would meet. The
    // handlers themselves must then refuse to open a second confirmation.
    window->onAcquireButton(click);
    window->onBuyButton(click);
    ui.step();
    EXPECT_EQ(ui.find<AcquireWindow>(AcquireWindow::windowName), nullptr);
    std::size_t purchases = 0;
    // The bool from each dynamic_cast check adds 1 per purchase window, counting all open ones.
    for (GameUIBaseElement* open : ui.windowManager().windows) purchases += dynamic_cast<PurchaseWindow*>(open) != nullptr;
    EXPECT_EQ(purchases, 1u);

    // The first row's drawn text is the layer the confirmation's frame must lie above.
    auto* row = dynamic_cast<BRAVUIListItem*>(window->equipmentList->items[0]);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->textObject, nullptr);
    EXPECT_GT(purchase->frameRectangle->depth, UIHarness::layerOf(row->textObject));
    // A larger depth lies above, so the confirmation must be deeper than every child of the buy
    // window.
    EXPECT_GT(purchase->depth, window->getMaxChildDepth());
}

TEST_F(BuyTest, RemovingTheWindowWithAConfirmationOpenTakesBothAway) {
    character->wealth.current = coins(1, 0, 0, 0, 0);
    openWindow();
    for (bool purchase : {true, false}) {
        // The first pass sets window to null after removing it, so the second pass reopens it.
        if (!window) openWindow();
        pickRow("Misc", "Cloak");
        // As above, one branch is cast to the base so the conditional has a single type.
        ASSERT_NE(purchase ? static_cast<GameUIBaseWindow*>(pressBuy()) : pressAcquire(), nullptr);
        ui.windowManager().removeWindow(window);
        window = nullptr;
        ui.step();
        ui.step();
        EXPECT_EQ(ui.find<PurchaseWindow>(PurchaseWindow::windowName), nullptr);
        EXPECT_EQ(ui.find<AcquireWindow>(AcquireWindow::windowName), nullptr);
        for (GameUIBaseElement* open : ui.windowManager().windows) {
            // Every element left must be something other than a window, so no confirmation
            // outlives the buy window.
            EXPECT_EQ(dynamic_cast<GameUIBaseWindow*>(open), nullptr) << open->name;
        }
    }
    // Removing the window must not complete the pending purchase or acquisition.
    EXPECT_TRUE(character->inventory.items.empty());
}

} // namespace
