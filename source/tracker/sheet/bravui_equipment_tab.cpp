/*
 * Builds and drives the Equipment tab of a character sheet: the inventory list with nested
 * container rows, a description of the selected item, the item buttons, the purse and the equipped
 * armour and shield. attach builds every widget on the given panel, and detach drops all pointers
 * to them before the panel deletes them. The destructor closes the windows the tab opens. Slots
 * only set flags, and update consumes them in a fixed order, each step working on the row that
 * selectedRow names. Steps that add, remove or move items rebuild the whole list and reselect a
 * row, while expanding or collapsing a container inserts or removes only that container's rows.
 */
#include "tracker/sheet/bravui_equipment_tab.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "render/render_interface.h"
#include "render/text_markup.h"
#include "rules/character_sheet.h"
#include "rules/equipment.h"
#include "tracker/equipment_shown_name.h"
#include "tracker/rows/bravui_equipment_list_item.h"
#include "tracker/sheet/title_label.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_element_group.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/window_manager.h"

namespace {

// The description of the item's catalogue record, or an empty string for no item or an item
// without a record.
std::string descriptionOf(const BRAVCharacterEquipment* item) {
    return item && item->record ? item->record->description : std::string();
}

// The rows addItemRows lists below an open item: items without an id are not listed, and neither
// is anything inside them.
std::int32_t listedRowsBelow(const BRAVCharacterEquipment& item) {
    // A closed container lists nothing below it, however many items it holds.
    if (!item.areContentsExpanded) return 0;
    std::int32_t rows = 0;
    for (const auto& child : item.contents) {
        if (child->id.empty()) continue;
        // Each listed child counts itself plus its own listed rows. An open item holding a closed
        // child and an open child with one listed child gives (1 + 0) + (1 + 1) = 3.
        rows += 1 + listedRowsBelow(*child);
    }
    return rows;
}

} // namespace

BRAVUIEquipmentTab::BRAVUIEquipmentTab(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                       CharacterSheet* character, EquipmentCatalogue* catalogue)
    : tag(tag), owner(owner), theme(theme), catalogue(catalogue), character(character) {}

// The expend dialog and the item windows can outlive detach, so they are closed here.
BRAVUIEquipmentTab::~BRAVUIEquipmentTab() {
    closeExpendDialog();
    closeItemWindows();
}

// Builds the expend dialog's question, naming the item twice. The caller passes the name through
// literalText.
std::string BRAVUIEquipmentTab::expendMessage(const std::string& shownName) {
    return "Expending (or consuming) equipment will remove one " + shownName +
           " from this character's equipment list and it cannot be recovered. Are you sure you wish to expend or "
           "consume " +
           shownName + "?";
}

// --- Building -------------------------------------------------------------------------------

void BRAVUIEquipmentTab::attach(GameUIElementGroup* newPanel) {
    // Nothing is built without a panel or a character.
    if (!newPanel || !character) return;
    panel = newPanel;
    build();
}

GameUIPushButton* BRAVUIEquipmentTab::makeButton(const char* name, const char* caption, const char* toolTip,
                                                 const float topLeft[2], const float bottomRight[2],
                                                 void (BRAVUIEquipmentTab::*slot)(UIEvent::Data&)) {
    auto* button = new GameUIPushButton(owner, theme, name, caption, toolTip, topLeft, bottomRight, panel);
    // Set at creation: without it the button never reports a click.
    button->signalsEnabled = 1;
    button->clickSignal.connect(this, slot);
    panel->addElement(button);
    return button;
}

GameUIEditableTextLineBox* BRAVUIEquipmentTab::makeDisplayBox(const char* name, const std::string& text,
                                                             const char* toolTip, const float topLeft[2],
                                                             const float bottomRight[2]) {
    // With no render interface, the box gets an empty font name.
    RenderInterface* ri = owner ? owner->renderInterface : nullptr;
    auto* box = new GameUIEditableTextLineBox(owner, theme, name, text, ri ? ri->mainFontName() : std::string(),
                                              toolTip, topLeft, bottomRight, panel, true);
    // Nothing typed here would ever be read back: the purse and the slots change only through
    // the tab's actions, so the boxes only show.
    box->editable = 0;
    panel->addElement(box);
    return box;
}

