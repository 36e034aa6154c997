// The Inventory tab's steps that open and act on its item and money windows: buying, packing, renaming,
// selling, the transaction history, spending and earning. Each window only reports; these steps
// apply the result and refresh the list, the purse and the equipped boxes in the same update.
#include "tracker/sheet/bravui_equipment_tab.h"

#include "render/text_markup.h"
#include "rules/character_sheet.h"
#include "tracker/equipment_shown_name.h"
#include "tracker/rows/bravui_equipment_list_item.h"
#include "tracker/sheet/bravui_confirm_sale_price_window.h"
#include "tracker/sheet/bravui_equipment_buy_window.h"
#include "tracker/sheet/bravui_equipment_custom_name_window.h"
#include "tracker/sheet/bravui_packing_window.h"
#include "tracker/sheet/bravui_payment_window.h"
#include "tracker/sheet/bravui_transaction_history_window.h"
#include "ui/window_manager.h"

namespace {

// Corner pairs for each window kind. The top-left's second number is larger than the
// bottom-right's, so y grows upward. The transaction history reuses the packing rectangle, and the
// sale, spend and earn windows share the money one.
constexpr float buyTopLeft[2] = {-0.25f, 0.95f}, buyBottomRight[2] = {0.95f, -0.75f};
constexpr float packingTopLeft[2] = {-0.5f, 0.95f}, packingBottomRight[2] = {0.5f, -0.75f};
constexpr float renameTopLeft[2] = {-0.5f, 0.3f}, renameBottomRight[2] = {0.5f, -0.3f};
constexpr float moneyTopLeft[2] = {-0.75f, 0.3f}, moneyBottomRight[2] = {0.75f, -0.3f};

// Depth-first: each item is visited before its contents, and those before the next sibling, so a
// bag holding a rope gives bag, then rope. The visitor is taken by reference, so one lambda and
// its captures serve the whole recursion.
template <class Visit>
void walk(const EquipmentList& items, Visit& visit) {
    for (const auto& item : items) {
        visit(item.get());
        walk(item->contents, visit);
    }
}

} // namespace

// Snapshot of every item's quantity, nested ones included, keyed by pointer, for changedItem to
// compare against. It is retaken as the buy window is built and after each purchase update.
void BRAVUIEquipmentTab::rememberQuantities() {
    knownQuantities_.clear();
    auto remember = [this](const BRAVCharacterEquipment* item) { knownQuantities_[item] = item->quantity; };
    walk(character->inventory.items, remember);
}

// Returns the first item in walk order whose pointer is missing from the snapshot or whose
// quantity differs, else nullptr. With a snapshot of rope at 1, buying another makes it 2 and the
// rope is returned. Removed items are never found, since only present items are visited.
BRAVCharacterEquipment* BRAVUIEquipmentTab::changedItem() const {
    BRAVCharacterEquipment* changed = nullptr;
    auto look = [&](BRAVCharacterEquipment* item) {
        // The walk cannot stop early, so this keeps the first match.
        if (changed) return;
        const auto known = knownQuantities_.find(item);
        if (known == knownQuantities_.end() || known->second != item->quantity) changed = item;
    };
    walk(character->inventory.items, look);
    return changed;
}

void BRAVUIEquipmentTab::onCustomNameWindowEvent(UIEvent::Data& event) {
    // Only Done renames; the close button's "closeDialog" is told by its sender, not its text.
    customNameDone = customNameWindow && customNameWindow->isDoneEvent(event);
    // The text is kept even when the window was not finished with Done; stepRename uses it only
    // when customNameDone is set.
    enteredCustomName = event.name;
    // Any event, Done or not, makes the next stepRename close the window.
    customNameWindowEvent = 1;
}

void BRAVUIEquipmentTab::onBuyWindowEvent(UIEvent::Data& event) {
    // Finish and the close button both report "closeWindow".
    if (event.name == BRAVUIEquipmentBuyWindow::closeEvent) {
        buyWindowClosed = 1;
    } else if (event.name == BRAVUIEquipmentBuyWindow::updatedEvent) {
        inventoryUpdated = 1;
        // The event's value is the row rebuildList selects in stepBuy; events with other names are
        // ignored.
        rowToSelect = event.value;
    }
}

// Sets one of two flags for stepSaleAndMoney; events with other names are ignored.
void BRAVUIEquipmentTab::onSaleWindowEvent(UIEvent::Data& event) {
    if (event.name == BRAVUIConfirmSalePriceWindow::confirmEvent) {
        saleConfirmed = 1;
    } else if (event.name == BRAVUIConfirmSalePriceWindow::cancelEvent) {
        saleCancelled = 1;
    }
}

