// The element list: deferred removal and its effect on the selection, sorting behind a queued
// removal, scrolling by keys and scrollTo within the pages, re-emitted row events, and lists with
// no rows or no registered line height.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/ui_harness.h"
#include "ui/game_ui_base_list_item.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/theme.h"

namespace {

// Tests the element list through a harness that steps the UI, records the list's events and drives
// keys, clicks and hovers. TextRow is the row type throughout: it sorts by a plain string key and
// remembers whether it was last placed as selected, and DeepRow extends it to raise its own top
// layer while placed. The fixture registers a line height before each test, builds a list of
// single-letter rows and steps once so they are laid out. Removals and queued sorts only take
// effect on a later ui.step(), so tests check the list on both sides of that step.
class TextRow : public GameUIBaseListItem {
public:
    TextRow(UIContext* owner, const Theme* theme, const std::string& key)
        : GameUIBaseListItem(0, owner, theme, "row_" + key, "", nullptr), key(key) {}
    // Forwards placement to the base and keeps the selected flag, so a test can see which row the
    // list drew as selected even when no event is sent.
    void placeInList(float left, float right, float top, float bottom, bool selected) override {
        GameUIBaseListItem::placeInList(left, right, top, bottom, selected);
        placedSelected = selected;
    }
    std::string getSortKey() override { return key; }
    // Compares the keys as strings, so a sorted list orders "a" < "c" < "m" < "x" < "z".
    bool isLessThan(GameUIBaseListItem* other) override { return key < other->getSortKey(); }

    // Public and mutable so a test can change a row's sort key after it is added and then ask for
    // a resort.
    std::string key;
    bool placedSelected = false;
};

// A row whose contents reach layers above its own while it is placed, as a row holding buttons
// of its own does.
class DeepRow : public TextRow {
public:
    using TextRow::TextRow;
    static constexpr std::uint32_t reach = 20;
    // Sets topDepth only while placed; once the row is scrolled off or removed, the list's reach
    // is expected to fall back to the scroll bar's.
    void update(float dt) override {
        TextRow::update(dt);
        if (placed()) topDepth = depth + reach;
    }
};

// Normalised corners of the list, top-left then bottom-right, shared by every list the fixture
// builds.
const float listTL[2] = {-0.5f, 0.8f};
const float listBR[2] = {0.5f, -0.8f};
// With this line height the list shows ten rows.
constexpr float tenRowLineHeight = 0.128f;

class ElementListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with this height for the main font; a test may register another before
        // calling makeList.
        ui.renderInterface().registerFontName(ui.renderInterface().mainFontName(), tenRowLineHeight);
    }
    // Keys are single characters from 'a' upward, so row i has key 'a'+i and the name "row_" plus
    // that key. The step at the end lets the list lay out before the caller looks at placement.
    // Only one list is held, so a test building another removes the old window first.
    GameUIStandardElementList* makeList(int rows, bool sorted = false) {
        list = ui.addWindow(new GameUIStandardElementList(0, &ui.context(), listTL, listBR, ui.theme(), "recordList",
                                                          "", nullptr, sorted, ""));
        ui.record(list->eventSignal);
        for (int i = 0; i < rows; ++i) add(std::string(1, static_cast<char>('a' + i)));
        ui.step();
        return list;
    }
    TextRow* add(const std::string& key) {
        auto* row = new TextRow(&ui.context(), ui.theme(), key);
        list->addItem(row);
        return row;
    }
    // Assumes every row is a TextRow or derived from it, which holds for all rows these tests add.
    TextRow* row(int i) const { return static_cast<TextRow*>(list->items[i]); }
    // Reads keys in the list's current order, so it shows whether a sort or removal has been
    // applied yet.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (GameUIBaseListItem* item : list->items) out.push_back(item->getSortKey());
        return out;
    }
    int placedCount() const {
        int placed = 0;
        for (GameUIBaseListItem* item : list->items) placed += item->placed() ? 1 : 0;
        return placed;
    }
    // Expects the list to claim the key even when it cannot scroll, then steps so the layout
    // follows.
    void key(std::uint32_t code) {
        KeyEvent::Data event;
        event.action = KeyEvent::Pressed;
        event.scanCode = code;
        EXPECT_TRUE(list->onKey(event));
        ui.step();
    }

    UIHarness ui;
    GameUIStandardElementList* list = nullptr;
};