// Order matters here. The rows must exist before the description reads row 0, and the buttons must
// exist before Equip is enabled for that row.
void BRAVUIEquipmentTab::build() {
    addPanelTitle(panel, owner, theme, "equipmentListTitleLabel", "Equipment", -0.95f, 0.95f, -0.05f, 0.85f);
    const float listTL[2] = {-0.95f, 0.85f}, listBR[2] = {-0.15f, -0.55f};
    inventoryList = new GameUIStandardElementList(tag, owner, listTL, listBR, theme, "equipmentList",
                                                  "A list of all equipment this character currently has", panel,
                                                  false, "");
    inventoryList->eventSignal.connect(this, &BRAVUIEquipmentTab::onListEvent);
    panel->addElement(inventoryList);
    std::int32_t row = 0;
    // row counts the rows as they are added from the top. selectedRow is set alongside the list's
    // own selection, because onListEvent only sets it once a row event arrives.
    addItemRows(character->inventory.items, row, 0);
    selectedRow = 0;
    inventoryList->selectItem(0);

    addPanelTitle(panel, owner, theme, "descriptionBoxTitleLabel", "Description", -0.05f, 0.95f, 0.95f, 0.85f);
    const float descriptionTL[2] = {-0.05f, 0.85f}, descriptionBR[2] = {0.95f, 0.05f};
    // Null when the inventory lists no rows; the description then starts empty.
    const BRAVUIEquipmentListItem* first = rowAt(0);
    descriptionBox = new GameUIScrollableTextBox(tag, owner, theme, "descriptionTextBox",
                                                 descriptionOf(first ? first->item : nullptr), "", descriptionTL,
                                                 descriptionBR, panel, 0, 0, 0);
    panel->addElement(descriptionBox);

    buildButtons();
    const BRAVCharacterEquipment* item = selectedItem();
    // Only a wearable item can be equipped, and with no rows the button starts disabled.
    if (equipButton) equipButton->setEnabled(item && Inventory::isWearable(*item));
    buildLootPanel();
    buildEquippedPanel();
}

// Each entry holds the layout, the slot and a pointer to the member that keeps the button, so a
// single loop builds and stores all six buttons.
void BRAVUIEquipmentTab::buildButtons() {
    struct Button {
        const char* name;
        const char* caption;
        const char* toolTip;
        float left, top, right, bottom;
        void (BRAVUIEquipmentTab::*slot)(UIEvent::Data&);
        GameUIPushButton* BRAVUIEquipmentTab::*field;
    };
    const Button buttons[] = {
        {"renameButton", "Custom name", "Give the selected item a custom name.", -0.95f, -0.6f, -0.7f, -0.75f,
         &BRAVUIEquipmentTab::onRenameButton, &BRAVUIEquipmentTab::renameButton},
        {"addButton", "Add", "Buy or acquire a new piece of equipment.", -0.65f, -0.6f, -0.55f, -0.75f,
         &BRAVUIEquipmentTab::onAddButton, &BRAVUIEquipmentTab::addButton},
        {"sellButton", "Sell", "Sell the selected piece of equipment.", -0.5f, -0.6f, -0.4f, -0.75f,
         &BRAVUIEquipmentTab::onSellButton, &BRAVUIEquipmentTab::sellButton},
        {"expendButton", "Expend", "Consume, use up or otherwise dispose of the selected piece of equipment.", -0.35f,
         -0.6f, -0.2f, -0.75f, &BRAVUIEquipmentTab::onExpendButton, &BRAVUIEquipmentTab::expendButton},
        {"equipButton", "Equip", "Equip a piece of armour or shield.", -0.95f, -0.8f, -0.7f, -0.95f,
         &BRAVUIEquipmentTab::onEquipButton, &BRAVUIEquipmentTab::equipButton},
        {"packButton", "Pack", "Pack or unpack a item from a container", -0.65f, -0.8f, -0.5f, -0.95f,
         &BRAVUIEquipmentTab::onPackButton, &BRAVUIEquipmentTab::packButton},
    };
    for (const Button& b : buttons) {
        const float topLeft[2] = {b.left, b.top}, bottomRight[2] = {b.right, b.bottom};
        // this->*b.field stores the new button in the member named by the entry.
        this->*b.field = makeButton(b.name, b.caption, b.toolTip, topLeft, bottomRight, b.slot);
    }
}

