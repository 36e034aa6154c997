// The Inventory tab over characters whose possessions are set up through the rules: row texts
// and arrows, the description, equipping and taking off, expending (the dialog, stacks, worn
// items, containers with contents), opening containers, shuffling, and what survives a save.
#include "tracker/sheet/inventory_fixture.h"

#include "ui/text_measure.h"

#include <algorithm>

#include "tracker/equipment_shown_name.h"
#include "tracker/sheet/bravui_confirm_equipment_purchase_price_and_name_window.h"
#include "tracker/sheet/bravui_equipment_buy_window.h"
#include "tracker/sheet/purse_boxes.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_layout_rectangle.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/game_ui_toggle_group.h"

namespace {

// This fixture adds helpers for the expend confirmation, which the tab looks up by element name.
class InventoryTabTest : public InventoryTest {
protected:
    // Returns null whenever no expend dialog is open, which is how tests tell that a button closed
    // it.
    GameUIConfirmationDialog* expendDialog() const { return ui.find<GameUIConfirmationDialog>("expendConfirmation"); }

    // Expend on the selected row, then the dialog's OK or Cancel.
    void expendSelected(bool confirm) {
        click(tab()->expendButton);
        GameUIConfirmationDialog* dialog = expendDialog();
        ASSERT_NE(dialog, nullptr);
        click(confirm ? dialog->okButton : dialog->cancelButton);
        ASSERT_EQ(expendDialog(), nullptr);
    }
};

// With no rows there is no selection. Equip and Expend must leave the character untouched, so
// saved stays true and no dialog appears.
TEST_F(InventoryTabTest, AnEmptyInventoryHasNoRowsAndNothingActs) {
    openInventory();
    EXPECT_EQ(tab()->inventoryList->itemCount(), 0);
    EXPECT_EQ(tab()->descriptionBox->text, "");
    EXPECT_TRUE(tab()->equipButton->disabled);
    // No row, so no row buttons; the tab's own buttons do nothing.
    click(tab()->equipButton);
    click(tab()->expendButton);
    EXPECT_EQ(expendDialog(), nullptr);
    EXPECT_TRUE(character->saved);
    EXPECT_EQ(ui.find<GameUIEditableTextLineBox>("equippedArmourTextBox")->text, "None");
    EXPECT_EQ(ui.find<GameUIEditableTextLineBox>("equippedShieldTextBox")->text, "None");
    EXPECT_TRUE(tab()->clearArmourButton->disabled);
    EXPECT_TRUE(tab()->clearShieldButton->disabled);
}

// Arrows depend on a row's place among its siblings: the first has no up arrow, the last no down
// arrow. A lone child such as Chalk has neither, and the last top-level row, Backpack, has only
// up.
TEST_F(InventoryTabTest, RowsShowTheShownNameAndArrowsByTheirPlaceInTheirOwnList) {
    give("arrows", 12);
    give("hempen_rope");
    give("travelling_clothes")->customName = "Black cloak";
    // The null record stands for an id the catalogue lacks; its row shows that id after
    // "INVALID_ITEM ID: ".
    give(static_cast<const Equipment*>(nullptr))->id = "foo";
    BRAVCharacterEquipment* bag = give("backpack");
    give("chalk", 1, bag);
    openInventory();

    struct Case {
        const char* text;
        std::uint32_t depth;
        bool up, down;
    };
    const Case cases[] = {
        {"12x Arrows", 0, false, true},         {"Hempen Rope (50 feet)", 0, true, true}, {"Black cloak", 0, true, true},
        {"INVALID_ITEM ID: foo", 0, true, true}, {"Backpack", 0, true, false},  {"Chalk", 1, false, false},
    };
    ASSERT_EQ(tab()->inventoryList->itemCount(), static_cast<std::int32_t>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        BRAVUIEquipmentListItem* r = row(i);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text, cases[i].text);
        EXPECT_EQ(r->nestingDepth, cases[i].depth);
        EXPECT_EQ(r->upButton != nullptr, cases[i].up);
        EXPECT_EQ(r->downButton != nullptr, cases[i].down);
    }
    // A stack of one gets no "1x " prefix.
    EXPECT_EQ(equipmentRowText(*make("arrows", 1)), "Arrows");
    // Only a container row gets an expand button.
    EXPECT_NE(row(4)->expandButton, nullptr);
}

