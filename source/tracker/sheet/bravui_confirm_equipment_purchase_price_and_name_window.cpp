/*
 * Confirms buying a piece of equipment with a rename box, coin boxes that start at the item's
 * catalogue price, and Pay and Cancel buttons. Each update re-reads the coins through checkAmount,
 * which keeps Pay disabled while refusal returns a message. Pay writes the typed name and, unless
 * the entry matches the catalogue price, the typed price onto the item, then reports confirmEvent;
 * Cancel reports cancelEvent.
 */
#include "tracker/sheet/bravui_confirm_equipment_purchase_price_and_name_window.h"

#include <optional>

#include "rules/character_equipment.h"
#include "rules/character_sheet.h"
#include "ui/game_ui_editable_text_line_box.h"

using Window = BRAVUIConfirmEquipmentPurchasePriceAndNameWindow;

Window::BRAVUIConfirmEquipmentPurchasePriceAndNameWindow(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                                         CharacterSheet* character, BRAVCharacterEquipment* item,
                                                         const float topLeft[2], const float bottomRight[2],
                                                         const std::string& title, std::uint32_t depth)
    : BRAVUIConfirmWindow(tag, owner, theme, windowName, title, topLeft, bottomRight, depth), item(item),
      character(character), cataloguePrice(item && item->record ? item->record->value : Money{}) {
    addNameBox(0.6f, 0.4f);
    addCoins(cataloguePrice, 0.2f, 0.0f, -0.1f, -0.3f);
    addButtons({"Pay", "Confirm payment of the price above", 0.75f, -0.75f, 0.95f, -0.95f},
               {"Cancel", "Cancel payment", -0.95f, -0.75f, -0.75f, -0.95f});
    // Run once here so the message line and Pay's enabled state are right before the first update.
    checkAmount();
}

// An entry of zero in every coin charges cataloguePrice; any other entry charges exactly what was
// typed.
Money Window::chargedPrice(const Money& typed) const { return typed.isZero() ? cataloguePrice : typed; }

const char* Window::refusal(const Money& typed) const {
    const Money price = chargedPrice(typed);
    // Affordability is checked first, so a price that is both unaffordable and unholdable shows
    // the unaffordable message; a missing character counts as unable to afford.
    if (!character || !character->canAfford(price)) return coinentry::unaffordableMessage;
    return character->wealth.canSpend(price) ? nullptr : Wealth::unholdableMessage;
}

void Window::update(float dt) {
    const std::optional<Money> typed = checkAmount();
    if (confirmPressed) {
        confirmPressed = 0;
        if (typed && item) {
            item->customName = nameBox->text;
            // The catalogue price, typed as it stands or left at 0 in every coin, is no custom value.
            item->customValue = typed->isZero() || *typed == cataloguePrice ? Money{} : *typed;
            reportEvent(confirmEvent);
        }
    }
    if (cancelPressed) {
        cancelPressed = 0;
        reportEvent(cancelEvent);
    }
    GameUIStandardElement::update(dt);
}
