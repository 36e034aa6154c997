/*
 * Keeps a vertical list of rows, places only the rows that fit from the first visible one, and
 * drives a scroll bar built as one of its children. Row and scroll-bar events, the Up and Down
 * keys and calls such as removeItems, selectItem and sortItems record a request and set a flag.
 * The next update then applies the requests in a fixed order: removals, selection, sort, layout,
 * the re-emitted event, and finally child updates. items holds the order and each row's index,
 * shownRows holds what the last layout placed, and unlaidRows holds rows added since then, so a
 * layout visits only those two lists.
 */
#include "ui/game_ui_standard_element_list.h"

#include <algorithm>

#include "ui/game_ui_base_list_item.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/theme.h"
#include "ui/ui_object_params.h"

GameUIStandardElementList::GameUIStandardElementList(std::uint32_t tag, UIContext* owner, const float topLeft[2],
                                                     const float bottomRight[2], const Theme* theme,
                                                     const std::string& name, const std::string& toolTip,
                                                     GameUIBaseElement* parent, bool sorted, const std::string&)
    : GameUIStandardElement(tag, owner, topLeft, bottomRight, theme, name, toolTip, parent),
      sorted(sorted ? 1 : 0) {
    const float halfWidth = (absBottomRight[0] - absTopLeft[0]) * 0.5f;
    // 16 pixel widths expressed in the list's -1..1 space. For example, a pixel width of 0.001 and
    // a half-width of 0.4 give 0.04. A list with zero width gets no scroll-bar strip instead of
    // dividing by zero.
    scrollBarWidth = halfWidth != 0.0f ? pixelWidth() * 16.0f / halfWidth : 0.0f;
    lookUpFontHeight();
    // The background and the scroll bar are built on this layer, so it must be set before either
    // is created.
    depth = childDepth(parent);
    backgroundObject = uiobject::create(renderInterface(), "ui_simple_rectangle", depth);
    // The background leaves the right-hand strip clear for the scroll bar.
    float backTL[2] = {-1.0f, 1.0f}, backBR[2] = {1.0f - scrollBarWidth, -1.0f};
    // The background spans the list's own space, so convert through the list, not its parent.
    const auto toScreen = [this](float point[2]) {
        // Maps -1 to the left edge and 1 to the right edge. Vertically it maps -1 to the bottom
        // and 1 to the top; for example, a y of 0 lands midway between absBottomRight[1] and
        // absTopLeft[1].
        point[0] = absTopLeft[0] + (point[0] + 1.0f) * 0.5f * (absBottomRight[0] - absTopLeft[0]);
        point[1] = absBottomRight[1] + (point[1] + 1.0f) * 0.5f * (absTopLeft[1] - absBottomRight[1]);
    };
    toScreen(backTL);
    toScreen(backBR);
    uiobject::setCorners<SimpleRectangleParameters>(backgroundObject, backTL, backBR);
    if (theme) uiobject::setColour(backgroundObject, SimpleRectangleParameters::colour, (*theme)[Theme::WidgetNormal]);
    // This first layout also creates the scroll bar.
    layoutItems(firstVisible);
}

GameUIStandardElementList::~GameUIStandardElementList() {
    // The rows go first, each leaving the list's slots as it goes, while its memory is at hand;
    // the list's own slots would otherwise walk every row once more before they are deleted.
    items.clear();
    removalQueue.clear();
    shownRows.clear();
    unlaidRows.clear();
    deleteChildren();
    // The background was made outside the child list, so deleteChildren does not free it.
    uiobject::destroy(renderInterface(), backgroundObject);
    eventSignal.disconnect_all();
}

void GameUIStandardElementList::lookUpFontHeight() {
    const RenderInterface* ri = renderInterface();
    // -1 marks "not known yet" when there is no render interface. layoutItems retries whenever the
    // height is not positive.
    fontHeight = ri ? ri->registeredLineHeight(ri->mainFontName()) : -1.0f;
}

std::int32_t GameUIStandardElementList::maxFirstVisible() const {
    // For example, 20 rows and 5 visible give 15. 3 rows and 5 visible give 0, not -2.
    return std::max(itemCount() - visibleRows, 0);
}