TEST_F(InventoryTabTest, ALongNameStaysOnItsRowCutBeforeTheRowsButtons) {
    give("long_sword")->customName = "Masterwork Silvered Longsword of the Northern Marches (+1)";
    give("dagger");
    give("hempen_rope");
    openInventory();
    BRAVUIEquipmentListItem* first = row(0);
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->children.empty()) << "the row has its arrow buttons";
    const std::string shown = UIHarness::stringOf(first->textObject);
    // rfind with a start position of 0 only matches at the front, so this checks that the cut text
    // starts with the name.
    EXPECT_EQ(shown.rfind("Masterwork Silvered", 0), 0u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const auto right = UIHarness::vector2Of(first->textObject, "bottomRight");
    const auto left = UIHarness::vector2Of(first->textObject, "topLeft");
    // The caption box must end at or before every button's left edge, including the arrow buttons.
    for (const GameUIBaseElement* button : first->children) EXPECT_LE(right[0], button->absTopLeft[0]);
    const std::string font = ui.renderInterface().mainFontName();
    // Besides ending in "...", the cut text must actually fit its box in the main font.
    EXPECT_LE(measureUIText(&ui.renderInterface(), font, shown, true, 20000.0f).width, right[0] - left[0]);
    EXPECT_EQ(UIHarness::stringOf(row(1)->textObject), "Dagger") << "a short name is shown whole";
}

// Containers may be packed 64 deep; the indent must not push a deep row's name off its row.
TEST_F(InventoryTabTest, EveryRowOfANestSixtyFourDeepShowsItsWholeName) {
    give("torch", 3);
    giveDeepestNest();
    openInventory();
    // Three torches make one row, and the 64 sacks make the other 64.
    ASSERT_EQ(tab()->inventoryList->itemCount(), 65);
    const auto rows = scrollThrough<BRAVUIEquipmentListItem>(*tab()->inventoryList);
    ASSERT_EQ(rows.size(), 65u);
    // Nesting depth counts from 0, so "Level 64" sits at depth 63.
    EXPECT_EQ(rows.back().nestingDepth, 63u);
    EXPECT_EQ(rows.back().shown, "Level 64");
    expectNamesWhole(rows);
    // A shallow nest keeps one line height per level.
    const float perLevel = 0.04f * static_cast<float>(ui.height()) / static_cast<float>(ui.width());
    EXPECT_NEAR(rows[3].captionLeft - rows[3].rowLeft, 2.0f * perLevel, 1e-5f);
}

