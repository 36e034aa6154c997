#pragma once
// A row of the transaction history, on one line: the amount in coins on the left ("[*-3]gp,
// [*-5]sp", as stored, largest coin first) and the description beside it, cut with "..." where it
// is too long. The amount column is a quarter of the row, or as wide as the widest amount of the
// list needs (at most three quarters, where an amount wider still is drawn smaller), so that
// amounts stay whole and line up. The row points into the character's history, which must
// outlive it.
#include <cstdint>
#include <string>
#include <vector>

#include "render/render_interface.h"
#include "tracker/rows/bravui_list_item.h"

class RenderInterface;
struct Money;
struct Transaction;

class BRAVUITransactonHistoryListItem : public BRAVUIListItem {
public:
    BRAVUITransactonHistoryListItem(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                    const Transaction* transaction, GameUIBaseElement* parent);
    ~BRAVUITransactonHistoryListItem() override;

    void onEnabled() override;
    void onDisabled() override;
    void placeInList(float left, float right, float top, float bottom, bool activate) override;
    void removeFromList() override;
    std::string getSortKey() override;
    // By total worth in copper, the smaller first.
    bool isLessThan(GameUIBaseListItem* other) override;

    // Each coin that is not zero, platinum first, as "[*count]pp", joined with ", ".
    static std::string amountText(const Money& amount);
    // The width (screen units) of the widest amount text of the history on one line, as the rows
    // draw it.
    static float widestAmount(const RenderInterface* renderInterface, const std::vector<Transaction>& history);

    const Transaction* transaction;
    RenderInterface::UIObject* descriptionObject = nullptr;
    // The amount the column is made wide enough for (screen units): the list's widest amount, set
    // by the list's owner; 0 makes it fit this row's own amount.
    float amountColumnWidth = 0.0f;
};
