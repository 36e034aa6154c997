/*
 * Helpers that sheet tabs use for the windows they open. One finds the depth just above a panel's
 * deepest child, or above the manager's top window when there is no panel. The other two show a
 * window as the active one, or remove it, through the owner's window manager; each call does
 * nothing when the owner or its manager is missing.
 */
#include "tracker/sheet/bravui_sheet_tab.h"

#include <algorithm>

#include "app/ui_context.h"
#include "ui/game_ui_base_window.h"
#include "ui/game_ui_element_group.h"
#include "ui/window_manager.h"

std::uint32_t BRAVUISheetTab::windowDepthOver(const GameUIElementGroup* panel, const UIContext* owner) {
    std::uint32_t deepest = 0;
    if (panel) {
        deepest = panel->getMaxChildDepth();
    } else if (owner && owner->windowManager) {
        deepest = owner->windowManager->getTopDepth();
    }
    // Capped at maxDepth so an already-topmost panel cannot push past it; with no panel and no
    // manager the result is 1, and a panel whose children reach depth 5 gives 6.
    return std::min(deepest + 1, GameUIBaseElement::maxDepth);
}

void BRAVUISheetTab::showTabWindow(UIContext* owner, GameUIBaseWindow* window) {
    WindowManager* manager = owner ? owner->windowManager : nullptr;
    if (!manager) return;
    // It opens over the sheet, whose texts must not show through it.
    window->makeOpaque();
    manager->addWindow(window);
    manager->setActiveWindow(window);
}

void BRAVUISheetTab::removeTabWindow(UIContext* owner, GameUIBaseWindow* window) {
    if (WindowManager* manager = owner ? owner->windowManager : nullptr) manager->removeWindow(window);
}