TEST_F(InventoryTabTest, SelectionShowsTheDescriptionAndEnablesEquipOnlyForArmourAndShields) {
    give("arrows", 12);
    give("leather_armour");
    give("round_shield");
    give(static_cast<const Equipment*>(nullptr))->id = "foo";
    openInventory();
    struct Case {
        std::int32_t row;
        const char* id;
        bool equip;
    };
    // Returning to row 0 after the null-record row checks that the empty description and the
    // disabled Equip do not stick.
    const Case cases[] = {{0, "arrows", false}, {1, "leather_armour", true}, {2, "round_shield", true},
                          {3, nullptr, false}, {0, "arrows", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        select(c.row);
        EXPECT_EQ(tab()->descriptionBox->text, c.id ? record(c.id)->description : std::string());
        EXPECT_EQ(!tab()->equipButton->disabled, c.equip);
    }
    // Equip on the item without a record changes nothing.
    select(3);
    // Equip is disabled on this row, so the click must leave both slots empty and the saved flag
    // set.
    click(tab()->equipButton);
    EXPECT_EQ(character->inventory.equippedArmour, nullptr);
    EXPECT_EQ(character->inventory.equippedShield, nullptr);
    EXPECT_TRUE(character->saved);
}

TEST_F(InventoryTabTest, EquipShowsTheShownNameAndXTakesItOff) {
    give("leather_armour")->customName = "Old jerkin";
    give("round_shield");
    openInventory();
    struct Case {
        std::int32_t row;
        const char* box;
        const char* shown;
        const char* emptyTip;
        // Pointers to members let one loop drive the armour and shield paths with their own box,
        // button and inventory slot.
        GameUIPushButton* BRAVUIEquipmentTab::*clear;
        BRAVCharacterEquipment* Inventory::*slot;
    };
    const Case cases[] = {
        {0, "equippedArmourTextBox", "Old jerkin", "Not wearing armour.", &BRAVUIEquipmentTab::clearArmourButton,
         &Inventory::equippedArmour},
        {1, "equippedShieldTextBox", "Round Shield", "Not holding a shield.", &BRAVUIEquipmentTab::clearShieldButton,
         &Inventory::equippedShield},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = ui.find<GameUIEditableTextLineBox>(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, "None");
        EXPECT_EQ(box->toolTip, c.emptyTip);
        EXPECT_TRUE((tab()->*c.clear)->disabled);

        select(c.row);
        // The flag is reset here so the test can see that equipping clears it.
        character->saved = true;
        click(tab()->equipButton);
        // The slot holds the row's own item pointer, not a copy.
        EXPECT_EQ(character->inventory.*c.slot, row(c.row)->item);
        EXPECT_FALSE(character->saved);
        EXPECT_EQ(box->text, c.shown);
        // The whole name over the description: the box may show only the end of a long name.
        EXPECT_EQ(box->toolTip, std::string(c.shown) + "\n" + row(c.row)->item->record->description);
        EXPECT_FALSE((tab()->*c.clear)->disabled);

        // X only empties the slot. The item stays in the inventory, while the box and tip go back
        // to their empty state.
        click(tab()->*c.clear);
        EXPECT_EQ(character->inventory.*c.slot, nullptr);
        EXPECT_EQ(box->text, "None");
        EXPECT_EQ(box->toolTip, c.emptyTip);
        EXPECT_TRUE((tab()->*c.clear)->disabled);
    }
}

TEST_F(InventoryTabTest, ExpendAsksFirstThenUsesUpOne) {
    give("arrows", 12);
    openInventory();
    select(0);
    click(tab()->expendButton);
    GameUIConfirmationDialog* dialog = expendDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title, "Confirm Expend Equipment");
    EXPECT_EQ(dialog->message->text,
              "Expending (or consuming) equipment will remove one Arrows from this character's equipment list and it "
              "cannot be recovered. Are you sure you wish to expend or consume Arrows?");
    EXPECT_EQ(dialog->okButton->caption, "OK");
    EXPECT_EQ(dialog->cancelButton->caption, "Cancel");
    // Cancel must change neither the stack nor the saved flag.
    click(dialog->cancelButton);
    EXPECT_EQ(expendDialog(), nullptr);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"12x Arrows"});
    EXPECT_TRUE(character->saved);

    // Confirming takes one from the stack. The row stays, showing 11, and remains selected.
    expendSelected(true);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"11x Arrows"});
    EXPECT_EQ(character->inventory.items.front()->quantity, 11);
    EXPECT_FALSE(character->saved);
    EXPECT_EQ(tab()->inventoryList->selectedIndex, 0);
}

TEST_F(InventoryTabTest, ExpendingTheWornArmourEmptiesItsBoxInTheSameFrame) {
    give("hempen_rope");
    // Setting the slot directly makes the armour worn without going through the Equip button.
    character->inventory.equippedArmour = give("leather_armour");
    openInventory();
    auto* box = ui.find<GameUIEditableTextLineBox>("equippedArmourTextBox");
    EXPECT_EQ(box->text, "Leather Armour");
    select(1);
    click(tab()->expendButton);
    ASSERT_NE(expendDialog(), nullptr);
    UIEvent::Data ok;
    ok.type = UIEvent::Click;
    ok.name = "okButton";
    // The handler is called with a made-up OK click and followed by a single step, so the checks
    // below see the state after that one frame, not after settle().
    tab()->onExpendConfirmationEvent(ok);
    ui.step();
    EXPECT_EQ(idsOf(character->inventory.items), std::vector<std::string>{"hempen_rope"});
    EXPECT_EQ(character->inventory.equippedArmour, nullptr);
    EXPECT_EQ(box->text, "None");
    EXPECT_EQ(box->toolTip, "Not wearing armour.");
    EXPECT_TRUE(tab()->clearArmourButton->disabled);
    // The description no longer names the deleted item.
    EXPECT_EQ(tab()->descriptionBox->text, record("hempen_rope")->description);
}

