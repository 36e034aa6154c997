#pragma once
// Key presses, releases, typed text and mouse button presses written as the SDL events a keyboard
// and mouse would send, for the tests that feed them through the input devices.
#include <SDL.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct Step {
    // ServerKeyPress: the X server's key press, as the window system event SDL sends before its
    // own record of the press; ms is then the server's time.
    enum Kind { Down, Up, Text, ButtonDown, ButtonUp, ServerKeyPress } kind;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    std::string text;
    // The SDL time of the event, in milliseconds.
    Uint32 ms = 0;
    // A press the video system marks as its key repeat.
    bool repeat = false;
    Uint8 button = SDL_BUTTON_LEFT;
};

inline Step down(SDL_Scancode scancode, Uint32 ms = 0) { return {Step::Down, scancode, {}, ms}; }
inline Step up(SDL_Scancode scancode, Uint32 ms = 0) { return {Step::Up, scancode, {}, ms}; }
inline Step text(std::string utf8, Uint32 ms = 0) { return {Step::Text, SDL_SCANCODE_UNKNOWN, std::move(utf8), ms}; }
inline Step repeated(SDL_Scancode scancode, Uint32 ms) { return {Step::Down, scancode, {}, ms, true}; }
inline Step serverKeyPress(Uint32 serverMs) { return {Step::ServerKeyPress, {}, {}, serverMs}; }
inline Step buttonDown(Uint8 button = SDL_BUTTON_LEFT) { return {Step::ButtonDown, {}, {}, 0, false, button}; }
inline Step buttonUp(Uint8 button = SDL_BUTTON_LEFT) { return {Step::ButtonUp, {}, {}, 0, false, button}; }

// The window system event SDL sends of an X server key press at serverMs: it points into storage
// that the next call rewrites, as SDL's own does at the next poll.
SDL_Event serverKeyPressEvent(Uint32 serverMs);

// The key symbol comes from the video system's layout, so it must be initialised.
inline SDL_Event sdlEventFor(const Step& step) {
    SDL_Event event{};
    switch (step.kind) {
    case Step::ServerKeyPress: return serverKeyPressEvent(step.ms);
    case Step::Text:
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, step.text.c_str(), sizeof event.text.text - 1);
        break;
    case Step::ButtonDown:
    case Step::ButtonUp:
        event.type = step.kind == Step::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = step.button;
        event.button.state = step.kind == Step::ButtonDown ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        break;
    default:
        event.type = step.kind == Step::Down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = step.kind == Step::Down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = step.repeat ? 1 : 0;
        event.key.keysym.scancode = step.scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(step.scancode);
        break;
    }
    event.common.timestamp = step.ms;
    return event;
}

// The key of a US layout that types c without Shift: a lower-case letter, a digit, a space, a
// comma or a point.
inline SDL_Scancode scancodeTyping(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
    if (c >= '1' && c <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
    switch (c) {
    case '0': return SDL_SCANCODE_0;
    case ' ': return SDL_SCANCODE_SPACE;
    case ',': return SDL_SCANCODE_COMMA;
    case '.': return SDL_SCANCODE_PERIOD;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

// Text of such keys as a typing tool sends it, one key a millisecond, in the events SDL's X11
// driver makes of it: each key is let go before the next, but of a key let go and pressed again
// at once the driver drops the release and marks the second press as its key repeat. With
// frameMs, SDL reads each key in a frame of its own, frameMs after the last (SDL's times are
// those of the frames), and the X server tells each press with its own time first.
inline std::vector<Step> typedByATool(const std::string& typed, Uint32 startMs = 1000, Uint32 frameMs = 0) {
    std::vector<Step> steps;
    SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
    Uint32 ms = startMs;
    for (char c : typed) {
        const SDL_Scancode scancode = scancodeTyping(c);
        if (frameMs > 0) steps.push_back(serverKeyPress(ms));
        const Uint32 readMs = frameMs > 0 ? startMs + (ms - startMs) * frameMs : ms;
        if (scancode == held) {
            steps.push_back(repeated(scancode, readMs));
        } else {
            if (held != SDL_SCANCODE_UNKNOWN) steps.push_back(up(held, readMs));
            steps.push_back(down(scancode, readMs));
        }
        steps.push_back(text(std::string(1, c), readMs));
        held = scancode;
        ++ms;
    }
    if (held != SDL_SCANCODE_UNKNOWN) steps.push_back(up(held, ms));
    return steps;
}
