/*
 * Confirms selling one of an owned item, with coin boxes that start at Inventory::priceOfOne for
 * the item. Each update re-reads the boxes through checkAmount. Sell takes effect only while the
 * entry is valid and refusal accepts it: it stores the price in soldFor and then reports
 * confirmEvent.
 */
#include "tracker/sheet/bravui_confirm_sale_price_window.h"

#include <optional>

#include "rules/character_equipment.h"
#include "rules/character_sheet.h"
#include "rules/inventory.h"

BRAVUIConfirmSalePriceWindow::BRAVUIConfirmSalePriceWindow(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                                           CharacterSheet* character, BRAVCharacterEquipment* item,
                                                           const float topLeft[2], const float bottomRight[2],
                                                           const std::string& title, std::uint32_t depth)
    : BRAVUIConfirmWindow(tag, owner, theme, "confirmEquipmentPriceAndNameWindow", title, topLeft, bottomRight, depth),
      item(item), character(character) {
    // With no item the boxes start at an empty Money instead of reading a price.
    addCoins(item ? Inventory::priceOfOne(*item) : Money{}, 0.2f, -0.2f, -0.25f, -0.55f);
    addButtons({"Sell", "Confirm selling this item of equipment for the price entered above.", 0.65f, -0.65f, 0.95f,
                -0.95f},
               {"Cancel", "Cancel sale", -0.95f, -0.65f, -0.65f, -0.95f});
}

const char* BRAVUIConfirmSalePriceWindow::refusal(const Money& price) const {
    // Without a character any price is accepted; otherwise a price the wealth cannot take in is
    // refused with the unholdable message.
    return !character || character->wealth.canEarn(price) ? nullptr : Wealth::unholdableMessage;
}

void BRAVUIConfirmSalePriceWindow::update(float dt) {
    const std::optional<Money> price = checkAmount();
    if (confirmPressed) {
        confirmPressed = 0;
        // An invalid or refused entry leaves soldFor unchanged and reports nothing, though
        // confirmPressed has already been cleared.
        if (price) {
            // The sale earns what the player sees; the price the item was bought at is its own.
            soldFor = *price;
            reportEvent(confirmEvent);
        }
    }
    if (cancelPressed) {
        cancelPressed = 0;
        reportEvent(cancelEvent);
    }
    GameUIStandardElement::update(dt);
}
