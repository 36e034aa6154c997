#pragma once
// The polled keyboard: a 256-byte key state by key code (0x80 = down) and the presses and typed
// characters since the last poll in the order they happened, built from the window's SDL key and
// text events.
#include <array>
#include <cstdint>
#include <vector>

union SDL_Event;
struct SDL_SysWMmsg;

namespace platform {

using KeyState = std::array<std::uint8_t, 256>;

// One press, or one typed character, with the modifiers as they were when its key went down.
// Code 0 is a character no key code stands for (the second character of one text event, or a key
// the engine has no code for).
struct KeyStroke {
    std::uint8_t code = 0;
    char character = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};
using KeyStrokes = std::vector<KeyStroke>;

class KeyboardDevice {
public:
    // A stuck consumer must not let typing grow without bound; older strokes are kept.
    static constexpr std::size_t maxStrokes = 1024;
    // The video system takes a key let go and pressed again within a millisecond or two for its
    // own key repeat (dropping the release); a typing tool, or a password manager's paste, types a
    // doubled letter that quickly. The system repeats a key only after a delay of a few hundred
    // milliseconds, so a repeat that comes sooner than this after the key's last press is a press.
    // Timed by the X server where it tells its events (the window enables them): the video
    // system's own times are those of the frame that read the events, and one slow frame
    // between a press and its quick repeat would turn a typed letter into a repeat.
    static constexpr std::uint32_t quickRepressMs = 50;

    // Takes key, text and focus events; others are ignored.
    void handleEvent(const SDL_Event& event);
    // The state as of now, and the strokes since the last poll. A key pressed and released since
    // the last poll still reads as down once, so a quick tap between two frames is not lost.
    void poll(KeyState& state, KeyStrokes& strokes);
    // The Windows-1252 character key produced with its last press (from the layout-aware text
    // events), the control character of the editing keys, or 0 for keys that give none.
    char character(std::uint8_t code) const;
    // Forgets every held key (the window lost the keyboard).
    void releaseAll();
    // The strokes taken since the last poll.
    std::size_t pendingStrokes() const { return strokes_.size(); }

private:
    KeyStroke strokeNow(std::uint8_t code, char character) const;
    void addStroke(const KeyStroke& stroke);
    void takeText(const char* utf8);
    void takeServerEvent(const SDL_SysWMmsg& message);

    // When a key was taken as pressed, in milliseconds of the X server or of the video system.
    struct PressTime {
        std::uint32_t ms = 0;
        bool onServerClock = false;
    };

    KeyState down_{};
    KeyState tapped_{};
    std::array<char, 256> characters_{};
    // Per key code: the time of the last event taken as a press.
    std::array<PressTime, 256> lastPress_{};
    // The X server's time of the key press whose record comes next.
    std::uint32_t serverPressMs_ = 0;
    bool serverPressKnown_ = false;
    KeyStrokes strokes_;
    // The stroke whose press the next text event types; -1 when none waits.
    int awaitingText_ = -1;
    // The next text event belongs to the system's key repeat, which the held records stand for.
    bool repeatText_ = false;
};

} // namespace platform