// 25 rows with ten shown leave 25 - 10 = 15 scroll positions. Each placed row lies inside the
// list's vertical bounds and touches the one above it.
TEST_F(ElementListTest, LaysOutAPageOfRowsAndTheScrollBar) {
    makeList(25);
    EXPECT_EQ(list->visibleRows, 10);
    EXPECT_EQ(placedCount(), 10);
    ASSERT_NE(list->scrollBar, nullptr);
    EXPECT_EQ(list->scrollBar->name, "listItemScrollBar");
    EXPECT_EQ(list->scrollBar->maxPosition, 15u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_GT(row(i)->absBottomRight[1], list->absBottomRight[1]);
        EXPECT_LT(row(i)->absTopLeft[1], list->absTopLeft[1]);
        if (i > 0) {
            EXPECT_FLOAT_EQ(row(i)->absTopLeft[1], row(i - 1)->absBottomRight[1]);
        }
    }
    EXPECT_FALSE(row(10)->placed());
}

TEST_F(ElementListTest, RemovalMovesTheSelectionToTheRowTakingItsPlaceOrDropsIt) {
    struct Case {
        const char* what;
        int selected;
        int removed;
        int selectedAfter;
        const char* keyAfter;
        std::size_t events;
    };
    // Five rows a..e. Selected 4, removed 4: no row takes its place, so the selection is dropped
    // and nothing is sent. Selected 2, removed 2: "d" slides to 2 and is selected with one Click.
    // Selected 3 ("d"), removed 1: "d" moves to 2, so one Click carries 2. Selected 1, removed 3:
    // nothing at or before the selection moves, so no event.
    const Case cases[] = {
        {"selected last row", 4, 4, -1, "", 0},
        {"selected middle row", 2, 2, 2, "d", 1},
        {"row above the selection", 3, 1, 2, "d", 1},
        {"row below the selection", 1, 3, 1, "b", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case finds no list; later cases drop the previous window and step so it is
        // gone before a fresh one is built.
        if (list) ui.windowManager().removeWindow(list);
        ui.step();
        makeList(5);
        list->selectItem(c.selected);
        ui.step();
        ASSERT_EQ(list->selectedIndex, c.selected);
        // Clears the events from selecting so only those caused by the removal are counted.
        ui.clearEvents();
        list->removeItem(c.removed);
        EXPECT_EQ(list->itemCount(), 5) << "removal waits for the update";
        ui.step();
        EXPECT_EQ(list->itemCount(), 4);
        EXPECT_EQ(list->selectedIndex, c.selectedAfter);
        if (c.selectedAfter >= 0) {
            ASSERT_NE(list->selectedItem, nullptr);
            EXPECT_EQ(list->selectedItem->getSortKey(), c.keyAfter);
            EXPECT_TRUE(list->selectedItem->active);
        } else {
            EXPECT_EQ(list->selectedItem, nullptr);
        }
        EXPECT_EQ(ui.events().size(), c.events);
        for (const RecordedUIEvent& event : ui.events()) {
            EXPECT_EQ(event.type, UIEvent::Click);
            EXPECT_EQ(event.parentName, "recordList");
            EXPECT_EQ(static_cast<std::int32_t>(event.value), c.selectedAfter);
        }
        // Indexes are renumbered after the removal so each row's index matches its place.
        for (int i = 0; i < list->itemCount(); ++i) EXPECT_EQ(list->items[i]->index, static_cast<std::uint32_t>(i));
    }
}

TEST_F(ElementListTest, ClearedThenRefilledPlacesTheRowAtTheOldSelectionAsSelectedWithoutAnEvent) {
    makeList(4);
    list->selectItem(2);
    ui.step();
    // Clearing drops the scroll bar and the selected row at once, yet the refill below places the
    // row at index 2 as selected and makes it selectedItem without sending a Click.
    list->clearItems();
    EXPECT_EQ(list->scrollBar, nullptr);
    EXPECT_EQ(list->selectedItem, nullptr);
    ui.clearEvents();
    for (const char* k : {"p", "q", "r"}) add(k);
    ui.step();
    EXPECT_TRUE(row(2)->placedSelected);
    EXPECT_FALSE(row(1)->placedSelected);
    EXPECT_EQ(list->selectedItem, row(2));
    EXPECT_NE(list->scrollBar, nullptr);
    EXPECT_TRUE(ui.events().empty());
}

TEST_F(ElementListTest, SortedListSortsOnAddAndAfterAQueuedRemoval) {
    makeList(0, true);
    for (const char* k : {"m", "c", "x", "a"}) add(k);
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "c", "m", "x"}));
    // Queues the removal of "c"; nothing leaves the list until the next step.
    list->removeItem(1);
    // Rows that compare after the last: the sort waits for the removal.
    row(0)->key = "z";
    // A sort asked for while a removal is queued is counted but not run, so the order is still z,
    // c, m, x.
    list->sortItems();
    EXPECT_EQ(keys(), (std::vector<std::string>{"z", "c", "m", "x"}));
    EXPECT_EQ(list->sortRequested, 1);
    // On the step the removal runs and then the sort: z, m, x sorted gives m, x, z.
    ui.step();
    EXPECT_EQ(keys(), (std::vector<std::string>{"m", "x", "z"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->items[i]->index, static_cast<std::uint32_t>(i));
}

TEST_F(ElementListTest, SortKeepsTheSelectedRowSelectedAtItsNewPlace) {
    makeList(0, true);
    for (const char* k : {"b", "d"}) add(k);
    list->selectItem(1);
    ui.step();
    ASSERT_EQ(list->selectedItem->getSortKey(), "d");
    // Adding "a" to the sorted list moves "d" from 1 to 2, and the selection follows the row
    // rather than the index.
    add("a");
    ui.step();
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_EQ(list->selectedItem->getSortKey(), "d");
}

TEST_F(ElementListTest, KeysAndScrollToStayWithinThePages) {
    struct Case {
        const char* what;
        int rows;
        int start;
        std::uint32_t code;
        int expected;
    };
    // The last scroll position is rows - 10 when there are more than ten rows, else 0: 25 rows
    // stop at 15, while 3 rows and no rows stay at 0. Up and Down move one row.
    const Case cases[] = {
        {"Down at the last page", 25, 15, GameUIStandardElementList::downScanCode, 15},
        {"Down in the middle", 25, 5, GameUIStandardElementList::downScanCode, 6},
        {"Up at 0", 25, 0, GameUIStandardElementList::upScanCode, 0},
        {"Up in the middle", 25, 5, GameUIStandardElementList::upScanCode, 4},
        {"Down with 3 rows and 10 visible", 3, 0, GameUIStandardElementList::downScanCode, 0},
        {"Down with no rows", 0, 0, GameUIStandardElementList::downScanCode, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (list) ui.windowManager().removeWindow(list);
        ui.step();
        makeList(c.rows);
        list->scrollTo(c.start);
        ASSERT_EQ(list->firstVisible, c.start);
        key(c.code);
        EXPECT_EQ(list->firstVisible, c.expected);
        // Scrolling by a key never changes how many rows are placed: every row, up to ten.
        EXPECT_EQ(placedCount(), std::min(c.rows, 10));
        if (c.rows > 0) {
            EXPECT_TRUE(row(c.expected)->placed());
        }
    }
}

TEST_F(ElementListTest, ScrollToOutOfRangeClampsToThePages) {
    // Asked and expected positions for 25 rows: anything below 0 becomes 0 and anything above 25 -
    // 10 = 15 becomes 15.
    const std::pair<int, int> cases[] = {{-1, 0}, {-100, 0}, {3, 3}, {15, 15}, {16, 15}, {1000, 15}};
    makeList(25);
    for (auto [index, expected] : cases) {
        SCOPED_TRACE(index);
        list->scrollTo(index);
        EXPECT_EQ(list->firstVisible, expected);
        EXPECT_EQ(placedCount(), 10);
        // The scroll bar's position tracks the first visible row.
        EXPECT_EQ(static_cast<int>(list->scrollBar->position), expected);
    }
}

TEST_F(ElementListTest, RemovalsOnBothSidesOfTheSelectionLeaveItOnItsRow) {
    // Indexes refer to the rows as they stood when asked, not after earlier removals in the same
    // batch: {5, 6} takes "f" and "g" and leaves "h" at 5, and {0, 1, 2, 5} takes a, b, c and f,
    // leaving d, e, g, h, i, j with "g" at 2.
    struct Case {
        const char* what;
        std::vector<int> removed;  // in the order asked for, all before one update
        const char* keyAfter;
        int selectedAfter;
    };
    // "f" is selected at 5 of "a".."j".
    const Case cases[] = {
        {"one above, then one that slides onto the selected place", {2, 6}, "f", 4},
        {"below first, then above", {6, 2}, "f", 4},
        {"the selected row and the one taking its place", {5, 6}, "h", 5},
        {"the row taking its place first, then the selected row", {6, 5}, "h", 5},
        {"a run above and the selected row", {0, 1, 2, 5}, "g", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (list) ui.windowManager().removeWindow(list);
        ui.step();
        makeList(10);
        list->selectItem(5);
        ui.step();
        ASSERT_EQ(list->selectedItem->getSortKey(), "f");
        for (int index : c.removed) list->removeItem(index);
        ui.step();
        EXPECT_EQ(list->itemCount(), 10 - static_cast<int>(c.removed.size()));
        ASSERT_NE(list->selectedItem, nullptr);
        EXPECT_EQ(list->selectedItem->getSortKey(), c.keyAfter);
        EXPECT_EQ(list->selectedIndex, c.selectedAfter);
        EXPECT_TRUE(list->selectedItem->active);
        for (int i = 0; i < list->itemCount(); ++i) {
            EXPECT_EQ(list->items[i]->index, static_cast<std::uint32_t>(i));
            // Only the selected row is active; every other row is left inactive after the batch.
            EXPECT_EQ(list->items[i]->active != 0, i == c.selectedAfter) << "row " << i;
        }
    }
}

TEST_F(ElementListTest, ARowInsertedAboveTheSelectionThenARemovalKeepTheSelectedRow) {
    makeList(6);
    list->selectItem(3);
    ui.step();
    // The insert counts before the queued removal, so index 5 names "e" in z, a, b, c, d, e, f,
    // and "d" ends at 4.
    list->insertItem(new TextRow(&ui.context(), ui.theme(), "z"), 0);
    list->removeItem(5);
    ui.step();
    ASSERT_NE(list->selectedItem, nullptr);
    EXPECT_EQ(list->selectedItem->getSortKey(), "d");
    EXPECT_EQ(list->selectedIndex, 4);
    EXPECT_EQ(keys(), (std::vector<std::string>{"z", "a", "b", "c", "d", "f"}));
}

TEST_F(ElementListTest, ARowQueuedTwiceIsRemovedOnce) {
    makeList(6);
    // Ranges are inclusive: 1..3 queues b, c, d and 2..4 queues c, d, e, so the union b..e goes
    // and only a and f stay.
    list->removeItems(1, 3);
    list->removeItems(2, 4);
    ui.step();
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "f"}));
    EXPECT_EQ(list->children.size(), 3u) << "two rows and the scroll bar";
}