// The coin boxes only display, and they start empty; refreshMoney fills them once all five exist.
void BRAVUIEquipmentTab::buildLootPanel() {
    addPanelTitle(panel, owner, theme, "lootTitleLabel", "Loot", 0.7f, -0.05f, 0.85f, -0.15f);
    struct Coin {
        const char* caption;
        const char* labelToolTip;
        const char* boxName;
        float left, top;
        GameUIEditableTextLineBox* BRAVUIEquipmentTab::*field;
    };
    // Platinum first on screen; the purse keeps copper first. refreshMoney gives the boxes their
    // counts and tool tips.
    const Coin coins[] = {
        {"PP: ", "Platinum Pieces", "platinumEditBox", 0.45f, -0.2f, &BRAVUIEquipmentTab::platinumBox},
        {"GP: ", "Gold Pieces", "goldEditBox", 0.45f, -0.35f, &BRAVUIEquipmentTab::goldBox},
        {"EP: ", "Electrum Pieces", "electrumEditBox", 0.45f, -0.5f, &BRAVUIEquipmentTab::electrumBox},
        {"SP: ", "Silver Pieces", "silverEditBox", 0.7f, -0.2f, &BRAVUIEquipmentTab::silverBox},
        {"CP: ", "Copper Pieces", "copperEditBox", 0.7f, -0.35f, &BRAVUIEquipmentTab::copperBox},
    };
    for (const Coin& coin : coins) {
        // Each coin takes a caption 0.1 wide and, to its right, a box 0.15 wide. For platinum the
        // caption runs from 0.45 to 0.55 and the box from 0.55 to 0.7.
        const float labelTL[2] = {coin.left, coin.top}, labelBR[2] = {coin.left + 0.1f, coin.top - 0.1f};
        panel->addElement(makeSheetLabel(owner, theme, "attributeDescription", coin.caption, coin.labelToolTip, labelTL,
                                         labelBR, panel));
        const float boxTL[2] = {coin.left + 0.1f, coin.top}, boxBR[2] = {coin.left + 0.25f, coin.top - 0.1f};
        this->*coin.field = makeDisplayBox(coin.boxName, "", "", boxTL, boxBR);
    }
    refreshMoney();
    const float accountsTL[2] = {0.8f, -0.5f}, accountsBR[2] = {0.95f, -0.65f};
    transactionsButton = makeButton(
        "transactionsButton", "Accounts",
        "View all the transactions where this character has spent or acquired money.", accountsTL, accountsBR,
        &BRAVUIEquipmentTab::onTransactionsButton);
    const float spendTL[2] = {0.55f, -0.7f}, spendBR[2] = {0.7f, -0.85f};
    spendButton = makeButton("spendButton", "Spend",
                             "Spend, or otherwise lose some amount of your character's funds.", spendTL, spendBR,
                             &BRAVUIEquipmentTab::onSpendButton);
    const float earnTL[2] = {0.8f, -0.7f}, earnBR[2] = {0.95f, -0.85f};
    earnButton = makeButton("earnButton", "Earn",
                            "Earn, or otherwise gain some amount of new money for your character.", earnTL, earnBR,
                            &BRAVUIEquipmentTab::onEarnButton);
}

