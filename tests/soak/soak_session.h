#pragma once
// The program as the soak's player meets it: the real main-menu state under the real state
// manager over the UI harness, in a per-user folder of its own, with a folder of characters to
// load. Quitting ends the state; starting again makes a new one over the same folders, as a
// restart of the program does.
#include <memory>
#include <string>
#include <vector>

#include "app/game_state_manager.h"
#include "app/user_folder_guard.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"
#include "tracker/game_state_main_menu.h"

class SoakSession {
public:
    SoakSession();
    ~SoakSession();
    SoakSession(const SoakSession&) = delete;
    SoakSession& operator=(const SoakSession&) = delete;

    // Makes the state and walks it to running; false when it never got there.
    bool start();
    // Ends the running state (after it quit) and frees it.
    void stop();
    bool running() const { return menu_ != nullptr; }
    bool quit() const;

    // One update of the state, then the hand-off.
    void frame();
    void frames(int count);

    GameStateMainMenu& menu() const { return *menu_; }
    UIHarness& harness() { return harness_; }
    // The arcane spells picked in an open spell picker (the wizard's step or a level-up's) that
    // its Next Step has not yet committed; 0 without a character.
    std::size_t spellPicksPending() const;
    // The folder of characters written before the first start, which the player can load.
    const std::string& shelf() const { return shelf_.path(); }

    // text with the session's folders, whose names differ from run to run, named alike.
    std::string withoutFolders(std::string text) const;

    // Every element of the window manager's windows, depth first in window order.
    std::vector<GameUIBaseElement*> elements() const;
    // The elements of one window (the window itself first).
    static void collect(GameUIBaseElement* element, std::vector<GameUIBaseElement*>& out);
    // The top-level window an element belongs to.
    static GameUIBaseElement* windowOf(GameUIBaseElement* element);

private:
    void writeShelf() const;

    UserFolder userFolder_;
    TempFolder updaterFolder_;
    TempFolder shelf_;
    UIHarness harness_;
    std::unique_ptr<GameStateManager> manager_;
    GameStateMainMenu* menu_ = nullptr;
};