TEST_F(ElementListTest, RowsRemovedFromTheLastPageKeepItFull) {
    makeList(25);
    list->scrollTo(15);
    // Leaves ten rows, so the first visible row clamps from 15 to 0 and the page fills again.
    list->removeItems(10, 24);
    ui.step();
    EXPECT_EQ(list->itemCount(), 10);
    EXPECT_EQ(list->firstVisible, 0);
    EXPECT_EQ(placedCount(), 10);
    // Removing 0..8 leaves one row, placed alone at the top.
    list->removeItems(0, 8);
    ui.step();
    EXPECT_EQ(list->firstVisible, 0);
    EXPECT_EQ(placedCount(), 1);
}

TEST_F(ElementListTest, ScrollBarArrowScrollsTheRows) {
    makeList(25);
    // One arrow click moves the view by one row, so row 0 leaves the page and row 10 enters it.
    ui.clickElement(*list->scrollBar->incrementButton);
    ui.step();
    EXPECT_EQ(list->firstVisible, 1);
    EXPECT_FALSE(row(0)->placed());
    EXPECT_TRUE(row(10)->placed());
}

TEST_F(ElementListTest, ClickAndDoubleClickOnARowAreReEmittedUnderTheListsName) {
    makeList(5);
    float centre[2];
    UIHarness::centreOf(*row(3), centre);
    // Press and then DoublePress at the centre of row "d", each stepped so the list can re-emit
    // it.
    ui.sendMouseButton(ui.mouseRecord(MouseEvent::Press, centre[0], centre[1]));
    ui.step();
    ui.sendMouseButton(ui.mouseRecord(MouseEvent::DoublePress, centre[0], centre[1]));
    ui.step();
    ASSERT_EQ(ui.events().size(), 2u);
    EXPECT_EQ(ui.events()[0].type, UIEvent::Click);
    EXPECT_EQ(ui.events()[1].type, UIEvent::DoubleClick);
    for (const RecordedUIEvent& event : ui.events()) {
        EXPECT_EQ(event.name, "row_d");
        EXPECT_EQ(event.parentName, "recordList");
        // The value carries the row's index and the source the row itself, while name stays the
        // row's and parentName becomes the list's.
        EXPECT_EQ(event.value, 3u);
        EXPECT_EQ(event.source, row(3));
    }
    EXPECT_EQ(list->selectedIndex, 3);
    EXPECT_TRUE(row(3)->active);
}