TEST_F(InventoryTabTest, ExpendingAContainerKeepsItsContentsInItsPlace) {
    give("hempen_rope");
    BRAVCharacterEquipment* sack = give("sack");
    BRAVCharacterEquipment* armour = give("leather_armour", 1, sack);
    give("chalk", 1, sack);
    give("torch");
    character->inventory.equippedArmour = armour;
    openInventory();
    select(1);
    expendSelected(true);
    // The sack's contents take its place in the top-level list, between the rope and the torch, in
    // their own order.
    EXPECT_EQ(idsOf(character->inventory.items),
              (std::vector<std::string>{"hempen_rope", "leather_armour", "chalk", "torch"}));
    // The armour is still worn because it has moved to the top level.
    EXPECT_EQ(character->inventory.equippedArmour, armour);
    EXPECT_EQ(armour->parent, nullptr);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Hempen Rope (50 feet)", "Leather Armour", "Chalk", "Torch"}));
    EXPECT_EQ(ui.find<GameUIEditableTextLineBox>("equippedArmourTextBox")->text, "Leather Armour");
}

TEST_F(InventoryTabTest, ContentsOfANestedContainerMoveIntoItsHolderAndComeOffWhenWorn) {
    BRAVCharacterEquipment* pack = give("backpack");
    give("chalk", 1, pack);
    BRAVCharacterEquipment* sack = give("sack", 1, pack);
    BRAVCharacterEquipment* shield = give("round_shield", 1, sack);
    give("torch", 1, pack);
    character->inventory.equippedShield = shield;
    openInventory();
    // The rows are Backpack, Chalk, Sack, ...; Sack comes third.
    ASSERT_EQ(row(2)->item, sack);
    select(2);
    expendSelected(true);
    // The sack's contents go into the backpack at the sack's position, not to the top level.
    EXPECT_EQ(idsOf(pack->contents), (std::vector<std::string>{"chalk", "round_shield", "torch"}));
    EXPECT_EQ(shield->parent, pack);
    // Only top-level items are saved as worn.
    EXPECT_EQ(character->inventory.equippedShield, nullptr);
    EXPECT_EQ(ui.find<GameUIEditableTextLineBox>("equippedShieldTextBox")->text, "None");
}

// Two worn shields form one stack. Expending one leaves a single shield that is no longer held.
TEST_F(InventoryTabTest, ExpendingOneOfAWornStackLeavesOneThatIsNotHeld) {
    character->inventory.equippedShield = give("round_shield", 2);
    openInventory();
    select(0);
    expendSelected(true);
    ASSERT_EQ(character->inventory.items.size(), 1u);
    EXPECT_EQ(character->inventory.items.front()->quantity, 1);
    EXPECT_EQ(character->inventory.equippedShield, nullptr);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"Round Shield"});
    EXPECT_EQ(ui.find<GameUIEditableTextLineBox>("equippedShieldTextBox")->text, "None");
}

TEST_F(InventoryTabTest, ExpandButtonHidesAndShowsTheContentsWithoutTouchingTheSavedFlag) {
    BRAVCharacterEquipment* pack = give("backpack");
    give("chalk", 1, pack);
    BRAVCharacterEquipment* sack = give("sack", 1, pack);
    give("torch", 1, sack);
    give("hempen_rope");
    openInventory();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Chalk", "Sack", "Torch", "Hempen Rope (50 feet)"}));
    // Collapsing Sack hides only the Torch inside it.
    click(row(2)->expandButton);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Chalk", "Sack", "Hempen Rope (50 feet)"}));
    EXPECT_EQ(row(2)->expandButton->caption, "+");
    click(row(0)->expandButton);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Hempen Rope (50 feet)"}));
    EXPECT_EQ(row(0)->expandButton->caption, "+");
    // Expanding Backpack again shows its own contents, while Sack keeps its collapsed state.
    click(row(0)->expandButton);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Chalk", "Sack", "Hempen Rope (50 feet)"}));
    EXPECT_EQ(row(0)->expandButton->caption, "-");
    EXPECT_EQ(row(2)->nestingDepth, 1u);
    EXPECT_FALSE(sack->areContentsExpanded);
    // Expanding and collapsing are not changes to save.
    EXPECT_TRUE(character->saved);
}

