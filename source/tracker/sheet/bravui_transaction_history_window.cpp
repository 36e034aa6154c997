/*
 * A window listing each transaction in the character's wealth history, one row per entry, with a
 * Finish button. Clicking Finish only sets a flag. The next update turns that flag into the
 * window's close event, which whoever opened the window handles.
 */
#include "tracker/sheet/bravui_transaction_history_window.h"

#include "rules/character_sheet.h"
#include "tracker/rows/bravui_transacton_history_list_item.h"
#include "tracker/wizard/window_parts.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_standard_element_list.h"

BRAVUITransactionHistoryWindow::BRAVUITransactionHistoryWindow(std::uint32_t tag, UIContext* owner,
                                                               const Theme* theme, const float topLeft[2],
                                                               const float bottomRight[2], const std::string& title,
                                                               std::uint32_t depth, CharacterSheet* sheet)
    : GameUIBaseWindow(tag, owner, theme, "transactionHistoryWindow", title, topLeft, bottomRight, depth, nullptr,
                       true),
      sheet(sheet) {
    // Corners in the window's own coordinates; the list leaves the bottom strip free for the
    // Finish button.
    const float listTopLeft[2] = {-0.95f, 0.95f}, listBottomRight[2] = {0.95f, -0.7f};
    list = new GameUIStandardElementList(tag, owner, listTopLeft, listBottomRight, theme, "proficienciesList", "",
                                         this, false, "");
    addChild(list);
    if (sheet) {
        const std::vector<Transaction>& history = sheet->wealth.history;
        // One width, from the widest amount in the whole history, is shared by every row so the
        // amount columns line up.
        const float amountWidth = BRAVUITransactonHistoryListItem::widestAmount(renderer, history);
        list->items.reserve(history.size());
        for (const Transaction& transaction : history) {
            // Each row keeps a pointer into the sheet's history vector, which stays valid only
            // while that vector is not resized.
            auto* row = new BRAVUITransactonHistoryListItem(tag, owner, theme, &transaction, list);
            row->amountColumnWidth = amountWidth;
            list->addItem(row);
        }
    }

    finishButton = windowparts::addReportingButton(*this, "finishButton", "Finish", "Return to the equipment tab.",
                                                   0.65f, -0.8f, 0.95f, -0.95f,
                                                   &BRAVUITransactionHistoryWindow::onFinishButton);
    // Taken after every child is added, so it covers the list, its rows and the button.
    topDepth = getMaxChildDepth();
}

// Disconnects so the button's signal holds no slot into a destroyed window.
BRAVUITransactionHistoryWindow::~BRAVUITransactionHistoryWindow() { finishButton->clickSignal.disconnect(this); }

void BRAVUITransactionHistoryWindow::onFinishButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) closeRequested = 1;
}

// The close event is reported here, outside the button's click handling; the flag is cleared first
// so the event goes out once per click.
void BRAVUITransactionHistoryWindow::update(float dt) {
    if (closeRequested) {
        closeRequested = 0;
        reportEvent(closeEvent);
    }
    GameUIStandardElement::update(dt);
}