void GameUIStandardElementList::addItem(GameUIBaseListItem* item) {
    // Rows are placed in the list's space, whatever parent they were built with.
    if (item->parent != this) item->setParent(this);
    // The index is the row's position before any sort; sortItems renumbers the rows if it runs.
    item->index = static_cast<std::uint32_t>(items.size());
    item->eventSignal.connect(this, &GameUIStandardElementList::onItemEvent);
    items.push_back(item);
    addChild(item);
    unlaidRows.push_back(item);
    // With a selection change or removals pending, this sort only sets a flag, and update sorts
    // later.
    if (sorted) sortItems();
    layoutDirty = 1;
}

void GameUIStandardElementList::insertItem(GameUIBaseListItem* item, std::int32_t index) {
    // A sorted list decides the place itself, so the index is ignored.
    if (sorted) {
        addItem(item);
        return;
    }
    if (index >= 0 && index <= itemCount()) {
        if (item->parent != this) item->setParent(this);
        item->index = static_cast<std::uint32_t>(index);
        item->eventSignal.connect(this, &GameUIStandardElementList::onItemEvent);
        items.insert(items.begin() + index, item);
        addChild(item);
        unlaidRows.push_back(item);
        const std::int32_t before = selectedItem ? static_cast<std::int32_t>(selectedItem->index) : -1;
        renumberFrom(static_cast<std::size_t>(index));
        // The selected row has shifted. For example, a row selected at 3 becomes 4 after an insert
        // at 1. Re-requesting it moves requestedIndex along, so the next changeSelection only
        // renumbers selectedIndex instead of jumping to the row now at 3.
        if (selectedItem && static_cast<std::int32_t>(selectedItem->index) != before) requestWithEvent(selectedItem);
    } else {
        // A place past the end would leave the row unowned: it goes nowhere and is freed.
        delete item;
    }
    layoutDirty = 1;
}

void GameUIStandardElementList::renumberFrom(std::size_t first) {
    for (std::size_t i = first; i < items.size(); ++i) items[i]->index = static_cast<std::uint32_t>(i);
}

void GameUIStandardElementList::removeItem(std::int32_t index) { removeItems(index, index); }

void GameUIStandardElementList::removeItems(std::int32_t first, std::int32_t last) {
    // A negative first is treated as 0, and a last past the end stops at the final row. If first
    // is greater than last, nothing happens.
    for (std::int32_t i = std::max(first, 0); i <= last && i < itemCount(); ++i) {
        GameUIBaseListItem* row = items[i];
        // A row queued twice would be deleted twice; the mark keeps it in the queue once.
        if (row->removalQueued) continue;
        row->removalQueued = 1;
        removalQueue.push_back(row);
    }
}

void GameUIStandardElementList::clearItems() {
    items.clear();
    removalQueue.clear();
    shownRows.clear();
    unlaidRows.clear();
    // The scroll bar is a child too, so it is deleted here. The pointer is nulled so the next
    // layoutItems builds a new one.
    deleteChildren();
    selectedItem = nullptr;
    scrollBar = nullptr;
    firstVisible = 0;
}

void GameUIStandardElementList::rangeScrollBar(std::int32_t count, std::int32_t first) {
    // The rows actually shown on the last page. For example, 20 rows, first 18 and 5 visible give
    // 2, so the call passes 20, 20, 18, 2, 3, 5.
    const std::int32_t shown = std::max(std::min(count - first, visibleRows), 0);
    scrollBar->setRange(static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(count),
                        static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(shown),
                        static_cast<std::uint32_t>(visibleRows - shown), static_cast<std::uint32_t>(visibleRows));
}