TEST_F(InventoryTabTest, TheDescriptionFollowsTheRowWhoseExpandButtonWasClicked) {
    BRAVCharacterEquipment* pack = give("backpack");
    give("chalk", 1, pack);
    give("sack", 1, pack);
    give("hempen_rope");
    openInventory();
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Chalk", "Sack", "Hempen Rope (50 feet)"}));
    ASSERT_NE(record("backpack")->description, record("chalk")->description);
    // Another row selected by a click, then the Backpack's expand button clicked.
    const auto selectThenToggleBackpack = [&](const std::string& selectedId) {
        SCOPED_TRACE(selectedId);
        // row(1) is Chalk the first time, and Hempen Rope once Backpack is collapsed.
        click(row(1));
        ASSERT_EQ(row(1)->item->id, selectedId);
        ASSERT_EQ(tab()->descriptionBox->text, record(selectedId)->description);
        click(row(0)->expandButton);
        EXPECT_EQ(tab()->inventoryList->selectedIndex, 0) << "the highlight moves to the Backpack";
        EXPECT_EQ(tab()->descriptionBox->text, record("backpack")->description);
    };
    selectThenToggleBackpack("chalk");
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Hempen Rope (50 feet)"}));
    selectThenToggleBackpack("hempen_rope");
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Chalk", "Sack", "Hempen Rope (50 feet)"}));
}

TEST_F(InventoryTabTest, ShufflingChangesTheSavedOrderAndTheSelectionFollowsTheItem) {
    BRAVCharacterEquipment* pack = give("backpack");
    give("chalk", 1, pack);
    BRAVCharacterEquipment* torch = give("torch", 1, pack);
    give("hempen_rope", 1, pack);
    BRAVCharacterEquipment* arrows = give("arrows", 12);
    openInventory();
    // Row 2 is Torch inside Backpack, so Down swaps it with the rope within Backpack's contents.
    click(row(2)->downButton);
    EXPECT_EQ(idsOf(pack->contents), (std::vector<std::string>{"chalk", "hempen_rope", "torch"}));
    EXPECT_EQ(row(3)->item, torch);
    EXPECT_EQ(tab()->inventoryList->selectedIndex, 3);
    EXPECT_FALSE(character->saved);

    // Row 4 is the top-level Arrows, so Up swaps it with Backpack in the top-level list.
    click(row(4)->upButton);
    EXPECT_EQ(idsOf(character->inventory.items), (std::vector<std::string>{"arrows", "backpack"}));
    EXPECT_EQ(row(0)->item, arrows);
    EXPECT_EQ(tab()->inventoryList->selectedIndex, 0);
    EXPECT_EQ(tab()->descriptionBox->text, record("arrows")->description);

    // The reordered contents must survive a save and load in their new order.
    std::unique_ptr<CharacterSheet> loaded = saveAndLoad();
    ASSERT_EQ(idsOf(loaded->inventory.items), (std::vector<std::string>{"arrows", "backpack"}));
    EXPECT_EQ(idsOf(loaded->inventory.items[1]->contents),
              (std::vector<std::string>{"chalk", "hempen_rope", "torch"}));
}

TEST_F(InventoryTabTest, ArmourEquippedFromABackpackIsStillWornAfterSaveAndLoad) {
    BRAVCharacterEquipment* pack = give("backpack");
    BRAVCharacterEquipment* armour = give("leather_armour", 1, pack);
    give("chalk", 1, pack);
    openInventory();
    select(1);
    // Equipping takes the armour out of Backpack and appends it to the top level. Its row follows
    // Chalk and stays selected.
    click(tab()->equipButton);
    EXPECT_EQ(character->inventory.equippedArmour, armour);
    EXPECT_EQ(armour->parent, nullptr);
    EXPECT_EQ(idsOf(character->inventory.items), (std::vector<std::string>{"backpack", "leather_armour"}));
    EXPECT_EQ(row(2)->item, armour);
    EXPECT_EQ(tab()->inventoryList->selectedIndex, 2);

    std::unique_ptr<CharacterSheet> loaded = saveAndLoad();
    ASSERT_NE(loaded->inventory.equippedArmour, nullptr);
    EXPECT_EQ(loaded->inventory.equippedArmour->id, "leather_armour");
}

