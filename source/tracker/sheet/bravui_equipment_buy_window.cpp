/*
 * Adds catalogue equipment to a character. A category combo chooses which equipment types fill the
 * list, a click on a row shows that record's description, and Buy or Acquire opens a confirmation
 * window for the selected record. Slots only raise one-byte flags, and update consumes them once
 * per frame: finish, selection and category first, then the buy and acquire sequences. A buy or
 * acquire keeps a pendingItem built from the record until its confirmation window confirms or
 * cancels, and no second confirmation opens while it exists. A confirmed change is reported with
 * updatedEvent and the character's row index; Finish or the close button reports closeEvent.
 */
#include "tracker/sheet/bravui_equipment_buy_window.h"

#include <algorithm>

#include "rules/character_equipment.h"
#include "rules/character_sheet.h"
#include "rules/equipment_catalogue.h"
#include "tracker/equipment_shown_name.h"
#include "tracker/rows/bravui_equipment_list_item.h"
#include "tracker/sheet/bravui_confirm_acquire_equipment_details_window.h"
#include "tracker/sheet/bravui_confirm_equipment_purchase_price_and_name_window.h"
#include "tracker/wizard/window_parts.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/window_manager.h"

namespace {

using Window = BRAVUIEquipmentBuyWindow;

// Must match the first name in the categories table: the constructor shows it in the combo and
// fills the list with it before the user chooses anything.
constexpr const char* firstCategory = "Misc";

// A combo entry and the equipment types its list is filled with. The table's order is the order of
// the combo's options.
struct Category {
    const char* name;
    std::vector<int> types;
};

// Built once on the first call and shared afterwards. The constructor and categoryTypes both read
// it.
const std::vector<Category>& categories() {
    static const std::vector<Category> table = {
        {"Misc", {EquipmentType::Other, EquipmentType::MiscMeleeWeapon, EquipmentType::Container,
                  EquipmentType::Spellbook}},
        {"Weapons", {EquipmentType::MeleeWeapon, EquipmentType::RangedWeapon, EquipmentType::Ammo}},
        {"Armour", {EquipmentType::Shield, EquipmentType::Armour, EquipmentType::HorseArmour,
                    EquipmentType::MiscArmour}},
        {"Food", {EquipmentType::Food}},
        {"Horses & Transport", {EquipmentType::Carrier}},
    };
    return table;
}

} // namespace

Window::BRAVUIEquipmentBuyWindow(std::uint32_t tag, UIContext* owner, const Theme* theme, const float topLeft[2],
                                 const float bottomRight[2], const std::string& title, std::uint32_t depth,
                                 const EquipmentCatalogue* catalogue, CharacterSheet* character)
    : GameUIBaseWindow(tag, owner, theme, windowName, title, topLeft, bottomRight, depth, nullptr, true),
      catalogue(catalogue), character(character) {
    listTitleLabel = windowparts::addTitleLabel(*this, "proficienciesListTitleLabel", " Buy Equipment ", -0.95f, 0.95f,
                                                -0.05f, 0.85f);

    // The category combo and the list sit left of centre, and the description sits right of
    // centre.
    const float listTopLeft[2] = {-0.95f, 0.65f}, listBottomRight[2] = {-0.05f, -0.7f};
    equipmentList =
        new GameUIStandardElementList(tag, owner, listTopLeft, listBottomRight, theme, "equipmentList", "", this, true, "");
    // Only clicks on the list count as a change of selection; see onListEvent.
    equipmentList->eventSignal.connect(this, &Window::onListEvent);
    addChild(equipmentList);

    descriptionLabel =
        windowparts::addTitleLabel(*this, "descriptionBoxTitleLabel", "Description", 0.05f, 0.95f, 0.95f, 0.85f);
    const float descriptionTopLeft[2] = {0.05f, 0.8f}, descriptionBottomRight[2] = {0.95f, -0.7f};
    descriptionBox = new GameUIScrollableTextBox(tag, owner, theme, "descriptionTextBox", "", "", descriptionTopLeft,
                                                 descriptionBottomRight, this, 0, 0, 0);
    addChild(descriptionBox);

    buyButton = windowparts::addReportingButton(*this, "buyButton", "Buy", "Buy the selected equipment", -0.95f, -0.75f,
                                                -0.55f, -0.95f, &Window::onBuyButton);
    acquireButton = windowparts::addReportingButton(*this, "acquireButton", "Acquire", "Acquire the selected equipment",
                                                    -0.45f, -0.75f, -0.05f, -0.95f, &Window::onAcquireButton);
    finishButton = windowparts::addReportingButton(*this, "finishButton", "Finish",
                                                   "Finish buying and acquiring new items", 0.55f, -0.75f, 0.95f,
                                                   -0.95f, &Window::onFinishButton);
    // Closing the window is finishing.
    if (closeButton) {
        // Any slot this window had on the close button is dropped first. A click then only raises
        // finishPressed, so closing goes through closeEvent exactly as Finish does.
        closeButton->clickSignal.disconnect(this);
        closeButton->clickSignal.connect(this, &Window::onFinishButton);
    }

    const float comboTopLeft[2] = {-0.95f, 0.8f}, comboBottomRight[2] = {-0.05f, 0.7f};
    // The combo starts on firstCategory, matching the list filled below.
    categoryCombo = new GameUIComboBox(tag, owner, theme, theme, "classCombo", firstCategory, "", comboTopLeft,
                                       comboBottomRight, this, "", "");
    for (const Category& category : categories()) categoryCombo->addOption(category.name);
    categoryCombo->eventSignal.connect(this, &Window::onCategoryEvent);
    addChild(categoryCombo);

    fillList(firstCategory);
    topDepth = getMaxChildDepth();
}