// Each X button sits just right of its box. refreshEquipped then fills both boxes and enables each
// X only while something is worn there.
void BRAVUIEquipmentTab::buildEquippedPanel() {
    const float armourLabelTL[2] = {-0.05f, -0.2f}, armourLabelBR[2] = {0.4f, -0.3f};
    panel->addElement(makeSheetLabel(owner, theme, "equippedArmourLabel", "[*Equipped Armour]",
                                     "Armour the character is currently wearing", armourLabelTL, armourLabelBR, panel));
    const float armourTL[2] = {-0.05f, -0.3f}, armourBR[2] = {0.4f, -0.4f};
    armourBox = makeDisplayBox("equippedArmourTextBox", "", "", armourTL, armourBR);
    const float shieldLabelTL[2] = {-0.05f, -0.5f}, shieldLabelBR[2] = {0.4f, -0.6f};
    panel->addElement(makeSheetLabel(owner, theme, "equippedShieldLabel", "[*Equipped Shield]",
                                     "Shield the character has equipped", shieldLabelTL, shieldLabelBR, panel));
    const float shieldTL[2] = {-0.05f, -0.6f}, shieldBR[2] = {0.4f, -0.7f};
    shieldBox = makeDisplayBox("equippedShieldTextBox", "", "", shieldTL, shieldBR);
    const float clearShieldTL[2] = {0.4f, -0.6f}, clearShieldBR[2] = {0.45f, -0.7f};
    clearShieldButton = makeButton("clearEquippedShieldButton", "X", "Clear equipped shield", clearShieldTL,
                                   clearShieldBR, &BRAVUIEquipmentTab::onClearShieldButton);
    const float clearArmourTL[2] = {0.4f, -0.3f}, clearArmourBR[2] = {0.45f, -0.4f};
    clearArmourButton = makeButton("clearEquippedArmourButton", "X", "Clear equipped armour", clearArmourTL,
                                   clearArmourBR, &BRAVUIEquipmentTab::onClearArmourButton);
    refreshEquipped();
}

// Inserts a row for each listed item at rowIndex, going depth first into open containers, and
// leaves rowIndex one past the last row added. rebuildList starts it at 0 on an emptied list, and
// stepExpand starts it at the row just below a container.
void BRAVUIEquipmentTab::addItemRows(EquipmentList& items, std::int32_t& rowIndex, std::uint32_t indent) {
    if (!inventoryList) return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        BRAVCharacterEquipment* item = items[i].get();
        // An item with no id gets no row, and neither does anything inside it.
        if (item->id.empty()) continue;
        auto* row = new BRAVUIEquipmentListItem(tag, owner, theme, item->id, equipmentRowText(*item), "", item, indent,
                                                inventoryList);
        // The up arrow hides on the first entry of the item's own list and the down arrow on the
        // last, counted over all of items.
        row->showUp = i != 0 ? 1 : 0;
        row->showDown = i + 1 != items.size() ? 1 : 0;
        inventoryList->insertItem(row, rowIndex);
        ++rowIndex;
        if (item->areContentsExpanded) addItemRows(item->contents, rowIndex, indent + 1);
    }
}

// Copies each coin count of the current purse into its box. Boxes that were never built are
// skipped, so this writes to no widget before build or after detach.
void BRAVUIEquipmentTab::refreshMoney() {
    if (!character) return;
    const Money& purse = character->wealth.current;
    struct Shown {
        GameUIEditableTextLineBox* box;
        std::int32_t count;
        const char* coins;
    };
    const Shown boxes[] = {
        {platinumBox, purse.platinum, "platinum"}, {goldBox, purse.gold, "gold"},
        {electrumBox, purse.electrum, "electrum"}, {silverBox, purse.silver, "silver"},
        {copperBox, purse.copper, "copper"},
    };
    for (const Shown& shown : boxes) {
        if (!shown.box) continue;
        const std::string count = std::to_string(shown.count);
        shown.box->setText(count);
        // A box shows the end of a count too long for it: its tool tip has the whole figure.
        shown.box->toolTip = "This character's total " + std::string(shown.coins) + " pieces: " + count;
    }
}