TEST_F(InventoryTabTest, PurseAndEquippedBoxesOnlyShow) {
    // Each box shows this brace list reversed (platinum 1 … copper 5). Money's members therefore
    // do not start with platinum, unlike coins(), which takes them platinum first.
    character->wealth.current = Money{5, 4, 3, 2, 1};
    openInventory();
    const std::pair<const char*, const char*> coins[] = {{"platinumEditBox", "1"}, {"goldEditBox", "2"},
                                                         {"electrumEditBox", "3"}, {"silverEditBox", "4"},
                                                         {"copperEditBox", "5"}};
    for (const auto& [name, text] : coins) {
        auto* box = ui.find<GameUIEditableTextLineBox>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->text, text);
        EXPECT_FALSE(box->editable) << name;
    }
    for (const char* name : {"equippedArmourTextBox", "equippedShieldTextBox"}) {
        EXPECT_FALSE(ui.find<GameUIEditableTextLineBox>(name)->editable) << name;
    }
    auto* gold = ui.find<GameUIEditableTextLineBox>("goldEditBox");
    click(gold);
    ui.typeString("99");
    settle();
    // Typing into a read-only box leaves the shown count as it was.
    EXPECT_EQ(gold->text, "2");
}

TEST_F(InventoryTabTest, EveryWindowTheTabOpensLiesAboveEveryLayerOfTheRows) {
    BRAVCharacterEquipment* pack = give("backpack");
    give("chalk", 1, pack);
    give("torch", 1, pack);
    openInventory();
    // This is the highest layer used by any part of any row; every window must draw above it.
    std::uint32_t rowsTop = 0;
    std::vector<RenderInterface::UIObject*> rowObjects;
    for (GameUIBaseListItem* item : tab()->inventoryList->items) {
        auto* r = dynamic_cast<BRAVUIEquipmentListItem*>(item);
        rowObjects.push_back(r->highlightObject);
        rowObjects.push_back(r->textObject);
        if (r->expandButton) rowObjects.push_back(r->expandButton->captionBox);
        if (r->upButton) rowObjects.push_back(r->upButton->image);
        if (r->downButton) rowObjects.push_back(r->downButton->image);
    }
    for (auto* object : rowObjects) {
        ASSERT_NE(object, nullptr);
        rowsTop = std::max(rowsTop, UIHarness::layerOf(object));
    }
    const std::pair<GameUIPushButton* BRAVUIEquipmentTab::*, const char*> cases[] = {
        {&BRAVUIEquipmentTab::expendButton, "expendConfirmation"},
        {&BRAVUIEquipmentTab::addButton, "equipmentBuyWindow"},
        {&BRAVUIEquipmentTab::sellButton, "confirmEquipmentPriceAndNameWindow"},
        {&BRAVUIEquipmentTab::renameButton, "equipmentCustomNameWindow"},
        {&BRAVUIEquipmentTab::packButton, "equipmentBuyWindow"},
        {&BRAVUIEquipmentTab::transactionsButton, "transactionHistoryWindow"},
        {&BRAVUIEquipmentTab::spendButton, "paymentWindow"},
        {&BRAVUIEquipmentTab::earnButton, "paymentWindow"},
    };
    for (const auto& [button, windowName] : cases) {
        SCOPED_TRACE(windowName);
        // Row 1 (Chalk) is selected before each press, so buttons that act on a selection open
        // their window.
        select(1);
        click(tab()->*button);
        auto* window = ui.find<GameUIBaseWindow>(windowName);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ui.windowManager().activeWindow, window);
        EXPECT_GT(UIHarness::layerOf(window->frameRectangle->rectangle), rowsTop);
        auto* dialog = dynamic_cast<GameUIConfirmationDialog*>(window);
        // A confirmation dialog closes through Cancel; the other windows close through their close
        // button.
        click(dialog ? dialog->cancelButton : window->closeButton);
        EXPECT_EQ(ui.find<GameUIBaseWindow>(windowName), nullptr);
    }
    // Opening and dismissing every window must leave the rows and the saved flag as they were.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Backpack", "Chalk", "Torch"}));
    EXPECT_TRUE(character->saved);
}