void GameUIStandardElementList::layoutItems(std::int32_t first) {
    // Only rows placed before, or new, can be on screen: the others were taken off already.
    for (GameUIBaseListItem* item : shownRows) item->removeFromList();
    for (GameUIBaseListItem* item : unlaidRows) item->removeFromList();
    shownRows.clear();
    unlaidRows.clear();
    depth = childDepth(parent);
    const std::int32_t count = itemCount();
    const bool countChanged = count != lastItemCount;
    lastItemCount = count;

    // 5% of the list's local half-width. It is turned into a vertical length in the list's own
    // space by the aspect ratio and the half-height.
    float margin = (localBottomRight[0] - localTopLeft[0]) * 0.5f * 0.05f;
    if (parent) margin = parent->toAbsoluteWidth(margin);
    const float halfHeight = (absTopLeft[1] - absBottomRight[1]) * 0.5f;
    margin = halfHeight != 0.0f ? margin * (screenWidth() / screenHeight()) / halfHeight : 0.0f;
    // The atlas that registers line heights may be built after the list: look again until it is.
    if (fontHeight <= 0.0f) lookUpFontHeight();
    visibleRows = 0;
    float rowHeight = 0.0f;
    if (fontHeight > 0.0f && halfHeight > 0.0f) {
        // One row is one line of the font, plus a fixed gap, in the list's -1..1 height.
        rowHeight = fontHeight / halfHeight + 0.02f;
        // For example, a font height of 0.05 and a half-height of 0.5 give 0.12 per row. With a
        // margin of 0.1 that gives (2 - 0.2) / 0.12 = 15 rows. With no font height known yet,
        // visibleRows stays 0 and no row is placed.
        visibleRows = std::max(static_cast<std::int32_t>((2.0f - 2.0f * margin) / rowHeight), 0);
    }
    // Removals and short lists can leave the first row past the last page.
    firstVisible = std::clamp(first, 0, maxFirstVisible());
    first = firstVisible;

    if (!scrollBar) {
        const float barTL[2] = {1.0f - scrollBarWidth, 1.0f}, barBR[2] = {1.0f, -1.0f};
        // The bar fills the strip the background left clear, on the right.
        scrollBar = new GameUIScrollBar(tag, owner, theme, "listItemScrollBar", "", static_cast<std::uint32_t>(count),
                                        static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(visibleRows),
                                        "", barTL, barBR, this);
        scrollBar->eventSignal.connect(this, &GameUIStandardElementList::onScrollBarEvent);
        addChild(scrollBar);
        if (first != 0) rangeScrollBar(count, first);
    } else if (countChanged || static_cast<std::int32_t>(scrollBar->position) != first) {
        rangeScrollBar(count, first);
    }

    const std::int32_t end = std::min(firstVisible + visibleRows, count);
    for (std::int32_t i = firstVisible, n = 0; i < end; ++i, ++n) {
        const float top = (1.0f - margin) - static_cast<float>(n) * rowHeight;
        const float bottom = (1.0f - margin) - static_cast<float>(n + 1) * rowHeight;
        // A row reaching the bottom edge zone is not placed.
        if (bottom <= -0.95f) continue;
        const bool selected = selectedIndex == i;
        items[i]->placeInList(-0.95f, 0.95f - scrollBarWidth, top, bottom, selected);
        shownRows.push_back(items[i]);
        // Re-points selectedItem at the row at selectedIndex whenever that row is laid out.
        if (selected) selectedItem = items[i];
    }
    // A bar made while the list is disabled starts out enabled, so it is disabled here to match.
    if (disabled && !scrollBar->disabled) scrollBar->disable();
    topDepth = std::max(depth, shownDepth());
}

void GameUIStandardElementList::onItemEvent(UIEvent::Data& event) {
    // The row index from the event becomes the requested selection. The event is kept and emitted
    // under this list's name at the next update; a later event before then replaces it.
    requestedIndex = static_cast<std::int32_t>(event.value);
    eventData = event;
    eventData.parentName = name;
    emitPending = 1;
}

// Fakes a click from the row, so a change made by code follows the same path and emits the same
// event as a user click.
void GameUIStandardElementList::requestWithEvent(GameUIBaseListItem* item) {
    UIEvent::Data event;
    event.type = UIEvent::Click;
    event.name = item->name;
    event.parentName = name;
    event.source = item;
    event.value = item->index;
    onItemEvent(event);
}