// Slots are disconnected and signals switched off before the panel deletes the widgets, so they
// raise no more flags. Open windows are left to the destructor.
void BRAVUIEquipmentTab::detach() {
    if (inventoryList) inventoryList->eventSignal.disconnect(this);
    for (GameUIPushButton* button :
         {renameButton, addButton, sellButton, expendButton, equipButton, packButton, clearShieldButton,
          clearArmourButton, transactionsButton, spendButton, earnButton}) {
        if (!button) continue;
        button->clickSignal.disconnect(this);
        button->signalsEnabled = 0;
    }
    // The panel deletes every widget right after: no step may write to one again.
    inventoryList = nullptr;
    descriptionBox = nullptr;
    renameButton = addButton = sellButton = expendButton = equipButton = packButton = nullptr;
    clearShieldButton = clearArmourButton = transactionsButton = spendButton = earnButton = nullptr;
    platinumBox = goldBox = electrumBox = silverBox = copperBox = nullptr;
    armourBox = shieldBox = nullptr;
    panel = nullptr;
}

// --- Slots ----------------------------------------------------------------------------------

void BRAVUIEquipmentTab::onListEvent(UIEvent::Data& event) {
    // Row buttons report through the list with their own words.
    if (event.name == BRAVUIEquipmentListItem::expandEvent) {
        expandPressed = 1;
    } else if (event.name == BRAVUIEquipmentListItem::shuffleUpEvent) {
        shuffleUpPressed = 1;
    } else if (event.name == BRAVUIEquipmentListItem::shuffleDownEvent) {
        shuffleDownPressed = 1;
    } else if (event.type != UIEvent::Click) {
        return;
    }
    // Every row event selects its row in the list, so one of type 1 is a selection whatever its
    // word: the description follows the highlight to the row whose button was clicked.
    if (event.type == UIEvent::Click) selectionChanged = 1;
    // Every event that gets this far moves selectedRow to the event's row, including the three
    // row-button words whose type is not a click.
    selectedRow = event.value;
}

void BRAVUIEquipmentTab::onRenameButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) renamePressed = 1;
}
void BRAVUIEquipmentTab::onAddButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) addPressed = 1;
}
void BRAVUIEquipmentTab::onSellButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) sellPressed = 1;
}
void BRAVUIEquipmentTab::onExpendButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) expendPressed = 1;
}
void BRAVUIEquipmentTab::onEquipButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) equipPressed = 1;
}
void BRAVUIEquipmentTab::onPackButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) packPressed = 1;
}
void BRAVUIEquipmentTab::onClearShieldButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) clearShieldPending = 1;
}
void BRAVUIEquipmentTab::onClearArmourButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) clearArmourPending = 1;
}
void BRAVUIEquipmentTab::onTransactionsButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) transactionsPressed = 1;
}
void BRAVUIEquipmentTab::onSpendButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) spendPressed = 1;
}
void BRAVUIEquipmentTab::onEarnButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) earnPressed = 1;
}

void BRAVUIEquipmentTab::onExpendConfirmationEvent(UIEvent::Data& event) {
    // The dialog reports its buttons by name, and other events are ignored.
    if (event.name == "okButton") expendConfirmed = 1;
    else if (event.name == "cancelButton") expendCancelled = 1;
}

// --- Rows and boxes -------------------------------------------------------------------------

BRAVUIEquipmentListItem* BRAVUIEquipmentTab::rowAt(std::uint32_t index) const {
    // Null past the last row, when there is no list, or when the element is not an equipment row.
    if (!inventoryList || index >= inventoryList->items.size()) return nullptr;
    return dynamic_cast<BRAVUIEquipmentListItem*>(inventoryList->items[index]);
}

// A linear search by item pointer. Returns -1 when the item has no row, for instance when it lies
// inside a closed container.
std::int32_t BRAVUIEquipmentTab::rowOf(const BRAVCharacterEquipment* item) const {
    if (!inventoryList || !item) return -1;
    for (std::size_t i = 0; i < inventoryList->items.size(); ++i) {
        auto* row = dynamic_cast<BRAVUIEquipmentListItem*>(inventoryList->items[i]);
        if (row && row->item == item) return static_cast<std::int32_t>(i);
    }
    return -1;
}

BRAVCharacterEquipment* BRAVUIEquipmentTab::selectedItem() const {
    const BRAVUIEquipmentListItem* row = rowAt(selectedRow);
    return row ? row->item : nullptr;
}

