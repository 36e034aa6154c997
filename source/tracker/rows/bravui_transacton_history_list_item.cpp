#include "tracker/rows/bravui_transacton_history_list_item.h"

#include <algorithm>
#include <unordered_set>

#include "render/text_markup.h"
#include "rules/wealth.h"
#include "ui/one_line_text.h"
#include "ui/text_measure.h"
#include "ui/ui_object_params.h"

namespace {

// The amount column's least and largest share of the row's width, on the left.
constexpr float leastAmountShare = 0.25f;
constexpr float largestAmountShare = 0.75f;
// Clear space after the amount and at the description's right end.
constexpr float gapPixels = 8.0f;
constexpr float marginPixels = 2.0f;
constexpr float unboundedWidth = 20000.0f;

std::string fontOf(const RenderInterface* renderInterface) {
    return renderInterface ? renderInterface->mainFontName() : std::string();
}

float oneLineWidth(const RenderInterface* renderInterface, const std::string& text) {
    return measureUIText(renderInterface, fontOf(renderInterface), text, true, unboundedWidth).width;
}

} // namespace

BRAVUITransactonHistoryListItem::BRAVUITransactonHistoryListItem(std::uint32_t tag, UIContext* owner,
                                                                 const Theme* theme, const Transaction* transaction,
                                                                 GameUIBaseElement* parent)
    : BRAVUIListItem(tag, owner, theme, "listItem", transaction ? amountText(transaction->amount) : std::string(), "",
                     0, parent),
      transaction(transaction) {}

BRAVUITransactonHistoryListItem::~BRAVUITransactonHistoryListItem() {
    uiobject::destroy(renderInterface(), descriptionObject);
}

std::string BRAVUITransactonHistoryListItem::amountText(const Money& amount) {
    const std::pair<std::int32_t, const char*> coins[] = {
        {amount.platinum, "pp"}, {amount.gold, "gp"}, {amount.electrum, "ep"}, {amount.silver, "sp"}, {amount.copper, "cp"},
    };
    std::string text;
    for (const auto& [count, suffix] : coins) {
        if (count == 0) continue;
        if (!text.empty()) text += ", ";
        text += "[*" + std::to_string(count) + "]" + suffix;
    }
    return text;
}

float BRAVUITransactonHistoryListItem::widestAmount(const RenderInterface* renderInterface,
                                                   const std::vector<Transaction>& history) {
    // Histories repeat their amounts (wages, rations): each text is measured once.
    std::unordered_set<std::string> measured;
    float widest = 0.0f;
    for (const Transaction& transaction : history) {
        std::string text = amountText(transaction.amount);
        if (!measured.insert(text).second) continue;
        widest = std::max(widest, oneLineWidth(renderInterface, text));
    }
    return widest;
}

std::string BRAVUITransactonHistoryListItem::getSortKey() {
    return transaction ? transaction->description : std::string();
}

bool BRAVUITransactonHistoryListItem::isLessThan(GameUIBaseListItem* other) {
    const auto* row = dynamic_cast<BRAVUITransactonHistoryListItem*>(other);
    if (!row || !row->transaction || !transaction) return false;
    return transaction->amount.totalInCopper() < row->transaction->amount.totalInCopper();
}

void BRAVUITransactonHistoryListItem::onEnabled() {
    setTextColours(descriptionObject, true);
    BRAVUIListItem::onEnabled();
}

void BRAVUITransactonHistoryListItem::onDisabled() {
    setTextColours(descriptionObject, false);
    BRAVUIListItem::onDisabled();
}

void BRAVUITransactonHistoryListItem::placeInList(float left, float right, float top, float bottom, bool activate) {
    uiobject::destroy(renderInterface(), descriptionObject);
    BRAVUIListItem::placeInList(left, right, top, bottom, activate);
    // The base's caption is the amount; it keeps the column on the left, the description the rest.
    // A text box wraps what is wider than it onto the next row, so both are cut to one line.
    const RenderInterface* ri = renderInterface();
    const float rowLeft = absTopLeft[0], rowRight = absBottomRight[0], rowWidth = rowRight - rowLeft;
    const float wanted = amountColumnWidth > 0.0f ? amountColumnWidth : oneLineWidth(ri, text);
    const float column =
        std::clamp(wanted + gapPixels * pixelWidth(), rowWidth * leastAmountShare, rowWidth * largestAmountShare);
    const float split = rowLeft + column;
    const float margin = marginPixels * pixelWidth();
    uiobject::setCorners<TextBoxParameters>(textObject, rowLeft, absTopLeft[1], split, absBottomRight[1]);
    // An amount too wide even for the largest column is drawn smaller before anything is cut.
    const float amountRoom = column - gapPixels * pixelWidth();
    const FittingFonts fonts = fontsThatFit(ri, text, amountRoom);
    if (fonts.regular != fontOf(ri)) {
        uiobject::setString(textObject, TextBoxParameters::font, fonts.regular);
        if (!fonts.bold.empty()) uiobject::setString(textObject, TextBoxParameters::boldFont, fonts.bold);
    }
    const std::string amountShown = cutWithEllipsis(ri, fonts.regular, text, amountRoom);
    uiobject::setString(textObject, TextBoxParameters::string, amountShown);
    const std::string description = transaction ? literalText(transaction->description) : std::string();
    const std::string descriptionShown = cutWithEllipsis(ri, fontOf(ri), description, rowRight - split - margin);
    descriptionObject = addTextObject(split, rowRight, descriptionShown, -1);
    // What is cut reads whole in the row's tool tip: the amount above its description.
    const bool cut = amountShown != text || descriptionShown != description;
    setToolTipText(cut ? text + "\n" + description : std::string());
}

void BRAVUITransactonHistoryListItem::removeFromList() {
    BRAVUIListItem::removeFromList();
    uiobject::destroy(renderInterface(), descriptionObject);
}