void GameUIStandardElementList::selectItem(std::int32_t index) {
    if (index < 0 || index >= itemCount()) return;
    requestWithEvent(items[index]);
}

void GameUIStandardElementList::changeSelection() {
    if (requestedIndex == selectedIndex) return;
    // An out-of-range request, such as one whose row was removed, is dropped and the current
    // selection kept.
    if (requestedIndex < 0 || requestedIndex >= itemCount()) {
        requestedIndex = selectedIndex;
        return;
    }
    GameUIBaseListItem* next = items[requestedIndex];
    // The old row is deactivated only while it is still active, and never when it is the row being
    // selected again.
    if (selectedItem && selectedItem != next && selectedItem->active) {
        selectedItem->active = 0;
        selectedItem->onDeactivated();
    }
    selectedIndex = requestedIndex;
    selectedItem = next;
    if (!next->active) {
        next->active = 1;
        next->onActivated();
    }
}

void GameUIStandardElementList::sortItems() {
    // requestedIndex names a position in the current order, so sorting now would make it point at
    // another row. update sorts later, after processRemovals and changeSelection have run.
    if (!removalQueue.empty() || requestedIndex != selectedIndex) {
        sortRequested = 1;
        return;
    }
    std::sort(items.begin(), items.end(),
              [](GameUIBaseListItem* a, GameUIBaseListItem* b) { return a->isLessThan(b); });
    const std::int32_t before = selectedItem ? static_cast<std::int32_t>(selectedItem->index) : -1;
    renumberFrom(0);
    // Same as in insertItem: the selection follows its row to its new place.
    if (selectedItem && static_cast<std::int32_t>(selectedItem->index) != before) requestWithEvent(selectedItem);
}

void GameUIStandardElementList::processRemovals() {
    if (removalQueue.empty()) return;
    // The rows carry their own mark, so one pass over the list removes any number of them.
    removalQueue.clear();
    // The selected row by identity: an insertion since the last update leaves selectedIndex behind.
    GameUIBaseListItem* selected = selectedItem;
    // selectedItem is null while only selectedIndex is set, for example before the first layout
    // places the row.
    if (!selected && selectedIndex >= 0 && selectedIndex < itemCount()) selected = items[selectedIndex];
    const bool selectedGoes = selected && selected->removalQueued;
    const std::uint32_t selectedBefore = selected ? selected->index : 0;
    // The row that moves into the place of a removed selected row: the first kept one after it.
    GameUIBaseListItem* successor = nullptr;
    bool pastSelected = false;
    std::vector<GameUIBaseElement*> doomed;
    std::size_t kept = 0;
    for (GameUIBaseListItem* row : items) {
        if (row == selected) pastSelected = true;
        if (row->removalQueued) {
            doomed.push_back(row);
            continue;
        }
        // For example, with rows A B C D, B selected and B and C queued, D is the successor. D
        // becomes index 1 and takes over the selection.
        if (selectedGoes && pastSelected && !successor) successor = row;
        row->index = static_cast<std::uint32_t>(kept);
        items[kept++] = row;
    }
    items.resize(kept);
    if (selectedGoes) {
        selectedItem = nullptr;
        if (successor) {
            requestWithEvent(successor);
            // -1 makes changeSelection see a change even when the successor now has the old index.
            selectedIndex = -1;
            changeSelection();
        } else {
            // The removed row was the last kept one, so nothing is selected; the row above it is
            // not chosen.
            selectedIndex = -1;
            requestedIndex = -1;
        }
    } else if (selected && selected->index != selectedBefore) {
        requestWithEvent(selected);
    }
    const auto goes = [](GameUIBaseListItem* row) { return row->removalQueued != 0; };
    // These two lists drop the rows before they are deleted, so no later layout or walk touches
    // freed rows.
    std::erase_if(shownRows, goes);
    std::erase_if(unlaidRows, goes);
    removeChildren(doomed);
    if (sorted) sortItems();
    layoutDirty = 1;
}