// Rebuilds every row from the inventory, then selects show if it has a row, and otherwise
// fallbackRow clamped into range. With 5 rows a fallback of 7 selects row 4; with no rows, row 0
// is used.
void BRAVUIEquipmentTab::rebuildList(const BRAVCharacterEquipment* show, std::uint32_t fallbackRow) {
    if (!inventoryList || !character) return;
    inventoryList->clearItems();
    std::int32_t rows = 0;
    addItemRows(character->inventory.items, rows, 0);
    std::int32_t target = rowOf(show);
    if (target < 0) target = std::min(static_cast<std::int32_t>(fallbackRow), rows - 1);
    if (target < 0) target = 0;
    selectedRow = static_cast<std::uint32_t>(target);
    // Scrolls before selecting, so the selected row is in view.
    inventoryList->scrollTo(target);
    inventoryList->selectItem(target);
    // The selection's event comes a frame later; the description must not name a deleted item
    // until then.
    showSelection();
}

// Makes the description and the Equip button follow selectedRow.
void BRAVUIEquipmentTab::showSelection() {
    const BRAVCharacterEquipment* item = selectedItem();
    if (descriptionBox) descriptionBox->setText(descriptionOf(item));
    if (equipButton) equipButton->setEnabled(item && Inventory::isWearable(*item));
}

void BRAVUIEquipmentTab::refreshEquipped() {
    if (!character) return;
    const BRAVCharacterEquipment* armour = character->inventory.equippedArmour;
    const BRAVCharacterEquipment* shield = character->inventory.equippedShield;
    // A box may show only the end of a long name: its tool tip has it whole, over the description.
    const auto wornTip = [](const BRAVCharacterEquipment& worn) {
        std::string tip = literalText(equipmentShownName(worn));
        if (worn.record && !worn.record->description.empty()) tip += "\n" + worn.record->description;
        return tip;
    };
    // "None" and the fixed tool tip are shown when nothing is worn.
    if (armourBox) {
        armourBox->setText(armour ? equipmentShownName(*armour) : "None");
        armourBox->toolTip = armour ? wornTip(*armour) : noArmourToolTip;
    }
    if (shieldBox) {
        shieldBox->setText(shield ? equipmentShownName(*shield) : "None");
        shieldBox->toolTip = shield ? wornTip(*shield) : noShieldToolTip;
    }
    if (clearArmourButton) clearArmourButton->setEnabled(armour != nullptr);
    if (clearShieldButton) clearShieldButton->setEnabled(shield != nullptr);
}

// --- Steps ----------------------------------------------------------------------------------

void BRAVUIEquipmentTab::stepEquip() {
    BRAVCharacterEquipment* item = selectedItem();
    if (!item) return;
    // Equipping brings an item out of its container: the list changes then.
    const bool moved = item->parent != nullptr;
    // A failed equip changes nothing on screen.
    if (!character->equipEquipment(item)) return;
    // rebuildList reselects the item in its new place, falling back to the old row.
    if (moved) rebuildList(item, selectedRow);
    refreshEquipped();
}

void BRAVUIEquipmentTab::stepExpand() {
    BRAVUIEquipmentListItem* row = rowAt(selectedRow);
    // Only a row whose item has contents toggles; an empty container does nothing.
    if (!row || !row->item || row->item->contents.empty()) return;
    BRAVCharacterEquipment* item = row->item;
    const std::int32_t index = static_cast<std::int32_t>(selectedRow);
    if (item->areContentsExpanded) {
        // Counted while the item is still marked open, since listedRowsBelow returns 0 for a
        // closed item. An item at row 3 with 3 listed rows below it calls removeItems(4, 6).
        const std::int32_t below = listedRowsBelow(*item);
        if (below > 0) inventoryList->removeItems(index + 1, index + below);
        item->areContentsExpanded = false;
    } else {
        std::int32_t next = index + 1;
        // The rows go in right below the container, one level deeper, and any open child brings
        // its own rows too.
        addItemRows(item->contents, next, row->nestingDepth + 1);
        item->areContentsExpanded = true;
    }
    // The new caption of the expand button shows at the next placement.
    inventoryList->layoutItems(inventoryList->firstVisible);
}

