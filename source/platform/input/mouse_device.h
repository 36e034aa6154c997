#pragma once
// The polled mouse: movement, wheel and eight buttons since the last poll, and the button presses
// and releases in the order they happened, built from the window's SDL mouse events.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

union SDL_Event;

namespace platform {

// 20 bytes, as the engine reads it: relative x and y in device counts, the wheel in steps of
// 120 per notch (positive away from the user), then one byte per button (0x80 = down) in the
// order left, right, middle, first and second side button, three more.
struct MouseState {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t wheel = 0;
    std::array<std::uint8_t, 8> buttons{};
};
static_assert(sizeof(MouseState) == 20);

// One button going down or up, placed among the keyboard's strokes of the same poll: it came after
// the first keyStrokesBefore of them.
struct ButtonStroke {
    std::uint8_t button = 0;
    bool down = false;
    std::size_t keyStrokesBefore = 0;
};
using ButtonStrokes = std::vector<ButtonStroke>;

class MouseDevice {
public:
    static constexpr std::int32_t wheelStep = 120;

    // A stuck consumer must not let clicking grow without bound; older strokes are kept.
    static constexpr std::size_t maxStrokes = 1024;

    // keyStrokesBefore: how many keyboard strokes the poll holds so far, so that a click and the
    // keys around it keep their order.
    void handleEvent(const SDL_Event& event, std::size_t keyStrokesBefore);
    // The movement and wheel since the last poll, and the buttons: one pressed and released
    // since then still reads as down once. The button strokes since then go to strokes.
    MouseState poll(ButtonStrokes& strokes);
    // Forgets every held button (the window lost the mouse); the strokes made stay to be polled.
    void releaseAll();

    // The button slot of an SDL button number; -1 beyond the eighth.
    static int buttonIndex(int sdlButton);

private:
    MouseState pending_;
    std::array<std::uint8_t, 8> down_{};
    std::array<std::uint8_t, 8> tapped_{};
    ButtonStrokes strokes_;
};

} // namespace platform