void GameUIStandardElementList::update(float dt) {
    // Removals run first, so the selection, the sort and the layout see the final rows.
    processRemovals();
    changeSelection();
    if (sortRequested) {
        sortRequested = 0;
        sortItems();
    }
    if (layoutDirty) {
        layoutDirty = 0;
        layoutItems(firstVisible);
    }
    if (emitPending) {
        emitPending = 0;
        // The event goes out after the layout, so listeners see the list as it now stands.
        eventSignal.emit(eventData);
    }
    forEachLiveChild([dt](GameUIBaseElement* child) { child->update(dt); });
    // Rows out of view hold no children, so they reach no layer.
    topDepth = shownDepth();
}

template <class Visit>
void GameUIStandardElementList::forEachLiveChild(Visit visit) {
    // A copy is taken because a handler may call scrollTo or clearItems, which rebuild shownRows
    // or delete the scroll bar during the walk.
    std::vector<GameUIBaseElement*> walked;
    walked.reserve(shownRows.size() + 1);
    if (scrollBar) walked.push_back(scrollBar);
    walked.insert(walked.end(), shownRows.begin(), shownRows.end());
    for (GameUIBaseElement* child : walked) {
        // A scroll bar deleted mid-walk no longer equals scrollBar, which is then null. It is
        // skipped like a row that has left shownRows.
        const bool live = child == scrollBar || std::find(shownRows.begin(), shownRows.end(), child) != shownRows.end();
        if (live) visit(child);
    }
}

std::uint32_t GameUIStandardElementList::shownDepth() const {
    std::uint32_t top = scrollBar ? scrollBar->topDepth : 0;
    for (const GameUIBaseListItem* row : shownRows) top = std::max(top, row->topDepth);
    return top;
}

bool GameUIStandardElementList::onMouseButton(MouseEvent::Data& event) {
    if (disabled || !containsPoint(event.x, event.y) || children.empty()) return false;
    bool handled = false;
    forEachLiveChild([&](GameUIBaseElement* child) { handled = child->onMouseButton(event) || handled; });
    return handled;
}

bool GameUIStandardElementList::onMouseMove(MouseEvent::Data& event) {
    if (disabled || !containsPoint(event.x, event.y)) return false;
    bool handled = false;
    forEachLiveChild([&](GameUIBaseElement* child) { handled = child->onMouseMove(event) || handled; });
    // Returning true while the pointer is inside keeps the move from reaching elements behind the
    // list, even over empty space.
    if (!handled) reportUnderPointer();
    return true;
}

void GameUIStandardElementList::scrollTo(std::int32_t index) {
    // Lays out at once, unlike scrolling by key or by the bar, which waits for update.
    layoutItems(std::min(std::max(index, 0), maxFirstVisible()));
}

void GameUIStandardElementList::onScrollBarEvent(UIEvent::Data&) {
    // A negative position from the bar is read as the top.
    const std::int32_t position = std::max(static_cast<std::int32_t>(scrollBar->position), 0);
    // The bar reports every change, including ones that rangeScrollBar caused itself. An unchanged
    // first row needs no layout.
    if (position == firstVisible) return;
    firstVisible = position;
    layoutDirty = 1;
}

bool GameUIStandardElementList::onKey(KeyEvent::Data& event) {
    // Up and Down are consumed whether or not the list can scroll. At an end, firstVisible is only
    // pulled back within range.
    if (event.action == KeyEvent::Pressed && event.scanCode == upScanCode) {
        if (firstVisible > 0) {
            --firstVisible;
            layoutDirty = 1;
        } else {
            firstVisible = 0;
        }
        return true;
    }
    if (event.action == KeyEvent::Pressed && event.scanCode == downScanCode) {
        if (firstVisible < maxFirstVisible()) {
            ++firstVisible;
            layoutDirty = 1;
        } else {
            firstVisible = maxFirstVisible();
        }
        return true;
    }
    // Other keys reach only the scroll bar and the rows in view.
    if (disabled) return false;
    bool handled = false;
    forEachLiveChild([&](GameUIBaseElement* child) { handled = child->onKey(event) || handled; });
    return handled;
}