// These four handlers take any event, whatever its name, as the end of their window.
void BRAVUIEquipmentTab::onPackingWindowEvent(UIEvent::Data&) { packingWindowEvent = 1; }
void BRAVUIEquipmentTab::onTransactionWindowEvent(UIEvent::Data&) { transactionWindowClosed = 1; }
void BRAVUIEquipmentTab::onSpendWindowEvent(UIEvent::Data&) { spendWindowClosed = 1; }
void BRAVUIEquipmentTab::onEarnWindowEvent(UIEvent::Data&) { earnWindowClosed = 1; }

// Both halves can run in one call. A Pack press with no selected item opens nothing, and an event
// arriving after the window was already closed rebuilds nothing.
void BRAVUIEquipmentTab::stepPack() {
    if (packPressed) {
        packPressed = 0;
        if (BRAVCharacterEquipment* item = selectedItem()) {
            openTabWindow(
                owner, packingWindow,
                [&] {
                    return new BRAVUIPackingWindow(tag, owner, theme, packingTopLeft, packingBottomRight,
                                                   "Pack or unpack", windowDepth(), item, character);
                },
                &BRAVUIEquipmentTab::onPackingWindowEvent);
        }
    }
    if (packingWindowEvent) {
        packingWindowEvent = 0;
        if (packingWindow) {
            // Packing takes off a worn item that went into a container.
            rebuildList(nullptr, 0);
            refreshEquipped();
            closeTabWindow(owner, packingWindow);
        }
    }
}

void BRAVUIEquipmentTab::stepRename() {
    if (renamePressed) {
        renamePressed = 0;
        BRAVCharacterEquipment* item = selectedItem();
        // The item is remembered only when there is a panel and openTabWindow reports success;
        // otherwise renameItem is left as it was.
        if (item && panel &&
            openTabWindow(
                owner, customNameWindow,
                [&] {
                    // The window manager's default theme is used when there is one, else the tab's
                    // own.
                    const Theme* windowTheme =
                        owner && owner->windowManager ? owner->windowManager->getTheme("default_theme") : theme;
                    auto* window = new BRAVUIEquipmentCustomNameWindow(
                        tag, owner, windowTheme, renameTopLeft, renameBottomRight,
                        "Set Custom Name for: " + literalText(equipmentShownName(*item)), windowDepth());
                    // Prefills an existing custom name so editing starts from it.
                    if (!item->customName.empty()) window->setCustomName(item->customName);
                    return window;
                },
                &BRAVUIEquipmentTab::onCustomNameWindowEvent)) {
            renameItem = item;
        }
    }
    if (customNameWindowEvent) {
        customNameWindowEvent = 0;
        // renameItem is a bare pointer held across frames, so it is used only if the inventory
        // still holds it.
        if (customNameDone && renameItem && character->inventory.holds(renameItem)) {
            character->renameEquipment(renameItem, enteredCustomName);
            // Reselects the renamed item at the row it was on.
            rebuildList(renameItem, selectedRow);
            refreshEquipped();
        }
        // The window closes on every event, and the state is reset so the next rename starts
        // clean.
        customNameDone = 0;
        closeTabWindow(owner, customNameWindow);
        renameItem = nullptr;
    }
}