// Every slot is disconnected before the widgets go. Any confirmation window still open is removed,
// so none keeps signalling this window after it is deleted.
Window::~BRAVUIEquipmentBuyWindow() {
    finishButton->clickSignal.disconnect(this);
    buyButton->clickSignal.disconnect(this);
    acquireButton->clickSignal.disconnect(this);
    equipmentList->eventSignal.disconnect(this);
    categoryCombo->eventSignal.disconnect(this);
    closeConfirmation(purchaseWindow);
    closeConfirmation(acquireWindow);
}

// Looks a combo name up in the table. A name that is not in the table gives an empty type list.
std::vector<int> Window::categoryTypes(const std::string& category) {
    for (const Category& entry : categories()) {
        if (category == entry.name) return entry.types;
    }
    return {};
}

// Puts the bundle size before the name when a purchase comes in more than one: a quantity of 20
// and the name Arrows give "20x Arrows". A quantity of 1 or 0 gives the bare name.
std::string Window::rowText(const Equipment& record) {
    if (record.purchaseQuantity > 1) return std::to_string(record.purchaseQuantity) + "x " + record.displayName;
    return record.displayName;
}

// Null when nothing is selected or when the selected element is not an equipment row.
const Equipment* Window::selectedRecord() const {
    const auto* row = dynamic_cast<const BRAVUIEquipmentListItem*>(equipmentList->selectedItem);
    return row ? row->record : nullptr;
}

// Replaces the rows with the catalogue's records of the category's types. With no catalogue the
// list is left empty.
void Window::fillList(const std::string& category) {
    std::vector<const Equipment*> records;
    if (catalogue) catalogue->collectEquipmentOfTypes(records, categoryTypes(category));
    equipmentList->clearItems();
    // Nothing of the new category is chosen yet.
    equipmentList->selectedIndex = -1;
    equipmentList->requestedIndex = -1;
    // The description is cleared with the selection, so it never describes a row of the previous
    // category.
    descriptionBox->setText("");
    for (const Equipment* record : records) {
        equipmentList->addItem(new BRAVUIEquipmentListItem(tag, owner, theme, record->id, rowText(*record), "", record,
                                                           0, equipmentList));
    }
}

void Window::onFinishButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) finishPressed = 1;
}

void Window::onBuyButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) buyPressed = 1;
}

void Window::onAcquireButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) acquirePressed = 1;
}

void Window::onListEvent(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) selectionChanged = 1;
}

// The combo also reports its opening and closing. Any other event is taken as a pick and refills
// the list in the next update.
void Window::onCategoryEvent(UIEvent::Data& event) {
    if (event.name != "openingComboBox" && event.name != "closingComboBox") categoryChanged = 1;
}

// Confirm and cancel only set flags; stepBuying acts on them in the next update, just as
// stepAcquiring does for the acquire window.
void Window::onPurchaseWindowEvent(UIEvent::Data& event) {
    if (event.name == BRAVUIConfirmEquipmentPurchasePriceAndNameWindow::confirmEvent) {
        buyConfirmed = 1;
    } else if (event.name == BRAVUIConfirmEquipmentPurchasePriceAndNameWindow::cancelEvent) {
        buyCancelled = 1;
    }
}

void Window::onAcquireWindowEvent(UIEvent::Data& event) {
    if (event.name == BRAVUIConfirmAcquireEquipmentDetailsWindow::confirmEvent) {
        acquireConfirmed = 1;
    } else if (event.name == BRAVUIConfirmAcquireEquipmentDetailsWindow::cancelEvent) {
        acquireCancelled = 1;
    }
}

// One layer above this window's deepest child, so that a confirmation opens on top, capped at
// maxDepth.
std::uint32_t Window::confirmationDepth() const {
    return std::min(getMaxChildDepth() + 1, GameUIBaseElement::maxDepth);
}

// Adds the window and gives it focus. Without a window manager nothing opens.
void Window::openConfirmation(GameUIBaseWindow* window) {
    WindowManager* manager = windowManager();
    if (!manager) return;
    manager->addWindow(window);
    manager->setActiveWindow(window);
}

// Disconnected before removal, so no event from a closing window reaches this one. Null is
// ignored.
void Window::closeConfirmation(GameUIBaseWindow* window) {
    if (!window) return;
    window->windowSignal.disconnect(this);
    if (WindowManager* manager = windowManager()) manager->removeWindow(window);
}

