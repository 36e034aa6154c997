#pragma once
// The UI of one game state: its windows and their deferred deletion, the modal window and its
// history, the edit focus, the pointer capture, hover and the tool tip, and the colour themes.
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/key_event.h"
#include "app/mouse_event.h"

class GameUIBaseElement;
class GameUIToolTipInterface;
class Theme;

class WindowManager {
public:
    static constexpr const char* themeFolder = "Data/ui/themes/";

    // Loads the themes of themesFolder; "default_theme" among them becomes the default.
    explicit WindowManager(std::uint32_t creatorWord, const std::string& themesFolder = themeFolder);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    void addWindow(GameUIBaseElement* window);
    // Queues the window for deletion at the next update; it keeps receiving events until then.
    void removeWindow(GameUIBaseElement* window);
    void applyRemovals();
    void setActiveWindow(GameUIBaseElement* window);
    void restorePreviousWindow();
    void removeFromHistory(GameUIBaseElement* window);
    std::uint32_t getTopDepth() const;
    // The depth of a new top-level window: above every layer the windows open draw on, 32 at most.
    std::uint32_t depthForNewWindow() const;
    // The named theme, else the default theme (null when there is none).
    const Theme* getTheme(const std::string& name) const;
    void loadThemes(const std::string& folder);

    // The focus and capture handed over, hover, removals, the windows' update, then the keys that
    // waited for the focus to move.
    void update(float dt);
    // A key that comes while the edit focus is about to move (a click or a Return asked it to)
    // waits for the next update, so that it reaches what the focus moves to, as it would have
    // had it come a moment later; false then.
    bool dispatchKey(KeyEvent::Data& event);
    bool dispatchMouseButton(MouseEvent::Data& event);
    bool dispatchMouseMove(MouseEvent::Data& event);
    // An element asks for the edit focus; the next update hands it over.
    void requestFocus(GameUIBaseElement* element);
    // An element asks to capture the pointer from the next update until the left button's release.
    void requestCapture(GameUIBaseElement* element);

    // Called by an element's destructor: no reference to it may outlive it, and a modal window
    // that goes away hands the modality back to the one before it.
    void forgetElement(GameUIBaseElement* element);

    std::list<GameUIBaseElement*> windows;
    std::list<GameUIBaseElement*> removalQueue;
    GameUIBaseElement* activeWindow = nullptr;
    std::uint32_t creatorWord;
    const Theme* defaultTheme = nullptr;
    std::unordered_map<std::string, Theme*> themes;
    GameUIToolTipInterface* toolTip = nullptr;
    std::deque<GameUIBaseElement*> history;
    std::uint8_t releaseFocusRequested = 0;
    std::uint8_t focusRequested = 0;
    GameUIBaseElement* pendingFocusElement = nullptr;
    GameUIBaseElement* focusElement = nullptr;
    GameUIBaseElement* pendingActiveElement = nullptr;
    GameUIBaseElement* activeElement = nullptr;
    std::uint8_t releaseActiveRequested = 0;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    GameUIBaseElement* newUnderPointer = nullptr;
    GameUIBaseElement* underPointer = nullptr;
    std::uint8_t nothingUnderPointer = 0;
    // The hovered element went, or a window made active took the hover from it, with no move of
    // the pointer: its tool tip goes at the next update, even where another element takes the
    // hover in the same cycle (that one's tip then waits its own delay).
    std::uint8_t hoverLost = 0;
    // Keys that came while the edit focus was about to move, in the order they came.
    std::vector<KeyEvent::Data> waitingKeys;

private:
    bool focusAboutToMove() const;
    // Notes the window a left press reaches; then whether the release of that press finds another
    // window taking every event, the one that took the press having closed or given way on it
    // (a drop-down's choice).
    bool releaseEndsAnotherWindowsPress(const MouseEvent::Data& event);
    bool deliverKey(KeyEvent::Data& event);
    void updateFocus();
    void updateCapture();
    void updateHover();

    // The window that took every event when the left button went down, and whether it went away
    // since: a click belongs to that window, so its release reaches no other one.
    GameUIBaseElement* pressedInWindow = nullptr;
    std::uint8_t pressedWindowGone = 0;
};