void BRAVUIEquipmentTab::stepSaleAndMoney() {
    // Null when there is no owner or it has no window manager; the sale window then takes the
    // tab's theme.
    WindowManager* manager = owner ? owner->windowManager : nullptr;
    // Sell.
    if (sellPressed) {
        sellPressed = 0;
        BRAVCharacterEquipment* item = selectedItem();
        if (item && openTabWindow(
                        owner, saleWindow,
                        [&] {
                            const Theme* windowTheme = manager ? manager->getTheme("default_theme") : theme;
                            return new BRAVUIConfirmSalePriceWindow(
                                tag, owner, windowTheme, character, item, moneyTopLeft, moneyBottomRight,
                                "Confirm sale price for: " + literalText(equipmentShownName(*item)), windowDepth());
                        },
                        &BRAVUIEquipmentTab::onSaleWindowEvent)) {
            saleItem = item;
        }
    }
    // Cancel is handled before confirm. If both arrive in one step, saleItem is already null by
    // the time the confirm branch runs, so nothing is sold.
    if (saleCancelled) {
        saleCancelled = 0;
        closeTabWindow(owner, saleWindow);
        saleItem = nullptr;
    }
    if (saleConfirmed) {
        saleConfirmed = 0;
        if (saleWindow && saleItem && character->inventory.holds(saleItem)) {
            // The row is read before the sale changes the inventory, so the refresh can select
            // near where the item was.
            const std::int32_t row = rowOf(saleItem);
            // The window keeps Sell off for a price the purse cannot hold; such a sale sells nothing.
            if (character->sellOneEquipment(saleItem, equipmentShownName(*saleItem), saleWindow->soldFor)) {
                refreshAfterUse(saleItem, row);
                refreshMoney();
            }
        }
        // The window closes whether or not the sale went through.
        closeTabWindow(owner, saleWindow);
        saleItem = nullptr;
    }
    // Accounts.
    if (transactionsPressed) {
        transactionsPressed = 0;
        openTabWindow(
            owner, transactionWindow,
            [&] {
                return new BRAVUITransactionHistoryWindow(tag, owner, theme, packingTopLeft, packingBottomRight,
                                                          "Accounts - Transactions History", windowDepth(), character);
            },
            &BRAVUIEquipmentTab::onTransactionWindowEvent);
    }
    if (transactionWindowClosed) {
        transactionWindowClosed = 0;
        closeTabWindow(owner, transactionWindow);
    }
    // Spend and Earn.
    if (spendPressed) {
        spendPressed = 0;
        openTabWindow(
            owner, spendWindow,
            [&] {
                return new BRAVUIPaymentWindow(tag, owner, theme, character, BRAVUIPaymentWindow::spendingMoney,
                                               moneyTopLeft, moneyBottomRight, "Spend Money", windowDepth());
            },
            &BRAVUIEquipmentTab::onSpendWindowEvent);
    }
    if (spendWindowClosed) {
        spendWindowClosed = 0;
        closeTabWindow(owner, spendWindow);
        // The payment window applies the money itself before reporting, so the purse is refreshed
        // on every close, whether confirmed or cancelled.
        refreshMoney();
    }
    if (earnPressed) {
        earnPressed = 0;
        openTabWindow(
            owner, earnWindow,
            [&] {
                return new BRAVUIPaymentWindow(tag, owner, theme, character, BRAVUIPaymentWindow::earningMoney,
                                               moneyTopLeft, moneyBottomRight, "Earn Money", windowDepth());
            },
            &BRAVUIEquipmentTab::onEarnWindowEvent);
    }
    if (earnWindowClosed) {
        earnWindowClosed = 0;
        closeTabWindow(owner, earnWindow);
        refreshMoney();
    }
}

void BRAVUIEquipmentTab::stepBuy() {
    if (addPressed) {
        addPressed = 0;
        // Without a window manager no buy window opens, since its theme comes from it.
        if (WindowManager* manager = owner ? owner->windowManager : nullptr) {
            openTabWindow(
                owner, buyWindow,
                [&] {
                    // The snapshot is taken as the window is built, before any purchase, so the
                    // first update finds what was bought.
                    rememberQuantities();
                    return new BRAVUIEquipmentBuyWindow(tag, owner, manager->getTheme("default_theme"), buyTopLeft,
                                                        buyBottomRight, "Buy or Aquire Equipment", windowDepth(),
                                                        catalogue, character);
                },
                &BRAVUIEquipmentTab::onBuyWindowEvent);
        }
    }
    if (buyWindowClosed) {
        buyWindowClosed = 0;
        closeTabWindow(owner, buyWindow);
        // Purchases spend money, so the purse is refreshed on close.
        refreshMoney();
    }
    if (inventoryUpdated) {
        inventoryUpdated = 0;
        // A stack in a closed bag has had its bag opened by the purchase: the rebuilt list shows it.
        rebuildList(changedItem(), rowToSelect);
        // Retaken so that the next update finds only the next purchase's change.
        rememberQuantities();
        refreshMoney();
    }
}

// Closes all seven windows this tab can open.
void BRAVUIEquipmentTab::closeItemWindows() {
    // The buy window takes its own confirmation and pending item with it.
    closeTabWindow(owner, buyWindow);
    closeTabWindow(owner, customNameWindow);
    closeTabWindow(owner, saleWindow);
    closeTabWindow(owner, packingWindow);
    closeTabWindow(owner, transactionWindow);
    closeTabWindow(owner, spendWindow);
    closeTabWindow(owner, earnWindow);
    // The windows holding these items are gone, so a later flag finds nothing to act on.
    renameItem = nullptr;
    saleItem = nullptr;
}