TEST_F(ElementListTest, SelectionOutOfRangeIsDropped) {
    makeList(3);
    list->selectItem(1);
    ui.step();
    // Both requests are out of range for three rows, so neither changes the selected nor the
    // requested index.
    list->selectItem(7);
    list->selectItem(-1);
    ui.step();
    EXPECT_EQ(list->selectedIndex, 1);
    EXPECT_EQ(list->requestedIndex, 1);
}

TEST_F(ElementListTest, NoRegisteredLineHeightPlacesNothingAndScrollsNowhere) {
    // A negative height leaves no room for any row, so nothing is placed and no rows count as
    // visible.
    ui.renderInterface().registerFontName(ui.renderInterface().mainFontName(), -1.0f);
    makeList(5);
    EXPECT_EQ(list->visibleRows, 0);
    EXPECT_EQ(placedCount(), 0);
    key(GameUIStandardElementList::downScanCode);
    // Only checks that the key leaves the first visible row within 0..5.
    EXPECT_GE(list->firstVisible, 0);
    EXPECT_LE(list->firstVisible, 5);
    list->scrollTo(-1);
    EXPECT_EQ(list->firstVisible, 0);
    ui.renderInterface().registerFontName(ui.renderInterface().mainFontName(), tenRowLineHeight);
    // Lays out directly rather than stepping, after the usable height is registered again.
    list->layoutItems(0);
    EXPECT_EQ(placedCount(), 5) << "the line height is looked up again once registered";
}