// Only top-level items are saved as worn: what stays inside a container once the contents of an
// expended one have moved out is taken off, what comes out to the top level stays worn.
TEST_F(InventoryTabTest, ExpendingAContainerTakesOffWhatStaysPacked) {
    // Sack holds Backpack (which holds the armour) and the shield; expending Sack is the case
    // being tested.
    BRAVCharacterEquipment* sack = give("sack");
    BRAVCharacterEquipment* pack = give("backpack", 1, sack);
    BRAVCharacterEquipment* armour = give("leather_armour", 1, pack);
    BRAVCharacterEquipment* shield = give("round_shield", 1, sack);
    character->inventory.equippedArmour = armour;
    character->inventory.equippedShield = shield;
    openInventory();
    select(0);
    expendSelected(true);
    // Backpack and the shield move to the top level. The armour stays inside Backpack, so it is
    // taken off, while the shield stays held.
    EXPECT_EQ(idsOf(character->inventory.items), (std::vector<std::string>{"backpack", "round_shield"}));
    EXPECT_EQ(armour->parent, pack);
    EXPECT_EQ(character->inventory.equippedArmour, nullptr);
    EXPECT_EQ(character->inventory.equippedShield, shield);
    EXPECT_EQ(tab()->armourBox->text, "None");
    EXPECT_EQ(tab()->shieldBox->text, "Round Shield");
}

TEST_F(InventoryTabTest, ADialogOpenAcrossATabSwitchStillActsAndTheSheetClosesIt) {
    give("arrows", 12);
    give("torch");
    openInventory();
    select(1);
    click(tab()->expendButton);
    ASSERT_NE(expendDialog(), nullptr);
    pressTab("coreStatsTab");
    settle();
    // Switching tabs drops the Inventory tab's widgets, so these pointers go null while the dialog
    // stays open.
    EXPECT_EQ(tab()->inventoryList, nullptr);
    EXPECT_EQ(tab()->armourBox, nullptr);
    EXPECT_EQ(tab()->platinumBox, nullptr);
    EXPECT_EQ(tab()->descriptionBox, nullptr);
    // OK still expends the torch, which was selected before the switch.
    click(expendDialog()->okButton);
    EXPECT_EQ(expendDialog(), nullptr);
    EXPECT_EQ(idsOf(character->inventory.items), std::vector<std::string>{"arrows"});

    pressTab("inventoryTab");
    settle();
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"12x Arrows"});
    // Left open when the sheet goes: the tab removes it (ASan sees a leak otherwise).
    select(0);
    click(tab()->expendButton);
    ASSERT_NE(expendDialog(), nullptr);
}

// "Add" and the buy window it opens: what a purchase does to the list and the purse.
class InventoryBuyTest : public InventoryTabTest {
protected:
    // Returns null if clicking Add opened no buy window.
    BRAVUIEquipmentBuyWindow* pressAdd() {
        click(tab()->addButton);
        return ui.find<BRAVUIEquipmentBuyWindow>(BRAVUIEquipmentBuyWindow::windowName);
    }

    // Picks the catalogue row of id in the buy window (choosing its category), then Buy and Pay.
    void buy(BRAVUIEquipmentBuyWindow* window, const std::string& category, const std::string& id) {
        ui.clickElement(*window->categoryCombo->showToggle);
        ui.step();
        for (GameUIToggleButton* option : window->categoryCombo->optionsGroup->buttons) {
            if (option->caption == category) {
                ui.clickElement(*option);
                settle();
                break;
            }
        }
        GameUIBaseListItem* wanted = nullptr;
        for (GameUIBaseListItem* item : window->equipmentList->items) {
            auto* r = dynamic_cast<BRAVUIEquipmentListItem*>(item);
            // The row is matched by catalogue id rather than shown name.
            if (r && r->record && r->record->id == id) wanted = item;
        }
        ASSERT_NE(wanted, nullptr) << id;
        // Selecting by index changes the selection without a click on the row.
        window->equipmentList->selectItem(static_cast<std::int32_t>(wanted->index));
        settle();
        click(window->buyButton);
        auto* purchase = ui.find<BRAVUIConfirmEquipmentPurchasePriceAndNameWindow>(
            BRAVUIConfirmEquipmentPurchasePriceAndNameWindow::windowName);
        ASSERT_NE(purchase, nullptr);
        // The confirm button must be enabled for the purchase to go ahead.
        ASSERT_FALSE(purchase->confirmButton->disabled);
        click(purchase->confirmButton);
        settle();
    }
};

