/*
 * Shows one list row as a flat toggle button, which exists only while the row is placed and is
 * owned by the toggle group it joins. createListElement builds the toggle for the row's slot, cuts
 * an overlong caption to fit, and enters the toggle in the group, taking the group's selection if
 * asked and still free. The row forwards mouse, enable, activation and event-data calls to the
 * toggle while it exists, and does nothing without one. Toggle events come back through onToggle
 * tagged with the row and its index.
 */
#include "ui/game_ui_text_list_item.h"

#include "render/render_interface.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/game_ui_toggle_group.h"
#include "ui/one_line_text.h"

namespace {
// The row's own rectangle, the whole parent space; a list places the row's actual slot later.
const float wholeArea[2][2] = {{-1.0f, 1.0f}, {1.0f, -1.0f}};
// Room kept clear at the caption's right end.
constexpr float captionMarginPixels = 2.0f;
}

GameUITextListItem::GameUITextListItem(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                       const std::string& name, const std::string& text, const float colour[4])
    : GameUIBaseElement(owner, wholeArea[0], wholeArea[1], theme, name, nullptr), tag(tag), text(text) {
    // The colour is copied, so the caller's array need not outlive the row.
    for (int i = 0; i < 4; ++i) captionColour[i] = colour[i];
}

// Only disconnects from the toggle; the group owns the toggle and frees it.
GameUITextListItem::~GameUITextListItem() { destroyListElement(); }

void GameUITextListItem::createListElement(float top, float bottom, bool selected, GameUIToggleGroup* group) {
    const float tl[2] = {-0.95f, top}, br[2] = {0.95f, bottom};
    toggle = new GameUIToggleButton(tag, owner, theme, name, text, "", tl, br, group, selected, toggleflag::stayActive,
                                    toggleflag::flat, toggleflag::leftAligned, toggleflag::noHoverWhenActive);
    toggle->toggleSignal.connect(this, &GameUITextListItem::onToggle);
    toggle->setCaptionColour(captionColour);
    // A long name would run on past the row, over the scroll bar: it is cut at the row's edge, and
    // its tool tip shows it whole.
    const RenderInterface* ri = renderInterface();
    // The caption may use the toggle's width less two pixels.
    const float room = toggle->absBottomRight[0] - toggle->absTopLeft[0] - captionMarginPixels * pixelWidth();
    const std::string shown = cutWithEllipsis(ri, ri ? ri->mainFontName() : std::string(), text, room);
    if (shown != text) {
        toggle->setCaption(shown);
        toggle->setToolTipText(text);
    }
    // Only the first selected row placed takes the group's selection. Its index is the place
    // push_back is about to give it.
    if (selected && !group->selected) {
        group->selected = toggle;
        group->selectedIndex = static_cast<std::uint32_t>(group->buttons.size());
    }
    group->buttons.push_back(toggle);
}

void GameUITextListItem::destroyListElement() {
    // Disconnecting keeps a toggle that lives on in its group from calling back into this row once
    // it is gone.
    if (toggle) toggle->toggleSignal.disconnect(this);
    toggle = nullptr;
}

void GameUITextListItem::onToggle(UIEvent::Data& event) {
    event.source = this;
    // The row's index is the value a list reads as the row to select.
    event.value = index;
    eventSignal.emit(event);
}

bool GameUITextListItem::onMouseButton(MouseEvent::Data& event) {
    // Only a press inside the toggle reaches it, so the row's full-size rectangle does not catch
    // clicks meant for other rows.
    return toggle && toggle->containsPoint(event.x, event.y) && toggle->onMouseButton(event);
}

bool GameUITextListItem::onMouseMove(MouseEvent::Data& event) {
    return toggle && toggle->containsPoint(event.x, event.y) && toggle->onMouseMove(event);
}

void GameUITextListItem::onMouseEnter() {
    if (toggle) toggle->onMouseEnter();
}
void GameUITextListItem::onMouseLeave() {
    if (toggle) toggle->onMouseLeave();
}
void GameUITextListItem::onEnabled() {
    if (toggle) toggle->onEnabled();
}
void GameUITextListItem::onDisabled() {
    if (toggle) toggle->onDisabled();
}
void GameUITextListItem::onActivated() {
    if (toggle) toggle->onActivated();
}
void GameUITextListItem::onDeactivated() {
    if (toggle) toggle->onDeactivated();
}
void GameUITextListItem::fillEventData(UIEvent::Data& out) {
    if (toggle) toggle->fillEventData(out);
    else GameUIBaseElement::fillEventData(out);
}