// Builds the item a confirmation window will edit from the selected record; pendingItem owns it.
// Returns null, and starts nothing, when no row is selected, a buy or acquire is already pending,
// or there is no window manager. record is set to the selection in every case.
BRAVCharacterEquipment* Window::startPending(const Equipment*& record) {
    record = selectedRecord();
    if (!record || pendingItem || !windowManager()) return nullptr;
    pendingItem = std::make_unique<BRAVCharacterEquipment>(character ? character->owner : nullptr, record);
    return pendingItem.get();
}

// Ends a buy or acquire: it closes the window, discards the pending item and gives focus back to
// this window. Callers run it only after the purchase or acquisition has read pendingItem.
void Window::finishPending(GameUIBaseWindow* window) {
    closeConfirmation(window);
    pendingItem.reset();
    if (WindowManager* manager = windowManager()) manager->setActiveWindow(this);
}

void Window::stepBuying() {
    if (buyPressed) {
        buyPressed = 0;
        const Equipment* record = nullptr;
        if (BRAVCharacterEquipment* item = startPending(record)) {
            const float topLeft[2] = {-0.75f, 0.5f}, bottomRight[2] = {0.75f, -0.5f};
            purchaseWindow = new BRAVUIConfirmEquipmentPurchasePriceAndNameWindow(
                tag, owner, windowManager()->getTheme("default_theme"), character, item, topLeft, bottomRight,
                titlePrefix + record->displayName, confirmationDepth());
            purchaseWindow->windowSignal.connect(this, &Window::onPurchaseWindowEvent);
            openConfirmation(purchaseWindow);
        }
    }
    if (buyCancelled) {
        buyCancelled = 0;
        // Both checks make a cancel do nothing when no purchase is under way.
        if (purchaseWindow && pendingItem) {
            finishPending(purchaseWindow);
            purchaseWindow = nullptr;
        }
    }
    if (buyConfirmed) {
        buyConfirmed = 0;
        if (purchaseWindow && pendingItem && character) {
            // A zero custom value means none was entered, so the catalogue price is charged: a
            // custom value of 0 on a record worth 5 gold charges 5 gold.
            const Money amount = pendingItem->customValue.isZero() && pendingItem->record ? pendingItem->record->value
                                                                                           : pendingItem->customValue;
            const int row = character->purchaseEquipment(*pendingItem, equipmentShownName(*pendingItem), amount);
            finishPending(purchaseWindow);
            purchaseWindow = nullptr;
            // A payment the purse cannot hold buys nothing (the window keeps Pay off for it).
            if (row >= 0) reportEvent(updatedEvent, static_cast<std::uint32_t>(row));
        }
    }
}

void Window::stepAcquiring() {
    if (acquirePressed) {
        acquirePressed = 0;
        const Equipment* record = nullptr;
        if (BRAVCharacterEquipment* item = startPending(record)) {
            const float topLeft[2] = {-0.65f, 0.3f}, bottomRight[2] = {0.65f, -0.3f};
            acquireWindow = new BRAVUIConfirmAcquireEquipmentDetailsWindow(
                tag, owner, windowManager()->getTheme("default_theme"), character, item, topLeft, bottomRight,
                titlePrefix + record->displayName, confirmationDepth());
            acquireWindow->windowSignal.connect(this, &Window::onAcquireWindowEvent);
            openConfirmation(acquireWindow);
        }
    }
    if (acquireCancelled) {
        acquireCancelled = 0;
        if (acquireWindow && pendingItem) {
            finishPending(acquireWindow);
            acquireWindow = nullptr;
        }
    }
    if (acquireConfirmed) {
        acquireConfirmed = 0;
        if (acquireWindow && pendingItem && character) {
            const int row = character->acquireEquipment(*pendingItem);
            finishPending(acquireWindow);
            acquireWindow = nullptr;
            // Acquiring takes no payment, so the returned row is reported without the check a
            // purchase makes.
            reportEvent(updatedEvent, static_cast<std::uint32_t>(row));
        }
    }
}

// Each flag is cleared before it is acted on, so a click is handled once. Finish only reports
// closeEvent; this window does not remove itself.
void Window::update(float dt) {
    if (finishPressed) {
        finishPressed = 0;
        reportEvent(closeEvent);
    }
    if (selectionChanged) {
        selectionChanged = 0;
        // A click that leaves nothing selected keeps the old description.
        if (const Equipment* record = selectedRecord()) descriptionBox->setText(record->description);
    }
    if (categoryChanged) {
        categoryChanged = 0;
        // The combo's shown text is the category name that was picked.
        fillList(categoryCombo->text);
    }
    // Buying runs before acquiring. Since only one item can be pending, a Buy and an Acquire in
    // the same frame open only the purchase window.
    stepBuying();
    stepAcquiring();
    // The base update runs after the flags raised since the last frame have been handled.
    GameUIStandardElement::update(dt);
}