TEST_F(ElementListTest, RowsScrolledIntoViewTakeTheHoverAndClicks) {
    makeList(40);
    // Twenty arrow clicks from 0 reach 20, within the last position 40 - 10 = 30.
    for (int i = 0; i < 20; ++i) ui.clickElement(*list->scrollBar->incrementButton);
    ui.step();
    ASSERT_EQ(list->firstVisible, 20);
    ASSERT_TRUE(row(23)->placed());
    ui.hoverElement(*row(23));
    ui.step();
    // Copies the theme's four hovered colour components to compare with the highlight's colour.
    const std::array<float, 4> hovered = {(*ui.theme())[Theme::WidgetHovered][0], (*ui.theme())[Theme::WidgetHovered][1],
                                          (*ui.theme())[Theme::WidgetHovered][2], (*ui.theme())[Theme::WidgetHovered][3]};
    EXPECT_EQ(UIHarness::colourOf(row(23)->highlightObject), hovered);
    ui.clearEvents();
    ui.clickElement(*row(23));
    ASSERT_EQ(ui.events().size(), 1u);
    EXPECT_EQ(ui.events()[0].source, row(23));
    EXPECT_EQ(ui.events()[0].value, 23u);
    EXPECT_EQ(list->selectedIndex, 23);
    // The rows that left the view take nothing, wherever the pointer goes.
    ui.clearEvents();
    // One click at the list's centre and one at the corner (-1, -1); any event they raise must
    // come from rows 20..29, the ones now on the page.
    ui.click(0.0f, 0.0f);
    ui.click(-1.0f, -1.0f);
    for (const RecordedUIEvent& event : ui.events()) {
        const auto* source = static_cast<GameUIBaseListItem*>(event.source);
        EXPECT_GE(source->index, 20u);
        EXPECT_LT(source->index, 30u);
    }
}

