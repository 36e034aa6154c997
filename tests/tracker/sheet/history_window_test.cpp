// The transaction history: rows in the order made, the amount texts as stored, the two halves
// of a placed row, and Finish.
#include "tracker/sheet/inventory_fixture.h"

#include <cmath>
#include <map>

#include "render/ui_dump.h"
#include "support/temp_folder.h"
#include "support/ui_dump_reader.h"
#include "tracker/rows/bravui_transacton_history_list_item.h"
#include "ui/text_measure.h"
#include "tracker/sheet/bravui_transaction_history_window.h"
#include "ui/game_ui_floating_tool_tip.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/theme.h"

namespace {

using Window = BRAVUITransactionHistoryWindow;
using Row = BRAVUITransactonHistoryListItem;

// Each test records its transactions on the fixture's character before calling open(), because the
// window is built over that character when it is shown.
class HistoryWindowTest : public WindowAloneTest<Window> {
protected:
    // The returned window has been through show()'s frame and one more, so its list has placed the
    // rows that fit and tests can read their text objects straight away.
    Window* open() {
        // The list lays rows out by the default font's line height, as the renderer registers it.
        ui.renderInterface().registerFontName(ui.renderInterface().mainFontName(), 0.04f);
        // These corners are in the −1..1 screen space that the dump test converts to pixels, so
        // the window spans the middle half of the width, from 0.95 down to −0.75 vertically.
        const float topLeft[2] = {-0.5f, 0.95f}, bottomRight[2] = {0.5f, -0.75f};
        // show() hands the window to the UI as the active window and records its signals;
        // WindowAloneTest's destructor removes it again.
        show(new Window(0, &ui.context(), ui.theme(), topLeft, bottomRight, "Accounts - Transactions History", 1,
                        character.get()));
        ui.step();
        return window;
    }
    // at() throws for an index past the list, and dynamic_cast yields null for an item that is not
    // a transaction row.
    Row* row(std::size_t index) const { return dynamic_cast<Row*>(window->list->items.at(index)); }
};

// The amount text lists only the nonzero coins, largest first, each as [*n] and its coin letters,
// joined by ", ". Coins keep their sign and are never converted: 10 sp stays "[*10]sp" and does
// not become 1 gp. An all-zero amount gives an empty text.
TEST_F(HistoryWindowTest, AmountsShowEachCoinAsStoredLargestFirst) {
    const std::pair<Money, std::string> cases[] = {
        {coins(1, 0, 0, 0, 2), "[*1]pp, [*2]cp"},
        {coins(0, 0, 0, 10, 0), "[*10]sp"},
        {coins(0, -3, 0, -5, 0), "[*-3]gp, [*-5]sp"},
        {coins(0, 0, 4, 0, 0), "[*4]ep"},
        {coins(0, 0, 0, 0, 0), ""},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(Row::amountText(amount), text);
}

TEST_F(HistoryWindowTest, RowsKeepTheOrderMadeAndShowAmountLeftDescriptionRight) {
    character->wealth.earnMoney("Dragon hoard", coins(1, 0, 0, 0, 2));
    // A purchase is stored with a negative amount, so this row shows "[*-1]cp". That is smaller
    // than the "Alms" row checked below.
    character->wealth.spendMoney("Rope", coins(0, 0, 0, 0, 1));
    character->wealth.earnMoney("Alms", coins(0, 0, 0, 10, 0));
    open();
    ASSERT_EQ(window->list->itemCount(), 3);
    const std::string descriptions[] = {"Dragon hoard", "Rope", "Alms"};
    const std::string amounts[] = {"[*1]pp, [*2]cp", "[*-1]cp", "[*10]sp"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Row* placed = row(i);
        ASSERT_NE(placed, nullptr);
        // Every row has the same element name; rows are told apart only by their position in
        // items.
        EXPECT_EQ(placed->name, "listItem");
        // The sort key is the description, not the amount.
        EXPECT_EQ(placed->getSortKey(), descriptions[i]);
        ASSERT_NE(placed->textObject, nullptr);
        ASSERT_NE(placed->descriptionObject, nullptr);
        EXPECT_EQ(UIHarness::stringOf(placed->textObject), amounts[i]);
        EXPECT_EQ(UIHarness::stringOf(placed->descriptionObject), descriptions[i]);
        // The amount takes the left quarter of the row, the description the rest.
        const float left = placed->absTopLeft[0], right = placed->absBottomRight[0];
        // For example, left −0.4 and right 0.4 give split = 0.4 − 0.8 × 0.75 = −0.2, a quarter of
        // the way across the row.
        const float split = right - (right - left) * 0.75f;
        EXPECT_FLOAT_EQ(UIHarness::vector2Of(placed->textObject, "topLeft")[0], left);
        EXPECT_FLOAT_EQ(UIHarness::vector2Of(placed->textObject, "bottomRight")[0], split);
        EXPECT_FLOAT_EQ(UIHarness::vector2Of(placed->descriptionObject, "topLeft")[0], split);
        EXPECT_FLOAT_EQ(UIHarness::vector2Of(placed->descriptionObject, "bottomRight")[0], right);
    }
    // Ordered by worth, the rope would come first; the list keeps the stored order.
    EXPECT_TRUE(row(1)->isLessThan(row(2)));
    // show() added the window as active, and building its rows must not move focus elsewhere.
    EXPECT_EQ(ui.windowManager().activeWindow, window);
}

// 200 long descriptions overflow the list, so only the rows in view are placed. The check reads
// the rendered dump rather than the element tree, so it tests what is actually drawn.
TEST_F(HistoryWindowTest, EveryRowKeepsToItsLineWithItsAmountWholeInTheDump) {
    for (std::int32_t i = 0; i < 200; ++i) {
        const std::string description = "Tithe " + std::to_string(i) +
                                        " to the Guild of Cartographers and Surveyors of the Northern Marches, "
                                        "paid in whatever coin was to hand";
        // Every coin is at least 1, so each amount has all five parts. For i = 1 the amount is 2
        // pp, 137 gp, 2 ep, 8 sp, 2 cp, and because 1 is odd it is spent, giving "[*-2]pp,
        // [*-137]gp, [*-2]ep, [*-8]sp, [*-2]cp".
        const Money amount = coins(i % 7 + 1, 100 + i * 37 % 900, i % 3 + 1, i * 7 % 100 + 1, i % 10 + 1);
        if (i % 2) character->wealth.spendMoney(description, amount);
        else character->wealth.earnMoney(description, amount);
    }
    TempFolder folder;
    const std::string dump = folder.path() + "ui.txt";
    // The dump path is set only around open() and one extra frame; readUIDump parses the file
    // written at that path below.
    uidump::setDumpPath(dump);
    open();
    ui.step();
    uidump::setDumpPath("");

    // The rows' texts: the text boxes inside the list.
    const float pixelsPerUnit = static_cast<float>(ui.width()) * 0.5f;
    // y is flipped: y = 0.95 on a 720-pixel screen gives (1 − 0.95) × 360 = 18 pixels from the
    // top.
    const float halfHeight = static_cast<float>(ui.height()) * 0.5f;
    const GameUIBaseElement& list = *window->list;
    const long listLeft = std::lround((list.absTopLeft[0] + 1.0f) * pixelsPerUnit);
    const long listRight = std::lround((list.absBottomRight[0] + 1.0f) * pixelsPerUnit);
    const long listTop = std::lround((1.0f - list.absTopLeft[1]) * halfHeight);
    const long listBottom = std::lround((1.0f - list.absBottomRight[1]) * halfHeight);
    std::vector<DumpedUIObject> texts;
    for (const DumpedUIObject& object : readUIDump(dump)) {
        const bool inList = object.left >= listLeft && object.right <= listRight && object.top >= listTop &&
                            object.bottom <= listBottom;
        // The scroll bar's slider is a button without a caption.
        if (object.type == "TextBox" && inList && !object.string.empty()) texts.push_back(object);
    }
    std::size_t placed = 0;
    while (placed < window->list->items.size() && row(placed)->textObject) ++placed;
    // More than ten placed rows are required, so the overlap and width checks cover many lines
    // rather than one or two.
    ASSERT_GT(placed, 10u);
    ASSERT_EQ(texts.size(), 2 * placed) << "an amount and a description for every placed row";
    // The font each text is drawn in: the main font unless the row chose a smaller one.
    std::map<std::string, std::string> fonts;
    for (std::size_t i = 0; i < placed; ++i) {
        for (const auto* object : {row(i)->textObject, row(i)->descriptionObject}) {
            const std::string font = UIHarness::stringOf(object, "font");
            // The map is keyed by the text itself, because a dumped text box can be matched to its
            // font only by its string.
            fonts[UIHarness::stringOf(object)] = font.empty() ? ui.renderInterface().mainFontName() : font;
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const DumpedUIObject& text = texts[i];
        SCOPED_TRACE(text.string);
        ASSERT_EQ(fonts.count(text.string), 1u);
        // Wider than its box, a text box wraps its text onto the row below.
        const float width =
            measureUIText(&ui.renderInterface(), fonts[text.string], text.string, true, 20000.0f).width;
        // The half-pixel allowance absorbs the rounding of the dumped box edges.
        EXPECT_LE(width * pixelsPerUnit, static_cast<float>(text.right - text.left) + 0.5f) << "on one line";
        // Every pair of dumped texts is compared once, so no amount or description may run into
        // any other.
        for (std::size_t j = i + 1; j < texts.size(); ++j) EXPECT_FALSE(text.overlaps(texts[j])) << texts[j].string;
    }
    for (std::size_t i = 0; i < placed; ++i) {
        SCOPED_TRACE(i);
        const Row* shown = row(i);
        ASSERT_NE(shown->textObject, nullptr);
        EXPECT_EQ(UIHarness::stringOf(shown->textObject), Row::amountText(shown->transaction->amount))
            << "amounts are never cut";
        const std::string description = UIHarness::stringOf(shown->descriptionObject);
        // Each "Tithe" description is longer than its three-quarter share of the row, so every
        // placed row must end in the ellipsis.
        EXPECT_EQ(description.substr(description.size() - 3), "...") << "the long description is cut";
        // The amounts line up in one column.
        EXPECT_FLOAT_EQ(UIHarness::vector2Of(shown->textObject, "bottomRight")[0],
                        UIHarness::vector2Of(row(0)->textObject, "bottomRight")[0]);
    }
}

// A description (or an amount) cut to its row reads whole in the row's tool tip; a row shown
// whole keeps no tip.
TEST_F(HistoryWindowTest, ACutRowReadsWholeInItsToolTip) {
    const std::string longName = "Bought equipment: Oil flask of the lamplighters' guild, sealed with green wax";
    character->wealth.earnMoney("Alms", coins(0, 0, 0, 10, 0));
    character->wealth.spendMoney(longName, coins(0, 0, 0, 1, 0));
    // Nine-digit counts in every coin make this amount too wide for its quarter of the row, so
    // this tip repeats the full amount as well as the description.
    character->wealth.earnMoney("Sold equipment: Round shield", coins(999999999, 999999999, 999999999, 999999999,
                                                                      999999999));
    open();
    ASSERT_EQ(window->list->itemCount(), 3);
    const std::string cut = UIHarness::stringOf(row(1)->descriptionObject);
    ASSERT_EQ(cut.substr(cut.size() - 3), "...");
    struct Case {
        std::size_t row;
        std::string tip;
    };
    // The tip is the full amount text, a newline, then the description. "Alms" with 10 sp fits
    // whole, so its tip is empty.
    const Case cases[] = {
        {0, ""},
        {1, "[*-1]sp\n" + longName},
        {2, row(2)->text + "\nSold equipment: Round shield"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ui.hoverElement(*row(c.row));
        // A second of hovering lets the floating tip appear before its text box is read.
        ui.stepSeconds(1.0f);
        EXPECT_EQ(row(c.row)->getToolTipText(), c.tip);
        // For a row with an empty tip, only getToolTipText is checked.
        if (!c.tip.empty()) EXPECT_EQ(UIHarness::stringOf(ui.toolTip()->textBox), c.tip);
    }
}

TEST_F(HistoryWindowTest, NoTransactionsGiveAnEmptyListAndFinishClosesAFrameLater) {
    open();
    EXPECT_EQ(window->list->itemCount(), 0);
    // The list keeps this element name even in the transaction window; tests find it by this name.
    EXPECT_EQ(window->list->name, "proficienciesList");
    EXPECT_EQ(window->finishButton->caption, "Finish");
    EXPECT_TRUE(window->finishButton->signalsEnabled);
    ui.clickElement(*window->finishButton);
    // Clicking Finish raises its event only on the following step, so one is counted only after
    // that step.
    ui.step();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "closeWindow"), 1u);
}

TEST_F(HistoryWindowTest, ADisabledRowPlacedAgainShowsBothTextsDisabled) {
    character->wealth.earnMoney("Alms", coins(0, 0, 0, 10, 0));
    open();
    Row* placed = row(0);
    placed->disable();
    // The row is placed again at its current local bounds, so only its disabled state differs from
    // the first placement.
    placed->placeInList(placed->localTopLeft[0], placed->localBottomRight[0], placed->localTopLeft[1],
                        placed->localBottomRight[1], false);
    const auto disabled = (*ui.theme())[Theme::TextDisabled];
    for (auto* object : {placed->textObject, placed->descriptionObject}) {
        const auto colour = UIHarness::colourOf(object);
        // All four components must match the theme's disabled text colour, for the amount and the
        // description alike.
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(colour[i], disabled[i]);
    }
}

} // namespace