TEST_F(InventoryBuyTest, AddOpensTheBuyWindowAboveTheRowsAndPurchasesStackAndRefreshThePurse) {
    character->wealth.current.platinum = 10;
    give("hempen_rope");
    openInventory();
    std::uint32_t rowsTop = 0;
    for (GameUIBaseListItem* item : tab()->inventoryList->items) {
        rowsTop = std::max(rowsTop, UIHarness::layerOf(dynamic_cast<BRAVUIEquipmentListItem*>(item)->textObject));
    }
    BRAVUIEquipmentBuyWindow* window = pressAdd();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, "Buy or Aquire Equipment");
    EXPECT_GT(UIHarness::layerOf(window->frameRectangle->rectangle), rowsTop);
    // A second press while it is open opens no second window.
    click(tab()->addButton);
    EXPECT_EQ(tab()->buyWindow, window);

    buy(window, "Weapons", "arrows");
    // One purchase of arrows adds a stack of 20 at the end, and that new row is selected.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Hempen Rope (50 feet)", "20x Arrows"}));
    EXPECT_EQ(tab()->inventoryList->selectedIndex, 1);
    // The second purchase stacks onto the first: one row.
    select(0);
    buy(window, "Weapons", "arrows");
    // The second purchase adds 20 to the existing stack (40) rather than a new row, and selects
    // that row even though row 0 was selected before.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Hempen Rope (50 feet)", "40x Arrows"}));
    EXPECT_EQ(tab()->inventoryList->selectedIndex, 1);
    const Money& purse = character->wealth.current;
    // The purse must end below its start of 10 pp, counted here as 10 × 500 copper.
    EXPECT_LT(purse.totalInCopper(), 10 * 500);
    // After buying, each purse box must show its coin's count in the updated purse.
    for (const auto& [name, count] : purseBoxes(purse)) {
        EXPECT_EQ(ui.find<GameUIEditableTextLineBox>(name)->text, std::to_string(count)) << name;
    }

    click(window->finishButton);
    EXPECT_EQ(ui.find<BRAVUIEquipmentBuyWindow>(BRAVUIEquipmentBuyWindow::windowName), nullptr);
    // The tab drops its pointer when the window closes, which is what lets Add open a new one.
    EXPECT_EQ(tab()->buyWindow, nullptr);
    // Add opens it again once it is gone.
    EXPECT_NE(pressAdd(), nullptr);
}

TEST_F(InventoryBuyTest, AStackInAClosedBagOpensTheBagAndIsSelected) {
    character->wealth.current.platinum = 10;
    give("hempen_rope");
    BRAVCharacterEquipment* bag = give("backpack");
    give("chalk", 1, bag);
    BRAVCharacterEquipment* arrows = give("arrows", 12, bag);
    bag->areContentsExpanded = false;
    give("torch");
    openInventory();
    // Backpack is collapsed, so its Chalk and Arrows have no rows.
    ASSERT_EQ(tab()->inventoryList->itemCount(), 3);
    BRAVUIEquipmentBuyWindow* window = pressAdd();
    ASSERT_NE(window, nullptr);
    buy(window, "Weapons", "arrows");
    // The purchase stacks onto the arrows inside the closed bag (12 + 20 = 32) instead of adding a
    // top-level stack.
    EXPECT_EQ(arrows->quantity, 32);
    EXPECT_EQ(rowTexts(),
              (std::vector<std::string>{"Hempen Rope (50 feet)", "Backpack", "Chalk", "32x Arrows", "Torch"}));
    // The bag is opened so the grown stack has a row, and that row is selected.
    EXPECT_EQ(tab()->inventoryList->selectedIndex, 3);
    EXPECT_EQ(row(3)->item, arrows);
}

TEST_F(InventoryBuyTest, TheSheetGoingWithTheBuyWindowOpenTakesTheWindowAway) {
    openInventory();
    ASSERT_NE(pressAdd(), nullptr);
    // The fixture removes the sheet; ASan reports the window if it stays behind.
}

} // namespace