void BRAVUIEquipmentTab::stepShuffle(bool up) {
    BRAVCharacterEquipment* item = selectedItem();
    if (!item) return;
    const bool moved = up ? character->moveEquipmentUp(item) : character->moveEquipmentDown(item);
    // When the item moved, the list is rebuilt with the same item still selected.
    if (moved) rebuildList(item, selectedRow);
}

void BRAVUIEquipmentTab::stepExpend() {
    if (expendPressed) {
        expendPressed = 0;
        BRAVCharacterEquipment* item = selectedItem();
        if (item && openTabWindow(
                        owner, expendDialog,
                        [&] {
                            return new GameUIConfirmationDialog(tag, owner, theme, "Confirm Expend Equipment",
                                                                expendMessage(literalText(equipmentShownName(*item))),
                                                                "expendConfirmation", windowDepth(), 0, "OK", "Cancel");
                        },
                        &BRAVUIEquipmentTab::onExpendConfirmationEvent, &GameUIConfirmationDialog::eventSignal)) {
            // expendItem is set only when openTabWindow reports the dialog open. OK later acts on
            // this item even if the selection has moved since.
            expendItem = item;
        }
    }
    if (expendConfirmed) {
        expendConfirmed = 0;
        useUpOne(expendItem);
        closeExpendDialog();
    }
    if (expendCancelled) {
        expendCancelled = 0;
        // Cancelling drops the stored item along with the dialog.
        closeExpendDialog();
    }
}

void BRAVUIEquipmentTab::useUpOne(BRAVCharacterEquipment* item) {
    // The stored pointer is used only while the inventory still holds it; otherwise nothing
    // happens.
    if (!item || !character->inventory.holds(item)) return;
    // The row is read before use, so if the last one goes, the selection falls back to the row the
    // item had.
    const std::int32_t row = rowOf(item);
    character->useUpOneEquipment(item);
    refreshAfterUse(item, row);
}

void BRAVUIEquipmentTab::refreshAfterUse(const BRAVCharacterEquipment* item, std::int32_t row) {
    // An item with some left stays selected; one used up entirely gives way to whatever now fills
    // its old row.
    const BRAVCharacterEquipment* show = character->inventory.holds(item) ? item : nullptr;
    rebuildList(show, row >= 0 ? static_cast<std::uint32_t>(row) : selectedRow);
    refreshEquipped();
}

void BRAVUIEquipmentTab::update() {
    // Every step below writes to the character, so none runs without one.
    if (!character) return;
    // A new selection first, so that every button below acts on the row now selected.
    if (selectionChanged) {
        selectionChanged = 0;
        showSelection();
    }
    stepPack();
    // Equip and the two "X" buttons of the equipped boxes.
    if (equipPressed) {
        equipPressed = 0;
        stepEquip();
    }
    if (clearShieldPending) {
        clearShieldPending = 0;
        // Taking off armour or a shield changes only the equipped boxes here; the list is not
        // rebuilt.
        character->takeOffShield();
        refreshEquipped();
    }
    if (clearArmourPending) {
        clearArmourPending = 0;
        character->takeOffArmour();
        refreshEquipped();
    }
    // The rows' own buttons.
    if (expandPressed) {
        expandPressed = 0;
        stepExpand();
    }
    if (shuffleUpPressed) {
        shuffleUpPressed = 0;
        stepShuffle(true);
    }
    if (shuffleDownPressed) {
        shuffleDownPressed = 0;
        stepShuffle(false);
    }
    stepRename();
    stepBuy();
    stepExpend();
    stepSaleAndMoney();
}

// --- Windows --------------------------------------------------------------------------------

std::uint32_t BRAVUIEquipmentTab::windowDepth() const { return windowDepthOver(panel, owner); }

void BRAVUIEquipmentTab::closeExpendDialog() {
    // Clearing expendItem keeps a later OK from using up an item chosen for an earlier dialog.
    closeTabWindow(owner, expendDialog, &GameUIConfirmationDialog::eventSignal);
    expendItem = nullptr;
}