TEST_F(ElementListTest, RowsAddedOrRemovedInViewChangeWhatIsShownAndTheLayersReached) {
    makeList(25);
    // The list's reach starts as the scroll bar's, before any deep row is added.
    const std::uint32_t barReach = list->scrollBar->topDepth;
    ASSERT_EQ(list->topDepth, barReach);
    auto* deep = new DeepRow(&ui.context(), ui.theme(), "deep");
    list->insertItem(deep, 3);
    ui.step();
    // Stepped twice before checking the list's reach, which must take in the topDepth that DeepRow
    // sets in its update.
    ui.step();
    EXPECT_TRUE(deep->placed());
    // With "deep" at 3, the row that was ninth ("j") is now row 10 and falls off the ten-row page.
    EXPECT_FALSE(row(10)->placed()) << "the row pushed off the page";
    EXPECT_TRUE(row(9)->placed());
    EXPECT_EQ(list->topDepth, deep->depth + DeepRow::reach);
    // Scrolled out of view and back.
    for (int i = 0; i < 5; ++i) ui.clickElement(*list->scrollBar->incrementButton);
    ui.step();
    EXPECT_FALSE(deep->placed());
    EXPECT_EQ(list->topDepth, barReach);
    list->scrollTo(0);
    ui.step();
    EXPECT_EQ(list->topDepth, deep->depth + DeepRow::reach);
    // Removed while in view: the row below it moves up into the page.
    list->removeItem(3);
    ui.step();
    EXPECT_EQ(list->topDepth, barReach);
    EXPECT_EQ(list->itemCount(), 25);
    EXPECT_TRUE(row(9)->placed());
    EXPECT_FALSE(row(10)->placed());
    // Rows added after the last page fill a short list at once.
    ui.windowManager().removeWindow(list);
    ui.step();
    makeList(3);
    // Three rows plus four added make seven, all within ten, so one step places all of them.
    for (int i = 0; i < 4; ++i) add("z" + std::to_string(i));
    ui.step();
    EXPECT_EQ(placedCount(), 7);
}

} // namespace
